// Passwords kept as salted verifiers (PBKDF2-HMAC-SHA256): a stored
// verifier tells whether a password is the one it was made from and nothing
// else about it. The text form is "pbkdf2-sha256$<rounds>$<salt>$<hash>"
// with the salt and hash in lower-case hexadecimal.
#pragma once

#include <string>

namespace lumora {

// A verifier of the password (its UTF-8 bytes) with a new random salt.
std::string MakePasswordVerifier(const std::string& password);
// Whether the password is the one the verifier was made from, compared
// exactly; false for a verifier that is not of the form above.
bool MatchesPasswordVerifier(const std::string& verifier, const std::string& password);
// Whether the text has the verifier form.
bool IsPasswordVerifier(const std::string& text);

}  // namespace lumora

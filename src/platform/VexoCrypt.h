// Passwords as older settings and documents hold them: RC4 under a key
// derived with MD5 from a pass phrase, written as lower-case hexadecimal.
// Kept to read those values; new ones go through the secret store.
#pragma once

#include <string>

namespace lumora {

class CVexoCrypt {
public:
    // The pass phrase is the installation's setting (at most 99 bytes); an
    // empty one makes no key, so nothing can be read or written.
    explicit CVexoCrypt(std::string passPhrase);

    bool CreateKey();
    // The hexadecimal text of the encrypted bytes; empty when there is no
    // key.
    std::string Encrypt(const std::string& plain);
    // The plain text up to its first zero byte; empty for an empty text or
    // without a key.
    std::string Decrypt(const std::string& hex);

    bool LastResult = true;
    std::string ErrorText;

private:
    std::string m_passPhrase;
    unsigned char m_key[16] = {};
    bool m_hasKey = false;
};

// The pass phrase of the installation: the machine-wide settings value
// "CryptPhrase"; empty when the installation has none.
std::string InstallationPassPhrase(const std::wstring& machineSettingsFile);

}  // namespace lumora

// Base64 of stored document images: a server project's, the own XML's views
// and recorded progress (standard alphabet, "=" padding). The encoder writes
// the full 3-byte groups 19 to a line (76 characters), each full line
// followed by CR LF, and ends with the padded group of the last 1 or 2
// bytes: an image whose length is a multiple of 57 bytes ends with CR LF,
// any other with its last characters. The decoder is lenient: it skips every
// character outside the alphabet (line breaks, "=" anywhere, blanks), and it
// refuses an image larger than its limit before making any room for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

std::string EncodeBase64Lines(const uint8_t* data, size_t size);
inline std::string EncodeBase64Lines(const std::vector<uint8_t>& data) {
    return EncodeBase64Lines(data.data(), data.size());
}

// Decodes into `out`; false, with `out` empty, when the text would give
// more than maxBytes bytes.
bool DecodeBase64Lenient(std::wstring_view text, size_t maxBytes, std::vector<uint8_t>& out);
bool DecodeBase64Lenient(std::string_view text, size_t maxBytes, std::vector<uint8_t>& out);

}  // namespace lumora

#include "platform/Base64.h"

#include <array>

namespace lumora {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kGroupsPerLine = 19;

constexpr std::array<int8_t, 256> MakeValues() {
    std::array<int8_t, 256> v{};
    for (auto& x : v) x = -1;
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return v;
}
constexpr std::array<int8_t, 256> kValues = MakeValues();

template <class Char>
bool Decode(std::basic_string_view<Char> text, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    const auto value = [](Char c) -> int {
        const auto u = static_cast<std::make_unsigned_t<Char>>(c);
        return u < 256 ? kValues[u] : -1;
    };
    // Counted first, so that a text too large for the limit takes no room.
    size_t symbols = 0;
    for (Char c : text)
        if (value(c) >= 0) ++symbols;
    const size_t bytes = symbols / 4 * 3 + (symbols % 4 == 0 ? 0 : symbols % 4 - 1);
    if (bytes > maxBytes) return false;
    out.reserve(bytes);
    uint32_t bits = 0;
    int count = 0;
    for (Char c : text) {
        const int v = value(c);
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return true;
}

}  // namespace

std::string EncodeBase64Lines(const uint8_t* data, size_t size) {
    const size_t groups = size / 3;
    std::string text;
    text.reserve((size + 2) / 3 * 4 + (groups / kGroupsPerLine) * 2);
    for (size_t g = 0; g < groups; ++g) {
        const uint32_t v = (uint32_t{data[3 * g]} << 16) | (uint32_t{data[3 * g + 1]} << 8) | data[3 * g + 2];
        text += kAlphabet[(v >> 18) & 63];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += kAlphabet[v & 63];
        if ((g + 1) % kGroupsPerLine == 0) text += "\r\n";
    }
    const size_t left = size - groups * 3;
    if (left > 0) {
        const uint32_t v = (uint32_t{data[3 * groups]} << 16) | (left == 2 ? uint32_t{data[3 * groups + 1]} << 8 : 0);
        text += kAlphabet[(v >> 18) & 63];
        text += kAlphabet[(v >> 12) & 63];
        text += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool DecodeBase64Lenient(std::wstring_view text, size_t maxBytes, std::vector<uint8_t>& out) {
    return Decode(text, maxBytes, out);
}

bool DecodeBase64Lenient(std::string_view text, size_t maxBytes, std::vector<uint8_t>& out) {
    return Decode(text, maxBytes, out);
}

}  // namespace lumora

#include "model/options/ConfigText.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

namespace {

std::atomic<int> g_codePage{1252};

bool IsValidUtf8(std::string_view s) {
    size_t k = 0;
    while (k < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        size_t n = 0;
        if (c < 0x80) n = 0;
        else if (c >= 0xC2 && c <= 0xDF) n = 1;
        else if ((c & 0xF0) == 0xE0) n = 2;
        else if (c >= 0xF0 && c <= 0xF4) n = 3;
        else return false;
        if (s.size() - k - 1 < n) return false;
        for (size_t j = 1; j <= n; ++j)
            if ((static_cast<unsigned char>(s[k + j]) & 0xC0) != 0x80) return false;
        k += n + 1;
    }
    return true;
}

// Windows-1251 above 0x7F.
const char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0 .. 0xFF: А .. я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

int ConfigCodePage() { return g_codePage.load(); }
void SetConfigCodePage(int codePage) { g_codePage.store(codePage); }

std::wstring DecodeConfigText(std::string_view bytes, int codePage) {
    if (IsValidUtf8(bytes)) return FromUtf8(bytes);
    if (codePage == 1251) {
        std::wstring out;
        out.reserve(bytes.size());
        for (char ch : bytes) {
            const unsigned char c = static_cast<unsigned char>(ch);
            out.push_back(c < 0x80 ? static_cast<wchar_t>(c) : static_cast<wchar_t>(kCp1251High[c - 0x80]));
        }
        return out;
    }
    return FromCp1252(bytes);
}

bool ReadConfigLines(const std::wstring& path, size_t maxUnits, std::vector<std::wstring>& lines) {
    lines.clear();
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring text = DecodeConfigText(bytes, ConfigCodePage());
    if (maxUnits == 0) maxUnits = 1;
    std::wstring piece;
    for (size_t k = 0; k < text.size(); ++k) {
        wchar_t c = text[k];
        if (c == L'\r' && k + 1 < text.size() && text[k + 1] == L'\n') continue;
        piece.push_back(c);
        if (c == L'\n' || piece.size() >= maxUnits) {
            lines.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) lines.push_back(std::move(piece));
    return true;
}

std::vector<std::wstring> SplitTokens(std::wstring_view text, std::wstring_view separators) {
    std::vector<std::wstring> parts;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = text.find_first_not_of(separators, pos);
        if (start == std::wstring_view::npos) break;
        size_t end = text.find_first_of(separators, start);
        if (end == std::wstring_view::npos) end = text.size();
        parts.emplace_back(text.substr(start, end - start));
        pos = end;
    }
    return parts;
}

void SplitFirst(std::wstring_view text, wchar_t separator, std::wstring& name, std::wstring& value) {
    name.clear();
    value.clear();
    size_t start = 0;
    while (start < text.size() && text[start] == separator) ++start;
    size_t end = text.find(separator, start);
    if (end == std::wstring_view::npos) {
        name = std::wstring(text.substr(start));
        return;
    }
    name = std::wstring(text.substr(start, end - start));
    value = std::wstring(text.substr(end + 1));
}

}  // namespace lumora

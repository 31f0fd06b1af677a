#include "views/docview/NoteText.h"

#include <cwctype>
#include <vector>

#include "views/paint/RichText.h"

namespace lumora {

const NoteCode kNoteCodes[] = {
    {1, 900}, {2, 901}, {3, 902}, {4, 903}, {5, 904}, {6, 905}, {7, 906}, {8, 907},
    {9, 908}, {10, 33}, {11, 34}, {12, 602}, {13, 909}, {14, 910}, {46, 34020}, {47, 870},
};
const int kNoteCodeCount = static_cast<int>(sizeof(kNoteCodes) / sizeof(kNoteCodes[0]));

namespace {

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The codes in the order the replacements run: 1 to 14, 15 to 44, 46, 47.
std::vector<int> CodeOrder() {
    std::vector<int> order;
    for (int c = 1; c <= 44; ++c) order.push_back(c);
    order.push_back(46);
    order.push_back(47);
    return order;
}

std::wstring Bracket(int code) { return L"[" + std::to_wstring(code) + L"]"; }

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

void PutChar(std::wstring& out, wchar_t c) {
    if (c == L'\\' || c == L'{' || c == L'}') out += L'\\';
    out += c;
}

}  // namespace

std::wstring DecodeRtfEscapes(const std::wstring& s) {
    std::wstring out;
    int skip = 1;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != L'\\' || i + 1 >= s.size()) {
            out += s[i++];
            continue;
        }
        const wchar_t c = s[i + 1];
        if (c == L'\'' && i + 3 < s.size() && HexValue(s[i + 2]) >= 0 && HexValue(s[i + 3]) >= 0) {
            PutChar(out, Cp1252Char(static_cast<unsigned char>(HexValue(s[i + 2]) * 16 + HexValue(s[i + 3]))));
            i += 4;
            continue;
        }
        if (c == L'u' && i + 2 < s.size() && (std::iswdigit(s[i + 2]) || s[i + 2] == L'-')) {
            size_t j = i + 2;
            const bool negative = s[j] == L'-';
            if (negative) ++j;
            long v = 0;
            while (j < s.size() && std::iswdigit(s[j])) {
                if (v < 100000) v = v * 10 + (s[j] - L'0');
                ++j;
            }
            if (negative) v = 65536 - v;
            if (j < s.size() && s[j] == L' ') ++j;
            // The replacement characters that follow for older readers.
            for (int k = 0; k < skip && j < s.size() && s[j] != L'\\' && s[j] != L'{' && s[j] != L'}'; ++k) ++j;
            PutChar(out, static_cast<wchar_t>(v & 0xFFFF));
            i = j;
            continue;
        }
        if (c == L'u' && i + 3 < s.size() && s[i + 2] == L'c' && std::iswdigit(s[i + 3])) skip = s[i + 3] - L'0';
        // Any other control word or symbol stays as it is.
        out += s[i];
        out += s[i + 1];
        i += 2;
    }
    return out;
}

void ExpandNoteText(std::wstring& text, int mode, const NoteTextSource& source) {
    if (mode == 0) {
        for (int code : CodeOrder()) {
            auto it = source.Values.find(code);
            if (it == source.Values.end()) continue;
            ReplaceAll(text, Bracket(code), RtfEscape(it->second));
        }
        return;
    }
    if (mode != 1 && mode != 2) return;
    if (mode == 2) text = DecodeRtfEscapes(text);
    for (int code : CodeOrder()) {
        const std::wstring caption = source.Caption ? source.Caption(code) : std::wstring();
        if (caption.empty()) continue;
        // Mode 2 reads the text with its escapes decoded, so the caption is
        // looked for in the same form.
        const std::wstring shown = L"[" + RtfEscape(caption) + L"]";
        if (mode == 1) ReplaceAll(text, Bracket(code), shown);
        else ReplaceAll(text, DecodeRtfEscapes(shown), Bracket(code));
    }
}

}  // namespace lumora

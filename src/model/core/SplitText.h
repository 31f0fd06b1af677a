// Splitting a line at one mark, empty pieces kept.
#pragma once

#include <string>
#include <vector>

namespace lumora {

// The pieces of `text` between the marks; with `most` above 0 the last of
// at most that many pieces keeps the rest of the text, marks included.
inline std::vector<std::wstring> SplitAt(const std::wstring& text, wchar_t mark, size_t most = 0) {
    std::vector<std::wstring> out;
    size_t from = 0;
    for (;;) {
        if (out.size() + 1 == most) {
            out.push_back(text.substr(from));
            break;
        }
        const size_t at = text.find(mark, from);
        out.push_back(text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos) break;
        from = at + 1;
    }
    return out;
}

}  // namespace lumora

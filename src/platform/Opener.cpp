#include "platform/Opener.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/FilePath.h"
#include "platform/Process.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// Percent escapes of a file URL's path.
int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

std::wstring Unescape(std::wstring_view text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<wchar_t>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool IsOpenableFile(const std::wstring& path) {
    struct stat st {};
    if (::stat(PathOf(path).c_str(), &st) != 0) return false;
    // Programs and scripts are not started this way.
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

}  // namespace

bool CheckOpenTarget(const std::wstring& target, std::wstring& argument) {
    argument.clear();
    const std::wstring text = Trim(target);
    if (text.empty() || text.find_first_of(L"\r\n") != std::wstring::npos) return false;
    if (StartsWithNoCase(text, L"http://") || StartsWithNoCase(text, L"https://") || StartsWithNoCase(text, L"mailto:")) {
        argument = text;
        return true;
    }
    std::wstring path;
    if (StartsWithNoCase(text, L"file://")) {
        path = Unescape(std::wstring_view(text).substr(7));
        if (path.empty() || path[0] != L'/') return false;
    } else if (text.find(L':') != std::wstring::npos && text[0] != L'/') {
        // Any other scheme (javascript:, data:, smb: …) is refused.
        return false;
    } else {
        path = text;
    }
    if (!IsOpenableFile(path)) return false;
    argument = CanonicalPath(path);
    return true;
}

bool OpenTarget(const std::wstring& target) {
    std::wstring argument;
    if (!CheckOpenTarget(target, argument)) return false;
    return StartProcess({L"xdg-open", argument});
}

bool OpenFolder(const std::wstring& folder) {
    std::error_code ec;
    const std::wstring text = Trim(folder);
    if (text.empty() || text.find_first_of(L"\r\n") != std::wstring::npos) return false;
    if (!std::filesystem::is_directory(PathOf(text), ec)) return false;
    // A full path never starts with "-": the handler cannot read it as an
    // option.
    return StartProcess({L"xdg-open", CanonicalPath(text)});
}

}  // namespace lumora

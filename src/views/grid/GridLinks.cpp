// Opening a cell's hyperlink after a long press: web and mail links and
// existing files that are not programs go to the desktop's handler as one
// argument, never through a shell.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <thread>

#include "model/BaseData.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"

extern char** environ;

namespace lumora {

namespace {
constexpr int64_t kLongPressMs = 700;

bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
    const size_t n = std::wcslen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(s[i]) != std::towlower(prefix[i])) return false;
    return true;
}

bool SpawnDetached(const std::vector<std::wstring>& argv) {
    std::vector<std::string> args;
    for (const std::wstring& a : argv) args.push_back(ToUtf8(a));
    std::vector<char*> ptrs;
    for (std::string& a : args) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, ptrs[0], nullptr, nullptr, ptrs.data(), environ) != 0) return false;
    // Reaped aside, so that the table never waits for the handler.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
}  // namespace

std::function<bool(const std::vector<std::wstring>&)> CGridTable::LinkLauncher = SpawnDetached;

bool CGridTable::CheckLinkTarget(const std::wstring& link, std::vector<std::wstring>& argv) {
    argv.clear();
    std::wstring target = link;
    while (!target.empty() && std::iswspace(target.back())) target.pop_back();
    target.erase(0, std::min(target.size(), target.find_first_not_of(L" \t")));
    if (target.empty()) return false;
    // Characters a shell or the handler would read as more than the target.
    for (wchar_t ch : target)
        if (ch < 0x20 || ch == 0x7f || std::wcschr(L"`$;|<>\"'\\", ch)) return false;
    if (StartsWithNoCase(target, L"http://") || StartsWithNoCase(target, L"https://") ||
        StartsWithNoCase(target, L"mailto:")) {
        if (target.find_first_of(L" \t") != std::wstring::npos) return false;
    } else {
        std::wstring path = target;
        if (StartsWithNoCase(path, L"file://")) path = path.substr(7);
        // Any other scheme (javascript:, data: ...) is refused.
        const size_t colon = path.find(L':');
        if (colon != std::wstring::npos && path.find(L'/') > colon) return false;
        struct stat st {};
        const std::string p = ToUtf8(path);
        if (path.empty() || path[0] != L'/' || stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return false;
        target = path;
    }
    argv = {L"xdg-open", target};
    return true;
}

bool CGridTable::OpenLinkOnRelease(GridPoint press, GridPoint release, int64_t heldMs) {
    if (press.x != release.x || press.y != release.y || heldMs <= kLongPressMs) return false;
    int column = 0, row = 0;
    HitTestRow(release, &column, &row, nullptr);
    CBaseData* object = GetRowObject(row);
    if (!object || !IsRowDataRow(row) || column < 0 || column >= GetColumnCount()) return false;
    CHyperLink link;
    if (object->FindHyperLink(GetColumnFieldId(column), &link) < 0) return false;
    std::vector<std::wstring> argv;
    if (!CheckLinkTarget(link.Text, argv)) return false;
    return LinkLauncher && LinkLauncher(argv);
}

}  // namespace lumora

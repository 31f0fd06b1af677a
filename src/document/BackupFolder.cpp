#include "document/BackupFolder.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "document/LockRecord.h"
#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

namespace fs = std::filesystem;

namespace {

// The backups of the folder: plain files named "*.vxd", links left out.
template <class Visit>
void ForEachBackup(const std::wstring& folder, Visit visit) {
    if (folder.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        const fs::file_status status = it->symlink_status(sec);
        if (sec || !fs::is_regular_file(status)) continue;
        if (!EqualsNoCase(TextOf(it->path().extension()), L".vxd")) continue;
        std::error_code tec;
        const fs::file_time_type written = fs::last_write_time(it->path(), tec);
        if (tec) continue;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::file_clock::to_sys(written).time_since_epoch())
                                 .count();
        visit(it->path(), static_cast<long long>(seconds));
    }
}

std::wstring Canonical(const std::wstring& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(PathOf(folder), ec);
    if (ec) p = PathOf(folder).lexically_normal();
    std::wstring text = TextOf(p);
    while (text.size() > 1 && text.back() == L'/') text.pop_back();
    return text;
}

}  // namespace

std::vector<std::wstring> ListBackups(const std::wstring& folder) {
    std::vector<std::wstring> lines;
    ForEachBackup(folder, [&](const fs::path& path, long long written) {
        const time_t t = static_cast<time_t>(written);
        struct tm local {};
        localtime_r(&t, &local);
        wchar_t stamp[32];
        wcsftime(stamp, std::size(stamp), L"%d.%m.%y %H:%M", &local);
        lines.push_back(TextOf(path.filename()) + L"| " + stamp);
    });
    std::sort(lines.begin(), lines.end(), [](const std::wstring& a, const std::wstring& b) { return CompareNoCase(a, b) < 0; });
    return lines;
}

std::wstring BackupNameOf(const std::wstring& line) { return line.substr(0, line.find(L'|')); }

std::vector<std::wstring> PurgeBackups(const std::wstring& folder, double days, long long now,
                                       const std::vector<std::wstring>& keepFolders) {
    std::vector<std::wstring> deleted;
    if (folder.empty() || days <= 0) return deleted;
    const std::wstring self = Canonical(folder);
    for (const std::wstring& keep : keepFolders)
        if (!keep.empty() && Canonical(keep) == self) return deleted;
    const double limit = days * 86400.0;
    std::vector<fs::path> old;
    ForEachBackup(folder, [&](const fs::path& path, long long written) {
        if (static_cast<double>(now - written) > limit) old.push_back(path);
    });
    for (const fs::path& path : old) {
        const std::wstring text = TextOf(path);
        CLockRecord holder;
        if (CVexoLockList::Instance().Holds(text) || ReadForeignLock(text, holder)) continue;
        std::error_code ec;
        if (fs::remove(path, ec) && !ec) deleted.push_back(TextOf(path.filename()));
    }
    return deleted;
}

}  // namespace lumora

// The backup copy that every explicit save writes first: a complete
// document file with the content being saved, in the backup folder, either
// replacing the previous backup of its name or beside it under a numbered
// name.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "platform/FilePath.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace fs = std::filesystem;

bool CVexoDoc::BAKBackupOn = true;
std::wstring CVexoDoc::BAKFolder;
bool CVexoDoc::RemoveBAKFile = true;
std::wstring CVexoDoc::CommonDataFolder;

namespace {

bool Exists(const fs::path& p) {
    std::error_code ec;
    // Anything but a plain "not there" counts as present.
    const fs::file_status s = fs::status(p, ec);
    if (ec) return ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
    return fs::exists(s);
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The name without its number suffixes " (1)" to " (999)".
std::wstring WithoutNumbers(std::wstring name) {
    for (int n = 1; n <= 999; ++n) {
        const std::wstring suffix = Format(L" (%d)", n);
        for (size_t at; (at = name.find(suffix)) != std::wstring::npos;) name.erase(at, suffix.size());
    }
    return name;
}

}  // namespace

void CVexoDoc::WriteBackupCopy(const std::wstring& path) {
    if (MultiProject) return;
    if (!CommonDataFolder.empty()) {
        const fs::path common(CommonDataFolder);
        if (IsFolder(common / "AutoSave") && !IsFolder(common / "AutoSave" / "BAK")) {
            std::error_code ignored;
            fs::create_directories(common / "AutoSave" / "BAK", ignored);
        }
    }
    const std::wstring source = path.empty() ? PathName : path;
    if (!BAKFolder.empty() && IsFolder(PathOf(BAKFolder))) {
        const std::wstring stem = source.empty() ? std::wstring() : TextOf(PathOf(source).stem());
        BackupPath = TextOf(PathOf(BAKFolder) / PathOf(stem.empty() ? std::wstring(L"Unsaved.vxd") : stem + L".vxd"));
    }
    if (BackupPath.empty()) return;
    // A backup that someone has open (its lock held here or by another
    // process) is never replaced: the next free number is taken instead.
    auto held = [](const std::wstring& path) {
        CLockRecord other;
        return CVexoLockList::Instance().Holds(path) || ReadForeignLock(path, other);
    };
    // A backup that replaces the previous one is written beside it and
    // renamed over it, so a failed write leaves the previous one.
    if ((!RemoveBAKFile && Exists(PathOf(BackupPath))) || held(BackupPath)) {
        const fs::path current(BackupPath);
        const std::wstring name = WithoutNumbers(TextOf(current.stem()));
        for (int k = 1; k <= 999; ++k) {
            const fs::path candidate = current.parent_path() / PathOf(Format(L"%s (%d)%s", name, k, TextOf(current.extension())));
            if (!Exists(candidate)) {
                BackupPath = TextOf(candidate);
                break;
            }
        }
    }
    fs::path beside = PathOf(BackupPath);
    beside += ".part";
    uint64_t lock = 0;
    struct GiveBack {
        uint64_t& id;
        ~GiveBack() {
            if (id) CVexoLockList::Instance().ReleaseLock(id);
        }
    } giveBack{lock};
    try {
        // The backup's own lock while it is written; one that another took
        // meanwhile ends the backup.
        CLockRecord record = LockRecord;
        if (!CreateHeldLock(BackupPath, record, {CLockRecord::kSince}, &lock) && held(BackupPath))
            throw CFileException(CFileException::sharingViolation, BackupPath);
        std::vector<uint8_t> image;
        {
            ValueGuard<bool> backup(BackupInProgress, true);
            SaveToMemory(image);
        }
        std::ofstream out(beside, std::ios::binary | std::ios::trunc);
        if (!out) throw CFileException(CFileException::accessDenied, BackupPath);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) throw CFileException(CFileException::diskFull, BackupPath);
        std::error_code ec;
        fs::rename(beside, PathOf(BackupPath), ec);
        if (ec) throw CFileException(CFileException::accessDenied, BackupPath);
    } catch (const CException& e) {
        std::error_code ignored;
        if (!fs::is_directory(beside, ignored)) fs::remove(beside, ignored);
        // The save of the document itself goes on.
        CalcSuspended = false;
        UndoSuppressed = false;
        WriteLog(Format(L"Backup to %s failed: %s", BackupPath, e.what()));
        ShowMessageBox(LoadResString(61698) + L"\n" + BackupPath, Msg::Ok | Msg::IconError);
    }
}

namespace {

// The autosave names that documents of this process hold.
std::mutex g_claimGuard;
std::set<std::wstring>& ClaimedNames() {
    static std::set<std::wstring> names;
    return names;
}

// Takes the name for one document: free while no document of this process
// holds it and a file of that name can be created anew, which also keeps
// other programs from deriving it before the first copy is written.
bool ClaimName(const fs::path& path) {
    std::lock_guard lock(g_claimGuard);
    const std::wstring key = TextOf(path);
    if (ClaimedNames().count(key)) return false;
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ClaimedNames().insert(key);
    return true;
}

}  // namespace

void CVexoDoc::ReleaseAutoSaveCopy() {
    if (AutoSavePath.empty()) return;
    std::error_code ignored;
    fs::remove(PathOf(AutoSavePath), ignored);
    std::lock_guard lock(g_claimGuard);
    ClaimedNames().erase(AutoSavePath);
    AutoSavePath.clear();
}

std::wstring CVexoDoc::DeriveAutoSavePath() const {
    if (CommonDataFolder.empty()) return {};
    const fs::path folder = PathOf(CommonDataFolder) / "AutoSave";
    if (!IsFolder(folder)) return {};
    const fs::path plain =
        folder / (PathName.empty() ? fs::path("Unsaved.vxd") : PathOf(PathName).filename());
    if (ClaimName(plain)) return TextOf(plain);
    const std::wstring stem = TextOf(plain.stem()), extension = TextOf(plain.extension());
    for (int k = 1; k <= 99; ++k) {
        const fs::path candidate = folder / PathOf(Format(L"%s (%d)%s", stem, k, extension));
        if (ClaimName(candidate)) return TextOf(candidate);
    }
    return {};
}

void CVexoDoc::NoteAutoSaveResult(bool written, const std::wstring& where, const std::wstring& why) {
    if (written) {
        if (AutoSaveFailing) ShowMessageBar(L"Autosave works again: the copy is in " + where);
        AutoSaveFailing = false;
        return;
    }
    WriteLog(L"Autosave failed: " + why);
    if (AutoSaveFailing) return;
    AutoSaveFailing = true;
    ShowMessageBox(why + L"\nAutosave keeps trying and tells you when it works again. Save the document yourself "
                         L"meanwhile.",
                   Msg::Ok | Msg::IconWarning);
}

int CVexoDoc::WriteAutoSaveCopy() {
    if (MultiProject) return 0;
    if (AutoSavePath.empty()) AutoSavePath = DeriveAutoSavePath();
    if (!Modified) return 0;
    if (AutoSavePath.empty()) {
        if (CommonDataFolder.empty()) return 0;
        // No name could be taken: for the planner as much a failed write as
        // a full disk.
        const fs::path folder = PathOf(CommonDataFolder) / "AutoSave";
        std::wstring why;
        if (!IsFolder(folder)) why = L"The autosave folder does not exist.";
        else if (::access(folder.c_str(), W_OK) != 0) why = L"The autosave folder cannot be written to.";
        else why = L"Every name for the copy is taken in the autosave folder.";
        NoteAutoSaveResult(false, TextOf(folder), LoadResString(61698) + L"\n" + TextOf(folder) + L"\n" + why);
        return 0;
    }
    ValueGuard<bool> autosave(AutoSaveInProgress, true);
    // The copy saves nothing of the document's own file: it stays modified.
    ValueGuard<bool> modified(Modified, true);
    const std::wstring path = AutoSavePath;
    LastSaveFailure.clear();
    const bool written = DoSave(&path, false);
    NoteAutoSaveResult(written, path, LastSaveFailure.empty() ? LoadResString(61698) + L"\n" + path : LastSaveFailure);
    return written ? 1 : 0;
}

int CVexoDoc::OnIdle(bool loadingModelDocuments) {
    if (InternalDocument) return 0;
    if (loadingModelDocuments || MultiProject || RecoveryExcluded) return 0;
    return WriteAutoSaveCopy();
}

}  // namespace lumora

// The backup copy that every explicit save writes first: a complete
// document file with the content being saved, in the backup folder, either
// replacing the previous backup of its name or beside it under a numbered
// name.
#include <filesystem>
#include <fstream>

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
    if (RemoveBAKFile) {
        std::error_code ignored;
        fs::remove(PathOf(BackupPath), ignored);
    } else if (Exists(PathOf(BackupPath))) {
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
    try {
        std::vector<uint8_t> image;
        {
            ValueGuard<bool> backup(BackupInProgress, true);
            SaveToMemory(image);
        }
        std::ofstream out(PathOf(BackupPath), std::ios::binary | std::ios::trunc);
        if (!out) throw CFileException(CFileException::accessDenied, BackupPath);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) throw CFileException(CFileException::diskFull, BackupPath);
    } catch (const CException& e) {
        // The save of the document itself goes on.
        CalcSuspended = false;
        UndoSuppressed = false;
        WriteLog(Format(L"Backup to %s failed: %s", BackupPath, e.what()));
        ShowMessageBox(LoadResString(61698) + L"\n" + BackupPath, Msg::Ok | Msg::IconError);
    }
}

}  // namespace lumora

// A project's file of its own: writing the project into it through a
// hidden document, and the lock file beside it.
#include <filesystem>
#include <string_view>

#include "document/LockRecord.h"
#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/FilePath.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace fs = std::filesystem;

namespace {

// Shift and Ctrl held together ask to remove a lock file before the lock is
// taken.
bool ForcedUnlockKeys() { return MessageHost().IsShiftDown() && MessageHost().IsCtrlDown(); }

// The project's image as its own file receives it (without a path of its
// own), taken like the document's own images: nothing is stamped.
CProject::FileImageMark MarkOf(CProject& p) {
    CProject::FileImageMark mark;
    mark.File = p.File;
    {
        ValueGuard<std::wstring> file(p.File, std::wstring());
        ValueGuard<int32_t> number(p.SubProjectNo, -1);
        ValueGuard<bool> serialized(p.Serialized, p.Serialized);
        ValueGuard<CVexoVersion> version(p.Version, p.Version);
        CVexoArchive out;
        out.SetGrowth(1 << 20);
        out.Version.SetCurrent();
        out.LinkAllToSelf();
        out.InMemoryCopy = true;
        out.UndoImageFlag = 1;
        out.Document = p.GetDoc() ? p.GetDoc() : p.Document;
        p.Serialize(out);
        const std::vector<uint8_t>& bytes = out.Bytes();
        mark.Size = bytes.size();
        mark.Hash = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return mark;
}

// A project's file is written only under a lock of this project's: the one
// it holds for that file, or one taken now for the write (`took`, to be
// given back after it). A file whose lock another process holds, or another
// document of this process, is never replaced. A folder where no lock file
// can be made leaves the write without one, as documents are.
bool HoldProjectFileLock(CProject& p, const std::wstring& path, uint64_t& took) {
    took = 0;
    CVexoLockList& locks = CVexoLockList::Instance();
    CLockRecord holder;
    if (locks.Holds(path)) {
        if (p.HoldsFileLock && !p.File.empty() && CVexoDoc::EqualsPath(p.File, path)) return true;
        if (!locks.Read(path, holder) || holder.UserName().empty()) holder.SetUserName(CurrentUserName());
    } else if (!ReadForeignLock(path, holder)) {
        CLockRecord record;
        record.Bytes = p.LockRecordBytes;
        if (CreateHeldLock(path, record, {CLockRecord::kSince}, &took)) return true;
        // Another may have taken it meanwhile.
        if (!ReadForeignLock(path, holder)) return true;
    }
    ShowMessageBox(Format(LoadResString(34994), holder.UserName()), Msg::Ok | Msg::IconError);
    return false;
}

}  // namespace

bool CProject::IsFileUnchanged() {
    if (File.empty() || FileImage.File != File) return false;
    std::error_code ec;
    if (!fs::exists(PathOf(File), ec)) return false;
    return MarkOf(*this) == FileImage;
}

void CProject::NoteFileImage() {
    if (File.empty()) {
        FileImage = {};
        return;
    }
    FileImage = MarkOf(*this);
}

bool CProject::LockFile(const std::wstring& path, bool writable) {
    CVexoLockList& locks = CVexoLockList::Instance();
    if (!writable) {
        if (!path.empty()) locks.Release(path);
        HoldsFileLock = false;
        OwnLockId = 0;
        return true;
    }
    if (path.empty()) return false;
    CLockRecord record;
    record.Bytes = LockRecordBytes;
    if (locks.Holds(path)) {
        locks.Read(path, record);
        LockRecordBytes = record.Bytes;
        HoldsFileLock = true;
        return true;
    }
    const std::wstring lockPath = FileExtensionTag(path);
    // A forced unlock removes only a lock file that its holder left behind:
    // a live holder keeps its lock, and a path that already names a lock
    // file (its own lock path) is never deleted.
    if (!File.empty() && ForcedUnlockKeys() && lockPath != path) RemoveStaleLockFile(lockPath);
    // Any lock file refuses the lock, also one that nobody holds any more:
    // whoever it names may still mean to come back to the file.
    auto refusedBy = [&] {
        std::vector<uint8_t> bytes;
        if (ProbeLockFile(lockPath, CLockRecord::kSize, &bytes) == LockFileState::Absent) return false;
        record.Assign(bytes);
        LockRecordBytes = record.Bytes;
        return true;
    };
    if (refusedBy()) return false;
    uint64_t id = 0;
    // The time of the load too when the project lives in a file of its own.
    const bool made = File.empty() ? CreateHeldLock(path, record, {CLockRecord::kSince}, &id)
                                   : CreateHeldLock(path, record, {CLockRecord::kLoaded, CLockRecord::kSince}, &id);
    if (!made) {
        // Another took it meanwhile.
        if (refusedBy()) return false;
        // A folder where no lock file can be made leaves the project
        // writable without one, as documents are.
        WriteLog(Format(L"No lock file can be made for %s", path));
        HoldsFileLock = true;
        return true;
    }
    LockRecordBytes = record.Bytes;
    HoldsFileLock = true;
    OwnLockId = id;
    ReleaseOwnLock = [](uint64_t lock) { CVexoLockList::Instance().ReleaseLock(lock); };
    return true;
}

bool CProject::LockProjectFile(bool lock, bool& acquired, std::array<uint8_t, 408>& record) {
    if (HoldsFileLock == lock) return lock;
    auto* doc = dynamic_cast<CVexoDoc*>(GetDoc() ? GetDoc() : Document);
    const bool ownPath = !File.empty();
    const std::wstring path = ownPath ? File : doc ? doc->PathName : std::wstring();
    if (path.empty()) return lock;
    if (lock) {
        const bool taken = LockFile(path, true);
        record = LockRecordBytes;
        if (!taken) {
            acquired = false;
            return lock;
        }
        // A folder where no lock file can be made leaves `acquired` as it was.
        if (CVexoLockList::Instance().Holds(path)) acquired = true;
    } else {
        LockFile(path, false);
    }
    if (!ownPath && doc) doc->ReadOnly = !lock;
    return lock;
}

CProject* CVexoDoc::CopyIntoLastProject(CProject& project) {
    CProject* target = GetLastProject();
    if (!target || target == &project) return nullptr;
    auto* other = dynamic_cast<CVexoDoc*>(project.GetDoc() ? project.GetDoc() : project.Document);
    ValueGuard<bool> copying(CopyUnderWay, true);
    bool otherWas = false;
    if (other) {
        otherWas = other->CopyUnderWay;
        other->CopyUnderWay = true;
    }
    struct Restore {
        CVexoDoc* doc;
        bool was;
        ~Restore() {
            if (doc) doc->CopyUnderWay = was;
        }
    } restore{other, otherWas};
    ClearProject(*target);
    CProject::CopyByArchive(*target, project);
    return target;
}

bool CProject::CopyToMasterProject(const std::wstring& path, bool move, const std::wstring& oldPath) {
    if (path.empty()) return false;
    uint64_t took = 0;
    if (!HoldProjectFileLock(*this, path, took)) return false;
    struct GiveBack {
        uint64_t id;
        ~GiveBack() {
            if (id) CVexoLockList::Instance().ReleaseLock(id);
        }
    } giveBack{took};
    auto* source = dynamic_cast<CVexoDoc*>(GetDoc() ? GetDoc() : Document);
    CVexoDoc hidden;
    hidden.InternalDocument = true;
    hidden.RecoveryExcluded = true;
    std::error_code ec;
    if (fs::exists(PathOf(path), ec)) {
        // The file's other content stays; a file that cannot be read is
        // not replaced.
        if (!hidden.OpenFile(path, true, true)) return false;
    } else if (source) {
        // A new file takes the document's pools, places and calendars, so
        // that it opens on its own with everything its tasks name.
        hidden.CopyDocumentCollectionsFrom(*source);
    }
    hidden.CreateDefaultProject();
    CProject* target = nullptr;
    {
        // The copy is the project itself, not a link to its file.
        ValueGuard<std::wstring> file(File, std::wstring());
        ValueGuard<int32_t> number(SubProjectNo, -1);
        target = hidden.CopyIntoLastProject(*this);
    }
    if (!target) return false;
    target->CopySettingsFrom(*this);
    target->Text = Text;
    target->SummaryTask.Copy(SummaryTask);
    target->DefaultTask.Copy(DefaultTask);
    target->Name = Name;
    target->Code = Code;
    // A project with a path stores only where it lives: in its own file it
    // has none.
    target->File.clear();
    target->SubProjectNo = -1;
    target->LoadedFromFile = false;
    hidden.ReadOnly = false;
    if (!hidden.OnSaveDocument(path)) return false;

    CLockRecord record;
    record.Bytes = LockRecordBytes;
    const TimeValue now = TIME::Now();
    for (size_t offset : {CLockRecord::kLoaded, CLockRecord::kCreated, CLockRecord::kSince}) record.SetTime(offset, now);
    LockRecordBytes = record.Bytes;
    CVexoLockList::Instance().Write(path, record);
    if (move) {
        if (!oldPath.empty() && !CVexoDoc::EqualsPath(oldPath, path)) CVexoLockList::Instance().Release(oldPath);
        File = path;
        LoadedFromFile = true;
    }
    if (CVexoDoc::EqualsPath(File, path)) NoteFileImage();
    return true;
}

bool CProject::ReloadFromFile(const std::wstring& path) {
    const std::wstring source = File.empty() ? path : File;
    if (source.empty()) return false;
    auto* owner = dynamic_cast<CVexoDoc*>(GetDoc() ? GetDoc() : Document);
    CVexoDoc hidden;
    hidden.InternalDocument = true;
    hidden.RecoveryExcluded = true;
    // Nothing of this project changes before the file has been read whole.
    if (!hidden.OpenFile(source, true, true)) return false;
    CProject* loaded = hidden.GetProject(0);
    if (!loaded) return false;
    // Kept aside, so that a take-over that fails half-way loses nothing.
    CProject before;
    CopyByArchive(before, *this);
    try {
        const std::wstring file = File;
        const int32_t number = SubProjectNo;
        Clear();
        CopyByArchive(*this, *loaded);
        File = file;
        SubProjectNo = number;
        CopySettingsFrom(*loaded);
        Text = loaded->Text;
        SummaryTask.Copy(loaded->SummaryTask);
        DefaultTask.Copy(loaded->DefaultTask);
        Name = loaded->Name;
        Code = loaded->Code;
        LockRecordBytes = hidden.LockRecord.Bytes;
        ResolveLoadedReferences();
    } catch (const std::exception& e) {
        Clear();
        CopyByArchive(*this, before);
        ResolveLoadedReferences();
        WriteLog(L"Reloading a project failed: " + FromUtf8(e.what()));
        ShowMessageBox(LoadResString(61697) + L"\n" + source + L"\n" + FromUtf8(e.what()), Msg::Ok | Msg::IconError);
        return false;
    }
    if (owner) {
        owner->ClearUndoStack();
        owner->SetModifiedFlag();
    }
    return true;
}

}  // namespace lumora

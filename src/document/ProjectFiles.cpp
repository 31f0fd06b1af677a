// A project's file of its own: writing the project into it through a
// hidden document, and the lock file beside it.
#include <filesystem>

#include "document/LockRecord.h"
#include "document/VexoDoc.h"
#include "model/Globals.h"
#include "model/Time.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace lumora {

namespace fs = std::filesystem;

bool CProject::LockFile(const std::wstring& path, bool writable) {
    CVexoLockList& locks = CVexoLockList::Instance();
    if (!writable) {
        if (!path.empty()) locks.Release(path);
        HoldsFileLock = false;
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
    if (ReadForeignLock(path, record)) {
        // Another holds it: its record tells who and since when.
        LockRecordBytes = record.Bytes;
        return false;
    }
    // The time of the load too when the project lives in a file of its own.
    const bool made = File.empty() ? CreateHeldLock(path, record, {CLockRecord::kSince})
                                   : CreateHeldLock(path, record, {CLockRecord::kLoaded, CLockRecord::kSince});
    if (!made) {
        // A folder where no lock file can be made leaves the project
        // writable without one, as documents are.
        WriteLog(Format(L"No lock file can be made for %s", path));
        return true;
    }
    LockRecordBytes = record.Bytes;
    HoldsFileLock = true;
    return true;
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
    auto* source = dynamic_cast<CVexoDoc*>(GetDoc() ? GetDoc() : Document);
    CVexoDoc hidden;
    hidden.InternalDocument = true;
    hidden.RecoveryExcluded = true;
    std::error_code ec;
    if (fs::exists(fs::path(path), ec)) {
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
    return true;
}

}  // namespace lumora

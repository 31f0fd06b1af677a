// Opening, saving and closing documents, guarded by lock files beside them,
// and the recent-file list.
#include <filesystem>
#include <fstream>

#include "document/RecentFileList.h"
#include "document/ServerProjectLink.h"
#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/CompoundFile.h"
#include "platform/FilePath.h"
#include "platform/Exceptions.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

bool AskDocumentPassword(const std::wstring& prompt, std::wstring& password);

namespace {

namespace fs = std::filesystem;

SaveAsPrompt& SavePrompt() {
    static SaveAsPrompt prompt;
    return prompt;
}

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path full = fs::absolute(PathOf(path), ec);
    if (ec) return path;
    return TextOf(full.lexically_normal());
}

ProjectXmlReader& XmlReader() {
    static ProjectXmlReader reader;
    return reader;
}

bool HasXmlExtension(const std::wstring& path) {
    const std::wstring ext = TextOf(PathOf(path).extension());
    return EqualsNoCase(ext, L".xml");
}

// What the user is told of a file that did not open: the kind of fault in
// the user's terms. The file's own name goes beside it; the technical text,
// which may name internal streams, goes to the log.
std::wstring FailureReason(const std::exception& e, const std::wstring& path) {
    WriteLog(Format(L"Open of %s failed: %s", path, e.what()));
    if (const auto* f = dynamic_cast<const CFileException*>(&e)) {
        const bool theFile = f->GetPath().empty() || CVexoDoc::EqualsPath(f->GetPath(), path);
        switch (f->GetCause()) {
            case CFileException::fileNotFound:
            case CFileException::badPath:
            case CFileException::accessDenied:
            case CFileException::tooManyOpenFiles:
            case CFileException::sharingViolation:
            case CFileException::lockViolation:
                if (theFile) return FromUtf8(e.what());
                break;
            case CFileException::hardIO:
                if (theFile) return LoadResString(35643);
                break;
            default: break;
        }
    }
    return LoadResString(35642);
}

void ReportOpenFailure(const std::wstring& path, const std::wstring& reason) {
    std::wstring text = LoadResString(61697);
    if (!path.empty()) text += L"\n" + path;
    if (!reason.empty()) text += L"\n" + reason;
    ShowMessageBox(text, Msg::Ok | Msg::IconError);
}

std::wstring ProjectPrompt(CVexoDoc& doc) {
    CProject* p = doc.GetProject(0);
    return p ? p->Code + L" " + p->Name : std::wstring();
}

}  // namespace

void SetSaveAsPrompt(SaveAsPrompt prompt) { SavePrompt() = std::move(prompt); }

void SetProjectXmlReader(ProjectXmlReader reader) { XmlReader() = std::move(reader); }

// --- The recent-file list ---

CRecentFileList& CRecentFileList::Instance() {
    static CRecentFileList list;
    return list;
}

namespace {
// A project on the server ("Qumo://id:name") is kept as written.
std::wstring EntryForm(const std::wstring& path) {
    return StartsWithNoCase(path, L"Qumo:") ? path : FullPath(path);
}
}  // namespace

void CRecentFileList::Add(const std::wstring& path) {
    if (path.empty()) return;
    const std::wstring full = EntryForm(path);
    Remove(full);
    m_entries.insert(m_entries.begin(), full);
    if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
}

void CRecentFileList::Remove(const std::wstring& path) {
    const std::wstring full = EntryForm(path);
    std::erase_if(m_entries, [&](const std::wstring& e) { return e == full; });
}

void CRecentFileList::SetEntries(std::vector<std::wstring> entries) {
    m_entries.clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) Add(*it);
}

// --- Locks ---

bool CVexoDoc::EqualsPath(const std::wstring& a, const std::wstring& b) {
    if (a.empty() || b.empty()) return a == b;
    return FullPath(a) == FullPath(b);
}

// Creates the lock file of `path` and keeps it; false when another holds it
// or when it cannot be created (the document then has no lock).
bool CVexoDoc::TakeLock(const std::wstring& path) {
    if (path.empty() || InternalDocument) return false;
    if (CVexoLockList::Instance().Holds(path)) return true;
    return CreateHeldLock(path, LockRecord, {CLockRecord::kCreated, CLockRecord::kSince});
}

bool CVexoDoc::AcquireLockFile(bool take, bool& found, CLockRecord& record) {
    if (!PathName.empty()) {
        if (take) {
            if (ReadForeignLock(PathName, LockRecord)) {
                record = LockRecord;
                found = false;
                return take;
            }
            found = TakeLock(PathName);
            if (found) record = LockRecord;
        } else {
            CVexoLockList::Instance().Release(PathName);
        }
    }
    ReadOnly = !take;
    return take;
}

// --- Opening ---

bool CVexoDoc::OnOpenDocument(const std::wstring& path) {
    if (HasXmlExtension(path)) {
        // The installed reader tells the program's own XML from project XML.
        if (!XmlReader()) {
            LastLoadError = LoadResString(34991);
            ShowMessageBox(LastLoadError, Msg::Ok | Msg::IconError);
            return false;
        }
        std::wstring error;
        if (!XmlReader()(*this, path, error)) {
            LastLoadError = error;
            ShowMessageBox(LastLoadError, Msg::Ok | Msg::IconError);
            return false;
        }
        // The document is not the file: saving asks for a document's name
        // instead of writing the document over the XML.
        PathName.clear();
        Title = TextOf(PathOf(path).stem());
        Modified = true;
        return true;
    }
    const bool wasReadOnly = ReadOnly;
    bool heldByOther = false;
    if (!ReadOnly) {
        // The record of this process's own lock, when it holds one; else
        // the lock file of whoever holds it.
        LockRecord.Clear();
        if (!CVexoLockList::Instance().Read(path, LockRecord)) {
            if (ReadForeignLock(path, LockRecord)) {
                ReadOnly = true;
                heldByOther = true;
                const std::wstring since = TIME::Format(LockRecord.Time(CLockRecord::kSince), L"%d.%m.%y %H:%M");
                ShowMessageBox(Format(LoadResString(917) + L" " + LoadResString(918), LockRecord.UserName(), since),
                               Msg::Ok | Msg::IconInformation);
            }
        }
    }
    const bool ok = OpenFile(path, ReadOnly, true);
    if (!ok) {
        if (heldByOther) ReadOnly = wasReadOnly;
        return false;
    }
    if (!wasReadOnly && !heldByOther && ReadOnly) {
        // Protected data left out, or a file that cannot be written.
        LoadMessageBox(ProtectedDataWithheld ? 34993 : 861, Msg::Ok | Msg::IconInformation);
    }
    if (!ReadOnly) {
        const TimeValue now = TIME::Now();
        LockRecord.SetTime(CLockRecord::kLoaded, now);
        LockRecord.SetTime(CLockRecord::kSince, now);
        CVexoLockList::Instance().Write(path, LockRecord);
    }
    if (!FormsImport && !PoolsOnly && !UndoRestore) Modified = LoadAccepted;
    if (!MergeTarget) MultiProject = m_projects->GetSize() > 1 || MasterProject != nullptr;
    CreateDefaultProject();
    // A document read for another one asks nothing about its content.
    if (InternalDocument) return true;
    // The resources and task pools that the file's assignments and tasks
    // name but its pools lack are offered to be created.
    if (CProject* current = GetProject(-1)) {
        if (ReadOnly) {
            // A read-only copy keeps no pool and no pinned start: the
            // questions would be asked for nothing, again at every open.
            for (int k = 0; k < m_projects->GetSize(); ++k) {
                CProject* p = GetProject(k);
                p->Tasks.PoolCheckPending = p->Assignments.PoolCheckPending = false;
                p->BuffersPending = false;
            }
        } else {
            current->CreateMissingPools();
        }
        current->CheckSupplies();
    }
    if (!BaseDocument) OpenCompanionFiles(path);
    return true;
}

bool CVexoDoc::OpenFile(const std::wstring& path, bool readOnly, bool reportAndReturn) {
    const std::wstring oldPath = PathName;
    const bool oldReadOnly = ReadOnly;
    const std::wstring oldTitle = Title;
    bool tookLock = false;
    // The load shows its progress once it takes a while, and can be
    // stopped; the projects of other files that it reads move the same
    // meter. The display ends before anything is reported.
    std::unique_ptr<CProgressMeter> meter;
    if (!LoadMeter) {
        meter = std::make_unique<CProgressMeter>(Format(LoadResString(35645), TextOf(PathOf(path).filename())));
        LoadMeter = meter.get();
    }
    auto endMeter = [&] {
        if (!meter) return;
        LoadMeter = nullptr;
        meter.reset();
    };
    auto undo = [&] {
        endMeter();
        PathName = oldPath;
        Title = oldTitle;
        if (tookLock) CVexoLockList::Instance().Release(path);
        ReadOnly = oldReadOnly;
    };
    try {
        std::error_code ec;
        if (!fs::exists(PathOf(path), ec)) throw CFileException(CFileException::fileNotFound, path);
        // A file that cannot be written opens read-only.
        if (!readOnly && !IsFileWritable(path)) readOnly = true;
        ReadOnly = readOnly;
        if (!ReadOnly && !CVexoLockList::Instance().Holds(path)) {
            tookLock = TakeLock(path);
            if (!tookLock) {
                // Another process took it meanwhile; a folder where no lock
                // file can be made leaves the document without one.
                if (ReadForeignLock(path, LockRecord)) ReadOnly = true;
            }
        }
        LastLoadError.clear();
        LoadCancelled = false;
        ProtectedDataWithheld = false;
        {
            ValueGuard<bool> loading(Loading, true);
            PathName = path;
            // The settings record completes the title of a server project.
            Title = TextOf(PathOf(path).filename());
            LoadFromStorage();
        }
        if (!LoadAccepted) {
            endMeter();
            if (!LastLoadError.empty()) ReportOpenFailure(path, LastLoadError);
            undo();
            return false;
        }
    } catch (const std::exception& e) {
        // Any error of a refused file, the standard library's included,
        // leaves path, title, read-only state and locks as they were.
        undo();
        LastLoadError = FailureReason(e, path);
        try {
            ReportOpenFailure(path, LastLoadError);
        } catch (...) {
        }
        if (reportAndReturn) return false;
        throw;
    } catch (const CCancelled&) {
        // The pass put the document back; what the open changed goes too.
        undo();
        LoadCancelled = true;
        return false;
    }
    // A document that left data out holds no lock: it cannot be saved over
    // its file.
    endMeter();
    if (PartialLoad && !ReadOnly) ReadOnly = true;
    if (ReadOnly && tookLock) CVexoLockList::Instance().Release(path);
    // The projects read from files of their own are as those files hold them.
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (!p->File.empty() && p->LoadedFromFile) p->NoteFileImage();
    }
    if (!oldPath.empty() && !EqualsPath(oldPath, path) && !oldReadOnly) CVexoLockList::Instance().Release(oldPath);
    // Holding the lock, no live save of another process can be writing
    // beside the file: what earlier saves left there goes.
    if (!ReadOnly && CVexoLockList::Instance().Holds(path)) RemoveSaveLeftovers(path);
    MarkUnchanged();
    if (!InternalDocument && !ModelDocument && !UndoRestore && !MergeTarget && !RecoveryExcluded)
        CRecentFileList::Instance().Add(path);
    return true;
}

// --- Saving ---

// A document of several projects saved into another folder may take its
// project files along: they get the names "<code> <file name>.vxd" there,
// which must be free and distinct. False when the save is not to go on.
bool CVexoDoc::PrepareProjectFolder(const std::wstring& path) {
    SubProjectFolder.clear();
    MoveSubProjects = false;
    if (m_projects->GetSize() < 2) return true;
    const fs::path folder = PathOf(FullPath(path)).parent_path();
    if (!PathName.empty() && EqualsPath(TextOf(PathOf(FullPath(PathName)).parent_path()), TextOf(folder)))
        return true;
    SubProjectFolder = TextOf(folder);
    bool allThere = true;
    for (CBaseData* d : *m_projects) {
        const auto* p = static_cast<CProject*>(d);
        if (!EqualsPath(TextOf(PathOf(FullPath(p->File)).parent_path()), TextOf(folder))) allThere = false;
    }
    const int answer = allThere ? Msg::IdNo : LoadMessageBox(34490, Msg::YesNoCancel | Msg::IconQuestion);
    if (answer == Msg::IdCancel) return false;
    MoveSubProjects = answer == Msg::IdYes;
    if (!MoveSubProjects) return true;
    PerProjectSave = true;
    std::vector<std::wstring> names;
    for (CBaseData* d : *m_projects) {
        const auto* p = static_cast<CProject*>(d);
        const std::wstring target = ProjectFileName(TextOf(folder), *p);
        std::error_code ec;
        if (fs::exists(PathOf(target), ec)) {
            LoadMessageBox(34494, Msg::Ok | Msg::IconError);
            return false;
        }
        if (std::find(names.begin(), names.end(), target) != names.end()) {
            LoadMessageBox(34495, Msg::Ok | Msg::IconError);
            return false;
        }
        names.push_back(target);
    }
    return true;
}

std::wstring CVexoDoc::ProjectFileName(const std::wstring& folder, const CProject& project) {
    const std::wstring name = project.File.empty() ? project.Name : TextOf(PathOf(project.File).stem());
    return TextOf(PathOf(folder) / PathOf(project.Code + L" " + name + L".vxd"));
}

bool CVexoDoc::OnSaveDocument(const std::wstring& path) {
    if (!PrepareProjectFolder(path)) return false;
    if (!AutoSaveInProgress && BAKBackupOn) WriteBackupCopy(path);
    m_projectFilesWritten.clear();
    try {
        SaveToPath(path, nullptr);
    } catch (const CException& e) {
        m_projectFilesWritten.clear();
        WriteLog(Format(L"Save of %s failed: %s", path, e.what()));
        return false;
    }
    // Storing the document stamped the projects that it wrote into files of
    // their own: their files hold them as they are now.
    for (CProject* p : m_projectFilesWritten) p->NoteFileImage();
    m_projectFilesWritten.clear();
    return true;
}

bool CVexoDoc::DoSave(const std::wstring* path, bool replace) {
    if (HasPassword() && (PasswordFlags & 0x4) && !AutoSaveInProgress) {
        std::wstring entered;
        if (!AskDocumentPassword(ProjectPrompt(*this), entered)) return false;
        if (!MatchesPassword(entered)) {
            LoadMessageBox(34702, Msg::Ok | Msg::IconError);
            return false;
        }
    }
    std::wstring target;
    if (path) {
        target = *path;
    } else {
        target = PathName.empty() ? std::wstring() : ChangeExtension(PathName, L".vxd");
        if (target.empty() && replace) {
            std::wstring title = Title;
            const size_t bad = title.find_first_of(L"/\\:*?\"<>|");
            if (bad != std::wstring::npos) title.resize(bad);
            if (title.empty()) title = LoadResString(61443);
            target = title + L".vxd";
        }
        if (!SavePrompt() || !SavePrompt()(*this, target, replace) || target.empty()) return false;
    }
    const bool newPath = !EqualsPath(target, PathName);
    if (newPath && FindProjectByPath(target)) {
        LoadMessageBox(34304, Msg::Ok | Msg::IconError);
        return false;
    }
    if (PartialLoad && EqualsPath(target, LoadedPath)) {
        LoadMessageBox(34993, Msg::Ok | Msg::IconError);
        return false;
    }
    bool tookLock = false;
    if (!HoldTargetLock(target, newPath, tookLock)) return false;
    CVexoLockList& locks = CVexoLockList::Instance();
    if (locks.Holds(target)) RemoveSaveLeftovers(target);
    // A project with the default name is written under the name of the
    // file it goes to, which is the title the document takes after the
    // write: the title comes first, and goes back if the write fails.
    const std::wstring oldTitle = Title;
    if (newPath && !AutoSaveInProgress) Title = TextOf(PathOf(target).filename());
    // The new file replaces the old one only when it is complete, so a
    // failed save leaves nothing to clean up.
    if (!OnSaveDocument(target)) {
        Title = oldTitle;
        if (tookLock) locks.Release(target);
        return false;
    }
    // A lock taken only for the write goes when the document does not keep
    // the file as its own.
    const bool keepsTarget = !ReadOnly && (!newPath || (!AutoSaveInProgress && !MultiProject));
    if (tookLock && !keepsTarget) locks.Release(target);
    if (AutoSaveInProgress) return true;
    // The file holds the imported content now.
    UnsavedContent = false;
    const TimeValue now = TIME::Now();
    LockRecord.SetTime(CLockRecord::kLoaded, now);
    LockRecord.SetTime(CLockRecord::kCreated, now);
    LockRecord.SetTime(CLockRecord::kSince, now);
    if (CProject* current = GetProject(-1)) current->LockRecordBytes = LockRecord.Bytes;
    if (newPath) {
        if (!PathName.empty() && !ReadOnly) CVexoLockList::Instance().Release(PathName);
        PathName = target;
        Title = TextOf(PathOf(target).filename());
        if (replace) CRecentFileList::Instance().Add(target);
        if (!ReadOnly && !MultiProject) TakeLock(target);
    }
    locks.Write(target, LockRecord);
    return true;
}

// Every save writes only into a file whose lock is this document's: its
// own lock, or one taken now (`took`). A file that another process holds is
// never replaced, whatever the path, nor one that another document of this
// process holds, whose lock would become this one's and go when it closes.
// A folder where no lock file can be made leaves the save without one.
bool CVexoDoc::HoldTargetLock(const std::wstring& target, bool newPath, bool& took) {
    took = false;
    CVexoLockList& locks = CVexoLockList::Instance();
    CLockRecord other;
    if (locks.Holds(target)) {
        if (!newPath) return true;
        if (!locks.Read(target, other) || other.UserName().empty()) other.SetUserName(CurrentUserName());
    } else if (!ReadForeignLock(target, other)) {
        took = TakeLock(target);
        // Another process may have taken it meanwhile.
        if (took || !ReadForeignLock(target, other)) return true;
    }
    ShowMessageBox(Format(LoadResString(34994), other.UserName()), Msg::Ok | Msg::IconError);
    return false;
}

bool CVexoDoc::DoFileSave() {
    if (!ReadOnly && CanSaveOverOriginal() && !PathName.empty() && IsFileWritable(PathName))
        return DoSave(&PathName, true);
    return DoSave(nullptr, true);
}

bool CVexoDoc::SaveModified() {
    if (!Modified) return true;
    const std::wstring name = PathName.empty() ? Title : PathName;
    const int answer = ShowMessageBox(Format(LoadResString(61714), name), Msg::YesNoCancel | Msg::IconQuestion);
    if (answer == Msg::IdCancel) return false;
    if (answer == Msg::IdNo) return true;
    // The Save command: a document of several projects writes them into
    // their own files too, which hold what the document only links to.
    return OnFileSave();
}

bool CVexoDoc::SaveProjectFiles() {
    bool ok = true;
    CProgressScope progress(*this, 1, m_projects->GetSize());
    // The projects whose files hold them as they are.
    std::vector<CProject*> inStep;
    if (PerProjectSave) {
        int k = 0;
        for (CBaseData* d : *m_projects) {
            progress.Step(++k);
            auto* p = static_cast<CProject*>(d);
            if (p->File.empty()) continue;
            // A file that already holds the project is not written again.
            if (p->IsFileUnchanged() || p->CopyToMasterProject(p->File, false, p->File)) inStep.push_back(p);
            else ok = false;
        }
    }
    if (!ReadOnly && !PathName.empty()) {
        ok = DoFileSave() && ok;
        // Storing the document stamps its projects' save times: what their
        // files hold is measured after that.
        for (CProject* p : inStep) p->NoteFileImage();
    }
    return ok;
}

bool CVexoDoc::OnFileSave() {
    // A server project goes back to its server, not to a file.
    if (ServerLinked)
        if (IServerProjectLink* link = ServerProjectLink()) return link->SaveToServer(*this);
    // A document of several projects saves them into their own files.
    if (MultiProject) {
        const bool ok = SaveProjectFiles();
        if (!PathName.empty()) return ok;
    }
    // A backup opened from the backup list is kept as it is: its first save
    // asks for a name.
    if (ReadOnly || OpenedFromBackup || !CanSaveOverOriginal() || PathName.empty()) return OnFileSaveAs();
    return DoFileSave();
}

bool CVexoDoc::OnFileSaveAs() {
    const bool wasReadOnly = ReadOnly;
    ReadOnly = false;
    if (!DoSave(nullptr, true)) {
        ReadOnly = wasReadOnly;
        return false;
    }
    // The document is writable again under its new name, a local file that
    // no longer needs the server project's reservation.
    OpenedFromBackup = false;
    ServerLinked = false;
    ReleaseServerProject();
    if (!MultiProject) TakeLock(PathName);
    return true;
}

// --- Closing ---

void CVexoDoc::ReleaseServerProject() {
    if (!HoldsServerReservation) return;
    HoldsServerReservation = false;
    if (IServerProjectLink* link = ServerProjectLink()) link->Release(*this);
}

void CVexoDoc::OnCloseDocument() {
    ReleaseServerProject();
    if (!ReadOnly) {
        CVexoLockList& locks = CVexoLockList::Instance();
        locks.Release(PathName);
        for (CBaseData* d : *m_projects) {
            auto* p = static_cast<CProject*>(d);
            if (!p->File.empty()) locks.Release(p->File);
            p->HoldsFileLock = false;
            p->OwnLockId = 0;
        }
    }
    Views.clear();
    DeleteContents();
}

}  // namespace lumora

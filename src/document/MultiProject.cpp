// Sub-projects of a multi-project document: project files read in as
// further projects under the master project, each holding its file's lock,
// and taken out again.
#include "document/MultiProject.h"

#include <algorithm>
#include <filesystem>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/project/SnapshotCopy.h"
#include "model/schedule/resources/Actuals.h"

namespace lumora {

namespace fs = std::filesystem;

ProjectFileLock ReadProjectFileLock(const std::wstring& projectPath) {
    ProjectFileLock lock;
    if (projectPath.empty()) return lock;
    std::vector<uint8_t> bytes;
    lock.State = ProbeLockFile(FileExtensionTag(projectPath), CLockRecord::kSize, &bytes);
    // Assign takes at most the record's size; a short file leaves zeros.
    if (lock.State != LockFileState::Absent) lock.Record.Assign(bytes);
    return lock;
}

std::wstring ProjectFileItemText(const std::wstring& fileName, const std::wstring& holder) {
    return holder.empty() ? fileName : fileName + L" (" + holder + L")";
}

std::wstring BareProjectFileName(const std::wstring& itemText) {
    const size_t dot = itemText.find(L'.');
    if (dot == std::wstring::npos || itemText.empty() || itemText.back() != L')') return itemText;
    const size_t open = itemText.find(L" (", dot);
    if (open == std::wstring::npos) return itemText;
    return itemText.substr(0, open);
}

bool MatchesProjectFilter(const std::wstring& itemText, const std::wstring& filter) {
    if (filter.empty()) return true;
    return StartsWithNoCase(itemText, filter);
}

std::vector<ProjectFolderEntry> ScanProjectFolder(const std::wstring& folder) {
    std::vector<ProjectFolderEntry> folders, files;
    std::error_code ec;
    fs::directory_iterator it(PathOf(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return {};
    for (const fs::directory_entry& entry : it) {
        std::error_code e;
        // A link is never followed: not into a folder, not to a file.
        if (entry.is_symlink(e)) continue;
        const std::wstring name = TextOf(entry.path().filename());
        if (entry.is_directory(e)) {
            if (name != L"." && name != L"..") folders.push_back({name, true});
            continue;
        }
        if (!entry.is_regular_file(e)) continue;
        // "*.vx?": the extension is ".vx" and one character more.
        const std::wstring ext = TextOf(entry.path().extension());
        if (ext.size() == 4 && StartsWithNoCase(ext, L".vx")) files.push_back({name, false});
    }
    auto byName = [](const ProjectFolderEntry& a, const ProjectFolderEntry& b) { return a.Name < b.Name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// --- The document's side ---

CProject* CVexoDoc::FindProjectByFile(const std::wstring& path) const {
    if (path.empty()) return nullptr;
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (!p->File.empty() && EqualsPath(p->File, path)) return p;
    }
    return nullptr;
}

void CVexoDoc::SetMasterProject(CProject* project) {
    if (project == MasterProject) return;
    delete MasterProject;
    MasterProject = project;
    if (!project) return;
    project->pArray = m_projects.get();
    project->Actuals.Document = this;
    project->AttachToDocument(this);
}

void CVexoDoc::StartMasterProject(const std::wstring& name, const std::wstring& code,
                                  const std::vector<std::wstring>& texts) {
    auto* master = new CProject;
    SetMasterProject(master);
    master->ProjType = 2;
    GetMasterFlag() = 1;
    LinkMasterLists();
    master->Name = name;
    master->Code = code;
    // The title takes the name, then the code.
    Title = code.empty() ? name : code;
    for (size_t k = 0; k < texts.size() && k < 5; ++k) {
        std::wstring text = texts[k];
        master->SetFieldText(CProjectArray::kFirstTextField + static_cast<int>(k), text);
    }
    MultiProject = true;
    SetModifiedFlag();
}

void CVexoDoc::RemoveProjectFromList(CProject& project) {
    if (TargetProject == &project) TargetProject = nullptr;
    m_projects->RemoveFromOutline(&project);
    m_projects->DeleteSubtree(&project);
}

bool CVexoDoc::IsUntitledPlaceholder(const CProject& project) {
    return project.File.empty() && project.SubProjectNo < 1;
}

CVexoDoc::SubProjectAdd CVexoDoc::AddSubProjectFile(const std::wstring& path, CLockRecord& holder) {
    holder.Clear();
    if (path.empty()) return SubProjectAdd::Unreadable;
    if (!PathName.empty() && EqualsPath(path, PathName)) return SubProjectAdd::Own;
    if (FindProjectByFile(path)) return SubProjectAdd::Added;
    // Any lock file refuses the file, also one whose holder is gone: the
    // user removes that one on purpose (Shift and Ctrl held).
    const std::wstring lockPath = FileExtensionTag(path);
    if (MessageHost().IsShiftDown() && MessageHost().IsCtrlDown() && lockPath != path) RemoveStaleLockFile(lockPath);
    if (ProjectFileLock lock = ReadProjectFileLock(path); lock.State != LockFileState::Absent) {
        holder = lock.Record;
        return SubProjectAdd::Held;
    }
    // The file is read alone first: one that cannot be read, holds more
    // than one project or is a multi-project document itself changes
    // nothing here.
    {
        CVexoDoc scratch;
        scratch.InternalDocument = true;
        scratch.RecoveryExcluded = true;
        bool ok = false;
        try {
            ok = scratch.OpenFile(path, true, false) && scratch.LoadAccepted;
        } catch (const std::exception& e) {
            WriteLog(Format(L"Project file %s not read: %s", path, FromUtf8(e.what())));
            ok = false;
        }
        if (!ok || scratch.GetProjectArray()->GetSize() != 1 || scratch.MasterProject ||
            (MultiProject && scratch.MultiProject))
            return SubProjectAdd::Unreadable;
    }
    CProject* before = GetLastProject();
    const int countBefore = m_projects->GetSize();
    CVexoDoc reader;
    reader.InternalDocument = true;
    reader.RecoveryExcluded = true;
    reader.MergeTarget = this;
    reader.OpenedIntoOther = true;
    bool opened = false;
    try {
        opened = reader.OpenFile(path, true, false) && reader.LoadAccepted;
    } catch (const std::exception& e) {
        WriteLog(Format(L"Project file %s not merged: %s", path, FromUtf8(e.what())));
    }
    CProject* last = GetLastProject();
    if (!opened || !last || last == before || m_projects->GetSize() != countBefore + 1) {
        if (last && last != before && m_projects->GetSize() == countBefore + 1) RemoveProjectFromList(*last);
        return SubProjectAdd::Unreadable;
    }
    last->LoadedFromFile = true;
    last->File = path;
    last->SubProjectNo = -1;
    last->AttachToDocument(this);
    last->ResolveLoadedReferences();
    LinkMasterLists();
    if (!last->LockFile(path, true)) {
        // Another took it meanwhile.
        holder.Bytes = last->LockRecordBytes;
        RemoveProjectFromList(*last);
        return SubProjectAdd::Held;
    }
    last->NoteFileImage();
    MultiProject = true;
    SetRecalcFlag(true);
    SetModifiedFlag();
    return SubProjectAdd::Added;
}

int CVexoDoc::DropSubProject(CProject& project) {
    // Changes that the project's file does not hold yet are not dropped
    // without asking.
    if (!project.File.empty() && !project.IsFileUnchanged()) {
        const int answer =
            ShowMessageBox(Format(LoadResString(772), project.File), Msg::YesNoCancel | Msg::IconQuestion);
        if (answer == Msg::IdCancel) return 0;
        if (answer == Msg::IdYes && !project.CopyToMasterProject(project.File, false, project.File)) return 0;
    }
    // The lock goes only once the project is out.
    const std::wstring file = project.File;
    const bool held = project.HoldsFileLock;
    project.OwnLockId = 0;
    RemoveProjectFromList(project);
    if (held && !file.empty()) CVexoLockList::Instance().Release(file);
    SetRecalcFlag(true);
    SetModifiedFlag();
    return 1;
}

void CVexoDoc::SettleProjectList() {
    if (m_projects->IsEmpty()) {
        AddProject(new CProject);
        MultiProject = false;
    } else {
        MultiProject = true;
    }
    if (CProject* first = CVexoDocBase::GetProject(0)) first->AttachToDocument(this);
    LinkMasterLists();
}

// "Copy", the step's caption.
constexpr int kCopyCaption = 36258;

CProgressInfo* CopyProgressSnapshot(CVexoDoc& doc, CProgressInfo& snapshot, CProject& target) {
    CProgressArray* from = snapshot.Snapshots();
    CProjectArray& projects = *doc.GetProjectArray();
    if (!from || from == &target.Progress || projects.IndexOf(&target) < 0) return nullptr;
    if (!from->Project || projects.IndexOf(from->Project) < 0) return nullptr;
    CEditCommit step(&doc);
    step.Collection(&target.Progress);
    CProgressInfo* copy = CopySnapshot(target.Progress, snapshot);
    // The snapshot's lines are drawn from the items: no run.
    step.Push(kCopyCaption, Refresh::NoRecalc);
    return copy;
}

}  // namespace lumora

// The multi-project folder as the document sees it: which project files a
// folder holds, who holds each one's lock file, and the names the list shows
// for them.
#pragma once

#include <string>
#include <vector>

#include "document/LockRecord.h"
#include "platform/FileLock.h"

namespace lumora {

class CProgressInfo;
class CProject;
class CVexoDoc;

// The lock file beside a project file, read without disturbing it: its state
// and, when it could be read, its first 408 bytes (a shorter file leaves the
// rest zero). The holder's name is read bounded, never past its 128 bytes.
struct ProjectFileLock {
    LockFileState State = LockFileState::Absent;
    CLockRecord Record;
    std::wstring Holder() const { return Record.UserName(); }
};
ProjectFileLock ReadProjectFileLock(const std::wstring& projectPath);

// "name (holder)", or the bare name without a holder.
std::wstring ProjectFileItemText(const std::wstring& fileName, const std::wstring& holder);
// The file's name again from an item text: a " (...)" after the extension's
// dot that ends the text is dropped.
std::wstring BareProjectFileName(const std::wstring& itemText);
// Whether an item text passes the filter: it begins with it, case aside; an
// empty filter passes everything.
bool MatchesProjectFilter(const std::wstring& itemText, const std::wstring& filter);

struct ProjectFolderEntry {
    std::wstring Name;
    bool Folder = false;
};
// The sub-folders of a folder (not "." and "..", and no link to a folder:
// a link could lead back up the tree), then its project files ("*.vx?", a
// regular file). Folders and files each sorted by name; nothing when the
// folder cannot be read.
std::vector<ProjectFolderEntry> ScanProjectFolder(const std::wstring& folder);

// A progress snapshot of one project of the document copied into another
// project's progress list (CProgressArray::CopySnapshot), one undo step;
// null when either is not the document's or both are the same project.
CProgressInfo* CopyProgressSnapshot(CVexoDoc& doc, CProgressInfo& snapshot, CProject& target);

}  // namespace lumora

// A progress snapshot copied from one project's progress list into
// another's (the progress pane's drop of a snapshot on another project).
#pragma once

namespace lumora {

class CProgressArray;
class CProgressInfo;

// A copy of `source`, a snapshot of another list (another project's),
// added at the end of `list` under an id of its own: its name, start,
// lines and font, and the items of the tasks the list's project has under
// the same id and name, with their assignments' items; the other tasks get
// none, as in a snapshot taken before they were made. Null when `source`
// is of `list` itself or of no list.
CProgressInfo* CopySnapshot(CProgressArray& list, const CProgressInfo& source);

}  // namespace lumora

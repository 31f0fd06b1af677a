// The chart menus' note entries (25000 ..): the notes of a project that
// hang on an element of the chart's type and show, each by its index in
// the project's note list, and the properties pane showing one of them.
#pragma once

#include <vector>

namespace lumora {

class CMenuNode;
class CNote;
class CProject;

constexpr int kFirstNoteEntry = 25000, kLastNoteEntry = 25100;

// By index in the project's list; null where a note is hidden, free or
// hangs on an element of another type.
std::vector<CNote*> NoteEntries(CProject* project, int typeCode);
// The entries under the note caption; nothing when there are none.
void AppendNoteEntries(CMenuNode& menu, const std::vector<CNote*>& notes);
// The properties pane shows the project's note of that index.
bool ShowNoteEntry(CProject* project, int index);

}  // namespace lumora

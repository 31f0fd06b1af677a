// The Load Data menu's collection imports on the frame: one collection of
// another document (a file the planner picks, or a read model) brought into
// the active document.
#pragma once

#include <string>

namespace lumora {

class CMainFrame;
class CVexoDoc;

// Whether the command is one of the collection imports.
bool IsCollectionImport(int command);
// Runs the import of the command into the active document, from source when
// given, else from a file chosen in the open-file dialog. False when nothing
// came in (Cancel, a refused file, a read-only document).
bool ImportCollection(CMainFrame& frame, int command, CVexoDoc* source);

}  // namespace lumora

// The Load Data menu's imports on the frame: one collection, the views, the
// field settings or the filters of another document (a file the planner
// picks, or a read model) brought into the active document.
#pragma once

#include <string>

namespace lumora {

class CMainFrame;
class CVexoDoc;

// The Load Data entries that read another file and are no collection
// import: views, field settings, filters.
constexpr int kLoadViews = 33742, kImportFieldSettings = 34423, kImportFilters = 34434;

// Whether the command is one of the collection imports.
bool IsCollectionImport(int command);
// Runs one of the other entries on the active document with a file chosen
// in the open-file dialog. False when nothing came in.
bool ImportFromChosenFile(CMainFrame& frame, int command);
// Runs the import of the command into the active document, from source when
// given, else from a file chosen in the open-file dialog. False when nothing
// came in (Cancel, a refused file, a read-only document).
bool ImportCollection(CMainFrame& frame, int command, CVexoDoc* source, const std::wstring* path = nullptr);

// Command 34322: everything of a file (the given path, else one chosen in
// the open-file dialog) into the active document as one step, each filled
// collection asked about on its own.
bool ImportAllFromFile(CMainFrame& frame, const std::wstring* path);
// The file commands of the recent-file and multi-project pages' menus run
// on an entry's path (no file dialog): everything, views, filters, field
// settings, four collections and the append without places.
bool RunsOnFile(int command);
bool RunOnFile(CMainFrame& frame, int command, const std::wstring& path);

}  // namespace lumora

// The first day's site typed in from File New, as a planner builds it:
// six kinds of work in the task-pool table, three buildings of five floors
// from the place dialogs reached from that table's menu, the 90 tasks of
// the insert dialog (the kinds in list order, each over the floors), the
// kinds chained on each floor and from floor to floor from the place table
// and the ribbon, and one lag of two days typed into the link table.
#pragma once

#include <string>
#include <vector>

#include "WindowHarness.h"

namespace lumora::test::window {

// The kinds of work, in the order the pool table lists them.
const std::vector<std::string>& SiteKinds();

// The part's table column of a field, by its middle; -1 when not shown.
int ColumnX(const PartInfo& part, int field);

// The data-type button of the part's left strip and the entry `downs`
// steps down its menu (2 tasks, 4 task pools, 5 resource pools, 7 links,
// 9 places); waits until the first part shows `type`.
void ShowDataType(Program& lumora, int downs, int type);

// Saves a document that has a name (Ctrl+S) or that has none yet (Ctrl+S
// and the file dialog, its screenshot named `shot`), and waits until the
// file is written and the window no longer shows a change.
bool SaveAs(Program& lumora, const fs::path& file, bool named, const std::string& shot = "save-dialog");

// Builds the site into the open empty document; `steps` follows the undo
// steps (a data-type switch is one); the screenshots are named from
// `shots`. The first part is left showing the links.
void BuildSiteByInput(Program& lumora, int& steps, const std::string& shots);

}  // namespace lumora::test::window

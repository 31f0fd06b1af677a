// The table's context menus as data: the header menu of a column, the cell
// menu of the table's data type, the sort, select-by-value and filter menus
// of a column's field kind, and the item walk that sets every item's state
// and removes the groups the user level hides. The window turns the result
// into its pop-up menu and sends the chosen id back to the table.
#pragma once

#include <string>

#include "views/CommandTable.h"
#include "views/MenuModel.h"

namespace lumora {

class CGridTable;

// The cell menus' imports of another file's task pools and resource pools
// (the place table's is the frame's own id).
constexpr int kTableImportTaskPools = 33732, kTableImportResourcePools = 33733;

// The kind of a column's field that picks its menu templates.
enum class GridFieldKind { Date, Number, Text, Other };
GridFieldKind ColumnFieldKind(CGridTable& t, int column);

// The menu of a right click at a client point (or, from the context-menu
// key, at the current cell: fromKey). Empty (no items) when nothing shows.
// Records the point and, in the header, the header column.
CMenuNode BuildContextMenu(CGridTable& t, float x, float y, bool fromKey);
CMenuNode BuildHeaderMenu(CGridTable& t, int column);
CMenuNode BuildCellMenu(CGridTable& t, float y);
// The sort and select-by-value menus, and the filter menu, of the header
// column (each the template's first submenu with its appended items).
void BuildSortAndSelectMenus(CGridTable& t, CMenuNode& sort, CMenuNode& select);
CMenuNode BuildFilterMenu(CGridTable& t);

// What the message bar shows for an entry of the table's menus: the
// command's help text, else the named entry's (a listed value by the
// comparison of its submenu: the menu built last decides).
std::wstring TableEntryPrompt(const CGridTable& t, int command, const std::wstring& label);

// The user-level key of a group by its first item in a table of the
// table's data type; empty when no key gates it.
std::wstring PopupGroupKey(CGridTable& t, int firstId);
// An entry's state from the table's, then its part's, update handlers;
// false when neither carries the command out.
bool TableMenuState(CGridTable& t, int id, CCmdUI& ui);
// Sets the state of every item from the table's and its part's update
// handlers (an item no one carries out is greyed) and removes what the
// user level hides, submenus included.
void InitMenuStates(CGridTable& t, CMenuNode& menu);

}  // namespace lumora

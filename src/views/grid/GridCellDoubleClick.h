// What a double click on a body cell does once the table's first cases (a
// new element, the cell's link, the outline fold, a yes/no flip) did not
// apply, in the parts that need no window: a group heading folds, a cell of
// a value-list field takes a value from its list, and a cell that no editor
// takes edits its element's text style. Each change is one step.
#pragma once

namespace lumora {

class CBaseData;
class CGridTable;

// A group heading folds, or opens again when it is folded (no row of its
// own below it), through the part's fold commands. False on any other row.
bool ToggleGroupHeading(CGridTable& t, int row);

// A cell of a field that takes a value list, on a data row whose cell may
// be edited: the list in its dialog, starting on the cell's text. OK stores
// the picked text in the cell and the edited list, as one step; a list left
// holding a single empty value is emptied. False when the cell has no list.
bool PickCellFromValueList(CGridTable& t, int column, int row);

// The row's element's own text style in its dialog; a change is one step
// and, while the layout gives rows level styles, a task keeps the style as
// its own. False without an element that has a text style.
bool EditRowTextStyle(CGridTable& t, int row);

// The field that holds an element's memo; -1 when it keeps none.
int MemoFieldOf(const CBaseData* element);

}  // namespace lumora

// The questions every table command asks of a table's selection, beyond the
// table's own IsRowSelected, IsCellSelected and GetSelectionBounds (range
// 0): which rows, columns and elements count as selected and where an
// element is shown. They read the selection; only NormalizeSelection, and a
// current column clamped by range 1 or GetSelectedColumns, store anything.
//
// A row counts as selected, tested in this order: while the table's open
// tree of elements has a chosen element and the selection is one cell,
// exactly the row of that element (unless noTree or the tree is
// suspended); else when the whole table is, or it is the current row, or
// it carries the mark, or it lies in the rectangle's rows.
#pragma once

#include <vector>

namespace lumora {

class CBaseData;
class CGridRowArray;
class CGridTable;
class CProject;

// Range 0: the ordered rectangle (whole rows, columns or table resolved to
// their cells), false with the outputs untouched for nothing or a mixed
// state; range 1 or more: the current cell, its column clamped and stored.
bool GetSelectionBounds(CGridTable& t, int range, int& firstColumn, int& firstRow, int& lastColumn, int& lastRow);
// Orders the stored corners; answers the rows the selection spans plus the
// marked rows: the row count for the whole table, 0 when no more than the
// current cell is selected.
int NormalizeSelection(CGridTable& t);
// The marked rows; every row for the whole table.
int CountMarkedRows(const CGridTable& t);
// The row test; marksOnly leaves the current row and the rectangle out.
bool IsRowSelected(const CGridTable& t, int row, bool marksOnly, bool noTree);
// The next selected data row after `row` (-1 starts), or -1.
int GetNextSelectedRow(const CGridTable& t, int row);
// The row of an element: that very element when one is given, else id -1
// the project's first row, -2 its last, any other id the first row of that
// id in that project; searched in `rows`, or the table's own; -1 for none.
int FindRowOfObject(const CGridTable& t, int id, const CProject* project, const CBaseData* element,
                    const CGridRowArray* rows = nullptr);
bool IsObjectSelected(const CGridTable& t, CBaseData* element);
// The element's outline parent is selected; is shown in a row.
bool IsOwnerObjectSelected(const CGridTable& t, CBaseData* element);
bool HasRowForParent(const CGridTable& t, CBaseData* element);
// One entry per selected data or heading row in row order: a heading gives
// its group, any other row its object (null for none). With allRows and no
// more than a single cell selected: every row's linked object, else its
// object. Answers the count.
int GetSelectedObjects(const CGridTable& t, std::vector<CBaseData*>& out, bool allRows);
// Appends the selected columns from 1 on not yet listed; the current column
// (the last one for 0) when none is. Answers the count.
int GetSelectedColumns(CGridTable& t, std::vector<int>& out);
// Appends the field id of every column from 1 on.
int GetColumnFieldIds(CGridTable& t, std::vector<int>& out);
// The selected data and heading rows, in row order.
int GetSelectedRowIndexes(const CGridTable& t, std::vector<int>& out);
// The ids of the selected data rows' elements, in row order.
int GetSelectedElementIds(const CGridTable& t, std::vector<int>& out);

}  // namespace lumora

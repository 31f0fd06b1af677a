// Find and replace over a table's cells, and select all.
#pragma once

#include <string>

namespace lumora {

class CGridTable;

struct CFindRequest {
    std::wstring What;
    std::wstring With;
    bool Down = true;
    // The cell must equal the text, else contain it.
    bool WholeCell = false;
    bool MatchCase = false;
};

// Every occurrence of `what` in `text` replaced by `with`; without case the
// occurrences are found regardless of it and the rest keeps its case.
std::wstring ReplaceOccurrences(const std::wstring& text, const std::wstring& what, const std::wstring& with,
                                bool matchCase);
bool CellMatches(const std::wstring& cell, const CFindRequest& request);

// The next matching cell after the current one, wrapping over the rows,
// made current; the current row's cells before (after, upwards) the
// current column are not visited. False when none matched or the text is
// empty.
bool FindNextCell(CGridTable& t, const CFindRequest& request);
// The current cell's occurrences replaced (its whole value with WholeCell)
// when it matches, then the next match sought. One step.
bool ReplaceCurrentCell(CGridTable& t, const CFindRequest& request);
// Every matching cell of the table, one step; the number of cells written.
int ReplaceAllCells(CGridTable& t, const CFindRequest& request);
// The whole table selected, or the editor's whole text while it is open.
void SelectAllCells(CGridTable& t);

}  // namespace lumora

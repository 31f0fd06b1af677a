// A press on a table's row header selects whole rows: a plain press the
// row alone, Shift the run from the current row, Ctrl one row more or less.
#pragma once

namespace lumora {

class CGridTable;

void PressRowHeader(CGridTable& t, int row, bool ctrl, bool shift);

}  // namespace lumora

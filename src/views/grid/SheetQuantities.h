// The quantity import of a task table: one sheet (or named range) of a
// workbook of fixed layout lists places, stretches between two positions and
// pairs of quantity columns, each pair headed by the code and unit of the
// tasks it belongs to. A task takes the share of each row's quantities that
// falls on its own stretch (StartPos to EndPos) as its amount and target
// amount. One undo step; the first project's tasks only.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace lumora {

class CGridTable;
class CProject;
class CVexoDoc;
struct WorkbookSheet;

namespace TableFileCmd {
// Both ids run the same import.
constexpr int ImportQuantities = 34591;
constexpr int ImportQuantitiesToo = 34032;
}  // namespace TableFileCmd

// A cell of the sheet as the distribution reads it: its text (a date as
// "%d.%m.%y", a number without exponent) and, for a number cell, the
// number itself, so that no digits are lost to the text's six.
struct SheetQuantityCell {
    std::wstring Text;
    double Number = std::nan("");
};
using SheetQuantityRows = std::vector<std::vector<SheetQuantityCell>>;

// The cells of `rows` rows and `columns` columns from (top, left).
SheetQuantityRows ReadSheetQuantityRows(const WorkbookSheet& sheet, int top, int rows, int left, int columns);
// The first data row: 9 when there are more than 4 rows and row 3 has a
// text in column 0, else 8.
int SheetQuantityDataStart(const SheetQuantityRows& rows);
// Shares the rows' quantities out over the project's tasks (no undo step,
// no recalculation): the number of tasks that received a share.
int DistributeSheetQuantities(CVexoDoc& doc, CProject& project, const SheetQuantityRows& rows);

// A task table of an editable document whose part follows no master.
bool IsQuantityImportEnabled(CGridTable& t);
// Reads the workbook at the path, asks for the sheet or range through the
// table file host, and distributes its quantities in one step. False with
// an empty error: cancelled.
bool ImportSheetQuantities(CGridTable& t, const std::wstring& path, std::wstring& error);
// The command: the file, then the import above.
void RunQuantityImport(CGridTable& t);

}  // namespace lumora

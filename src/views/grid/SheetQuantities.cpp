// The quantity import of a task table (see SheetQuantities.h).
#include "views/grid/SheetQuantities.h"

#include <algorithm>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/formula/Formula.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Workbook.h"
#include "views/CommandIds.h"
#include "views/grid/GridTable.h"
#include "views/grid/TableExchange.h"

namespace lumora {

namespace {
constexpr int kCaptionImport = 509;
constexpr int kPlaceNameField = 14;
// The import list's date form: day, month, two-digit year.
const wchar_t* const kListDateFormat = L"%d.%m.%y";
const wchar_t* const kOpenFilter = L"Excel files|*.xls;*.xlsx|All files|*.*";

const std::wstring& TextAt(const SheetQuantityRows& rows, int row, int column) {
    static const std::wstring empty;
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return empty;
    const auto& cells = rows[static_cast<size_t>(row)];
    return column >= 0 && static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)].Text : empty;
}

double NumberAt(const SheetQuantityRows& rows, int row, int column) {
    const auto& cells = rows[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) return 0;
    const SheetQuantityCell& cell = cells[static_cast<size_t>(column)];
    return std::isnan(cell.Number) ? TextToDouble(cell.Text) : cell.Number;
}

// A position: a text with "+" is a sum the formula reader works out over
// the project's tasks.
double PositionAt(CProject& project, const SheetQuantityRows& rows, int row, int column) {
    const std::wstring& text = TextAt(rows, row, column);
    if (text.find(L'+') == std::wstring::npos) return NumberAt(rows, row, column);
    double value = 0;
    std::wstring result, formula = text;
    EvaluateFormula(&project.Tasks, nullptr, -1, value, result, 6, &formula);
    return value;
}

// The tasks that take part: a place, a code, a unit and a stretch.
bool TakesQuantities(CTask& t) {
    return t.GetPlace() && !t.Code.empty() && !t.Extra().Unit.empty() && t.StartPos.Value != t.EndPos.Value;
}
}  // namespace

SheetQuantityRows ReadSheetQuantityRows(const WorkbookSheet& sheet, int top, int rows, int left, int columns) {
    SheetQuantityRows out;
    if (rows <= 0 || columns <= 0) return out;
    out.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        // One cell more than read, as the list keeps it.
        auto& row = out.emplace_back(static_cast<size_t>(columns) + 1);
        for (int j = 0; j < columns; ++j) {
            const WorkbookCell* cell = sheet.Cell(top + i, left + j);
            if (!cell) continue;
            SheetQuantityCell& to = row[static_cast<size_t>(j)];
            if (cell->Type == WorkbookCell::Kind::Number && cell->IsDate) {
                int y, mo, d, h, mi, s;
                if (!WorkbookDateParts(cell->Number, y, mo, d, h, mi, s)) continue;
                to.Text = TIME::Format(TIME::MakeTime(y, mo, d, h, mi, s), kListDateFormat);
            } else if (cell->Type == WorkbookCell::Kind::Number) {
                NumberToText(cell->Number, to.Text);
                to.Number = cell->Number;
            } else {
                to.Text = cell->Text;
            }
        }
    }
    return out;
}

int SheetQuantityDataStart(const SheetQuantityRows& rows) {
    return rows.size() > 4 && !TextAt(rows, 3, 0).empty() ? 9 : 8;
}

int DistributeSheetQuantities(CVexoDoc& doc, CProject& project, const SheetQuantityRows& rows) {
    CTaskArray& tasks = project.Tasks;
    const int count = tasks.GetSize();
    tasks.ClearMarks();
    std::vector<double> amount(static_cast<size_t>(count), 0.0), target(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
        CTask& t = *tasks.GetTask(i);
        if (!TakesQuantities(t)) continue;
        t.Plan.Amount = 0;
        if (t.HasTgt()) t.TgtForWrite().Amount = 0;
    }
    const int rowCount = static_cast<int>(rows.size());
    const int columns = rows.empty() ? 0 : static_cast<int>(rows[0].size()) - 1;
    const int first = SheetQuantityDataStart(rows);
    // Each row's place once: the same for every column pair. The place's
    // name field shows its path ("Building A / Floor 1"); a sheet that
    // gives the name alone finds the first place of that name.
    std::unordered_map<std::wstring, CPlace*> byText, byName;
    for (CBaseData* d : doc.GetPlaceArray()) {
        auto* place = static_cast<CPlace*>(d);
        byText.try_emplace(ToLower(place->FieldText(kPlaceNameField)), place);
        byName.try_emplace(ToLower(place->Name), place);
    }
    std::vector<CPlace*> placeOf(static_cast<size_t>(std::max(rowCount, 0)), nullptr);
    for (int r = first; r < rowCount; ++r) {
        const std::wstring text = ToLower(TextAt(rows, r, 0));
        if (auto it = byText.find(text); it != byText.end()) placeOf[static_cast<size_t>(r)] = it->second;
        else if (auto named = byName.find(text); named != byName.end()) placeOf[static_cast<size_t>(r)] = named->second;
    }
    for (int c = 5; c < columns; c += 2) {
        const std::wstring& unit = TextAt(rows, first - 3, c);
        const std::wstring& code = TextAt(rows, first - 2, c);
        // The pair's tasks, in list order.
        std::vector<int> pair;
        for (int i = 0; i < count; ++i) {
            CTask& t = *tasks.GetTask(i);
            if (EqualsNoCase(t.Code, code) && EqualsNoCase(t.Extra().Unit, unit)) pair.push_back(i);
        }
        for (int r = first; r < rowCount; ++r) {
            if (r % 100 == 0) doc.ShowMessageBar(Format(L"Excel import: %d", r));
            if (pair.empty()) continue;
            CPlace* place = placeOf[static_cast<size_t>(r)];
            const double x1 = PositionAt(project, rows, r, 3), x2 = PositionAt(project, rows, r, 4);
            if (x1 == x2) continue;
            const double q1 = NumberAt(rows, r, c), q2 = NumberAt(rows, r, c + 1);
            const double lo = std::min(x1, x2), hi = std::max(x1, x2), length = hi - lo;
            for (int i : pair) {
                CTask& t = *tasks.GetTask(i);
                // A row whose place name matches none applies to the tasks
                // without a place.
                if (t.GetPlace() != place) continue;
                const double tlo = std::min(t.StartPos.Value, t.EndPos.Value);
                const double thi = std::max(t.StartPos.Value, t.EndPos.Value);
                if (lo >= thi || tlo >= hi) continue;
                const double overlap = std::min(hi, thi) - std::max(lo, tlo);
                amount[static_cast<size_t>(i)] += overlap * q1 / length;
                target[static_cast<size_t>(i)] += overlap * q2 / length;
            }
        }
    }
    int given = 0;
    for (int i = 0; i < count; ++i) {
        const double a = amount[static_cast<size_t>(i)], p = target[static_cast<size_t>(i)];
        if (a == 0 && p == 0) continue;
        CTask& t = *tasks.GetTask(i);
        t.SetAmount(a, 1, false);
        t.TgtForWrite().Amount = ValueOrZero(p);
        ++given;
    }
    for (int i = 0; i < count; ++i) tasks.GetTask(i)->RollUpValues();
    return given;
}

bool IsQuantityImportEnabled(CGridTable& t) {
    return t.GetDataType() == DataType::Task && t.Part && !t.Part->IsLinkedToMaster() && t.GetDocument() &&
           !t.IsDocumentReadOnly();
}

bool ImportSheetQuantities(CGridTable& t, const std::wstring& path, std::wstring& error) {
    error.clear();
    CVexoDoc* doc = t.GetDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!project || !t.GetDataArray()) {
        error = L"The table's document has no project.";
        return false;
    }
    Workbook book;
    if (!ReadWorkbook(path, book, error)) return false;
    // Every sheet, then its named ranges as "sheet:range".
    std::vector<std::wstring> choices;
    for (size_t s = 0; s < book.Sheets.size(); ++s) {
        choices.push_back(book.Sheets[s].Name);
        for (const WorkbookName& n : book.Names)
            if (n.Sheet == static_cast<int>(s) && !n.Name.empty()) choices.push_back(book.Sheets[s].Name + L":" + n.Name);
    }
    ITableFileHost* host = GetTableFileHost();
    const int pick = host && !choices.empty() ? host->ChooseSheet(choices) : -1;
    if (pick < 0 || static_cast<size_t>(pick) >= choices.size()) return false;
    const std::wstring& chosen = choices[static_cast<size_t>(pick)];
    const size_t colon = chosen.find(L':');
    const std::wstring sheetName = chosen.substr(0, colon);
    const std::wstring rangeName = colon == std::wstring::npos ? std::wstring() : chosen.substr(colon + 1);
    int index = -1;
    for (size_t s = 0; s < book.Sheets.size() && index < 0; ++s)
        if (EqualsNoCase(book.Sheets[s].Name, sheetName)) index = static_cast<int>(s);
    if (index < 0) return false;
    const WorkbookSheet& sheet = book.Sheets[static_cast<size_t>(index)];
    int top = sheet.FirstRow, bottom = sheet.LastRow, left = sheet.FirstColumn, right = sheet.LastColumn;
    if (!rangeName.empty()) {
        // A range's corners are both inside it.
        for (const WorkbookName& n : book.Names) {
            if (n.Sheet != index || !EqualsNoCase(n.Name, rangeName)) continue;
            top = n.FirstRow, bottom = n.LastRow + 1, left = n.FirstColumn, right = n.LastColumn + 1;
            break;
        }
    }
    const SheetQuantityRows rows = ReadSheetQuantityRows(sheet, top, bottom - top, left, right - left);
    for (size_t i = 0; i < rows.size(); i += 100) doc->ShowMessageBar(Format(L"Excel import: %d", static_cast<int>(i)));
    if (rows.empty()) return true;
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(&project->Tasks);
    step.Collection(&project->Links);
    DistributeSheetQuantities(*doc, *project, rows);
    // As after the other imports: links from predecessor texts, the outline
    // in order.
    project->Tasks.BuildLinksFromText();
    project->SortByOutline(&project->Tasks);
    project->Tasks.RenumberOutline();
    step.Push(kCaptionImport);
    t.RowsChanged();
    // The chart beside the table takes the time range of its rows again.
    if (t.Companion) t.Companion->RunChartCommand(Cmd::FitWholeRange);
    t.RepaintNow();
    return true;
}

void RunQuantityImport(CGridTable& t) {
    if (!IsQuantityImportEnabled(t)) return;
    ITableFileHost* host = GetTableFileHost();
    std::wstring path, error;
    int filter = 0;
    if (!host || !host->AskPath(false, L"*.xls", kOpenFilter, path, filter)) return;
    // A workbook that cannot be read is told, as the other imports tell it.
    if (!ImportSheetQuantities(t, path, error) && !error.empty()) ShowMessage(error, Msg::Ok | Msg::IconWarning);
}

}  // namespace lumora

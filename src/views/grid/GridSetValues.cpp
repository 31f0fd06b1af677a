// The set-values commands of the cell menus (the selected columns of all
// rows or of the selected rows set to a typed value or to the text of
// another column) and the stepping of the selected cells, each one step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kTypedAll = 15099, kFromColumnAll = 15100, kTypedSelected = 15399, kFromColumnSelected = 15400;
constexpr int kLast = 15700;
// The question asks under its command's own words ("Set values of all
// rows", "... of selected rows"): 33758 is "Inherit pool values".
constexpr int kPrompt = 837, kAllRowsCaption = 487, kSelectedRowsCaption = 488, kStepCaption = 461;
constexpr uint32_t kNumberBit = 0x04, kDateBit = 0x08, kDurationBit = 0x1000, kOutlineBit = 0x4000;
constexpr int kStepStepCaption = 856;
constexpr TimeValue kDaySeconds = 86400;
// Decimals enough that a number copied from a column keeps its value.
constexpr int kFullDecimals = 16;

// The text of cell (c, r) as another cell takes it: a number with every
// decimal when the target column is numeric.
std::wstring SourceText(CGridTable& t, int source, int target, int row) {
    std::wstring text;
    CBaseArray* collection = t.GetDataArray();
    const int field = source > 0 && source < t.GetColumnCount() ? t.GetColumnFieldId(source) : -1;
    const bool numeric = (t.GetColumnFieldBits(target, false) & kNumberBit) && t.IsRowDataRow(row) && collection &&
                         field >= 0 && field < collection->GetFieldCount();
    if (!numeric) {
        t.GetCellText(source, row, text);
        return text;
    }
    const int decimals = collection->GetFieldDecimals(field);
    collection->SetFieldDecimals(field, kFullDecimals);
    t.GetCellText(source, row, text);
    collection->SetFieldDecimals(field, decimals);
    return text;
}
}  // namespace

bool SetColumnValues(CGridTable& t, int id) {
    if (id < kTypedAll || id > kLast) return false;
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly()) return false;
    const bool allRows = id < kTypedSelected;
    const bool typed = id == kTypedAll || id == kTypedSelected;
    const int source = typed ? -1 : id - (allRows ? kFromColumnAll : kFromColumnSelected);
    if (!typed && (source < 0 || source >= t.GetColumnCount())) return false;
    std::wstring value;
    if (typed) {
        CValueQuestion q;
        q.Parent = t.QuestionParent();
        q.HideCheck = true;
        q.Prompt = LoadResString(kPrompt);
        q.Caption = LoadResString(allRows ? kAllRowsCaption : kSelectedRowsCaption);
        if (CBaseArray* collection = t.GetDataArray()) {
            const int column = t.GetCurrentColumn();
            const int field = column > 0 && column < t.GetColumnCount() ? t.GetColumnFieldId(column) : -1;
            std::wstring name;
            if (field >= 0 && field < collection->GetFieldCount()) collection->GetFieldName(field, name);
            if (!name.empty()) q.Caption += L" (" + name + L")";
        }
        if (!AskValue(q)) return false;
        value = q.Value;
    }
    const auto s = t.Selection;
    const int columns = t.GetColumnCount();
    const bool wholeColumns = s[1] < 0 && s[3] < 0 && s[0] >= 0 && s[2] >= 0;
    // Columns of the selection; the whole table every column; whole rows
    // (and a lone current cell) the current column.
    int c0 = t.GetCurrentColumn(), c1 = c0;
    if (t.IsWholeTableSelected()) {
        c0 = 1, c1 = columns - 1;
    } else if (s[0] >= 0 && s[2] >= 0) {
        c0 = std::min(s[0], s[2]), c1 = std::max(s[0], s[2]);
    }
    c0 = std::max(c0, 1);
    c1 = std::min(c1, columns - 1);
    if (c0 > c1) return false;
    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
    CEditCommit step(doc, !t.NoUndo);
    if (target) step.Collection(target);
    for (int r = 0; r < t.GetRowCount(); ++r) {
        if (!allRows && !wholeColumns && !t.IsWholeTableSelected() && !IsRowSelected(t, r, false, true)) continue;
        if (!t.IsRowDataRow(r)) continue;
        for (int c = c0; c <= c1; ++c) {
            if (!t.CanEditCell(c, r)) continue;
            t.SetCellValue(c, r, typed ? value : SourceText(t, source, c, r), false);
        }
    }
    t.Selection = {-1, -1, -1, -1};
    step.Push(kStepCaption);
    t.InvalidateColumnSums();
    t.RepaintNow();
    return true;
}

bool StepSelectedCells(CGridTable& t, int by) {
    CVexoDoc* doc = t.GetDocument();
    CBaseArray* collection = t.GetDataArray();
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!doc || !collection || t.IsDocumentReadOnly() || (by != 1 && by != -1)) return false;
    if (t.IsWholeTableSelected()) {
        c0 = 1, r0 = 0, c1 = t.GetColumnCount() - 1, r1 = t.GetRowCount() - 1;
    } else if (!t.GetSelectionBounds(c0, r0, c1, r1)) {
        // The current cell stands for the selection.
        if (t.CurrentRow < 0) return false;
        c0 = c1 = t.GetCurrentColumn();
        r0 = r1 = t.CurrentRow;
    }
    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : collection;
    CEditCommit commit(doc, !t.NoUndo);
    commit.Collection(target);
    for (int r = std::max(r0, 0); r <= r1 && r < t.GetRowCount(); ++r) {
        CBaseData* element = t.IsRowDataRow(r) ? t.GetRowObject(r) : nullptr;
        for (int c = std::max(c0, 1); c <= c1 && c < t.GetColumnCount(); ++c) {
            const int field = t.GetColumnFieldId(c);
            CFieldDef def;
            if (field >= 0 && field < collection->GetFieldCount()) collection->GetFieldDef(field, &def);
            const uint32_t kind = field < 0 ? kNumberBit : static_cast<uint32_t>(def.Flags) & 0xFFFF;
            if (kind & kOutlineBit) {
                auto* hier = dynamic_cast<CBaseHier*>(element);
                if (!hier || hier->IsCollapsed == (by > 0)) continue;
                hier->IsCollapsed = by > 0;
                if (t.Part) t.Part->NoteCollapsed(hier, by > 0);
                continue;
            }
            if ((kind & kDateBit) && element && t.CanEditCell(c, r)) {
                const TimeValue date = element->GetDateValue(field);
                if (date <= 0) continue;
                TimeValue moved = date + by * kDaySeconds;
                if (const CCalendar* calendar = element->GetCalendar())
                    moved = by > 0 ? calendar->AddWorkTime(moved, 0) : calendar->SubtractWorkTime(moved, 0);
                element->SetDateValue(field, moved);
                continue;
            }
            if (kind & (kDurationBit | kNumberBit)) {
                std::wstring text;
                t.GetCellText(c, r, text);
                const double value = TextToDouble(text);
                std::wstring next;
                CNumber(std::isfinite(value) ? value + by : by).Format(next, 6);
                t.SetCellValue(c, r, next, false);
            }
        }
    }
    commit.Push(kStepStepCaption);
    t.InvalidateColumnSums();
    t.RepaintNow();
    return true;
}

}  // namespace lumora

// What a click on the current cell opens instead of the text editor: the
// choice list of a choice field, the tree of a tree field, or the month
// calendar of a date field; and the values those show.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/Styles.h"
#include "model/records/EditCommit.h"
#include "model/options/VexoData.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kDate = 0x8, kChoice = 0x400, kCheckTree = 0x10000, kStartDate = 0x200000,
                        kTree = 1ull << 45;
constexpr CFieldDefBits kTextStyle = 0x20000, kFillStyle = 0x40000, kLineStyle = 0x80000, kSymbolStyle = 0x1000000;
constexpr CFieldDefBits kStyleFields = kTextStyle | kFillStyle | kLineStyle | kSymbolStyle;
constexpr int kBackgroundField = 8;

template <class Style>
void AddPalette(const std::vector<Style>& palette, std::vector<const CDrawing*>& out) {
    for (const Style& s : palette) out.push_back(&s);
}
constexpr TimeValue kDay = 86400;
}  // namespace

GridDropDown CGridTable::GetCellDropDown(int column, int row) {
    if (column < 1 || column >= GetColumnCount()) return GridDropDown::None;
    const CFieldDefBits bits = GetColumnFieldBits(column, true);
    // A task's predecessors and successors are no choice field and their text
    // is read-only, but the part's tree links the row's task: it asks only
    // for an editable part and an element.
    if (!(bits & kChoice) && Part && !IsDocumentReadOnly() && Part->CanEditPart() && IsRowDataRow(row) &&
        GetRowObject(row) && Part->HasCheckTree(GetColumnFieldId(column)))
        return GridDropDown::CheckTree;
    if (!CanEditCell(column, row)) return GridDropDown::None;
    if (bits & kChoice) {
        if (bits & kCheckTree) return GridDropDown::CheckTree;
        if (bits & kTree) return GridDropDown::Tree;
        return (bits & kStyleFields) ? GridDropDown::StyleList : GridDropDown::ChoiceList;
    }
    if (bits & kDate) return GridDropDown::Calendar;
    return GridDropDown::None;
}

TimeValue CGridTable::GetDropDownDay(int column, int row) {
    const std::wstring text = CellText(column, row);
    TimeValue t = text.empty() ? 0 : TIME::Parse(text, GetDateFormat());
    CBaseData* object = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    if (text.empty() && object)
        t = (GetColumnFieldBits(column, true) & kStartDate) ? object->GetStart() : object->GetFinish();
    // No date: the calendar opens on today.
    if (t < kDay) t = TIME::Now();
    return t;
}

void CGridTable::GetCellChoices(int column, int row, std::vector<std::wstring>& out) {
    out.clear();
    if (column < 0 || column >= GetColumnCount()) return;
    const int field = GetColumnFieldId(column);
    if (field < 0) return;
    CBaseData* object = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    CBaseArray* collection = object ? nullptr : GetDataArray();
    const int n = object ? object->GetValueCount(field) : collection ? collection->GetValueCount(field) : 0;
    std::wstring text;
    for (int i = 0; i < n; ++i) {
        text.clear();
        const bool ok = object ? object->GetValueText(field, i, text) : collection->GetValueText(field, i, text);
        if (ok || !text.empty()) out.push_back(text);
    }
}

int CGridTable::GetCellStyleChoices(int column, int row, std::vector<const CDrawing*>& out) {
    out.clear();
    if (GetCellDropDown(column, row) != GridDropDown::StyleList) return 0;
    const CFieldDefBits bits = GetColumnFieldBits(column, true);
    CVexoData& options = Options();
    if (bits & kTextStyle) {
        AddPalette(options.TextPalette, out);
        return 1;
    }
    if (bits & kFillStyle) {
        // A bar field shows the fills as bars.
        AddPalette(options.FillPalette, out);
        return GetColumnFieldId(column) == kBackgroundField ? 2 : 4;
    }
    if (bits & kLineStyle) {
        AddPalette(options.LinePalette, out);
        return 3;
    }
    AddPalette(options.SymbolPalette, out);
    return 5;
}

bool CGridTable::StoreChosenStyle(int column, int row, const CDrawing& style) {
    if (GetCellDropDown(column, row) != GridDropDown::StyleList) return false;
    CBaseData* object = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    if (!object) return false;
    // The cell, or every cell of a selected rectangle that holds it whose
    // column takes the same kind of style.
    struct Target {
        CBaseData* object;
        int field;
    };
    std::vector<Target> targets;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    const CFieldDefBits kind = GetColumnFieldBits(column, true) & kStyleFields;
    if (GetSelectionBounds(c0, r0, c1, r1) && !(c0 == c1 && r0 == r1) && column >= c0 && column <= c1 && row >= r0 &&
        row <= r1) {
        for (int r = std::max(r0, 0); r <= std::min(r1, GetRowCount() - 1); ++r)
            for (int c = std::max(c0, 1); c <= std::min(c1, GetColumnCount() - 1); ++c) {
                CBaseData* e = IsRowDataRow(r) ? GetRowObject(r) : nullptr;
                if (e && GetCellDropDown(c, r) == GridDropDown::StyleList &&
                    (GetColumnFieldBits(c, true) & kStyleFields) == kind)
                    targets.push_back({e, GetColumnFieldId(c)});
            }
    }
    if (targets.empty()) targets.push_back({object, GetColumnFieldId(column)});
    // The style is no text of the field: the elements' images are the step.
    CEditCommit step(GetDocument(), !NoUndo);
    for (const Target& t : targets) t.object->DeclareStyleChange(step, t.field);
    // The field's own member where the class names one; else its style kind.
    for (const Target& t : targets) {
        if (t.object->GetFieldStyle(t.field)) t.object->SetFieldStyle(t.field, style);
        else t.object->SetStyleOf(t.field, style);
    }
    RedrawTable();
    step.Push(LoadResString(kCaptionCellEdit), Refresh::TableEdit | Refresh::NoRecalc);
    return true;
}

bool CGridTable::EditCellStyle(int column, int row) {
    if (GetCellDropDown(column, row) != GridDropDown::StyleList || !CanEditCell(column, row)) return false;
    CBaseData* object = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    if (!object) return false;
    const int field = GetColumnFieldId(column);
    const CFieldDefBits bits = GetColumnFieldBits(column, true);
    // Under level styles a task's text style chosen here is its own, or the
    // level's would show instead.
    auto ownText = [&] {
        if ((bits & kTextStyle) && GetLayout().LevelStyles)
            if (auto* task = dynamic_cast<CTask*>(object)) task->IgnoreHierStyle = 1;
    };
    if (object->GetFieldStyle(field)) {
        // Cancel leaves the element as it was, and no step.
        CEditCommit step(GetDocument(), !NoUndo);
        step.Object(object);
        if (object->EditFieldStyle(field, [this](CDrawing& style) { return EditStyle(style); }, !NoUndo)) ownText();
        step.Push(kCaptionCellEdit, Refresh::NoRecalc);
        RedrawTable();
        return true;
    }
    std::unique_ptr<CDrawing> style;
    if (bits & kTextStyle) style = std::make_unique<CText>();
    else if (bits & kFillStyle) style = std::make_unique<CBar>();
    else if (bits & kLineStyle) style = std::make_unique<CLine>();
    else style = std::make_unique<CDrawingSymbol>();
    object->GetStyleOf(field, *style);
    // Cancel leaves the element as it was, and no step.
    if (!EditStyle(*style)) return true;
    CEditCommit step(GetDocument(), !NoUndo);
    step.Object(object);
    object->SetStyleOf(field, *style);
    ownText();
    RedrawTable();
    step.Push(LoadResString(kCaptionCellEdit), Refresh::TableEdit | Refresh::NoRecalc);
    return true;
}

bool CGridTable::StoreChosenValue(int column, int row, const std::wstring& text) {
    // The row under the last element makes its element, as typing does.
    if (IsDocumentReadOnly() || (!IsNewElementRow(row) && !CanEditCell(column, row))) return false;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    const bool inRectangle = GetSelectionBounds(c0, r0, c1, r1) && !(c0 == c1 && r0 == r1) && column >= c0 &&
                             column <= c1 && row >= r0 && row <= r1;
    CurrentColumn = column;
    CurrentRow = row;
    // In a selected rectangle every cell takes the choice, as one step.
    StoreTextAtSelection(text, false, !inRectangle);
    RedrawTable();
    return true;
}

}  // namespace lumora

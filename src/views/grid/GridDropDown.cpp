// What a click on the current cell opens instead of the text editor: the
// choice list of a choice field, the tree of a tree field, or the month
// calendar of a date field; and the values those show.
#include <algorithm>

#include "model/BaseArray.h"
#include "model/BaseData.h"
#include "model/core/Time.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kDate = 0x8, kChoice = 0x400, kCheckTree = 0x10000, kStartDate = 0x200000,
                        kTree = 1ull << 45;
constexpr CFieldDefBits kStyleFields = 0x20000 | 0x40000 | 0x80000 | 0x1000000;
constexpr TimeValue kDay = 86400;
}  // namespace

GridDropDown CGridTable::GetCellDropDown(int column, int row) {
    if (column < 1 || column >= GetColumnCount() || !CanEditCell(column, row)) return GridDropDown::None;
    const CFieldDefBits bits = GetColumnFieldBits(column, true);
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

bool CGridTable::StoreChosenValue(int column, int row, const std::wstring& text) {
    if (!CanEditCell(column, row)) return false;
    SetCellValue(column, row, text, true);
    RedrawTable();
    return true;
}

}  // namespace lumora

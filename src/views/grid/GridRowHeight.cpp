// The row height commands: the steps of the keys, the wheel and the
// ribbon, the row height dialog and the splitter put at a column's edge.
// Heights lie between 5 and "GridMaxRowHeight"; the layout's heights
// change as one layout step, the rows' own heights (not kept in the file)
// without one.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <vector>

#include "model/core/TextUtil.h"
#include "model/records/BaseData.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr float kStep = 2.0f, kMinHeight = 5.0f;
constexpr int kCaptionRowHeight = 854, kCaptionLayout = 463;

// A decimal number: a sign, digits with one decimal point or comma, an
// exponent.
bool IsNumberText(const std::wstring& text) {
    size_t i = 0, digits = 0;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (iswdigit(text[i])) ++digits;
        else if ((text[i] == L'.' || text[i] == L',') && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        ++i;
        if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
        size_t exponent = 0;
        for (; i < text.size() && iswdigit(text[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}
}  // namespace

float CGridTable::ClampRowHeight(float height) {
    const float maximum = std::max(kMinHeight, static_cast<float>(GridMaxRowHeight()));
    if (!(height > kMinHeight)) return kMinHeight;
    return std::min(height, maximum);
}

bool CGridTable::RowHeightTargetsRows() { return UsesOwnHeights(); }

std::vector<CBaseData*> CGridTable::RowHeightObjects() {
    std::vector<CBaseData*> objects;
    GetSelectedObjects(objects);
    if (objects.size() > 1) return objects;
    objects.clear();
    if (CBaseData* o = GetCurrentObject()) objects.push_back(o);
    return objects;
}

bool CGridTable::ApplyRowHeight(const std::function<float(float)>& height) {
    bool changed = false;
    if (RowHeightTargetsRows()) {
        for (CBaseData* o : RowHeightObjects()) {
            const float h = ClampRowHeight(height(o->RowHeight));
            changed = changed || h != o->RowHeight;
            o->RowHeight = h;
        }
    } else {
        CGridLayout& layout = GetLayout();
        const float h = ClampRowHeight(height(layout.CurrentRowHeight()));
        if (h == layout.CurrentRowHeight()) return false;
        // One layout step; the layout and the second height alike.
        ChangeLayout(kCaptionLayout, [&] {
            if (layout.LocationTask) layout.AltRowHeight = h;
            else layout.RowHeight = h;
        });
        changed = true;
    }
    if (!changed) return false;
    RowsChanged();
    UpdateScrollBars();
    CalcPageRows(true, 1.0f, 0.0f);
    RepaintNow();
    OnRowHeightsChanged();
    return true;
}

bool CGridTable::ChangeRowHeightBy(float step) {
    const float scale = WindowScale > 0 ? WindowScale : 1.0f;
    // The layout steps from the height shown (stored times the window's
    // scale); the rows from their own.
    const bool rows = RowHeightTargetsRows();
    return ApplyRowHeight([&](float h) { return (rows ? h : h * scale) + step; });
}

bool CGridTable::StepRowHeight(bool up) { return ChangeRowHeightBy(up ? kStep : -kStep); }

std::wstring CGridTable::RowHeightText() {
    const CGridLayout& layout = GetLayout();
    std::wstring text = Format(L"%g", static_cast<double>(layout.CurrentRowHeight()));
    if (text.find(L'e') != std::wstring::npos) {
        text = Format(L"%32.8f", static_cast<double>(layout.CurrentRowHeight()));
        while (!text.empty() && text.back() == L'0') text.pop_back();
        while (!text.empty() && text.front() == L' ') text.erase(0, 1);
        if (!text.empty() && (text.back() == L',' || text.back() == L'.')) text.pop_back();
    }
    return text;
}

bool CGridTable::SetRowHeightFromText(const std::wstring& input) {
    const std::wstring text = Trim(input);
    const double value = IsNumberText(text) ? TextToDouble(text) : 0.0;
    if (!IsNumberText(text) || !std::isfinite(value)) {
        // Nothing changes on a text that is no number.
        ShowMessageBox(LoadResString(kCaptionRowHeight) + L": \"" + text + L"\" is not a number.", Msg::Ok | Msg::IconError);
        return false;
    }
    return ApplyRowHeight([&](float) { return static_cast<float>(value); });
}

bool CGridTable::OnRowHeight() {
    if (IsDocumentReadOnly()) return false;
    std::wstring text = RowHeightText();
    if (!AskText(LoadResString(kCaptionRowHeight), text, LoadResString(kCaptionRowHeight))) return false;
    return SetRowHeightFromText(text);
}

bool CGridTable::FitSplitterToColumn() {
    const int count = GetColumnCount();
    if (count < 1) return false;
    int column = GetCurrentColumn();
    auto edge = [&](int c) {
        float x, y, w, h;
        GetCellRect(x, y, w, h, c, 0);
        return x + w;
    };
    const float width = GetClientRectF().width;
    float at = edge(column);
    int stepped = 0;
    if (std::fabs(width - at) < 2.0f) {
        // At the edge already: on to the next column (back with Shift).
        const int next = ShiftHeld ? column - 1 : column + 1;
        if (next >= 1 && next < count) {
            stepped = ShiftHeld ? -1 : 1;
            at = edge(next);
        }
    }
    if (!MoveSplitterBy(static_cast<int>(at) - static_cast<int>(width))) return false;
    if (stepped < 0) MoveToPreviousColumn();
    else if (stepped > 0) MoveToNextColumn();
    return true;
}

}  // namespace lumora

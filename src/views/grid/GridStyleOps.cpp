// The Format category's values on the selected rows of a table: line width,
// bar transparency and colours, and the case of the selected cells' texts.
// Each is one undo step of the elements it changes.
#include <algorithm>
#include <cwctype>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kCaptionStyle = 856;
constexpr int kCaptionCase = 911;

std::wstring StyleCaption(CBaseArray* collection) {
    std::wstring name;
    if (collection) collection->GetClassName(name);
    return LoadResString(kCaptionStyle) + L" " + name;
}

bool IsWordChar(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }
}  // namespace

std::wstring ChangeTextCase(const std::wstring& text, int mode) {
    std::wstring out;
    out.reserve(text.size());
    switch (mode) {
        case 0: {
            // After the start and after ! . : ? the next letter or digit.
            bool pending = true;
            for (wchar_t c : text) {
                wchar_t lower = ToLowerChar(c);
                if (pending && IsWordChar(c)) {
                    lower = ToUpperChar(c);
                    pending = false;
                }
                if (c == L'!' || c == L'.' || c == L':' || c == L'?') pending = true;
                out.push_back(lower);
            }
            return out;
        }
        case 1: {
            bool start = true;
            for (wchar_t c : text) {
                const bool word = IsWordChar(c);
                out.push_back(word && start ? ToUpperChar(c) : ToLowerChar(c));
                start = !word;
            }
            return out;
        }
        case 2: return ToLower(text);
        case 3: return ToUpper(text);
        case 4:
            for (wchar_t c : text) out.push_back(std::iswlower(static_cast<wint_t>(c)) ? ToUpperChar(c) : ToLowerChar(c));
            return out;
        default: return text;
    }
}

bool CGridTable::ChangeSelectedElements(bool rowsOnly, const std::function<bool(CBaseData&)>& change) {
    CGridTable& t = *this;
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly() || (t.Part && !t.Part->CanEditPart())) return false;
    std::vector<CBaseData*> elements;
    if (rowsOnly) {
        t.GetSelectedObjects(elements);
    } else {
        std::vector<int> rows;
        GetSelectedRowIndexes(t, rows);
        for (int r : rows)
            if (t.IsRowDataRow(r))
                if (CBaseData* e = t.GetRowObject(r)) elements.push_back(e);
    }
    CEditCommit step(doc, !t.NoUndo);
    for (CBaseData* e : elements) step.Object(e);
    bool any = false;
    for (CBaseData* e : elements) any = change(*e) || any;
    t.RedrawTable();
    step.Push(StyleCaption(t.GetDataArray()), Refresh::TableEdit | Refresh::NoRecalc);
    return any;
}

bool CGridTable::SetLineWidth(float width) {
    width = std::clamp(width, 0.0f, kLargestLineWidth);
    return ChangeSelectedElements(true, [width](CBaseData& e) {
        CLine* line = e.GetLineStyle();
        if (!line) return false;
        line->Width = width;
        line->Pen.Reset();
        return true;
    });
}

bool CGridTable::SetBarTransparency(double transparency) {
    // Outside 0 .. 100 the opacity would leave its range.
    const float opacity = static_cast<float>((100.0 - std::clamp(transparency, 0.0, 100.0)) / 100.0);
    return ChangeSelectedElements(false, [opacity](CBaseData& e) {
        CFill* bar = e.GetFillStyle();
        if (!bar) return false;
        bar->Opacity = opacity;
        bar->DeleteBrush();
        return true;
    });
}

bool CGridTable::SetBarColor(bool front, Argb color) {
    color |= 0xFF000000u;
    return ChangeSelectedElements(false, [front, color](CBaseData& e) {
        CFill* bar = e.GetFillStyle();
        if (!bar) return false;
        (front ? bar->Color2 : bar->Color1) = color;
        bar->DeleteBrush();
        return true;
    });
}

bool CGridTable::ChangeCaseOfSelection(int mode) {
    CVexoDoc* doc = GetDocument();
    if (!doc || IsDocumentReadOnly()) return false;
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    if (!GetSelectionBounds(c0, r0, c1, r1)) {
        c0 = c1 = CurrentColumn;
        r0 = r1 = CurrentRow;
    }
    // Column 0 is the row header.
    c0 = std::max(c0, 1);
    c1 = std::min(c1, GetColumnCount() - 1);
    r0 = std::max(r0, 0);
    r1 = std::min(r1, GetRowCount() - 1);
    CEditCommit step(doc, !NoUndo);
    for (int r = r0; r <= r1; ++r)
        if (IsRowDataRow(r))
            if (CBaseData* e = GetRowObject(r)) step.Object(e);
    for (int r = r0; r <= r1; ++r) {
        if (!IsRowDataRow(r) || !GetRowObject(r)) continue;
        for (int c = c0; c <= c1; ++c) {
            if (!CanEditCell(c, r)) continue;
            std::wstring text;
            GetCellText(c, r, text);
            std::wstring changed = ChangeTextCase(text, mode);
            if (changed != text) SetCellValue(c, r, changed, false);
        }
    }
    RedrawTable();
    step.Push(kCaptionCase, Refresh::TableEdit);
    return true;
}

}  // namespace lumora

#include "views/grid/GridStyleCombo.h"

#include <wx/dc.h>

#include <string>

#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"

namespace lumora {

CGridStyleCombo::CGridStyleCombo(wxWindow* parent, wxWindowID id)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(256, -1), 0, nullptr, wxCB_READONLY) {
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        const CDrawing* style = GetStyleAt(e.GetSelection());
        Hide();
        if (style && OnPicked) OnPicked(*style);
    });
    // Closed without a pick: the cell stays as it was.
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
        CallAfter([this] { Hide(); });
        e.Skip();
    });
}

void CGridStyleCombo::SetStyles(int kind, const std::vector<const CDrawing*>& styles) {
    m_kind = kind;
    m_styles = styles;
    Clear();
    for (size_t i = 0; i < styles.size(); ++i) Append(wxEmptyString);
}

const CDrawing* CGridStyleCombo::GetStyleAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_styles.size() ? m_styles[static_cast<size_t>(index)] : nullptr;
}

void CGridStyleCombo::DrawSample(wxDC& dc, const wxRect& rect, int index) const {
    const CDrawing* style = GetStyleAt(index);
    if (!style || rect.width < 6 || rect.height < 4) return;
    BaseGraphics g(dc);
    const RectF r{static_cast<float>(rect.x + 2), static_cast<float>(rect.y + 2), static_cast<float>(rect.width - 4),
                  static_cast<float>(rect.height - 4)};
    switch (m_kind) {
        case 1:
            if (auto* text = dynamic_cast<const CText*>(style)) {
                CText sample(*text);
                sample.LineAlignment = CText::Center;
                sample.DrawString(g, sample.FaceName.empty() ? std::wstring(L"Abc") : sample.FaceName, r);
            }
            break;
        case 2:
            if (auto* fill = dynamic_cast<const CFill*>(style)) fill->FillRectF(g, r);
            break;
        case 4:
            // A bar: the fill in the middle half of the line's height.
            if (auto* fill = dynamic_cast<const CFill*>(style)) fill->FillRectF(g, {r.X, r.Y + r.Height / 4, r.Width, r.Height / 2});
            break;
        case 3:
            if (auto* line = dynamic_cast<const CLine*>(style))
                line->DrawLine(g, r.X, r.Y + r.Height / 2, r.X + r.Width, r.Y + r.Height / 2);
            break;
        case 5:
            if (auto* symbol = dynamic_cast<const CDrawingSymbol*>(style)) symbol->DrawSample(g, r);
            break;
        default: break;
    }
}

void CGridStyleCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item == wxNOT_FOUND) return;
    if (flags & wxODCB_PAINTING_SELECTED) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
    }
    DrawSample(dc, rect, item);
}

wxCoord CGridStyleCombo::OnMeasureItem(size_t) const { return static_cast<wxCoord>(20 * GetScreenScaleFactor()); }

}  // namespace lumora

#include "views/controls/VexoCombo.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include "model/options/VexoData.h"
#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"

namespace lumora {

CVexoCombo::CVexoCombo(wxWindow* parent, wxWindowID id, long style, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, size, 0, nullptr, style) {
    // A typed text that is no longer the selected entry's leaves no entry
    // selected, so that the text is what the combo holds.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        const int selection = GetSelection();
        if (selection >= 0 && GetValue() != GetString(static_cast<unsigned>(selection)))
            GetVListBoxComboPopup()->SetSelection(wxNOT_FOUND);
    });
    // Escape shuts an open list and nothing more (not the dialog around it).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE && IsPopupShown()) {
            Dismiss();
            return;
        }
        e.Skip();
    });
}

CVexoCombo::~CVexoCombo() {
    // The base's destructor shuts an open list and reports its text as
    // typed; nobody may hear that from a box half gone.
    SetEvtHandlerEnabled(false);
}

void CVexoCombo::SetStyles(int kind, const std::vector<const CDrawing*>& styles) {
    SampleKind = kind;
    m_styles = styles;
    Clear();
    for (size_t i = 0; i < styles.size(); ++i) Append(wxEmptyString);
}

const CDrawing* CVexoCombo::GetStyleAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_styles.size() ? m_styles[static_cast<size_t>(index)] : nullptr;
}

bool CVexoCombo::GetCurrentText(wxString& text) const {
    const int selection = GetSelection();
    if (selection >= 0) {
        text = GetString(static_cast<unsigned>(selection));
        return true;
    }
    if (HasFlag(wxCB_READONLY)) return false;
    text = GetValue();
    return true;
}

void CVexoCombo::SetCurrentText(const wxString& text) {
    const int entry = FindString(text, true);
    if (entry >= 0) {
        SetSelection(entry);
        return;
    }
    SetSelection(wxNOT_FOUND);
    ChangeValue(text);
}

int CVexoCombo::ItemHeight() { return static_cast<int>(24 * GetScreenScaleFactor()); }

void CVexoCombo::DrawEntry(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) const {
    if (item < 0 || static_cast<unsigned>(item) >= GetCount()) return;
    // Selection is never shown by colour.
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    const float s = GetScreenScaleFactor();
    const CDrawing* style = GetStyleAt(item);
    const RectF r{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                  static_cast<float>(rect.height)};
    {
        BaseGraphics g(dc);
        switch (SampleKind) {
            case Text: {
                CText text(Options().DefaultText1);
                text.SetSize(text.Size * s);
                text.Alignment = CText::Near;
                text.LineAlignment = CText::Center;
                text.FormatFlags |= StringFormat::NoWrap;
                text.DrawString(g, GetString(static_cast<unsigned>(item)).ToStdWstring(), r);
                break;
            }
            case TextStyle:
                if (auto* from = dynamic_cast<const CText*>(style)) {
                    CText text(*from);
                    text.SetSize(text.Size * s);
                    text.Alignment = text.LineAlignment = CText::Center;
                    text.DrawString(g, text.GetFontDescription(), r);
                }
                break;
            case Fill:
            case Bar:
                if (auto* fill = dynamic_cast<const CFill*>(style)) {
                    if (fill->CornerRadius >= 2) fill->FillShape(g, r);
                    else fill->FillRectF(g, r);
                }
                break;
            case Line:
                if (auto* line = dynamic_cast<const CLine*>(style)) {
                    const int y = rect.y + (rect.GetBottom() + 1 - rect.y) / 2;
                    line->DrawLineI(g, rect.x, y, rect.GetRight() + 1, y);
                }
                break;
            case Marker:
                if (auto* from = dynamic_cast<const CDrawingSymbol*>(style)) {
                    CDrawingSymbol marker;
                    marker.Shape = from->Shape;
                    marker.Color = from->Color;
                    marker.LineWidth = from->LineWidth;
                    marker.Size = static_cast<int>(static_cast<float>(from->Size) * s);
                    marker.Draw(g, r.X, r.Y, r.Width, r.Height);
                }
                break;
            default: break;
        }
    }
    if (selected || focused) {
        wxRect frame = rect;
        frame.x += 1;
        frame.y += 1;
        frame.width -= selected ? 1 : 2;
        frame.height -= selected ? 1 : 2;
        wxRendererNative::Get().DrawFocusRect(const_cast<CVexoCombo*>(this), dc, frame);
    }
}

void CVexoCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item == wxNOT_FOUND) return;
    // The field shows the current entry as the list does.
    const bool inField = (flags & wxODCB_PAINTING_CONTROL) != 0;
    DrawEntry(dc, rect, item, !inField && (flags & wxODCB_PAINTING_SELECTED) != 0, false);
}

wxCoord CVexoCombo::OnMeasureItem(size_t) const { return ItemHeight(); }

wxCoord CVexoCombo::OnMeasureItemWidth(size_t) const { return -1; }

}  // namespace lumora

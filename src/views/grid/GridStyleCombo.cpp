#include "views/grid/GridStyleCombo.h"

namespace lumora {

CGridStyleCombo::CGridStyleCombo(wxWindow* parent, wxWindowID id) : CVexoCombo(parent, id) {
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

}  // namespace lumora

#include "ui/dialogs/VexoDlg.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace lumora {

CVexoDlg::CVexoDlg(wxWindow* parent, int templateId, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style),
      m_templateId(templateId) {}

wxColour CVexoDlg::ColourOf(uint32_t c) {
    return wxColour(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                    static_cast<unsigned char>((c >> 16) & 0xFF));
}

void CVexoDlg::ColourChild(wxWindow* w) {
    if (BackgroundColor == 0) return;
    const wxColour back = ColourOf(BackgroundColor);
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
        t->SetBackgroundColour(t->IsEditable() && t->IsEnabled() ? *wxWHITE : wxColour(192, 192, 192));
    } else if (dynamic_cast<wxComboBox*>(w)) {
        w->SetBackgroundColour(w->IsEnabled() ? *wxWHITE : wxColour(192, 192, 192));
    } else if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
               dynamic_cast<wxStaticBox*>(w) || dynamic_cast<wxListBox*>(w)) {
        w->SetBackgroundColour(back);
    }
}

void CVexoDlg::ApplyBackground() {
    if (BackgroundColor == 0) return;
    SetBackgroundColour(ColourOf(BackgroundColor));
    for (wxWindow* child : GetChildren()) ColourChild(child);
}

}  // namespace lumora

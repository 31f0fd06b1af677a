#include "ui/lists/PaneButtons.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

namespace lumora {

wxBitmapButton* AddPaneButton(wxWindow* parent, wxSizer* row, int command, const wxArtID& picture,
                              const std::wstring& tooltip, std::function<void(int command)> run) {
    auto* button = new wxBitmapButton(parent, wxID_ANY, wxArtProvider::GetBitmap(picture, wxART_TOOLBAR, wxSize(16, 16)),
                                      wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE, wxDefaultValidator,
                                      wxString::Format("%d", command));
    button->SetToolTip(wxString(tooltip.c_str()));
    button->Bind(wxEVT_BUTTON, [command, run = std::move(run)](wxCommandEvent&) {
        if (run) run(command);
    });
    row->Add(button, 0, wxALL, 1);
    return button;
}

}  // namespace lumora

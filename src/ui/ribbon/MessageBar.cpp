#include "ui/ribbon/MessageBar.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/Resources.h"

namespace lumora {

CMessageBar::CMessageBar(wxWindow* parent) : wxPanel(parent, kId) {
    m_label = new wxStaticText(this, wxID_ANY, wxString(LoadResText(1232).c_str()), wxDefaultPosition,
                               wxDefaultSize, wxST_NO_AUTORESIZE | wxALIGN_CENTRE_HORIZONTAL);
    m_button = new wxButton(this, kButtonCommand, wxString(LoadResText(1231).c_str()), wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT);
    m_button->SetToolTip(wxString(LoadResText(1232).c_str()));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_label, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    row->Add(m_button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    SetSizer(row);
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Command) Command(kButtonCommand);
    });
}

void CMessageBar::SetText(const std::wstring& text) {
    m_text = text;
    m_button->SetLabel(wxString(LoadResText(110).c_str()));
    m_button->SetToolTip(wxString(LoadResText(1232).c_str()));
    m_label->SetWindowStyleFlag((m_label->GetWindowStyleFlag() & ~(wxALIGN_CENTRE_HORIZONTAL)) | wxALIGN_RIGHT);
    m_label->SetLabel(wxString(text.c_str()));
    Layout();
}

std::wstring CMessageBar::ButtonLabel() const { return m_button->GetLabel().ToStdWstring(); }

}  // namespace lumora

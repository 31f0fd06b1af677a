#include "ui/dialogs/NewProjectDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Resources.h"
#include "ui/dialogs/ValueDialogs.h"

namespace lumora {

namespace {
wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }
}  // namespace

CNewProjectDlg::CNewProjectDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, Wx(LoadResText(34132))) {
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    auto row = [&](const wxString& label, int id, wxStaticText** shown) {
        auto* text = new wxStaticText(this, wxID_ANY, label);
        if (shown) *shown = text;
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(FromDIP(260), -1));
        grid->Add(edit, 1, wxEXPAND);
        return edit;
    };
    NameEdit = row(Wx(LoadResText(34136)), IdName, nullptr);
    CodeEdit = row(Wx(LoadResText(34137)), IdCode, nullptr);
    for (size_t k = 0; k < TextEdits.size(); ++k)
        TextEdits[k] = row(wxString::Format("%d", 207 + static_cast<int>(k)), IdFirstText + static_cast<int>(k), &m_labels[k]);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CNewProjectDlg::InitControls() {
    ApplyBackground();
    NameEdit->ChangeValue(Wx(Name));
    CodeEdit->ChangeValue(Wx(Code));
    for (size_t k = 0; k < TextEdits.size(); ++k) {
        TextEdits[k]->ChangeValue(Wx(Texts[k]));
        if (!TextCaptions[k].empty()) m_labels[k]->SetLabel(Wx(TextCaptions[k]));
    }
    Layout();
    NameEdit->SetFocus();
    NameEdit->SelectAll();
}

void CNewProjectDlg::OnOk() {
    Name = NameEdit->GetValue().ToStdWstring();
    Code = CodeEdit->GetValue().ToStdWstring();
    for (size_t k = 0; k < TextEdits.size(); ++k) Texts[k] = TextEdits[k]->GetValue().ToStdWstring();
    FinishDialog(*this, wxID_OK);
}

}  // namespace lumora

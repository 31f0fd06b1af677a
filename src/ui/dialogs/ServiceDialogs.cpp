#include "ui/dialogs/ServiceDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Resources.h"

namespace lumora {

namespace {

constexpr int kLoginCaption = 34627;
constexpr int kProjectsCaption = 34976;
constexpr int kUserLabel = 34628;
constexpr int kPasswordLabel = 34629;
constexpr int kShowPasswordLabel = 34631;

wxString Text(int id) { return wxString(LoadResString(id).c_str()); }

wxString CaptionOr(const std::wstring& caption, int id) { return caption.empty() ? Text(id) : wxString(caption.c_str()); }

wxWindow* Owner() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

}  // namespace

const wxColour CMirvoLoginDlg::kBackground(206, 222, 238);

CMirvoLoginDlg::CMirvoLoginDlg(wxWindow* parent, const std::wstring& caption, const std::wstring& user,
                               const std::wstring& password)
    : wxDialog(parent, wxID_ANY, CaptionOr(caption, kLoginCaption)) {
    SetBackgroundColour(kBackground);
    UserBox = new wxTextCtrl(this, IdUser, wxString(user.c_str()));
    PasswordBox = new wxTextCtrl(this, IdPassword, wxString(password.c_str()), wxDefaultPosition, wxDefaultSize,
                                 wxTE_PASSWORD);
    PlainBox = new wxTextCtrl(this, IdPlainPassword, wxString(password.c_str()));
    PlainBox->Hide();
    ShowBox = new wxCheckBox(this, IdShowPassword, Text(kShowPasswordLabel));

    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(kUserLabel)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(UserBox, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Text(kPasswordLabel)), 0, wxALIGN_CENTER_VERTICAL);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    boxes->Add(PasswordBox, 0, wxEXPAND);
    boxes->Add(PlainBox, 0, wxEXPAND);
    grid->Add(boxes, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(ShowBox);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    sizer->SetMinSize(wxSize(FromDIP(320), -1));
    SetSizerAndFit(sizer);
    CentreOnParent();

    ShowBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { ShowPassword(e.IsChecked()); });
    // Typing replaces the password.
    PasswordBox->SetFocus();
    PasswordBox->ShowPosition(PasswordBox->GetLastPosition());
    PasswordBox->SelectAll();
}

std::wstring CMirvoLoginDlg::User() const { return UserBox->GetValue().ToStdWstring(); }

std::wstring CMirvoLoginDlg::Password() const {
    return (PasswordShown() ? PlainBox : PasswordBox)->GetValue().ToStdWstring();
}

bool CMirvoLoginDlg::PasswordShown() const { return PlainBox->IsShown(); }

void CMirvoLoginDlg::ShowPassword(bool show) {
    if (show == PasswordShown()) return;
    wxTextCtrl* from = show ? PasswordBox : PlainBox;
    wxTextCtrl* to = show ? PlainBox : PasswordBox;
    to->ChangeValue(from->GetValue());
    const bool focused = FindFocus() == from;
    from->Hide();
    to->Show();
    if (ShowBox->GetValue() != show) ShowBox->SetValue(show);
    Layout();
    if (focused) to->SetFocus();
    to->Refresh();
}

CMirvoProjectsDlg::CMirvoProjectsDlg(wxWindow* parent, const std::wstring& caption,
                                     const std::vector<std::wstring>& names)
    : wxDialog(parent, wxID_ANY, CaptionOr(caption, kProjectsCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetBackgroundColour(CMirvoLoginDlg::kBackground);
    wxArrayString rows;
    for (const std::wstring& n : names) rows.Add(wxString(n.c_str()));
    // No wxLB_SORT: the row is the caller's index.
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(320), FromDIP(240)), rows, wxLB_SINGLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(List, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CMirvoProjectsDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_LISTBOX_DCLICK, &CMirvoProjectsDlg::OnDoubleClick, this, IdList);
    List->SetFocus();
}

void CMirvoProjectsDlg::OnOk(wxCommandEvent&) {
    const int row = List->GetSelection();
    m_selection = row == wxNOT_FOUND ? -1 : row;
    EndDialog(wxID_OK);
}

void CMirvoProjectsDlg::OnDoubleClick(wxCommandEvent&) {
    const int row = List->GetSelection();
    if (row == wxNOT_FOUND) return;
    m_selection = row;
    EndDialog(wxID_OK);
}

bool CWxServiceDialogs::Login(const std::wstring& caption, std::wstring& user, std::wstring& password) {
    CMirvoLoginDlg dialog(Owner(), caption, user, password);
    if (dialog.ShowModal() != wxID_OK) return false;
    user = dialog.User();
    password = dialog.Password();
    return true;
}

int CWxServiceDialogs::ChooseRow(const std::wstring& caption, const std::vector<std::wstring>& names,
                                 const std::vector<std::wstring>&) {
    CMirvoProjectsDlg dialog(Owner(), caption, names);
    if (dialog.ShowModal() != wxID_OK) return -1;
    return dialog.Selection();
}

}  // namespace lumora

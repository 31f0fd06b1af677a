#include "ui/dialogs/ProcurementDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Resources.h"
#include "ui/dialogs/PasswordDialogs.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

wxSizer* WithButtons(wxDialog& dialog, wxSizer* body) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, 10);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    sizer->SetMinSize(wxSize(dialog.FromDIP(300), -1));
    return sizer;
}

}  // namespace

// --- The login ---

CLoginDlg::CLoginDlg(wxWindow* parent, const std::wstring& caption)
    : CVexoDlg(parent, kTemplate, caption.empty() ? wxString("Login") : Wx(caption)) {
    SetName("ProcurementLogin");
    LoginEdit = new wxTextCtrl(this, IdLogin, wxString());
    LoginEdit->SetName("Login");
    PasswordEdit = new CPasswordEdit(this, IdPassword, std::wstring());
    PasswordEdit->Masked->SetName("Password");
    ShowBox = new wxCheckBox(this, IdShow, Wx(LoadResString(34631)));
    WidenBox = new wxCheckBox(this, IdWiden, "Connection");
    ConnectionEdit = new wxTextCtrl(this, IdConnection, wxString(), wxDefaultPosition, wxSize(-1, FromDIP(80)), wxTE_MULTILINE);
    ConnectionEdit->SetName("Connection");
    ConnectionEdit->Hide();
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "User"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(LoginEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, Wx(LoadResString(34629))), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(PasswordEdit->Sizer(), 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(ShowBox);
    grid->AddSpacer(0);
    grid->Add(WidenBox);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(grid, 0, wxEXPAND);
    body->Add(ConnectionEdit, 1, wxEXPAND | wxTOP, 6);
    SetSizerAndFit(WithButtons(*this, body));
    ApplyBackground();
    ShowBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { ShowPassword(e.IsChecked()); });
    WidenBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { ShowConnection(e.IsChecked()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

CLoginDlg::~CLoginDlg() {
    PasswordEdit->Wipe();
    delete PasswordEdit;
}

void CLoginDlg::Fill() {
    LoginEdit->ChangeValue(Wx(Login));
    PasswordEdit->Masked->ChangeValue(Wx(Password));
    PasswordEdit->Plain->ChangeValue(Wx(Password));
    ConnectionEdit->ChangeValue(Wx(Connection));
    PasswordEdit->FocusAll();
}

int CLoginDlg::ShowModal() {
    Fill();
    const int answer = CVexoDlg::ShowModal();
    PasswordEdit->Wipe();
    return answer;
}

void CLoginDlg::ShowPassword(bool show) {
    PasswordEdit->SetMasked(!show);
    Layout();
}

void CLoginDlg::ShowConnection(bool show) {
    const int widen = static_cast<int>(kWiden * GetDPIScaleFactor());
    if (show) {
        m_narrowWidth = GetSize().GetWidth();
        ConnectionEdit->Show();
        Layout();
        SetSize(m_narrowWidth + widen, -1);
        Fit();
        SetSize(m_narrowWidth + widen, GetSize().GetHeight());
    } else {
        ConnectionEdit->Hide();
        Layout();
        Fit();
        if (m_narrowWidth > 0) SetSize(m_narrowWidth, GetSize().GetHeight());
    }
}

void CLoginDlg::OnOk() {
    Password = PasswordEdit->Value();
    Login = LoginEdit->GetValue().ToStdWstring();
    Connection = ConnectionEdit->GetValue().ToStdWstring();
    if (IsModal()) EndModal(wxID_OK);
}

// --- The site picker ---

CKelvatoriProjDlg::CKelvatoriProjDlg(wxWindow* parent, const std::vector<std::pair<std::wstring, std::wstring>>& sites)
    : CVexoDlg(parent, kTemplate, Wx(LoadResString(34936))) {
    SetName("ProcurementSites");
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(320), FromDIP(200)));
    List->SetName("Sites");
    for (const auto& [id, name] : sites) List->Append(Wx(id + L"\t " + name));
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(new wxStaticText(this, IdPrompt, Wx(LoadResString(34939))), 0, wxBOTTOM, 6);
    body->Add(List, 1, wxEXPAND);
    SetSizerAndFit(WithButtons(*this, body));
    ApplyBackground();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
}

void CKelvatoriProjDlg::OnOk() {
    const int at = List->GetSelection();
    if (at != wxNOT_FOUND) {
        const std::wstring text = List->GetString(static_cast<unsigned>(at)).ToStdWstring();
        ChosenId = text.substr(0, text.find(L'\t'));
    }
    if (IsModal()) EndModal(wxID_OK);
}

}  // namespace lumora

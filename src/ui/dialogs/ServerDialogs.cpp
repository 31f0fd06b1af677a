#include "ui/dialogs/ServerDialogs.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/ServiceDialogs.h"

namespace lumora {

namespace {

wxString W(const std::wstring& text) { return wxString(text.c_str()); }
std::wstring S(const wxString& text) { return text.ToStdWstring(); }

wxStaticText* Label(wxWindow* parent, const wchar_t* text) { return new wxStaticText(parent, wxID_ANY, text); }

}  // namespace

// --- The secret box ---

CSecretBox::CSecretBox(wxWindow* parent, int maskedId, int plainId, const std::wstring& text) {
    Masked = new wxTextCtrl(parent, maskedId, W(text), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    Plain = new wxTextCtrl(parent, plainId, W(text));
    Plain->Hide();
}

wxTextCtrl* CSecretBox::Shown() const { return Plain->IsShown() ? Plain : Masked; }

std::wstring CSecretBox::Value() const { return S(Shown()->GetValue()); }

void CSecretBox::Show(bool plain) {
    if (plain == Plain->IsShown()) return;
    wxTextCtrl* from = plain ? Masked : Plain;
    wxTextCtrl* to = plain ? Plain : Masked;
    to->ChangeValue(from->GetValue());
    const bool focused = wxWindow::FindFocus() == from;
    from->Hide();
    to->Show();
    // The text left behind is no copy of the secret.
    from->ChangeValue(wxString());
    to->GetParent()->Layout();
    if (focused) to->SetFocus();
    to->Refresh();
}

namespace {

wxSizer* SecretSizer(CSecretBox& box) {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(box.Masked, 0, wxEXPAND);
    s->Add(box.Plain, 0, wxEXPAND);
    return s;
}

}  // namespace

// --- The proxy dialog ---

CQumoProxyDlg::CQumoProxyDlg(wxWindow* parent, ServerProxyValues& values)
    : wxDialog(parent, wxID_ANY, L"Proxy server"), m_values(values) {
    SetBackgroundColour(CMirvoLoginDlg::kBackground);
    m_server = new wxTextCtrl(this, IdServer, W(values.Server));
    m_port = new wxTextCtrl(this, IdPort, W(values.Port));
    m_login = new wxTextCtrl(this, IdLogin, W(values.Login));
    m_password = new CSecretBox(this, IdPassword, IdPlainPassword, values.Password);
    m_show = new wxCheckBox(this, IdShowPassword, L"Show password");
    m_use = new wxCheckBox(this, IdUseProxy, L"Use the proxy server");
    m_use->SetValue(values.UseProxy);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(Label(this, L"Proxy server"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_server, 1, wxEXPAND);
    grid->Add(Label(this, L"Port"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_port, 1, wxEXPAND);
    grid->Add(Label(this, L"Login name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_login, 1, wxEXPAND);
    grid->Add(Label(this, L"Password"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(SecretSizer(*m_password), 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(m_show);
    grid->AddSpacer(0);
    grid->Add(m_use);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    sizer->SetMinSize(wxSize(FromDIP(320), -1));
    SetSizerAndFit(sizer);
    CentreOnParent();
    m_show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { m_password->Show(e.IsChecked()); });
    Bind(wxEVT_BUTTON, &CQumoProxyDlg::OnOk, this, wxID_OK);
}

void CQumoProxyDlg::OnOk(wxCommandEvent&) {
    m_values.Server = S(m_server->GetValue());
    m_values.Port = S(m_port->GetValue());
    m_values.Login = S(m_login->GetValue());
    m_values.Password = m_password->Value();
    m_values.UseProxy = m_use->GetValue();
    EndModal(wxID_OK);
}

// --- The login dialog ---

CQumoLoginDlg::CQumoLoginDlg(wxWindow* parent, ServerLoginValues& values, Actions actions)
    : wxDialog(parent, wxID_ANY, L"Log in to the project server"), m_values(values), m_actions(std::move(actions)) {
    SetBackgroundColour(CMirvoLoginDlg::kBackground);
    m_host = new wxTextCtrl(this, IdHost, W(values.Host));
    // A login that is not kept is not shown either.
    m_login = new wxTextCtrl(this, IdLogin, values.SaveLogin ? W(values.Login) : wxString());
    m_password = new CSecretBox(this, IdPassword, IdPlainPassword, values.SaveLogin ? values.Password : std::wstring());
    m_domain = new wxTextCtrl(this, IdDomain, W(values.Domain));
    m_show = new wxCheckBox(this, IdShowPassword, L"Show password");
    m_save = new wxCheckBox(this, IdSaveLogin, L"Keep the login");
    m_win = new wxCheckBox(this, IdWinLogin, L"Log in with a domain account");
    m_save->SetValue(values.SaveLogin);
    m_win->SetValue(values.UseWinLogin);
    m_domain->Enable(values.UseWinLogin);
    auto* proxy = new wxButton(this, IdProxy, L"Proxy...");
    auto* test = new wxButton(this, IdTest, L"Test connection");

    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(Label(this, L"Server"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_host, 1, wxEXPAND);
    grid->Add(Label(this, L"Login name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_login, 1, wxEXPAND);
    grid->Add(Label(this, L"Password"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(SecretSizer(*m_password), 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(m_show);
    grid->Add(Label(this, L"Domain"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_domain, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(m_win);
    grid->AddSpacer(0);
    grid->Add(m_save);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(proxy, 0, wxRIGHT, 6);
    row->Add(test, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(row, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    sizer->SetMinSize(wxSize(FromDIP(360), -1));
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { m_password->Show(e.IsChecked()); });
    m_win->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { m_domain->Enable(e.IsChecked()); });
    proxy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_actions.Proxy) return;
        CQumoProxyDlg dialog(this, *m_actions.Proxy);
        dialog.ShowModal();
    });
    test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_actions.TestAddress) m_actions.TestAddress(S(m_host->GetValue()));
    });
    Bind(wxEVT_BUTTON, &CQumoLoginDlg::OnOk, this, wxID_OK);
    (m_login->IsEmpty() ? m_login : m_password->Shown())->SetFocus();
}

CQumoLoginDlg::~CQumoLoginDlg() { delete m_password; }

void CQumoLoginDlg::Store() {
    m_values.Host = S(m_host->GetValue());
    m_values.Login = S(m_login->GetValue());
    m_values.Password = m_password->Value();
    m_values.Domain = S(m_domain->GetValue());
    m_values.SaveLogin = m_save->GetValue();
    m_values.UseWinLogin = m_win->GetValue();
}

void CQumoLoginDlg::OnOk(wxCommandEvent&) {
    Store();
    if (m_actions.TestOnOk && !m_actions.TestOnOk()) {
        LoadMessageBox(34276);
        return;
    }
    EndModal(wxID_OK);
}

// --- The project picker ---

CQumoProjectsDlg::CQumoProjectsDlg(wxWindow* parent, std::function<std::vector<ServerProjectRow>()> fill)
    : wxDialog(parent, wxID_ANY, L"Open from the project server", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_fill(std::move(fill)) {
    SetBackgroundColour(CMirvoLoginDlg::kBackground);
    m_allGroups = L"<" + LoadResString(34260) + L">";
    m_group = m_allGroups;
    m_searchBox = new wxTextCtrl(this, IdSearch, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    auto* searchButton = new wxButton(this, IdSearchButton, L"Search");
    m_groupBox = new wxChoice(this, IdGroup);
    m_list = new wxListCtrl(this, IdList, wxDefaultPosition, wxSize(FromDIP(600), FromDIP(300)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    const struct {
        std::wstring heading;
        int width;
        wxListColumnFormat format;
    } columns[] = {{LoadResString(57645), 300, wxLIST_FORMAT_LEFT}, {LoadResString(57671), 80, wxLIST_FORMAT_LEFT},
                   {L"Code", 48, wxLIST_FORMAT_LEFT},              {LoadResString(33), 120, wxLIST_FORMAT_LEFT},
                   {L"", 20, wxLIST_FORMAT_CENTRE},                {L"", 20, wxLIST_FORMAT_CENTRE}};
    long k = 0;
    for (const auto& c : columns) m_list->InsertColumn(k++, W(c.heading), c.format, FromDIP(c.width));
    m_name = new wxTextCtrl(this, IdName, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(Label(this, L"Search"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    top->Add(m_searchBox, 1, wxRIGHT, 6);
    top->Add(searchButton, 0, wxRIGHT, 12);
    top->Add(m_groupBox, 0);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    bottom->Add(buttons, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_ok = static_cast<wxButton*>(FindWindow(wxID_OK));

    FillProjectList();
    m_groupBox->Append(W(m_allGroups));
    for (const std::wstring& g : m_groups) m_groupBox->Append(W(g));
    m_groupBox->SetSelection(0);
    if (m_ok) m_ok->Enable(false);
    CentreOnParent();

    auto search = [this](wxCommandEvent&) {
        m_search = S(m_searchBox->GetValue());
        FillProjectList();
    };
    searchButton->Bind(wxEVT_BUTTON, search);
    m_searchBox->Bind(wxEVT_TEXT_ENTER, search);
    m_groupBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_group = S(m_groupBox->GetStringSelection());
        FillProjectList();
    });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { SelectionChanged(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { SelectionChanged(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (IsReservedByOther()) return;
        wxCommandEvent e;
        OnOk(e);
    });
    Bind(wxEVT_BUTTON, &CQumoProjectsDlg::OnOk, this, wxID_OK);
    m_list->SetFocus();
}

void CQumoProjectsDlg::FillProjectList() {
    m_list->DeleteAllItems();
    m_shown.clear();
    m_groups.clear();
    const std::vector<ServerProjectRow> rows = m_fill ? m_fill() : std::vector<ServerProjectRow>();
    const std::wstring search = ToLower(m_search);
    for (const ServerProjectRow& r : rows) {
        // Every group is offered, also of the rows left out below.
        if (std::find(m_groups.begin(), m_groups.end(), r.Group) == m_groups.end()) m_groups.push_back(r.Group);
        if (!search.empty() && ToLower(r.Text).find(search) == std::wstring::npos) continue;
        if (m_group != m_allGroups && m_group != r.Group) continue;
        const long i = m_list->InsertItem(m_list->GetItemCount(), W(r.Text));
        m_list->SetItem(i, 1, W(r.First));
        m_list->SetItem(i, 2, W(r.Second));
        m_list->SetItem(i, 3, W(r.Fourth));
        // The two marks: held by someone, saved last by another.
        m_list->SetItem(i, 4, r.Holder.empty() ? wxString() : wxString(L"\u25cf"));
        m_list->SetItem(i, 5, r.SavedByOther ? wxString(L"\u270e") : wxString());
        m_list->SetItemData(i, static_cast<long>(m_shown.size()));
        m_shown.push_back(r);
    }
    SelectionChanged();
}

int CQumoProjectsDlg::Selected() const {
    const long i = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (i < 0) return -1;
    const auto k = static_cast<size_t>(m_list->GetItemData(i));
    return k < m_shown.size() ? static_cast<int>(k) : -1;
}

bool CQumoProjectsDlg::IsReservedByOther() const {
    if (MessageHost().IsShiftDown() && MessageHost().IsAltDown()) return false;
    const int k = Selected();
    return k >= 0 && m_shown[static_cast<size_t>(k)].HeldByOther;
}

void CQumoProjectsDlg::SelectionChanged() {
    const int k = Selected();
    m_name->ChangeValue(k >= 0 ? W(m_shown[static_cast<size_t>(k)].Text) : wxString());
    if (m_ok) m_ok->Enable(k >= 0 && !IsReservedByOther());
    if (k >= 0) m_list->SetToolTip(W(m_shown[static_cast<size_t>(k)].Tip));
}

void CQumoProjectsDlg::OnOk(wxCommandEvent&) {
    const int k = Selected();
    if (IsReservedByOther()) {
        // Closed as confirmed, opening nothing.
        m_chosen = 0;
        EndModal(wxID_OK);
        return;
    }
    if (k >= 0 && m_shown[static_cast<size_t>(k)].HeldByMe &&
        ShowMessageBox(LoadResString(34265), Msg::YesNo | Msg::IconQuestion, L"Karvo Lumora") != Msg::IdYes)
        return;
    m_chosen = k >= 0 ? m_shown[static_cast<size_t>(k)].Id : 0;
    EndModal(wxID_OK);
}

// --- The text viewer ---

CTextViewerDlg::CTextViewerDlg(wxWindow* parent, const std::wstring& caption, const std::wstring& text)
    : wxDialog(parent, wxID_ANY, W(caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetBackgroundColour(CMirvoLoginDlg::kBackground);
    auto* box = new wxTextCtrl(this, IdText, W(text), wxDefaultPosition, wxSize(FromDIP(480), FromDIP(280)),
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);
    CentreOnParent();
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetFocus();
}

void ShowTextViewer(wxWindow* parent, const std::wstring& caption, const std::wstring& text) {
    CTextViewerDlg dialog(parent, caption, text);
    dialog.ShowModal();
}

}  // namespace lumora

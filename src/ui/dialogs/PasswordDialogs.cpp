#include "ui/dialogs/PasswordDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Resources.h"
#include "ui/dialogs/ValueDialogs.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

constexpr int kShowCharactersLabel = 34631;

wxCheckBox* ShowCharactersBox(wxWindow* parent, int id) {
    return new wxCheckBox(parent, id, Wx(LoadResString(kShowCharactersLabel)));
}

wxSizer* WithButtons(wxDialog& dialog, wxSizer* body) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, 10);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    sizer->SetMinSize(wxSize(dialog.FromDIP(300), -1));
    return sizer;
}

// The show-characters box, OK, and Cancel that empties the edits first.
template <class Dialog>
void BindButtons(Dialog& dialog, wxCheckBox* show) {
    show->Bind(wxEVT_CHECKBOX, [&dialog](wxCommandEvent& e) { dialog.ShowCharacters(e.IsChecked()); });
    dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.OnOk(); }, wxID_OK);
    dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent& e) {
        dialog.Wipe();
        e.Skip();
    }, wxID_CANCEL);
}

}  // namespace

// --- One password edit ---

CPasswordEdit::CPasswordEdit(wxWindow* parent, int id, const std::wstring& text) {
    Masked = new wxTextCtrl(parent, id, Wx(text), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    Plain = new wxTextCtrl(parent, wxID_ANY, Wx(text));
    Plain->Hide();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Masked, 0, wxEXPAND);
    sizer->Add(Plain, 0, wxEXPAND);
    m_sizer = sizer;
    // The hidden box follows what is typed into the shown one.
    Masked->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        if (Masked->IsShown()) Plain->ChangeValue(Masked->GetValue());
        e.Skip();
    });
    Plain->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        if (Plain->IsShown()) Masked->ChangeValue(Plain->GetValue());
        e.Skip();
    });
}

std::wstring CPasswordEdit::Value() const { return Shown()->GetValue().ToStdWstring(); }

wxTextCtrl* CPasswordEdit::Shown() const { return Plain->IsShown() ? Plain : Masked; }

bool CPasswordEdit::IsMasked() const { return !Plain->IsShown(); }

void CPasswordEdit::SetMasked(bool masked) {
    if (masked == IsMasked()) return;
    wxTextCtrl* from = masked ? Plain : Masked;
    wxTextCtrl* to = masked ? Masked : Plain;
    to->ChangeValue(from->GetValue());
    const bool focused = wxWindow::FindFocus() == from;
    from->Hide();
    to->Show();
    if (focused) to->SetFocus();
    to->Refresh();
}

void CPasswordEdit::FocusAll() {
    wxTextCtrl* box = Shown();
    box->SetFocus();
    box->ShowPosition(box->GetLastPosition());
    box->SetSelection(-1, -1);
}

void CPasswordEdit::Wipe() {
    Masked->ChangeValue(wxString());
    Plain->ChangeValue(wxString());
}

// --- Setting the password ---

CPasswordEditDlg::CPasswordEditDlg(wxWindow* parent, const std::wstring& password)
    : CVexoDlg(parent, kTemplate, "Password"), Password(password) {
    Edit = new CPasswordEdit(this, IdPassword, password);
    Repeat = new CPasswordEdit(this, IdRepeat, std::wstring());
    ShowBox = ShowCharactersBox(this, IdShow);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, Wx(LoadResString(34629))), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Edit->Sizer(), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Repeat"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Repeat->Sizer(), 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(ShowBox);
    SetSizerAndFit(WithButtons(*this, grid));
    ApplyBackground();
    for (wxTextCtrl* box : {Edit->Masked, Edit->Plain, Repeat->Masked, Repeat->Plain})
        box->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
            e.Skip();
            UpdateOk();
        });
    BindButtons(*this, ShowBox);
    UpdateOk();
    Edit->FocusAll();
}

CPasswordEditDlg::~CPasswordEditDlg() {
    Wipe();
    delete Edit;
    delete Repeat;
}

void CPasswordEditDlg::ShowCharacters(bool show) {
    if (ShowBox->GetValue() != show) ShowBox->SetValue(show);
    Edit->SetMasked(!show);
    Repeat->SetMasked(!show);
    Layout();
}

void CPasswordEditDlg::UpdateOk() {
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(Edit->Value() == Repeat->Value());
}

bool CPasswordEditDlg::OkEnabled() const {
    const wxWindow* ok = FindWindow(wxID_OK);
    return ok && ok->IsEnabled();
}

void CPasswordEditDlg::OnOk() {
    // The button may still show enabled for a keystroke: check again.
    if (Edit->Value() != Repeat->Value()) return;
    Password = Edit->Value();
    Wipe();
    FinishDialog(*this, wxID_OK);
}

void CPasswordEditDlg::Wipe() {
    Edit->Wipe();
    Repeat->Wipe();
}

// --- Asking the password ---

CEnterPasswordEditDlg::CEnterPasswordEditDlg(wxWindow* parent, const std::wstring& caption,
                                             const std::wstring& password)
    : CVexoDlg(parent, kTemplate, "Password"), Password(password) {
    if (!caption.empty()) SetTitle(Wx(caption));
    Edit = new CPasswordEdit(this, IdPassword, password);
    ShowBox = ShowCharactersBox(this, IdShow);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, Wx(LoadResString(34629))), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Edit->Sizer(), 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(ShowBox);
    SetSizerAndFit(WithButtons(*this, grid));
    ApplyBackground();
    BindButtons(*this, ShowBox);
    Edit->FocusAll();
}

CEnterPasswordEditDlg::~CEnterPasswordEditDlg() {
    Wipe();
    delete Edit;
}

void CEnterPasswordEditDlg::ShowCharacters(bool show) {
    if (ShowBox->GetValue() != show) ShowBox->SetValue(show);
    Edit->SetMasked(!show);
    Layout();
}

void CEnterPasswordEditDlg::OnOk() {
    Password = Edit->Value();
    Wipe();
    FinishDialog(*this, wxID_OK);
}

void CEnterPasswordEditDlg::Wipe() { Edit->Wipe(); }

// --- The user level ---

CUserLevelDlg::CUserLevelDlg(wxWindow* parent, const std::vector<std::wstring>& names, int current,
                             bool firstStart)
    : CVexoDlg(parent, kTemplate, Wx(LoadResString(kTitle))), FirstStart(firstStart) {
    wxArrayString rows;
    for (const std::wstring& n : names) rows.Add(Wx(n));
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(240), FromDIP(160)), rows, wxLB_SINGLE);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(List, 1, wxEXPAND);
    SetSizerAndFit(WithButtons(*this, body));
    ApplyBackground();
    // The current level's name is searched for; a level without a name
    // selects the first entry.
    const std::wstring currentName =
        current >= 0 && static_cast<size_t>(current) < names.size() ? names[static_cast<size_t>(current)] : std::wstring();
    int row = currentName.empty() ? wxNOT_FOUND : List->FindString(Wx(currentName), true);
    if (row == wxNOT_FOUND && !rows.empty()) row = 0;
    if (row != wxNOT_FOUND) List->SetSelection(row);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
    CentreOnParent();
    List->SetFocus();
}

bool CUserLevelDlg::NoticeDue(bool firstStart, int chosen, int current) {
    return firstStart ? chosen != 0 : chosen != current;
}

void CUserLevelDlg::OnOk() {
    const int row = List->GetSelection();
    // The opener applies the choice and shows the notice (NoticeDue).
    if (row != wxNOT_FOUND) Chosen = row;
    FinishDialog(*this, wxID_OK);
}

}  // namespace lumora

#include "ui/dialogs/ValueDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/calctrl.h>
#include <wx/dc.h>
#include <wx/generic/calctrlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>

#include "model/core/Time.h"
#include "platform/Resources.h"
#include "ui/dialogs/DateTimePicker.h"
#include "views/grid/CellEdit.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }
std::wstring Std(const wxString& text) { return text.ToStdWstring(); }

wxWindow* OwnerOr(wxWindow* parent) { return parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr); }

// Selected whole, the caret scrolled into view and focused: typing
// replaces the text.
void FocusAll(wxTextCtrl* edit) {
    edit->SetFocus();
    // Moving the caret clears a selection: scroll first.
    edit->ShowPosition(edit->GetLastPosition());
    edit->SetSelection(-1, -1);
}

// OK and Cancel under the dialog's controls, OK bound to `ok`.
template <class Dialog>
void FinishLayout(Dialog& dialog, wxSizer* body, void (Dialog::*ok)()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, 10);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizerAndFit(sizer);
    dialog.Bind(wxEVT_BUTTON, [&dialog, ok](wxCommandEvent&) { (dialog.*ok)(); }, wxID_OK);
}

constexpr int64_t kDay = 86400;

TimeValue DayOf(const wxDateTime& d) { return TIME::MakeTime(d.GetYear(), static_cast<int>(d.GetMonth()) + 1, d.GetDay()); }

wxDateTime DateOf(TimeValue t) {
    TIME::Fields f;
    if (t <= 0 || !TIME::Split(t, f)) return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.mday), static_cast<wxDateTime::Month>(f.mon), f.year);
}

// A picker shows its time, else today.
void ShowOrToday(CVexoDateTime* picker, TimeValue t) {
    picker->SetTimeValue(t > 0 ? t : TIME::DayStart(TIME::Now()));
}

}  // namespace

void FinishDialog(wxDialog& dialog, int code) {
    if (dialog.IsModal()) {
        dialog.EndModal(code);
    } else {
        dialog.SetReturnCode(code);
        dialog.Hide();
    }
}

// --- One value ---

CFilterValueDlg::CFilterValueDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, "Value") {
    PromptText = new wxStaticText(this, IdPrompt, "Value:");
    Edit = new wxTextCtrl(this, IdValue, wxString(), wxDefaultPosition, wxSize(FromDIP(280), -1));
    CheckBox = new wxCheckBox(this, IdCheck, "Exact match");
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(PromptText, 0, wxBOTTOM, 4);
    body->Add(Edit, 0, wxEXPAND | wxBOTTOM, 8);
    body->Add(CheckBox);
    FinishLayout(*this, body, &CFilterValueDlg::OnOk);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CFilterValueDlg::InitControls() {
    ApplyBackground();
    if (!CheckCaption.empty()) CheckBox->SetLabel(Wx(CheckCaption));
    if (!Caption.empty()) SetTitle(Wx(Caption));
    Edit->ChangeValue(Wx(Value));
    m_shown = Edit->GetValue();
    if (!Prompt.empty()) PromptText->SetLabel(Wx(Prompt));
    if (HideCheck) CheckBox->Hide();
    else CheckBox->SetValue(Checked);
    Layout();
    FocusAll(Edit);
}

void CFilterValueDlg::OnOk() {
    // A one-line edit holds at most 64K characters: a longer value that
    // was not edited comes back whole.
    if (Edit->GetValue() != m_shown) Value = Std(Edit->GetValue());
    // Read also when hidden: then it is what the box held, never set here.
    Checked = CheckBox->GetValue();
    FinishDialog(*this, wxID_OK);
}

// --- A long text ---

CMultiLineEditDlg::CMultiLineEditDlg(wxWindow* parent)
    : CVexoDlg(parent, kTemplate, "Text") {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    Edit = new wxTextCtrl(this, IdText, wxString(), wxDefaultPosition, wxSize(FromDIP(420), FromDIP(220)),
                          wxTE_MULTILINE);
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(Edit, 1, wxEXPAND);
    FinishLayout(*this, body, &CMultiLineEditDlg::OnOk);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CMultiLineEditDlg::InitControls() {
    ApplyBackground();
    if (!Caption.empty()) SetTitle(Wx(Caption));
    Edit->ChangeValue(Wx(Text));
    FocusAll(Edit);
}

void CMultiLineEditDlg::OnOk() {
    Text = Std(Edit->GetValue());
    FinishDialog(*this, wxID_OK);
}

// --- From and to ---

CVexoBetweenDlg::CVexoBetweenDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, "Between") {
    FromEdit = new wxTextCtrl(this, IdFrom, wxString(), wxDefaultPosition, wxSize(FromDIP(180), -1));
    ToEdit = new wxTextCtrl(this, IdTo, wxString(), wxDefaultPosition, wxSize(FromDIP(180), -1));
    FromDate = new CVexoDateTime(this, IdFromDate, wxDefaultPosition, wxDefaultSize);
    ToDate = new CVexoDateTime(this, IdToDate, wxDefaultPosition, wxDefaultSize);
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "From"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(FromEdit, 1, wxEXPAND);
    grid->Add(FromDate);
    grid->Add(new wxStaticText(this, wxID_ANY, "To"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ToEdit, 1, wxEXPAND);
    grid->Add(ToDate);
    FinishLayout(*this, grid, &CVexoBetweenDlg::OnOk);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CVexoBetweenDlg::InitControls() {
    ApplyBackground();
    // The text mode never shows what was set: the edits start empty.
    FromEdit->ChangeValue(wxString());
    ToEdit->ChangeValue(wxString());
    FromEdit->Show(!DateMode);
    ToEdit->Show(!DateMode);
    FromDate->Show(DateMode);
    ToDate->Show(DateMode);
    if (DateMode) {
        ShowOrToday(FromDate, From);
        ShowOrToday(ToDate, To);
        FromDate->SetFocus();
    } else {
        FromEdit->SetFocus();
    }
    Layout();
    Fit();
}

void CVexoBetweenDlg::OnOk() {
    if (DateMode) {
        From = FromDate->GetTimeValue();
        To = ToDate->GetTimeValue();
    } else {
        FromText = Std(FromEdit->GetValue());
        ToText = Std(ToEdit->GetValue());
    }
    FinishDialog(*this, wxID_OK);
}

// --- A date with its time of day ---

CSelectDateDlg::CSelectDateDlg(wxWindow* parent, const std::wstring& caption)
    : wxDialog(parent, wxID_ANY, caption.empty() ? wxString("Select date") : Wx(caption)) {
    Calendar = new wxGenericCalendarCtrl(this, IdCalendar, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                         wxCAL_MONDAY_FIRST | wxCAL_SHOW_WEEK_NUMBERS);
    Clock = new wxTimePickerCtrl(this, IdTime);
    auto* times = new wxBoxSizer(wxHORIZONTAL);
    times->Add(Clock, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    times->Add(new wxButton(this, IdEight, "08:00"), 0, wxRIGHT, 4);
    times->Add(new wxButton(this, IdSixteen, "16:00"), 0, wxRIGHT, 4);
    times->Add(new wxButton(this, IdNow, "Now"));
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(Calendar, 1, wxEXPAND | wxBOTTOM, 8);
    body->Add(times);
    FinishLayout(*this, body, &CSelectDateDlg::OnOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetSecondsOfDay(28800); }, IdEight);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetSecondsOfDay(57600); }, IdSixteen);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNow(); }, IdNow);
    // A double click on a day takes it, as OK does.
    Calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { OnOk(); });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CSelectDateDlg::InitControls() {
    const TimeValue t = Time > 0 ? Time : TIME::Now();
    Calendar->SetDate(DateOf(t));
    SetSecondsOfDay(static_cast<int>(t - TIME::DayStart(t)));
    Calendar->SetFocus();
}

int CSelectDateDlg::SecondsOfDay() const {
    int h = 0, m = 0, s = 0;
    if (!Clock->GetTime(&h, &m, &s)) return 0;
    return h * 3600 + m * 60 + s;
}

void CSelectDateDlg::SetSecondsOfDay(int seconds) {
    seconds = std::clamp(seconds, 0, static_cast<int>(kDay) - 1);
    Clock->SetTime(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void CSelectDateDlg::OnOk() {
    Time = DayOf(Calendar->GetDate()) + SecondsOfDay();
    FinishDialog(*this, wxID_OK);
}

void CSelectDateDlg::OnNow() {
    // Not rounded: the seconds stay.
    Time = TIME::Now();
    FinishDialog(*this, wxID_OK);
}

// --- A period ---

CPeriodDlg::CPeriodDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Period") {
    StartDate = new CVexoDateTime(this, IdStart, wxDefaultPosition, wxDefaultSize);
    EndDate = new CVexoDateTime(this, IdEnd, wxDefaultPosition, wxDefaultSize);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->Add(new wxStaticText(this, wxID_ANY, "Start"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(StartDate);
    grid->Add(new wxStaticText(this, wxID_ANY, "End"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(EndDate);
    FinishLayout(*this, grid, &CPeriodDlg::OnOk);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CPeriodDlg::InitControls() {
    ShowOrToday(StartDate, Start);
    ShowOrToday(EndDate, End);
    StartDate->SetFocus();
}

void CPeriodDlg::OnOk() {
    Start = StartDate->GetTimeValue();
    End = EndDate->GetTimeValue();
    FinishDialog(*this, wxID_OK);
}

// --- The in-place edited list ---

CVexoListBox::CVexoListBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxVListBox(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN | wxWANTS_CHARS) {
    SetItemCount(0);
    Bind(wxEVT_KEY_DOWN, &CVexoListBox::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CVexoListBox::OnChar, this);
    Bind(wxEVT_LEFT_DCLICK, &CVexoListBox::OnDoubleClick, this);
    Bind(wxEVT_LEFT_DOWN, &CVexoListBox::OnLeftDown, this);
}

CVexoListBox::~CVexoListBox() {
    // The editor is the dialog's child and may outlive the list.
    if (m_editor) {
        m_editor->Owner = nullptr;
        m_editor->FocusLost = nullptr;
    }
}

wxString CVexoListBox::GetString(int index) const {
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)] : wxString();
}

void CVexoListBox::SetString(int index, const wxString& text) {
    if (index < 0 || index >= GetCount()) return;
    m_entries[static_cast<size_t>(index)] = text;
    RefreshRow(static_cast<size_t>(index));
}

void CVexoListBox::Append(const wxString& text) { Insert(text, GetCount()); }

void CVexoListBox::Insert(const wxString& text, int index) {
    index = std::clamp(index, 0, GetCount());
    m_entries.insert(m_entries.begin() + index, text);
    const int selection = GetSelection();
    SetItemCount(m_entries.size());
    if (selection >= index) wxVListBox::SetSelection(selection + 1);
    Refresh();
}

void CVexoListBox::Delete(int index) {
    if (index < 0 || index >= GetCount()) return;
    const int selection = GetSelection();
    m_entries.erase(m_entries.begin() + index);
    SetItemCount(m_entries.size());
    if (selection == index) wxVListBox::SetSelection(-1);
    else if (selection > index) wxVListBox::SetSelection(selection - 1);
    Refresh();
}

void CVexoListBox::Clear() {
    m_entries.clear();
    SetItemCount(0);
    Refresh();
}

void CVexoListBox::Select(int index) {
    wxVListBox::SetSelection(index >= 0 && index < GetCount() ? index : -1);
    if (index >= 0 && index < GetCount()) ScrollToRow(static_cast<size_t>(index));
}

wxCoord CVexoListBox::OnMeasureItem(size_t) const {
    return GetCharHeight() + FromDIP(6);
}

void CVexoListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    dc.SetTextForeground(IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    dc.DrawText(m_entries[n], rect.x + FromDIP(3), rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

void CVexoListBox::StartEdit(int index, const wxString& typed) {
    if (index < 0 || index >= GetCount()) return;
    if (m_editing) EndEdit(true, -1);
    if (!m_editor) {
        // The table's cell editor: it hands Enter, Escape, Tab, Up and
        // Down over after the key and takes the text when the focus goes
        // to another window. One line high, it keeps the arrows' caret
        // moves to itself.
        // Beside the list, over it: the toolkit does not give the focus
        // back from a child window to the list itself.
        m_editor = new CCellEdit(GetParent(), IdEditor,
                                 wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NO_VSCROLL | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB |
                                     wxBORDER_SIMPLE);
        m_editor->Hide();
        if (EditorFont && EditorFont->IsOk()) m_editor->SetFont(*EditorFont);
        else m_editor->SetFont(GetFont());
        m_editor->SetColors(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
                            wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        m_editor->OwnerWindow = this;
        m_editor->Owner = [this](GridKey key, GridMods) { OnEditorKey(key); };
        // The list's own loss of focus: a click into the list ends the
        // edit keeping the text and leaves the selection to the click.
        m_editor->FocusLost = [this](wxWindow*) {
            if (m_editing) CallAfter([this] { EndEdit(true, -1, false); });
        };
    }
    Select(index);
    m_edited = index;
    m_prior = m_entries[static_cast<size_t>(index)];
    m_editor->ChangeValue(typed.empty() ? m_prior : typed);
    wxRect rect = GetItemRect(static_cast<size_t>(index));
    if (rect.IsEmpty()) rect = wxRect(0, 0, GetClientSize().x, OnMeasureItem(0));
    // The list's place in the dialog, inside its border.
    const wxSize border = (GetSize() - GetClientSize()) / 2;
    rect.Offset(GetPosition() + wxPoint(border.x, border.y));
    m_editor->SetSize(rect);
    m_editor->Show();
    m_editor->Raise();
    m_editor->SetFocus();
    if (typed.empty()) m_editor->SetSelection(-1, -1);
    else m_editor->SetInsertionPoint(1);
    m_editor->ShowPosition(m_editor->GetInsertionPoint());
    // Only now: the list's own loss of focus above must not end the edit.
    m_editing = true;
}

void CVexoListBox::EndEdit(bool keep, int select, bool takeFocus) {
    if (!m_editing) return;
    m_editing = false;
    const int i = m_edited;
    wxString text = keep ? m_editor->GetValue() : m_prior;
    // An entry is one line; a pasted break becomes a space.
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) text.Replace(lineBreak, " ");
    // The focus goes back before the editor hides: a hidden focused window
    // would hand it to the dialog's next control.
    if (takeFocus && !IsBeingDeleted()) SetFocus();
    m_editor->Hide();
    // The entry takes the text in its place; what is selected stays.
    SetString(i, text);
    Changed();
    if (select >= 0) {
        Select(std::clamp(select, 0, std::max(0, GetCount() - 1)));
        if (Owner) Owner->OnSelectionChanged();
    }
}

void CVexoListBox::OnEditorKey(GridKey key) {
    if (!m_editing) return;
    // The Enter of a focus lost to another window leaves the focus there.
    const bool focus = !m_editor->LosingFocus();
    switch (key) {
    case GridKey::Enter:
    case GridKey::Tab: EndEdit(true, m_edited, focus); break;
    case GridKey::Escape: EndEdit(false, m_edited, focus); break;
    case GridKey::Up: EndEdit(true, m_edited - 1, focus); break;
    case GridKey::Down: EndEdit(true, m_edited + 1, focus); break;
    default: break;
    }
}

bool CVexoListBox::HandleKey(int key, bool ctrl) {
    const int selection = GetSelection();
    switch (key) {
    case WXK_UP:
        if (!ctrl) return false;
        MoveEntry(-1);
        return true;
    case WXK_DOWN:
        if (!ctrl) return false;
        MoveEntry(+1);
        return true;
    case WXK_INSERT:
        if (selection >= 0) InsertEntry();
        return true;
    case WXK_DELETE:
        if (selection >= 0) {
            Delete(selection);
            Select(std::min(selection, GetCount() - 1));
            Changed();
        }
        return true;
    case WXK_F2:
        if (selection < 0) return false;
        StartEdit(selection);
        return true;
    default: return false;
    }
}

void CVexoListBox::InsertEntry() {
    const int selection = GetSelection();
    if (selection < 0 && GetCount() > 0) return;
    const int at = selection < 0 ? 0 : selection;
    Insert(Wx(LoadResString(kNewEntryText)), at);
    Select(at);
    Changed();
    StartEdit(at);
}

void CVexoListBox::MoveEntry(int delta) {
    const int selection = GetSelection();
    const int to = selection + delta;
    if (selection < 0 || to < 0 || to >= GetCount()) return;
    std::swap(m_entries[static_cast<size_t>(selection)], m_entries[static_cast<size_t>(to)]);
    Select(to);
    Refresh();
    Changed();
}

void CVexoListBox::OnKeyDown(wxKeyEvent& event) {
    if (m_editing || !HandleKey(event.GetKeyCode(), event.ControlDown())) event.Skip();
    if (!m_editing && Owner) CallAfter([this] {
            if (Owner) Owner->OnSelectionChanged();
        });
}

void CVexoListBox::OnChar(wxKeyEvent& event) {
    const int code = event.GetUnicodeKey();
    if (!m_editing && code > 31 && code != WXK_DELETE && GetSelection() >= 0 && !event.ControlDown()) {
        StartEdit(GetSelection(), wxString(static_cast<wxUniChar>(code)));
        return;
    }
    event.Skip();
}

void CVexoListBox::OnDoubleClick(wxMouseEvent& event) {
    int index = VirtualHitTest(event.GetPosition().y);
    // Below the last entry: the nearest, the last.
    if (index == wxNOT_FOUND && GetCount() > 0 && event.GetPosition().y >= 0) index = GetCount() - 1;
    if (index >= 0 && index < GetCount()) StartEdit(index);
    else event.Skip();
}

void CVexoListBox::OnLeftDown(wxMouseEvent& event) {
    if (m_editing) EndEdit(true, -1);
    event.Skip();
}

void CVexoListBox::Changed() {
    if (Owner) Owner->OnListChanged();
}

// --- The value list ---

CValuesDlg::CValuesDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, "Values") {
    List = new CVexoListBox(this, IdList, wxSize(FromDIP(240), FromDIP(220)));
    Shown = new wxTextCtrl(this, IdShown, wxString());
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, IdUp, wxString::FromUTF8("\xe2\x96\xb2")), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, IdDown, wxString::FromUTF8("\xe2\x96\xbc")), 0, wxEXPAND | wxBOTTOM, 12);
    buttons->Add(new wxButton(this, IdInsert, "Insert"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, IdDelete, Wx(LoadResString(484))), 0, wxEXPAND);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Shown, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(List, 1, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    body->Add(buttons);
    FinishLayout(*this, body, &CValuesDlg::OnOk);
    List->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_picked = true;
        OnSelectionChanged();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); }, IdUp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); }, IdDown);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); }, IdInsert);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IdDelete);
    // The close box stores the list as OK does.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnOk(); });
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CValuesDlg::InitControls() {
    List->Owner = this;
    List->EditorFont = EditorFont;
    Shown->Disable();
    ApplyBackground();
    List->Clear();
    if (Values)
        for (const std::wstring& v : *Values) List->Append(Wx(v));
    EnsureBlankEntry();
    int start = 0;
    for (int i = 0; i < List->GetCount() && !Chosen.empty(); ++i)
        if (Std(List->GetString(i)) == Chosen) {
            start = i;
            break;
        }
    // A text no entry holds stays the answer until the user picks: the
    // first entry shown selected would otherwise overwrite it on OK.
    m_keepChosen = start >= List->GetCount() || Std(List->GetString(start)) != Chosen;
    m_picked = false;
    m_startSelection = start;
    List->Select(start);
    OnSelectionChanged();
    List->SetFocus();
}

void CValuesDlg::EnsureBlankEntry() {
    const int count = List->GetCount();
    if (count > 0 && List->GetString(count - 1).empty()) return;
    // Only the entries: the caller's list is written on OK alone.
    List->Append(wxString());
}

void CValuesDlg::OnListChanged() {
    m_picked = true;
    EnsureBlankEntry();
}

void CValuesDlg::OnSelectionChanged() { Shown->ChangeValue(List->GetString(List->GetSelection())); }

void CValuesDlg::OnUp() {
    m_picked = true;
    const int selection = List->GetSelection();
    if (selection <= 0) return;
    List->MoveEntry(-1);
    OnSelectionChanged();
}

void CValuesDlg::OnDown() {
    m_picked = true;
    const int selection = List->GetSelection();
    if (selection < 0 || selection >= List->GetCount() - 1) return;
    List->MoveEntry(+1);
    OnSelectionChanged();
}

void CValuesDlg::OnInsert() {
    m_picked = true;
    List->InsertEntry();
    OnSelectionChanged();
}

void CValuesDlg::OnDelete() {
    m_picked = true;
    const int selection = List->GetSelection();
    if (selection < 0) return;
    List->Delete(selection);
    EnsureBlankEntry();
    List->Select(std::min(selection, List->GetCount() - 1));
    OnSelectionChanged();
}

std::vector<std::wstring> CValuesDlg::Entries() const {
    std::vector<std::wstring> entries;
    for (int i = 0; i < List->GetCount(); ++i) entries.push_back(Std(List->GetString(i)));
    return entries;
}

void CValuesDlg::OnOk() {
    if (List->IsEditing()) List->EndEdit(true, -1);
    const int selection = List->GetSelection();
    const bool picked = m_picked || selection != m_startSelection;
    if (selection >= 0 && (picked || !m_keepChosen)) Chosen = Std(List->GetString(selection));
    if (Values) *Values = StoredValueList(Entries());
    FinishDialog(*this, wxID_OK);
}

// --- A new target ---

CTargetDlg::CTargetDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, "Target") {
    Edit = new wxTextCtrl(this, IdName, wxString(), wxDefaultPosition, wxSize(FromDIP(260), -1));
    OptionBox = new wxCheckBox(this, IdOption, "Active target");
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxBOTTOM, 4);
    body->Add(Edit, 0, wxEXPAND | wxBOTTOM, 8);
    body->Add(OptionBox);
    FinishLayout(*this, body, &CTargetDlg::OnOk);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
}

void CTargetDlg::InitControls() {
    ApplyBackground();
    Edit->ChangeValue(Wx(Name));
    OptionBox->SetValue(Option);
    FocusAll(Edit);
}

void CTargetDlg::OnOk() {
    Name = Std(Edit->GetValue());
    Option = OptionBox->GetValue();
    FinishDialog(*this, wxID_OK);
}

// --- The views' questions ---

bool CWxValueDialogs::AskValue(CValueQuestion& q) {
    CFilterValueDlg dialog(OwnerOr(q.Parent));
    dialog.Value = q.Value;
    dialog.Prompt = q.Prompt;
    dialog.Caption = q.Caption;
    dialog.CheckCaption = q.CheckCaption;
    dialog.Checked = q.Checked;
    dialog.HideCheck = q.HideCheck;
    if (dialog.ShowModal() != wxID_OK) return false;
    q.Value = dialog.Value;
    q.Checked = dialog.Checked;
    return true;
}

bool CWxValueDialogs::EditText(wxWindow* parent, const std::wstring& caption, std::wstring& text) {
    CMultiLineEditDlg dialog(OwnerOr(parent));
    dialog.Caption = caption;
    dialog.Text = text;
    if (dialog.ShowModal() != wxID_OK) return false;
    text = dialog.Text;
    return true;
}

bool CWxValueDialogs::AskBetween(CBetweenQuestion& q) {
    CVexoBetweenDlg dialog(OwnerOr(q.Parent));
    dialog.DateMode = q.DateMode;
    dialog.From = q.From;
    dialog.To = q.To;
    if (dialog.ShowModal() != wxID_OK) return false;
    if (q.DateMode) {
        q.From = dialog.From;
        q.To = dialog.To;
    } else {
        q.FromText = dialog.FromText;
        q.ToText = dialog.ToText;
    }
    return true;
}

bool CWxValueDialogs::AskDateTime(wxWindow* parent, const std::wstring& caption, TimeValue& time) {
    CSelectDateDlg dialog(OwnerOr(parent), caption);
    dialog.Time = time;
    if (dialog.ShowModal() != wxID_OK) return false;
    time = dialog.Time;
    return true;
}

bool CWxValueDialogs::AskPeriod(wxWindow* parent, TimeValue& start, TimeValue& end) {
    CPeriodDlg dialog(OwnerOr(parent));
    dialog.Start = start;
    dialog.End = end;
    if (dialog.ShowModal() != wxID_OK) return false;
    start = dialog.Start;
    end = dialog.End;
    return true;
}

bool CWxValueDialogs::EditValues(wxWindow* parent, std::vector<std::wstring>* values, std::wstring* chosen,
                                 const wxFont* font) {
    // The dialog works on a copy: Cancel leaves the caller's list as it was.
    std::vector<std::wstring> copy;
    if (values) copy = *values;
    CValuesDlg dialog(OwnerOr(parent));
    dialog.Values = values ? &copy : nullptr;
    dialog.EditorFont = font;
    if (chosen) dialog.Chosen = *chosen;
    if (dialog.ShowModal() != wxID_OK) return false;
    if (values) *values = copy;
    if (chosen) *chosen = dialog.Chosen;
    return true;
}

bool CWxValueDialogs::AskTarget(CTargetQuestion& q) {
    CTargetDlg dialog(OwnerOr(q.Parent));
    dialog.Name = q.Name;
    dialog.Option = q.Option;
    if (dialog.ShowModal() != wxID_OK) return false;
    q.Name = dialog.Name;
    q.Option = dialog.Option;
    return true;
}

}  // namespace lumora

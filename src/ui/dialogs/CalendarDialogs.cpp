#include "ui/dialogs/CalendarDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/colordlg.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "model/calendars/CalendarFile.h"
#include "ui/dialogs/DateTimePicker.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/BaseGraphics.h"
#include "ui/dialogs/ValueDialogs.h"

namespace lumora {

namespace {

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }
std::wstring Std(const wxString& text) { return text.ToStdWstring(); }

wxWindow* OwnerOr(wxWindow* parent) { return parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr); }

constexpr int kDay = 86400;
constexpr int kWeekdayNames = 57646;
constexpr int kCaptionDefaultTimes = 34294, kTextDefaultNonWorking = 34293, kTextDefaultDay = 597, kTextPeriod = 758;
// The working-times dialog's own labels, 36601 on.
constexpr int kTextCalendarName = 36601, kTextWeekdays = 36602, kTextExceptions = 36603, kTextAdd = 36604, kTextDelete = 36605, kTextPublicHolidays = 36606, kTextImport = 36607, kTextExport = 36608;
constexpr int kTextWeekdayTimes = 36609, kTextName = 36610, kTextFirstDay = 36611, kTextLastDay = 36612, kTextInterval = 36613, kTextNonWorking = 36614, kTextPresets = 36615, kTextFill = 36616;
// 827 is a flag's caption ("Show label"), no name for times.
constexpr int kNameDefaultTimes = 62265, kNameException = 441;

TimeValue DayOf(const wxDateTime& d) {
    if (!d.IsValid()) return 0;
    return TIME::MakeTime(d.GetYear(), static_cast<int>(d.GetMonth()) + 1, d.GetDay());
}

wxDateTime DateOf(TimeValue t) {
    TIME::Fields f;
    if (t <= 0 || !TIME::Split(t, f)) return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.mday), static_cast<wxDateTime::Month>(f.mon), f.year);
}

// A leading decimal integer as the C library reads one: blanks, a sign,
// digits; none gives 0. Kept far inside the 32-bit range.
int64_t LeadingNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) v = std::min<int64_t>(v * 10 + (text[i] - L'0'), 1000000);
    return negative ? -v : v;
}

// A finish for a start: 23:59:59 of the picked day, never before the start;
// one not after the start ends the start's day.
TimeValue FinishFor(TimeValue start, TimeValue pickedDay) {
    TimeValue finish = std::max(pickedDay + kDay - 1, start);
    if (finish <= start) finish = TIME::DayStart(start) + kDay - 1;
    return finish;
}

}  // namespace

// --- Time texts ---

std::wstring CCalendarTimesDlg::FormatTime(int32_t seconds) {
    if (seconds == 0) return {};
    if (seconds == kStoredMidnight) seconds = kDay;
    return Format(L"%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

int32_t CCalendarTimesDlg::ParseTime(const std::wstring& text) {
    int64_t parts[3] = {0, 0, 0};
    size_t from = 0;
    for (int p = 0; p < 3; ++p) {
        const size_t colon = text.find(L':', from);
        parts[p] = LeadingNumber(text.substr(from, colon == std::wstring::npos ? std::wstring::npos : colon - from));
        if (colon == std::wstring::npos) break;
        from = colon + 1;
    }
    const int64_t seconds = (parts[0] * 60 + parts[1]) * 60 + parts[2];
    // A day's interval lies within the day: a typed time outside it would
    // reach the work-time arithmetic as no stored day can.
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, kDay));
}

int CCalendarTimesDlg::SpinPosition(int32_t seconds, bool end) {
    if (seconds < 0) return 0;
    if (end && (seconds == kStoredMidnight || seconds > kDay)) return kDay / kSpinStep;
    return std::min(seconds, kDay) / kSpinStep;
}

// --- The dialog ---

CCalendarTimesDlg::CCalendarTimesDlg(wxWindow* parent) : CVexoDlg(parent, kTemplate, Wx(LoadResText(729))) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    CalendarNameLabel = new wxStaticText(this, wxID_ANY, Wx(LoadResText(kTextCalendarName)));
    nameRow->Add(CalendarNameLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    CalendarName = new wxTextCtrl(this, IdCalendarName, wxString(), wxDefaultPosition, wxSize(FromDIP(260), -1));
    nameRow->Add(CalendarName, 1);
    top->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 8);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    WeekdaysRadio = new wxRadioButton(this, IdWeekdays, Wx(LoadResText(kTextWeekdays)), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    ExceptionsRadio = new wxRadioButton(this, IdExceptions, Wx(LoadResText(kTextExceptions)));
    left->Add(WeekdaysRadio, 0, wxBOTTOM, 2);
    left->Add(ExceptionsRadio, 0, wxBOTTOM, 6);
    List = new wxListBox(this, IdList, wxDefaultPosition, wxSize(FromDIP(220), FromDIP(260)));
    left->Add(List, 1, wxEXPAND | wxBOTTOM, 6);
    auto* listButtons = new wxGridSizer(2, 4, 4);
    AddButton = new wxButton(this, IdAdd, Wx(LoadResText(kTextAdd)));
    DeleteButton = new wxButton(this, IdDelete, Wx(LoadResText(kTextDelete)));
    DeleteAllButton = new wxButton(this, IdDeleteAll, Wx(LoadResText(34365)));
    HolidaysButton = new wxButton(this, IdHolidays, Wx(LoadResText(kTextPublicHolidays)));
    ImportButton = new wxButton(this, IdImport, Wx(LoadResText(kTextImport)));
    ExportButton = new wxButton(this, IdExport, Wx(LoadResText(kTextExport)));
    for (wxButton* b : {AddButton, DeleteButton, DeleteAllButton, HolidaysButton, ImportButton, ExportButton})
        listButtons->Add(b, 0, wxEXPAND);
    left->Add(listButtons, 0, wxEXPAND);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 12);

    auto* right = new wxBoxSizer(wxVERTICAL);
    WeekdayLabel = new wxStaticText(this, IdWeekdayLabel, Wx(LoadResText(kTextWeekdayTimes)));
    right->Add(WeekdayLabel, 0, wxBOTTOM, 6);
    auto* exceptionGrid = new wxFlexGridSizer(2, 4, 6);
    ExceptionNameLabel = new wxStaticText(this, wxID_ANY, Wx(LoadResText(kTextName)));
    exceptionGrid->Add(ExceptionNameLabel, 0, wxALIGN_CENTER_VERTICAL);
    ExceptionName = new wxTextCtrl(this, IdExceptionName, wxString(), wxDefaultPosition, wxSize(FromDIP(200), -1));
    exceptionGrid->Add(ExceptionName, 1, wxEXPAND);
    FirstDayLabel = new wxStaticText(this, IdFirstDayLabel, Wx(LoadResText(kTextFirstDay)));
    exceptionGrid->Add(FirstDayLabel, 0, wxALIGN_CENTER_VERTICAL);
    FirstDay = new CVexoDateTime(this, IdFirstDay, wxDefaultPosition, wxDefaultSize);
    exceptionGrid->Add(FirstDay, 1, wxEXPAND);
    LastDayLabel = new wxStaticText(this, IdLastDayLabel, Wx(LoadResText(kTextLastDay)));
    exceptionGrid->Add(LastDayLabel, 0, wxALIGN_CENTER_VERTICAL);
    LastDay = new CVexoDateTime(this, IdLastDay, wxDefaultPosition, wxDefaultSize);
    exceptionGrid->Add(LastDay, 1, wxEXPAND);
    exceptionGrid->AddGrowableCol(1);
    right->Add(exceptionGrid, 0, wxEXPAND | wxBOTTOM, 10);

    auto* times = new wxFlexGridSizer(6, 4, 4);
    for (int k = 0; k < 4; ++k) {
        times->Add(new wxStaticText(this, wxID_ANY, Format(LoadResText(kTextInterval), k + 1)), 0, wxALIGN_CENTER_VERTICAL);
        for (int e = 0; e < 2; ++e) {
            const int slot = 2 * k + e;
            Times[slot] = new wxTextCtrl(this, IdFirstStart + slot, wxString(), wxDefaultPosition,
                                         wxSize(FromDIP(80), -1));
            Spins[slot] = new wxSpinButton(this, IdFirstSpin + slot, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            Spins[slot]->SetRange(0, kDay / kSpinStep);
            times->Add(Times[slot], 0, wxALIGN_CENTER_VERTICAL);
            times->Add(Spins[slot], 0, wxALIGN_CENTER_VERTICAL);
            if (e == 0) times->Add(new wxStaticText(this, wxID_ANY, L"\u2013"), 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    right->Add(times, 0, wxBOTTOM, 10);
    auto* dayButtons = new wxBoxSizer(wxHORIZONTAL);
    NonWorkingButton = new wxButton(this, IdNonWorking, Wx(LoadResText(kTextNonWorking)));
    DefaultDayButton = new wxButton(this, IdDefaultDay, L"08:00\u201316:00");
    PresetsButton = new wxButton(this, IdPresets, Wx(LoadResText(kTextPresets) + L" \u25BE"));
    for (wxButton* b : {NonWorkingButton, DefaultDayButton, PresetsButton}) dayButtons->Add(b, 0, wxRIGHT, 4);
    right->Add(dayButtons, 0, wxBOTTOM, 10);
    auto* fillRow = new wxBoxSizer(wxHORIZONTAL);
    FillLabel = new wxStaticText(this, wxID_ANY, Wx(LoadResText(kTextFill)));
    fillRow->Add(FillLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    FillButton = new wxButton(this, IdFill, wxString(), wxDefaultPosition, wxSize(FromDIP(120), FromDIP(28)));
    fillRow->Add(FillButton);
    right->Add(fillRow);
    body->Add(right, 1, wxEXPAND);
    top->Add(body, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(sizer);

    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    WeekdaysRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetMode(true); });
    ExceptionsRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetMode(false); });
    List->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelection(); });
    List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (!Times[0]->IsEnabled()) return;
        Times[0]->SetFocus();
        Times[0]->SelectAll();
    });
    for (int slot = 0; slot < 8; ++slot) {
        Times[slot]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            StoreTimes();
            ShowSelection();
        });
        Spins[slot]->Bind(wxEVT_SPIN, [this, slot](wxSpinEvent& e) { SpinStep(slot, e.GetPosition()); });
    }
    ExceptionName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ExceptionNameChanged(); });
    FirstDay->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { DayChanged(true); });
    LastDay->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { DayChanged(false); });
    AddButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddException(); });
    DeleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteException(); });
    DeleteAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteAllExceptions(); });
    HolidaysButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PublicHolidays(); });
    NonWorkingButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MakeNonWorking(); });
    DefaultDayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MakeDefaultDay(); });
    PresetsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPresets(); });
    FillButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditFill(); });
    ImportButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskImport(); });
    ExportButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskExport(); });
}

void CCalendarTimesDlg::InitControls() {
    ApplyBackground();
    (WeekdayMode ? WeekdaysRadio : ExceptionsRadio)->SetValue(true);
    FillList();
    if (DefaultTimes) {
        SetTitle(Wx(LoadResText(kCaptionDefaultTimes)));
        NonWorkingButton->SetLabel(Wx(LoadResText(kTextDefaultNonWorking)));
        DefaultDayButton->SetLabel(Wx(LoadResText(kTextDefaultDay)));
        ExceptionsRadio->SetLabel(Wx(LoadResText(kTextPeriod)));
        CalendarName->Hide();
        CalendarNameLabel->Hide();
        CalendarName->Disable();
    } else if (WorkWeekOnly) {
        CalendarName->Hide();
        CalendarNameLabel->Hide();
        CalendarName->Disable();
        ExceptionsRadio->Hide();
        ExceptionsRadio->Disable();
    } else {
        CalendarName->ChangeValue(Wx(Calendar.Name));
    }
    if (Preselected >= 0 && PreselectionCheck >= 0) {
        Select(Preselected);
        ShowSelection();
        m_locked = true;
        for (wxWindow* w : std::initializer_list<wxWindow*>{List, AddButton, DeleteButton, HolidaysButton, DeleteAllButton,
                                                            CalendarName, WeekdaysRadio, ExceptionsRadio})
            w->Disable();
    } else {
        List->SetSelection(wxNOT_FOUND);
    }
    Layout();
}

int CCalendarTimesDlg::Selection() const {
    const int s = List ? List->GetSelection() : wxNOT_FOUND;
    if (s < 0) return -1;
    const int count = WeekdayMode ? 7 : Calendar.GetExceptionCount();
    return s < count ? s : -1;
}

void CCalendarTimesDlg::Select(int index) {
    if (index >= 0 && index < static_cast<int>(List->GetCount())) List->SetSelection(index);
    else List->SetSelection(wxNOT_FOUND);
}

CWorkDay* CCalendarTimesDlg::SelectedDay() {
    const int s = Selection();
    if (s < 0) return nullptr;
    return WeekdayMode ? &Calendar.WorkWeek.Days[s + 1] : &Calendar.GetException(s).WorkDay;
}

CHoliday* CCalendarTimesDlg::SelectedException() {
    const int s = Selection();
    return s >= 0 && !WeekdayMode ? &Calendar.GetException(s) : nullptr;
}

void CCalendarTimesDlg::ShowExceptionControls(bool show) {
    for (wxWindow* w : std::initializer_list<wxWindow*>{ExceptionNameLabel, ExceptionName, FirstDayLabel, LastDayLabel, FirstDay,
                                                        LastDay, FillLabel, FillButton})
        w->Show(show);
}

void CCalendarTimesDlg::FillList() {
    wxArrayString items;
    if (WeekdayMode) {
        WeekdayLabel->Show();
        ShowExceptionControls(false);
        for (wxButton* b : {AddButton, DeleteButton, DeleteAllButton, HolidaysButton}) b->Disable();
        for (int d = 0; d < 7; ++d) items.Add(Wx(LoadResText(kWeekdayNames + d)));
    } else {
        WeekdayLabel->Hide();
        const int n = Calendar.GetExceptionCount();
        ShowExceptionControls(n > 0);
        if (!m_locked) {
            for (wxButton* b : {AddButton, DeleteAllButton, HolidaysButton}) b->Enable();
            DeleteButton->Enable(n > 0);
        }
        for (int i = 0; i < n; ++i) items.Add(Wx(Calendar.GetException(i).Name));
    }
    List->Set(items);
    Layout();
}

void CCalendarTimesDlg::ShowSelection(const CWorkDay* preset) {
    CWorkDay* day = SelectedDay();
    if (!day) return;
    if (CHoliday* e = SelectedException()) {
        if (Std(ExceptionName->GetValue()) != e->Name) ExceptionName->ChangeValue(Wx(e->Name));
        FirstDay->SetDate(DateOf(e->StartDate));
        LastDay->SetDate(DateOf(e->FinishDate));
    }
    const CWorkDay& shown = preset ? *preset : *day;
    for (int k = 0; k < 4; ++k) {
        Times[2 * k]->ChangeValue(Wx(FormatTime(shown.Start[k])));
        Times[2 * k + 1]->ChangeValue(Wx(FormatTime(shown.End[k])));
        Spins[2 * k]->SetValue(SpinPosition(shown.Start[k], false));
        Spins[2 * k + 1]->SetValue(SpinPosition(shown.End[k], true));
    }
    PaintFillButton();
}

void CCalendarTimesDlg::StoreTimes() {
    CWorkDay* day = SelectedDay();
    if (!day) return;
    if (CHoliday* e = SelectedException()) {
        const TimeValue start = DayOf(FirstDay->GetDate());
        if (start > 0 && !(e->FinishDate != 0 && start > e->FinishDate)) e->StartDate = start;
        const TimeValue last = DayOf(LastDay->GetDate());
        if (last > 0) e->FinishDate = FinishFor(e->StartDate, last);
    }
    for (int k = 0; k < 4; ++k) {
        day->Start[k] = ParseTime(Std(Times[2 * k]->GetValue()));
        day->End[k] = ParseTime(Std(Times[2 * k + 1]->GetValue()));
    }
    day->CalcWorkTime();
    for (int k = 0; k < 4; ++k) {
        Spins[2 * k]->SetValue(SpinPosition(day->Start[k], false));
        Spins[2 * k + 1]->SetValue(SpinPosition(day->End[k], true));
    }
    if (WeekdayMode) Calendar.WorkWeek.CalcWorkTimes();
    else Calendar.OnExceptionChanged();
}

void CCalendarTimesDlg::SetMode(bool weekdays) {
    WeekdayMode = weekdays;
    FillList();
    Select(0);
    ShowSelection();
}

void CCalendarTimesDlg::SpinStep(int slot, int position) {
    if (slot < 0 || slot >= 8) return;
    Times[slot]->ChangeValue(Wx(FormatTime(position * kSpinStep)));
    StoreTimes();
}

void CCalendarTimesDlg::ExceptionNameChanged() {
    CHoliday* e = SelectedException();
    if (!e) return;
    const int s = Selection();
    e->Name = Std(ExceptionName->GetValue());
    List->SetString(static_cast<unsigned>(s), Wx(e->Name));
    Select(s);
}

void CCalendarTimesDlg::DayChanged(bool first) {
    CHoliday* e = SelectedException();
    if (!e) return;
    if (first) {
        const TimeValue start = DayOf(FirstDay->GetDate());
        if (start > 0) {
            e->StartDate = start;
            if (e->FinishDate < e->StartDate) e->FinishDate = e->StartDate + kDay - 1;
        }
    } else {
        const TimeValue last = DayOf(LastDay->GetDate());
        if (last > 0) e->FinishDate = FinishFor(e->StartDate, last);
    }
    Calendar.OnExceptionChanged();
    // The list stays in date order: a new start moves the entry to its
    // place, and it stays selected there (sorting moves no exception).
    Calendar.BuildExceptionIndex();
    FillList();
    int at = -1;
    for (int i = 0; i < Calendar.GetExceptionCount() && at < 0; ++i)
        if (&Calendar.GetException(i) == e) at = i;
    Select(at);
    FirstDay->SetDate(DateOf(e->StartDate));
    LastDay->SetDate(DateOf(e->FinishDate));
}

void CCalendarTimesDlg::AddException() {
    if (WeekdayMode) return;
    CHoliday h;
    h.Name = LoadResText(DefaultTimes ? kNameDefaultTimes : kNameException);
    const TimeValue today = TIME::DayStart(TIME::Now());
    h.StartDate = today;
    h.FinishDate = today + kDay - 1;
    h.Fill = Options().HolidayFill;
    h.WorkDay.Clear();
    Calendar.InsertException(h);
    Calendar.BuildExceptionIndex();
    FillList();
    int found = -1;
    for (int i = 0; i < Calendar.GetExceptionCount() && found < 0; ++i) {
        const CHoliday& x = Calendar.GetException(i);
        if (x.StartDate == h.StartDate && x.FinishDate == h.FinishDate) found = i;
    }
    Select(found);
    ShowSelection();
}

void CCalendarTimesDlg::DeleteException() {
    const int s = Selection();
    if (s < 0 || WeekdayMode) return;
    Calendar.Exceptions.RemoveAt(s);
    Calendar.OnExceptionChanged();
    FillList();
    const int n = Calendar.GetExceptionCount();
    Select(s < n ? s : n - 1);
    ShowSelection();
}

void CCalendarTimesDlg::DeleteAllExceptions() {
    Calendar.Exceptions.RemoveAll();
    Calendar.OnExceptionChanged();
    FillList();
    Select(0);
    ShowSelection();
}

void CCalendarTimesDlg::PublicHolidays() {
    Calendar.Exceptions.RemoveAll();
    Calendar.AddFinnishHolidays();
    FillList();
    Select(0);
    ShowSelection();
}

void CCalendarTimesDlg::MakeNonWorking() {
    CWorkDay* day = SelectedDay();
    if (!day) return;
    day->Clear();
    if (WeekdayMode) Calendar.WorkWeek.CalcWorkTimes();
    else Calendar.OnExceptionChanged();
    ShowSelection();
}

void CCalendarTimesDlg::MakeDefaultDay() {
    CWorkDay* day = SelectedDay();
    if (!day) return;
    day->SetSingleInterval(28800, 57600);
    if (WeekdayMode) Calendar.WorkWeek.CalcWorkTimes();
    else Calendar.OnExceptionChanged();
    ShowSelection();
}

void CCalendarTimesDlg::ApplyPreset(int index) {
    const auto& presets = Options().WorkTimes;
    if (index < 0 || static_cast<size_t>(index) >= presets.size() || !SelectedDay()) return;
    ShowSelection(&presets[static_cast<size_t>(index)].Day);
    StoreTimes();
    ShowSelection();
}

void CCalendarTimesDlg::ShowPresets() {
    const auto& presets = Options().WorkTimes;
    wxMenu menu;
    for (size_t i = 0; i < presets.size(); ++i) menu.Append(kFirstPreset + static_cast<int>(i), Wx(presets[i].Name));
    if (menu.GetMenuItemCount() == 0) return;
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen >= kFirstPreset) ApplyPreset(chosen - kFirstPreset);
}

void CCalendarTimesDlg::PaintFillButton() {
    CHoliday* e = SelectedException();
    const wxSize size = FillButton->GetSize();
    const int w = std::max(8, size.x - 10), h = std::max(6, size.y - 8);
    wxBitmap picture(w, h);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        if (e) {
            BaseGraphics g(dc);
            // The item rectangle less two pixels on each side.
            e->Fill.FillRect(g, 2, 2, w - 2, h - 2);
        }
    }
    FillButton->SetBitmap(picture);
}

void CCalendarTimesDlg::EditFill() {
    CHoliday* e = SelectedException();
    if (!e) return;
    // The fill's colour; the fill keeps its opacity.
    wxColourData data;
    const Argb c = e->Fill.Kind == 3 ? e->Fill.Color2 : e->Fill.Color1;
    data.SetColour(wxColour(static_cast<unsigned char>((c >> 16) & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                            static_cast<unsigned char>(c & 0xFF)));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxColour picked = dialog.GetColourData().GetColour();
    const float opacity = e->Fill.Opacity;
    e->Fill.SetColor(0xFF000000u | (static_cast<Argb>(picked.Red()) << 16) | (static_cast<Argb>(picked.Green()) << 8) |
                     picked.Blue());
    e->Fill.Opacity = opacity;
    PaintFillButton();
}

bool CCalendarTimesDlg::ImportFile(const std::wstring& path) {
    // The working copy takes the file's events only when the file reads
    // whole; the reader tells the user why not.
    const bool ok = Calendar.ImportICalendar(path);
    FillList();
    return ok;
}

bool CCalendarTimesDlg::ExportFile(const std::wstring& path) {
    if (WriteExceptionsFile(Calendar, path)) return true;
    ShowMessageBox(Format(LoadResText(35690), path), Msg::Ok | Msg::IconError);
    return false;
}

void CCalendarTimesDlg::AskImport() {
    wxFileDialog dialog(this, wxString(), wxString(), "Calendar.ics", "ICalendar files|*.ics|Calendar files|*.cal",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    ImportFile(Std(dialog.GetPath()));
}

void CCalendarTimesDlg::AskExport() {
    wxFileDialog dialog(this, wxString(), wxString(), "*.ics", "iCalendar files (*.ics)|*.ics|All files(*.*)|*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    ExportFile(Std(dialog.GetPath()));
}

void CCalendarTimesDlg::OnOk() {
    // A time typed and left with Enter or OK is taken as leaving the box
    // takes it.
    StoreTimes();
    if (!DefaultTimes && !WorkWeekOnly) Calendar.Name = Std(CalendarName->GetValue());
    FinishDialog(*this, wxID_OK);
}

// --- Hide periods ---

namespace {

constexpr int kQuarters = 1000, kMonths = 2000, kWeeks = 3000;
constexpr int kTextRoot = 110, kTextQuarters = 578, kTextMonths = 579, kTextWeeks = 36, kTextHidePeriods = 752;
constexpr int kTextQuarter = 34879, kTextMonth = 34880, kTextWeek = 34881, kTextUncheckAll = 34365;
constexpr int kAskLostExceptions = 35691;

int MonthNameId(int month) { return month <= 7 ? 120 + month : 374 + month; }

class CPeriodCode : public wxClientData {
public:
    explicit CPeriodCode(int code) : Code(code) {}
    int Code;
};

int CodeOf(const wxTreeListCtrl& tree, wxTreeListItem item) {
    const auto* data = dynamic_cast<const CPeriodCode*>(tree.GetItemData(item));
    return data ? data->Code : 0;
}

}  // namespace

CHidePeriodsDlg::CHidePeriodsDlg(wxWindow* parent)
    : CVexoDlg(parent, kFormTemplate, Wx(LoadResText(kTextHidePeriods))) {
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    Tree = new wxTreeListCtrl(this, IdTree, wxDefaultPosition, wxDefaultSize, wxTL_CHECKBOX | wxTL_3STATE | wxTL_SINGLE);
    Tree->AppendColumn(wxString());
    UncheckAllButton = new wxButton(this, IdUncheckAll, Wx(LoadResText(kTextUncheckAll)));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 4);
    buttons->Add(cancel, 0, wxRIGHT, 16);
    buttons->Add(UncheckAllButton);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Tree, 1, wxEXPAND | wxALL, 4);
    sizer->Add(buttons, 0, wxALL, 4);
    SetSizer(sizer);
    SetSize(FromDIP(wxSize(600, 600)));
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { InitControls(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (OnOk()) FinishDialog(*this, wxID_OK);
    }, wxID_OK);
    UncheckAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UncheckAll(); });
    // A group's box stands for its periods.
    Tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, [this](wxTreeListEvent& e) {
        const wxTreeListItem item = e.GetItem();
        if (CodeOf(*Tree, item) == 0) Tree->CheckItemRecursively(item, Tree->GetCheckedState(item));
        else Tree->UpdateItemParentStateRecursively(item);
    });
}

bool CHidePeriodsDlg::PeriodSpan(int code, int year, TimeValue& start, TimeValue& finish) {
    const int group = code / 1000, n = code % 1000;
    if (group == 1 && n >= 1 && n <= 4) {
        start = TIME::MakeTime(year, 3 * n - 2, 1);
        finish = TIME::EndOfQuarter(start);
    } else if (group == 2 && n >= 1 && n <= 12) {
        start = TIME::MakeTime(year, n, 1);
        finish = TIME::EndOfMonthOf(year, n);
    } else if (group == 3 && n >= 1 && n <= 53) {
        start = TIME::StartOfWeekNumber(year, n);
        finish = start + 7 * kDay - 1;
    } else {
        return false;
    }
    start = TIME::DayStart(start);
    finish = std::max(TIME::DayStart(finish) + kDay - 1, start);
    return true;
}

std::vector<int> CHidePeriodsDlg::Codes() {
    std::vector<int> codes;
    for (int q = 1; q <= 4; ++q) codes.push_back(kQuarters + q);
    for (int m = 1; m <= 12; ++m) codes.push_back(kMonths + m);
    for (int w = 1; w <= 53; ++w) codes.push_back(kWeeks + w);
    return codes;
}

void CHidePeriodsDlg::InitControls() {
    ApplyBackground();
    Tree->DeleteAllItems();
    const CCalendar* cal = Document ? &Document->DocCalendar : nullptr;
    auto hidden = [&](int code) {
        TimeValue a = 0, b = 0;
        if (!cal || !PeriodSpan(code, kFirstYear, a, b)) return false;
        for (int i = 0; i < cal->GetExceptionCount(); ++i) {
            const CHoliday& e = cal->GetException(i);
            if (e.StartDate == a && e.FinishDate == b) return true;
        }
        return false;
    };
    const wxTreeListItem root = Tree->AppendItem(Tree->GetRootItem(), Wx(LoadResText(kTextRoot)));
    struct Group {
        int text, base, count;
    };
    for (const Group& g : {Group{kTextQuarters, kQuarters, 4}, Group{kTextMonths, kMonths, 12}, Group{kTextWeeks, kWeeks, 53}}) {
        const wxTreeListItem group = Tree->AppendItem(root, Wx(LoadResText(g.text)));
        bool any = false;
        for (int n = 1; n <= g.count; ++n) {
            std::wstring text;
            if (g.base == kQuarters) text = Format(L"%s %dQ", LoadResText(kTextQuarter), n);
            else if (g.base == kMonths) text = Format(L"%s %s", LoadResText(kTextMonth), LoadResText(MonthNameId(n)));
            else text = Format(L"%s %d", LoadResText(kTextWeek), n);
            const wxTreeListItem item = Tree->AppendItem(group, Wx(text), -1, -1, new CPeriodCode(g.base + n));
            if (hidden(g.base + n)) {
                Tree->CheckItem(item, wxCHK_CHECKED);
                any = true;
            }
        }
        Tree->UpdateItemParentStateRecursively(Tree->GetFirstChild(group));
        if (any) Tree->Expand(group);
    }
    Tree->Expand(root);
}

wxTreeListItem CHidePeriodsDlg::FindItem(int code) const {
    for (wxTreeListItem item = Tree->GetFirstItem(); item.IsOk(); item = Tree->GetNextItem(item))
        if (CodeOf(*Tree, item) == code) return item;
    return wxTreeListItem();
}

bool CHidePeriodsDlg::IsChecked(int code) const {
    const wxTreeListItem item = FindItem(code);
    return item.IsOk() && Tree->GetCheckedState(item) == wxCHK_CHECKED;
}

void CHidePeriodsDlg::SetChecked(int code, bool checked) {
    const wxTreeListItem item = FindItem(code);
    if (!item.IsOk()) return;
    Tree->CheckItem(item, checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    Tree->UpdateItemParentStateRecursively(item);
}

void CHidePeriodsDlg::UncheckAll() {
    for (wxTreeListItem item = Tree->GetFirstItem(); item.IsOk(); item = Tree->GetNextItem(item))
        Tree->CheckItem(item, wxCHK_UNCHECKED);
}

int CHidePeriodsDlg::CountLostExceptions(std::wstring* example) const {
    if (!Document) return 0;
    const CCalendar& cal = Document->DocCalendar;
    std::vector<std::pair<TimeValue, TimeValue>> periods, checked;
    for (int code : Codes())
        for (int y = kFirstYear; y <= kLastYear; ++y) {
            TimeValue a = 0, b = 0;
            PeriodSpan(code, y, a, b);
            periods.emplace_back(a, b);
            if (IsChecked(code)) checked.emplace_back(a, b);
        }
    if (checked.empty()) return 0;
    std::sort(periods.begin(), periods.end());
    int lost = 0;
    for (int i = 0; i < cal.GetExceptionCount(); ++i) {
        const CHoliday& e = cal.GetException(i);
        if (std::binary_search(periods.begin(), periods.end(), std::pair{e.StartDate, e.FinishDate})) continue;
        const bool inside = std::any_of(checked.begin(), checked.end(), [&](const auto& p) {
            return e.StartDate >= p.first && e.FinishDate <= p.second;
        });
        if (!inside) continue;
        if (lost++ == 0 && example)
            *example = e.Name.empty() ? TIME::Format(e.StartDate, L"%d.%m.%Y") : e.Name + L", " + TIME::Format(e.StartDate, L"%d.%m.%Y");
    }
    return lost;
}

void CHidePeriodsDlg::Apply() {
    if (!Document) return;
    CCalendar& cal = Document->DocCalendar;
    for (int code : Codes()) {
        const bool checked = IsChecked(code);
        for (int y = kFirstYear; y <= kLastYear; ++y) {
            CHoliday h;
            PeriodSpan(code, y, h.StartDate, h.FinishDate);
            if (checked) {
                h.WorkDay.CalcWorkTime();
                cal.InsertException(h);
                cal.BuildExceptionIndex();
            } else {
                cal.RemoveException(h);
            }
        }
    }
    cal.BuildExceptionIndex();
    cal.WorkWeek.CalcWorkTimes();
    cal.RecalcWorkTimes();
}

bool CHidePeriodsDlg::OnOk() {
    std::wstring example;
    const int lost = CountLostExceptions(&example);
    if (lost > 0 &&
        ShowMessageBox(Format(LoadResText(kAskLostExceptions), lost, example), Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return false;
    Apply();
    return true;
}

// --- The seam ---

bool CWxCalendarDialogs::EditCalendarTimes(const CCalendarTimesRequest& request) {
    if (!request.Calendar) return false;
    CCalendarTimesDlg dialog(OwnerOr(request.Parent));
    dialog.Calendar.CopyFrom(*request.Calendar);
    dialog.WeekdayMode = request.WeekdayMode;
    dialog.WorkWeekOnly = request.WorkWeekOnly;
    dialog.DefaultTimes = request.DefaultTimes;
    dialog.Preselected = request.Preselected;
    dialog.PreselectionCheck = request.PreselectionCheck;
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK) return false;
    request.Calendar->CopyFrom(dialog.Calendar);
    return true;
}

bool CWxCalendarDialogs::HidePeriods(wxWindow* parent, CVexoDoc& doc) {
    CHidePeriodsDlg dialog(OwnerOr(parent));
    dialog.Document = &doc;
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace lumora

#include "views/docview/TimeDialogs.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/generic/calctrlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cwchar>

#include "model/calendars/WorkWeek.h"
#include "model/core/Time.h"
#include "model/core/WorkDay.h"

namespace lumora {

bool AskDate(wxWindow* parent, const std::wstring& title, TimeValue& date) {
    wxDialog dialog(parent, wxID_ANY, wxString(title.c_str()));
    auto* calendar = new wxGenericCalendarCtrl(&dialog, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                               wxCAL_MONDAY_FIRST | wxCAL_SHOW_WEEK_NUMBERS);
    TIME::Fields f;
    if (date > 0 && TIME::Split(date, f))
        calendar->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.mday), static_cast<wxDateTime::Month>(f.mon), f.year));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(calendar, 1, wxEXPAND | wxALL, 6);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizerAndFit(sizer);
    // The arrows move the day at once; Enter (or a double click on a day)
    // takes it.
    calendar->SetFocus();
    calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [&dialog](wxCalendarEvent&) { dialog.EndModal(wxID_OK); });
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxDateTime d = calendar->GetDate();
    date = TIME::MakeTime(d.GetYear(), static_cast<int>(d.GetMonth()) + 1, d.GetDay());
    return true;
}

namespace {
std::wstring Trimmed(const std::wstring& text) {
    const size_t a = text.find_first_not_of(L" \t");
    if (a == std::wstring::npos) return {};
    return text.substr(a, text.find_last_not_of(L" \t") - a + 1);
}

// "h", "h:mm" or "h:mm:ss" (one or two digits each, at most 24:00): the
// seconds of the day; -1 when the text is no clock time.
int32_t ClockSeconds(const std::wstring& text) {
    const std::wstring t = Trimmed(text);
    int32_t fields[3] = {0, 0, 0};
    int count = 0, digits = 0;
    for (const wchar_t c : t) {
        if (c == L':') {
            if (digits == 0 || ++count == 3) return -1;
            digits = 0;
        } else if (c >= L'0' && c <= L'9' && digits < 2) {
            fields[count] = fields[count] * 10 + (c - L'0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (digits == 0 || fields[1] > 59 || fields[2] > 59) return -1;
    const int32_t seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
    return seconds > 86400 ? -1 : seconds;
}
}  // namespace

bool ParseDayIntervals(const std::wstring& text, int32_t (&start)[4], int32_t (&end)[4]) {
    int32_t s[4] = {0, 0, 0, 0}, e[4] = {0, 0, 0, 0};
    int count = 0;
    int32_t previous = 0;
    for (size_t from = 0; from <= text.size();) {
        const size_t to = std::min(text.find_first_of(L",;", from), text.size());
        const std::wstring part = Trimmed(text.substr(from, to - from));
        from = to + 1;
        if (part.empty()) continue;
        const size_t dash = part.find(L'-');
        if (dash == std::wstring::npos || count == 4) return false;
        const int32_t a = ClockSeconds(part.substr(0, dash)), b = ClockSeconds(part.substr(dash + 1));
        if (a < previous || b <= a || b > 86400) return false;
        s[count] = a;
        e[count] = b;
        previous = b;
        ++count;
    }
    for (int k = 0; k < 4; ++k) {
        start[k] = s[k];
        end[k] = e[k];
    }
    return true;
}

std::wstring FormatDayIntervals(const int32_t (&start)[4], const int32_t (&end)[4]) {
    std::wstring out;
    auto clock = [](int32_t seconds) {
        // A stored end of the day's last second is midnight.
        if (seconds >= 86399) seconds = 86400;
        wchar_t buffer[16];
        std::swprintf(buffer, 16, L"%02d:%02d", seconds / 3600, seconds / 60 % 60);
        return std::wstring(buffer);
    };
    for (int k = 0; k < 4; ++k) {
        if (start[k] == 0 && end[k] == 0) continue;
        if (!out.empty()) out += L", ";
        out += clock(start[k]) + L"-" + clock(end[k]);
    }
    return out;
}

bool EditWorkingTimes(wxWindow* parent, const std::wstring& title, CWorkWeek& week) {
    wxDialog dialog(parent, wxID_ANY, wxString(title.c_str()));
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    std::array<wxTextCtrl*, 7> lines{};
    for (int d = 0; d < 7; ++d) {
        const auto weekday = static_cast<wxDateTime::WeekDay>((d + 1) % 7);
        grid->Add(new wxStaticText(&dialog, wxID_ANY, wxDateTime::GetWeekDayName(weekday)), 0, wxALIGN_CENTER_VERTICAL);
        const CWorkDay& day = week.Days[d + 1];
        lines[static_cast<size_t>(d)] = new wxTextCtrl(&dialog, wxID_ANY, wxString(FormatDayIntervals(day.Start, day.End).c_str()),
                                                       wxDefaultPosition, wxSize(220, -1), wxTE_PROCESS_ENTER);
        grid->Add(lines[static_cast<size_t>(d)], 1, wxEXPAND);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizerAndFit(sizer);
    // OK (or Enter in a line) only when every line reads; the line that
    // does not gets the focus.
    int32_t starts[7][4] = {}, ends[7][4] = {};
    auto accept = [&] {
        for (int d = 0; d < 7; ++d) {
            wxTextCtrl* line = lines[static_cast<size_t>(d)];
            if (!ParseDayIntervals(line->GetValue().ToStdWstring(), starts[d], ends[d])) {
                wxMessageBox(line->GetValue() + "\n08:00-12:00, 13:00-17:00", dialog.GetTitle(), wxOK | wxICON_WARNING,
                             &dialog);
                line->SetFocus();
                line->SelectAll();
                return;
            }
        }
        dialog.EndModal(wxID_OK);
    };
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        if (event.GetId() == wxID_OK) accept();
        else event.Skip();
    });
    dialog.Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) { accept(); });
    lines[0]->SetFocus();
    if (dialog.ShowModal() != wxID_OK) return false;
    for (int d = 0; d < 7; ++d) {
        CWorkDay& day = week.Days[d + 1];
        day.Clear();
        for (int k = 0; k < 4; ++k) {
            day.Start[k] = starts[d][k];
            day.End[k] = ends[d][k];
        }
        day.CalcWorkTime();
    }
    week.CalcWorkTimes();
    return true;
}

}  // namespace lumora

#include "ui/dialogs/DateTimePicker.h"

#include <wx/calctrl.h>
#include <wx/menu.h>

#include <ctime>

#include "platform/Resources.h"
#include "ui/dialogs/DialogDates.h"

namespace lumora {

namespace {
constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

wxDateTime DayOf(TimeValue time) {
    const time_t midnight = static_cast<time_t>(FloorDiv(time, kDay) * kDay);
    std::tm tm{};
    gmtime_r(&midnight, &tm);
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(tm.tm_mday), static_cast<wxDateTime::Month>(tm.tm_mon),
                      tm.tm_year + 1900);
}

TimeValue MidnightOf(const wxDateTime& d) {
    std::tm tm{};
    tm.tm_year = d.GetYear() - 1900;
    tm.tm_mon = d.GetMonth();
    tm.tm_mday = d.GetDay();
    return static_cast<TimeValue>(timegm(&tm));
}
}  // namespace

// The drop-down month: a click on a day picks it; paging through the months
// picks nothing.
class CDatePopup : public wxCalendarCtrl, public wxComboPopup {
public:
    explicit CDatePopup(CVexoDateTime& owner) : m_owner(owner) {}
    bool Create(wxWindow* parent) override {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxCAL_MONDAY_FIRST | wxCAL_SHOW_SURROUNDING_WEEKS | wxCAL_SHOW_WEEK_NUMBERS))
            return false;
        Bind(wxEVT_CALENDAR_PAGE_CHANGED, [this](wxCalendarEvent&) { m_paged = true; });
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& e) {
            if (m_paged || !IsShownOnScreen()) {
                m_paged = false;
                return;
            }
            Pick(e.GetDate());
        });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent& e) { Pick(e.GetDate()); });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString&) override {}
    wxString GetStringValue() const override { return m_owner.GetTextCtrl() ? m_owner.GetTextCtrl()->GetValue() : wxString(); }
    void OnPopup() override {
        m_paged = false;
        wxCalendarCtrl::SetDate(m_owner.IsBlank() ? wxDateTime::Today() : m_owner.GetDate());
        m_paged = false;
    }
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = GetBestSize();
        return wxSize(std::max(best.x, minWidth), best.y);
    }

private:
    void Pick(const wxDateTime& day) {
        Dismiss();
        m_owner.Pick(day);
    }
    CVexoDateTime& m_owner;
    bool m_paged = false;
};

CVexoDateTime::CVexoDateTime(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxComboCtrl(parent, id, wxEmptyString, pos, size) {
    m_popup = new CDatePopup(*this);
    SetPopupControl(m_popup);
    // Wide enough for the longest date of the pattern.
    const wxSize text = GetTextExtent(wxString(DialogDateText(MidnightOf(wxDateTime(28, wxDateTime::Dec, 2088)))));
    SetMinSize(wxSize(std::max(size.x, text.x + 48), -1));
    Bind(wxEVT_TEXT, &CVexoDateTime::OnText, this);
    BindParts(this);
}

void CVexoDateTime::BindParts(wxWindow* w) {
    // The field is made of parts; the keys and the menu come to whichever
    // has the focus.
    w->Bind(wxEVT_KEY_DOWN, &CVexoDateTime::OnKeyDown, this);
    w->Bind(wxEVT_CONTEXT_MENU, &CVexoDateTime::OnContextMenu, this);
    w->Bind(wxEVT_KILL_FOCUS, &CVexoDateTime::OnLeave, this);
    for (wxWindow* child : w->GetChildren()) BindParts(child);
}

wxCalendarCtrl* CVexoDateTime::GetCalendar() const { return m_popup; }

void CVexoDateTime::ShowDay() {
    m_showing = true;
    SetText(m_day.IsValid() ? wxString(DialogDateText(MidnightOf(m_day))) : wxString());
    m_showing = false;
}

void CVexoDateTime::SetDate(const wxDateTime& day) {
    m_day = day.IsValid() ? wxDateTime(day.GetDay(), day.GetMonth(), day.GetYear()) : wxDateTime();
    ShowDay();
}

void CVexoDateTime::SetTimeValue(TimeValue time) {
    if (time <= 0) {
        m_timeOfDay = 0;
        SetDate(wxInvalidDateTime);
        return;
    }
    m_timeOfDay = time - FloorDiv(time, kDay) * kDay;
    SetDate(DayOf(time));
}

TimeValue CVexoDateTime::GetTimeValue() const { return m_day.IsValid() ? MidnightOf(m_day) + m_timeOfDay : 0; }

void CVexoDateTime::Notify() {
    wxDateEvent event(this, m_day.IsValid() ? m_day : wxInvalidDateTime, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

void CVexoDateTime::Pick(const wxDateTime& day) {
    SetDate(day);
    Notify();
}

void CVexoDateTime::ClearDate(bool notify) {
    SetTimeValue(0);
    if (notify) Notify();
}

void CVexoDateTime::OnText(wxCommandEvent& event) {
    event.Skip();
    if (m_showing) return;
    const std::wstring text = GetTextCtrl() ? GetTextCtrl()->GetValue().ToStdWstring() : std::wstring();
    // A half-typed date changes nothing until it reads as a day.
    if (text.find_first_not_of(L" ") == std::wstring::npos) {
        if (!m_day.IsValid()) return;
        m_day = wxDateTime();
        Notify();
        return;
    }
    const TimeValue day = ParseDialogDate(text, false);
    if (day <= 0) return;
    const wxDateTime typed = DayOf(day);
    if (m_day.IsValid() && typed.IsSameDate(m_day)) return;
    m_day = typed;
    Notify();
}

void CVexoDateTime::OnLeave(wxFocusEvent& event) {
    event.Skip();
    const std::wstring text = GetTextCtrl() ? GetTextCtrl()->GetValue().ToStdWstring() : std::wstring();
    const TimeValue day = text.empty() ? 0 : ParseDialogDate(text, true);
    if (day > 0 && !(m_day.IsValid() && DayOf(day).IsSameDate(m_day))) {
        m_day = DayOf(day);
        Notify();
    }
    // What was typed shows as the day it was read as.
    ShowDay();
}

void CVexoDateTime::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE && !event.HasAnyModifiers()) {
        ClearDate(true);
        return;
    }
    event.Skip();
}

void CVexoDateTime::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    const std::wstring text = LoadResString(kClearDateText);
    menu.Append(IdClearDate, text.empty() ? wxString(L"No date") : wxString(text.c_str()));
    if (GetPopupMenuSelectionFromUser(menu) == IdClearDate) ClearDate(true);
}

}  // namespace lumora

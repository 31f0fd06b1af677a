#include "ui/dialogs/DateTimePicker.h"

#include <wx/menu.h>

#include <ctime>

#include "platform/Resources.h"

namespace lumora {

namespace {
constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
}  // namespace

CVexoDateTime::CVexoDateTime(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxDatePickerCtrl(parent, id, wxDefaultDateTime, pos, size, wxDP_DROPDOWN | wxDP_ALLOWNONE | wxDP_SHOWCENTURY) {
    BindParts(this);
}

void CVexoDateTime::BindParts(wxWindow* w) {
    // The picker is made of parts; the keys and the menu come to whichever
    // has the focus.
    w->Bind(wxEVT_KEY_DOWN, &CVexoDateTime::OnKeyDown, this);
    w->Bind(wxEVT_CONTEXT_MENU, &CVexoDateTime::OnContextMenu, this);
    for (wxWindow* child : w->GetChildren()) BindParts(child);
}

void CVexoDateTime::SetTimeValue(TimeValue time) {
    if (time <= 0) {
        m_timeOfDay = 0;
        SetValue(wxInvalidDateTime);
        return;
    }
    const int64_t day = FloorDiv(time, kDay);
    m_timeOfDay = time - day * kDay;
    const time_t midnight = static_cast<time_t>(day * kDay);
    std::tm tm{};
    gmtime_r(&midnight, &tm);
    SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(tm.tm_mday), static_cast<wxDateTime::Month>(tm.tm_mon),
                        tm.tm_year + 1900));
}

TimeValue CVexoDateTime::GetTimeValue() const {
    const wxDateTime d = GetValue();
    if (!d.IsValid()) return 0;
    std::tm tm{};
    tm.tm_year = d.GetYear() - 1900;
    tm.tm_mon = d.GetMonth();
    tm.tm_mday = d.GetDay();
    const int64_t midnight = static_cast<int64_t>(timegm(&tm));
    return midnight + m_timeOfDay;
}

void CVexoDateTime::ClearDate(bool notify) {
    SetTimeValue(0);
    if (!notify) return;
    wxDateEvent event(this, wxInvalidDateTime, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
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

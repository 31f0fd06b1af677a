// A date field of the dialogs: the date as a text in the interface's date
// order (DialogDates.h), typed or picked from a drop-down month. It can
// show no date: an empty date (time value 0 in the model) shows as a blank
// field, and the user clears a date with the Delete key or the one entry of
// its context menu. A time that is not positive means "no date".
#pragma once

#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/dateevt.h>
#include <wx/datetime.h>

#include "model/core/Types.h"

namespace lumora {

class CDatePopup;

class CVexoDateTime : public wxComboCtrl {
public:
    // The context menu's entry and its text.
    enum : int { IdClearDate = 484, kClearDateText = 894 };

    CVexoDateTime(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // 0 or less blanks the field; else the day of the time is shown and its
    // time of day kept for the answer.
    void SetTimeValue(TimeValue time);
    // 0 while blank; else the shown day at the kept time of day.
    TimeValue GetTimeValue() const;
    // The day shown, invalid while blank (the time of day is not changed).
    void SetDate(const wxDateTime& day);
    wxDateTime GetDate() const { return m_day; }
    bool IsBlank() const { return !m_day.IsValid(); }
    // Blanks the field; with `notify` the parent hears a date change.
    void ClearDate(bool notify);
    // The drop-down month.
    wxCalendarCtrl* GetCalendar() const;

    // A day picked from the month: shown and told.
    void Pick(const wxDateTime& day);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnText(wxCommandEvent& event);
    void OnLeave(wxFocusEvent& event);
    void BindParts(wxWindow* w);
    void Notify();
    void ShowDay();

    wxDateTime m_day;
    int64_t m_timeOfDay = 0;
    CDatePopup* m_popup = nullptr;
    bool m_showing = false;
};

}  // namespace lumora

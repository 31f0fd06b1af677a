// A date picker that can show no date: an empty date (time value 0 in the
// model) shows as a blank field, and the user clears a date with the Delete
// key or the one entry of its context menu. A time that is not positive
// means "no date".
#pragma once

#include <wx/dateevt.h>
#include <wx/datectrl.h>

#include "model/core/Types.h"

namespace lumora {

class CVexoDateTime : public wxDatePickerCtrl {
public:
    // The context menu's entry and its text.
    enum : int { IdClearDate = 484, kClearDateText = 894 };

    CVexoDateTime(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // 0 or less blanks the field; else the day of the time is shown and its
    // time of day kept for the answer.
    void SetTimeValue(TimeValue time);
    // 0 while blank; else the shown day at the kept time of day.
    TimeValue GetTimeValue() const;
    bool IsBlank() const { return !GetValue().IsValid(); }
    // Blanks the field; with `notify` the parent hears a date change.
    void ClearDate(bool notify);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void BindParts(wxWindow* w);
    int64_t m_timeOfDay = 0;
};

}  // namespace lumora

// How the views open the calendar dialogs: the working times and exception
// days of one calendar, and the hidden periods of the document calendar.
// The views ask through this seam; the user interface installs the real
// dialogs at start and tests script them, as they do the message host.
#pragma once

class wxWindow;

namespace lumora {

class CCalendar;
class CVexoDoc;
class CWeekTask;

struct CCalendarTimesRequest {
    wxWindow* Parent = nullptr;
    // The working copy that the dialog edits; the opener copies it back
    // after OK.
    CCalendar* Calendar = nullptr;
    // The list shows the seven weekdays (else the exceptions).
    bool WeekdayMode = true;
    // Only the week: no calendar name, no exceptions.
    bool WorkWeekOnly = false;
    // The document's default working times: other captions, no name.
    bool DefaultTimes = false;
    // The one entry to edit alone; used only when both are 0 or more.
    int Preselected = -1;
    int PreselectionCheck = -1;
};

class ICalendarDialogs {
public:
    virtual ~ICalendarDialogs() = default;
    // Runs the calendar times dialog on the request's copy; true for OK.
    virtual bool EditCalendarTimes(const CCalendarTimesRequest& request) = 0;
    // Runs the hide periods dialog on the document calendar; its OK writes
    // the calendar (inside the opener's commit). True for OK.
    virtual bool HidePeriods(wxWindow* parent, CVexoDoc& doc) = 0;
};

// The installed dialogs; null while none is.
ICalendarDialogs* CalendarDialogs();
void SetCalendarDialogs(ICalendarDialogs* dialogs);

// The opener's protocol: the dialog edits a copy of `target`; after OK the
// copy goes back into it as one undo step of the calendar (caption 729),
// the work-day flags recounted when it is the document calendar. Cancel, or
// no installed dialog, leaves everything as it was. True for OK.
bool EditCalendarTimes(CVexoDoc* doc, CCalendar& target, CCalendarTimesRequest request);
// The same with a working copy the caller prepared (an exception added for
// the dialog to show): Cancel leaves `target` untouched.
bool EditCalendarCopy(CVexoDoc* doc, CCalendar& target, CCalendar& copy, CCalendarTimesRequest request);

// A week task's day periods: its work week alone in the dialog, back into
// the task as one undo step of it (caption 729). True for OK.
bool EditWeekTaskDays(CVexoDoc* doc, CWeekTask& task, wxWindow* parent);

// The hidden periods of the document calendar as one undo step of it;
// nothing for Cancel. True for OK.
bool HideDocumentPeriods(wxWindow* parent, CVexoDoc* doc);

}  // namespace lumora

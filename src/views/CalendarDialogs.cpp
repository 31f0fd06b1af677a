#include "views/CalendarDialogs.h"

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

namespace {
ICalendarDialogs* g_dialogs = nullptr;
constexpr int kCaptionCalendar = 729, kCaptionHidePeriods = 34882;
}  // namespace

ICalendarDialogs* CalendarDialogs() { return g_dialogs; }
void SetCalendarDialogs(ICalendarDialogs* dialogs) { g_dialogs = dialogs; }

bool EditCalendarTimes(CVexoDoc* doc, CCalendar& target, CCalendarTimesRequest request) {
    CCalendar copy;
    copy.CopyFrom(target);
    return EditCalendarCopy(doc, target, copy, request);
}

bool EditCalendarCopy(CVexoDoc* doc, CCalendar& target, CCalendar& copy, CCalendarTimesRequest request) {
    if (!g_dialogs || !doc || doc->ReadOnly) return false;
    request.Calendar = &copy;
    if (!g_dialogs->EditCalendarTimes(request)) return false;
    CEditCommit commit(doc);
    commit.Object(&target);
    target.CopyFrom(copy);
    target.RecalcWorkTimes();
    if (&target == &doc->DocCalendar) doc->UpdateWorkDayFlags();
    commit.Push(kCaptionCalendar);
    return true;
}

bool EditWeekTaskDays(CVexoDoc* doc, CWeekTask& task, wxWindow* parent) {
    if (!g_dialogs || !doc || doc->ReadOnly || doc->IsWriteProtected()) return false;
    CCalendar week;
    week.WorkWeek = task.DayPeriodSet.Week;
    CCalendarTimesRequest request;
    request.Parent = parent;
    request.Calendar = &week;
    request.WorkWeekOnly = true;
    if (!g_dialogs->EditCalendarTimes(request)) return false;
    CEditCommit commit(doc);
    commit.Object(&task);
    task.DayPeriodSet.Week = week.WorkWeek;
    task.DayPeriodSet.Week.CalcWorkTimes();
    task.RecalcPeriods();
    commit.Push(kCaptionCalendar);
    return true;
}

bool HideDocumentPeriods(wxWindow* parent, CVexoDoc* doc) {
    if (!g_dialogs || !doc || doc->ReadOnly) return false;
    CEditCommit commit(doc);
    commit.Object(&doc->DocCalendar);
    if (!g_dialogs->HidePeriods(parent, *doc)) return false;
    doc->UpdateWorkDayFlags();
    commit.Push(kCaptionHidePeriods);
    return true;
}

}  // namespace lumora

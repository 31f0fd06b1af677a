#include "model/records/RecordDocument.h"

#include "platform/Exceptions.h"

namespace lumora {

namespace {

// Only a record that holds an object of a room above asks; such an object
// exists only once its room has handed its conversions down.
[[noreturn]] void NotHandedDown() { throw CInvalidArgException("a room above the records handed down no conversion"); }
CRecordDocument* NoDocumentView(CVexoDocBase*) { NotHandedDown(); }
CProjectRecord* NoProjectView(CProject*) { NotHandedDown(); }
CCalendarRecord* NoCalendarRecordView(CCalendar*) { NotHandedDown(); }
// Without calendars no object is one.
CCalendar* NoCalendarView(CObject*) { return nullptr; }

CVexoDocBase* g_activeDocument = nullptr;

}  // namespace

namespace detail {
DocumentView g_documentView = &NoDocumentView;
ProjectView g_projectView = &NoProjectView;
CalendarRecordView g_calendarRecordView = &NoCalendarRecordView;
CalendarView g_calendarView = &NoCalendarView;
}  // namespace detail

void SetDocumentView(DocumentView view) { detail::g_documentView = view; }
void SetProjectView(ProjectView view) { detail::g_projectView = view; }
void SetCalendarViews(CalendarRecordView record, CalendarView calendar) {
    detail::g_calendarRecordView = record;
    detail::g_calendarView = calendar;
}

CVexoDocBase* ActiveDocument() { return g_activeDocument; }
void SetActiveDocument(CVexoDocBase* doc) { g_activeDocument = doc; }

}  // namespace lumora

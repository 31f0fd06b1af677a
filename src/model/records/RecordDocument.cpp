#include "model/records/RecordDocument.h"

#include "platform/Exceptions.h"

namespace lumora {

namespace {

// Only a record that holds an object of a room above asks; such an object
// exists only once its room has handed its conversions down.
[[noreturn]] void NotHandedDown() { throw CInvalidArgException("a room above the records handed down no conversion"); }
CCalendarRecord* NoCalendarRecordView(CCalendar*) { NotHandedDown(); }
// Without calendars no object is one.
CCalendar* NoCalendarView(CObject*) { return nullptr; }

CDocumentLink g_activeDocument;

}  // namespace

namespace detail {
CalendarRecordView g_calendarRecordView = &NoCalendarRecordView;
CalendarView g_calendarView = &NoCalendarView;
}  // namespace detail

void SetCalendarViews(CalendarRecordView record, CalendarView calendar) {
    detail::g_calendarRecordView = record;
    detail::g_calendarView = calendar;
}

CDocumentLink ActiveDocument() { return g_activeDocument; }
void SetActiveDocument(CDocumentLink doc) { g_activeDocument = doc; }

}  // namespace lumora

// The option values that the calendars read. The options object holds them
// and hands them down at start (SetCalendarOptions), as it does its value
// options; until then the defaults stand.
#pragma once

#include "model/records/Styles.h"

namespace lumora {

struct CCalendarOptions {
    // Copied into every new calendar and into public-holiday exceptions.
    CFill CalendarFill;
    // Copied into exceptions added by the calendar's add operations.
    CFill ExceptionFill;
};

// The current options; the defaults while none are set.
const CCalendarOptions& CalendarOptions();
// Not owned; null returns to the defaults.
void SetCalendarOptions(const CCalendarOptions* options);

}  // namespace lumora

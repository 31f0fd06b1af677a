#include "model/calendars/CalendarOptions.h"

#include <atomic>

namespace lumora {

namespace {
std::atomic<const CCalendarOptions*> g_calendarOptions{nullptr};
}

const CCalendarOptions& CalendarOptions() {
    static const CCalendarOptions defaults;
    const CCalendarOptions* current = g_calendarOptions.load(std::memory_order_acquire);
    return current ? *current : defaults;
}

void SetCalendarOptions(const CCalendarOptions* options) { g_calendarOptions.store(options, std::memory_order_release); }

}  // namespace lumora

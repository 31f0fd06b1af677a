// The one rule by which the service's date-times meet the document's time
// values, both ways. A service date-time is an instant (UTC); the document
// holds local wall-clock seconds. An instant becomes the wall-clock reading
// that the process's time zone gives it at that instant, daylight saving
// included, and a wall-clock reading becomes the instant at which the zone
// shows it, so that a date read and written again is the same date.
#pragma once

#include <cpprest/asyncrt_utils.h>

#include "model/core/Types.h"

namespace lumora::erp {

// The wall-clock reading of an instant; 0 for a date-time that is not set.
TimeValue LocalFromService(const utility::datetime& instant);
// The instant of a wall-clock reading; a reading that the zone skips (the
// hour that daylight saving leaves out) takes the zone's standard offset.
utility::datetime ServiceFromLocal(TimeValue local);

}  // namespace lumora::erp

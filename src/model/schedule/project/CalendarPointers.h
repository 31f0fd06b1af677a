// The calendar pointers that elements keep of the calendar they found: a
// calendar list that is made anew (an undo step put back, a calendar
// deleted) leaves them pointing at calendars that are gone, so they are
// dropped and every element looks its calendar up by id again.
#pragma once

namespace lumora {

class CVexoDocBase;

void ForgetCalendarPointers(CVexoDocBase& doc);

}  // namespace lumora

// The small modal dialogs of the visible time: a date from a month
// calendar, and the working times of a calendar's week.
#pragma once

#include <string>

#include "model/core/Types.h"

class wxWindow;

namespace lumora {

class CWorkWeek;

// A date from a month calendar that opens at `date`: the arrows move the
// day, Enter or a double click takes it. The chosen day's midnight goes to
// `date`; false for Cancel (the date is left as it was).
bool AskDate(wxWindow* parent, const std::wstring& title, TimeValue& date);

// The working intervals of Monday to Sunday, one line a day ("08:00-12:00,
// 13:00-17:00"; empty for a day off). OK keeps the dialog open while a line
// does not read; after OK the week holds the intervals. False for Cancel.
bool EditWorkingTimes(wxWindow* parent, const std::wstring& title, CWorkWeek& week);

// The intervals of a day line; false when the line does not read (at most
// four intervals, each start before its end, in order, within the day).
bool ParseDayIntervals(const std::wstring& text, int32_t (&start)[4], int32_t (&end)[4]);
std::wstring FormatDayIntervals(const int32_t (&start)[4], const int32_t (&end)[4]);

}  // namespace lumora

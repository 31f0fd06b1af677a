// The dates of the dialogs, in the interface's date order: the order of the
// program's date format (day.month.year unless set otherwise), with the
// century, as the tables show them. Every dialog formats and reads its dates
// here.
#pragma once

#include <string>

#include "model/core/Types.h"

namespace lumora {

// The pattern: the date part of the program's date format, year in full.
std::wstring DialogDateFormat();
// The day of a time; empty for no date (0 or less).
std::wstring DialogDateText(TimeValue time);
// The day a typed text names, at midnight; 0 when it names none. Complete:
// the typing is over, so that a short year or none (this year) will do.
TimeValue ParseDialogDate(const std::wstring& text, bool complete = true);

}  // namespace lumora

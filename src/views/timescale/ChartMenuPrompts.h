// What the message bar shows for an entry of a chart's menus (the time
// scale's, the Gantt chart's, the place diagram's): the command's help
// text, else the text of the named list the entry belongs to (calendars,
// pools, resources, places, other charts, axis presets, period names,
// exceptions, visible times, notes) with the entry's name.
#pragma once

#include <string>

namespace lumora {

std::wstring ChartEntryPrompt(int command, const std::wstring& label);

}  // namespace lumora

// Tells a program that drives this one from outside (the window tests)
// where things are on the screen. It is off unless the environment names a
// folder in LUMORA_PROBE_DIR; then the program looks for a file "request"
// there every few milliseconds, and once its pending events and paints are
// done writes the answer to "answer" (through a temporary file and a
// rename). It only reads: no answer changes the document or a window.
//
// Requests are one line, answers one record a line, coordinates in pixels
// of the screen:
//   sync            "ok" once everything pending has run
//   menus           the menus open, and the changes of highlight so far:
//                   their count, the last item's id, whether it has a
//                   submenu and whether it stands in one
//   erp             "busy" while an automatic run to the service is queued
//                   or under way, else "idle"
//   windows         every shown window: class, id, name, label, value, rect
//                   (a password box's value as one "*" a character)
//   overflows       each shown dialog ("dialog CLASS"), then its texts,
//                   buttons, check boxes and radio buttons whose best size
//                   is larger than the control: class, id, label, size,
//                   best size
//   parts           the view parts with their table, chart and rows
//   time PART X     the time at screen x in the part's chart
//   x PART T        the screen x of time T in the part's chart
//   lines PART      the flowlines of the part's place diagram
//   state           the title, the modified mark, the undo and redo steps
//                   and the message bar's text
//   ribbon          the ribbon's tabs and the elements of its shown
//                   category: kind, id, enabled, checked, rect, label
//   properties      the properties pane's grid and its shown rows: field,
//                   read-only, the value cell's rect, caption and value
//   tabs            the view tab row's tabs: index, shown, active, rect,
//                   label (and the rename box while one is open)
//   trees           the items of every shown tree list: depth, checked,
//                   selected, rect and text
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

namespace lumora {

class CVexoApp;

// Starts answering when LUMORA_PROBE_DIR is set; false otherwise.
bool StartWindowProbe(CVexoApp& app);

// The day a point of a month control's grid falls on, as a count of days
// (any origin); none off the grid or on a day it does not show.
using MonthHitTest = std::function<std::optional<long>(wxPoint point)>;

// Each day's bounds of the points on a 2-pixel lattice of `size` that hit
// it. The grid's days are columns by x and rows by y, so a few lines of
// points stand for the whole lattice: a month control's hit test lays its
// geometry out anew on every call, thousands of them took seconds. The
// days around the month that a grid leaves out may come too, where they
// would lie.
std::map<long, wxRect> MonthDayBounds(wxSize size, const MonthHitTest& hit);

}  // namespace lumora

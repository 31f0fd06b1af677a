// What the charts of time share about their look: the program's default
// look (time-scale settings and window fill) that one chart makes and
// another takes, the program's bar styles in their dialog, and the
// properties pane on a chart's settings.
#pragma once

#include "views/BarStyleDialogs.h"

class wxWindow;

namespace lumora {

class CBaseData;
class CFill;
class CLine;
class CTimeScaleData;

// The program's default time-scale settings; null before the program has
// read them.
CTimeScaleData* DefaultChartLook();
// The chart's settings and fill become the defaults; false without them.
bool MakeDefaultChartLook(const CTimeScaleData& settings, const CFill& background);
// The defaults are copied into the chart's settings and fill.
bool TakeDefaultChartLook(CTimeScaleData& settings, CFill& background);

// The seven bars of the program as the dialog orders them, and the fill
// part of each given back to the options and the painters' copies (the
// options' end symbols stay). The styles are the program's, no document's.
ProgramBars ProgramBarStyles();
void SetProgramBarStyles(const ProgramBars& bars);

// The program's link lines that the chart menu edits one by one: 709 the
// line of a link in conflict, 33686 of a link without float, 33687 of the
// other links (the rows 709, 34138 and 710 of the options' fields). A copy
// of the options' line; false for another id.
bool ProgramLinkLine(int id, CLine& line);
// The line given back to the options and the painters' copy.
bool SetProgramLinkLine(int id, const CLine& line);

// The properties pane on the element, or on the chart's settings without
// one; false without a frame.
bool ShowChartProperties(CBaseData* element, CBaseData& settings);

}  // namespace lumora

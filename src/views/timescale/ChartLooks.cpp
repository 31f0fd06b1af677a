#include "views/timescale/ChartLooks.h"

#include "model/options/VexoData.h"
#include "views/timescale/ChartOptions.h"
#include "views/grid/GridHosts.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

// The program's bars in the dialog's order, in the options and in the copy
// the painters read.
CBar COptionValues::*const kProgramBars[kProgramBarCount] = {
    &COptionValues::TargetBar, &COptionValues::ActualBar, &COptionValues::CriticalBar,  &COptionValues::NonCriticalBar,
    &COptionValues::FloatBar,  &COptionValues::AlarmBar,  &COptionValues::PeriodValueBar};
CBar CChartOptions::*const kPaintedBars[kProgramBarCount] = {
    &CChartOptions::TargetBar, &CChartOptions::ActualBar, &CChartOptions::CriticalBar,  &CChartOptions::NonCriticalBar,
    &CChartOptions::FloatBar,  &CChartOptions::AlarmBar,  &CChartOptions::PeriodValueBar};

struct LinkLineOf {
    int id;
    CLine COptionValues::*options;
    CLine CChartOptions::*painted;
};
constexpr LinkLineOf kLinkLines[] = {
    {709, &COptionValues::CriticalLinkLine, &CChartOptions::CriticalLinkLine},
    {33686, &COptionValues::AdjustingLinkLine, &CChartOptions::AdjustingLinkLine},
    {33687, &COptionValues::NonCriticalLinkLine, &CChartOptions::NonCriticalLinkLine},
};
const LinkLineOf* LinkLine(int id) {
    for (const LinkLineOf& l : kLinkLines)
        if (l.id == id) return &l;
    return nullptr;
}

}  // namespace

bool ProgramLinkLine(int id, CLine& line) {
    const LinkLineOf* l = LinkLine(id);
    if (!l) return false;
    line = Options().*(l->options);
    return true;
}

bool SetProgramLinkLine(int id, const CLine& line) {
    const LinkLineOf* l = LinkLine(id);
    if (!l) return false;
    Options().*(l->options) = line;
    ChartOptions().*(l->painted) = line;
    return true;
}

CTimeScaleData* DefaultChartLook() { return dynamic_cast<CTimeScaleData*>(Options().ChartTimeScale.Record.get()); }

bool MakeDefaultChartLook(const CTimeScaleData& settings, const CFill& background) {
    CTimeScaleData* defaults = DefaultChartLook();
    if (!defaults) return false;
    *defaults = settings;
    Options().ChartFill = background;
    Options().ChartFill.DeleteBrush();
    return true;
}

bool TakeDefaultChartLook(CTimeScaleData& settings, CFill& background) {
    CTimeScaleData* defaults = DefaultChartLook();
    if (!defaults) return false;
    settings = *defaults;
    background = Options().ChartFill;
    background.DeleteBrush();
    return true;
}

ProgramBars ProgramBarStyles() {
    ProgramBars bars;
    for (int i = 0; i < kProgramBarCount; ++i) bars[static_cast<size_t>(i)] = Options().*kProgramBars[i];
    return bars;
}

void SetProgramBarStyles(const ProgramBars& bars) {
    COptionValues& options = Options();
    CChartOptions& painted = ChartOptions();
    for (int i = 0; i < kProgramBarCount; ++i) {
        static_cast<CFill&>(options.*kProgramBars[i]) = bars[static_cast<size_t>(i)];
        static_cast<CFill&>(painted.*kPaintedBars[i]) = bars[static_cast<size_t>(i)];
        (options.*kProgramBars[i]).DeleteBrush();
        (painted.*kPaintedBars[i]).DeleteBrush();
    }
}

bool ShowChartProperties(CBaseData* element, CBaseData& settings) {
    IGridFrame* frame = GetGridFrame();
    if (!frame) return false;
    frame->ResetSelection();
    frame->FillPropertyList(element ? element : &settings, frame->GetActiveEditTable(), true, 0);
    return true;
}

}  // namespace lumora

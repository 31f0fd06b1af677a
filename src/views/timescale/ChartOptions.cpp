#include "views/timescale/ChartOptions.h"

namespace lumora {

namespace {

CBar SolidBar(Argb color) {
    CBar b;
    b.SetColor(color);
    b.Opacity = 0.5f;
    return b;
}

}  // namespace

CChartOptions::CChartOptions()
    : OverLoadBar(SolidBar(0xFFFF0000u)), UnderLoadBar(SolidBar(0xFF008000u)), NoLoadBar(SolidBar(0xFFFFFF00u)) {
    FloatBar.Kind = 4;
    FloatBar.Outline.Color = 0xFFFF0000u;
    TargetLine.Color = 0xFF808080u;
    ActualLine.Color = 0xFF0000FFu;
    ActualLine.Width = 2;
    PeriodValueLine.Color = 0xFF008000u;
}

CChartOptions& ChartOptions() {
    static CChartOptions options;
    return options;
}

}  // namespace lumora

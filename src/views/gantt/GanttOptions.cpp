#include "views/gantt/GanttOptions.h"

namespace lumora {

namespace {

CBar SolidBar(Argb color) {
    CBar b;
    b.SetColor(color);
    b.Opacity = 0.5f;
    return b;
}

}  // namespace

CGanttOptions::CGanttOptions()
    : OverLoadBar(SolidBar(0xFFFF0000u)), UnderLoadBar(SolidBar(0xFF008000u)), NoLoadBar(SolidBar(0xFFFFFF00u)) {
    FloatBar.Kind = 4;
    FloatBar.Outline.Color = 0xFFFF0000u;
    TargetLine.Color = 0xFF808080u;
    ActualLine.Color = 0xFF0000FFu;
    ActualLine.Width = 2;
    PeriodValueLine.Color = 0xFF008000u;
}

CGanttOptions& GanttOptions() {
    static CGanttOptions options;
    return options;
}

}  // namespace lumora

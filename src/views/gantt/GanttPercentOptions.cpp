// The chart's layers that the ribbon switches on and off, each paired with
// its band size in percent of the row.
#include "views/gantt/Gantt.h"

namespace lumora {

namespace {
constexpr int kCaptionChart = 39;
constexpr float kDefaultPercent = 10.0f;

struct PercentOption {
    int Layer;
    uint8_t CGANTTData::*Shown;
};
constexpr PercentOption kOptions[] = {{BarLayer::Progress, &CGANTTData::ShowBar1},
                                      {BarLayer::Target, &CGANTTData::ShowBar2},
                                      {BarLayer::Remaining, &CGANTTData::ShowBar5},
                                      {BarLayer::Alarm, &CGANTTData::ShowBar4}};
}  // namespace

bool CGANTT::IsPercentOptionOn(int option) {
    if (option < 0 || option >= static_cast<int>(std::size(kOptions))) return false;
    const PercentOption& o = kOptions[option];
    return Data.*o.Shown && BarSize(Data.BarPos[static_cast<size_t>(o.Layer)]) > 0;
}

bool CGANTT::TogglePercentOption(int option) {
    if (option < 0 || option >= static_cast<int>(std::size(kOptions))) return false;
    const PercentOption& o = kOptions[option];
    RecordUndo(kCaptionChart, [&] {
        CBarPos& pos = Data.BarPos[static_cast<size_t>(o.Layer)];
        const bool on = Data.*o.Shown && BarSize(pos) > 0;
        Data.*o.Shown = on ? 0 : 1;
        if (!on && BarSize(pos) <= 0) SetBarSize(pos, kDefaultPercent);
        InvalidateContent();
        if (GetHandle()) Redraw();
    });
    return true;
}

}  // namespace lumora

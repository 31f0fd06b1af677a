#include "views/gantt/GanttData.h"

#include "platform/gui/BaseGraphics.h"

namespace lumora {

RectF BarBand(const RectF& row, const CBarPos& pos) {
    RectF band = row;
    float pct = BarSize(pos) / 100;
    band.Height = pct * row.Height;
    if (BarPlace(pos) == 50) band.Y += (1 - pct) * row.Height * 0.5f;
    else if (BarPlace(pos) == 100) band.Y += (1 - pct) * row.Height;
    return band;
}

CGANTTData::CGANTTData() {
    SetBarSize(BarPos[BarLayer::Progress], 20);
    SetBarSize(BarPos[BarLayer::Target], 20);
    SetBarSize(BarPos[BarLayer::Remaining], 0);
    UserBar.Pos = CBarPos{};
}

// The fields that both a copy and an assignment take.
void CGANTTData::CopySharedFrom(const CGANTTData& other) {
    SumBarsDrawn = other.SumBarsDrawn;
    BarPos = other.BarPos;
    SecondTextValue1 = other.SecondTextValue1;
    SecondTextValue2 = other.SecondTextValue2;
    LinkShowBits = other.LinkShowBits;
    ShowBar0 = other.ShowBar0;
    ShowBar1 = other.ShowBar1;
    ShowBar2 = other.ShowBar2;
    ShowBar3 = other.ShowBar3;
    ShowBar4 = other.ShowBar4;
    ShowBar5 = other.ShowBar5;
    ShowBar6 = other.ShowBar6;
    ShowBar1Second = other.ShowBar1Second;
    BarTextField = other.BarTextField;
    BarTextStyle = other.BarTextStyle;
    MarkLinkConflicts = other.MarkLinkConflicts;
    LegendMode = other.LegendMode;
    ThreeWayOption = other.ThreeWayOption;
    YesNoOption = other.YesNoOption;
    ToggleOption = other.ToggleOption;
    ResourceSymbolBits = other.ResourceSymbolBits;
    ExtraByte = other.ExtraByte;
    ShowDateMarks = other.ShowDateMarks;
    SupplyBits = other.SupplyBits;
    ExtraSwitch = other.ExtraSwitch;
    OverLoads = other.OverLoads;
    Finished = other.Finished;
    Started = other.Started;
    NotStarted = other.NotStarted;
    HierLines = other.HierLines;
    ShowPlaceLegendLeft = other.ShowPlaceLegendLeft;
    ShowPlaceLegendRight = other.ShowPlaceLegendRight;
}

CGANTTData::CGANTTData(const CGANTTData& other) : CTimeScaleData(other) {
    CopySharedFrom(other);
    // A copy takes every field; assignment shares only the fields above.
    ShowUserBar = other.ShowUserBar;
    ShowLinks = other.ShowLinks;
    PixelOption = other.PixelOption;
    BarTextOption = other.BarTextOption;
    OwnerPart = other.OwnerPart;
    SecondTextStyle = other.SecondTextStyle;
    ChartSwitch = other.ChartSwitch;
    UseTaskColor = other.UseTaskColor;
    UserBar = other.UserBar;
    IdList1 = other.IdList1;
    IdList2 = other.IdList2;
    UserBarMode = other.UserBarMode;
    WeekTaskTexts = other.WeekTaskTexts;
    WeekTaskTextField = other.WeekTaskTextField;
    BarTextHierarchically = other.BarTextHierarchically;
}

CGANTTData& CGANTTData::operator=(const CGANTTData& other) {
    if (this == &other) return *this;
    CTimeScaleData::operator=(other);
    CopySharedFrom(other);
    // The Gantt settings also share the band mode.
    BandMode = other.BandMode;
    return *this;
}

CGANTTData::~CGANTTData() = default;

bool CGANTTData::IsLayerShown(int layer) const {
    if (layer < 0 || layer > 6) return false;
    const uint8_t flags[7] = {ShowBar0, ShowBar1, ShowBar2, ShowBar3, ShowBar4, ShowBar5, 1};
    return flags[layer] && BarSize(BarPos[static_cast<size_t>(layer)]) / 100 > 0;
}

}  // namespace lumora

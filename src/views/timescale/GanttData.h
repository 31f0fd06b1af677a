// The display settings of a Gantt chart (and of the chart views derived
// from it): the bar layers of a task row, links, bar texts, the legend and
// filter switches, text styles and the user bar. The time-scale settings
// come first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/DocumentSettings.h"
#include "model/schedule/project/Project.h"
#include "model/core/TextUtil.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

class IViewPartHost;

// The band of a bar layer in its row. The stored pair is the band's height
// as a percentage of the row height (0: the layer is not drawn) and its
// place (0 top, 50 centred, 100 bottom), in this order; the project's record
// names the two Top and Height.
inline float BarSize(const CBarPos& p) { return p.Top; }
inline float BarPlace(const CBarPos& p) { return p.Height; }
inline void SetBarSize(CBarPos& p, float percent) { p.Top = percent; }
// The band of a layer in a row rectangle.
RectF BarBand(const RectF& row, const CBarPos& pos);

// The bar layers of a task row, by their bar positions.
namespace BarLayer {
enum : int { Main = 0, Progress = 1, Target = 2, Float = 3, Alarm = 4, Remaining = 5, PeriodValues = 6 };
}

class CGANTTData : public CTimeScaleData {
public:
    static constexpr int kFieldCount = 42;

    CGANTTData();
    CGANTTData(const CGANTTData& other);
    // The time-scale part, then the fields the Gantt settings share between
    // data types; the others keep the target's values.
    CGANTTData& operator=(const CGANTTData& other);
    ~CGANTTData() override;

    // A layer is drawn when its show flag is on and its size above 0.
    bool IsLayerShown(int layer) const;
    // The shown flag of bar position 0 to 6, or 7 the user bar.
    uint8_t& ShownFlag(int position);
    bool MainBarsShown() const { return IsLayerShown(BarLayer::Main); }
    bool TargetProgressShown() const { return ShowBar1Second && BarSize(BarPos[BarLayer::Progress]) / 100 > 0; }
    // The bar-text fields in use (the week-task ones in week-task mode).
    const std::array<int32_t, 3>& TextFields() const { return WeekTaskTexts ? WeekTaskTextField : BarTextField; }

    // --- Model object slots ---
    // The record by document revision; the fourteen keyed settings also
    // travel in the property bag.
    void Serialize(CVexoArchive& ar) override;
    int GetFieldCount() override { return kFieldCount; }
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    int DrawFieldSample(BaseGraphics& g, int field, const RectF& cell) override;
    // The time-scale styles, 36 the bar text and 39 the second text style.
    const CDrawing* GetFieldStyle(int field) const override;

    // The settings tree's root (string 40) with its eleven items.
    SettingsTreeItem SettingsTree() const;

    // --- Members, in order ---
    std::array<CBarPos, 7> BarPos;
    uint8_t ShowUserBar = 1;
    // Links shown: bit 4 links in conflict, 2 links without free float,
    // 1 other links.
    uint8_t LinkShowBits = 1;
    uint8_t ShowLinks = 1;
    uint8_t ShowBar1 = 1, ShowBar2 = 1, ShowBar3 = 1, ShowBar4 = 1, ShowBar6 = 1;
    // The target progress.
    uint8_t ShowBar1Second = 0;
    uint8_t ShowBar5 = 1;
    uint8_t ShowBar0 = 1;
    // Left, centre and right bar text fields; -1 none.
    std::array<int32_t, 3> BarTextField{-1, -1, -1};
    CText BarTextStyle{11.0f, L"Arial"};
    // Links take their colour from their state (conflict, no free float).
    uint8_t MarkLinkConflicts = 0;
    // The choice of a main bar's style: 0 own, 1 outline level, 2 target
    // deviation, 3 critical, 4 project, 5 pool, 6 place, 7 first assignment.
    int32_t LegendMode = 0;
    // Constraint markers: 0 off, 1 all, 2 those that hold the scheduled date.
    int32_t ThreeWayOption = 1;
    // The constraint markers write their dates.
    int32_t YesNoOption = 1;
    // The float bar shows the late dates (off: the dates moved by the free
    // float).
    int32_t ToggleOption = 1;
    // Bit 1 assignment milestones, bit 2 symbols for zero-duration tasks and
    // targets.
    uint8_t ResourceSymbolBits = 2;
    uint8_t ExtraByte = 0;
    // The cascade step of overlapping bars, in pixels.
    int32_t PixelOption = 3;
    // The period kind of the centre bar text (0 none .. 7 day).
    int32_t BarTextOption = 6;
    IViewPartHost* OwnerPart = nullptr;
    // Start-date symbols of tasks are drawn and are marks to drag.
    int32_t ShowDateMarks = 0;
    // Bit 1 supply markers, bit 2 finished and locked frames.
    uint8_t SupplyBits = 1;
    // Buffer marks.
    uint8_t ExtraSwitch = 0;
    CText SecondTextStyle{8.0f, L"Arial"};
    int32_t SecondTextValue1 = 2;
    // The row content: 0 bars, 1 the task's assignments, 2 and 3 its
    // efforts.
    int32_t SecondTextValue2 = 0;
    int32_t ChartSwitch = 1;
    uint8_t OverLoads = 0;
    // Bit 1 children take the summary's styles, bit 4 the target bar takes
    // the colour-mode style.
    uint8_t SumBarsDrawn = 0;
    uint8_t UseTaskColor = 0;
    CUserDefBar UserBar;
    CVexoUIntArray IdList1, IdList2;
    uint8_t UserBarMode = 1;
    uint8_t WeekTaskTexts = 0;
    std::array<int32_t, 3> WeekTaskTextField{0, 0, 0};
    int32_t Finished = 1, Started = 1, NotStarted = 1;
    uint8_t HierLines = 0;
    uint8_t ShowPlaceLegendLeft = 0;
    uint8_t ShowPlaceLegendRight = 0;
    uint8_t BarTextHierarchically = 0;

private:
    void CopySharedFrom(const CGANTTData& other);
    void StoreKeyedSettings();
    void LoadKeyedSettings();
    // Choice i of a choice field; false when it has none.
    bool ChoiceOf(int field, int index, std::wstring& text);
};

}  // namespace lumora

#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "model/ArchiveFixture.h"
#include "model/records/FieldDef.h"
#include "views/ViewStandIns.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/GanttData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

CGANTTData Changed() {
    CGANTTData d;
    for (int i = 0; i < 7; ++i) d.BarPos[static_cast<size_t>(i)] = CBarPos{10.0f * (i + 1), i % 2 ? 0.0f : 100.0f};
    d.LinkShowBits = 5;
    d.ShowBar0 = 0;
    d.ShowBar1 = 0;
    d.ShowBar2 = 0;
    d.ShowBar6 = 0;
    d.ShowBar1Second = 1;
    d.BarTextField = {3, 4, 5};
    d.BarTextStyle.SetSize(13);
    d.MarkLinkConflicts = 1;
    d.LegendMode = 4;
    d.ThreeWayOption = 2;
    d.YesNoOption = 0;
    d.ToggleOption = 0;
    d.ResourceSymbolBits = 1;
    d.ExtraByte = 9;
    d.PixelOption = 7;
    d.BarTextOption = 3;
    d.ShowDateMarks = 1;
    d.SupplyBits = 2;
    d.ExtraSwitch = 1;
    d.SecondTextStyle.SetSize(17);
    d.SecondTextValue1 = 3;
    d.SecondTextValue2 = 1;
    d.OverLoads = 1;
    d.SumBarsDrawn = 5;
    d.UseTaskColor = 1;
    d.UserBar.Name = L"Own bar";
    d.UserBar.Value2 = 12;
    d.UserBar.Pos = CBarPos{30, 0};
    d.IdList1 = {1, 2, 3};
    d.IdList2 = {9};
    d.UserBarMode = 0;
    d.ShowUserBar = 0;
    d.WeekTaskTextField = {6, 7, 8};
    d.ShowLinks = 0;
    d.Finished = 0;
    d.Started = 200;
    d.NotStarted = 0;
    d.HierLines = 1;
    d.ShowPlaceLegendLeft = 1;
    d.ShowPlaceLegendRight = 1;
    d.BarTextHierarchically = 1;
    return d;
}

void RoundTrip(int revision, CGANTTData& saved, CGANTTData& loaded) {
    Image img = SaveImage(revision, [&](CVexoArchive& ar) { saved.Serialize(ar); });
    LoadImage(img, [&](CVexoArchive& ar) { loaded.Serialize(ar); });
}

TEST(GanttDataArchive, RoundTripsEveryStoredField) {
    CGANTTData saved = Changed(), loaded;
    RoundTrip(406, saved, loaded);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(BarSize(loaded.BarPos[static_cast<size_t>(i)]), 10.0f * (i + 1)) << i;
        EXPECT_FLOAT_EQ(BarPlace(loaded.BarPos[static_cast<size_t>(i)]), i % 2 ? 0.0f : 100.0f) << i;
    }
    EXPECT_EQ(loaded.LinkShowBits, 5);
    EXPECT_EQ(loaded.ShowBar0, 0);
    EXPECT_EQ(loaded.ShowBar1, 0);
    EXPECT_EQ(loaded.ShowBar2, 0);
    EXPECT_EQ(loaded.ShowBar6, 0);
    EXPECT_EQ(loaded.ShowBar1Second, 1);
    EXPECT_EQ(loaded.BarTextField, (std::array<int32_t, 3>{3, 4, 5}));
    EXPECT_FLOAT_EQ(loaded.BarTextStyle.Size, 13);
    EXPECT_EQ(loaded.MarkLinkConflicts, 1);
    EXPECT_EQ(loaded.LegendMode, 4);
    EXPECT_EQ(loaded.ThreeWayOption, 2);
    EXPECT_EQ(loaded.YesNoOption, 0);
    EXPECT_EQ(loaded.ToggleOption, 0);
    EXPECT_EQ(loaded.ResourceSymbolBits, 1);
    EXPECT_EQ(loaded.ExtraByte, 9);
    EXPECT_EQ(loaded.PixelOption, 7);
    EXPECT_EQ(loaded.BarTextOption, 3);
    EXPECT_EQ(loaded.ShowDateMarks, 1);
    EXPECT_EQ(loaded.SupplyBits, 2);
    EXPECT_EQ(loaded.ExtraSwitch, 1);
    EXPECT_FLOAT_EQ(loaded.SecondTextStyle.Size, 17);
    EXPECT_EQ(loaded.SecondTextValue1, 3);
    EXPECT_EQ(loaded.SecondTextValue2, 1);
    EXPECT_EQ(loaded.OverLoads, 1);
    EXPECT_EQ(loaded.SumBarsDrawn, 5);
    EXPECT_EQ(loaded.UseTaskColor, 1);
    EXPECT_EQ(loaded.UserBar.Name, L"Own bar");
    EXPECT_EQ(loaded.UserBar.Value2, 12);
    EXPECT_FLOAT_EQ(BarSize(loaded.UserBar.Pos), 30);
    EXPECT_EQ(loaded.IdList1, (CVexoUIntArray{1, 2, 3}));
    EXPECT_EQ(loaded.IdList2, (CVexoUIntArray{9}));
    EXPECT_EQ(loaded.UserBarMode, 0);
    EXPECT_EQ(loaded.ShowUserBar, 0);
    // The keyed settings come back from the property bag.
    EXPECT_EQ(loaded.WeekTaskTextField, (std::array<int32_t, 3>{6, 7, 8}));
    EXPECT_EQ(loaded.ShowLinks, 0);
    EXPECT_EQ(loaded.Finished, 0);
    EXPECT_EQ(loaded.Started, 200);
    EXPECT_EQ(loaded.NotStarted, 0);
    EXPECT_EQ(loaded.HierLines, 1);
    EXPECT_EQ(loaded.ShowPlaceLegendLeft, 1);
    EXPECT_EQ(loaded.ShowPlaceLegendRight, 1);
    EXPECT_EQ(loaded.BarTextHierarchically, 1);
    std::wstring v;
    EXPECT_TRUE(loaded.FindProperty(L"Started", v));
    EXPECT_EQ(v, L"200");
}

TEST(GanttDataArchive, OlderRevisionsLoadAsTheyWereMeant) {
    struct Case {
        int revision;
        uint8_t links, expectLinks;
        uint8_t symbols, expectSymbols;
        int32_t yesNo, expectYesNo;
    } cases[] = {
        // The single link choice of old files becomes bits.
        {243, 1, 7, 2, 2, 1, 1},
        {243, 2, 6, 2, 2, 1, 1},
        {244, 1, 1, 2, 2, 1, 1},
        // Below 252 the symbols of zero-duration tasks are always on.
        {251, 1, 1, 0, 2, 1, 1},
        {252, 1, 1, 0, 0, 1, 1},
        // Below 230 the constraint markers write no dates.
        {229, 4, 4, 2, 2, 1, 0},
        {230, 4, 4, 2, 2, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "revision " << k.revision);
        CGANTTData saved, loaded;
        saved.LinkShowBits = k.links;
        saved.ResourceSymbolBits = k.symbols;
        saved.YesNoOption = k.yesNo;
        RoundTrip(k.revision, saved, loaded);
        EXPECT_EQ(loaded.LinkShowBits, k.expectLinks);
        EXPECT_EQ(loaded.ResourceSymbolBits, k.expectSymbols);
        EXPECT_EQ(loaded.YesNoOption, k.expectYesNo);
    }
}

TEST(GanttDataArchive, MissingKeysAndRevisionStreams) {
    // Revision 97 has no base part and so no property bag: the first six
    // keyed settings become 0, the other eight keep their values.
    CGANTTData saved = Changed(), loaded;
    loaded.SumBarsDrawn = 3;
    loaded.UseTaskColor = 1;
    loaded.OverLoads = 1;
    loaded.WeekTaskTextField = {1, 1, 1};
    loaded.Started = 9;
    loaded.ShowLinks = 1;
    RoundTrip(97, saved, loaded);
    EXPECT_EQ(loaded.SumBarsDrawn, 0);
    EXPECT_EQ(loaded.UseTaskColor, 0);
    EXPECT_EQ(loaded.OverLoads, 0);
    EXPECT_EQ(loaded.WeekTaskTextField, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(loaded.ShowLinks, 1);
    EXPECT_EQ(loaded.Started, 9);
    // Nor had it the revision streams: their fields keep the loader's values.
    EXPECT_EQ(loaded.SecondTextValue1, 2);
    EXPECT_FLOAT_EQ(BarSize(loaded.BarPos[6]), 60);
    EXPECT_EQ(loaded.UserBar.Name, L"");
    // From 303 the stream's byte sets the summary switches.
    CGANTTData later;
    RoundTrip(303, saved, later);
    EXPECT_EQ(later.SumBarsDrawn, 5);
    EXPECT_EQ(later.UseTaskColor, 1);
}

TEST(GanttSettings, OldSnapStepsLoadInWorkingSeconds) {
    struct Case {
        int revision, stored, expected;
    } cases[] = {
        {177, 86400, 28800}, {177, 604800, 144000}, {177, 43200, 43200}, {178, 86400, 86400}, {406, 2592000, 2592000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "revision " << k.revision << " step " << k.stored);
        CGANTT saved, loaded;
        saved.SnapStep = k.stored;
        loaded.DragElement = &loaded.Data;
        Image img = SaveImage(k.revision, [&](CVexoArchive& ar) { saved.SerializeSettings(ar); });
        LoadImage(img, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
        EXPECT_EQ(loaded.SnapStep, k.expected);
        EXPECT_EQ(loaded.DragElement, nullptr);
    }
}

TEST(GanttDataFields, SizesChoicesAndTexts) {
    CGANTTData d;
    std::wstring t = L"0";
    d.SetFieldText(27, t);
    EXPECT_FALSE(d.IsLayerShown(BarLayer::Progress));
    EXPECT_EQ(d.ShowBar1, 0);
    t = L"35";
    d.SetFieldText(27, t);
    EXPECT_EQ(d.ShowBar1, 1);
    EXPECT_FLOAT_EQ(BarSize(d.BarPos[1]), 35);
    d.GetFieldText(27, t);
    EXPECT_EQ(t, L"35 %");
    // Field 29 is bar position 5, field 30 position 3.
    t = L"40 %";
    d.SetFieldText(29, t);
    EXPECT_FLOAT_EQ(BarSize(d.BarPos[5]), 40);
    EXPECT_EQ(d.ShowBar5, 1);
    EXPECT_EQ(d.GetValueCount(26), 11);
    d.GetValueText(26, 10, t);
    EXPECT_EQ(t, L"100 %");

    // Link bits by yes/no choice; a text that is no choice changes nothing.
    d.LinkShowBits = 1;
    std::wstring no = L"No", yes = L"Yes", other = L"Maybe";
    d.SetFieldText(23, no);
    EXPECT_EQ(d.LinkShowBits, 1);
    d.SetFieldText(23, yes);
    EXPECT_EQ(d.LinkShowBits, 5);
    d.SetFieldText(25, no);
    EXPECT_EQ(d.LinkShowBits, 4);
    d.SetFieldText(24, other);
    EXPECT_EQ(d.LinkShowBits, 4);
    d.GetFieldText(23, t);
    EXPECT_EQ(t, L"Yes");

    t = L"7 px";
    d.SetFieldText(38, t);
    EXPECT_EQ(d.PixelOption, 7);
    d.GetFieldText(38, t);
    EXPECT_EQ(t, L"7 px");
    d.SetFieldText(41, no);
    EXPECT_EQ(d.YesNoOption, 0);

    // Without a view part the bar-text fields have no choices.
    EXPECT_EQ(d.GetValueCount(33), 0);
    t = L"Anything";
    d.SetFieldText(33, t);
    EXPECT_EQ(d.BarTextField[0], -1);

    CFieldDef def;
    d.GetFieldDef(26, &def);
    EXPECT_EQ(def.Flags, 0x10000413u);
    d.GetFieldDef(41, &def);
    EXPECT_EQ(def.Flags, 0x10000e03u);
    d.GetFieldDef(34, &def);
    EXPECT_EQ(def.Caption.substr(0, 3), L"2. ");
    EXPECT_EQ(d.GetFieldCount(), 42);
}

TEST(GanttDataFields, AssignmentKeepsTheTargetsOwnFields) {
    CGANTTData source = Changed(), target;
    target.ShowLinks = 1;
    target.UseTaskColor = 0;
    target.PixelOption = 4;
    target = source;
    EXPECT_EQ(target.ShowLinks, 1);
    EXPECT_EQ(target.UseTaskColor, 0);
    EXPECT_EQ(target.PixelOption, 4);
    EXPECT_EQ(target.LinkShowBits, 5);
    EXPECT_EQ(target.LegendMode, 4);
    EXPECT_EQ(target.Started, 200);
}

// The named settings are settings of the record: an assignment and a copy
// take them whole, as a store and a read do.
TEST(GanttDataFields, AssignmentAndCopyTakeTheNamedSettings) {
    CGANTTData source = Changed(), target;
    source.SetProperty(L"LabelTextOptions", L"2");
    target.SetProperty(L"OnlyTheTargets", L"1");
    target = source;
    const CGANTTData copy(source);
    for (const CGANTTData* d : {static_cast<const CGANTTData*>(&target), &copy}) {
        std::wstring value;
        EXPECT_TRUE(d->FindProperty(L"LabelTextOptions", value));
        EXPECT_EQ(value, L"2");
        EXPECT_FALSE(d->FindProperty(L"OnlyTheTargets", value));
    }
}

TEST(GanttSettings, TreeShowsTheSwitches) {
    CGANTT chart;
    chart.Data.ShowLinks = 1;
    chart.Data.LinkShowBits = 4;
    chart.Data.ResourceSymbolBits = 1;
    SetBarSize(chart.Data.BarPos[1], 0);
    chart.Data.ShowBar1Second = 1;
    chart.Data.DisplayFlags |= 0x8000000;
    chart.FillSettingsTree();
    ASSERT_EQ(chart.SettingsItems.size(), 1u);
    const SettingsTreeItem& root = chart.SettingsItems[0];
    EXPECT_EQ(root.TextId, 40);
    ASSERT_EQ(root.Children.size(), 11u);
    const SettingsTreeItem& links = root.Children[0];
    EXPECT_TRUE(links.Checked);
    ASSERT_EQ(links.Children.size(), 3u);
    EXPECT_TRUE(links.Children[0].Checked);
    EXPECT_FALSE(links.Children[1].Checked);
    EXPECT_EQ(links.Children[2].Command, 33237);
    ASSERT_EQ(root.Children[1].Children.size(), 5u);
    EXPECT_FALSE(root.Children[1].Children[0].Checked);
    EXPECT_TRUE(root.Children[1].Children[2].Checked);
    // Bar position 1 has no size: neither its own item nor the second flag's.
    EXPECT_FALSE(root.Children[3].Checked);
    EXPECT_FALSE(root.Children[5].Checked);
    EXPECT_TRUE(root.Children[2].Checked);
    EXPECT_TRUE(root.Children[9].Checked);
    EXPECT_FALSE(root.Children[8].Checked);
}

}  // namespace

#include <gtest/gtest.h>

#include "GanttFixture.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttLegendTest : public GanttTest {
protected:
    void SetUp() override {
        GanttTest::SetUp();
        SetElementInfoShown(true);
    }
    std::vector<int> Kinds() {
        std::vector<int> k;
        for (const auto& e : chart->ColourLegendEntries()) k.push_back(e.Kind);
        return k;
    }
    // The number of bar-kind entries after the colour mode's own.
    size_t BarKinds() {
        size_t n = 0;
        for (const auto& e : chart->ColourLegendEntries()) n += e.Kind == CGANTT::LegendEntry::Underlined;
        return n;
    }
};

TEST_F(GanttLegendTest, SwatchesStepAlongTheBand) {
    OptionStylesGuard guard;
    project->DefaultTask.ExtraForWrite().Bar.SetColor(0xFF00C000u);
    project->DefaultTask.ExtraForWrite().Bar.Outline.Width = 0;
    ChartOptions().TargetBar.SetColor(0xFF0000FFu);
    chart->Data.LegendMode = 0;
    wxImage img = Paint("gantt-colour-legend");
    const float s = GetScreenScaleFactor();
    const float y = static_cast<float>(Height) - 20 * s + 4 * s + 5 * s;
    const std::vector<CGANTT::LegendSlot> slots = chart->LegendSlots();
    ASSERT_GE(slots.size(), 2u);
    EXPECT_FLOAT_EQ(slots[0].Swatch.X, static_cast<float>(chart->LegendIndent) + 50 * s) << "the first one's place";
    const Rgba first = PixelOf(img, static_cast<int>(slots[0].Swatch.X + 9 * s), static_cast<int>(y));
    EXPECT_TRUE(first.g > 150 && first.r < 80 && first.b < 80) << int(first.r) << "," << int(first.g);
    const Rgba second = PixelOf(img, static_cast<int>(slots[1].Swatch.X + 9 * s), static_cast<int>(y));
    EXPECT_TRUE(second.b > 150 && second.r < 80 && second.g < 80) << int(second.r) << "," << int(second.b);
    // Each label has the room to the next swatch, which stands clear of it.
    for (size_t i = 0; i + 1 < slots.size(); ++i) {
        EXPECT_LE(slots[i].LabelWidth, slots[i].Room) << i;
        EXPECT_GE(slots[i + 1].Swatch.X, slots[i].LabelX + slots[i].LabelWidth) << i;
    }
}

// A band narrower than the entries shows those whose labels fit whole and
// leaves the rest out, never a cut label.
TEST_F(GanttLegendTest, ANarrowBandLeavesOutTheEntriesItWouldCut) {
    chart->Data.LegendMode = 0;
    const size_t all = chart->ColourLegendEntries().size();
    ASSERT_EQ(chart->LegendSlots().size(), all) << "a band of " << Width << " pixels holds them all";
    chart->SetSize(260, Height);
    const std::vector<CGANTT::LegendSlot> slots = chart->LegendSlots();
    EXPECT_GE(slots.size(), 1u);
    EXPECT_LT(slots.size(), all);
    for (const CGANTT::LegendSlot& slot : slots) EXPECT_LE(slot.LabelX + slot.LabelWidth, 260.0f);
    chart->SetSize(Width, Height);
}

// The first label's ink: the rows of the band that hold dark pixels, right
// of its swatch.
int LabelInkRows(const wxImage& img, int bandTop, int bandBottom, int x0, int x1) {
    int top = -1, bottom = -1;
    for (int y = bandTop; y < bandBottom; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = img.GetData() + 3 * (static_cast<size_t>(y) * img.GetWidth() + x);
            if (p[0] + p[1] + p[2] < 3 * 110) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// The labels read at any second-text size: a tiny one is raised to a
// readable height, a larger one is kept, and either stays in the band.
TEST_F(GanttLegendTest, LabelsKeepAReadableHeightInTheBand) {
    OptionStylesGuard guard;
    chart->Data.LegendMode = 0;
    const float s = GetScreenScaleFactor();
    const int bandTop = Height - static_cast<int>(20 * s), bandBottom = Height;
    const int x0 = static_cast<int>(static_cast<float>(chart->LegendIndent) + 70 * s);
    const int x1 = x0 + static_cast<int>(60 * s);
    struct Case {
        float size;
        int least, most;
    } cases[] = {{3, 7, 16}, {5, 7, 16}, {8, 7, 16}, {11, 7, 16}, {14, 9, 19}};
    int previous = 0;
    for (const Case& c : cases) {
        chart->Data.SecondTextStyle.SetSize(c.size);
        const int rows = LabelInkRows(Paint(c.size == 3 ? "gantt-legend-small-text" : nullptr), bandTop, bandBottom, x0, x1);
        EXPECT_GE(rows, static_cast<int>(c.least * s)) << c.size;
        EXPECT_LE(rows, static_cast<int>(c.most * s)) << c.size;
        EXPECT_GE(rows, previous) << "a larger size is never drawn smaller: " << c.size;
        previous = rows;
    }
}

TEST_F(GanttLegendTest, EntriesFollowTheColourModeAndTheRows) {
    // Mode 0: the planned entry, then the bar kinds; a main bar of 0 % is not
    // underlined although its flag is on.
    chart->Data.LegendMode = 0;
    auto entries = chart->ColourLegendEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].Kind, CGANTT::LegendEntry::Underlined);
    EXPECT_TRUE(entries[0].On);
    SetBarSize(chart->Data.BarPos[BarLayer::Main], 0);
    EXPECT_FALSE(chart->ColourLegendEntries()[0].On);
    SetBarSize(chart->Data.BarPos[BarLayer::Main], 60);
    // Task rows: target, progress, remaining, late, alarm, period values.
    EXPECT_EQ(BarKinds(), 7u);

    // Mode 1 at depth 0: one level entry, "1".
    chart->Data.LegendMode = 1;
    AddTask(view.Start, view.Start + 3600);
    entries = chart->ColourLegendEntries();
    EXPECT_EQ(entries[0].Kind, CGANTT::LegendEntry::Plain);
    EXPECT_EQ(entries[1].Kind, CGANTT::LegendEntry::Underlined);
    EXPECT_NE(entries[0].Label.find(L"1"), std::wstring::npos);

    // Mode 5 without task pools: the bar kinds only.
    chart->Data.LegendMode = 5;
    EXPECT_EQ(Kinds(), std::vector<int>(6, CGANTT::LegendEntry::Underlined));

    // Mode 6: the leaf places, only those, with their labels by the text mode.
    CPlaceArray& places = doc.GetPlaceArray();
    auto* site = static_cast<CPlace*>(places.NewElement());
    site->Id = 1;
    site->Code = L"S";
    site->Name = L"Site";
    places.Insert(site, nullptr, nullptr, false);
    auto* room = static_cast<CPlace*>(places.NewElement());
    room->Id = 2;
    room->Code = L"R1";
    room->Name = L"Room";
    room->Parent = site;
    places.Insert(room, nullptr, nullptr, false);
    places.RenumberOutline();
    chart->Data.LegendMode = 6;
    chart->Data.SecondTextValue1 = 3;
    entries = chart->ColourLegendEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Label, L"R1 Room");
    chart->Data.SecondTextValue1 = 2;
    EXPECT_EQ(chart->ColourLegendEntries()[0].Label, L"Room");
    // ... but not for assignment and resource rows.
    for (int type : {2, 4}) {
        part.DataType = type;
        EXPECT_GT(BarKinds(), 0u) << type;
        EXPECT_EQ(chart->ColourLegendEntries()[0].Kind, CGANTT::LegendEntry::Underlined) << type;
    }
}

}  // namespace

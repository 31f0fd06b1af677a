// The place diagram's legends with the real mouse (see WindowHarness.h), on
// the sample shown as a place diagram over its places: the place columns
// switched on from the chart menu pick their places by a click, and the
// pool legend switched on there opens its menu on a pool's
// box, whose choice is one step that Ctrl+Z takes back.
#include <gtest/gtest.h>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

// The chart menu of a free stretch, its "Bars and links" popup, and the
// entry `downs` steps down in it.
void ChooseInBarsAndLinks(Program& lumora, Point free, int downs) {
    lumora.Click(free, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // From the end: the task pools, Snap to, then Bars and links.
    for (int k = 0; k < 3; ++k) lumora.Key("Up");
    lumora.Key("Right");
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
}

int PoolLinks(CVexoDoc& doc, const std::wstring& pool) {
    int n = 0;
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        const CTaskPool* from = l->Pred ? TaskPoolOf(*l->Pred) : nullptr;
        const CTaskPool* to = l->Succ ? TaskPoolOf(*l->Succ) : nullptr;
        if (from && to && from->Code == pool && to->Code == pool)
            ++n;
    }
    return n;
}

class PlaceLegendWindow : public ::testing::Test {
protected:
    void SetUp() override { screen = std::make_unique<Screen>(1600, 1000); }
    std::unique_ptr<Screen> screen;
};

// "Places on the left" draws columns of place cells; a click on a floor's
// cell picks it (its cell inverted), a click on another floor's picks that
// one alone. Picking changes no file: no step.
TEST_F(PlaceLegendWindow, APlaceCellClickedPicksItsPlaceAlone) {
    Program lumora(*screen, "place-labels");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 8u);
    const Point free{part.chart.Right() - 20, part.chart.y + part.chart.h / 2};
    const int steps = lumora.State().undo;
    ChooseInBarsAndLinks(lumora, free, 21);
    EXPECT_EQ(lumora.State().undo, steps) << "a display switch records no step";
    const Image plain = lumora.Screenshot("place-labels-0-columns");
    // Floors are the second level: their cells are the second column.
    const Row a2 = part.rows.at(2), b1 = part.rows.at(5);
    auto cell = [&](const Row& r) { return Rect{part.chart.x + 32, r.y + 2, 26, r.h - 4}; };
    auto centre = [&](const Row& r) { return Point{part.chart.x + 45, r.MidY()}; };

    lumora.Click(centre(a2));
    lumora.Sync();
    const Image one = lumora.Screenshot("place-labels-1-a2");
    EXPECT_GT(one.CountDifferent(plain, cell(a2)), cell(a2).w * cell(a2).h / 2) << "A2's cell is inverted";
    EXPECT_LT(one.CountDifferent(plain, cell(b1)), 10) << "B1's is not";
    EXPECT_NE(lumora.State().message.find(L"A2"), std::wstring::npos) << "the message bar names the picked place";

    lumora.Click(centre(b1));
    lumora.Sync();
    const Image alone = lumora.Screenshot("place-labels-2-b1");
    EXPECT_LT(alone.CountDifferent(plain, cell(a2)), 10) << "a plain click picks one place alone";
    EXPECT_GT(alone.CountDifferent(plain, cell(b1)), cell(b1).w * cell(b1).h / 2) << "B1's cell is inverted";
    EXPECT_NE(lumora.State().message.find(L"B1"), std::wstring::npos);

    EXPECT_EQ(lumora.State().undo, steps) << "picking places is no step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
    EXPECT_FALSE(FileHolds(lumora.Root() / "program.log", "wxMenuItemBase")) << "the chart menu's items raise no assertion";
}

// Shift+click adds a place to the picked ones and a second Shift+click
// takes it away again; the building's rows stay painted as they were
// (nothing but the picked cells changes), and no step is recorded.
TEST_F(PlaceLegendWindow, AShiftClickAddsAPlaceAndASecondOneReleasesIt) {
    Program lumora(*screen, "place-labels-shift");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 8u);
    const Point free{part.chart.Right() - 20, part.chart.y + part.chart.h / 2};
    const int steps = lumora.State().undo;
    ChooseInBarsAndLinks(lumora, free, 21);
    const Image plain = lumora.Screenshot("place-labels-shift-0-columns");
    const Row a2 = part.rows.at(2), b = part.rows.at(4), b3 = part.rows.at(7);
    auto cell = [&](const Row& r) { return Rect{part.chart.x + 32, r.y + 2, 26, r.h - 4}; };
    auto centre = [&](const Row& r) { return Point{part.chart.x + 45, r.MidY()}; };
    // Building B's rows across the whole chart.
    const Rect buildingB{part.chart.x, b.y, part.chart.w, b3.y + b3.h - b.y};
    const int half = cell(b3).w * cell(b3).h / 2;

    lumora.Click(centre(a2));
    lumora.Sync();
    lumora.ClickWith("Shift_L", centre(b3));
    lumora.Sync();
    const Image both = lumora.Screenshot("place-labels-shift-1-a2-b3");
    EXPECT_GT(both.CountDifferent(plain, cell(a2)), half) << "A2 stays picked";
    EXPECT_GT(both.CountDifferent(plain, cell(b3)), half) << "B3 is added";
    // The inverted cell with its frame.
    const Rect b3Whole{part.chart.x + 29, b3.y - 1, 32, b3.h + 2};
    EXPECT_LT(both.CountDifferent(plain, buildingB) - both.CountDifferent(plain, b3Whole), 20)
        << "building B keeps all its rows, lines and frames";
    EXPECT_NE(lumora.State().message.find(L"B3"), std::wstring::npos);

    lumora.ClickWith("Shift_L", centre(b3));
    lumora.Sync();
    const Image released = lumora.Screenshot("place-labels-shift-2-b3-released");
    EXPECT_GT(released.CountDifferent(plain, cell(a2)), half) << "A2 stays picked";
    EXPECT_LT(released.CountDifferent(plain, buildingB), 10) << "B3 is released and building B is as before";

    EXPECT_EQ(lumora.State().undo, steps) << "picking places is no step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

// "Colours: pool" shows the pools in the legend band; a right click on the
// first pool's box opens the pool legend's menu, whose "Remove links" takes
// the links among that pool's tasks away in one step; Ctrl+Z gives the
// saved file back.
TEST_F(PlaceLegendWindow, ThePoolLegendsMenuRemovesThePoolsLinksInOneStep) {
    Program lumora(*screen, "place-pool-legend");
    const fs::path file = lumora.CopyOfSample();
    WritePlaceDiagram(file);
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    const Point free{part.chart.Right() - 20, part.chart.y + part.chart.h / 2};
    const int steps = lumora.State().undo;
    ChooseInBarsAndLinks(lumora, free, 16);
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the pool colours are a step of the view";
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> coloured = Bytes(file);
    std::wstring first;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTaskPool* pool = nullptr;
        for (CBaseData* d : doc->GetProject(0)->Tasks)
            if (!pool) pool = TaskPoolOf(*AsTask(d));
        ASSERT_NE(pool, nullptr);
        first = pool->Code;
        ASSERT_GT(PoolLinks(*doc, first), 1) << "the sample links the pool's tasks floor to floor";
    }
    lumora.Screenshot("place-pool-legend-0-pools");
    // The first pool's box: its sample line 136 pixels in, its label after.
    const Point box{part.chart.x + 170, part.chart.Bottom() - 10};
    lumora.Click(box, 3);
    ASSERT_TRUE(lumora.WaitForMenu()) << "the pool legend's menu";
    lumora.Screenshot("place-pool-legend-1-menu");
    // From the end: the working order, the lags, then Remove; in it the
    // third entry.
    for (int k = 0; k < 3; ++k) lumora.Key("Up");
    lumora.Key("Right");
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Screenshot("place-pool-legend-2-remove");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 2)) << "the choice is one step";
    // The tasks it left without a link: the run's review offers to fix
    // their starts where they were; no.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
    lumora.Screenshot("place-pool-legend-3-unlinked");
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(PoolLinks(*doc, first), 0) << "the pool's links are gone";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == coloured) << "Ctrl+Z gives the saved file back";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

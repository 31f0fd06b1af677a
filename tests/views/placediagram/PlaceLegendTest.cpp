// The legend band of the place diagram by mouse: in every colouring its
// entries can be picked where they are painted, the right release opens the
// entry's menu and its commands change that entry, a double click opens the
// entry's style or the pool's dialog.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Resources.h"
#include "views/ElementDialogs.h"
#include "views/MenuModel.h"
#include "views/timescale/GanttData.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceLegendTest : public PlaceDragTest {
protected:
    void SetUp() override {
        PlaceDragTest::SetUp();
        SetElementInfoShown(true);
        kept = ChartOptions();
    }
    void TearDown() override {
        CTimeScale::SetStyleQuestion(nullptr);
        chart->PopupAnswer = nullptr;
        ChartOptions() = kept;
        PlaceDragTest::TearDown();
    }
    RectF Band() {
        RectF band;
        chart->GetLegendBandRect(band);
        return band;
    }
    // On entry k's caption as the band paints it: its sample at 136 pixels
    // (at scale 1) and 100 on each entry, the caption 20 after the sample.
    wxPoint Cell(int k) {
        const float s = GetScreenScaleFactor();
        const RectF band = Band();
        return wxPoint(static_cast<int>(156 * s - 20 + 100 * s * static_cast<float>(k) + 40 * s),
                       static_cast<int>(band.Y + band.Height / 2));
    }
    std::vector<std::wstring> Captions() {
        std::vector<std::wstring> out;
        for (const CPlaceDiag::PlaceLegendEntry& e : chart->LegendEntries())
            out.push_back(e.Level >= 0 ? Format(LoadResString(e.Caption), e.Level + 1) : LoadResString(e.Caption));
        return out;
    }
    CChartOptions kept;
};

// What each colouring's legend holds, and that each entry is picked where
// it is painted: a level row in the level colouring, else the entry's
// number with its sample line and its switch.
TEST_F(PlaceLegendTest, EveryColouringsEntriesArePickedWhereTheyArePainted) {
    const std::wstring level1 = Format(LoadResString(104), 1), plan = LoadResString(702), target = LoadResString(114),
                       actual = LoadResString(112), period = LoadResString(34327);
    struct Case {
        int mode;
        std::vector<std::wstring> captions;
    } cases[] = {
        {0, {plan, target, actual, period}},
        // The sample's tasks all lie on the top level: one level row.
        {1, {level1, target, actual, period}},
        {3, {target, actual, period}},
        {4, {target, actual, period}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        chart->Data.LegendMode = c.mode;
        Paint();
        EXPECT_EQ(Captions(), c.captions);
        const std::vector<CPlaceDiag::PlaceLegendEntry> entries = chart->LegendEntries();
        for (size_t k = 0; k < entries.size(); ++k) {
            SCOPED_TRACE(k);
            const wxPoint at = Cell(static_cast<int>(k));
            ASSERT_TRUE(chart->PickLegendEntry(static_cast<float>(at.x), static_cast<float>(at.y)));
            EXPECT_EQ(chart->LegendRowIndex, entries[k].Level);
            EXPECT_EQ(chart->LegendIndex, entries[k].Index);
            EXPECT_EQ(chart->LegendStyle, entries[k].Line);
            EXPECT_EQ(chart->LegendFlag, entries[k].Switch);
        }
        // Left of the first cell, past the last one and above the band:
        // nothing.
        const RectF band = Band();
        EXPECT_FALSE(chart->PickLegendEntry(10, band.Y + 5));
        const wxPoint past = Cell(static_cast<int>(entries.size()));
        EXPECT_FALSE(chart->PickLegendEntry(static_cast<float>(past.x), static_cast<float>(past.y)));
        EXPECT_FALSE(chart->PickLegendEntry(static_cast<float>(Cell(0).x), band.Y - 30));
        EXPECT_EQ(chart->LegendIndex, -1);
        EXPECT_EQ(chart->LegendRowIndex, -1);
    }
}

// The level colouring paints each level's row with the first project's area
// style of that level.
TEST_F(PlaceLegendTest, TheLevelColouringPaintsTheLevelsAreaInItsRow) {
    constexpr Argb kTeal = 0xFF00B4B4u;
    chart->Data.LegendMode = 1;
    sample->Bars[0].SetColor(kTeal);
    sample->Bars[0].DeleteBrush();
    const wxImage img = Paint("place-legend-levels.png");
    const float s = GetScreenScaleFactor();
    const RectF band = Band();
    // Inside the sample's box, under its rising line.
    const int x = static_cast<int>(136 * s + 14), y = static_cast<int>(band.Y + 4 + 7 * s);
    const Rgba p = PixelOf(img, x, y);
    EXPECT_TRUE(Near(p, kTeal, 40)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    // The plain colouring paints no level there.
    chart->Data.LegendMode = 3;
    const Rgba q = PixelOf(Paint(), x, y);
    EXPECT_FALSE(Near(q, kTeal, 40));
}

// The right release on an entry opens its menu (in period values' cell of
// a colouring without planned lines, that entry's); the switch and the
// element-colour commands change the entry's setting as one view step, the
// style command edits the program's sample line with no step of the
// document, and a level's area style is one step of the first project.
TEST_F(PlaceLegendTest, TheEntryMenusChangeThePickedEntry) {
    CTimeScale::SetStyleQuestion([](CDrawing& style) {
        if (auto* bar = dynamic_cast<CBar*>(&style)) bar->SetColor(0xFF123456u);
        else if (auto* line = dynamic_cast<CLine*>(&style)) line->Color = 0xFF654321u;
        return true;
    });
    CChartOptions& o = ChartOptions();
    struct Case {
        int mode, entry, choice;
        std::vector<int> offered, absent;
        bool documentStep;
        std::function<bool()> changed;
        bool withTask = false;  // a task of the diagram is current meanwhile
    } cases[] = {
        {0, 1, 33748, {33748, 34718, 33312}, {33294}, true, [&] { return chart->Data.ShowBar2 == 0; }},
        {0, 0, 33748, {33748, 33312}, {34718}, true, [&] { return chart->Data.ShowBar0 == 0; }},
        {0, 2, 34718, {34718}, {}, true, [&] { return (chart->Data.UseTaskColor & 2) != 0; }},
        {3, 2, 34718, {34718}, {}, true, [&] { return (chart->Data.UseTaskColor & 4) != 0; }},
        {0, 3, 33312, {33312}, {}, false, [&] { return o.PeriodValueLine.Color == 0xFF654321u; }},
        {1, 0, 33294, {33294, 33295, 33296}, {33748}, true, [&] { return sample->Bars[0].Color2 == 0xFF123456u; }},
        // A level's size and place are the level's, not the planned lines'.
        {1, 0, 33186, {33181, 33191, 33225, 33227}, {33312}, true,
         [&] { return BarSize(sample->BarPositions[0]) == 50 && chart->Data.ShowBar0 == 1; }},
        {1, 0, 33227, {33225}, {}, true,
         [&] { return BarPlace(sample->BarPositions[0]) == 100 && BarPlace(chart->Data.BarPos[0]) == 0; }},
        // With a task current the level row's place is still the level's.
        {1, 0, 33227, {33225}, {}, true,
         [&] { return BarPlace(sample->BarPositions[0]) == 100 && BarPlace(chart->Data.BarPos[0]) == 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.entry << "/" << c.choice);
        chart->Data.LegendMode = c.mode;
        chart->Data.ShowBar0 = chart->Data.ShowBar2 = 1;
        chart->Data.UseTaskColor = 0;
        SetBarSize(sample->BarPositions[0], 100);
        sample->BarPositions[0].Height = 0;
        chart->Data.BarPos[0].Height = 0;
        CTask* current = c.withTask ? static_cast<CTask*>(sample->Tasks.GetAt(0)) : nullptr;
        const double heightBefore = 0.3;
        if (current) current->PlaceBarHgt = heightBefore;
        Paint();
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        CMenuNode shown;
        chart->PopupAnswer = [&](const CMenuNode& menu) {
            shown = menu;
            return c.choice;
        };
        if (current) chart->PopupAnswer = [&](const CMenuNode& menu) {
            shown = menu;
            chart->SetCurrentObject(current);
            return c.choice;
        };
        ASSERT_TRUE(chart->ShowElementMenu(Cell(c.entry)));
        if (current) {
            EXPECT_EQ(current->PlaceBarHgt.GetValue(), heightBefore) << "the current task keeps its band";
            chart->SetCurrentObject(nullptr);
        }
        for (int id : c.offered) EXPECT_NE(shown.Find(id), nullptr) << id;
        for (int id : c.absent) EXPECT_EQ(shown.Find(id), nullptr) << id;
        EXPECT_TRUE(c.changed());
        if (!c.documentStep) {
            EXPECT_EQ(doc.UndoStack.size(), 0u) << "the program's style is no step of the document";
            continue;
        }
        ASSERT_EQ(doc.UndoStack.size(), 1u);
        // A view's step is the document's views (here stand-ins); the
        // window test takes it back in the real program.
        if (c.mode == 1) {
            ASSERT_EQ(doc.Undo(), 1);
            EXPECT_FALSE(c.changed()) << "Ctrl+Z takes it back";
            ExpectImage(image);
        }
    }
    // A right release anywhere else forgets the picked level: a size then
    // switches the planned lines again and leaves the level as it was.
    chart->Data.LegendMode = 1;
    chart->Data.ShowBar0 = 1;
    SetBarSize(sample->BarPositions[0], 100);
    Paint();
    chart->PopupAnswer = [](const CMenuNode&) { return 0; };
    ASSERT_TRUE(chart->ShowElementMenu(Cell(0)));
    EXPECT_EQ(chart->LegendRowIndex, 0);
    const RectF band = Band();
    chart->ShowElementMenu(wxPoint(static_cast<int>(band.X + band.Width - 5), static_cast<int>(band.Y / 2)));
    EXPECT_EQ(chart->LegendRowIndex, -1);
    chart->RunChartCommand(33186);
    EXPECT_EQ(chart->Data.ShowBar0, 0);
    EXPECT_EQ(BarSize(sample->BarPositions[0]), 100);
    // Cancel in the style dialog changes nothing.
    CTimeScale::SetStyleQuestion([](CDrawing& style) {
        if (auto* line = dynamic_cast<CLine*>(&style)) line->Color = 0xFF000001u;
        return false;
    });
    chart->Data.LegendMode = 0;
    Paint();
    const CLine before = o.TargetLine;
    chart->PopupAnswer = [](const CMenuNode&) { return 33312; };
    ASSERT_TRUE(chart->ShowElementMenu(Cell(1)));
    EXPECT_EQ(o.TargetLine.Color, before.Color);
}

// A double click on a line's entry opens its style; on a pool's box of the
// pool legend, the pool's dialog, whose OK is one step.
TEST_F(PlaceLegendTest, ADoubleClickOpensTheEntrysStyleOrThePoolsDialog) {
    Argb asked = 0;
    CTimeScale::SetStyleQuestion([&](CDrawing& style) {
        if (auto* line = dynamic_cast<CLine*>(&style)) asked = line->Color;
        return false;
    });
    chart->Data.LegendMode = 3;
    Paint();
    const wxPoint actuals = Cell(1);
    EXPECT_FALSE(chart->OpenLegendAt(static_cast<float>(actuals.x), static_cast<float>(actuals.y))) << "cancelled";
    EXPECT_EQ(asked, ChartOptions().ActualLine.Color);

    struct PoolDialog : IElementDialogs {
        CBaseData* Opened = nullptr;
        CElementDialogResult EditLink(const CElementDialogRequest&) override { return {}; }
        CElementDialogResult EditTask(const CElementDialogRequest&) override { return {}; }
        CElementDialogResult EditTaskPool(const CElementDialogRequest& request, bool) override {
            Opened = request.Element;
            static_cast<CTaskPool*>(request.Element)->Name = L"Renamed";
            return {true, true};
        }
    } dialogs;
    SetElementDialogs(&dialogs);
    chart->Data.LegendMode = 5;
    Paint();
    ASSERT_EQ(chart->LegendAreas.size(), 3u);
    auto* pool = static_cast<CTaskPool*>(chart->LegendAreas[2].Object);
    const RectF box = chart->LegendAreas[2].Rect;
    const std::vector<uint8_t> image = SettledImage();
    doc.ClearUndoStack();
    undoBefore = 0;
    EXPECT_TRUE(chart->OpenLegendAt(box.X + box.Width / 2, box.Y + box.Height / 2));
    SetElementDialogs(nullptr);
    EXPECT_EQ(dialogs.Opened, pool);
    EXPECT_EQ(pool->Name, L"Renamed");
    ExpectOneStepRestoring(image);
}

}  // namespace

namespace {

// The pool legend's choices that make or rechain the pool's tasks over the
// places: a pool task split over the selected floors, the last floor first
// or the first floor first, and the pool's work turned to run the other way
// through the floors. Each is one step that gives the file back.
TEST_F(PlaceLegendTest, ThePoolLegendMakesAndTurnsThePoolsTasksOverThePlacesInOneStep) {
    chart->Data.LegendMode = 5;
    Paint();
    ASSERT_EQ(chart->LegendAreas.size(), 3u);
    const RectF box = chart->LegendAreas[0].Rect;
    const wxPoint at(static_cast<int>(box.X + box.Width / 2), static_cast<int>(box.Y + box.Height / 2));
    CPlace *a1 = PlaceCoded(L"A1"), *a2 = PlaceCoded(L"A2"), *a3 = PlaceCoded(L"A3");
    ASSERT_TRUE(a1 && a2 && a3);
    auto rowOf = [&](CPlace* p) {
        return std::find(table.Objects.begin(), table.Objects.end(), static_cast<CBaseData*>(p)) - table.Objects.begin();
    };
    auto pool = [&] { return static_cast<CTaskPool*>(doc.TaskPools().GetAt(0)); };
    auto piecesOfNewTask = [&] {
        std::vector<CPlace*> out;
        CTask* made = sample->Tasks.GetTask(sample->Tasks.GetSize() - 1);
        while (made && made->Parent) made = static_cast<CTask*>(made->Parent);
        EXPECT_TRUE(made && made->TaskPool == pool());
        for (CBaseHier* h = made ? made->FirstChild : nullptr; h; h = h->NextSibling())
            out.push_back(static_cast<CTask*>(h)->GetPlace());
        return out;
    };
    // Each link among the pool's tasks runs up the rows (its predecessor on
    // a later row), or down.
    auto poolRunsUp = [&](bool up) {
        int links = 0;
        for (CBaseData* d : sample->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->DeletedMark || l->Pred->TaskPool != pool() || l->Succ->TaskPool != pool()) continue;
            ++links;
            const bool runsUp = rowOf(l->Pred->GetPlace()) > rowOf(l->Succ->GetPlace());
            EXPECT_EQ(runsUp, up) << l->Pred->Name << " -> " << l->Succ->Name;
        }
        return links;
    };
    EXPECT_EQ(poolRunsUp(false), 5) << "the sample's pool works down the floors";
    part.Chosen = {a1, a2, a3};
    struct Case {
        int choice;
        std::function<void()> check;
    } cases[] = {
        {CPlaceDiag::PoolTasksUp, [&] { EXPECT_EQ(piecesOfNewTask(), (std::vector<CPlace*>{a3, a2, a1})); }},
        {CPlaceDiag::PoolTasksDown, [&] { EXPECT_EQ(piecesOfNewTask(), (std::vector<CPlace*>{a1, a2, a3})); }},
        {CPlaceDiag::PoolReverse,
         [&] { EXPECT_EQ(poolRunsUp(true), 5) << "every floor's task follows the floor below"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        if (c.choice == CPlaceDiag::PoolReverse) part.Chosen.clear();
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        const int before = sample->Tasks.GetSize();
        chart->PopupAnswer = [&](const CMenuNode& menu) {
            EXPECT_NE(const_cast<CMenuNode&>(menu).Find(c.choice), nullptr);
            return c.choice;
        };
        EXPECT_TRUE(chart->ShowElementMenu(at));
        Settle();
        if (c.choice != CPlaceDiag::PoolReverse) {
            EXPECT_EQ(sample->Tasks.GetSize(), before + 4) << "the pool task and a piece on each floor";
        }
        c.check();
        ExpectOneStepRestoring(image);
        Paint();
    }
}

}  // namespace

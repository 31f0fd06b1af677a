#include <gtest/gtest.h>

#include "PlaceDiagFixture.h"
#include "document/SampleProject.h"
#include "views/gantt/GanttFixture.h"

#include <chrono>
#include "model/calendars/Calendar.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/TaskField.h"

#include <wx/anybutton.h>

using namespace lumora;
using namespace lumora::test;

namespace {

// The sample project: two buildings of three floors, pools chained through
// the floors, every task a rising line.
class PlaceSampleTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        BuildSampleProject(doc);
        sample = doc.GetProject(0);
        for (int i = 0; i < doc.GetPlaceArray().GetSize(); ++i) {
            auto* p = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(i));
            p->Bar.SetColor(kWhite);
            p->Line.Width = 0;
        }
        for (int i = 0; i < sample->Tasks.GetSize(); ++i) {
            CTask* t = sample->Tasks.GetTask(i);
            t->ExtraForWrite().Line.Color = kRed;
            t->ExtraForWrite().Line.Width = 2;
            tasks.push_back(t);
        }
        ShowPlaces();
        // The range of the schedule, from midnight to midnight.
        TimeValue s = OpenEndTime, f = 0;
        for (CTask* t : tasks) {
            s = std::min(s, t->GetStartConstraintTime());
            f = std::max(f, t->GetFinishConstraintTime());
        }
        view.Start = s - s % 86400;
        view.End = f - f % 86400 + 86400;
    }
    CProject* sample = nullptr;
    std::vector<CTask*> tasks;
};

TEST_F(PlaceSampleTest, EveryTaskRisesThroughItsFloorsBand) {
    ASSERT_EQ(tasks.size(), 18u);
    wxImage img = Paint("place-diagram-sample");
    int checked = 0;
    for (CTask* t : tasks) {
        SCOPED_TRACE(ToUtf8(t->Name));
        ASSERT_EQ(t->PlaceType, 1);
        RectF band = Band(t->GetPlace());
        ASSERT_GT(band.Height, 0);
        const float x0 = chart->TimeToX(t->GetStartConstraintTime()), x1 = chart->TimeToX(t->GetFinishConstraintTime());
        ASSERT_GT(x1 - x0, 10) << "the task must be wide enough to be looked at";
        for (float f : {0.2f, 0.5f, 0.8f}) {
            const float x = x0 + f * (x1 - x0);
            EXPECT_TRUE(AnyNear(img, x, band.Y + band.Height - f * band.Height, 2, IsReddish))
                << "no line at " << f << " of the way up";
        }
        // Not the falling diagonal.
        EXPECT_FALSE(AnyNear(img, x0 + 0.2f * (x1 - x0), band.Y + 0.2f * band.Height, 1, IsReddish));
        ++checked;
    }
    EXPECT_EQ(checked, 18);
    // Every task was drawn once, and only drawn tasks count as shown.
    EXPECT_EQ(chart->ShownElements.size(), 18u);
    EXPECT_TRUE(chart->IsElementShown(tasks[0]));
}

TEST_F(PlaceSampleTest, WithCalendarBreaksTheLinesRestOverNightsAndFreeDays) {
    PlaceOptionsGuard guard;
    ChartOptions().CutBarsAtNonWorkingTime = true;
    ChartOptions().CutBarsAtExceptions = true;
    // The time scale shows every hour of every day; the tasks keep their
    // own calendar, which works 8 to 16 on working days.
    for (int d = 0; d < 7; ++d) doc.DocCalendar.WorkWeek.Days[d + 1].SetSingleInterval(0, 86400);
    doc.DocCalendar.WorkWeek.CalcWorkTimes();
    doc.DocCalendar.RecalcWorkTimes();
    wxImage img = Paint("place-diagram-sample-breaks");
    int resting = 0, freeDays = 0;
    for (CTask* t : tasks) {
        SCOPED_TRACE(ToUtf8(t->Name));
        CCalendar* cal = t->GetCalendar();
        ASSERT_NE(cal, nullptr);
        const TimeValue s = t->GetStartConstraintTime(), f = t->GetFinishConstraintTime();
        const double total = static_cast<double>(cal->GetWorkTime(s, f));
        ASSERT_GT(total, 0);
        const RectF band = Band(t->GetPlace());
        const float bottom = band.Y + band.Height;
        const float x0 = chart->TimeToX(s), x1 = chart->TimeToX(f);
        // At night and at noon of a free day the line stays at the height
        // its working time so far has reached, not on the straight line
        // from corner to corner.
        for (TimeValue day = s - s % 86400; day < f; day += 86400) {
            const bool free = cal->GetWorkTime(day, day + 86400) == 0;
            for (int hour : {2, 12, 22}) {
                const TimeValue at = day + hour * 3600;
                if (at <= s || at >= f || (hour == 12 && !free)) continue;
                if (cal->GetWorkTime(at - 3600, at + 3600) != 0) continue;
                const float x = chart->TimeToX(at);
                const float y = bottom - static_cast<float>(cal->GetWorkTime(s, at) / total) * band.Height;
                EXPECT_TRUE(AnyNear(img, x, y, 2, IsReddish)) << day << " " << hour;
                const float straight = bottom - (x - x0) / (x1 - x0) * band.Height;
                if (std::abs(straight - y) > 5) {
                    EXPECT_FALSE(AnyNear(img, x, straight, 1, IsReddish)) << day << " " << hour;
                }
                ++resting;
                freeDays += free ? 1 : 0;
            }
        }
        // The walk ends at the top-right corner.
        EXPECT_TRUE(AnyNear(img, x1 - 1, band.Y + 1, 2, IsReddish));
    }
    EXPECT_GT(resting, 18) << "every task runs over a night";
    EXPECT_GT(freeDays, 0) << "some run over a weekend";
}

TEST_F(PlaceSampleTest, APaintLeavesTheModelAsItWas) {
    // Values that painting reads but must not store: a level line's
    // fraction outside 0..1, and the duration of a kind that counts none.
    tasks[0]->PlaceType = 4;
    tasks[0]->VertPos = 1.5;
    tasks[1]->Type = 6;
    tasks[1]->PctBuffer = 0.5;
    tasks[1]->EndBuffer = CPeriod(int64_t{8 * 3600});
    chart->Data.ShowBar3 = 1;
    chart->Data.BarPos[3] = CBarPos{100, 50};
    chart->Data.ShowLinks = 1;
    chart->Data.DisplayFlags |= TimeScaleFlag::TargetProgressLine | TimeScaleFlag::Notes | TimeScaleFlag::SnapshotLines;
    // The layers beside the plan, marks and labels: finished tasks whose
    // moment is not stored, a free label.
    SetBarSize(chart->Data.BarPos[1], 100);
    SetBarSize(chart->Data.BarPos[2], 100);
    chart->Data.BarTextField = {TaskField::Name, TaskField::Code, TaskField::Name};
    chart->Data.BarTextOption = 3;
    for (CTask* t : tasks) {
        t->EditAct().Start = t->Plan.Start;
        t->EditAct().Finish = t->Plan.Finish;
        t->ActMoment = 0;
        t->TgtForWrite().Start = t->Plan.Start;
        t->TgtForWrite().Finish = t->Plan.Finish;
        t->PlaceText = 4;
        t->StartNoEarlier = t->Plan.Start;
    }
    const std::vector<uint8_t> before = ModelImage(doc);
    Paint();
    chart->Data.ShowPlaceLegendLeft = 1;
    chart->Data.HierLines = 1;
    chart->Data.RowLineInterval = 1;
    Paint();
    EXPECT_TRUE(ModelImage(doc) == before) << "a paint changed the stored image";
    EXPECT_NE(tasks[1]->Plan.Dur, 0);
    // Switched off for the base painting only.
    EXPECT_TRUE(chart->Data.DisplayFlags & TimeScaleFlag::TargetProgressLine);
}

TEST_F(PlaceSampleTest, TheSampleHasCriticalAndOtherWork) {
    // The sample screenshot draws every line in its own style (here red);
    // by criticality its lines take two colours.
    int critical = 0;
    for (CTask* t : tasks) critical += t->IsCritical() ? 1 : 0;
    EXPECT_GT(critical, 0);
    EXPECT_LT(critical, static_cast<int>(tasks.size()));
    chart->Data.LegendMode = 3;
    chart->Data.ShowPlaceLegendLeft = 1;
    Paint("place-diagram-sample-critical");
    // The place names show in the left legend columns when they are on:
    // both buildings in the first column, their floors in the second.
    ASSERT_FALSE(chart->PlaceRects.empty());
    for (const CPlaceRect& r : chart->PlaceRects) {
        const int column = r.Place->Parent ? 1 : 0;
        EXPECT_EQ(r.Rect.Left, static_cast<int>(column * CPlaceDiag::kPlaceLegendColumnWidth)) << ToUtf8(r.Place->Name);
    }
}

TEST_F(PlaceSampleTest, LineColoursFollowTheLegendMode) {
    PlaceOptionsGuard guard;
    ChartOptions().CriticalBar.Outline.Color = 0xFF00C000u;
    ChartOptions().CriticalBar.Outline.Width = 2;
    ChartOptions().NonCriticalBar.Outline.Color = 0xFF0000FFu;
    ChartOptions().NonCriticalBar.Outline.Width = 2;
    const Argb poolColours[] = {0xFFFF00FFu, 0xFF00C0C0u, 0xFF808000u};
    for (int k = 0; k < doc.TaskPools().GetSize(); ++k) {
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(k));
        pool->Line.Color = poolColours[k];
        pool->Line.Width = 2;
    }
    // Outline levels: a colour per level; a level past the last one takes
    // the last one's.
    const Argb levelColours[] = {0xFF804000u, 0xFF008080u, 0xFF400080u};
    for (size_t i = 0; i < sample->Bars.size(); ++i) {
        sample->Bars[i].Outline.Color = levelColours[std::min<size_t>(i, 2)];
        sample->Bars[i].Outline.Width = 2;
    }
    sample->Bars[9].Outline.Color = 0xFF00FF00u;
    tasks[8]->Level = 12;
    struct Case {
        int mode;
        std::function<Argb(CTask&)> expected;
    };
    const Case cases[] = {
        {0, [](CTask&) { return kRed; }},
        {1, [&](CTask& t) { return t.Level >= 9 ? 0xFF00FF00u : levelColours[std::min(t.Level, 2)]; }},
        {3, [](CTask& t) { return t.IsCritical() ? 0xFF00C000u : 0xFF0000FFu; }},
        {5, [&](CTask& t) {
             for (int k = 0; k < doc.TaskPools().GetSize(); ++k)
                 if (doc.TaskPools().GetAt(k) == t.TaskPool) return poolColours[k];
             return 0u;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        chart->Data.LegendMode = c.mode;
        wxImage img = Paint(c.mode == 5 ? "place-diagram-pools" : nullptr);
        for (CTask* t : {tasks[0], tasks[4], tasks[8]}) {
            RectF band = Band(t->GetPlace());
            const float x0 = chart->TimeToX(t->GetStartConstraintTime()), x1 = chart->TimeToX(t->GetFinishConstraintTime());
            const Argb want = c.expected(*t);
            EXPECT_TRUE(AnyNear(img, (x0 + x1) / 2, band.Y + band.Height / 2, 2,
                                [&](const Rgba& p) { return Near(p, want, 50); }))
                << ToUtf8(t->Name) << " wants " << std::hex << want;
        }
    }
}

TEST_F(PlaceSampleTest, ThePoolLegendListsThePoolsInUse) {
    SetElementInfoShown(true);
    chart->Data.LegendMode = 5;
    Paint("place-diagram-pool-legend");
    const float s = GetScreenScaleFactor();
    ASSERT_EQ(chart->LegendAreas.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(chart->LegendAreas[k].Rect.X, 136 * s + 70 * s * static_cast<float>(k));
        EXPECT_EQ(chart->LegendAreas[k].Object, doc.TaskPools().GetAt(static_cast<int>(k)));
    }
    ASSERT_NE(chart->TaskPoolButton, nullptr);
    EXPECT_TRUE(chart->TaskPoolButton->IsShown());
    // A pool out of use has no entry; the code layout steps 50.
    static_cast<CTaskPool*>(doc.TaskPools().GetAt(1))->InUse = 0;
    chart->LegendLayout() = 1;
    Paint();
    ASSERT_EQ(chart->LegendAreas.size(), 2u);
    EXPECT_FLOAT_EQ(chart->LegendAreas[1].Rect.X - chart->LegendAreas[0].Rect.X, 50 * s);
    // Fixed entries hide the button and leave the areas.
    chart->Data.LegendMode = 1;
    Paint();
    EXPECT_FALSE(chart->TaskPoolButton->IsShown());
    EXPECT_EQ(chart->LegendAreas.size(), 2u);
}

// A press on a pool's legend box makes that pool current, and only in the
// pool legend; the press starts no drag and records nothing.
TEST_F(PlaceSampleTest, APressOnAPoolsLegendBoxPicksThePool) {
    SetElementInfoShown(true);
    chart->Data.LegendMode = 5;
    Paint();
    ASSERT_EQ(chart->LegendAreas.size(), 3u);
    const size_t steps = doc.UndoStack.size();
    auto pressAt = [&](const CLegendArea& a) {
        const float x = a.Rect.X + a.Rect.Width / 2, y = a.Rect.Y + a.Rect.Height / 2;
        chart->MouseDown(x, y);
        chart->MouseMove(x, y, true);
        chart->MouseMove(x + 30, y - 40, true);
        chart->MouseUp(x + 30, y - 40);
    };
    for (size_t k : {2u, 0u}) {
        pressAt(chart->LegendAreas[k]);
        EXPECT_EQ(chart->GetCurrentObject(), doc.TaskPools().GetAt(static_cast<int>(k))) << k;
    }
    // Between the boxes, and with fixed entries, nothing is picked.
    const CLegendArea first = chart->LegendAreas[0];
    chart->SetCurrentObject(nullptr);
    chart->MouseDown(first.Rect.X + first.Rect.Width + 1, first.Rect.Y + 2);
    chart->MouseUp(first.Rect.X + first.Rect.Width + 1, first.Rect.Y + 2);
    EXPECT_EQ(chart->GetCurrentObject(), nullptr);
    chart->Data.LegendMode = 1;
    pressAt(first);
    EXPECT_EQ(chart->GetCurrentObject(), nullptr);
    EXPECT_EQ(doc.UndoStack.size(), steps);
}

// One place, one task over a weekend; the time scale shows every hour.
class PlaceWeekendTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        for (int d = 0; d < 7; ++d) doc.DocCalendar.WorkWeek.Days[d + 1].SetSingleInterval(0, 86400);
        doc.DocCalendar.WorkWeek.CalcWorkTimes();
        doc.DocCalendar.RecalcWorkTimes();
        place = AddPlace(L"P");
        ShowPlaces();
        table.RowHeight = 200;
        // Friday 08:00 to Monday 16:00: two working days of the task's calendar.
        task = AddTask(place, TIME::MakeTime(2026, 11, 6, 8), TIME::MakeTime(2026, 11, 9, 16));
        view.Start = TIME::MakeTime(2026, 11, 6, 0);
        view.End = TIME::MakeTime(2026, 11, 10, 0);
    }
    PlaceOptionsGuard guard;
    CPlace* place = nullptr;
    CTask* task = nullptr;
};

TEST_F(PlaceWeekendTest, AWeekendLeavesTheLineFlat) {
    CCalendar* cal = task->GetCalendar();
    ASSERT_NE(cal, nullptr);
    ASSERT_EQ(cal->GetWorkTime(task->Plan.Start, task->Plan.Finish), 16 * 3600) << "the task's calendar works 8 to 16";
    ChartOptions().CutBarsAtNonWorkingTime = true;
    wxImage img = Paint("place-diagram-weekend");
    RectF band = Band(place);
    const float bottom = band.Y + band.Height, h = band.Height;
    auto at = [&](int d, int hour) { return chart->TimeToX(TIME::MakeTime(2026, 11, d, hour)); };
    struct Point {
        int day, hour;
        float share;  // of the band's height climbed
    };
    for (Point p : {Point{6, 12, 0.25f}, Point{6, 20, 0.5f}, Point{7, 12, 0.5f}, Point{8, 23, 0.5f},
                    Point{9, 6, 0.5f}, Point{9, 12, 0.75f}}) {
        SCOPED_TRACE(testing::Message() << p.day << " " << p.hour);
        EXPECT_TRUE(AnyNear(img, at(p.day, p.hour), bottom - p.share * h, 2, IsReddish));
        // Flat where the calendar rests: nothing above or below the level.
        if (p.share == 0.5f) {
            EXPECT_FALSE(AnyNear(img, at(p.day, p.hour), bottom - 0.7f * h, 2, IsReddish));
        }
    }
    // The walk ends at the top-right corner.
    EXPECT_TRUE(AnyNear(img, at(9, 16) - 1, band.Y + 1, 2, IsReddish));

    // Without the option it is one straight diagonal: on Saturday it has
    // climbed past the middle.
    ChartOptions().CutBarsAtNonWorkingTime = false;
    img = Paint();
    const float x = at(7, 12), x0 = at(6, 8), x1 = at(9, 16);
    EXPECT_TRUE(AnyNear(img, x, bottom - (x - x0) / (x1 - x0) * h, 2, IsReddish));
    EXPECT_FALSE(AnyNear(img, x, bottom - 0.5f * h, 1, IsReddish));
}

TEST_F(PlaceWeekendTest, AnAreaCoversItsShareOfTheBand) {
    task->PlaceType = 3;
    task->PlaceBarPos = 0.25;
    task->PlaceBarHgt = 0.5;
    const float xm = [&] {
        Paint();
        return (chart->TimeToX(task->Plan.Start) + chart->TimeToX(task->Plan.Finish)) / 2;
    }();
    struct Case {
        CBarPos pos;
        std::vector<float> inside, outside;  // shares of the band from its top
    };
    const Case cases[] = {
        {CBarPos{100, 100}, {0.3f, 0.5f, 0.7f}, {0.2f, 0.8f}},
        // Half of the area's height, centred in it.
        {CBarPos{50, 50}, {0.42f, 0.5f, 0.58f}, {0.3f, 0.7f}},
    };
    for (const Case& c : cases) {
        chart->Data.BarPos[0] = c.pos;
        wxImage img = Paint("place-diagram-area");
        RectF band = Band(place);
        for (float f : c.inside) EXPECT_TRUE(IsReddish(PixelOf(img, int(xm), int(band.Y + f * band.Height)))) << f;
        for (float f : c.outside) EXPECT_FALSE(IsReddish(PixelOf(img, int(xm), int(band.Y + f * band.Height)))) << f;
    }
}

// Stations: a place of stations 0 to 5 with its scale in its row.
class PlaceStationTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        place = AddPlace(L"Road");
        place->StartPos = 0;
        place->EndPos = 5;
        ShowPlaces();
        table.RowHeight = 200;
        part.Positions = true;
        chart->Data.RowLine.Color = 0xFF0000FFu;
        chart->Data.RowLine.Width = 1;
        view.Start = TIME::MakeTime(2026, 11, 2, 0);
        view.End = TIME::MakeTime(2026, 11, 14, 0);
    }
    CPlace* place = nullptr;
};

TEST_F(PlaceStationTest, TheScaleDrawsALineAtEveryStepButTheLast) {
    wxImage img = Paint("place-diagram-stations");
    RectF band = Band(place);
    const float x = static_cast<float>(Width) - 20;  // right of the labels
    auto blue = [](const Rgba& p) { return p.b > 170 && p.r < 120 && p.g < 120; };
    // Station 0 lies on the header's edge.
    for (int i = 1; i < 10; ++i) {
        const float y = band.Y + static_cast<float>(i) * 0.5f * band.Height / 5;
        EXPECT_TRUE(AnyNear(img, x, y, 1, blue)) << "station " << i * 0.5;
    }
    EXPECT_FALSE(AnyNear(img, x, band.Y + band.Height - 1, 0, blue)) << "station 5 has no line";
    EXPECT_FALSE(AnyNear(img, x, band.Y + 0.25f * band.Height / 5, 0, blue));
}

TEST_F(PlaceStationTest, TinyStepsAndEmptyRangesPaintWithoutFault) {
    CTask* t = AddTask(place, TIME::MakeTime(2026, 11, 3, 8), TIME::MakeTime(2026, 11, 6, 16));
    t->StartPos = 1;
    t->EndPos = 4;
    place->PoleStep = 1e-9;
    // Five thousand million steps would stall the paint: the scale keeps to
    // one line per pixel of its band.
    const auto began = std::chrono::steady_clock::now();
    wxImage img = Paint();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(ms, 2000);
    RectF band = Band(place);
    // The task lies over its stations 1 to 4 of 0 to 5.
    const float x0 = chart->TimeToX(t->Plan.Start), x1 = chart->TimeToX(t->Plan.Finish);
    EXPECT_TRUE(AnyNear(img, (x0 + x1) / 2, band.Y + 2.5f / 5 * band.Height, 2, IsReddish));
    EXPECT_FALSE(AnyNear(img, x0 + 2, band.Y + band.Height - 3, 1, IsReddish));

    // A row stretch of no length: the task is drawn over the whole band.
    CPoleSpace stretch;
    stretch.StartPos = 2;
    stretch.EndPos = 2;
    table.Linked = {&stretch};
    img = Paint();
    EXPECT_TRUE(AnyNear(img, x0 + 0.1f * (x1 - x0), band.Y + 0.9f * band.Height, 2, IsReddish));
}

}  // namespace

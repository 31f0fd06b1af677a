// What a flowline shows beside its plan (actual and target lines),
// constraint marks, free labels and their hit, notes, the project station
// scale and the master part's project.
#include <gtest/gtest.h>

#include "PlaceDiagFixture.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/gui/KeyboardState.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kBlue = 0xFF0000FFu, kGreen = 0xFF00A000u, kBlack = 0xFF000000u, kYellow = 0xFFFFFF00u;

TimeValue D(int day, int hour = 0) { return TIME::MakeTime(2026, 11, day, hour); }

// One floor, a task over the working week of 9 to 13 November 2026.
class PlaceLinesTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        floor = AddPlace(L"F1");
        ShowPlaces();
        view.Start = D(2);
        view.End = D(23);
        task = AddTask(floor, D(9, 8), D(13, 16), 1);
        ChartOptions().ActualLine.Color = kBlue;
        ChartOptions().ActualLine.Width = 2;
        ChartOptions().TargetLine.Color = kGreen;
        ChartOptions().TargetLine.Width = 2;
    }
    void TearDown() override {
        ChartOptions().ActualLine = keptActual;
        ChartOptions().TargetLine = keptTarget;
        PlaceDiagTest::TearDown();
    }
    float X(TimeValue t) { return chart->TimeToX(t); }
    CLine keptActual = ChartOptions().ActualLine, keptTarget = ChartOptions().TargetLine;
    PlaceOptionsGuard options;
    CPlace* floor = nullptr;
    CTask* task = nullptr;
};

TEST_F(PlaceLinesTest, TheActualLineRisesByTheShareOfPlannedWorkReached) {
    SetBarSize(chart->Data.BarPos[1], 100);
    // Half of the week's work by Wednesday noon.
    task->EditAct().Start = D(9, 8);
    task->ActMoment = D(11, 12);
    task->ActDurPct = CNumber(90);
    wxImage img = Paint("place-diagram-actual-line");
    RectF band = Band(floor);
    auto blueAt = [&](float x, float y) {
        return AnyNear(img, x, y, 2, [](const Rgba& p) { return Near(p, kBlue, 60); });
    };
    // From the band's bottom at the actual start to its middle at the moment.
    EXPECT_TRUE(blueAt(X(D(9, 8)) + 1, band.Y + band.Height - 1));
    EXPECT_TRUE(blueAt(X(D(11, 12)) - 1, band.Y + band.Height / 2 + 1));
    EXPECT_FALSE(blueAt(X(D(11, 12)) - 1, band.Y + band.Height * 0.1f)) << "90 % is not used without a calendar option";
    // The moment is read, not written back.
    EXPECT_EQ(task->ActMoment, D(11, 12));
    // A finished task runs to its actual finish, still without storing it.
    task->ActMoment = 0;
    task->EditAct().Finish = D(13, 16);
    img = Paint("place-diagram-actual-finished");
    // 20 pixels before its end the line lies 20 / width of the band below
    // the top.
    const float xa = X(D(9, 8)), xm = X(D(13, 16)), x = xm - 20;
    EXPECT_TRUE(blueAt(x, band.Y + band.Height * (xm - x) / (xm - xa)));
    EXPECT_EQ(task->ActMoment, 0);
}

TEST_F(PlaceLinesTest, TheTargetLineNeedsBothTargetDates) {
    SetBarSize(chart->Data.BarPos[2], 100);
    task->TgtForWrite().Start = D(16, 8);
    task->TgtForWrite().Finish = 0;
    RectF band = Band(floor);
    auto greenMid = [&](const wxImage& img) {
        return AnyNear(img, (X(D(16, 8)) + X(D(20, 16))) / 2, band.Y + band.Height / 2, 3,
                       [](const Rgba& p) { return Near(p, kGreen, 60); });
    };
    EXPECT_FALSE(greenMid(Paint()));
    task->TgtForWrite().Finish = D(20, 16);
    EXPECT_TRUE(greenMid(Paint("place-diagram-target-line")));
    chart->Data.ShowBar2 = 0;
    EXPECT_FALSE(greenMid(Paint()));
}

TEST_F(PlaceLinesTest, ConstraintMarksByMode) {
    // A start-no-earlier date a day before the scheduled start.
    task->StartNoEarlier = D(6, 8);
    struct Case {
        int mode;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    RectF band = Band(floor);
    for (const auto& k : cases) {
        chart->Data.ThreeWayOption = k.mode;
        chart->Data.YesNoOption = 0;
        wxImage img = Paint();
        // The mark's vertical stroke 5 pixels above the line's start.
        bool black = AnyNear(img, X(D(6, 8)), band.Y + band.Height, 1, [](const Rgba& p) { return Near(p, kBlack, 60); });
        EXPECT_EQ(black, k.shown) << k.mode;
    }
}

TEST_F(PlaceLinesTest, AFreeLabelIsHitAlongItsBaseLine) {
    CScriptedKeyboardState keys;
    SetKeyboardState(&keys);
    task->PlaceType = 4;
    task->VertPos = CNumber(0.5);
    task->PlaceText = 4;
    task->SetTextPos(0, 12);
    task->SetTextPos(1, 12);
    task->Name = L"Screed the floor";
    chart->Data.BarTextField = {TaskField::Name, -1, -1};
    chart->Data.BarTextOption = 1;  // one combined label
    Paint("place-diagram-free-label");
    CPlaceDiag::LabelGeometry label;
    ASSERT_TRUE(chart->GetLabelGeometry(task, label));
    RectF band = Band(floor);
    const float yv = band.Y + band.Height / 2;
    // 12 pixels right of the line's start and 12 above it.
    EXPECT_NEAR(label.Origin.X, X(task->GetStartConstraintTime()) + 12, 0.01);
    EXPECT_NEAR(label.Origin.Y, yv - 12, 0.01);
    EXPECT_GT(label.Extent.X, 20);
    int kind = -1;
    CBaseData* e = nullptr;
    EXPECT_EQ(chart->HitTest(label.Origin.X + 2, label.Origin.Y - 6, kind, e), task->Id);
    EXPECT_EQ(kind, PlaceHitLabelStart);
    EXPECT_EQ(chart->HitTest(label.Origin.X + label.Extent.X - 2, label.Origin.Y - 6, kind, e), task->Id);
    EXPECT_EQ(kind, PlaceHitLabelEnd);
    // Without the combined label nothing is kept.
    chart->Data.BarTextOption = 0;
    Paint();
    EXPECT_FALSE(chart->GetLabelGeometry(task, label));
    SetKeyboardState(nullptr);
}

TEST_F(PlaceLinesTest, NotesOfTheDiagramOnly) {
    chart->Data.DisplayFlags |= TimeScaleFlag::Notes;
    auto* note = static_cast<CNote*>(project->Notes.NewElement());
    project->Notes.Add(note);
    note->Attached = task;
    note->Anchor = 2;
    note->BoxY = 20;
    note->FillForWrite().SetColor(kYellow);
    note->Text.clear();
    wxImage img = Paint();
    EXPECT_TRUE(chart->NoteAreas.empty()) << "a note of the Gantt chart";
    note->InPlaceDiagram = true;
    img = Paint("place-diagram-note");
    ASSERT_EQ(chart->NoteAreas.size(), 1u);
    const RectF& box = chart->NoteAreas[0].Rect;
    RectF r;
    ASSERT_TRUE(chart->GetElementRect(task, r));
    EXPECT_FLOAT_EQ(box.X, r.X + r.Width / 2);
    EXPECT_FLOAT_EQ(box.Y, r.Y + 20);
    EXPECT_TRUE(AnyNear(img, box.X + 50, box.Y + 50, 0, [](const Rgba& p) { return Near(p, kYellow, 10); }));
    note->Hidden = true;
    Paint();
    EXPECT_TRUE(chart->NoteAreas.empty());
}

TEST_F(PlaceLinesTest, ProjectRowsShowTheProjectsStationsAndTheMastersProjectOnly) {
    part.DataType = DataType::Project;
    part.Positions = true;
    table.Objects = {project};
    CTask* summary = project->GetSummaryTask();
    summary->StartPos = CNumber(0);
    summary->EndPos = CNumber(100);
    chart->Data.RowLine.Color = kBlack;
    chart->Data.RowLine.Width = 1;
    wxImage img = Paint("place-diagram-project-scale");
    RectF chartRect;
    chart->GetChartRect(chartRect);
    const float top = chartRect.Y + chart->GetHeaderHeight(), h = chartRect.Height - chart->GetHeaderHeight();
    // Lines at 0, 10, ... 90 from the top of the band below the axis.
    for (int v : {10, 50}) {
        const float y = top + static_cast<float>(v) / 100 * h;
        EXPECT_TRUE(AnyNear(img, 600, y, 1, [](const Rgba& p) { return Near(p, kBlack, 80); })) << v;
    }
    // The master part's current project is the only one shown.
    CProject other;
    part.MasterProject = &other;
    EXPECT_EQ(chart->ShownProjects(), std::vector<CProject*>{&other});
    part.MasterProject = nullptr;
    EXPECT_EQ(chart->ShownProjects().front(), project);
}

TEST_F(PlaceLinesTest, ACalendarRowShowsItsExceptionDays) {
    part.DataType = DataType::Calendar;
    CCalendar calendar;
    CHoliday h;
    h.StartDate = D(16);
    h.FinishDate = D(18, 23);
    h.Fill.SetColor(kBlue);
    h.Fill.Outline.Width = 0;
    h.Name = L"Works holiday";
    calendar.Exceptions.Add(h);
    table.Objects = {&calendar};
    SetBarSize(chart->Data.BarPos[0], 100);
    wxImage img = Paint("place-diagram-calendar-row");
    float y = 0, hgt = 0;
    table.GetRowRect(0, y, hgt);
    auto blue = [&](float x) {
        return AnyNear(img, x, y + hgt / 2, 0, [](const Rgba& p) { return Near(p, kBlue, 20); });
    };
    // The time axis leaves out the weekends: Friday and Thursday around it.
    EXPECT_TRUE(blue(X(D(17, 12))));
    EXPECT_FALSE(blue(X(D(13, 12))));
    EXPECT_FALSE(blue(X(D(19, 12))));
    // The name right of the bar's end.
    bool text = false;
    for (float x = X(D(18, 23)) + 1; x < X(D(18, 23)) + 80 && !text; x += 1)
        text = AnyNear(img, x, y + hgt / 2, 3, [](const Rgba& p) { return p.r < 120 && p.g < 120 && p.b < 120; });
    EXPECT_TRUE(text);
}

TEST_F(PlaceLinesTest, WeekTaskProgressSpreadsOverItsActualPeriods) {
    chart->ShowWeekTasks = true;
    SetBarSize(chart->Data.BarPos[1], 100);
    chart->Data.ShowBar0 = 0;  // the actual lines alone
    auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    project->WeekTasks.Add(w);
    w->PlaceId = floor->Id;
    w->Place = floor;
    w->PlaceType = 1;
    w->EarlyStart = D(9, 8);
    w->EarlyFinish = D(20, 16);
    w->PlanDuration = CPeriod(80 * 3600);
    w->ActDuration = CPeriod(40 * 3600);
    CActuals first, second;
    first.Field = second.Field = 18;
    first.ActStartDate = D(9, 8);
    first.ActFinishDate = D(10, 16);
    second.ActStartDate = D(16, 8);
    second.ActFinishDate = D(17, 16);
    w->CActualsList = {&first, &second};
    wxImage img = Paint("place-diagram-week-task");
    RectF band = Band(floor);
    auto blueAt = [&](float x, float y) {
        return AnyNear(img, x, y, 2, [](const Rgba& p) { return Near(p, kBlue, 60); });
    };
    const float bottom = band.Y + band.Height, q = band.Height / 4;
    // The first period through the lowest quarter, the second through the
    // quarter above it.
    EXPECT_TRUE(blueAt(X(D(9, 8)) + 1, bottom - 1));
    EXPECT_TRUE(blueAt(X(D(10, 16)) - 1, bottom - q + 1));
    EXPECT_TRUE(blueAt(X(D(16, 8)) + 1, bottom - q - 1));
    EXPECT_TRUE(blueAt(X(D(17, 16)) - 1, bottom - 2 * q + 1));
    EXPECT_FALSE(blueAt(X(D(13, 12)), bottom - q));
    // Tasks are not drawn while week tasks are.
    EXPECT_TRUE(chart->ShownElements.empty());
}

}  // namespace

// Rows of assignments, week tasks, efforts, progress items, supplies and
// notes, and the rows that stand for groups of elements.
#include <gtest/gtest.h>

#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/records/ViewPartQuery.h"
#include "model/schedule/pools/WeekTask.h"
#include "views/gantt/GanttFixture.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora::test {
namespace {

TimeValue T(int day, int hour = 0) { return TIME::MakeTime(2024, 1, day, hour); }

constexpr Argb kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u, kYellow = 0xFFFFFF00u;

CBar Solid(Argb colour) {
    CBar b;
    b.SetColor(colour);
    b.Outline.Width = 0;
    return b;
}

// A resource whose overload hours are +5 in the first week of January 2024
// and -5 in the second.
class LoadedResource : public CResourcePool {
public:
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue, CObject*, int, int) override {
        out = field == 163 ? (from < T(15) ? 5.0 : -5.0) : 0;
        return out;
    }
};

class GanttRowsPaintTest : public GanttTest {
protected:
    CRes* AddAssignment(CTask* task, TimeValue s, TimeValue f) {
        auto* a = static_cast<CRes*>(project->Assignments.NewElement());
        a->Id = ++nextId;
        project->Assignments.Add(a);
        a->Task = task;
        a->Plan.Start = s;
        a->Plan.Finish = f;
        a->Plan.Dur = doc.DocCalendar.GetWorkTime(s, f);
        a->Bar = Solid(kRed);
        a->BarText = false;
        return a;
    }
    CTaskPool* AddPool(CTaskPool* parent = nullptr) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Id = ++nextId;
        doc.TaskPools().Add(p);
        p->Parent = parent;
        return p;
    }
    // A yellow note with a blue frame and no text on an element.
    CNote* AddNote(CBaseData* element) {
        auto* note = static_cast<CNote*>(project->Notes.NewElement());
        project->Notes.Add(note);
        note->Attached = element;
        note->SetFill(Solid(kYellow));
        note->FillForWrite().Outline.Color = kBlue;
        note->FillForWrite().Outline.Width = 1;
        note->Text.clear();
        return note;
    }
    // The x of a time, in whole pixels.
    int X(TimeValue t) { return static_cast<int>(chart->TimeToX(t)); }
    OptionStylesGuard keep;
};

TEST_F(GanttRowsPaintTest, AnAssignmentBarItsLayersAndItsSymbolAtDurationZero) {
    part.DataType = DataType::Assignment;
    CTask* task = AddTask(T(8, 8), T(19, 16));
    CRes* a = AddAssignment(task, T(9, 8), T(11, 16));
    CRes* milestone = AddAssignment(task, T(10, 8), T(10, 8));
    milestone->Symbol.Shape = 3;  // a cross
    milestone->Symbol.Color = kBlue;
    ChartOptions().TargetBar = Solid(kGreen);
    a->Tgt.Start = T(15, 8);
    a->Tgt.Finish = T(16, 16);
    ShowRows({a, milestone});
    wxImage img = Paint("gantt-assignment-rows");
    int top = RowTop(0);
    EXPECT_TRUE(NearColour(img, (X(a->Plan.Start) + X(a->Plan.Finish)) / 2, top + 10, kRed, 2));
    // The target layer: 20 % of the row centred.
    EXPECT_TRUE(NearColour(img, (X(T(15, 8)) + X(T(16, 16))) / 2, top + 10, kGreen, 2));
    // Duration 0: the marker, no bar, even with the main bars on.
    int mx = X(T(10, 8)), mtop = RowTop(1);
    EXPECT_TRUE(NearColour(img, mx, mtop + 11, kBlue, 60));
    EXPECT_TRUE(NearColour(img, mx + 8, mtop + 11, kWhite, 2));
    EXPECT_EQ(chart->BarAreas.size(), 2u);
}

TEST_F(GanttRowsPaintTest, OverloadPeriodsTakeTheirLoadStyle) {
    struct Case {
        double hours;
        const CBar* style;
    } cases[] = {
        {0.001, &ChartOptions().NoLoadBar},     {-0.001, &ChartOptions().NoLoadBar},
        {-0.0011, &ChartOptions().UnderLoadBar}, {0.0011, &ChartOptions().OverLoadBar},
        {0, &ChartOptions().NoLoadBar},
    };
    for (const auto& k : cases) EXPECT_EQ(&CGANTT::OverloadStyle(k.hours), k.style) << k.hours;

    part.DataType = DataType::Assignment;
    ChartOptions().OverLoadBar = Solid(kRed);
    ChartOptions().UnderLoadBar = Solid(kGreen);
    LoadedResource crane;
    crane.AvailPeriod = 6;  // weeks
    CTask* task = AddTask(T(8, 8), T(19, 16));
    CRes* a = AddAssignment(task, T(8, 8), T(19, 16));
    a->Bar = Solid(kBlue);
    a->Resource = &crane;
    ShowRows({a});
    chart->Data.OverLoads = 1;
    wxImage img = Paint("gantt-overload-bars");
    int y = RowTop(0) + 10;
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), y, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(17, 12)), y, kGreen, 2));
    // Without an availability period the assignment's own bar shows.
    crane.AvailPeriod = 0;
    img = Paint();
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), y, kBlue, 2));
    a->Resource = nullptr;
}

TEST_F(GanttRowsPaintTest, TheAttachedDocumentsAssignmentShowsAtHalfOpacityAndKeepsItsStyle) {
    part.DataType = DataType::Assignment;
    CTask* task = AddTask(T(8, 8), T(19, 16));
    CRes* a = AddAssignment(task, T(9, 8), T(10, 16));
    CVexoDoc other;
    CProject* otherProject = CTimeScale::ProjectAt(&other, -1);
    auto* twin = static_cast<CRes*>(otherProject->Assignments.NewElement());
    twin->Id = a->Id;
    otherProject->Assignments.Add(twin);
    twin->Plan.Start = T(15, 8);
    twin->Plan.Finish = T(16, 16);
    twin->Plan.Dur = doc.DocCalendar.GetWorkTime(twin->Plan.Start, twin->Plan.Finish);
    twin->Bar = Solid(kBlue);
    twin->BarText = false;
    doc.CompareDocument = &other;
    ShowRows({a});
    wxImage img = Paint("gantt-attached-assignment");
    doc.CompareDocument = nullptr;
    // Blue at half opacity over white.
    EXPECT_TRUE(NearColour(img, (X(T(15, 8)) + X(T(16, 16))) / 2, RowTop(0) + 10, 0xFF7F7FFFu, 6));
    EXPECT_FLOAT_EQ(twin->Bar.Opacity, 1.0f);
    EXPECT_TRUE(NearColour(img, (X(T(9, 8)) + X(T(10, 16))) / 2, RowTop(0) + 10, kRed, 2));
}

TEST_F(GanttRowsPaintTest, WeekTaskEntriesAndTheirFallbacks) {
    part.DataType = DataType::WeekTask;
    chart->Data.ResourceSymbolBits = 0;  // no task band
    ChartOptions().ActualBar = Solid(kGreen);
    auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    project->WeekTasks.Add(w);
    w->EarlyStart = T(8, 8);
    w->EarlyFinish = T(19, 16);
    w->Bar = Solid(kBlue);
    w->BarText = false;
    CActuals planned;
    planned.Field = 17;
    planned.ActStartDate = T(10, 16);  // stored backwards: drawn as x grows
    planned.ActFinishDate = T(9, 8);
    w->CActualsList = {&planned};
    ShowRows({w});
    int top = RowTop(0) + 1;
    // The first paint of week-task rows rebuilds them for the range.
    Paint();
    // An entry: only its span, in the main band.
    wxImage img = Paint("gantt-week-task");
    EXPECT_TRUE(NearColour(img, X(T(10, 8)), top + 10, kBlue, 2));
    EXPECT_TRUE(NearColour(img, X(T(17, 12)), top + 10, kWhite, 2));
    // Main layer off: the entry is not drawn and the whole early span is.
    chart->Data.ShowBar0 = 0;
    img = Paint();
    EXPECT_TRUE(NearColour(img, X(T(17, 12)), top + 10, kBlue, 2));
    chart->Data.ShowBar0 = 1;
    // No entries: the actual bar only while the moment lies after the start.
    w->CActualsList.clear();
    w->ActStart = T(9, 8);
    w->ActMoment = T(9, 8);
    img = Paint();
    int ax = (X(T(9, 8)) + X(T(11, 8))) / 2;
    EXPECT_FALSE(NearColour(img, ax, top + 10, kGreen, 2));
    w->ActMoment = T(11, 8);
    img = Paint();
    EXPECT_TRUE(NearColour(img, ax, top + 10, kGreen, 2));
}

TEST_F(GanttRowsPaintTest, EffortShapesByBarType) {
    part.DataType = DataType::Effort;
    table.RowHeight = 10;
    CTask* task = AddTask(T(8, 8), T(19, 16));
    auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
    project->Efforts.Add(e);
    e->Task = task;
    e->EarlyStart = T(9, 8);
    e->EarlyFinish = T(12, 16);
    e->Line.Color = kBlue;
    e->Line.Width = 1;
    e->BarText = false;
    e->BarType = 4;
    CEffortSplit whole;
    whole.Start = e->EarlyStart;
    whole.Finish = e->EarlyFinish;
    e->Splits = {whole};
    ShowRows({e});
    wxImage img = Paint("gantt-effort-arrow");
    int top = RowTop(0), right = X(e->EarlyFinish), left = X(e->EarlyStart);
    // The shaft through the middle, the head 5 pixels deep.
    EXPECT_TRUE(NearColour(img, (left + right) / 2, top + 5, kBlue, 90));
    // The head's legs reach (right - 5, top) and (right - 5, bottom).
    auto bluish = [&](int x, int y) {
        bool any = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = 0; dy <= 1; ++dy) any = any || NearColour(img, x + dx, y + dy, kBlue, 140);
        return any;
    };
    EXPECT_TRUE(bluish(right - 5, top));
    EXPECT_TRUE(bluish(right - 5, top + 8));
    EXPECT_FALSE(bluish(right - 9, top));
    // Per entry: one shape over each split.
    e->BarType = 3;
    e->Bar = Solid(kRed);
    CEffortSplit first;
    first.Start = T(9, 8);
    first.Finish = T(9, 16);
    CEffortSplit second;
    second.Start = T(11, 8);
    second.Finish = T(11, 16);
    e->Splits = {first, second};
    img = Paint();
    EXPECT_TRUE(NearColour(img, X(T(9, 12)), top + 5, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), top + 5, kWhite, 2));
    EXPECT_TRUE(NearColour(img, X(T(11, 12)), top + 5, kRed, 2));
}

TEST_F(GanttRowsPaintTest, ProgressItemsAndTheirMissingDates) {
    part.DataType = DataType::ProgressRow;
    ChartOptions().ActualBar = Solid(kGreen);
    SetBarSize(chart->Data.BarPos[BarLayer::Progress], 60);
    CTaskProgressItem noMoment, cut;
    noMoment.Values.Start = T(9, 8);
    cut.Values.Start = T(9, 8);
    cut.Values.Finish = T(10, 16);
    cut.Moment = T(16, 16);
    CResProgressItem noStart;
    noStart.Moment = T(10, 16);
    ShowRows({&noMoment, &cut, &noStart});
    wxImage img = Paint("gantt-progress-items");
    int mid = X(T(10, 8));
    EXPECT_TRUE(NearColour(img, mid, RowTop(0) + 10, kWhite, 2)) << "no moment: nothing";
    EXPECT_TRUE(NearColour(img, mid, RowTop(1) + 10, kGreen, 2));
    EXPECT_TRUE(NearColour(img, X(T(12, 12)), RowTop(1) + 10, kWhite, 2)) << "cut at the finish";
    // A resource item without a start: from the far left of the axis.
    EXPECT_TRUE(NearColour(img, 2, RowTop(2) + 10, kGreen, 2));
    EXPECT_TRUE(NearColour(img, X(T(12, 12)), RowTop(2) + 10, kWhite, 2));
}

TEST_F(GanttRowsPaintTest, ASupplyMarkSitsHalfItsSizeLeftOfItsDateWithCrossAndFrame) {
    part.DataType = DataType::Supply;
    auto* s = static_cast<CSupply*>(project->Supplies.NewElement());
    project->Supplies.Add(s);
    s->Date = T(10, 12);
    s->Symbol.Size = 9;
    s->Symbol.LineWidth = 0;
    s->Finished = true;
    s->Locked = true;
    s->Name = L"Rebar";
    chart->Data.SupplyBits = 3;
    ShowRows({s});
    wxImage img = Paint("gantt-supply");
    float x = chart->TimeToX(s->Date);
    ASSERT_EQ(chart->BarAreas.size(), 1u);
    EXPECT_FLOAT_EQ(chart->BarAreas[0].Rect.X, x - 4);
    int left = static_cast<int>(x - 4) + 2, top = RowTop(0) + 5;  // (20 - 9) / 2
    // The cross's centre and the frame's left side, 2 pixels right.
    EXPECT_TRUE(NearColour(img, left + 4, top + 4, kBlack, 60));
    EXPECT_TRUE(NearColour(img, left, top + 1, kBlack, 60));
    EXPECT_TRUE(NearColour(img, left + 9, top + 1, kBlack, 60));
    // The name ends 9 pixels left of the date.
    int dark = 0;
    for (int px = static_cast<int>(x) - 60; px < static_cast<int>(x) - 9; ++px)
        for (int py = RowTop(0); py < RowTop(0) + 20; ++py) dark += NearColour(img, px, py, kBlack, 120) ? 1 : 0;
    EXPECT_GT(dark, 5);
    for (int px = static_cast<int>(x) - 8; px < left - 1; ++px)
        for (int py = RowTop(0) + 1; py < RowTop(0) + 20; ++py) ASSERT_TRUE(NearColour(img, px, py, kWhite, 30)) << px;
}

TEST_F(GanttRowsPaintTest, NotesBesideTheirBars) {
    CTask* t = AddTask(T(9, 8), T(11, 16));
    ShowRows({t});
    chart->Data.DisplayFlags = TimeScaleFlag::Notes;
    CNote* note = AddNote(t);
    note->Anchor = 3;
    note->Connector = 3;
    note->BoxX = 60;
    note->BoxY = 40;
    wxImage img = Paint("gantt-note-arrow");
    ASSERT_EQ(chart->NoteAreas.size(), 1u);
    RectF A;
    ASSERT_TRUE(chart->GetElementRect(t, A, &chart->Data.BarPos[BarLayer::Main], -1));
    const RectF& B = chart->NoteAreas[0].Rect;
    EXPECT_FLOAT_EQ(B.X, A.X + A.Width + 60);
    EXPECT_FLOAT_EQ(B.Y, A.Y + 40);
    EXPECT_FLOAT_EQ(B.Width, 100);
    EXPECT_TRUE(NearColour(img, static_cast<int>(B.X + 50), static_cast<int>(B.Y + 50), kYellow, 2));
    // The arrow cap at the bar's right end, middle.
    int ax = static_cast<int>(A.X + A.Width), ay = static_cast<int>(A.Y + A.Height / 2);
    bool cap = false;
    for (int dx = 0; dx <= 4; ++dx)
        for (int dy = -2; dy <= 2; ++dy) cap = cap || NearColour(img, ax + dx, ay + dy, kBlue, 120);
    EXPECT_TRUE(cap);

    struct Case {
        const char* what;
        int anchor, connector;
        bool hidden;
        float zoom;
        bool recorded, line;
        float x, width;
    } cases[] = {
        {"anchor 0: no leader, box at the bar's left", 0, 3, false, 1, true, false, A.X + 60, 100},
        {"leader kind 10: box, no line", 3, 10, false, 1, true, false, A.X + A.Width + 60, 100},
        {"hidden: nothing", 3, 3, true, 1, false, false, 0, 0},
        {"part zoom 2: the box and its offsets double", 1, 1, false, 2, true, true, A.X + 120, 200},
    };
    for (const auto& k : cases) {
        note->Anchor = k.anchor;
        note->Connector = k.connector;
        note->Hidden = k.hidden;
        table.PartZoom = k.zoom;
        img = Paint();
        ASSERT_EQ(chart->NoteAreas.size(), k.recorded ? 1u : 0u) << k.what;
        if (!k.recorded) continue;
        const RectF& box = chart->NoteAreas[0].Rect;
        EXPECT_FLOAT_EQ(box.X, k.x) << k.what;
        EXPECT_FLOAT_EQ(box.Width, k.width) << k.what;
        EXPECT_FLOAT_EQ(box.Height, k.width) << k.what;
        // Halfway between the box's centre and the anchor point.
        float ax2 = k.anchor == 3 ? A.X + A.Width : A.X;
        float mx = (box.X + box.Width / 2 + ax2) / 2, my = (box.Y + box.Height / 2 + A.Y + A.Height / 2) / 2;
        bool any = false;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                any = any || NearColour(img, static_cast<int>(mx) + dx, static_cast<int>(my) + dy, kBlue, 120);
        if (box.X + box.Width / 2 > mx + 3 || box.Y > my + 3) {
            EXPECT_EQ(any, k.line) << k.what;
        }
    }
    table.PartZoom = 1;
}

TEST_F(GanttRowsPaintTest, ANotePictureThatDoesNotDecodeLeavesItsFrame) {
    CTask* t = AddTask(T(9, 8), T(11, 16));
    ShowRows({t});
    chart->Data.DisplayFlags = TimeScaleFlag::Notes;
    CNote* note = AddNote(t);
    note->BoxY = 30;
    note->Picture = {1, 2, 3, 4, 5};
    note->PictureWidth = 40;
    note->PictureHeight = 40;
    wxImage img = Paint();
    ASSERT_EQ(chart->NoteAreas.size(), 1u);
    const RectF& B = chart->NoteAreas[0].Rect;
    EXPECT_TRUE(NearColour(img, static_cast<int>(B.X + 50), static_cast<int>(B.Y + 50), kWhite, 2));
    EXPECT_TRUE(NearColour(img, static_cast<int>(B.X), static_cast<int>(B.Y + 50), kBlue, 60));
    // A size out of bounds is refused before any bitmap is made.
    note->PictureWidth = 1 << 20;
    img = Paint();
    EXPECT_EQ(chart->NoteAreas.size(), 1u);
}

// --- Grouped rows ---

TEST_F(GanttRowsPaintTest, TaskPoolRowsCascadeAndStopAtTheRowHeight) {
    part.DataType = DataType::TaskPool;
    CTaskPool* pool = AddPool();
    std::vector<CTask*> tasks;
    for (int i = 0; i < 3; ++i) {
        tasks.push_back(AddTask(T(9, 8), T(11, 16)));
        tasks.back()->TaskPool = pool;
    }
    ShowRows({pool});
    Paint();
    struct Case {
        int step;
        std::vector<int> offsets;
    } cases[] = {{3, {0, -3, -6}}, {0, {0, 0, 0}}};
    for (const auto& k : cases) {
        chart->Data.PixelOption = k.step;
        chart->InvalidateContent();
        table.Version++;
        Paint();
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(chart->GetOffset(tasks[i]), k.offsets[i]) << k.step << " " << i;
    }
    // Drawn at the row's own top whatever the offset.
    chart->Data.PixelOption = 3;
    table.Version++;
    wxImage img = Paint("gantt-pool-cascade");
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(0) + 4, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(0) + 3, kWhite, 2));
    // Past the row height (18) cascading stops: the eighth keeps -21, the
    // ninth gets 0.
    for (int i = 0; i < 6; ++i) {
        tasks.push_back(AddTask(T(9, 8), T(11, 16)));
        tasks.back()->TaskPool = pool;
    }
    table.Version++;
    Paint();
    std::vector<int> got;
    for (CTask* t : tasks) got.push_back(chart->GetOffset(t));
    EXPECT_EQ(got, (std::vector<int>{0, -3, -6, -9, -12, -15, -18, -21, 0}));
}

TEST_F(GanttRowsPaintTest, ATaskOfASubPoolIsDrawnInTheFirstPoolRowOnly) {
    part.DataType = DataType::TaskPool;
    CTaskPool* outer = AddPool();
    CTaskPool* inner = AddPool(outer);
    CTask* t = AddTask(T(9, 8), T(11, 16));
    t->TaskPool = inner;
    ShowRows({outer, inner});
    wxImage img = Paint();
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(0) + 10, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) + 10, kWhite, 2));
    ShowRows({inner, outer});
    table.Version++;
    img = Paint();
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(0) + 10, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) + 10, kWhite, 2));
}

TEST_F(GanttRowsPaintTest, AProjectRowShowsItsTasksCascadedUpwardsOrItsSummaryAlone) {
    part.DataType = DataType::Project;
    CTask* summary = project->GetSummaryTask();
    summary->Plan.Start = T(8, 8);
    summary->Plan.Finish = T(19, 16);
    summary->Plan.Dur = doc.DocCalendar.GetWorkTime(summary->Plan.Start, summary->Plan.Finish);
    summary->ExtraForWrite().Bar = Solid(kBlue);
    summary->BarText = 0;
    std::vector<CTask*> tasks;
    for (int i = 0; i < 3; ++i) tasks.push_back(AddTask(T(9, 8), T(11, 16)));
    // Below an empty row: bars never paint over the header.
    ShowRows({nullptr, project});
    // No sub rows: one bar, the summary's.
    summary->BarSubRows = 0;
    wxImage img = Paint();
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) + 10, kBlue, 2));
    summary->BarSubRows = 1;
    table.Version++;
    img = Paint("gantt-project-row");
    // 0, 3 and 6 pixels higher: the band's top moves from +4 to -2.
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) - 2, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) - 3, kWhite, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) + 15, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(10, 12)), RowTop(1) + 16, kWhite, 2));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(chart->GetOffset(tasks[i]), -3 * static_cast<int>(i));
}

TEST_F(GanttRowsPaintTest, CombinedBarsLieInLanesWithAHitAreaForZeroLengthTasks) {
    part.DataType = DataType::TaskPool;
    chart->Data.SeparateBars = 0;
    CTaskPool* pool = AddPool();
    CTask* a = AddTask(T(9, 8), T(11, 16));
    CTask* b = AddTask(T(10, 8), T(12, 16));
    b->ExtraForWrite().Bar = Solid(kBlue);
    CTask* point = AddTask(T(16, 8), T(16, 8));
    for (CTask* t : {a, b, point}) t->TaskPool = pool;
    table.RowHeight = 36;
    ShowRows({pool});
    wxImage img = Paint("gantt-pool-lanes");
    int top = RowTop(0);
    float lane = table.GetLayoutRowHeight();
    EXPECT_TRUE(NearColour(img, X(T(9, 12)), top + 5, kRed, 2));
    EXPECT_TRUE(NearColour(img, X(T(12, 12)), top + static_cast<int>(lane) + 5, kBlue, 2));
    EXPECT_TRUE(NearColour(img, X(T(12, 12)), top + 5, kWhite, 2));
    ASSERT_EQ(chart->BarAreas.size(), 3u);
    EXPECT_FLOAT_EQ(chart->BarAreas[2].Rect.Width, 4);
    EXPECT_FLOAT_EQ(chart->BarAreas[2].Rect.X, chart->TimeToX(T(16, 8)) - 2);
}

// A pool tree that lets through the listed tasks.
class TreeQuery : public CViewPartQuery {
public:
    std::vector<CBaseData*> Passing;
    int Flags = 0;
    bool TreeApplies() override { return true; }
    int TreeModeFlags() override { return Flags; }
    bool TreePassesFilter(CBaseData* e) override {
        return std::find(Passing.begin(), Passing.end(), e) != Passing.end();
    }
};
class TreePart : public FakeViewPart {
public:
    TreeQuery Query;
    CViewPartQuery* GetQuery() override { return &Query; }
};

TEST_F(GanttRowsPaintTest, APoolRowsHitSkipsTheTasksThePoolTreeFilters) {
    TreePart tree;
    tree.Doc = &doc;
    tree.View = &view;
    tree.DataType = DataType::TaskPool;
    chart->ViewPart = &tree;
    CTaskPool* pool = AddPool();
    CTask* early = AddTask(T(9, 8), T(9, 16));
    CTask* late = AddTask(T(16, 8), T(16, 16));
    early->TaskPool = late->TaskPool = pool;
    ShowRows({pool});
    tree.Query.Passing = {late};
    Paint();
    const float y = static_cast<float>(RowTop(0) + 10);
    struct Case {
        int flags;
        CTask* at;
        CTask* hit;
    } cases[] = {
        {0, early, nullptr}, {0, late, late},  // tasks that fail the tree are skipped
        {1, early, early},   {1, late, nullptr},  // inverted: those that pass it
    };
    for (const auto& k : cases) {
        tree.Query.Flags = k.flags;
        int row = -1;
        GanttHitPart hitPart = HitNone;
        CBaseData* element = nullptr;
        const float x = (chart->TimeToX(k.at->GetStart()) + chart->TimeToX(k.at->GetFinish())) / 2;
        int id = chart->HitTestElement(x, y, row, hitPart, element);
        EXPECT_EQ(element, k.hit) << k.flags << " " << k.at->Id;
        EXPECT_EQ(id, k.hit ? k.hit->Id : -1);
    }
    chart->ViewPart = &part;
}

TEST_F(GanttRowsPaintTest, PaintingRowsOfEveryKindLeavesTheModelAsItWas) {
    CTask* task = AddTask(T(9, 8), T(11, 16));
    CRes* a = AddAssignment(task, T(9, 8), T(10, 16));
    CTaskPool* pool = AddPool();
    task->TaskPool = pool;
    auto* note = static_cast<CNote*>(project->Notes.NewElement());
    project->Notes.Add(note);
    note->Attached = a;
    chart->Data.DisplayFlags = TimeScaleFlag::Notes;
    chart->Data.OverLoads = 1;
    std::vector<uint8_t> before = ModelImage(doc);
    struct Case {
        int type;
        CBaseData* row;
    } cases[] = {{DataType::Assignment, a}, {DataType::TaskPool, pool}, {DataType::Project, project},
                 {DataType::Calendar, &doc.DocCalendar}};
    for (const auto& k : cases) {
        for (uint8_t separate : {0, 1}) {
            part.DataType = k.type;
            chart->Data.SeparateBars = separate;
            ShowRows({k.row});
            table.Version++;
            Paint();
        }
    }
    EXPECT_EQ(ModelImage(doc), before);
}

}  // namespace
}  // namespace lumora::test

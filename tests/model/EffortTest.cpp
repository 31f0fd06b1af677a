#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/places/PlaceArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int64_t kDay = 28800;  // a working day of the standard week
constexpr int64_t kHour = 3600;

// 04.03.2024 is a Monday.
TimeValue Mar(int day, int hour = 0) { return TIME::MakeTime(2024, 3, day, hour); }

class EffortTest : public ModelTest {
protected:
    static CEffort* AddEffort(CProject* p) {
        auto* e = static_cast<CEffort*>(p->Efforts.NewElement());
        p->Efforts.AddEffort(e);
        return e;
    }
    // Ten working days from Monday 4 March 08:00 to Friday 15 March 16:00.
    static CEffort* TenDayEffort(CProject* p, double cost) {
        CEffort* e = AddEffort(p);
        e->EarlyStart = Mar(4, 8);
        e->EarlyFinish = Mar(15, 16);
        e->PlanDur = CPeriod(int64_t(10 * kDay));
        e->Cost.Value = cost;
        return e;
    }
    static CEffortSplit Split(TimeValue start, TimeValue finish, int64_t work, int64_t offset = 0) {
        CEffortSplit s;
        s.Start = start;
        s.Finish = finish;
        s.SetWork(work);
        s.SetOffset(offset);
        return s;
    }
};

}  // namespace

TEST_F(EffortTest, NewEffortDefaults) {
    CEffort e;
    EXPECT_EQ(e.GetTypeCode(), DataType::Effort);
    EXPECT_STREQ(e.GetXmlName(), L"Effort");
    EXPECT_EQ(e.SumAmounts, 1);
    EXPECT_EQ(e.TaskId, -1);
    EXPECT_EQ(e.SecondId, -1);
    EXPECT_EQ(e.BarType, 3);
    EXPECT_EQ(e.PlaceType, 1);
    EXPECT_TRUE(e.BarText);
    EXPECT_TRUE(e.PlaceText);
    EXPECT_EQ(e.Font.FaceName, L"Arial");
    EXPECT_EQ(e.Line.Color, 0xFF000000u);
    EXPECT_EQ(e.Symbol.Size, 10);
    EXPECT_EQ(e.GetTask(), nullptr);
    EXPECT_TRUE(e.Splits.empty());
    EXPECT_THROW(e.GetSplit(0), CInvalidArgException);
    EXPECT_EQ(project->Efforts.GetFieldCount(), 53);
    EXPECT_EQ(project->Efforts.GetTypeName(), L"Effort");
    EXPECT_EQ(doc.GetDataArray(DataType::Effort), &project->Efforts);
}

TEST_F(EffortTest, ValueOverASpanIsTheWorkingTimeShare) {
    CEffort* e = TenDayEffort(project, 1000);
    struct {
        TimeValue from, to;
        double expected;
    } cases[] = {
        {Mar(4), Mar(7, 23), 400},   // four of the ten days
        {Mar(4), Mar(9), 500},       // the first week: half of the work
        {Mar(1), Mar(30), 1000},     // the whole effort, not more
        {Mar(11, 8), Mar(11, 12), 50},
        {Mar(18), Mar(20), 0},       // after the effort
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, c.from, c.to), c.expected) << c.from;
        EXPECT_DOUBLE_EQ(v, c.expected);
    }
    // One split gives the same answers as none.
    e->AddSplit(Split(e->EarlyStart, e->EarlyFinish, 10 * kDay));
    double v = 0;
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(4), Mar(7, 23)), 400);
}

TEST_F(EffortTest, PointEffortCountsStrictlyInsideTheSpan) {
    CEffort* e = AddEffort(project);
    e->EarlyStart = e->EarlyFinish = Mar(5, 10);
    e->Hours.Value = 12;
    double v = 0;
    EXPECT_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(5), Mar(6)), 12.0);
    EXPECT_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(5, 10), Mar(6)), 0.0);
    EXPECT_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(6), Mar(7)), 0.0);
}

TEST_F(EffortTest, SplitsShareTheValueByTheirWork) {
    // Two splits: 8 hours on Monday and 16 hours on Wednesday and Thursday.
    CEffort* e = AddEffort(project);
    e->EarlyStart = Mar(4, 8);
    e->EarlyFinish = Mar(7, 16);
    e->PlanDur = CPeriod(int64_t(24 * kHour));
    e->Hours.Value = 240;
    e->AddSplit(Split(Mar(4, 8), Mar(4, 16), 8 * kHour));
    e->AddSplit(Split(Mar(6, 8), Mar(7, 16), 16 * kHour, 16 * kHour));
    double v = 0;
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(4), Mar(8)), 240);
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(4), Mar(5)), 80);
    // Tuesday lies between the splits: nothing is done there.
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(5), Mar(5, 23)), 0);
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(7), Mar(8)), 80);
    // A split without work contributes nothing.
    e->AddSplit(Split(Mar(5, 8), Mar(5, 16), 0));
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldHours, v, Mar(4), Mar(8)), 240);
}

TEST_F(EffortTest, ComparisonDrawingReadsTheTwinOfTheOtherDocument) {
    CEffort* e = TenDayEffort(project, 1000);
    CVexoDocBase other;
    auto* c = new CCalendar;
    other.Calendars().Add(c);
    auto* p = new CProject;
    other.AddProject(p);
    CEffort* twin = TenDayEffort(p, 2000);
    twin->Id = e->Id;
    doc.CompareDocument = &other;
    double v = 0;
    {
        ValueGuard<bool> on(CompareDrawing, true);
        EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(1), Mar(30)), 2000);
        twin->Id = e->Id + 1;  // none with that id: the value is left as it was
        v = 7;
        EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(1), Mar(30)), 7);
    }
    EXPECT_DOUBLE_EQ(e->CalcValue(CEffort::FieldCost, v, Mar(1), Mar(30)), 1000);
}

TEST_F(EffortTest, NumericFieldsAndDerivedValues) {
    CEffort e;
    e.Amount.Value = 40;
    e.Hours.Value = 80;
    e.PlanDur = CPeriod(int64_t(5 * kDay));
    e.Lead = CPeriod(int64_t(kDay / 2));
    e.UnitCost.Value = 12.5;
    e.CalcCapacities();
    EXPECT_DOUBLE_EQ(e.DayCapac.Value, 8);
    EXPECT_DOUBLE_EQ(e.HourCapac.Value, 1);
    EXPECT_DOUBLE_EQ(e.GetResPcs().Value, 2);
    e.CalcCostFromUnitCost();
    EXPECT_DOUBLE_EQ(e.Cost.Value, 500);
    struct {
        int field;
        double expected;
    } fields[] = {{11, 40}, {13, 80}, {15, 8}, {16, 1}, {17, 500}, {19, 12.5}, {26, 5}, {30, 0.5}, {31, 2}};
    for (const auto& f : fields) EXPECT_DOUBLE_EQ(e.GetFieldValue(f.field), f.expected) << f.field;

    // Without a duration the capacities stay and the crew is 0.
    e.PlanDur = CPeriod(0);
    e.CalcCapacities();
    EXPECT_DOUBLE_EQ(e.DayCapac.Value, 8);
    EXPECT_DOUBLE_EQ(e.GetResPcs().Value, 0);
    e.UnitCost.Value = NoValue;
    e.CalcCostFromUnitCost();
    EXPECT_EQ(e.Cost.Value, 0.0);

    e.SetLead(-5);
    EXPECT_EQ(e.GetLead(), 0);
    e.SetPlanDur(int64_t(1) << 40);
    EXPECT_EQ(e.PlanDur.Seconds, MaxDuration);

    struct {
        int taskField, effortField;
    } map[] = {{368, 17}, {369, -1}, {370, 17}, {381, 17}, {382, -1}, {399, 13}, {56, -1}};
    for (const auto& m : map) EXPECT_EQ(CEffort::MapTaskField(m.taskField), m.effortField) << m.taskField;
}

TEST_F(EffortTest, SortSplitsOrdersByStart) {
    CEffort e;
    for (TimeValue s : {50, 10, 40, 30, 20}) e.AddSplit(Split(s, s + 5, 5, s));
    e.SortSplits();
    std::vector<TimeValue> starts;
    for (const CEffortSplit& s : e.Splits) {
        starts.push_back(s.Start);
        EXPECT_EQ(s.GetEffort(), &e);
        EXPECT_EQ(s.GetOffset(), s.Start);  // the splits moved whole
    }
    EXPECT_EQ(starts, (std::vector<TimeValue>{10, 20, 30, 40, 50}));

    // At equal starts the later split comes first.
    CEffort tie;
    tie.AddSplit(Split(10, 20, 1));
    tie.AddSplit(Split(10, 30, 2));
    tie.SortSplits();
    EXPECT_EQ(tie.Splits[0].GetWork(), 2);
    EXPECT_EQ(tie.Splits[1].GetWork(), 1);
}

namespace {

// Efforts of real tasks on the standard week (Monday to Friday, 08:00-16:00).
class EffortLayoutTest : public EffortTest {
protected:
    CTask* AddTask(TimeValue start, TimeValue finish, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Parent = parent;
        project->Tasks.InsertTask(t, nullptr, parent ? nullptr : project->Tasks.GetLastRoot(), false, false);
        t->Plan.Start = start;
        t->Plan.Finish = finish;
        return t;
    }
    CEffort* Attached(CTask* t) {
        CEffort* e = AddEffort(project);
        e->AttachToTask(t);
        return e;
    }
};

}  // namespace

TEST_F(EffortLayoutTest, AttachedEffortSpansItsTask) {
    CTask* t = AddTask(Mar(4, 8), Mar(8, 16));
    t->Name = L"Walls";
    t->ExtraForWrite().Unit = L"m2";
    t->Plan.Amount = 120;
    t->Plan.Hour = 60;
    t->Plan.Dur = 5 * kDay;
    t->Plan.DayCapac = 24;
    t->Plan.HourCapac = 3;
    t->BarType = 5;
    t->ExtraForWrite().Font.FaceName = L"Verdana";
    CEffort* e = AddEffort(project);
    e->UnitCost.Value = 10;
    e->AttachToTask(t);
    EXPECT_EQ(e->GetTask(), t);
    EXPECT_EQ(e->TaskId, t->Id);
    EXPECT_EQ(e->EarlyStart, Mar(4, 8));
    EXPECT_EQ(e->EarlyFinish, Mar(8, 16));
    ASSERT_EQ(e->GetSplitCount(), 1);
    EXPECT_EQ(e->Splits[0].Start, Mar(4, 8));
    EXPECT_EQ(e->Splits[0].Finish, Mar(8, 16));
    EXPECT_EQ(e->Splits[0].GetWork(), 5 * kDay);
    EXPECT_EQ(e->PlanDur.Seconds, 5 * kDay);
    EXPECT_EQ(e->GetLead(), 0);
    EXPECT_EQ(e->Amount.Value, 120);
    EXPECT_EQ(e->Unit, L"m2");
    EXPECT_EQ(e->Hours.Value, 60);
    EXPECT_EQ(e->DayCapac.Value, 24);
    EXPECT_EQ(e->Cost.Value, 1200);  // no hour cost: unit cost x amount
    EXPECT_EQ(e->BarType, 5);
    EXPECT_EQ(e->Font.FaceName, L"Verdana");
    // The late dates come from the actual dates of a leaf task.
    t->EditAct().Start = Mar(5, 8);
    t->LateFinish = Mar(15, 16);
    CEffort* f = Attached(t);
    EXPECT_EQ(f->LateStart, Mar(5, 8));
    EXPECT_EQ(f->LateFinish, Mar(15, 16));
}

TEST_F(EffortLayoutTest, LeadMovesTheEffortAndTheSplitsKeepTheirOffsets) {
    CTask* t = AddTask(Mar(4, 8), Mar(15, 16));
    CEffort* e = Attached(t);
    e->Splits[0].SetWork(2 * kDay);
    CEffortSplit second;
    second.SetOffset(3 * kDay);
    second.SetWork(kDay);
    e->AddSplit(second);
    e->SetLead(2 * kDay);
    e->RecalcDates();
    // Two working days after Monday 08:00 end on Tuesday at 16:00; the first
    // split begins at the next working instant.
    EXPECT_EQ(e->EarlyStart, Mar(5, 16));
    EXPECT_EQ(e->Splits[0].Start, Mar(6, 8));
    EXPECT_EQ(e->Splits[0].Finish, Mar(7, 16));
    EXPECT_EQ(e->Splits[1].Start, Mar(11, 8));  // three working days after Wednesday
    EXPECT_EQ(e->Splits[1].Finish, Mar(11, 16));
    EXPECT_EQ(e->EarlyFinish, Mar(11, 16));
    EXPECT_EQ(e->PlanDur.Seconds, 3 * kDay);
    e->CalcLead();
    EXPECT_EQ(e->GetLead(), 2 * kDay);

    // Moving to another task start keeps the lead and the offsets.
    e->MoveToTaskStart(Mar(11, 8));
    EXPECT_EQ(e->EarlyStart, Mar(12, 16));
    EXPECT_EQ(e->Splits[0].Start, Mar(13, 8));
    EXPECT_EQ(e->Splits[1].Start, Mar(18, 8));
    EXPECT_EQ(e->PlanDur.Seconds, 3 * kDay);
}

TEST_F(EffortLayoutTest, SummaryTaskEffortEndsWithTheTask) {
    CTask* summary = AddTask(Mar(4, 8), Mar(22, 16));
    AddTask(Mar(4, 8), Mar(22, 16), summary);
    ASSERT_TRUE(summary->HasChildren());
    CEffort* e = Attached(summary);
    e->Splits[0].SetWork(kDay);
    e->RecalcDates();
    EXPECT_EQ(e->Splits[0].Finish, Mar(4, 16));
    EXPECT_EQ(e->EarlyFinish, Mar(22, 16));
}

TEST_F(EffortLayoutTest, ProportionalRescaleScalesWorkAndOffsets) {
    CTask* t = AddTask(Mar(4, 8), Mar(15, 16));
    CEffort* e = Attached(t);
    e->Splits[0].SetWork(4 * kDay);
    CEffortSplit second;
    second.SetOffset(6 * kDay);
    second.SetWork(4 * kDay);
    e->AddSplit(second);
    e->RecalcDates();
    ASSERT_EQ(e->PlanDur.Seconds, 8 * kDay);
    e->PlanDur = CPeriod(int64_t(10 * kDay));
    e->CalcPeriods(5 * kDay, false, true);
    EXPECT_EQ(e->Splits[0].GetWork(), 2 * kDay);
    EXPECT_EQ(e->Splits[1].GetWork(), 2 * kDay);
    EXPECT_EQ(e->Splits[1].GetOffset(), 3 * kDay);
    EXPECT_EQ(e->Splits[1].Start, Mar(7, 8));
    EXPECT_EQ(e->PlanDur.Seconds, 4 * kDay);  // the sum of the splits' work

    // From a duration of 0 the ratio is 1: a split without work takes the
    // new duration.
    CEffort* g = Attached(t);
    g->Splits[0].SetWork(0);
    g->PlanDur = CPeriod(int64_t(0));
    g->CalcPeriods(3 * kDay, false, true);
    EXPECT_EQ(g->Splits[0].GetWork(), 3 * kDay);
    EXPECT_EQ(g->EarlyFinish, Mar(6, 16));
}

TEST_F(EffortLayoutTest, ProportionalRescaleToZero) {
    CTask* t = AddTask(Mar(4, 8), Mar(8, 16));
    // With an amount and an hour capacity the duration follows from them.
    CEffort* e = Attached(t);
    e->Amount.Value = 40;
    e->HourCapac.Value = 5;
    e->CalcPeriods(0, false, true);
    EXPECT_EQ(e->PlanDur.Seconds, 28800);
    ASSERT_EQ(e->GetSplitCount(), 1);
    EXPECT_EQ(e->Splits[0].GetWork(), 28800);
    EXPECT_EQ(e->EarlyFinish, Mar(4, 16));
    // Without them the effort becomes a point at its start.
    CEffort* p = Attached(t);
    p->Amount.Value = 40;
    p->HourCapac.Value = 0;
    p->DayCapac.Value = 8;
    p->CalcPeriods(0, false, true);
    EXPECT_EQ(p->PlanDur.Seconds, 0);
    EXPECT_EQ(p->DayCapac.Value, 0);
    EXPECT_EQ(p->EarlyFinish, p->EarlyStart);
    ASSERT_EQ(p->GetSplitCount(), 1);  // the layout gives it one empty split
    EXPECT_EQ(p->Splits[0].GetWork(), 0);
}

TEST_F(EffortLayoutTest, DirectDurationChanges) {
    CTask* t = AddTask(Mar(4, 8), Mar(15, 16));
    // One split and a lead of one day: the split works the rest.
    CEffort* e = Attached(t);
    e->SetLead(kDay);
    e->RecalcDates();
    e->CalcPeriods(4 * kDay, false, false);
    EXPECT_EQ(e->PlanDur.Seconds, 4 * kDay);
    EXPECT_EQ(e->Splits[0].GetWork(), 3 * kDay);
    EXPECT_EQ(e->Splits[0].Start, Mar(5, 8));
    EXPECT_EQ(e->Splits[0].Finish, Mar(7, 16));
    // A duration shorter than the lead leaves no work.
    e->CalcPeriods(kDay / 2, false, false);
    EXPECT_EQ(e->Splits[0].GetWork(), 0);

    // Two splits: work and the gap between them scale by the ratio.
    CEffort* f = Attached(t);
    f->Splits[0].SetWork(2 * kDay);
    CEffortSplit second;
    second.SetOffset(4 * kDay);
    second.SetWork(2 * kDay);
    f->AddSplit(second);
    f->RecalcDates();  // Mon-Tue, then Fri-Mon
    ASSERT_EQ(f->Splits[1].Start, Mar(8, 8));
    f->CalcPeriods(8 * kDay, false, false);  // ratio 2
    EXPECT_EQ(f->PlanDur.Seconds, 8 * kDay);
    EXPECT_EQ(f->Splits[0].GetWork(), 4 * kDay);
    EXPECT_EQ(f->Splits[0].Finish, Mar(7, 16));
    EXPECT_EQ(f->Splits[1].GetOffset(), 8 * kDay);  // four days of work, then a gap of four
    EXPECT_EQ(f->Splits[1].Start, Mar(14, 8));
    EXPECT_EQ(f->Splits[1].GetWork(), 4 * kDay);

    // Without a task the document's first calendar measures the gaps.
    CEffort loose;
    loose.pArray = &project->Efforts;
    loose.EarlyStart = Mar(4, 8);
    loose.AddSplit(Split(Mar(4, 8), Mar(4, 16), kDay));
    loose.AddSplit(Split(Mar(6, 8), Mar(6, 16), kDay, 2 * kDay));
    loose.PlanDur = CPeriod(2 * kDay);
    loose.CalcPeriods(4 * kDay, false, false);
    EXPECT_EQ(loose.Splits[1].GetWork(), 2 * kDay);
    EXPECT_EQ(loose.Splits[1].GetOffset(), kDay + 2 * kDay);
    CEffort orphan;
    orphan.AddSplit(Split(1, 2, 1));
    orphan.AddSplit(Split(3, 4, 1));
    CVexoDocBase empty;
    CProject* p = new CProject;
    empty.AddProject(p);
    orphan.pArray = &p->Efforts;
    EXPECT_THROW(orphan.CalcPeriods(10, false, false), CInvalidArgException);
}

TEST_F(EffortLayoutTest, TheTaskFollowsItsEffortsWhenAsked) {
    CTask* t = AddTask(Mar(4, 8), Mar(8, 16));
    t->Plan.Dur = 5 * kDay;
    CEffort* e = Attached(t);
    t->Efforts.push_back(e);
    // Without updateTask the task keeps its duration.
    e->CalcPeriods(3 * kDay, false, false);
    EXPECT_EQ(t->Plan.Dur, 5 * kDay);
    // With it the task spans its efforts.
    e->CalcPeriods(3 * kDay, true, false);
    EXPECT_EQ(e->EarlyFinish, Mar(6, 16));
    EXPECT_EQ(t->Plan.Dur, 3 * kDay);
    e->SetLead(kDay);
    e->RecalcDates(true);  // Tuesday to Thursday
    EXPECT_EQ(t->Plan.Dur, 3 * kDay);
    // A summary task keeps its own duration.
    CTask* child = AddTask(Mar(4, 8), Mar(4, 16), t);
    ASSERT_TRUE(t->HasChildren());
    (void)child;
    e->CalcPeriods(kDay, true, false);
    EXPECT_EQ(t->Plan.Dur, 3 * kDay);
}

TEST_F(EffortLayoutTest, SplitsTextRoundTrip) {
    TextFormScope plain(&TextForm::UnitNames, false);
    CTask* t = AddTask(Mar(4, 8), Mar(15, 16));
    CEffort* e = Attached(t);
    e->SetSplitsText(L"0;8;24;16");
    ASSERT_EQ(e->GetSplitCount(), 2);
    EXPECT_EQ(e->Splits[0].GetOffset(), 0);
    EXPECT_EQ(e->Splits[0].GetWork(), 8 * kHour);
    EXPECT_EQ(e->Splits[0].Start, Mar(4, 8));
    EXPECT_EQ(e->Splits[1].GetOffset(), 24 * kHour);
    EXPECT_EQ(e->Splits[1].GetWork(), 16 * kHour);
    EXPECT_EQ(e->Splits[1].Start, Mar(7, 8));
    EXPECT_EQ(e->Splits[1].Finish, Mar(8, 16));
    EXPECT_EQ(e->PlanDur.Seconds, 24 * kHour);
    std::wstring text;
    e->GetSplitsText(text);
    EXPECT_EQ(text, L"0.000;8.000;24.000;16.000");
    CEffort* back = Attached(t);
    back->SetSplitsText(text);
    std::wstring again;
    back->GetSplitsText(again);
    EXPECT_EQ(again, text);
    // A pair of zeros ends the list; an effort without splits shows one over
    // its dates.
    back->SetSplitsText(L"0;8;0;0;4;4");
    EXPECT_EQ(back->GetSplitCount(), 1);
    CEffort* bare = Attached(t);
    bare->RemoveAllSplits();
    bare->GetSplitsText(text);
    EXPECT_EQ(text, L"0.000;80.000");
}

TEST_F(EffortLayoutTest, RecalcDerivesUnitHoursAndDurations) {
    CTask* t = AddTask(Mar(4, 8), Mar(15, 16));
    CEffort* e = Attached(t);
    e->Amount.Value = 10;
    e->Hours.Value = 30;
    e->HourCapac.Value = 0;
    e->WorkUnitHour.Value = 1.6;  // 16 hours of work
    e->Recalc();
    EXPECT_EQ(e->PlanDur.Seconds, 16 * kHour);
    EXPECT_EQ(e->Splits[0].GetWork(), 16 * kHour);
    EXPECT_EQ(e->EarlyFinish, Mar(5, 16));
    EXPECT_DOUBLE_EQ(e->WorkUnitHour.Value, 3);
    EXPECT_DOUBLE_EQ(e->HourCapac.Value, 10.0 / 16);

    // A split's new finish stretches the effort and its duration.
    e->Splits[0].SetFinish(Mar(6, 16));
    EXPECT_EQ(e->Splits[0].GetWork(), 3 * kDay);
    EXPECT_EQ(e->EarlyFinish, Mar(6, 16));
    EXPECT_EQ(e->PlanDur.Seconds, 3 * kDay);
    e->Splits[0].SetStart(Mar(5, 8));
    EXPECT_EQ(e->Splits[0].GetWork(), 2 * kDay);
    EXPECT_EQ(e->Splits[0].CalcOffset(), kDay);
    e->SetEarlyFinish(Mar(8, 16), true);
    EXPECT_EQ(e->PlanDur.Seconds, 5 * kDay);
    // Without a task nothing moves.
    CEffort loose;
    loose.EarlyStart = Mar(4, 8);
    loose.SetLead(kDay);
    loose.RecalcDates();
    EXPECT_EQ(loose.EarlyStart, Mar(4, 8));
    loose.CalcDurationFromDates();
    EXPECT_EQ(loose.PlanDur.Seconds, 0);
}

TEST_F(EffortLayoutTest, CopyUpdateAndMatch) {
    CPlace* place = new CPlace;
    place->Id = 5;
    place->Code = L"B1";
    doc.GetPlaceArray().Insert(place, nullptr, nullptr, false);
    CTask* t = AddTask(Mar(4, 8), Mar(8, 16));
    t->Name = L"Slab";
    t->PlaceId = 5;
    CEffort* a = Attached(t);
    a->EffortName = L"Rebar";
    a->ID1 = L"X1";
    a->Unit = L"kg";
    a->Amount.Value = 500;
    a->Cost.Value = NoValue;
    a->SetLead(kDay);
    CEffort* b = AddEffort(project);
    b->CopyFrom(*a);
    EXPECT_EQ(b->GetTask(), t);  // same collection: the task link too
    EXPECT_EQ(b->EffortName, L"Rebar");
    EXPECT_EQ(b->Cost.Value, 0.0);
    EXPECT_EQ(b->GetLead(), kDay);
    ASSERT_EQ(b->GetSplitCount(), 1);
    EXPECT_EQ(b->Splits[0].GetEffort(), b);
    EXPECT_EQ(b->GetPlace(), place);
    b->EffortName = L"REBAR";
    b->ID1 = L"x1";
    EXPECT_TRUE(a->IsSameEffort(*b));
    b->ID2 = L"other";
    EXPECT_FALSE(a->IsSameEffort(*b));
    CEffort unbound;
    EXPECT_FALSE(a->IsSameEffort(unbound));

    // An estimate in another unit drops the splits and the lead; its
    // quantities come over, the effort's layout stays.
    CEffort estimate;
    estimate.Unit = L"t";
    estimate.Amount.Value = 0.5;
    estimate.Hours.Value = 12;
    estimate.EffortCode = L"R-1";
    b->UpdateFromEstimate(estimate);
    EXPECT_EQ(b->GetSplitCount(), 0);
    EXPECT_EQ(b->GetLead(), 0);
    EXPECT_EQ(b->Unit, L"t");
    EXPECT_EQ(b->Amount.Value, 0.5);
    EXPECT_EQ(b->EffortCode, L"R-1");
    EXPECT_EQ(b->GetTask(), t);
}

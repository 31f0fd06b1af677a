// Target deviations, edits typed as text (resources, efforts, place) and the
// upkeep of a task's values, links, fixed dates and duration.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/calendars/WorkTime.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800, kHour = 3600;

class TaskFromTextTest : public TaskTest {
protected:
    CTask* Leaf(const std::wstring& name, int64_t days = 5) {
        CTask* t = AddTask(name);
        t->CalendarId = 1;
        t->Plan.Start = Monday();
        t->Plan.SetDur(days * kDay);
        t->Plan.Finish = AddWork(t->GetCalendar(), t->Plan.Start, days * kDay);
        return t;
    }
    static TimeValue Monday() { return At(2024, 1, 8, 8); }
    static TimeValue Wednesday() { return At(2024, 1, 10, 10); }
};

TEST_F(TaskFromTextTest, DeviationCodesAgainstTheTarget) {
    CTask* t = Leaf(L"Wall");
    t->Plan.Start = Wednesday();
    const struct {
        const char* name;
        TimeValue target;
        int32_t tolerance;
        int code;
    } cases[] = {
        {"no target", 0, 3600, 0},
        {"two hours before", At(2024, 1, 10, 8), 3600, 3},
        {"two hours after", At(2024, 1, 10, 12), 3600, 2},
        {"half an hour before", At(2024, 1, 10, 9, 30), 3600, 1},
        {"half an hour after", At(2024, 1, 10, 10, 30), 3600, 1},
        {"exactly the tolerance before", At(2024, 1, 10, 9), 3600, 3},
        {"exactly the tolerance after", At(2024, 1, 10, 11), 3600, 2},
        {"across the night, in working time", At(2024, 1, 9, 15), 3 * 3600, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->TgtForWrite().Start = c.target;
        EXPECT_EQ(t->GetTargetStartDeviation(c.tolerance), c.code);
    }
    // The finish compares with the early finish the same way.
    EXPECT_EQ(t->GetTargetFinishDeviation(3600), 0);
    t->TgtForWrite().Finish = SubtractWork(t->GetCalendar(), t->Plan.Finish, 2 * kHour);
    EXPECT_EQ(t->GetTargetFinishDeviation(3600), 3);
    t->TgtForWrite().Finish = AddWork(t->GetCalendar(), t->Plan.Finish, 2 * kHour);
    EXPECT_EQ(t->GetTargetFinishDeviation(3600), 2);
}

TEST_F(TaskFromTextTest, ResourcesFromTextAddOrRaiseAssignments) {
    CTask* t = Leaf(L"Wall");
    t->AssignResourcesFromText(L"Carpenter;;Crane");
    ASSERT_EQ(t->CountAssignments(), 2);
    CRes* carpenter = t->FindAssignment(L"carpenter");
    ASSERT_NE(carpenter, nullptr);
    EXPECT_DOUBLE_EQ(carpenter->Plan.Pcs, 1.0);
    // Named again: one more unit, not a second assignment.
    t->AssignResourceFromText(L"Carpenter", false);
    EXPECT_EQ(t->CountAssignments(), 2);
    EXPECT_DOUBLE_EQ(carpenter->Plan.Pcs, 2.0);
    // A number sets the units.
    t->AssignResourceFromText(L"3 Carpenter", false);
    EXPECT_DOUBLE_EQ(carpenter->Plan.Pcs, 3.0);
    // 0 units change nothing.
    t->AssignResourceFromText(L"0 Carpenter", false);
    t->AssignResourceFromText(L"0 Mason", false);
    EXPECT_DOUBLE_EQ(carpenter->Plan.Pcs, 3.0);
    EXPECT_EQ(t->CountAssignments(), 2);
    // Only the word after the number names the resource.
    t->AssignResourceFromText(L"2 Big Crane", true);
    CRes* big = t->FindAssignment(L"Big");
    ASSERT_NE(big, nullptr);
    EXPECT_DOUBLE_EQ(big->Plan.Pcs, 2.0);
    EXPECT_EQ(big->CalcDur, AmountMode::TasksStart);
    EXPECT_EQ(t->GetLastAssignment(), big);
    EXPECT_EQ(project->Assignments.GetSize(), 3);
}

// A leading word counts units only when it is a whole number; a name that
// starts with digits names its resource whole.
TEST_F(TaskFromTextTest, OnlyAWholeNumberInFrontCountsUnits) {
    struct Case {
        const wchar_t* text;
        const wchar_t* name;
        double units;
    };
    const Case cases[] = {
        {L"2nd crew", L"2nd crew", 1.0},
        {L"3D scanner", L"3D scanner", 1.0},
        {L"2k Crane", L"2k Crane", 1.0},
        {L"1.5 Mason", L"Mason", 1.5},
        {L"2,5 Welder", L"Welder", 2.5},
        {L"4 Carpenter", L"Carpenter", 4.0},
        {L"12", L"12", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTask* t = Leaf(L"Wall");
        t->AssignResourceFromText(c.text, false);
        ASSERT_EQ(t->CountAssignments(), 1);
        CRes* r = t->FindAssignment(c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_DOUBLE_EQ(r->Plan.Pcs, c.units);
    }
}

TEST_F(TaskFromTextTest, EffortsFromTextSkipEmptyParts) {
    CTask* t = Leaf(L"Wall");
    t->AddEffortsFromText(L"Formwork;; ;Rebar");
    ASSERT_EQ(t->Efforts.size(), 2u);
    EXPECT_EQ(t->Efforts[0]->EffortCode, L"Formwork");
    EXPECT_EQ(t->Efforts[1]->EffortCode, L"Rebar");
    EXPECT_EQ(t->Efforts[1]->Task, t);
    EXPECT_EQ(project->Efforts.GetSize(), 2);
}

TEST_F(TaskFromTextTest, PlaceFromTextByNameOrCode) {
    CTask* t = Leaf(L"Wall");
    CPlace* a = AddPlace(1, L"A1");
    a->Name = L"Floor one";
    CPlace* b = AddPlace(2, L"B2");
    b->Name = L"Floor two";
    // A code is found where no name matches, and moves the task even
    // without the link flag.
    std::wstring code = L"b2";
    EXPECT_TRUE(t->SetPlaceFromText(&code, false));
    EXPECT_EQ(t->GetPlace(), b);
    EXPECT_EQ(t->PlaceId, 2);
    std::wstring name = L"floor one";
    EXPECT_TRUE(t->SetPlaceFromText(&name, true));
    EXPECT_EQ(t->GetPlace(), a);
    // A text that names no place takes the task off its place.
    std::wstring none = L"Roof";
    EXPECT_TRUE(t->SetPlaceFromText(&none, true));
    EXPECT_EQ(t->GetPlace(), nullptr);
    EXPECT_EQ(t->PlaceId, -1);
    EXPECT_FALSE(t->SetPlaceFromText(nullptr, true));
}

TEST_F(TaskFromTextTest, ScalingDoublesAmountsOwnValuesAndNumbers) {
    CTask* t = Leaf(L"Wall");
    t->Plan.Amount = 10;
    t->Plan.CostTask = 100;
    t->Plan.IncomeTask = 50;
    t->ExtraForWrite().Number[0].Value = 3;
    t->ExtraForWrite().Number2[29].Value = 4;
    EXPECT_TRUE(t->ScaleAmounts(2));
    EXPECT_DOUBLE_EQ(t->Plan.Amount, 20);
    EXPECT_DOUBLE_EQ(t->Plan.CostTask, 200);
    EXPECT_DOUBLE_EQ(t->Plan.IncomeTask, 100);
    EXPECT_DOUBLE_EQ(t->Extra().Number[0].Value, 6);
    EXPECT_DOUBLE_EQ(t->Extra().Number2[29].Value, 8);
}

TEST_F(TaskFromTextTest, ActualRecordsAreSummedAndFound) {
    CTask* t = Leaf(L"Wall");
    auto* a = static_cast<CActuals*>(project->Actuals.NewElement());
    a->Field = TaskField::ActAmount;
    a->Value.Value = 100;
    a->ActStartDate = At(2024, 1, 1);
    a->ActFinishDate = At(2024, 1, 11);
    a->Task = t;
    a->ActualOwnerKind = CActuals::KindTask;
    project->Actuals.Add(a);
    t->ActualsList.push_back(a);
    double sum = 0;
    int state = 0;
    bool flag = true;
    EXPECT_DOUBLE_EQ(t->SumActuals(TaskField::ActAmount, sum, At(2024, 1, 9), At(2024, 1, 11), state, flag), 20);
    EXPECT_DOUBLE_EQ(t->SumActuals(TaskField::ActAmount), 100);
    EXPECT_EQ(t->FindActualRecord(At(2024, 1, 1), At(2024, 1, 11) + 1, TaskField::ActAmount), a);
    EXPECT_EQ(t->FindActualRecord(At(2024, 1, 1), 0, TaskField::ActAmount), a);
    EXPECT_EQ(t->FindActualRecord(At(2024, 1, 2), At(2024, 1, 3), TaskField::ActAmount), nullptr);
    EXPECT_EQ(t->FindActualRecord(At(2024, 1, 1), At(2024, 1, 11), TaskField::ActHour), nullptr);
}

TEST_F(TaskFromTextTest, RemovingTheOnlyAssignmentClearsItsCostTypeAndRollsUp) {
    CTask* t = Leaf(L"Wall");
    CRes* r = AddAssignment(t);
    r->CostType = 3;
    r->Plan.Cost = 500;
    for (BASECALC* b : {&t->Plan, &t->EditAct(), &t->Rem, &t->TgtForWrite()}) b->CostType[3] = 7;
    t->Plan.CostRes = 500;
    EXPECT_TRUE(t->RemoveAssignment(r, true));
    EXPECT_EQ(t->CountAssignments(), 0);
    for (const BASECALC* b : std::initializer_list<const BASECALC*>{&t->Plan, &t->ReadAct(), &t->Rem, &t->Tgt()}) {
        EXPECT_DOUBLE_EQ(b->CostType[3], 0);
    }
    // The roll-up takes the removed assignment's cost out of the task.
    EXPECT_DOUBLE_EQ(t->Plan.CostRes, 0);
}

TEST_F(TaskFromTextTest, DirectLinksCountOnlyWhenActive) {
    CTask* a = Leaf(L"A");
    CTask* b = Leaf(L"B");
    CLink* l = Link(a, b);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(b->HasPredecessor(a));
    EXPECT_TRUE(a->HasSuccessor(b));
    EXPECT_FALSE(a->HasPredecessor(b));
    l->DeletedMark = 1;  // a deleted link is not active
    EXPECT_FALSE(b->HasPredecessor(a));
}

TEST_F(TaskFromTextTest, FixedDatesShiftByWeekRuleAndDurationSteps) {
    CTask* t = Leaf(L"Wall");
    CCalendar* cal = t->GetCalendar();
    const struct {
        const char* name;
        int64_t delta;
        bool work;
        TimeValue start;
    } cases[] = {
        {"six days: a third in working time", 518400, false, At(2024, 1, 16, 8)},
        {"seven days: calendar time", 604800, false, AddWork(cal, Monday() + 604800, 0)},
        {"minus five seconds: minus one of working time", -5, false, AddWork(cal, SubtractWork(cal, Monday(), 1), 0)},
        {"working time", 2 * kDay, true, At(2024, 1, 10, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t->MustStart = 0;
        t->ShiftFixedDates(c.delta, c.work);
        EXPECT_EQ(t->MustStart, c.start);
        EXPECT_EQ(t->MustFinish, 0);
    }
    t->AddDuration(-10 * kDay);
    EXPECT_EQ(t->Plan.Dur, 0);
    t->AddDuration(int64_t(0x7fffffff) + 10);
    EXPECT_EQ(t->Plan.Dur, 0x7fffffff);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

class TaskApplyPoolTest : public TaskFromTextTest {
protected:
    CTaskPool* Pool(const std::wstring& name) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Name = name;
        p->Code = L" " + name + L" ";
        doc.TaskPools().Add(p);
        return p;
    }
};

TEST_F(TaskApplyPoolTest, NamesFollowThePoolByLetterCase) {
    CTask* t = Leaf(L"");
    CTaskPool* concrete = Pool(L"Concrete");
    CTaskPool* rebar = Pool(L"Rebar");
    t->ApplyTaskPool(concrete);
    EXPECT_EQ(t->Name, L"Concrete");
    EXPECT_EQ(t->Code, L"Concrete");
    EXPECT_EQ(t->TaskPool, concrete);
    t->Name = L"CONCRETE";
    t->ApplyTaskPool(rebar);
    EXPECT_EQ(t->Name, L"Rebar");
    t->Name = L"Slab";
    t->ApplyTaskPool(concrete);
    EXPECT_EQ(t->Name, L"Slab");
}

TEST_F(TaskApplyPoolTest, CapacitiesAmountsTextsAndBuffers) {
    CTask* t = Leaf(L"Slab");
    CTaskPool* p = Pool(L"Concrete");
    p->DefaultDayCapac.Value = 16;
    p->DefaultHourCapac.Value = 0;
    p->DefaultAmount.Value = 50;
    t->Plan.Amount = 32;
    t->ExtraForWrite().Text[4] = L"own";
    p->Text[4] = L"pool five";
    p->Text[5] = L"pool six";
    t->BufferFlags = 1;
    t->ApplyTaskPool(p);
    EXPECT_DOUBLE_EQ(t->Plan.HourCapac, 2);
    EXPECT_EQ(t->Plan.Dur, 57600);
    // The task's own amount stays; its own text too, an empty one is taken.
    EXPECT_DOUBLE_EQ(t->Plan.Amount, 32);
    EXPECT_EQ(t->Extra().Text[4], L"own");
    EXPECT_EQ(t->Extra().Text[5], L"pool six");
    // A start buffer of 0 leaves the bits as they were.
    EXPECT_EQ(t->BufferFlags, 1);
    p->StartBuffer = CPeriod(int64_t(7200));
    t->ApplyTaskPool(p);
    EXPECT_EQ(t->BufferFlags & 2, 2);

    // Without default capacities the duration stays.
    CTask* u = Leaf(L"Wall");
    CTaskPool* plain = Pool(L"Plain");
    u->Plan.Amount = 10;
    u->ApplyTaskPool(plain);
    EXPECT_EQ(u->Plan.Dur, 5 * kDay);
    EXPECT_DOUBLE_EQ(u->Plan.Amount, 10);
}

TEST_F(TaskApplyPoolTest, PoolResourcesShareThePoolsUnitHoursByAmount) {
    CTask* t = Leaf(L"Slab");
    AddAssignment(t)->Name = L"Old";
    CTaskPool* p = Pool(L"Concrete");
    p->DefaultUnitHour.Value = 8;
    for (float amount : {1.0f, 3.0f}) {
        auto r = std::make_unique<CTaskPoolRes>();
        r->Code = amount == 1.0f ? L"CAR" : L"MAS";
        r->PlanPcs = amount;
        r->Pool = p;
        p->Resources.push_back(std::move(r));
    }
    t->ApplyTaskPool(p);
    ASSERT_EQ(t->CountAssignments(), 2);
    EXPECT_EQ(t->FindAssignment(L"Old"), nullptr);
    CRes* first = t->GetFirstRes();
    CRes* second = t->GetLastAssignment();
    ASSERT_NE(first, second);
    EXPECT_DOUBLE_EQ(first->Plan.Pcs, 1);
    EXPECT_DOUBLE_EQ(second->Plan.Pcs, 3);
    EXPECT_DOUBLE_EQ(first->Plan.UnitHour, 2);
    EXPECT_DOUBLE_EQ(second->Plan.UnitHour, 6);
}

TEST_F(TaskApplyPoolTest, WeekTaskPoolsGiveWeekTasks) {
    auto weekPool = [&](int id, const std::wstring& name) {
        auto* w = static_cast<CWeekTaskPool*>(doc.WeekTaskPools().NewElement());
        w->Name = name;
        doc.WeekTaskPools().Add(w);
        w->Id = id;
        return w;
    };
    weekPool(7, L"Scaffold");
    weekPool(8, L"Cleaning");
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"7", {L"Scaffold"}},
        {L"7;;8", {L"Scaffold", L"Cleaning"}},
        {L"abc", {}},
        {L"9", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "week tasks " << c.text);
        CTaskPool* p = Pool(L"Concrete");
        p->WeekTasks = c.text;
        CTask* t = Leaf(L"");
        const int before = project->WeekTasks.GetSize();
        t->ApplyTaskPool(p);
        ASSERT_EQ(t->WeekTasks.size(), c.names.size());
        EXPECT_EQ(project->WeekTasks.GetSize(), before + static_cast<int>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            CWeekTask* w = t->WeekTasks[i];
            EXPECT_EQ(w->Name, c.names[i]);
            EXPECT_EQ(w->Task, t);
            EXPECT_EQ(w->Level, 0);
            EXPECT_EQ(w->PlanDuration.Seconds, 144000);
            EXPECT_EQ(w->EarlyStart / 86400, t->GetStart(false) / 86400);
            // A week of working time on the fixture's 8-hour weekdays.
            EXPECT_EQ(w->EarlyFinish, w->GetCalendar()->AddWorkTime(w->EarlyStart, 144000));
        }
    }
}

}  // namespace
}  // namespace lumora::test

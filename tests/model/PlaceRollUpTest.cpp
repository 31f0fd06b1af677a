// The roll-up of the tasks on the places: amounts by unit and by pole
// space, the leaf rule of summary tasks, hours of assignments, dates and the
// sums of sub-places; pole spaces and tasks.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/records/archive/VexoArchive.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceRollUpTest : public TaskTest {
protected:
    CPlaceArray& places() { return doc.GetPlaceArray(); }

    CTask* TaskOn(CPlace* place, const std::wstring& name, double amount, CTask* parent = nullptr) {
        CTask* t = AddTask(name, parent);
        t->PlaceId = place ? place->Id : -1;
        t->ExtraForWrite().Unit = L"m2";
        t->Plan.Amount = amount;
        return t;
    }

    CRes* Assign(CTask* task, double planHours, double actHours, int mode = HourMode::SumHoursToTask) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        task->AttachAssignment(r);
        r->CalcHours = mode;
        r->Plan.Hour = planHours;
        r->Act.Hour = actHours;
        return r;
    }
};

}  // namespace

TEST_F(PlaceRollUpTest, AmountsAreSharedAmongThePoleSpaces) {
    CPlace* p = AddPlace(1, L"Road");
    p->Unit = L"M2";
    p->PoleSteps = L"0;40;120";
    p->BuildPoleSpaces();
    CTask* t = TaskOn(p, L"Paving", 50);
    t->StartPos.Value = 0;
    t->EndPos.Value = 100;
    t->EditAct().Amount = 10;
    Assign(t, 0, 0);
    t->Plan.Hour = 80;
    t->EditAct().Hour = 8;
    // A task without length adds nothing to the spaces.
    CTask* point = TaskOn(p, L"Point", 7);
    point->StartPos.Value = 30;
    point->EndPos.Value = 30;
    places().RecalcFromTasks();

    ASSERT_EQ(p->PoleSpace.GetSize(), 2);
    const CPoleSpace* first = p->PoleSpace.GetSpace(0);
    const CPoleSpace* second = p->PoleSpace.GetSpace(1);
    EXPECT_DOUBLE_EQ(first->PlanAmount.Value, 20.0);
    EXPECT_DOUBLE_EQ(second->PlanAmount.Value, 30.0);
    EXPECT_DOUBLE_EQ(first->ActAmount.Value, 4.0);
    EXPECT_DOUBLE_EQ(second->ActAmount.Value, 6.0);
    EXPECT_DOUBLE_EQ(first->PlanHour.Value, 32.0);
    EXPECT_DOUBLE_EQ(second->ActHour.Value, 4.8);
    EXPECT_DOUBLE_EQ(p->Plan.Amount, 57.0);
    EXPECT_EQ(p->TaskList.GetSize(), 2);

    // The relation of pole spaces and tasks.
    EXPECT_TRUE(const_cast<CPoleSpace*>(first)->IsRelatedTo(DataType::Task, t, 0, 0));
    EXPECT_DOUBLE_EQ(first->GetTaskShare(t), 0.4);
    CPlace* other = AddPlace(2, L"Other");
    CTask* elsewhere = TaskOn(other, L"Elsewhere", 1);
    elsewhere->StartPos.Value = 10;
    elsewhere->EndPos.Value = 20;
    EXPECT_FALSE(const_cast<CPoleSpace*>(first)->IsRelatedTo(DataType::Task, elsewhere, 0, 0));

    // A second run starts from zero.
    places().RecalcFromTasks();
    EXPECT_DOUBLE_EQ(p->PoleSpace.GetSpace(0)->PlanAmount.Value, 20.0);
    EXPECT_DOUBLE_EQ(p->Plan.Amount, 57.0);
}

TEST_F(PlaceRollUpTest, AnotherUnitAddsEverythingButTheAmounts) {
    CPlace* p = AddPlace(1, L"Hall");
    p->Unit = L"m3";
    CTask* t = TaskOn(p, L"Walls", 40);
    t->Plan.Dur = 28800;
    t->Plan.CostTask = 100;
    t->Plan.Start = At(2024, 3, 4, 8);
    t->Plan.Finish = At(2024, 3, 4, 16);
    t->ExtraForWrite().Number[4].Value = 3;
    t->ExtraForWrite().Number2[1].Value = 4;
    t->CommCost.Value = 12;
    Assign(t, 16, 2);
    Assign(t, 100, 100, HourMode::DoNotSumToTask);
    places().RecalcFromTasks();
    EXPECT_EQ(p->Plan.Amount, 0.0);
    EXPECT_EQ(p->Plan.Dur, 28800);
    EXPECT_EQ(p->Plan.CostTask, 100.0);
    EXPECT_EQ(p->Plan.CostAll, 100.0);
    EXPECT_EQ(p->Plan.Profit, -100.0);
    EXPECT_EQ(p->Plan.Hour, 16.0);
    EXPECT_EQ(p->Act.Hour, 2.0);
    EXPECT_EQ(p->Plan.Start, At(2024, 3, 4, 8));
    EXPECT_EQ(p->Plan.Finish, At(2024, 3, 4, 16));
    EXPECT_EQ(p->Number[4].Value, 3.0);
    EXPECT_EQ(p->Number[31].Value, 4.0);
    EXPECT_EQ(p->CommCost.Value, 12.0);
    EXPECT_EQ(p->CommCostPct.Value, 12.0);
    EXPECT_EQ(p->ActHourPct.Value, 12.5);
    EXPECT_EQ(p->TaskStart, At(2024, 3, 4, 8));
}

// The plan block's rates and the commission share follow each task added:
// sums that end at 0 (an amount and a cost taken back by a second task) keep
// what the first task gave. The percentages follow the final sums.
TEST_F(PlaceRollUpTest, RatesKeepWhatTheLastTaskWithSumsGave) {
    CPlace* p = AddPlace(1, L"Hall");
    p->Unit = L"m2";
    CTask* first = TaskOn(p, L"Cast", 6);
    first->Plan.Dur = 2 * 28800;
    first->Plan.CostTask = 100;
    first->CommCost.Value = 10;
    CTask* back = TaskOn(p, L"Taken back", -6);
    back->Plan.Dur = 28800;
    back->Plan.CostTask = -100;
    back->CommCost.Value = 5;
    CPlace* q = AddPlace(2, L"Yard");
    q->Unit = L"m2";
    CTask* half = TaskOn(q, L"Half done", 6);
    half->Plan.Dur = 28800;
    half->EditAct().Amount = 3;
    CPlace* empty = AddPlace(3, L"Empty");

    places().RecalcFromTasks();
    EXPECT_EQ(p->Plan.Amount, 0.0);
    EXPECT_EQ(p->Plan.CostAll, 0.0);
    // 6 over the first task's 2 days (16 hours), kept through the second.
    EXPECT_EQ(p->Plan.DayCapac, 3.0);
    EXPECT_EQ(p->Plan.HourCapac, 0.375);
    // 10 of 100 after the first task; the second leaves no cost to share.
    EXPECT_EQ(p->CommCostPct.Value, 10.0);
    EXPECT_EQ(q->Plan.DayCapac, 6.0);
    EXPECT_EQ(q->ActAmountPct.Value, 50.0);
    EXPECT_EQ(empty->Plan.DayCapac, 0.0);
    EXPECT_EQ(empty->ActAmountPct.Value, 0.0);
}

TEST_F(PlaceRollUpTest, SummaryTasksFollowTheLeafRule) {
    CPlace* p = AddPlace(1, L"Hall");
    p->Unit = L"m2";
    CTask* sum = TaskOn(p, L"Summary", 100);
    CTask* a = TaskOn(p, L"A", 30, sum);
    CTask* b = TaskOn(p, L"B", 70, sum);
    sum->ExtraForWrite().Number[0].Value = 10;
    a->ExtraForWrite().Number[0].Value = 1;
    b->ExtraForWrite().Number[0].Value = 2;
    // The catalogue sums user numbers over sub-tasks unless told otherwise.
    project->Tasks.SetMasterFieldSetting(237, 0);

    places().RecalcFromTasks();
    EXPECT_EQ(p->Plan.Amount, 200.0);
    EXPECT_EQ(p->Number[0].Value, 13.0);

    project->Tasks.SetMasterFieldSetting(53, 1);
    project->Tasks.SetMasterFieldSetting(237, 1);
    places().RecalcFromTasks();
    EXPECT_EQ(p->Plan.Amount, 100.0);
    EXPECT_EQ(p->Number[0].Value, 3.0);
}

TEST_F(PlaceRollUpTest, SubPlacesRollUpIntoTheirParents) {
    CPlace* top = AddPlace(1, L"Block");
    CPlace* f1 = AddPlace(2, L"F1", top);
    CPlace* f2 = AddPlace(3, L"F2", top);
    AddPlace(4, L"F3", top);
    places().RenumberOutline();
    for (CPlace* p : {top, f1, f2}) p->Unit = L"m2";
    CTask* t1 = TaskOn(f1, L"T1", 10);
    t1->Plan.CostRes = 50;
    t1->Plan.IncomeRes = 20;
    t1->Plan.Start = At(2024, 3, 4, 8);
    t1->Plan.Finish = At(2024, 3, 5, 16);
    t1->EditAct().Start = At(2024, 3, 4, 8);
    t1->EditAct().Finish = At(2024, 3, 5, 16);
    CTask* t2 = TaskOn(f2, L"T2", 5);
    t2->Plan.CostTask = 30;
    t2->Plan.Start = At(2024, 3, 6, 8);
    t2->Plan.Finish = At(2024, 3, 6, 16);
    t2->EditAct().Start = At(2024, 3, 6, 8);
    t2->ActMoment = At(2024, 3, 6, 12);

    places().RecalcFromTasks();
    EXPECT_EQ(top->Plan.Amount, 15.0);
    EXPECT_EQ(top->Plan.CostTask, 80.0);
    EXPECT_EQ(top->Plan.CostRes, 0.0);
    EXPECT_EQ(top->Plan.IncomeTask, 20.0);
    EXPECT_EQ(top->Plan.CostAll, 80.0);
    EXPECT_EQ(top->Plan.Start, At(2024, 3, 4, 8));
    EXPECT_EQ(top->Plan.Finish, At(2024, 3, 6, 16));
    EXPECT_EQ(top->TaskStart, At(2024, 3, 4, 8));
    // F2 has not finished: neither has the block.
    EXPECT_EQ(f1->Act.Finish, At(2024, 3, 5, 16));
    EXPECT_EQ(top->Act.Finish, 0);
    EXPECT_EQ(top->Act.Start, At(2024, 3, 4, 8));
    EXPECT_EQ(top->ActMoment, At(2024, 3, 6, 12));
    // A finished task gives the moment of its finish.
    EXPECT_EQ(t1->ActMoment, At(2024, 3, 5, 16));
    EXPECT_EQ(f1->Act.Dur, 2 * 28800);
    // Three working days from Monday 08:00 to Wednesday 16:00.
    EXPECT_EQ(top->Plan.Dur, 3 * 28800);
}

// A hidden place is given its tasks like a shown one and starts each run
// from zero, and so does the parent it is summed into.
TEST_F(PlaceRollUpTest, AHiddenPlaceIsSummedAnewAtEveryRun) {
    CPlace* top = AddPlace(1, L"Block");
    CPlace* shown = AddPlace(2, L"F1", top);
    CPlace* hidden = AddPlace(3, L"F2", top);
    // A second root, without sub-places.
    auto* alone = static_cast<CPlace*>(places().NewElement());
    alone->Id = 4;
    alone->Code = L"Yard";
    places().Insert(alone, nullptr, places().GetLastRoot(), false);
    places().RenumberOutline();
    for (CPlace* p : {shown, hidden, alone}) {
        CTask* t = TaskOn(p, L"T", 10);
        t->Plan.CostTask = 30;
        t->Plan.Start = At(2024, 3, 4, 8);
        t->Plan.Finish = At(2024, 3, 5, 16);
        t->Plan.Dur = 2 * 28800;
    }
    hidden->Hidden = 1;
    alone->Hidden = 1;
    auto sums = [&] {
        std::vector<double> v;
        for (CPlace* p : {top, shown, hidden, alone})
            v.insert(v.end(), {p->Plan.CostTask, p->Plan.CostAll, static_cast<double>(p->Plan.Dur), static_cast<double>(p->TaskList.GetSize())});
        return v;
    };
    places().RecalcFromTasks();
    const std::vector<double> first = sums();
    EXPECT_EQ(first, (std::vector<double>{60, 60, 2 * 28800, 0, 30, 30, 2 * 28800, 1, 30, 30, 2 * 28800, 1, 30, 30, 2 * 28800, 1}));
    for (int run = 0; run < 2; ++run) {
        places().RecalcFromTasks();
        EXPECT_EQ(sums(), first) << "run " << run + 2;
    }
}

TEST_F(PlaceRollUpTest, TasksOfDroppedPlacesAreLedToTheKeptOnes) {
    CPlace* kept = AddPlace(1, L"Hall");
    kept->Name = L"Hall";
    places().RenumberOutline();

    // A file whose "Hall" has id 7 and whose "Yard" has id 1.
    CVexoDocBase source;
    source.AddProject(new CProject);
    for (auto [name, id] : {std::pair{L"Hall", 7}, std::pair{L"Yard", 1}}) {
        auto* p = static_cast<CPlace*>(source.GetPlaceArray().NewElement());
        p->Name = name;
        p->Id = id;
        source.GetPlaceArray().AppendRoot(p);
    }
    source.GetPlaceArray().RenumberOutline();
    auto save = CVexoArchiveSet::ForSave(406);
    source.GetPlaceArray().SerializeAll(save->Main());
    std::array<std::optional<std::vector<uint8_t>>, 7> streams;
    for (int k = 0; k < 7; ++k) streams[static_cast<size_t>(k)] = save->Stream(k).Bytes();

    doc.AddProject(new CProject);
    auto load = CVexoArchiveSet::ForLoad(save->Main().Bytes(), streams, 406);
    places().SerializeAll(load->Main());
    ASSERT_EQ(places().GetSize(), 2);

    CProject* read = doc.GetProject(1);
    auto* onHall = static_cast<CTask*>(read->Tasks.NewElement());
    onHall->PlaceId = 7;
    read->Tasks.InsertTask(onHall, nullptr, nullptr, false, false);
    auto* onYard = static_cast<CTask*>(read->Tasks.NewElement());
    onYard->PlaceId = 1;
    read->Tasks.InsertTask(onYard, nullptr, onHall, false, false);
    // The project's load resolves its references after reading the tasks.
    read->ResolveLoadedReferences();
    EXPECT_EQ(onHall->GetPlace(), kept);
    EXPECT_GE(kept->TaskList.IndexOf(onHall), 0);
    ASSERT_NE(onYard->GetPlace(), nullptr);
    EXPECT_EQ(onYard->GetPlace()->Name, L"Yard");
    EXPECT_NE(onYard->PlaceId, 1);
    EXPECT_LT(kept->TaskList.IndexOf(onYard), 0);
    places().ClearLoadedIds();
    EXPECT_TRUE(places().LoadedIdMap().empty());
}

// Each run gives a place the latest progress moment of its tasks as they
// stand, so a moment taken back or moved earlier does not linger.
TEST_F(PlaceRollUpTest, TheProgressMomentFollowsTheTasksOfEachRun) {
    CPlace* floor = AddPlace(1, L"F1");
    floor->Unit = L"m2";
    CTask* t = TaskOn(floor, L"Walls", 10);
    t->Plan.Start = At(2024, 3, 4, 8);
    t->Plan.Finish = At(2024, 3, 8, 16);
    struct Case {
        TimeValue actStart, moment;
    } cases[] = {
        {At(2024, 3, 4, 8), At(2024, 3, 6, 12)},
        {0, 0},
        {At(2024, 3, 4, 8), At(2024, 3, 5, 12)},
        {At(2024, 3, 4, 8), At(2024, 3, 7, 8)},
        {At(2024, 3, 4, 8), At(2024, 3, 4, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.actStart << " " << c.moment);
        t->EditAct().Start = c.actStart;
        t->ActMoment = c.moment;
        places().RecalcFromTasks();
        EXPECT_EQ(floor->ActMoment, c.moment);
        EXPECT_EQ(floor->Act.Start, c.actStart);
    }
}

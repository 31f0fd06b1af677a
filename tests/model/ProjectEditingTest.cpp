// Operations on a whole project: splitting a task along its place, emptying
// and moving the project, the drag of a task, and spreading a task over
// places as place tasks or sub-tasks, or over task pools.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TaskFixture.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

struct List : CBaseDataPtrArray {
    List(std::initializer_list<CBaseData*> items) {
        for (CBaseData* d : items) Append(d);
    }
};

class ProjectEditingTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        start = At(2024, 3, 4, 8);  // a Monday
        project->GetSummaryTask()->SetMustStart(start, false);
    }

    CTask* Dated(const std::wstring& name, int64_t seconds, CTask* parent = nullptr) {
        CTask* t = AddTask(name, parent);
        t->Plan.Dur = seconds;
        t->Plan.Start = start;
        return t;
    }

    std::vector<CTask*> Children(CTask* t) {
        std::vector<CTask*> c;
        t->ForEachChild([&](CTask* x) { c.push_back(x); });
        return c;
    }

    // The link from a to b, or null.
    CLink* LinkBetween(CTask* a, CTask* b) {
        for (CBaseData* d : project->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred == a && l->Succ == b) return l;
        }
        return nullptr;
    }

    TimeValue start = 0;
};

// --- Splitting along the place ---

struct SplitCase {
    const char* name;
    double start, end;            // the task's own positions
    double placeStart, placeEnd;  // the place's
    double step;
    std::vector<std::pair<double, double>> pieces;
};

class SplitTaskTest : public ProjectEditingTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTaskTest, PiecesFollowThePositionsAndAreChained) {
    const SplitCase& c = GetParam();
    CPlace* place = AddPlace(1, L"P");
    place->StartPos.Value = c.placeStart;
    place->EndPos.Value = c.placeEnd;
    CTask* task = Dated(L"Task", 6 * kDay);
    task->SetPlace(place, false);
    task->StartPos.Value = c.start;
    task->EndPos.Value = c.end;
    task->PlaceType = 1;
    AddAssignment(task);
    project->Recalculate();

    project->SplitTask(task, c.step);

    const std::vector<CTask*> pieces = Children(task);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(pieces[k]->StartPos.Value, c.pieces[k].first);
        EXPECT_FLOAT_EQ(pieces[k]->EndPos.Value, c.pieces[k].second);
        EXPECT_EQ(pieces[k]->GetPlace(), place);
        EXPECT_NE(pieces[k]->GetFirstRes(), nullptr);
        if (k > 0) {
            CLink* l = LinkBetween(pieces[k - 1], pieces[k]);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->Type, LinkType::FinishStart);
            EXPECT_EQ(pieces[k]->MustStart, 0);
            EXPECT_GE(pieces[k]->Plan.Start, pieces[k - 1]->Plan.Finish);
        }
    }
    if (pieces.empty()) {
        EXPECT_NE(task->GetFirstRes(), nullptr);
        EXPECT_EQ(task->PlaceType, 1);
    } else {
        EXPECT_EQ(task->GetFirstRes(), nullptr);
        EXPECT_EQ(task->PlaceType, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTaskTest,
                         ::testing::Values(
                             // 10 / 3 + 0.99 gives 4 pieces; the last one ends with the range.
                             SplitCase{"Forward", 2, 12, 0, 0, 3, {{2, 5}, {5, 8}, {8, 11}, {11, 12}}},
                             SplitCase{"Backward", 12, 2, 0, 0, 5, {{12, 7}, {7, 2}}},
                             SplitCase{"AlongThePlace", 0, 0, 10, 20, 5, {{10, 15}, {15, 20}}},
                             SplitCase{"NoLength", 5, 5, 0, 0, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectEditingTest, SplitSharesDurationOrAmountEvenly) {
    CPlace* place = AddPlace(1, L"P");
    CTask* byDuration = Dated(L"Duration", 10 * kDay);
    CTask* byAmount = Dated(L"Amount", 10 * kDay);
    for (CTask* t : {byDuration, byAmount}) {
        t->SetPlace(place, false);
        t->StartPos.Value = 0;
        t->EndPos.Value = 4;
    }
    byAmount->Plan.Amount = 100;
    project->SplitTask(byDuration, 1);
    project->SplitTask(byAmount, 1);
    ASSERT_EQ(Children(byDuration).size(), 4u);
    for (CTask* piece : Children(byDuration)) EXPECT_EQ(piece->Plan.Dur, 10 * kDay / 4);  // 2.5 days
    ASSERT_EQ(Children(byAmount).size(), 4u);
    for (CTask* piece : Children(byAmount)) EXPECT_DOUBLE_EQ(piece->Plan.Amount, 25);
}

// --- Emptying and moving ---

TEST_F(ProjectEditingTest, ClearEmptiesTheListsAndKeepsTheProjectsOwnRecords) {
    CPlace* place = AddPlace(1, L"P");
    project->Code = L"C1";
    CTask* a = Dated(L"A", kDay);
    CTask* b = Dated(L"B", kDay);
    a->SetPlace(place, false);
    Link(a, b);
    AddAssignment(a);
    project->SetPeriodValue(517, 100, At(2024, 3, 1), At(2024, 3, 31, 23, 59));
    project->ValueRows[0].ValueAt(0) = 5000;
    ASSERT_FALSE(project->Budget.IsEmpty());

    project->Clear();

    EXPECT_TRUE(project->Tasks.IsEmpty());
    EXPECT_TRUE(project->Links.IsEmpty());
    EXPECT_TRUE(project->Assignments.IsEmpty());
    EXPECT_TRUE(project->Supplies.IsEmpty());
    EXPECT_TRUE(project->Budget.IsEmpty());
    EXPECT_EQ(project->Name, L"Site");
    EXPECT_EQ(project->Code, L"C1");
    EXPECT_EQ(project->ValueRows[0].ValueAt(0), 5000);
    EXPECT_EQ(doc.GetPlaceArray().GetSize(), 1);
    EXPECT_TRUE(place->TaskList.IsEmpty());
}

TEST_F(ProjectEditingTest, MoveToStartMovesActualsLimitsAndKeptSupplies) {
    CTask* done = Dated(L"Done", 2 * kDay);
    done->EditAct().Start = start;
    done->EditAct().Dur = 2 * kDay;  // all the work done
    done->EditAct().Finish = done->ActMoment = At(2024, 3, 5, 16);
    CTask* limited = Dated(L"Limited", kDay);
    limited->StartNoEarlier = At(2024, 3, 6, 8);
    auto supply = [&](bool finished, bool locked) {
        auto* s = static_cast<CSupply*>(project->Supplies.NewElement());
        s->Task = limited;
        s->Date = At(2024, 3, 5, 8);
        s->Finished = finished;
        s->Locked = locked;
        project->Supplies.Add(s);
        return s;
    };
    CSupply* finished = supply(true, false);
    CSupply* locked = supply(false, true);
    project->Recalculate();
    ASSERT_EQ(done->ReadAct().Finish, At(2024, 3, 5, 16));

    // One week later: five working days.
    project->MoveToStart(At(2024, 3, 11, 8));

    // Every moved date lies five working days after the old one.
    const CCalendar* cal = doc.Calendars().GetCalendar(0);
    auto moved = [&](TimeValue from, TimeValue to) { return cal->GetWorkTime(from, to); };
    EXPECT_EQ(done->MustStart, 0);
    EXPECT_EQ(limited->MustStart, 0);
    EXPECT_EQ(moved(start, done->ReadAct().Start), 5 * kDay);
    EXPECT_EQ(done->ReadAct().Finish, At(2024, 3, 12, 16));
    EXPECT_EQ(done->ActMoment, done->ReadAct().Finish);
    EXPECT_EQ(moved(At(2024, 3, 6, 8), limited->StartNoEarlier), 5 * kDay);
    EXPECT_EQ(project->GetSummaryTask()->GetMustStart(), At(2024, 3, 11, 8));
    ASSERT_TRUE(project->Supplies.Contains(finished));
    ASSERT_TRUE(project->Supplies.Contains(locked));
    EXPECT_EQ(moved(At(2024, 3, 5, 8), finished->Date), 5 * kDay);
    EXPECT_EQ(moved(At(2024, 3, 5, 8), locked->Date), 5 * kDay);
}

TEST_F(ProjectEditingTest, MoveToStartMovesAFixedWindowWhole) {
    CTask* t = Dated(L"Window", kDay);
    t->SetMustStart(At(2024, 3, 5, 8), false);
    t->SetMustFinish(At(2024, 3, 5, 16), false);
    project->Recalculate();
    // Three working days on: the new start lies beyond the old finish.
    project->MoveToStart(At(2024, 3, 7, 8));
    EXPECT_EQ(t->MustStart, At(2024, 3, 8, 8));
    EXPECT_EQ(t->MustFinish, At(2024, 3, 8, 16));
}

TEST_F(ProjectEditingTest, MoveToStartMovesTheStatusDateOfAProjectWithoutAFixedStart) {
    CTask* t = Dated(L"Task", kDay);
    t->StartNoEarlier = At(2024, 3, 5, 8);
    project->GetSummaryTask()->ClearMustStart();
    project->StatusTime = At(2024, 3, 5, 12);
    project->Recalculate();
    TimeValue first = 32535244799LL, last = 0;
    project->GetDateRange(first, last);
    const CCalendar* cal = doc.Calendars().GetCalendar(0);
    const int64_t shift = cal->GetWorkTime(first, At(2024, 3, 11, 8));
    ASSERT_GT(shift, 0);
    project->MoveToStart(At(2024, 3, 11, 8));
    EXPECT_EQ(project->GetSummaryTask()->GetMustStart(), 0);
    EXPECT_EQ(cal->GetWorkTime(At(2024, 3, 5, 12), project->StatusTime), shift);
    EXPECT_EQ(cal->GetWorkTime(At(2024, 3, 5, 8), t->StartNoEarlier), shift);
}

// --- Drag ---

TEST_F(ProjectEditingTest, DragIsTheFinishGainedWhenTheTaskTakesNoTime) {
    CTask* critical = Dated(L"Critical", 2 * kDay);
    CTask* shorter = Dated(L"Shorter", kDay);
    project->Recalculate();
    const TimeValue finish = critical->Plan.Finish;

    project->CalcTaskDrag(critical);
    project->CalcTaskDrag(shorter);

    EXPECT_EQ(critical->DRAG.Seconds, 28800);
    EXPECT_EQ(shorter->DRAG.Seconds, 0);
    EXPECT_EQ(critical->Plan.Dur, 2 * kDay);
    EXPECT_EQ(critical->Plan.Finish, finish);
}

TEST_F(ProjectEditingTest, DragOfASummaryCountsItsSubTasksAndTheLagsBetweenThem) {
    CTask* summary = AddTask(L"Summary");
    CTask* first = Dated(L"First", kDay, summary);
    CTask* second = Dated(L"Second", kDay, summary);
    CLink* lag = Link(first, second);
    ASSERT_NE(lag, nullptr);
    lag->Lag.Seconds = kDay;
    Dated(L"Beside", kDay);
    project->Recalculate();
    const TimeValue secondStart = second->Plan.Start, secondFinish = second->Plan.Finish;
    const CCalendar* cal = doc.Calendars().GetCalendar(0);
    ASSERT_EQ(cal->GetWorkTime(first->Plan.Start, secondFinish), 3 * kDay);

    project->CalcTaskDrag(summary);

    // Three days of the summary against the one day beside it.
    EXPECT_EQ(summary->DRAG.Seconds, 2 * kDay);
    EXPECT_EQ(lag->Lag.Seconds, kDay);
    EXPECT_EQ(first->Plan.Dur, kDay);
    EXPECT_EQ(second->Plan.Start, secondStart);
    EXPECT_EQ(second->Plan.Finish, secondFinish);
}

// --- Spreading over places ---

class SpreadTest : public ProjectEditingTest {
protected:
    void SetUp() override {
        ProjectEditingTest::SetUp();
        A = AddPlace(1, L"A");
        B = AddPlace(2, L"B");
        C = AddPlace(3, L"C");
        task = Dated(L"Task", 12 * kDay);
        task->SetMustStart(start, false);
        AddAssignment(task);
    }
    std::vector<CPlaceTask*> PlaceTasks() {
        std::vector<CPlaceTask*> v;
        for (const auto& p : task->PlaceTasks) v.push_back(static_cast<CPlaceTask*>(p.get()));
        return v;
    }
    CPlace *A = nullptr, *B = nullptr, *C = nullptr;
    CTask* task = nullptr;
};

TEST_F(SpreadTest, PlaceTasksShareTheDurationAndFollowEachOther) {
    project->CreateTasksFromPlaceTasks(task, List({B}), false, false, true, false, false);
    project->CreateTasksFromPlaceTasks(task, List({A, B, C}), false, false, true, false, false);

    const std::vector<CPlaceTask*> pts = PlaceTasks();
    ASSERT_EQ(pts.size(), 3u);  // the earlier list is replaced
    // Each place from where the one before ends: Mon 4 .. Thu 7, .. Wed 13, .. Tue 19.
    const TimeValue bounds[] = {start, At(2024, 3, 7, 16), At(2024, 3, 13, 16), At(2024, 3, 19, 16)};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(pts[k]->LocationID, static_cast<int>(k) + 1);
        EXPECT_EQ(pts[k]->PlanDur.Seconds, 4 * kDay);
        EXPECT_EQ(pts[k]->EarlyStart, bounds[k]);
        EXPECT_EQ(pts[k]->EarlyFinish, bounds[k + 1]);
    }
    EXPECT_EQ(task->Plan.Dur, 12 * kDay);
    EXPECT_EQ(task->PlaceType, 1);
    EXPECT_NE(task->GetFirstRes(), nullptr);
    EXPECT_TRUE(Children(task).empty());
}

TEST_F(SpreadTest, WeightsFollowTheExtentsAndFallBackToEqualWithoutThem) {
    A->Extent.Value = 1;
    B->Extent.Value = 2;
    C->Extent.Value = 3;
    project->CreateTasksFromPlaceTasks(task, List({A, B, C}), true, false, true, false, false);
    std::vector<int64_t> durations;
    for (CPlaceTask* pt : PlaceTasks()) durations.push_back(pt->PlanDur.Seconds);
    EXPECT_EQ(durations, (std::vector<int64_t>{2 * kDay, 4 * kDay, 6 * kDay}));

    for (CPlace* p : {A, B, C}) p->Extent.Value = 0;
    project->CreateTasksFromPlaceTasks(task, List({A, B, C}), true, false, true, false, false);
    durations.clear();
    for (CPlaceTask* pt : PlaceTasks()) durations.push_back(pt->PlanDur.Seconds);
    EXPECT_EQ(durations, (std::vector<int64_t>{4 * kDay, 4 * kDay, 4 * kDay}));
}

TEST_F(SpreadTest, APositiveAmountIsSpreadByAmount) {
    task->Plan.Amount = 90;
    project->CreateTasksFromPlaceTasks(task, List({A, B, C}), false, false, true, false, false);
    for (CPlaceTask* pt : PlaceTasks()) {
        EXPECT_DOUBLE_EQ(pt->PlanAmount.Value, 30);
        EXPECT_EQ(pt->PlanDur.Seconds, 4 * kDay);
    }
}

TEST_F(SpreadTest, SubTasksWithoutLinksStartAtMultiplesOfTheirShare) {
    task->ExtraForWrite().Number[0].Value = 30;
    project->CreateTasksFromPlaceTasks(task, List({A, B, C}), false, false, false, false, false);

    const std::vector<CTask*> subs = Children(task);
    ASSERT_EQ(subs.size(), 3u);
    const TimeValue starts[] = {start, At(2024, 3, 8, 8), At(2024, 3, 14, 8)};
    CPlace* places[] = {A, B, C};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(subs[k]->GetPlace(), places[k]);
        EXPECT_EQ(subs[k]->Plan.Dur, 4 * kDay);
        EXPECT_EQ(subs[k]->MustStart, starts[k]);
        EXPECT_EQ(subs[k]->Plan.Start, starts[k]);
        EXPECT_DOUBLE_EQ(subs[k]->Extra().Number[0].Value, 10);
        EXPECT_NE(subs[k]->GetFirstRes(), nullptr);
    }
    EXPECT_TRUE(project->Links.IsEmpty());
    EXPECT_EQ(task->GetFirstRes(), nullptr);
    EXPECT_EQ(task->PlaceType, 0);
}

TEST_F(SpreadTest, LinkedSubTasksFollowTheFirst) {
    project->CreateTasksFromPlaceTasks(task, List({A, B, C}), false, true, false, false, false);

    const std::vector<CTask*> subs = Children(task);
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0]->MustStart, start);
    for (size_t k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(subs[k]->MustStart, 0);
        CLink* l = LinkBetween(subs[k - 1], subs[k]);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Type, LinkType::FinishStart);
        EXPECT_EQ(subs[k]->Plan.Start, At(2024, 3, 8, 8) + (k == 2 ? 6 * 86400 : 0));
    }
}

TEST_F(SpreadTest, SplitByPoolsNamesTheSubTasksAfterThePools) {
    std::vector<CBaseData*> pools;
    for (auto [code, name] : {std::pair{L"FW", L"Formwork"}, std::pair{L"CO", L"Concrete"}}) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Code = code;
        p->Name = name;
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        pools.push_back(p);
    }
    project->SplitTaskByTaskPools(task, List({pools[0], pools[1]}));

    const std::vector<CTask*> subs = Children(task);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->Name, L"Formwork");
    EXPECT_EQ(subs[1]->Code, L"CO");
    EXPECT_EQ(subs[0]->Plan.Dur, 6 * kDay);
    EXPECT_NE(LinkBetween(subs[0], subs[1]), nullptr);
    EXPECT_EQ(subs[1]->Plan.Start, At(2024, 3, 12, 8));
    EXPECT_EQ(task->GetFirstRes(), nullptr);
}

}  // namespace
}  // namespace lumora::test

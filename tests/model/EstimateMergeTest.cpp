// Merging a changed estimate into the schedule built from it: top-level
// tasks and their sub-tasks matched by server id and place name, efforts by
// their keys; what went is deleted, what is new copied in, what changed
// since the schedule's time stamp updated, and the report lists it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

class CTracedDoc : public CVexoDocBase {
public:
    void Tell(ModelNotice notice, const std::wstring& text) override {
        if (notice == ModelNotice::Message) bar.push_back(text);
    }
    void RefreshAfterChange(int, CBaseData*, int) override { ++refreshes; }
    std::vector<std::wstring> bar;
    int refreshes = 0;
};

constexpr TimeValue kStamp = 1000;  // the schedule's time stamp
constexpr TimeValue kOld = 500, kNew = 2000;

class EstimateMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* cal = new CCalendar;
        cal->Id = 1;
        doc.Calendars().Add(cal);
        schedule = new CProject;
        schedule->Name = L"Schedule";
        doc.AddProject(schedule);
        schedule->Aikaleima = kStamp;
        estimate.AttachToDocument(&doc);
        estimate.pArray = &doc.Projects();
        estimate.Tasks.Project = &estimate;
        estimate.Efforts.Project = &estimate;
        for (auto [id, name] : {std::pair{1, L"A"}, std::pair{2, L"B"}, std::pair{3, L"C"}, std::pair{4, L"D"}}) {
            auto* p = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
            p->Id = id;
            p->Code = name;
            p->Name = name;
            doc.GetPlaceArray().Insert(p, nullptr, nullptr, false);
            places.push_back(p);
        }
    }

    CTask* Add(CProject& p, const std::wstring& name, const std::wstring& id, CTask* parent, int place,
               TimeValue changed, double amount = 0) {
        auto* t = static_cast<CTask*>(p.Tasks.NewElement());
        t->Name = name;
        t->SetQumoId(id);
        t->Parent = parent;
        t->Plan.Amount = amount;
        p.Tasks.InsertTask(t, nullptr, parent ? nullptr : p.Tasks.GetLastRoot(), false, false);
        if (place) t->SetPlace(places[static_cast<size_t>(place - 1)], false);
        t->Changed = changed;
        return t;
    }
    CEffort* Effort(CProject& p, CTask* task, const std::wstring& id, const std::wstring& name) {
        auto* e = static_cast<CEffort*>(p.Efforts.NewElement());
        e->Task = task;
        e->TaskId = task->Id;
        e->SetQumoId(id);
        e->ID1 = L"X";
        e->EffortName = name;
        p.Efforts.AddEffort(e);
        return e;
    }
    CTask* Find(const std::wstring& name, CTask* parent = nullptr) {
        for (CBaseData* d : schedule->Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->Name == name && t->ParentTask() == parent) return t;
        }
        return nullptr;
    }
    std::vector<std::wstring> ChildNames(CTask* t) {
        std::vector<std::wstring> names;
        t->ForEachChild([&](CTask* c) { names.push_back(c->Name); });
        return names;
    }
    // The lines of one list of the report: from its heading to the next.
    std::wstring Section(const std::wstring& report, int heading, int next) {
        const size_t a = report.find(LoadResString(heading));
        const size_t b = next ? report.find(LoadResString(next)) : std::wstring::npos;
        return report.substr(a, b == std::wstring::npos ? std::wstring::npos : b - a);
    }

    ScriptedMessageHost messages;
    CTracedDoc doc;
    CProject* schedule = nullptr;
    CProject estimate;
    std::vector<CPlace*> places;
};

TEST_F(EstimateMergeTest, TheScheduleFollowsTheEstimateAndKeepsItsOwnTasks) {
    // The schedule as built from the estimate, with a task of the user's.
    CTask* walls = Add(*schedule, L"Walls", L"W", nullptr, 0, kOld);
    CTask* wallsA = Add(*schedule, L"Walls A", L"W-A", walls, 1, kOld, 5);
    CTask* wallsB = Add(*schedule, L"Walls B", L"W-B", walls, 2, kOld, 5);
    Add(*schedule, L"Walls C", L"W-C", walls, 3, kOld, 5);
    CTask* roof = Add(*schedule, L"Roof", L"R", nullptr, 0, kOld, 10);
    Add(*schedule, L"Old", L"O", nullptr, 0, kOld);
    Add(*schedule, L"Mine", L"", nullptr, 0, kOld);
    CEffort* kept = Effort(*schedule, wallsA, L"e1", L"Old name");
    Effort(*schedule, walls, L"u1", L"Added by the user");

    // The estimate: walls changed, C gone and D new; the roof's amount
    // changed; a new top-level task.
    CTask* eWalls = Add(estimate, L"Walls", L"W", nullptr, 0, kNew);
    CTask* eWallsA = Add(estimate, L"Walls A", L"W-A", eWalls, 1, kNew, 7);
    Add(estimate, L"Walls B", L"W-B", eWalls, 2, kOld, 9);  // unchanged since the stamp
    Add(estimate, L"Walls D", L"W-D", eWalls, 4, kNew, 3);
    Add(estimate, L"Roof", L"R", nullptr, 0, kNew, 20);
    CTask* eNew = Add(estimate, L"Floors", L"N", nullptr, 0, kNew);
    Add(estimate, L"Floors A", L"N-A", eNew, 1, kNew, 4);
    Effort(estimate, eWallsA, L"e1", L"New name");

    EXPECT_TRUE(schedule->MergeFromEstimate(estimate, true));

    EXPECT_EQ(ChildNames(walls), (std::vector<std::wstring>{L"Walls A", L"Walls B", L"Walls D"}));
    EXPECT_DOUBLE_EQ(wallsA->Plan.Amount, 7);
    EXPECT_DOUBLE_EQ(wallsB->Plan.Amount, 5);
    EXPECT_DOUBLE_EQ(roof->Plan.Amount, 20);
    EXPECT_EQ(Find(L"Old"), nullptr);
    EXPECT_NE(Find(L"Mine"), nullptr);
    CTask* floors = Find(L"Floors");
    ASSERT_NE(floors, nullptr);
    EXPECT_EQ(ChildNames(floors), (std::vector<std::wstring>{L"Floors A"}));
    CTask* wallsD = Find(L"Walls D", walls);
    ASSERT_NE(wallsD, nullptr);
    EXPECT_EQ(wallsD->GetPlace(), places[3]);

    ASSERT_EQ(schedule->Efforts.GetSize(), 1);
    EXPECT_EQ(schedule->Efforts.GetAt(0), kept);
    EXPECT_EQ(kept->EffortName, L"New name");
    EXPECT_EQ(wallsA->Efforts, std::vector<CEffort*>{kept});
    EXPECT_TRUE(walls->Efforts.empty());

    ASSERT_EQ(messages.shown.size(), 1u);
    const std::wstring& report = messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].caption, LoadResString(34258));
    const std::wstring deleted = Section(report, 34269, 34270);
    const std::wstring added = Section(report, 34270, 34271);
    const std::wstring updated = Section(report, 34271, 0);
    EXPECT_NE(deleted.find(L" - "), std::wstring::npos);
    EXPECT_NE(deleted.find(L"Old"), std::wstring::npos);
    EXPECT_NE(deleted.find(L"Walls C"), std::wstring::npos);
    EXPECT_NE(added.find(L"Floors"), std::wstring::npos);
    EXPECT_NE(added.find(L"Walls D"), std::wstring::npos);
    EXPECT_EQ(added.find(L"Floors A"), std::wstring::npos);
    EXPECT_NE(updated.find(L"Walls"), std::wstring::npos);
    EXPECT_EQ(updated.find(L"Roof"), std::wstring::npos);

    ASSERT_EQ(doc.bar.size(), 10u);
    EXPECT_EQ(doc.bar[0], L"Merging: 1. Update top level tasks & assemblies");
    EXPECT_EQ(doc.bar[9], L"Merging: 10. Insert new assemblies");
    EXPECT_TRUE(doc.RecalcNeeded);
    EXPECT_EQ(doc.refreshes, 1);
}

TEST_F(EstimateMergeTest, UnchangedEstimateTasksKeepTheirScheduleTasksAsTheyAre) {
    CTask* walls = Add(*schedule, L"Walls", L"W", nullptr, 0, kOld);
    CTask* wallsA = Add(*schedule, L"Walls A", L"W-A", walls, 1, kOld, 5);
    CTask* roof = Add(*schedule, L"Roof", L"R", nullptr, 0, kOld, 10);
    CEffort* e = Effort(*schedule, wallsA, L"e1", L"Mine");
    CTask* eWalls = Add(estimate, L"Walls", L"W", nullptr, 0, kOld);
    CTask* eWallsA = Add(estimate, L"Walls A", L"W-A", eWalls, 1, kOld, 8);
    Add(estimate, L"Roof", L"R", nullptr, 0, kOld, 30);
    Effort(estimate, eWallsA, L"e1", L"Theirs");

    schedule->MergeFromEstimate(estimate, false);

    EXPECT_EQ(Find(L"Walls"), walls);
    EXPECT_EQ(ChildNames(walls), std::vector<std::wstring>{L"Walls A"});
    EXPECT_DOUBLE_EQ(wallsA->Plan.Amount, 5);
    EXPECT_DOUBLE_EQ(roof->Plan.Amount, 10);
    EXPECT_EQ(e->EffortName, L"Mine");
    // Without a frame no trace, but still the report with its three headings.
    EXPECT_TRUE(doc.bar.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::wstring& report = messages.shown[0].text;
    for (int heading : {34269, 34270, 34271}) EXPECT_NE(report.find(LoadResString(heading) + L":\r\n\r\n"), std::wstring::npos);
    EXPECT_EQ(report.find(L" - "), std::wstring::npos);
}

TEST_F(EstimateMergeTest, SubTasksPairByPlaceNameAndThoseWithoutPlacesPairWithEachOther) {
    CTask* walls = Add(*schedule, L"Walls", L"W", nullptr, 0, kOld);
    CTask* first = Add(*schedule, L"First on A", L"W-A1", walls, 1, kOld, 1);
    CTask* second = Add(*schedule, L"Second on A", L"W-A2", walls, 1, kOld, 2);
    CTask* nowhere = Add(*schedule, L"Nowhere", L"W-X", walls, 0, kOld, 3);
    CTask* eWalls = Add(estimate, L"Walls", L"W", nullptr, 0, kNew);
    Add(estimate, L"On A", L"W-A", eWalls, 1, kNew, 6);
    Add(estimate, L"No place", L"W-X", eWalls, 0, kNew, 9);
    Add(estimate, L"Nor this", L"W-Y", eWalls, 0, kNew, 11);

    schedule->MergeFromEstimate(estimate, false);

    // Both schedule sub-tasks on A match the one estimate sub-task on A;
    // the one without a place matches both without: nothing is added or
    // deleted, and the last pair's amount stands.
    EXPECT_EQ(ChildNames(walls), (std::vector<std::wstring>{L"First on A", L"Second on A", L"Nowhere"}));
    EXPECT_DOUBLE_EQ(first->Plan.Amount, 6);
    EXPECT_DOUBLE_EQ(second->Plan.Amount, 6);
    EXPECT_DOUBLE_EQ(nowhere->Plan.Amount, 11);
}

TEST_F(EstimateMergeTest, EffortsMatchByTheirKeysAndNewOnesJoinTheirTasks) {
    CTask* walls = Add(*schedule, L"Walls", L"W", nullptr, 0, kOld);
    CTask* wallsA = Add(*schedule, L"Walls A", L"W-A", walls, 1, kOld, 5);
    CTask* eWalls = Add(estimate, L"Walls", L"W", nullptr, 0, kNew);
    CTask* eWallsA = Add(estimate, L"Walls A", L"W-A", eWalls, 1, kNew, 5);
    Effort(*schedule, wallsA, L"e1", L"Mine");
    CEffort* same = Effort(estimate, eWallsA, L"e1", L"Same");
    same->ID2 = L"other code";  // a different key: a new effort
    Effort(estimate, eWallsA, L"e2", L"Second");
    Effort(estimate, eWalls, L"t1", L"On the top");

    schedule->MergeFromEstimate(estimate, false);

    std::vector<std::wstring> onA, onTop;
    for (CEffort* e : wallsA->Efforts) onA.push_back(e->EffortName);
    for (CEffort* e : walls->Efforts) onTop.push_back(e->EffortName);
    EXPECT_EQ(onA, (std::vector<std::wstring>{L"Same", L"Second"}));
    EXPECT_EQ(onTop, std::vector<std::wstring>{L"On the top"});
    EXPECT_EQ(schedule->Efforts.GetSize(), 3);
    for (CBaseData* d : schedule->Efforts) {
        EXPECT_NE(static_cast<CEffort*>(d)->EffortName, L"Mine");
        EXPECT_EQ(d->pArray, &schedule->Efforts);
    }
}

}  // namespace
}  // namespace lumora::test

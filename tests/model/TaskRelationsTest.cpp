// How tasks belong to other elements: the relation test by data type, the
// edits that make a task belong, the tasks below a task and the members of a
// group row, with the group row's values over time and its task count.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {
namespace {

TimeValue Mar(int day, int hour) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

// A collection of group rows that groups by one user text.
class CGroupRows : public CTaskArray {
public:
    int GetRegisterIndex() override { return Key; }
    int Key = 0;
};

class TaskRelationsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        site = AddPlace(1, L"S");
        site->Name = L"Site";
        floor = AddPlace(2, L"F", site);
        floor->Name = L"Floor";
        other = AddPlace(3, L"O");
        other->Name = L"Other";
        doc.GetPlaceArray().UpdatePlaceTexts();
        summary = AddTask(L"Summary");
        walls = AddTask(L"Walls", summary);
        roof = AddTask(L"Roof", summary);
        project->Tasks.RenumberOutline();
        walls->SetPlace(floor, false);
        roof->SetPlace(other, false);
    }

    CTask* GroupRow(const std::wstring& key, int index = 0) {
        rows.Project = project;
        rows.Key = index;
        auto* row = static_cast<CTask*>(rows.NewElement());
        rows.Add(row);
        row->IsGroupRow = 1;
        row->ExtraForWrite().Text[static_cast<size_t>(index)] = key;
        return row;
    }

    CPlace* site = nullptr;
    CPlace* floor = nullptr;
    CPlace* other = nullptr;
    CTask* summary = nullptr;
    CTask* walls = nullptr;
    CTask* roof = nullptr;
    CGroupRows rows;
};

TEST_F(TaskRelationsTest, ATaskIsRelatedToItselfAndToNothingElseWithoutAnElement) {
    for (int kind = 0; kind <= 44; ++kind) {
        EXPECT_TRUE(walls->IsRelatedTo(kind, walls, 0, 0)) << kind;
        EXPECT_FALSE(walls->IsRelatedTo(kind, nullptr, 0, 0)) << kind;
    }
}

TEST_F(TaskRelationsTest, TasksAreRelatedToTheirOutlineTheirGroupRowAndTheirRegisterRow) {
    walls->ExtraForWrite().Text[2] = L"North";
    roof->ExtraForWrite().Text[2] = L"south";
    CTask* north = GroupRow(L"NORTH", 2);
    struct Row {
        const char* what;
        CTask* task;
        CBaseData* other;
        int kind, index, strict;
        bool related;
    } rowsOfCases[] = {
        {"below the summary", walls, summary, DataType::Task, 0, 0, true},
        {"strict leaves the outline out", walls, summary, DataType::Task, 0, 1, false},
        {"the summary is not below its sub-task", summary, walls, DataType::Task, 0, 0, false},
        {"a sibling", walls, roof, DataType::Task, 0, 0, false},
        {"the group row's key, without case", walls, north, DataType::Task, 2, 1, true},
        {"another key", roof, north, DataType::Task, 2, 0, false},
        {"a text index of 30", walls, north, DataType::Task, 30, 0, false},
        {"a negative text index", walls, north, DataType::Task, -1, 0, false},
        {"a register row by its text", walls, north, DataType::TaskRegister, 2, 0, true},
        {"a register row, other text", roof, north, DataType::TaskRegister, 2, 0, false},
        {"the project", walls, project, DataType::Project, 0, 0, true},
        {"the calendar", walls, walls->GetCalendar(), DataType::Calendar, 0, 0, true},
        {"kind 5 never", walls, summary, 5, 0, 0, false},
        {"a kind above 20", walls, summary, 21, 0, 0, false},
    };
    ASSERT_NE(walls->GetCalendar(), nullptr);
    for (const Row& r : rowsOfCases) {
        EXPECT_EQ(r.task->IsRelatedTo(r.kind, r.other, r.index, r.strict), r.related) << r.what;
    }
    // Kind 20 asks the other element for kind 1.
    EXPECT_TRUE(summary->IsRelatedTo(DataType::Period, walls, 0, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Period, summary, 0, 0));
}

TEST_F(TaskRelationsTest, GroupRowsAnswerForTheirMembers) {
    walls->ExtraForWrite().Text[0] = L"A";
    walls->Code = L"Masonry";
    CTask* row = GroupRow(L"a");
    row->Code = L"MASONRY";
    row->SetPlace(floor, false);
    CTaskPool pool;
    pool.Name = L"masonry";
    EXPECT_TRUE(row->IsRelatedTo(DataType::Task, walls, 0, 0));
    EXPECT_FALSE(row->IsRelatedTo(DataType::Task, roof, 0, 0));
    EXPECT_TRUE(row->IsRelatedTo(DataType::TaskPool, &pool, 0, 0));
    EXPECT_TRUE(row->IsRelatedTo(DataType::Place, floor, 0, 0));
    EXPECT_FALSE(row->IsRelatedTo(DataType::Place, other, 0, 0));
    EXPECT_FALSE(row->IsRelatedTo(DataType::Project, project, 0, 0));
    // The edits of a group row change nothing and answer the same.
    EXPECT_TRUE(row->ApplyRelation(DataType::Task, walls, 0));
    EXPECT_FALSE(row->ApplyRelation(DataType::Project, project, 0));
    EXPECT_EQ(row->GetPlace(), floor);
}

TEST_F(TaskRelationsTest, TasksAreRelatedToTheirPlacesAndSubPlaces) {
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Place, floor, 0, 0));
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Place, site, 0, 0));  // through the sub-place
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Place, other, 0, 0));
    EXPECT_FALSE(summary->IsRelatedTo(DataType::Place, site, 0, 0));  // no place

    // A place of another tree with the same path texts matches.
    CPlace twin;
    twin.Name = floor->Name;
    twin.PlaceTexts = floor->PlaceTexts;
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Place, &twin, 0, 0));

    // A register place of places compares the place's user text, with case.
    floor->Text[4] = L"Wet";
    CPlace wet;
    wet.IsRegisterPlace = true;
    wet.Text[4] = L"Wet";
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Place, &wet, 4, 0));
    EXPECT_TRUE(walls->IsRelatedTo(DataType::PlaceRegister, &wet, 4, 0));
    wet.Text[4] = L"wet";
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Place, &wet, 4, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::PlaceRegister, &wet, 4, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::PlaceRegister, &wet, 30, 0));

    // With place tasks only they count.
    auto* pt = new CPlaceTask(roof);
    pt->Place = floor;
    roof->PlaceTasks.emplace_back(pt);
    EXPECT_TRUE(roof->IsRelatedTo(DataType::Place, floor, 0, 0));
    EXPECT_FALSE(roof->IsRelatedTo(DataType::Place, other, 0, 0));
}

TEST_F(TaskRelationsTest, PoleSpacesRelateByAnOverlapOfPositiveLength) {
    floor->StartPos.Value = 0;
    floor->EndPos.Value = 40;
    floor->PoleSteps = L"0;20;30;40";
    floor->BuildPoleSpaces();
    ASSERT_EQ(floor->PoleSpace.GetSize(), 3);
    CPoleSpace* space = floor->PoleSpace.GetSpace(1);  // 20 .. 30
    struct Row {
        double start, end;
        bool related;
    } cases[] = {{10, 20, false}, {10, 21, true}, {30, 35, false}, {25, 26, true}, {35, 22, true}, {0, 0, true}};
    for (const Row& r : cases) {
        walls->StartPos.Value = r.start;
        walls->EndPos.Value = r.end;
        EXPECT_EQ(walls->IsRelatedTo(DataType::PoleSpace, space, 0, 0), r.related) << r.start << ".." << r.end;
    }
    EXPECT_FALSE(roof->IsRelatedTo(DataType::PoleSpace, space, 0, 0));  // another place
}

TEST_F(TaskRelationsTest, ResourcesAssignmentsLinksAndEffortsRelateThroughTheTask) {
    auto& pools = doc.ResourcePools();
    auto* crew = static_cast<CResourcePool*>(pools.NewElement());
    crew->Code = L"CREW";
    crew->Name = L"Crew";
    pools.Insert(crew, nullptr, nullptr, false);
    auto* mason = static_cast<CResourcePool*>(pools.NewElement());
    mason->Code = L"MAS";
    mason->Name = L"Mason";
    mason->Parent = crew;
    pools.Insert(mason, nullptr, nullptr, false);
    auto* namesake = static_cast<CResourcePool*>(pools.NewElement());
    namesake->Code = L"Helper";
    pools.Insert(namesake, nullptr, nullptr, false);

    CRes* a = AddAssignment(walls);
    a->Resource = mason;
    a->Code = L"MAS";
    CRes* b = AddAssignment(roof);
    b->Name = L"helper";  // the name text of a resource it does not point to
    b->Resource = crew;

    EXPECT_TRUE(walls->IsRelatedTo(DataType::Resource, mason, 0, 1));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Resource, crew, 0, 1));  // exact: only the resource itself
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Resource, crew, 0, 0));   // through the sub-resource
    EXPECT_TRUE(roof->IsRelatedTo(DataType::Resource, namesake, 0, 0));  // by name
    EXPECT_FALSE(roof->IsRelatedTo(DataType::Resource, namesake, 0, 1));
    EXPECT_FALSE(summary->IsRelatedTo(DataType::Resource, mason, 0, 0));

    EXPECT_TRUE(walls->IsRelatedTo(DataType::Assignment, a, 0, 0));
    EXPECT_FALSE(roof->IsRelatedTo(DataType::Assignment, a, 0, 0));
    // A register row of assignments by the assignments' texts.
    CRes registerRow;
    registerRow.IsRegister = true;
    registerRow.Text[1] = L"ELECTRIC";
    b->Text[1] = L"Electric";
    EXPECT_TRUE(roof->IsRelatedTo(DataType::Assignment, &registerRow, 1, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Assignment, &registerRow, 1, 0));

    CLink* l = Link(walls, roof);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Link, l, 0, 0));
    EXPECT_TRUE(roof->IsRelatedTo(DataType::Link, l, 0, 0));
    EXPECT_FALSE(summary->IsRelatedTo(DataType::Link, l, 0, 0));
    CLink up;
    up.Pred = summary;
    up.Succ = AddTask(L"Handover");
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Link, &up, 0, 0));  // below the predecessor
    CLink loose;
    EXPECT_FALSE(roof->IsRelatedTo(DataType::Link, &loose, 0, 0));

    auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
    project->Efforts.Add(e);
    e->Task = walls;
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Effort, e, 0, 0));
    EXPECT_FALSE(roof->IsRelatedTo(DataType::Effort, e, 0, 0));
}

TEST_F(TaskRelationsTest, ApplyingARelationEditsTheTask) {
    CTaskPool pool;
    pool.Name = L"Plaster";
    EXPECT_TRUE(walls->ApplyRelation(DataType::TaskPool, &pool, 0));
    EXPECT_EQ(walls->Code, L"Plaster");
    EXPECT_TRUE(walls->IsRelatedTo(DataType::TaskPool, &pool, 0, 0));

    EXPECT_TRUE(roof->ApplyRelation(DataType::Place, floor, 0));
    EXPECT_EQ(roof->GetPlace(), floor);
    EXPECT_EQ(roof->PlaceId, floor->Id);
    EXPECT_TRUE(floor->TaskList.Holds(roof));

    CTask* north = GroupRow(L"North", 3);
    EXPECT_TRUE(roof->ApplyRelation(DataType::TaskRegister, north, 3));
    EXPECT_EQ(roof->Extra().Text[3], L"North");
    EXPECT_TRUE(roof->ApplyRelation(DataType::TaskRegister, north, 30));  // no such text: nothing set

    EXPECT_TRUE(walls->ApplyRelation(DataType::Task, summary, 0));
    EXPECT_FALSE(summary->ApplyRelation(DataType::Task, walls, 0));
    EXPECT_TRUE(walls->ApplyRelation(DataType::Project, project, 0));
    EXPECT_FALSE(walls->ApplyRelation(DataType::Calendar, walls->GetCalendar(), 0));
    EXPECT_FALSE(walls->ApplyRelation(17, walls, 0));
    EXPECT_TRUE(walls->ApplyRelation(DataType::Resource, nullptr, 0));
    EXPECT_EQ(walls->FirstRes, nullptr) << "no resource, no assignment";
}

// A resource assigned through the relation (a matrix column of resources):
// as typed into the task's resource cell, by its code, which binds the
// pool, or its name without one; a second time one unit more on the same
// assignment.
TEST_F(TaskRelationsTest, ApplyingAResourceAssignsItAsItsCellWould) {
    auto pool = [&](const std::wstring& code, const std::wstring& name) {
        auto* p = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        p->Code = code;
        p->Name = name;
        doc.ResourcePools().Add(p);
        return p;
    };
    CResourcePool* mason = pool(L"MA", L"Mason");
    CResourcePool* helper = pool(L"", L"Helper");
    struct Case {
        CTask* task;
        CResourcePool* resource;
        std::wstring found;
    };
    for (const Case& c : {Case{walls, mason, L"MA"}, Case{roof, helper, L"Helper"}}) {
        SCOPED_TRACE(ToUtf8(c.resource->Name));
        EXPECT_TRUE(c.task->ApplyRelation(DataType::Resource, c.resource, 0));
        CRes* r = c.task->FindAssignment(c.found);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Task, c.task);
        EXPECT_DOUBLE_EQ(r->Plan.Pcs, 1.0);
        EXPECT_TRUE(c.task->ApplyRelation(DataType::Resource, c.resource, 0));
        EXPECT_EQ(c.task->FindAssignment(c.found), r) << "the same assignment";
        EXPECT_DOUBLE_EQ(r->Plan.Pcs, 2.0);
        int count = 0;
        c.task->ForEachAssignment([&](CRes*) { ++count; });
        EXPECT_EQ(count, 1);
    }
    // The code binds the pool.
    ASSERT_TRUE(walls->FindAssignment(L"MA"));
    EXPECT_EQ(walls->FindAssignment(L"MA")->Resource, mason);
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Resource, mason, 0, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Resource, helper, 0, 0));
}

TEST_F(TaskRelationsTest, CollectsTheTasksBelowATaskAndTheMembersOfAGroupRow) {
    CBaseDataPtrArray below;
    walls->CollectRelated(DataType::Task, below);
    EXPECT_EQ(below.GetSize(), 0);  // a leaf
    summary->CollectRelated(DataType::Task, below);
    ASSERT_EQ(below.GetSize(), 2);
    EXPECT_EQ(below[0], walls);
    EXPECT_EQ(below[1], roof);

    // Members come from every project of the document.
    auto* second = new CProject;
    doc.AddProject(second);
    auto* far = static_cast<CTask*>(second->Tasks.NewElement());
    second->Tasks.InsertTask(far, nullptr, nullptr, false, false);
    far->ExtraForWrite().Text[1] = L"x";
    walls->ExtraForWrite().Text[1] = L"X";
    CTask* row = GroupRow(L"x", 1);
    CBaseDataPtrArray members;
    row->CollectRelated(DataType::TaskRegister, members);
    ASSERT_EQ(members.GetSize(), 2);
    EXPECT_EQ(members[0], walls);
    EXPECT_EQ(members[1], far);
    CBaseDataPtrArray none;
    row->CollectRelated(DataType::Place, none);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(TaskRelationsTest, AGroupRowSumsAndCountsItsMembers) {
    doc.Projects().InitFieldDefs();
    for (CTask* t : {summary, walls, roof}) {
        t->Plan.Start = Mar(4, 8);
        t->Plan.Finish = Mar(8, 16);
        t->Plan.Dur = 40 * 3600;
        t->CalendarSpan = CPeriod(40 * 3600);
    }
    walls->Plan.CostTask = walls->Plan.CostAll = 400;
    roof->Plan.CostTask = roof->Plan.CostAll = 100;
    summary->Plan.CostTask = 50;
    walls->ExtraForWrite().Text[0] = summary->ExtraForWrite().Text[0] = L"K";
    CTask* row = GroupRow(L"k");
    row->Plan.Start = Mar(4, 8);
    row->Plan.Finish = Mar(8, 16);

    double v = 0;
    // PlanCostAll of the members: the summary counts its own cost and its
    // sub-tasks', the sub-task its own.
    EXPECT_DOUBLE_EQ(row->CalcPeriodValue(57, v, 0, 0), 50 + 400 + 100 + 400.0);
    EXPECT_DOUBLE_EQ(row->GetFieldValue(487), 2.0);
    // With the field summed from sub-tasks only the leaves count.
    project->Tasks.SetMasterFieldSetting(57, 1);
    EXPECT_DOUBLE_EQ(row->CalcPeriodValue(57, v, 0, 0), 400.0);
    // A collection that does not group has no members.
    rows.Key = -1;
    EXPECT_DOUBLE_EQ(row->CalcPeriodValue(57, v, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(row->GetFieldValue(487), 0.0);
}

TEST_F(TaskRelationsTest, AHeadingTaskSumsItsRowList) {
    walls->Plan.Start = roof->Plan.Start = Mar(4, 8);
    walls->Plan.Finish = roof->Plan.Finish = Mar(8, 16);
    walls->Plan.CostTask = walls->Plan.CostAll = 300;
    roof->Plan.CostTask = roof->Plan.CostAll = 200;
    CTask heading;
    heading.pArray = &project->Tasks;
    heading.Plan.Start = Mar(4, 8);
    heading.Plan.Finish = Mar(8, 16);
    heading.ExtraForWrite().Number[0].Value = 9;
    heading.SetRowList({walls, roof});
    double v = -1;
    EXPECT_DOUBLE_EQ(heading.CalcPeriodValue(57, v, 0, 0), 500.0);
    EXPECT_DOUBLE_EQ(v, 500.0);
    EXPECT_DOUBLE_EQ(heading.CalcPeriodValue(237, v, 0, 0), 9.0);  // its own Number1
    heading.SetRowList({});
    EXPECT_DOUBLE_EQ(heading.CalcPeriodValue(57, v, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(heading.CalcPeriodValue(237, v, 0, 0), 9.0);
    heading.pArray = nullptr;
}

}  // namespace
}  // namespace lumora::test

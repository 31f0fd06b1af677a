// A value picked in a master part's graph and the rows of the part that
// follows it, over the sample: two buildings of three floors, a formwork,
// a reinforcement and a concrete task on each floor, each task with one
// assignment of its crew.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/MasterGraph.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

struct MasterGraph : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(900, 700));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(880, 660)));
        frame->Show();
        wxYield();
        view->AddViewPart();
        master = view->GetViewPart(0);
        follower = view->GetViewPart(1);
        follower->MasterPart = master;
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    // The master shows `type` in its graph, its current row the element
    // named `current`; the picked value holds the assignments of the tasks
    // whose names begin with `picked` (empty: no value is picked).
    void Master(int type, const std::wstring& current, const std::wstring& picked) {
        master->SetDataType(type);
        master->RefreshGrid();
        ASSERT_TRUE(master->SetViewKind(4));
        CGraph* graph = master->GetGraph();
        if (graph->GraphData.FieldCount() == 0) graph->AddField(53, 0, 0, false, nullptr, false);
        CPeriodList& values = graph->GraphData.Fields[0]->Values;
        values.RemoveAll();
        values.Add(TIME::MakeTime(2026, 11, 2), TIME::MakeTime(2026, 11, 9));
        for (CBaseData* d : Project().Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (!picked.empty() && t->Name.rfind(picked, 0) == 0) t->ForEachAssignment([&](CRes* r) { values[0].Append(r); });
        }
        graph->CurrentField = picked.empty() ? -1 : 0;
        graph->TipItem = picked.empty() ? -1 : 0;
        CVexoGrid& table = *master->Grid;
        table.CurrentRow = -1;
        for (int r = 0; r < table.GetRowCount(); ++r)
            if (CBaseData* e = table.GetRowObject(r); e && Named(e) == current) table.CurrentRow = r;
        ASSERT_TRUE(current.empty() || table.CurrentRow >= 0) << ToUtf8(current);
    }
    static std::wstring Named(CBaseData* e) {
        if (auto* t = dynamic_cast<CTask*>(e)) return t->Name;
        if (auto* r = dynamic_cast<CRes*>(e)) return r->Name;
        if (auto* p = dynamic_cast<CTaskPool*>(e)) return p->Name;
        if (auto* r = dynamic_cast<CResourcePool*>(e)) return r->Name;
        return {};
    }
    // The follower's rows: how many, and how many of them begin with each
    // prefix.
    std::vector<int> Rows(int type, const std::vector<std::wstring>& prefixes) {
        follower->SetDataType(type);
        follower->RefreshGrid();
        CVexoGrid& table = *follower->Grid;
        std::vector<int> out{table.CGridTable::GetRowCount()};
        for (const std::wstring& p : prefixes) {
            int n = 0;
            for (int r = 0; r < table.CGridTable::GetRowCount(); ++r) {
                CBaseData* e = table.GetRowObject(r);
                CBaseData* named = e && e->GetTypeCode() == DataType::Assignment ? static_cast<CRes*>(e)->Task : e;
                if (named && Named(named).rfind(p, 0) == 0) ++n;
            }
            out.push_back(n);
        }
        return out;
    }
    CProject& Project() { return *doc.GetProject(0); }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoViewPart* master = nullptr;
    CVexoViewPart* follower = nullptr;
};

TEST_F(MasterGraph, APickedValueDecidesTheRowsByTheMastersType) {
    struct Case {
        const char* what;
        int masterType;
        std::wstring current, picked;
        int followerType;
        std::vector<int> rows;  // all rows, then those of formwork, reinforcement, concrete
    };
    const std::vector<std::wstring> kinds{L"Formwork", L"Reinforcement", L"Concrete"};
    const Case cases[] = {
        // The crew's load: the tasks whose assignments make the value up,
        // whatever resource is current.
        {"resources, nothing picked", DataType::Resource, L"Steel fixers", L"", DataType::Task, {6, 0, 6, 0}},
        {"resources, the carpenters' value", DataType::Resource, L"Steel fixers", L"Formwork", DataType::Task,
         {6, 6, 0, 0}},
        {"resources, an empty value", DataType::Resource, L"Steel fixers", L"Nothing", DataType::Task, {0, 0, 0, 0}},
        // A task pool master lets go of its current pool.
        {"task pools, nothing picked", DataType::TaskPool, L"Concrete", L"", DataType::Task, {6, 0, 0, 6}},
        {"task pools, a value", DataType::TaskPool, L"Concrete", L"Formwork", DataType::Task, {18, 6, 6, 6}},
        // Assignments under a task: the task's own, or all while a value is
        // picked.
        {"tasks over assignments, nothing picked", DataType::Task, L"Formwork A1", L"", DataType::Assignment,
         {1, 1, 0, 0}},
        {"tasks over assignments, a value", DataType::Task, L"Formwork A1", L"Concrete", DataType::Assignment,
         {18, 6, 6, 6}},
        {"resources over assignments, a value", DataType::Resource, L"Tower crane", L"Formwork",
         DataType::Assignment, {18, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        Master(c.masterType, c.current, c.picked);
        EXPECT_EQ(HasMasterGraphSelection(*follower), !c.picked.empty()) << c.what;
        EXPECT_EQ(Rows(c.followerType, kinds), c.rows) << c.what;
    }
}

TEST_F(MasterGraph, AValueNeedsTheGraphShownAPickedSeriesAndAPeriodThatExists) {
    Master(DataType::Resource, L"Carpenters", L"Formwork");
    ASSERT_TRUE(HasMasterGraphSelection(*follower));
    CGraph* graph = master->GetGraph();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the table shown instead", [&] { master->SetViewKind(1); }},
        {"no series", [&] { graph->CurrentField = -1; }},
        {"a series past the last", [&] { graph->CurrentField = 1; }},
        {"a period past the last", [&] { graph->TipItem = 1; }},
        {"no master", [&] { follower->MasterPart = nullptr; }},
    };
    for (const Case& c : cases) {
        Master(DataType::Resource, L"Carpenters", L"Formwork");
        follower->MasterPart = master;
        c.change();
        EXPECT_FALSE(HasMasterGraphSelection(*follower)) << c.what;
        EXPECT_FALSE(IsInMasterGraphValue(*follower, Project().Tasks.GetAt(0))) << c.what;
    }
    follower->MasterPart = master;
}

TEST_F(MasterGraph, ATaskOrAnAssignmentBelongsToTheValueThroughItsAssignmentChain) {
    Master(DataType::Resource, L"", L"Formwork");
    CTask* formwork = nullptr;
    CTask* concrete = nullptr;
    for (CBaseData* d : Project().Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->Name == L"Formwork A1") formwork = t;
        if (t->Name == L"Concrete A1") concrete = t;
    }
    ASSERT_TRUE(formwork && concrete);
    EXPECT_TRUE(IsInMasterGraphValue(*follower, formwork));
    EXPECT_FALSE(IsInMasterGraphValue(*follower, concrete));
    // A second assignment of the concrete task that is in the value: the
    // walk reaches it from the task's first one and from the first
    // assignment itself.
    auto* extra = static_cast<CRes*>(Project().Assignments.NewElement());
    extra->Name = L"CAR";
    Project().Assignments.Add(extra);
    concrete->AttachAssignment(extra);
    CRes* first = concrete->GetFirstRes();
    ASSERT_NE(first, extra);
    master->GetGraph()->GraphData.Fields[0]->Values[0].Append(extra);
    EXPECT_TRUE(IsInMasterGraphValue(*follower, concrete));
    EXPECT_TRUE(IsInMasterGraphValue(*follower, first));
    EXPECT_FALSE(IsInMasterGraphValue(*follower, nullptr));
}

// A resource graph's planned hours sum the assignments' hours (a resource
// series numbers the pools' fields) and list the assignments, so a picked
// bar gives the tasks of its hours.
TEST_F(MasterGraph, AResourceGraphsHoursListTheAssignmentsThatAPickedBarGivesTheTasksOf) {
    for (CBaseData* d : Project().Assignments) static_cast<CRes*>(d)->Plan.Hour = 40;
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, 0);
    master->SetDataType(DataType::Resource);
    master->RefreshGrid();
    ASSERT_TRUE(master->SetViewKind(4));
    CGraph* graph = master->GetGraph();
    graph->RemoveAllFields();
    graph->AddField(26, 0, 0, false, nullptr, false);
    graph->Snapshot();
    const CPeriodList& values = graph->GraphData.Fields[0]->Values;
    int period = -1;
    for (int k = 0; k < values.GetSize(); ++k)
        if (values[k].ShownValue() > 0 && (period < 0 || values[k].GetSize() < values[period].GetSize())) period = k;
    ASSERT_GE(period, 0) << "planned hours in some period";
    for (int k = 0; k < values[period].GetSize(); ++k)
        EXPECT_EQ(values[period].GetAt(k)->GetTypeCode(), DataType::Assignment);
    graph->CurrentField = 0;
    graph->TipItem = period;
    follower->SetDataType(DataType::Task);
    follower->RefreshGrid();
    const int rows = follower->Grid->CGridTable::GetRowCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, Project().Tasks.GetSize());
    for (int r = 0; r < rows; ++r) EXPECT_TRUE(IsInMasterGraphValue(*follower, follower->Grid->GetRowObject(r)));
}

// The sample's resource graph, week by week over the whole project: each
// week holds the working hours that the tasks spend in it (one crew each),
// so that the crews' planned load is there to see.
TEST_F(MasterGraph, TheSamplesResourceGraphHoldsEachWeeksWorkingHoursOfTheTasks) {
    // The crews of the stored sample: each works its task through.
    CVexoDoc stored;
    BuildSampleProject(stored, 2, 3, true);
    for (CBaseData* d : Project().Assignments) {
        auto* a = static_cast<CRes*>(d);
        a->AttachToTask(a->Task);
    }
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, 0);
    for (int k = 0; k < Project().Assignments.GetSize(); ++k)
        ASSERT_DOUBLE_EQ(static_cast<CRes*>(Project().Assignments.GetAt(k))->Plan.Hour,
                         static_cast<CRes*>(stored.GetProject(0)->Assignments.GetAt(k))->Plan.Hour);
    master->SetDataType(DataType::Resource);
    master->RefreshGrid();
    ASSERT_TRUE(master->SetViewKind(4));
    CGraph* graph = master->GetGraph();
    graph->RemoveAllFields();
    graph->AddField(26, 0, 0, false, nullptr, false);
    TimeValue first = 0, last = 0;
    for (CBaseData* d : Project().Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (first == 0 || t->GetStart(false) < first) first = t->GetStart(false);
        last = std::max(last, t->GetFinish());
    }
    ASSERT_GT(last, first);
    view->SetViewStart(TIME::StartOfWeek(first));
    view->SetViewEnd(TIME::StartOfWeek(last) + 14 * 86400);
    graph->GraphData.PeriodUnit = 6;
    graph->Snapshot();
    const CPeriodList& values = graph->GraphData.Fields[0]->Values;
    ASSERT_GT(values.LastFilledPeriod(), 0);
    const CCalendar* calendar = doc.Calendars().GetCalendar(0);
    double total = 0, covered = 0;
    int loaded = 0;
    for (int k = 0; k <= values.LastFilledPeriod(); ++k) {
        const CPeriodItem& p = values[k];
        SCOPED_TRACE(ToUtf8(TIME::Format(p.Start, L"%d.%m.%Y")));
        EXPECT_EQ(TIME::StartOfWeek(p.Start), p.Start) << "a week";
        double hours = 0;
        for (CBaseData* d : Project().Tasks) {
            auto* t = static_cast<CTask*>(d);
            const TimeValue from = std::max(t->GetStart(false), p.Start);
            const TimeValue to = std::min(t->GetFinish(), p.Finish);
            if (to > from) hours += static_cast<double>(calendar->GetWorkTime(from, to)) / 3600.0;
        }
        EXPECT_NEAR(p.ShownValue(), hours, 1e-6);
        if (hours > 0) ++loaded;
        total += p.ShownValue();
        covered += hours;
    }
    // Every task's hours fall in some week: six floors of formwork (three
    // days), reinforcement (two) and concrete (one).
    EXPECT_DOUBLE_EQ(covered, 6 * (24 + 16 + 8));
    EXPECT_DOUBLE_EQ(total, covered);
    EXPECT_GE(loaded, 3);
}

}  // namespace
}  // namespace lumora::test

// The charts beside a view part's table follow its rows: after the table
// shows other rows, as many as before, each chart draws the new ones, not
// what it kept of the old.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <set>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/records/Filter.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/ViewStandIns.h"
#include "views/almanac/Almanac.h"
#include "views/gantt/Gantt.h"
#include "views/graph/Graph.h"
#include "views/graph/GraphFixture.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/matrix/Matrix.h"
#include "views/placediagram/PlaceDiag.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

class ChartRows : public ::testing::Test {
protected:
    void Open(TimeValue start, TimeValue end) {
        view.Doc = &doc;
        view.Start = start;
        view.End = end;
        frame = new wxFrame(nullptr, wxID_ANY, "part", wxDefaultPosition, wxSize(1000, 520));
        part = new CVexoViewPart;
        ASSERT_TRUE(part->Create(frame, &view, 0, wxPoint(0, 0), wxSize(980, 480)));
        frame->Show();
        wxYield();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        wxYield();
    }
    ITableRows& Rows() { return *part->Grid; }
    // The rows of the elements of that name alone.
    void Only(const wchar_t* name, int field) {
        CQFilter f;
        f.Field = field;
        f.Operator = CQFilter::Equal;
        f.ValueKind = CQFilter::TypeText;
        f.Value = name;
        part->Filters.RemoveAll();
        part->Filters.AddUnique(f);
        part->RefreshGrid();
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    FakeView view;
    wxFrame* frame = nullptr;
    CVexoViewPart* part = nullptr;
};

// The rows in reverse: as many, the same first row, other elements on them.
TEST_F(ChartRows, ThePlaceDiagramsAndTheGanttChartsRowsFollowTheTableInReverse) {
    BuildSampleProject(doc);
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2026, 7, 1)));
    struct Kind {
        const char* what;
        int dataTypeCommand, viewKind;
        // The chart's row of the element, as its paint and its mouse take it.
        std::function<bool(CBaseData*, float&)> rowTop;
    };
    const std::vector<Kind> kinds = {
        {"place diagram", 543, 8,
         [&](CBaseData* e, float& top) {
             RectF band;
             if (!part->GetPlaceDiag()->GetPlaceBand(dynamic_cast<CPlace*>(e), band)) return false;
             top = band.Y;
             return true;
         }},
        {"Gantt chart", 403, 1,
         [&](CBaseData* e, float& top) {
             CGanttRowLayout& layout = part->GetGantt()->RowLayout();
             layout.Update(part->Grid);
             const int row = layout.RowOf(e);
             float h = 0;
             if (row < 0) return false;
             Rows().GetRowRect(row, top, h);
             return true;
         }},
    };
    for (const Kind& k : kinds) {
        ASSERT_TRUE(part->OnSelectDataType(k.dataTypeCommand)) << k.what;
        ASSERT_TRUE(part->SetViewKind(k.viewKind)) << k.what;
        // The chart puts the element where the table has its row.
        auto expectAtItsRow = [&](CBaseData* e, const char* when) {
            const int row = Rows().FindRowOfObject(e);
            ASSERT_GE(row, 0) << k.what << when;
            float y = 0, h = 0, top = 0;
            Rows().GetRowRect(row, y, h);
            ASSERT_TRUE(k.rowTop(e, top)) << k.what << when;
            EXPECT_FLOAT_EQ(top, y) << k.what << when;
        };
        part->ReverseRows = false;
        part->RefreshGrid();
        const int n = Rows().GetRowCount();
        ASSERT_GE(n, 3) << k.what;
        // The last row's element: a leaf, whose band is its own row.
        CBaseData* last = Rows().GetRowObject(n - 1);
        expectAtItsRow(last, ", in order");
        part->ReverseRows = true;
        part->RefreshGrid();
        ASSERT_EQ(Rows().GetRowCount(), n) << k.what;
        ASSERT_EQ(Rows().FindRowOfObject(last), 0) << k.what;
        expectAtItsRow(last, ", in reverse");
    }
}

// Two filters that each leave one task: the graph's and the matrix's cells
// hold the task now shown, not the one before.
TEST_F(ChartRows, TheGraphAndTheMatrixDrawTheTaskThatAnotherFilterShows) {
    CProject* project = doc.GetProject(0);
    std::vector<ValueTask*> tasks;
    for (const auto& [name, value] : {std::pair{L"Piling", 40.0}, std::pair{L"Paving", 7.0}}) {
        auto* t = new ValueTask;
        t->pArray = &project->Tasks;
        t->Id = static_cast<int>(tasks.size()) + 1;
        t->Name = name;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Set(88, 9, value);
        t->Plan.Start = GraphDay(8);
        t->Plan.Finish = GraphDay(12) + 16 * 3600;
        t->Plan.Amount = value;
        tasks.push_back(t);
    }
    ASSERT_NO_FATAL_FAILURE(Open(GraphDay(8), GraphDay(13)));
    ASSERT_TRUE(part->SetViewKind(4));
    CGraph* graph = part->GraphIfMade();
    ASSERT_NE(graph, nullptr);
    graph->GraphData.PeriodUnit = 7;
    graph->AddField(88, 0, 0, false, nullptr, false);
    auto graphValue = [&] {
        (void)graph->Snapshot();
        const float x = graph->TimeToX(GraphDay(9));
        double value = 0;
        for (const CGraphArea& a : graph->Areas)
            if (std::abs(a.Rect.X - x) < 0.5f) value = std::max(value, a.UpperValue);
        return value;
    };
    Only(L"Piling", TaskField::Name);
    ASSERT_EQ(Rows().GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(graphValue(), 40.0);
    Only(L"Paving", TaskField::Name);
    ASSERT_EQ(Rows().GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(graphValue(), 7.0) << "the graph draws the task now shown";

    ASSERT_TRUE(part->SetViewKind(5));
    CMatrix* matrix = part->MatrixIfMade();
    ASSERT_NE(matrix, nullptr);
    // A column per task name.
    matrix->DataSet = 0;
    matrix->LevelFields[0][1] = TaskField::Name;
    matrix->LevelFields[1][1] = 0;
    matrix->DecideLevelCount();
    auto matrixElements = [&] {
        (void)matrix->Snapshot();
        std::set<CBaseData*> out;
        for (const CMatrixValue& v : matrix->Values) out.insert(v.Elements.begin(), v.Elements.end());
        return out;
    };
    Only(L"Piling", TaskField::Name);
    ASSERT_EQ(matrixElements(), std::set<CBaseData*>{tasks[0]});
    Only(L"Paving", TaskField::Name);
    EXPECT_EQ(matrixElements(), std::set<CBaseData*>{tasks[1]}) << "the matrix holds the task now shown";
}

// An edit that keeps the table's rows still changes what the Gantt chart
// draws over them: a bar that comes to span rows is drawn spanning them, a
// task deleted and brought back by an undo has its row again.
TEST_F(ChartRows, TheGanttChartFollowsTheValuesUnderRowsTheTableKept) {
    BuildSampleProject(doc);
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2027, 7, 1)));
    ASSERT_TRUE(part->SetViewKind(1));
    part->RefreshGrid();
    CGanttRowLayout& layout = part->GetGantt()->RowLayout();
    layout.Update(part->Grid);
    ASSERT_TRUE(layout.SpanningRows().empty());
    const uint64_t version = Rows().GetRowsVersion();
    CTask* task = doc.GetProject(0)->Tasks.GetTask(2);
    const int row = part->Grid->FindRowOfObject(task);
    ASSERT_GE(row, 0);

    task->BarType = 5;
    part->RefreshGrid();
    ASSERT_EQ(Rows().GetRowsVersion(), version) << "the rows were not kept";
    layout.Update(part->Grid);
    EXPECT_EQ(layout.SpanningRows(), std::vector<int>{row});
    EXPECT_EQ(layout.RowOf(task), row);

    // Marked deleted, then back: the rows stay the table's own all along.
    task->Hidden = true;
    part->RefreshGrid();
    layout.Update(part->Grid);
    EXPECT_EQ(layout.RowOf(task), -1);
    EXPECT_TRUE(layout.SpanningRows().empty());
    task->Hidden = false;
    part->RefreshGrid();
    ASSERT_EQ(Rows().GetRowsVersion(), version) << "the rows were not kept";
    layout.Update(part->Grid);
    EXPECT_EQ(layout.RowOf(task), row);
    EXPECT_EQ(layout.SpanningRows(), std::vector<int>{row});
}

// The other charts beside the table keep a row layout of their own: a value
// edit over kept rows moves the spanning bar in theirs as in the Gantt chart's.
TEST_F(ChartRows, EveryChartsRowLayoutFollowsAnEditOverKeptRows) {
    BuildSampleProject(doc);
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2027, 7, 1)));
    struct Kind {
        const char* what;
        int viewKind;
        std::function<CGANTT*()> chart;
    };
    const std::vector<Kind> kinds = {
        {"graph", 4, [&]() -> CGANTT* { return part->GraphIfMade(); }},
        {"almanac", 9, [&]() -> CGANTT* { return part->AlmanacIfMade(); }},
    };
    CTask* first = doc.GetProject(0)->Tasks.GetTask(2);
    CTask* second = doc.GetProject(0)->Tasks.GetTask(3);
    for (const Kind& k : kinds) {
        first->BarType = 5;
        second->BarType = 0;
        ASSERT_TRUE(part->SetViewKind(k.viewKind)) << k.what;
        part->RefreshGrid();
        CGANTT* chart = k.chart();
        ASSERT_NE(chart, nullptr) << k.what;
        CGanttRowLayout& layout = chart->RowLayout();
        layout.Update(part->Grid);
        const int firstRow = Rows().FindRowOfObject(first), secondRow = Rows().FindRowOfObject(second);
        ASSERT_GE(firstRow, 0) << k.what;
        ASSERT_GE(secondRow, 0) << k.what;
        ASSERT_NE(firstRow, secondRow) << k.what;
        ASSERT_EQ(layout.SpanningRows(), std::vector<int>{firstRow}) << k.what;
        const uint64_t version = Rows().GetRowsVersion();

        first->BarType = 0;
        second->BarType = 6;
        part->RefreshGrid();
        ASSERT_EQ(Rows().GetRowsVersion(), version) << k.what << ": the rows were not kept";
        layout.Update(part->Grid);
        EXPECT_EQ(layout.SpanningRows(), std::vector<int>{secondRow}) << k.what;
    }
}

// The row of an object is answered from what the last update saw, not from
// the table, whose objects an undo may free before the next refresh: a
// change under the rows shows in it only after the refresh.
TEST_F(ChartRows, TheRowOfAnObjectIsWhatTheLastUpdateSaw) {
    BuildSampleProject(doc);
    ASSERT_NO_FATAL_FAILURE(Open(TIME::MakeTime(2026, 1, 1), TIME::MakeTime(2027, 7, 1)));
    ASSERT_TRUE(part->SetViewKind(1));
    part->RefreshGrid();
    CGanttRowLayout& layout = part->GetGantt()->RowLayout();
    layout.Update(part->Grid);
    CTask* task = doc.GetProject(0)->Tasks.GetTask(2);
    const int row = part->Grid->FindRowOfObject(task);
    ASSERT_GE(row, 0);
    ASSERT_EQ(layout.RowOf(task), row);
    task->Hidden = true;
    EXPECT_EQ(layout.RowOf(task), row) << "before the refresh";
    part->RefreshGrid();
    layout.Update(part->Grid);
    EXPECT_EQ(layout.RowOf(task), -1) << "after the refresh";
    task->Hidden = false;
    EXPECT_EQ(layout.RowOf(task), -1) << "before the refresh";
    part->RefreshGrid();
    layout.Update(part->Grid);
    EXPECT_EQ(layout.RowOf(task), row) << "after the refresh";
}

}  // namespace
}  // namespace lumora::test

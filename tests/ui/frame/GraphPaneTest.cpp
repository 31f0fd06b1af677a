// A graph in the frame: its series and its settings in the properties pane,
// which lets go of a series before the series are replaced, and the part
// filters a series copies kept among the frame's recent filters; a value
// typed into a series' row is one step of the part.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/core/TextUtil.h"
#include "model/records/Filter.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/properties/PropertiesWnd.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandIds.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct GraphPane : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        part = view->GetActiveViewPart();
        ASSERT_NE(part, nullptr);
        graph = part->GetGraph();
        ASSERT_NE(graph, nullptr);
        graph->SetSize(800, 400);
        TwoSeries();
        doc->ClearUndoStack();
    }
    void TwoSeries() {
        while (graph->GraphData.FieldCount() < 2) graph->AddField(53, 0, 0, false, nullptr, false);
    }
    CBaseData* Shown() const { return frame->PropertiesPane()->Grid()->m_pElement; }
    void Release(wxPoint at) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetPosition(at);
            e.SetLeftDown(type == wxEVT_LEFT_DOWN);
            graph->GetEventHandler()->ProcessEvent(e);
        }
    }
    CVexoViewPart* part = nullptr;
    CGraph* graph = nullptr;
};

TEST_F(GraphPane, ASeriesInThePaneIsLetGoBeforeEachChangeThatReplacesTheSeries) {
    const std::vector<uint8_t> file = graph->GraphFileBytes();
    struct Case {
        const char* name;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"a preset", [&] { graph->ApplyPreset(CGraph::IdPresetFirst, false); }},
        {"the series deleted", [&] {
             graph->CurrentField = 1;
             graph->DeleteCurrentField();
         }},
        {"a graph file", [&] {
             std::wstring error;
             EXPECT_TRUE(graph->ApplyGraphFileBytes(file, error)) << ToUtf8(error);
         }},
        {"undo of the file", [&] { frame->OnCommand(Cmd::EditUndo, 0); }},
        {"the defaults", [&] { graph->RunChartCommand(33308); }},
    };
    for (const Case& c : cases) {
        TwoSeries();
        graph->ShowFieldProperties(1);
        ASSERT_EQ(Shown(), graph->GraphData.Fields[1].get()) << c.name;
        c.replace();
        EXPECT_EQ(Shown(), nullptr) << c.name;
    }
    // A series that stays keeps its place in the pane.
    TwoSeries();
    graph->ShowFieldProperties(0);
    graph->AddField(88, 0, 0, false, nullptr, false);
    EXPECT_EQ(Shown(), graph->GraphData.Fields[0].get());
    // No such series: the pane keeps what it shows.
    graph->ShowFieldProperties(7);
    EXPECT_EQ(Shown(), graph->GraphData.Fields[0].get());
}

TEST_F(GraphPane, ALeftReleaseShowsTheCurrentElementElseTheChartsSettings) {
    const wxPoint body(400, 250);
    ASSERT_GT(body.y, graph->GetHeaderHeight());
    graph->SetCurrentObject(nullptr);
    Release(body);
    EXPECT_EQ(Shown(), &graph->Data);
    CBaseData* task = doc->GetProject(0)->Tasks.GetAt(0);
    graph->SetCurrentObject(task);
    Release(body);
    EXPECT_EQ(Shown(), task);
    // A series shown, then the graph's series read anew: the pane lets go.
    graph->ShowFieldProperties(0);
    ASSERT_EQ(Shown(), graph->GraphData.Fields[0].get());
    std::wstring error;
    ASSERT_TRUE(graph->ApplyGraphFileBytes(graph->GraphFileBytes(), error));
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(GraphPane, AValueTypedIntoASeriesRowIsOneStepOfThePartThatUndoTakesBack) {
    CPropertiesWnd& pane = *frame->PropertiesPane();
    struct Case {
        const char* what;
        int field;
        std::wstring text;
        std::function<int(const CGraphField&)> value;
        int before, after;
    };
    const Case cases[] = {
        {"stacked", 12, BoolToText(true), [](const CGraphField& f) { return f.Flag12; }, 0, 1},
        {"split by rows", 13, BoolToText(true), [](const CGraphField& f) { return f.Flag13; }, 0, 1},
        {"a values row", 14, BoolToText(true), [](const CGraphField& f) { return f.Flag14; }, 0, 1},
        {"a step line", 15, LoadResString(438), [](const CGraphField& f) { return f.Kind; }, 0, 1},
    };
    for (const Case& c : cases) {
        graph->ShowFieldProperties(1);
        ASSERT_EQ(Shown(), graph->GraphData.Fields[1].get()) << c.what;
        ASSERT_EQ(c.value(*graph->GraphData.Fields[1]), c.before) << c.what;
        doc->ClearUndoStack();
        const size_t steps = doc->UndoStack.size();
        EXPECT_TRUE(pane.WriteValue(c.field, c.text)) << c.what;
        EXPECT_EQ(c.value(*graph->GraphData.Fields[1]), c.after) << c.what;
        EXPECT_EQ(c.value(*graph->GraphData.Fields[0]), c.before) << c.what << ": the other series";
        EXPECT_EQ(doc->UndoStack.size(), steps + 1) << c.what;
        frame->OnCommand(Cmd::EditUndo, 0);
        ASSERT_EQ(graph->GraphData.FieldCount(), 2) << c.what;
        EXPECT_EQ(c.value(*graph->GraphData.Fields[1]), c.before) << c.what << ": undone";
    }
    // A read-only document takes nothing.
    graph->ShowFieldProperties(1);
    doc->ReadOnly = true;
    const size_t steps = doc->UndoStack.size();
    EXPECT_FALSE(pane.WriteValue(12, BoolToText(true)));
    EXPECT_EQ(graph->GraphData.Fields[1]->Flag12, 0);
    EXPECT_EQ(doc->UndoStack.size(), steps);
    doc->ReadOnly = false;
}

TEST_F(GraphPane, APartsFilterCopiedIntoASeriesIsKeptOnceAmongTheRecentFilters) {
    CQFilter condition;
    condition.Field = 0;
    condition.Operator = CQFilter::ContainsText;
    condition.Value = L"Concrete";
    part->Filters.Add(condition);
    frame->RecentFilterSets.clear();
    graph->CurrentField = 0;
    ASSERT_TRUE(graph->OnGraphCommand(25000));
    ASSERT_EQ(frame->RecentFilterSets.size(), 1u);
    const CQFilterArray& kept = *frame->RecentFilterSets[0];
    ASSERT_EQ(kept.GetSize(), 1);
    EXPECT_TRUE(kept.GetAt(0).IsSameAs(condition));
    EXPECT_EQ(kept.Name, condition.Text() + L";");
    // The same filter into the other series: still one.
    graph->CurrentField = 1;
    ASSERT_TRUE(graph->OnGraphCommand(25000));
    EXPECT_EQ(frame->RecentFilterSets.size(), 1u);
    // No part with that number, or no current field: nothing kept.
    frame->RecentFilterSets.clear();
    ASSERT_TRUE(graph->OnGraphCommand(25001));
    graph->CurrentField = -1;
    ASSERT_TRUE(graph->OnGraphCommand(25000));
    EXPECT_TRUE(frame->RecentFilterSets.empty());
}

}  // namespace
}  // namespace lumora::test

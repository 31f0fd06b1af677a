// A graph view over task rows of a document, in a frame, with stand-ins
// for its view, view part and table. The tasks give fixed values per day.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <map>

#include "GuiTestEnvironment.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/graph/Graph.h"

namespace lumora::test {

inline TimeValue GraphDay(int day) { return TIME::MakeTime(2024, 1, day); }

// A task whose values are given per field and day of January.
class ValueTask : public CTask {
public:
    // Like a task's own values: a series' filters apply, and a task with a
    // value joins the period's elements.
    double CalcPeriodValue(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* cell, CViewPartQuery*,
                           int) override {
        out = 0;
        ++Asked;
        if (!PassesSeriesFilters(cell)) return 0;
        for (const auto& [d, v] : Values[field])
            if (d >= from && d <= to) out += v;
        if (out != 0 && cell) cell->Append(this);
        return out;
    }
    TimeValue GetStart() override { return Plan.Start; }
    TimeValue GetFinish() override { return Plan.Finish; }
    void Set(int field, int day, double value) { Values[field][GraphDay(day) + 10 * 3600] = value; }
    std::map<int, std::map<TimeValue, double>> Values;
    int Asked = 0;
};

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "graph", wxDefaultPosition, wxSize(1000, 700));
        auto* panel = new wxPanel(frame);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 4;
        graph = new CGraph;
        graph->ViewPart = &part;
        graph->Table = &table;
        ASSERT_TRUE(graph->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        graph->SetSize(Width, Height);
        graph->Data.DisplayFlags = 0;
        for (auto& r : graph->Data.Rows) r.Unit = 0;
        graph->Data.Rows[0] = TimeScaleRow(7, 1, 9);
        graph->BackgroundFill.SetColor(0xFFFFFFFFu);
        graph->GraphData.PeriodUnit = 7;
        graph->GraphData.ChartMode = 1;
        project = CTimeScale::ProjectAt(&doc, -1);
        // Every day works, so that each day has the same width.
        for (int d = 1; d <= 7; ++d) doc.DocCalendar.WorkWeek.Days[d].SetSingleInterval(0, 86400);
        doc.DocCalendar.WorkWeek.CalcWorkTimes();
        doc.DocCalendar.RecalcWorkTimes();
        view.Start = GraphDay(8);
        view.End = GraphDay(13);
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    // A task over days 8 to 12 with values of field 88 on the given days.
    ValueTask* AddTask(std::map<int, double> days, CTask* parent = nullptr) {
        auto* t = new ValueTask;
        t->pArray = &project->Tasks;
        t->Id = ++nextId;
        t->Parent = parent;
        project->Tasks.InsertTask(t, nullptr, parent ? nullptr : project->Tasks.GetLastRoot(), false, false);
        for (const auto& [d, v] : days) t->Set(88, d, v);
        t->Plan.Start = GraphDay(8);
        t->Plan.Finish = GraphDay(12) + 16 * 3600;
        t->ExtraForWrite().Bar.SetColor(0xFFFF0000u);
        return t;
    }
    CGraphField& Add(int field, int kind = 0) {
        graph->AddField(field, kind, 0, false, nullptr, false);
        return *graph->GraphData.Fields.back();
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = graph->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    // The areas whose left edge lies at the start of a day.
    std::vector<CGraphArea> AreasOfDay(int day) {
        std::vector<CGraphArea> out;
        const float x = graph->TimeToX(GraphDay(day));
        for (const CGraphArea& a : graph->Areas)
            if (std::abs(a.Rect.X - x) < 0.5f) out.push_back(a);
        return out;
    }

    int Width = 800, Height = 400;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    FakeViewPart part;
    FakeTable table;
    wxFrame* frame = nullptr;
    CGraph* graph = nullptr;
    int nextId = 0;
};

}  // namespace lumora::test

// A Gantt chart over task rows of a document, in a frame, with stand-ins
// for its view, view part and table.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "GuiTestEnvironment.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"

namespace lumora::test {

// The option styles a test changes, given back afterwards.
struct OptionStylesGuard {
    CChartOptions& o = ChartOptions();
    CBar planned = o.PlannedBar, actual = o.ActualBar, target = o.TargetBar, critical = o.CriticalBar,
         noncritical = o.NonCriticalBar;
    bool cutA = o.CutBarsAtExceptions, cutB = o.CutBarsAtNonWorkingTime;
    ~OptionStylesGuard() {
        o.PlannedBar = planned;
        o.ActualBar = actual;
        o.TargetBar = target;
        o.CriticalBar = critical;
        o.NonCriticalBar = noncritical;
        o.CutBarsAtExceptions = cutA;
        o.CutBarsAtNonWorkingTime = cutB;
    }
};

// The document's stored image without the save stamps (the time of a save
// and its log entry), so that two images differ only where the model does.
inline std::vector<uint8_t> ModelImage(CVexoDoc& doc) {
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(&doc);
    set->Main().UndoImageFlag = 1;
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) set->Stream(k).UndoImageFlag = 1;
    doc.SerializeDocument(set->Main());
    std::vector<uint8_t> bytes = set->Main().Bytes();
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) {
        const std::vector<uint8_t>& s = set->Stream(k).Bytes();
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return bytes;
}

class GanttTest : public ::testing::Test {
protected:
    static constexpr Argb kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "gantt", wxDefaultPosition, wxSize(1000, 500));
        auto* panel = new wxPanel(frame);
        chart = new CGANTT;
        ASSERT_TRUE(chart->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        chart->SetSize(Width, Height);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        chart->ViewPart = &part;
        chart->Table = &table;
        project = CTimeScale::ProjectAt(&doc, -1);
        // A plain chart: layers and lines that tests switch on themselves.
        CGANTTData& d = chart->Data;
        d.DisplayFlags = 0;
        for (auto& r : d.Rows) r.Unit = 0;
        d.Rows[0] = TimeScaleRow(6, 1, 9);
        d.RowLineInterval = 0;
        d.ShowLinks = 0;
        chart->BackgroundFill.SetColor(kWhite);
        SetElementInfoShown(false);
        // Monday 8 January 2024 to Friday 19 January, 16:00: two working weeks.
        view.Start = TIME::MakeTime(2024, 1, 8, 8);
        view.End = TIME::MakeTime(2024, 1, 19, 16);
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    // A task of the project with a solid red bar over [s, f], the last child
    // of the parent or the last top task.
    CTask* AddTask(TimeValue s, TimeValue f, CTask* parent = nullptr) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = ++nextId;
        t->Parent = parent;
        project->Tasks.InsertTask(t, nullptr, parent ? nullptr : project->Tasks.GetLastRoot(), false, false);
        t->Plan.Start = s;
        t->Plan.Finish = f;
        t->Plan.Dur = doc.DocCalendar.GetWorkTime(s, f);
        t->ExtraForWrite().Bar.SetColor(kRed);
        t->ExtraForWrite().Bar.Outline.Width = 0;
        t->BarText = 0;
        return t;
    }
    void ShowRows(std::initializer_list<CBaseData*> rows) { table.Objects.assign(rows.begin(), rows.end()); }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = chart->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    // The top of table row i.
    int RowTop(int i) {
        float y = 0, h = 0;
        table.GetRowRect(i, y, h);
        return static_cast<int>(y);
    }

    int Width = 900, Height = 400;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    FakeViewPart part;
    FakeTable table;
    wxFrame* frame = nullptr;
    CGANTT* chart = nullptr;
    int nextId = 0;
};

}  // namespace lumora::test

// A time-scale window on a document, in a frame, with stand-ins for its
// view, view part and table.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "GuiTestEnvironment.h"
#include "model/schedule/project/Project.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora::test {

// An element with given dates and, when set, a progress point.
class Dated : public CBaseData {
public:
    Dated(TimeValue s, TimeValue f, TimeValue progress = 0) : S(s), F(f), P(progress) {}
    TimeValue GetStart() override { return S; }
    TimeValue GetFinish() override { return F; }
    TimeValue& GetProgressPoint(TimeValue& out, TimeValue date, int, int) override {
        out = P ? P : date;
        return out;
    }
    TimeValue S, F, P;
};

class Chart : public CTimeScale {
public:
    CTimeScaleData Data;
    CTimeScaleData* GetTimeScaleData() override { return &Data; }
};

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(900, 500));
        auto* panel = new wxPanel(frame);
        chart = new Chart;
        ASSERT_TRUE(chart->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        chart->SetSize(Width, Height);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        chart->ViewPart = &part;
        chart->Table = &table;
        chart->Data.Owner = chart;
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    void SetRange(TimeValue s, TimeValue e) {
        view.Start = s;
        view.End = e;
        chart->PrepareGeometry();
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = chart->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    int Width = 500, Height = 300;
    CVexoDoc doc;
    FakeView view;
    FakeViewPart part;
    FakeTable table;
    wxFrame* frame = nullptr;
    Chart* chart = nullptr;
};

}  // namespace lumora::test

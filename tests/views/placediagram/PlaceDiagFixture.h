// A place diagram over place rows of a document, in a frame, with stand-ins
// for its view, view part and table.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdlib>

#include "GuiTestEnvironment.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/timescale/ChartOptions.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {

// Place rows that may carry a stretch of stations.
class PlaceTable : public FakeTable {
public:
    std::vector<CBaseData*> Linked;
    CBaseData* GetRowLinkedObject(int row) override {
        return static_cast<size_t>(row) < Linked.size() ? Linked[static_cast<size_t>(row)] : nullptr;
    }
};

class PlacePart : public FakeViewPart {
public:
    bool Positions = false, Reversed = false;
    bool GetPositionSwitch() override { return Positions; }
    bool GetStationsReversed() override { return Reversed; }
    std::vector<CBaseData*> Chosen;
    std::vector<CBaseData*> GetSelectedElements() override { return Chosen; }
    int ExpandedFirst = -1, ExpandedLast = -1;
    void ExpandOnlyRows(int first, int last) override {
        ExpandedFirst = first;
        ExpandedLast = last;
    }
};

// The option switches a test changes, given back afterwards.
struct PlaceOptionsGuard {
    CChartOptions& o = ChartOptions();
    CBar critical = o.CriticalBar, noncritical = o.NonCriticalBar;
    bool cutA = o.CutBarsAtExceptions, cutB = o.CutBarsAtNonWorkingTime;
    ~PlaceOptionsGuard() {
        o.CriticalBar = critical;
        o.NonCriticalBar = noncritical;
        o.CutBarsAtExceptions = cutA;
        o.CutBarsAtNonWorkingTime = cutB;
    }
};

inline bool IsReddish(const Rgba& p) { return p.r > 170 && p.g < 110 && p.b < 110; }

inline bool Near(const Rgba& p, Argb c, int tol = 60) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    return d(p.r, (c >> 16) & 0xFF) <= tol && d(p.g, (c >> 8) & 0xFF) <= tol && d(p.b, c & 0xFF) <= tol;
}

class PlaceDiagTest : public ::testing::Test {
protected:
    static constexpr Argb kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "places", wxDefaultPosition, wxSize(1000, 520));
        auto* panel = new wxPanel(frame);
        chart = new CPlaceDiag;
        ASSERT_TRUE(chart->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        chart->SetSize(Width, Height);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = 7;
        part.ViewKind = 8;
        chart->ViewPart = &part;
        chart->Table = &table;
        table.RowHeight = 40;
        project = CTimeScale::ProjectAt(&doc, -1);
        CGANTTData& d = chart->Data;
        d.DisplayFlags = 0;
        for (auto& r : d.Rows) r.Unit = 0;
        d.Rows[0] = TimeScaleRow(6, 1, 9);
        d.RowLineInterval = 0;
        d.ShowLinks = 0;
        chart->BackgroundFill.SetColor(kWhite);
        SetElementInfoShown(false);
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CPlace* AddPlace(const wchar_t* code, CPlace* parent = nullptr) {
        CPlaceArray& places = doc.GetPlaceArray();
        auto* p = static_cast<CPlace*>(places.NewElement());
        p->Id = ++nextPlaceId;
        p->Code = code;
        p->Name = code;
        p->Parent = parent;
        places.Insert(p, nullptr, nullptr, false);
        p->Bar.SetColor(kWhite);
        p->Bar.Outline.Width = 0;
        p->Line.Width = 0;
        places.RenumberOutline();
        return p;
    }
    CTask* AddTask(CPlace* place, TimeValue s, TimeValue f, int placeType = 1) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = ++nextTaskId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Plan.Start = s;
        t->Plan.Finish = f;
        t->Plan.Dur = doc.DocCalendar.GetWorkTime(s, f);
        t->PlaceType = placeType;
        if (place) t->SetPlace(place, false);
        t->ExtraForWrite().Line.Color = kRed;
        t->ExtraForWrite().Line.Width = 2;
        t->ExtraForWrite().Bar.SetColor(kRed);
        t->ExtraForWrite().Bar.Outline.Width = 0;
        return t;
    }
    // A finish-to-start link, with every link shown.
    CLink* AddShownLink(CTask* pred, CTask* succ) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = LinkType::FinishStart;
        project->AddLink(l);
        chart->Data.ShowLinks = 1;
        chart->LinkFilter() = 7;
        return l;
    }
    // The rows: every place of the document in outline order.
    void ShowPlaces() {
        table.Objects.clear();
        CPlaceArray& places = doc.GetPlaceArray();
        for (CBaseHier* h = places.FirstRoot; h; h = h->GetNextInOutline()) table.Objects.push_back(h);
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = chart->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    RectF Band(CPlace* p) {
        RectF r;
        chart->GetPlaceBand(p, r);
        return r;
    }
    // Some pixel within a radius of (x, y) passes the test.
    template <class F>
    static bool AnyNear(const wxImage& img, float x, float y, int radius, F test) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
                if (px >= 0 && py >= 0 && px < img.GetWidth() && py < img.GetHeight() && test(PixelOf(img, px, py)))
                    return true;
            }
        return false;
    }

    int Width = 900, Height = 420;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    PlacePart part;
    PlaceTable table;
    wxFrame* frame = nullptr;
    CPlaceDiag* chart = nullptr;
    int nextPlaceId = 0, nextTaskId = 0;
};

}  // namespace lumora::test

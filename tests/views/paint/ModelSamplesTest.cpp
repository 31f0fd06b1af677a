// Style samples of a progress snapshot in a table cell: its line and target
// line across the cell's middle, inset 4 left and 8 right, and its font's
// description; other fields draw nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GuiTestEnvironment.h"
#include "model/schedule/places/Area.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "views/paint/ModelSamples.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kWhite = 0xFFFFFFFFu;

TEST(ModelSamples, SnapshotLinesAndFont) {
    CProgressInfo snapshot;
    snapshot.Line.Color = 0xFFFF0000u;
    snapshot.Line.Width = 3;
    snapshot.TgtLine.Color = 0xFF0000FFu;
    snapshot.TgtLine.Width = 3;
    snapshot.Font.Color = 0xFF000000u;
    Canvas c(200, 90);
    int widths[4] = {};
    {
        BaseGraphics g(c.DC());
        widths[0] = DrawModelFieldSample(snapshot, g, 11, RectF{20, 0, 100, 30});
        widths[1] = DrawModelFieldSample(snapshot, g, 12, RectF{20, 30, 100, 30});
        widths[2] = DrawModelFieldSample(snapshot, g, 16, RectF{20, 60, 180, 30});
        widths[3] = DrawModelFieldSample(snapshot, g, 9, RectF{0, 0, 10, 10});
    }
    wxImage img = c.Image();
    KeepScreenshot(img, "progress-snapshot-samples");
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 100);
    EXPECT_GT(widths[2], 0);
    EXPECT_EQ(widths[3], 0);
    // The line runs from x + 4 to x + w - 8 at the middle of its cell.
    EXPECT_TRUE(NearColour(img, 30, 15, 0xFFFF0000u, 40));
    EXPECT_TRUE(NearColour(img, 110, 15, 0xFFFF0000u, 40));
    EXPECT_TRUE(NearColour(img, 21, 15, kWhite, 40));
    EXPECT_TRUE(NearColour(img, 116, 15, kWhite, 40));
    EXPECT_TRUE(NearColour(img, 60, 5, kWhite, 0));
    EXPECT_TRUE(NearColour(img, 60, 45, 0xFF0000FFu, 40));
    // Some dark text in the font's cell, none left of it.
    bool dark = false;
    for (int y = 60; y < 90 && !dark; ++y)
        for (int x = 20; x < 200 && !dark; ++x) dark = img.GetRed(x, y) < 100 && img.GetBlue(x, y) < 100;
    EXPECT_TRUE(dark);
    for (int y = 60; y < 90; y += 2) EXPECT_TRUE(NearColour(img, 10, y, kWhite, 0));
}

// --- Every class's style fields, painted by their own numbers ---

constexpr Argb kFillGreen = 0xFF20C040u, kOutlinePurple = 0xFF8020A0u, kLineRed = 0xFFE03010u,
               kTextBlue = 0xFF1040E0u, kSymbolOrange = 0xFFE08000u;

enum class Kind { Fill, Line, Text, Symbol, None };

// Styles no default has, so that a sample of another member shows.
void Mark(CFill& f) {
    f.SetColor(kFillGreen);
    f.Outline.Color = kOutlinePurple;
    f.Outline.Width = 2;
}
void Mark(CLine& l) {
    l.Color = kLineRed;
    l.Width = 4;
}
void Mark(CText& t) {
    t.Color = kTextBlue;
    t.Size = 14;
}
void Mark(CDrawingSymbol& s) {
    s.Shape = 0;
    s.Color = kSymbolOrange;
    s.LineWidth = 3;
    s.Size = 16;
}

struct SampleCase {
    const char* name;
    std::function<std::unique_ptr<CBaseData>()> make;
    int field;
    Kind kind;
};

template <class T, class F>
std::function<std::unique_ptr<CBaseData>()> Made(F mark) {
    return [mark] {
        auto o = std::make_unique<T>();
        mark(*o);
        return std::unique_ptr<CBaseData>(std::move(o));
    };
}

bool AnyNear(const wxImage& img, const RectF& r, Argb colour, int tolerance) {
    for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.Y + r.Height); ++y)
        for (int x = static_cast<int>(r.X); x < static_cast<int>(r.X + r.Width); ++x)
            if (NearColour(img, x, y, colour, tolerance)) return true;
    return false;
}

TEST(ModelSamples, EveryClassPaintsTheStyleItsFieldNames) {
    const std::vector<SampleCase> cases = {
        {"task fill", Made<CTask>([](CTask& t) { Mark(t.FillForWrite()); }), 8, Kind::Fill},
        {"task bar", Made<CTask>([](CTask& t) { Mark(t.ExtraForWrite().Bar); }), 17, Kind::Fill},
        {"task font", Made<CTask>([](CTask& t) { Mark(t.ExtraForWrite().Font); }), 18, Kind::Text},
        {"task line", Made<CTask>([](CTask& t) { Mark(t.ExtraForWrite().Line); }), 19, Kind::Line},
        {"task symbol", Made<CTask>([](CTask& t) { Mark(t.ExtraForWrite().Symbol); }), 332, Kind::Symbol},
        {"place bar", Made<CPlace>([](CPlace& p) { Mark(p.Bar); }), 17, Kind::Fill},
        {"place font", Made<CPlace>([](CPlace& p) { Mark(p.Font); }), 18, Kind::Text},
        {"place line", Made<CPlace>([](CPlace& p) { Mark(p.Line); }), 19, Kind::Line},
        {"area bar", Made<CArea>([](CArea& a) { Mark(a.Bar); }), 17, Kind::Fill},
        {"area line", Made<CArea>([](CArea& a) { Mark(a.Line); }), 19, Kind::Line},
        {"area symbol", Made<CArea>([](CArea& a) { Mark(a.Symbol); }), 328, Kind::Symbol},
        {"note fill", Made<CNote>([](CNote& n) { Mark(n.FillForWrite()); }), 10, Kind::Fill},
        {"note font", Made<CNote>([](CNote& n) { Mark(n.Font); }), 16, Kind::Text},
        {"task pool bar", Made<CTaskPool>([](CTaskPool& p) { Mark(p.Bar); }), 18, Kind::Fill},
        {"task pool font", Made<CTaskPool>([](CTaskPool& p) { Mark(p.Font); }), 19, Kind::Text},
        {"task pool line", Made<CTaskPool>([](CTaskPool& p) { Mark(p.Line); }), 20, Kind::Line},
        {"task pool symbol", Made<CTaskPool>([](CTaskPool& p) { Mark(p.Symbol); }), 320, Kind::Symbol},
        {"week task fill", Made<CWeekTask>([](CWeekTask& w) { Mark(w.FillForWrite()); }), 8, Kind::Fill},
        {"week task font", Made<CWeekTask>([](CWeekTask& w) { Mark(w.Font); }), 28, Kind::Text},
        {"week task bar", Made<CWeekTask>([](CWeekTask& w) { Mark(w.Bar); }), 29, Kind::Fill},
        {"week task line", Made<CWeekTask>([](CWeekTask& w) { Mark(w.Line); }), 138, Kind::Line},
        {"week task pool bar", Made<CWeekTaskPool>([](CWeekTaskPool& p) { Mark(p.Bar); }), 18, Kind::Fill},
        {"week task pool font", Made<CWeekTaskPool>([](CWeekTaskPool& p) { Mark(p.Font); }), 19, Kind::Text},
        {"week task pool line", Made<CWeekTaskPool>([](CWeekTaskPool& p) { Mark(p.Line); }), 20, Kind::Line},
        {"week task pool symbol", Made<CWeekTaskPool>([](CWeekTaskPool& p) { Mark(p.Symbol); }), 206, Kind::Symbol},
        {"effort bar", Made<CEffort>([](CEffort& e) { Mark(e.Bar); }), 39, Kind::Fill},
        {"effort font", Made<CEffort>([](CEffort& e) { Mark(e.Font); }), 40, Kind::Text},
        {"effort line", Made<CEffort>([](CEffort& e) { Mark(e.Line); }), 41, Kind::Line},
        {"effort symbol", Made<CEffort>([](CEffort& e) { Mark(e.Symbol); }), 42, Kind::Symbol},
        {"supply symbol", Made<CSupply>([](CSupply& s) { Mark(s.Symbol); }), 23, Kind::Symbol},
        {"assignment fill", Made<CRes>([](CRes& r) { Mark(r.FillForWrite()); }), 8, Kind::Fill},
        {"assignment bar", Made<CRes>([](CRes& r) { Mark(r.Bar); }), 165, Kind::Fill},
        {"assignment font", Made<CRes>([](CRes& r) { Mark(r.Font); }), 166, Kind::Text},
        {"assignment symbol", Made<CRes>([](CRes& r) { Mark(r.Symbol); }), 174, Kind::Symbol},
        {"actuals fill", Made<CActuals>([](CActuals& a) { Mark(a.FillForWrite()); }), 8, Kind::Fill},
        {"snapshot target line", Made<CProgressInfo>([](CProgressInfo& p) { Mark(p.TgtLine); }), 12, Kind::Line},
        {"pole space line", Made<CPoleSpace>([](CPoleSpace& p) { Mark(p.Line); }), 20, Kind::Line},
        {"resource bar", Made<CResourcePool>([](CResourcePool& p) { Mark(p.Bar); }), 154, Kind::Fill},
        {"resource font", Made<CResourcePool>([](CResourcePool& p) { Mark(p.Font); }), 155, Kind::Text},
        {"resource symbol", Made<CResourcePool>([](CResourcePool& p) { Mark(p.Symbol); }), 158, Kind::Symbol},
        // No style behind these numbers.
        {"task 9999", Made<CTask>([](CTask& t) { Mark(t.FillForWrite()); }), 9999, Kind::None},
        {"task name", Made<CTask>([](CTask& t) { t.Name = L"Walls"; }), 14, Kind::None},
        {"week task kind 17", Made<CWeekTask>([](CWeekTask& w) { Mark(w.Bar); }), 17, Kind::None},
        {"task pool kind 17", Made<CTaskPool>([](CTaskPool& p) { Mark(p.Bar); }), 17, Kind::None},
    };
    const RectF cell{10, 10, 100, 30};
    for (const SampleCase& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<CBaseData> object = k.make();
        Canvas c(120, 50);
        int width = -1;
        {
            BaseGraphics g(c.DC());
            width = DrawModelFieldSample(*object, g, k.field, cell);
        }
        wxImage img = c.Image();
        switch (k.kind) {
            case Kind::Fill:
                EXPECT_EQ(width, 100);
                // Inset 4 on every side, its outline on the inset edge.
                EXPECT_TRUE(NearColour(img, 60, 25, kFillGreen, 10));
                EXPECT_TRUE(NearColour(img, 14, 25, kOutlinePurple, 60));
                EXPECT_TRUE(NearColour(img, 60, 14, kOutlinePurple, 60));
                EXPECT_TRUE(NearColour(img, 12, 25, kWhite, 0));
                EXPECT_TRUE(NearColour(img, 60, 12, kWhite, 0));
                EXPECT_TRUE(NearColour(img, 109, 25, kWhite, 0));
                break;
            case Kind::Line:
                EXPECT_EQ(width, 100);
                // Mid-height from x + 4 to x + w - 8.
                EXPECT_TRUE(NearColour(img, 20, 25, kLineRed, 40));
                EXPECT_TRUE(NearColour(img, 98, 25, kLineRed, 40));
                EXPECT_TRUE(NearColour(img, 11, 25, kWhite, 0));
                EXPECT_TRUE(NearColour(img, 106, 25, kWhite, 0));
                EXPECT_TRUE(NearColour(img, 60, 14, kWhite, 0));
                break;
            case Kind::Text:
                EXPECT_GT(width, 0);
                EXPECT_TRUE(AnyNear(img, cell, kTextBlue, 60));
                EXPECT_FALSE(AnyNear(img, RectF{0, 0, 10, 50}, kTextBlue, 60));
                break;
            case Kind::Symbol:
                EXPECT_EQ(width, 1);
                EXPECT_TRUE(AnyNear(img, cell, kSymbolOrange, 60));
                break;
            case Kind::None:
                EXPECT_EQ(width, 0);
                for (int y = 0; y < 50; y += 3)
                    for (int x = 0; x < 120; x += 3) ASSERT_TRUE(NearColour(img, x, y, kWhite, 0));
                break;
        }
        if (std::string(k.name) == "week task bar") KeepScreenshot(img, "sample-week-task-bar");
    }
}

// Painting a task that has no block of its own reads the defaults and
// leaves the task as small as it was.
TEST(ModelSamples, PaintingATaskMakesNoSideBlock) {
    CTask task;
    ASSERT_FALSE(task.HasExtra());
    Canvas c(120, 50);
    {
        BaseGraphics g(c.DC());
        for (int field : {8, 17, 18, 19, 332, 473}) DrawModelFieldSample(task, g, field, RectF{10, 10, 100, 30});
    }
    EXPECT_NE(task.ReadTextStyle(), nullptr);
    EXPECT_NE(task.ReadLineStyle(), nullptr);
    EXPECT_NE(task.ReadFillStyle(), nullptr);
    EXPECT_NE(task.ReadStyleObject(), nullptr);
    CStyleRecord record;
    task.GetStyle(record, 1);
    EXPECT_FALSE(task.HasExtra());
    // A write still makes it.
    ASSERT_TRUE(task.SetFieldStyle(19, CLine{}));
    EXPECT_TRUE(task.HasExtra());
}

// The late-start symbol of the status cell: drawn when the start lies before
// the status date and the task has not started; always answered 1.
TEST(ModelSamples, TheStatusCellShowsTheLateStartSymbol) {
    const TimeValue status = TIME::MakeTime(2026, 6, 10, 8, 0, 0);
    const TimeValue before = status - 86400, after = status + 86400;
    struct Case {
        const char* name;
        TimeValue planStart, lateStart, actStart;
        bool alap, inProject, drawn;
    };
    const Case cases[] = {
        {"starts before, not started", before, after, 0, false, true, true},
        {"starts before, started", before, after, before, false, true, false},
        {"starts after", after, before, 0, false, true, false},
        {"as late as possible, late start before", after, before, 0, true, true, true},
        {"as late as possible, late start after", before, after, 0, true, true, false},
        {"outside a project", before, after, 0, false, false, false},
    };
    CVexoData& options = Options();
    const CDrawingSymbol kept = options.DefaultSymbol;
    options.DefaultSymbol.Shape = 0;
    options.DefaultSymbol.Color = kSymbolOrange;
    options.DefaultSymbol.LineWidth = 3;
    options.DefaultSymbol.Size = 14;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CVexoDocBase doc;
        auto* project = new CProject;
        doc.AddProject(project);
        project->StatusTime = status;
        CTask loose;
        CTask* task = &loose;
        if (k.inProject) {
            task = static_cast<CTask*>(project->Tasks.NewElement());
            project->Tasks.InsertTask(task, nullptr, project->Tasks.GetLastRoot(), false, false);
        }
        task->Plan.Start = k.planStart;
        task->LateStart = k.lateStart;
        task->EditAct().Start = k.actStart;
        task->ALAP = k.alap ? 1 : 0;
        Canvas c(60, 40);
        int width = -1;
        {
            BaseGraphics g(c.DC());
            width = DrawModelFieldSample(*task, g, 473, RectF{10, 5, 30, 30});
        }
        wxImage img = c.Image();
        EXPECT_EQ(width, 1);
        EXPECT_EQ(AnyNear(img, RectF{0, 0, 60, 40}, kSymbolOrange, 60), k.drawn);
        if (k.drawn && !k.alap) KeepScreenshot(img, "late-start-symbol");
    }
    options.DefaultSymbol = kept;
}

}  // namespace

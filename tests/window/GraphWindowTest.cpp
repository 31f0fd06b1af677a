// The graph view in the real program on the sample: the Graph tab of the
// resource part, the palette button's popup and its first preset give a bar
// per week at the week's place on the shared time axis, as high as the
// resources' planned hours of that week, and the step line of their
// available hours; the time scroll bar moves the bars with the axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Resources.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test::window {
namespace {

struct GraphArea {
    float x = 0, y = 0, w = 0, h = 0;
    double lower = 0, upper = 0;
    bool segment = false;
};

struct GraphState {
    bool shown = false;
    std::vector<std::pair<int, int>> fields;  // number, kind
    Rect palette;
    std::vector<GraphArea> areas;
};

GraphState AskGraph(Program& lumora, int part) {
    GraphState g;
    for (const std::string& line : lumora.Ask("graph " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "graph") {
            g.shown = line.find("shown=1") != std::string::npos;
        } else if (word == "field") {
            int number = 0;
            std::string kind;
            in >> number >> kind;
            g.fields.emplace_back(number, std::stoi(kind.substr(5)));
        } else if (word == "palette") {
            in >> g.palette.x >> g.palette.y >> g.palette.w >> g.palette.h;
        } else if (word == "area") {
            GraphArea a;
            int segment = 0;
            in >> a.x >> a.y >> a.w >> a.h >> a.lower >> a.upper >> segment;
            a.segment = segment != 0;
            g.areas.push_back(a);
        }
    }
    return g;
}

// The planned hours (field 26) of every resource of the document over a
// week, from the assignments' own values.
double PlannedHours(CVexoDoc& doc, TimeValue from, TimeValue to) {
    const int field = CResourcePool::AssignmentFieldOf(26);
    double sum = 0, out = 0;
    for (CBaseData* d : doc.ResourcePools()) {
        auto* pool = dynamic_cast<CResourcePool*>(d);
        if (!pool) continue;
        for (CBaseData* e : pool->Assignments)
            if (auto* a = dynamic_cast<CRes*>(e)) sum += a->GetValueInPeriod(field < 0 ? 26 : field, out, from, to, nullptr);
    }
    return sum;
}

bool IsWhite(Rgb c) { return c.r > 245 && c.g > 245 && c.b > 245; }

TEST(GraphWindow, ThePresetDrawsTheResourcesWeeklyHoursOnTheTimeAxis) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph");
    const fs::path file = lumora.CopyOfSample();
    {
        // Saved once by the program, the sample holds its window's view.
        Program first(screen, "graph-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    {
        // The sample's view shows its tasks in a Gantt chart over its
        // resources in the Gantt kind.
        ASSERT_FALSE(doc->Views.empty());
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->ViewPartCount = 2;
        view->PartTop = {5, 455, 0, 0, 0};
        view->PartHeight = {445, 400, 0, 0, 0};
        view->LastClientHeight = 860;
        view->GetViewPart(0)->DataType = 1;
        view->GetViewPart(0)->ViewKind = 1;
        CVexoViewPart* resources = view->GetViewPart(1);
        resources->DataType = 4;
        resources->ViewKind = 1;
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));

    std::vector<PartInfo> parts = lumora.Parts();
    int resourcePart = -1;
    for (const PartInfo& p : parts)
        if (p.type == 4 && resourcePart < 0) resourcePart = p.index;
    ASSERT_GE(resourcePart, 0) << "the sample shows a resource part";
    const PartInfo part = lumora.Part(resourcePart);

    // The Graph tab of the resource part.
    const std::wstring caption = LoadResText(717);
    auto tab = lumora.FindWindow("PartTab", caption,
                                 [&](const WindowInfo& w) {
                                     return w.rect.Inside(part.rect) && w.rect.y > part.rect.y + part.rect.h / 2;
                                 });
    ASSERT_TRUE(tab) << "the Graph tab";
    EXPECT_TRUE(tab->enabled);
    lumora.Screenshot("graph-0-parts");
    lumora.Click(tab->rect.Centre());
    lumora.Screenshot("graph-1-tab");
    EXPECT_EQ(lumora.Part(resourcePart).kind, 4);
    GraphState graph = AskGraph(lumora, resourcePart);
    ASSERT_TRUE(graph.shown);
    ASSERT_GT(graph.palette.w, 0) << "the palette button";
    lumora.Screenshot("graph-1-tab");

    // The palette popup: its first entry is the preset menu, whose first
    // entry is planned hours as bars with the available hours as a line.
    lumora.Click(graph.palette.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    lumora.Key("Right");
    lumora.Key("Return");
    lumora.Sync();
    graph = AskGraph(lumora, resourcePart);
    ASSERT_EQ(graph.fields, (std::vector<std::pair<int, int>>{{26, 0}, {161, 1}}));
    const Image shot = lumora.Screenshot("graph-2-preset");

    // A bar per week (the even areas; the odd ones are the line's steps)
    // at the x of its week's start, as high as the week's planned hours
    // by the model; the line of the available hours is drawn in red.
    const PartInfo shown = lumora.Part(resourcePart);
    int lines = 0, loadedWeeks = 0;
    for (size_t k = 0; k + 1 < graph.areas.size(); k += 2) {
        const GraphArea& bar = graph.areas[k];
        const GraphArea& line = graph.areas[k + 1];
        const int x = static_cast<int>(bar.x + bar.w / 2);
        if (bar.w < 4 || bar.x < shown.chart.x || x >= shown.chart.Right()) continue;
        const int64_t start = lumora.TimeAt(resourcePart, static_cast<int>(std::lround(bar.x)) + 1);
        const TimeValue week = TIME::StartOfWeek(start);
        EXPECT_NEAR(lumora.XOf(resourcePart, week), bar.x, 1.5) << "week " << week;
        const double hours = PlannedHours(*doc, week, week + 7 * 86400 - 1);
        EXPECT_NEAR(bar.upper, hours, 0.01) << "week " << week;
        if (hours > 0) ++loadedWeeks;
        EXPECT_DOUBLE_EQ(bar.lower, 0);
        if (hours > 0 && bar.h > 6) {
            EXPECT_FALSE(IsWhite(shot.At(x, static_cast<int>(bar.y + bar.h / 2)))) << "the bar of week " << week;
        }
        EXPECT_NEAR(line.x, bar.x, 0.5);
        if (line.upper > 0) {
            const Rgb c = shot.At(x, static_cast<int>(std::lround(line.y)));
            EXPECT_GT(c.r, 200) << "the line of week " << week;
            EXPECT_LT(c.g, 80) << "the line of week " << week;
            ++lines;
        }
    }
    EXPECT_GT(lines, 0) << "the available hours are on the screen";
    EXPECT_GT(loadedWeeks, 0) << "the planned hours are on the screen";

    // The task bars of the Gantt part above stand at the x that the graph
    // gives their start: one time axis for both parts.
    int ganttPart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 1 && p.kind == 1 && ganttPart < 0) ganttPart = p.index;
    ASSERT_GE(ganttPart, 0) << "the Gantt part above";
    auto alignedBars = [&](const Image& picture) {
        const PartInfo gantt = lumora.Part(ganttPart);
        int checked = 0;
        for (const Bar& b : gantt.bars) {
            if (b.x0 < gantt.chart.x + 2 || b.x0 > gantt.chart.Right() - 4 || b.h < 4) continue;
            EXPECT_NEAR(b.x0, lumora.XOf(resourcePart, b.start), 1.0) << "the bar of row " << b.row;
            // Its pixels where it is said to stand.
            EXPECT_FALSE(IsWhite(picture.At(static_cast<int>(b.x0) + 2, b.MidY()))) << "the bar of row " << b.row;
            ++checked;
        }
        return checked;
    };
    EXPECT_GT(alignedBars(shot), 0) << "task bars on the screen";

    // Panning the time axis (a left drag over the chart) moves the bars
    // with it: a week of the new range has its bar, once, at its new x.
    auto barsAt = [&](const GraphState& g, float x) {
        int found = 0;
        for (size_t k = 0; k < g.areas.size(); k += 2)
            if (std::abs(g.areas[k].x - x) < 1.5f) ++found;
        return found;
    };
    const Program::Range before = lumora.ViewRange();
    const int y = shown.chart.y + shown.chart.h / 3;
    lumora.Drag({shown.chart.x + 500, y}, {shown.chart.x + 300, y}, 10);
    const Program::Range moved = lumora.ViewRange();
    EXPECT_GT(moved.start, before.start) << "the range moved forward";
    const TimeValue week = TIME::StartOfWeek(moved.start + moved.Span() / 2);
    const float x = lumora.XOf(resourcePart, week);
    EXPECT_GT(x, shown.chart.x);
    EXPECT_LT(x, shown.chart.Right());
    const GraphState after = AskGraph(lumora, resourcePart);
    EXPECT_EQ(barsAt(after, x), 1) << "the week's bar at its new x";
    EXPECT_EQ(barsAt(graph, x), 0) << "where no bar stood before";
    EXPECT_GT(alignedBars(lumora.Screenshot("graph-3-scrolled")), 0);

    // The time scroll bar under the graph moves both parts: its thumb
    // dragged a little to the right gives a later range to the graph and
    // to the Gantt part above, which both paint it.
    const PartInfo below = lumora.Part(resourcePart);
    auto bar = lumora.FindWindow("wxScrollBar", {}, [&](const WindowInfo& w) {
        return w.rect.w > w.rect.h && w.rect.Inside(below.rect) && w.rect.x >= below.chart.x - 40;
    });
    ASSERT_TRUE(bar) << "the time scroll bar";
    const Image still = lumora.Screenshot("graph-4-before-scroll-bar");
    const int barY = bar->rect.y + bar->rect.h / 2;
    auto brightness = [&](int x) {
        const Rgb c = still.At(x, barY);
        return c.r + c.g + c.b;
    };
    int darkest = 3 * 255, lightest = 0;
    for (int x = bar->rect.x; x < bar->rect.Right(); ++x) {
        darkest = std::min(darkest, brightness(x));
        lightest = std::max(lightest, brightness(x));
    }
    int thumbFrom = -1, thumbTo = -1;
    for (int x = bar->rect.x; x < bar->rect.Right(); ++x)
        if (brightness(x) < (darkest + lightest) / 2) {
            if (thumbFrom < 0) thumbFrom = x;
            thumbTo = x;
        }
    ASSERT_GE(thumbFrom, 0) << "the thumb of the time scroll bar";
    const int thumb = (thumbFrom + thumbTo) / 2;
    lumora.Drag({thumb, barY}, {thumb + 4, barY}, 4);
    lumora.Sync();
    const Program::Range scrolled = lumora.ViewRange();
    EXPECT_GT(scrolled.start, moved.start) << "the scroll bar moved the range forward";
    EXPECT_EQ(scrolled.Span(), moved.Span());
    const TimeValue later = TIME::StartOfWeek(scrolled.start + scrolled.Span() / 2);
    EXPECT_NEAR(lumora.XOf(ganttPart, later), lumora.XOf(resourcePart, later), 1.0);
    // Both parts painted the new range: their time axes changed on the
    // screen.
    const Image shifted = lumora.Screenshot("graph-5-scroll-bar");
    auto axisChanged = [&](int part) {
        const PartInfo p = lumora.Part(part);
        int changed = 0;
        for (int x = p.chart.x + 2; x < p.chart.Right() - 2; x += 3)
            for (int y = p.chart.y + 2; y < p.chart.y + 30; y += 3) {
                const Rgb a = still.At(x, y), b = shifted.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
            }
        return changed;
    };
    EXPECT_GT(axisChanged(ganttPart), 20) << "the Gantt part followed the scroll bar";
    EXPECT_GT(axisChanged(resourcePart), 20) << "the graph followed the scroll bar";
}

// A part of a new document switched to resources takes the graph of the
// base document's resource view: the planned hours as bars and the
// available hours as a line, with no preset chosen.
// The View tab's Presets button holds the items of the view window the
// planner works in: under the resources' graph, the graph's presets; the
// first one chosen there replaces the series in one step, as the palette's
// does.
TEST(GraphWindow, TheViewMenuButtonHoldsTheGraphsPresetsAndOneChosenIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-view-menu");
    const fs::path file = lumora.CopyOfSample();
    {
        Program first(screen, "graph-view-menu-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    {
        // Tasks above, resources below, both in the Gantt kind.
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_FALSE(doc->Views.empty());
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->ViewPartCount = 2;
        view->PartTop = {5, 455, 0, 0, 0};
        view->PartHeight = {445, 400, 0, 0, 0};
        view->LastClientHeight = 860;
        view->GetViewPart(0)->DataType = 1;
        view->GetViewPart(0)->ViewKind = 1;
        view->GetViewPart(1)->DataType = 4;
        view->GetViewPart(1)->ViewKind = 1;
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    int resourcePart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 4 && resourcePart < 0) resourcePart = p.index;
    ASSERT_GE(resourcePart, 0);
    const PartInfo part = lumora.Part(resourcePart);
    auto tab = lumora.FindWindow("PartTab", LoadResText(717), [&](const WindowInfo& w) {
        return w.rect.Inside(part.rect) && w.rect.y > part.rect.y + part.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Graph tab";
    lumora.Click(tab->rect.Centre());
    ASSERT_EQ(lumora.Part(resourcePart).kind, 4);
    // The resources' table takes the focus: the button follows its part.
    const PartInfo shown = lumora.Part(resourcePart);
    ASSERT_FALSE(shown.rows.empty());
    lumora.Click({shown.grid.x + 20, shown.rows.front().MidY()});
    const GraphState before = AskGraph(lumora, resourcePart);
    ASSERT_TRUE(before.shown);

    auto ribbonElement = [&](const std::string& kind, int id, const std::wstring& label) -> std::optional<RibbonElement> {
        for (const RibbonElement& e : lumora.Ribbon())
            if (e.kind == kind && (label.empty() ? e.id == id : e.label == label) && e.rect.w > 0) return e;
        return std::nullopt;
    };
    const auto viewTab = ribbonElement("tab", 0, LoadResText(594));
    ASSERT_TRUE(viewTab) << "the View tab";
    lumora.Click(viewTab->rect.Centre());
    lumora.Sync();
    constexpr int kPresets = 34526;
    const auto presets = ribbonElement("button", kPresets, {});
    ASSERT_TRUE(presets) << "the Presets button";
    EXPECT_TRUE(presets->enabled);
    const int undo = lumora.State().undo;
    lumora.Click(presets->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu()) << "the button's menu";
    lumora.Screenshot("graph-view-menu-open");
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_TRUE(WaitUntil([&] { return AskGraph(lumora, resourcePart).fields != before.fields; }));
    EXPECT_EQ(AskGraph(lumora, resourcePart).fields, (std::vector<std::pair<int, int>>{{26, 0}, {161, 1}}));
    EXPECT_EQ(lumora.State().undo, undo + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(GraphWindow, APartSwitchedToResourcesTakesTheBaseDocumentsHoursGraph) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-base");
    ASSERT_TRUE(lumora.Start());
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.type, 1);
    const auto button = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(button) << "the data-type button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    // Resources are the fifth entry: projects, tasks, assignments, task
    // pools, resources.
    for (int k = 0; k < 5; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).type == 4; })) << "the part shows resources";
    part = lumora.Part(0);
    const auto tab = lumora.FindWindow("PartTab", LoadResText(717), [&](const WindowInfo& w) {
        return w.rect.Inside(part.rect) && w.rect.y > part.rect.y + part.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Graph tab";
    lumora.Click(tab->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).kind == 4; })) << "the graph shows";
    const GraphState graph = AskGraph(lumora, 0);
    EXPECT_TRUE(graph.shown);
    EXPECT_EQ(graph.fields, (std::vector<std::pair<int, int>>{{26, 0}, {161, 1}}));
    lumora.Screenshot("graph-base-resources");
    lumora.Kill();
}

// The sample as it comes, its part switched to resources and its Graph tab
// clicked: each week's planned-hours bar is as high as the working hours
// that the sample's tasks spend in that week (one crew each), drawn where
// there is a load, beside the line of the available hours.
TEST(GraphWindow, TheSamplesResourceGraphShowsThePlannedLoadOfItsTasks) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-sample-load");
    const fs::path file = lumora.CopyOfSample();
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const auto button = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(button) << "the data-type button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 5; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).type == 4; })) << "the part shows resources";
    part = lumora.Part(0);
    const auto tab = lumora.FindWindow("PartTab", LoadResText(717), [&](const WindowInfo& w) {
        return w.rect.Inside(part.rect) && w.rect.y > part.rect.y + part.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Graph tab";
    lumora.Click(tab->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).kind == 4; })) << "the graph shows";
    const Image shot = lumora.Screenshot("graph-sample-load");
    const GraphState graph = AskGraph(lumora, 0);
    ASSERT_EQ(graph.fields, (std::vector<std::pair<int, int>>{{26, 0}, {161, 1}}));

    // The series' drawn weeks: field, rectangle, value and start.
    struct Week {
        float x, y, w, h;
        double value;
        TimeValue start;
    };
    std::vector<Week> weeks;
    for (const std::string& line : lumora.Ask("graph 0")) {
        std::istringstream in(line);
        std::string word;
        int field = -1;
        Week w{};
        if (in >> word >> field >> w.x >> w.y >> w.w >> w.h >> w.value >> w.start && word == "period" && field == 0)
            weeks.push_back(w);
    }
    ASSERT_GE(weeks.size(), 3u) << "weeks on the screen";
    CProject* project = doc->GetProject(-1);
    ASSERT_NE(project, nullptr);
    const CCalendar* calendar = doc->Calendars().GetCalendar(0);
    ASSERT_NE(calendar, nullptr);
    int loaded = 0;
    for (const Week& w : weeks) {
        SCOPED_TRACE("week of " + std::to_string(w.start));
        double hours = 0;
        for (CBaseData* d : project->Tasks) {
            const TimeValue from = std::max(d->GetStart(), w.start);
            const TimeValue to = std::min(d->GetFinish(), w.start + 7 * 86400 - 1);
            if (to > from) hours += static_cast<double>(calendar->GetWorkTime(from, to)) / 3600.0;
        }
        EXPECT_NEAR(w.value, hours, 0.01);
        if (hours <= 0 || w.h < 6) continue;
        ++loaded;
        // The bar's pixels: not the chart's white.
        EXPECT_FALSE(IsWhite(shot.At(static_cast<int>(w.x + w.w / 2), static_cast<int>(w.y + w.h / 2))));
    }
    EXPECT_GE(loaded, 2) << "weeks with a planned load on the screen";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

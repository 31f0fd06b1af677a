// The graph of the sample's task part answers its menus: with two bar
// series of the planned amounts, the chart's menu sets the bars side by side
// (each half a period wide), the second series' button popup filters it to
// the tasks whose first text is "A", and Ctrl+Z takes the side-by-side step
// back. A click on a bar picks its value for the part that follows the
// graph's part.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "AppMenuFiles.h"
#include "Popups.h"
#include "ProbeWaits.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test::window {
namespace {

struct Period {
    int field = 0;
    float x = 0, y = 0, w = 0, h = 0;
    double value = 0;
    int64_t start = 0;
};

struct MenuItem {
    std::string path;
    int id = 0;
    std::string label;
};

struct GraphState {
    bool shown = false, sideBySide = false;
    int cumulative = 0;
    std::vector<int> fields;
    Rect palette, fieldsButton;
    std::vector<Period> periods;
    std::vector<std::pair<Rect, std::string>> buttons;
    std::vector<std::string> filters;  // "field kind list text"
    std::vector<MenuItem> menu;
    int tipField = -1, tipItem = -1;
    std::string tip;  // the tooltip's labels, each followed by "|"
};

std::string LabelOf(const std::string& line) {
    const size_t at = line.find("label=\"");
    if (at == std::string::npos) return {};
    std::string out;
    for (size_t k = at + 7; k < line.size() && line[k] != '"'; ++k) {
        if (line[k] == '\\' && k + 1 < line.size()) ++k;
        out += line[k];
    }
    return out;
}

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
            in >> number;
            g.fields.push_back(number);
        } else if (word == "palette") {
            in >> g.palette.x >> g.palette.y >> g.palette.w >> g.palette.h;
        } else if (word == "fields") {
            in >> g.fieldsButton.x >> g.fieldsButton.y >> g.fieldsButton.w >> g.fieldsButton.h;
        } else if (word == "switches") {
            g.sideBySide = line.find("sidebyside=1") != std::string::npos;
            const size_t at = line.find("cumulative=");
            if (at != std::string::npos) g.cumulative = std::atoi(line.c_str() + at + 11);
        } else if (word == "period") {
            Period p;
            in >> p.field >> p.x >> p.y >> p.w >> p.h >> p.value >> p.start;
            g.periods.push_back(p);
        } else if (word == "button") {
            int index = 0;
            Rect r;
            in >> index >> r.x >> r.y >> r.w >> r.h;
            g.buttons.emplace_back(r, LabelOf(line));
        } else if (word == "filter") {
            std::string rest;
            std::getline(in, rest);
            g.filters.push_back(rest);
        } else if (word == "tip") {
            in >> g.tipField >> g.tipItem;
            g.tip = LabelOf(line);
        } else if (word == "menu") {
            MenuItem m;
            in >> m.path >> m.id;
            m.label = LabelOf(line);
            g.menu.push_back(m);
        }
    }
    return g;
}

// Walks to a menu item by its path of positions among the enabled items:
// Down to the top-level item, Right into each submenu (its first item is
// then selected), Down within it, Return.
void ChooseMenuPath(Program& lumora, const std::string& path) {
    std::vector<int> steps;
    std::istringstream in(path);
    for (std::string part; std::getline(in, part, '/');) steps.push_back(std::stoi(part));
    for (size_t level = 0; level < steps.size(); ++level) {
        const int downs = level == 0 ? steps[level] + 1 : steps[level];
        for (int k = 0; k < downs; ++k) lumora.Key("Down");
        if (level + 1 < steps.size()) lumora.Key("Right");
    }
    lumora.Key("Return");
    lumora.Sync();
}

const MenuItem* FindItem(const GraphState& g, int id, const std::string& label = {}) {
    for (const MenuItem& m : g.menu)
        if ((id == 0 || m.id == id) && (label.empty() || m.label == label)) return &m;
    return nullptr;
}

// The planned amount of a task.
constexpr int kField = 53;

// The Graph tab of a part.
void ClickGraphTab(Program& lumora, const PartInfo& part) {
    auto tab = lumora.FindWindow("PartTab", LoadResText(717), [&](const WindowInfo& w) {
        return w.rect.Inside(part.rect) && w.rect.y > part.rect.y + part.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Graph tab";
    lumora.Click(tab->rect.Centre());
}

// The palette's preset of the planned amounts as bars; the graph after it.
void ChoosePlannedAmounts(Program& lumora, int part, GraphState& graph) {
    ASSERT_GT(graph.palette.w, 0);
    lumora.Click(graph.palette.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    graph = AskGraph(lumora, part);
    const MenuItem* preset = FindItem(graph, 14208);
    ASSERT_NE(preset, nullptr) << "the planned amounts' preset";
    ChooseMenuPath(lumora, preset->path);
    graph = AskGraph(lumora, part);
}

bool IsWhite(Rgb c) { return c.r > 245 && c.g > 245 && c.b > 245; }

// Saved once by the program, the sample holds its window's view.
void SaveOnceInTheProgram(Screen& screen, const fs::path& file, const std::string& name) {
    Program first(screen, name);
    ASSERT_TRUE(first.Start(file));
    ASSERT_TRUE(first.Save());
    first.Close();
}

TEST(GraphCommandsWindow, SideBySideFromTheMenuThenAValueFilterFromTheSecondButton) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-commands");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_NO_FATAL_FAILURE(SaveOnceInTheProgram(screen, file, "graph-commands-first"));
    std::map<int, std::wstring> textOf;  // task id -> its first text
    {
        // The tasks of the first building get "A", the others "B".
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject* project = doc->GetProject(0);
        ASSERT_NE(project, nullptr);
        int k = 0;
        for (CBaseData* d : project->Tasks) {
            auto* t = dynamic_cast<CTask*>(d);
            if (!t || t->HasChildren()) continue;
            std::wstring text = k++ < 9 ? L"A" : L"B";
            t->SetFieldText(207, text);
            textOf[t->Id] = text;
        }
        ASSERT_GT(k, 9);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    int taskPart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 1 && taskPart < 0) taskPart = p.index;
    ASSERT_GE(taskPart, 0);
    const PartInfo part = lumora.Part(taskPart);
    const Program::Range range = lumora.ViewRange();

    // The Graph tab, then bars of the planned hours from the palette's first
    // preset and a second bar series from the fields button.
    ASSERT_NO_FATAL_FAILURE(ClickGraphTab(lumora, part));
    GraphState graph = AskGraph(lumora, taskPart);
    ASSERT_TRUE(graph.shown);
    // The graph keeps the chart's range: the shared axis.
    const Program::Range shownRange = lumora.ViewRange();
    EXPECT_EQ(shownRange.start, range.start);
    EXPECT_EQ(shownRange.end, range.end);
    ASSERT_NO_FATAL_FAILURE(ChoosePlannedAmounts(lumora, taskPart, graph));
    ASSERT_EQ(graph.fields, std::vector<int>{kField});
    // The first button's popup adds the field a second time.
    ASSERT_EQ(graph.buttons.size(), 1u);
    lumora.Click(graph.buttons[0].first.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    graph = AskGraph(lumora, taskPart);
    const MenuItem* add = FindItem(graph, 10000 + kField);
    ASSERT_NE(add, nullptr);
    ChooseMenuPath(lumora, add->path);
    graph = AskGraph(lumora, taskPart);
    ASSERT_EQ(graph.fields, (std::vector<int>{kField, kField}));
    lumora.Screenshot("graph-commands-1-two-series");

    // The chart's menu: bars side by side.
    const int y = part.chart.y + part.chart.h / 2;
    lumora.Click({part.chart.x + part.chart.w / 2, y}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    graph = AskGraph(lumora, taskPart);
    const MenuItem* sideBySide = FindItem(graph, 34275);
    ASSERT_NE(sideBySide, nullptr) << "the menu offers side by side";
    lumora.Screenshot("graph-commands-2-menu");
    ChooseMenuPath(lumora, sideBySide->path);
    graph = AskGraph(lumora, taskPart);
    EXPECT_TRUE(graph.sideBySide);

    // Each period's two bars share it: each half as wide, side by side.
    std::map<int64_t, std::vector<Period>> byStart;
    for (const Period& p : graph.periods) byStart[p.start].push_back(p);
    int pairs = 0;
    for (const auto& [start, ps] : byStart) {
        if (ps.size() != 2) continue;
        const Period& a = ps[0].field == 0 ? ps[0] : ps[1];
        const Period& b = ps[0].field == 0 ? ps[1] : ps[0];
        const float periodWidth = lumora.XOf(taskPart, start + 7 * 86400) - lumora.XOf(taskPart, start);
        if (periodWidth < 8) continue;
        EXPECT_NEAR(a.w, b.w, 0.5);
        EXPECT_NEAR(b.x, a.x + a.w, 0.5);
        ++pairs;
    }
    EXPECT_GT(pairs, 0) << "periods with both bars";
    lumora.Screenshot("graph-commands-3-side-by-side");

    // The second series' button: its popup's project value lists hold "A".
    ASSERT_EQ(graph.buttons.size(), 2u);
    lumora.Click(graph.buttons[1].first.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    graph = AskGraph(lumora, taskPart);
    const MenuItem* a = FindItem(graph, 0, "A");
    ASSERT_NE(a, nullptr) << "the value A in the popup";
    EXPECT_GE(a->id, 36000);
    EXPECT_LT(a->id, 39000);
    lumora.Screenshot("graph-commands-4-popup");
    ChooseMenuPath(lumora, a->path);
    graph = AskGraph(lumora, taskPart);
    ASSERT_EQ(graph.filters.size(), 1u);
    EXPECT_NE(graph.filters[0].find("\"A\""), std::string::npos);
    ASSERT_EQ(graph.buttons.size(), 2u);
    EXPECT_EQ(graph.buttons[1].second.rfind("A ", 0), 0u) << graph.buttons[1].second;
    const Image shot = lumora.Screenshot("graph-commands-5-filtered");

    // The second series holds only A's tasks: never more than the first,
    // less where B's tasks work, and its bars are drawn.
    auto doc = ReadDocument(file);
    double total = 0, totalA = 0, seriesA = 0, seriesAll = 0;
    for (CBaseData* d : doc->GetProject(0)->Tasks) {
        auto* t = dynamic_cast<CTask*>(d);
        if (!t || t->HasChildren()) continue;
        double v = 0;
        t->GetFieldValue(kField, &v);
        total += v;
        if (textOf[t->Id] == L"A") totalA += v;
    }
    ASSERT_GT(totalA, 0);
    ASSERT_LT(totalA, total);
    int drawn = 0;
    for (const Period& p : graph.periods) {
        (p.field == 0 ? seriesAll : seriesA) += p.value;
        if (p.field != 1 || p.value <= 0 || p.h < 6 || p.w < 4) continue;
        const int x = static_cast<int>(p.x + p.w / 2);
        if (x < part.chart.x || x >= part.chart.Right()) continue;
        EXPECT_FALSE(IsWhite(shot.At(x, static_cast<int>(p.y + p.h / 2))));
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_LT(seriesA, seriesAll);
    // Over the whole document the series add up to the tasks' hours.
    EXPECT_NEAR(seriesA, totalA, 0.01 * totalA);
    EXPECT_NEAR(seriesAll, total, 0.01 * total);

    // Ctrl+Z takes the side-by-side step back.
    lumora.Key("ctrl+z");
    lumora.Sync();
    graph = AskGraph(lumora, taskPart);
    EXPECT_FALSE(graph.sideBySide);
    lumora.Screenshot("graph-commands-6-undone");

    // The View ribbon's running sums act on the graph last pressed: the
    // first series then climbs to the whole of the tasks' hours.
    lumora.Click({part.chart.x + part.chart.w / 2, y});
    lumora.Click(lumora.RibbonTab(LoadResText(594)).rect.Centre());
    lumora.Sync();
    auto sums = [&]() -> std::optional<RibbonElement> {
        for (const RibbonElement& e : lumora.Ribbon())
            if (e.kind == "button" && e.id == 7100) return e;
        return std::nullopt;
    };
    std::optional<RibbonElement> button = sums();
    ASSERT_TRUE(button) << "the ribbon's running sums";
    EXPECT_TRUE(button->enabled);
    EXPECT_FALSE(button->checked);
    lumora.Click(button->rect.Centre());
    lumora.Sync();
    graph = AskGraph(lumora, taskPart);
    EXPECT_EQ(graph.cumulative, 1);
    button = sums();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->checked);
    std::map<int64_t, double> running;
    for (const Period& p : graph.periods)
        if (p.field == 0) running[p.start] = p.value;
    ASSERT_GT(running.size(), 2u);
    double last = 0;
    for (const auto& [start, v] : running) {
        EXPECT_GE(v, last - 1e-6) << "running sums never fall";
        last = v;
    }
    EXPECT_NEAR(last, total, 0.01 * total);
    lumora.Screenshot("graph-commands-7-running-sums");
    EXPECT_TRUE(lumora.Save());
}


// The program on a copy of the sample, its task part's graph showing the
// planned amounts as bars.
void StartOnPlannedAmounts(Program& lumora, int& taskPart, PartInfo& part, GraphState& graph,
                           fs::path* opened = nullptr) {
    const fs::path file = lumora.CopyOfSample();
    if (opened) *opened = file;
    ASSERT_TRUE(lumora.Start(file));
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 1 && taskPart < 0) taskPart = p.index;
    ASSERT_GE(taskPart, 0);
    part = lumora.Part(taskPart);
    ASSERT_NO_FATAL_FAILURE(ClickGraphTab(lumora, part));
    graph = AskGraph(lumora, taskPart);
    ASSERT_TRUE(graph.shown);
    ASSERT_NO_FATAL_FAILURE(ChoosePlannedAmounts(lumora, taskPart, graph));
}

// The mouse over the sample's task graph: the pointer resting on a bar
// names the bar's tasks in its tooltip, and a drag in the header band from a
// later to an earlier time makes the visible range run between the two.
TEST(GraphCommandsWindow, ABarsTooltipNamesItsTasksAndAHeaderDragSetsTheRange) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-mouse");
    int taskPart = -1;
    PartInfo part;
    GraphState graph;
    ASSERT_NO_FATAL_FAILURE(StartOnPlannedAmounts(lumora, taskPart, part, graph));
    ASSERT_EQ(graph.fields, std::vector<int>{kField});

    // The tallest shown bar: the pointer rests on it.
    const Period* bar = nullptr;
    for (const Period& p : graph.periods) {
        const float x = p.x + p.w / 2;
        if (p.value > 0 && p.w >= 6 && p.h >= 10 && x > part.chart.x && x < part.chart.Right() &&
            (!bar || p.h > bar->h))
            bar = &p;
    }
    ASSERT_NE(bar, nullptr) << "a bar on the screen";
    const Point on{static_cast<int>(bar->x + bar->w / 2), static_cast<int>(bar->y + bar->h / 2)};
    // The pointer rests once the refresh after the window's last resize has
    // run: that refresh sets the chart's tooltip afresh.
    ASSERT_TRUE(WaitUntilSettled(lumora)) << "the window's size settles";
    lumora.MoveTo({on.x - 3, on.y - 3});
    lumora.MoveTo(on);
    lumora.Sync();
    graph = AskGraph(lumora, taskPart);
    EXPECT_EQ(graph.tipField, 0);
    EXPECT_GE(graph.tipItem, 0);
    ASSERT_FALSE(graph.tip.empty()) << "the tooltip names the period's tasks";
    // Each name is one of the sample's tasks.
    auto doc = ReadDocument(lumora.Root() / "Sample.vxd");
    ASSERT_TRUE(doc);
    std::vector<std::string> names;
    for (CBaseData* d : doc->GetProject(0)->Tasks) {
        std::wstring label;
        d->GetLabel(label, 12);
        names.push_back(ToUtf8(label));
    }
    std::istringstream tips(graph.tip);
    int named = 0;
    std::set<std::string> listed;
    for (std::string name; std::getline(tips, name, '|');) {
        if (name.empty()) continue;
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_TRUE(listed.insert(name).second) << name << " named once";
        ++named;
    }
    EXPECT_GT(named, 0);
    // The toolkit shows the tooltip once the pointer has rested a while; a
    // busy machine's late refresh that sets the tip again starts the rest
    // anew, so the pointer comes again a few times.
    bool tipShown = false;
    for (int k = 0; k < 4 && !tipShown; ++k) {
        if (k > 0) {
            lumora.MoveTo({on.x - 3, on.y - 3});
            lumora.MoveTo(on);
        }
        // By the pointer: a tooltip left over from the ribbon stays elsewhere.
        tipShown = WaitUntil([&] { return PopupBeside(screen.DisplayName(), on.x, on.y); }, std::chrono::seconds(8));
    }
    EXPECT_TRUE(tipShown) << "the tooltip shows";
    lumora.Sync();
    lumora.Screenshot("graph-mouse-1-tooltip");

    // From a later to an earlier time in the header band.
    const int headerY = part.chart.y + 6;
    const int later = part.chart.x + part.chart.w * 3 / 4, earlier = part.chart.x + part.chart.w / 4;
    const int64_t from = lumora.TimeAt(taskPart, earlier), to = lumora.TimeAt(taskPart, later);
    ASSERT_LT(from, to);
    lumora.Drag({later, headerY}, {earlier, headerY}, 6);
    lumora.Sync();
    const Program::Range range = lumora.ViewRange();
    EXPECT_NEAR(static_cast<double>(range.start), static_cast<double>(from), 2 * 3600.0);
    EXPECT_NEAR(static_cast<double>(range.end), static_cast<double>(to), 2 * 3600.0);
    lumora.Screenshot("graph-mouse-2-header-drag");
}


// A graph file through the chart's menu and the file dialogs: the graph of
// two series is saved, the graph changed, and the file opened again gives
// the two series back in one step, which Ctrl+Z takes back.
TEST(GraphCommandsWindow, AGraphSavedToAFileOpensAgainAsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-file");
    int taskPart = -1;
    PartInfo part;
    GraphState graph;
    ASSERT_NO_FATAL_FAILURE(StartOnPlannedAmounts(lumora, taskPart, part, graph));
    // The fields button adds the default series.
    ASSERT_GT(graph.fieldsButton.w, 0);
    lumora.Click(graph.fieldsButton.Centre());
    lumora.Sync();
    graph = AskGraph(lumora, taskPart);
    const std::vector<int> saved = graph.fields;
    ASSERT_EQ(saved.size(), 2u);

    // The chart's menu: an item of menu 191 by its command, then the file.
    const Point chart{part.chart.x + part.chart.w / 2, part.chart.y + part.chart.h / 2};
    auto choose = [&](int command, const fs::path& path, bool saving) {
        lumora.Click(chart, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        graph = AskGraph(lumora, taskPart);
        const MenuItem* item = FindItem(graph, command);
        ASSERT_NE(item, nullptr) << command;
        ChooseMenuPath(lumora, item->path);
        ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
        lumora.Key(saving ? "ctrl+a" : "ctrl+l");
        lumora.Type(path.string());
        lumora.Sync();
        lumora.Screenshot(saving ? "graph-file-1-save" : "graph-file-3-open");
        // The file dialog goes, or a message comes in its stead. A Return
        // that the location entry's completion took (it opens as the path is
        // typed) is given again, as a planner would press it again.
        auto answered = [&] {
            return lumora.FindWindow("MessageDialog") || lumora.WaitForDialogWindow(std::chrono::milliseconds(0), true);
        };
        for (int k = 0; k < 3 && !answered(); ++k) {
            lumora.Key("Return");
            WaitUntil(answered, std::chrono::seconds(10));
        }
        lumora.Screenshot(saving ? "graph-file-1b-saved" : "graph-file-3b-opened");
        ASSERT_FALSE(lumora.FindWindow("MessageDialog")) << "no message";
        ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(20), true));
        lumora.Sync();
    };
    const fs::path file = lumora.Root() / "two-series.grf";
    ASSERT_NO_FATAL_FAILURE(choose(33145, file, true));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(file); }, std::chrono::seconds(10)));
    EXPECT_GT(fs::file_size(file), 100u);
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".part"))) << "written aside, then renamed";

    // Another preset replaces the series; the file gives them back.
    ASSERT_NO_FATAL_FAILURE(ChoosePlannedAmounts(lumora, taskPart, graph));
    ASSERT_EQ(graph.fields, std::vector<int>{kField});
    lumora.Screenshot("graph-file-2-changed");
    const int undoBefore = lumora.State().undo;
    ASSERT_NO_FATAL_FAILURE(choose(33146, file, false));
    graph = AskGraph(lumora, taskPart);
    EXPECT_EQ(graph.fields, saved);
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    lumora.Screenshot("graph-file-4-opened");
    lumora.Key("ctrl+z");
    lumora.Sync();
    graph = AskGraph(lumora, taskPart);
    EXPECT_EQ(graph.fields, std::vector<int>{kField});
    lumora.Screenshot("graph-file-5-undone");
    // The changed view is not kept.
    lumora.Kill();
}

// A series' button popup ends with that series in the properties pane; a
// left click in the graph's body shows the chart's settings or its current
// element there instead; a preset that replaces the series shown leaves
// the pane without them.
TEST(GraphCommandsWindow, AButtonsPopupShowsItsSeriesInThePaneAndAClickInTheGraphTheChart) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-pane");
    int taskPart = -1;
    PartInfo part;
    GraphState graph;
    ASSERT_NO_FATAL_FAILURE(StartOnPlannedAmounts(lumora, taskPart, part, graph));
    ASSERT_EQ(graph.buttons.size(), 1u);

    // The series' own rows: fields 9 to 17, its kind read as bars.
    const std::wstring bars = LoadResText(437);
    auto seriesShown = [&] {
        const std::vector<PropertyRow> rows = lumora.Properties();
        bool kind = false;
        for (const PropertyRow& r : rows) {
            if (r.field < 9 || r.field > 17) return false;
            kind = kind || (r.field == 15 && r.value == bars);
        }
        return kind;
    };
    auto popupClosed = [&] {
        lumora.Click(graph.buttons[0].first.Centre());
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Screenshot("graph-pane-0-popup");
        lumora.Key("Escape");
        lumora.Sync();
    };
    ASSERT_FALSE(seriesShown());
    ASSERT_NO_FATAL_FAILURE(popupClosed());
    ASSERT_TRUE(WaitUntil(seriesShown, std::chrono::seconds(10))) << "the series in the pane";
    lumora.Screenshot("graph-pane-1-series");

    // A click in the body: rows of another element, not the series'.
    lumora.Click({part.chart.x + part.chart.w / 2, part.chart.y + part.chart.h / 2});
    auto otherShown = [&] {
        const std::vector<PropertyRow> rows = lumora.Properties();
        return std::any_of(rows.begin(), rows.end(), [](const PropertyRow& r) { return r.field > 17; });
    };
    ASSERT_TRUE(WaitUntil(otherShown, std::chrono::seconds(10))) << "the chart's settings in the pane";
    lumora.Screenshot("graph-pane-2-chart");

    // The series again, then the preset replaces it: the pane lets it go
    // and the program goes on with the new series.
    ASSERT_NO_FATAL_FAILURE(popupClosed());
    ASSERT_TRUE(WaitUntil(seriesShown, std::chrono::seconds(10)));
    ASSERT_NO_FATAL_FAILURE(ChoosePlannedAmounts(lumora, taskPart, graph));
    EXPECT_EQ(graph.fields, std::vector<int>{kField});
    EXPECT_FALSE(seriesShown()) << "the replaced series left the pane";
    lumora.Screenshot("graph-pane-3-replaced");
    lumora.Kill();
}


// Pixels of a screen rectangle that differ between two pictures.
int Changed(const Image& a, const Image& b, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
        }
    return n;
}

// The values-row switch of the series typed over in the properties pane:
// the strip of values under the chart goes, the saved file holds the
// change, and one Ctrl+Z gives the strip and the saved file back.
TEST(GraphCommandsWindow, ASwitchTypedIntoTheSeriesValuesRowIsOneStepOfThePart) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-pane-edit");
    int taskPart = -1;
    PartInfo part;
    GraphState graph;
    fs::path file;
    ASSERT_NO_FATAL_FAILURE(StartOnPlannedAmounts(lumora, taskPart, part, graph, &file));
    ASSERT_EQ(graph.buttons.size(), 1u);
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> saved = Bytes(file);
    const int steps = lumora.State().undo;
    // The series in the pane, from its button's popup.
    lumora.Click(graph.buttons[0].first.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Escape");
    lumora.Sync();
    std::optional<PropertyRow> row;
    ASSERT_TRUE(WaitUntil([&] { return (row = PaneRowOf(lumora, 14)).has_value(); }, std::chrono::seconds(10)))
        << "the values row's switch in the pane";
    ASSERT_EQ(row->value, LoadResText(34093)) << "the preset shows a values row";
    const Image before = lumora.Screenshot("graph-pane-edit-0-series");

    lumora.Click({row->rect.x + 10, row->rect.y + row->rect.h / 2});
    lumora.Key("ctrl+a");
    lumora.Type(ToUtf8(LoadResText(34094)));
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    // The strip of the values under the chart.
    const PartInfo shown = lumora.Part(taskPart);
    const Rect strip{shown.chart.x + 4, shown.chart.y + shown.chart.h - 40, shown.chart.w - 8, 36};
    WaitForPicture(lumora, [&](const Image& now) { return Changed(before, now, strip) > 50; });
    const Image after = lumora.Screenshot("graph-pane-edit-1-values-row");
    EXPECT_GT(Changed(before, after, strip), 50) << "the values row is gone";
    // The table's current row takes the keys (and the pane) again.
    const PartInfo table = lumora.Part(taskPart);
    ASSERT_FALSE(table.rows.empty());
    lumora.Click({table.grid.x + table.grid.w / 2, table.rows[0].MidY()});
    ASSERT_TRUE(lumora.Save());
    EXPECT_FALSE(Bytes(file) == saved) << "the file holds the change";

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "Ctrl+Z takes the step back";
    WaitForPicture(lumora, [&](const Image& now) { return Changed(before, now, strip) < 10; });
    const Image undone = lumora.Screenshot("graph-pane-edit-2-undone");
    EXPECT_LT(Changed(before, undone, strip), 10) << "the values row again after Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == saved) << "Ctrl+Z gives the saved file back";
    lumora.Kill();
}

// The assignments of a task (all of the first project's without one), as
// the part that follows the task part lists them.
int AssignmentsOf(CVexoDoc& doc, const std::wstring& task) {
    CProject* project = doc.GetProject(0);
    if (!project) return -1;
    if (task.empty()) return project->Assignments.GetSize();
    CTask* t = TaskNamed(doc, task);
    int n = 0;
    if (t) t->ForEachAssignment([&](CRes*) { ++n; });
    return n;
}

// The sample's task graph over a part of assignments that follows it: a
// click on a bar picks its value, which lets the part below go of the
// task part's current task (every assignment shows); a click on a week
// without values gives it the assignments of the current task again. The
// picks change nothing of the document.
TEST(GraphCommandsWindow, AClickOnABarLetsTheFollowingPartGoOfTheCurrentTaskAndAClickBesideGivesItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "graph-master");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_NO_FATAL_FAILURE(SaveOnceInTheProgram(screen, file, "graph-master-first"));
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(StackTwoParts(*doc, 1, 2));
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        view->GetViewPart(1)->MasterPart = view->GetViewPart(0);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Part(0).type, 1);
    ASSERT_EQ(lumora.Part(1).type, 2);
    ASSERT_NO_FATAL_FAILURE(ClickGraphTab(lumora, lumora.Part(0)));
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).kind == 4; })) << "the graph shows";
    GraphState graph = AskGraph(lumora, 0);
    ASSERT_NO_FATAL_FAILURE(ChoosePlannedAmounts(lumora, 0, graph));
    ASSERT_TRUE(WaitUntil([&] {
        graph = AskGraph(lumora, 0);
        return graph.fields == std::vector<int>{kField} && !graph.periods.empty();
    })) << "the planned amounts as bars";
    const PartInfo chart = lumora.Part(0);
    const int steps = lumora.State().undo;
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> saved = Bytes(file);
    auto run = ReadDocument(file);
    ASSERT_TRUE(run);
    // The assignments of the task part's current task.
    auto ofCurrent = [&] {
        const PartInfo tasks = lumora.Part(0);
        for (const Row& r : tasks.rows)
            if (r.index == tasks.currentRow) return AssignmentsOf(*run, r.name);
        return -1;
    };
    const int all = AssignmentsOf(*run, L"");
    const int own = ofCurrent();
    ASSERT_GE(own, 0) << "a current task";
    ASSERT_LT(own, all);
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(1).rowCount == own; })) << "the current task's assignments";

    // The tallest bar in sight, and a point above a lower one (below the
    // tallest bar's top, so inside the chart's body) where no value is.
    std::optional<Period> bar;
    std::vector<Period> inSight;
    for (const Period& p : graph.periods) {
        const float x = p.x + p.w / 2;
        if (p.w < 6 || x < chart.chart.x + 2 || x >= chart.chart.Right() - 2) continue;
        inSight.push_back(p);
        if (p.value > 0 && p.h >= 10 && (!bar || p.h > bar->h)) bar = p;
    }
    ASSERT_TRUE(bar) << "a bar on the screen";
    std::optional<Point> beside;
    for (const Period& p : inSight)
        if (p.y - bar->y > 12) beside = Point{static_cast<int>(p.x + p.w / 2), static_cast<int>((bar->y + p.y) / 2)};
    ASSERT_TRUE(beside) << "a lower bar";
    const Image before = lumora.Screenshot("graph-master-0-current-task");

    // The pointer rests on the bar, then clicks it.
    const Point onBar{static_cast<int>(bar->x + bar->w / 2), static_cast<int>(bar->y + bar->h / 2)};
    lumora.MoveTo({onBar.x - 3, onBar.y - 3});
    lumora.MoveTo(onBar);
    ASSERT_TRUE(WaitUntil([&] { return AskGraph(lumora, 0).tipField == 0; }, std::chrono::seconds(10)))
        << "the pointer over the series";
    lumora.Click(onBar);
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(1).rowCount == all; }, std::chrono::seconds(10)))
        << "every assignment below: " << lumora.Part(1).rowCount << " of " << all;
    const Image after = lumora.Screenshot("graph-master-1-picked");
    // On the screen: the second row of the part below, empty before, shows
    // an assignment now.
    const PartInfo picked = lumora.Part(1);
    ASSERT_GE(picked.rows.size(), 2u);
    const Row& second = picked.rows[1];
    const Rect cells{picked.grid.x + 40, second.y + 2, picked.grid.w - 60, second.h - 4};
    EXPECT_GT(Changed(before, after, cells), 20) << "the second row painted";
    EXPECT_EQ(lumora.State().undo, steps) << "a pick is no step";

    // A click where no value is: the current task's assignments.
    lumora.MoveTo(*beside);
    ASSERT_TRUE(WaitUntil([&] { return AskGraph(lumora, 0).tipField == -1; }, std::chrono::seconds(10)))
        << "the pointer over no value";
    lumora.Click(*beside);
    ASSERT_TRUE(WaitUntil([&] {
        const int mine = ofCurrent();
        return mine >= 0 && mine < all && lumora.Part(1).rowCount == mine;
    }, std::chrono::seconds(10))) << "the current task's assignments again";
    const Image again = lumora.Screenshot("graph-master-2-current-task-again");
    if (own < 2) {
        EXPECT_GT(Changed(after, again, cells), 20) << "the second row empty again";
    }
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == saved) << "the saved document is as before";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

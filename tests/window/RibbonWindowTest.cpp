// The ribbon, its application menu, the quick-access strip, the keys and the
// properties pane, worked in the real program through the X server (see
// WindowHarness.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

// How many pixels of a rectangle are far from white and light grey: drawn
// content.
int InkIn(const Image& img, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            if (img.Has(x, y)) {
                const Rgb p = img.At(x, y);
                if (p.r + p.g + p.b < 600) ++n;
            }
    return n;
}

TEST(RibbonWindow, TheRibbonShowsItsCategoriesAndItsButtonsActOrShowDisabled) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-tabs");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Image first = lumora.Screenshot("ribbon-home");
    // The categories in their order.
    std::vector<std::wstring> tabs;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "tab") tabs.push_back(e.label);
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Home", L"Format", L"Desktop", L"View", L"Edit", L"Project"}));
    // Home shows undo and redo, both disabled with nothing to undo; paste,
    // which the active table carries out, shows enabled; the pictures are
    // drawn.
    const RibbonElement undo = lumora.RibbonButton(57643);
    EXPECT_FALSE(undo.enabled);
    EXPECT_FALSE(lumora.RibbonButton(57644).enabled);
    EXPECT_TRUE(lumora.RibbonButton(57637).enabled);
    EXPECT_GT(InkIn(first, undo.rect), 40);

    // View's zoom out doubles the visible span, one click.
    const RibbonElement view = lumora.RibbonTab(L"View");
    lumora.Click(view.rect.Centre());
    lumora.Screenshot("ribbon-view");
    const RibbonElement zoomOut = lumora.RibbonButton(33259);
    ASSERT_TRUE(zoomOut.enabled);
    const auto before = lumora.ViewRange();
    lumora.Click(zoomOut.rect.Centre());
    const auto after = lumora.ViewRange();
    EXPECT_NEAR(static_cast<double>(after.Span()), 2.0 * static_cast<double>(before.Span()),
                0.1 * static_cast<double>(before.Span()));
    lumora.Screenshot("ribbon-view-zoomed");

    // Alt alone shows the key tips over the tabs; a tab's letter opens it,
    // and its elements' tips follow; Escape puts them away.
    lumora.Key("Alt_L");
    lumora.Screenshot("ribbon-key-tips");
    const auto tip = lumora.FindWindow("wxStaticText", L"E", [](const WindowInfo& w) { return w.name == L"KeyTip e"; });
    ASSERT_TRUE(tip) << "the Edit tab's key tip";
    EXPECT_TRUE(tip->rect.Overlaps(lumora.RibbonTab(L"Edit").rect) ||
                std::abs(tip->rect.y - lumora.RibbonTab(L"Edit").rect.Bottom()) < 12);
    lumora.Key("e");
    const auto edit = lumora.RibbonTab(L"Edit");
    EXPECT_TRUE(edit.enabled) << "the Edit tab is the shown one";
    EXPECT_TRUE(lumora.FindWindow("wxStaticText", {}, [](const WindowInfo& w) { return w.name.rfind(L"KeyTip", 0) == 0; }))
        << "the elements' tips";
    lumora.Screenshot("ribbon-key-tips-edit");
    lumora.Key("Escape");
    EXPECT_FALSE(lumora.FindWindow("wxStaticText", {}, [](const WindowInfo& w) { return w.name.rfind(L"KeyTip", 0) == 0; }));
    lumora.Kill();
}

// Every command of the ribbon (its categories and their drop-down menus,
// the application menu, the tab row) and of the frame's own menus in the
// menu files (the Desktop buttons' menus, the view-tab row's) is asked of
// the running program's routing: its own branches, the active view, the
// document, the frame and the application. An entry may show disabled by
// its update rule, never because nothing in that routing takes its id.
TEST(RibbonWindow, NoRibbonOrFrameMenuEntryIsDisabledForWantOfAHandler) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string ask = "routing";
    int fromFiles = 0;
    for (const char* name : {"menus-frame.txt", "menus-viewtabs.txt"}) {
        std::ifstream in(fs::path(source) / "resources" / "lang" / "Eng" / name);
        ASSERT_TRUE(in) << name;
        // Menu, submenu path, position, command, text.
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream cells(line);
            std::string menu, path, position, command;
            std::getline(cells, menu, '\t');
            std::getline(cells, path, '\t');
            std::getline(cells, position, '\t');
            std::getline(cells, command, '\t');
            if (std::atoi(command.c_str()) <= 0) continue;
            ask += " " + command;
            ++fromFiles;
        }
    }
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-routing");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    std::map<std::string, int> told;
    int refused = 0;
    for (const std::string& line : lumora.Ask(ask)) {
        std::istringstream in(line);
        std::string word, where;
        int id = 0;
        bool handled = false, enabled = false;
        in >> word >> id >> handled >> enabled >> where;
        if (word != "command") continue;
        ++told[where];
        if (!handled && !enabled) {
            ++refused;
            std::string label;
            std::getline(in, label);
            ADD_FAILURE() << id << " (" << where << label << ") is disabled: nothing takes it";
        }
    }
    EXPECT_EQ(told["asked"], fromFiles);
    // The layout's commands were all told: the sample's ribbon has hundreds.
    EXPECT_GT(told["ribbon"], 150);
    EXPECT_GT(told["menu"], 50);
    EXPECT_GT(told["application"], 5);
    EXPECT_GT(told["tabrow"], 0);
    EXPECT_EQ(refused, 0);
    lumora.Kill();
}

// Every entry of the views' own menus in the menu files, and of those the
// place diagram, the picture view, the budget, the almanac and the time
// table make in their code, is asked of the window that shows it, as its
// menu asks when it opens: each chart kind made in the sample's first part,
// its table and the document view. An
// entry may show disabled by its update rule, never because no row of that
// window's commands takes its id. (The page preview's menus and the charts'
// time-range menu have no states of their rows: each entry is a case of
// one routine.)
TEST(RibbonWindow, NoViewMenuEntryIsDisabledForWantOfAHandler) {
    Screen screen(1600, 1000);
    Program lumora(screen, "view-menus");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    std::map<std::string, int> told;
    for (const std::string& line : lumora.Ask("viewmenus 0")) {
        std::istringstream in(line);
        std::string word, window;
        int menu = 0, id = 0;
        bool handled = false;
        in >> word >> window >> menu >> id >> handled;
        if (word == "missing") ADD_FAILURE() << "no window of kind " << window;
        if (word != "entry") continue;
        ++told[window];
        if (!handled) ADD_FAILURE() << window << " menu " << menu << " entry " << id << " is disabled: nothing takes it";
    }
    for (const char* window :
         {"gantt", "placediagram", "graph", "matrix", "picture", "calendar", "map", "form", "budget", "almanac", "timetable",
          "table", "view"})
        EXPECT_GT(told[window], 0) << window;
    // The table's menus alone hold hundreds of entries.
    EXPECT_GT(told["table"], 400);
    lumora.Kill();
}

// The keys of the key table reach their commands: Ctrl+W closes the
// unchanged sample into a fresh document, F1 asks for help, which nothing
// answers yet and nothing breaks.
TEST(RibbonWindow, TheFileKeysSendTheirCommands) {
    Screen screen(1200, 900);
    Program lumora(screen, "ribbon-keys");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    ASSERT_NE(lumora.State().title.find(L"Sample"), std::wstring::npos);
    lumora.Key("ctrl+w");
    EXPECT_EQ(lumora.State().title.find(L"Sample"), std::wstring::npos) << ToUtf8(lumora.State().title);
    lumora.Key("F1");
    EXPECT_TRUE(lumora.Running());
    EXPECT_EQ(lumora.Close(), 0);
}

constexpr int kDurationField = 56;

double PlanDays(CVexoDoc& doc, const wchar_t* name) {
    CTask* task = TaskNamed(doc, name);
    return task ? static_cast<double>(TaskPlan(*task).Dur) / (8 * 3600) : -1;
}

// The bar pixels of the sample's chart run from cyan to blue.
bool IsBarPixel(Rgb p) { return p.r < 60 && p.b > 190 && p.g > 0; }

// How far the bar's colour runs right along the bar's middle line from its
// start: the drawn right end (-1 when no bar is drawn there).
int DrawnBarEnd(const Image& img, const Bar& bar) {
    int x = static_cast<int>(bar.x0);
    for (int k = 0; k < 6 && !IsBarPixel(img.At(x, bar.MidY())); ++k) ++x;
    if (!IsBarPixel(img.At(x, bar.MidY()))) {
        ADD_FAILURE() << "no bar at " << bar.x0 << "," << bar.MidY() << ": " << int(img.At(x, bar.MidY()).r) << " "
                      << int(img.At(x, bar.MidY()).g) << " " << int(img.At(x, bar.MidY()).b);
        return -1;
    }
    for (int gap = 0; gap <= 3 && x < img.Width();) {
        ++x;
        gap = IsBarPixel(img.At(x, bar.MidY())) ? 0 : gap + 1;
    }
    return x - 4;
}

// A click into a task's name cell makes it the table's current row.
void ClickTask(Program& lumora, const std::wstring& task, const std::string& modifier = {}) {
    PartInfo part = lumora.Part(0);
    int x = -1;
    for (const Column& c : part.columns)
        if (c.field == 14) x = c.x + c.w / 2;
    ASSERT_GE(x, 0);
    const Point at{x, lumora.RowOf(task).MidY()};
    if (modifier.empty()) lumora.Click(at);
    else lumora.ClickWith(modifier, at);
}

std::wstring PaneValue(Program& lumora, int field) {
    for (const PropertyRow& r : lumora.Properties())
        if (r.field == field) return r.value;
    return L"(no row)";
}

// Waits until a file's time stamp passes `after`; false when it does not.
// Waits until a file's time stamp passes `after` and the program's save
// is over (the document no longer modified); false when it does not.
bool WrittenAfter(Program& lumora, const fs::path& file, fs::file_time_type after) {
    return WaitUntil([&] {
        std::error_code ec;
        return fs::exists(file, ec) && fs::last_write_time(file, ec) > after && !lumora.State().modified;
    });
}

// The sample opened from the application menu, a task chosen, its duration
// typed into the properties pane, undone by Ctrl+Z, redone by Home's redo
// button and saved from the quick-access strip: each step shows in the
// pane, on the bars and in the saved document.
TEST(PropertiesWindow, OpenFromTheMenuEditInThePaneUndoRedoAndSaveFromTheStrip) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-flow");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start());
    const auto app = lumora.FindWindow("wxButton", L"File");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    lumora.Screenshot("pane-flow-application-menu");
    ASSERT_TRUE(lumora.FindWindow("CAppMenu"));
    const auto open = lumora.FindWindow("wxButton", L"Open");
    ASSERT_TRUE(open);
    lumora.Click(open->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Type(file.string());
    lumora.Key("Return");
    WaitUntil([&] { return lumora.State().title.find(L"Sample") != std::wstring::npos; });
    ASSERT_NE(lumora.State().title.find(L"Sample"), std::wstring::npos) << "the sample opened";
    const int steps = lumora.State().undo;

    ClickTask(lumora, L"Formwork A1");
    EXPECT_EQ(PaneValue(lumora, 14), L"Formwork A1") << "the pane shows the task";
    const Bar bar = lumora.BarOf(L"Formwork A1");
    const int drawn = DrawnBarEnd(lumora.Screenshot("pane-flow-chosen"), bar);
    EXPECT_NEAR(drawn, bar.x1, 4);

    TypeIntoPane(lumora, kDurationField, "5");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    const Bar longer = lumora.BarOf(L"Formwork A1");
    EXPECT_GT(longer.x1, bar.x1 + 20);
    Image shot = lumora.Screenshot("pane-flow-typed");
    EXPECT_NEAR(DrawnBarEnd(shot, longer), longer.x1, 4) << "the bar is drawn to its new end";
    EXPECT_NE(PaneValue(lumora, kDurationField).find(L"5"), std::wstring::npos);

    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    const Bar undone = lumora.BarOf(L"Formwork A1");
    EXPECT_NEAR(undone.x1, bar.x1, 1);
    EXPECT_NEAR(DrawnBarEnd(lumora.Screenshot("pane-flow-undone"), undone), bar.x1, 4);
    EXPECT_NE(PaneValue(lumora, kDurationField).find(L"3"), std::wstring::npos) << "the pane follows the undo";

    const RibbonElement home = lumora.RibbonTab(L"Home");
    lumora.Click(home.rect.Centre());
    const RibbonElement redo = lumora.RibbonButton(57644);
    ASSERT_TRUE(redo.enabled);
    lumora.Click({redo.rect.x + 8, redo.rect.y + redo.rect.h / 2});
    EXPECT_EQ(lumora.State().undo, steps + 1);
    const Bar redone = lumora.BarOf(L"Formwork A1");
    EXPECT_NEAR(redone.x1, longer.x1, 1);
    EXPECT_NEAR(DrawnBarEnd(lumora.Screenshot("pane-flow-redone"), redone), longer.x1, 4);

    const auto before = fs::last_write_time(file);
    // A file written from now on has a later time stamp than the file has.
    const fs::path probe = lumora.Root() / "clock";
    ASSERT_TRUE(WaitUntil([&] {
        std::ofstream(probe) << "";
        return fs::last_write_time(probe) > before;
    })) << "the file system's clock";
    const auto save = lumora.FindWindow("wxBitmapButton", {}, [](const WindowInfo& w) { return w.name == L"Quick Save"; });
    ASSERT_TRUE(save);
    lumora.Click(save->rect.Centre());
    ASSERT_TRUE(WrittenAfter(lumora, file, before)) << "saved from the strip";
    EXPECT_FALSE(lumora.State().modified);
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(PlanDays(*saved, L"Formwork A1"), 5);
    EXPECT_EQ(lumora.Close(), 0);
}

// A duration typed for three selected rows goes into all three in one
// undo step, and one Ctrl+Z gives all three back; texts that are no
// duration are refused with a message and change nothing.
TEST(PropertiesWindow, ThreeSelectedRowsTakeOneValueInOneStepAndBadTextsAreRefused) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pane-rows");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const wchar_t* names[] = {L"Formwork A1", L"Reinforcement A1", L"Concrete A1"};
    std::vector<Bar> bars;
    for (const wchar_t* n : names) bars.push_back(lumora.BarOf(n));

    // Bad texts first, on one task: nothing changes, a message says why.
    ClickTask(lumora, names[0]);
    const std::wstring value = PaneValue(lumora, kDurationField);
    for (const std::string& bad : {std::string("abc"), std::string("-5 d"), std::string(300, '7')}) {
        SCOPED_TRACE(bad.substr(0, 10));
        TypeIntoPane(lumora, kDurationField, bad);
        const ProgramState state = lumora.State();
        EXPECT_EQ(state.undo, steps) << "no step";
        EXPECT_FALSE(state.modified);
        EXPECT_NE(state.message.find(L"duration"), std::wstring::npos) << ToUtf8(state.message);
        EXPECT_EQ(PaneValue(lumora, kDurationField), value);
        lumora.Key("Escape");
    }
    lumora.Screenshot("pane-rows-refused");

    // Three rows: the first clicked, the third with Shift.
    ClickTask(lumora, names[0]);
    ClickTask(lumora, names[2], "Shift_L");
    TypeIntoPane(lumora, kDurationField, "4");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step for three rows";
    const Image typed = lumora.Screenshot("pane-rows-typed");
    for (size_t k = 0; k < 3; ++k) {
        const Bar b = lumora.BarOf(names[k]);
        EXPECT_NEAR(DrawnBarEnd(typed, b), b.x1, 4) << ToUtf8(names[k]) << "'s bar is drawn";
    }
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    for (const wchar_t* n : names) EXPECT_EQ(PlanDays(*saved, n), 4) << ToUtf8(n);

    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    const Image undone = lumora.Screenshot("pane-rows-undone");
    for (size_t k = 0; k < 3; ++k) {
        const Bar b = lumora.BarOf(names[k]);
        EXPECT_NEAR(b.x1, bars[k].x1, 1) << ToUtf8(names[k]);
        EXPECT_NEAR(DrawnBarEnd(undone, b), b.x1, 4);
    }
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(PlanDays(*saved, names[0]), 3);
    EXPECT_NE(PlanDays(*saved, names[1]), 4);
    EXPECT_NE(PlanDays(*saved, names[2]), 4);
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

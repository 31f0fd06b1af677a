// What a planner meets first in the window works: from File New a site of
// three buildings of five floors, six kinds of work spread over the floors,
// chained on each floor and from floor to floor, and the place diagram's
// flowlines; each step by the ribbon, a key or a context menu, read back
// from the saved file and from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AppMenuFiles.h"
#include "TwoPartSample.h"
#include "PrintedPages.h"
#include "SiteByInput.h"
#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/DaySite.h"
#include "document/VexoDoc.h"
#include "exchange/ProjectXml.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kIndent = 32797;

// Whether a third of the bar's middle line at least has the bar's colour
// (its text and outline take the rest).
bool BarPainted(const Image& shot, const Bar& bar) {
    int hits = 0, all = 0;
    for (int x = static_cast<int>(bar.x0) + 2; x < static_cast<int>(bar.x1) - 1; ++x, ++all)
        hits += IsBarPixel(shot.At(x, bar.MidY()));
    return all > 0 && hits * 3 >= all;
}

// The view tab of that label, as the probe tells the tab row.
std::optional<Rect> ViewTab(Program& lumora, const std::wstring& label) {
    for (const std::string& line : lumora.Ask("tabs")) {
        if (line.rfind("tab ", 0) != 0) continue;
        std::istringstream in(line.substr(4));
        int index = 0, shown = 0, active = 0;
        Rect r;
        in >> index >> shown >> active >> r.x >> r.y >> r.w >> r.h;
        if (line.find("label=\"" + ToUtf8(label) + "\"") != std::string::npos) return r;
    }
    return std::nullopt;
}

// The saved places in outline order, by their path text ("B1>F2").
std::vector<std::wstring> PlacePaths(CVexoDoc& doc) {
    std::vector<std::wstring> out;
    doc.GetPlaceArray().ForEachInOutline([&](CBaseHier* h) { out.push_back(static_cast<CPlace*>(h)->FieldText(14)); });
    return out;
}

std::wstring PlaceOf(CTask* t) {
    CPlace* p = t->GetPlace();
    return p ? p->FieldText(14) : std::wstring();
}

class FirstDay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new Screen(1600, 1000); }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
    }
    static Screen* screen;
};
Screen* FirstDay::screen = nullptr;

// From File New: the kinds of work typed into the task-pool table, the
// place tree made in the place dialogs reached from that table's menu,
// the 90 tasks of the insert dialog, the kinds chained on each floor from
// the place table and the ribbon, one lag typed into the link table, and
// the place diagram with a rising flowline for each kind.
TEST_F(FirstDay, FromFileNewASiteOfFifteenFloorsAndSixKindsOfWorkMakesNinetyChainedTasks) {
    Program lumora(*screen, "first-day-build");
    const fs::path file = lumora.Root() / "Site.vxd";
    ASSERT_TRUE(lumora.Start());
    int steps = lumora.State().undo;

    ASSERT_NO_FATAL_FAILURE(BuildSiteByInput(lumora, steps, "first-day"));
    ASSERT_TRUE(SaveAs(lumora, file, false));

    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    const std::vector<std::wstring> paths = PlacePaths(*saved);
    ASSERT_EQ(paths.size(), 18u);
    std::vector<std::wstring> floors;
    for (const std::wstring& p : paths)
        if (p.find(L'>') != std::wstring::npos) floors.push_back(p);
    ASSERT_EQ(floors.size(), 15u);
    CProject* project = saved->GetProject(0);
    ASSERT_EQ(project->Tasks.GetSize(), 90);
    // Kind k's task on floor f.
    std::map<std::pair<std::wstring, std::wstring>, CTask*> at;
    for (CBaseData* d : project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        ASSERT_TRUE(t->TaskPool) << ToUtf8(t->Name);
        at[{t->TaskPool->Name, PlaceOf(t)}] = t;
    }
    ASSERT_EQ(at.size(), 90u) << "one task of each kind on each floor";
    std::set<std::pair<CTask*, CTask*>> made;
    int lagged = 0;
    for (CBaseData* d : project->Links) {
        auto* l = static_cast<CLink*>(d);
        EXPECT_EQ(l->Type, 2) << "finish to start";
        made.insert({l->Pred, l->Succ});
        if (l->Lag.Seconds != 0) {
            ++lagged;
            EXPECT_GE(l->Succ->GetStart(), l->Pred->GetFinish() + l->Lag.Seconds) << "the lag keeps its time";
        }
    }
    EXPECT_EQ(lagged, 1);
    EXPECT_EQ(made.size(), 6u * 14 + 15u * 5) << "each kind floor to floor, the kinds on each floor";
    for (size_t k = 0; k < SiteKinds().size(); ++k)
        for (size_t f = 0; f < floors.size(); ++f) {
            CTask* t = at[{FromUtf8(SiteKinds()[k]), floors[f]}];
            if (f + 1 < floors.size()) {
                EXPECT_TRUE(made.count({t, at[{FromUtf8(SiteKinds()[k]), floors[f + 1]}]})) << SiteKinds()[k] << " from floor " << f;
            }
            if (k + 1 < SiteKinds().size()) {
                EXPECT_TRUE(made.count({t, at[{FromUtf8(SiteKinds()[k + 1]), floors[f]}]})) << SiteKinds()[k] << " on floor " << f;
            }
        }

    // --- The place diagram: six flowlines rising through fifteen bands ---
    const std::optional<Rect> tab = ViewTab(lumora, L"Place diagram");
    ASSERT_TRUE(tab) << "the new document's place diagram tab";
    lumora.Click(tab->Centre());
    int diagramPart = -1;
    ASSERT_TRUE(WaitUntil([&] {
        for (const PartInfo& p : lumora.Parts())
            if (p.kind == 8) diagramPart = p.index;
        return diagramPart >= 0;
    }));
    const std::vector<FlowLine> lines = lumora.Lines(diagramPart);
    const Image diagram = lumora.Screenshot("first-day-place-diagram");
    ASSERT_EQ(lines.size(), 90u);
    const PartInfo shown = lumora.Part(diagramPart);
    // Each task's line by its name and start (the tasks of a kind share
    // their name), and each floor's band by its row.
    auto lineOf = [&](CTask* t) -> const FlowLine* {
        for (const FlowLine& l : lines)
            if (l.name == t->Name && l.start == t->GetStart()) return &l;
        return nullptr;
    };
    // The diagram's rows are the floors, in the outline's order.
    ASSERT_EQ(shown.rows.size(), floors.size());
    std::map<std::wstring, Row> bands;
    for (size_t k = 0; k < floors.size(); ++k) {
        const Row& r = shown.rows[k];
        EXPECT_EQ(floors[k].substr(floors[k].find(L'>') + 1), r.name);
        bands[floors[k]] = r;
    }
    // Whether the diagram draws something other than its background at a
    // point of a line: the pixels ten above and below are background.
    auto drawn = [&](float x, float y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const Rgb p = diagram.At(px + dx, py + dy);
                if (p.DistanceTo(diagram.At(px + dx, py - 10)) > 60 && p.DistanceTo(diagram.At(px + dx, py + 10)) > 60)
                    return true;
            }
        return false;
    };
    // The point of a line `inset` pixels in from one of its ends.
    auto inside = [](const FlowLine& l, bool atStart, float inset) {
        const float f = inset / std::max(1.0f, l.x2 - l.x1);
        return atStart ? Point{static_cast<int>(l.x1 + inset), static_cast<int>(l.y1 + (l.y2 - l.y1) * f)}
                       : Point{static_cast<int>(l.x2 - inset), static_cast<int>(l.y2 - (l.y2 - l.y1) * f)};
    };
    for (const std::string& kind : SiteKinds()) {
        SCOPED_TRACE(kind);
        float previousStart = -1e9f;
        for (const std::wstring& floor : floors) {
            SCOPED_TRACE(ToUtf8(floor));
            CTask* t = at[{FromUtf8(kind), floor}];
            const FlowLine* l = lineOf(t);
            ASSERT_TRUE(l) << "each task has its line";
            ASSERT_TRUE(bands.count(floor)) << "each floor has its band";
            const Row& band = bands[floor];
            EXPECT_LT(l->y2, l->y1) << "the line rises";
            EXPECT_GE(l->y2, band.y - 1);
            EXPECT_LE(l->y1, band.y + band.h + 1) << "within its floor's band";
            EXPECT_GT(l->x1, previousStart) << "each floor after the one before";
            previousStart = l->x1;
        }
        // The kind's first and last line where TimeToX puts the first
        // task's start and the last task's finish, and painted there.
        CTask* firstTask = at[{FromUtf8(kind), floors.front()}];
        CTask* lastTask = at[{FromUtf8(kind), floors.back()}];
        const FlowLine& a = *lineOf(firstTask);
        const FlowLine& b = *lineOf(lastTask);
        EXPECT_NEAR(a.x1, lumora.XOf(diagramPart, firstTask->GetStart()), 2.0f);
        EXPECT_NEAR(b.x2, lumora.XOf(diagramPart, lastTask->GetFinish()), 2.0f);
        ASSERT_LT(b.x2, shown.chart.Right()) << "the last floor's line is in sight";
        const Point p = inside(a, true, 2), q = inside(b, false, 2);
        EXPECT_TRUE(drawn(static_cast<float>(p.x), static_cast<float>(p.y))) << "painted at the first start";
        EXPECT_TRUE(drawn(static_cast<float>(q.x), static_cast<float>(q.y))) << "painted at the last finish";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// The first day's site written as the window leaves it (tests/document/
// DaySite.h), its first view a task table over the Gantt chart.
fs::path WriteDaySite(Program& lumora, const std::string& name = "Day.vxd") {
    const fs::path file = lumora.Root() / name;
    CVexoDoc doc;
    BuildDaySite(doc);
    EXPECT_TRUE(SaveDocument(doc, file));
    return file;
}

// The name cell of a task's row made current (a second click on the
// current cell would open its editor: Escape closes it).
void ClickName(Program& lumora, const std::wstring& task, const std::string& modifier = {}) {
    const PartInfo part = lumora.Part(0);
    const Point at{ColumnX(part, 14), lumora.RowOf(task).MidY()};
    ASSERT_GT(at.x, 0);
    if (modifier.empty()) {
        lumora.Click(at);
        lumora.Key("Escape");
    } else {
        lumora.ClickWith(modifier, at);
    }
}

// A duration typed into the properties pane, a bar dragged 60 pixels in
// ten moves, a task indented under a new summary and two rows cut and
// pasted: each one step, and undoing them all saves the bytes saved
// before them.
TEST_F(FirstDay, TheFirstEditsAreOneStepEachAndUndoingThemAllGivesTheSavedBytes) {
    Program lumora(*screen, "first-day-edits");
    const fs::path file = WriteDaySite(lumora);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> before = Bytes(file);
    ASSERT_FALSE(before.empty());
    const int steps = lumora.State().undo;
    const Bar dragged = lumora.BarOf(L"Formwork A3");
    int made = 0;
    struct Gesture {
        const char* name;
        int steps;
        std::function<void()> run;
    };
    const std::vector<Gesture> gestures = {
        {"a duration in the properties pane", 1,
         [&] {
             ClickName(lumora, L"Concrete A1");
             TypeIntoPane(lumora, 56, "3");
         }},
        {"a bar dragged 60 pixels in ten moves", 1,
         [&] {
             const int mid = static_cast<int>((dragged.x0 + dragged.x1) / 2);
             lumora.Drag({mid, dragged.MidY()}, {mid + 60, dragged.MidY()}, 10);
         }},
        // Two new rows named (the tasks of the site lie in place chains,
        // which keep their level), the second indented under the first:
        // two steps a row, the indent one.
        {"a task indented under a new summary", 5,
         [&] {
             ClickName(lumora, L"Formwork A1");
             lumora.Key("Insert");
             lumora.Type("Frame");
             lumora.Key("Return");
             ClickName(lumora, L"Formwork A1");
             lumora.Key("Insert");
             lumora.Type("Fence");
             lumora.Key("Return");
             ClickName(lumora, L"Fence");
             lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
             const RibbonElement indent = lumora.RibbonButton(kIndent);
             ASSERT_TRUE(indent.enabled);
             lumora.Click(indent.rect.Centre());
         }},
        // The cut and the paste, one step each.
        {"two rows cut and pasted", 2,
         [&] {
             // Whole rows by their row headers.
             const int header = lumora.Part(0).grid.x + 8;
             lumora.Click({header, lumora.RowOf(L"Formwork B1").MidY()});
             lumora.Key("shift+Down");
             lumora.Key("ctrl+x");
             ASSERT_TRUE(WaitForSteps(lumora, steps + made + 1)) << "the cut is one step";
             // The tasks after the cut ones lost their links: the run's
             // review offers to fix their starts where they were; no.
             ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
             lumora.Screenshot("first-day-review");
             lumora.Key("alt+n");
             ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
             lumora.Click({header, lumora.RowOf(L"Rebar A1").MidY()});
             lumora.Key("ctrl+v");
         }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        g.run();
        made += g.steps;
        EXPECT_TRUE(WaitForSteps(lumora, steps + made)) << "steps: " << lumora.State().undo - steps << " of " << made;
        lumora.Screenshot(std::string("first-day-edit-") + std::to_string(&g - gestures.data() + 1));
    }
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CProject* project = saved->GetProject(0);
        EXPECT_EQ(TaskNamed(*saved, L"Concrete A1")->Plan.Dur, 3 * 8 * 3600) << "the typed duration";
        EXPECT_GT(TaskNamed(*saved, L"Formwork A3")->GetStart(), dragged.start) << "the dragged bar's task moved on";
        CTask* frame = TaskNamed(*saved, L"Frame");
        ASSERT_TRUE(frame);
        EXPECT_EQ(TaskNamed(*saved, L"Fence")->Parent, frame) << "indented under the new row";
        EXPECT_EQ(project->Tasks.GetSize(), 92);
        // The cut rows stand again before the row they were pasted on.
        std::vector<std::wstring> order;
        project->Tasks.ForEachInOutline([&](CBaseHier* h) { order.push_back(static_cast<CTask*>(h)->Name); });
        const auto rebar = std::find(order.begin(), order.end(), L"Rebar A1");
        ASSERT_NE(rebar, order.end());
        ASSERT_GE(rebar - order.begin(), 2);
        EXPECT_EQ(*(rebar - 2), L"Formwork B1");
        EXPECT_EQ(*(rebar - 1), L"Formwork B2");
        EXPECT_EQ(std::count(order.begin(), order.end(), L"Formwork B1"), 1) << "pasted once";
    }
    for (int k = 0; k < made; ++k) lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    lumora.Screenshot("first-day-edits-undone");
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == before) << "undoing them all gives the bytes saved before";
    EXPECT_EQ(lumora.Close(), 0);
}


// The title's change mark: there after an edit, gone after a save.
bool TitleMarked(Program& lumora) { return lumora.State().title.find(L'*') != std::wstring::npos; }

// A new document, whose project has no tasks yet, opens its chart on the
// three weeks from the project's start (and a tenth on each side) that the
// chart's fit gives an empty plan, not on the hours of its first day.
TEST_F(FirstDay, ANewDocumentsChartOpensOnThreeWeeksFromTheProjectsStart) {
    Program lumora(*screen, "first-day-new-range");
    ASSERT_TRUE(lumora.Start());
    const Program::Range range = lumora.ViewRange();
    lumora.Screenshot("first-day-new-range");
    constexpr int64_t kThreeWeeks = 21 * 86400;
    EXPECT_EQ(range.Span(), kThreeWeeks + 2 * (kThreeWeeks / 10)) << range.start << " to " << range.end;
    const int64_t now = ProgramClockStart();
    EXPECT_LT(range.start, now);
    EXPECT_GT(range.end, now + 20 * 86400) << "the weeks ahead are in sight";
    EXPECT_EQ(lumora.Close(), 0);
}

// Save As to a new name, the window closed, the program started again and
// the file opened from the application menu's recent documents: the same
// document, and the title marks an edit until it is saved.
TEST_F(FirstDay, SaveAsANewNameAndOpenedFromTheRecentListItIsTheSameDocument) {
    Program lumora(*screen, "first-day-save-as");
    const fs::path file = WriteDaySite(lumora);
    const fs::path renamed = lumora.Root() / "SiteCopy.vxd";
    const std::vector<uint8_t> original = Bytes(file);
    ASSERT_TRUE(lumora.Start(file));
    EXPECT_FALSE(TitleMarked(lumora)) << ToUtf8(lumora.State().title);
    ClickName(lumora, L"Concrete A2");
    TypeIntoPane(lumora, 56, "2");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().modified; }));
    EXPECT_TRUE(TitleMarked(lumora)) << "the edit marks the title: " << ToUtf8(lumora.State().title);

    lumora.Key("ctrl+shift+s");
    ChooseFile(lumora, renamed, true, "first-day-save-as-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(renamed) && !lumora.State().modified; })) << "saved under the new name";
    ProgramState state = lumora.State();
    EXPECT_NE(state.title.find(L"SiteCopy"), std::wstring::npos) << ToUtf8(state.title);
    EXPECT_FALSE(TitleMarked(lumora)) << "the save clears the mark: " << ToUtf8(state.title);
    EXPECT_TRUE(Bytes(file) == original) << "Save As leaves the old file alone";
    const std::vector<uint8_t> saved = Bytes(renamed);
    {
        auto doc = ReadDocument(renamed);
        ASSERT_TRUE(doc);
        EXPECT_EQ(TaskNamed(*doc, L"Concrete A2")->Plan.Dur, 2 * 8 * 3600);
    }
    const PartInfo shownBefore = lumora.Part(0);
    const Bar barBefore = lumora.BarOf(L"Concrete A2");
    const Program::Range rangeBefore = lumora.ViewRange();
    lumora.Screenshot("first-day-save-as-saved");
    EXPECT_EQ(lumora.Close(), 0);

    // Started again, the file from the recent documents.
    ASSERT_TRUE(lumora.Start());
    auto app = WaitForButton(lumora, L"ApplicationButton");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    lumora.Screenshot("first-day-recent-list");
    std::optional<WindowInfo> entry;
    ASSERT_TRUE(WaitUntil([&] {
        entry = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) {
            return w.label.find(L"SiteCopy") != std::wstring::npos || w.name.find(L"SiteCopy") != std::wstring::npos;
        });
        return entry.has_value();
    })) << "the recent documents list the new name";
    lumora.Screenshot("first-day-recent-list");
    lumora.Click(entry->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().title.find(L"SiteCopy") != std::wstring::npos; }));
    lumora.Sync();
    state = lumora.State();
    EXPECT_FALSE(state.modified);
    EXPECT_FALSE(TitleMarked(lumora)) << ToUtf8(state.title);
    const PartInfo shown = lumora.Part(0);
    EXPECT_EQ(shown.rowCount, shownBefore.rowCount);
    const Bar bar = lumora.BarOf(L"Concrete A2");
    EXPECT_EQ(bar.start, barBefore.start);
    EXPECT_EQ(bar.finish, barBefore.finish);
    EXPECT_EQ(lumora.ViewRange().start, rangeBefore.start) << "the view's time range as saved";
    EXPECT_EQ(lumora.ViewRange().end, rangeBefore.end);
    const Image opened = lumora.Screenshot("first-day-recent-opened");
    EXPECT_TRUE(BarPainted(opened, bar)) << "the bar is painted";

    // An edit marks the title again; Ctrl+S clears it and writes the file.
    ClickName(lumora, L"Concrete A3");
    TypeIntoPane(lumora, 56, "3");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().modified; }));
    EXPECT_TRUE(TitleMarked(lumora));
    ASSERT_TRUE(SaveAs(lumora, renamed, true));
    EXPECT_FALSE(TitleMarked(lumora)) << ToUtf8(lumora.State().title);
    EXPECT_FALSE(Bytes(renamed) == saved);
    auto doc = ReadDocument(renamed);
    ASSERT_TRUE(doc);
    EXPECT_EQ(TaskNamed(*doc, L"Concrete A3")->Plan.Dur, 3 * 8 * 3600);
    EXPECT_EQ(lumora.Close(), 0);
}

// The bar pixels of a rectangle of a picture.
int BarPixels(const Image& img, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x) n += img.Has(x, y) && IsBarPixel(img.At(x, y));
    return n;
}

// File → Print → Print Preview shows the view over two pages, both with
// bars; the preview's PDF button writes a file of two pages on which each
// printed row's bar lies where its task's dates put it on the page's time
// scale, in the screen's order of rows.
TEST_F(FirstDay, ThePreviewShowsTheChartOverTwoPagesAndThePdfHasTheBarsWhereTheScreenHasThem) {
    Program lumora(*screen, "first-day-print");
    const fs::path file = WriteDaySite(lumora);
    const fs::path was = fs::current_path();
    fs::current_path(lumora.Root());
    const bool started = lumora.Start(file);
    fs::current_path(was);
    ASSERT_TRUE(started);
    // The rows in the table's order with their tasks' dates: the bars the
    // screen shows have them.
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    std::vector<std::pair<int64_t, int64_t>> dates;
    doc->GetProject(0)->Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        dates.emplace_back(t->GetStart(), t->GetFinish());
    });
    const PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, static_cast<int>(dates.size()));
    ASSERT_FALSE(part.bars.empty());
    for (const Bar& b : part.bars) {
        ASSERT_LT(b.row, static_cast<int>(dates.size()));
        EXPECT_EQ(b.start, dates[static_cast<size_t>(b.row)].first) << "row " << b.row;
        EXPECT_EQ(b.finish, dates[static_cast<size_t>(b.row)].second) << "row " << b.row;
    }

    ChooseFromMenu(lumora, L"Print", L"Print Preview");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, std::chrono::seconds(20))) << "the preview comes";
    auto pages = lumora.FindWindow("wxTextCtrl", {}, [](const WindowInfo& w) { return w.id == 1089; });
    ASSERT_TRUE(pages) << "the page count box";
    lumora.Click(pages->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("2");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).total == 2; })) << "the rows fit two pages";
    // Two pages side by side: the view menu's second entry.
    lumora.Click(lumora.RibbonButton(58113).rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu(std::chrono::seconds(5)));
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shownPages == 2; })) << "two pages shown";
    const PreviewState preview = AskPreview(lumora);
    const Image shown = lumora.Screenshot("first-day-preview");
    ASSERT_EQ(preview.sheets.size(), 2u);
    for (const Rect& sheet : preview.sheets) EXPECT_GT(BarPixels(shown, sheet), 50) << "bars on the page at x " << sheet.x;

    lumora.Click(lumora.RibbonButton(33959).rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the PDF's file dialog";
    const fs::path pdf = lumora.Root() / "FirstDay.pdf";
    lumora.Key("ctrl+a");
    lumora.Type(pdf.string());
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(20), true));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; })) << "the PDF is written";
    lumora.Sync();
    const JobPages job = AskPages(lumora);
    ASSERT_EQ(job.count, 2);
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    const fs::path stem = lumora.Root() / "page";
    Shell("pdftoppm -r 100 '" + pdf.string() + "' '" + stem.string() + "'");
    Shell("pdftoppm -r 40 -png '" + pdf.string() + "' '" + (ArtefactDir() / "first-day-pdf").string() + "'");
    const int64_t span = preview.printEnd - preview.printStart;
    ASSERT_GT(span, 0);
    int checked = 0;
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        fs::path ppm;
        for (const auto& e : fs::directory_iterator(lumora.Root()))
            if (e.path().extension() == ".ppm" && e.path().stem().string().ends_with("-" + std::to_string(page)))
                ppm = e.path();
        const Image img = ReadPpm(ppm);
        ASSERT_FALSE(img.Empty());
        const float k = static_cast<float>(img.Width()) / static_cast<float>(job.width);
        const int cx0 = static_cast<int>(job.cx * k), cx1 = static_cast<int>((job.cx + job.cw) * k);
        const int cy0 = static_cast<int>(job.cy * k), cy1 = static_cast<int>((job.cy + job.ch) * k);
        const auto [first, last] = job.rows[static_cast<size_t>(page - 1)];
        // Row by row in the screen's order: the first bar below the row
        // before lies where the page's time scale puts the row's dates.
        int below = cy0;
        for (int row = first; row <= last; ++row) {
            const auto [start, finish] = dates.at(static_cast<size_t>(row));
            const double middle = (static_cast<double>(start) + static_cast<double>(finish)) / 2;
            const int x = cx0 + static_cast<int>((middle - static_cast<double>(preview.printStart)) /
                                                 static_cast<double>(span) * (cx1 - cx0));
            // Within a millimetre and a half of it (6 pixels at 100 dots per
            // inch): the page's scale is known here only as its period over
            // the chart's box.
            int top = -1, bottom = -1;
            for (int y = below + 1; y < cy1 && bottom < 0; ++y) {
                bool on = false;
                for (int dx = -6; dx <= 6 && !on; ++dx) on = IsBarPixel(img.At(x + dx, y));
                if (on && top < 0) top = y;
                if (!on && top >= 0) bottom = y - 1;
            }
            ASSERT_GE(top, 0) << "row " << row << ": no bar at x " << x << " below y " << below;
            below = bottom;
            ++checked;
        }
    }
    EXPECT_EQ(checked, static_cast<int>(dates.size())) << "every row is on one of the pages";
    lumora.Kill();
}

// The tasks of a document's first project in outline order.
std::vector<CTask*> OutlineTasks(CVexoDoc& doc) {
    std::vector<CTask*> out;
    doc.GetProject(0)->Tasks.ForEachInOutline([&](CBaseHier* h) { out.push_back(static_cast<CTask*>(h)); });
    return out;
}

// Save As project XML, File New, and the file read into the new document
// from the Open list: the same tasks, links, lags, calendars and dates,
// field by field; the written file is well-formed.
TEST_F(FirstDay, ProjectXmlOutAndIntoANewDocumentGivesTheSameSchedule) {
    Program lumora(*screen, "first-day-xml");
    const fs::path file = WriteDaySite(lumora);
    const fs::path xml = lumora.Root() / "Day.xml";
    const fs::path imported = lumora.Root() / "Imported.vxd";
    ASSERT_TRUE(lumora.Start(file));
    ChooseFromMenu(lumora, L"Save As", L"MS Project XML");
    ChooseFile(lumora, xml, true, "first-day-xml-save-dialog");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xml) && fs::file_size(xml) > 0; })) << "the export is written";
    lumora.Sync();
    EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "' 2>" + (lumora.Root() / "xmllint.txt").string()).c_str()), 0)
        << "well-formed";

    const std::wstring title = lumora.State().title;
    lumora.Key("ctrl+n");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().title != title && lumora.Part(0).rowCount == 0; }))
        << "a new document";
    ChooseFromMenu(lumora, L"Open", L"MS Project XML");
    ChooseFile(lumora, xml, false, "first-day-xml-open-dialog", false);
    // A question whether to replace the open document, when one comes.
    WaitUntil([&] { return lumora.Part(0).rowCount == 90 || lumora.FindWindow("MessageDialog").has_value(); });
    if (lumora.FindWindow("MessageDialog")) lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == 90; })) << "the 90 tasks";
    lumora.Screenshot("first-day-xml-imported");
    ASSERT_TRUE(SaveAs(lumora, imported, false));

    auto a = ReadDocument(file);
    auto b = ReadDocument(imported);
    ASSERT_TRUE(a && b);
    const std::vector<CTask*> was = OutlineTasks(*a), now = OutlineTasks(*b);
    ASSERT_EQ(now.size(), was.size());
    std::map<CTask*, size_t> indexWas, indexNow;
    for (size_t i = 0; i < was.size(); ++i) {
        indexWas[was[i]] = i;
        indexNow[now[i]] = i;
        SCOPED_TRACE(ToUtf8(was[i]->Name));
        // A task read from project XML carries its place after its name.
        EXPECT_EQ(now[i]->Name.rfind(was[i]->Name, 0), 0u) << ToUtf8(now[i]->Name);
        EXPECT_EQ(now[i]->Plan.Dur, was[i]->Plan.Dur);
        EXPECT_EQ(now[i]->GetStart(), was[i]->GetStart());
        EXPECT_EQ(now[i]->GetFinish(), was[i]->GetFinish());
        CCalendar* ca = was[i]->GetCalendar();
        CCalendar* cb = now[i]->GetCalendar();
        ASSERT_TRUE(ca && cb);
        EXPECT_EQ(cb->Name, ca->Name) << "the task's calendar";
    }
    auto links = [](CVexoDoc& doc, std::map<CTask*, size_t>& index) {
        std::set<std::tuple<size_t, size_t, int, int64_t>> out;
        for (CBaseData* d : doc.GetProject(0)->Links) {
            auto* l = static_cast<CLink*>(d);
            out.insert({index[l->Pred], index[l->Succ], l->Type, static_cast<int64_t>(l->Lag.Seconds)});
        }
        return out;
    };
    const auto linksWas = links(*a, indexWas), linksNow = links(*b, indexNow);
    EXPECT_EQ(linksNow.size(), linksWas.size());
    EXPECT_TRUE(linksNow == linksWas) << "the same links, types and lags";
    std::vector<std::wstring> calendarsWas, calendarsNow;
    for (CBaseData* d : a->Calendars()) calendarsWas.push_back(static_cast<CCalendar*>(d)->Name);
    for (CBaseData* d : b->Calendars()) calendarsNow.push_back(static_cast<CCalendar*>(d)->Name);
    EXPECT_EQ(calendarsNow, calendarsWas);
    lumora.Kill();
}

// Opens a project XML file into the open document from the application
// menu, answering the replace question when it comes first.
void OpenProjectXml(Program& lumora, const fs::path& xml, const std::string& shot) {
    ChooseFromMenu(lumora, L"Open", L"MS Project XML");
    ChooseFile(lumora, xml, false, shot, false);
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(20))) << "the replace question";
    lumora.Key("Return");
}

// A project XML file cut in half is refused with a message that names the
// file, and the open document stays as it was to its saved bytes; a
// Duration past the range of durations is held at the longest one, as one
// step that Ctrl+Z takes back.
TEST_F(FirstDay, AProjectXmlFileCutInHalfIsRefusedAndAnOverlongDurationIsHeldAtTheLimit) {
    Program lumora(*screen, "first-day-xml-damaged");
    const fs::path file = WriteDaySite(lumora);
    const fs::path whole = lumora.Root() / "Whole.xml", cut = lumora.Root() / "Cut.xml",
                   overlong = lumora.Root() / "Overlong.xml";
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(projxml::SaveMSPXML(*doc, whole.wstring()).ok);
    }
    std::string text;
    {
        std::ifstream in(whole, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
    // The site's durations follow from their quantities; these two tasks
    // have none, so the file's Duration stands.
    std::ofstream(overlong, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">\n<Tasks>\n"
           "<Task><UID>1</UID><Name>Long</Name><OutlineNumber>1</OutlineNumber><OutlineLevel>1</OutlineLevel>"
           "<Duration>PT2147483648H0M0S</Duration></Task>\n"
           "<Task><UID>2</UID><Name>Short</Name><OutlineNumber>2</OutlineNumber><OutlineLevel>1</OutlineLevel>"
           "<Duration>PT16H0M0S</Duration></Task>\n</Tasks>\n</Project>\n";

    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<uint8_t> before = Bytes(file);
    const int steps = lumora.State().undo;
    const std::wstring title = lumora.State().title;

    OpenProjectXml(lumora, cut, "first-day-xml-cut-dialog");
    const auto refusal = [](const WindowInfo& w) { return w.value.find(L"Cut.xml") != std::wstring::npos; };
    ASSERT_TRUE(WaitUntil([&] { return lumora.FindWindow("MessageDialog", {}, refusal).has_value(); }))
        << "the refusal names the file";
    lumora.Screenshot("first-day-xml-cut-refused");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); }));
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, steps) << "no step";
    EXPECT_EQ(lumora.State().title, title);
    EXPECT_FALSE(lumora.State().modified);
    EXPECT_EQ(lumora.Part(0).rowCount, 90);
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == before) << "the open document is unchanged";

    OpenProjectXml(lumora, overlong, "first-day-xml-overlong-dialog");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the import is one step";
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == 2; }));
    lumora.Screenshot("first-day-xml-overlong");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        const std::vector<CTask*> tasks = OutlineTasks(*saved);
        ASSERT_EQ(tasks.size(), 2u);
        EXPECT_EQ(tasks[0]->Plan.Dur, MaxDuration) << "held at the longest duration";
        EXPECT_GT(tasks[0]->GetFinish(), tasks[0]->GetStart()) << "no wrap past it";
        EXPECT_EQ(tasks[1]->Plan.Dur, 16 * 3600);
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(Bytes(file) == before) << "Ctrl+Z gives the document before the import";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

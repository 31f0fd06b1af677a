// The project and task pool dialogs in the real program. The message bar's
// button opens the project dialog: a new name shows in the status bar at
// once, a memo with a bold word and a link is kept in the file, the save
// log stays read-only, and one Undo gives the name back. A task's pool
// opens from the chart's menu: its tasks page lists the pool's tasks by
// start, its chart draws their bars, and its resources button gives them
// the pool's resources, one step. The ribbon's new task pool closed with
// OK leaves one pool with one task without a place, which one Undo takes
// away.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/DocumentMemo.h"
#include "document/VexoDoc.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "views/paint/RichText.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

constexpr int kOk = 5100, kShowMessageBar = 1998;
constexpr int kProjectName = 14, kMemo = 3001, kLog = 4001, kLogField = 607;
constexpr int kPageList = 20000, kGanttButton = 20003, kResourcesButton = 98, kNewTaskPool = 734;

std::optional<WindowInfo> WaitForDialog(Program& lumora, const std::string& cls) {
    std::optional<WindowInfo> d;
    WaitUntil([&] { return (d = lumora.FindWindow(cls, {}, [](const WindowInfo& w) { return w.depth == 0; })).has_value(); });
    return d;
}

bool WaitGone(Program& lumora, const std::string& cls) {
    return WaitUntil([&] { return !lumora.FindWindow(cls, {}, [](const WindowInfo& w) { return w.depth == 0; }); });
}

// A control of the dialog: among the windows listed under the dialog's own
// entry, so that a window of the main frame behind it never counts.
std::optional<WindowInfo> Control(Program& lumora, const std::string& dialogClass, int id) {
    const std::vector<WindowInfo> windows = lumora.Windows();
    bool inside = false;
    for (const WindowInfo& w : windows) {
        if (w.depth == 0) {
            inside = w.cls == dialogClass;
            continue;
        }
        if (inside && w.id == id) return w;
    }
    return std::nullopt;
}

bool WaitForUndo(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; });
}

template <class F>
bool WaitFor(F done) {
    return WaitUntil(done);
}

// The status bar's name box: the edit box of the bar that shows the name.
std::optional<Rect> StatusNameBox(Program& lumora, const std::wstring& name) {
    auto bar = lumora.FindWindow("CVexoStatusBar");
    if (!bar) return std::nullopt;
    auto box = lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) {
        return w.rect.Inside(bar->rect) && w.value == name;
    });
    if (!box) return std::nullopt;
    return box->rect;
}

std::wstring TextAt(Program& lumora, const Rect& r) {
    auto box = lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) {
        return w.rect.x == r.x && w.rect.y == r.y;
    });
    return box ? box->value : std::wstring();
}

// Clicks along the tab strip until the control of a tab shows.
std::optional<WindowInfo> ShowTab(Program& lumora, const WindowInfo& tabs, int id) {
    for (int x = tabs.rect.x + 15; x < tabs.rect.Right() - 5; x += 20) {
        // A click on a tab has shown its page once the click is handled.
        lumora.Click({x, tabs.rect.y + 12});
        lumora.Sync();
        if (std::optional<WindowInfo> shown = Control(lumora, "CProjectDlg", id)) return shown;
    }
    return std::nullopt;
}

TEST(ProjectDialogWindow, NameMemoAndLogAreOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "project-dialog");
    lumora.SetSetting(L"EditProjectLog", 0);
    const fs::path file = lumora.CopyOfSample();
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    CProject* first = original->GetProject(0);
    ASSERT_TRUE(first);
    const std::wstring name = first->FieldText(kProjectName);
    const std::wstring log = first->FieldText(kLogField);
    const std::wstring memo = DocumentMemo(*original);
    ASSERT_TRUE(lumora.Start(file));
    const auto statusName = StatusNameBox(lumora, name);
    ASSERT_TRUE(statusName) << "the status bar shows the name";
    auto StatusName = [&](Program& l) { return TextAt(l, *statusName); };

    // The message bar, shown from the ribbon when it is hidden.
    auto bar = lumora.FindWindow("CMessageBar");
    if (!bar) {
        lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
        const RibbonElement show = lumora.RibbonButton(kShowMessageBar);
        ASSERT_GT(show.rect.w, 0);
        lumora.Click(show.rect.Centre());
        ASSERT_TRUE(WaitFor([&] { return (bar = lumora.FindWindow("CMessageBar")).has_value(); }));
    }
    auto button = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) { return w.rect.Inside(bar->rect); });
    ASSERT_TRUE(button) << "the message bar has its button";
    lumora.Click(button->rect.Centre());
    auto dlg = WaitForDialog(lumora, "CProjectDlg");
    ASSERT_TRUE(dlg) << "the message bar's button opens the project dialog";
    EXPECT_EQ(dlg->label, L"Project") << "the title names the type in full: " << ToUtf8(dlg->label);

    auto nameBox = Control(lumora, "CProjectDlg", kProjectName);
    ASSERT_TRUE(nameBox);
    lumora.Click(nameBox->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("Harbour Site");
    lumora.Screenshot("project-dialog-name");
    lumora.Key("Tab");
    EXPECT_TRUE(WaitFor([&] { return StatusName(lumora) == L"Harbour Site"; }))
        << "the status bar's name box follows: " << ToUtf8(StatusName(lumora));

    // The memo tab.
    auto tabs = Control(lumora, "CProjectDlg", 10000);
    ASSERT_TRUE(tabs);
    std::optional<WindowInfo> memoBox = ShowTab(lumora, *tabs, kMemo);
    ASSERT_TRUE(memoBox) << "the memo tab shows its editor";
    lumora.Click(memoBox->rect.Centre());
    lumora.Key("ctrl+End");
    lumora.Type("Check the ");
    lumora.Key("ctrl+b");
    lumora.Type("fence");
    lumora.Key("ctrl+b");
    lumora.Type(" at https://example.org/site now");
    lumora.Screenshot("project-dialog-memo");

    // The save log: read-only, what is typed there goes nowhere.
    std::optional<WindowInfo> logBox = ShowTab(lumora, *tabs, kLog);
    ASSERT_TRUE(logBox) << "the log tab shows its editor";
    lumora.Click(logBox->rect.Centre());
    lumora.Type("typed into the log");
    lumora.Screenshot("project-dialog-log");

    auto ok = Control(lumora, "CProjectDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitGone(lumora, "CProjectDlg"));
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "the dialog is one step";
    lumora.Screenshot("project-dialog-after");

    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->FieldText(kProjectName), L"Harbour Site");
    // The save adds its own line; what was typed into the log is not there.
    const std::wstring savedLog = saved->GetProject(0)->FieldText(kLogField);
    EXPECT_EQ(savedLog.substr(0, log.size()), log) << "the log is read-only";
    EXPECT_EQ(savedLog.find(L"typed into the log"), std::wstring::npos);
    const RichDocument kept = ReadRtf(DocumentMemo(*saved));
    const std::wstring text = kept.PlainText();
    EXPECT_NE(text.find(L"Check the fence at https://example.org/site now"), std::wstring::npos) << ToUtf8(text);
    bool bold = false, link = false, plainBold = false;
    for (const RichParagraph& p : kept.Paragraphs)
        for (const RichRun& r : p.Runs) {
            if (r.Text == L"fence") bold = r.Bold;
            if (r.Bold && r.Text.find(L"Check") != std::wstring::npos) plainBold = true;
            if (r.Link == L"https://example.org/site") link = true;
        }
    EXPECT_TRUE(bold) << "the bold word stays bold";
    EXPECT_FALSE(plainBold);
    EXPECT_TRUE(link) << "the address is a link";

    // One Undo: the name and the memo as they were.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    EXPECT_TRUE(WaitFor([&] { return StatusName(lumora) == name; }));
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->FieldText(kProjectName), name);
    EXPECT_EQ(DocumentMemo(*saved), memo);
    lumora.Screenshot("project-dialog-undone");
}

// A document whose pool "P" has three tasks made in one order and chained
// in the other, so that their starts run against the outline.
fs::path WritePoolDocument(Program& lumora, std::wstring& resources) {
    const fs::path file = lumora.Root() / "Pool.vxd";
    CVexoDoc doc;
    doc.OnNewDocument();
    doc.CreateDefaultProject();
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Code = L"P";
    pool->Name = L"Pool P";
    doc.TaskPools().AppendRoot(pool);
    auto* crew = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    crew->Code = L"Crew";
    crew->Name = L"Crew";
    doc.ResourcePools().AppendRoot(crew);
    std::wstring text = L"Crew";
    pool->SetFieldText(23, text);
    resources = pool->FieldText(23);
    CProject* project = doc.GetProject(0);
    CBaseDataPtrArray pools, places, made;
    pools.Append(pool);
    for (int i = 0; i < 3; ++i) places.Append(nullptr);
    project->CreateTasksOnPlaces(pools, places, false, false, false, false, false, &made);
    const wchar_t* names[] = {L"Made first", L"Made second", L"Made third"};
    CBaseDataPtrArray reversed;
    for (int i = 0; i < made.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(made.GetAt(i));
        std::wstring n = names[i];
        t->SetFieldText(TaskField::Name, n);
        std::wstring none;
        t->SetFieldText(23, none);
        reversed.InsertAt(0, t);
    }
    project->LinkTasksInSequence(reversed, true);
    doc.RecalcAll();
    if (!SaveDocument(doc, file)) return {};
    return file;
}

TEST(ProjectDialogWindow, APoolsTasksChartAndResources) {
    Screen screen(1600, 1000);
    Program lumora(screen, "pool-dialog");
    std::wstring resources;
    const fs::path file = WritePoolDocument(lumora, resources);
    ASSERT_FALSE(file.empty());
    ASSERT_FALSE(resources.empty()) << "the pool has a resources text";
    ASSERT_TRUE(lumora.Start(file));

    // The task's menu in the chart: its pool is the last item. A menu that
    // took the keys before it was ready is shut and opened again.
    const Bar bar = lumora.BarOf(L"Made second");
    ASSERT_GT(bar.x1, bar.x0);
    std::optional<WindowInfo> dlg;
    for (int attempt = 0; attempt < 3 && !dlg; ++attempt) {
        lumora.Click({static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Screenshot("pool-dialog-menu");
        const MenuState menu = lumora.Menus();
        lumora.Key("Up");
        // The menu has the key once its highlight moved.
        if (!WaitUntil([&] { return lumora.Menus().highlights > menu.highlights; })) {
            lumora.Key("Escape");
            continue;
        }
        lumora.Key("Return");
        dlg = WaitForDialog(lumora, "CTaskPoolDlg");
        if (!dlg) lumora.Key("Escape");
    }
    ASSERT_TRUE(dlg) << "the chart's menu opens the task pool dialog";
    EXPECT_EQ(dlg->label, L"Pool P");

    // The tasks page: the last entry of the page list.
    auto list = Control(lumora, "CTaskPoolDlg", kPageList);
    ASSERT_TRUE(list);
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    lumora.Key("End");
    std::vector<PartInfo> tables;
    ASSERT_TRUE(WaitFor([&] {
        tables = lumora.DialogParts();
        return tables.size() == 1 && tables[0].rows.size() >= 3;
    })) << "the tasks page shows its table";
    std::vector<std::wstring> order;
    for (const Row& r : tables[0].rows)
        if (!r.name.empty()) order.push_back(r.name);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"Made third", L"Made second", L"Made first"})) << "by start";
    lumora.Screenshot("pool-dialog-tasks");

    // The chart of the pool's tasks.
    auto gantt = Control(lumora, "CTaskPoolDlg", kGanttButton);
    ASSERT_TRUE(gantt && gantt->enabled);
    lumora.Click(gantt->rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CTaskPoolGanttDlg"));
    lumora.Screenshot("pool-dialog-gantt-opened");
    std::vector<PartInfo> charts;
    ASSERT_TRUE(WaitFor([&] {
        charts.clear();
        for (PartInfo& p : lumora.DialogParts())
            if (p.kind == 1 && !p.bars.empty()) charts.push_back(p);
        return charts.size() == 1 && charts[0].bars.size() == 3;
    })) << "the chart has the three bars: " << charts.size() << " charts, "
        << (charts.empty() ? 0 : charts[0].bars.size()) << " bars, "
        << (charts.empty() ? 0 : charts[0].rows.size()) << " rows";
    const Image shot = lumora.Screenshot("pool-dialog-gantt");
    const PartInfo& chart = charts[0];
    for (const Bar& b : chart.bars) {
        ASSERT_GT(b.x1 - b.x0, 4.0f);
        const int y = b.MidY();
        const Rgb inside = shot.At(static_cast<int>((b.x0 + b.x1) / 2), y);
        // The background of the chart on the same row, left of the bar.
        const int left = std::max(chart.chart.x + 2, static_cast<int>(b.x0) - 12);
        const Rgb outside = shot.At(left, y);
        EXPECT_GT(inside.DistanceTo(outside), 40) << "a bar is drawn at " << b.x0;
    }
    auto ganttOk = Control(lumora, "CTaskPoolGanttDlg", kOk);
    ASSERT_TRUE(ganttOk);
    lumora.Click(ganttOk->rect.Centre());
    ASSERT_TRUE(WaitGone(lumora, "CTaskPoolGanttDlg"));
    EXPECT_EQ(lumora.State().undo, 0) << "the chart changes nothing";

    auto give = Control(lumora, "CTaskPoolDlg", kResourcesButton);
    ASSERT_TRUE(give);
    lumora.Click(give->rect.Centre());
    auto ok = Control(lumora, "CTaskPoolDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitGone(lumora, "CTaskPoolDlg"));
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "one step";
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    for (const wchar_t* n : {L"Made first", L"Made second", L"Made third"}) {
        CTask* t = TaskNamed(*saved, n);
        ASSERT_TRUE(t) << ToUtf8(n);
        EXPECT_EQ(t->FieldText(23), resources) << ToUtf8(n);
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(TaskNamed(*saved, L"Made first")->FieldText(23), L"");
}

TEST(ProjectDialogWindow, ANewPoolClosedWithOkHasOneTaskWithoutAPlace) {
    Screen screen(1600, 1000);
    Program lumora(screen, "new-pool");
    std::wstring resources;
    const fs::path file = WritePoolDocument(lumora, resources);
    ASSERT_FALSE(file.empty());
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    const int pools = original->TaskPools().GetSize();
    const int tasks = original->GetProject(0)->Tasks.GetSize();
    ASSERT_TRUE(lumora.Start(file));

    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement button = lumora.RibbonButton(kNewTaskPool);
    ASSERT_TRUE(button.enabled);
    lumora.Click(button.rect.Centre());
    auto dlg = WaitForDialog(lumora, "CTaskPoolDlg");
    ASSERT_TRUE(dlg) << "the ribbon opens the dialog of a new pool";
    lumora.Screenshot("new-pool-dialog");
    auto ok = Control(lumora, "CTaskPoolDlg", kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitGone(lumora, "CTaskPoolDlg"));
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "pool and task are one step";
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->TaskPools().GetSize(), pools + 1);
    CProject* project = saved->GetProject(0);
    ASSERT_EQ(project->Tasks.GetSize(), tasks + 1);
    auto* added = static_cast<CTaskPool*>(saved->TaskPools().GetAt(pools));
    int ofNewPool = 0;
    for (int i = 0; i < project->Tasks.GetSize(); ++i) {
        CTask* t = project->Tasks.GetTask(i);
        if (t->TaskPool != added) continue;
        ++ofNewPool;
        EXPECT_EQ(t->GetPlace(), nullptr);
    }
    EXPECT_EQ(ofNewPool, 1);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    lumora.Screenshot("new-pool-undone");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->TaskPools().GetSize(), pools);
    EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), tasks);
}

// A new document's first save names its project of the default name after
// the file: the status bar's name box shows the new name at once, and the
// title stays unmarked.
TEST(ProjectDialogWindow, AFirstSaveShowsTheProjectNamedAfterItsFile) {
    Screen screen(1600, 1000);
    Program lumora(screen, "project-first-save");
    ASSERT_TRUE(lumora.Start());
    const auto statusName = StatusNameBox(lumora, L"Project");
    ASSERT_TRUE(statusName) << "a new document's project has the default name";
    const fs::path file = lumora.Root() / "Harbour.vxd";
    lumora.Key("ctrl+s");
    ChooseFile(lumora, file, true, "project-first-save-dialog");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(file) && !lumora.State().modified; })) << "saved";
    EXPECT_TRUE(WaitFor([&] { return TextAt(lumora, *statusName) == L"Harbour"; }))
        << "the status bar shows the saved name: " << ToUtf8(TextAt(lumora, *statusName));
    lumora.Screenshot("project-first-save-saved");
    EXPECT_FALSE(lumora.State().modified) << "showing the name changes nothing";
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->FieldText(kProjectName), L"Harbour");
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

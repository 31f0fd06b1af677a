// The work-content library in the real program: Desktop's Outlook Bar, the
// library's tab, a parent and two of its children checked (the subtree by
// Ctrl and a click, one child cleared again), a double click into the task
// table makes one task with two sub-tasks and the crews' assignments in one
// step, which one Ctrl+Z takes back; the Home tab's palette links one item
// to three tasks, which keep their names, with one warning about a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "AppMenuFiles.h"
#include "DataTypeMenu.h"
#include "ListPages.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

std::optional<TreeItem> LibraryItem(Program& lumora, const std::wstring& start, const std::string& which = "worklib") {
    for (const TreeItem& i : lumora.TreeItems(which))
        if (i.text.rfind(start, 0) == 0) return i;
    return std::nullopt;
}

// A point on an item's text near its start: the text cell of a deep item
// reaches past the pane's edge.
Point OnText(const TreeItem& item) { return {item.rect.x + std::min(60, item.rect.w / 2), item.rect.y + item.rect.h / 2}; }

// The check box stands at the start of the item's cell.
Point CheckBoxOf(const TreeItem& item) { return {item.rect.x + 10, item.rect.y + item.rect.h / 2}; }

// The first project's outline as saved: each task by its name, code,
// parent and assignments, and the number of links.
std::wstring Outline(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    CProject* p = doc->GetProject(0);
    std::wstringstream out;
    p->Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        out << t->Name << L"[" << t->Code << L"]<" << (h->Parent ? static_cast<CTask*>(h->Parent)->Name : L"") << L" "
            << t->CountAssignments() << L";";
    });
    out << L" links " << p->Links.GetSize();
    return out.str();
}

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

TEST(WorkLibraryWindow, CheckedItemsBecomeOneTaskWithSubTasksInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Outline(file);
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GT(x, 0);
    ASSERT_FALSE(part.rows.empty());
    // The table is the one insertions go to.
    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");

    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !OutlookPages(lumora).empty(); })) << "the bar shows";
    ASSERT_TRUE(ChooseOutlookPage(lumora, L"RATU")) << "the library's tab";
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20  Earthworks").has_value(); }))
        << "the shipped library is listed";
    lumora.Screenshot("worklib-listed");

    // Nothing checked: a double click only opens the item.
    auto earthworks = LibraryItem(lumora, L"20  Earthworks");
    lumora.DoubleClick(OnText(*earthworks));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20 1  Excavation").has_value(); })) << "it opens";
    EXPECT_EQ(lumora.State().undo, steps) << "no step without checked items";
    auto excavation = LibraryItem(lumora, L"20 1  Excavation");
    lumora.DoubleClick(OnText(*excavation));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20 1 3  Rock breaking").has_value(); }));

    // Ctrl with the parent's check box: the whole subtree; a plain click
    // clears one child again.
    lumora.Screenshot("worklib-opened");
    const TreeItem parentItem = *LibraryItem(lumora, L"20 1  Excavation");
    lumora.ClickWith("Control_L", CheckBoxOf(parentItem));
    lumora.Screenshot("worklib-ctrl-checked");
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20 1 3")->checked; })) << "Ctrl checks the children; the parent at " << parentItem.rect.x << "," << parentItem.rect.y << " "
        << parentItem.rect.w << "x" << parentItem.rect.h;
    EXPECT_TRUE(LibraryItem(lumora, L"20 1  Excavation")->checked);
    EXPECT_TRUE(LibraryItem(lumora, L"20 1 1")->checked);
    EXPECT_FALSE(LibraryItem(lumora, L"20  Earthworks")->checked);
    lumora.Click(CheckBoxOf(*LibraryItem(lumora, L"20 1 3")));
    ASSERT_TRUE(WaitUntil([&] { return !LibraryItem(lumora, L"20 1 3")->checked; })) << "a plain click clears one";
    EXPECT_TRUE(LibraryItem(lumora, L"20 1 2")->checked);
    lumora.Screenshot("worklib-checked");

    const auto rock = LibraryItem(lumora, L"20 1 3");
    lumora.DoubleClick(OnText(*rock));
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("worklib-inserted");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* parent = TaskNamed(*saved, L"Excavation");
        ASSERT_TRUE(parent);
        EXPECT_EQ(parent->Code, L"20 1");
        std::vector<std::wstring> children;
        std::vector<int> crews;
        parent->ForEachChild([&](CTask* c) {
            children.push_back(c->Name);
            crews.push_back(c->CountAssignments());
        });
        EXPECT_EQ(children, (std::vector<std::wstring>{L"Trench excavation by machine", L"Pit excavation by hand"}));
        EXPECT_EQ(crews, (std::vector<int>{2, 1})) << "1+1 and 2+0";
        EXPECT_FALSE(TaskNamed(*saved, L"Rock breaking"));
        int trench = 0;
        for (CBaseData* d : saved->GetProject(0)->Tasks)
            if (static_cast<CTask*>(d)->Name == L"Trench excavation by machine") ++trench;
        EXPECT_EQ(trench, 1) << "the children are not inserted again on their own";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; })) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Outline(file), original) << "the undo gives the document back";

    lumora.Kill();
}

// Opens the outlook bar on the library's tab and the root item that
// begins with `root` by a double click (nothing is checked yet).
void OpenLibrary(Program& lumora, const std::wstring& root, const std::wstring& child) {
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !OutlookPages(lumora).empty(); })) << "the bar shows";
    ASSERT_TRUE(ChooseOutlookPage(lumora, L"RATU")) << "the library's tab";
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, root).has_value(); }));
    const TreeItem item = *LibraryItem(lumora, root);
    lumora.DoubleClick(OnText(item));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, child).has_value(); })) << "it opens";
}

TEST(WorkLibraryWindow, IntoAPlaceTableEachItemIsAChainOverTheSelectedPlacesLastFirst) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib-places");
    const fs::path file = lumora.CopyOfSample();
    PrepareTwoPartSample(file, nullptr);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Outline(file);
    const int steps = lumora.State().undo;
    OpenLibrary(lumora, L"10  Site preparation", L"10 1  Site establishment");
    lumora.Click(CheckBoxOf(*LibraryItem(lumora, L"10 1  Site establishment")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 1  Site establishment")->checked; }));

    // Floors 1, 2 and 3 of building A, in that order.
    int placePart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 7) placePart = p.index;
    ASSERT_GE(placePart, 0) << "the place table";
    PartInfo places = lumora.Part(placePart);
    ASSERT_GE(places.rows.size(), 4u);
    const int px = NameX(places) > 0 ? NameX(places) : places.columns.back().x + 10;
    lumora.Click({px, places.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {px, places.rows[3].MidY()});
    lumora.Sync();
    lumora.Screenshot("worklib-places-selected");

    const TreeItem item = *LibraryItem(lumora, L"10 1  Site establishment");
    lumora.DoubleClick(OnText(item));
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("worklib-places-chained");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CProject* p = saved->GetProject(0);
        std::vector<CTask*> made;
        for (CBaseData* d : p->Tasks)
            if (static_cast<CTask*>(d)->Name == L"Site establishment") made.push_back(static_cast<CTask*>(d));
        ASSERT_EQ(made.size(), 3u);
        std::vector<std::wstring> floors;
        for (CTask* t : made) floors.push_back(t->GetPlace() ? t->GetPlace()->Code : L"-");
        EXPECT_EQ(floors, (std::vector<std::wstring>{L"A3", L"A2", L"A1"})) << "the last selected place first";
        std::vector<std::wstring> chain;
        for (CBaseData* d : p->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred->Name == L"Site establishment" && l->Succ->Name == L"Site establishment")
                chain.push_back(l->Pred->GetPlace()->Code + L">" + l->Succ->GetPlace()->Code);
        }
        EXPECT_EQ(chain, (std::vector<std::wstring>{L"A3>A2", L"A2>A1"}));
        for (CTask* t : made) EXPECT_EQ(t->CountAssignments(), 2) << "2 RAM and 1 RM";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Outline(file), original);
    lumora.Kill();
}

TEST(WorkLibraryWindow, ThePaletteLinksOneItemToThreeTasksThatKeepTheirNames) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib-palette");
    const fs::path file = lumora.CopyOfSample();
    // Units on two of the tasks the palette links: one the item's in
    // other letters, one another.
    const std::vector<std::wstring> names{L"Formwork A1", L"Reinforcement A1", L"Concrete A1"};
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        TaskNamed(*doc, names[0])->ExtraForWrite().Unit = L"M";
        TaskNamed(*doc, names[1])->ExtraForWrite().Unit = L"m3";
        ASSERT_TRUE(doc->OnSaveDocument(file.wstring()));
        doc->OnCloseDocument();
    }
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const int x = NameX(lumora.Part(0));
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(names[0]).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {x, lumora.RowOf(names[2]).MidY()});
    lumora.Sync();
    lumora.Screenshot("worklib-tasks-selected");

    // The palette from the Home tab: one leaf checked.
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    const RibbonElement paletteButton = lumora.RibbonButton(34228);
    ASSERT_GT(paletteButton.rect.w, 0) << "the library's button on the Home tab";
    lumora.Click(paletteButton.rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20  Earthworks", "worklib-palette").has_value(); }))
        << "the palette shows the library";
    auto palettePlain = LibraryItem(lumora, L"10  Site preparation", "worklib-palette");
    lumora.DoubleClick(OnText(*palettePlain));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 2  Temporary", "worklib-palette").has_value(); }));
    lumora.Click(CheckBoxOf(*LibraryItem(lumora, L"10 2  Temporary", "worklib-palette")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 2  Temporary", "worklib-palette")->checked; }));
    auto link = lumora.FindWindow("wxButton", L"Link to tasks");
    ASSERT_TRUE(link) << "the palette's link button";
    ASSERT_TRUE(WaitUntil([&] {
        link = lumora.FindWindow("wxButton", L"Link to tasks");
        return link && link->enabled;
    })) << "one checked item without children and selected tasks";
    lumora.Screenshot("worklib-palette");
    lumora.Click(link->rect.Centre());
    auto warning = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(warning) << "a task's unit differs from the item's";
    lumora.Screenshot("worklib-unit-warning");
    PressButton(lumora, *warning, {L"OK", L"&OK"});
    // Once the OK is handled a second warning would be there.
    EXPECT_FALSE(lumora.WaitForWindow("MessageDialog", {}, std::chrono::milliseconds(0))) << "one warning";
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        for (const std::wstring& name : names) {
            CTask* t = TaskNamed(*saved, name);
            ASSERT_TRUE(t) << ToUtf8(name) << " keeps its name";
            EXPECT_EQ(t->Code, L"10 2");
            EXPECT_EQ(t->Extra().Unit, L"m");
            EXPECT_EQ(t->Extra().RATU, L"KL-10-2");
            EXPECT_EQ(t->CountAssignments(), 2) << "1 RAM and 1 RM";
        }
    }
    lumora.Sync();
    lumora.Screenshot("worklib-linked");
    lumora.Kill();
}

// The Home tab's Link work content (34888) opens the library as a modal
// dialog that only links: its Insert is off, and the checked leaf goes to
// the selected task in one step, which Ctrl+Z takes back.
TEST(WorkLibraryWindow, TheLinkButtonOpensTheDialogThatLinksTheCheckedItemToTheSelectedTask) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib-link");
    const fs::path file = lumora.CopyOfSample();
    const std::wstring name = L"Formwork A1";
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        // The item's own unit: no warning.
        TaskNamed(*doc, name)->ExtraForWrite().Unit = L"m";
        ASSERT_TRUE(doc->OnSaveDocument(file.wstring()));
        doc->OnCloseDocument();
    }
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const int x = NameX(lumora.Part(0));
    ASSERT_GT(x, 0);
    lumora.Click({x, lumora.RowOf(name).MidY()});
    lumora.Key("Escape");

    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    const RibbonElement linkButton = lumora.RibbonButton(34888);
    ASSERT_GT(linkButton.rect.w, 0) << "the link command on the Home tab";
    ASSERT_TRUE(linkButton.enabled) << "a task is current and has no sub-tasks";
    lumora.Click(linkButton.rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10  Site preparation", "worklib-palette").has_value(); }))
        << "the dialog shows the library";
    auto insert = lumora.FindWindow("wxButton", L"Insert");
    ASSERT_TRUE(insert);
    EXPECT_FALSE(insert->enabled) << "the link dialog inserts nothing";
    lumora.DoubleClick(OnText(*LibraryItem(lumora, L"10  Site preparation", "worklib-palette")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 2  Temporary", "worklib-palette").has_value(); }));
    EXPECT_EQ(lumora.State().undo, steps) << "opening a group links nothing";
    lumora.Click(CheckBoxOf(*LibraryItem(lumora, L"10 2  Temporary", "worklib-palette")));
    std::optional<WindowInfo> link;
    ASSERT_TRUE(WaitUntil([&] {
        link = lumora.FindWindow("wxButton", L"Link to tasks");
        return link && link->enabled;
    }));
    lumora.Screenshot("worklib-link-dialog");
    lumora.Click(link->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    auto close = lumora.FindWindow("wxButton", L"Close");
    ASSERT_TRUE(close);
    lumora.Click(close->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("wxButton", L"Link to tasks"); })) << "the dialog closes";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* t = TaskNamed(*saved, name);
        ASSERT_TRUE(t) << "the task keeps its name";
        EXPECT_EQ(t->Code, L"10 2");
        EXPECT_EQ(t->Extra().RATU, L"KL-10-2");
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* t = TaskNamed(*saved, name);
        ASSERT_TRUE(t);
        EXPECT_NE(t->Extra().RATU, L"KL-10-2") << "the step took the link back";
    }
    lumora.Kill();
}

// The pools of the checked library items, in one step of the pool
// collection, by code and name with the codes of their sub-pools.
std::wstring Pools(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    std::wstringstream out;
    doc->TaskPools().ForEachInOutline([&](CBaseHier* h) {
        auto* p = static_cast<CTaskPool*>(h);
        out << p->Code << L" " << p->Name << L"<" << (h->Parent ? static_cast<CTaskPool*>(h->Parent)->Code : L"") << L";";
    });
    return out.str();
}

TEST(WorkLibraryWindow, TheInsertTasksDialogsLibraryButtonMakesPoolsOfTheCheckedItems) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib-pools");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Pools(file);
    const int steps = lumora.State().undo;

    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement insertTasks = lumora.RibbonButton(34671);
    ASSERT_TRUE(insertTasks.enabled);
    lumora.Click(insertTasks.rect.Centre());
    ASSERT_TRUE(WaitForDialog(lumora, "CInsertTasksDlg")) << "the ribbon opens the insert-tasks dialog";
    auto library = DialogControl(lumora, "CInsertTasksDlg", 99);
    ASSERT_TRUE(library) << "the dialog's library button";
    EXPECT_EQ(library->label, L"RATU");
    lumora.Click(library->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10  Site preparation", "worklib-palette").has_value(); }))
        << "the library dialog lists the library";
    const TreeItem root = *LibraryItem(lumora, L"10  Site preparation", "worklib-palette");
    lumora.DoubleClick(OnText(root));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 3", "worklib-palette").has_value(); })) << "it opens";
    // The parent and its children by Ctrl; one child cleared again.
    lumora.ClickWith("Control_L", CheckBoxOf(*LibraryItem(lumora, L"10  Site preparation", "worklib-palette")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 3", "worklib-palette")->checked; })) << "Ctrl checks the subtree";
    lumora.Click(CheckBoxOf(*LibraryItem(lumora, L"10 3", "worklib-palette")));
    ASSERT_TRUE(WaitUntil([&] { return !LibraryItem(lumora, L"10 3", "worklib-palette")->checked; }));
    EXPECT_TRUE(LibraryItem(lumora, L"10 1", "worklib-palette")->checked);
    lumora.Screenshot("worklib-pools-checked");
    auto insert = DialogControl(lumora, "CInsertRATUTaskDlg", 1003);
    ASSERT_TRUE(insert) << "the library dialog's insert button";
    lumora.Click(insert->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertRATUTaskDlg"); })) << "insert hands the items back";
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the new pools are one step";
    auto pools = DialogControl(lumora, "CInsertTasksDlg", 101);
    ASSERT_TRUE(pools);
    lumora.Screenshot("worklib-pools-listed");

    // Cancel keeps the pools, as it keeps the dialog's other buttons' work.
    auto cancel = DialogControl(lumora, "CInsertTasksDlg", 5101);
    if (!cancel)
        cancel = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.label == L"Cancel" || w.label == L"&Cancel"; });
    ASSERT_TRUE(cancel);
    lumora.Click(cancel->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertTasksDlg"); }));
    EXPECT_EQ(lumora.State().undo, steps + 1);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Pools(file), original + L"10 Site preparation<;10 1 Site establishment<10;10 2 Temporary fencing<10;")
        << "one pool with a sub-pool for each checked child, the children not again on their own";
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        saved->TaskPools().ForEachInOutline([&](CBaseHier* h) {
            auto* p = static_cast<CTaskPool*>(h);
            if (p->Code == L"10 1") {
                EXPECT_EQ(p->ResourcesText(), L"2 RAM;RM") << "the crew 2+1";
            }
        });
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Pools(file), original);
    lumora.Kill();
}

// A part switched to task pools from its data-type button takes the
// checked items as pools, a sub-pool for each checked child, in one step.
TEST(WorkLibraryWindow, IntoATaskPoolTableTheCheckedItemsBecomePoolsInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib-pool-table");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Pools(file);

    // Task pools are the data-type menu's fourth entry.
    ShowFirstPartAs(lumora, 4, 3);
    if (HasFatalFailure()) return;
    const PartInfo pools = lumora.Part(0);
    ASSERT_FALSE(pools.rows.empty());
    ASSERT_GE(pools.columns.size(), 4u);
    lumora.Click({pools.columns[3].x + 20, pools.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Sync();
    const int steps = lumora.State().undo;

    OpenLibrary(lumora, L"10  Site preparation", L"10 3");
    lumora.ClickWith("Control_L", CheckBoxOf(*LibraryItem(lumora, L"10  Site preparation")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"10 3")->checked; })) << "Ctrl checks the subtree";
    lumora.Click(CheckBoxOf(*LibraryItem(lumora, L"10 3")));
    ASSERT_TRUE(WaitUntil([&] { return !LibraryItem(lumora, L"10 3")->checked; })) << "a plain click clears one";
    lumora.Screenshot("worklib-pool-table-checked");
    lumora.DoubleClick(OnText(*LibraryItem(lumora, L"10 3")));
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("worklib-pool-table-inserted");
    ASSERT_TRUE(lumora.Save());
    const std::wstring made = L"10 Site preparation<;10 1 Site establishment<10;10 2 Temporary fencing<10;";
    const std::wstring now = Pools(file);
    EXPECT_NE(now.find(made), std::wstring::npos) << ToUtf8(now);
    EXPECT_EQ(now.size(), original.size() + made.size()) << "nothing else, the children not again on their own";
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        bool crew = false;
        saved->TaskPools().ForEachInOutline([&](CBaseHier* h) {
            auto* p = static_cast<CTaskPool*>(h);
            if (p->Code == L"10 1") crew = p->ResourcesText() == L"2 RAM;RM";
        });
        EXPECT_TRUE(crew) << "the crew 2+1 on the sub-pool";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Pools(file), original);
    EXPECT_EQ(lumora.Part(0).type, 3) << "the undo keeps the part on pools";
    lumora.Kill();
}

// The task pool dialog's library button fills the pool from the chosen
// item, a sub-pool for every item below it; the dialog's OK makes it one
// step.
TEST(WorkLibraryWindow, ThePoolDialogsLibraryButtonFillsThePoolFromTheChosenItem) {
    Screen screen(1600, 1000);
    Program lumora(screen, "worklib-pool-dialog");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Pools(file);
    ASSERT_NE(original.find(L"FW Formwork<;"), std::wstring::npos) << ToUtf8(original);
    const int steps = lumora.State().undo;

    // The task's menu in the chart: its pool is the last item. A menu that
    // took the keys before it was ready is shut and opened again.
    const Bar bar = lumora.BarOf(L"Formwork A1");
    ASSERT_GT(bar.x1, bar.x0);
    std::optional<WindowInfo> dlg;
    for (int attempt = 0; attempt < 3 && !dlg; ++attempt) {
        lumora.Click({static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("Up");
        lumora.Key("Return");
        dlg = WaitForDialog(lumora, "CTaskPoolDlg");
        if (!dlg) lumora.Key("Escape");
    }
    ASSERT_TRUE(dlg) << "the chart's menu opens the task pool dialog";
    auto library = DialogControl(lumora, "CTaskPoolDlg", 99);
    ASSERT_TRUE(library && library->enabled) << "the dialog's library button";
    lumora.Click(library->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20  Earthworks", "worklib-palette").has_value(); }))
        << "the library dialog lists the library";
    lumora.DoubleClick(OnText(*LibraryItem(lumora, L"20  Earthworks", "worklib-palette")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20 1  Excavation", "worklib-palette").has_value(); }));
    // One item chosen by selection, no check box needed.
    lumora.Click(OnText(*LibraryItem(lumora, L"20 1  Excavation", "worklib-palette")));
    ASSERT_TRUE(WaitUntil([&] { return LibraryItem(lumora, L"20 1  Excavation", "worklib-palette")->selected; }));
    lumora.Screenshot("worklib-pool-dialog-chosen");
    auto insert = DialogControl(lumora, "CInsertRATUTaskDlg", 1003);
    ASSERT_TRUE(insert);
    lumora.Click(insert->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CInsertRATUTaskDlg"); })) << "insert hands the item back";
    // The dialog shows the pool as filled; the dialog's whole work is its
    // one step when it closes.
    ASSERT_TRUE(WaitUntil([&] {
        auto shown = WaitForDialog(lumora, "CTaskPoolDlg");
        return shown && shown->label == L"Excavation";
    })) << "the dialog is titled by the item's name";
    lumora.Screenshot("worklib-pool-dialog-filled");
    auto ok = DialogControl(lumora, "CTaskPoolDlg", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CTaskPoolDlg"); }));
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    ASSERT_TRUE(lumora.Save());
    std::wstring expected = original;
    const std::wstring formwork = L"FW Formwork<;";
    expected.replace(expected.find(formwork), formwork.size(),
                     L"20 1 Excavation<;20 1 1 Trench excavation by machine<20 1;20 1 2 Pit excavation by hand<20 1;"
                     L"20 1 3 Rock breaking<20 1;");
    EXPECT_EQ(Pools(file), expected) << "the pool takes the item, its children become sub-pools";
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* task = TaskNamed(*saved, L"Formwork A1");
        ASSERT_TRUE(task && task->TaskPool);
        EXPECT_EQ(task->TaskPool->Code, L"20 1") << "the pool's tasks keep it";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Pools(file), original);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

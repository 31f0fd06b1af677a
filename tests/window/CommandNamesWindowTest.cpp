// Window commands do what their names say: the Edit ribbon's link buttons
// make the link type their labels name, each as one undo step; the task
// dialog's Place list takes a pick and its Cancel writes nothing; Cancel in
// every dialog a ribbon button opens leaves the document as it was; a bar
// dragged back where it was leaves no step; a grouping is a step of its
// own and outline numbers sort as numbers; the header menus' value lists
// raise no complaint of the toolkit, and a test whose program logged one
// fails.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "AppMenuFiles.h"
#include "TableColumns.h"
#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "app/AssertionMark.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

// The shown ribbon button of that label; its id is 0 when there is none.
RibbonElement ButtonLabelled(Program& lumora, const std::wstring& label) {
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "button" && e.label == label) return e;
    return {};
}

// Two tasks on no place and without links, after the sample's last task.
const std::wstring kFirst = L"Crane up", kSecond = L"Crane down";

void AddLooseTasks(const fs::path& file) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CTask* anchor = TaskNamed(*doc, L"Formwork A1");
    ASSERT_TRUE(anchor);
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    for (const std::wstring& name : {kFirst, kSecond}) {
        auto* t = static_cast<CTask*>(tasks.NewElement());
        t->Name = name;
        t->Plan.Start = anchor->GetStart();
        t->Plan.Dur = 16 * 3600;
        tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
    }
    ASSERT_TRUE(SaveDocument(*doc, file));
}

// "pred>succ:type;" for every link between the two loose tasks.
std::wstring LooseLinks(CVexoDoc& doc) {
    std::wstringstream out;
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        if (!l->Pred || !l->Succ) continue;
        const bool a = l->Pred->Name == kFirst || l->Pred->Name == kSecond;
        const bool b = l->Succ->Name == kFirst || l->Succ->Name == kSecond;
        if (a && b) out << l->Pred->Name << L">" << l->Succ->Name << L":" << l->Type << L";";
    }
    return out.str();
}

TEST(CommandNamesWindow, EachLinkButtonMakesTheTypeItsLabelNames) {
    Screen screen(1600, 1000);
    Program lumora(screen, "link-kinds");
    const fs::path file = lumora.CopyOfSample();
    AddLooseTasks(file);
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const int x = NameX(lumora.Part(0));
    ASSERT_GT(x, 0);
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    lumora.Screenshot("link-kinds-edit");

    // Link types as stored: 1 start-start, 2 finish-start, 3 start-finish,
    // 4 finish-finish.
    struct Case {
        const wchar_t* label;
        int type;
    };
    for (const Case& c : {Case{L"Finish to Start", 2}, {L"Start to Start", 1}, {L"Start to Finish", 3},
                          {L"Finish to Finish", 4}}) {
        SCOPED_TRACE(ToUtf8(c.label));
        lumora.Click({x, lumora.RowOf(kFirst).MidY()});
        lumora.Key("Escape");
        lumora.ClickWith("Control_L", {x, lumora.RowOf(kSecond).MidY()});
        lumora.Key("Escape");
        const RibbonElement button = ButtonLabelled(lumora, c.label);
        ASSERT_NE(button.id, 0) << "a button of that label";
        ASSERT_TRUE(button.enabled);
        lumora.Click(button.rect.Centre());
        if (c.type == 3 || c.type == 4) {
            // A finish link into an as-soon-as-possible task: the run's
            // review offers to schedule it as late as possible; no.
            ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
            lumora.Screenshot("link-kinds-offer-" + std::to_string(c.type));
            lumora.Key("alt+n");
            ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
        }
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        ASSERT_TRUE(lumora.Save());
        {
            auto doc = ReadDocument(file);
            ASSERT_TRUE(doc);
            EXPECT_EQ(LooseLinks(*doc), kFirst + L">" + kSecond + L":" + std::to_wstring(c.type) + L";");
            if (c.type == 2) {
                // Finish to start: the second starts when the first is done.
                CTask* first = TaskNamed(*doc, kFirst);
                CTask* second = TaskNamed(*doc, kSecond);
                ASSERT_TRUE(first && second);
                EXPECT_GE(second->GetStart(), first->GetFinish());
            }
        }
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
    }
    ASSERT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(LooseLinks(*doc), L"") << "Ctrl+Z took each link away";
    EXPECT_EQ(lumora.Close(), 0);
}

std::optional<WindowInfo> TopWindow(Program& lumora, const std::string& cls) {
    return lumora.FindWindow(cls, {}, [](const WindowInfo& w) { return w.depth == 0; });
}

std::optional<WindowInfo> InDialog(Program& lumora, const WindowInfo& dlg, const std::string& cls,
                                   const std::wstring& label = {}) {
    return lumora.FindWindow(cls, label, [&](const WindowInfo& w) { return w.depth > 0 && w.rect.Inside(dlg.rect); });
}

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the task dialog of a task by a double click on its Place cell.
std::optional<WindowInfo> OpenTaskDialog(Program& lumora, const std::wstring& task) {
    const int x = ColumnX(lumora.Part(0), 27);
    EXPECT_GT(x, 0) << "a Place column";
    // Another row current first: the task's cell is not the current one.
    lumora.Click({ColumnX(lumora.Part(0), 14), lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Key("Escape");
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.DoubleClick({x, lumora.RowOf(task).MidY()});
    std::optional<WindowInfo> dlg;
    WaitUntil([&] { return (dlg = TopWindow(lumora, "CTaskDlg")).has_value(); });
    if (!dlg) lumora.Screenshot("task-dialog-not-opened");
    return dlg;
}

std::wstring PlaceOf(const fs::path& file, const std::wstring& task) {
    auto doc = ReadDocument(file);
    CTask* t = doc ? TaskNamed(*doc, task) : nullptr;
    return t ? t->FieldText(27) : L"(none)";
}

TEST(CommandNamesWindow, TheTaskDialogsPlaceListTakesAPickAndCancelWritesNothing) {
    Screen screen(1600, 1000);
    Program lumora(screen, "task-dialog-place");
    const fs::path file = lumora.CopyOfSample();
    const std::string original = Bytes(file);
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;

    // Cancel straight away, and after the list was opened and shut again
    // (by Escape, by a click beside it): nothing is written and no step recorded.
    enum class Shut { NotOpened, Escape, Beside };
    for (Shut shut : {Shut::NotOpened, Shut::Escape, Shut::Beside}) {
        SCOPED_TRACE(static_cast<int>(shut));
        auto dlg = OpenTaskDialog(lumora, L"Concrete B3");
        ASSERT_TRUE(dlg);
        if (shut != Shut::NotOpened) {
            auto place = lumora.FindControl("CTaskDlg", 27);
            ASSERT_TRUE(place);
            const Point arrow{place->rect.Right() - 6, place->rect.Centre().y};
            lumora.Click(arrow);
            ASSERT_TRUE(WaitUntil([&] { return !screen.Popups().empty(); }));
            if (shut == Shut::Escape) lumora.Key("Escape");
            else lumora.Click({dlg->rect.Right() - 40, dlg->rect.Bottom() - 40});
            ASSERT_TRUE(WaitUntil([&] { return screen.Popups().empty(); }));
        }
        ASSERT_TRUE(lumora.Running());
        auto cancel = InDialog(lumora, *dlg, "wxButton", L"Cancel");
        ASSERT_TRUE(cancel) << "Cancel is there while nothing was changed";
        lumora.Click(cancel->rect.Centre());
        ASSERT_TRUE(WaitUntil([&] { return !TopWindow(lumora, "CTaskDlg"); }));
        const ProgramState state = lumora.State();
        EXPECT_EQ(state.undo, steps) << "no step";
        EXPECT_FALSE(state.modified);
    }

    // A pick by mouse in the Place list puts the task there, one step.
    auto dlg = OpenTaskDialog(lumora, L"Concrete B3");
    ASSERT_TRUE(dlg);
    auto place = lumora.FindControl("CTaskDlg", 27);
    ASSERT_TRUE(place);
    lumora.Click({place->rect.Right() - 6, place->rect.Centre().y});
    std::vector<Rect> pops;
    ASSERT_TRUE(WaitUntil([&] { return !(pops = screen.Popups()).empty(); }));
    lumora.Screenshot("task-dialog-place-list");
    // The third entry: Building A>Floor 2 (entries 24 pixels high).
    lumora.Click({pops[0].x + 30, pops[0].y + 24 * 2 + 12});
    lumora.Screenshot("task-dialog-place-picked");
    auto close = InDialog(lumora, *dlg, "wxButton", L"Close");
    ASSERT_TRUE(close) << "the pick is a change";
    lumora.Click(close->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !TopWindow(lumora, "CTaskDlg"); }));
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceOf(file, L"Concrete B3"), L"Building A>Floor 2");
    lumora.Key("ctrl+z");

    // A pick by keys: Up in the box takes the entry before.
    dlg = OpenTaskDialog(lumora, L"Concrete B3");
    ASSERT_TRUE(dlg);
    place = lumora.FindControl("CTaskDlg", 27);
    ASSERT_TRUE(place);
    lumora.Click({place->rect.x + 20, place->rect.Centre().y});
    lumora.Key("Up");
    close = InDialog(lumora, *dlg, "wxButton", L"Close");
    ASSERT_TRUE(close) << "the pick is a change";
    lumora.Click(close->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !TopWindow(lumora, "CTaskDlg"); }));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceOf(file, L"Concrete B3"), L"Building B>Floor 2");
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceOf(file, L"Concrete B3"), L"Building B>Floor 3");
    EXPECT_EQ(lumora.Close(), 0);
    (void)original;
}

// A dialog of the ribbon and the element that opens it: a button of a tab;
// an entry of the drop-down of the tab's button `top`; or, without a tab,
// the application menu's button `list` or an `entry` of its list.
struct RibbonDialog {
    const wchar_t* tab;
    int id;
    int top = 0;
    const wchar_t* list = nullptr;
    const wchar_t* entry = nullptr;
};

// Opens the dialog through its element with the mouse and keys.
void OpenThroughTheRibbon(Program& lumora, const RibbonDialog& d) {
    if (!d.tab) {
        if (d.entry) {
            ChooseFromMenu(lumora, d.list, d.entry);
        } else {
            auto app = WaitForButton(lumora, L"ApplicationButton");
            ASSERT_TRUE(app);
            lumora.Click(app->rect.Centre());
            auto button = WaitForButton(lumora, d.list);
            ASSERT_TRUE(button) << ToUtf8(d.list);
            lumora.Click(button->rect.Centre());
        }
        return;
    }
    lumora.Click(lumora.RibbonTab(d.tab).rect.Centre());
    const RibbonElement button = lumora.RibbonButton(d.top ? d.top : d.id);
    ASSERT_TRUE(button.enabled);
    if (!d.top) {
        lumora.Click(button.rect.Centre());
        return;
    }
    // The drop-down: the lower right corner of the button is its arrow.
    lumora.Click({button.rect.Right() - 4, button.rect.Bottom() - 4});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the drop-down of " << d.top;
    ASSERT_TRUE(HighlightCommand(lumora, d.id)) << "its entry";
    lumora.Key("Return");
}

// Each dialog opened from its element and left by Cancel (where there is
// none, a palette or the desktop's file chooser, by its close button or
// Escape): no step, nothing changed, and the file as it was once the
// program ends without asking.
void CancelEachDialog(const std::string& name, const std::vector<RibbonDialog>& dialogs, int width = 1600) {
    Screen screen(width, 1000);
    auto lumora = std::make_unique<Program>(screen, name);
    const fs::path file = lumora->CopyOfSample();
    const std::string original = Bytes(file);
    ASSERT_TRUE(lumora->Start(file));
    const int steps = lumora->State().undo;
    for (const RibbonDialog& d : dialogs) {
        SCOPED_TRACE(std::to_string(d.id));
        OpenThroughTheRibbon(*lumora, d);
        ASSERT_TRUE(lumora->WaitForDialogWindow()) << "the element opens a dialog";
        lumora->Screenshot(name + "-" + std::to_string(d.id));
        auto cancel = lumora->FindWindow("wxButton", L"Cancel", [](const WindowInfo& w) { return w.depth > 0; });
        if (cancel) lumora->Click(cancel->rect.Centre());
        else if (const std::string title = lumora->ActiveWindowTitle();
                 title.empty() || lumora->CloseFrame(FromUtf8(title)) == 0)
            lumora->Key("Escape");
        ASSERT_TRUE(lumora->WaitForDialogWindow(std::chrono::seconds(30), true)) << "Cancel closes it";
        const ProgramState state = lumora->State();
        EXPECT_EQ(state.undo, steps) << "no step";
        EXPECT_FALSE(state.modified) << "nothing changed";
        if (state.undo != steps || state.modified) {
            // The next dialog on a fresh copy.
            lumora->Kill();
            lumora = std::make_unique<Program>(screen, name + "-" + std::to_string(d.id));
            ASSERT_TRUE(lumora->Start(lumora->CopyOfSample()));
        }
    }
    if (lumora->Root() == file.parent_path()) {
        EXPECT_EQ(lumora->Close(), 0) << "no question at the end";
        EXPECT_TRUE(Bytes(file) == original) << "the file as it was";
    }
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheHomeFormatAndEditTabsChangesNothing) {
    CancelEachDialog("cancel-home-edit", {{L"Home", 34684},
                                          {L"Home", 32783},
                                          {L"Home", 34228},
                                          {L"Format", 33635},
                                          {L"Format", 33636},
                                          {L"Edit", 32803},
                                          {L"Edit", 734},
                                          {L"Edit", 34671}});
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheViewAndProjectTabsChangesNothing) {
    CancelEachDialog("cancel-view-project", {{L"View", 33694},
                                             {L"View", 34569},
                                             {L"Project", 34088},
                                             {L"Project", 34081},
                                             {L"Project", 34513},
                                             {L"Project", 34417}});
}


TEST(CommandNamesWindow, CancelInTheDialogsOfTheFormatAndViewDropDownsChangesNothing) {
    CancelEachDialog("cancel-format-view-menus", {{L"Format", 491, 34505},
                                                  {L"Format", 38, 34505},
                                                  {L"Format", 35, 34505},
                                                  {L"View", 34052, 34528},
                                                  {L"Project", 33672},
                                                  {L"Project", 33860},
                                                  {L"Project", 33880},
                                                  {L"Project", 13101, 13100},
                                                  {L"Project", 13102, 13100}},
                     // The Format tab's Highlight panel lies past the right
                     // edge of a narrower screen.
                     1920);
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheProjectsLoadDataChangesNothing) {
    CancelEachDialog("cancel-load-data", {{L"Project", 33742, 34506},
                                          {L"Project", 34434, 34506},
                                          {L"Project", 34423, 34506},
                                          {L"Project", 33771, 34506}});
}

// The Default Styles drop-down holds twenty-seven dialogs in nested
// submenus: walked by keys they take three minutes, so they run when asked
// (the sweep of RibbonDialogsWindowTest.cpp cancels each of them on every
// run, and ChartStylesWindowTest.cpp opens one through the menu by keys).
bool EveryDefaultStyleDialog() {
    const char* every = std::getenv("LUMORA_EVERY_RIBBON_DIALOG");
    return every && std::string(every) == "1";
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheDefaultStylesTextsAndLinesChangesNothing) {
    if (!EveryDefaultStyleDialog()) GTEST_SKIP() << "LUMORA_EVERY_RIBBON_DIALOG=1 runs it";
    CancelEachDialog("cancel-default-styles-1", {{L"Desktop", 33298, 33303},
                                                 {L"Desktop", 33299, 33303},
                                                 {L"Desktop", 33300, 33303},
                                                 {L"Desktop", 33301, 33303},
                                                 {L"Desktop", 33304, 33303},
                                                 {L"Desktop", 33305, 33303},
                                                 {L"Desktop", 33306, 33303},
                                                 {L"Desktop", 33307, 33303},
                                                 {L"Desktop", 33367, 33303}});
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheDefaultStylesChartsChangesNothing) {
    if (!EveryDefaultStyleDialog()) GTEST_SKIP() << "LUMORA_EVERY_RIBBON_DIALOG=1 runs it";
    CancelEachDialog("cancel-default-styles-2", {{L"Desktop", 33363, 33303},
                                                 {L"Desktop", 33364, 33303},
                                                 {L"Desktop", 33409, 33303},
                                                 {L"Desktop", 33410, 33303},
                                                 {L"Desktop", 33479, 33303},
                                                 {L"Desktop", 33480, 33303},
                                                 {L"Desktop", 33481, 33303},
                                                 {L"Desktop", 33482, 33303},
                                                 {L"Desktop", 33483, 33303}});
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheDefaultStylesScalesChangesNothing) {
    if (!EveryDefaultStyleDialog()) GTEST_SKIP() << "LUMORA_EVERY_RIBBON_DIALOG=1 runs it";
    CancelEachDialog("cancel-default-styles-3", {{L"Desktop", 33484, 33303},
                                                 {L"Desktop", 33485, 33303},
                                                 {L"Desktop", 33549, 33303},
                                                 {L"Desktop", 33550, 33303},
                                                 {L"Desktop", 33552, 33303},
                                                 {L"Desktop", 33553, 33303},
                                                 {L"Desktop", 33554, 33303},
                                                 {L"Desktop", 33278, 33303},
                                                 {L"Desktop", 33856, 33303}});
}

TEST(CommandNamesWindow, CancelInTheDialogsOfTheApplicationMenuChangesNothing) {
    CancelEachDialog("cancel-app-menu", {{nullptr, 34964, 0, L"Mirvo"},
                                         {nullptr, 34965, 0, L"Mirvo", L"Load from Mirvo"},
                                         {nullptr, 34966, 0, L"Mirvo", L"Export to Mirvo"},
                                         {nullptr, 33744, 0, L"Open", L"Brinta"},
                                         {nullptr, 33817, 0, L"Open", L"iCalendar"},
                                         {nullptr, 32965, 0, L"Open", L"MS Project XML"},
                                         {nullptr, 34006, 0, L"Open", L"Karvo Lumora XML"},
                                         {nullptr, 34034, 0, L"Open", L"Quantity XML"}});
}

TEST(CommandNamesWindow, CancelInTheFileDialogsOfTheApplicationMenuChangesNothing) {
    CancelEachDialog("cancel-app-menu-files", {{nullptr, 33985, 0, L"Open", L"MS Project MPD"},
                                               {nullptr, 34691, 0, L"Open", L"Procurement data"},
                                               {nullptr, 34936, 0, L"Open", L"Read procurement data"},
                                               {nullptr, 34692, 0, L"Append", L"Procurement data"},
                                               {nullptr, 32964, 0, L"Save As", L"MS Project XML"},
                                               {nullptr, 34005, 0, L"Save As", L"Karvo Lumora XML"},
                                               {nullptr, 34937, 0, L"Save As", L"Write procurement data"},
                                               {nullptr, 33816, 0, L"Save As", L"iCalendar"},
                                               {nullptr, 34503, 0, L"Import", L"ASCII"}});
}

}  // namespace
}  // namespace lumora::test::window

namespace lumora::test::window {
namespace {

// A press, moves out and back, and a release where the press was.
void DragAndBack(Program& lumora, Point from, Point away) {
    lumora.MoveTo(from);
    lumora.TheScreen().Press();
    lumora.TheScreen().Flush();
    for (int k = 1; k <= 4; ++k) lumora.MoveTo({from.x + (away.x - from.x) * k / 4, from.y + (away.y - from.y) * k / 4});
    for (int k = 3; k >= 0; --k) lumora.MoveTo({from.x + (away.x - from.x) * k / 4, from.y + (away.y - from.y) * k / 4});
    lumora.TheScreen().Release();
    lumora.TheScreen().Flush();
    lumora.Sync();
}

TEST(CommandNamesWindow, ABarDragThatEndsWhereItBeganLeavesNoStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "drag-no-op");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const Bar bar = lumora.BarOf(L"Concrete A2");
    const Point middle{static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()};
    DragAndBack(lumora, middle, {middle.x + 60, middle.y});
    lumora.Screenshot("drag-no-op-after");
    const ProgramState state = lumora.State();
    EXPECT_EQ(state.undo, steps) << "no step for a bar where it was";
    EXPECT_FALSE(state.modified);
    const Bar after = lumora.BarOf(L"Concrete A2");
    EXPECT_EQ(after.start, bar.start);
    EXPECT_EQ(after.finish, bar.finish);
    // A drag that does move the bar is one step.
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.Drag(middle, {middle.x + 60, middle.y}, 6);
    EXPECT_EQ(lumora.State().undo, steps + 1);
    EXPECT_GT(lumora.BarOf(L"Concrete A2").start, bar.start);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

namespace lumora::test::window {
namespace {

int HeadingCount(const TableCells& cells) {
    int n = 0;
    for (const Cell& c : cells.cells) n += c.heading && c.column == 0 ? 1 : 0;
    return n;
}

TEST(CommandNamesWindow, AGroupingIsAStepOfItsOwnAndOutlineNumbersSortAsNumbers) {
    Screen screen(1600, 1000);
    Program lumora(screen, "group-sort");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo part = lumora.Part(0);
    const int nameX = ColumnX(part, 14);
    ASSERT_GT(nameX, 0);

    // An edit first: a task renamed.
    lumora.Click({nameX, lumora.RowOf(L"Formwork A1").MidY()});
    lumora.Type("Formwork X1");
    lumora.Key("Return");
    ASSERT_EQ(lumora.State().undo, steps + 1);
    ASSERT_EQ(HeadingCount(lumora.Cells()), 0);

    // Home › Group on the Code column groups the rows, one step.
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    // A code cell current, its column brought into sight.
    ASSERT_TRUE(CellInSight(lumora, L"Concrete A1", 13)) << "the code column";
    const RibbonElement group = lumora.RibbonButton(32900);
    EXPECT_EQ(group.label, L"Group");
    lumora.Click(group.rect.Centre());

    lumora.Screenshot("group-sort-grouped");
    EXPECT_GT(HeadingCount(lumora.Cells()), 0) << "group headings";
    EXPECT_EQ(lumora.State().undo, steps + 2) << "the grouping is a step";
    // Ctrl+Z takes the grouping back, not the rename.
    lumora.Key("ctrl+z");
    EXPECT_EQ(HeadingCount(lumora.Cells()), 0);
    EXPECT_EQ(lumora.State().undo, steps + 1);
    const std::vector<std::wstring> names = lumora.Cells().Column(lumora.Cells().ColumnCaptioned(L"Name"));
    EXPECT_TRUE(std::find(names.begin(), names.end(), L"Formwork X1") != names.end()) << "the rename stays";

    // Ascending on the outline numbers: 1, 2, ... 18, not 1, 10, 11.
    const int outlineField = [&] {
        const TableCells cells = lumora.Cells();
        const int c = cells.ColumnCaptioned(L"Outline number");
        for (const Column& col : part.columns)
            if (col.index == c) return col.field;
        return -1;
    }();
    ASSERT_GT(outlineField, 0);
    ASSERT_TRUE(CellInSight(lumora, L"Concrete A1", outlineField)) << "the outline number column";
    lumora.Click(lumora.RibbonButton(32898).rect.Centre());
    auto outlineColumn = [&] {
        const TableCells cells = lumora.Cells();
        std::vector<std::wstring> texts = cells.Column(cells.ColumnCaptioned(L"Outline number"));
        while (!texts.empty() && texts.back().empty()) texts.pop_back();
        return texts;
    };
    std::vector<std::wstring> expected;
    for (int k = 18; k >= 1; --k) expected.push_back(std::to_wstring(k));
    EXPECT_EQ(outlineColumn(), expected) << "descending";
    ASSERT_TRUE(CellInSight(lumora, L"Concrete A1", outlineField)) << "the outline number column";
    lumora.Click(lumora.RibbonButton(32897).rect.Centre());
    lumora.Screenshot("group-sort-outline");
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(outlineColumn(), expected) << "ascending";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

namespace lumora::test::window {
namespace {

// What the program wrote to its log so far.
std::string ProgramLog(Program& lumora) { return Bytes(lumora.Root() / "program.log"); }

TEST(CommandNamesWindow, TheHeaderMenusValueListsRaiseNoToolkitComplaint) {
    Screen screen(1600, 1000);
    Program lumora(screen, "menu-labels");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    // The header menus of a text, a number and a date column: each lists
    // the column's values, the empty one among them.
    for (int field : {13, 1, 51}) {
        SCOPED_TRACE(field);
        const int x = ColumnX(part, field);
        if (x < 0) continue;
        lumora.Click({x, part.grid.y + 4}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("Escape");
        WaitUntil([&] { return lumora.Menus().open == 0; });
    }
    const std::string log = ProgramLog(lumora);
    for (const char* complaint : {"non-stock menu item", "invalid stock item", "invalid itemid"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint;
    lumora.Kill();
}

// The harness fails a test whose program logged an assertion, whether the
// test looked at the log or not.
TEST(CommandNamesWindow, AnAssertionInTheProgramsLogFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            Screen screen(320, 200);
            Program lumora(screen, "assertion-mark");
            std::ofstream(lumora.Root() / "program.log")
                << "started\n" << kAssertionMark << "menu.cpp(42): Append: label A non-stock item?\n";
        },
        "menu.cpp(42)");
    // A log without one fails nothing.
    Screen screen(320, 200);
    Program quiet(screen, "assertion-none");
    std::ofstream(quiet.Root() / "program.log") << "started\n(lumora:1): Gtk-WARNING **: for_size\n";
}

}  // namespace
}  // namespace lumora::test::window

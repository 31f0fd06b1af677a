// The row commands in the real program on the sample: Insert, Ctrl+Delete
// on two selected tasks, Alt+Right and Alt+Left, Alt+Shift+Up and a Gantt
// bar dragged two rows down. Each is one undo step, and Ctrl+Z gives the
// saved document back as it was.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

// The first project's outline as saved: each task by its name, level and
// parent, in outline order, and the number of links.
std::wstring Outline(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    CProject* p = doc->GetProject(0);
    std::wstringstream out;
    p->Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = AsTask(h);
        out << TaskName(*t) << L"@" << h->Level << L"<" << (h->Parent ? TaskName(*AsTask(h->Parent)) : L"") << L";";
    });
    out << L" links " << p->Links.GetSize();
    return out.str();
}

std::vector<std::wstring> Names(const PartInfo& part) {
    std::vector<std::wstring> out;
    for (const Row& r : part.rows) out.push_back(r.name);
    return out;
}

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

TEST(RowCommandsWindow, EachRowCommandIsOneStepAndCtrlZGivesTheDocumentBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "row-commands");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Outline(file);
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GT(x, 0);
    // A click on a row's name; a click on the current cell opens its
    // editor, which Escape closes again without storing.
    auto clickAt = [&](Point at) {
        lumora.Click(at);
        lumora.Key("Escape");
    };
    auto click = [&](const std::wstring& task, const std::string& modifier = {}) {
        const Point at{x, lumora.RowOf(task).MidY()};
        if (modifier.empty()) clickAt(at);
        else lumora.ClickWith(modifier, at);
    };
    // One step; Ctrl+Z takes it back to the saved original.
    auto undoneToOriginal = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
        ASSERT_TRUE(lumora.Save());
        EXPECT_EQ(Outline(file), original) << "the undo gives the document back";
    };

    // Insert on a task row: an empty row before it.
    const int rows = part.rowCount;
    click(L"Concrete A2");
    lumora.Key("Insert");
    part = lumora.Part(0);
    lumora.Screenshot("row-commands-insert-empty-row");
    EXPECT_EQ(part.rowCount, rows + 1);
    const std::vector<std::wstring> names = Names(part);
    const auto at = std::find(names.begin(), names.end(), L"Concrete A2");
    ASSERT_NE(at, names.end());
    ASSERT_NE(at, names.begin());
    EXPECT_EQ(*(at - 1), L"") << "the empty row stands before the task";
    undoneToOriginal("Insert");
    EXPECT_EQ(lumora.Part(0).rowCount, rows);

    // Ctrl+Delete on two selected tasks.
    click(L"Formwork A1");
    click(L"Reinforcement A1", "Shift_L");
    lumora.Key("ctrl+Delete");
    // Concrete A1 and Formwork A2 lost their links with the deleted tasks:
    // the run's review offers to fix their starts where they were; no.
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the review's offer";
    lumora.Screenshot("row-commands-deleted");
    lumora.Key("alt+n");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true));
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_FALSE(TaskNamed(*saved, L"Formwork A1"));
        EXPECT_FALSE(TaskNamed(*saved, L"Reinforcement A1"));
        EXPECT_TRUE(TaskNamed(*saved, L"Concrete A1"));
    }
    undoneToOriginal("Ctrl+Delete");

    // Alt+Shift+Up: the task moves above the one before it. The keys go
    // down one at a time, Shift first: with Alt pressed before Shift the
    // arrow's press and release at times never reached the program (its
    // event filter saw Alt and Shift arrive at the table, then nothing),
    // in about one run of three.
    click(L"Reinforcement A1");
    lumora.KeyByKey("shift+alt+Up");
    lumora.Screenshot("row-commands-moved-up");
    part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 2u);
    EXPECT_EQ(part.rows[0].name, L"Reinforcement A1");
    EXPECT_EQ(part.rows[1].name, L"Formwork A1");
    undoneToOriginal("Alt+Shift+Up");

    // A bar dragged two rows down moves its task two rows down.
    const Bar bar = lumora.BarOf(L"Formwork A1");
    const Row first = lumora.RowOf(L"Formwork A1");
    const int mid = static_cast<int>((bar.x0 + bar.x1) / 2);
    lumora.Drag({mid, bar.MidY()}, {mid, bar.MidY() + 2 * first.h}, 10);
    lumora.Screenshot("row-commands-bar-dragged");
    part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 3u);
    EXPECT_EQ(part.rows[2].name, L"Formwork A1");
    EXPECT_EQ(part.rows[0].name, L"Reinforcement A1");
    EXPECT_EQ(lumora.BarOf(L"Formwork A1").row, 2) << "the chart's row follows";
    undoneToOriginal("the bar dragged");

    // Alt+Right and Alt+Left on two new tasks after the last row (the
    // sample's own tasks lie in place chains, which stay as they are).
    part = lumora.Part(0);
    const int below = part.rows.back().MidY() + part.rows.back().h;
    clickAt({x, below});
    lumora.Key("Insert");
    clickAt({x, lumora.Part(0).rows.back().MidY() + part.rows.back().h});
    lumora.Key("Insert");
    part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, rows + 2);
    const int twoNew = lumora.State().undo;
    EXPECT_EQ(twoNew, steps + 2);
    ASSERT_TRUE(lumora.Save());
    const std::wstring withNew = Outline(file);
    clickAt({x, part.rows[part.rows.size() - 2].MidY()});
    clickAt({x, part.rows.back().MidY()});
    lumora.Key("alt+Right");
    lumora.Screenshot("row-commands-indented");
    EXPECT_EQ(lumora.State().undo, twoNew + 1);
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTaskArray& tasks = saved->GetProject(0)->Tasks;
        CBaseHier* last = tasks.GetLastInOutline();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->Level, 1) << "indented under the task above";
    }
    lumora.Key("alt+Left");
    lumora.Screenshot("row-commands-outdented");
    EXPECT_EQ(lumora.State().undo, twoNew + 2);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Outline(file), withNew) << "outdented back";
    lumora.Key("ctrl+z");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Outline(file), withNew);
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

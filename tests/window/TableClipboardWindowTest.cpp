// The table's clipboard in the real program: two names copied by Ctrl+C
// are the text another program reads from the desktop's clipboard, Ctrl+V
// under the last row makes two tasks of them in one undo step, and one
// Ctrl+Z saves the tasks as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DocumentImage.h"
#include "TableColumns.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/grid/GridClipboard.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

class TableClipboardWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new Screen(1600, 1000); }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
    }
    static Screen* screen;
};
Screen* TableClipboardWindow::screen = nullptr;

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}


TEST_F(TableClipboardWindow, TwoNamesCopiedArePastedUnderTheLastRowInOneStep) {
    Program lumora(*screen, "table-clipboard");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 2u);
    const int x = NameX(part);
    ASSERT_GT(x, part.grid.x);
    const int rows = part.rowCount;
    const std::wstring first = part.rows[0].name, second = part.rows[1].name;

    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("shift+Down");
    lumora.Key("ctrl+c");
    EXPECT_EQ(ReadClipboard(screen->DisplayName()), ToUtf8(first) + "\r\n" + ToUtf8(second));
    EXPECT_EQ(lumora.State().undo, steps) << "a copy changes nothing";

    // The empty row one row height under the last row.
    const Row& last = part.rows.back();
    lumora.Click({x, last.MidY() + last.h});
    lumora.Key("ctrl+v");
    part = lumora.Part(0);
    lumora.Screenshot("table-clipboard-pasted");
    EXPECT_EQ(part.rowCount, rows + 2) << "two new tasks";
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    ASSERT_GE(part.rows.size(), 2u);
    EXPECT_EQ(part.rows[part.rows.size() - 2].name, first);
    EXPECT_EQ(part.rows.back().name, second);
    ASSERT_TRUE(lumora.Save());
    auto pasted = ReadDocument(file);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetProject(0)->Tasks.GetSize(), before->GetProject(0)->Tasks.GetSize() + 2);

    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    lumora.Screenshot("table-clipboard-undone");
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    ASSERT_TRUE(undone);
    CTaskArray& was = before->GetProject(0)->Tasks;
    CTaskArray& now = undone->GetProject(0)->Tasks;
    ASSERT_EQ(now.GetSize(), was.GetSize());
    for (int i = 0; i < was.GetSize(); ++i) {
        const CTask& a = *was.GetTask(i);
        const CTask& b = *now.GetTask(i);
        SCOPED_TRACE(ToUtf8(TaskName(a)));
        EXPECT_EQ(TaskName(b), TaskName(a));
        EXPECT_EQ(TaskPlan(b).Dur, TaskPlan(a).Dur);
        EXPECT_EQ(TaskPlan(b).Finish, TaskPlan(a).Finish);
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// Two linked task rows copied whole carry the elements in the private
// format, which the desktop's clipboard offers; pasted under the last row
// they make two new tasks and a new link between them, one step.
TEST_F(TableClipboardWindow, TwoLinkedRowsPastedMakeTwoTasksAndTheirLink) {
    Program lumora(*screen, "table-clipboard-rows");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int tasks = before->GetProject(0)->Tasks.GetSize();
    const int links = before->GetProject(0)->Links.GetSize();
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 2u);
    const int header = part.grid.x + 8;
    const std::wstring first = part.rows[0].name, second = part.rows[1].name;

    // Whole rows: the row headers.
    lumora.Click({header, part.rows[0].MidY()});
    lumora.Key("shift+Down");
    lumora.Key("ctrl+c");
    const std::string targets = ReadClipboard(screen->DisplayName(), "TARGETS");
    EXPECT_NE(targets.find(kPrivateClipboardFormat), std::string::npos) << targets;
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    const std::string text = ReadClipboard(screen->DisplayName());
    EXPECT_EQ(text.rfind("1\t", 0), 0u) << "a line starts with the row number: " << text;

    const int x = NameX(part);
    const Row& last = part.rows.back();
    lumora.Click({x, last.MidY() + last.h});
    lumora.Key("Escape");
    lumora.Key("ctrl+v");
    part = lumora.Part(0);
    lumora.Screenshot("table-clipboard-rows-pasted");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto pasted = ReadDocument(file);
        ASSERT_TRUE(pasted);
        CProject* p = pasted->GetProject(0);
        EXPECT_EQ(p->Tasks.GetSize(), tasks + 2);
        EXPECT_EQ(p->Links.GetSize(), links + 1) << "a new link among the pasted tasks";
        ASSERT_GE(part.rows.size(), 2u);
        EXPECT_EQ(part.rows[part.rows.size() - 2].name, first);
        EXPECT_EQ(part.rows.back().name, second);
    }
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->GetProject(0)->Tasks.GetSize(), tasks);
    EXPECT_EQ(undone->GetProject(0)->Links.GetSize(), links);
    // Saved again, the two files hold the same document (the save's own
    // time stamp aside).
    std::vector<uint8_t> was, now;
    test::SaveImage(*before, was);
    test::SaveImage(*undone, now);
    EXPECT_TRUE(was == now) << "the undone paste saves the bytes saved before it (" << now.size() << " against "
                            << was.size() << ")";
    EXPECT_EQ(lumora.Close(), 0);
}

// Text that another program put on the clipboard, lines ended by LF
// alone: three lines fill six selected rows twice over, one quoted cell
// with a doubled quote fills a range of two columns and two rows; each paste
// is one step.
TEST_F(TableClipboardWindow, TextOfAnotherProgramFillsTheSelectionByRepeats) {
    Program lumora(*screen, "table-clipboard-xclip");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 6u);
    const int x = NameX(part);
    ASSERT_GT(x, part.grid.x);
    std::vector<std::wstring> names;
    for (size_t i = 0; i < 6; ++i) names.push_back(part.rows[i].name);
    const std::string display = screen->DisplayName();

    ASSERT_TRUE(WriteClipboard(display, "a\nb\nc"));
    ASSERT_EQ(ReadClipboard(display), "a\nb\nc");
    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");
    for (int i = 0; i < 5; ++i) lumora.Key("shift+Down");
    lumora.Key("ctrl+v");
    part = lumora.Part(0);
    lumora.Screenshot("table-clipboard-xclip-repeated");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    const std::wstring repeated[] = {L"a", L"b", L"c", L"a", L"b", L"c"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(part.rows[i].name, repeated[i]) << "row " << i;
    lumora.Key("ctrl+z");
    part = lumora.Part(0);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(part.rows[i].name, names[i]) << "row " << i;

    // The code column and the name column beside it, two rows: a table
    // that leads with the name gets its code column moved before it by
    // Home › Columns › Left, each move a step of its own.
    lumora.Click(lumora.RibbonTab(L"Home").rect.Centre());
    std::optional<RibbonElement> left;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "button" && e.group == L"Columns" && e.label == L"Left") left = e;
    ASSERT_TRUE(left) << "Home › Columns › Left";
    auto beside = [](const PartInfo& p) {
        const std::optional<Column> code = ColumnOfField(p, 13), name = ColumnOfField(p, 14);
        return code && name && code->index + 1 == name->index;
    };
    for (int k = 0; k < 40 && !beside(part); ++k) {
        ASSERT_TRUE(CellInSight(lumora, names[0], 13)) << "the code column";
        lumora.Click(left->rect.Centre());
        part = lumora.Part(0);
    }
    ASSERT_TRUE(beside(part)) << "the code column stands before the name column";
    const int moved = lumora.State().undo;
    const std::optional<Point> codeCell = CellInSight(lumora, names[0], 13);
    ASSERT_TRUE(codeCell) << "the code column";
    part = lumora.Part(0);
    const int codeX = codeCell->x;
    ASSERT_TRUE(WriteClipboard(display, "\"x\"\"y\""));
    ASSERT_EQ(ReadClipboard(display), "\"x\"\"y\"");
    lumora.Click({codeX, part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Right");
    lumora.Key("shift+Down");
    lumora.Key("ctrl+v");
    // The codes name no task pool: the question whether to make them is
    // declined.
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the task pool question";
    lumora.Screenshot("table-clipboard-xclip-pool-question");
    lumora.Key("Escape");
    WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); });
    ASSERT_FALSE(lumora.FindWindow("MessageDialog"));
    part = lumora.Part(0);
    lumora.Screenshot("table-clipboard-xclip-quoted");
    EXPECT_EQ(lumora.State().undo, moved + 1) << "one step";
    EXPECT_EQ(part.rows[0].name, L"x\"y");
    EXPECT_EQ(part.rows[1].name, L"x\"y");
    EXPECT_EQ(part.rows[2].name, names[2]);
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    int both = 0;
    for (CBaseData* d : saved->GetProject(0)->Tasks) {
        std::wstring code;
        d->GetFieldText(13, code);
        if (TaskName(*AsTask(d)) == L"x\"y" && code == L"x\"y") ++both;
    }
    EXPECT_EQ(both, 2) << "two tasks took the cell in their code and their name";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

// The table's clipboard in the real program: two names copied by Ctrl+C
// are the text another program reads from the desktop's clipboard, Ctrl+V
// under the last row makes two tasks of them in one undo step, and one
// Ctrl+Z saves the tasks as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/grid/GridClipboard.h"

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
        SCOPED_TRACE(ToUtf8(was.GetTask(i)->Name));
        EXPECT_EQ(now.GetTask(i)->Name, was.GetTask(i)->Name);
        EXPECT_EQ(now.GetTask(i)->Plan.Dur, was.GetTask(i)->Plan.Dur);
        EXPECT_EQ(now.GetTask(i)->Plan.Finish, was.GetTask(i)->Plan.Finish);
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
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

// Week-task and milestone rows in the real program: two selected week
// tasks take the fill of the area dialog from the cell menu's Rows entry,
// which the table paints; the current week task is duplicated from the
// menu's Edit entry and the current milestone by Ctrl+D, each copy right
// after its source. Each is one step that one Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "model/calendars/Holiday.h"
#include "model/calendars/HolidayField.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskField.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

const wchar_t* const kWeeks[3] = {L"Scaffold A1", L"Scaffold A2", L"Scaffold A3"};

// The sample with three week tasks of the first tasks, in a week-task
// table over the place diagram.
void WriteWeekTasks(const fs::path& file) {
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CProject* project = doc->GetProject(0);
    for (int i = 0; i < 3; ++i) {
        CTask* task = project->Tasks.GetTask(i);
        ASSERT_TRUE(task);
        AddWeekTaskOf(*project, *task, kWeeks[i]);
    }
    ASSERT_TRUE(StackTwoParts(*doc, DataType::WeekTask, DataType::Task, 8));
    ASSERT_TRUE(SaveDocument(*doc, file));
}

// Each saved week task's name and fill hatch, in list order.
std::vector<std::wstring> Saved(const fs::path& file) {
    std::vector<std::wstring> out;
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    CWeekTaskArray& weeks = doc->GetProject(0)->WeekTasks;
    for (int i = 0; i < weeks.GetSize(); ++i)
        if (auto* w = static_cast<CWeekTask*>(weeks.GetAt(i)))
            out.push_back(w->Name + L"/" + std::to_wstring(w->GetFill()->HatchPattern));
    return out;
}

int NameX(Program& lumora) {
    for (const Column& c : lumora.Part(0).columns)
        if (c.field == WeekTaskField::Name) return c.x + c.w / 2;
    return -1;
}

// The table's row `index` (the rows hold the week tasks in list order).
Row RowAt(Program& lumora, int index) {
    for (const Row& r : lumora.Part(0).rows)
        if (r.index == index) return r;
    ADD_FAILURE() << "no row " << index;
    return {};
}

// The cell menu at row `row`, moved down to its entry `entry` (separators
// skipped) and opened.
void OpenCellSubmenu(Program& lumora, int row, int entry) {
    lumora.Click({NameX(lumora), RowAt(lumora, row).MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < entry; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Sync();
}

class WeekTaskRowsWindow : public ::testing::Test {
protected:
    void Open(const char* name) {
        program = std::make_unique<Program>(screen, name);
        file = program->CopyOfSample();
        ASSERT_NO_FATAL_FAILURE(WriteWeekTasks(file));
        ASSERT_TRUE(program->Start(file));
        ASSERT_TRUE(program->Save());
        before = Saved(file);
        ASSERT_EQ(before.size(), 3u);
        ASSERT_EQ(program->Part(0).type, DataType::WeekTask);
        ASSERT_GT(NameX(*program), 0) << "the name column";
        steps = program->State().undo;
    }
    Screen screen{1600, 1000};
    std::unique_ptr<Program> program;
    fs::path file;
    std::vector<std::wstring> before;
    int steps = 0;
};

TEST_F(WeekTaskRowsWindow, TwoSelectedRowsTakeTheFillOfTheDialogInOneStep) {
    ASSERT_NO_FATAL_FAILURE(Open("week-task-fill"));
    Program& lumora = *program;
    const int x = NameX(lumora);
    lumora.Click({x, RowAt(lumora, 0).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {x, RowAt(lumora, 1).MidY()});
    const Image plain = lumora.Screenshot("week-task-fill-before");
    // Past insert, delete, the two moves, edit, column and the two value
    // menus: the rows' menu.
    ASSERT_NO_FATAL_FAILURE(OpenCellSubmenu(lumora, 0, 9));
    lumora.Screenshot("week-task-fill-menu");
    lumora.Key("f");
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog")) << "the area dialog";
    ChooseHatchInAreaDialog(lumora, 5);
    std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the dialog closes";
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    const Image filled = lumora.Screenshot("week-task-fill-after");
    const Column* name = nullptr;
    for (const Column& c : lumora.Part(0).columns)
        if (c.field == WeekTaskField::Name) name = &c;
    ASSERT_NE(name, nullptr);
    auto cell = [&](int row) {
        const Row r = RowAt(lumora, row);
        return Rect{name->x + 2, r.y + 2, name->w - 4, r.h - 4};
    };
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(filled.CountDifferent(plain, cell(i)), 20) << "the row of " << ToUtf8(kWeeks[i]) << " shows the fill";
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> after = Saved(file);
    const std::vector<std::wstring> expected{std::wstring(kWeeks[0]) + L"/5", std::wstring(kWeeks[1]) + L"/5", before[2]};
    EXPECT_EQ(after, expected) << "the two rows, not the third";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Saved(file), before) << "one Ctrl+Z takes the fills back";
    lumora.Screenshot("week-task-fill-undone");
    lumora.Kill();
}

TEST_F(WeekTaskRowsWindow, TheCurrentWeekTaskIsDuplicatedRightAfterItInOneStep) {
    ASSERT_NO_FATAL_FAILURE(Open("week-task-copy"));
    Program& lumora = *program;
    lumora.Click({NameX(lumora), RowAt(lumora, 1).MidY()});
    lumora.Key("Escape");
    // The edit entries' third: Duplicate.
    ASSERT_NO_FATAL_FAILURE(OpenCellSubmenu(lumora, 1, 5));
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Screenshot("week-task-copy-menu");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("week-task-copy-after");
    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> expected = before;
    expected.insert(expected.begin() + 2, before[1]);
    EXPECT_EQ(Saved(file), expected) << "the copy right after its source";
    EXPECT_EQ(lumora.Part(0).currentRow, 2) << "the copy is the current row";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Saved(file), before) << "one Ctrl+Z takes the copy away";
    lumora.Kill();
}

// Each saved milestone's name and start, in list order.
std::vector<std::wstring> SavedMilestones(const fs::path& file) {
    std::vector<std::wstring> out;
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    CMilestoneArray& list = doc->Milestones();
    for (int i = 0; i < list.GetSize(); ++i)
        if (auto* h = dynamic_cast<CHoliday*>(list.GetAt(i)))
            out.push_back(h->Name + L"/" + std::to_wstring(h->StartDate));
    return out;
}

TEST(MilestoneRowsWindow, CtrlDCopiesTheCurrentMilestoneRightAfterItInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "milestone-copy");
    const fs::path file = lumora.CopyOfSample();
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        const std::wstring names[2] = {L"Roof closed", L"Handover"};
        for (int i = 0; i < 2; ++i) {
            const TimeValue day = TIME::MakeTime(2027, 1, 11 + 7 * i, 8);
            ASSERT_TRUE(doc->AddMilestoneSpan(day, day, &names[i]));
        }
        ASSERT_TRUE(StackTwoParts(*doc, DataType::Milestone, DataType::Task, 1));
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> before = SavedMilestones(file);
    ASSERT_GE(before.size(), 2u);
    ASSERT_EQ(lumora.Part(0).type, DataType::Milestone);
    int x = -1;
    for (const Column& c : lumora.Part(0).columns)
        if (c.field == HolidayField::Name) x = c.x + c.w / 2;
    ASSERT_GT(x, 0) << "the name column";
    // The first of the two: the copy goes between them.
    const size_t first = before.size() - 2;
    lumora.Click({x, RowAt(lumora, static_cast<int>(first)).MidY()});
    lumora.Key("Escape");
    const int steps = lumora.State().undo;
    lumora.Key("ctrl+d");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Sync();
    lumora.Screenshot("milestone-copy-after");
    EXPECT_EQ(lumora.Part(0).currentRow, static_cast<int>(first) + 1) << "the copy is the current row";
    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> expected = before;
    expected.insert(expected.begin() + static_cast<long>(first) + 1, before[first]);
    EXPECT_EQ(SavedMilestones(file), expected) << "the copy right after its source";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedMilestones(file), before) << "one Ctrl+Z takes the copy away";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

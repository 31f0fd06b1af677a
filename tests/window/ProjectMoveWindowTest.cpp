// Moving the sample project in the real program: the ribbon's Move Project
// asks for the new start in the date dialog; a week later every task keeps
// its working hour, the status date and its progress line go along, and one
// Ctrl+Z gives every date back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;

struct Dates {
    TimeValue start = 0, finish = 0, mustStart = 0;
};

std::map<std::wstring, Dates> TaskDates(CVexoDoc& doc) {
    std::map<std::wstring, Dates> out;
    CTaskArray& tasks = doc.GetProject(0)->Tasks;
    for (int i = 0; i < tasks.GetSize(); ++i)
        if (auto* t = dynamic_cast<CTask*>(tasks.GetAt(i))) out[t->Name] = {t->Plan.Start, t->Plan.Finish, t->MustStart};
    return out;
}

// Whether the progress line's red lies on the row at the time.
bool RedAt(Program& lumora, const Image& img, const std::wstring& row, TimeValue t) {
    const int x = static_cast<int>(std::lround(lumora.XOf(0, t))), y = lumora.RowOf(row).MidY();
    for (int dx = -2; dx <= 2; ++dx) {
        const Rgb p = img.At(x + dx, y);
        if (p.r > 200 && p.g < 80 && p.b < 80) return true;
    }
    return false;
}

TEST(ProjectMoveWindow, AWeekLaterKeepsEveryTaskOnItsWorkingHourAndOneCtrlZBringsItBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "project-move");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    const std::map<std::wstring, Dates> before = TaskDates(*original);
    ASSERT_GE(before.size(), 4u);
    CProject* project = original->GetProject(0);
    const TimeValue status = project->StatusTime;
    ASSERT_GT(status, 0);
    CCalendar* calendar = project->GetSummaryTask()->GetCalendar();
    ASSERT_TRUE(calendar);
    TimeValue first = 32535244799LL, last = 0;
    project->GetDateRange(first, last);
    const std::wstring row = L"Formwork A2";
    const Image shotBefore = lumora.Screenshot("project-move-before");
    EXPECT_TRUE(RedAt(lumora, shotBefore, row, status)) << "the progress line at the status date";

    const int undo = lumora.State().undo;
    std::optional<RibbonElement> tab;
    for (const wchar_t* label : {L"Project", L"Default"})
        if (RibbonElement e = lumora.RibbonTab(label); e.rect.w > 0) {
            tab = e;
            break;
        }
    ASSERT_TRUE(tab) << "the Project tab";
    lumora.Click(tab->rect.Centre());
    const RibbonElement move = lumora.RibbonButton(33860);
    ASSERT_TRUE(move.enabled);
    lumora.Screenshot("project-move-ribbon");
    lumora.Click(move.rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"Move"));
    lumora.Screenshot("project-move-dialog");
    // A week after the project's first working day: its midnight.
    for (int k = 0; k < 7; ++k) lumora.Key("Right");
    lumora.Key("Return");
    EXPECT_EQ(lumora.State().undo, undo + 1) << "one step";
    const Image shotMoved = lumora.Screenshot("project-move-after");
    ASSERT_TRUE(lumora.Save());
    auto moved = ReadDocument(file);
    ASSERT_TRUE(moved);
    const TimeValue newStart = TIME::DayStart(calendar->AddWorkTime(first, 0)) + 7 * kDay;
    const int64_t shift = calendar->GetWorkTime(first, newStart);
    ASSERT_GT(shift, 0);
    const std::map<std::wstring, Dates> after = TaskDates(*moved);
    for (const auto& [name, d] : before) {
        SCOPED_TRACE(ToUtf8(name));
        const Dates& m = after.at(name);
        EXPECT_EQ(calendar->GetWorkTime(d.start, m.start), shift) << "the start by the same working time";
        EXPECT_EQ(calendar->GetWorkTime(d.finish, m.finish), shift) << "the finish too";
        EXPECT_EQ(m.start % kDay, d.start % kDay) << "on the same hour";
    }
    const TimeValue movedStatus = moved->GetProject(0)->StatusTime;
    EXPECT_EQ(calendar->GetWorkTime(status, movedStatus), shift);
    EXPECT_TRUE(RedAt(lumora, shotMoved, row, movedStatus)) << "the progress line with the status date";
    EXPECT_FALSE(RedAt(lumora, shotMoved, row, status));

    // One Ctrl+Z: every date as it was.
    lumora.Click({lumora.Part(0).grid.x + 8, lumora.RowOf(row).MidY()});
    lumora.Key("Escape");
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, undo);
    lumora.Screenshot("project-move-undone");
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    ASSERT_TRUE(undone);
    const std::map<std::wstring, Dates> back = TaskDates(*undone);
    for (const auto& [name, d] : before) {
        EXPECT_EQ(back.at(name).start, d.start) << ToUtf8(name);
        EXPECT_EQ(back.at(name).finish, d.finish) << ToUtf8(name);
        EXPECT_EQ(back.at(name).mustStart, d.mustStart) << ToUtf8(name);
    }
    EXPECT_EQ(undone->GetProject(0)->StatusTime, status);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

// A table row set on a task as one row stores what its cells set one by one
// store, row after row, whatever the cells read from each other.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskRowText.h"

namespace lumora::test {
namespace {

struct RowCase {
    const char* what;
    const wchar_t* dateFormat;  // the task list's, empty for the program's
    int startDay;               // a fixed start in January 2026 before the row, 0 for none
    std::vector<std::pair<int, std::wstring>> cells;
};

// Every stamp of a cell and of a row at one second.
struct PinnedNow {
    PinnedNow() { TIME::SetFixedNow(TIME::MakeTime(2026, 2, 9, 9)); }
    ~PinnedNow() { TIME::SetFixedNow(0); }
};

class TaskRowTextTest : public TaskTest {
protected:
    CTask* Made(int startDay) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->pArray = &project->Tasks;
        project->DefaultTask.pArray = &project->Tasks;
        t->Copy(project->DefaultTask);
        if (startDay > 0) t->SetMustStart(At(2026, 1, startDay, 8), false);
        return t;
    }
    static ByteVec Bytes(CTask& t) {
        return SaveImage(CVexoVersion::CurrentRevision, [&](CVexoArchive& ar) { t.Serialize(ar); }).main;
    }
};

TEST_F(TaskRowTextTest, ARowStoresWhatItsCellsSetOneByOneStore) {
    const std::vector<RowCase> rows = {
        {"dates, an empty amount, a duration and empty costs", L"", 0,
         {{TaskField::ID, L"1"}, {TaskField::Name, L"Walls"}, {TaskField::BarType, L"Fill"},
          {TaskField::EarlyStart, L"08.01.26"}, {TaskField::EarlyFinish, L"06.09.28"}, {TaskField::PlanAmount, L""},
          {TaskField::PlanDur, L"695"}, {TaskField::PlanCostAll, L""}, {TaskField::PlanCostRes, L""},
          {TaskField::PlanUnitCost, L""}, {TaskField::PlanHourCost, L""}, {TaskField::PlanHour, L""},
          {TaskField::PlanUnitHour, L""}}},
        {"the same dates again, the finish read before the start", L"", 0,
         {{TaskField::EarlyFinish, L"06.09.28"}, {TaskField::EarlyStart, L"08.01.26"}, {TaskField::PlanDur, L"3"}}},
        {"units shown after the numbers", L"", 12,
         {{TaskField::Unit, L"m2"}, {TaskField::PlanAmount, L"40 m2"}, {TaskField::PlanDayCapac, L"8 m2/d"},
          {TaskField::PlanHour, L"16"}, {TaskField::PlanUnitHour, L"0.5"}, {TaskField::PlanUnitCost, L"12.5"},
          {TaskField::PlanHourCost, L"30"}, {TaskField::PlanCostTask, L"500"}}},
        {"a date without its year, one relative to the current, one of a year too early", L"", 5,
         {{TaskField::MustStart, L"05.03"}, {TaskField::EarlyFinish, L"+2d"}, {TaskField::StartAlarm, L"03.04.1900"},
          {TaskField::FinishAlarm, L"05.03"}, {TaskField::Start1, L"05.03"}}},
        {"a time of day alone, read against the start", L"%H:%M", 7,
         {{TaskField::StartAlarm, L"10:30"}, {TaskField::EarlyStart, L"10:30"}, {TaskField::MustFinish, L"15:00"}}},
        {"the same time of day against another start", L"%H:%M", 21,
         {{TaskField::StartAlarm, L"10:30"}, {TaskField::EarlyStart, L"10:30"}, {TaskField::MustFinish, L"15:00"}}},
        {"a finish before a fixed start, a duration in weeks, captions", L"", 14,
         {{TaskField::EarlyFinish, L"02.01.26"}, {TaskField::PlanDur, L"2 w"}, {TaskField::Schedule, L"ALAP"},
          {TaskField::BarType, L"Line"}, {TaskField::MustFinish, L"30.01.26"}, {TaskField::ActDurPct, L"50"}}},
    };
    PinnedNow clock;
    CTaskRowText row;
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.what);
        project->Tasks.DateFormat = c.dateFormat;
        CTask* byCell = Made(c.startDay);
        CTask* byRow = Made(c.startDay);
        for (auto [field, text] : c.cells) byCell->SetFieldText(field, text);
        row.Begin(*byRow);
        for (auto [field, text] : c.cells) row.Set(field, text);
        row.End();
        EXPECT_EQ(Bytes(*byRow), Bytes(*byCell));
        for (int f = 0; f < TaskField::Count; ++f) {
            std::wstring a, b;
            byRow->GetFieldText(f, a);
            byCell->GetFieldText(f, b);
            EXPECT_EQ(a, b) << "field " << f;
        }
        EXPECT_EQ(byRow->Changed, byCell->Changed) << "the row's stamp";
        EXPECT_EQ(byRow->ChangedBy, byCell->ChangedBy);
        delete byCell;
        delete byRow;
    }
}

// A cell that throws leaves its row open, and the import frees the row's
// new task before the row goes: the row stamps nothing then, and the
// setters after it stamp as they do outside a row.
TEST_F(TaskRowTextTest, ARowLeftOpenStampsNothingAndEndsItsRowMode) {
    PinnedNow clock;
    CTask* task = Made(0);
    const TimeValue before = task->Changed;
    ASSERT_NE(before, TIME::Now());
    {
        CTaskRowText row;
        row.Begin(*task);
        std::wstring name = L"Walls";
        row.Set(TaskField::Name, name);
    }
    EXPECT_EQ(task->Changed, before);
    std::wstring name = L"Roof";
    task->SetFieldText(TaskField::Name, name);
    EXPECT_EQ(task->Changed, TIME::Now());
    delete task;
}

}  // namespace
}  // namespace lumora::test

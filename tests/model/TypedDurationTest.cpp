// A duration typed into a task that the task cannot keep (a summary's, a
// milestone's, one shorter than the work done) is refused: the task keeps
// its duration and the message bar says why. One it can keep is taken
// without a word.
#include <gtest/gtest.h>

#include <string>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/records/FieldTextIn.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

enum class Shape { Plain, Summary, Milestone, ThreeDaysDone };

struct TypedCase {
    const char* name;
    Shape shape;
    const wchar_t* typed;
    int64_t days;         // the duration after the typing
    const wchar_t* says;  // a part of the message, empty: none
};

const TypedCase kTypedCases[] = {
    {"Plain", Shape::Plain, L"2", 2, L""},
    {"SummaryRefused", Shape::Summary, L"2", 5, L"follows its sub-tasks: 2 is not taken, the duration stays 5 d"},
    {"MilestoneRefused", Shape::Milestone, L"2", 0, L"A milestone has no duration: 2 is not taken"},
    {"MilestoneZero", Shape::Milestone, L"0", 0, L""},
    // Before, the task silently became 3 d.
    {"BelowTheWorkDone", Shape::ThreeDaysDone, L" 2 d ", 5, L"The work done, 3 d, is longer than 2 d: the duration stays 5 d"},
    {"AtTheWorkDone", Shape::ThreeDaysDone, L"3", 3, L""},
    {"AboveTheWorkDone", Shape::ThreeDaysDone, L"4", 4, L""},
};

class TypedDurationTest : public TaskTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedDurationTest, ADurationTheTaskCannotKeepIsRefusedWithItsReason) {
    const TypedCase& c = GetParam();
    project->SummaryTask.MustStart = At(2027, 1, 4, 8);
    CTask* t = AddTask(L"Formwork");
    CTask* sub = nullptr;
    if (c.shape == Shape::Summary) {
        sub = AddTask(L"Formwork A1", t);
        sub->Plan.Dur = 5 * kDay;
    } else {
        t->Plan.Dur = 5 * kDay;
    }
    if (c.shape == Shape::Milestone) t->Type = 6;
    if (c.shape == Shape::ThreeDaysDone) {
        t->EditAct().Start = At(2027, 1, 4, 8);
        t->EditAct().Dur = 3 * kDay;
    }
    project->Recalculate();
    const TimeValue start = t->GetStart(false);
    std::wstring text = c.typed;
    t->SetFieldText(TaskField::PlanDur, text);
    EXPECT_EQ(t->GetPlanDuration(), c.days * kDay);
    EXPECT_EQ(t->GetStart(false), start);
    EXPECT_EQ(t->GetFinish(), doc.Calendars().GetCalendar(0)->AddWorkTime(start, c.days * kDay));
    if (sub) {
        EXPECT_EQ(sub->GetPlanDuration(), 5 * kDay);
    }
    if (*c.says) {
        ASSERT_EQ(doc.messageBar.size(), 1u);
        EXPECT_NE(doc.messageBar[0].find(c.says), std::wstring::npos) << doc.messageBar[0];
    } else {
        EXPECT_TRUE(doc.messageBar.empty()) << doc.messageBar.front();
    }
    // A run afterwards keeps what the typing left.
    project->Recalculate();
    EXPECT_EQ(t->GetPlanDuration(), c.days * kDay);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedDurationTest, ::testing::ValuesIn(kTypedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// Files and other programs' texts are no typing: a duration read from them
// goes in as before (no shorter than the work done) and nothing is said.
TEST_F(TaskTest, AStoredDurationIsNoTypedOne) {
    project->SummaryTask.MustStart = At(2027, 1, 4, 8);
    CTask* t = AddTask(L"A");
    t->Plan.Dur = 5 * kDay;
    t->EditAct().Start = At(2027, 1, 4, 8);
    t->EditAct().Dur = 3 * kDay;
    project->Recalculate();
    std::wstring text = L"2";
    SetFieldTextIn(*t, TaskField::PlanDur, text, TextMode->With(&TextForm::Storage, true));
    EXPECT_EQ(t->GetPlanDuration(), 3 * kDay);
    EXPECT_TRUE(doc.messageBar.empty());
}

}  // namespace
}  // namespace lumora::test

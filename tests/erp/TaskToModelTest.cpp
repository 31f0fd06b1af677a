// A task of the document as the service's task model: identity and phantom
// ids, the plain-digit external id, the colour, the duration in the task's
// effective unit, the one constraint, the progress, what has no value left
// out, and the sub-tasks with their places among their siblings.
#include <gtest/gtest.h>
#include <locale.h>

#include "PinnedZone.h"
#include "document/DocumentFixture.h"
#include "erp/TaskToModel.h"
#include "erp/model/Task.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class TaskToModelTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        calendar = doc.Calendars().GetCalendar(0);
        ASSERT_NE(calendar, nullptr);
        // Five days of eight hours.
        calendar->WorkWeek = CWorkWeek();
        ASSERT_EQ(calendar->WeekWorkSeconds(), 144000);
    }
    CTask* NewTask(const std::wstring& name, CTask* parent = nullptr) {
        CProject& p = *doc.GetProject(0);
        auto* t = static_cast<CTask*>(p.Tasks.NewElement());
        t->Name = name;
        t->Parent = parent;
        p.Tasks.InsertTask(t, nullptr, parent ? nullptr : p.Tasks.GetLastRoot(), false, false);
        t->CalendarId = calendar->Id;
        return t;
    }
    std::shared_ptr<erp::Task> Convert(CTask* t, bool children = false) {
        auto model = std::make_shared<erp::Task>();
        erp::MirvoTaskToModel(*t, model, children);
        return model;
    }

    CVexoDoc doc;
    CCalendar* calendar = nullptr;
};

TEST_F(TaskToModelTest, ANumberedTaskGoesByItsIdAndANewOneByAPhantomIdItKeeps) {
    CTask* numbered = NewTask(L"Numbered");
    numbered->MirvoId = 42;
    auto m = Convert(numbered);
    EXPECT_EQ(m->getId(), 42);
    EXPECT_FALSE(m->phantomIdIsSet());
    EXPECT_TRUE(numbered->MirvoPhantomId.empty());

    CTask* added = NewTask(L"Added");
    m = Convert(added);
    EXPECT_FALSE(m->idIsSet());
    const std::string phantom = m->getPhantomId();
    EXPECT_EQ(phantom.rfind("_generated", 0), 0u) << phantom;
    EXPECT_EQ(phantom.size(), std::string("_generated").size() + 36);
    EXPECT_EQ(added->MirvoPhantomId, FromUtf8(phantom));
    // Until the service numbers it, it goes under the same name.
    EXPECT_EQ(Convert(added)->getPhantomId(), phantom);
    EXPECT_NE(Convert(NewTask(L"Other"))->getPhantomId(), phantom);
}

TEST_F(TaskToModelTest, TheExternalIdIsPlainDigitsAndTheColourItsRgb) {
    CTask* t = NewTask(L"Big id");
    t->Id = 1234567;
    const std::string old = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    auto m = Convert(t);
    setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(m->getExternalId(), "1234567");
    EXPECT_EQ(m->getEventColor(), "#0000ff") << "a new task's blue";
    t->ExtraForWrite().Bar.Color2 = 0xFFFF0000u;
    EXPECT_EQ(Convert(t)->getEventColor(), "#ff0000");
    t->ExtraForWrite().Bar.Color2 = 0x80123456u;
    EXPECT_EQ(Convert(t)->getEventColor(), "#123456");
}

TEST_F(TaskToModelTest, TheDurationGoesInTheTasksEffectiveUnit) {
    struct Case {
        int projectUnit, taskUnit;
        double duration;
        const char* unit;
    };
    const Case cases[] = {
        {0, DurationUnit::Day, 10, "day"},
        {0, DurationUnit::Hour, 80, "hour"},
        {0, DurationUnit::Month, 288000.0 / 619200.0, "month"},
        {0, DurationUnit::Week, 2, "week"},
        {0, DurationUnit::Minute, 4800, "minute"},
        // The project's unit, named as such.
        {DurationUnit::Hour, 0, 80, "hour"},
        {DurationUnit::Week, 0, 2, "week"},
        {0, 0, 10, "day"},
    };
    CTask* t = NewTask(L"Forty hours");
    t->Plan.Dur = 288000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.projectUnit) + "/" + std::to_string(c.taskUnit));
        doc.GetProject(0)->DurationUnit = c.projectUnit;
        t->DurationUnit = c.taskUnit;
        auto m = Convert(t);
        EXPECT_NEAR(m->getDuration(), c.duration, 1e-9);
        EXPECT_EQ(m->getDurationUnit(), c.unit);
    }
    // The calendar goes by its phantom id, when it has one.
    EXPECT_FALSE(Convert(t)->calendarIsSet());
    calendar->PhantomId = L"_generatedcal";
    EXPECT_EQ(Convert(t)->getCalendar(), "_generatedcal");
}

TEST_F(TaskToModelTest, DatesConstraintsProgressAndWhatHasNoValue) {
    PinnedZone zone("Europe/Helsinki");
    CTask* t = NewTask(L"Dated");
    t->Plan.Start = TIME::MakeTime(2024, 6, 3, 8);
    t->Plan.Finish = TIME::MakeTime(2024, 6, 4, 16);
    t->MustStart = TIME::MakeTime(2024, 6, 3, 8);
    t->MustFinish = TIME::MakeTime(2024, 6, 7, 16);
    t->ActDurPct = CNumber(37.8);
    t->Plan.Amount = 12.5;
    t->ExtraForWrite().Unit = L"m3";
    auto m = Convert(t);
    EXPECT_EQ(m->getStartDate().to_string(utility::datetime::ISO_8601), "2024-06-03T05:00:00Z");
    EXPECT_EQ(m->getEndDate().to_string(utility::datetime::ISO_8601), "2024-06-04T13:00:00Z");
    // Must-start wins over must-finish.
    EXPECT_EQ(m->getConstraintType(), "muststarton");
    EXPECT_EQ(m->getConstraintDate().to_string(utility::datetime::ISO_8601), "2024-06-03T05:00:00Z");
    EXPECT_EQ(m->getPercentDone(), 37);
    EXPECT_EQ(m->getQuantity(), 12.5);
    EXPECT_EQ(m->getQuantityUnit(), "m3");
    t->MustStart = 0;
    EXPECT_EQ(Convert(t)->getConstraintType(), "mustfinishon");

    CTask* bare = NewTask(L"Bare");
    bare->Plan.Start = bare->Plan.Finish = 0;
    bare->Plan.Amount = NoValue;
    bare->ActDurPct = CNumber(NoValue);
    m = Convert(bare);
    EXPECT_FALSE(m->startDateIsSet());
    EXPECT_FALSE(m->endDateIsSet());
    EXPECT_FALSE(m->constraintTypeIsSet());
    EXPECT_FALSE(m->quantityIsSet());
    EXPECT_EQ(m->getPercentDone(), 0);
    const std::string json = m->toJson().serialize();
    EXPECT_EQ(json.find("1970"), std::string::npos) << json;
}

TEST_F(TaskToModelTest, SubTasksFollowWithTheirPlacesAmongTheirSiblings) {
    CTask* top = NewTask(L"Top");
    CTask* a = NewTask(L"A", top);
    NewTask(L"B", top);
    NewTask(L"C", top);
    NewTask(L"A1", a);
    doc.GetProject(0)->Tasks.RenumberOutline();
    auto m = Convert(top, true);
    ASSERT_EQ(m->getChildren().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m->getChildren()[static_cast<size_t>(i)]->getParentIndex(), i + 1);
    EXPECT_EQ(m->getChildren()[1]->getName(), "B");
    ASSERT_EQ(m->getChildren()[0]->getChildren().size(), 1u);
    EXPECT_EQ(m->getChildren()[0]->getChildren()[0]->getName(), "A1");
    EXPECT_FALSE(Convert(top, false)->childrenIsSet());
    EXPECT_FALSE(Convert(a->GetFirstChildTask(), true)->childrenIsSet());
}

}  // namespace
}  // namespace lumora::test

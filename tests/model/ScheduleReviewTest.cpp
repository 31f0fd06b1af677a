// The review after a run: the four one-time offers to fix tasks, with their
// lists of at most twenty tasks, the remembered check box of the second,
// and the tasks outside the project's own start and finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TaskFixture.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class ScheduleReviewTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        start = At(2024, 3, 4, 8);
        project->GetSummaryTask()->SetMustStart(start, false);
        CProject::AlwaysClearMustStart = false;
        CProject::HideBoundsMessage = false;
        kept87 = Options().OfferScheduleFixesCheck;
        kept58 = Options().CheckProjectBounds;
        Options().OfferScheduleFixesCheck = false;
    }
    void TearDown() override {
        CProject::AlwaysClearMustStart = false;
        CProject::HideBoundsMessage = false;
        Options().OfferScheduleFixesCheck = kept87;
        Options().CheckProjectBounds = kept58;
    }

    CTask* Free(const std::wstring& name, TimeValue at) {
        CTask* t = AddTask(name);
        t->Plan.Dur = kDay;
        t->Plan.Start = at;
        return t;
    }

    // A successor with a fixed start behind a finish-start link, not yet
    // asked about.
    CTask* Competing(const std::wstring& name) {
        CTask* pred = Free(name + L" before", start);
        CTask* succ = Free(name, start);
        succ->SetMustStart(At(2024, 3, 6, 8), false);
        Link(pred, succ);
        succ->AskedClearMustStart = 0;
        return succ;
    }

    TimeValue start = 0;
    bool kept87 = false, kept58 = false;
};

TEST_F(ScheduleReviewTest, FreeTasksArePinnedWhereTheyWereAndListedTwentyAtMost) {
    std::vector<CTask*> tasks;
    for (int i = 0; i < 25; ++i) {
        tasks.push_back(Free(Format(L"T%02d", i), At(2024, 3, 6, 8)));
        tasks.back()->AskedPin = 0;
    }
    project->Recalculate();
    ASSERT_NE(tasks[0]->Plan.Start, At(2024, 3, 6, 8));  // the run moved them

    messages.Push(Msg::IdYes);
    EXPECT_TRUE(project->OfferScheduleFixes());

    ASSERT_EQ(messages.shown.size(), 1u);
    const std::wstring& text = messages.shown[0].text;
    EXPECT_EQ(text.rfind(LoadResString(34427), 0), 0u);
    EXPECT_NE(text.find(L"T19..."), std::wstring::npos);
    EXPECT_EQ(text.find(L"T20"), std::wstring::npos);
    EXPECT_EQ(text.size() - text.rfind(L"..."), 3u);
    EXPECT_EQ(Count(text, L"\r\n") - Count(LoadResString(34427), L"\r\n"), 19);
    for (CTask* t : tasks) {
        EXPECT_EQ(t->MustStart, At(2024, 3, 6, 8));
        EXPECT_EQ(t->Plan.Start, At(2024, 3, 6, 8));
    }
}

TEST_F(ScheduleReviewTest, ADeclinedTaskIsAskedAgainOnlyAfterALinkIntoItIsDeleted) {
    CTask* a = Free(L"A", At(2024, 3, 6, 8));
    CTask* b = Free(L"B", At(2024, 3, 7, 8));
    a->AskedPin = b->AskedPin = 0;
    project->Recalculate();
    messages.Push(Msg::IdNo);
    EXPECT_FALSE(project->OfferScheduleFixes());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(a->MustStart, 0);

    EXPECT_FALSE(project->OfferScheduleFixes());
    EXPECT_EQ(messages.shown.size(), 1u);

    CLink* l = Link(b, a);
    ASSERT_NE(l, nullptr);
    project->Recalculate();
    project->DeleteLink(l);
    project->BuildTaskLinks();
    project->Recalculate();
    messages.Push(Msg::IdNo);
    EXPECT_FALSE(project->OfferScheduleFixes());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[1].text.find(L"A"), std::wstring::npos);
    EXPECT_EQ(Count(messages.shown[1].text, L"B"), Count(LoadResString(34427), L"B"));
}

TEST_F(ScheduleReviewTest, TheTickedBoxOfTheSecondQuestionAnswersLaterRuns) {
    CTask* first = Competing(L"First");
    project->Recalculate();
    messages.Push(Msg::IdYes, true);
    EXPECT_TRUE(project->OfferScheduleFixes());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].hasCheckBox);
    EXPECT_TRUE(messages.shown[0].checkBoxChecked);
    EXPECT_EQ(first->MustStart, 0);
    EXPECT_TRUE(Options().OfferScheduleFixesCheck);
    EXPECT_TRUE(CProject::AlwaysClearMustStart);

    // Yes without asking from now on.
    CTask* second = Competing(L"Second");
    project->Recalculate();
    EXPECT_TRUE(project->OfferScheduleFixes());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(second->MustStart, 0);
}

TEST_F(ScheduleReviewTest, TickedAndNoSkipsTheSecondQuestionWhileTheOptionIsSet) {
    CTask* first = Competing(L"First");
    project->Recalculate();
    messages.Push(Msg::IdNo, true);
    EXPECT_FALSE(project->OfferScheduleFixes());
    EXPECT_GT(first->MustStart, 0);
    EXPECT_TRUE(Options().OfferScheduleFixesCheck);
    EXPECT_FALSE(CProject::AlwaysClearMustStart);

    CTask* second = Competing(L"Second");
    project->Recalculate();
    const size_t shown = messages.shown.size();
    EXPECT_FALSE(project->OfferScheduleFixes());
    EXPECT_EQ(messages.shown.size(), shown);
    EXPECT_GT(second->MustStart, 0);

    // Cleared, the option lets the question come back.
    Options().OfferScheduleFixesCheck = false;
    messages.Push(Msg::IdYes, false);
    EXPECT_TRUE(project->OfferScheduleFixes());
    EXPECT_EQ(second->MustStart, 0);
    EXPECT_FALSE(CProject::AlwaysClearMustStart);
}

TEST_F(ScheduleReviewTest, FinishLinksOfferAlapAndAlapWithoutThemOffersAsap) {
    CTask* a = Free(L"A", start);
    CTask* b = Free(L"B", start);
    CTask* lone = Free(L"Lone", start);
    Link(a, b, LinkType::FinishFinish);
    b->AskedSetAlap = 0;
    lone->ALAP = 1;
    lone->AskedClearAlap = 0;
    project->Recalculate();
    messages.Push(Msg::IdYes);
    EXPECT_TRUE(project->OfferScheduleFixes());
    EXPECT_EQ(b->ALAP, 1);
    messages.Push(Msg::IdYes);
    EXPECT_TRUE(project->OfferScheduleFixes());
    EXPECT_EQ(lone->ALAP, 0);
    EXPECT_EQ(b->ALAP, 1);  // its finish link holds it
    EXPECT_FALSE(project->OfferScheduleFixes());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text.rfind(LoadResString(34429), 0), 0u);
    EXPECT_EQ(messages.shown[1].text.rfind(LoadResString(34430), 0), 0u);
}

TEST_F(ScheduleReviewTest, NoReviewWhileAChartEditIsUnderWayOrTheRunIsStale) {
    CTask* a = Free(L"A", At(2024, 3, 6, 8));
    a->AskedPin = 0;
    project->Recalculate();
    doc.InteractiveEdit = true;
    EXPECT_FALSE(project->OfferScheduleFixes());
    doc.InteractiveEdit = false;
    Free(L"Added after the run", start);
    EXPECT_FALSE(project->OfferScheduleFixes());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScheduleReviewTest, TasksOutsideTheBoundsAreMarkedAndListedOnce) {
    Options().CheckProjectBounds = true;
    CTask* summary = project->GetSummaryTask();
    summary->SetMustFinish(At(2024, 3, 8, 16), false);
    CTask* both = Free(L"Both", At(2024, 3, 1, 8));
    both->Plan.Finish = At(2024, 3, 12, 16);
    CTask* inside = Free(L"Inside", At(2024, 3, 5, 8));
    inside->Plan.Finish = At(2024, 3, 5, 16);
    CTask* late = Free(L"Late", At(2024, 3, 11, 8));
    late->Plan.Finish = At(2024, 3, 11, 16);

    project->CheckProjectBounds();

    ASSERT_EQ(messages.shown.size(), 1u);
    const std::wstring& text = messages.shown[0].text;
    EXPECT_EQ(Count(text, L"Both"), 1);
    EXPECT_EQ(Count(text, L"Late"), 1);
    EXPECT_EQ(Count(text, L"Inside"), 0);
    EXPECT_TRUE(both->OutsideBounds && both->Mark && late->OutsideBounds);
    EXPECT_FALSE(inside->OutsideBounds || inside->Mark);
    EXPECT_TRUE(summary->OutsideBounds);
    // The box was left ticked: the message is not shown again.
    EXPECT_TRUE(CProject::HideBoundsMessage);
    project->CheckProjectBounds();
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ScheduleReviewTest, WithoutBoundsOrWithTheOptionOffNothingIsShown) {
    Options().CheckProjectBounds = true;
    project->GetSummaryTask()->ClearMustStart();
    CTask* t = Free(L"T", At(2024, 3, 1, 8));
    project->CheckProjectBounds();
    EXPECT_FALSE(t->OutsideBounds);
    project->GetSummaryTask()->SetMustStart(start, false);
    Options().CheckProjectBounds = false;
    project->CheckProjectBounds();
    EXPECT_FALSE(t->OutsideBounds);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace lumora::test

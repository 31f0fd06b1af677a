// The edit commit without any window: one gesture is one step, one upkeep
// and one change notice to every subscriber; nothing changed is nothing
// pushed; an exception puts the declared state back; commits inside a
// gesture join it; declarations that hold nothing of each other make one
// step of several parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "UndoFixture.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class EditCommitTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CVexoDoc source;
        Fill(source);
        FillProjectMembers(source);
        std::vector<uint8_t> bytes;
        source.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        doc.Modified = false;
        ASSERT_TRUE(doc.UndoStack.empty());
        doc.Subscribe(&first);
        doc.Subscribe(&second);
    }
    CProject& project() { return *doc.GetProject(0); }
    CTask* task(int i) { return project().Tasks.GetTask(i); }
    std::wstring Text(CBaseData* element, int field) {
        std::wstring text;
        element->GetFieldText(field, text);
        return text;
    }

    PinnedClock clock;
    UndoOptions options;
    CVexoDoc doc;
    NoticeLog first, second;
};

TEST_F(EditCommitTest, APushIsOneStepOneUpkeepAndOneNoticeToEverySubscriber) {
    CTask* dig = task(0);
    const TimeValue successorStart = task(1)->GetStart();
    const std::wstring before = Text(dig, TaskField::PlanDur);
    {
        CEditCommit commit(&doc);
        commit.Field(dig, TaskField::PlanDur);
        std::wstring text = L"40 d";
        dig->SetFieldText(TaskField::PlanDur, text);
        commit.Push(461);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoStack[0]->Kind, UndoKind::Field);
    EXPECT_FALSE(doc.UndoSuppressed);
    // The upkeep ran the scheduling run: the successor follows.
    EXPECT_FALSE(doc.RecalcNeeded);
    EXPECT_GT(task(1)->GetStart(), successorStart);
    EXPECT_TRUE(doc.Modified);
    for (NoticeLog* log : {&first, &second}) {
        ASSERT_EQ(log->changes.size(), 1u);
        const CChangeNotice& n = log->changes[0];
        EXPECT_EQ(n.Kind, ChangeKind::Edit);
        EXPECT_EQ(n.Step, doc.UndoStack[0].get());
        EXPECT_EQ(n.Object, dig);
        EXPECT_TRUE(n.Recalculated);
        EXPECT_NE(std::find(n.UpkeepSteps.begin(), n.UpkeepSteps.end(), std::wstring_view(L"recalc")),
                  n.UpkeepSteps.end());
    }
    EXPECT_EQ(first.kinds, second.kinds) << "the second subscriber hears every notice the first does";

    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Text(dig, TaskField::PlanDur), before);
    EXPECT_EQ(task(1)->GetStart(), successorStart);
    ASSERT_EQ(first.changes.size(), 2u);
    EXPECT_EQ(first.changes[1].Kind, ChangeKind::Undo);
    EXPECT_EQ(first.changes[1].Steps, 1);
    EXPECT_EQ(first.kinds, second.kinds);
}

// A whole-model step may delete what the views' rows show, and the upkeep
// may ask a question while they paint: the views hear a refresh of their
// own, without the upkeep, before it runs; the step's notice follows. The
// question here is the upkeep's own: the list of tasks that finish after
// the project's must-finish.
TEST_F(EditCommitTest, AWholeModelStepLetsTheViewsTakeTheNewRowsBeforeTheUpkeep) {
    struct BoundsHost : ScriptedMessageHost {
        explicit BoundsHost(NoticeLog& heard) : heard(heard) {}
        MessageReply Show(const MessageRequest& request) override {
            heardAtQuestion.push_back(heard.changes.size());
            // The box left unticked: the next upkeep warns again.
            Push(Msg::IdOk, false);
            return ScriptedMessageHost::Show(request);
        }
        NoticeLog& heard;
        std::vector<size_t> heardAtQuestion;
    } host(first);
    ValueGuard<bool> check(Options().CheckProjectBounds, true);
    ValueGuard<bool> hide(CProject::HideBoundsMessage, false);
    ASSERT_GT(task(1)->GetFinish(), task(0)->GetStart());
    project().SummaryTask.MustFinish = task(0)->GetStart();
    const int tasks = project().Tasks.GetSize();
    {
        CEditCommit commit(&doc);
        commit.Model();
        project().Tasks.DeleteTask(task(0), false);
        commit.Push(L"Whole");
    }
    ASSERT_EQ(project().Tasks.GetSize(), tasks - 1);
    ASSERT_EQ(first.changes.size(), 2u);
    ASSERT_FALSE(host.heardAtQuestion.empty()) << "the upkeep lists the tasks outside the limits";
    EXPECT_EQ(host.heardAtQuestion[0], 1u) << "the views' refresh came before the upkeep";
    EXPECT_EQ(first.changes[0].Kind, ChangeKind::Refresh);
    EXPECT_TRUE(first.changes[0].Flags & Refresh::NoUpkeep);
    EXPECT_TRUE(first.changes[0].Flags & Refresh::NotModified);
    EXPECT_EQ(first.changes[1].Kind, ChangeKind::Edit);
    EXPECT_EQ(first.changes[1].Step, doc.UndoStack.back().get());
    EXPECT_EQ(first.kinds, second.kinds);

    // A step of elements only: the one notice after the upkeep.
    first.Clear();
    second.Clear();
    host.heardAtQuestion.clear();
    {
        CEditCommit commit(&doc);
        commit.Field(task(0), TaskField::PlanDur);
        std::wstring text = L"7 d";
        task(0)->SetFieldText(TaskField::PlanDur, text);
        commit.Push(461);
    }
    ASSERT_EQ(first.changes.size(), 1u);
    ASSERT_FALSE(host.heardAtQuestion.empty());
    EXPECT_EQ(host.heardAtQuestion[0], 0u) << "nothing before the upkeep";
    EXPECT_EQ(first.changes[0].Kind, ChangeKind::Edit);
}

TEST_F(EditCommitTest, AGestureThatChangedNothingPushesNothing) {
    CTask* dig = task(0);
    struct Case {
        const char* name;
        std::function<void(CEditCommit&)> gesture;
    };
    const std::vector<Case> cases = {
        {"nothing declared", [](CEditCommit&) {}},
        {"a field typed again", [&](CEditCommit& c) {
             c.Field(dig, TaskField::Name);
             std::wstring same = Text(dig, TaskField::Name);
             dig->SetFieldText(TaskField::Name, same);
         }},
        {"an element declared and left", [&](CEditCommit& c) { c.Object(dig); }},
        {"a collection declared and left", [&](CEditCommit& c) { c.Collection(&project().Links); }},
        {"an outline declared and left", [&](CEditCommit& c) { c.Outline(&project().Tasks); }},
    };
    for (const Case& k : cases) {
        first.kinds.clear();
        first.changes.clear();
        {
            CEditCommit commit(&doc);
            k.gesture(commit);
            commit.Push(461);
        }
        EXPECT_TRUE(doc.UndoStack.empty()) << k.name;
        EXPECT_TRUE(first.kinds.empty()) << k.name;
        EXPECT_FALSE(doc.Modified) << k.name;
        EXPECT_FALSE(doc.UndoSuppressed) << k.name;
    }
    // A commit that ends without its push found nothing to change.
    {
        CEditCommit commit(&doc);
        commit.Object(dig);
    }
    EXPECT_TRUE(doc.UndoStack.empty());
    EXPECT_TRUE(first.kinds.empty());
}

TEST_F(EditCommitTest, AnExceptionPutsTheDeclaredStateBackAndLeavesNoStep) {
    CTask* dig = task(0);
    const DocumentImage before = Canonical(doc);
    const int tasks = project().Tasks.GetSize();
    EXPECT_THROW(
        {
            CEditCommit commit(&doc);
            commit.Field(dig, TaskField::Name);
            std::wstring text = L"Renamed";
            dig->SetFieldText(TaskField::Name, text);
            commit.Collection(&project().Tasks);
            auto* t = static_cast<CTask*>(project().Tasks.NewElement());
            project().Tasks.InsertTask(t, nullptr, project().Tasks.GetLastRoot(), false, false);
            throw std::runtime_error("the gesture fails half-way");
        },
        std::runtime_error);
    EXPECT_TRUE(doc.UndoStack.empty());
    EXPECT_FALSE(doc.UndoSuppressed);
    EXPECT_FALSE(doc.CommitOpen());
    EXPECT_EQ(project().Tasks.GetSize(), tasks);
    EXPECT_EQ(Canonical(doc), before);
    // The windows hear that what they showed meanwhile is gone.
    ASSERT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(first.changes[0].Kind, ChangeKind::Refresh);
    // The next gesture records as ever. The put-back collection holds new
    // elements, so the task is looked up again.
    dig = task(0);
    {
        CEditCommit commit(&doc);
        commit.Field(dig, TaskField::Name);
        std::wstring text = L"Again";
        dig->SetFieldText(TaskField::Name, text);
        commit.Push();
    }
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

TEST_F(EditCommitTest, RevertPutsBackWhatTheCommitDeclared) {
    CTask* dig = task(0);
    const std::wstring name = Text(dig, TaskField::Name);
    {
        CEditCommit commit(&doc);
        commit.Object(dig);
        std::wstring text = L"Moved";
        dig->SetFieldText(TaskField::Name, text);
        commit.Revert();
        EXPECT_FALSE(commit.IsOpen());
        commit.Push();
    }
    EXPECT_EQ(Text(dig, TaskField::Name), name);
    EXPECT_TRUE(doc.UndoStack.empty());
}

TEST_F(EditCommitTest, AFormStepFromNoControlsUndoesToNone) {
    doc.FormControls.clear();
    doc.FormTabNames[1] = {L"Main"};
    {
        CEditCommit commit(&doc);
        commit.Forms();
        auto c = std::make_unique<CVexoFormControl>(0, 11);
        c->DataType = 1;
        doc.FormControls.push_back(std::move(c));
        doc.FormTabNames[1].push_back(L"Second");
        commit.Push(464);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    doc.Undo(1);
    EXPECT_TRUE(doc.FormControls.empty());
    EXPECT_EQ(doc.FormTabNames[1], (std::vector<std::wstring>{L"Main"}));
    doc.Redo(1);
    EXPECT_EQ(doc.FormControls.size(), 1u);
    EXPECT_EQ(doc.FormTabNames[1].size(), 2u);
}

TEST_F(EditCommitTest, CommitsInsideAGestureJoinIt) {
    CTaskArray& tasks = project().Tasks;
    {
        CEditCommit gesture(&doc);
        gesture.Collection(&tasks);
        for (const wchar_t* name : {L"Frame", L"Roof"}) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Name = name;
            // An operation that records its own step when called alone.
            tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), true, false);
        }
        {
            CEditCommit inner(&doc);
            // Held by the collection declared before: nothing more recorded.
            inner.Field(task(0), TaskField::Name);
            std::wstring text = L"Excavate";
            task(0)->SetFieldText(TaskField::Name, text);
            inner.Push(461);
        }
        EXPECT_TRUE(doc.UndoStack.empty()) << "the inner push ends only itself";
        EXPECT_TRUE(first.changes.empty());
        gesture.Push(544);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoStack[0]->Kind, UndoKind::State);
    EXPECT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(tasks.GetSize(), 4);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(tasks.GetSize(), 2);
    EXPECT_EQ(task(0)->Name, L"Dig");
}

TEST_F(EditCommitTest, DeclarationsThatHoldNothingOfEachOtherMakeOneStepOfParts) {
    const DocumentImage before = Canonical(doc);
    CTask* dig = task(0);
    {
        CEditCommit commit(&doc);
        commit.Field(dig, TaskField::Name);
        std::wstring text = L"Excavate";
        dig->SetFieldText(TaskField::Name, text);
        commit.Collection(&project().Links);
        project().DeleteLink(static_cast<CLink*>(project().Links.GetAt(0)));
        commit.Collection(&doc.Milestones());
        doc.AddMilestoneSpan(1700300000, 1700400000);
        commit.Push(544);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    const CUndo& step = *doc.UndoStack[0];
    EXPECT_EQ(step.Kind, UndoKind::Group);
    EXPECT_EQ(step.Parts.size(), 3u);
    const DocumentImage after = Canonical(doc);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Canonical(doc), before);
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(Canonical(doc), after);
    EXPECT_EQ(Text(task(0), TaskField::Name), L"Excavate");
    EXPECT_EQ(project().Links.GetSize(), 0);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Canonical(doc), before);
}

// A deleted link leaves its successor free; the review of the run offers to
// fix its start where it was, and the accepted fix is a step of its own:
// the first Ctrl+Z takes the fix back, the second the deletion.
TEST_F(EditCommitTest, AnAcceptedFixOfTheReviewIsAStepOfItsOwn) {
    ScriptedMessageHost host;
    ASSERT_GT(project().Links.GetSize(), 0);
    auto* link = static_cast<CLink*>(project().Links.GetAt(0));
    CTask* successor = link->Succ;
    ASSERT_NE(successor, nullptr);
    ASSERT_EQ(successor->MustStart, 0);
    ASSERT_EQ(successor->CountStartPredecessors(), 1);
    const TimeValue start = successor->GetStart(false);
    const DocumentImage before = Canonical(doc);
    {
        CEditCommit commit(&doc);
        commit.Collection(&project().Links);
        project().DeleteLink(link);
        commit.Push(544);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_NE(successor->GetStart(false), start) << "the run moved the free task";
    host.Push(Msg::IdYes);
    first.Clear();
    EXPECT_TRUE(project().OfferScheduleFixes());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text.rfind(LoadResString(34427), 0), 0u);
    ASSERT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_EQ(first.changes.size(), 1u) << "the views hear of the fix";
    EXPECT_EQ(successor->MustStart, start) << "fixed where it was before the run";
    EXPECT_EQ(successor->GetStart(false), start);
    const DocumentImage fixed = Canonical(doc);

    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(successor->MustStart, 0);
    EXPECT_EQ(successor->CountStartPredecessors(), 0) << "the link stays deleted";
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Canonical(doc), before);
    ASSERT_EQ(doc.Redo(2), 2);
    EXPECT_EQ(Canonical(doc), fixed);
    EXPECT_FALSE(project().OfferScheduleFixes()) << "a task is offered a fix once";
    EXPECT_EQ(host.shown.size(), 1u);
}

// The review asked of the document (the frame asks it after a planner's
// edit, the recalculation command itself): nothing inside a gesture or a
// load; an accepted fix is its own step and the upkeep and the views
// follow it; a declined offer is not made again.
TEST_F(EditCommitTest, TheReviewOfARunAsksOutsideGesturesAndLoadsAndRefreshesAfterAFix) {
    ScriptedMessageHost host;
    auto* link = static_cast<CLink*>(project().Links.GetAt(0));
    ASSERT_NE(link, nullptr);
    CTask* successor = link->Succ;
    const TimeValue start = successor->GetStart(false);
    {
        CEditCommit commit(&doc);
        commit.Collection(&project().Links);
        project().DeleteLink(link);
        commit.Push(544);
    }
    ASSERT_TRUE(host.shown.empty()) << "a push alone asks nothing of the document";
    ASSERT_NE(successor->GetStart(false), start);
    {
        CEditCommit commit(&doc);
        commit.Field(successor, TaskField::Name);
        doc.ReviewTheRun();
        EXPECT_TRUE(host.shown.empty()) << "not inside a gesture";
    }
    {
        ValueGuard<bool> loading(doc.Loading, true);
        doc.ReviewTheRun();
        EXPECT_TRUE(host.shown.empty()) << "not while a load runs";
    }
    // The fix keeps the start the run found.
    const TimeValue found = successor->GetStart(false);
    first.Clear();
    host.Push(Msg::IdYes);
    doc.OnRecalculate();
    ASSERT_GE(host.shown.size(), 1u) << "the recalculation command's run is reviewed";
    EXPECT_EQ(host.shown[0].text.rfind(LoadResString(34427), 0), 0u);
    EXPECT_EQ(successor->MustStart, found);
    EXPECT_EQ(doc.UndoStack.size(), 2u) << "the deletion, then the fix";
    // The run's refresh, the fix's step, and the refresh after it.
    ASSERT_GE(first.changes.size(), 3u);
    EXPECT_EQ(first.changes[0].Kind, ChangeKind::Refresh);
    EXPECT_EQ(first.changes[1].Kind, ChangeKind::Edit);
    EXPECT_EQ(first.changes[1].Step, doc.UndoStack.back().get());
    const CChangeNotice& after = first.changes.back();
    EXPECT_EQ(after.Kind, ChangeKind::Refresh);
    EXPECT_NE(std::find(after.UpkeepSteps.begin(), after.UpkeepSteps.end(), std::wstring_view(L"links and extents")),
              after.UpkeepSteps.end())
        << "the fix's run is followed by the rest of the upkeep";
    const size_t asked = host.shown.size();
    doc.OnRecalculate();
    EXPECT_EQ(host.shown.size(), asked) << "each task is offered a fix once";
}

TEST_F(EditCommitTest, WithUndoOffAPushStillRefreshesWithoutAStep) {
    UndoOptions off(30, true);
    CTask* dig = task(0);
    {
        CEditCommit commit(&doc);
        commit.Field(dig, TaskField::Name);
        std::wstring text = L"Excavate";
        dig->SetFieldText(TaskField::Name, text);
        commit.Push();
    }
    EXPECT_TRUE(doc.UndoStack.empty());
    ASSERT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(first.changes[0].Step, nullptr);
    EXPECT_TRUE(doc.Modified);
}

TEST_F(EditCommitTest, NothingIsUndoneWhileAGestureIsOpenAndCommitsRestDuringAnApply) {
    CTask* dig = task(0);
    ASSERT_NE(CommitStep(doc, [&](CEditCommit& c) { c.Field(dig, TaskField::Name); }, [&] { dig->Name = L"Trench"; }),
              nullptr);
    {
        CEditCommit commit(&doc);
        commit.Object(task(1));
        EXPECT_EQ(doc.Undo(), 0);
        EXPECT_TRUE(commit.IsOpen());
    }
    EXPECT_EQ(doc.UndoPosition, 0);
    EXPECT_EQ(dig->Name, L"Trench");
    // An apply keeps commits quiet: what it runs is no gesture.
    doc.UndoSuppressed = true;
    {
        CEditCommit commit(&doc);
        EXPECT_FALSE(commit.IsOpen());
    }
    doc.UndoSuppressed = false;
}

TEST_F(EditCommitTest, SubscriptionsEndWithTheListenerOrWithTheDocument) {
    NoticeLog third;
    {
        CDocumentSubscription subscription(doc, third);
        doc.ShowMessageBar(L"one");
        // Subscribing again adds no second hearing.
        doc.Subscribe(&third);
        doc.ShowMessageBar(L"two");
    }
    doc.ShowMessageBar(L"three");
    EXPECT_EQ(third.kinds.size(), 2u);
    EXPECT_EQ(first.kinds.size(), 3u);

    // A listener that leaves while it hears a notice: the others still
    // hear it, it hears nothing more.
    struct Leaver : IDocumentListener {
        void OnDocumentChanged(CVexoDoc& d, const CChangeNotice&) override {
            ++heard;
            d.Unsubscribe(this);
        }
        int heard = 0;
    } leaver;
    doc.Unsubscribe(&second);
    doc.Subscribe(&leaver);
    doc.Subscribe(&second);
    doc.ShowMessageBar(L"four");
    doc.ShowMessageBar(L"five");
    EXPECT_EQ(leaver.heard, 1);
    EXPECT_EQ(second.kinds.size(), 5u);

    // A document that goes first leaves its subscription harmless.
    NoticeLog fourth;
    auto other = std::make_unique<CVexoDoc>();
    CDocumentSubscription outlived(*other, fourth);
    other->ShowMessageBar(L"six");
    other.reset();
    outlived.Reset();
    EXPECT_EQ(fourth.kinds.size(), 1u);
}

}  // namespace
}  // namespace lumora::test

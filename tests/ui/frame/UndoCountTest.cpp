// The undo and redo buttons' lists: the k-th caption chosen takes back k
// steps in one command and one refresh, and the lists go back to one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records/EditCommit.h"
#include "model/schedule/tasks/TaskReads.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/CommandIds.h"

namespace lumora::test {
namespace {

const std::vector<std::wstring> kNames = {L"Before", L"One", L"Two", L"Three", L"Four"};

struct UndoCounts : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        task = AsTask(doc->GetProject(0)->Tasks.GetAt(0));
        ASSERT_NE(task, nullptr);
        TaskName(*task) = kNames[0];
        doc->ClearUndoStack();
        for (size_t k = 1; k < kNames.size(); ++k) {
            CEditCommit step(doc);
            step.Object(AsItem(task));
            TaskName(*task) = kNames[k];
            step.Push(L"Rename " + std::to_wstring(k));
        }
        ASSERT_EQ(doc->UndoCaptions().size(), 4u);
        frame->RefreshLog = &log;
    }
    void TearDown() override {
        frame->RefreshLog = nullptr;
        FrameWithSample::TearDown();
    }
    // The task renamed by a step: undo and redo may give it a new object.
    std::wstring Name() {
        CTask* t = AsTask(doc->GetProject(0)->Tasks.GetAt(0));
        return t ? TaskName(*t) : L"";
    }
    long Refreshes() const { return std::count(log.begin(), log.end(), std::wstring(L"change notice")); }
    CTask* task = nullptr;
    std::vector<std::wstring> log;
};

TEST_F(UndoCounts, TheListsChoiceTakesBackThatManyStepsInOneRefresh) {
    struct Case {
        bool redo;
        int chosen;
        int undoneAfter;  // steps undone once the choice ran (of four)
    };
    // Each case starts with every step done, or (redo) every step undone.
    const Case cases[] = {{false, 1, 1}, {false, 3, 3}, {false, 4, 4}, {false, 9, 4},
                          {true, 1, 3},  {true, 2, 2},  {true, 4, 0}};
    CVexoRibbon* ribbon = frame->Ribbon();
    ASSERT_NE(ribbon, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.redo ? "redo " : "undo ") << c.chosen);
        if (c.redo) doc->Undo(10);
        else doc->Redo(10);
        ASSERT_EQ(Name(), c.redo ? kNames[0] : kNames[4]);
        log.clear();
        ribbon->ChooseUndoSteps(c.redo, c.chosen);
        EXPECT_EQ(Name(), kNames[static_cast<size_t>(4 - c.undoneAfter)]);
        EXPECT_EQ(Refreshes(), 1) << "one batch, one refresh";
        EXPECT_EQ(ribbon->UndoCount(false), 1);
        EXPECT_EQ(ribbon->UndoCount(true), 1);
        EXPECT_EQ(doc->UndoCaptions().size(), static_cast<size_t>(4 - c.undoneAfter));
    }
}

TEST_F(UndoCounts, APlainUndoAfterAListChoiceTakesOneStep) {
    frame->Ribbon()->ChooseUndoSteps(false, 2);
    ASSERT_EQ(Name(), kNames[2]);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(Name(), kNames[1]);
    frame->OnCommand(Cmd::EditRedo, 0);
    EXPECT_EQ(Name(), kNames[2]);
}

}  // namespace
}  // namespace lumora::test

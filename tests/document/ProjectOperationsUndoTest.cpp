// Project operations as the document sees them: the drag of a task leaves
// the document's bytes as they were whatever the undo settings, and each
// operation that changes the plan is one step that one undo takes back.
#include <gtest/gtest.h>

#include "SampleProject.h"
#include "UndoFixture.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

// The document's streams as a save writes them, change stamps included.
DocumentImage RawBytes(CVexoDoc& doc) {
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(&doc);
    doc.SerializeDocument(set->Main());
    DocumentImage image;
    image[0] = set->Main().Bytes();
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) image[static_cast<size_t>(k) + 1] = set->Stream(k).Bytes();
    return image;
}


class ProjectOperationsUndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CVexoDoc built;
        BuildSampleProject(built);
        std::vector<uint8_t> bytes;
        built.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        frame.Attach(doc);
        Settle();
    }
    void Settle() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        RawBytes(doc);
    }
    CProject& project() { return *doc.GetProject(0); }

    PinnedClock clock;
    UndoOptions options;
    FrameStandIn frame;
    CVexoDoc doc;
};

TEST_F(ProjectOperationsUndoTest, DragLeavesTheDocumentAsItWasWithUndoOnAndOff) {
    for (const auto& [disabled, hours] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
        SCOPED_TRACE(disabled ? "undo off" : "undo on");
        SCOPED_TRACE(hours ? "crews with hours" : "crews without hours");
        if (hours) {
            // Each crew works its task through: the zero durations of the
            // measurement reach the resources' totals too.
            for (CBaseData* d : project().Assignments) {
                auto* a = static_cast<CRes*>(d);
                a->AttachToTask(a->Task);
            }
            Settle();
            ASSERT_GT(static_cast<CRes*>(project().Assignments.GetAt(0))->Plan.Hour, 0);
        }
        Options().DisableUndo = disabled;
        for (int i : {0, 4, project().Tasks.GetSize() - 1}) {
            CTask* t = project().Tasks.GetTask(i);
            const CPeriod drag = t->DRAG;
            const DocumentImage before = RawBytes(doc);
            project().CalcTaskDrag(t);
            const int64_t measured = t->DRAG.Seconds;
            t->DRAG = drag;
            EXPECT_TRUE(RawBytes(doc) == before) << "task " << i;
            EXPECT_GE(measured, 0);
        }
        EXPECT_TRUE(doc.UndoStack.empty());
    }
}

TEST_F(ProjectOperationsUndoTest, ASplitIsOneStepThatOneUndoTakesBack) {
    doc.ClearUndoStack();
    const int tasks = project().Tasks.GetSize();
    CTask* t = project().Tasks.GetTask(0);
    t->StartPos.Value = 0;
    t->EndPos.Value = 9;
    Settle();
    const DocumentImage before = Canonical(doc);
    project().SplitTask(t, 3);
    Settle();
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(project().Tasks.GetSize(), tasks + 3);
    ASSERT_EQ(doc.Undo(), 1);
    Settle();
    // Who changed the project last is a change stamp, left out as the
    // stamps are.
    project().SummaryTask.ChangedBy.clear();
    EXPECT_TRUE(Canonical(doc) == before);
}

TEST_F(ProjectOperationsUndoTest, OneUndoTakesTheWholeMergeBack) {
    doc.ClearUndoStack();
    CProject& schedule = project();
    schedule.Aikaleima = 1000;
    for (int i = 0; i < schedule.Tasks.GetSize(); ++i) schedule.Tasks.GetTask(i)->SetQumoId(Format(L"Q%d", i));
    Settle();
    const int tasks = schedule.Tasks.GetSize();
    const DocumentImage before = Bytes(doc);
    {
        // An estimate with one new top-level task (the schedule's tasks lie
        // on places at the top level: the merge leaves them).
        CProject estimate;
        estimate.AttachToDocument(&doc);
        estimate.pArray = &doc.Projects();
        auto* t = static_cast<CTask*>(estimate.Tasks.NewElement());
        t->Name = L"New";
        t->SetQumoId(L"N");
        t->Changed = 2000;
        estimate.Tasks.InsertTask(t, nullptr, nullptr, false, false);
        ScriptedMessageHost messages;
        schedule.MergeFromEstimate(estimate, true);
        ASSERT_EQ(messages.shown.size(), 1u);
    }
    Settle();
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(schedule.Tasks.GetSize(), tasks + 1);
    ASSERT_EQ(doc.Undo(), 1);
    Settle();
    EXPECT_TRUE(Bytes(doc) == before);
}

}  // namespace
}  // namespace lumora::test

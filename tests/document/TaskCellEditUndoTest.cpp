// A value typed into a task's table cell changes the task through one undo
// step, and undoing it gives the document back byte for byte.
#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/records/EditCommit.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class TaskCellEditUndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CVexoDoc source;
        Fill(source);
        auto* carpenter = static_cast<CResourcePool*>(source.ResourcePools().NewElement());
        carpenter->Code = L"CP1";
        carpenter->Name = L"Carpenter";
        source.ResourcePools().Add(carpenter);
        // Applying the pool sets capacities and texts and makes an
        // assignment from its resource entry.
        auto* pool = static_cast<CTaskPool*>(source.TaskPools().GetAt(0));
        pool->DefaultDayCapac.Value = 16;
        pool->DefaultUnitHour.Value = 8;
        pool->Text[5] = L"from the pool";
        auto entry = std::make_unique<CTaskPoolRes>();
        entry->Code = L"CP1";
        entry->PlanPcs = 2;
        entry->Pool = pool;
        pool->Resources.push_back(std::move(entry));
        auto* scaffold = static_cast<CWeekTaskPool*>(source.WeekTaskPools().NewElement());
        scaffold->Name = L"Scaffold";
        source.WeekTaskPools().Add(scaffold);
        FillProjectMembers(source);
        CTask* dig = source.GetProject(0)->Tasks.GetTask(0);
        dig->StartPos.Value = 10;
        dig->EndPos.Value = 20;
        // Changed last by someone else, so that an edit by the current
        // user changes who changed the task and its project.
        for (CBaseData* d : source.GetProject(0)->Tasks) static_cast<CTask*>(d)->ChangedBy = kEarlier;
        source.GetProject(0)->GetSummaryTask()->ChangedBy = kEarlier;
        std::vector<uint8_t> bytes;
        source.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        frame.Attach(doc);
        Settle();
    }
    CTask* task(int i) { return doc.GetProject(0)->Tasks.GetTask(i); }
    void Settle() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        Bytes(doc);
    }
    // The document's bytes. The times of the change stamps are left out,
    // but not who changed a task: the stamps of the edited task and of its
    // project's summary come back with the undo.
    DocumentImage Image() { return Bytes(doc); }
    static constexpr const wchar_t* kEarlier = L"an earlier planner";
    // What the table does with a typed cell: the gesture's step (the task's
    // image, or its state image with its items), the text, the central
    // refresh.
    void Type(CTask* t, int field, const std::wstring& typed, bool withItems) {
        {
            CEditCommit gesture(&doc);
            if (withItems) gesture.Collection(t);
            else gesture.Object(t);
            std::wstring text = typed;
            t->SetFieldText(field, text);
            gesture.Push();
        }
        Settle();
    }

    PinnedClock clock;
    UndoOptions options;
    FrameStandIn frame;
    CVexoDoc doc;
};

TEST_F(TaskCellEditUndoTest, ATypedDurationIsOneStep) {
    CTask* dig = task(0);
    const DocumentImage before = Image();
    Type(dig, TaskField::PlanDur, L"3 d", false);
    EXPECT_EQ(dig->Plan.Dur, 3 * 28800);
    EXPECT_NE(dig->ChangedBy, kEarlier);
    EXPECT_NE(doc.GetProject(0)->GetSummaryTask()->ChangedBy, kEarlier);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    Settle();
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(dig->ChangedBy, kEarlier);
    EXPECT_EQ(doc.GetProject(0)->GetSummaryTask()->ChangedBy, kEarlier);
}

TEST_F(TaskCellEditUndoTest, TypedResourcesAreOneStep) {
    CTask* dig = task(0);
    const DocumentImage before = Image();
    const int assignments = doc.GetProject(0)->Assignments.GetSize();
    Type(dig, TaskField::Resources, L"2 Carpenter;Crane", true);
    EXPECT_EQ(dig->CountAssignments(), 2);
    ASSERT_NE(dig->FindAssignment(L"Carpenter"), nullptr);
    EXPECT_EQ(dig->FindAssignment(L"Carpenter")->Plan.Pcs, 2);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    Settle();
    EXPECT_EQ(doc.GetProject(0)->Assignments.GetSize(), assignments);
    EXPECT_EQ(Image(), before);
}

// A table cell of such a field records its field step through the
// document, as for any other field: the step still gives the task's old
// assignments and efforts back, not new ones made from their text.
TEST_F(TaskCellEditUndoTest, AFieldStepOfItemMakingFieldsGivesTheOldItemsBack) {
    struct Case {
        int task;
        int field;
        const wchar_t* typed;
    } cases[] = {
        {0, TaskField::Resources, L"2 Carpenter;Crane"},
        {0, TaskField::Resources, L""},
        {0, TaskField::Resources, L"Carpenter"},
        {1, TaskField::Efforts, L"Formwork;Rebar"},
        {1, TaskField::Place, L"Block A"},
        {0, TaskField::Place, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " '" << ToUtf8(c.typed) << "'");
        CTask* t = task(c.task);
        const DocumentImage before = Image();
        const int assignmentId = task(0)->FirstRes ? task(0)->FirstRes->Id : -1;
        {
            CEditCommit gesture(&doc);
            gesture.Field(t, c.field);
            std::wstring text = c.typed;
            t->SetFieldText(c.field, text);
            gesture.Push();
        }
        Settle();
        ASSERT_NE(Image(), before);
        const size_t steps = doc.UndoStack.size();
        ASSERT_GE(steps, 1u);
        ASSERT_EQ(doc.Undo(), 1);
        Settle();
        EXPECT_EQ(Image(), before);
        ASSERT_NE(task(0)->FirstRes, nullptr);
        EXPECT_EQ(task(0)->FirstRes->Id, assignmentId) << "the old assignment itself, not a new one";
    }
}

// A typed pool name or code applies the pool: names, capacities, texts, an
// assignment from the pool's resource entry and a week task. One undo takes
// all of it back and gives the document's bytes again, the week tasks that
// were there before included.
TEST_F(TaskCellEditUndoTest, ATypedPoolIsTakenBackWhole) {
    ASSERT_EQ(doc.WeekTaskPools().GetSize(), 1);
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(0));
    pool->WeekTasks = std::to_wstring(doc.WeekTaskPools().GetAt(0)->Id);
    for (int field : {TaskField::Code, TaskField::TaskPoolName}) {
        SCOPED_TRACE(field);
        CTask* pour = task(1);
        CProject& p = *doc.GetProject(0);
        const int assignments = p.Assignments.GetSize(), weekTasks = p.WeekTasks.GetSize();
        const std::wstring code = pour->Code;
        const double dayCapac = pour->Plan.DayCapac;
        const DocumentImage before = Image();
        {
            CEditCommit gesture(&doc);
            gesture.Field(pour, field);
            std::wstring text = field == TaskField::Code ? L"FND" : L"foundations";
            pour->SetFieldText(field, text);
            gesture.Push();
        }
        Settle();
        ASSERT_NE(pour->TaskPool, nullptr);
        EXPECT_EQ(pour->Extra().Text[5], L"from the pool");
        EXPECT_EQ(pour->CountAssignments(), 1);
        EXPECT_EQ(pour->WeekTasks.size(), 1u);
        EXPECT_EQ(p.WeekTasks.GetSize(), weekTasks + 1);
        ASSERT_EQ(doc.Undo(), 1);
        Settle();
        EXPECT_EQ(pour->TaskPool, nullptr);
        EXPECT_EQ(pour->Code, code);
        EXPECT_EQ(pour->Plan.DayCapac, dayCapac);
        EXPECT_EQ(pour->Extra().Text[5], L"");
        EXPECT_EQ(pour->CountAssignments(), 0);
        EXPECT_TRUE(pour->WeekTasks.empty());
        EXPECT_EQ(p.Assignments.GetSize(), assignments);
        EXPECT_EQ(p.WeekTasks.GetSize(), weekTasks);
        EXPECT_EQ(pour->ChangedBy, kEarlier);
        EXPECT_EQ(Image(), before);
        // And the redo applies it again.
        ASSERT_EQ(doc.Redo(), 1);
        Settle();
        EXPECT_NE(pour->TaskPool, nullptr);
        EXPECT_EQ(pour->WeekTasks.size(), 1u);
        ASSERT_EQ(doc.Undo(), 1);
        Settle();
        EXPECT_EQ(Image(), before);
    }
}

}  // namespace
}  // namespace lumora::test

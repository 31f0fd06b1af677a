// A value typed into a task's table cell changes the task through one undo
// step, and undoing it gives the document back byte for byte.
#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "model/ResourcePool.h"
#include "model/UndoScope.h"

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
        FillProjectMembers(source);
        std::vector<uint8_t> bytes;
        source.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        doc.Listener = &frame;
        Settle();
    }
    CTask* task(int i) { return doc.GetProject(0)->Tasks.GetTask(i); }
    void Settle() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        Bytes(doc);
    }
    // The document's bytes without the change stamps: the user who changed
    // a task is part of its stamp, which no undo gives back.
    DocumentImage Image() {
        for (CBaseData* d : doc.GetProject(0)->Tasks) static_cast<CTask*>(d)->ChangedBy.clear();
        doc.GetProject(0)->GetSummaryTask()->ChangedBy.clear();
        return Bytes(doc);
    }
    // What the table does with a typed cell: the gesture's step (the task's
    // image, or its state image with its items), the text, the central
    // refresh.
    void Type(CTask* t, int field, const std::wstring& typed, bool withItems) {
        {
            CUndoScope gesture(&doc, [&](CVexoDocBase& d) {
                if (withItems) doc.AddSerializeUndo(t, nullptr, true);
                else d.AddItemUndo(t, 0);
            });
            std::wstring text = typed;
            t->SetFieldText(field, text);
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
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    Settle();
    EXPECT_EQ(Image(), before);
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " '" << ToUtf8(c.typed) << "'");
        CTask* t = task(c.task);
        const DocumentImage before = Image();
        const int assignmentId = task(0)->FirstRes ? task(0)->FirstRes->Id : -1;
        {
            CUndoScope gesture(&doc, [&](CVexoDocBase& d) { d.AddFieldUndo(t, c.field); });
            std::wstring text = c.typed;
            t->SetFieldText(c.field, text);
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

}  // namespace
}  // namespace lumora::test

// The document's task pools leaving and coming back through undo, the undo
// images of the document's outlines giving back the bytes they held, and
// reads that write nothing.
#include <gtest/gtest.h>

#include <functional>

#include "UndoFixture.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/Area.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/EffortPool.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTaskPool.h"

namespace lumora::test {
namespace {

class DocumentTaskPoolsTest : public DocumentTest {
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
        Recalculate();
        doc.Modified = false;
    }
    CProject& project() { return *doc.GetProject(0); }
    // The upkeep that follows every change in the program: derived values
    // (the places' sums among them) are compared as it leaves them.
    void Recalculate() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
    }
    CTaskPool* PoolOf(const std::wstring& code) {
        for (CBaseData* d : doc.TaskPools())
            if (static_cast<CTaskPool*>(d)->Code == code) return static_cast<CTaskPool*>(d);
        return nullptr;
    }
    CTask* AddTask(const std::wstring& name, const std::wstring& code) {
        auto* t = static_cast<CTask*>(project().Tasks.NewElement());
        t->Name = name;
        t->Code = code;
        project().Tasks.InsertTask(t, nullptr, project().Tasks.GetLastRoot(), false, false);
        return t;
    }
    // The pool WALL with the sub-pool FORM, three tasks on them.
    void AddPoolsAndTasks() {
        CTaskPoolArray& pools = doc.TaskPools();
        auto add = [&](const std::wstring& code, const std::wstring& number) {
            auto* p = static_cast<CTaskPool*>(pools.NewElement());
            p->Code = code;
            p->Name = code + L" work";
            p->OutlineNumber = number;
            pools.Add(p);
        };
        add(L"WALL", L"2");
        add(L"FORM", L"2.1");
        pools.RelinkKeepingOutlineTexts();
        for (const wchar_t* code : {L"WALL", L"WALL", L"FORM"}) tasks.push_back(AddTask(std::wstring(L"Task of ") + code, code));
        doc.RelinkData(0);
        Recalculate();
        ASSERT_EQ(tasks[0]->TaskPool, PoolOf(L"WALL"));
        ASSERT_EQ(tasks[2]->TaskPool, PoolOf(L"FORM"));
    }
    void ExpectLinked() {
        CTaskPool* wall = PoolOf(L"WALL");
        CTaskPool* form = PoolOf(L"FORM");
        ASSERT_TRUE(wall && form);
        EXPECT_EQ(form->Parent, wall);
        EXPECT_EQ(tasks[0]->TaskPool, wall);
        EXPECT_EQ(tasks[1]->TaskPool, wall);
        EXPECT_EQ(tasks[2]->TaskPool, form);
        EXPECT_EQ(wall->Tasks.GetSize(), 3);
    }
    PinnedClock clock;
    UndoOptions options;
    CVexoDoc doc;
    std::vector<CTask*> tasks;
};

TEST_F(DocumentTaskPoolsTest, ARemovedPoolComesBackWithItsLinksOutlineAndBytes) {
    AddPoolsAndTasks();
    const DocumentImage before = Canonical(doc);
    CTaskPool* wall = PoolOf(L"WALL");
    const int count = doc.TaskPools().GetSize();

    EXPECT_TRUE(doc.TaskPools().RemovePool(wall, true));
    delete wall;
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoCaptions().front().rfind(LoadResString(484), 0), 0u);
    EXPECT_EQ(doc.TaskPools().GetSize(), count - 2);
    for (CTask* t : tasks) EXPECT_EQ(t->TaskPool, nullptr);
    // A recalculation over what is left reaches no removed pool.
    Recalculate();
    doc.TaskPools().RecalcAll();
    for (CTask* t : tasks) EXPECT_EQ(t->FieldText(TaskField::TaskPoolName), L"");
    const DocumentImage removed = Canonical(doc);
    EXPECT_NE(removed, before);

    ASSERT_EQ(doc.Undo(), 1);
    Recalculate();
    ExpectLinked();
    EXPECT_EQ(Canonical(doc), before);
    ASSERT_EQ(doc.Redo(), 1);
    Recalculate();
    EXPECT_EQ(PoolOf(L"WALL"), nullptr);
    EXPECT_EQ(PoolOf(L"FORM"), nullptr);
    for (CTask* t : tasks) EXPECT_EQ(t->TaskPool, nullptr);
    EXPECT_EQ(Canonical(doc), removed);
    ASSERT_EQ(doc.Undo(), 1);
    Recalculate();
    ExpectLinked();
    EXPECT_EQ(Canonical(doc), before);
}

// Each collection gets an element through Add, without an outline text;
// an undo step of the collection taken after that gives the same bytes
// back, however often it is undone and redone.
TEST_F(DocumentTaskPoolsTest, UndoOfAnOutlineGivesBackTheBytesOfAnElementAddedWithoutNumber) {
    struct Case {
        const char* name;
        std::function<CHierArray&()> list;
        std::function<CBaseData*()> make;
    };
    const Case cases[] = {
        {"task pools", [&]() -> CHierArray& { return doc.TaskPools(); },
         [&]() -> CBaseData* {
             auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
             p->Code = L"ADDED";
             return p;
         }},
        {"week task pools", [&]() -> CHierArray& { return doc.WeekTaskPools(); },
         [&]() -> CBaseData* {
             CWeekTaskPool* p = doc.WeekTaskPools().CreateElement();
             p->Code = L"ADDED";
             return p;
         }},
        {"effort pools", [&]() -> CHierArray& { return doc.EffortPoolArray(); },
         [&]() -> CBaseData* { return doc.EffortPoolArray().NewElement(); }},
        {"areas", [&]() -> CHierArray& { return doc.Areas(); },
         [&]() -> CBaseData* { return doc.Areas().NewElement(); }},
        {"places", [&]() -> CHierArray& { return doc.GetPlaceArray(); },
         [&]() -> CBaseData* {
             auto* p = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
             p->Code = L"ADDED";
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHierArray& list = c.list();
        list.Add(c.make());
        ASSERT_TRUE(static_cast<CBaseHier*>(list.GetAt(list.GetSize() - 1))->OutlineNumber.empty());
        Recalculate();
        const DocumentImage before = Bytes(doc);
        CommitStep(doc, [&](CEditCommit& commit) { commit.Collection(&list); }, [&] { list.Add(c.make()); }, {484});
        Recalculate();
        const DocumentImage after = Bytes(doc);
        ASSERT_NE(after, before);
        ASSERT_EQ(doc.Undo(), 1);
        Recalculate();
        EXPECT_EQ(Bytes(doc), before);
        ASSERT_EQ(doc.Redo(), 1);
        Recalculate();
        EXPECT_EQ(Bytes(doc), after);
        ASSERT_EQ(doc.Undo(), 1);
        Recalculate();
        EXPECT_EQ(Bytes(doc), before);
        doc.ClearUndoStack();
    }
}

// Reading writes nothing: neither the field texts nor the period values of
// the target fields make a target block, and the bytes stay.
TEST_F(DocumentTaskPoolsTest, ReadingEveryFieldOfAThousandTasksWritesNothing) {
    CTaskArray& list = project().Tasks;
    const TimeValue start = TIME::MakeTime(2026, 3, 2, 8);
    for (int i = 0; i < 1000; ++i) {
        CTask* t = AddTask(Format(L"Task %d", i), i % 3 == 0 ? L"FND" : L"");
        t->Plan.Start = start + (i % 40) * 86400;
        t->SetDuration(CPeriod((1 + i % 5) * 8 * 3600), false, false);
    }
    doc.RelinkData(0);
    Recalculate();
    int withoutTarget = 0;
    for (CBaseData* d : list) withoutTarget += static_cast<CTask*>(d)->HasTgt() ? 0 : 1;
    ASSERT_GE(withoutTarget, 1000);
    const DocumentImage before = Bytes(doc);
    for (CBaseData* d : list) {
        auto* t = static_cast<CTask*>(d);
        const int n = t->GetFieldCount();
        for (int f = 0; f < n; ++f) (void)t->FieldText(f);
        double out = 0;
        for (int f = TaskField::TgtStart; f <= TaskField::TgtUnitHour; ++f)
            t->CalcPeriodValue(f, out, start, start + 10 * 86400);
    }
    int stillWithout = 0;
    for (CBaseData* d : list) stillWithout += static_cast<CTask*>(d)->HasTgt() ? 0 : 1;
    EXPECT_EQ(stillWithout, withoutTarget);
    EXPECT_EQ(Bytes(doc), before);
}

}  // namespace
}  // namespace lumora::test

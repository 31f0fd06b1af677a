#include <vector>
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {
namespace {

class AssignmentListTest : public ModelTest {
protected:
    CResourcePoolArray& pool() { return doc.ResourcePools(); }
    CResArray& list() { return project->Assignments; }

    CResourcePool* Resource(const std::wstring& code, CResourcePool* parent = nullptr, const std::wstring& name = L"") {
        auto* r = static_cast<CResourcePool*>(pool().NewElement());
        r->Code = code;
        r->Name = name;
        r->Parent = parent;
        CBaseHier* last = pool().GetLastInOutline();
        const bool tailIsRoot = !last || !last->Parent;
        pool().Insert(r, nullptr, parent || tailIsRoot ? nullptr : pool().GetLastRoot(), false);
        return r;
    }

    CRes* Assignment(const std::wstring& code) {
        auto* a = static_cast<CRes*>(list().NewElement());
        a->Code = code;
        list().Add(a);
        return a;
    }

    void TearDown() override {
        Options().UserLevelGate = nullptr;
        Options().HiddenFields.clear();
    }
};

TEST_F(AssignmentListTest, CatalogueRows) {
    struct Row {
        int field;
        const wchar_t* code;
        int caption;
        int group;
        CFieldDefBits flags;  // without the shown bit
        int width;
        const wchar_t* exportName;
    };
    const Row rows[] = {
        {11, L"Code", 66, 0, 0x200010000411, 32, L""},
        {13, L"ResPoolName", 167, 0, 0x30000411, 255, L"ResourceUID"},
        {23, L"PlanPcs", 76, 4, 0x10000205, 255, L"Units"},
        {28, L"PlanDur", 183, 4, 0x4000010001205, 255, L""},
        {34, L"PlanStart", 178, 3, 0x10200209, 255, L"Start"},
        {42, L"ActCost", 227, 8, 0x10100225, 255, L"ActualCost"},
        {49, L"", 80, 7, 0x10000205, 0, L""},
        {61, L"", 337, 7, 0x10400209, 0, L""},
        {68, L"TgtCost", 301, 8, 0x10000225, 255, L""},
        {105, L"Number1", -1, 12, 0x10000245, 255, L""},
        {164, L"Bool30", -1, 14, 0x90000a01, 255, L""},
        {175, L"Lead", 492, 3, 0x10001205, 255, L"LevelingDelay"},
        {199, L"StartVariance", 33997, 4, 0x20001204, 255, L"StartVariance"},
        {210, L"Start10", -1, 16, 0x10200209, 255, L"Start10"},
        {221, L"PlanPct", -1, 4, 0x110008205, 255, L""},
        {262, L"Inherit", 34619, 0, 0x50000a01, 255, L""},
    };
    CFieldDef def;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        list().GetFieldDef(row.field, &def);
        EXPECT_EQ(def.CodeName, row.code);
        EXPECT_EQ(def.CaptionId, row.caption);
        EXPECT_EQ(def.Group, row.group);
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, row.flags);
        EXPECT_EQ(def.TextLength, row.width);
        EXPECT_EQ(def.ProjectXmlName, row.exportName);
    }
    list().GetFieldDef(201, &def);
    EXPECT_EQ(def.Caption, LoadResString(34476) + L"1");
    list().GetFieldDef(135, &def);
    EXPECT_EQ(def.Caption, L"Flag 1");
    list().GetFieldDef(225, &def);
    EXPECT_EQ(def.Extra11, 10);  // place level of PlaceName4
    // Fields 211 to 220 and beyond 262 are reset definitions, never shown.
    for (int f : {211, 220, 263, 400}) {
        SCOPED_TRACE(f);
        list().GetFieldDef(f, &def);
        EXPECT_EQ(def.CodeName, L"");
        EXPECT_EQ(def.Flags, f <= 220 ? 0u : FieldBit::Shown);
    }
    EXPECT_EQ(list().GetFieldCount(), 263);
}

TEST_F(AssignmentListTest, FieldsShownAndCalculatedFields) {
    CFieldDef def;
    auto shown = [&](int field) {
        list().GetFieldDef(field, &def);
        return (def.Flags & FieldBit::Shown) != 0;
    };
    for (int f : {9, 19, 176, 177, 178, 215}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(shown(f));
    }
    EXPECT_TRUE(shown(11));
    EXPECT_TRUE(shown(29));
    Options().UserLevelGate = [](const std::wstring& key) { return key != L"ShowResCostFields"; };
    Options().HiddenFields.assign(DataType::Assignment + 1, {});
    Options().HiddenFields[DataType::Assignment].assign(512, 0);
    Options().HiddenFields[DataType::Assignment][12] = 1;
    EXPECT_FALSE(shown(29));
    EXPECT_FALSE(shown(12));
    EXPECT_TRUE(shown(30));

    // A formula: group 13, a read-only number of the low flag word.
    list().GetFormulaRef(11) = L"[24]";
    list().GetFieldDef(11, &def);
    EXPECT_EQ(def.Group, 13);
    EXPECT_EQ(def.Flags & ~FieldBit::Shown, 0x10000414u);
    list().GetFormulaRef(11).clear();
    // A write-protected document clears the editable bit and the high word.
    doc.PasswordFlags = 0x2000;
    list().GetFieldDef(28, &def);
    EXPECT_EQ(def.Flags & ~FieldBit::Shown, 0x10001204u);
    doc.PasswordFlags = 0;
}

TEST_F(AssignmentListTest, LinkedFieldTakesTheFlagsOfItsSource) {
    CFieldDef def;
    CFieldDef availability;
    pool().GetFieldDef(ResField::Availability, &availability);
    list().SetMasterFieldOption(105, 3000 + ResField::Availability);
    list().GetFieldDef(105, &def);
    EXPECT_EQ(def.Flags, availability.Flags);
    EXPECT_EQ(def.CodeName, L"Number1");
    TextFormScope exchange(&TextForm::Numeric, true);
    list().GetFieldDef(105, &def);
    EXPECT_EQ(def.Flags & ~FieldBit::Shown, 0x10000245u);
}

TEST_F(AssignmentListTest, LinkedFieldLoopsAreRefused) {
    EXPECT_TRUE(list().IsSourceFieldAllowed(80, 0));
    EXPECT_FALSE(list().IsSourceFieldAllowed(80, 80));
    ASSERT_EQ(list().SetMasterFieldOption(81, 80), 80);
    EXPECT_FALSE(list().IsSourceFieldAllowed(80, 81));
    EXPECT_EQ(list().SetMasterFieldOption(80, 81), -1);
    EXPECT_TRUE(list().IsSourceFieldAllowed(80, 1005));
    // Through a task field that shows assignment field 80 the chain comes back.
    project->Tasks.Root()->SourceFields.at(5) = 3080;
    EXPECT_FALSE(list().IsSourceFieldAllowed(80, 1005));
    project->Tasks.Root()->SourceFields.at(5) = -1;
    // A longer chain that comes back is refused too.
    ASSERT_EQ(list().SetMasterFieldOption(82, 81), 81);
    EXPECT_FALSE(list().IsSourceFieldAllowed(80, 82));
    EXPECT_TRUE(list().IsSourceFieldAllowed(83, 82));
}

TEST_F(AssignmentListTest, ChoiceLists) {
    CResourcePool* a = Resource(L"A", nullptr, L"Excavator");
    Resource(L"C", a, L"Crane");
    Resource(L"B", nullptr, L"Bulldozer");
    std::wstring text;
    ASSERT_EQ(list().GetValueCount(11), 3);
    std::vector<std::wstring> codes;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(list().GetValueText(11, i, text));
        codes.push_back(text);
    }
    EXPECT_EQ(codes, (std::vector<std::wstring>{L"A", L"C", L"B"}));
    text = L"unchanged";
    EXPECT_FALSE(list().GetValueText(11, 3, text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_TRUE(list().GetValueText(13, 1, text));
    EXPECT_EQ(text, L"Crane");
    EXPECT_EQ(list().GetValueCount(21), 7);
    EXPECT_EQ(list().GetValueCount(22), 3);
    EXPECT_FALSE(list().GetValueText(247, 1, text));  // filled, but the base answers
    EXPECT_EQ(text, LoadResString(596));
    // The text fields offer the value lists of the document's resources.
    pool().AddToValueList(2, L"North");
    EXPECT_EQ(list().GetValueCount(CResArray::kFirstText + 2), 1);
    EXPECT_TRUE(list().GetValueText(CResArray::kFirstText + 2, 0, text));
    EXPECT_EQ(text, L"North");
    EXPECT_THROW(list().GetValueText(CResArray::kFirstText + 2, 1, text), CInvalidArgException);
    CFieldDef def;
    list().GetFieldDef(CResArray::kFirstText + 2, &def);
    EXPECT_EQ(def.Flags & 0x400, 0x400u);
}

TEST_F(AssignmentListTest, LinkingByCode) {
    CResourcePool* crane = Resource(L"Crane");
    CResourcePool* saw = Resource(L"Saw");
    saw->SetCode(L"crane");  // a duplicate code as a file may hold; the first in outline order wins
    CRes* upper = Assignment(L"CRANE");
    CRes* lower = Assignment(L"crane");
    CRes* none = Assignment(L"Drill");
    upper->Plan.Start = 1000;
    upper->Plan.Finish = 5000;
    lower->Plan.Start = 0;  // no dates
    lower->Plan.Finish = 0;
    crane->Plan.Start = 2000;
    list().LinkToResourcePools();
    EXPECT_EQ(upper->Resource, crane);
    EXPECT_EQ(lower->Resource, crane);
    EXPECT_EQ(none->Resource, nullptr);
    EXPECT_EQ(crane->Plan.Start, 1000);
    EXPECT_EQ(crane->Plan.Finish, 5000);
    EXPECT_TRUE(crane->Modified);
    pool().SwapOrMoveBefore(saw, crane);
    list().LinkToResourcePools();
    EXPECT_EQ(upper->Resource, saw);
}

// Many assignments naming one resource, by the same text or another case,
// all find it, and each widens the resource's span.
TEST_F(AssignmentListTest, LinkingRepeatedCodes) {
    CResourcePool* crane = Resource(L"Crane");
    CResourcePool* saw = Resource(L"Saw");
    struct Row {
        const wchar_t* code;
        TimeValue start, finish;
        CResourcePool* expected;
    };
    const Row rows[] = {
        {L"Crane", 3000, 4000, crane}, {L"Saw", 100, 200, saw},    {L"Crane", 1000, 3500, crane},
        {L"CRANE", 2000, 9000, crane}, {L"Drill", 10, 20, nullptr}, {L"Crane", 0, 0, crane},
    };
    std::vector<CRes*> made;
    for (const Row& r : rows) {
        CRes* a = Assignment(r.code);
        a->Plan.Start = r.start;
        a->Plan.Finish = r.finish;
        made.push_back(a);
    }
    list().LinkToResourcePools();
    for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(made[k]->Resource, rows[k].expected) << k;
    EXPECT_EQ(crane->Plan.Start, 1000);
    EXPECT_EQ(crane->Plan.Finish, 9000);
    EXPECT_EQ(saw->Plan.Start, 100);
    EXPECT_EQ(saw->Plan.Finish, 200);
}

// Assignments of a sub-resource are listed with it and with every ancestor;
// only the sub-resource takes them into its own totals, the ancestors
// through the roll-up. Moving, renaming and deleting keep the links true.
TEST_F(AssignmentListTest, ResourceListsFollowInsertMoveAndDelete) {
    CResourcePool* top = Resource(L"Top");
    CResourcePool* mid = Resource(L"Mid", top);
    CResourcePool* leaf = Resource(L"Leaf", mid);
    CResourcePool* other = Resource(L"Other");
    CRes* a = Assignment(L"leaf");
    a->Plan.Hour = 8;
    CRes* b = Assignment(L"Other");
    b->Plan.Hour = 3;
    list().LinkToResourcePools();
    pool().RecalcUsage();
    EXPECT_EQ(leaf->Assignments.GetSize(), 1);
    EXPECT_EQ(mid->Assignments.GetSize(), 1);
    EXPECT_EQ(top->Assignments.GetSize(), 1);
    EXPECT_DOUBLE_EQ(leaf->Plan.Hour, 8.0);
    EXPECT_DOUBLE_EQ(top->Plan.Hour, 8.0);
    EXPECT_TRUE(top->ContainsAssignment(a));  // by the grandchild
    EXPECT_FALSE(top->ContainsAssignment(b));
    EXPECT_TRUE(top->IsRelatedTo(DataType::Assignment, a, 0, 0));

    // Insert: a duplicate joins the same resource.
    CRes* copy = list().DuplicateAssignment(a);
    EXPECT_EQ(copy->Resource, leaf);
    EXPECT_EQ(copy->Code, L"leaf");
    pool().RecalcUsage();
    EXPECT_DOUBLE_EQ(top->Plan.Hour, 16.0);

    // Move: the leaf goes under Other.
    pool().RemoveFromOutline(leaf);
    pool().LinkAt(other, leaf, nullptr);
    pool().RecalcUsage();
    EXPECT_EQ(top->Assignments.GetSize(), 0);
    EXPECT_DOUBLE_EQ(top->Plan.Hour, 0.0);
    EXPECT_EQ(other->Assignments.GetSize(), 3);
    EXPECT_DOUBLE_EQ(other->Plan.Hour, 19.0);

    // Rename: the assignments that named the old code follow the resource.
    std::wstring code = L"Other";
    leaf->SetText(ResField::Code, code);
    EXPECT_EQ(leaf->Code, L"Other (1)");
    EXPECT_EQ(a->Code, L"Other (1)");
    EXPECT_EQ(copy->Code, L"Other (1)");
    EXPECT_EQ(a->Resource, leaf);
    EXPECT_EQ(b->Resource, other);

    // Delete: the assignments lose the link, the usage skips them.
    pool().RemoveItem(leaf, false);
    EXPECT_EQ(a->Resource, nullptr);
    EXPECT_EQ(copy->Resource, nullptr);
    pool().RecalcUsage();
    EXPECT_EQ(other->Assignments.GetSize(), 1);
    EXPECT_DOUBLE_EQ(other->Plan.Hour, 3.0);
    list().LinkToResourcePools();
    EXPECT_EQ(a->Resource, nullptr);
}

// Codes from files may repeat, and the first resource in outline order
// answers for its code: giving a later duplicate a code of its own takes
// none of the first one's assignments, whether the code was a text or empty.
TEST_F(AssignmentListTest, RenamingADuplicateCodeLeavesTheFirstItsAssignments) {
    for (const wchar_t* shared : {L"Crew", L""}) {
        SCOPED_TRACE(shared);
        CResourcePool* first = Resource(L"Other");
        CResourcePool* second = Resource(L"Later");
        first->SetCode(shared);
        second->SetCode(shared);  // a duplicate, as a file may hold
        CRes* a = Assignment(shared);
        a->Plan.Hour = 8;
        list().LinkToResourcePools();
        ASSERT_EQ(a->Resource, first);

        std::wstring code = std::wstring(L"Second") + shared;
        second->SetText(ResField::Code, code);
        EXPECT_EQ(second->Code, std::wstring(L"Second") + shared);
        EXPECT_EQ(a->Resource, first);
        EXPECT_EQ(a->Code, shared);
        EXPECT_FALSE(second->ContainsAssignment(a));
        list().LinkToResourcePools();
        EXPECT_EQ(a->Resource, first);
    }
}

// A destroyed assignment is never read through a resource's list: the next
// roll-up rebuilds the lists first.
TEST_F(AssignmentListTest, DestroyedAssignmentsLeaveTheResourceLists) {
    CResourcePool* r = Resource(L"R");
    auto* task = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.Add(task);
    CRes* keep = Assignment(L"R");
    CRes* gone = Assignment(L"R");
    keep->Plan.Hour = 2;
    gone->Plan.Hour = 5;
    task->AttachAssignment(keep);
    task->AttachAssignment(gone);
    list().LinkToResourcePools();
    pool().RecalcUsage();
    ASSERT_DOUBLE_EQ(r->Plan.Hour, 7.0);
    ASSERT_EQ(r->Assignments.GetSize(), 2);
    task->RemoveAssignment(gone, false);
    EXPECT_TRUE(pool().IsListStale());
    r->RollUp();
    EXPECT_EQ(r->Assignments.GetSize(), 1);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 2.0);
    EXPECT_FALSE(pool().IsListStale());
}

// A write to many rows holds the resources' roll-ups back and recalculates
// once when the outermost batch ends, to the same totals.
TEST_F(AssignmentListTest, RollUpBatchRecalculatesOnceAtItsEnd) {
    CResourcePool* top = Resource(L"Top");
    CResourcePool* leaf = Resource(L"Leaf", top);
    CRes* a = Assignment(L"Leaf");
    CRes* b = Assignment(L"Leaf");
    a->Plan.Hour = 1;
    b->Plan.Hour = 2;
    list().LinkToResourcePools();
    pool().RecalcUsage();
    ASSERT_DOUBLE_EQ(top->Plan.Hour, 3.0);
    {
        CResourcePoolArray::CRollUpBatch outer(&pool());
        {
            CResourcePoolArray::CRollUpBatch inner(&pool());
            a->Plan.Hour = 10;
            leaf->RollUp();
        }
        // The inner batch's end is not the last one.
        EXPECT_DOUBLE_EQ(top->Plan.Hour, 3.0);
        b->Plan.Hour = 20;
        leaf->RollUp();
        EXPECT_DOUBLE_EQ(leaf->Plan.Hour, 3.0);
    }
    EXPECT_DOUBLE_EQ(leaf->Plan.Hour, 30.0);
    EXPECT_DOUBLE_EQ(top->Plan.Hour, 30.0);
    // Without a batch a roll-up is immediate again.
    a->Plan.Hour = 0;
    leaf->RollUp();
    EXPECT_DOUBLE_EQ(top->Plan.Hour, 20.0);
}

TEST_F(AssignmentListTest, WeekTasksShareTheirCostAmongTheCrew) {
    CResourcePool* boss = Resource(L"Boss");
    CResourcePool* a = Resource(L"A", boss);
    CResourcePool* b = Resource(L"B", boss);
    auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    project->WeekTasks.Add(w);
    w->Res = L"a;B";
    w->PlanDuration = CPeriod(int64_t{36000});
    w->PlanCost.Value = 100;
    pool().RecalcUsage();
    EXPECT_DOUBLE_EQ(a->Plan.Hour, 10.0);
    EXPECT_DOUBLE_EQ(b->Plan.Hour, 10.0);
    EXPECT_DOUBLE_EQ(a->Plan.Cost, 50.0);
    EXPECT_DOUBLE_EQ(boss->Plan.Hour, 20.0);
    EXPECT_EQ(boss->WeekTasks.GetSize(), 1);
    EXPECT_EQ(a->WeekTasks.GetSize(), 1);
    w->Res = L"B";
    pool().RelinkWeekTasks();
    EXPECT_EQ(a->WeekTasks.GetSize(), 0);
    EXPECT_DOUBLE_EQ(a->Plan.Hour, 10.0);  // totals wait for the next usage run
}

TEST_F(AssignmentListTest, InheritingAssignmentsFollowTheResource) {
    CResourcePool* r = Resource(L"R");
    CRes* follows = Assignment(L"R");
    CRes* keeps = Assignment(L"R");
    follows->Inherit = true;
    list().LinkToResourcePools();
    pool().RecalcUsage();
    r->Inherit = true;
    CFill fill;
    fill.SetColor(0xFF123456u);
    r->SetStyleOf(8, fill);
    EXPECT_EQ(follows->Fill().Color2, 0xFF123456u);
    EXPECT_NE(keeps->Fill().Color2, 0xFF123456u);
}

TEST_F(AssignmentListTest, DuplicatingAndDroppingKeepTheTaskChains) {
    auto* task = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.Add(task);
    CRes* first = Assignment(L"X");
    CRes* last = Assignment(L"Y");
    task->AttachAssignment(first);
    task->AttachAssignment(last);
    last->Next = last;  // a chain may end in a self link
    CRes* copy = list().DuplicateAssignment(last);
    EXPECT_EQ(last->Next, copy);
    EXPECT_EQ(copy->Next, nullptr);
    EXPECT_EQ(copy->Task, task);
    CRes* middle = list().DuplicateAssignment(first);
    EXPECT_EQ(first->Next, middle);
    EXPECT_EQ(middle->Next, last);
    EXPECT_NE(middle->Id, first->Id);
    EXPECT_EQ(task->GetFirstRes(), first);
    // A task whose chain is empty takes the copy as its head.
    auto* empty = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.Add(empty);
    CRes* stray = Assignment(L"Z");
    stray->Task = empty;
    CRes* head = list().DuplicateAssignment(stray);
    EXPECT_EQ(empty->GetFirstRes(), head);

    // The resource of an assignment of the task relates to the task.
    CResourcePool* y = Resource(L"Y");
    EXPECT_TRUE(y->IsRelatedTo(DataType::Task, task, 0, 0));
    EXPECT_FALSE(y->IsRelatedTo(DataType::Task, empty, 0, 0));

    Assignment(L"Loose");
    Assignment(L"Loose 2");
    ASSERT_EQ(list().GetSize(), 8);
    list().RemoveInvalidAssignments();
    ASSERT_EQ(list().GetSize(), 6);
    EXPECT_EQ(list().GetRes(0), first);
    EXPECT_EQ(list().GetRes(3), middle);
}

TEST_F(AssignmentListTest, LoadedAssignmentsJoinTheEndOfTheirTasksChain) {
    auto* task = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.Add(task);
    CRes* first = Assignment(L"A");
    first->Task = task;
    first->Next = first;  // whatever the row left in the link is cleared
    EXPECT_TRUE(list().AppendToTask(first));
    EXPECT_EQ(task->GetFirstRes(), first);
    EXPECT_EQ(first->Next, nullptr);
    CRes* second = Assignment(L"B");
    second->Task = task;
    EXPECT_TRUE(list().AppendToTask(second));
    EXPECT_EQ(first->Next, second);
    EXPECT_EQ(second->Next, nullptr);
    // Without a task the assignment is not kept.
    CRes* orphan = Assignment(L"C");
    const int id = orphan->Id;
    EXPECT_FALSE(list().AppendToTask(orphan));
    EXPECT_EQ(list().GetSize(), 2);
    EXPECT_EQ(list().FindById(id), nullptr);
}

TEST_F(AssignmentListTest, UpdatingTargetsStoresThePlanOfEveryAssignment) {
    CTgtArray& targets = project->Targets;
    targets.CurrentTarget = 2;
    CRes* a = Assignment(L"A");
    CRes* b = Assignment(L"B");
    a->Plan.Hour = 10;
    a->Plan.Cost = 400;
    b->Plan.Hour = 7;
    // An item of the current target exists for a; one of another target
    // for b is left alone.
    auto* old = new CResTgtItem;
    old->Target = 2;
    old->ResId = a->Id;
    old->Values.Hour = 1;
    targets.ResItems.Add(old);
    auto* other = new CResTgtItem;
    other->Target = 1;
    other->ResId = b->Id;
    other->Values.Hour = 3;
    targets.ResItems.Add(other);

    list().UpdateTargets(targets);
    EXPECT_DOUBLE_EQ(a->Tgt.Hour, 10.0);
    EXPECT_DOUBLE_EQ(a->Tgt.Cost, 400.0);
    EXPECT_DOUBLE_EQ(b->Tgt.Hour, 7.0);
    ASSERT_EQ(targets.ResItems.GetSize(), 3);
    EXPECT_EQ(targets.FindResTarget(2, a->Id), old);
    EXPECT_DOUBLE_EQ(old->Values.Hour, 10.0);
    EXPECT_DOUBLE_EQ(other->Values.Hour, 3.0);
    CResTgtItem* made = targets.FindResTarget(2, b->Id);
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(made->Values.Hour, 7.0);
    // A second run finds the items it made.
    b->Plan.Hour = 9;
    list().UpdateTargets(targets);
    EXPECT_EQ(targets.ResItems.GetSize(), 3);
    EXPECT_DOUBLE_EQ(made->Values.Hour, 9.0);
}

TEST_F(AssignmentListTest, StateImageIsTheTaskListsImage) {
    auto* task = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.Add(task);
    CRes* a = Assignment(L"A");
    task->AttachAssignment(a);
    const Image own = SaveImage(406, [&](CVexoArchive& ar) { list().SerializeState(ar); });
    const Image tasks = SaveImage(406, [&](CVexoArchive& ar) { project->Tasks.SerializeState(ar); });
    EXPECT_EQ(own.main, tasks.main);
    // A list of no project keeps an image of its own elements.
    CResArray loose;
    const Image alone = SaveImage(406, [&](CVexoArchive& ar) { loose.SerializeState(ar); });
    EXPECT_LT(alone.main.size(), own.main.size());
}

TEST_F(AssignmentListTest, TableDefinitions) {
    std::vector<DefaultColumn> columns;
    list().GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 14u);
    EXPECT_EQ(columns[6].field, 34);
    EXPECT_EQ(columns[13].field, 32);
    std::wstring sql;
    list().GetCreateTableSql(sql);
    EXPECT_EQ(sql,
              L"CREATE TABLE [Res] (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), TASK_ID "
              L"INTEGER NOT NULL, RES_NEXT INTEGER NULL, PRIMARY KEY (PROJ_ID, ID), FOREIGN KEY(PROJ_ID,TASK_ID) "
              L"REFERENCES TASK(PROJ_ID,ID))");
    EXPECT_EQ(list().GetTableName(), L"Resource");
    EXPECT_EQ(list().GetFirstTextField(), 75);
}

}  // namespace
}  // namespace lumora::test

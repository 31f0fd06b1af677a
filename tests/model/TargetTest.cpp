// Targets of a project: deleting and selecting targets, the items' texts and
// the three catalogues.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/records/FieldDef.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/TextUtil.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

class TargetTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        task = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.Add(task);
        res = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(res);
    }
    CTgtArray& targets() { return project->Targets; }

    // Three targets; each position holds a task item and an assignment item
    // whose amount and hours are 10 x (position + 1).
    void ThreeTargets(int current) {
        for (int i = 0; i < 3; ++i) {
            targets().AddTarget(L"T" + std::to_wstring(i + 1), i == current);
            auto* t = static_cast<CTaskTgtItem*>(targets().TaskItems.NewElement());
            t->Target = i;
            t->TaskId = task->Id;
            t->Values.Amount = 10.0 * (i + 1);
            targets().TaskItems.Add(t);
            auto* r = static_cast<CResTgtItem*>(targets().ResItems.NewElement());
            r->Target = i;
            r->ResId = res->Id;
            r->Values.Hour = 10.0 * (i + 1);
            targets().ResItems.Add(r);
        }
    }
    std::vector<int> Positions(CBaseArray& items) {
        std::vector<int> out;
        for (CBaseData* d : items) {
            if (auto* t = dynamic_cast<CTaskTgtItem*>(d)) out.push_back(t->Target);
            if (auto* r = dynamic_cast<CResTgtItem*>(d)) out.push_back(r->Target);
        }
        return out;
    }

    CTask* task = nullptr;
    CRes* res = nullptr;
};

}  // namespace

TEST_F(TargetTest, DeletingTheFirstMovesTheOthersDownAndSelectsTheFirst) {
    ThreeTargets(0);
    targets().DeleteTarget(0);
    ASSERT_EQ(targets().GetSize(), 2);
    EXPECT_EQ(targets().GetAt(0)->Id, 1);
    EXPECT_EQ(targets().GetAt(1)->Id, 2);
    EXPECT_EQ(static_cast<CTgtInfo*>(targets().GetAt(0))->Name, L"T2");
    EXPECT_EQ(Positions(targets().TaskItems), (std::vector<int>{0, 1}));
    EXPECT_EQ(Positions(targets().ResItems), (std::vector<int>{0, 1}));
    // The former second target is now current and loaded.
    EXPECT_EQ(targets().CurrentTarget, 0);
    EXPECT_TRUE(static_cast<CTgtInfo*>(targets().GetAt(0))->Active);
    EXPECT_DOUBLE_EQ(task->Tgt().Amount, 20);
    EXPECT_DOUBLE_EQ(res->Tgt.Hour, 20);
    // An id after the renumbering finds the target again.
    EXPECT_EQ(targets().FindById(2), targets().GetAt(1));
}

TEST_F(TargetTest, DeletingBelowOrAboveTheCurrentTarget) {
    struct Case {
        int current, deleted, currentAfter;
        double amountAfter;
    } cases[] = {
        {2, 0, 1, 30},  // below: the same target, one position lower
        {0, 2, 0, 10},  // above: nothing is reloaded
        {1, 5, 1, 20},  // outside the list: nothing changes
    };
    for (const Case& c : cases) {
        targets().RemoveAll();
        targets().CurrentTarget = -1;
        ThreeTargets(c.current);
        targets().SelectTarget(c.current, true);
        targets().DeleteTarget(c.deleted);
        EXPECT_EQ(targets().CurrentTarget, c.currentAfter) << c.current << " " << c.deleted;
        EXPECT_DOUBLE_EQ(task->Tgt().Amount, c.amountAfter) << c.current << " " << c.deleted;
    }
}

TEST_F(TargetTest, DeletingTheOnlyTargetKeepsTheCurrentPosition) {
    targets().AddTarget(L"Only", true);
    task->TgtForWrite().Amount = 7;
    targets().DeleteTarget(0);
    EXPECT_TRUE(targets().IsEmpty());
    EXPECT_EQ(targets().CurrentTarget, 0);
    EXPECT_DOUBLE_EQ(task->Tgt().Amount, 7);
}

TEST_F(TargetTest, SelectingTheCurrentTargetAgainNeedsForce) {
    ThreeTargets(1);
    targets().SelectTarget(1, true);
    EXPECT_DOUBLE_EQ(task->Tgt().Amount, 20);
    task->TgtForWrite().Amount = 99;
    res->Tgt.AmountPerTask = 3;
    targets().SelectTarget(1, false);
    EXPECT_DOUBLE_EQ(task->Tgt().Amount, 99);
    targets().SelectTarget(1, true);
    EXPECT_DOUBLE_EQ(task->Tgt().Amount, 20);
    targets().SelectTarget(2, false);
    EXPECT_EQ(targets().CurrentTarget, 2);
    EXPECT_DOUBLE_EQ(task->Tgt().Amount, 30);
    EXPECT_DOUBLE_EQ(res->Tgt.Hour, 30);
    EXPECT_FALSE(static_cast<CTgtInfo*>(targets().GetAt(1))->Active);
    EXPECT_TRUE(static_cast<CTgtInfo*>(targets().GetAt(2))->Active);
    targets().SelectTarget(3, true);  // outside: nothing
    EXPECT_EQ(targets().CurrentTarget, 2);
}

TEST_F(TargetTest, AnAssignmentItemFromItsPlanOrItsTarget) {
    targets().AddTarget(L"T", true);
    res->Plan.Hour = 12;
    res->Tgt.Hour = 5;
    EXPECT_DOUBLE_EQ(targets().AddResTarget(0, res, true)->Values.Hour, 12);
    EXPECT_DOUBLE_EQ(targets().AddResTarget(0, res, false)->Values.Hour, 5);
    EXPECT_EQ(targets().ResItems.GetSize(), 2);
}

TEST_F(TargetTest, ActiveFlagFromItsText) {
    targets().AddTarget(L"T", false);
    auto* t = static_cast<CTgtInfo*>(targets().GetAt(0));
    const std::pair<std::wstring, bool> cases[] = {
        {L"1", true}, {L"0", false}, {LoadResString(34093), true}, {LoadResString(34094), false}, {L"", false}};
    for (const auto& [text, active] : cases) {
        t->Active = !active;
        t->SetText(10, text);
        EXPECT_EQ(t->Active, active) << text;
        EXPECT_EQ(t->FieldText(10), BoolToText(active));
    }
    // Setting the flag by text leaves the current position.
    EXPECT_EQ(targets().CurrentTarget, -1);
    t->SetText(9, L"Baseline");
    EXPECT_EQ(t->FieldText(9), L"Baseline");
}

TEST_F(TargetTest, TypedDurationsFollowTheirUnit) {
    targets().AddTarget(L"T", true);
    auto* t = static_cast<CTaskTgtItem*>(targets().TaskItems.NewElement());
    targets().TaskItems.Add(t);
    auto* r = static_cast<CResTgtItem*>(targets().ResItems.NewElement());
    targets().ResItems.Add(r);
    const struct {
        int unit;
        int64_t seconds;
    } cases[] = {{DurationUnit::Day, 3 * 14400}, {DurationUnit::Hour, 5400}};
    for (const auto& c : cases) {
        const std::wstring text = L"1.5 " + CPeriod::UnitName(c.unit);
        t->SetText(17, text);
        r->SetText(17, text);
        EXPECT_EQ(t->Values.Dur, c.seconds) << text;
        EXPECT_EQ(r->Values.Dur, c.seconds) << text;
    }
}

TEST_F(TargetTest, ItemTextsReadAndWrite) {
    targets().AddTarget(L"A", true);
    targets().AddTarget(L"B", false);
    auto* t = static_cast<CTaskTgtItem*>(targets().TaskItems.NewElement());
    targets().TaskItems.Add(t);
    auto* r = static_cast<CResTgtItem*>(targets().ResItems.NewElement());
    targets().ResItems.Add(r);
    t->SetText(10, L"42");
    EXPECT_EQ(t->TaskId, 42);
    EXPECT_EQ(t->FieldText(10), L"42");
    // The target field shows and takes the target's id.
    t->SetText(11, L"2");
    EXPECT_EQ(t->Target, 1);
    EXPECT_EQ(t->FieldText(11), L"2");
    r->SetText(11, L"7");
    EXPECT_EQ(r->Target, -1);
    EXPECT_FALSE(r->IsVisible());
    r->Target = 0;
    EXPECT_TRUE(r->IsVisible());
    r->Hidden = 1;
    EXPECT_FALSE(r->IsVisible());

    t->SetText(12, L"04.03.24");
    EXPECT_EQ(t->FieldText(12), L"04.03.24");
    EXPECT_EQ(t->FieldText(13), L"");
    t->SetText(49, L"12.5");
    EXPECT_DOUBLE_EQ(t->Values.Hour, 12.5);
    t->SetText(23, L"300");  // cost 2
    EXPECT_DOUBLE_EQ(t->Values.CostType[1], 300);
    r->SetText(12, L"3");
    r->SetText(22, L"45");
    EXPECT_DOUBLE_EQ(r->Values.Pcs, 3);
    EXPECT_DOUBLE_EQ(r->Values.HourCost, 45);
    r->SetText(24, L"05.03.24");
    EXPECT_EQ(r->FieldText(24), L"05.03.24");
}

TEST_F(TargetTest, Catalogues) {
    struct Row {
        CBaseArray* list;
        int field;
        const wchar_t* column;
        int caption;
        CFieldDefBits flags;  // without the shown bit
        int group;
    } rows[] = {
        {&targets(), 9, L"Name", 57645, 0x10002011, 0},
        {&targets(), 10, L"Active", 33983, 0x10000a01, 0},
        {&targets().TaskItems, 10, L"TASK_ID", 106, 0x54000200, 0},
        {&targets().TaskItems, 17, L"TgtDur", 300, 0x10001205, 5},
        {&targets().TaskItems, 24, L"", 309, 0x10000225, 8},
        {&targets().TaskItems, 45, L"", 326, 0x10000225, 9},
        {&targets().TaskItems, 50, L"TgtUnitHour", 333, 0x14000204, 5},
        {&targets().ResItems, 11, L"TARGET_ID", 57671, 0x54000200, 0},
        {&targets().ResItems, 16, L"TgtAmountPerTask", 83, 0x14000205, 5},
        {&targets().ResItems, 24, L"TgtFinish", 339, 0x10400209, 5},
    };
    CFieldDef def;
    for (const Row& r : rows) {
        r.list->GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.column) << r.field;
        EXPECT_EQ(def.CaptionId, r.caption) << r.field;
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, r.flags) << r.field;
        EXPECT_TRUE(def.Flags & FieldBit::Shown) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
    }
    EXPECT_EQ(targets().GetFieldCount(), 11);
    EXPECT_EQ(targets().TaskItems.GetFieldCount(), 51);
    EXPECT_EQ(targets().ResItems.GetFieldCount(), 25);
    // Field 9 of the item lists has no definition.
    targets().TaskItems.GetFieldDef(9, &def);
    EXPECT_EQ(def.CodeName, L"");
    // A single target's own definitions.
    CTgtInfo::GetOwnFieldDef(1, &def);
    EXPECT_EQ(def.CodeName, L"ID");
    EXPECT_EQ(def.ProjectXmlName, L"UID");
    CTgtInfo::GetOwnFieldDef(3, &def);
    EXPECT_EQ(def.CaptionId, 1);
    EXPECT_EQ(def.Flags, 0u);
}

}  // namespace lumora::test

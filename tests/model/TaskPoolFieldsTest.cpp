// A task pool's work group, the spreading of its edits over its member
// tasks, and its field interface.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/schedule/pools/WeekTask.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int64_t kHour = 3600;

class TaskPoolFieldsTest : public TaskTest {
protected:
    CTaskPool* AddPool(const std::wstring& code, CTaskPool* parent = nullptr) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Code = code;
        p->Name = code + L" work";
        p->Parent = parent;
        if (parent) p->Level = parent->Level + 1;
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    // A member task of the pool lasting `hours` working hours.
    CTask* AddMember(CTaskPool* pool, const std::wstring& name, int64_t hours, TimeValue start) {
        CTask* t = AddTask(name);
        t->Code = pool->Code;
        t->TaskPool = pool;
        t->Plan.Start = start;
        t->SetDuration(CPeriod(hours * kHour), false, false);
        pool->AddMember(t);
        return t;
    }
    std::wstring Text(CTaskPool* p, int field) { return p->FieldText(field); }
    bool Set(CTaskPool* p, int field, std::wstring text) { return p->SetFieldText(field, text); }
};

}  // namespace

TEST_F(TaskPoolFieldsTest, ResourceTextRoundTrip) {
    CTaskPool* p = AddPool(L"MASONRY");
    EXPECT_TRUE(p->AddResourcesFromText(L"2 MAS;CARP"));
    ASSERT_EQ(p->Resources.size(), 2u);
    EXPECT_EQ(p->Resources[0]->Code, L"MAS");
    EXPECT_FLOAT_EQ(p->Resources[0]->PlanPcs, 2.0f);
    EXPECT_EQ(p->Resources[1]->Code, L"CARP");
    EXPECT_FLOAT_EQ(p->Resources[1]->PlanPcs, 1.0f);
    EXPECT_EQ(p->Resources[0]->Pool, p);
    EXPECT_EQ(p->ResourcesText(), L"2 MAS;CARP");
    EXPECT_EQ(Text(p, 23), L"2 MAS;CARP");
    // Read back through the field, the same entries come out.
    CTaskPool* q = AddPool(L"COPY");
    EXPECT_TRUE(Set(q, 23, p->ResourcesText()));
    EXPECT_EQ(q->ResourcesText(), L"2 MAS;CARP");
}

TEST_F(TaskPoolFieldsTest, AddingAndRemovingCounts) {
    CTaskPool* p = AddPool(L"M");
    p->WorkGroupCount.Value = 0;
    p->AddResource(L"MAS");
    EXPECT_EQ(p->WorkGroupCount.Value, 1.0);
    p->AddResource(L"mas");
    ASSERT_EQ(p->Resources.size(), 1u);
    EXPECT_FLOAT_EQ(p->Resources[0]->PlanPcs, 2.0f);
    p->RemoveResource(L"MAS", false);
    ASSERT_EQ(p->Resources.size(), 1u);
    EXPECT_FLOAT_EQ(p->Resources[0]->PlanPcs, 1.0f);
    p->RemoveResource(L"MAS", false);
    EXPECT_TRUE(p->Resources.empty());
    // A counted text gives its count; all removes the entry whatever it is.
    p->AddResource(L"3 CARP");
    ASSERT_EQ(p->Resources.size(), 1u);
    EXPECT_EQ(p->Resources[0]->Code, L"CARP");
    EXPECT_FLOAT_EQ(p->Resources[0]->PlanPcs, 3.0f);
    p->RemoveResource(L"carp", true);
    EXPECT_TRUE(p->Resources.empty());
    EXPECT_FALSE(p->HasResource(L"MAS"));
}

TEST_F(TaskPoolFieldsTest, TheSameListInAnotherCaseChangesNothing) {
    CTaskPool* p = AddPool(L"M");
    p->AddResourcesFromText(L"2 MAS;CARP");
    const CTaskPoolRes* first = p->Resources[0].get();
    EXPECT_TRUE(Set(p, 23, L"2 mas;carp"));
    ASSERT_EQ(p->Resources.size(), 2u);
    EXPECT_EQ(p->Resources[0].get(), first);
    EXPECT_EQ(p->Resources[0]->Code, L"MAS");
    EXPECT_TRUE(Set(p, 23, L"PAINT"));
    ASSERT_EQ(p->Resources.size(), 1u);
    EXPECT_EQ(p->Resources[0]->Code, L"PAINT");
}

TEST_F(TaskPoolFieldsTest, AFinishGainedSpreadsOverTheMemberTasks) {
    CTaskPool* p = AddPool(L"M");
    CTask* a = AddMember(p, L"a", 8, At(2026, 3, 2, 8));
    CTask* b = AddMember(p, L"b", 16, At(2026, 3, 3, 8));
    CTask* c = AddMember(p, L"c", 4, At(2026, 3, 4, 8));
    p->Plan.Finish = At(2026, 3, 9, 16);  // a Monday evening
    p->SetFinish(At(2026, 3, 12, 16));    // Thursday: three working days more
    EXPECT_EQ(p->Plan.Finish, At(2026, 3, 12, 16));
    EXPECT_EQ(a->GetPlanDuration(), 16 * kHour);
    EXPECT_EQ(b->GetPlanDuration(), 24 * kHour);
    EXPECT_EQ(c->GetPlanDuration(), 12 * kHour);
    EXPECT_TRUE(doc.RecalcNeeded);
    // A finish weeks earlier takes more than the tasks have: every duration
    // stops at zero.
    p->SetFinish(At(2026, 1, 5, 16));
    EXPECT_EQ(a->GetPlanDuration(), 0);
    EXPECT_EQ(b->GetPlanDuration(), 0);
    EXPECT_EQ(c->GetPlanDuration(), 0);
}

TEST_F(TaskPoolFieldsTest, AmountSpreadsByRatioAndNotFromZero) {
    CTaskPool* p = AddPool(L"M");
    CTask* a = AddMember(p, L"a", 8, At(2026, 3, 2, 8));
    a->SetAmount(10, 0, false);
    p->Plan.Amount = 0;
    p->SetAmount(40);
    EXPECT_DOUBLE_EQ(a->Plan.Amount, 10);
    p->Plan.Amount = 20;
    p->SetAmount(40);
    EXPECT_DOUBLE_EQ(a->Plan.Amount, 20);
}

TEST_F(TaskPoolFieldsTest, ACodeChangeRepointsTheTasks) {
    CTaskPool* p = AddPool(L"OLD");
    CTask* named = AddTask(L"named");
    named->Code = L"old";
    CTask* other = AddTask(L"other");
    other->Code = L"ELSE";
    EXPECT_TRUE(Set(p, 14, L"NEW"));
    EXPECT_EQ(p->Code, L"NEW");
    EXPECT_EQ(named->TaskPool, p);
    EXPECT_EQ(named->Code, L"NEW");
    EXPECT_TRUE(p->Tasks.Contains(named));
    EXPECT_EQ(other->TaskPool, nullptr);
    // A code another pool has is made unique first.
    CTaskPool* q = AddPool(L"Q");
    EXPECT_TRUE(Set(q, 14, L"new"));
    EXPECT_EQ(q->Code, L"new (1)");
}

TEST_F(TaskPoolFieldsTest, NamesAreIndentedByLevelOnScreenOnly) {
    CTaskPool* top = AddPool(L"A");
    CTaskPool* mid = AddPool(L"B", top);
    CTaskPool* low = AddPool(L"C", mid);
    ASSERT_EQ(low->Level, 2);
    EXPECT_EQ(Text(low, 15), L"  C work");
    EXPECT_EQ(Text(top, 15), L"A work");
    {
        TextFormScope xml(&TextForm::Numeric, true);
        EXPECT_EQ(Text(low, 15), L"C work");
    }
    {
        TextFormScope edit(&TextForm::Edit, true);
        EXPECT_EQ(Text(low, 15), L"C work");
    }
}

TEST_F(TaskPoolFieldsTest, DefaultCapacitiesAndWorkGroup) {
    struct Case {
        double amount, dur;  // DefaultAmount and DefaultDur before
        double typed;
        double hourCapac;
        bool durationCleared;
    };
    const Case cases[] = {
        {0, 8, 16, 2, false},
        {5, 8, 16, 2, true},
    };
    for (const Case& c : cases) {
        CTaskPool* p = AddPool(L"D");
        p->DefaultAmount.Value = c.amount;
        p->DefaultDur = CPeriod(static_cast<int64_t>(c.dur * kHour));
        p->DefaultUnitHour.Value = 0.5;
        EXPECT_TRUE(Set(p, 338, Format(L"%g", c.typed)));
        EXPECT_DOUBLE_EQ(p->DefaultDayCapac.Value, c.typed);
        EXPECT_DOUBLE_EQ(p->DefaultHourCapac.Value, c.hourCapac);
        EXPECT_DOUBLE_EQ(p->DefaultUnitHour.Value, 0);
        EXPECT_EQ(p->DefaultDur.Seconds == 0, c.durationCleared);
    }
    CTaskPool* p = AddPool(L"W");
    p->DefaultDayCapac.Value = 16;
    p->DefaultHourCapac.Value = 2;
    p->WorkGroupCount.Value = 2;
    EXPECT_TRUE(Set(p, 373, L"3"));
    EXPECT_DOUBLE_EQ(p->WorkGroupCount.Value, 3);
    EXPECT_DOUBLE_EQ(p->DefaultDayCapac.Value, 24);
    EXPECT_DOUBLE_EQ(p->DefaultHourCapac.Value, 3);
    p->WorkGroupCount.Value = 0;
    EXPECT_TRUE(Set(p, 373, L"3"));
    EXPECT_DOUBLE_EQ(p->DefaultDayCapac.Value, 24);
}

TEST_F(TaskPoolFieldsTest, APlacePoolPassesEditsToItsMarkedTasks) {
    CTaskPool* p = AddPool(L"P");
    CTask* marked = AddMember(p, L"marked", 8, At(2026, 3, 2, 8));
    CTask* plain = AddMember(p, L"plain", 8, At(2026, 3, 3, 8));
    marked->IsPlace = 1;
    p->IsPlace = 1;
    EXPECT_TRUE(Set(p, CTaskPoolArray::kFirstTextField, L"north"));
    EXPECT_EQ(p->Text[0], L"north");
    EXPECT_EQ(marked->Extra().Text[0], L"north");
    EXPECT_EQ(plain->Extra().Text[0], L"");
    // An ordinary pool keeps its edits to itself.
    p->IsPlace = 0;
    EXPECT_TRUE(Set(p, CTaskPoolArray::kFirstTextField, L"south"));
    EXPECT_EQ(marked->Extra().Text[0], L"north");
    // Styles go the same way.
    p->IsPlace = 1;
    CLine line;
    line.Width = 4;
    p->SetStyleOf(20, line);
    EXPECT_EQ(p->Line.Width, 4.0f);
    EXPECT_EQ(marked->Extra().Line.Width, 4.0f);
    EXPECT_NE(plain->Extra().Line.Width, 4.0f);
}

TEST_F(TaskPoolFieldsTest, UnitsAfterCapacitiesAndLabels) {
    const bool units = Options().ShowQuantityUnits;
    Options().ShowQuantityUnits = true;
    CTaskPool* p = AddPool(L"M");
    p->Unit = L"m3";
    p->Plan.DayCapac = 5;
    doc.TaskPools().SetFieldDecimals(42, 0);
    EXPECT_EQ(Text(p, 42), L"5 m3/" + LoadResString(55));
    {
        TextFormScope xml(&TextForm::Numeric, true);
        EXPECT_EQ(Text(p, 42), L"5");
    }
    Options().ShowQuantityUnits = units;
    p->AddResourcesFromText(L"2 MAS");
    std::wstring label;
    p->GetLabel(label, 11);
    EXPECT_EQ(label, L"M  M work  (2 MAS)");
    p->GetLabel(label, 12);
    EXPECT_EQ(label, L"M  M work");
    p->GetLabel(label, 4);
    EXPECT_EQ(label, L"");
    // A plan cost of zero shows a zero share.
    p->Plan.CostAll = 0;
    p->Act.CostAll = 50;
    std::wstring zero;
    CNumber(0.0).FormatPercent(zero, FieldDecimalsOf(*p, 36), true);
    EXPECT_EQ(Text(p, 36), zero);
}

TEST_F(TaskPoolFieldsTest, TargetStatusAndEditability) {
    CTaskPool* p = AddPool(L"M");
    p->Plan.Start = At(2026, 3, 2, 8);
    EXPECT_EQ(p->GetTargetStatus(), 1);
    p->Tgt.Start = At(2026, 3, 3, 8);
    EXPECT_EQ(p->GetTargetStatus(), 0);
    p->Tgt.Start = At(2026, 3, 1, 8);
    EXPECT_EQ(p->GetTargetStatus(), 2);
    EXPECT_FALSE(p->IsFieldEditable(41));
    EXPECT_FALSE(p->IsFieldEditable(30));
    EXPECT_TRUE(p->IsFieldEditable(15));
    p->IsPlace = 1;
    EXPECT_TRUE(p->IsFieldEditable(30));
    EXPECT_FALSE(p->IsFieldEditable(378));
}

TEST_F(TaskPoolFieldsTest, RelationsAndMembers) {
    CTaskPool* top = AddPool(L"A");
    CTaskPool* sub = AddPool(L"B", top);
    CTask* t = AddMember(sub, L"t", 8, At(2026, 3, 2, 8));
    CTask* stranger = AddTask(L"s");
    CRes* r = AddAssignment(t);
    EXPECT_TRUE(top->IsRelatedTo(DataType::Task, t, 0, 0));
    EXPECT_FALSE(top->IsRelatedTo(DataType::Task, stranger, 0, 0));
    EXPECT_TRUE(sub->IsRelatedTo(DataType::Assignment, r, 0, 0));
    EXPECT_TRUE(top->IsRelatedTo(DataType::TaskPool, top, 0, 0));
    EXPECT_FALSE(top->IsRelatedTo(DataType::Task, nullptr, 0, 0));
    CTaskPool weekPoolStandIn;
    weekPoolStandIn.Id = 12;
    top->WeekTasks = L"4;12";
    EXPECT_TRUE(top->IsRelatedTo(DataType::WeekTaskPool, &weekPoolStandIn, 0, 0));
    top->WeekTasks = L"4;120";
    EXPECT_FALSE(top->IsRelatedTo(DataType::WeekTaskPool, &weekPoolStandIn, 0, 0));
    CBaseDataList members;
    sub->CollectMembers(members);
    EXPECT_TRUE(members.Contains(t));
}

TEST_F(TaskPoolFieldsTest, AStoredPlaceTypeWithoutTextShowsItsNumber) {
    CTaskPool* p = AddPool(L"SLAB");
    const std::pair<int, std::wstring> cases[] = {
        {0, LoadResString(479)}, {2, LoadResString(481)}, {4, LoadResString(559)}, {5, L"5"}, {6, L"6"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        p->PlaceType = value;
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(Text(p, 325), text);
    }
    // Read back, a shown number gives the value it came from.
    {
        TextFormScope xml(&TextForm::Numeric, true);
        EXPECT_TRUE(Set(p, 325, L"6"));
    }
    EXPECT_EQ(p->PlaceType, 6);
}

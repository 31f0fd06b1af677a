// Setting task fields by number, time, style and text.
#include <gtest/gtest.h>

#include <cmath>

#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Globals.h"

namespace lumora::test {
namespace {

class TaskSetFieldsTest : public TaskTest {
protected:
    CTask* Leaf(const std::wstring& name, CTask* parent = nullptr) {
        CTask* t = AddTask(name, parent);
        t->Plan.Start = At(2024, 1, 8, 8);
        t->Plan.Dur = 5 * 28800;
        t->Plan.Finish = At(2024, 1, 12, 16);
        return t;
    }
    std::wstring Set(CTask* t, int field, std::wstring text) {
        t->SetFieldText(field, text);
        return text;
    }
};

TEST_F(TaskSetFieldsTest, DurationNumbersCountTheTasksUnit) {
    struct Case {
        const char* name;
        int unit;
        bool calendar;
        double value;
        int64_t seconds;
    };
    const Case cases[] = {
        {"hours", DurationUnit::Hour, true, 10, 36000},
        {"weeks without a calendar", DurationUnit::Week, false, 10, 1440000},
        {"default unit in a week of 144,000 s over 5 days", DurationUnit::Default, true, 10, 288000},
        {"more than 288,000,000 s keeps the duration", DurationUnit::Hour, true, 100000, 5 * 28800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTask loose;
        CTask* t = c.calendar ? Leaf(L"Wall") : &loose;
        t->Plan.Dur = 5 * 28800;
        t->DurationUnit = c.unit;
        EXPECT_TRUE(t->SetFieldValue(TaskField::PlanDur, c.value));
        EXPECT_EQ(t->Plan.Dur, c.seconds);
    }
}

TEST_F(TaskSetFieldsTest, NumbersOfOtherFields) {
    CTask* t = Leaf(L"Wall");
    EXPECT_TRUE(t->SetFieldValue(TaskField::Start1, 45292));
    EXPECT_EQ(t->Extra().UserDates[0], 1704067200);
    EXPECT_TRUE(t->SetFieldValue(TaskField::Start1 + 12, 0));
    EXPECT_EQ(t->Extra().UserDates[12], 0);

    t->Plan.IncomeType[0] = 7;
    EXPECT_TRUE(t->SetFieldValue(TaskField::PlanIncomeType1, 5));
    EXPECT_EQ(t->Plan.IncomeType[0], 7);

    t->ExtraForWrite().Number[2].Value = 4;
    EXPECT_TRUE(t->SetFieldValue(TaskField::Number1 + 2, NoValue));
    EXPECT_EQ(t->Extra().Number[2].Value, 0);

    EXPECT_TRUE(t->SetFieldValue(TaskField::PlanCostType1 + 3, 250));
    EXPECT_EQ(t->Plan.CostType[3], 250);
    EXPECT_TRUE(t->SetFieldValue(TaskField::HierLevel, 3));
    EXPECT_EQ(t->Level, 2);
}

TEST_F(TaskSetFieldsTest, DatesAndTheChangeStamp) {
    CTask* t = Leaf(L"Wall");
    t->EditAct().Start = 0;
    t->Changed = 0;
    EXPECT_TRUE(t->SetDateValue(TaskField::ActStart, -5));
    EXPECT_EQ(t->ReadAct().Start, 0);
    EXPECT_NE(t->Changed, 0);

    // A finish before the start leaves the duration; at the start it is 0.
    const int64_t before = t->Plan.Dur;
    t->SetDateValue(TaskField::EarlyFinish, At(2024, 1, 5, 12));
    EXPECT_EQ(t->Plan.Dur, before);
    t->SetDateValue(TaskField::EarlyFinish, At(2024, 1, 10, 16));
    EXPECT_EQ(t->Plan.Dur, 3 * 28800);

    t->SetDateValue(TaskField::StartNoEarlier, At(2024, 1, 13, 10));  // a Saturday
    EXPECT_EQ(t->StartNoEarlier, At(2024, 1, 15, 8));
    t->SetDateValue(TaskField::TgtStart, At(2024, 1, 9));
    EXPECT_EQ(t->Tgt().Start, At(2024, 1, 9));
    EXPECT_EQ(t->Mark, 1);
}

TEST_F(TaskSetFieldsTest, ALockedTaskRefusesEverySetterUnstamped) {
    CTask* t = Leaf(L"Wall");
    t->Flags |= CBaseData::FlagLocked;
    t->Changed = 0;
    std::wstring text = L"3 d";
    EXPECT_FALSE(t->SetFieldValue(TaskField::PlanDur, 2));
    EXPECT_FALSE(t->SetDateValue(TaskField::MustStart, At(2024, 2, 1)));
    EXPECT_FALSE(t->SetFieldText(TaskField::PlanDur, text));
    CLine line;
    line.Width = t->Extra().Line.Width + 4;
    t->SetStyleOf(TaskField::Line, line);
    EXPECT_EQ(t->Plan.Dur, 5 * 28800);
    EXPECT_EQ(t->MustStart, 0);
    EXPECT_NE(t->Extra().Line.Width, line.Width);
    EXPECT_EQ(t->Changed, 0);

    // A list lock holds the same.
    t->Flags &= ~CBaseData::FlagLocked;
    project->Tasks.ArrayFlags |= CBaseData::FlagLocked;
    EXPECT_FALSE(t->SetFieldValue(TaskField::Number1, 1));
    project->Tasks.ArrayFlags = 0;

    // A read-only field stamps and changes nothing.
    const CPeriod floatBefore = t->TotalFloat;
    text = L"4 d";
    EXPECT_TRUE(t->SetFieldText(TaskField::TotalFloat, text));
    EXPECT_EQ(t->TotalFloat.Seconds, floatBefore.Seconds);
    EXPECT_NE(t->Changed, 0);
}

TEST_F(TaskSetFieldsTest, StylesByField) {
    CTask* t = Leaf(L"Wall");
    CLine line;
    line.Width = 3;
    t->SetStyleOf(TaskField::Line, line);
    EXPECT_EQ(t->Extra().Line.Width, 3);
    CDrawingSymbol symbol;
    symbol.Shape = 4;
    symbol.Size = 9;
    t->SetStyleOf(TaskField::Symbol, symbol);
    EXPECT_EQ(t->Extra().Symbol.Shape, 4);
    EXPECT_EQ(t->Extra().Symbol.Size, 9);
    // A line given for the font changes nothing.
    const float size = t->Extra().Font.Size;
    t->SetStyleOf(TaskField::Font, line);
    EXPECT_EQ(t->Extra().Font.Size, size);
}

// A level read as text is kept one lower: the text's extremes clamp first,
// so that the step down neither overflows (UBSan ends the run) nor wraps
// to the other end.
TEST_F(TaskSetFieldsTest, LevelTextsAtTheEdgesClampBeforeTheStepDown) {
    CTask* t = Leaf(L"Wall");
    const struct {
        const wchar_t* text;
        int32_t level;
    } cases[] = {
        {L"3", 2},
        {L"0", -1},
        {L"-9223372036854775808", INT32_MIN},
        {L"9223372036854775807", INT32_MAX - 1},
        {L"99999999999999999999999999999", INT32_MAX - 1},
        {L"2147483648", INT32_MAX - 1},
        {L"-2147483648", INT32_MIN},
        {L" +7", 6},
        {L"", -1},
    };
    for (const auto& c : cases) {
        Set(t, TaskField::HierLevel, c.text);
        EXPECT_EQ(t->Level, c.level) << "'" << ToUtf8(c.text) << "'";
    }
}

TEST_F(TaskSetFieldsTest, TypedTexts) {
    CTask* t = Leaf(L"Wall");

    Set(t, TaskField::HierLevel, L"3");
    EXPECT_EQ(t->Level, 2);

    t->BarType = 0;
    Set(t, TaskField::BarType, LoadResString(437));
    EXPECT_EQ(t->BarType, 3);
    Set(t, TaskField::BarType, L"xyz");
    EXPECT_EQ(t->BarType, 3);
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        t->BarType = 0;
        Set(t, TaskField::BarType, L"3");
        EXPECT_EQ(t->BarType, 3);
        t->ALAP = 1;
        Set(t, TaskField::Schedule, L"1");
        EXPECT_EQ(t->Schedule, 1);
        EXPECT_EQ(t->ALAP, 1);
    }

    const struct {
        const std::wstring text;
        int type;
    } types[] = {{LoadResString(596), 1}, {L"6", 6}, {L"abc", 0}};
    for (const auto& c : types) {
        Set(t, TaskField::Type, c.text);
        EXPECT_EQ(t->Type, c.type);
    }
    t->Type = 0;

    t->Bits.Value = 0x3;
    Set(t, TaskField::Bool1 + 4, L"TRUE");
    EXPECT_EQ(t->Bits.Value, 0x13u);

    Set(t, TaskField::UniqueID, L"U-1");
    CTask* other = Leaf(L"Roof");
    Set(other, TaskField::UniqueID, L"U-1");
    EXPECT_TRUE(other->Extra().UniqueID.empty());

    Set(t, TaskField::TgtPct, L"50");
    EXPECT_EQ(t->Tgt().Start, 0);
}

TEST_F(TaskSetFieldsTest, UserDates) {
    CTask* t = Leaf(L"Wall");
    t->ExtraForWrite().UserDates[2] = At(2024, 3, 4, 8);
    Set(t, TaskField::Start1 + 2, L"+2 d");
    EXPECT_EQ(t->Extra().UserDates[2], At(2024, 3, 6, 8));
    Set(t, TaskField::Start1 + 2, L"");
    EXPECT_EQ(t->Extra().UserDates[2], 0);
    Set(t, TaskField::Start1 + 12, TIME::Format(At(2024, 3, 4), L"%d.%m.%Y"));
    EXPECT_EQ(t->Extra().UserDates[12], At(2024, 3, 4, 23, 59));
}

TEST_F(TaskSetFieldsTest, SummedNumberClearsTheAncestors) {
    CTask* top = AddTask(L"Site");
    CTask* mid = AddTask(L"Floor", top);
    CTask* leaf = Leaf(L"Wall", mid);
    top->ExtraForWrite().Number[3].Value = 9;
    mid->ExtraForWrite().Number[3].Value = 9;
    ASSERT_NE(leaf->GetFieldCollection(), nullptr);
    leaf->GetFieldCollection()->SetMasterFieldSetting(TaskField::Number1 + 3, 1);
    Set(leaf, TaskField::Number1 + 3, L"5");
    EXPECT_EQ(leaf->Extra().Number[3].Value, 5);
    EXPECT_EQ(mid->Extra().Number[3].Value, 0);
    EXPECT_EQ(top->Extra().Number[3].Value, 0);
}

TEST_F(TaskSetFieldsTest, PositionsShareAndBuffers) {
    CTask* t = Leaf(L"Wall");
    t->PlaceBarHgt.Value = 0.5;
    Set(t, TaskField::PlaceBarPos, L"60");
    EXPECT_DOUBLE_EQ(t->PlaceBarPos.Value, 0.6);
    EXPECT_DOUBLE_EQ(t->PlaceBarHgt.Value, 0.4);

    CPlace* place = AddPlace(1, L"A");
    place->StartPos.Value = 100;
    place->EndPos.Value = 0;
    t->SetPlace(place, false);
    Set(t, TaskField::StartPos, L"150");
    EXPECT_EQ(t->StartPos.Value, 100);

    t->BufferFlags = 1;
    Set(t, TaskField::StartBuffer, L"2 d");
    EXPECT_EQ(t->StartBuffer.Seconds, 2 * 28800);
    EXPECT_EQ(t->BufferFlags & 2, 2);
    Set(t, TaskField::StartBuffer, L"");
    EXPECT_EQ(t->StartBuffer.Seconds, 0);
    EXPECT_EQ(t->BufferFlags & 2, 0);
    EXPECT_EQ(t->BufferFlags & 1, 1);
}

TEST_F(TaskSetFieldsTest, CodesFindTaskPools) {
    auto pool = [&](const std::wstring& code, CTaskPool* parent, int level) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Code = code;
        p->Name = code + L" work";
        p->Parent = parent;
        p->Level = level;
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        return p;
    };
    CTaskPool* top = pool(L"STR", nullptr, 0);
    CTaskPool* mid = pool(L"CON", top, 1);
    CTaskPool* low = pool(L"SLB", mid, 2);
    ASSERT_EQ(doc.TaskPools().FindByName(L"slb", false), low);
    ASSERT_EQ(doc.TaskPools().FindByName(L"CON WORK", true), mid);

    CTask* t = Leaf(L"");
    Set(t, TaskField::Code, L" slb ");
    EXPECT_EQ(t->TaskPool, low);
    EXPECT_EQ(t->Code, L"SLB");

    // Without its level-2 code the task keeps the level-1 pool, and
    // without the level-1 code the top pool, without their defaults.
    t->Name = L"Kept";
    Set(t, TaskField::Code2, L"");
    EXPECT_EQ(t->TaskPool, top);
    t->SetTaskPool(low);
    Set(t, TaskField::Code3, L"");
    EXPECT_EQ(t->TaskPool, mid);
    Set(t, TaskField::Code1, L"nothing");
    EXPECT_EQ(t->TaskPool, nullptr);
    EXPECT_EQ(t->Name, L"Kept");
}

TEST_F(TaskSetFieldsTest, RecordedValueOfAPeriodField) {
    CTask* t = Leaf(L"Wall");
    CBaseArray* c = t->GetFieldCollection();
    ASSERT_NE(c, nullptr);
    const int f = TaskField::Number1 + 9;
    ASSERT_EQ(c->SetMasterFieldOption(f, TaskField::ActAmount), TaskField::ActAmount);
    c->SetMasterFieldCaption(f, L"month=now");

    auto records = [&] {
        int n = 0;
        for (CBaseData* d : project->Actuals) {
            auto* a = static_cast<CActuals*>(d);
            n += a->Task == t && a->Field == TaskField::ActAmount ? 1 : 0;
        }
        return n;
    };
    Set(t, f, L"12");
    ASSERT_EQ(records(), 1);
    auto* a = static_cast<CActuals*>(project->Actuals.GetAt(0));
    EXPECT_EQ(a->Value.Value, 12);
    EXPECT_EQ(a->ActualOwnerKind, CActuals::KindTask);
    EXPECT_EQ(TIME::Format(a->ActStartDate, L"%d"), L"01");
    EXPECT_EQ(t->ReadAct().Amount, 12);

    Set(t, f, L"");
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(t->ReadAct().Amount, 0);

    Set(t, f, L"");
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(static_cast<CActuals*>(project->Actuals.GetAt(0))->Value.Value, 0);
}

TEST_F(TaskSetFieldsTest, FormulasOnlyFromInteractiveEntry) {
    CTask* t = Leaf(L"Wall");
    EXPECT_NE(Set(t, TaskField::Number1, L"=2*3").substr(0, 1), L"=");
    EXPECT_EQ(t->Extra().Number[0].Value, 6);

    EXPECT_EQ(Set(t, TaskField::Text1, L"=2*3"), L"=2*3");
    EXPECT_EQ(t->Extra().Text[0], L"=2*3");

    t->ExtraForWrite().Number[0].Value = 0;
    TextFormScope numeric(&TextForm::Numeric, true);
    EXPECT_EQ(Set(t, TaskField::Number1, L"=1+1"), L"=1+1");
    EXPECT_NE(t->Extra().Number[0].Value, 2);
}

TEST_F(TaskSetFieldsTest, ResourcesOfAProjectSummaryStayText) {
    CTask* summary = project->GetSummaryTask();
    ASSERT_NE(summary, nullptr);
    Set(summary, TaskField::Resources, L"2 Carpenter;Crane");
    EXPECT_EQ(summary->Extra().StoredResources, L"2 Carpenter;Crane");
    EXPECT_EQ(summary->FirstRes, nullptr);
}

TEST_F(TaskSetFieldsTest, TypedDurationReschedules) {
    CTask* t = Leaf(L"Wall");
    Set(t, TaskField::PlanDur, L"3 d");
    EXPECT_EQ(t->Plan.Dur, 3 * 28800);
    EXPECT_EQ(t->Plan.Finish, At(2024, 1, 10, 16));
    EXPECT_TRUE(doc.RecalcNeeded);
    Set(t, TaskField::PlanDur, L"+1 d");
    EXPECT_EQ(t->Plan.Dur, 4 * 28800);
    // A unit word becomes the task's unit.
    Set(t, TaskField::PlanDur, L"4 h");
    EXPECT_EQ(t->Plan.Dur, 4 * 3600);
    EXPECT_EQ(t->DurationUnit, DurationUnit::Hour);
}

TEST_F(TaskSetFieldsTest, ExchangeTexts) {
    CTask* t = Leaf(L"Wall");
    t->EditAct().Start = At(2024, 1, 8, 8);
    t->ActMoment = At(2024, 1, 9, 8);
    t->EditAct().Dur = 28800;
    std::wstring text = L"garbage";
    t->SetFieldTextPlain(TaskField::ActStart, text);
    EXPECT_EQ(t->ReadAct().Start, At(2024, 1, 8, 8));
    text = L"";
    t->SetFieldTextPlain(TaskField::ActStart, text);
    EXPECT_EQ(t->ReadAct().Start, 0);
    EXPECT_EQ(t->ActMoment, 0);
    EXPECT_EQ(t->ReadAct().Dur, 0);

    t->MustFinish = At(2024, 1, 12, 16);
    t->EditAct().Start = At(2024, 1, 8, 8);
    text = L"0001-01-01T00:00:00";
    t->SetFieldTextPlain(TaskField::MustFinish, text, true);
    EXPECT_EQ(t->MustFinish, At(2024, 1, 12, 16));

    text = L"Anything";
    const std::wstring before = t->FieldText(TaskField::PlaceName1);
    t->SetFieldTextPlain(TaskField::PlaceName1, text);
    EXPECT_EQ(t->FieldText(TaskField::PlaceName1), before);

    text = L"PT16H0M0S";
    t->SetFieldTextPlain(TaskField::PlanDur, text);
    EXPECT_EQ(t->Plan.Dur, 16 * 3600);
}

// What a field shows, typed back, leaves the field as it was.
TEST_F(TaskSetFieldsTest, OwnTextsTypedBackKeepTheValue) {
    project->DurationUnit = DurationUnit::Hour;
    CTask* t = Leaf(L"Wall");
    t->Plan.Amount = 40;
    t->ExtraForWrite().Unit = L"m2";
    t->Plan.CostTask = 1200;
    t->Plan.HourCost = 30;
    t->Plan.Hour = 40;
    t->ExtraForWrite().Number[0].Value = 12;
    t->ExtraForWrite().Number2[1].Value = -3;
    t->ExtraForWrite().UserDates[0] = At(2024, 2, 1, 8);
    t->ExtraForWrite().UserDates[10] = At(2024, 2, 2, 16);
    t->StartNoEarlier = At(2024, 1, 8, 8);
    t->FinishAlarm = At(2024, 1, 12, 16);
    t->TgtForWrite().Start = At(2024, 1, 9, 8);
    t->TgtForWrite().Finish = At(2024, 1, 15, 16);
    t->MustStart = At(2024, 1, 8, 8);
    t->CalcDates(0);

    CBaseArray* c = t->GetFieldCollection();
    ASSERT_NE(c, nullptr);
    // Dates show their time of day, so that a text holds the whole value.
    c->DateFormat = L"%d.%m.%Y %H:%M";
    int checked = 0;
    for (int f = TaskField::BGStyle; f < TaskField::Count; ++f) {
        CFieldDef def;
        c->GetFieldDef(f, &def);
        const bool numeric = (def.Flags & (FieldBit::Number | FieldBit::Date | FieldBit::Currency |
                                           FieldBit::Duration)) != 0;
        if (!numeric || !t->IsFieldEditable(f)) continue;
        const double value = t->GetFieldValue(f);
        const TimeValue time = t->GetDateValue(f);
        std::wstring text = t->FieldText(f);
        t->SetFieldText(f, text);
        SCOPED_TRACE(testing::Message() << "field " << f);
        EXPECT_NEAR(t->GetFieldValue(f), value, 1e-6 * std::max(1.0, std::fabs(value)));
        if (def.Flags & FieldBit::Date) {
            EXPECT_EQ(t->GetDateValue(f), time);
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(t->Plan.Dur, 5 * 28800);
    EXPECT_EQ(t->DurationUnit, 0);

    // The number a duration field gives, set back, keeps the duration too.
    t->SetFieldValue(TaskField::PlanDur, t->GetFieldValue(TaskField::PlanDur));
    EXPECT_EQ(t->Plan.Dur, 5 * 28800);
}

}  // namespace
}  // namespace lumora::test

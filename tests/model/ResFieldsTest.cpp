// The assignment's field interface: texts in and out of the exchanges,
// typed values, the task link, recorded period values and ratios.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class ResFieldsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        project->Assignments.InitFieldDefs();
        task = AddTask(L"Walls");
        res = AddAssignment(task);
        units = Options().ShowQuantityUnits;
    }
    void TearDown() override { Options().ShowQuantityUnits = units; }

    CResourcePool* AddResource(const std::wstring& code, CResourcePool* parent) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        r->Name = code + L" crew";
        r->Parent = parent;
        if (parent) r->Level = parent->Level + 1;
        CBaseHier* last = doc.ResourcePools().GetLastInOutline();
        const bool tailIsRoot = !last || !last->Parent;
        doc.ResourcePools().Insert(r, nullptr, parent || tailIsRoot ? nullptr : doc.ResourcePools().GetLastRoot(),
                                   false);
        return r;
    }

    std::wstring Text(int field) { return res->FieldText(field); }
    bool Set(int field, std::wstring text) { return res->SetFieldText(field, text); }

    CTask* task = nullptr;
    CRes* res = nullptr;
    bool units = false;
};

}  // namespace

TEST_F(ResFieldsTest, TextsByCase) {
    struct Case {
        const char* name;
        std::function<void(CRes&)> setUp;
        bool exchange;
        int field;
        std::wstring expected;
    };
    const std::wstring hour = LoadResString(54);
    auto typeOne = [](CRes& r) {
        r.Type = 1;
        r.Code = L"MAS";
        r.Name = L"Mason";
        r.Text[0] = L"north";
        r.Plan.Hour = 40;
    };
    auto metres = [](CRes& r) {
        Options().ShowQuantityUnits = true;
        r.Unit = L"m2";
        r.Plan.Amount = 12;
        r.Plan.UnitHour = 0.5;
    };
    auto modeThree = [](CRes& r) { r.CalcDur = AmountMode::TasksEnd; };
    const Case cases[] = {
        {"text-only hides hours", typeOne, false, 24, L""},
        {"text-only keeps code", typeOne, false, 11, L"MAS"},
        {"text-only keeps name", typeOne, false, 12, L"Mason"},
        {"text-only keeps texts", typeOne, false, 75, L"north"},
        {"text-only keeps type", typeOne, false, 247, LoadResString(596)},
        {"text-only in exchange", typeOne, true, 24, L"40"},
        {"amount with unit", metres, false, 25, L"12 m2"},
        {"unit hours with unit", metres, false, 26, L"0.5 " + hour + L"/m2"},
        {"amount in exchange", metres, true, 25, L"12"},
        {"unit hours in exchange", metres, true, 26, L"0.5"},
        {"amount mode caption", modeThree, false, 21, LoadResString(CRes::kAmountModeCaptions[3])},
        {"amount mode number", modeThree, true, 21, L"3"},
    };
    for (const Case& c : cases) {
        CRes* r = AddAssignment(task);
        project->Assignments.SetFieldDecimals(24, 0);
        project->Assignments.SetFieldDecimals(25, 0);
        project->Assignments.SetFieldDecimals(26, 1);
        c.setUp(*r);
        TextFormScope exchange(&TextForm::Numeric, c.exchange);
        EXPECT_EQ(r->FieldText(c.field), c.expected) << c.name;
        Options().ShowQuantityUnits = units;
    }
}

TEST_F(ResFieldsTest, AmountModeFromItsCaption) {
    res->CalcDur = AmountMode::TasksStart;
    EXPECT_TRUE(Set(21, LoadResString(CRes::kAmountModeCaptions[3])));
    EXPECT_EQ(res->CalcDur, 3);
}

TEST_F(ResFieldsTest, ClearingALevelCodeMovesTheLinkToThatAncestor) {
    CResourcePool* top = AddResource(L"A", nullptr);
    CResourcePool* one = AddResource(L"B", top);
    CResourcePool* two = AddResource(L"C", one);
    CResourcePool* three = AddResource(L"D", two);
    res->SetResourceLink(three);
    EXPECT_EQ(Text(228), L"A");
    EXPECT_EQ(Text(229), L"B");
    EXPECT_EQ(Text(231), L"D");
    EXPECT_EQ(Text(234), L"B crew");
    EXPECT_TRUE(Set(230, L""));
    EXPECT_EQ(res->Resource, one);
    // A code typed there links the resource of that code.
    EXPECT_TRUE(Set(230, L"C"));
    EXPECT_EQ(res->Resource, two);
    EXPECT_EQ(res->Code, L"C");
}

TEST_F(ResFieldsTest, NamesOfTheAncestorsAreReadOnly) {
    CResourcePool* top = AddResource(L"A", nullptr);
    res->SetResourceLink(top);
    res->CostStyle = CostStyleKind::Automatic;
    EXPECT_TRUE(Set(233, LoadResString(CRes::kStyleCaptions[2])));
    EXPECT_EQ(res->CostStyle, CostStyleKind::Automatic);
    EXPECT_EQ(Text(233), L"A crew");
    project->Assignments.FieldFlags.assign(static_cast<size_t>(project->Assignments.GetFieldCount()), FieldBit::Editable);
    EXPECT_FALSE(res->IsFieldEditable(233));
    EXPECT_FALSE(res->IsFieldEditable(237));
    EXPECT_TRUE(res->IsFieldEditable(228));
}

TEST_F(ResFieldsTest, PercentagesOfThePlanSetActuals) {
    struct Case {
        int field;
        double BASECALC_RES::*member;
        double plan;
        const wchar_t* typed;
        double actual;
    };
    const Case cases[] = {
        {171, &BASECALC_RES::Hour, 40, L"150", 60},
        {168, &BASECALC_RES::Cost, 1000, L"25", 250},
        {169, &BASECALC_RES::Income, 800, L"50", 400},
    };
    res->CalcHours = HourMode::DoNotSumToTask;
    for (const Case& c : cases) {
        res->Plan.*c.member = c.plan;
        EXPECT_TRUE(Set(c.field, c.typed));
        EXPECT_DOUBLE_EQ(res->Act.*c.member, c.actual) << c.field;
    }
}

TEST_F(ResFieldsTest, MovingToAnotherTaskKeepsTheAssignment) {
    CTask* other = AddTask(L"Roof");
    CRes* second = AddAssignment(other);
    EXPECT_TRUE(Set(10, Format(L"%d", other->Id)));
    EXPECT_EQ(res->Task, other);
    EXPECT_EQ(task->GetFirstRes(), nullptr);
    std::vector<CRes*> chain;
    other->ForEachAssignment([&](CRes* r) { chain.push_back(r); });
    EXPECT_EQ(chain, (std::vector<CRes*>{second, res}));
    EXPECT_TRUE(project->Assignments.Contains(res));
    EXPECT_EQ(Text(185), Format(L"%d", other->Id));
    // By value: back to the first task, then an id no task has.
    EXPECT_TRUE(res->SetFieldValue(185, task->Id));
    EXPECT_EQ(task->GetFirstRes(), res);
    EXPECT_TRUE(res->SetFieldValue(185, 9999));
    EXPECT_EQ(res->Task, nullptr);
    EXPECT_EQ(task->GetFirstRes(), nullptr);
    EXPECT_TRUE(project->Assignments.Contains(res));
}

TEST_F(ResFieldsTest, TheSameTaskIdChangesNothing) {
    CRes* second = AddAssignment(task);
    EXPECT_TRUE(res->SetFieldValue(185, task->Id));
    std::vector<CRes*> chain;
    task->ForEachAssignment([&](CRes* r) { chain.push_back(r); });
    EXPECT_EQ(chain, (std::vector<CRes*>{res, second}));
}

TEST_F(ResFieldsTest, APeriodKeywordRecordsTheTypedValueAsAnActual) {
    // Number1 of the list stands for the actual hours of this month.
    CResArray& list = project->Assignments;
    ASSERT_EQ(list.SetMasterFieldOption(105, 37), 37);
    list.SetMasterFieldCaption(105, L"month=now");
    res->CalcHours = HourMode::DoNotSumToTask;
    EXPECT_TRUE(Set(105, L"8"));
    ASSERT_EQ(res->CActualsList.size(), 1u);
    CActuals* a = res->CActualsList[0];
    const TimeValue now = TIME::Now();
    EXPECT_EQ(a->ActStartDate, TIME::MakeTime(TIME::GetYear(now), TIME::GetMonth(now) + 1, 1, 0, 0, 0));
    EXPECT_EQ(a->ActFinishDate, TIME::EndOfMonth(a->ActStartDate));
    EXPECT_EQ(a->Field, 37);
    EXPECT_EQ(a->ActualOwnerKind, CActuals::KindAssignment);
    EXPECT_EQ(a->Res, res);
    EXPECT_EQ(project->Actuals.GetSize(), 1);
    EXPECT_TRUE(res->IsInIdList(37));
    EXPECT_DOUBLE_EQ(res->GetFieldValue(37), 8);
    // A field with recorded actuals is not typed into.
    EXPECT_FALSE(res->IsFieldEditable(37));
    // Typing again changes the same record; an empty text deletes it.
    EXPECT_TRUE(Set(105, L"6"));
    EXPECT_EQ(project->Actuals.GetSize(), 1);
    EXPECT_DOUBLE_EQ(res->GetFieldValue(37), 6);
    EXPECT_TRUE(Set(105, L""));
    EXPECT_EQ(project->Actuals.GetSize(), 0);
    EXPECT_TRUE(res->CActualsList.empty());
}

TEST_F(ResFieldsTest, YearKeywordsStepCalendarYears) {
    CResArray& list = project->Assignments;
    ASSERT_EQ(list.SetMasterFieldOption(106, 37), 37);
    list.SetMasterFieldCaption(106, L"year=now-1");
    EXPECT_TRUE(Set(106, L"3"));
    ASSERT_EQ(res->CActualsList.size(), 1u);
    const int year = TIME::GetYear(TIME::Now()) - 1;
    EXPECT_EQ(res->CActualsList[0]->ActStartDate, TIME::MakeTime(year, 1, 1, 0, 0, 0));
    EXPECT_EQ(res->CActualsList[0]->ActFinishDate, TIME::MakeTime(year, 12, 31, 23, 59, 59));
}

TEST_F(ResFieldsTest, RatioTerms) {
    struct Case {
        int field;
        double numerator, denominator;
    };
    res->Plan.Hour = 40;
    res->Act.Hour = 10;
    res->Plan.Amount = 20;
    res->Act.Amount = 5;
    res->Rem.Amount = 15;
    task->Rem.Amount = 60;
    task->Plan.Amount = 80;
    res->Plan.Cost = 400;
    res->Act.Cost = 100;
    const Case cases[] = {
        {53, 15, 60}, {27, 20, 80}, {24, 10, 40}, {171, 10, 40}, {25, 5, 20}, {26, 40, 20}, {33, 400, 40}, {45, 100, 5},
    };
    for (const Case& c : cases) {
        double n = -1, d = -1;
        EXPECT_TRUE(res->GetRatioTerms(c.field, n, d, 0, 0));
        EXPECT_DOUBLE_EQ(n, c.numerator) << c.field;
        EXPECT_DOUBLE_EQ(d, c.denominator) << c.field;
    }
    EXPECT_DOUBLE_EQ(res->GetActualRatio(24, 0), 0.25);
    EXPECT_DOUBLE_EQ(res->GetActualRatio(0, 4), 0.25);
    // A duration ratio without a planned duration is 100 once finished.
    res->Plan.Dur = 0;
    EXPECT_DOUBLE_EQ(res->GetActualRatio(0, 1), 0.0);
    res->Act.Finish = At(2026, 2, 3, 16);
    EXPECT_DOUBLE_EQ(res->GetActualRatio(0, 1), 100.0);
}

TEST_F(ResFieldsTest, PlainTextsOfMoneyAndHours) {
    res->Plan.Cost = 1234.5;
    std::wstring text;
    res->GetFieldTextPlain(29, text);
    EXPECT_EQ(text, L"1234.50");
    {
        TextFormScope xml(&TextForm::ProjectXml, true);
        res->GetFieldTextPlain(29, text);
        EXPECT_EQ(text, L"123450");
        std::wstring typed = L"5000";
        EXPECT_TRUE(res->SetFieldTextPlain(42, typed));
        EXPECT_DOUBLE_EQ(res->Act.Cost, 50);
    }
    std::wstring hours = L"PT7H30M0S";
    EXPECT_TRUE(res->SetFieldTextPlain(37, hours));
    EXPECT_DOUBLE_EQ(res->Act.Hour, 7.5);
}

// The plain cost writes a zero where the options hide zeros, for its own text
// only: the same field's shown text, and zeros formatted on another thread
// while plain costs are written, stay hidden.
TEST_F(ResFieldsTest, APlainZeroCostShowsOnlyInItsOwnText) {
    ValueGuard<bool> hide(Options().HideZeroValues, true);
    res->Plan.Cost = 0;
    res->Act.Cost = 0;
    std::wstring text;
    for (int f : {29, 42}) {
        res->GetFieldTextPlain(f, text);
        EXPECT_EQ(text, L"0.00") << f;
        res->GetFieldText(f, text);
        EXPECT_EQ(text, L"") << f;
    }
    std::atomic<bool> writing{true};
    std::atomic<int> formatted{0}, shown{0};
    std::thread other([&] {
        std::wstring t;
        while (writing.load() || formatted.load() == 0) {
            CNumber(0).Format(t, 2);
            if (!t.empty()) ++shown;
            ++formatted;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        res->GetFieldTextPlain(i % 2 ? 29 : 42, text);
        ASSERT_EQ(text, L"0.00") << i;
    }
    writing = false;
    other.join();
    EXPECT_GT(formatted.load(), 0);
    EXPECT_EQ(shown.load(), 0);
    CNumber(0).Format(text, 2);
    EXPECT_EQ(text, L"");
}

TEST_F(ResFieldsTest, DatesByKindAndLockedWrites) {
    res->Plan.Start = At(2026, 2, 2, 8);
    res->Plan.Finish = At(2026, 2, 6, 16);
    res->Tgt.Start = At(2026, 2, 1, 8);
    res->ActMoment = At(2026, 2, 4, 12);
    EXPECT_EQ(res->GetStartOrFinish(0), res->Plan.Start);
    EXPECT_EQ(res->GetStartOrFinish(1), res->Plan.Finish);
    EXPECT_EQ(res->GetStartOrFinish(3), res->ActMoment);
    EXPECT_EQ(res->GetStartOrFinish(5), res->Tgt.Start);
    EXPECT_EQ(res->GetStartOrFinish(9), 0);
    EXPECT_EQ(res->GetDateValue(34), res->Plan.Start);
    EXPECT_TRUE(res->SetDateValue(205, At(2026, 3, 1)));
    EXPECT_EQ(res->Start[4], At(2026, 3, 1));
    EXPECT_EQ(Text(205), L"01.03.26");
    res->Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(res->SetDateValue(205, At(2026, 4, 1)));
    EXPECT_FALSE(res->SetFieldValue(23, 3));
    Set(14, L"pcs");
    EXPECT_EQ(res->Unit, L"");
    EXPECT_EQ(res->Start[4], At(2026, 3, 1));
}

TEST_F(ResFieldsTest, EditabilityFollowsModesAndStyles) {
    struct Case {
        int amountMode, hourMode, costStyle, field;
        bool editable;
    };
    project->Assignments.FieldFlags.assign(static_cast<size_t>(project->Assignments.GetFieldCount()), FieldBit::Editable);
    const Case cases[] = {
        {2, 1, 0, 24, true},  {2, 0, 0, 24, false}, {0, 1, 0, 24, false}, {1, 1, 0, 28, false},
        {2, 1, 0, 28, true},  {0, 1, 3, 29, true},  {2, 1, 2, 29, false}, {2, 1, 2, 33, true},
        {2, 1, 3, 32, true},  {2, 1, 1, 32, false}, {2, 1, 0, 31, false}, {2, 0, 0, 221, false},
    };
    for (const Case& c : cases) {
        res->CalcDur = c.amountMode;
        res->CalcHours = c.hourMode;
        res->CostStyle = c.costStyle;
        EXPECT_EQ(res->IsFieldEditable(c.field), c.editable)
            << "field " << c.field << " mode " << c.amountMode << "/" << c.hourMode << " style " << c.costStyle;
    }
}

TEST_F(ResFieldsTest, MappedFieldsReadTheirObjectsAndFormulasCount) {
    struct Case {
        int source;  // the list's order index of Text1
        std::wstring expected;
    };
    CResourcePool* mason = AddResource(L"MAS", nullptr);
    res->SetResourceLink(mason);
    const Case cases[] = {
        {1014, L"Walls"},       // the task's name
        {2014, L"Site"},        // the project's name
        {3000 + 10, L"MAS"},    // the resource's code
    };
    CResArray& list = project->Assignments;
    for (const Case& c : cases) {
        ASSERT_EQ(list.SetMasterFieldOption(75, c.source), c.source);
        EXPECT_EQ(Text(75), c.expected) << c.source;
    }
    // In the exchanges the field is the assignment's own.
    res->Text[0] = L"own";
    {
        TextFormScope xml(&TextForm::Numeric, true);
        EXPECT_EQ(Text(75), L"own");
    }
    list.SetMasterFieldOption(75, -1);
    EXPECT_EQ(Text(75), L"own");
    // A formula of a number field shows its result and stores it.
    list.GetFormulaRef(105) = L"2*3";
    EXPECT_EQ(Text(105), L"6");
    EXPECT_DOUBLE_EQ(res->Number[0].Value, 6);
}

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "ArchiveFixture.h"
#include "ModelFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/records/FieldDef.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

class ResourceTest : public ModelTest {
protected:
    CResourcePoolArray& pool() { return doc.ResourcePools(); }

    CResourcePool* Add(const std::wstring& code, CResourcePool* parent = nullptr, const std::wstring& name = L"") {
        auto* r = static_cast<CResourcePool*>(pool().NewElement());
        r->Code = code;
        r->Name = name;
        r->Parent = parent;
        if (parent) r->Level = parent->Level + 1;
        // A root goes after the last root; a child becomes the last child.
        CBaseHier* last = pool().GetLastInOutline();
        const bool tailIsRoot = !last || !last->Parent;
        pool().Insert(r, nullptr, parent || tailIsRoot ? nullptr : pool().GetLastRoot(), false);
        return r;
    }

    // The texts below are read with the units shown, whatever a test
    // before left in the options.
    void SetUp() override {
        ModelTest::SetUp();
        Options().ShowQuantityUnits = true;
        Options().ShowPriceUnits = true;
    }

    static std::wstring Text(CResourcePool* r, int field) { return r->FieldText(field); }
    static void Set(CResourcePool* r, int field, const std::wstring& text) { r->SetText(field, text); }

    void TearDown() override {
        Options().ShowQuantityUnits = true;
        Options().ShowPriceUnits = true;
        Options().ActualsWidenDates = false;
        Options().UserLevelGate = nullptr;
        Options().HiddenGroups.clear();
        Options().HiddenFields.clear();
    }
};

TEST_F(ResourceTest, NewResourceShowsItsDefaults) {
    CResourcePool* r = Add(L"A1");
    EXPECT_EQ(Text(r, ResField::Availability), L"1");
    EXPECT_EQ(Text(r, ResField::PlanPct), L"100 %");
    EXPECT_EQ(Text(r, ResField::CalcDur), LoadResString(444));
    EXPECT_EQ(std::wstring(CResourcePool::AmountModeKeyword(r->CalcDur)), L"TasksStart");
    EXPECT_EQ(Text(r, ResField::CalcHours), LoadResString(448));
    EXPECT_EQ(Text(r, ResField::InUse), LoadResString(34093));
    EXPECT_EQ(Text(r, ResField::TaskCalendar), LoadResString(34094));
    EXPECT_EQ(Text(r, ResField::BarText), LoadResString(34093));
    EXPECT_EQ(r->Bar.Color2, 0xFF00FFFFu);  // a solid fill's colour
    EXPECT_EQ(r->Bar.Kind, 3);
    EXPECT_EQ(r->Font.FaceName, L"Arial");
    EXPECT_FLOAT_EQ(r->Font.Size, 11.0f);
    EXPECT_EQ(r->GetTypeCode(nullptr), DataType::Resource);
    EXPECT_EQ(std::wstring(r->GetXmlName()), L"Resource");
}

// Each field kind of a resource: the text it takes and the text and value
// it answers.
TEST_F(ResourceTest, FieldKindsRoundTrip) {
    CResourcePool* r = Add(L"R");
    struct Case {
        int field;
        const wchar_t* input;
        const wchar_t* text;
        double value;
    };
    const Case cases[] = {
        {ResField::FirstText + 2, L"Concrete", L"Concrete", 0.0},          // user text 3
        {ResField::FirstNumber + 4, L"12", L"12", 12.0},                   // user number 5
        {ResField::FirstBool + 29, L"yes", L"Yes", 1.0},                   // user flag 30
        {ResField::Unit, L"  m2 ", L"m2", 0.0},                            // trimmed
        {ResField::CostType, L"3", L"3", 3.0},                             // 1-based
        {ResField::SolidDur, L"1", L"Yes", 0.0},                           // field 19 is the duration lock
        {ResField::CalcHours, L"No hours", L"No hours", 0.0},               // by caption
        {ResField::Type, L"Text only", L"Text only", 0.0},
        {ResField::CostStyle, L"2", L"From hours", 0.0},                   // by number
        {ResField::AvailPeriod, L"Week", L"Week", 0.0},
        {ResField::PlanPcs, L"4", L"4", 4.0},
        {ResField::PlanAmountPerTask, L"*3", L"3", 3.0},                   // operator on the current 1
        {ResField::Availability, L"2,6", L"3", 2.6},                       // 0 decimals shown
        {ResField::ResPoolLevel, L"3", L"3", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Set(r, c.field, c.input);
        EXPECT_EQ(Text(r, c.field), c.text);
        if (c.value != 0.0) {
            EXPECT_DOUBLE_EQ(r->GetFieldValue(c.field), c.value);
        }
    }
    EXPECT_TRUE(r->SolidDur);
    EXPECT_FALSE(r->SolidAmount);
    EXPECT_EQ(r->CostType, 2);
    EXPECT_EQ(r->CalcHours, 0);
    EXPECT_EQ(r->Type, 1);
    EXPECT_EQ(r->AvailPeriod, 6);
    EXPECT_EQ(r->Level, 2);
    // A mode caption that matches nothing keeps the mode.
    Set(r, ResField::CalcDur, L"nonsense");
    EXPECT_EQ(r->CalcDur, 2);
}

TEST_F(ResourceTest, TextsInExchangeAndPlainForms) {
    CResourcePool* r = Add(L"R");
    r->Unit = L"m2";
    r->Plan.Amount = 12;
    r->Overload = 3;
    r->AvailPeriod = 2;
    r->Level = 1;
    r->Name = L"Crane";
    EXPECT_EQ(Text(r, 27), L"12 m2");
    EXPECT_EQ(Text(r, ResField::Overload), LoadResString(578));
    EXPECT_EQ(Text(r, ResField::Name), L" Crane");
    {
        TextFormScope g(&TextForm::Numeric, true);
        EXPECT_EQ(Text(r, 27), L"12");
        EXPECT_EQ(Text(r, ResField::Overload), L"131075");
        EXPECT_EQ(Text(r, ResField::AvailPeriod), L"2");
        EXPECT_EQ(Text(r, ResField::CalcDur), L"2");
        EXPECT_EQ(Text(r, ResField::Name), L"Crane");
        // The packed word reads back as it was written.
        Set(r, ResField::Overload, L"131075");
        EXPECT_EQ(r->Overload, 3);
        EXPECT_EQ(r->AvailPeriod, 2);
    }
    {
        TextFormScope g(&TextForm::Storage, true);
        EXPECT_EQ(Text(r, 27).find(L"m2"), std::wstring::npos);
    }
    r->Unit.clear();
    EXPECT_EQ(Text(r, 27), L"12");
    // A low-half number replaces only the overload period.
    Set(r, ResField::Overload, L"7");
    EXPECT_EQ(r->Overload, 7);
    EXPECT_EQ(r->AvailPeriod, 2);
}

TEST_F(ResourceTest, UnitSuffixesFollowTheOptions) {
    CResourcePool* r = Add(L"R");
    r->Unit = L"m3";
    r->Plan.UnitHour = 2;
    r->Plan.UnitCost = 5;
    r->Plan.HourCost = 7;
    r->Plan.DayCapac = 16;
    r->Plan.HourCapac = 2;
    const std::wstring h = LoadResString(54);
    const std::wstring d = LoadResString(55);
    EXPECT_EQ(Text(r, 28), L"2 " + h + L"/m3");
    EXPECT_EQ(Text(r, 197), L"16 m3/" + d);
    EXPECT_EQ(Text(r, 198), L"2 m3/" + h);
    EXPECT_NE(Text(r, 34).find(L"/m3"), std::wstring::npos);
    EXPECT_NE(Text(r, 35).find(L"/" + h), std::wstring::npos);
    Options().ShowPriceUnits = false;
    EXPECT_EQ(Text(r, 34).find(L"/"), std::wstring::npos);
    EXPECT_EQ(Text(r, 35).find(L"/"), std::wstring::npos);
    Options().ShowQuantityUnits = false;
    EXPECT_EQ(Text(r, 28), L"2");
}

TEST_F(ResourceTest, CapacitiesFollowEachOther) {
    CResourcePool* r = Add(L"R");
    Set(r, 197, L"16");
    EXPECT_DOUBLE_EQ(r->Plan.HourCapac, 2.0);
    Set(r, 198, L"2");
    EXPECT_DOUBLE_EQ(r->Plan.DayCapac, 16.0);
    r->Plan.HourCapac = 5;  // the present day capacity typed again changes nothing
    Set(r, 197, L"16");
    EXPECT_DOUBLE_EQ(r->Plan.HourCapac, 5.0);
}

TEST_F(ResourceTest, DatesAndOutlineFields) {
    CResourcePool* parent = Add(L"P");
    CResourcePool* child = Add(L"C", parent);
    pool().RenumberOutline();
    EXPECT_EQ(Text(child, ResField::Hier), L"1.1");
    EXPECT_EQ(Text(parent, ResField::Hier), L"- 1");
    parent->IsCollapsed = true;
    EXPECT_EQ(Text(parent, ResField::Hier), L"+ 1");
    EXPECT_EQ(Text(parent, ResField::IsMaster), LoadResString(34093));
    EXPECT_EQ(Text(child, ResField::ResPoolLevel), L"2");

    const TimeValue t = TIME::MakeTime(2024, 3, 4, 8, 0, 0);
    EXPECT_EQ(Text(child, ResField::PlanStart), L"");
    child->UsedStart = t;
    EXPECT_EQ(Text(child, ResField::PlanStart), L"04.03.24");
    child->SetFieldValue(ResField::PlanStart, static_cast<double>(t + 86400));
    EXPECT_EQ(child->GetDateValue(ResField::PlanStart), t + 86400);
    EXPECT_EQ(Text(child, ResField::PlanStart), L"05.03.24");
    // Without actuals the widening leaves the plan start.
    Options().ActualsWidenDates = true;
    CResourcePool* lone = Add(L"L");
    lone->Plan.Start = t;
    EXPECT_EQ(lone->GetStart(), t);
    // Recorded actuals widen the span only while the option is on.
    CActuals actual;
    actual.ActStartDate = t - 86400;
    actual.ActFinishDate = t + 5 * 86400;
    lone->ActualsList.push_back(&actual);
    lone->Plan.Finish = t + 86400;
    EXPECT_EQ(lone->GetStart(), t - 86400);
    EXPECT_EQ(lone->GetFinish(), t + 5 * 86400);
    Options().ActualsWidenDates = false;
    EXPECT_EQ(lone->GetStart(), t);
    EXPECT_EQ(lone->GetFinish(), t + 86400);
    lone->ActualsList.clear();

    std::wstring label;
    CResourcePool* crane = Add(L"A1", nullptr, L"Crane");
    crane->GetLabel(label, 10);
    EXPECT_EQ(label, L"A1  Crane");
}

TEST_F(ResourceTest, SummaryFieldsAreReadOnly) {
    CResourcePool* parent = Add(L"P");
    CResourcePool* child = Add(L"C", parent);
    for (int f : {12, 161, 162, 163, 164, 165, 194, 195}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(parent->IsFieldEditable(f));
    }
    EXPECT_TRUE(child->IsFieldEditable(12));
    EXPECT_TRUE(parent->IsFieldEditable(ResField::Code));
    parent->Flags = CBaseData::FlagLocked;
    EXPECT_FALSE(parent->IsFieldEditable(ResField::Code));
}

TEST_F(ResourceTest, CodesAreUniqueRegardlessOfCase) {
    EXPECT_EQ(Add(L"Crane")->Code, L"Crane");
    EXPECT_EQ(Add(L"crane")->Code, L"crane (1)");
    EXPECT_EQ(Add(L"Crane")->Code, L"Crane (2)");
    EXPECT_EQ(Add(L"")->Code, L"(0)");
    EXPECT_EQ(Add(L"")->Code, L"(1)");
    // Added through the collection's plain add as well.
    auto* r = static_cast<CResourcePool*>(pool().NewElement());
    r->Code = L"CRANE";
    pool().Add(r);
    EXPECT_EQ(r->Code, L"CRANE (3)");
}

TEST_F(ResourceTest, SettingACodeKeepsItUnique) {
    CResourcePool* a = Add(L"A");
    CResourcePool* b = Add(L"B");
    Set(b, ResField::Code, L"a");
    EXPECT_EQ(b->Code, L"a (1)");
    // A padded copy of another code is caught after trimming.
    // (the own code "a (1)" counts as taken too).
    Set(b, ResField::Code, L"  A ");
    EXPECT_EQ(b->Code, L"A (2)");
    // A change of case of the own code stays as typed.
    Set(a, ResField::Code, L"a");
    EXPECT_EQ(a->Code, L"a");
    EXPECT_EQ(pool().FindByCode(L"A"), a);
    EXPECT_EQ(pool().FindByCode(L"a (2)"), b);
    EXPECT_EQ(pool().FindByCode(L"a (1)"), nullptr);
    EXPECT_EQ(pool().FindByCode(L"B"), nullptr);
}

TEST_F(ResourceTest, FindingByCodeAndName) {
    CResourcePool* a = Add(L"A", nullptr, L"Excavator");
    CResourcePool* b = Add(L"B", a, L"Crane");
    EXPECT_EQ(pool().FindByName(L"a", false), a);
    EXPECT_EQ(pool().FindByName(L"crane", true), b);
    EXPECT_EQ(pool().FindByName(L"crane", false), nullptr);
    Set(b, ResField::Name, L"Tower crane");
    EXPECT_EQ(pool().FindByName(L"crane", true), nullptr);
    EXPECT_EQ(pool().FindByName(L"TOWER CRANE", true), b);
    // A resource outside the outline is not found.
    auto* loose = static_cast<CResourcePool*>(pool().NewElement());
    loose->Code = L"Loose";
    pool().CBaseArray::Add(loose);
    EXPECT_EQ(pool().FindByCode(L"Loose"), nullptr);
}

// Codes from files are taken as they are: with duplicates the first in
// outline order answers, through inserts, moves, code changes and removal.
TEST_F(ResourceTest, FirstInOutlineOrderWinsAmongDuplicates) {
    CResourcePool* x = Add(L"X");
    CResourcePool* y = Add(L"Y");
    y->SetCode(L"x");  // a duplicate, as a file may hold
    EXPECT_EQ(pool().FindByCode(L"X"), x);
    pool().SwapOrMoveBefore(y, x);
    EXPECT_EQ(pool().FindByCode(L"X"), y);
    x->SetCode(L"Z");
    EXPECT_EQ(pool().FindByCode(L"X"), y);
    EXPECT_EQ(pool().FindByCode(L"z"), x);
    pool().RemoveItem(y, false);
    EXPECT_EQ(pool().FindByCode(L"X"), nullptr);
    EXPECT_EQ(pool().FindByCode(L"Z"), x);
    // A code written past SetCode is still found by its own code.
    x->Code = L"W";
    EXPECT_EQ(pool().FindByCode(L"Z"), nullptr);
}

// Instrumented builds run several times slower; a quadratic look-up still
// takes far longer than the scaled bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kTimeScale = 10.0;
#else
constexpr double kTimeScale = 1.0;
#endif

TEST_F(ResourceTest, LookupStaysFastWhileThePoolGrows) {
    const auto start = std::chrono::steady_clock::now();
    // A look-up that rebuilt its index after every insert would take
    // minutes here.
    constexpr int n = 20000;
    for (int i = 0; i < n; ++i) {
        Add(Format(L"R%d", i));
        ASSERT_NE(pool().FindByCode(Format(L"r%d", i / 2)), nullptr);
    }
    EXPECT_EQ(pool().FindByCode(L"R19999")->Code, L"R19999");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 15.0 * kTimeScale);
}

TEST_F(ResourceTest, SummaryResourcesSumTheirChildren) {
    CResourcePool* top = Add(L"T");
    CResourcePool* mid = Add(L"M", top);
    CResourcePool* a = Add(L"A", mid);
    CResourcePool* b = Add(L"B", mid);
    CResourcePool* c = Add(L"C", top);
    for (CResourcePool* r : {top, mid, a, b, c}) r->Unit = L"h";
    // One assignment per leaf, and one made to the summary resource itself.
    auto assign = [&](CResourcePool* r, double hours, double cost, double number) {
        auto* res = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(res);
        res->Code = r->Code;
        res->Resource = r;
        res->Unit = L"h";
        res->Plan.Hour = hours;
        res->Plan.Amount = hours;
        res->Plan.Cost = cost;
        res->Number[0].Value = number;
        return res;
    };
    assign(a, 10, 100, 1);
    assign(b, 20, 50, 2);
    assign(c, 5, 25, 3);
    assign(mid, 1, 0, 0);
    a->Availability.Value = 2;
    b->Availability.Value = 3;
    c->Availability.Value = 1;
    for (int pass = 0; pass < 2; ++pass) {  // a second run changes nothing
        pool().RecalcUsage();
        EXPECT_DOUBLE_EQ(mid->Availability.Value, 5.0);
        EXPECT_DOUBLE_EQ(top->Availability.Value, 6.0);
        EXPECT_DOUBLE_EQ(a->Plan.Hour, 10.0);
        EXPECT_DOUBLE_EQ(mid->Plan.Hour, 31.0);
        EXPECT_DOUBLE_EQ(top->Plan.Hour, 36.0);
        EXPECT_DOUBLE_EQ(top->Plan.Cost, 175.0);
        EXPECT_DOUBLE_EQ(top->Plan.Amount, 36.0);
        EXPECT_DOUBLE_EQ(top->Plan.HourCost, 175.0 / 36.0);
        EXPECT_DOUBLE_EQ(top->Plan.Profit, -175.0);
        EXPECT_DOUBLE_EQ(top->Number[0].Value, 6.0);
        EXPECT_EQ(top->Assignments.GetSize(), 4);
        EXPECT_EQ(mid->Assignments.GetSize(), 3);
        EXPECT_EQ(a->Assignments.GetSize(), 1);
        // Rolling up again after an edit does not count the children twice.
        top->RollUp();
        EXPECT_DOUBLE_EQ(top->Plan.Hour, 36.0);
        mid->RollUp();
        EXPECT_DOUBLE_EQ(top->Plan.Hour, 36.0);
    }
    // A child of another unit adds no amount.
    c->Unit = L"m";
    top->RollUp();
    EXPECT_DOUBLE_EQ(top->Plan.Amount, 31.0);

    // A field whose per-field switch is on is totalled over the children.
    pool().SetMasterFieldSetting(ResField::PlanPcs, 1);
    a->Plan.Pcs = 2;
    b->Plan.Pcs = 4;
    c->Plan.Pcs = 1;
    EXPECT_DOUBLE_EQ(top->GetFieldValue(ResField::PlanPcs), 7.0);
    EXPECT_EQ(Text(mid, ResField::PlanPcs), L"6");
}

// The totals rebuilt from the lists give every block, rate and percentage
// bit for bit as adding the assignments one at a time does, where each
// step works the rates out again: also where a later step leaves a rate
// standing (the cost back at nothing, the amount of another unit), with
// numbers that are no value and progress that moves the actual duration.
TEST_F(ResourceTest, RebuiltTotalsGiveTheRatesOfOneStepAtATime) {
    struct Step {
        double hour, cost, income, amount;
        const wchar_t* unit;
        TimeValue actMoment;
    };
    const TimeValue day = TIME::MakeTime(2025, 3, 3, 8);
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"plain sums", {{8, 100, 120, 2, L"h", 0}, {4, 50, 0, 1, L"h", 0}, {16, 10, 5, 3, L"h", 0}}},
        {"the cost back at nothing", {{8, 100, 0, 2, L"h", 0}, {2, -100, 0, 0, L"h", 0}}},
        {"the hours back at nothing", {{8, 30, 0, 2, L"h", 0}, {-8, 7, 0, 1, L"h", 0}}},
        {"an amount of another unit last", {{3, 9, 0, 4, L"h", 0}, {5, 1, 0, 6, L"m", 0}}},
        {"no amount at all", {{3, 9, 1, 0, L"h", 0}, {5, 2, 1, 0, L"h", 0}}},
        {"no value among them", {{NoValue, 9, NoValue, 2, L"h", 0}, {5, NoValue, 3, NoValue, L"h", 0}, {1, 1, 1, 1, L"h", 0}}},
        {"progress moves the actual duration", {{8, 10, 0, 1, L"h", day}, {8, 10, 0, 1, L"h", day + 3 * 86400}, {8, 10, 0, 1, L"h", day + 86400}}},
        {"nothing", {}},
    };
    auto words = [](CResourcePool& r) {
        std::vector<uint64_t> v;
        auto push = [&](const void* at, size_t bytes) {
            for (size_t k = 0; k + 8 <= bytes; k += 8) {
                uint64_t w = 0;
                std::memcpy(&w, static_cast<const char*>(at) + k, 8);
                v.push_back(w);
            }
        };
        for (const BASECALC_RES* b : {&r.Plan, &r.Act, &r.Rem, &r.Tgt}) push(b, sizeof *b);
        for (const CNumber* n : {&r.ActDurPct, &r.ActCostPct, &r.ActIncomePct, &r.ActProfitPct, &r.ActHourPct, &r.ActAmountPct})
            push(&n->Value, sizeof n->Value);
        for (const CNumber& n : r.Number) push(&n.Value, sizeof n.Value);
        for (int64_t x : {r.ActMoment, r.UsedStart, r.UsedFinish}) push(&x, sizeof x);
        return v;
    };
    // A resource of its own for each case.
    int made_ = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResourcePool* r = Add(Format(L"R%d", made_++));
        r->Unit = L"h";
        std::vector<CRes*> made;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& s = c.steps[k];
            auto* a = static_cast<CRes*>(project->Assignments.NewElement());
            project->Assignments.Add(a);
            a->Code = r->Code;
            a->Resource = r;
            a->Unit = s.unit;
            for (BASECALC_RES* b : {&a->Plan, &a->Act, &a->Rem, &a->Tgt}) {
                b->Hour = s.hour;
                b->Cost = s.cost;
                b->Income = s.income;
                b->Amount = s.amount;
                b->Profit = s.income - s.cost;
                b->Dur = static_cast<int64_t>(3600 * (k + 1));
            }
            a->Plan.Start = a->Act.Start = day + static_cast<int64_t>(k) * 86400;
            a->Plan.Finish = a->Act.Finish = day + static_cast<int64_t>(k + 2) * 86400;
            a->ActMoment = s.actMoment;
            a->Number[0].Value = s.hour;
            made.push_back(a);
        }
        pool().RecalcUsage();
        ASSERT_EQ(r->Assignments.GetSize(), static_cast<int>(made.size()));
        const std::vector<uint64_t> rebuilt = words(*r);
        // One step at a time, the rates and percentages after each.
        r->ZeroTotals();
        for (CRes* a : made) r->AddAssignment(*a);
        r->CalcProgressPercents();
        EXPECT_EQ(rebuilt, words(*r));
        // A leaf's rates are those of its last sums that allowed them.
        if (!made.empty()) {
            EXPECT_EQ(r->Plan.Profit, ValueOrZero(r->Plan.Income) - ValueOrZero(r->Plan.Cost));
        }
    }
}

TEST_F(ResourceTest, ProgressPercentsAndRates) {
    CResourcePool* r = Add(L"R");
    r->CalcProgressPercents();
    EXPECT_DOUBLE_EQ(r->ActDurPct.Value, 100.0);  // neither duration set
    r->Plan.Dur = 100;
    r->Act.Dur = 300;
    r->Plan.Hour = 40;
    r->Act.Hour = 10;
    r->CalcProgressPercents();
    EXPECT_DOUBLE_EQ(r->ActDurPct.Value, 100.0);  // actual beyond plan
    EXPECT_DOUBLE_EQ(r->ActHourPct.Value, 25.0);
    EXPECT_DOUBLE_EQ(r->ActCostPct.Value, 0.0);
    EXPECT_DOUBLE_EQ(r->GetProgressRatio(26, 0), 0.25);
    EXPECT_EQ(r->CompareWithTarget(), 1);
    r->Tgt.Start = 1000;
    r->Plan.Start = 500;
    EXPECT_EQ(r->CompareWithTarget(), 0);
}

// The catalogue rows of the field kinds, and the rules applied after them.
TEST_F(ResourceTest, CatalogueRows) {
    struct Row {
        int field;
        const wchar_t* code;
        int caption;
        int group;
        CFieldDefBits flags;  // shown bit left out
        int width;
        const wchar_t* exportName;
    };
    const Row rows[] = {
        {10, L"Code", 66, 0, 0x10000091, 255, L"Initials"},
        {11, L"Name", 57645, 0, 0x10002111, 255, L"Name"},
        {12, L"Availability", 170, 4, 0x810100205, 255, L""},
        {25, L"PlanPcs", 76, 4, 0x10000204, 255, L""},
        {29, L"PlanAmountPerTask", 77, 4, 0x10000205, 255, L""},
        {30, L"PlanDur", 183, 4, 0x10001204, 255, L""},
        {33, L"PlanProfit", 189, 9, 0x10000224, 255, L""},
        {37, L"PlanFinish", 179, 3, 0x10400208, 255, L""},
        {43, L"ActDur", 226, 6, 0x1010001204, 255, L""},
        {57, L"TgtCost", 301, 8, 0x1010000224, 255, L""},
        {174, L"", 295, 7, 0x1010000204, 0, L""},
        {94, L"Number1", -1, 12, 0x1010000204, 255, L""},
        {153, L"Bool30", -1, 14, 0x1090000a01, 255, L""},
        {200, L"ActHourCapac", 225, 6, 0x14000205, 255, L""},
        {214, L"AvailPeriod", 34711, 0, 0x30000411, 255, L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        CFieldDef def;
        pool().GetFieldDef(row.field, &def);
        EXPECT_EQ(def.CodeName, row.code);
        EXPECT_EQ(def.CaptionId, row.caption);
        EXPECT_EQ(def.Group, row.group);
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, row.flags);
        EXPECT_EQ(def.TextLength, row.width);
        EXPECT_EQ(def.ProjectXmlName, row.exportName);
    }
    CFieldDef def;
    pool().GetFieldDef(94, &def);
    EXPECT_EQ(def.Caption, L"Number 1");
    pool().GetFieldDef(193, &def);
    EXPECT_EQ(def.Caption, L"%");
    pool().GetFieldDef(196, &def);
    EXPECT_EQ(def.CodeName, L"");
    EXPECT_EQ(def.Flags & ~FieldBit::Shown, 0u);
    // A text field with a value list offers it as choices.
    pool().GetFieldDef(ResField::FirstText, &def);
    EXPECT_EQ(def.Flags & 0x400, 0u);
    pool().AddToValueList(0, L"Steel");
    pool().GetFieldDef(ResField::FirstText, &def);
    EXPECT_EQ(def.Flags & 0x400, 0x400u);
    // A formula makes a read-only number of group 13, until it is removed.
    pool().GetFormulaRef(27) = L"[26]*2";
    pool().GetFieldDef(27, &def);
    EXPECT_EQ(def.Group, 13);
    EXPECT_EQ(def.Flags & (FieldBit::Editable | FieldBit::Number), FieldBit::Number);
    pool().GetFormulaRef(27).clear();
    pool().GetFieldDef(27, &def);
    EXPECT_EQ(def.Group, 4);
    // The master-setting bit follows the per-field setting.
    pool().SetMasterFieldSetting(26, 1);
    pool().GetFieldDef(26, &def);
    EXPECT_EQ(def.Flags & FieldBit::Switch, FieldBit::Switch);
    EXPECT_EQ(pool().GetFieldCount(), 216);
}

TEST_F(ResourceTest, FieldsShownByGroupSwitches) {
    CFieldDef def;
    auto shown = [&](int field) {
        pool().GetFieldDef(field, &def);
        return (def.Flags & FieldBit::Shown) != 0;
    };
    // After the catalogue is built the stored bits answer.
    for (int f : {19, 38, 42, 51, 55, 173, 177, 196}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(shown(f));
    }
    EXPECT_TRUE(shown(10));
    EXPECT_TRUE(shown(44));
    // Rebuilt with a hidden key, a hidden group and a hidden field.
    Options().UserLevelGate = [](const std::wstring& key) { return key != L"ShowResPoolCostFields"; };
    Options().HiddenGroups.assign(23, 0);
    Options().HiddenGroups[9] = 1;
    Options().HiddenFields.assign(DataType::Resource + 1, {});
    Options().HiddenFields[DataType::Resource].assign(512, 0);
    Options().HiddenFields[DataType::Resource][13] = 1;
    pool().InitFieldDefs();
    EXPECT_FALSE(shown(44));  // cost group
    EXPECT_FALSE(shown(45));  // income group
    EXPECT_FALSE(shown(13));
    EXPECT_TRUE(shown(10));
    Options().UserLevelGate = nullptr;
    Options().HiddenGroups.clear();
    Options().HiddenFields.clear();
    pool().InitFieldDefs();
    EXPECT_TRUE(shown(44));
}

TEST_F(ResourceTest, ChoiceLists) {
    std::wstring text;
    EXPECT_EQ(pool().GetValueCount(21), 7);
    EXPECT_TRUE(pool().GetValueText(21, 5, text));
    EXPECT_EQ(text, LoadResString(34388));
    EXPECT_EQ(pool().GetValueCount(22), 3);
    EXPECT_EQ(pool().GetValueCount(205), 2);
    text.clear();
    EXPECT_FALSE(pool().GetValueText(206, 2, text));  // filled, but the base answers
    EXPECT_EQ(text, LoadResString(34594));
    // Every period kind can be chosen, and each choice reads back as itself.
    EXPECT_EQ(pool().GetValueCount(210), 9);
    CResourcePool* r = Add(L"R");
    for (int i = 0; i < 9; ++i) {
        pool().GetValueText(210, i, text);
        Set(r, 210, text);
        EXPECT_EQ(r->Overload, i);
    }
    text = L"unchanged";
    EXPECT_FALSE(pool().GetValueText(21, 7, text));
    EXPECT_EQ(text, L"unchanged");
    Set(r, ResField::FirstText + 1, L"Blue");
    EXPECT_EQ(pool().GetValueCount(ResField::FirstText + 1), 1);
    EXPECT_TRUE(pool().GetValueText(ResField::FirstText + 1, 0, text));
    EXPECT_EQ(text, L"Blue");
    EXPECT_THROW(pool().GetValueText(ResField::FirstText + 1, 1, text), CInvalidArgException);
    EXPECT_EQ(pool().GetValueCount(3), 2);  // the document's calendars
}

TEST_F(ResourceTest, CopyingAPoolRenumbersItsRoots) {
    CVexoDocBase other;
    CResourcePoolArray& source = other.ResourcePools();
    auto addTo = [](CResourcePoolArray& p, const std::wstring& code, CResourcePool* parent) {
        auto* r = static_cast<CResourcePool*>(p.NewElement());
        r->Code = code;
        r->Parent = parent;
        p.Insert(r, nullptr, parent ? nullptr : p.GetLastRoot(), false);
        return r;
    };
    CResourcePool* s1 = addTo(source, L"A", nullptr);
    addTo(source, L"A1", s1);
    CResourcePool* s2 = addTo(source, L"B", nullptr);
    s2->Availability.Value = 4;
    source.RenumberOutline();

    pool().CopyFrom(source);
    ASSERT_EQ(pool().GetSize(), 3);
    std::vector<std::wstring> numbers;
    for (int i = 0; i < 3; ++i) numbers.push_back(static_cast<CResourcePool*>(pool().GetAt(i))->OutlineNumber);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"2", L"2.1", L"3"}));
    EXPECT_DOUBLE_EQ(static_cast<CResourcePool*>(pool().GetAt(2))->Availability.Value, 4.0);

    // Into a pool whose last root is 7, with the codes made unique.
    pool().RemoveAllItems(false);
    Add(L"a");
    for (int i = 1; i < 7; ++i) Add(Format(L"X%d", i));
    pool().RenumberOutline();
    ASSERT_EQ(pool().GetLastRoot()->OutlineNumber, L"7");
    const int before = pool().GetSize();
    pool().CopyFrom(source);
    numbers.clear();
    for (int i = before; i < pool().GetSize(); ++i)
        numbers.push_back(static_cast<CResourcePool*>(pool().GetAt(i))->OutlineNumber);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"8", L"8.1", L"9"}));
    EXPECT_EQ(static_cast<CResourcePool*>(pool().GetAt(before))->Code, L"A (1)");
    // After the relinking the copies stand in their outline.
    pool().RebuildFromOutlineNumbers();
    EXPECT_EQ(pool().FindByCode(L"A1")->Parent, pool().FindByCode(L"A (1)"));
}

TEST_F(ResourceTest, CopyingSubResourcesDepthFirst) {
    CResourcePool* model = Add(L"Model");
    CResourcePool* m1 = Add(L"M1", model);
    Add(L"M11", m1);
    Add(L"M2", model);
    CResourcePool* target = Add(L"Target");
    pool().CopyChildren(target, model);
    pool().RenumberOutline();
    std::vector<std::wstring> below;
    for (CBaseHier* h = target->FirstChild; h; h = h->GetNextInOutline()) {
        if (!h->IsWithin(target)) break;
        below.push_back(static_cast<CResourcePool*>(h)->Code + L"=" + h->OutlineNumber);
    }
    EXPECT_EQ(below, (std::vector<std::wstring>{L"M1 (1)=2.1", L"M11 (1)=2.1.1", L"M2 (1)=2.2"}));
}

TEST_F(ResourceTest, TableDefinitions) {
    std::vector<DefaultColumn> columns;
    pool().GetDefaultColumns(columns, -1);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[3].field, 193);
    EXPECT_EQ(columns[4].width, 80);
    pool().GetDefaultColumns(columns);
    EXPECT_EQ(columns.size(), 15u);
    std::wstring sql;
    pool().GetCreateTableSql(sql);
    EXPECT_EQ(sql, L"CREATE TABLE [ResPool] (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), "
                   L"RES_NEXT INTEGER NULL, PRIMARY KEY (PROJ_ID, ID))");
    EXPECT_EQ(pool().GetKeyField(), 10);
    EXPECT_EQ(doc.GetDataArray(DataType::Resource), &pool());
}

TEST_F(ResourceTest, RelatedElements) {
    CResourcePool* r = Add(L"Crane");
    r->Text[2] = L"North";
    EXPECT_TRUE(r->IsRelatedTo(DataType::Resource, r, 0, 0));
    EXPECT_FALSE(r->IsRelatedTo(DataType::Task, nullptr, 0, 0));
    CWeekTask weekTask;
    weekTask.Res = L"Saw;crane";
    EXPECT_TRUE(r->IsRelatedTo(DataType::WeekTask, &weekTask, 0, 0));
    weekTask.Res = L"Saw";
    EXPECT_FALSE(r->IsRelatedTo(DataType::WeekTask, &weekTask, 0, 0));
    CTaskPool taskPool;
    taskPool.Resources.push_back(std::make_unique<CTaskPoolRes>());
    taskPool.Resources.back()->Code = L"CRANE";
    EXPECT_TRUE(r->IsRelatedTo(DataType::TaskPool, &taskPool, 0, 0));
    EXPECT_TRUE(r->IsRelatedTo(DataType::Calendar, doc.Calendars().GetAt(0), 0, 0));
}

// A resource whose record carries its code and name, so that the pool's
// own part of the file can be tested apart from the resource record.
class CodedResource : public CResourcePool {
public:
    void Serialize(CVexoArchive& ar) override {
        CResourcePool::Serialize(ar);
        if (ar.IsStoring()) ar << Code << Name;
        else ar >> Code >> Name;
    }
};

class CodedPool : public CResourcePoolArray {
public:
    CBaseData* NewElement() override {
        auto* r = new CodedResource;
        r->pArray = this;
        return r;
    }
};

// The pool's part of the file: the outline's resources in outline order, the
// field settings, the value lists and, in the revision stream, the formulas.
TEST_F(ResourceTest, PoolPartOfTheFileRoundTrips) {
    CResourcePool* crane = Add(L"Crane", nullptr, L"Tower crane");
    CResourcePool* hook = Add(L"Hook", crane);
    CResourcePool* lift = Add(L"Lift");
    const int ids[3] = {crane->Id, hook->Id, lift->Id};
    // A resource outside the outline is not written.
    auto* stray = static_cast<CResourcePool*>(pool().NewElement());
    stray->Code = L"Stray";
    pool().CBaseArray::Add(stray);
    const int strayId = stray->Id;
    ASSERT_EQ(pool().GetSize(), 4);
    pool().GetValueList(0)->assign({L"red", L"blue"});
    pool().Formulas.resize(ResField::Count);
    pool().Formulas[ResField::PlanAmount] = L"[PlanHour]*2";
    pool().SetFieldDecimals(ResField::PlanHour, 3);
    pool().SetMasterFieldSetting(ResField::PlanCost, 0);
    pool().SetMasterFieldSetting(ResField::PlanIncome, -1);
    CFieldDef def;
    pool().GetFieldDef(ResField::PlanIncome, &def);
    EXPECT_FALSE(def.Flags & FieldBit::Switch);

    const Image img = SaveImage(406, [&](CVexoArchive& ar) { pool().SerializeAll(ar); });
    uint32_t written = 0;
    std::memcpy(&written, img.main.data(), 4);
    EXPECT_EQ(written, 3u);
    EXPECT_FALSE(img.Stream(CVexoArchive::Rev200).empty());

    LoadImage(img, [&](CVexoArchive& ar) { pool().SerializeAll(ar); });
    ASSERT_EQ(pool().GetSize(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pool().GetAt(k)->Id, ids[k]) << k;
    EXPECT_EQ(pool().FindById(strayId), nullptr);
    EXPECT_TRUE(pool().OutlineChanged);
    EXPECT_EQ(*pool().GetValueList(0), (std::vector<std::wstring>{L"red", L"blue"}));
    EXPECT_EQ(pool().Formulas[ResField::PlanAmount], L"[PlanHour]*2");
    EXPECT_EQ(pool().GetFieldDecimals(ResField::PlanHour), 3);
    // The initial -1 is written as a setting and reads back as 1.
    EXPECT_EQ(pool().GetMasterFieldSetting(ResField::PlanIncome), 1);
    EXPECT_EQ(pool().GetMasterFieldSetting(ResField::PlanCost), 0);
    pool().GetFieldDef(ResField::PlanIncome, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Switch);

    // Revisions up to 183 carry no formulas, up to 122 no value lists: 30
    // counts and the two texts.
    const Image noFormulas = SaveImage(183, [&](CVexoArchive& ar) { pool().SerializeAll(ar); });
    EXPECT_TRUE(noFormulas.Stream(CVexoArchive::Rev200).empty());
    const Image withLists = SaveImage(123, [&](CVexoArchive& ar) { pool().SerializeAll(ar); });
    const Image noLists = SaveImage(122, [&](CVexoArchive& ar) { pool().SerializeAll(ar); });
    EXPECT_EQ(withLists.main.size() - noLists.main.size(), 4u + 30 * 4u + (4 + 2 * 3) + (4 + 2 * 4));
}

TEST_F(ResourceTest, PoolPartRefusesCountsBeyondItsLimits) {
    Add(L"Keep");
    B tooMany;
    tooMany.u32(100001);
    Image img;
    img.main = tooMany.v;
    EXPECT_THROW(LoadImage(img, [&](CVexoArchive& ar) { pool().SerializeAll(ar); }, false, false), CFileException);
    EXPECT_EQ(pool().GetSize(), 0);
    // A count that fits the limit but not the bytes left is refused as well.
    B short_;
    short_.u32(5000);
    img.main = short_.v;
    EXPECT_ANY_THROW(LoadImage(img, [&](CVexoArchive& ar) { pool().SerializeAll(ar); }, false, false));
}

TEST_F(ResourceTest, ValueListsOfThePoolPartAreCleanedOnLoading) {
    // 31 lists: the last is read and dropped; a list holding only an empty
    // text comes back empty; repeated texts are taken once.
    doc.WithoutFieldDefs = true;
    B b;
    b.u32(0).u32(31);
    for (int k = 0; k < 31; ++k) {
        if (k == 0) b.u32(3).str(L"Red").str(L"red").str(L"Blue");
        else if (k == 1) b.u32(1).str(L"");
        else b.u32(1).str(Format(L"x%d", k));
    }
    Image img;
    img.revision = 150;
    img.main = b.v;
    LoadImage(img, [&](CVexoArchive& ar) { pool().SerializeAll(ar); });
    doc.WithoutFieldDefs = false;
    EXPECT_EQ(*pool().GetValueList(0), (std::vector<std::wstring>{L"Red", L"Blue"}));
    EXPECT_TRUE(pool().GetValueList(1)->empty());
    EXPECT_EQ(*pool().GetValueList(29), std::vector<std::wstring>{L"x29"});
    EXPECT_TRUE(doc.LookupIndexFlag);
}

TEST_F(ResourceTest, LoadingIntoAMasterKeepsThePresentResources) {
    CResourcePool* present = Add(L"Crane", nullptr, L"Ours");
    {
        CodedPool other;
        auto add = [&](const wchar_t* code, const wchar_t* name) {
            auto* r = static_cast<CResourcePool*>(other.NewElement());
            r->Code = code;
            r->Name = name;
            other.Insert(r, nullptr, nullptr, false);
        };
        add(L"CRANE", L"Theirs");
        add(L"Lift", L"Theirs too");
        const Image img = SaveImage(406, [&](CVexoArchive& ar) { other.SerializeAll(ar); });
        // The master's pool reads coded records too.
        CodedPool master;
        master.Document = &doc;
        auto* ours = static_cast<CResourcePool*>(master.NewElement());
        ours->Code = L"Crane";
        ours->Name = L"Ours";
        master.Insert(ours, nullptr, nullptr, false);
        ValueGuard<bool> merge(doc.MergeLoad, true);
        LoadImage(img, [&](CVexoArchive& ar) { master.SerializeAll(ar); });
        ASSERT_EQ(master.GetSize(), 2);
        EXPECT_EQ(master.FindByCode(L"crane"), ours);
        EXPECT_EQ(ours->Name, L"Ours");
        ASSERT_NE(master.FindByCode(L"Lift"), nullptr);
        EXPECT_EQ(master.FindByCode(L"Lift")->Name, L"Theirs too");
        // Member pools that are to be discarded add nothing.
        ValueGuard<bool> discard(doc.DiscardReading, true);
        LoadImage(img, [&](CVexoArchive& ar) { master.SerializeAll(ar); });
        EXPECT_EQ(master.GetSize(), 2);
        master.Document = nullptr;
    }
    EXPECT_EQ(present->Name, L"Ours");
}

TEST_F(ResourceTest, UndoImageBringsBackResourcesAndTheirProjectData) {
    CResourcePool* crane = Add(L"Crane");
    CResourcePool* hook = Add(L"Hook", crane);
    pool().RenumberOutline();
    const int craneId = crane->Id, hookId = hook->Id;
    CBaseData* task = project->Tasks.NewElement();
    project->Tasks.Add(task);
    const int taskId = task->Id;
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { pool().SerializeState(ar); });
    const int extraId = Add(L"Extra")->Id;
    ASSERT_EQ(pool().GetSize(), 3);
    LoadImage(img, [&](CVexoArchive& ar) { pool().SerializeState(ar); });
    ASSERT_EQ(pool().GetSize(), 2);
    auto* back = static_cast<CResourcePool*>(pool().FindById(craneId));
    auto* child = static_cast<CResourcePool*>(pool().FindById(hookId));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent, back);
    EXPECT_EQ(pool().FindById(extraId), nullptr);
    // The project's tasks were part of the image.
    EXPECT_EQ(project->Tasks.GetSize(), 1);
    EXPECT_NE(project->Tasks.FindById(taskId), nullptr);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {

// A stored text of a block's capacity is kept as it stands (an own XML file
// read back): the usage sums leave the capacities alone, and a capacity
// dropped on the way in would not come back.
TEST_F(ResourceTest, StoredTextsOfTheCapacitiesAreKept) {
    CResourcePool* r = Add(L"CAR");
    r->Plan.Amount = 600;
    r->Plan.Dur = 144 * 3600;
    struct Case {
        int field;
        const wchar_t* text;
        const double BASECALC_RES::*member;
        const BASECALC_RES CResourcePool::*block;
    };
    const Case cases[] = {
        {ResField::PlanDayCapac, L"33.3333", &BASECALC_RES::DayCapac, &CResourcePool::Plan},
        {ResField::PlanHourCapac, L"4.1667", &BASECALC_RES::HourCapac, &CResourcePool::Plan},
        {201, L"50", &BASECALC_RES::DayCapac, &CResourcePool::Rem},
        {202, L"6.25", &BASECALC_RES::HourCapac, &CResourcePool::Rem},
    };
    // As a stored file is read.
    TextFormScope reading(&TextForm::Storage, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::wstring text = c.text;
        ASSERT_TRUE(r->SetFieldTextPlain(c.field, text));
        EXPECT_DOUBLE_EQ((r->*c.block).*c.member, std::wcstod(c.text, nullptr));
        EXPECT_EQ(r->Plan.Dur, 144 * 3600) << "the duration stays";
    }
}

}  // namespace lumora::test

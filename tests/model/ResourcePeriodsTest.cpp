// A resource's values over time: availability, load, overload, remaining
// availability, usability, week tasks and the overloaded periods; and the
// assignment's values over consecutive periods.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "ModelFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/AssignmentSpanIndex.h"
#include "model/calendars/Calendar.h"
#include "model/records/PeriodList.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/TimeValue.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// 4 March 2024 is a Monday; the standard calendar works 08:00-16:00 from
// Monday to Friday: 40 hours a week.
TimeValue Mar(int day, int hour = 0, int minute = 0) { return TIME::MakeTime(2024, 3, day, hour, minute); }
const TimeValue kWeekFrom = Mar(4);
const TimeValue kWeekTo = Mar(10, 23, 59) + 59;
constexpr double kWeekHours = 40;

class ResourcePeriodsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The document spans March and April unless a test says otherwise.
        doc.TimeRangeStart = Mar(1);
        doc.TimeRangeFinish = TIME::MakeTime(2024, 4, 30);
    }
    CResourcePoolArray& pool() { return doc.ResourcePools(); }

    CResourcePool* Add(const std::wstring& code, double availability, CResourcePool* parent = nullptr) {
        auto* r = static_cast<CResourcePool*>(pool().NewElement());
        r->Code = code;
        r->Availability.Value = availability;
        r->Parent = parent;
        if (parent) r->Level = parent->Level + 1;
        CBaseHier* last = pool().GetLastInOutline();
        const bool tailIsRoot = !last || !last->Parent;
        pool().Insert(r, nullptr, parent || tailIsRoot ? nullptr : pool().GetLastRoot(), false);
        return r;
    }

    // An assignment of `hours` spread over the working time from..to.
    CRes* Assign(CResourcePool* r, TimeValue from, TimeValue to, double hours, double cost = 0) {
        auto* a = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(a);
        a->Code = r->Code;
        a->Resource = r;
        a->Plan.Start = from;
        a->Plan.Finish = to;
        a->Plan.Dur = doc.Calendars().GetCalendar(0)->GetWorkTime(from, to);
        a->Plan.Hour = hours;
        a->Plan.Cost = cost;
        return a;
    }

    static double Value(CResourcePool* r, int field, TimeValue from = kWeekFrom, TimeValue to = kWeekTo) {
        double out = -1;
        const double v = r->CalcPeriodValue(field, out, from, to, nullptr, nullptr);
        EXPECT_EQ(v, out);
        return v;
    }
};

}  // namespace

TEST_F(ResourcePeriodsTest, AvailabilityFollowsTheDocumentRangeAndTheRecords) {
    CResourcePool* r = Add(L"CREW", 2);
    pool().RecalcUsage();
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailPcs), 2);
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailH), 2 * kWeekHours);
    // A span without working time has no availability.
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailPcs, Mar(9), Mar(10, 23)), 0);
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailH, Mar(9), Mar(10, 23)), 0);

    // The document starts on Wednesday at noon: half of the week's working
    // time lies inside it.
    doc.TimeRangeStart = Mar(6, 12);
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailPcs), 1);
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailH), kWeekHours);
    doc.TimeRangeStart = Mar(1);

    // 5 available for the first half of the week's working time.
    r->ActualFieldsForWrite().push_back(ResField::AvailPcs);
    CActuals record;
    record.ActStartDate = Mar(4);
    record.ActFinishDate = Mar(6, 12);
    record.Value.Value = 5;
    r->ActualsList.push_back(&record);
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailPcs), 3.5);
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailH), 3.5 * kWeekHours);
    int kind = 0;
    bool flag = true;
    double out = 0;
    EXPECT_DOUBLE_EQ(r->CalcAvailabilityDeviation(ResField::AvailPcs, out, kWeekFrom, kWeekTo, kind, flag), 1.5);
    EXPECT_EQ(kind, 3);
    EXPECT_FALSE(flag);
    // A week the record does not reach has the base availability.
    EXPECT_DOUBLE_EQ(Value(r, ResField::AvailPcs, Mar(11), Mar(17, 23)), 2);
    r->ActualsList.clear();
}

TEST_F(ResourcePeriodsTest, LoadOverloadRemainderAndUsability) {
    CResourcePool* one = Add(L"ONE", 1);
    CResourcePool* two = Add(L"TWO", 2);
    CResourcePool* none = Add(L"NONE", 0);
    Assign(one, Mar(4, 8), Mar(8, 16), 3 * kWeekHours, 300);
    Assign(two, Mar(4, 8), Mar(8, 16), kWeekHours);
    Assign(none, Mar(4, 8), Mar(8, 16), kWeekHours);
    pool().RecalcUsage();
    struct Case {
        CResourcePool* r;
        int field;
        double value;
    } cases[] = {
        {one, ResField::PlanPcs, 3},
        {one, ResField::PlanHour, 3 * kWeekHours},
        {one, ResField::PlanCost, 300},
        {one, ResField::OverloadPcs, 2},
        {one, ResField::RemAvailPcs, -2},
        {one, ResField::OverloadH, 2 * kWeekHours},
        {one, ResField::RemAvailH, -2 * kWeekHours},
        {two, ResField::Usability, 50},
        {two, ResField::OverloadPcs, -1},
        {none, ResField::Usability, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Value(c.r, c.field), c.value) << c.r->Code << " " << c.field;
    double num = 0, den = 0;
    EXPECT_TRUE(two->GetRatioTerms(ResField::Usability, num, den, kWeekFrom, kWeekTo));
    EXPECT_DOUBLE_EQ(num, 100 * kWeekHours);
    EXPECT_DOUBLE_EQ(den, 2 * kWeekHours);
    EXPECT_FALSE(two->GetRatioTerms(ResField::PlanHour, num, den, kWeekFrom, kWeekTo));

    // Half the week carries half the load; the weekend none.
    EXPECT_DOUBLE_EQ(Value(one, ResField::PlanHour, Mar(4), Mar(6, 12)), 1.5 * kWeekHours);
    EXPECT_DOUBLE_EQ(Value(one, ResField::OverloadPcs, Mar(9), Mar(10, 23)), 0);
    // The contributors are collected.
    CTimeValue cell;
    double out = 0;
    one->CalcPeriodValue(ResField::PlanHour, out, kWeekFrom, kWeekTo, &cell, nullptr);
    EXPECT_EQ(cell.GetSize(), 1);
    // The same through the common slot, whose context collects.
    CTimeValue slot;
    EXPECT_DOUBLE_EQ(one->GetValueInPeriod(ResField::OverloadPcs, out, kWeekFrom, kWeekTo, &slot), 2);
    EXPECT_EQ(slot.GetSize(), 1);
}

// The span index visits only the assignments near a span: every load of
// an assignment and of a resource comes out the same to the bit with it as
// without, for spans that touch, hold, miss or are points, assignments
// backwards or of no time, with recorded actuals and a register among them.
TEST_F(ResourcePeriodsTest, TheSpanIndexGivesTheSameLoadsToTheBit) {
    CResourcePool* summary = Add(L"SUM", 3);
    CResourcePool* kid = Add(L"KID", 1, summary);
    CResourcePool* one = Add(L"ONE", 2);
    CResourcePool* const resources[] = {summary, kid, one};
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> day(1, 58), hours(0, 10), kind(0, 9);
    std::vector<CRes*> all;
    for (int i = 0; i < 300; ++i) {
        const TimeValue from = Mar(1) + day(random) * 86400LL + hours(random) * 3600LL;
        TimeValue to = from + day(random) * 43200LL;
        const int k = kind(random);
        if (k == 0) to = from;                 // a point in time
        if (k == 1) to = from - 3 * 86400LL;   // finish before start
        CRes* a = Assign(resources[i % 3], from, to, hours(random) * 4.0, i);
        if (k == 2) AddUniqueUInt(a->ActualFieldsForWrite(), 24);
        if (k == 3 && i % 7 == 0) a->IsRegister = true;
        all.push_back(a);
    }
    pool().RecalcUsage();
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    std::vector<double> plain;
    for (CRes* a : all)
        for (int f = 255; f <= 261; ++f) plain.push_back(a->GetFieldValue(f));
    std::vector<std::pair<TimeValue, TimeValue>> spans = {{Mar(4), Mar(10)}, {Mar(4, 8), Mar(4, 8)}, {Mar(1), Mar(31)}};
    for (int k = 0; k < 40; ++k) {
        const TimeValue a = Mar(1) + day(random) * 86400LL;
        spans.emplace_back(a, a + day(random) * 21600LL);
    }
    const int fields[] = {ResField::PlanPcs,     ResField::PlanHour,    ResField::OverloadH, ResField::OverloadPcs,
                          ResField::RemAvailH,   ResField::RemAvailPcs, ResField::Usability};
    std::vector<double> pooled;
    for (CResourcePool* r : resources)
        for (auto [from, to] : spans)
            for (int f : fields) pooled.push_back(Value(r, f, from, to));
    bool nonZero = false;
    {
        CAssignmentSpanIndex index;
        ASSERT_EQ(CAssignmentSpanIndex::Current(), &index);
        size_t i = 0;
        for (CRes* a : all)
            for (int f = 255; f <= 261; ++f, ++i) {
                const double v = a->GetFieldValue(f);
                EXPECT_EQ(bits(v), bits(plain[i])) << "assignment " << a->Id << " field " << f;
                nonZero = nonZero || v != 0;
            }
        i = 0;
        for (CResourcePool* r : resources)
            for (auto [from, to] : spans)
                for (int f : fields) {
                    EXPECT_EQ(bits(Value(r, f, from, to)), bits(pooled[i++])) << r->Code << " " << f << " " << from;
                }
    }
    EXPECT_EQ(CAssignmentSpanIndex::Current(), nullptr) << "gone with its scope";
    EXPECT_TRUE(nonZero) << "the loads are not all empty";
}

TEST_F(ResourcePeriodsTest, SummaryOverloadIsItsChildrensPlusItsOwnCode) {
    CResourcePool* top = Add(L"TOP", 0);
    CResourcePool* a = Add(L"A", 1, top);
    CResourcePool* b = Add(L"B", 2, top);
    Assign(a, Mar(4, 8), Mar(8, 16), 3 * kWeekHours);
    Assign(b, Mar(4, 8), Mar(8, 16), kWeekHours);
    Assign(top, Mar(4, 8), Mar(8, 16), kWeekHours);
    pool().RecalcUsage();
    EXPECT_DOUBLE_EQ(Value(a, ResField::OverloadPcs), 2);
    EXPECT_DOUBLE_EQ(Value(b, ResField::OverloadPcs), -1);
    EXPECT_DOUBLE_EQ(Value(top, ResField::OverloadPcs), 2 - 1 + 1);
    EXPECT_DOUBLE_EQ(Value(top, ResField::RemAvailPcs), -2 + 1 - 1);
    EXPECT_DOUBLE_EQ(Value(top, ResField::AvailPcs), 3);
    // Plain fields sum the whole subtree's assignments.
    EXPECT_DOUBLE_EQ(Value(top, ResField::PlanHour), 5 * kWeekHours);
}

TEST_F(ResourcePeriodsTest, WeekTaskAddsItsHoursToEachAndSharesItsCost) {
    CResourcePool* a = Add(L"A", 1);
    CResourcePool* b = Add(L"B", 1);
    auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    project->WeekTasks.Add(w);
    w->PeriodStart = Mar(4, 8);
    w->PeriodFinish = Mar(8, 16);
    w->PlanDuration = CPeriod(int64_t(5 * 28800));
    w->PlanCost.Value = 1000;
    w->PlanHours.Value = 80;
    w->Res = L"A;B";
    pool().RecalcUsage();
    for (CResourcePool* r : {a, b}) {
        EXPECT_DOUBLE_EQ(Value(r, ResField::PlanHour), 40) << r->Code;
        EXPECT_DOUBLE_EQ(Value(r, ResField::PlanCost), 500) << r->Code;
        EXPECT_DOUBLE_EQ(Value(r, ResField::PlanPcs), 1) << r->Code;
    }
    CTimeValue cell;
    double out = 0;
    a->CalcPeriodValue(ResField::PlanCost, out, kWeekFrom, kWeekTo, &cell, nullptr);
    ASSERT_EQ(cell.GetSize(), 1);
    EXPECT_EQ(cell[0], w);
}

TEST_F(ResourcePeriodsTest, WeeklyOverloadsListOnlyOverloadedWeeks) {
    CResourcePool* r = Add(L"CRANE", 1);
    Assign(r, Mar(4, 8), Mar(8, 16), 3 * kWeekHours);
    Assign(r, Mar(18, 8), Mar(22, 16), 2 * kWeekHours);
    pool().RecalcUsage();
    doc.TimeRangeStart = Mar(4, 8);
    doc.TimeRangeFinish = Mar(22, 16);
    std::vector<std::unique_ptr<CTimeValue>> periods;
    EXPECT_FALSE(r->CollectOverloads(periods));  // no period kind chosen
    r->Overload = PeriodUnit::Week;
    ASSERT_TRUE(r->CollectOverloads(periods));
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0]->Start, Mar(4));
    EXPECT_EQ(periods[0]->Finish, kWeekTo);
    EXPECT_DOUBLE_EQ(periods[0]->Values[0], 2);
    EXPECT_EQ(periods[1]->Start, Mar(18));
    EXPECT_DOUBLE_EQ(periods[1]->Values[0], 1);
}

TEST_F(ResourcePeriodsTest, AssignmentPeriodsAddUpToTheirUnion) {
    CCalendar* cal = doc.Calendars().GetCalendar(0);
    std::mt19937 rng(56);
    std::uniform_int_distribution<int> day(0, 60), hour(0, 23), length(0, 40 * 28800);
    for (int n = 0; n < 60; ++n) {
        CResourcePool* r = Add(L"R" + std::to_wstring(n), 1);
        const TimeValue start = TIME::MakeTime(2024, 3, 1) + day(rng) * 86400 + hour(rng) * 3600;
        const TimeValue finish = cal->AddWorkTime(start, length(rng));
        CRes* a = Assign(r, start, finish, 1 + n * 7.5, 100 + n);
        for (int unit : {PeriodUnit::Day, PeriodUnit::Week, PeriodUnit::Month}) {
            PeriodList periods;
            BuildPeriodList(periods, unit, start - 86400 * 3, finish + 86400 * 3);
            ASSERT_FALSE(periods.empty());
            const TimeValue from = periods.front()->Start, to = periods.back()->Finish;
            for (int field : {24, 29}) {
                double whole = 0, sum = 0, v = 0;
                a->GetValueInPeriod(field, whole, from, to, nullptr);
                for (auto& p : periods) sum += a->GetValueInPeriod(field, v, p->Start, p->Finish, nullptr);
                // Periods end at their last second: each boundary may lose
                // one working second.
                const double perSecond = a->Plan.Dur > 0 ? a->GetFieldValue(field) / a->Plan.Dur : 0;
                EXPECT_NEAR(sum, whole, perSecond * periods.size() + 1e-9) << n << " unit " << unit;
                if (a->Plan.Dur > 0) {
                    EXPECT_NEAR(whole, a->GetFieldValue(field), 1e-9);
                }
            }
        }
    }
    // A zero-duration assignment at a period's start counts in that period
    // only.
    CResourcePool* r = Add(L"POINT", 1);
    CRes* point = Assign(r, Mar(11), Mar(11), 8, 80);
    PeriodList weeks;
    BuildPeriodList(weeks, PeriodUnit::Week, Mar(1), Mar(31));
    int counted = 0;
    double total = 0, v = 0;
    for (auto& p : weeks) {
        const double x = point->GetValueInPeriod(24, v, p->Start, p->Finish, nullptr);
        if (x != 0) {
            ++counted;
            EXPECT_EQ(p->Start, Mar(11));
        }
        total += x;
    }
    EXPECT_EQ(counted, 1);
    EXPECT_DOUBLE_EQ(total, 8);
}

}  // namespace lumora::test

// A task's series of period values in one call against one CalcPeriodValue
// call per period: every field of the catalogue, tasks of every shape on
// calendars of several kinds, over period lists of several cuts, value and
// cell appends bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/records/TimeValue.h"

namespace lumora::test {
namespace {

constexpr TimeValue kDay = 86400;

struct Periods {
    const char* name;
    std::vector<TimeValue> from, to;
};

class TaskPeriodSeriesTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        doc.Projects().InitFieldDefs();
        // The standard week; round the clock; with public holidays; with a
        // short working exception.
        week = static_cast<CCalendar*>(doc.Calendars().GetAt(0));
        clock = AddCalendar(2, L"Clock");
        clock->Clear();
        holidays = AddCalendar(3, L"Holidays");
        holidays->AddFinnishHolidays();
        timed = AddCalendar(4, L"Timed");
        timed->AddTimedException(At(2024, 3, 9, 10), At(2024, 3, 9, 14), L"Saturday shift");
        timed->AddException(At(2024, 5, 20), At(2024, 5, 24), L"Break");
    }

    CCalendar* AddCalendar(int id, const std::wstring& name) {
        auto* c = new CCalendar;
        c->Id = id;
        c->Name = name;
        doc.Calendars().Add(c);
        return c;
    }

    // Tasks of every shape: leaves long and short, milestones, summaries,
    // started and finished ones, with targets and with assignments.
    void MakeTasks(int count, uint32_t seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        CCalendar* calendars[] = {nullptr, week, clock, holidays, timed};
        const TimeValue day0 = At(2024, 1, 1, 0);
        CTask* summary = nullptr;
        for (int i = 0; i < count; ++i) {
            const int shape = pick(10);
            CTask* parent = shape == 9 ? nullptr : summary;
            CTask* t = AddTask(L"T" + std::to_wstring(i), pick(3) == 0 ? parent : nullptr);
            t->Id = i + 1;
            if (shape == 8) summary = t;
            CCalendar* cal = calendars[pick(5)];
            if (cal) t->SetCalendarPtr(cal);
            CCalendar* c = t->GetCalendar();
            const TimeValue start = day0 + static_cast<TimeValue>(pick(300)) * kDay + pick(24) * 3600 + pick(4) * 900;
            const TimeValue length = shape == 0 ? 0 : shape == 1 ? pick(8) * 3600 : static_cast<TimeValue>(pick(40)) * kDay + pick(24) * 3600;
            t->Plan.Start = start;
            t->Plan.Finish = start + length;
            const int64_t work = c ? c->GetWorkTime(t->Plan.Start, t->Plan.Finish) : length;
            t->Plan.Dur = pick(6) == 0 ? work / 2 : work;
            t->CalendarSpan = CPeriod(pick(6) == 0 ? 0 : work);
            t->Plan.Amount = pick(5) == 0 ? 0 : pick(200) - 20;
            t->Plan.CostTask = t->Plan.CostAll = pick(1000) * 0.37;
            t->Plan.IncomeTask = pick(3) == 0 ? pick(900) * 1.1 : 0;
            t->Plan.Hour = pick(80);
            t->Rem.Start = t->Plan.Start + pick(3) * kDay;
            t->Rem.Finish = std::max(t->Rem.Start, t->Plan.Finish);
            t->Rem.Dur = t->Plan.Dur / 2;
            t->Rem.Amount = t->Plan.Amount / 3;
            t->Rem.CostTask = t->Plan.CostTask / 2;
            if (pick(3) == 0) {
                BASECALC& act = t->EditAct();
                act.Start = t->Plan.Start;
                act.Finish = pick(2) == 0 ? t->Plan.Finish : 0;
                act.Dur = t->Plan.Dur / 3;
                act.Amount = t->Plan.Amount / 2;
                act.CostTask = t->Plan.CostTask / 4;
                t->ActMoment = t->Plan.Start + pick(10) * kDay;
            }
            if (pick(3) == 0) {
                BASECALC& tgt = t->TgtForWrite();
                tgt.Start = t->Plan.Start - pick(5) * kDay;
                tgt.Finish = tgt.Start + length + pick(3) * kDay;
                tgt.Dur = t->Plan.Dur;
                tgt.Amount = t->Plan.Amount + 1;
                tgt.CostTask = t->Plan.CostTask + 2;
            }
            if (pick(8) == 0) {
                CRes* r = AddAssignment(t);
                r->Plan.Start = t->Plan.Start;
                r->Plan.Finish = t->Plan.Finish;
                r->Plan.Cost = 100;
            }
        }
        project->Tasks.RenumberOutline();
    }

    // Weeks from Monday to the next, end to end or to the second before;
    // days; uneven cuts; whole spans and spans with an open end.
    std::vector<Periods> PeriodLists() {
        std::vector<Periods> lists;
        const TimeValue monday = At(2023, 12, 25, 0);
        Periods seam{"weeks end to end", {}, {}}, gap{"weeks to the second before", {}, {}};
        for (int k = 0; k < 60; ++k) {
            const TimeValue a = monday + k * 7 * kDay;
            seam.from.push_back(a);
            seam.to.push_back(a + 7 * kDay);
            gap.from.push_back(a);
            gap.to.push_back(a + 7 * kDay - 1);
        }
        Periods days{"days", {}, {}};
        for (int k = 0; k < 400; ++k) {
            days.from.push_back(At(2024, 1, 1) + k * kDay + 8 * 3600);
            days.to.push_back(At(2024, 1, 1) + k * kDay + 16 * 3600);
        }
        Periods odd{"uneven", {0, At(2024, 2, 1), At(2024, 3, 5, 12), At(2024, 1, 1), At(2024, 6, 1), At(2025, 1, 1)},
                    {0, At(2024, 3, 5, 12), At(2024, 3, 5, 12), 0, At(2024, 5, 1), At(2026, 1, 1)}};
        lists.push_back(seam);
        lists.push_back(gap);
        lists.push_back(days);
        lists.push_back(odd);
        return lists;
    }

    CCalendar* week = nullptr;
    CCalendar* clock = nullptr;
    CCalendar* holidays = nullptr;
    CCalendar* timed = nullptr;
};

TEST_F(TaskPeriodSeriesTest, EveryFieldOfEveryTaskMatchesTheCallPerPeriodBitForBit) {
    MakeTasks(160, 177);
    int taken = 0, refused = 0;
    for (const Periods& list : PeriodLists()) {
        const int n = static_cast<int>(list.from.size());
        for (CBaseData* d : project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            for (int f = 0; f < kTaskFieldCount; ++f) {
                std::vector<double> values(static_cast<size_t>(n), -7.0);
                std::vector<uint8_t> appends(static_cast<size_t>(n), 9);
                if (!t->CalcPeriodSeries(f, n, list.from.data(), list.to.data(), values.data(), appends.data())) {
                    ++refused;
                    for (int k = 0; k < n; ++k) {
                        ASSERT_EQ(values[static_cast<size_t>(k)], -7.0);
                        ASSERT_EQ(appends[static_cast<size_t>(k)], 9);
                    }
                    continue;
                }
                ++taken;
                for (int k = 0; k < n; ++k) {
                    CTimeValue cell;
                    double out = 0;
                    const double v = t->CalcPeriodValue(f, out, list.from[static_cast<size_t>(k)],
                                                        list.to[static_cast<size_t>(k)], &cell, nullptr, -1);
                    const double got = values[static_cast<size_t>(k)];
                    ASSERT_EQ(std::memcmp(&v, &got, sizeof v), 0)
                        << list.name << " task " << t->Id << " field " << f << " period " << k << ": " << got
                        << " against " << v;
                    ASSERT_EQ(cell.GetSize(), appends[static_cast<size_t>(k)])
                        << list.name << " task " << t->Id << " field " << f << " period " << k;
                    for (int j = 0; j < cell.GetSize(); ++j) ASSERT_EQ(cell[j], t);
                }
            }
        }
    }
    // Most leaves' fields go the series' way; the roll-ups do not.
    EXPECT_GT(taken, refused);
    EXPECT_GT(refused, 0);
}

TEST_F(TaskPeriodSeriesTest, TheRollUpsAndTheDrawnSnapshotAreLeftToTheCallPerPeriod) {
    MakeTasks(0, 1);
    CTask* summary = AddTask(L"Summary");
    CTask* leaf = AddTask(L"Leaf", summary);
    CTask* single = AddTask(L"Single");
    project->Tasks.RenumberOutline();
    for (CTask* t : {summary, leaf, single}) {
        t->Plan.Start = At(2024, 3, 4, 8);
        t->Plan.Finish = At(2024, 3, 8, 16);
        t->Plan.Amount = 10;
    }
    const TimeValue from[] = {At(2024, 3, 4)}, to[] = {At(2024, 3, 11)};
    double v = 0;
    uint8_t a = 0;
    struct Case {
        const char* what;
        CTask* task;
        int field;
        bool taken;
    } cases[] = {
        {"a leaf's amount", leaf, TaskField::PlanAmount, true},
        {"a leaf's own cost", single, TaskField::PlanCostTask, true},
        {"a summary's amount", summary, TaskField::PlanAmount, false},
        {"a leaf's cost with its sub-task part", single, TaskField::PlanCostAll, false},
        {"a leaf's hours of its assignments", single, TaskField::PlanHour, false},
        {"a user number", single, TaskField::Number1, false},
        {"the outline level", single, TaskField::HierLevel, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.task->CalcPeriodSeries(c.field, 1, from, to, &v, &a), c.taken) << c.what;
    {
        ValueGuard<bool> drawing(CompareDrawing, true);
        EXPECT_FALSE(single->CalcPeriodSeries(TaskField::PlanAmount, 1, from, to, &v, &a));
    }
    single->ActualFieldsForWrite().push_back(static_cast<uint32_t>(TaskField::PlanAmount));
    EXPECT_FALSE(single->CalcPeriodSeries(TaskField::PlanAmount, 1, from, to, &v, &a)) << "recorded actuals";
}

}  // namespace
}  // namespace lumora::test

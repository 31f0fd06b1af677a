// Value blocks: the calculated quantities, durations, costs and incomes of
// scheduled objects. BASECALC is the block of tasks, places, task pools and
// projects; BASECALC_RES the block of resource assignments. An owner holds
// one block per point of view (plan, actual, remaining, target, effort).
//
// Numbers and money are doubles that may hold the no-value mark; durations
// are working seconds kept within 0 .. 2,147,483,647 ("capped").
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "model/core/Types.h"

namespace lumora {

class CVexoArchive;

// Truncates towards zero and clamps into 0 .. 2,147,483,647; NaN gives 0.
int64_t CapSeconds(double seconds);
inline int64_t CapSeconds(int64_t seconds) { return seconds < 0 ? 0 : seconds > MaxDuration ? MaxDuration : seconds; }

// Plain values without a virtual table, like the numbers they hold.
class BASECALC {
public:
    static constexpr int kTypes = 10;

    // Copies the other block; numbers with no value become 0, the duration
    // is capped. The cost and income types are copied like the totals.
    void Assign(const BASECALC& other);
    // As Assign without the two capacities.
    void AssignValues(const BASECALC& other);
    // Widens the span and adds the values as stored, then updates the
    // capacities.
    void Add(const BASECALC& other);
    // As Add without the amount and the duration.
    void AddValues(const BASECALC& other);
    // Adds the own and resource parts and the types, then rebuilds the totals.
    void AccumulateTotals(const BASECALC& other);
    void Subtract(const BASECALC& other);
    void Clear(bool withAmount);
    void ClearTypes();

    void UpdateDayCapac();
    void UpdateHourCapac();
    void CalcDurFromCapac();
    // Answers whether the amount changed.
    bool SetAmount(double value, bool force, bool keepCapacity);
    bool SetDayCapac(double value);
    bool SetHourCapac(double value);
    bool SetDur(int64_t seconds);
    bool SetHour(double value);
    void UpdateUnitHour();

    void Serialize(CVexoArchive& ar);

    // Whether every member is zero, as in a new block.
    bool IsZero() const;
    static const BASECALC& Zero();

    // Number of fields of a block in the field catalogues of tasks and
    // places: start, finish, amount, capacities, duration, costs, incomes,
    // their types, profit, rates, hours and unit hours.
    static constexpr int kFieldCount = 39;
    // The number member at a position of that layout; null for the dates,
    // the duration and positions outside the block.
    const double* NumberAt(int position) const;

    TimeValue Start = 0;
    TimeValue Finish = 0;
    double Amount = 0;
    double DayCapac = 0;   // per working day of 8 hours
    double HourCapac = 0;  // per working hour
    int64_t Dur = 0;       // working seconds, capped
    double CostAll = 0, CostTask = 0, CostSubTask = 0, CostRes = 0;
    double CostType[kTypes] = {};
    double IncomeAll = 0, IncomeTask = 0, IncomeSubTask = 0, IncomeRes = 0;
    double IncomeType[kTypes] = {};
    double Profit = 0;
    double UnitCost = 0;
    double HourCost = 0;
    double Hour = 0;
    double UnitHour = 0;

private:
    void CopyCommon(const BASECALC& other);
    bool HasCosts() const;
    bool HasIncomes() const;
};

// Inline and made at compile time: a task without its actual or target
// block reads this one, many times a run.
inline const BASECALC& BASECALC::Zero() {
    static constexpr BASECALC zero{};
    return zero;
}

// Whether a member holds what a new block holds (a plain zero, not -0.0).
template <class T>
bool IsZeroBits(const T& v) {
    const T zero{};
    return std::memcmp(&v, &zero, sizeof v) == 0;
}

// An owned block made on the first write. Threads that make it at once (the
// run's parallel loops can reach one parent from several sub-tasks) end up
// with one and the same block.
class BASECALC_SLOT {
public:
    BASECALC_SLOT() = default;
    BASECALC_SLOT(const BASECALC_SLOT&) = delete;
    BASECALC_SLOT& operator=(const BASECALC_SLOT&) = delete;
    ~BASECALC_SLOT() { delete m_block.load(std::memory_order_relaxed); }

    const BASECALC* Get() const { return m_block.load(std::memory_order_acquire); }
    BASECALC* Get() { return m_block.load(std::memory_order_acquire); }
    // The block; one made from `first` when there is none. `made` tells
    // whether it is that one (false when the block was there, or another
    // thread made it first).
    BASECALC& Make(const BASECALC& first, bool* made = nullptr);
    // Runs the edit on the block; a slot without one is given one only when
    // the edit leaves a value other than zero. When another thread made the
    // block meanwhile, the edit runs again on that one.
    template <class F>
    void Edit(F&& edit) {
        if (BASECALC* b = Get()) {
            edit(*b);
            return;
        }
        BASECALC first;
        edit(first);
        if (first.IsZero()) return;
        bool made = false;
        BASECALC& b = Make(first, &made);
        if (!made) edit(b);
    }
    void Reset() { delete m_block.exchange(nullptr, std::memory_order_acq_rel); }

private:
    std::atomic<BASECALC*> m_block{nullptr};
};

// Rebuilds the totals, the profit and the per-hour and per-unit values.
void SumValueBlockTotals(BASECALC& block);

class BASECALC_RES {
public:
    // The effective crew: pieces x crew factor x load percentage / 100.
    double Crew() const { return Pcs * Factor * Pct / 100.0; }

    void CopyFrom(const BASECALC_RES& other);
    void Add(const BASECALC_RES& other);
    void Clear();
    // Stores the seconds clamped into 0 .. 2,147,483,647; answers them.
    int64_t SetDur(int64_t seconds);

    void UpdateDayCapac();
    void UpdateHourCapac();
    void CalcHours();
    void CalcDur();
    bool CalcPcs();
    bool SetAmount(double value);
    void SetUnitHour(double value);
    bool SetDayCapac(double value, bool setDuration);
    bool SetHourCapac(double value, bool setDuration);

    void CostFromUnitCost();
    void CostFromHourCost();
    void CalcUnitCost();
    void CalcHourCost();
    void IncomeFromUnitIncome();
    void IncomeFromHourIncome();
    void CalcUnitIncome();
    void CalcHourIncome();

    void Serialize(CVexoArchive& ar);

    double Pcs = 1.0;
    double Hour = 0;
    double Amount = 0;
    double UnitHour = 0;
    double AmountPerTask = 1.0;
    int64_t Dur = 0;
    double Cost = 0;
    double Income = 0;
    double Profit = 0;
    double HourCost = 0;
    double UnitCost = 0;
    TimeValue Start = 0;
    TimeValue Finish = 0;
    double Pct = 100.0;
    double Factor = 1.0;  // crew factor copied from the task by the scheduling run
    double DayCapac = 0;
    double HourCapac = 0;
    double HourIncome = 0;
    double UnitIncome = 0;

private:
    void UpdateProfit() { Profit = Income - Cost; }
    void CapacityFromUnitHour();
};

}  // namespace lumora

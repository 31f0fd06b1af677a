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
#include <utility>

#include "model/core/Types.h"

namespace lumora {

class CVexoArchive;

// Truncates towards zero and clamps into 0 .. 2,147,483,647; NaN gives 0.
int64_t CapSeconds(double seconds);
inline int64_t CapSeconds(int64_t seconds) { return seconds < 0 ? 0 : seconds > MaxDuration ? MaxDuration : seconds; }

// The ten cost or income types of a block. Few blocks have any: the values
// live in an array made on the first write that leaves one other than zero,
// and a block without it reads zeros. Reads never make it, so that threads
// may read one block at once as before. A copy copies the values.
class BASECALC_TYPES {
public:
    static constexpr int kCount = 10;

    constexpr BASECALC_TYPES() = default;
    BASECALC_TYPES(const BASECALC_TYPES& other) : m_values(other.Copy()) {}
    BASECALC_TYPES(BASECALC_TYPES&& other) noexcept
        : m_values(other.m_values.exchange(nullptr, std::memory_order_relaxed)) {}
    BASECALC_TYPES& operator=(const BASECALC_TYPES& other);
    BASECALC_TYPES& operator=(BASECALC_TYPES&& other) noexcept;
    ~BASECALC_TYPES() { delete[] m_values.load(std::memory_order_relaxed); }

    // One value for writing: assignments and sums that leave zero on a block
    // without the array leave it without one.
    class Entry {
    public:
        Entry(BASECALC_TYPES& types, int k) : m_types(types), m_k(k) {}
        operator double() const { return std::as_const(m_types)[m_k]; }
        Entry& operator=(double v) {
            m_types.Set(m_k, v);
            return *this;
        }
        Entry& operator=(const Entry& other) { return *this = static_cast<double>(other); }
        Entry& operator+=(double v) { return *this = static_cast<double>(*this) + v; }
        Entry& operator-=(double v) { return *this = static_cast<double>(*this) - v; }

    private:
        BASECALC_TYPES& m_types;
        int m_k;
    };

    double operator[](int k) const { return Data()[k]; }
    Entry operator[](int k) { return Entry(*this, k); }
    // The ten values; zeros for a block without the array.
    const double* Data() const {
        const double* v = m_values.load(std::memory_order_acquire);
        return v ? v : kZeros;
    }
    const double* begin() const { return Data(); }
    const double* end() const { return Data() + kCount; }
    void Set(int k, double v);
    // The value itself, for an edit through a pointer: makes the array.
    double* ForWrite(int k) { return Make() + k; }
    // Takes ten values; ten zeros leave the block without the array.
    void Assign(const double* values);
    // Every value a plain zero (not -0.0), as in a new block.
    bool IsZero() const;
    bool HasArray() const { return m_values.load(std::memory_order_acquire) != nullptr; }
    // Adds (sign 1) or subtracts (sign -1) the other's values, each as a
    // sum of doubles would.
    void AddScaled(const BASECALC_TYPES& other, double sign);
    // Every value zero; the array goes.
    void Clear();

private:
    static constexpr double kZeros[kCount] = {};
    double* Copy() const;
    double* Make();
    std::atomic<double*> m_values{nullptr};
};

// Plain values without a virtual table, like the numbers they hold.
class BASECALC {
public:
    static constexpr int kTypes = BASECALC_TYPES::kCount;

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
    // Every member holds the same bits as the other's.
    bool SameBits(const BASECALC& other) const;
    static const BASECALC& Zero();

    // Number of fields of a block in the field catalogues of tasks and
    // places: start, finish, amount, capacities, duration, costs, incomes,
    // their types, profit, rates, hours and unit hours.
    static constexpr int kFieldCount = 39;
    // The number member at a position of that layout; null for the dates,
    // the duration and positions outside the block.
    const double* NumberAt(int position) const;
    // The same for writing through the pointer: a type's position makes the
    // block's type array.
    double* NumberForWrite(int position);

    TimeValue Start = 0;
    TimeValue Finish = 0;
    double Amount = 0;
    double DayCapac = 0;   // per working day of 8 hours
    double HourCapac = 0;  // per working hour
    int64_t Dur = 0;       // working seconds, capped
    double CostAll = 0, CostTask = 0, CostSubTask = 0, CostRes = 0;
    BASECALC_TYPES CostType;
    double IncomeAll = 0, IncomeTask = 0, IncomeSubTask = 0, IncomeRes = 0;
    BASECALC_TYPES IncomeType;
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
namespace detail {
constinit inline const BASECALC kZeroBlock{};
}
inline const BASECALC& BASECALC::Zero() { return detail::kZeroBlock; }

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

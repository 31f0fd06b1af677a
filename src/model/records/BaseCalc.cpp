#include "model/records/BaseCalc.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "model/core/ScalarValue.h"
#include "model/core/StoredTime.h"
#include "model/records/BlockPos.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora {

namespace {

// The valid range of time values: 1980-01-01 to 2100-01-01.
constexpr TimeValue kFirstValidTime = 315532800;
constexpr TimeValue kLastValidTime = 4102444800;

inline double V0(double v) { return ScalarValueOrZero(v); }
inline double Ratio(double a, double b) { return b != 0 ? V0(a / b) : 0.0; }

// A number or money amount read from an archive; NaN reads as 0.
double ReadNumber(CVexoArchive& ar) {
    double v = 0;
    ar >> v;
    return std::isnan(v) ? 0.0 : v;
}

// A type record: 8 bytes without meaning, then the value.
void WriteTypeArea(CVexoArchive& ar, const BASECALC_TYPES& types) {
    const double* values = types.Data();
    for (int k = 0; k < BASECALC::kTypes; ++k) ar << int64_t(0) << values[k];
}

void ReadTypeArea(CVexoArchive& ar, BASECALC_TYPES& types) {
    double values[BASECALC::kTypes];
    for (int k = 0; k < BASECALC::kTypes; ++k) {
        ar.Skip(8);
        values[k] = ReadNumber(ar);
    }
    types.Assign(values);
}

TimeValue ReadDate(CVexoArchive& ar) {
    TimeValue t = 0;
    ar >> t;
    return ClampStoredTime(t);
}

int64_t ReadCappedDuration(CVexoArchive& ar) {
    int64_t d = 0;
    ar >> d;
    return CapSeconds(d);
}

}  // namespace

int64_t CapSeconds(double seconds) {
    if (std::isnan(seconds) || seconds <= 0) return 0;
    if (seconds >= static_cast<double>(MaxDuration)) return MaxDuration;
    return static_cast<int64_t>(seconds);
}

// --- BASECALC ---

void BASECALC::CopyCommon(const BASECALC& o) {
    Start = o.Start;
    Finish = o.Finish;
    Amount = V0(o.Amount);
    Hour = V0(o.Hour);
    UnitHour = V0(o.UnitHour);
    Dur = CapSeconds(o.Dur);
    CostAll = o.CostAll;
    CostTask = o.CostTask;
    CostSubTask = o.CostSubTask;
    CostRes = o.CostRes;
    IncomeAll = o.IncomeAll;
    IncomeTask = o.IncomeTask;
    IncomeSubTask = o.IncomeSubTask;
    IncomeRes = o.IncomeRes;
    Profit = o.Profit;
    UnitCost = o.UnitCost;
    HourCost = o.HourCost;
    CostType = o.CostType;
    IncomeType = o.IncomeType;
}

void BASECALC::Assign(const BASECALC& o) {
    CopyCommon(o);
    DayCapac = V0(o.DayCapac);
    HourCapac = V0(o.HourCapac);
}

void BASECALC::AssignValues(const BASECALC& o) { CopyCommon(o); }

void BASECALC::AddValues(const BASECALC& o) {
    if (o.Start > 0 && (Start == 0 || Start > o.Start)) Start = o.Start;
    if (o.Finish >= 1 && o.Finish > Finish) Finish = o.Finish;
    CostAll += o.CostAll;
    CostTask += o.CostTask;
    CostSubTask += o.CostSubTask;
    CostRes += o.CostRes;
    IncomeAll += o.IncomeAll;
    IncomeTask += o.IncomeTask;
    IncomeSubTask += o.IncomeSubTask;
    IncomeRes += o.IncomeRes;
    CostType.AddScaled(o.CostType, 1);
    IncomeType.AddScaled(o.IncomeType, 1);
    Profit += o.Profit;
    Hour += o.Hour;
    UpdateDayCapac();
    UpdateHourCapac();
}

void BASECALC::Add(const BASECALC& o) {
    Amount += o.Amount;
    Dur = CapSeconds(Dur + o.Dur);
    AddValues(o);
}

void BASECALC::AccumulateTotals(const BASECALC& o) {
    CostTask += o.CostTask;
    CostRes += o.CostRes;
    IncomeTask += o.IncomeTask;
    IncomeRes += o.IncomeRes;
    CostType.AddScaled(o.CostType, 1);
    IncomeType.AddScaled(o.IncomeType, 1);
    CostAll = V0(V0(CostSubTask) + V0(CostTask) + V0(CostRes));
    IncomeAll = V0(V0(IncomeSubTask) + V0(IncomeTask) + V0(IncomeRes));
    Profit = V0(IncomeAll - CostAll);
}

void BASECALC::Subtract(const BASECALC& o) {
    Amount -= o.Amount;
    Dur = CapSeconds(Dur - o.Dur);
    CostAll -= o.CostAll;
    CostTask -= o.CostTask;
    CostSubTask -= o.CostSubTask;
    CostRes -= o.CostRes;
    IncomeAll -= o.IncomeAll;
    IncomeTask -= o.IncomeTask;
    IncomeSubTask -= o.IncomeSubTask;
    IncomeRes -= o.IncomeRes;
    CostType.AddScaled(o.CostType, -1);
    IncomeType.AddScaled(o.IncomeType, -1);
    Profit -= o.Profit;
    Hour -= o.Hour;
    UpdateDayCapac();
    UpdateHourCapac();
    UpdateUnitHour();
}

void BASECALC::Clear(bool withAmount) {
    const double amount = Amount;
    *this = BASECALC();
    if (!withAmount) Amount = amount;
}

bool BASECALC::IsZero() const { return SameBits(Zero()); }

bool BASECALC::SameBits(const BASECALC& o) const {
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const auto sameTypes = [](const BASECALC_TYPES& a, const BASECALC_TYPES& b) {
        return std::memcmp(a.Data(), b.Data(), sizeof(double) * BASECALC_TYPES::kCount) == 0;
    };
    return same(Start, o.Start) && same(Finish, o.Finish) && same(Amount, o.Amount) && same(DayCapac, o.DayCapac) &&
           same(HourCapac, o.HourCapac) && same(Dur, o.Dur) && same(CostAll, o.CostAll) && same(CostTask, o.CostTask) &&
           same(CostSubTask, o.CostSubTask) && same(CostRes, o.CostRes) && sameTypes(CostType, o.CostType) &&
           same(IncomeAll, o.IncomeAll) && same(IncomeTask, o.IncomeTask) && same(IncomeSubTask, o.IncomeSubTask) &&
           same(IncomeRes, o.IncomeRes) && sameTypes(IncomeType, o.IncomeType) && same(Profit, o.Profit) &&
           same(UnitCost, o.UnitCost) && same(HourCost, o.HourCost) && same(Hour, o.Hour) && same(UnitHour, o.UnitHour);
}

// --- BASECALC_TYPES ---

BASECALC_TYPES& BASECALC_TYPES::operator=(const BASECALC_TYPES& o) {
    if (this == &o) return *this;
    if (const double* from = o.m_values.load(std::memory_order_acquire)) {
        double* to = Make();
        std::memcpy(to, from, sizeof(double) * kCount);
    } else {
        Clear();
    }
    return *this;
}

// A block being moved is nobody else's: plain loads and stores do, and
// two blocks without arrays (the run clears many) cost no write at all.
BASECALC_TYPES& BASECALC_TYPES::operator=(BASECALC_TYPES&& o) noexcept {
    if (this == &o) return *this;
    double* theirs = o.m_values.load(std::memory_order_relaxed);
    double* mine = m_values.load(std::memory_order_relaxed);
    if (!theirs && !mine) return *this;
    o.m_values.store(nullptr, std::memory_order_relaxed);
    m_values.store(theirs, std::memory_order_release);
    delete[] mine;
    return *this;
}

double* BASECALC_TYPES::Copy() const {
    const double* from = m_values.load(std::memory_order_acquire);
    if (!from) return nullptr;
    auto* to = new double[kCount];
    std::memcpy(to, from, sizeof(double) * kCount);
    return to;
}

// Threads that make it at once end up with one array, as BASECALC_SLOT's.
double* BASECALC_TYPES::Make() {
    double* now = m_values.load(std::memory_order_acquire);
    if (now) return now;
    auto* made = new double[kCount]();
    if (m_values.compare_exchange_strong(now, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return now;
}

void BASECALC_TYPES::Set(int k, double v) {
    if (double* a = m_values.load(std::memory_order_acquire)) a[k] = v;
    else if (!IsZeroBits(v)) Make()[k] = v;
}

void BASECALC_TYPES::Assign(const double* values) {
    if (!HasArray() && std::memcmp(values, kZeros, sizeof kZeros) == 0) return;
    std::memcpy(Make(), values, sizeof kZeros);
}

bool BASECALC_TYPES::IsZero() const { return std::memcmp(Data(), kZeros, sizeof kZeros) == 0; }

void BASECALC_TYPES::AddScaled(const BASECALC_TYPES& o, double sign) {
    const double* from = o.m_values.load(std::memory_order_acquire);
    // Zeros added to an array keep its values' bits, but for -0.0, which
    // becomes 0.0 (and -0.0 - 0.0 stays -0.0), so the sums run as before.
    if (!from) {
        if (double* a = m_values.load(std::memory_order_acquire)) {
            for (int k = 0; k < kCount; ++k) a[k] = sign > 0 ? a[k] + 0.0 : a[k] - 0.0;
        }
        return;
    }
    double* a = Make();
    if (sign > 0) {
#pragma GCC unroll 10
        for (int k = 0; k < kCount; ++k) a[k] += from[k];
    } else {
#pragma GCC unroll 10
        for (int k = 0; k < kCount; ++k) a[k] -= from[k];
    }
}

void BASECALC_TYPES::Clear() {
    if (m_values.load(std::memory_order_relaxed)) delete[] m_values.exchange(nullptr, std::memory_order_acq_rel);
}

BASECALC& BASECALC_SLOT::Make(const BASECALC& first, bool* made) {
    if (made) *made = false;
    BASECALC* now = Get();
    if (now) return *now;
    BASECALC* block = new BASECALC(first);
    if (m_block.compare_exchange_strong(now, block, std::memory_order_acq_rel)) {
        if (made) *made = true;
        return *block;
    }
    delete block;
    return *now;
}

void BASECALC::ClearTypes() {
    CostType.Clear();
    IncomeType.Clear();
}

const double* BASECALC::NumberAt(int position) const {
    switch (position) {
        case BlockPos::Amount: return &Amount;
        case BlockPos::DayCapac: return &DayCapac;
        case BlockPos::HourCapac: return &HourCapac;
        case BlockPos::CostAll: return &CostAll;
        case BlockPos::CostTask: return &CostTask;
        case BlockPos::CostSubTask: return &CostSubTask;
        case BlockPos::CostRes: return &CostRes;
        case BlockPos::IncomeAll: return &IncomeAll;
        case BlockPos::IncomeTask: return &IncomeTask;
        case BlockPos::IncomeSubTask: return &IncomeSubTask;
        case BlockPos::IncomeRes: return &IncomeRes;
        case BlockPos::Profit: return &Profit;
        case BlockPos::UnitCost: return &UnitCost;
        case BlockPos::HourCost: return &HourCost;
        case BlockPos::Hour: return &Hour;
        case BlockPos::UnitHour: return &UnitHour;
        default: break;
    }
    if (position >= 10 && position < 20) return CostType.Data() + (position - 10);
    if (position >= 24 && position < 34) return IncomeType.Data() + (position - 24);
    return nullptr;
}

double* BASECALC::NumberForWrite(int position) {
    if (position >= 10 && position < 20) return CostType.ForWrite(position - 10);
    if (position >= 24 && position < 34) return IncomeType.ForWrite(position - 24);
    return const_cast<double*>(std::as_const(*this).NumberAt(position));
}

void SumValueBlockTotals(BASECALC& b) {
    b.IncomeAll = V0(V0(b.IncomeSubTask) + V0(b.IncomeTask) + V0(b.IncomeRes));
    b.CostAll = V0(V0(b.CostSubTask) + V0(b.CostTask) + V0(b.CostRes));
    b.Profit = V0(b.IncomeAll - b.CostAll);
    if (b.Hour != 0) b.HourCost = Ratio(b.CostAll, b.Hour);
    if (b.Amount != 0) b.UnitCost = Ratio(b.CostAll, b.Amount);
    b.UnitHour = Ratio(b.Hour, b.Amount);
}

void BASECALC::UpdateDayCapac() {
    const double days = static_cast<double>(Dur) / 28800.0;
    DayCapac = days != 0 && Amount != 0 ? V0(Amount / days) : V0(HourCapac * 8.0);
}

void BASECALC::UpdateHourCapac() {
    const double hours = static_cast<double>(Dur) / 3600.0;
    HourCapac = hours != 0 && Amount != 0 ? V0(Amount / hours) : V0(DayCapac * 0.125);
}

void BASECALC::CalcDurFromCapac() {
    if (Amount == 0) return;
    if (HourCapac != 0) Dur = CapSeconds(Amount * 3600.0 / HourCapac);
    else if (DayCapac != 0) Dur = CapSeconds(Amount * 28800.0 / DayCapac);
}

bool BASECALC::SetAmount(double value, bool force, bool keepCapacity) {
    if (value == Amount) return false;
    Amount = V0(value);
    if (force || value > 0) {
        if (keepCapacity && HourCapac != 0) {
            Dur = CapSeconds(Amount / HourCapac * 3600.0);
        } else if (keepCapacity && DayCapac != 0) {
            Dur = CapSeconds(Amount / DayCapac * 28800.0);
        } else if (Dur != 0) {
            HourCapac = V0(Amount / (static_cast<double>(Dur) / 3600.0));
        }
    }
    UpdateDayCapac();
    UpdateUnitHour();
    return true;
}

bool BASECALC::SetDayCapac(double value) {
    if (value == DayCapac) return false;
    DayCapac = V0(value);
    if (value > 0 && Amount != 0) Dur = CapSeconds(Amount / DayCapac * 28800.0);
    UpdateHourCapac();
    return true;
}

bool BASECALC::SetHourCapac(double value) {
    if (value == HourCapac) return false;
    HourCapac = V0(value);
    if (value > 0 && Amount != 0) Dur = CapSeconds(Amount / HourCapac * 3600.0);
    UpdateDayCapac();
    return true;
}

bool BASECALC::SetDur(int64_t seconds) {
    if (CapSeconds(Dur) == seconds) return false;
    Dur = CapSeconds(seconds);
    UpdateDayCapac();
    UpdateHourCapac();
    return true;
}

bool BASECALC::SetHour(double value) {
    if (value == Hour) return false;
    Hour = V0(value);
    UpdateUnitHour();
    return true;
}

void BASECALC::UpdateUnitHour() { UnitHour = Ratio(Hour, Amount); }

bool BASECALC::HasCosts() const {
    // NaN compares unequal to 0 and so counts as a value.
    if (CostAll != 0 || CostTask != 0 || CostSubTask != 0 || CostRes != 0) return true;
    for (double v : CostType) {
        if (v != 0) return true;
    }
    return false;
}

bool BASECALC::HasIncomes() const {
    if (IncomeAll != 0 || IncomeTask != 0 || IncomeSubTask != 0 || IncomeRes != 0) return true;
    for (double v : IncomeType) {
        if (v != 0) return true;
    }
    return false;
}

void BASECALC::Serialize(CVexoArchive& ar) {
    const bool grouped = ar.Above(81);
    if (ar.IsStoring()) {
        if (grouped) {
            const bool costs = HasCosts();
            const bool incomes = HasIncomes();
            ar << costs << incomes;
            ar << Start << Finish << Amount << DayCapac << HourCapac << CapSeconds(Dur) << Profit << UnitCost << HourCost
               << Hour << UnitHour;
            if (costs) {
                ar << CostAll << CostTask << CostSubTask << CostRes;
                WriteTypeArea(ar, CostType);
            }
            if (incomes) {
                ar << IncomeAll << IncomeTask << IncomeSubTask << IncomeRes;
                WriteTypeArea(ar, IncomeType);
            }
        } else {
            ar << Start << Finish << Amount << DayCapac << HourCapac << CapSeconds(Dur) << CostAll << CostTask
               << CostSubTask << CostRes << IncomeAll << IncomeTask << IncomeSubTask << IncomeRes << Profit << UnitCost
               << HourCost << Hour << UnitHour;
            WriteTypeArea(ar, CostType);
            if (ar.Above(7)) WriteTypeArea(ar, IncomeType);
        }
        return;
    }

    if (grouped) {
        bool costs = false, incomes = false;
        ar >> costs >> incomes;
        Start = ReadDate(ar);
        Finish = ReadDate(ar);
        Amount = ReadNumber(ar);
        DayCapac = ReadNumber(ar);
        HourCapac = ReadNumber(ar);
        Dur = ReadCappedDuration(ar);
        Profit = ReadNumber(ar);
        UnitCost = ReadNumber(ar);
        HourCost = ReadNumber(ar);
        Hour = ReadNumber(ar);
        UnitHour = ReadNumber(ar);
        if (costs) {
            CostAll = ReadNumber(ar);
            CostTask = ReadNumber(ar);
            CostSubTask = ReadNumber(ar);
            CostRes = ReadNumber(ar);
            ReadTypeArea(ar, CostType);
        }
        if (incomes) {
            IncomeAll = ReadNumber(ar);
            IncomeTask = ReadNumber(ar);
            IncomeSubTask = ReadNumber(ar);
            IncomeRes = ReadNumber(ar);
            ReadTypeArea(ar, IncomeType);
        }
        return;
    }
    Start = ReadDate(ar);
    Finish = ReadDate(ar);
    Amount = ReadNumber(ar);
    DayCapac = ReadNumber(ar);
    HourCapac = ReadNumber(ar);
    Dur = ReadCappedDuration(ar);
    for (double* v : {&CostAll, &CostTask, &CostSubTask, &CostRes, &IncomeAll, &IncomeTask, &IncomeSubTask, &IncomeRes,
                      &Profit, &UnitCost, &HourCost, &Hour, &UnitHour})
        *v = ReadNumber(ar);
    ReadTypeArea(ar, CostType);
    if (ar.Above(7)) ReadTypeArea(ar, IncomeType);
}

// --- BASECALC_RES ---

void BASECALC_RES::CopyFrom(const BASECALC_RES& o) {
    *this = o;
    Amount = V0(o.Amount);
    Hour = V0(o.Hour);
    Pcs = V0(o.Pcs);
    Pct = V0(o.Pct);
    UnitHour = V0(o.UnitHour);
    AmountPerTask = V0(o.AmountPerTask);
    DayCapac = V0(o.DayCapac);
    HourCapac = V0(o.HourCapac);
    Dur = CapSeconds(o.Dur);
}

void BASECALC_RES::Add(const BASECALC_RES& o) {
    Dur = CapSeconds(Dur + o.Dur);
    Cost += o.Cost;
    Income += o.Income;
    Profit += o.Profit;
    Hour += o.Hour;
    Pcs += o.Pcs;
    if (Start == 0 || (o.Start >= 1 && o.Start < Start)) Start = o.Start;
    const bool keepFinish = Finish < 0 || (Finish >= 1 && Finish >= o.Finish);
    if (!keepFinish) Finish = o.Finish;
}

void BASECALC_RES::Clear() {
    Pcs = Hour = Amount = UnitHour = 0;
    Dur = 0;
    Cost = Income = Profit = HourCost = UnitCost = 0;
    Start = Finish = 0;
}

int64_t BASECALC_RES::SetDur(int64_t seconds) {
    Dur = CapSeconds(seconds);
    return Dur;
}

void BASECALC_RES::UpdateDayCapac() {
    const double days = static_cast<double>(Dur) / 28800.0;
    const double e = Crew();
    DayCapac = days != 0 && Amount != 0 && e != 0 ? V0(Amount / (days * e)) : V0(HourCapac * 8.0);
}

void BASECALC_RES::UpdateHourCapac() {
    const double hours = static_cast<double>(Dur) / 3600.0;
    const double e = Crew();
    HourCapac = hours != 0 && Amount != 0 && e != 0 ? V0(Amount / (hours * e)) : V0(DayCapac * 0.125);
}

void BASECALC_RES::CalcHours() {
    const double e = Crew();
    if (e != 0 && Dur != 0) Hour = V0(static_cast<double>(Dur) / 3600.0 * e);
}

void BASECALC_RES::CalcDur() {
    const double e = Crew();
    if (e != 0) Dur = CapSeconds(Hour / e * 3600.0);
    UpdateDayCapac();
    UpdateHourCapac();
}

bool BASECALC_RES::CalcPcs() {
    const double pct = V0(Pct);
    if (!(Hour > 0) || Dur == 0 || !(pct > 0)) return false;
    const double f = Factor == 0 ? 1.0 : Factor;
    Pcs = V0(Hour / (pct / 100.0 * static_cast<double>(Dur) / 3600.0 * f));
    return true;
}

bool BASECALC_RES::SetAmount(double value) {
    Amount = V0(value);
    UpdateDayCapac();
    UpdateHourCapac();
    return true;
}

void BASECALC_RES::SetUnitHour(double value) {
    UnitHour = V0(value);
    if (Amount != 0 && UnitHour != 0) Hour = V0(UnitHour * Amount);
}

bool BASECALC_RES::SetDayCapac(double value, bool setDuration) {
    if (value == DayCapac) return false;
    DayCapac = V0(value);
    const double e = Crew();
    if (setDuration && value > 0 && Amount != 0 && e != 0) {
        Dur = CapSeconds(Amount / (e * DayCapac) * 28800.0);
        UpdateHourCapac();
    } else {
        HourCapac = V0(DayCapac * 0.125);
    }
    return true;
}

bool BASECALC_RES::SetHourCapac(double value, bool setDuration) {
    if (value == HourCapac) return false;
    HourCapac = V0(value);
    const double e = Crew();
    if (setDuration && value > 0 && Amount != 0 && e != 0) {
        Dur = CapSeconds(Amount / (e * HourCapac) * 3600.0);
        UpdateDayCapac();
    } else {
        DayCapac = V0(HourCapac * 8.0);
    }
    return true;
}

void BASECALC_RES::CostFromUnitCost() {
    if (Amount == 0 || UnitCost == 0) return;
    Cost = V0(Amount * UnitCost);
    UpdateProfit();
}

void BASECALC_RES::CostFromHourCost() {
    if (Hour == 0 || HourCost == 0) return;
    Cost = V0(Hour * HourCost);
    UpdateProfit();
}

void BASECALC_RES::CalcUnitCost() {
    if (Cost != 0 && Amount != 0) UnitCost = V0(Cost / Amount);
}

void BASECALC_RES::CalcHourCost() {
    if (Cost != 0 && Hour != 0) HourCost = V0(Cost / Hour);
}

void BASECALC_RES::IncomeFromUnitIncome() {
    if (Amount == 0 || UnitIncome == 0) return;
    Income = V0(Amount * UnitIncome);
    UpdateProfit();
}

void BASECALC_RES::IncomeFromHourIncome() {
    if (Hour == 0 || HourIncome == 0) return;
    Income = V0(Hour * HourIncome);
    UpdateProfit();
}

void BASECALC_RES::CalcUnitIncome() {
    if (Income != 0 && Amount != 0) UnitIncome = V0(Income / Amount);
}

void BASECALC_RES::CalcHourIncome() {
    if (Income != 0 && Hour != 0) HourIncome = V0(Income / Hour);
}

void BASECALC_RES::CapacityFromUnitHour() {
    if (UnitHour != 0 && HourCapac == 0) {
        HourCapac = V0(1.0 / UnitHour);
        DayCapac = V0(HourCapac * 8.0);
    }
}

void BASECALC_RES::Serialize(CVexoArchive& ar) {
    CVexoArchive* rev153 = ar.LinkAbove(CVexoArchive::Rev153, 161);
    CVexoArchive* rev256 = ar.LinkAbove(CVexoArchive::Rev256, 266);
    if (ar.IsStoring()) {
        if (Dur > MaxDuration) Dur = MaxDuration;
        ar << Pcs << Hour << Amount << UnitHour << AmountPerTask << Dur << Cost << Income << Profit << HourCost << UnitCost
           << Start << Finish;
        if (rev153) *rev153 << Pct;
        // The capacities that reading would derive from unit hours are
        // written as such, and the block itself stays as it is: a save leaves
        // the model alone and two saves give the same bytes.
        if (rev256) {
            double day = DayCapac, hour = HourCapac;
            if (UnitHour != 0 && hour == 0) {
                hour = V0(1.0 / UnitHour);
                day = V0(hour * 8.0);
            }
            *rev256 << day << hour;
        }
        return;
    }
    ar >> Pcs >> Hour >> Amount >> UnitHour >> AmountPerTask >> Dur >> Cost >> Income >> Profit >> HourCost >> UnitCost >>
        Start >> Finish;
    if (Dur > MaxDuration) Dur = MaxDuration;
    if (std::isnan(Cost)) Cost = 0;
    // Dates outside the valid range are dropped; the open end stays.
    auto validDate = [](TimeValue t) {
        return t < 1 || t == OpenEndTime || (t >= kFirstValidTime && t <= kLastValidTime);
    };
    if (!validDate(Start)) Start = 0;
    if (!validDate(Finish)) Finish = 0;
    if (UnitCost == 0 && Amount != 0 && Cost != 0) UnitCost = V0(Cost / Amount);
    if (HourCost == 0 && Hour != 0 && Cost != 0) HourCost = V0(Cost / Hour);
    if (rev153) *rev153 >> Pct;
    if (rev256) *rev256 >> DayCapac >> HourCapac;
    CapacityFromUnitHour();
}

}  // namespace lumora

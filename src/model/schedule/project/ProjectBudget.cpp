// Budget rows and the project's budget over periods: the rows' fields, the
// sums of nested rows, setting and clearing one period's value, and the
// budget value of any time window.
#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/records/CollectionParts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Text.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr int64_t kMaxCovered = 0x7fffffff;
constexpr int kFirstBudgetField = 517;
constexpr int kLastBudgetField = 540;


// The companion of value k sits in the order cost, income, profit, hours.
int CompanionOf(int k) { return k == 0 ? 3 : k <= 3 ? k - 1 : k; }

const FieldSpec kBudgetFields[CBudgetDataArray::kFieldCount - 9] = {
    {L"Hours", 47, nullptr, 0x10100207, 10, 255, nullptr},
    {L"Cost", 44, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income", 45, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Profit", 46, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost1", 135, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost2", 136, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost3", 137, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost4", 138, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost5", 139, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost6", 140, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost7", 141, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost8", 142, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost9", 143, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Cost10", 144, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income1", 145, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income2", 146, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income3", 147, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income4", 148, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income5", 149, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income6", 150, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income7", 151, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income8", 152, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income9", 153, nullptr, 0x10100227, 10, 255, nullptr},
    {L"Income10", 154, nullptr, 0x10100227, 10, 255, nullptr},
    {L"PeriodStart", 42, nullptr, 0x1020020b, 10, 255, nullptr},
    {L"PeriodFinish", 43, nullptr, 0x1040020b, 10, 255, nullptr},
    {L"CostAccur", 131, nullptr, 0x10100227, 10, 255, nullptr},
    {L"IncomeAccur", 132, nullptr, 0x10100227, 10, 255, nullptr},
    {L"DurAccur", 134, nullptr, 0x10101207, 10, 255, nullptr},
    {L"TimeUnit", 435, nullptr, 0x10100207, 10, 255, nullptr},
};

// The project span of the budget: the summary task's own must dates. An
// unset date clamps nothing.
struct BudgetSpan {
    TimeValue ms = 0, mf = 0;
    explicit BudgetSpan(CProject& p) : ms(p.SummaryTask.MustStart), mf(p.SummaryTask.MustFinish) {}
    TimeValue Start(TimeValue t) const { return ms > 0 ? std::max(t, ms) : t; }
    TimeValue Finish(TimeValue t) const { return mf > 0 ? std::min(t, mf) : t; }
};

int64_t WorkBetween(CCalendar* calendar, TimeValue a, TimeValue b) {
    if (b <= a) return 0;
    int64_t seconds = b - a;
    if (calendar) calendar->GetWorkTime(seconds, a, b);
    return std::min<int64_t>(seconds, kMaxCovered);
}

bool SamePeriod(const CBudgetData& a, const CBudgetData& b) {
    return a.PeriodStart == b.PeriodStart && a.PeriodFinish == b.PeriodFinish;
}

CProject* ProjectOf(CBudgetData& row) { return row.pArray ? row.pArray->Project : nullptr; }

}  // namespace

// --- A row ---

double& CBudgetData::ValueAt(int k) {
    switch (k) {
        case 0: return Hours;
        case 1: return Cost;
        case 2: return Income;
        case 3: return Profit;
        default: return k < 14 ? CostTypes[static_cast<size_t>(k - 4)] : IncomeTypes[static_cast<size_t>(k - 14)];
    }
}

double& CBudgetData::AccuracyAt(int k) { return Accuracies[static_cast<size_t>(CompanionOf(k))]; }

bool CBudgetData::AllValuesZero() const {
    auto* self = const_cast<CBudgetData*>(this);
    for (int k = 0; k < kValues; ++k) {
        if (self->ValueAt(k) != 0) return false;
    }
    return true;
}

void CBudgetData::Assign(const CBudgetData& o) {
    TimeUnit = o.TimeUnit;
    PeriodStart = o.PeriodStart;
    PeriodFinish = o.PeriodFinish;
    Cost = o.Cost;
    Income = o.Income;
    Profit = o.Profit;
    Hours = o.Hours;
    CostTypes = o.CostTypes;
    IncomeTypes = o.IncomeTypes;
    Accuracies = o.Accuracies;
    DurAccur = CPeriod(std::min<int64_t>(o.DurAccur.Seconds, kMaxCovered));
}

void CBudgetData::Accumulate(const CBudgetData& o) {
    auto& other = const_cast<CBudgetData&>(o);
    for (int k = 0; k < kValues; ++k) {
        if (other.AccuracyAt(k) == 0) ValueAt(k) += other.ValueAt(k);
    }
}

void CBudgetData::ClearValues() {
    for (int k = 0; k < kValues; ++k) ValueAt(k) = 0;
}

TimeValue CBudgetData::GetStart() {
    CProject* p = ProjectOf(*this);
    TimeValue t = PeriodStart;
    if (p) t = BudgetSpan(*p).Start(t);
    if (t < 1) return p ? p->GetStart() : 0;
    return t;
}

TimeValue CBudgetData::GetFinish() {
    CProject* p = ProjectOf(*this);
    TimeValue t = PeriodFinish;
    if (p) t = BudgetSpan(*p).Finish(t);
    if (t == kOpenEnd) return p ? p->GetFinish() : 0;
    return t;
}

double CBudgetData::GetFieldValue(int field, double* out) {
    if (field < 9 || field > 32) return CBaseHier::GetFieldValue(field, out);
    const double v = ValueAt(field - 9);
    if (out) *out = v;
    return v;
}

TimeValue CBudgetData::GetDateValue(int field, TimeValue* out) {
    if (field != 33 && field != 34) return CBaseHier::GetDateValue(field, out);
    const TimeValue t = field == 33 ? PeriodStart : PeriodFinish;
    if (out) *out = t;
    return t;
}

int CBudgetData::GetFieldText(int field, std::wstring& text) {
    auto money = [&](double v) {
        text.clear();
        if (std::isnan(v) || IsNoValue(v) || v == 0) return;
        const int decimals = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
        CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
        CCurrency(v).Format(text, std::max(decimals, 0), doc ? &doc->CurrencyText : nullptr);
    };
    switch (field) {
        case 1: text = Format(L"%ld", static_cast<long>(Id)); return 1;
        case 2: text = Format(L"%ld", static_cast<long>(pArray ? pArray->IndexOf(this) : Index)); return 1;
        case 33:
        case 34: {
            const TimeValue t = field == 33 ? PeriodStart : PeriodFinish;
            text = t == 0 ? std::wstring() : TIME::Format(t, L"%d.%m.%y");
            return 1;
        }
        case 35: money(Accuracies[0]); return 1;
        case 36: money(Accuracies[1]); return 1;
        case 37: DurAccur.Format(text, 2, DurationUnit, GetCalendar()); return 1;
        default: break;
    }
    if (field >= 9 && field <= 32) {
        money(ValueAt(field - 9));
        return 1;
    }
    return CBaseHier::GetFieldText(field, text);
}

bool CBudgetData::SetFieldText(int field, std::wstring& text) {
    if (field < 9 || field > 32) return true;
    const double v = TextToDouble(text);
    ValueAt(field - 9) = v;
    if (field == 10 || field == 11) Profit = Income - Cost;
    Modified = true;
    return true;
}

// --- The row list ---

void CBudgetDataArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    FillBaseFieldDef(field, def);
    if (field == 3) {
        def->CodeName.clear();
        def->CaptionId = 729;
        def->Flags = 0x20000413;
        def->Group = 0;
    } else if (field >= 9 && field < kFieldCount) {
        ApplyFieldSpec(kBudgetFields[field - 9], def);
    }
    FinishFieldDef(field, def);
}

void CBudgetDataArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool firstOnly) {
    DefaultColumnsOf(columns, firstOnly,
                     {{1, 40}, {33, 40}, {34, 40}, {10, 60}, {11, 60}, {12, 60}, {9, 60}, {35, 80}, {36, 80}, {37, 80}});
}

// --- The project's budget ---

double CProject::GetBudgetValue(CBudgetData& row, int field) {
    if (field < kFirstBudgetField || field > kLastBudgetField) return 0;
    return row.ValueAt(field - kFirstBudgetField);
}

void CProject::RecalcBudget() {
    const BudgetSpan span(*this);
    const int n = Budget.GetSize();
    for (int i = 0; i < n; ++i) {
        CBudgetData& r = *Budget.GetRow(i);
        r.Profit = r.Income - r.Cost;
        r.Accuracies.fill(0);
        r.DurAccur = CPeriod(int64_t{0});
        r.Coverage = 0;
    }
    for (int i = 0; i < n; ++i) {
        CBudgetData& outer = *Budget.GetRow(i);
        CCalendar* calendar = outer.GetCalendar();
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            CBudgetData& inner = *Budget.GetRow(j);
            const TimeValue s = span.Start(inner.PeriodStart), f = span.Finish(inner.PeriodFinish);
            if (s < outer.PeriodStart || f > outer.PeriodFinish || SamePeriod(inner, outer)) continue;
            for (int k = 0; k < CBudgetData::kValues; ++k) {
                const double sub = inner.AccuracyAt(k);
                outer.AccuracyAt(k) += sub > 0 ? sub : inner.ValueAt(k);
            }
            const TimeValue a = std::max(inner.GetStart(), outer.GetStart());
            const TimeValue b = std::min(inner.GetFinish(), outer.GetFinish());
            if (b > a) {
                const int64_t overlap = WorkBetween(calendar, a, b);
                const int64_t add = inner.DurAccur.Seconds >= 1 ? inner.DurAccur.Seconds : overlap;
                outer.DurAccur = CPeriod(std::min<int64_t>(kMaxCovered, outer.DurAccur.Seconds + add));
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        CBudgetData& r = *Budget.GetRow(i);
        r.Coverage = 0;
        if (r.PeriodStart < 1 || r.DurAccur.Seconds == 0) continue;
        const int64_t whole = WorkBetween(r.GetCalendar(), span.Start(r.PeriodStart), span.Finish(r.PeriodFinish));
        r.Coverage = r.DurAccur.Seconds >= std::min(whole, kMaxCovered) ? 2 : 1;
    }
    CBudgetData& sum = ValueRows[1];
    CBudgetData& rest = ValueRows[2];
    sum.ClearValues();
    rest.ClearValues();
    for (int i = 0; i < n; ++i) {
        CBudgetData& r = *Budget.GetRow(i);
        if (r.PeriodStart > 0) sum.Accumulate(r);
    }
    for (int k = 0; k < CBudgetData::kValues; ++k) rest.ValueAt(k) = ValueRows[0].ValueAt(k) - sum.ValueAt(k);
    SetModifiedTime();
    Modified = true;
}

namespace {

void SetBudgetValue(CBudgetData& row, int field, double value) {
    row.ValueAt(field - kFirstBudgetField) = value;
    if (field == 518 || field == 519) row.Profit = row.Income - row.Cost;
}

void ClearBudgetValue(CBudgetData& row, int field) {
    if (field < kFirstBudgetField || field > kLastBudgetField) return;
    row.ValueAt(field - kFirstBudgetField) = 0;
    if (field == 518) row.Profit = row.Income;
    else if (field == 519) row.Profit = -row.Cost;
}

}  // namespace

double CProject::SetPeriodValue(int field, double value, TimeValue start, TimeValue finish) {
    if (field < kFirstBudgetField || field > kLastBudgetField) return value;
    CBudgetData* found = nullptr;
    for (CBaseData* d : Budget) {
        auto* row = static_cast<CBudgetData*>(d);
        row->SetTimeUnitFromSpan();
        if (row->PeriodStart == start && row->PeriodFinish == finish) {
            found = row;
            break;
        }
    }
    if (!found) {
        found = static_cast<CBudgetData*>(Budget.NewElement());
        found->PeriodStart = start;
        found->PeriodFinish = finish;
        found->SetTimeUnitFromSpan();
        SetBudgetValue(*found, field, value);
        Budget.Add(found);
        found->Modified = true;
    } else {
        SetBudgetValue(*found, field, value);
    }
    RecalcBudget();
    return value;
}

void CProject::ClearBudgetField(int field) {
    for (int i = Budget.GetSize() - 1; i >= 0; --i) ClearBudgetValue(*Budget.GetRow(i), field);
    RecalcBudget();
}

void CProject::ClearPeriodValue(int field, TimeValue start, TimeValue finish) {
    for (int i = Budget.GetSize() - 1; i >= 0; --i) {
        CBudgetData* row = Budget.GetRow(i);
        if (row->PeriodStart != start || row->PeriodFinish != finish) continue;
        ClearBudgetValue(*row, field);
        if (row->AllValuesZero()) {
            Budget.RemoveAt(i);
            delete row;
            break;
        }
    }
    RecalcBudget();
}

int CProject::FindContainingRow(TimeValue start, TimeValue finish, int field) {
    for (int i = 0; i < Budget.GetSize(); ++i) {
        CBudgetData& r = *Budget.GetRow(i);
        if (r.PeriodStart <= start && r.PeriodFinish >= finish && !(r.PeriodStart == start && r.PeriodFinish == finish) &&
            GetBudgetValue(r, field) != 0)
            return i;
    }
    return -1;
}

bool CProject::SumRowsInside(TimeValue start, TimeValue finish, int field, double& sum, bool resetMarks) {
    const BudgetSpan span(*this);
    const TimeValue from = span.Start(start), to = span.Finish(finish);
    const int64_t length = to - from;
    if (resetMarks) {
        for (CBaseData* d : Budget) static_cast<CBudgetData*>(d)->Visited = false;
    }
    sum = 0;
    int64_t covered = 0;
    if (Budget.IsEmpty()) return length <= 0;
    for (int i = Budget.GetSize() - 1; i >= 0; --i) {
        CBudgetData& r = *Budget.GetRow(i);
        const TimeValue rs = span.Start(r.PeriodStart), rf = span.Finish(r.PeriodFinish);
        const bool counts = rs >= from && rf <= to && !(r.PeriodStart == start && r.PeriodFinish == finish) &&
                            GetBudgetValue(r, field) != 0 && !r.Visited;
        if (counts) {
            r.Visited = true;
            double inner = 0;
            const bool innerCovers = SumRowsInside(r.PeriodStart, r.PeriodFinish, field, inner, false);
            sum += innerCovers ? inner : GetBudgetValue(r, field);
            covered += rf - rs;
        }
        if (covered >= length) return true;
    }
    return false;
}

int64_t CProject::GetCoveredTime(int recordField, int rowIndex) {
    const BudgetSpan span(*this);
    auto clamped = [&](CBudgetData& r, TimeValue& s, TimeValue& f) {
        s = r.PeriodStart < 1 ? GetPlannedStart() : span.Start(r.PeriodStart);
        f = r.PeriodFinish == CBudgetData::kOpenEnd ? span.mf : span.Finish(r.PeriodFinish);
    };
    CBudgetData& row = *Budget.GetRow(rowIndex);
    CCalendar* calendar = row.GetCalendar();
    TimeValue rs = 0, rf = 0;
    clamped(row, rs, rf);
    int64_t total = 0;
    for (int j = 0; j < Budget.GetSize(); ++j) {
        if (j == rowIndex) continue;
        CBudgetData& other = *Budget.GetRow(j);
        if (recordField > 0 && !(other.GetFieldValue(recordField) > 0)) continue;
        TimeValue s = 0, f = 0;
        clamped(other, s, f);
        if (s < rs || f > rf || (s == rs && f == rf) || f <= s) continue;
        total += WorkBetween(calendar, s, f) - GetCoveredTime(recordField, j);
    }
    return total;
}

bool CProject::DistributeFromContainingRow(TimeValue start, TimeValue finish, int field, double& share) {
    const BudgetSpan span(*this);
    share = 0;
    const TimeValue from = span.Start(start), to = span.Finish(finish);
    double inside = 0;
    SumRowsInside(from, to, field, inside, true);
    CCalendar* calendar = GetCalendar();
    for (int i = 0; i < Budget.GetSize(); ++i) {
        CBudgetData& r = *Budget.GetRow(i);
        if (!(r.PeriodStart <= start && r.PeriodFinish >= finish) || (r.PeriodStart == start && r.PeriodFinish == finish) ||
            GetBudgetValue(r, field) == 0)
            continue;
        for (CBaseData* d : Budget) static_cast<CBudgetData*>(d)->Visited = false;
        r.Visited = true;
        double inner = 0;
        SumRowsInside(span.Start(r.PeriodStart), span.Finish(r.PeriodFinish), field, inner, false);
        const double rest = GetBudgetValue(r, field) - inner + (r.PeriodStart != 0 ? inside : 0);
        const int64_t w = WorkBetween(calendar, std::max(r.GetStart(), from), std::min(r.GetFinish(), to));
        if (w == 0 || rest == 0) continue;
        const int64_t covered = std::min<int64_t>(GetCoveredTime(field - 508, i), kMaxCovered);
        const int64_t room = std::min<int64_t>(
            WorkBetween(r.GetCalendar(), span.Start(r.PeriodStart), span.Finish(r.PeriodFinish)) - covered, kMaxCovered);
        const double part = w > room ? 1.0 : room == 0 ? 0.0 : static_cast<double>(w) / static_cast<double>(room);
        share = rest * part;
        if (share != 0) return true;
    }
    return false;
}

double CProject::SumFieldInPeriod(int field, double& value, TimeValue start, TimeValue finish, int& kind, bool& money) {
    money = !(field == 517 || field == 541 || field == 565);
    const TimeValue plannedStart = GetPlannedStart(), plannedFinish = GetPlannedFinish();
    if ((plannedStart > 0 && finish < plannedStart) || (plannedFinish > 0 && start > plannedFinish)) {
        value = 0;
        return 0;
    }
    if (field == 520) {
        double income = 0, cost = 0;
        int k = kind;
        bool m = true;
        SumFieldInPeriod(519, income, start, finish, k, m);
        SumFieldInPeriod(518, cost, start, finish, k, m);
        value = income - cost;
        money = true;
        return value;
    }
    value = 0;
    const bool contained = FindContainingRow(start, finish, field) >= 0;
    if (contained) {
        double sum = 0;
        const bool covers = SumRowsInside(start, finish, field, sum, true);
        kind = 3;
        value = sum;
        if (covers) return value;
    }
    for (CBaseData* d : Budget) {
        auto* r = static_cast<CBudgetData*>(d);
        if (r->PeriodStart == start && r->PeriodFinish == finish && GetBudgetValue(*r, field) != 0) {
            value = GetBudgetValue(*r, field);
            kind = 1;
            return value;
        }
    }
    if (!contained) return value;
    double share = 0;
    DistributeFromContainingRow(start, finish, field, share);
    value = share;
    kind = 2;
    return value;
}

}  // namespace lumora

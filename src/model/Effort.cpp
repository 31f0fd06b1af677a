#include "model/Effort.h"

#include <algorithm>

#include "model/BaseCalc.h"
#include "model/Calendar.h"
#include "model/DocumentBase.h"
#include "model/Globals.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CEffortSplit, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CEffort, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CEffortArray, CHierArray)

namespace {

inline double V0(double v) { return ValueOrZero(v); }

int64_t ClampSeconds(int64_t s) { return CapSeconds(s); }

// Working seconds of [from, to] on the calendar, plain seconds without one.
int64_t WorkBetween(CCalendar* cal, TimeValue from, TimeValue to) {
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

// Top-down merge sort by start; at equal starts the element of the second
// run goes first, and a run of four or more that is already in order is
// left as it is.
void MergeSort(std::vector<CEffortSplit>& a, std::vector<CEffortSplit>& work, size_t lo, size_t hi) {
    const size_t n = hi - lo;
    if (n < 2) return;
    const size_t mid = lo + n / 2;
    MergeSort(a, work, lo, mid);
    MergeSort(a, work, mid, hi);
    if (n >= 4 && a[mid - 1].Start < a[mid].Start) return;
    size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) work[k++] = a[i].Start < a[j].Start ? a[i++] : a[j++];
    while (i < mid) work[k++] = a[i++];
    while (j < hi) work[k++] = a[j++];
    for (k = lo; k < hi; ++k) a[k] = work[k];
}

}  // namespace

// --- CEffortSplit ---

CEffortSplit& CEffortSplit::operator=(const CEffortSplit& o) {
    Start = o.Start;
    Finish = o.Finish;
    Work = CPeriod(CapDuration(o.Work.Seconds));
    Offset = CPeriod(ClampSeconds(o.Offset.Seconds));
    Effort = o.Effort;
    return *this;
}

void CEffortSplit::SetOffset(int64_t seconds) { Offset = CPeriod(ClampSeconds(seconds)); }

double CEffortSplit::CalcValue(int field, double& value, TimeValue from, TimeValue to) {
    value = 0;
    if (!Effort || Effort->PlanDur.Seconds <= 0 || Work.Seconds <= 0) return value;
    if (Start > to || Finish < from) return value;
    const int64_t overlap = WorkBetween(Effort->GetCalendar(), std::max(Start, from), std::min(Finish, to));
    if (overlap == 0) return value;
    const double v = V0(Effort->GetFieldValue(field));
    const double share = static_cast<double>(Work.Seconds) / static_cast<double>(Effort->PlanDur.Seconds);
    value = v * share * std::min(1.0, static_cast<double>(overlap) / static_cast<double>(Work.Seconds));
    return value;
}

// --- CEffort ---

CEffort::~CEffort() = default;

int CEffort::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(33973);
    return DataType::Effort;
}

TimeValue CEffort::GetStart() { return Splits.empty() ? EarlyStart : Splits.front().Start; }

double CEffort::GetFieldValue(int field, double* out) {
    double v;
    switch (field) {
        case 11: v = Amount.Value; break;
        case 13: v = Hours.Value; break;
        case 14: v = WorkUnitHour.Value; break;
        case 15: v = DayCapac.Value; break;
        case 16: v = HourCapac.Value; break;
        case 17: v = Cost.Value; break;
        case 18: v = HourCost.Value; break;
        case 19: v = UnitCost.Value; break;
        case 32: v = UnitHour.Value; break;
        case 26: v = static_cast<double>(PlanDur.Seconds) / 28800.0; break;
        case 30: v = static_cast<double>(Lead.Seconds) / 28800.0; break;
        case 31: v = GetResPcs().Value; break;
        default: return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

int CEffort::MapTaskField(int taskField) {
    if (taskField == 368 || (taskField >= 370 && taskField <= 381)) return FieldCost;
    if (taskField == 399) return FieldHours;
    return -1;
}

double CEffort::CalcValue(int field, double& value, TimeValue from, TimeValue to) {
    // The graph view's comparison series reads the effort of the same id in
    // the comparison document.
    if (CompareDrawing) {
        CVexoDocBase* doc = GetDoc();
        if (doc && doc->CompareDocument) {
            CProject* other = doc->CompareDocument->GetProject(0);
            auto* twin = other ? dynamic_cast<CEffort*>(other->Efforts.FindById(Id)) : nullptr;
            if (!twin || twin == this) return value;
            ValueGuard<bool> off(CompareDrawing, false);
            return twin->CalcValue(field, value, from, to);
        }
    }
    const TimeValue start = GetStart();
    const TimeValue finish = EarlyFinish;
    int64_t overlap = 0;
    if (start <= to && finish >= from) overlap = WorkBetween(GetCalendar(), std::max(from, start), std::min(to, finish));
    double result = 0;
    if (overlap != 0 || (PlanDur.Seconds == 0 && start >= from && start < to)) {
        if (Splits.size() < 2) {
            const double v = V0(GetFieldValue(field));
            if (overlap == 0) result = (start == finish && start > from && start < to) ? v : 0.0;
            else result = v * PlanDur.Ratio(overlap);
        } else {
            double part = 0;
            for (CEffortSplit& s : Splits) {
                s.Effort = this;
                result += s.CalcValue(field, part, from, to);
            }
        }
    }
    value = result;
    return value;
}

void CEffort::CalcCapacities() {
    const int64_t dur = CapDuration(PlanDur.Seconds);
    if (dur == 0) return;
    DayCapac.Value = V0(V0(Amount.Value) / (static_cast<double>(dur) / 28800.0));
    HourCapac.Value = V0(V0(Amount.Value) / (static_cast<double>(dur) / 3600.0));
}

CNumber CEffort::GetResPcs() const {
    if (PlanDur.Seconds == 0) return CNumber(0.0);
    return CNumber(V0(V0(Hours.Value) / (static_cast<double>(PlanDur.Seconds) / 3600.0)));
}

void CEffort::CalcCostFromUnitCost() { Cost.Value = V0(V0(UnitCost.Value) * V0(Amount.Value)); }

void CEffort::SetLead(int64_t seconds) { Lead = CPeriod(ClampSeconds(seconds)); }

void CEffort::SortSplits() {
    std::vector<CEffortSplit> work(Splits);
    MergeSort(Splits, work, 0, Splits.size());
    for (CEffortSplit& s : Splits) s.Effort = this;
}

CEffortSplit& CEffort::GetSplit(int i) {
    if (i < 0 || static_cast<size_t>(i) >= Splits.size()) throw CInvalidArgException("split index out of range");
    return Splits[static_cast<size_t>(i)];
}

CEffortSplit& CEffort::AddSplit(const CEffortSplit& split) {
    Splits.push_back(split);
    Splits.back().Effort = this;
    return Splits.back();
}

// --- CEffortArray ---

CEffortArray::CEffortArray() : CHierArray(kFieldCount) {
    TypeName = L"Effort";
    DateFormat = L"%d.%m.%y";
}

CBaseData* CEffortArray::NewElement() {
    auto* e = new CEffort;
    e->pArray = this;
    return e;
}

int CEffortArray::AddEffort(CEffort* effort) {
    effort->pArray = this;
    return CBaseArray::Add(effort);
}

}  // namespace lumora

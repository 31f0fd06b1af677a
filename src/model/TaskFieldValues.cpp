// A task's numeric field values: the stored members by field number, the
// sums of summary tasks and the values of recorded actuals. Fields without a
// number of their own fall back to the common rule (the text read as a
// number).
#include <algorithm>
#include <cmath>

#include "model/BaseArray.h"
#include "model/FieldDef.h"
#include "model/Globals.h"
#include "model/Place.h"
#include "model/Project.h"
#include "model/Task.h"
#include "model/TaskArray.h"
#include "model/TaskPool.h"
#include "model/Values.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// First field of each value block: plan, actual, remaining, target, effort.
constexpr int kBlockBases[5] = {51, 90, 129, 168, 362};
constexpr int kBlockSize = BASECALC::kFieldCount;

bool IsNumberField(int f) { return (f >= 237 && f <= 266) || (f >= 431 && f <= 460); }

// How deep redirected fields may chain within one evaluation.
constexpr int kMaxRedirectDepth = 32;
thread_local int s_redirectDepth = 0;

double Quotient100(double part, double whole) { return whole == 0 ? 0.0 : ValueOrZero(part * 100.0 / whole); }

}  // namespace

double CTask::GetStoredBlockValue(int field) {
    for (int k = 0; k < 5; ++k) {
        const int offset = field - kBlockBases[k];
        if (offset < 0 || offset >= kBlockSize) continue;
        const BASECALC& b = k == 0 ? Plan : k == 1 ? Act : k == 2 ? Rem : k == 3 ? Tgt : Effort;
        if (offset == 5) return static_cast<double>(k == 0 ? GetPlanDuration() : CapSeconds(b.Dur));
        const double* n = b.NumberAt(offset);
        return n ? *n : 0.0;
    }
    return 0.0;
}

TimeValue CTask::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    CBaseArray* c = GetFieldCollection();
    if (c && field >= 0 && field < c->GetFieldCount() && static_cast<size_t>(field) < c->FieldFlags.size() &&
        (*c->GetFieldBits(field) & FieldBit::Date) != 0 && c->GetMasterFieldSetting(field) != 0 && HasChildren()) {
        // A summary shows no date of a summed date field.
        if (out) *out = 0;
        return 0;
    }
    const BASECALC* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
    for (int k = 0; k < 4; ++k) {
        const int offset = field - kBlockBases[k];
        if (offset == 0) t = blocks[k]->Start;
        else if (offset == 1) t = blocks[k]->Finish;
        else if (offset == 5) t = k == 0 ? GetPlanDuration() : CapSeconds(blocks[k]->Dur);
        else continue;
        if (out) *out = t;
        return t;
    }
    switch (field) {
        case 32: t = LateStart; break;
        case 33: t = LateFinish; break;
        case 34: t = std::max<TimeValue>(GetMustStart(false), 0); break;
        case 35: t = GetMustFinish(); break;
        case 36: t = StartNoEarlier; break;
        case 37: t = StartNoLater; break;
        case 38: t = FinishNoEarlier; break;
        case 39: t = FinishNoLater; break;
        case 40: t = StartAlarm; break;
        case 41: t = FinishAlarm; break;
        case 331: t = ActMoment; break;
        default:
            if (field >= 401 && field <= 420) {
                t = UserDates[static_cast<size_t>(field - 401)];
                break;
            }
            return CBaseHier::GetDateValue(field, out);
    }
    if (out) *out = t;
    return t;
}

double CTask::GetRedirectedValue(int field, int r, bool& answered) {
    answered = true;
    CBaseArray* c = GetFieldCollection();
    if (c && c->GetMasterFieldSetting(field) != 0 && HasChildren()) return GetSummedFieldValue(field);
    // Each range asks its related object; a missing one falls to the next.
    if (r > 6000) {
        CTask* top = this;
        for (int n = 0; top->ParentTask() && n <= (pArray ? pArray->GetSize() : 0); ++n) top = top->ParentTask();
        return top->GetFieldValue(r - 6000);
    }
    if (r > 5000 && ParentTask()) return ParentTask()->GetFieldValue(r - 5000);
    if (r > 3000) {
        if (CPlace* p = GetPlace()) return p->GetFieldValue(r - 3000);
    }
    if (r > 2000 && TaskPool) return TaskPool->GetFieldValue(r - 2000);
    if (r > 1000) {
        if (CProject* p = OwnerProject(this)) return p->GetFieldValue(r - 1000);
    }
    if (ExchangeNumeric) {
        answered = false;
        return 0;
    }
    // The task's own list: another field of the task, whole, over a
    // relative period, or summed over the assignments a list names.
    CBaseArray* own = pArray;
    const int r2 = own ? own->GetOrderIndex(field) : -1;
    if (r2 < 0) return 0;
    std::wstring d;
    own->GetMasterFieldCaption(field, d);
    double v = 0;
    if (d.empty()) {
        answered = r2 != field;
        return answered ? GetFieldValue(r2) : 0;
    }
    CProject* project = OwnerProject(this);
    TimeValue s = 0, e = 0;
    if (const int kind = MatchRelativePeriod(d, project ? project->StatusTime : 0, s, e); kind != 0)
        return kind < 0 ? 0 : CalcPeriodValue(r2, v, s, e, nullptr, nullptr, -1);
    const size_t open = d.find(L'['), close = open == std::wstring::npos ? open : d.find(L']', open + 1);
    const long long k = close == std::wstring::npos ? 0 : LeadingInteger(std::wstring_view(d).substr(open + 1));
    const size_t eq = d.find(L'=');
    if (k > 1000 && eq != std::wstring::npos)
        return SumAssignmentValuesByList(0, static_cast<int>(k), r2, d.substr(eq + 1));
    return CalcPeriodValue(r2, v, 0, 0, nullptr, nullptr, -1);
}

double CTask::GetFieldValue(int field, double* out) {
    double v = 0;
    auto done = [&](double x) {
        if (out) *out = x;
        return x;
    };
    CBaseArray* c = GetFieldCollection();
    const bool inCatalogue = field >= 0 && field < kTaskFieldCount;
    if (c && inCatalogue && s_redirectDepth < kMaxRedirectDepth) {
        if (const int r = c->GetOrderIndex(field); r >= 0) {
            // Redirects may chain; a chain that comes back ends at the cap.
            ValueGuard<int> depth(s_redirectDepth, s_redirectDepth + 1);
            bool answered = false;
            const double x = GetRedirectedValue(field, r, answered);
            if (answered) return done(x);
        }
    }
    if (c && inCatalogue && field < c->GetFieldCount() && static_cast<size_t>(field) < c->FieldFlags.size()) {
        const CFieldDefBits bits = *c->GetFieldBits(field);
        const bool sums = c->GetMasterFieldSetting(field) != 0 && HasChildren();
        // A summary that shows no value, and the sum over the sub-tasks.
        if (sums && (bits & 0x8) != 0) return done(0);
        if (sums && (bits & 0x8000) == 0 && !IsNumberField(field) && !IsGroupRow && !IsProjectSummary)
            return done(GetSummedFieldValue(field));
    }
    if (field >= 0 && IsInIdList(field)) return done(SumActuals(field));

    // The effort block answers through its own sums only.
    for (int k = 0; k < 4; ++k) {
        const int offset = field - kBlockBases[k];
        if (offset < 0 || offset >= kBlockSize) continue;
        if (offset == 5) return done(GetDurationInUnit(static_cast<int64_t>(GetStoredBlockValue(field))));
        if (Plan.NumberAt(offset)) return done(GetStoredBlockValue(field));
        break;
    }
    if (field >= 237 && field <= 266) return done(Number[static_cast<size_t>(field - 237)].Value);
    if (field >= 431 && field <= 460) {
        if (c && c->GetMasterFieldSetting(field) != 0 && HasChildren()) return done(GetSummedFieldValue(field));
        return done(Number2[static_cast<size_t>(field - 431)].Value);
    }
    if (field >= 267 && field <= 330) return done((Bits.Value >> (field - 267)) & 1 ? 1.0 : 0.0);
    if (field >= 401 && field <= 420) return done(static_cast<double>(UserDates[static_cast<size_t>(field - 401)]));
    if (field >= 207 && field <= 236) return done(0);
    if (field >= 44 && field <= 49) {
        const CNumber* pct[6] = {&ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct};
        return done(pct[field - 44]->Value);
    }
    switch (field) {
        case 11: v = HasChildren() ? 1 : 0; break;
        case 12: v = Level + 1; break;
        case 20: v = BarType; break;
        case 21: v = BarSubRows; break;
        case 24: v = ALAP; break;
        case 42: v = GetDurationInUnit(FreeFloat.Seconds); break;
        case 43: v = GetDurationInUnit(TotalFloat.Seconds); break;
        case 333: v = PlaceType; break;
        case 351: v = Quotient100(Act.CostTask, Plan.CostTask); break;
        case 352: v = Quotient100(Act.IncomeTask, Plan.IncomeTask); break;
        case 361: v = DirectUnitCost.Value; break;
        case 429: v = Act.Finish == Plan.Finish ? 1 : 0; break;
        case 461: v = StartPos.Value; break;
        case 462: v = EndPos.Value; break;
        case 477: v = Type; break;
        case 493: v = CV.Value; break;
        case 494: v = CVI.Value; break;
        case 495: v = SV.Value; break;
        case 496: v = SVI.Value; break;
        case 497: v = BCWP.Value; break;
        case 498: v = BCWS.Value; break;
        case 502: v = static_cast<double>(WeekTasks.size()); break;
        case 507: v = 100.0 * GetPlanPct(); break;
        case 508: v = 100.0 * GetTgtPct(); break;
        case 509: v = GetActDurOnTimenow(); break;
        case 515: v = IgnoreHierStyle; break;
        case 487: {
            if (IsProjectSummary) {
                CProject* p = OwnerProject(this);
                v = p ? p->Tasks.GetSize() : 0;
            } else if (IsGroupRow) {
                // The project's tasks that carry the row's key.
                if (CProject* p = OwnerProject(this)) {
                    const int key = GetGroupingIndex();
                    int n = 0;
                    for (CBaseData* d : p->Tasks) n += d != this && IsRelatedTo(DataType::Task, d, key, 0) ? 1 : 0;
                    v = n;
                }
            } else {
                // The leaf tasks below this one.
                int n = 0;
                ForEachInPostOrder([&](CTask* t) {
                    if (t != this && t->IsLeaf()) ++n;
                });
                v = n;
            }
            break;
        }
        default: return CBaseHier::GetFieldValue(field, out);
    }
    return done(v);
}

}  // namespace lumora

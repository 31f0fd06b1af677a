// A task's numeric field values: the stored members by field number, the
// sums of summary tasks and the values of recorded actuals. Fields without a
// number of their own fall back to the common rule (the text read as a
// number).
#include <algorithm>
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/Values.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// First field of each value block: plan, actual, remaining, target, effort.
constexpr int kBlockBases[5] = {TaskField::EarlyStart, TaskField::ActStart, TaskField::RemStart, TaskField::TgtStart,
                                TaskField::EffortStart};
constexpr int kBlockSize = BASECALC::kFieldCount;

bool IsNumberField(int f) { return TaskField::IsNumber(f); }

// How deep redirected fields may chain within one evaluation.
constexpr int kMaxRedirectDepth = 32;
thread_local int s_redirectDepth = 0;

double Quotient100(double part, double whole) { return whole == 0 ? 0.0 : ValueOrZero(part * 100.0 / whole); }

}  // namespace

double CTask::GetStoredBlockValue(int field) {
    for (int k = 0; k < 5; ++k) {
        if (field < kBlockBases[k]) continue;
        const int offset = field - kBlockBases[k];
        if (offset < 0 || offset >= kBlockSize) continue;
        BASECALC scratch;
        const BASECALC& b = k == 0 ? Plan : k == 1 ? ReadAct() : k == 2 ? Rem : k == 3 ? Tgt() : ReadEffort(scratch);
        if (offset == 5) return static_cast<double>(k == 0 ? GetPlanDuration() : CapSeconds(b.Dur));
        const double* n = b.NumberAt(offset);
        return n ? *n : 0.0;
    }
    return 0.0;
}

TimeValue CTask::GetMappedDateValue(CBaseArray& c, int field, int m, bool& answered) {
    answered = true;
    if (c.GetMasterFieldSetting(field) != 0 && HasChildren()) return static_cast<TimeValue>(GetSummedFieldValue(field));
    if (m > TaskField::TopTaskBase) {
        CTask* top = this;
        for (int n = 0; top->ParentTask() && n <= (pArray ? pArray->GetSize() : 0); ++n) top = top->ParentTask();
        return top->GetDateValue(m - TaskField::TopTaskBase);
    }
    if (m > TaskField::ParentBase && ParentTask()) return ParentTask()->GetDateValue(m - TaskField::ParentBase);
    if (m > TaskField::PlaceBase && GetPlace()) return GetPlace()->GetDateValue(m - TaskField::PlaceBase);
    if (m > TaskField::TaskPoolBase && TaskPool) return TaskPool->GetDateValue(m - TaskField::TaskPoolBase);
    if (m > TaskField::ProjectBase && OwnerProject(this)) return OwnerProject(this)->GetDateValue(m - TaskField::ProjectBase);
    answered = false;
    return 0;
}

TimeValue CTask::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    if (CBaseArray* tc = GetTextCollection(); tc && field >= 0 && field < tc->GetFieldCount()) {
        if (const int m = tc->GetOrderIndex(field); m >= 0) {
            bool answered = false;
            t = GetMappedDateValue(*tc, field, m, answered);
            if (answered) {
                if (out) *out = t;
                return t;
            }
            t = 0;
        }
    }
    if (CBaseArray* tc = GetTextCollection(); tc && field >= 0 && field < tc->GetFieldCount()) {
        bool answered = false;
        t = GetConditionalDateValue(*tc, field, answered);
        if (answered) {
            if (out) *out = t;
            return t;
        }
    }
    CBaseArray* c = GetFieldCollection();
    if (c && field >= 0 && field < c->GetFieldCount() && static_cast<size_t>(field) < c->FieldFlags.size() &&
        (*c->GetFieldBits(field) & FieldBit::Date) != 0 && c->GetMasterFieldSetting(field) != 0 && HasChildren()) {
        // A summary shows no date of a summed date field.
        if (out) *out = 0;
        return 0;
    }
    if (c && GetFormulaFieldDate(*c, field, t)) {
        if (out) *out = t;
        return t;
    }
    t = 0;
    const BASECALC* blocks[4] = {&Plan, &ReadAct(), &Rem, &Tgt()};
    for (int k = 0; k < 4; ++k) {
        if (field < kBlockBases[k]) continue;
        const int offset = field - kBlockBases[k];
        if (offset == 0) t = blocks[k]->Start;
        else if (offset == 1) t = blocks[k]->Finish;
        else if (offset == 5) t = k == 0 ? GetPlanDuration() : CapSeconds(blocks[k]->Dur);
        else continue;
        if (out) *out = t;
        return t;
    }
    switch (field) {
        case TaskField::LateStart: t = LateStart; break;
        case TaskField::LateFinish: t = LateFinish; break;
        case TaskField::MustStart: t = std::max<TimeValue>(GetMustStart(false), 0); break;
        case TaskField::MustFinish: t = GetMustFinish(); break;
        case TaskField::StartNoEarlier: t = StartNoEarlier; break;
        case TaskField::StartNoLater: t = StartNoLater; break;
        case TaskField::FinishNoEarlier: t = FinishNoEarlier; break;
        case TaskField::FinishNoLater: t = FinishNoLater; break;
        case TaskField::StartAlarm: t = StartAlarm; break;
        case TaskField::FinishAlarm: t = FinishAlarm; break;
        case TaskField::ActMoment: t = ActMoment; break;
        default:
            if (TaskField::IsUserDate(field)) {
                t = Extra().UserDates[static_cast<size_t>(field - TaskField::Start1)];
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
    if (r > TaskField::TopTaskBase) {
        CTask* top = this;
        for (int n = 0; top->ParentTask() && n <= (pArray ? pArray->GetSize() : 0); ++n) top = top->ParentTask();
        return top->GetFieldValue(r - TaskField::TopTaskBase);
    }
    if (r > TaskField::ParentBase && ParentTask()) return ParentTask()->GetFieldValue(r - TaskField::ParentBase);
    if (r > TaskField::PlaceBase) {
        if (CPlace* p = GetPlace()) return p->GetFieldValue(r - TaskField::PlaceBase);
    }
    if (r > TaskField::TaskPoolBase && TaskPool) return TaskPool->GetFieldValue(r - TaskField::TaskPoolBase);
    if (r > TaskField::ProjectBase) {
        if (CProject* p = OwnerProject(this)) return p->GetFieldValue(r - TaskField::ProjectBase);
    }
    if (TextMode->Numeric) {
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
    CBaseArray* tc = GetTextCollection();
    if (tc && inCatalogue && field < tc->GetFieldCount() && tc->HasFieldConditions(field)) {
        double x = 0;
        bool isFormula = false, hasValue = false;
        if (EvaluateConditionalValue(*tc, field, std::clamp(tc->GetFieldDecimals(field) & 0xFF, 0, 16), nullptr, x,
                                     isFormula, &hasValue) &&
            hasValue)
            return done(x);
    }
    if (c && inCatalogue && field < c->GetFieldCount() && static_cast<size_t>(field) < c->FieldFlags.size()) {
        const CFieldDefBits bits = *c->GetFieldBits(field);
        const bool sums = c->GetMasterFieldSetting(field) != 0 && HasChildren();
        // A summary that shows no value, and the sum over the sub-tasks.
        if (sums && (bits & 0x8) != 0) return done(0);
        const bool calculated = !FormulasOff && c->HasFieldText(field);
        if (sums && (bits & 0x8000) == 0 && !calculated && !IsNumberField(field) && !IsGroupRow && !IsProjectSummary)
            return done(GetSummedFieldValue(field));
    }
    if (tc && inCatalogue && tc->HasFieldText(field)) {
        double x = 0;
        if (EvaluateFormulaField(*tc, field, std::clamp(tc->GetFieldDecimals(field) & 0xFF, 0, 16), nullptr, x))
            return done(x);
    }
    if (field >= 0 && IsInIdList(field)) return done(SumActuals(field));

    // The effort block answers through its own sums only.
    for (int k = 0; k < 4; ++k) {
        if (field < kBlockBases[k]) continue;
        const int offset = field - kBlockBases[k];
        if (offset < 0 || offset >= kBlockSize) continue;
        if (offset == 5) return done(GetDurationInUnit(static_cast<int64_t>(GetStoredBlockValue(field))));
        if (Plan.NumberAt(offset)) return done(GetStoredBlockValue(field));
        break;
    }
    if (TaskField::IsNumberLow(field))
        return done(Extra().Number[static_cast<size_t>(field - TaskField::Number1)].Value);
    if (TaskField::IsNumberHigh(field)) {
        if (c && c->GetMasterFieldSetting(field) != 0 && HasChildren()) return done(GetSummedFieldValue(field));
        return done(Extra().Number2[static_cast<size_t>(field - TaskField::Number31)].Value);
    }
    if (TaskField::IsBool(field)) return done((Bits.Value >> (field - TaskField::Bool1)) & 1 ? 1.0 : 0.0);
    if (TaskField::IsUserDate(field))
        return done(static_cast<double>(Extra().UserDates[static_cast<size_t>(field - TaskField::Start1)]));
    if (TaskField::IsText(field)) return done(0);
    if (field >= TaskField::ActDurPct && field <= TaskField::ActAmountPct) {
        const CNumber* pct[6] = {&ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct};
        return done(pct[field - 44]->Value);
    }
    switch (field) {
        case TaskField::IsMaster: v = HasChildren() ? 1 : 0; break;
        case TaskField::HierLevel: v = Level + 1; break;
        case TaskField::BarType: v = BarType; break;
        case TaskField::BarSubRows: v = BarSubRows; break;
        case TaskField::ALAP: v = ALAP; break;
        case TaskField::FreeFloat: v = GetDurationInUnit(FreeFloat.Seconds); break;
        case TaskField::TotalFloat: v = GetDurationInUnit(TotalFloat.Seconds); break;
        case TaskField::PlaceType: v = PlaceType; break;
        case TaskField::ActTaskCostPct: v = Quotient100(ReadAct().CostTask, Plan.CostTask); break;
        case TaskField::ActTaskIncomePct: v = Quotient100(ReadAct().IncomeTask, Plan.IncomeTask); break;
        case TaskField::DirectUnitCost: v = DirectUnitCost.Value; break;
        case TaskField::Finished: v = ReadAct().Finish == Plan.Finish ? 1 : 0; break;
        case TaskField::StartPos: v = StartPos.Value; break;
        case TaskField::EndPos: v = EndPos.Value; break;
        case TaskField::Type: v = Type; break;
        case TaskField::CV: v = Earned().CV.Value; break;
        case TaskField::CVI: v = Earned().CVI.Value; break;
        case TaskField::SV: v = Earned().SV.Value; break;
        case TaskField::SVI: v = Earned().SVI.Value; break;
        case TaskField::BCWP: v = Earned().BCWP.Value; break;
        case TaskField::BCWS: v = Earned().BCWS.Value; break;
        case TaskField::WeekTasks: v = static_cast<double>(WeekTasks.size()); break;
        case TaskField::PlanPct: v = 100.0 * GetPlanPct(); break;
        case TaskField::TgtPct: v = 100.0 * GetTgtPct(); break;
        case TaskField::ActDurOnTimenow: v = GetActDurOnTimenow(); break;
        case TaskField::IgnoreHierStyle: v = IgnoreHierStyle; break;
        case TaskField::Tasks: {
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

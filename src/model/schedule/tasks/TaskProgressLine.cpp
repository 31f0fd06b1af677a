// Where a task's row meets the progress line for a status time: by its own
// rule (ProgLine), by the kind of progress measured on the plan, or on the
// target. Readers only: a finished task's progress moment is its actual
// finish, which progress entry keeps, so nothing here writes the task.
#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/ProgressMeasure.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/calendars/WorkTime.h"
#include "model/core/ScalarValue.h"
#include "model/core/Time.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }

// The progress moment as progress entry keeps it: the actual finish of a
// finished task.
TimeValue MomentOf(const CTask& t) { return t.ReadAct().Finish >= 1 ? t.ReadAct().Finish : t.ActMoment; }

TimeValue WorkPoint(CCalendar* cal, TimeValue start, double pct, int64_t whole) {
    return AddWork(cal, start, static_cast<int64_t>(std::trunc(pct * static_cast<double>(whole) / 100.0)));
}

// The plan value and percentage of a measure of progress.
double PlanValueOf(const CTask& t, int kind) {
    switch (kind) {
        case ProgressMeasure::Amount: return V0(t.Plan.Amount);
        case ProgressMeasure::Hours: return V0(t.Plan.Hour);
        case ProgressMeasure::Cost: return V0(t.Plan.CostAll);
        case ProgressMeasure::Income: return V0(t.Plan.IncomeAll);
        default: return 1.0;
    }
}

double PercentOf(const CTask& t, int kind) {
    switch (kind) {
        case ProgressMeasure::Amount: return V0(t.ActAmountPct.Value);
        case ProgressMeasure::Duration: return V0(t.ActDurPct.Value);
        case ProgressMeasure::Hours: return V0(t.ActHourPct.Value);
        case ProgressMeasure::Cost: return V0(t.ActCostPct.Value);
        case ProgressMeasure::Income: return V0(t.ActIncomePct.Value);
        default: return 0.0;
    }
}

// The leaves of the sub-tree in pre-order.
template <class F>
void ForEachLeaf(CTask& t, F f) {
    std::vector<CTask*> work{&t};
    while (!work.empty()) {
        CTask* n = work.back();
        work.pop_back();
        if (n->IsLeaf()) {
            if (n != &t) f(n);
            continue;
        }
        std::vector<CTask*> children;
        n->ForEachChild([&](CTask* c) { children.push_back(c); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back(*it);
    }
}

}  // namespace

TimeValue CTask::GetProgressLineTime(TimeValue& out, TimeValue t) {
    CProject* project = OwnerProject(this);
    switch (ProgLine) {
        case 2: return out = TIME::Now();
        case 3:
            if (project) return out = project->StatusTime;
            break;
        case 4: {
            CBaseArray* fields = GetFieldArray();
            const bool summed = fields && fields->GetMasterFieldSetting(TaskField::PlanDur) != 0 &&
                                fields->GetMasterFieldSetting(TaskField::ActDur) != 0;
            CCalendar* cal = GetCalendar();
            int64_t d = GetPlanDuration();
            if (HasChildren() && !summed) d = WorkBetween(cal, GetStart(false), GetFinish());
            return out = WorkPoint(cal, ReadAct().Start, V0(ActDurPct.Value), d);
        }
        case 5: return out = GetStart(false);
        case 6: return out = GetFinish();
        default: break;
    }
    if (IsLeaf()) return out = t;
    const bool earliest = ProgLine == 0 || ProgLine == 3;
    TimeValue m = 0, s = 0, f = 0, own = 0;
    ForEachLeaf(*this, [&](CTask* leaf) {
        // Leaves finished by the status time leave the line alone.
        if (leaf->ReadAct().Finish >= 1 && leaf->ReadAct().Finish <= t) return;
        TimeValue r = 0;
        leaf->GetProgressLineTime(r, t);
        const TimeValue moment = MomentOf(*leaf);
        if (leaf->ReadAct().Finish >= 1) {
            f = std::max(f, leaf->ReadAct().Finish);
            return;
        }
        if (earliest) {
            if (moment > 0 && (m == 0 || moment < m)) m = moment;
            if (moment <= 0 && (s == 0 || leaf->Plan.Start < s)) s = leaf->Plan.Start;
        } else {
            if (moment > 0 && moment > m) m = moment;
            if (r > own) own = r;
        }
    });
    if (earliest) {
        if (m > 0) return out = s > 0 ? std::min(m, s) : m;
        if (f > 0) return out = s > 0 ? std::min(f, s) : f;
        return out = (s == 0 || s > t) ? t : s;
    }
    if (m > 0) return out = m;
    if (f > 0) return out = f;
    return out = own > 0 ? own : t;
}

TimeValue& CTask::GetProgressPoint(TimeValue& out, TimeValue t, int kind, int previous) {
    CProject* project = OwnerProject(this);
    // The task's own rule.
    if (ProgLine >= 2 && ProgLine <= 16) {
        switch (ProgLine) {
            case 2: out = TIME::Now(); break;
            case 3: out = project ? project->StatusTime : t; break;
            case 4:
            case 5:
            case 6: GetProgressLineTime(out, t); break;
            default: out = Extra().UserDates[static_cast<size_t>(ProgLine - 7)]; break;
        }
        return out;
    }
    if (previous) return out = PrevProgress > 0 ? PrevProgress : t;
    // Supplies stand for the progress of a task not yet started.
    if (!Supplies.empty() && ReadAct().Start < 1) {
        TimeValue lastDone = 0, firstOpen = 0;
        for (CBaseData* d : Supplies) {
            auto* s = dynamic_cast<CSupply*>(d);
            if (!s) continue;
            if (s->Finished) lastDone = std::max(lastDone, s->Date);
            else if (firstOpen == 0 || s->Date < firstOpen) firstOpen = s->Date;
        }
        if (lastDone > 0) return out = lastDone;
        if (firstOpen > 0) return out = firstOpen;
    }
    const TimeValue start = GetStart(false), finish = GetFinish();
    if (kind != 0 && kind != 2) {
        if (PlanValueOf(*this, kind) == 0) return out = 0;
        const double p = PercentOf(*this, kind);
        if (p == 0) return out = std::min(start, t);
        if (p >= 100 || p < 0) return out = std::max(finish, t);
        CCalendar* cal = GetCalendar();
        const int64_t d = HasChildren() ? WorkBetween(cal, start, finish) : GetPlanDuration();
        return out = WorkPoint(cal, start, p, d);
    }
    if (HasChildren() && !IsSkippedKind()) {
        GetProgressLineTime(out, t);
        return out;
    }
    if (ReadAct().Finish >= 1) return out = std::max(ReadAct().Finish, t);
    if (ReadAct().Start < 1) return out = std::min(Plan.Start, t);
    return out = ActMoment > 0 ? ActMoment : t;
}

TimeValue& CTask::GetTargetPoint(TimeValue& out, TimeValue t, int kind, int mode) {
    if (Tgt().Start < 1) return out = 0;
    if ((kind == 1 || kind == 3 || kind == 4 || kind == 5) && PlanValueOf(*this, kind) == 0) return out = 0;
    if (mode > 0) return out = PrevProgress > 0 ? PrevProgress : t;
    if (kind != 0) {
        const double p = PercentOf(*this, kind);
        if (p > 0 && p < 100) return out = WorkPoint(GetCalendar(), Tgt().Start, p, CapSeconds(Tgt().Dur));
        if (p == 0) return out = std::min(Tgt().Start, t);
        return out = std::max(Tgt().Finish, t);
    }
    if (HasChildren()) {
        GetProgressLineTime(out, t);
        return out;
    }
    if (ReadAct().Finish >= 1) return out = std::max(ReadAct().Finish, t);
    if (ReadAct().Start < 1) return out = std::min(Tgt().Start, t);
    return out = ActMoment > 0 ? ActMoment : t;
}

void CTask::GetStyle(CStyleRecord& record, int direction) {
    CBaseHier::GetStyle(record, direction);
    if (direction != 0) {
        record.BarType = BarType;
        record.PlaceType = PlaceType;
        record.StyleFlag = BarSubRows != 0;
        record.BarText = BarText != 0;
        record.PlaceText = PlaceText;
        record.Symbol = Extra().Symbol;
        return;
    }
    if (record.BarType >= 0) BarType = record.BarType;
    if (record.PlaceType >= 0) PlaceType = record.PlaceType;
    BarSubRows = record.StyleFlag ? 1 : 0;
    BarText = record.BarText ? 1 : 0;
    PlaceText = record.PlaceText;
    ExtraForWrite().Symbol.Shape = record.Symbol.Shape;
    ExtraForWrite().Symbol.Color = record.Symbol.Color;
    ExtraForWrite().Symbol.LineWidth = record.Symbol.LineWidth;
    ExtraForWrite().Symbol.Size = record.Symbol.Size;
}

}  // namespace lumora

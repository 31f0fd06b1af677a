// The pole spaces of a linear place and the roll-up of the values of the
// tasks on the places up the place tree.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/core/ScalarValue.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "model/core/TextUtil.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

// Whole within the rounding of the divisions that produce it.
bool IsWhole(double x) { return std::fabs(x - std::round(x)) <= 1e-9 * std::max(1.0, std::fabs(x)); }

double Finite(double v) { return std::isfinite(v) ? ScalarValueOrZero(v) : 0.0; }

int64_t WorkTime(CCalendar* cal, TimeValue from, TimeValue to) { return cal ? cal->GetWorkTime(from, to) : to - from; }

TimeValue SubtractWork(CCalendar* cal, TimeValue finish, int64_t seconds) {
    return cal ? cal->SubtractWorkTime(finish, seconds) : finish - seconds;
}

int64_t Clamp(int64_t seconds) { return std::clamp<int64_t>(seconds, 0, MaxDuration); }

// to[k] += from[k] for n numbers, no value counting as 0; the two runs of
// numbers lie in different objects, so the loop goes two at a time.
void AddNumbers(CNumber* __restrict to, const CNumber* __restrict from, int n) {
#pragma GCC unroll 16
    for (int k = 0; k < n; ++k) to[k].Value += ValueOrZero(from[k].Value);
}

double Pct(double part, double whole) { return whole != 0 ? ScalarValueOrZero(100.0 * part / whole) : 0.0; }

// The duration percentage: 100 when both are 0 or the actual exceeds the
// planned, else the ratio (0 for no plan).
double DurationPct(int64_t actual, int64_t planned) {
    if ((actual == 0 && planned == 0) || actual > planned) return 100.0;
    return planned == 0 ? 0.0 : 100.0 * static_cast<double>(actual) / static_cast<double>(planned);
}

}  // namespace

// --- Pole spaces ---

void CPlace::BuildPoleSpaces() {
    PoleSpace.RemoveAll();
    if (PoleSpace.FieldFlags.empty() && (!PoleSteps.empty() || StartPos.Value != EndPos.Value)) PoleSpace.InitFieldDefs();
    CVexoDocBase* doc = GetDoc();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    PoleSpace.Project = project ? project : (pArray ? static_cast<CProject*>(pArray->Project) : nullptr);
    int built = 0;
    auto add = [this, &built](double s, double e) {
        auto* space = static_cast<CPoleSpace*>(PoleSpace.NewElement());
        space->Code = Code;
        space->Name = Name;
        space->Place = this;
        space->StartPos.Value = s;
        space->EndPos.Value = e;
        space->Id = ++built;
        PoleSpace.Add(space);
    };

    if (!PoleSteps.empty()) {
        std::vector<std::wstring> entries;
        if (PoleSteps.find(L';') == std::wstring::npos) {
            entries.push_back(PoleSteps);
        } else {
            size_t start = 0;
            for (size_t k = 0; k <= PoleSteps.size(); ++k) {
                if (k < PoleSteps.size() && PoleSteps[k] != L';') continue;
                if (k > start) entries.push_back(PoleSteps.substr(start, k - start));
                start = k + 1;
            }
        }
        // Spaces need two poles; a list of separators only gives none and
        // leaves the step as it was.
        const size_t n = entries.size();
        if (n < 2) return;
        PoleSpace.Reserve(static_cast<int>(std::min<size_t>(n - 1, kMaxPoleSpaces)));
        for (size_t i = 0; i + 1 < n && built < kMaxPoleSpaces; ++i)
            add(Finite(TextToDouble(entries[i])), Finite(TextToDouble(entries[i + 1])));
        PoleStep.Value = Finite((ScalarValueOrZero(EndPos.Value) - ScalarValueOrZero(StartPos.Value)) / static_cast<double>(n));
        return;
    }

    const double a = Finite(StartPos.Value);
    const double b = Finite(EndPos.Value);
    if (!std::isfinite(PoleStep.Value)) PoleStep.Value = 0;
    if (PoleStep.Value == 0 && a != b) PoleStep.Value = std::fabs(a - b) / 10.0;
    const double stepValue = std::fabs(PoleStep.Value);
    const double range = std::fabs(b - a);
    if (range == 0) return;
    double s = stepValue != 0 ? stepValue : range;
    // A step so small that the range would hold more spaces than the bound
    // is widened to the bound; the poles then no longer stand on multiples.
    const bool widened = range / s > kMaxPoleSpaces;
    if (widened) s = range / kMaxPoleSpaces;
    const bool whole = stepValue != 0 && IsWhole(range / stepValue);
    const bool leading = !widened && !whole && stepValue != 0 && !IsWhole(a / stepValue);
    const double eps = s * 1e-9;
    PoleSpace.Reserve(static_cast<int>(std::min(range / s + 2.0, static_cast<double>(kMaxPoleSpaces) + 1)));

    double p = a;
    if (b >= a) {
        if (leading) {
            const double next = std::min((std::floor(a / stepValue) + 1.0) * stepValue, b);
            add(a, next);
            p = next;
        }
        const double base = p;
        for (int k = 1; p < b - eps && built <= kMaxPoleSpaces; ++k) {
            double q = base + k * s;
            if (q >= b - eps) q = b;
            add(p, q);
            p = q;
        }
    } else {
        if (leading) {
            const double next = std::max(std::floor(a / stepValue) * stepValue, b);
            add(a, next);
            p = next;
        }
        const double base = p;
        for (int k = 1; p > b + eps && built <= kMaxPoleSpaces; ++k) {
            double q = base - k * s;
            if (q <= b + eps) q = b;
            add(p, q);
            p = q;
        }
    }
}

bool CPlace::HasSplitSizes() const {
    if (!PoleSteps.empty()) return true;
    const double step = PoleStep.Value;
    return std::isfinite(step) && step != 0 && Finite(StartPos.Value) != Finite(EndPos.Value);
}

void CPlace::BuildSplitList() {
    if (PoleSpace.GetSize() == 0) BuildPoleSpaces();
}

double CPlace::GetPolePos(int pole) const {
    const int n = PoleSpace.GetSize();
    if (n == 0) return 0.0;
    if (pole == 0) return PoleSpace.GetSpace(0)->StartPos.Value;
    if (pole == n) return PoleSpace.GetSpace(n - 1)->EndPos.Value;
    if (pole > 0 && pole < n) return PoleSpace.GetSpace(pole)->StartPos.Value;
    return 0.0;
}

void CPlace::AddPoleShare(double taskStart, double taskEnd, double quantity, CNumber CPoleSpace::*sum) {
    const double lo = std::min(taskStart, taskEnd), hi = std::max(taskStart, taskEnd);
    const double length = hi - lo;
    if (!(length > 0) || !std::isfinite(length)) return;
    const double q = ScalarValueOrZero(quantity);
    for (int i = 0; i < PoleSpace.GetSize(); ++i) {
        CPoleSpace* space = PoleSpace.GetSpace(i);
        const double s = space->Low(), e = space->High();
        if (s <= hi && lo <= e) (space->*sum).Value += (std::min(e, hi) - std::max(s, lo)) * q / length;
    }
}

// --- Roll-up ---

void CPlace::AddTaskValues(CTask* task, unsigned zeroParts) {
    if (!task) return;
    // The leaf rule: a summary task counts for a field only when its list
    // does not sum that field from the sub-tasks.
    const bool leaf = task->IsLeaf();
    CBaseArray* tasks = task->pArray;
    auto counts = [leaf, tasks](int field) { return leaf || !tasks || tasks->GetMasterFieldSetting(field) == 0; };
    const double a = ScalarValueOrZero(task->StartPos.Value), b = ScalarValueOrZero(task->EndPos.Value);
    const bool ranged = leaf && a != b;
    // A task without a target block adds zeros to a target block still at
    // zero, which leaves it at zero: its sums, duration and rates are skipped.
    const bool targets = task->HasTgt() || !Tgt.IsZero();

    if (EqualsNoCase(task->Extra().Unit, Unit)) {
        if (counts(53)) {
            Plan.Amount += ScalarValueOrZero(task->Plan.Amount);
            if (ranged) AddPoleShare(a, b, task->Plan.Amount, &CPoleSpace::PlanAmount);
        }
        if (counts(92)) {
            Act.Amount += ScalarValueOrZero(task->ReadAct().Amount);
            if (ranged) AddPoleShare(a, b, task->ReadAct().Amount, &CPoleSpace::ActAmount);
        }
        if (counts(131)) Rem.Amount += ScalarValueOrZero(task->Rem.Amount);
        if (targets && counts(170)) Tgt.Amount += ScalarValueOrZero(task->Tgt().Amount);
    }
    auto parts = [zeroParts](unsigned bit, const BASECALC& b) -> const BASECALC& { return zeroParts & bit ? BASECALC::Zero() : b; };
    Plan.AccumulateTotals(parts(1, task->Plan));
    const int durationFields[4] = {56, 95, 134, 173};
    BASECALC* own[4] = {&Plan, &Act, &Rem, &Tgt};
    const BASECALC* theirs[4] = {&task->Plan, &task->ReadAct(), &task->Rem, &task->Tgt()};
    for (int k = 0; k < (targets ? 4 : 3); ++k) {
        if (counts(durationFields[k])) own[k]->Dur = Clamp(Clamp(own[k]->Dur) + Clamp(theirs[k]->Dur));
    }
    const std::pair<BASECALC*, const BASECALC*> rest[3] = {{&Act, &parts(2, task->ReadAct())}, {&Tgt, &task->Tgt()}, {&Rem, &parts(4, task->Rem)}};
    for (const auto& [mine, its] : rest) {
        if (mine == &Tgt && !targets) continue;
        mine->AccumulateTotals(*its);
        mine->UpdateDayCapac();
        mine->UpdateHourCapac();
    }

    // Hours of the assignments whose hours are summed to the task.
    bool anyAssignment = false;
    const int cap = task->pArray && task->pArray->Project ? task->pArray->Project->Assignments.GetSize() + 1 : (1 << 30);
    int n = 0;
    for (CRes* r = task->FirstRes; r && n < cap; r = static_cast<CRes*>(r->NextSibling()), ++n) {
        anyAssignment = true;
        if (r->CalcHours != HourMode::SumHoursToTask) continue;
        Plan.Hour += ScalarValueOrZero(r->Plan.Hour);
        Act.Hour += ScalarValueOrZero(r->Act.Hour);
        Rem.Hour += ScalarValueOrZero(r->Rem.Hour);
        Tgt.Hour += ScalarValueOrZero(r->Tgt.Hour);
    }
    if (anyAssignment && ranged) {
        AddPoleShare(a, b, task->Plan.Hour, &CPoleSpace::PlanHour);
        AddPoleShare(a, b, task->ReadAct().Hour, &CPoleSpace::ActHour);
    }

    const TimeValue es = task->Plan.Start, ef = task->Plan.Finish;
    if (es >= 1 && (Plan.Start == 0 || es < Plan.Start)) Plan.Start = es;
    if (ef > Plan.Finish) Plan.Finish = ef;
    const TimeValue as = task->ReadAct().Start, af = task->ReadAct().Finish;
    if (as >= 1 && (Act.Start == 0 || as < Act.Start)) Act.Start = as;
    if (af > Act.Finish) Act.Finish = af;

    if (af != 0) task->ActMoment = af;
    const TimeValue moment = af != 0 ? af : task->ActMoment;
    if (moment > ActMoment) {
        ActMoment = moment;
        CCalendar* cal = GetCalendar();
        if (Act.Start == 0) Act.Dur = 0;
        else if (Act.Finish != 0) Act.Dur = Clamp(WorkTime(cal, Act.Start, Act.Finish));
        else if (ActMoment >= 1) Act.Dur = Clamp(WorkTime(cal, Act.Start, ActMoment));
        else Act.Dur = 0;
    }

    if (leaf) {
        AddNumbers(&Number[0], &task->Extra().Number[0], kTaskUserFields);
        AddNumbers(&Number[kTaskUserFields], &task->Extra().Number2[0], kTaskUserFields);
    } else {
        for (int k = 1; k <= 30; ++k) {
            if (!counts(236 + k)) continue;
            Number[static_cast<size_t>(k - 1)].Value +=
                ScalarValueOrZero(task->Extra().Number[static_cast<size_t>(k - 1)].Value);
            Number[static_cast<size_t>(29 + k)].Value +=
                ScalarValueOrZero(task->Extra().Number2[static_cast<size_t>(k - 1)].Value);
        }
    }
    for (BASECALC* blk : own) blk->Profit = ScalarValueOrZero(blk->IncomeAll - blk->CostAll);
    CommCost.Value += ScalarValueOrZero(task->CommCost.Value);
    const TimeValue start = task->GetStart();
    if (start >= 1 && (TaskStart == 0 || TaskStart > start)) TaskStart = start;
    const TimeValue finish = task->GetFinish();
    if (TaskFinish == 0 || TaskFinish < finish) TaskFinish = finish;
}

// AddTaskValues updates the capacities of the other three blocks itself, and
// a second update of unchanged sums changes nothing. The plan block's keep
// the last rate while its sums give none, and the commission share is set
// only while the cost is not 0: both follow each task. The other
// percentages follow from the final sums and are computed once.
void CPlace::AddedTaskRates() {
    if (Plan.CostAll != 0) CommCostPct.Value = Pct(CommCost.Value, Plan.CostAll);
    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();
}

void CPlace::UpdateRates() {
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) {
        b->UpdateDayCapac();
        b->UpdateHourCapac();
    }
}

void CPlace::ClearValues() {
    for (CNumber& n : Number) n.Value = 0;
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) b->Clear(true);
    // The progress moment is the latest of this run's tasks, as the actual
    // dates are: kept, it would outlive a progress that was taken back.
    ActMoment = 0;
    CommCost.Value = 0;
    TaskStart = 0;
    TaskFinish = 0;
    for (int i = 0; i < PoleSpace.GetSize(); ++i) {
        CPoleSpace* space = PoleSpace.GetSpace(i);
        space->PlanAmount.Value = 0;
        space->ActAmount.Value = 0;
        space->PlanHour.Value = 0;
        space->ActHour.Value = 0;
    }
}

void CPlace::AddChildValues(CPlace* child) {
    if (!child) return;
    Plan.Amount += child->Plan.Amount;
    Act.Amount += child->Act.Amount;
    Rem.Amount += child->Rem.Amount;
    Tgt.Amount += child->Tgt.Amount;
    BASECALC* own[] = {&Plan, &Act, &Rem, &Tgt};
    const BASECALC* theirs[] = {&child->Plan, &child->Act, &child->Rem, &child->Tgt};
    // The planned and actual dates of a place with sub-places are those that
    // RollUpDates gives it (an actual finish only when every sub-place has
    // one, a planned finish that follows the actual finish); adding the
    // blocks must not widen them again.
    const TimeValue dates[4] = {Plan.Start, Plan.Finish, Act.Start, Act.Finish};
    for (int k = 0; k < 4; ++k) {
        BASECALC& b = *own[k];
        b.AddValues(*theirs[k]);
        // What the sub-places' resources cost is the parent's own cost.
        b.CostTask += b.CostRes;
        b.CostRes = 0;
        b.IncomeTask += b.IncomeRes;
        b.IncomeRes = 0;
    }
    Plan.Start = dates[0];
    Plan.Finish = dates[1];
    Act.Start = dates[2];
    Act.Finish = dates[3];
    for (int k = 0; k < kNumbers; ++k) Number[k].Value += ScalarValueOrZero(child->Number[k].Value);
    CommCost.Value += ScalarValueOrZero(child->CommCost.Value);
    const TimeValue start = child->GetStart();
    if (start >= 1 && (TaskStart == 0 || TaskStart > start)) TaskStart = start;
    const TimeValue finish = child->GetFinish();
    if (TaskFinish == 0 || TaskFinish < finish) TaskFinish = finish;
}

bool CPlace::RollUp() {
    // Post-order over the subtree with an explicit stack: a place's dates
    // first, then each sub-place rolled up and added, then its rates.
    struct Frame {
        CPlace* place;
        CPlace* next;  // the next sub-place to roll up
    };
    std::vector<Frame> stack;
    auto enter = [&stack](CPlace* p) {
        CPlace* first = nullptr;
        if (p->HasSubPlaces()) {
            p->RollUpDates();
            first = static_cast<CPlace*>(p->FirstChild);
        }
        stack.push_back({p, first});
    };
    enter(this);
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    size_t entered = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next && entered <= cap) {
            CPlace* child = f.next;
            f.next = static_cast<CPlace*>(child->NextSibling());
            ++entered;
            enter(child);
            continue;
        }
        CPlace* done = f.place;
        done->UpdateRates();
        done->CalcPercentages();
        stack.pop_back();
        if (!stack.empty()) stack.back().place->AddChildValues(done);
    }
    return true;
}

bool CPlace::RollUpOwnDates() {
    constexpr TimeValue kNone = OpenEndTime - 1;
    TimeValue earliest = kNone, latest = 0;
    TimeValue earliestAct = kNone, latestActFinish = 0, latestMoment = 0;
    bool anyActStart = false, allActFinish = true, anyMoment = false;
    int64_t sumAct = 0, sumPlan = 0;
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    size_t seen = 0;
    for (CPlace* c = static_cast<CPlace*>(FirstChild); c && seen < cap; c = static_cast<CPlace*>(c->NextSibling()), ++seen) {
        if (c->Plan.Start != 0 && c->Plan.Start < earliest) earliest = c->Plan.Start;
        if (c->Plan.Finish > latest) latest = c->Plan.Finish;
        if (c->Act.Start != 0) {
            anyActStart = true;
            if (c->Act.Start < earliestAct) earliestAct = c->Act.Start;
        }
        if (c->Act.Finish != 0) latestActFinish = std::max(latestActFinish, c->Act.Finish);
        else allActFinish = false;
        if (c->ActMoment != 0) {
            anyMoment = true;
            latestMoment = std::max(latestMoment, c->ActMoment);
        }
        sumAct = Clamp(sumAct + Clamp(c->Act.Dur));
        sumPlan = Clamp(sumPlan + Clamp(c->Plan.Dur));
    }
    TimeValue newActStart = 0, newMoment = 0, newActFinish = 0;
    if (anyActStart) {
        newActStart = earliestAct;
        if (anyMoment) {
            newMoment = latestMoment;
            if (allActFinish) newActFinish = latestActFinish;
        }
    }
    // What the parent reads of this place; it follows only when that changed.
    const TimeValue before[6] = {Plan.Start, Plan.Finish, Act.Start, Act.Finish, ActMoment, Plan.Dur};
    const int64_t actBefore = Act.Dur;
    if (earliest != kNone && earliest != Plan.Start) Plan.Start = earliest;
    if (latest != 0 && latest != Plan.Finish) Plan.Finish = Act.Finish != 0 ? Act.Finish : latest;
    CCalendar* cal = GetCalendar();
    // A duration needs both ends; from "no date" it would count from 1970.
    Plan.Dur = Plan.Start != 0 && Plan.Finish != 0 ? Clamp(WorkTime(cal, Plan.Start, Plan.Finish)) : 0;
    if (newActStart != Act.Start) {
        if (newActStart == 0) SetActStart(0);
        else Act.Start = newActStart;
    }
    Act.Finish = newActFinish;
    ActMoment = newMoment;
    ActDurPct.Value = DurationPct(sumAct, sumPlan);
    Act.Dur = Clamp(static_cast<int64_t>(static_cast<double>(Plan.Dur) * ActDurPct.Value / 100.0));
    UpdateBackwardStart();
    const TimeValue after[6] = {Plan.Start, Plan.Finish, Act.Start, Act.Finish, ActMoment, Plan.Dur};
    return !std::equal(std::begin(before), std::end(before), std::begin(after)) || Act.Dur != actBefore;
}

void CPlace::RollUpDates(bool) {
    // A change of what the parent reads moves on to the parent, up to the
    // top; an unchanged place leaves its ancestors as they are.
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    size_t steps = 0;
    for (CPlace* p = this; p && steps <= cap; ++steps) {
        if (!p->HasSubPlaces() || !p->RollUpOwnDates()) break;
        p = p->ParentPlace();
    }
}

void CPlace::CalcPercentages() {
    ActDurPct.Value = ScalarValueOrZero(DurationPct(Clamp(Act.Dur), Clamp(Plan.Dur)));
    ActCostPct.Value = Pct(Act.CostAll, Plan.CostAll);
    ActIncomePct.Value = Pct(Act.IncomeAll, Plan.IncomeAll);
    ActProfitPct.Value = Pct(Act.Profit, Plan.Profit);
    ActHourPct.Value = Pct(Act.Hour, Plan.Hour);
    ActAmountPct.Value = Pct(Act.Amount, Plan.Amount);
    if (Plan.CostAll != 0) CommCostPct.Value = Pct(CommCost.Value, Plan.CostAll);
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) b->UnitHour = b->Amount != 0 ? ScalarValueOrZero(b->Hour / b->Amount) : 0.0;
}

void CPlace::RecalcValues() {
    RollUp();
    if (Plan.CostAll != 0) CommCostPct.Value = Pct(CommCost.Value, Plan.CostAll);
    if (Plan.Start != 0 && Plan.Finish != 0) Plan.Dur = Clamp(WorkTime(GetCalendar(), Plan.Start, Plan.Finish));
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) SumValueBlockTotals(*b);
    UpdateRates();
    CalcPercentages();
}

// --- Date operations ---

void CPlace::UpdateBackwardStart() {
    if (Parent || !Schedule) return;
    CCalendar* cal = GetCalendar();
    if (!HasSubPlaces()) Plan.Start = SubtractWork(cal, Plan.Finish, Plan.Dur);
    LateStart = SubtractWork(cal, LateFinish, Plan.Dur);
}

TimeValue CPlace::ExtendStart(TimeValue& out, TimeValue t) {
    // The ancestors whose start lies after t move first, the top one first.
    std::vector<CPlace*> chain{this};
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    for (CPlace* p = ParentPlace(); p && p->Plan.Start > t && chain.size() <= cap; p = p->ParentPlace()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CPlace* p = *it;
        p->State = 1;
        p->UpdateBackwardStart();
        p->Plan.Start = t;
    }
    out = t;
    return t;
}

TimeValue CPlace::ExtendFinish(TimeValue& out, TimeValue t) {
    std::vector<CPlace*> chain{this};
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : 1u << 20;
    for (CPlace* p = ParentPlace(); p && p->Plan.Finish < t && chain.size() <= cap; p = p->ParentPlace()) chain.push_back(p);
    for (size_t k = chain.size(); k-- > 0;) {
        CPlace* p = chain[k];
        // The parent has just been extended: its rates follow first.
        if (k + 1 < chain.size()) {
            chain[k + 1]->Plan.UpdateDayCapac();
            chain[k + 1]->Plan.UpdateHourCapac();
        }
        p->State = 1;
        if (p->Plan.Finish != t) p->Plan.Finish = t;
    }
    out = t;
    return t;
}

void CPlace::SetActStart(TimeValue t) {
    if (t != 0) {
        Act.Start = t;
        return;
    }
    Act.Dur = 0;
    Act.DayCapac = 0;
    Act.HourCapac = 0;
    Act.Start = 0;
    Act.Finish = 0;
    ActMoment = 0;
}

void CPlace::SetActDurPct(const CPeriod& actual) {
    if (actual.Seconds == 0) {
        Act.Dur = 0;
        Act.DayCapac = 0;
        Act.HourCapac = 0;
        Act.Finish = 0;
        Act.Start = 0;
    } else {
        Act.Start = ALAP ? LateStart : Plan.Start;
        Act.Dur = Clamp(actual.Seconds);
        Act.UpdateDayCapac();
        Act.UpdateHourCapac();
    }
    UpdateRates();
    UpdateBackwardStart();
    RollUp();
    CalcPercentages();
    if (CPlace* parent = ParentPlace()) parent->RollUpDates();
}

}  // namespace lumora

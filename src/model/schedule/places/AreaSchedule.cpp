// An area's own scheduling: its effective constraints, the dates of a leaf
// and of a summary area, progress, and the sums of hours, costs and incomes
// from its assignments and children. Everything runs when a field of the
// area is set; the project's scheduling run does not schedule areas.
//
// The walks over children recurse along the area outline, which users
// build by hand; a depth guard stops a damaged outline that loops.
#include <algorithm>
#include <cmath>

#include "model/schedule/places/Area.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

constexpr int kMaxDepth = 256;
thread_local int t_depth = 0;

struct Depth {
    Depth() { ++t_depth; }
    ~Depth() { --t_depth; }
    bool TooDeep() const { return t_depth > kMaxDepth; }
};

int64_t Capped(int64_t s) { return std::min<int64_t>(s, MaxDuration); }
int64_t Clamped(int64_t s) { return s < 0 ? 0 : Capped(s); }

int ClassOf(int32_t type) { return type >= 0 && type < BASECALC::kTypes ? type : 0; }

double Quotient(double a, double b) { return b != 0 ? ValueOrZero(ValueOrZero(a) / b) : 0.0; }

// The area's children, in sibling order.
template <class F>
void ForEachChild(const CArea& a, F f) {
    const int cap = a.pArray ? a.pArray->GetSize() + 1 : (1 << 20);
    int n = 0;
    for (CArea* c = a.FirstChildArea(); c && n < cap; c = c->NextArea(), ++n) f(c);
}

// The ancestors from the parent up; a loop ends the walk.
template <class F>
void ForEachAncestor(const CArea& a, F f) {
    const int cap = a.pArray ? a.pArray->GetSize() + 1 : (1 << 20);
    int n = 0;
    for (CArea* p = a.ParentArea(); p && p != &a && n < cap; p = p->ParentArea(), ++n) f(p);
}

}  // namespace

// --- Helpers ---

CCalendar* CArea::Cal() { return GetCalendar(); }

TimeValue CArea::AddWork(TimeValue t, int64_t seconds) {
    CCalendar* c = Cal();
    return c ? c->AddWorkTime(t, seconds) : (t == 0 ? 0 : t + seconds);
}

TimeValue CArea::SubtractWork(TimeValue t, int64_t seconds) {
    CCalendar* c = Cal();
    return c ? c->SubtractWorkTime(t, seconds) : t - seconds;
}

int64_t CArea::WorkBetween(TimeValue from, TimeValue to) {
    CCalendar* c = Cal();
    return c ? c->GetWorkTime(from, to) : to - from;
}

bool CArea::Importing() const { return ImportMode; }

bool CArea::InRun() const {
    CProject* p = OwningProject();
    return p && p->InCalculation;
}

namespace {

bool DayHasWork(CCalendar* cal, TimeValue t) {
    const TimeValue day = TIME::DayStart(t);
    return cal->GetWorkTime(day, day + 86400) > 0;
}

TimeValue ProjectStartOf(CProject* p) {
    if (!p) return 0;
    return p->ProjectStart != 0 ? p->ProjectStart : p->GetStart(nullptr);
}

}  // namespace

// --- Effective constraints and drawing dates ---

TimeValue CArea::Effective(TimeValue CPlace::*placeDate, TimeValue own, bool mustDate) {
    if (CPlace* place = GetPlace(); place && !place->HasChildren()) {
        const TimeValue t = place->*placeDate;
        if (mustDate ? t >= 1 : t != 0) return t;
    }
    if (!IsLeaf()) return 0;
    if (mustDate) return own > 0 ? own : 0;
    return own;
}

TimeValue CArea::GetMustStart() { return Effective(&CPlace::MustStart, MustStart, true); }
TimeValue CArea::GetMustFinish() { return Effective(&CPlace::MustFinish, MustFinish, true); }
TimeValue CArea::GetStartNoEarlier() { return Effective(&CPlace::StartNoEarlier, StartNoEarlier, false); }
TimeValue CArea::GetStartNoLater() { return Effective(&CPlace::StartNoLater, StartNoLater, false); }
TimeValue CArea::GetFinishNoEarlier() { return Effective(&CPlace::FinishNoEarlier, FinishNoEarlier, false); }
TimeValue CArea::GetFinishNoLater() { return Effective(&CPlace::FinishNoLater, FinishNoLater, false); }

TimeValue CArea::GetDrawStart() {
    if (const TimeValue m = GetMustStart(); m != 0) return m;
    if (!ALAP) return Plan.Start;
    return IsLeaf() && Act.Start >= 1 ? Act.Start : LateStart;
}

TimeValue CArea::GetDrawFinish() {
    if (const TimeValue m = GetMustFinish(); m != 0) return m;
    if (!ALAP) return Plan.Finish;
    return IsLeaf() && Act.Start >= 1 ? Act.Finish : LateFinish;
}

void CArea::SetMustStartDate(TimeValue t) {
    if (t < 1) {
        MustStart = 0;
        return;
    }
    MustStart = LateStart = Plan.Start = AddWork(t, 0);
}

void CArea::SetMustFinishDate(TimeValue t) {
    if (t < 1) {
        MustFinish = 0;
        return;
    }
    MustFinish = LateFinish = Plan.Finish = SubtractWork(t, 0);
}

TimeValue CArea::GetProgressDate(TimeValue t) {
    if (Act.Finish > 0) return std::max(Act.Finish, t);
    if (Act.Start == 0) return std::min(Plan.Start, t);
    if (IsLeaf()) return ActMoment != 0 ? ActMoment : t;
    bool unfinished = false;
    TimeValue latestFinish = 0, latestMoment = 0;
    TimeValue earliestUnstarted = INT64_MAX;
    ForEachChild(*this, [&](CArea* c) {
        if (c->Act.Start != 0 && c->Act.Finish == 0) unfinished = true;
        latestFinish = std::max(latestFinish, c->Act.Finish);
        if (c->Act.Start == 0 && c->Act.Finish == 0) {
            latestMoment = std::max(latestMoment, c->ActMoment);
            earliestUnstarted = std::min(earliestUnstarted, c->Plan.Start);
        }
    });
    if (unfinished) return ActMoment;
    if (latestMoment == 0 && latestFinish > t) return latestFinish;
    if (latestMoment == 0 && latestFinish > 0 && latestFinish <= t) return t;
    if (latestMoment < t && earliestUnstarted > t) return t;
    return ActMoment;
}

// --- Dates ---

void CArea::SetEarlyStart(TimeValue t) {
    // The ancestors that start later move first, the top one first.
    std::vector<CArea*> chain{this};
    ForEachAncestor(*this, [&](CArea* p) {
        if (chain.back()->ParentArea() == p && p->Plan.Start > t) chain.push_back(p);
    });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CArea* a = *it;
        a->Modified = true;
        if (!a->ParentArea()) a->Schedule();
        a->Plan.Start = t;
    }
}

void CArea::SetEarlyFinish(TimeValue t) {
    std::vector<CArea*> chain{this};
    ForEachAncestor(*this, [&](CArea* p) {
        if (chain.back()->ParentArea() == p && p->Plan.Finish < t) chain.push_back(p);
    });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        CArea* a = *it;
        a->Modified = true;
        if (a->Plan.Finish == t) continue;
        a->ForEachAssignment([&](CRes* r) {
            const int mode = r->CalcDur;
            if (mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust) {
                r->Plan.Start = a->Plan.Start;
                r->Plan.Finish = t;
            }
        });
        a->Plan.Finish = t;
        if (a != this) {
            a->Plan.UpdateDayCapac();
            a->Plan.UpdateHourCapac();
        }
    }
}

void CArea::PlaceAssignments(int64_t d) {
    TimeValue chainEnd = Plan.Start;
    const TimeValue moment = Act.Finish != 0 ? Act.Finish : ActMoment;
    ForEachAssignment([&](CRes* r) {
        const int mode = r->CalcDur;
        const int64_t lag = r->Lead.Seconds;
        switch (mode) {
            case AmountMode::NoDur:
                r->Plan.Start = std::max(Plan.Start, Plan.Start + lag);
                r->Plan.Dur = 0;
                r->Plan.Finish = r->Plan.Start;
                break;
            case AmountMode::TasksDur:
            case AmountMode::NoAdjust:
                r->Plan.Start = Plan.Start;
                r->Plan.Finish = Plan.Finish;
                break;
            case AmountMode::TasksStart:
            case AmountMode::TasksEnd:
                r->Plan.Start = AddWork(Plan.Start + (mode == AmountMode::TasksEnd ? 0 : lag), 0);
                r->RecalcDates(false);
                break;
            case AmountMode::Linked:
                r->Plan.Start = AddWork(chainEnd + lag, 0);
                r->RecalcDates(false);
                chainEnd = r->Plan.Finish;
                break;
            default: break;
        }
        if (mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust) {
            r->Act.Start = Act.Start;
            r->Act.Finish = Act.Finish;
            r->ActMoment = moment;
            if (Act.Start >= 1) {
                CCalendar* rc = r->GetCalendar();
                const int64_t work = rc ? rc->GetWorkTime(Act.Start, moment) : moment - Act.Start;
                r->Act.Dur = Clamped(work);
            }
        }
        const int64_t own = CapSeconds(r->Plan.Dur);
        r->DurationShare = (own == 0 && d == 0) || own > d ? 1.0 : static_cast<double>(own) / static_cast<double>(d);
    });
    ForEachAssignment([&](CRes* r) {
        if (r->CalcDur != AmountMode::TasksEnd) return;
        r->Plan.Finish = Plan.Finish;
        r->Plan.Start = SubtractWork(Plan.Finish, CapSeconds(r->Plan.Dur));
    });
}

void CArea::Schedule() {
    if (!IsLeaf()) return;
    Modified = true;
    if (const TimeValue must = GetMustStart(); must != 0) Plan.Start = must;
    if (Act.Start != 0) {
        Plan.Start = LateStart = Act.Start;
        ActMoment = AddWork(Act.Start, CapSeconds(Act.Dur));
        if (Act.Dur != 0 && CapSeconds(Act.Dur) == CapSeconds(Plan.Dur)) {
            Act.Finish = Plan.Finish = LateStart = ActMoment;
            SetMustFinishDate(0);
        }
    }
    if (CapSeconds(Act.Dur) < CapSeconds(Plan.Dur)) {
        Act.Finish = 0;
    } else if (Plan.Dur == 0 && ActDurPct.Value == 0) {
        ClearProgress();
    }
    if (Plan.Start == 0) Plan.Start = Plan.Finish = ProjectStartOf(OwningProject());
    const int64_t d = CalcDuration();
    const TimeValue f = AddWork(Plan.Start, d);
    TimeValue finish = f;
    bool apply = true;
    if (const TimeValue m = GetMustFinish(); m > 0) {
        finish = m;
    } else if (const TimeValue fne = GetFinishNoEarlier(); fne != 0 && f < fne) {
        finish = fne;
    } else if (const TimeValue fnl = GetFinishNoLater(); fnl != 0 && f > fnl) {
        finish = fnl;
    } else if (InRun() && Plan.Finish != 0 && Plan.Finish >= f) {
        apply = false;
    }
    if (apply) SetEarlyFinish(finish);
    PlaceAssignments(d);
    if (d != 0) Plan.Dur = Capped(d);
    Rem.Start = Plan.Start;
    Rem.Finish = Plan.Finish;
    if (Act.Finish > 0) ActMoment = Act.Finish;
    if (ActMoment != 0 && ActMoment >= Act.Start && ActMoment <= Plan.Finish) Rem.Start = ActMoment;
}

void CArea::ClearProgress() {
    ActMoment = 0;
    Act.Dur = 0;
    Act.DayCapac = 0;
    Act.HourCapac = 0;
    Act.Start = 0;
    Act.Finish = 0;
}

int64_t CArea::CalcDuration() {
    if (!FirstRes) return CapSeconds(Plan.Dur);
    bool fromAssignments = false;
    int64_t result = 0;
    TimeValue chainEnd = Plan.Start;
    ForEachAssignment([&](CRes* r) {
        const int mode = r->CalcDur;
        if (mode < AmountMode::TasksStart || mode == AmountMode::NoAdjust) return;
        if (r->Plan.Dur > 0) fromAssignments = true;
        if (mode == AmountMode::TasksStart || mode == AmountMode::TasksEnd) {
            r->Plan.Start = AddWork(Plan.Start + (mode == AmountMode::TasksEnd ? 0 : r->Lead.Seconds), 0);
            r->RecalcDates(false);
            if (fromAssignments) result = std::max(result, Capped(WorkBetween(Plan.Start, r->Plan.Finish)));
        } else if (mode == AmountMode::Linked) {
            r->Plan.Start = AddWork(chainEnd + r->Lead.Seconds, 0);
            r->RecalcDates(false);
            chainEnd = r->Plan.Finish;
            if (fromAssignments) result = std::max(result, Capped(WorkBetween(Plan.Start, chainEnd)));
        }
    });
    if (!fromAssignments) return CapSeconds(Plan.Dur);
    Plan.Dur = Clamped(result);
    UpdatePercentages();
    return Plan.Dur;
}

void CArea::CalcEarlyStart() {
    if (IsLeaf() && Act.Start != 0) {
        Plan.Start = Act.Start;
        return;
    }
    if (const TimeValue m = GetMustStart(); m != 0) {
        SetEarlyStart(m);
        return;
    }
    const TimeValue s = SubtractWork(Plan.Finish, CapSeconds(Plan.Dur));
    const TimeValue sne = GetStartNoEarlier(), snl = GetStartNoLater();
    if (sne != 0 && s < sne) SetEarlyStart(sne);
    else if (snl != 0 && s > snl) SetEarlyStart(snl);
    else SetEarlyStart(s);
}

void CArea::SetStart(TimeValue t) {
    Depth depth;
    if (depth.TooDeep()) return;
    CCalendar* cal = Cal();
    if (cal && !DayHasWork(cal, t + 1)) t = AddWork(t, 0);
    const TimeValue must = GetMustStart(), sne = GetStartNoEarlier(), snl = GetStartNoLater();
    if (Act.Start == 0 && must == 0 && sne == 0 && snl == 0) {
        if (CProject* p = OwningProject()) {
            const TimeValue span = p->GetStart(nullptr);
            CCalendar* pc = p->GetCalendar();
            const TimeValue floor = pc ? pc->AddWorkTime(span, 0) : span;
            if (span != 0 && t < floor) t = floor;
        }
    }
    if (IsLeaf() && Act.Start != 0) {
        SetEarlyStart(Act.Start);
    } else if (must != 0) {
        SetEarlyStart(must);
        if (IsLeaf()) Schedule();
    } else if (sne != 0 && sne > t) {
        SetEarlyStart(sne);
    } else if (snl != 0 && snl < t) {
        SetEarlyStart(snl);
    } else if (t > Plan.Start || !IsLeaf()) {
        SetEarlyStart(t);
    }
    if (IsLeaf()) return;
    ForEachChild(*this, [&](CArea* c) {
        if (c->IsLeaf() && c->Act.Start != 0) c->SetStart(c->Act.Start);
        else if (c->Plan.Start == 0) c->SetStart(ProjectStartOf(OwningProject()));
        const TimeValue cm = c->GetMustStart();
        if (cm > t) c->SetStart(cm);
        else if (c->Plan.Start <= Plan.Start) c->SetStart(Plan.Start);
    });
}

void CArea::SetFinish(TimeValue t, bool withChildren) {
    Depth depth;
    if (depth.TooDeep()) return;
    CCalendar* cal = Cal();
    if (cal && !DayHasWork(cal, t - 1)) t = SubtractWork(t, 0);
    if (Act.Finish == 0) {
        const TimeValue must = GetMustFinish(), fne = GetFinishNoEarlier(), fnl = GetFinishNoLater();
        if (must != 0) t = must;
        else if (fne != 0 && fne > t) t = fne;
        else if (fnl != 0 && fnl < t) t = fnl;
    } else {
        t = Act.Finish;
    }
    const TimeValue before = Plan.Start;
    SetEarlyFinish(t);
    if (CProject* p = OwningProject(); p && p->SummaryTask.ALAP && (Plan.Start > before || Plan.Start == 0))
        CalcEarlyStart();
    if (withChildren && !IsLeaf()) {
        ForEachChild(*this, [&](CArea* c) {
            if (c->Plan.Finish < Plan.Finish) {
                c->SetFinish(Plan.Finish, true);
                c->CalcEarlyStart();
            }
        });
    } else if (!withChildren) {
        if (CArea* parent = ParentArea()) parent->RollUpDates();
    }
}

// --- Progress ---

void CArea::SetActStart(TimeValue t) {
    if (t == 0) {
        if (Act.Start > 0) SetMustStartDate(Act.Start);
        ClearProgress();
    } else {
        Act.Start = t;
    }
    Schedule();
}

void CArea::SetActFinish(TimeValue t) {
    Act.Finish = t;
    if (t > 0) MustFinish = 0;
    if (CArea* parent = ParentArea()) parent->RollUpDates();
}

void CArea::SetActMoment(TimeValue t, bool fromParent) {
    Depth depth;
    if (depth.TooDeep()) return;
    const TimeValue m = std::min(t, Plan.Finish);
    if (Act.Start == 0 && Plan.Start < m) Act.Start = Plan.Start;
    ActMoment = m;
    ForEachChild(*this, [&](CArea* c) { c->SetActMoment(m, true); });
    CalcActDur();
    if (!fromParent) {
        if (CArea* parent = ParentArea()) parent->RollUpDates();
    }
}

int64_t CArea::CalcActDur() {
    if (Act.Start == 0) {
        Act.Dur = 0;
    } else if (Act.Finish > 0) {
        Act.Dur = Capped(WorkBetween(Act.Start, Act.Finish));
    } else if (ActMoment != 0) {
        Act.Dur = Capped(WorkBetween(Act.Start, ActMoment));
    } else {
        Act.Dur = 0;
    }
    return CapSeconds(Act.Dur);
}

void CArea::SetActDuration(int64_t d) {
    Depth depth;
    if (depth.TooDeep()) return;
    if (d != 0) {
        Act.Start = Plan.Start;
        ActMoment = AddWork(Act.Start, Capped(d));
        if (Act.Start > 0) MustStart = 0;
    } else {
        if (Act.Start > 0) SetMustStartDate(Act.Start);
        Act.Dur = 0;
        Act.DayCapac = 0;
        Act.HourCapac = 0;
        Act.Start = 0;
        Act.Finish = 0;
    }
    Act.SetDur(Clamped(d));
    if (!IsLeaf()) {
        const TimeValue m = AddWork(Plan.Start, Capped(d));
        ForEachChild(*this, [&](CArea* c) {
            if (c->Plan.Start <= m) c->SetActMoment(m, true);
        });
    }
    ForEachAssignment([&](CRes* r) {
        const int mode = r->CalcDur;
        const bool whole = mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust;
        const int64_t share = whole ? d : CapSeconds(static_cast<double>(d) * r->DurationShare);
        r->SetActualDuration(CPeriod(Capped(share)), true);
    });
    if (Importing()) return;
    UpdateRates();
    if (!ParentArea()) Schedule();
    SumCosts();
    SumHours();
    RecalcTree();
    UpdatePercentages();
    CalcRemaining();
    if (CArea* parent = ParentArea()) parent->RollUpDates();
}

void CArea::SetProgress(double p, bool keepValues) {
    Depth depth;
    if (depth.TooDeep()) return;
    p = std::clamp(ValueOrZero(p), 0.0, 1.0);
    const int64_t d = static_cast<int64_t>(std::trunc(static_cast<double>(CapSeconds(Plan.Dur)) * p));
    ForEachAssignment([&](CRes* r) { r->SetProgress(p, keepValues); });
    if (!IsLeaf()) {
        const TimeValue m = AddWork(Plan.Start, d);
        ForEachChild(*this, [&](CArea* c) {
            CCalendar* cc = c->GetCalendar();
            auto work = [&](TimeValue a, TimeValue b) { return cc ? cc->GetWorkTime(a, b) : b - a; };
            const int64_t span = work(c->Plan.Start, c->Plan.Finish);
            if (span != 0) c->SetProgress(static_cast<double>(work(c->Plan.Start, m)) / static_cast<double>(span), keepValues);
        });
    }
    CVexoDocBase* doc = GetDoc();
    const bool amounts = !doc || doc->ProgressAmount, hours = !doc || doc->ProgressHours;
    const bool costs = !doc || doc->ProgressCosts, incomes = !doc || doc->ProgressIncomes;
    if (!keepValues) {
        if (amounts && Plan.Amount != 0) Act.Amount = p * Plan.Amount;
        if (hours && Plan.Hour != 0) Act.Hour = p * Plan.Hour;
        if (costs && Plan.CostTask != 0) Act.CostTask = p * Plan.CostTask;
        if (incomes && Plan.IncomeTask != 0) Act.IncomeTask = p * Plan.IncomeTask;
    }
    if (!doc || doc->ProgressDuration) {
        ActDurPct.SetValue(p * 100.0);
        SetActDuration(d);
        if (Plan.Dur == 0) {
            if (p > 0) Act.Start = ActMoment = Act.Finish = Plan.Start;
            else ClearProgress();
        } else {
            if (d < 1) {
                Act.Start = Act.Finish = ActMoment = 0;
            } else {
                Act.Start = Plan.Start;
            }
            Schedule();
        }
    }
    CalcRemaining();
    UpdatePercentages();
    Act.UnitHour = Quotient(Act.Hour, Act.Amount);
    Modified = true;
}

void CArea::RollUpDates() {
    Depth depth;
    if (depth.TooDeep() || IsLeaf()) return;
    TimeValue earlyStart = 0, earlyFinish = 0, lateStart = 0, lateFinish = 0;
    bool anyStarted = false, allFinished = true, anyMoment = false;
    TimeValue actStart = 0, actFinish = 0, moment = 0;
    int64_t planSum = 0, actSum = 0;
    ForEachChild(*this, [&](CArea* c) {
        if (c->Plan.Start > 0 && (earlyStart == 0 || c->Plan.Start < earlyStart)) earlyStart = c->Plan.Start;
        earlyFinish = std::max(earlyFinish, c->Plan.Finish);
        const bool startedLeaf = c->IsLeaf() && c->Act.Start != 0;
        const TimeValue ls = startedLeaf ? c->Act.Start : c->LateStart;
        const TimeValue lf = startedLeaf ? c->Act.Finish : c->LateFinish;
        if (ls != 0 && (lateStart == 0 || ls < lateStart)) lateStart = ls;
        if (lf != 0) lateFinish = std::max(lateFinish, lf);
        if (c->Act.Start != 0) {
            if (!anyStarted || c->Act.Start < actStart) actStart = c->Act.Start;
            anyStarted = true;
        }
        if (c->Act.Finish == 0) allFinished = false;
        actFinish = std::max(actFinish, c->Act.Finish);
        if (c->Act.Finish > 0) c->ActMoment = c->Act.Finish;
        if (c->ActMoment != 0) {
            anyMoment = true;
            moment = std::max(moment, c->ActMoment);
        }
        planSum = Capped(planSum + CapSeconds(c->Plan.Dur));
        actSum = Capped(actSum + CapSeconds(c->Act.Dur));
    });
    if (!anyStarted) {
        moment = 0;
        actStart = 0;
    }
    if (!anyMoment) moment = 0;
    if (earlyStart != 0 && earlyStart != Plan.Start) SetStart(earlyStart);
    if (earlyFinish != 0 && earlyFinish != Plan.Finish) SetFinish(earlyFinish, false);
    Plan.Dur = Clamped(WorkBetween(Plan.Start, Plan.Finish));
    if (lateStart != 0) LateStart = lateStart;
    if (lateFinish != 0) LateFinish = lateFinish;
    if (actStart != Act.Start) {
        if (actStart == 0) {
            if (Act.Start > 0) SetMustStartDate(Act.Start);
            ClearProgress();
        } else {
            Act.Start = actStart;
        }
        Schedule();
    }
    const TimeValue finish = anyStarted && moment != 0 && allFinished ? actFinish : 0;
    if (finish == 0) {
        SetActFinish(0);
    } else if (finish != Act.Finish) {
        Act.Finish = finish;
        MustFinish = 0;
        if (CArea* parent = ParentArea()) parent->RollUpDates();
    }
    ActMoment = moment;
    if (Act.Start != 0 && moment != 0) Act.Dur = Clamped(WorkBetween(Act.Start, moment));
    ActDurPct.SetValue(planSum == 0 || actSum > planSum ? 100.0 : static_cast<double>(actSum) * 100.0 / planSum);
    Act.Dur = CapSeconds(Act.Dur);
}

// --- Values ---

void CArea::SumHours() {
    Depth depth;
    if (depth.TooDeep()) return;
    Plan.Hour = Act.Hour = Rem.Hour = 0;
    ForEachChild(*this, [&](CArea* c) {
        c->SumHours();
        Plan.Hour += c->Plan.Hour;
        Act.Hour += c->Act.Hour;
        Rem.Hour += c->Rem.Hour;
    });
    const bool summary = !IsLeaf();
    ForEachAssignment([&](CRes* r) {
        const int mode = r->CalcDur;
        if (summary) {
            if (!r->IsHoursLocked()) {
                if (r->CalcHours == HourMode::NoHours) r->Plan.Hour = 0;
                else r->CalcUnitHours();
            }
        } else if (mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust) {
            if (r->Plan.UnitHour > 0) r->CalcHoursFromUnitHours();
            else if (r->CalcHours == HourMode::NoHours) r->Plan.Hour = 0;
            else if (!r->IsHoursLocked()) r->CalcUnitHours();
            r->CalcLoadPercent();
        } else {
            r->CalcLoadPercent();
        }
        if (r->CalcHours == HourMode::SumHoursToTask) {
            Plan.Hour += ValueOrZero(r->Plan.Hour);
            Act.Hour += ValueOrZero(r->Act.Hour);
            Rem.Hour += ValueOrZero(r->Rem.Hour);
        }
    });
    Plan.UnitHour = Quotient(Plan.Hour, Plan.Amount);
}

void CArea::SumCosts() {
    // This area, then its ancestors in turn.
    for (CArea* a = this; a;) {
        for (BASECALC* b : {&a->Plan, &a->Act, &a->Rem}) {
            b->CostRes = 0;
            b->IncomeRes = 0;
        }
        for (int k = 0; k < 4; ++k) a->Block(k).ClearTypes();
        a->ForEachAssignment([&](CRes* r) {
            r->CalcCost();
            const size_t cost = static_cast<size_t>(ClassOf(r->CostType));
            const size_t income = static_cast<size_t>(ClassOf(r->IncomeType));
            BASECALC* blocks[3] = {&a->Plan, &a->Act, &a->Rem};
            const BASECALC_RES* own[3] = {&r->Plan, &r->Act, &r->Rem};
            for (int k = 0; k < 3; ++k) {
                blocks[k]->CostRes += ValueOrZero(own[k]->Cost);
                blocks[k]->CostType[cost] += ValueOrZero(own[k]->Cost);
                blocks[k]->IncomeRes += ValueOrZero(own[k]->Income);
                blocks[k]->IncomeType[income] += ValueOrZero(own[k]->Income);
            }
        });
        a->CalcPlanCosts();
        a->CalcIncomes();
        CArea* parent = a->ParentArea();
        a = parent && parent != a ? parent : nullptr;
    }
}

void CArea::CalcPlanCosts() {
    if (Importing()) return;
    if (DirectUnitCost.Value != 0 && Plan.Amount != 0) Plan.CostTask = Plan.Amount * DirectUnitCost.Value;
    for (BASECALC* b : {&Plan, &Act, &Rem}) {
        b->CostAll = ValueOrZero(b->CostSubTask + b->CostTask + b->CostRes);
        b->Profit = ValueOrZero(b->IncomeAll - b->CostAll);
    }
    if (Plan.Amount != 0) Plan.UnitCost = Quotient(Plan.CostAll, Plan.Amount);
    if (Plan.Hour != 0) Plan.HourCost = Quotient(Plan.CostAll, Plan.Hour);
    CalcRemaining();
}

void CArea::CalcIncomes() {
    for (BASECALC* b : {&Plan, &Act, &Rem}) {
        b->IncomeAll = ValueOrZero(b->IncomeSubTask + b->IncomeTask + b->IncomeRes);
        b->Profit = ValueOrZero(b->IncomeAll - b->CostAll);
    }
    CalcRemaining();
}

void CArea::RecalcValues() {
    Depth depth;
    if (depth.TooDeep()) return;
    for (BASECALC* b : {&Plan, &Act, &Rem}) {
        b->Hour = 0;
        b->CostRes = 0;
        b->IncomeRes = 0;
        b->HourCost = 0;
    }
    for (int k = 0; k < 4; ++k) Block(k).ClearTypes();
    ForEachChild(*this, [&](CArea* c) {
        c->SumHours();
        Plan.Hour += c->Plan.Hour;
        Act.Hour += c->Act.Hour;
        Rem.Hour += c->Rem.Hour;
    });
    const bool summary = !IsLeaf();
    CVexoDocBase* doc = GetDoc();
    ForEachAssignment([&](CRes* r) {
        r->CalcAmountPerTask();
        r->RecalcDates(false);
        const bool locked = r->IsHoursLocked() || (doc && doc->LockedHours);
        if (summary) {
            if (!locked) {
                if (r->CalcHours == HourMode::NoHours) r->Plan.Hour = 0;
                else r->CalcUnitHours();
            }
        } else if (r->Plan.UnitHour > 0 && !locked) {
            r->CalcHoursFromUnitHours();
        }
        if (r->CalcHours == HourMode::SumHoursToTask) {
            Plan.Hour += ValueOrZero(r->Plan.Hour);
            Act.Hour += ValueOrZero(r->Act.Hour);
            Rem.Hour += ValueOrZero(r->Rem.Hour);
        }
        r->CalcCost();
        const size_t cost = static_cast<size_t>(ClassOf(r->CostType));
        const size_t income = static_cast<size_t>(ClassOf(r->IncomeType));
        BASECALC* blocks[3] = {&Plan, &Act, &Rem};
        BASECALC_RES* own[3] = {&r->Plan, &r->Act, &r->Rem};
        for (int k = 0; k < 3; ++k) {
            blocks[k]->CostRes += ValueOrZero(own[k]->Cost);
            blocks[k]->CostType[cost] += ValueOrZero(own[k]->Cost);
            blocks[k]->IncomeRes += ValueOrZero(own[k]->Income);
            blocks[k]->IncomeType[income] += ValueOrZero(own[k]->Income);
            own[k]->Profit = ValueOrZero(own[k]->Income - own[k]->Cost);
        }
        Tgt.CostType[cost] += ValueOrZero(r->Tgt.Cost);
        Tgt.IncomeType[income] += ValueOrZero(r->Tgt.Income);
    });
    for (BASECALC* b : {&Plan, &Act, &Rem}) {
        b->CostAll = ValueOrZero(b->CostSubTask + b->CostTask + b->CostRes);
        b->IncomeAll = ValueOrZero(b->IncomeSubTask + b->IncomeTask + b->IncomeRes);
        b->Profit = ValueOrZero(b->IncomeAll - b->CostAll);
        if (b->Hour != 0) b->HourCost = Quotient(b->CostAll, b->Hour);
        if (b->Amount != 0) b->UnitCost = Quotient(b->CostAll, b->Amount);
        b->UnitHour = Quotient(b->Hour, b->Amount);
    }
    UpdateRates();
}

void CArea::UpdateRates() {
    for (int k = 0; k < 4; ++k) {
        Block(k).UpdateDayCapac();
        Block(k).UpdateHourCapac();
    }
}

bool CArea::RecalcTree() {
    if (Importing()) return false;
    Depth depth;
    if (depth.TooDeep()) return false;
    const bool changed = Plan.Start != 0 || Plan.Finish != 0;
    bool amountIsSum = false;
    if (CBaseArray* list = pArray; list && !list->FieldFlags.empty()) amountIsSum = (*list->GetFieldBits(49) & FieldBit::Switch) != 0;
    if (changed) {
        for (BASECALC* b : {&Plan, &Act}) {
            b->CostSubTask = 0;
            b->IncomeSubTask = 0;
            b->Hour = 0;
        }
        for (int k = 0; k < 4; ++k) Block(k).ClearTypes();
    }
    if (!IsLeaf() && changed) {
        if (amountIsSum) Plan.Amount = 0;
        RollUpDates();
        SumHours();
        SumCosts();
        RecalcValues();
    }
    ForEachChild(*this, [&](CArea* c) {
        c->RecalcTree();
        if (changed) {
            c->SumHours();
            c->SumCosts();
            if (amountIsSum) Plan.Amount += ValueOrZero(c->Plan.Amount);
            Plan.CostSubTask += ValueOrZero(c->Plan.CostAll);
            Plan.IncomeSubTask += ValueOrZero(c->Plan.IncomeAll);
            Plan.Hour += ValueOrZero(c->Plan.Hour);
            Act.CostSubTask += ValueOrZero(c->Act.CostAll);
            Act.IncomeSubTask += ValueOrZero(c->Act.IncomeAll);
            Act.Hour += ValueOrZero(c->Act.Hour);
            for (int t = 0; t < BASECALC::kTypes; ++t) {
                Plan.CostType[t] += ValueOrZero(c->Plan.CostType[t]);
                Plan.IncomeType[t] += ValueOrZero(c->Plan.IncomeType[t]);
                Act.CostType[t] += ValueOrZero(c->Act.CostType[t]);
                Act.IncomeType[t] += ValueOrZero(c->Act.IncomeType[t]);
            }
        }
        c->UpdatePercentages();
    });
    if (changed) {
        RecalcValues();
        UpdateRates();
        Plan.CostAll = ValueOrZero(Plan.CostSubTask + Plan.CostTask + Plan.CostRes);
        Plan.IncomeAll = ValueOrZero(Plan.IncomeSubTask + Plan.IncomeTask + Plan.IncomeRes);
        Plan.Profit = ValueOrZero(Plan.IncomeAll - Plan.CostAll);
        Plan.UnitHour = Quotient(Plan.Hour, Plan.Amount);
        if (Plan.Amount != 0) Plan.UnitCost = Quotient(Plan.CostAll, Plan.Amount);
        if (Plan.Hour != 0) Plan.HourCost = Quotient(Plan.CostAll, Plan.Hour);
        CalcRemaining();
    }
    UpdatePercentages();
    return true;
}

void CArea::CalcRemaining() {
    Rem.Assign(Plan);
    Rem.Subtract(Act);
    Rem.Start = Plan.Start;
    Rem.Finish = Plan.Finish;
    if (Act.Finish > 0) ActMoment = Act.Finish;
    if (ActMoment != 0 && ActMoment >= Act.Start && ActMoment <= Plan.Finish) Rem.Start = ActMoment;
}

void CArea::UpdatePercentages() {
    const bool run = InRun();
    for (CArea* a = this; a && !run;) {
        auto pct = [](double num, double den) { return den != 0 ? ValueOrZero(num * 100.0 / den) : 0.0; };
        const double planDur = a->GetRawFieldValue(52), actDur = a->GetRawFieldValue(91);
        a->ActDurPct.SetValue(planDur != 0 ? pct(actDur, planDur) : (a->Act.Finish != 0 ? 100.0 : 0.0));
        a->ActCostPct.SetValue(pct(a->GetFieldValue(92), a->GetFieldValue(53)));
        a->ActIncomePct.SetValue(pct(a->GetFieldValue(106), a->GetFieldValue(67)));
        a->ActProfitPct.SetValue(pct(a->GetFieldValue(120), a->GetFieldValue(81)));
        a->ActHourPct.SetValue(pct(a->GetFieldValue(123), a->GetFieldValue(84)));
        a->ActAmountPct.SetValue(pct(a->GetFieldValue(88), a->GetFieldValue(49)));
        if (const double planCost = a->GetFieldValue(53); planCost != 0)
            a->CommCostPct.SetValue(a->CommCost.Value * 100.0 / planCost);
        CArea* parent = a->ParentArea();
        a = parent && parent != a ? parent : nullptr;
    }
}

void CArea::SetActAmount(double amount) {
    Act.SetAmount(ValueOrZero(amount), false, false);
    if (FirstRes) {
        ForEachAssignment([&](CRes* r) {
            const int mode = r->CalcDur;
            if (mode == AmountMode::TasksDur) {
                r->CalcActualAmountPerTask();
                r->CalcHoursFromUnitHours();
            } else if (mode <= AmountMode::NoDur || mode == AmountMode::NoAdjust) {
                r->DeriveActualAmountPerTask();
                if (r->IsPcsLocked()) r->CalcLoadPercent();
                r->CalcRemaining();
            } else {
                r->CalcActualAmountPerTask();
                r->CalcHoursFromUnitHours();
                r->CalcUnitHours();
                r->RecalcDates(false);
            }
            r->CalcUnitCosts();
        });
    } else {
        Plan.CalcDurFromCapac();
        RecalcValues();
        if (!ParentArea()) Schedule();
        RecalcValues();
        SumCosts();
    }
    SumHours();
    Rem.Amount = ValueOrZero(Plan.Amount - Act.Amount);
    UpdatePercentages();
    CalcRemaining();
}

void CArea::Recalc() {
    UpdateRates();
    if (!ParentArea()) Schedule();
    SumCosts();
    SumHours();
    RecalcTree();
}

}  // namespace lumora

// Summary tasks take their dates from their sub-tasks.
#include <algorithm>
#include <optional>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/core/ScalarValue.h"
#include "model/schedule/run/SummarySums.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }

// Kinds 4, 5 and 6 take no part in a summary's dates.
bool TakesPart(const CTask* c) { return c->Type != 4 && !c->IsSkippedKind(); }

bool SettingOn(CTask& t, int field) {
    CBaseArray* list = t.GetFieldCollection();
    return list && list->GetMasterFieldSetting(field) != 0;
}

int64_t AddCapped(int64_t sum, int64_t term) { return CapSeconds(sum + CapSeconds(term)); }

}  // namespace

void CTask::RollUpFromSubTasks(int /*flag*/) {
    if (!HasChildren()) return;
    TimeValue start = 0, finish = 0, lateStart = 0, lateFinish = 0;
    TimeValue actStart = 0, actFinish = 0, latestMoment = 0, firstUnstarted = 0;
    bool anyStarted = false, allFinished = true, anyProgress = false, startedAllFinished = true;
    bool any = false;
    int64_t sumDur = 0, sumAct = 0;
    ForEachChild([&](CTask* c) {
        if (!TakesPart(c)) return;
        any = true;
        if (c->Plan.Start > 0 && (start == 0 || c->Plan.Start < start)) start = c->Plan.Start;
        finish = std::max(finish, c->Plan.Finish);
        const TimeValue ls = schedule::LateSideStart(c);
        if (ls != 0 && (lateStart == 0 || ls < lateStart)) lateStart = ls;
        lateFinish = std::max(lateFinish, schedule::LateSideFinish(c));
        if (c->ReadAct().Start != 0) {
            anyStarted = true;
            if (actStart == 0 || c->ReadAct().Start < actStart) actStart = c->ReadAct().Start;
            if (c->ReadAct().Finish < 1) startedAllFinished = false;
        } else if (c->Plan.Start > 0 && (firstUnstarted == 0 || c->Plan.Start < firstUnstarted)) {
            firstUnstarted = c->Plan.Start;
        }
        if (c->ReadAct().Finish >= 1) c->ActMoment = c->ReadAct().Finish;
        else allFinished = false;
        actFinish = std::max(actFinish, c->ReadAct().Finish);
        if (c->ActMoment >= 1 || c->ReadAct().Finish >= 1) anyProgress = true;
        latestMoment = std::max(latestMoment, c->ActMoment);
        sumDur = AddCapped(sumDur, c->GetPlanDuration());
        sumAct = AddCapped(sumAct, c->ReadAct().Dur);
    });
    if (!any) allFinished = false;
    const bool sumPlan = SettingOn(*this, TaskField::PlanDur), sumActual = SettingOn(*this, TaskField::ActDur);
    const CProject* project = OwnerProject(this);
    const TimeValue status = project ? project->StatusTime : 0;
    CCalendar* cal = GetCalendar();
    // The progress moment.
    TimeValue moment = latestMoment;
    if (startedAllFinished && latestMoment < status && Plan.Finish > status) {
        moment = status;
        if (firstUnstarted < status && firstUnstarted > latestMoment) moment = firstUnstarted;
    }
    if (firstUnstarted > 0 && firstUnstarted < latestMoment) moment = latestMoment;
    // Summed durations.
    if (sumActual) SetAct(&BASECALC::Dur, sumAct);
    if (sumPlan) {
        Plan.Dur = sumDur;
        if (sumActual && ReadAct().Start > 0) moment = AddWork(cal, ReadAct().Start, sumAct);
    }
    // Dates.
    if (start != 0 && start != Plan.Start) SetEarlyStart(start);
    if (finish > 0 && finish != Plan.Finish) SetEarlyFinish(finish, false);
    Plan.Dur = CapSeconds(WorkBetween(cal, Plan.Start, Plan.Finish));
    if (lateStart != 0) LateStart = lateStart;
    if (lateFinish > 0) LateFinish = lateFinish;
    // Progress.
    if (!IsSkippedKind()) {
        const TimeValue newStart = anyStarted ? actStart : 0;
        const TimeValue newFinish = anyProgress && allFinished ? actFinish : 0;
        if (newStart != ReadAct().Start) {
            if (newStart != 0) {
                SetActualStart(newStart);
            } else {
                // Progress that came from the sub-tasks goes without pinning
                // the summary at its old start.
                SetAct(&BASECALC::Start, 0);
                SetAct(&BASECALC::Finish, 0);
                ActMoment = 0;
                SetAct(&BASECALC::Dur, 0);
                CalcDates();
                Reschedule(false);
            }
        }
        if (newFinish == 0) {
            if (ReadAct().Finish != 0) SetActualFinish(0);
        } else if (newFinish != ReadAct().Finish) {
            SetActualFinish(newFinish);
        }
        ActMoment = anyProgress ? moment : 0;
        if (ReadAct().Start >= 1 && ActMoment >= 1) SetActualDuration(CPeriod(CapSeconds(WorkBetween(cal, ReadAct().Start, ActMoment))));
        ActDurPct.Value = (sumAct == 0 && sumDur == 0) || sumAct > sumDur
                              ? 100.0
                              : V0(static_cast<double>(sumAct) * 100.0 / static_cast<double>(sumDur));
    }
    if (!ParentTask()) CalcDates();
}

void CTask::InitSummaryDates() {
    // Depth first over the sub-tree without recursion: each summary takes
    // the span of its sub-tasks once they are dated.
    struct Frame {
        CTask* Task;
        CTask* Next;
        TimeValue Start;
        TimeValue Finish;
        bool Any;
        // The start before its sub-tasks were dated, which may move it.
        TimeValue Was;
    };
    auto firstChild = [](CTask* t) { return t->HasChildren() ? static_cast<CTask*>(t->FirstChild) : nullptr; };
    auto nextSibling = [](CTask* t) { return static_cast<CTask*>(t->NextSibling()); };
    auto take = [](Frame& f, CTask* c) {
        const TimeValue s = c->GetStart(false);
        const TimeValue e = c->GetFinish();
        f.Start = f.Any ? std::min(f.Start, s) : s;
        f.Finish = f.Any ? std::max(f.Finish, e) : e;
        f.Any = true;
    };
    std::vector<Frame> stack{{this, firstChild(this), 0, 0, false, Plan.Start}};
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 2 : (size_t(1) << 30);
    size_t steps = 0;
    while (!stack.empty() && ++steps < 4 * cap) {
        Frame& top = stack.back();
        CTask* c = top.Next;
        if (!c) {
            Frame done = top;
            stack.pop_back();
            if (done.Any) {
                const TimeValue was = done.Was;
                done.Task->MoveEarlyStart(done.Start);
                done.Task->ExtendParentFinish(done.Finish, true);
                // A start moved here is not moved again by the summary's own
                // start step, so its start-based links are pushed now.
                if (done.Task->Plan.Start != was && done.Task->CanReschedule()) done.Task->PushOutgoingLinks(LinkSet::StartBased);
            }
            if (!stack.empty()) take(stack.back(), done.Task);
            continue;
        }
        top.Next = nextSibling(c);
        if (c->IsSkippedKind()) continue;
        if (c->IsLeaf()) {
            c->SetEarlyStart(schedule::ProjectStart(c));
            take(top, c);
        } else if (stack.size() < cap) {
            stack.push_back({c, firstChild(c), 0, 0, false, c->Plan.Start});
        }
    }
}

// --- Sums for summaries and grouped rows ---

namespace {

bool IsUserNumberField(int f) { return TaskField::IsNumber(f); }

TimeValue EarlierSet(TimeValue a, TimeValue b) { return b != 0 && (a == 0 || b < a) ? b : a; }

// The user numbers whose sum setting is (on == true) on, or off.
void AddUserNumbers(CTask& t, const CTask& o, bool on) { UserNumberSet(t, on).Add(t, o); }

// A group row's span, late and constraint dates.
void AddRowDates(CTask& t, CTask& o) {
    const TimeValue s = o.GetStart(false), f = o.GetFinish();
    t.OverallStart = EarlierSet(t.OverallStart, s);
    t.OverallFinish = std::max(t.OverallFinish, f);
    t.LateStart = EarlierSet(t.LateStart, o.LateStart);
    t.MustStart = EarlierSet(t.MustStart, o.MustStart);
    t.StartNoEarlier = EarlierSet(t.StartNoEarlier, o.StartNoEarlier);
    t.StartNoLater = EarlierSet(t.StartNoLater, o.StartNoLater);
    t.LateFinish = std::max(t.LateFinish, o.LateFinish);
    t.MustFinish = std::max(t.MustFinish, o.MustFinish);
    t.FinishNoEarlier = std::max(t.FinishNoEarlier, o.FinishNoEarlier);
    t.FinishNoLater = std::max(t.FinishNoLater, o.FinishNoLater);
}

// The target hours of the assignments go to a task without a target block
// only when there are some. Only the shares asked for are added.
void AddTargetHours(SumInto& s, CTask& o) {
    const bool rest = s.Shares & SumInto::kRest;
    double target = rest ? s.Task.Tgt().Hour : 0.0;
    double spare = 0;
    AddSummedAssignmentHours(s.Shares & SumInto::kPlan ? s.Plan.Hour : spare, s.Shares & SumInto::kAct ? s.Act.Hour : spare,
                             rest ? target : spare, o);
    if (rest) s.Task.EditTgt([&](BASECALC& b) { b.Hour = target; });
}

void AddDur(BASECALC& b, const BASECALC& o) { b.Dur = CapSeconds(CapSeconds(b.Dur) + CapSeconds(o.Dur)); }

void UnitHoursAfterSums(CTask& t) {
    auto unitHour = [](BASECALC& b) { b.UnitHour = b.Amount != 0 ? V0(b.Hour / b.Amount) : 0.0; };
    // A block at zero keeps its unit hours at zero.
    if (BASECALC* a = t.ActIfAny()) unitHour(*a);
    unitHour(t.Rem);
    t.EditTgt(unitHour);
    t.EditEffort(unitHour);
}

}  // namespace

void AddSummedAssignmentHours(double& plan, double& actual, double& target, const CTask& o) {
    o.ForEachAssignment([&](CRes* r) {
        if (r->CalcHours != HourMode::SumHoursToTask) return;
        plan += V0(r->Plan.Hour);
        actual += V0(r->Act.Hour);
        target += V0(r->Tgt.Hour);
    });
}

UserNumberSet::UserNumberSet(CTask& owner, bool summed) {
    CBaseArray* list = owner.GetFieldCollection();
    // The settings as CBaseArray::GetMasterFieldSetting reads them, with
    // the field count and the settings' list looked up once.
    const int count = list ? list->GetFieldCount() : 0;
    const std::vector<int32_t>* switches = list ? &list->Root()->FieldSwitches : nullptr;
    auto setting = [&](int field) {
        return list && field < count && static_cast<size_t>(field) < switches->size() &&
               (*switches)[static_cast<size_t>(field)] != 0;
    };
    for (int i = 0; i < kTaskUserFields; ++i) {
        if (setting(TaskField::Number1 + i) == summed) {
            m_first[m_firstCount++] = static_cast<uint8_t>(i);
            m_mask |= uint64_t{1} << i;
        }
        if (setting(TaskField::Number31 + i) == summed) {
            m_second[m_secondCount++] = static_cast<uint8_t>(i);
            m_mask |= uint64_t{1} << (kTaskUserFields + i);
        }
    }
}

namespace {

// to[k] := to[k] + from[k] for every user number, no value counting as 0;
// the numbers of two tasks, two at a time.
void AddEveryNumber(CNumber* __restrict to, const CNumber* __restrict from) {
#pragma GCC unroll 16
    for (int k = 0; k < kTaskUserFields; ++k) to[k].Value = ValueOrZero(to[k].Value) + ValueOrZero(from[k].Value);
}

}  // namespace

void UserNumberSet::Add(CTask& t, const CTask& o) const {
    // Two tasks at the default numbers sum to them.
    if (!t.HasExtra() && !o.HasExtra()) return;
    CTaskExtra& x = t.ExtraForWrite();
    const CTaskExtra& ox = o.Extra();
    AddNumbers(&x.Number[0], &x.Number2[0], &ox.Number[0], &ox.Number2[0]);
}

void UserNumberSet::AddNumbers(CNumber* to, CNumber* to2, const CNumber* from, const CNumber* from2) const {
    if (m_firstCount == kTaskUserFields && m_secondCount == kTaskUserFields && to != from) {
        AddEveryNumber(to, from);
        AddEveryNumber(to2, from2);
        return;
    }
    for (int j = 0; j < m_firstCount; ++j) {
        const size_t k = m_first[j];
        to[k].Value = V0(to[k].Value) + V0(from[k].Value);
    }
    for (int j = 0; j < m_secondCount; ++j) {
        const size_t k = m_second[j];
        to2[k].Value = V0(to2[k].Value) + V0(from2[k].Value);
    }
}

SumRules::SumRules(CTask& t)
    : Group(t.IsGroupRow != 0),
      Ordinary(!t.IsProjectSummary),
      PlanDur(SettingOn(t, TaskField::PlanDur)),
      ActDur(SettingOn(t, TaskField::ActDur)),
      RemDur(SettingOn(t, TaskField::RemDuration)),
      PlanAmount(SettingOn(t, TaskField::PlanAmount)),
      ActAmount(SettingOn(t, TaskField::ActAmount)),
      Summed(t, true),
      Unsummed(t, false) {}

void AddValuesBy(CTask& t, CTask& o, const SumRules& r) {
    SumInto all(t);
    AddValuesInto(all, o, r);
}

void AddValuesInto(SumInto& s, CTask& o, const SumRules& r, unsigned zeroSums) {
    CTask& t = s.Task;
    // A block with nothing but its dates to add: zeros for the rest, made
    // only when some block is such.
    std::optional<BASECALC> dates;
    auto sums = [&](unsigned bit, const BASECALC& b) -> const BASECALC& {
        if (!(zeroSums & bit)) return b;
        if (!dates) dates.emplace();
        dates->Start = b.Start;
        dates->Finish = b.Finish;
        return *dates;
    };
    const bool group = r.Group;
    const bool ordinary = r.Ordinary;
    if (s.Shares & SumInto::kRest) t.CommCost.Value = V0(t.CommCost.Value) + V0(o.CommCost.Value);
    if (s.Shares & SumInto::kPlan) {
        s.Plan.AddValues(sums(1, o.Plan));
        if (group || (ordinary && r.PlanDur)) AddDur(s.Plan, o.Plan);
    }
    if (s.Shares & SumInto::kAct) {
        s.Act.AddValues(sums(2, o.ReadAct()));
        if (group || (ordinary && r.ActDur)) AddDur(s.Act, o.ReadAct());
        if (!group && ordinary && r.PlanDur && r.ActDur) {
            if (s.Act.Start > 0) s.ActMoment = AddWork(t.GetCalendar(), s.Act.Start, CapSeconds(s.Act.Dur));
        } else {
            s.ActMoment = std::max({s.ActMoment, o.ActMoment, o.ReadAct().Finish});
        }
    }
    if (s.Shares & SumInto::kRem) {
        s.Rem.AddValues(sums(4, o.Rem));
        if (group || r.RemDur) AddDur(s.Rem, o.Rem);
    }
    if (s.Shares & SumInto::kRest) {
        // Two tasks without target blocks sum to none.
        if (t.HasTgt() || o.HasTgt()) t.EditTgt([&](BASECALC& b) { b.AddValues(o.Tgt()); });
        r.Summed.Add(t, o);
    }
    if (group) {
        AddRowDates(t, o);
        t.EditTgt([&](BASECALC& b) { AddDur(b, o.Tgt()); });
        if (!o.HasChildren()) {
            if (r.PlanAmount) t.Plan.Amount += V0(o.Plan.Amount);
            if (r.ActAmount) t.AddToAct(&BASECALC::Amount, V0(o.ReadAct().Amount));
        }
        t.Rem.Amount += V0(o.Rem.Amount);
        t.EditTgt([&](BASECALC& b) { b.Amount += V0(o.Tgt().Amount); });
        UnitHoursAfterSums(t);
    }
    if ((group || !ordinary) && o.HasChildren()) AddTargetHours(s, o);
}

void AddAssignmentHoursBy(CTask& t, CTask& o, const SumRules& r) {
    SumInto all(t);
    AddAssignmentHoursInto(all, o, r);
}

void AddAssignmentHoursInto(SumInto& s, CTask& o, const SumRules& r) {
    if (r.Ordinary || !o.HasChildren()) return;
    CTask& t = s.Task;
    AddTargetHours(s, o);
    if (s.Shares & SumInto::kRest) r.Unsummed.Add(t, o);
    if (s.Shares & SumInto::kPlan) s.Plan.AccumulateTotals(o.Plan);
    if (s.Shares & SumInto::kAct) s.Act.AccumulateTotals(o.ReadAct());
    if (s.Shares & SumInto::kRem) s.Rem.AccumulateTotals(o.Rem);
    if (s.Shares & SumInto::kRest) t.EditTgt([&](BASECALC& b) { b.AccumulateTotals(o.Tgt()); });
}

SummaryAdder::SummaryAdder(CTask& summary) : m_summary(summary), m_rules(summary) {}

void SummaryAdder::Add(CTask& o, unsigned zeroSums) {
    SumInto all(m_summary);
    Add(all, o, zeroSums);
}

void SummaryAdder::Add(SumInto& s, CTask& o, unsigned zeroSums) {
    if (o.HasChildren()) AddAssignmentHoursInto(s, o, m_rules);
    else AddValuesInto(s, o, m_rules, zeroSums);
    if ((s.Shares & SumInto::kRest) && (m_summary.HasTgt() || o.HasTgt())) {
        m_summary.EditTgt([&](BASECALC& b) { b.Amount += V0(o.Tgt().Amount); });
    }
}

bool SummaryAdder::CanShare() const { return !m_rules.Group && !m_rules.Ordinary; }

SummaryAdder::Share::Share(CTask& summary, unsigned shares) : m_into(summary, m_plan, m_act, m_rem, m_actMoment, shares) {
    // Only its own blocks: another share may be storing its own already.
    if (shares & SumInto::kPlan) m_plan = summary.Plan;
    if (shares & SumInto::kAct) {
        m_act = summary.ReadAct();
        m_actMoment = summary.ActMoment;
    }
    if (shares & SumInto::kRem) m_rem = summary.Rem;
}

void SummaryAdder::Share::Store() {
    CTask& t = m_into.Task;
    if (m_into.Shares & SumInto::kPlan) t.Plan = m_plan;
    if (m_into.Shares & SumInto::kAct) {
        t.EditAct() = m_act;
        t.ActMoment = m_actMoment;
    }
    if (m_into.Shares & SumInto::kRem) t.Rem = m_rem;
}

CBaseArray* CTask::GetFieldCollection() {
    CVexoDocBase* doc = GetDoc();
    if (!doc) return pArray;
    if (IsGroupRow) {
        if (CBaseArray* list = doc->GetDataArray(DataType::Task)) return list;
        return pArray;
    }
    // The projects of a combined document sum by the master project's
    // settings.
    CProject* master = doc->MasterProject;
    CProject* own = OwnerProject(this);
    if (master && own && own != master) {
        if (CBaseArray* list = doc->GetDataArray(DataType::Task)) return list;
        return &master->Tasks;
    }
    return pArray;
}

bool CTask::IsSummableField(int field) {
    if (IsUserNumberField(field)) return true;
    switch (field) {
        case TaskField::PlanAmount:
        case TaskField::PlanCostTask:
        case TaskField::PlanIncomeTask:
        case TaskField::ActAmount:
        case TaskField::ActCostTask:
        case TaskField::ActIncomeTask: return true;
        default: return false;
    }
}

bool CTask::CountsInSum(CTask* sub, int field) {
    const bool user = IsUserNumberField(field);
    auto userValue = [field](const CTask* t) {
        return field < TaskField::Number31
                   ? V0(t->Extra().Number[static_cast<size_t>(field - TaskField::Number1)].Value)
                   : V0(t->Extra().Number2[static_cast<size_t>(field - TaskField::Number31)].Value);
    };
    if (!sub) return !user || userValue(this) != 0;
    if (sub == this || !IsAncestorOf(sub)) return false;
    if (field == TaskField::PlanAmount || field == TaskField::ActAmount || field == TaskField::RemAmount)
        return sub->IsLeaf() && EqualsNoCase(sub->Extra().Unit, Extra().Unit);
    if (!user) return sub->IsLeaf();
    return sub->IsLeaf() || userValue(sub) == 0;
}

void CTask::ClearSums() {
    if (HasExtra()) {
        for (auto& n : ExtraForWrite().Number) n.Value = 0;
        for (auto& n : ExtraForWrite().Number2) n.Value = 0;
    }
    for (BASECALC* b : {&Plan, ActIfAny(), &Rem})
        if (b) b->Clear(true);
    ClearTgt(true);
    CommCost.Value = 0;
    OverallStart = OverallFinish = 0;
    LateStart = LateFinish = 0;
    MustStart = MustFinish = 0;
    StartNoEarlier = StartNoLater = FinishNoEarlier = FinishNoLater = 0;
}

void CTask::AddValuesOf(CTask& o) { AddValuesBy(*this, o, SumRules(*this)); }

void CTask::AddRowValuesOf(CTask& o) {
    CommCost.Value = V0(CommCost.Value) + V0(o.CommCost.Value);
    Plan.AddValues(o.Plan);
    EditAct().AddValues(o.ReadAct());
    Rem.AddValues(o.Rem);
    EditTgt([&](BASECALC& b) { b.AddValues(o.Tgt()); });
    if (!IsProjectSummary) {
        if (SettingOn(*this, TaskField::PlanDur)) AddDur(Plan, o.Plan);
        if (SettingOn(*this, TaskField::ActDur)) AddDur(EditAct(), o.ReadAct());
        if (SettingOn(*this, TaskField::RemDuration)) AddDur(Rem, o.Rem);
    }
    ActMoment = std::max({ActMoment, o.ActMoment, o.ReadAct().Finish});
    AddUserNumbers(*this, o, true);
    if (SettingOn(*this, TaskField::PlanAmount)) Plan.Amount += V0(o.Plan.Amount);
    if (SettingOn(*this, TaskField::ActAmount)) AddToAct(&BASECALC::Amount, V0(o.ReadAct().Amount));
    Rem.Amount += V0(o.Rem.Amount);
    EditTgt([&](BASECALC& b) { b.Amount += V0(o.Tgt().Amount); });
    AddRowDates(*this, o);
    CalcPercentages(false);
    CalcUnitHours();
    UnitHoursAfterSums(*this);
}

void CTask::AddAssignmentHours(CTask& o) { AddAssignmentHoursBy(*this, o, SumRules(*this)); }

void CTask::SumFromProjects(int index) {
    CVexoDocBase* doc = GetDoc();
    // Sub-rows before their parent row.
    ForEachInPostOrder([&](CTask* row) {
        row->ClearSums();
        if (doc) {
            for (CBaseData* d : doc->Projects()) {
                auto* p = static_cast<CProject*>(d);
                if (index < 0) {
                    for (CBaseData* td : p->Tasks) {
                        auto* t = static_cast<CTask*>(td);
                        if (row->IsRelatedTo(1, t, 0, 0)) row->AddValuesOf(*t);
                    }
                } else if (index < kTaskUserFields) {
                    CTask* s = p->GetSummaryTask();
                    if (EqualsNoCase(s->Extra().Text[static_cast<size_t>(index)],
                                     row->Extra().Text[static_cast<size_t>(index)])) {
                        row->AddValuesOf(*s);
                    }
                }
            }
        }
        row->ForEachChild([&](CTask* sub) { row->AddValuesOf(*sub); });
        for (BASECALC* b : {&row->Plan, row->ActIfAny(), &row->Rem})
            if (b) SumValueBlockTotals(*b);
        row->EditTgt([](BASECALC& b) { SumValueBlockTotals(b); });
        row->CalcCommCostPct();
        row->CalcUnitHours();
        BASECALC& p = row->Plan;
        p.CostAll = V0(V0(p.CostTask) + V0(p.CostSubTask) + V0(p.CostRes));
        p.IncomeAll = V0(V0(p.IncomeTask) + V0(p.IncomeSubTask) + V0(p.IncomeRes));
        p.Profit = V0(p.IncomeAll - p.CostAll);
        if (p.Amount != 0) p.UnitCost = V0(p.CostAll / p.Amount);
        if (p.Hour != 0) p.HourCost = V0(p.CostAll / p.Hour);
    });
}

}  // namespace lumora

#include "model/schedule/tasks/Task.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "model/schedule/pools/TaskPoolField.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/core/StoredTime.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/SlabPool.h"
#include "platform/Text.h"
#include "model/schedule/resources/Target.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CTask, CBaseHier)

CRes* CTask::NextAssignment(const CRes* res) { return static_cast<CRes*>(res->NextSibling()); }

int CTask::AssignmentWalkCap() const {
    return pArray && pArray->Project ? pArray->Project->Assignments.GetSize() + 1 : (1 << 30);
}

void* CTask::operator new(size_t size) { return SlabNew<CTask>(size); }

void CTask::operator delete(void* task, size_t size) { SlabDelete<CTask>(task, size); }

CTaskExtra::CTaskExtra() {
    // The bar: a gradient from cyan to blue.
    Bar.Kind = 1;
    Bar.Color1 = 0xFF00FFFFu;
    Bar.Color2 = 0xFF0000FFu;
    Bar.GradientMode = 2;
    Line.Width = 3.0f;
    Line.Color = ArgbBlack;
    Symbol.Shape = 0;
    Symbol.Color = ArgbBlack;
    Symbol.LineWidth = 3;
    Symbol.Size = 10;
}

namespace {

template <size_t N>
bool SameNumbers(const std::array<CNumber, N>& a, const std::array<CNumber, N>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](CNumber x, CNumber y) { return x.Value == y.Value; });
}

}  // namespace

bool CTaskExtra::IsDefault() const {
    const CTaskExtra& d = CTask::DefaultExtra();
    return UniqueID == d.UniqueID && Unit == d.Unit && TaskMemo == d.TaskMemo && PlaceCode == d.PlaceCode &&
           SameStoredStyle(Bar, d.Bar) && SameStoredStyle(Font, d.Font) && SameStoredStyle(Line, d.Line) &&
           SameStoredStyle(Symbol, d.Symbol) && SameStoredStyle(SymbolFont, d.SymbolFont) && Text == d.Text &&
           SameNumbers(Number, d.Number) && PlaceTexts == d.PlaceTexts && MapData == d.MapData &&
           Address1 == d.Address1 && Address2 == d.Address2 && StoredResources == d.StoredResources &&
           QumoMemo == d.QumoMemo && UserDates == d.UserDates && RATU == d.RATU &&
           PredecessorText == d.PredecessorText && SpareText1 == d.SpareText1 && SameNumbers(Number2, d.Number2) &&
           MapText == d.MapText && SpareText2 == d.SpareText2 && SpareText3 == d.SpareText3 &&
           SpareInt1 == d.SpareInt1 && SpareInt2 == d.SpareInt2 && SpareValue == d.SpareValue && Share1 == d.Share1 &&
           Share2 == d.Share2 && FlagByte1 == d.FlagByte1 && FlagByte2 == d.FlagByte2 && TextPos1 == d.TextPos1 &&
           TextPos2 == d.TextPos2;
}

const CEarnedValue& CTask::Earned() const {
    static const CEarnedValue zero;
    return m_earned ? *m_earned : zero;
}

const CTaskExtra& CTask::DefaultExtra() {
    static const CTaskExtra defaults;
    return defaults;
}

const BASECALC& CTask::ReadEffort(BASECALC& scratch) const {
    if (m_effort) return *m_effort;
    scratch = BASECALC();
    scratch.Amount = m_effortAmount;
    return scratch;
}

BASECALC& CTask::EffortForWrite() {
    if (!m_effort) {
        m_effort = std::make_unique<BASECALC>();
        m_effort->Amount = m_effortAmount;
    }
    return *m_effort;
}

void CTask::StoreEffort(const BASECALC& block) {
    if (m_effort) {
        *m_effort = block;
        return;
    }
    BASECALC rest = block;
    rest.Amount = 0;
    if (rest.IsZero()) m_effortAmount = block.Amount;
    else m_effort = std::make_unique<BASECALC>(block);
}

void CTask::SetTextPos(int which, float value) {
    const float& now = which == 0 ? Extra().TextPos1 : Extra().TextPos2;
    if (!m_extra && now == value) return;
    (which == 0 ? ExtraForWrite().TextPos1 : ExtraForWrite().TextPos2) = value;
}

void CTask::SetPlaceTexts(const std::array<std::wstring, 6>& texts) {
    if (!m_extra && std::all_of(texts.begin(), texts.end(), [](const std::wstring& t) { return t.empty(); })) return;
    ExtraForWrite().PlaceTexts = texts;
}

CTask::CTask() {
    Plan.Dur = 288000;
    CreatedBy = UserName();
}

CTask::~CTask() = default;

int CTask::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Task";
    return DataType::Task;
}

CTaskArray* CTask::TaskList() const { return dynamic_cast<CTaskArray*>(pArray); }

// --- Life and copying ---

void CTask::Copy(CTask& o) {
    if (!pArray) pArray = o.pArray;
    Modified = o.Modified;
    Changed = o.Changed;
    LateStart = o.LateStart;
    LateFinish = o.LateFinish;
    MustStart = o.MustStart;
    MustFinish = o.MustFinish;
    StartNoEarlier = o.StartNoEarlier;
    StartNoLater = o.StartNoLater;
    FinishNoEarlier = o.FinishNoEarlier;
    FinishNoLater = o.FinishNoLater;
    SumAmounts = o.SumAmounts;
    CommCost.Value = ValueOrZero(o.CommCost.Value);
    CommCostPct = o.CommCostPct;
    Code = Trim(o.Code);
    SetTaskPool(o.TaskPool);
    Name = o.Name;
    // Two tasks at the defaults stay without a block.
    if (m_extra || o.m_extra) {
        CTaskExtra& x = ExtraForWrite();
        const CTaskExtra& ox = o.Extra();
        x.UniqueID = ox.UniqueID;
        x.PlaceTexts = ox.PlaceTexts;
        x.Unit = ox.Unit;
        x.TaskMemo = ox.TaskMemo;
        x.Bar = ox.Bar;
        x.Font = ox.Font;
        x.Line = ox.Line;
        x.Symbol = ox.Symbol;
        x.Text = ox.Text;
        x.Number = ox.Number;  // no value becomes 0
        x.Number2 = ox.Number2;
        x.MapData = ox.MapData;
        x.Address1 = ox.Address1;
        x.Address2 = ox.Address2;
        x.StoredResources = ox.StoredResources;
        x.UserDates = ox.UserDates;
        x.MapText = ox.MapText;
        x.RATU = ox.RATU;
        x.SpareInt1 = ox.SpareInt1;
        x.FlagByte1 = ox.FlagByte1;
        x.FlagByte2 = ox.FlagByte2;
        if (!o.IsProjectSummary) x.SpareInt2 = ox.SpareInt2;
        x.SpareValue = ox.SpareValue;
        x.Share1 = ox.Share1;
        x.Share2 = ox.Share2;
    }
    PlaceFieldText = o.PlaceFieldText;
    BarText = o.BarText;
    PlaceText = o.PlaceText;
    Level = o.Level;
    OutlineNumber = o.OutlineNumber;
    IsCollapsed = o.IsCollapsed;
    CalendarId = o.CalendarId;
    DurationUnit = o.DurationUnit < 8 ? o.DurationUnit : 4;
    CalendarCache.store(nullptr);
    BarType = o.BarType;
    PlaceType = o.PlaceType;
    PlaceId = o.PlaceId;
    DirectUnitCost = o.DirectUnitCost;
    Plan.Assign(o.Plan);
    EditAct([&](BASECALC& b) { b.Assign(o.ReadAct()); });
    Rem.Assign(o.Rem);
    EditTgt([&](BASECALC& b) { b.Assign(o.Tgt()); });
    SetFill(o.Fill());
    ALAP = o.ALAP;
    Schedule = o.Schedule;
    StartAlarm = o.StartAlarm;
    FinishAlarm = o.FinishAlarm;
    ActMoment = o.ActMoment;
    BarSubRows = o.BarSubRows;
    Bits.Value = o.Bits.Value;
    if (!CopyWithoutServerIds) SetQumoId(o.QumoId());

    // The finish follows from the start and the duration.
    const bool startedAlapLeaf = ALAP && IsLeaf() && ReadAct().Start >= 1 && !(OwnerProject(this) && OwnerProject(this)->InCalculation);
    const TimeValue start = startedAlapLeaf ? ReadAct().Start : Plan.Start;
    if (start > 0) {
        CCalendar* cal = GetCalendar();
        const int64_t d = GetPlanDuration();
        ExtendParentFinish(cal ? cal->AddWorkTime(start, d) : start + d, true);
    }

    Type = o.Type;
    WorkGroupCount = o.WorkGroupCount;
    StartPos = o.StartPos;
    EndPos = o.EndPos;
    IsPlace = o.IsPlace;
    PctBuffer = o.PctBuffer;
    StartBuffer.Seconds = CapDuration(o.StartBuffer.Seconds);
    EndBuffer.Seconds = CapDuration(o.EndBuffer.Seconds);
    if (StartBuffer.Seconds != 0) BufferFlags |= 2;
    if (EndBuffer.Seconds != 0) BufferFlags |= 4;
    PlacePred = nullptr;
    PlaceSucc = nullptr;
    TaskPoolPred = nullptr;
    TaskPoolSucc = nullptr;
    VertPos = o.VertPos;
    PlaceBarHgt = o.PlaceBarHgt;
    PlaceBarPos = o.PlaceBarPos;
    CopiedByte = o.CopiedByte;
    ProgLine = o.ProgLine;
}

void CTask::CopyStylesFrom(const CTaskPool& pool) {
    CTaskExtra& x = ExtraForWrite();
    x.Line = pool.Line;
    x.Symbol = pool.Symbol;
    x.Bar = pool.Bar;
    x.Font = pool.Font;
    SetFill(pool.Fill());
}

TimeValue CTask::SetModifiedTime(TimeValue time) {
    OwnModified = 1;
    // The ERP synchronisation sends the tasks that changed.
    MirvoChanged = true;
    const TimeValue stamp = CBaseHier::SetModifiedTime(time);
    ChangedBy = UserName();
    if (!IsProjectSummary) {
        if (CProject* p = OwnerProject(this)) p->GetSummaryTask()->SetModifiedTime(stamp);
    }
    return stamp;
}

// --- Relations ---

void CTask::AttachAssignment(CRes* res, CRes* after) {
    if (!res) return;
    res->Task = this;
    res->Next = nullptr;
    if (!FirstRes) {
        FirstRes = res;
        return;
    }
    if (after) {
        res->Next = after->NextSibling();
        after->Next = res;
        return;
    }
    CRes* last = nullptr;
    ForEachAssignment([&](CRes* r) { last = r; });
    if (last) last->Next = res;
}

void CTask::DetachAssignment(CRes* res) {
    if (!res) return;
    if (FirstRes == res) {
        FirstRes = static_cast<CRes*>(res->NextSibling());
    } else {
        ForEachAssignment([&](CRes* r) {
            if (r->Next == res) r->Next = res->NextSibling();
        });
    }
    res->Task = nullptr;
    res->Next = nullptr;
}

CRes* CTask::FindAssignment(const std::wstring& name) const {
    CRes* found = nullptr;
    ForEachAssignment([&](CRes* r) {
        if (!found && EqualsNoCase(r->Name, name)) found = r;
    });
    // Else the code it was bound by: bound, it carries the resource's name,
    // and a code named again would otherwise make a second assignment.
    if (!found && !name.empty()) {
        ForEachAssignment([&](CRes* r) {
            if (!found && EqualsNoCase(r->Resource ? r->Resource->Code : r->Code, name)) found = r;
        });
    }
    return found;
}

void CTask::RemoveAssignmentByName(const std::wstring& name, bool decrement) {
    CRes* r = FindAssignment(name);
    if (!r) return;
    if (decrement && r->Plan.Pcs > 1.0) r->SetPlanPcs(r->Plan.Pcs - 1.0, true);
    else RemoveAssignment(r, true);
}

bool CTask::RemoveAssignment(CRes* res, bool rollUp) {
    if (!res) {
        std::vector<CRes*> all;
        ForEachAssignment([&](CRes* r) { all.push_back(r); });
        for (CRes* r : all) RemoveAssignment(r, false);
        RollUpValues();
        return true;
    }
    const int costType = res->CostType >= 0 && res->CostType <= 9 ? res->CostType : 0;
    const int incomeType = res->IncomeType >= 0 && res->IncomeType <= 9 ? res->IncomeType : 0;
    DetachAssignment(res);
    CProject* project = OwnerProject(this);
    CVexoDocBase* doc = GetDoc();
    if (project) {
        project->Targets.ResItems.RemoveTarget(res->Id);
        CActualsArray& actuals = project->Actuals;
        for (int i = actuals.GetSize() - 1; i >= 0; --i) {
            auto* a = static_cast<CActuals*>(actuals.GetAt(i));
            if ((a->ActualOwnerKind == CActuals::KindAssignment && a->ResID == res->Id) || a->Res == res) {
                actuals.RemoveAt(i);
                delete a;
            }
        }
    }
    res->ClearActualFields();
    res->CActualsList.clear();
    if (doc) doc->RemoveNotesOf(res);
    if (project) project->Assignments.Remove(res);
    delete res;
    if (doc) doc->SetModifiedFlag();
    // The task's values of the assignment's types go with it.
    if (IsFieldEditable(TaskField::PlanCostType1 + costType)) {
        for (BASECALC* b : {&Plan, ActIfAny(), &Rem})
            if (b) b->CostType[costType] = 0;
        EditTgt([&](BASECALC& b) { b.CostType[costType] = 0; });
    }
    if (IsFieldEditable(TaskField::PlanIncomeType1 + incomeType)) {
        for (BASECALC* b : {&Plan, ActIfAny(), &Rem})
            if (b) b->IncomeType[incomeType] = 0;
        EditTgt([&](BASECALC& b) { b.IncomeType[incomeType] = 0; });
    }
    if (rollUp) RollUpValues();
    return true;
}

void CTask::CopyAssignments(CTask& other) {
    CProject* project = OwnerProject(this);
    if (!project) return;
    std::vector<CRes*> source;
    other.ForEachAssignment([&](CRes* r) { source.push_back(r); });
    for (CRes* r : source) {
        auto* copy = static_cast<CRes*>(project->Assignments.NewElement());
        copy->CopyFrom(*r);
        project->Assignments.Add(copy);
        AttachAssignment(copy);
    }
}

void CTask::ClearTargetValues() {
    ClearTgt(true);
    ForEachAssignment([](CRes* r) { r->Tgt.Clear(); });
}

TimeValue CTask::OverallOf(bool finish) {
    const CVexoData& o = Options();
    // Values below 1 are no dates.
    TimeValue best = 0;
    auto take = [&](TimeValue t) {
        if (t < 1) return;
        if (best == 0 || (finish ? t > best : t < best)) best = t;
    };
    take(finish ? GetFinish() : GetStart(false));
    if (o.OverallWithTarget) take(finish ? Tgt().Finish : Tgt().Start);
    if (o.OverallWithAssignments) {
        ForEachAssignment([&](CRes* r) {
            if (r->CalcDur == AmountMode::NoDur || r->CalcDur == AmountMode::NoAdjust || r->Plan.Dur == 0) {
                take(finish ? r->GetFinish() : r->GetStart());
            }
        });
    }
    if (o.OverallWithUserDates) {
        for (int i = 0; i < 10; ++i) take(Extra().UserDates[static_cast<size_t>(finish ? 10 + i : i)]);
    }
    if (o.OverallWithSupplies) {
        for (CBaseData* s : Supplies) take(finish ? s->GetFinish() : s->GetStart());
    }
    if (o.OverallWithWeekTasks) {
        for (CWeekTask* w : WeekTasks) take(finish ? w->GetFinish() : w->GetStart());
    }
    return best;
}

namespace {
// The overall value of a task and its sub-tree; only the task itself stores
// its result, so that parallel callers write their own task alone.
TimeValue OverallOfTree(CTask* task, bool finish, TimeValue (*own)(CTask*, bool)) {
    if (!task->HasChildren()) {
        const TimeValue v = own(task, finish);
        return v >= 1 ? v : 0;
    }
    std::vector<CTask*> work{task};
    TimeValue best = 0;
    while (!work.empty()) {
        CTask* t = work.back();
        work.pop_back();
        const TimeValue v = own(t, finish);
        if (v >= 1 && (best == 0 || (finish ? v > best : v < best))) best = v;
        t->ForEachChild([&](CTask* c) { work.push_back(c); });
    }
    return best;
}
}  // namespace

TimeValue CTask::CalcOverallStart() {
    OverallStart = OverallOfTree(this, false, [](CTask* t, bool f) { return t->OverallOf(f); });
    return OverallStart;
}

TimeValue CTask::CalcOverallFinish() {
    OverallFinish = OverallOfTree(this, true, [](CTask* t, bool f) { return t->OverallOf(f); });
    return OverallFinish;
}

void CTask::SetTaskPool(CTaskPool* pool) {
    // The pools' totals follow with their next recalculation.
    TaskPool = pool;
}

int CTask::MapTaskPoolField(int f) {
    struct Shift {
        int from, to, by;
    };
    static constexpr Shift kShifts[] = {
        {221, 251, 16}, {341, 371, 90}, {45, 61, 12},   {62, 76, 13},   {79, 99, 13},
        {100, 114, 14}, {117, 137, 14}, {138, 152, 15}, {155, 175, 15}, {176, 190, 16},
    };
    switch (f) {
        case TaskPoolField::PlanAmount:
        case TaskPoolField::DefaultAmount: return TaskField::PlanAmount;
        case TaskPoolField::PlanDayCapac:
        case TaskPoolField::DefaultDayCapac: return TaskField::PlanDayCapac;
        case TaskPoolField::PlanHourCapac:
        case TaskPoolField::DefaultHourCapac: return TaskField::PlanHourCapac;
        case TaskPoolField::PlanDur:
        case TaskPoolField::DefaultDur: return TaskField::PlanDur;
        case TaskPoolField::DefaultUnitHour: return TaskField::PlanUnitHour;
        case TaskPoolField::DirectUnitCost: return TaskField::DirectUnitCost;
        case TaskPoolField::WorkGroupCount: return TaskField::WorkGroupCount;
        default: break;
    }
    for (const Shift& s : kShifts) {
        if (f >= s.from && f <= s.to) return f + s.by;
    }
    return f;
}

CPeriod CTask::CalcEffortDuration() {
    if (Efforts.empty() || HasChildren()) return CPeriod(CapSeconds(Plan.Dur));
    TimeValue s = 0, f = 0;
    for (CEffort* e : Efforts) {
        if (!e) continue;
        const TimeValue es = e->GetEarlyStart();
        if (es > 0 && (s == 0 || es < s)) s = es;
        f = std::max(f, e->GetEarlyFinish());
    }
    // Efforts without dates give no span.
    if (s <= 0 || f <= s) return CPeriod(CapSeconds(Plan.Dur));
    CCalendar* cal = GetCalendar();
    const int64_t d = CapSeconds(cal ? cal->GetWorkTime(s, f) : f - s);
    if (d != CapSeconds(Plan.Dur)) SetDuration(CPeriod(d), true, false);
    return CPeriod(CapSeconds(Plan.Dur));
}

bool CTask::IsOfTaskPool(const CTaskPool* pool) const {
    if (!pool) return false;
    return pool == TaskPool || pool->Tasks.IndexOf(this) >= 0;
}

bool CTask::TextFieldEquals(const CTask& other, int i) const {
    if (i < 0 || i >= kTaskUserFields) return false;
    return EqualsNoCase(Extra().Text[static_cast<size_t>(i)], other.Extra().Text[static_cast<size_t>(i)]);
}

bool CTask::IsAncestorOf(const CBaseHier* item) const {
    if (!item || OwnerProject(item) != OwnerProject(this)) return false;
    return item->IsWithin(this);
}

bool CTask::HasAncestor(const CTask* task) const { return task && task->IsAncestorOf(this); }

CTask* CTask::GetFirstChildTask() const {
    CTask* first = nullptr;
    ForEachChild([&](CTask* c) {
        if (!first && !c->IsSkippedKind()) first = c;
    });
    return first;
}

void CTask::SetFromDatabaseRow(const CProcurementRow& row) {
    Id = row.Id;
    Name = row.Name;
    Code = row.Code;
    ExtraForWrite().Unit = row.Unit;
    ExtraForWrite().TaskMemo = row.Memo;
    Plan.Amount = ValueOrZero(row.Amount);
    Plan.CostTask = row.PlanCost;
    SetAct(&BASECALC::CostTask, row.ActCost);
    TgtForWrite().CostTask = row.TargetCost;
    Plan.Dur = CapSeconds(row.DurationDays * 28800.0);
    ChangedBy = row.ChangedBy;
    auto usable = [](TimeValue t) { return t > 0 && TIME::GetYear(t) > 1970; };
    if (usable(row.ChangedTime)) Changed = ClampStoredTime(row.ChangedTime);
    if (usable(row.MustStart)) SetMustStart(row.MustStart, false);
    if (usable(row.MustFinish)) SetMustFinish(row.MustFinish, false);
}

int64_t CTask::GetPlanDuration() {
    if (Type == 6) Plan.Dur = 0;
    return CapSeconds(Plan.Dur);
}

}  // namespace lumora

// A task pool's work group (its resource entries and their text), the
// spreading of pool edits over the member tasks, and the pool's field
// interface: texts, values, setting from text, numbers and dates,
// editability, styles, labels and relations.
#include <algorithm>
#include <cmath>

#include "model/records/IdText.h"
#include "model/records/BlockPos.h"
#include "model/records/DateKind.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/StyleCopy.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolField.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/records/StyleKind.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }

// Field numbers of the pool catalogue.
namespace PF {
enum : int {
    Hier = 10, IsMaster = 11, Level = 13, Code = 14, Name = 15, Unit = 16, Memo = 17, Bar = 18, Font = 19, Line = 20,
    BarType = 21, Resources = 23, Alap = 24, LateStart = 26, LateFinish = 27, CommCost = 34, CommCostPct = 35,
    EarlyStart = 39, EarlyFinish = 40, FirstText = 191, LastText = 220, FirstNumber = 221, LastNumber = 250,
    FirstBool = 251, LastBool = 314, Schedule = 319, Symbol = 320, PlaceType = 325, ActDurPct = 326,
    ActMoment = 329, BarText = 330, PlaceText = 331, MapData = 332, Address2 = 334, DirectUnitCost = 335,
    DefaultDur = 336, DefaultAmount = 337, DefaultDayCapac = 338, DefaultHourCapac = 339, FirstHighNumber = 341,
    LastHighNumber = 370, Type = 371, IsPlace = 372, WorkGroupCount = 373, InUse = 374, StartBuffer = 375,
    EndBuffer = 376, PctBuffer = 377, Tasks = 378, Buffered = 379, DefaultUnitHour = 380, Ratu = 381,
    WeekTasks = 382,
};
}  // namespace PF

// Each value block: its start field (start, finish, then the numbers).
constexpr int kBlockStart[4] = {39, 77, 115, 153};
constexpr int kBlockLength = 38;

constexpr int kBarTypeTexts[] = {479, 480, 481, 437, 559, 34714, 743};
constexpr int kPlaceTypeTexts[] = {479, 480, 481, 437, 559};
constexpr int kPlaceTextTexts[] = {479, 34412, 34413, 33245, 34414};
constexpr int kTypeTexts[] = {34142, 596, 34685};

// The block and the position in the task layout of a block field (the pool
// has no own resource income in its blocks: its positions from 23 on are
// one less than the task's).
int BlockOf(int f, int& position) {
    for (int k = 0; k < 4; ++k) {
        const int o = f - kBlockStart[k];
        if (o >= 0 && o < kBlockLength) {
            position = o < 23 ? o : o + 1;
            return k;
        }
    }
    return -1;
}

std::wstring NumberText(double v, int decimals) {
    std::wstring t;
    CNumber(ValueOrZero(v)).Format(t, decimals);
    return t;
}

std::wstring PercentText(double v, int decimals, bool clamped) {
    std::wstring t;
    CNumber(ValueOrZero(v)).FormatPercent(t, decimals, !clamped);
    return t;
}

template <size_t N>
std::wstring TableText(int index, const int (&ids)[N]) {
    return index >= 0 && static_cast<size_t>(index) < N ? LoadResString(ids[index]) : std::wstring();
}

// The index of the first text of the table equal to the text, without case;
// -1 when none.
template <size_t N>
int TableIndex(const std::wstring& text, const int (&ids)[N]) {
    const std::wstring t = Trim(text);
    for (size_t i = 0; i < N; ++i) {
        if (EqualsNoCase(t, LoadResString(ids[i]))) return static_cast<int>(i);
    }
    return -1;
}

double Ratio(double a, double b) { return b != 0 ? ValueOrZero(a) / b : 0.0; }

double Typed(const std::wstring& text, double current) {
    CNumber n(current);
    n.Parse(text);
    return ValueOrZero(n.Value);
}

// One entry text: "count code" when the text reads as a positive number
// and has a blank, else the code alone with a count of 1.
void ParseEntry(const std::wstring& text, std::wstring& code, double& count, bool& counted) {
    const std::wstring t = Trim(text);
    code = t;
    count = 1;
    counted = false;
    const size_t blank = t.find(L' ');
    if (TextToDouble(t) > 0 && blank != std::wstring::npos) {
        const std::wstring rest = Trim(t.substr(blank + 1));
        if (!rest.empty()) {
            count = TextToDouble(t.substr(0, blank));
            code = rest.substr(0, rest.find(L' '));
            counted = true;
        }
    }
}

CBaseArray* DocResourceList(CTaskPool& p) {
    CVexoDocBase* doc = p.pArray ? p.pArray->GetReachableDoc() : nullptr;
    return doc ? &doc->ResourcePools() : nullptr;
}

}  // namespace

// --- Work group ---

void CTaskPool::GetResourcesText(std::wstring& text) const {
    text.clear();
    for (size_t i = 0; i < Resources.size(); ++i) {
        const CTaskPoolRes& r = *Resources[i];
        if (i > 0) text += L";";
        const double n = r.PlanPcs;
        if (std::isfinite(n) && n != 0 && n != 1) text += NumberText(n, 0) + L" ";
        text += r.Code;
    }
}

CTaskPoolRes* CTaskPool::FindResource(const std::wstring& code) const {
    for (const auto& r : Resources) {
        if (EqualsNoCase(r->Code, code)) return r.get();
    }
    return nullptr;
}

void CTaskPool::InsertResource(std::unique_ptr<CTaskPoolRes> entry, int position) {
    if (!entry) return;
    entry->Pool = this;
    entry->pArray = DocResourceList(*this);
    const int at = std::clamp(position, 0, static_cast<int>(Resources.size()));
    Resources.insert(Resources.begin() + at, std::move(entry));
}

namespace {

// Adds one parsed entry: a code already listed counts up by one unless the
// text gave a count of its own; a first entry gives an empty work group one.
void AddEntry(CTaskPool& p, const std::wstring& text, bool countedAddsNew) {
    std::wstring code;
    double count = 1;
    bool counted = false;
    ParseEntry(text, code, count, counted);
    const bool wasEmpty = p.Resources.empty();
    if (CTaskPoolRes* existing = counted && countedAddsNew ? nullptr : p.FindResource(code)) {
        existing->PlanPcs += 1.0f;
    } else {
        auto entry = std::make_unique<CTaskPoolRes>();
        entry->Code = code;
        entry->PlanPcs = static_cast<float>(count);
        p.InsertResource(std::move(entry), static_cast<int>(p.Resources.size()));
    }
    if (wasEmpty && p.WorkGroupCount.Value == 0) p.WorkGroupCount.Value = 1;
}

}  // namespace

bool CTaskPool::AddResource(const std::wstring& text) {
    AddEntry(*this, text, true);
    return true;
}

bool CTaskPool::AddResourcesFromText(const std::wstring& text) {
    CSortStringArray parts;
    SplitList(parts, text, L";", false);
    for (const std::wstring& part : parts) {
        if (!Trim(part).empty()) AddEntry(*this, part, false);
    }
    return true;
}

bool CTaskPool::RemoveResource(const std::wstring& code, bool all) {
    if (!all) {
        for (auto& r : Resources) {
            if (!EqualsNoCase(r->Code, code)) continue;
            if (r->PlanPcs > 1.0f) {
                r->PlanPcs -= 1.0f;
                return true;
            }
            break;
        }
    }
    for (size_t i = Resources.size(); i-- > 0;) {
        if (EqualsNoCase(Resources[i]->Code, code)) Resources.erase(Resources.begin() + static_cast<long>(i));
    }
    return true;
}

// --- Spreading over the member tasks ---

std::vector<CTask*> CTaskPool::MemberTasksByStart() {
    std::vector<CTask*> tasks;
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    CProject* first = doc && doc->Projects().GetSize() > 0 ? doc->Projects().GetProject(0) : nullptr;
    if (!first) return tasks;
    for (CBaseData* d : first->Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->TaskPool == this) tasks.push_back(t);
    }
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](CTask* a, CTask* b) { return a->GetStart(false) < b->GetStart(false); });
    return tasks;
}

void CTaskPool::RelinkTasksToCode(const std::wstring& oldCode) {
    if (EqualsNoCase(oldCode, Code)) return;
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    if (!doc) return;
    CProjectArray& projects = doc->Projects();
    for (int i = 0; i < projects.GetSize(); ++i) {
        for (CBaseData* d : projects.GetProject(i)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->TaskPool != this && !EqualsNoCase(t->Code, oldCode) && !EqualsNoCase(t->Code, Code)) continue;
            t->Code = Code;
            if (t->TaskPool != this) MoveTask(t, this);
            else if (!Tasks.Contains(t)) AddMember(t);
        }
    }
}

void CTaskPool::SetAmount(double amount) {
    const double old = ValueOrZero(Plan.Amount);
    if (old != 0)
        for (CTask* t : MemberTasksByStart()) t->SetAmount(ValueOrZero(t->Plan.Amount) * amount / old, 0, false);
    if (CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr) doc->SetRecalcFlag();
}

void CTaskPool::SetDayCapac(double capacity) {
    const double old = ValueOrZero(Plan.DayCapac);
    if (old != 0)
        for (CTask* t : MemberTasksByStart()) t->SetPlanDayCapacity(ValueOrZero(t->Plan.DayCapac) * capacity / old);
    if (CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr) doc->SetRecalcFlag();
}

void CTaskPool::SetHourCapac(double capacity) {
    const double old = ValueOrZero(Plan.HourCapac);
    if (old != 0)
        for (CTask* t : MemberTasksByStart()) t->SetPlanHourCapacity(ValueOrZero(t->Plan.HourCapac) * capacity / old);
    if (CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr) doc->SetRecalcFlag();
}

void CTaskPool::SetDuration(const CPeriod& duration) {
    const int64_t old = CapSeconds(Plan.Dur);
    if (old != 0) {
        for (CTask* t : MemberTasksByStart()) {
            if (t->Type == 6) t->SetDuration(CPeriod(int64_t{0}), false, false);
            const double scaled = std::trunc(static_cast<double>(t->GetPlanDuration()) *
                                             static_cast<double>(duration.Seconds) / static_cast<double>(old));
            t->SetDuration(CPeriod(CapSeconds(static_cast<int64_t>(std::min(scaled, 2147483647.0)))), true, false);
        }
    }
    if (CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr) doc->SetRecalcFlag();
}

void CTaskPool::SetFinish(TimeValue finish) {
    const TimeValue current = GetFinish();
    Plan.Finish = finish;
    std::vector<CTask*> tasks = MemberTasksByStart();
    if (!tasks.empty()) {
        CCalendar* cal = GetCalendar();
        // An earlier finish takes working time away, but no duration goes
        // below zero.
        const int64_t gained = finish >= current ? (cal ? cal->GetWorkTime(current, finish) : finish - current)
                                                 : -(cal ? cal->GetWorkTime(finish, current) : current - finish);
        const int64_t share = gained / static_cast<int64_t>(tasks.size());
        for (CTask* t : tasks) {
            if (t->Type == 6) t->SetDuration(CPeriod(int64_t{0}), false, false);
            t->SetDuration(CPeriod(CapSeconds(t->GetPlanDuration() + share)), true, false);
        }
        // The tasks' edits may have summed the pool again; the finish asked
        // for stays until the next recalculation.
        Plan.Finish = finish;
    }
    if (CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr) doc->SetRecalcFlag();
}

// --- Field texts ---

bool CTaskPool::WithUnits(const std::wstring& text) const {
    return !text.empty() && !Unit.empty() && !TextMode->Numeric && !IdExchangeMode && Options().ShowQuantityUnits;
}

int CTaskPool::GetFieldText(int f, std::wstring& text) {
    text.clear();
    if (CommonFieldText(f, text)) return 1;
    if (f >= 0 && GetFormulaText(f, text)) return 1;
    const int decimals = FieldDecimalsOf(*this, f);
    const bool plain = IdExchangeMode;
    auto dateText = [&](TimeValue t) { text = DateTextOf(pArray, t); };
    auto money = [&](double v) { text = MoneyTextOf(*this, f, ValueOrZero(v)); };
    int position = 0;
    if (const int k = BlockOf(f, position); k >= 0) {
        const BASECALC* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
        const BASECALC& b = *blocks[k];
        switch (position) {
            case BlockPos::Start: dateText(k == 0 ? GetStart() : b.Start); return 1;
            case BlockPos::Finish: dateText(k == 0 ? GetFinish() : b.Finish); return 1;
            case BlockPos::Amount: text = WithUnitSuffix(NumberText(b.Amount, decimals), Unit, UnitSuffix::Unit, plain); return 1;
            case BlockPos::DayCapac: text = WithUnitSuffix(NumberText(b.DayCapac, decimals), Unit, UnitSuffix::PerDay, plain); return 1;
            case BlockPos::HourCapac: text = WithUnitSuffix(NumberText(b.HourCapac, decimals), Unit, UnitSuffix::PerHour, plain); return 1;
            case BlockPos::Dur: text = DurationTextOf(*this, f, CapSeconds(b.Dur)); return 1;
            case BlockPos::UnitCost: money(b.UnitCost), text = MoneyPerUnitText(text, Unit, plain); return 1;
            case BlockPos::HourCost: money(b.HourCost), text = MoneyPerHourText(text, plain); return 1;
            case BlockPos::Hour: text = NumberText(b.Hour, decimals); return 1;
            case BlockPos::UnitHour: text = WithUnitSuffix(NumberText(b.UnitHour, decimals), Unit, UnitSuffix::HoursPerUnit, plain); return 1;
            default:
                if (const double* n = b.NumberAt(position)) money(*n);
                return 1;
        }
    }
    if (In(f, PF::FirstText, PF::LastText)) {
        text = Text[f - PF::FirstText];
        return 1;
    }
    if (In(f, PF::FirstNumber, PF::LastNumber) || In(f, PF::FirstHighNumber, PF::LastHighNumber)) {
        const int k = f <= PF::LastNumber ? f - PF::FirstNumber : 30 + f - PF::FirstHighNumber;
        Number[k].Format(text, decimals);
        return 1;
    }
    if (In(f, PF::FirstBool, PF::LastBool)) {
        text = BoolToText(((Bools.Value >> (f - PF::FirstBool)) & 1) != 0);
        return 1;
    }
    switch (f) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case PF::Hier:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case PF::IsMaster: text = HasChildren() ? L"1" : L"0"; break;
        case PF::Level: text = Format(L"%d", Level + 1); break;
        case PF::Code: text = Code; break;
        case PF::Name:
            if (!TextMode->Numeric && !IdExchangeMode && !TextMode->Edit) text.assign(static_cast<size_t>(std::max(Level, 0)), L' ');
            text += Name;
            break;
        case PF::Unit: text = Unit; break;
        case PF::Memo: text = TaskMemo; break;
        case PF::Bar: text = Bar.ToString(); break;
        case PF::Font: text = Font.ToString(); break;
        case PF::Line:
            text = Format(L"%d,%d,%u", static_cast<int>(Line.Width), Line.DashStyle, static_cast<unsigned>(Line.Color));
            break;
        case PF::BarType: text = CTask::GetBarTypeText(BarType); break;
        case PF::Resources: GetResourcesText(text); break;
        case PF::Alap: text = TextMode->Numeric ? Format(L"%d", ALAP) : CTask::GetScheduleKeyword(ALAP); break;
        case PF::Schedule: text = CTask::GetScheduleText(Schedule); break;
        case PF::LateStart: dateText(LateStart); break;
        case PF::LateFinish: dateText(LateFinish); break;
        case PF::ActMoment: dateText(ActMoment); break;
        case PF::CommCost: text = NumberText(CommCost.Value, decimals); break;
        case PF::CommCostPct: text = PercentText(CommCostPct.Value, decimals, true); break;
        case TaskPoolField::ActCostPct: text = PercentText(Ratio(Act.CostAll, Plan.CostAll) * 100.0, decimals, false); break;
        case TaskPoolField::ActIncomePct: text = PercentText(Ratio(Act.IncomeAll, Plan.IncomeAll) * 100.0, decimals, false); break;
        case TaskPoolField::ActProfitPct: text = PercentText(Ratio(Act.Profit, Plan.Profit) * 100.0, decimals, false); break;
        case PF::ActDurPct:
            text = PercentText(Ratio(static_cast<double>(CapSeconds(Act.Dur)), static_cast<double>(CapSeconds(Plan.Dur))) *
                                   100.0,
                               decimals, true);
            break;
        case TaskPoolField::ActHourPct: text = PercentText(Ratio(Act.Hour, Plan.Hour) * 100.0, decimals, false); break;
        case TaskPoolField::ActAmountPct: text = PercentText(Ratio(Act.Amount, Plan.Amount) * 100.0, decimals, false); break;
        case TaskPoolField::PlanIncomeRes: money(Plan.IncomeRes); break;
        case TaskPoolField::ActIncomeRes: money(Act.IncomeRes); break;
        case 317: money(Rem.IncomeRes); break;
        case TaskPoolField::TgtIncomeRes: money(Tgt.IncomeRes); break;
        case TaskPoolField::CalcUnitCost: money(CalcUnitCost.Value); break;
        case TaskPoolField::CalcHourCost: money(CalcHourCost.Value); break;
        case TaskPoolField::CalcUnitIncome: money(CalcUnitIncome.Value); break;
        case TaskPoolField::CalcHourIncome: money(CalcHourIncome.Value); break;
        case PF::DirectUnitCost: money(DirectUnitCost.Value); break;
        // Only five place types have a text; another stored value shows as
        // its number.
        case PF::PlaceType:
            text = TextMode->Numeric || PlaceType < 0 || PlaceType >= 5 ? Format(L"%d", PlaceType)
                                                                      : TableText(PlaceType, kPlaceTypeTexts);
            break;
        case PF::PlaceText: text = TextMode->Numeric ? Format(L"%d", PlaceText) : TableText(PlaceText, kPlaceTextTexts); break;
        case PF::Type: text = TextMode->Numeric ? Format(L"%d", Type) : TableText(Type, kTypeTexts); break;
        case PF::BarText: text = BoolToText(BarText != 0); break;
        case PF::IsPlace: text = BoolToText(IsPlace != 0); break;
        case PF::InUse: text = BoolToText(InUse != 0); break;
        case PF::Buffered: text = BoolToText(Buffered != 0); break;
        case PF::MapData: text = MapData; break;
        case TaskPoolField::Address1: text = Address1; break;
        case PF::Address2: text = Address2; break;
        case PF::Ratu: text = RATU; break;
        case PF::WeekTasks: text = WeekTasks; break;
        case PF::DefaultDur:
        case PF::StartBuffer:
        case PF::EndBuffer: {
            const CPeriod& p = f == PF::DefaultDur ? DefaultDur : f == PF::StartBuffer ? StartBuffer : EndBuffer;
            text = DurationTextOf(*this, f, p.Seconds);
            break;
        }
        case PF::DefaultAmount:
            text = NumberText(DefaultAmount.Value, decimals);
            if (WithUnits(text)) text += L" " + Unit;
            break;
        case PF::DefaultDayCapac:
            text = WithUnitSuffix(NumberText(DefaultDayCapac.Value, decimals), Unit, UnitSuffix::PerDay, plain);
            break;
        case PF::DefaultHourCapac:
            text = WithUnitSuffix(NumberText(DefaultHourCapac.Value, decimals), Unit, UnitSuffix::PerHour, plain);
            break;
        case PF::DefaultUnitHour:
            text = WithUnitSuffix(NumberText(DefaultUnitHour.Value, decimals), Unit, UnitSuffix::HoursPerUnit, plain);
            break;
        case PF::WorkGroupCount:
            if (!Resources.empty()) WorkGroupCount.Format(text, decimals);
            break;
        case PF::PctBuffer: text = PercentText(PctBuffer.Value * 100.0, decimals, false); break;
        case PF::Tasks: text = Format(L"%d", Tasks.GetSize()); break;
        default: return CBaseHier::GetFieldText(f, text);
    }
    return 1;
}

double CTaskPool::GetFieldValue(int f, double* out) {
    double v = 0;
    int position = 0;
    const int k = BlockOf(f, position);
    const BASECALC* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
    if (CommonFieldValue(f, v) || (f >= 0 && GetFormulaValue(f, v))) {
    } else if (In(f, PF::FirstNumber, PF::LastNumber) || In(f, PF::FirstHighNumber, PF::LastHighNumber)) {
        v = Number[f <= PF::LastNumber ? f - PF::FirstNumber : 30 + f - PF::FirstHighNumber].Value;
    } else if (In(f, PF::FirstBool, PF::LastBool)) {
        v = ((Bools.Value >> (f - PF::FirstBool)) & 1) ? 1.0 : 0.0;
    } else if (In(f, PF::FirstText, PF::LastText)) {
        v = 0;
    } else if (k >= 0 && position == 5) {
        v = static_cast<double>(CapSeconds(blocks[k]->Dur));
    } else if (const double* n = k >= 0 ? blocks[k]->NumberAt(position) : nullptr) {
        v = ValueOrZero(*n);
    } else {
        switch (f) {
            case PF::Level: v = Level + 1; break;
            case PF::BarType: v = BarType; break;
            case PF::Alap: v = ALAP; break;
            case PF::Schedule: v = Schedule; break;
            case PF::PlaceType: v = PlaceType; break;
            case TaskPoolField::PlanIncomeRes: v = Plan.IncomeRes; break;
            case PF::DirectUnitCost: v = DirectUnitCost.Value; break;
            case PF::DefaultAmount: v = DefaultAmount.Value; break;
            case PF::DefaultDayCapac: v = DefaultDayCapac.Value; break;
            case PF::DefaultHourCapac: v = DefaultHourCapac.Value; break;
            case PF::DefaultUnitHour: v = DefaultUnitHour.Value; break;
            case PF::WorkGroupCount: v = WorkGroupCount.Value; break;
            default: return CBaseHier::GetFieldValue(f, out);
        }
    }
    if (out) *out = v;
    return v;
}

TimeValue CTaskPool::GetDateValue(int f, TimeValue* out) {
    TimeValue t = 0;
    switch (f) {
        case PF::LateStart: t = LateStart; break;
        case PF::LateFinish: t = LateFinish; break;
        case PF::EarlyStart: t = Plan.Start; break;
        case PF::EarlyFinish: t = Plan.Finish; break;
        default: break;
    }
    if (out) *out = t;
    return t;
}

// --- Setting fields ---

bool CTaskPool::SetDateValue(int f, TimeValue t) {
    switch (f) {
        case PF::LateStart: LateStart = t; break;
        case PF::LateFinish: LateFinish = t; break;
        case PF::EarlyStart: Plan.Start = t; break;
        case PF::EarlyFinish: Plan.Finish = t; break;
        default: break;
    }
    return true;
}

bool CTaskPool::SetFieldValue(int f, double v) {
    switch (f) {
        case PF::Hier: OutlineNumber = Format(L"%d", static_cast<int>(v)); break;
        case PF::Level: Level = static_cast<int32_t>(v) - 1; break;
        case PF::Code: Code = Format(L"%d", static_cast<int>(v)); break;
        case PF::LateStart:
        case PF::LateFinish:
        case PF::EarlyStart:
        case PF::EarlyFinish: SetDateValue(f, static_cast<TimeValue>(v)); break;
        default: break;
    }
    return true;
}

bool CTaskPool::SetFieldText(int f, std::wstring& text) {
    const double old = GetFieldValue(f);
    const int64_t oldSeconds = CapSeconds(static_cast<int64_t>(std::clamp(old, 0.0, 2147483647.0)));
    if (!StampSuspended) {
        SetModifiedTime(TIME::Now());
        if (CProject* p = pArray ? pArray->Project : nullptr) p->SummaryTask.Changed = Changed;
    }
    const std::wstring& dateFormat = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : ProgramDateFormat;
    auto date = [&](TimeValue current, bool end) { return TIME::Parse(text, dateFormat, end, current); };
    auto duration = [&](int64_t current, int unit) {
        CPeriod p;
        int64_t seconds = current;
        int u = unit;
        p.Parse(seconds, text, u, GetCalendar(), current, unit);
        return CapSeconds(seconds);
    };
    auto number = [&](double current) { return Typed(text, current); };
    bool handled = true;
    if (In(f, PF::FirstText, PF::LastText)) {
        const int k = f - PF::FirstText;
        Text[k] = text;
        if (pArray && !text.empty()) {
            pArray->AddToValueList(k, text);
            if (CVexoDocBase* doc = pArray->GetReachableDoc()) doc->SetModifiedFlag();
        }
    } else if (In(f, PF::FirstNumber, PF::LastNumber) || In(f, PF::FirstHighNumber, PF::LastHighNumber)) {
        Number[f <= PF::LastNumber ? f - PF::FirstNumber : 30 + f - PF::FirstHighNumber].Parse(text);
    } else if (In(f, PF::FirstBool, PF::LastBool)) {
        const uint64_t bit = uint64_t{1} << (f - PF::FirstBool);
        Bools.Value = TextToBool(text) ? (Bools.Value | bit) : (Bools.Value & ~bit);
    } else {
        switch (f) {
            case BaseField::BGStyle:
                SetFillFromText(text);
                break;
            case PF::Hier: OutlineNumber = text; break;
            case PF::Level: Level = ZeroBasedOfText(text); break;
            case PF::Code: {
                const std::wstring oldCode = Code;
                if (auto* pools = dynamic_cast<CTaskPoolArray*>(pArray)) {
                    std::wstring code = Trim(text);
                    Code = code;
                    GivePoolFreeCode(*pools, this, [](CBaseData& d) -> std::wstring& { return static_cast<CTaskPool&>(d).Code; });
                    RelinkTasksToCode(oldCode);
                } else {
                    Code = Trim(text);
                }
                break;
            }
            case PF::Name: Name = text; break;
            case PF::Unit: Unit = Trim(text); break;
            case PF::Memo: TaskMemo = text; break;
            case PF::Bar:
                Bar.FromString(text);
                Bar.DeleteBrush();
                break;
            case PF::Font: Font.FromString(text); break;
            case PF::Line: Line.FromString(text); break;
            case PF::BarType:
                if (TextMode->Numeric) BarType = static_cast<int32_t>(LeadingInteger(text));
                else if (const int i = TableIndex(text, kBarTypeTexts); i >= 0) BarType = i;
                break;
            case PF::Resources:
                if (!EqualsNoCase(Trim(text), ResourcesText())) {
                    RemoveAllResources();
                    AddResourcesFromText(text);
                }
                break;
            case PF::Alap:
                if (TextMode->Numeric) ALAP = TextToBool(text) ? 1 : 0;
                else if (EqualsNoCase(Trim(text), L"ASAP")) ALAP = 0;
                else if (EqualsNoCase(Trim(text), L"ALAP")) ALAP = 1;
                break;
            case PF::Schedule:
                if (TextMode->Numeric) Schedule = TextToBool(text) ? 1 : 0;
                else if (EqualsNoCase(Trim(text), LoadResString(482))) Schedule = 0;
                else if (EqualsNoCase(Trim(text), LoadResString(483))) Schedule = 1;
                break;
            case PF::EarlyStart: Plan.Start = date(Plan.Start, false); break;
            case PF::EarlyFinish: SetFinish(date(Plan.Finish, true)); break;
            case TaskPoolField::PlanAmount: SetAmount(number(Plan.Amount)); break;
            case TaskPoolField::PlanDayCapac: SetDayCapac(number(Plan.DayCapac)); break;
            case TaskPoolField::PlanHourCapac: SetHourCapac(number(Plan.HourCapac)); break;
            case TaskPoolField::PlanDur: SetDuration(CPeriod(duration(oldSeconds, GetDurationUnit()))); break;
            case TaskPoolField::ActStart: Act.Start = date(Act.Start, false); break;
            case TaskPoolField::ActFinish: Act.Finish = date(Act.Finish, true); break;
            case 115: Rem.Start = date(Rem.Start, false); break;
            case 116: Rem.Finish = date(Rem.Finish, true); break;
            case TaskPoolField::TgtStart: Tgt.Start = date(Tgt.Start, false); break;
            case TaskPoolField::TgtFinish: Tgt.Finish = date(Tgt.Finish, true); break;
            case TaskPoolField::PlanCostAll: Plan.CostAll = CCurrency(Plan.CostAll).Parse(text); break;
            case TaskPoolField::PlanCostTask: Plan.CostTask = CCurrency(Plan.CostTask).Parse(text); break;
            case TaskPoolField::PlanCostSubTask: Plan.CostSubTask = CCurrency(Plan.CostSubTask).Parse(text); break;
            case TaskPoolField::PlanCostRes: Plan.CostRes = CCurrency(Plan.CostRes).Parse(text); break;
            case TaskPoolField::PlanIncomeAll: Plan.IncomeAll = CCurrency(Plan.IncomeAll).Parse(text); break;
            case TaskPoolField::PlanIncometask: Plan.IncomeTask = CCurrency(Plan.IncomeTask).Parse(text); break;
            case TaskPoolField::PlanIncomeSubTask: Plan.IncomeSubTask = CCurrency(Plan.IncomeSubTask).Parse(text); break;
            case TaskPoolField::PlanUnitCost: Plan.UnitCost = CCurrency(Plan.UnitCost).Parse(text); break;
            case TaskPoolField::PlanIncomeRes: Plan.IncomeRes = CCurrency(Plan.IncomeRes).Parse(text); break;
            case PF::DirectUnitCost: DirectUnitCost.Parse(text); break;
            case TaskPoolField::PlanHour: Plan.Hour = number(Plan.Hour); break;
            case TaskPoolField::PlanUnitHour: Plan.UnitHour = number(Plan.UnitHour); break;
            case PF::PlaceType:
                if (TextMode->Numeric) PlaceType = static_cast<int32_t>(LeadingInteger(text));
                else if (const int i = TableIndex(text, kPlaceTypeTexts); i >= 0) PlaceType = i;
                break;
            case PF::BarText: BarText = TextToBool(text) ? 1 : 0; break;
            case PF::PlaceText:
                if (TextMode->Numeric) PlaceText = static_cast<uint8_t>(LeadingInteger(text));
                else if (const int i = TableIndex(text, kPlaceTextTexts); i >= 0) PlaceText = static_cast<uint8_t>(i);
                break;
            case PF::MapData: MapData = text; break;
            case TaskPoolField::Address1: Address1 = text; break;
            case PF::Address2: Address2 = text; break;
            case PF::DefaultDur:
                DefaultDur = CPeriod(duration(DefaultDur.Seconds, GetDurationUnit()));
                if (DefaultAmount.Value != 0) DefaultUnitHour.Value = DefaultDayCapac.Value = DefaultHourCapac.Value = 0;
                break;
            case PF::DefaultAmount:
                DefaultAmount.Value = number(DefaultAmount.Value);
                if (DefaultDur.Seconds != 0) DefaultUnitHour.Value = DefaultDayCapac.Value = DefaultHourCapac.Value = 0;
                break;
            case PF::DefaultDayCapac:
                DefaultDayCapac.Value = number(DefaultDayCapac.Value);
                DefaultHourCapac.Value = DefaultDayCapac.Value * 0.125;
                DefaultUnitHour.Value = 0;
                if (DefaultAmount.Value != 0) DefaultDur = CPeriod(int64_t{0});
                break;
            case PF::DefaultHourCapac:
                DefaultHourCapac.Value = number(DefaultHourCapac.Value);
                DefaultDayCapac.Value = DefaultHourCapac.Value * 8.0;
                DefaultUnitHour.Value = 0;
                if (DefaultAmount.Value != 0) DefaultDur = CPeriod(int64_t{0});
                break;
            case PF::DefaultUnitHour:
                DefaultUnitHour.Value = number(DefaultUnitHour.Value);
                DefaultDayCapac.Value = DefaultHourCapac.Value = 0;
                if (DefaultAmount.Value != 0) DefaultDur = CPeriod(int64_t{0});
                break;
            case PF::Type: {
                const int i = TableIndex(text, {34142, 596});
                Type = i >= 0 ? i : static_cast<int32_t>(LeadingInteger(text));
                break;
            }
            case PF::IsPlace: IsPlace = TextToBool(text) ? 1 : 0; break;
            case PF::InUse: InUse = TextToBool(text) ? 1 : 0; break;
            case PF::Buffered: Buffered = TextToBool(text) ? 1 : 0; break;
            case PF::WorkGroupCount: {
                const double before = ValueOrZero(WorkGroupCount.Value);
                WorkGroupCount.Value = number(before);
                if (before != 0 && WorkGroupCount.Value != 0) {
                    const double scale = WorkGroupCount.Value / before;
                    if (DefaultDayCapac.Value != 0) DefaultDayCapac.Value *= scale;
                    if (DefaultHourCapac.Value != 0) DefaultHourCapac.Value *= scale;
                }
                break;
            }
            case PF::StartBuffer:
            case PF::EndBuffer: {
                CProject* p = pArray ? pArray->Project : nullptr;
                const int unit = p && p->DurationUnit > 0 ? p->DurationUnit : GetDurationUnit();
                CPeriod& buffer = f == PF::StartBuffer ? StartBuffer : EndBuffer;
                buffer = CPeriod(duration(buffer.Seconds, unit));
                break;
            }
            case PF::PctBuffer: PctBuffer.Value = number(PctBuffer.Value * 100.0) / 100.0; break;
            default: handled = false; break;
        }
    }
    bool result = true;
    if (!handled) result = CBaseHier::SetFieldText(f, text);
    if (IsPlace && f != PF::IsPlace) PassToPlaceTasks(f, text);
    return result;
}

void CTaskPool::PassToPlaceTasks(int field, const std::wstring& text) {
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    CProject* first = doc && doc->Projects().GetSize() > 0 ? doc->Projects().GetProject(0) : nullptr;
    if (!first || !pArray) return;
    int taskField = first->Tasks.FindFieldByName(pArray->FieldName(field));
    if (taskField < 0) taskField = CTask::MapTaskPoolField(field);
    if (taskField < 0) return;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!t->IsPlace) continue;
        std::wstring copy = text;
        t->SetFieldText(taskField, copy);
    }
}

void CTaskPool::PassStyleToPlaceTasks(int taskField, const CDrawing& style) {
    if (!IsPlace) return;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->IsPlace) t->SetStyleOf(taskField, style);
    }
}

// --- Editability and styles ---

namespace {

// The task field that takes a pool's style field.
int TaskFieldOfPoolStyle(int field) {
    switch (field) {
        case TaskPoolField::BGStyle: return 8;
        case PF::Bar: return 17;
        case PF::Font: return 18;
        case PF::Line: return 19;
        case PF::Symbol: return 332;
        default: return -1;
    }
}

}  // namespace

bool CTaskPool::SetFieldStyle(int field, const CDrawing& style) {
    if (!CBaseHier::SetFieldStyle(field, style)) return false;
    const int taskField = TaskFieldOfPoolStyle(field);
    if (taskField >= 0) PassStyleToPlaceTasks(taskField, *GetFieldStyle(field));
    return true;
}

void CTaskPool::DeclareStyleChange(CEditCommit& step, int field) {
    step.Object(this);
    if (!IsPlace || TaskFieldOfPoolStyle(field) < 0) return;
    for (CBaseData* d : Tasks)
        if (static_cast<CTask*>(d)->IsPlace) step.Object(d);
}

bool CTaskPool::IsFieldEditable(int f) {
    if (f < 0) return true;
    if (In(f, 39, 190)) return false;
    if (IsPlace) return f != PF::Tasks;
    if (IsLocked()) return false;
    if (pArray && !FormulasOff && pArray->HasFieldText(f)) return false;
    if ((f < 26 || f > 190) && f != PF::Tasks) return pArray ? pArray->IsFieldEditable(f) : true;
    return false;
}

void CTaskPool::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case TaskPoolField::BGStyle:
            if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = Fill();
            return;
        case StyleKind::Bar:
            GiveBarStyle(Bar, style);
            return;
        case StyleKind::Text:
            if (auto* font = dynamic_cast<CText*>(&style)) *font = Font;
            return;
        case StyleKind::Line:
        case PF::Line:
            if (auto* line = dynamic_cast<CLine*>(&style)) *line = Line;
            return;
        case PF::Symbol:
        case StyleKind::Symbol:
            if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) TakeSymbolStyle(*symbol, Symbol);
            return;
        default: CBaseHier::GetStyleOf(field, style);
    }
}

void CTaskPool::SetStyleOf(int field, const CDrawing& style) {
    int taskField = -1;
    switch (field) {
        case TaskPoolField::BGStyle:
            if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
                SetFill(*fill);
                taskField = 8;
            }
            break;
        case StyleKind::Bar:
            if (TakeBarStyle(Bar, style)) taskField = 17;
            break;
        case StyleKind::Text:
            if (TakeTextStyle(Font, style)) taskField = 18;
            break;
        case StyleKind::Line:
        case PF::Line:
            if (TakeLineStyle(Line, style)) taskField = 19;
            break;
        case PF::Symbol:
        case StyleKind::Symbol:
            if (TakeSymbolStyle(Symbol, style)) taskField = 332;
            break;
        default: CBaseHier::SetStyleOf(field, style); return;
    }
    if (taskField >= 0) PassStyleToPlaceTasks(taskField, style);
}

bool CTaskPool::CopyStyleFrom(CBaseData* other, int field) {
    if (!other) return false;
    switch (field) {
        case TaskPoolField::BGStyle:
            SetFill(*other->ReadFill());
            PassStyleToPlaceTasks(8, Fill());
            return true;
        case PF::Bar:
            if (CopyBarStyle(Bar, *other)) PassStyleToPlaceTasks(17, Bar);
            return true;
        case PF::Font:
            if (const CText* t = other->ReadTextStyle()) {
                Font = *t;
                PassStyleToPlaceTasks(18, Font);
            }
            return true;
        case PF::Line:
            if (const CLine* l = other->ReadLineStyle()) {
                Line = *l;
                PassStyleToPlaceTasks(19, Line);
            }
            return true;
        case PF::Symbol: {
            CDrawingSymbol s;
            s.Shape = -1;
            other->GetStyleOf(StyleKind::Symbol, s);
            if (s.Shape >= 0) {
                TakeSymbolStyle(Symbol, s);
                PassStyleToPlaceTasks(332, Symbol);
            }
            return true;
        }
        default: return true;
    }
}

void CTaskPool::GetStyle(CStyleRecord& record, int direction) {
    CBaseHier::GetStyle(record, direction);
    if (direction != 0) {
        record.BarType = BarType;
        record.PlaceType = PlaceType;
        record.PlaceText = PlaceText;
        record.BarText = BarText;
        TakeSymbolStyle(record.Symbol, Symbol);
    } else {
        if (record.BarType >= 0) BarType = record.BarType;
        if (record.PlaceType >= 0) PlaceType = record.PlaceType;
        PlaceText = static_cast<uint8_t>(record.PlaceText);
        BarText = static_cast<uint8_t>(record.BarText);
        TakeSymbolStyle(Symbol, record.Symbol);
    }
}

// --- Labels, dates and relations ---

void CTaskPool::GetLabel(std::wstring& text, int mode) {
    switch (mode) {
        case LabelForm::Reference:
        case LabelForm::CodeName:
        case LabelForm::Listed: text = Code + L"  " + Name; break;
        case LabelForm::Row: text = Code + L"  " + Name + L"  " + ResourcesText(); break;
        case LabelForm::NameText: text = Code + L"  " + Name + L"  (" + ResourcesText() + L")"; break;
        case LabelForm::IdAndPlace: text = OutlineNumber + L" " + Code + L" " + Name; break;
        default: text.clear(); break;
    }
    text = Trim(text);
}

TimeValue CTaskPool::GetStartOrFinish(int which) {
    if (which == DateKind::Progress) {
        CCalendar* cal = GetCalendar();
        TimeValue now = TIME::Now();
        TimeValue placed = now;
        return cal ? cal->GetNextWorkStart(placed, now, false, false) : now;
    }
    TimeValue kept = 0;
    return DateKind::SpanDate(*this, which, kept) ? kept : 0;
}

int CTaskPool::GetTargetStatus() const {
    if (Tgt.Start < 1 || Tgt.Start == Plan.Start) return 1;
    return Plan.Start < Tgt.Start ? 0 : 2;
}

void CTaskPool::CollectMembers(CBaseDataList& list) const {
    for (CBaseData* d : Tasks) list.Append(d);
}

bool CTaskPool::IsRelatedTo(int kind, CBaseData* other, int depth, int flag) {
    if (!other) return false;
    if (other == this) return true;
    if (kind < 1 || kind > 41) return false;
    switch (kind) {
        case DataType::Task: return ContainsTask(dynamic_cast<CTask*>(other));
        case DataType::Assignment: {
            auto* r = dynamic_cast<CRes*>(other);
            return r && ContainsTask(r->Task);
        }
        case DataType::Calendar: return GetCalendar() == other;
        case DataType::Place: {
            auto* place = dynamic_cast<CPlace*>(other);
            if (!place) return false;
            if (place->IsRelatedTo(DataType::TaskPool, this, depth, flag)) return true;
            for (CBaseHier* c = place->FirstChild; c && c != place; c = c->Next == c ? nullptr : c->Next) {
                if (IsRelatedTo(DataType::Place, c, depth, flag)) return true;
            }
            return false;
        }
        case DataType::WeekTaskPool: {
            CSortStringArray ids;
            SplitList(ids, WeekTasks, L";", false);
            const std::wstring id = Format(L"%d", other->Id);
            return std::any_of(ids.begin(), ids.end(), [&](const std::wstring& s) { return EqualsNoCase(Trim(s), id); });
        }
        default: return false;
    }
}

}  // namespace lumora

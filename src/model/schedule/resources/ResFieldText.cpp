// The field interface of an assignment: what each field shows, setting it
// from text, a number or a time, the exchange forms, editability, styles,
// ratios and dates by kind. The value blocks are those of ResCalc.cpp and
// ResActual.cpp; this file maps field numbers onto them.
#include <algorithm>
#include <cmath>

#include "model/records/IdText.h"
#include "model/records/BlockPos.h"
#include "model/records/DateKind.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/AssignmentField.h"
#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"
#include "model/records/StyleKind.h"

namespace lumora {

double SumActualRecords(const std::vector<CActuals*>& list, int field, TimeValue from, TimeValue to, int& state,
                        bool& flag);

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }

// References travel as numbers and ids.
bool Exchanging() { return TextMode->Numeric || IdExchangeMode; }

constexpr int kBlockBase[4] = {23, 36, 49, 62};
constexpr int kTypeCaptions[2] = {34142, 596};

// The block (0 plan .. 3 target) and the offset within it of a block field.
int BlockOf(int field, int& offset) {
    for (int k = 3; k >= 0; --k) {
        if (In(field, kBlockBase[k], kBlockBase[k] + 12)) {
            offset = field - kBlockBase[k];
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

// Reads a typed number against the current value.
double Typed(const std::wstring& text, double current) {
    CNumber n(current);
    n.Parse(text);
    return ValueOrZero(n.Value);
}

// Hours of a plain text: an ISO duration ("PT8H30M") or a number.
double PlainHours(const std::wstring& text, double current) {
    if (text.find(L"PT") != std::wstring::npos) {
        CPeriod p;
        int64_t seconds = 0;
        p.ParseIso(seconds, text);
        return static_cast<double>(seconds) / 3600.0;
    }
    return Typed(text, current);
}

int MatchCaption(const std::wstring& text, const int* ids, int count) {
    const std::wstring t = Trim(text);
    for (int i = 0; i < count; ++i) {
        if (EqualsNoCase(t, LoadResString(ids[i]))) return i;
    }
    return static_cast<int>(LeadingInteger(t));
}

// The setters of the block fields that text and values share; false for
// other fields. The value is asked for only by a block field: for another
// field, reading it would format and parse the field's text for nothing.
template <class Value>
bool SetBlockValue(CRes& r, int f, const Value& value) {
    switch (f) {
        case AssignmentField::PlanPcs: r.SetPlanPcs(value(), true); break;
        case AssignmentField::PlanHour: r.SetPlanHours(value(), true); break;
        case AssignmentField::PlanAmount: r.SetPlanAmount(value(), true); break;
        case AssignmentField::PlanUnitHour: r.SetPlanUnitHours(value()); break;
        case AssignmentField::PlanAmountPerTask: r.SetAmountPerTask(value()); break;
        case AssignmentField::PlanCost: r.SetPlanCost(value()); break;
        case AssignmentField::PlanIncome: r.SetPlanIncome(value()); break;
        case AssignmentField::PlanUnitCost: r.SetPlanUnitCost(value()); break;
        case AssignmentField::PlanHourCost: r.SetPlanHourCost(value()); break;
        case AssignmentField::ActHour: r.SetActualHours(value(), true); break;
        case AssignmentField::ActAmount: r.SetActualAmount(value()); break;
        case AssignmentField::ActUnitHour: r.SetActualUnitHours(value()); break;
        case AssignmentField::ActAmountPerTask: r.SetActualAmountPerTask(value()); break;
        case AssignmentField::ActCost: r.SetActualCost(value()); break;
        case AssignmentField::ActIncome: r.SetActualIncome(value()); break;
        case AssignmentField::ActUnitCost: r.SetActualUnitCost(value()); break;
        case AssignmentField::ActHourCost: r.SetActualHourCost(value()); break;
        case AssignmentField::RemPcs: r.SetRemainingPcs(value()); break;
        case AssignmentField::RemHour: r.SetRemainingHours(value()); break;
        case AssignmentField::RemAmount: r.SetRemainingAmount(value()); break;
        case AssignmentField::RemUnitHour: r.SetRemainingUnitHours(value()); break;
        case AssignmentField::RemAmountPerTask: r.SetRemainingAmountPerTask(value()); break;
        case AssignmentField::RemCost: r.SetRemainingCost(value()); break;
        case AssignmentField::RemIncome:
            r.SetPlanIncome(value() + ValueOrZero(r.Act.Income));
            r.CalcPlanFromActualAndRemaining();
            break;
        case AssignmentField::RemUnitCost: r.SetRemainingUnitCost(value()); break;
        case AssignmentField::RemHourCost: r.SetRemainingHourCost(value()); break;
        case AssignmentField::PlanPct: r.SetPlanPct(value()); break;
        default: return false;
    }
    return true;
}


}  // namespace

// --- Helpers ---

void CRes::StampChange() {
    if (StampSuspended) return;
    SetModifiedTime(TIME::Now());
    if (CProject* p = OwnerProject()) p->SummaryTask.Changed = Changed;
}

std::wstring CRes::DateText(TimeValue t) const { return DateTextOf(pArray, t); }

TimeValue CRes::ParseDate(const std::wstring& text, TimeValue current, bool endOfDay) const {
    const std::wstring& format = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : ProgramDateFormat;
    return TIME::Parse(text, format, endOfDay, current);
}

double CRes::SumOwnActuals(int field, bool& any) const {
    int state = 0;
    bool flag = false;
    const double sum = SumActualRecords(CActualsList, field, 0, 0, state, flag);
    any = state == 2;
    return sum;
}

CResourcePool* CRes::AncestorAtLevel(int level) const {
    if (!Resource) return nullptr;
    CBaseHier* h = Resource;
    for (int steps = 0; h && h->Level > level && steps < 64; ++steps) h = h->Parent == h ? nullptr : h->Parent;
    return h && h->Level == level ? static_cast<CResourcePool*>(h) : nullptr;
}

void CRes::MoveToTask(CTask* task) {
    CTask* old = Task;
    if (old == task) return;
    // Detach rather than remove: removing an assignment destroys it.
    if (old) old->DetachAssignment(this);
    if (task) task->AttachAssignment(this);
    if (old) old->RecalcFromAssignments();
    if (task) task->RecalcFromAssignments();
    if (CVexoDocBase* doc = Doc()) doc->SetRecalcFlag();
}

bool CRes::GetMappedFieldText(int field, int decimals, std::wstring& text) {
    if (!pArray || TextMode->Numeric || field < 0 || field >= pArray->GetFieldCount()) return false;
    const int m = pArray->GetOrderIndex(field);
    if (m < 0) return false;
    CBaseData* source = nullptr;
    int n = m;
    if (m > 4000) {
        source = Task ? Task->GetPlace() : nullptr;
        n = m - 4000;
    } else if (m > 3000) {
        source = Resource;
        n = m - 3000;
    } else if (m > 2000) {
        source = OwnerProject();
        n = m - 2000;
    } else if (m > 1000) {
        source = Task;
        n = m - 1000;
    } else {
        double value = 0;
        bool recorded = false;
        GetRelativePeriodValue(pArray, field, value, recorded);
        text = NumberText(value, decimals);
        if (!recorded && !text.empty()) text = L"(" + text + L")";
        return true;
    }
    if (source) source->GetFieldText(n, text);
    return true;
}

bool CRes::GetMappedFieldValue(int field, double& value) {
    if (!pArray || TextMode->Numeric || field < 0 || field >= pArray->GetFieldCount()) return false;
    const int m = pArray->GetOrderIndex(field);
    if (m < 0) return false;
    CBaseData* source = m > 4000   ? (Task ? static_cast<CBaseData*>(Task->GetPlace()) : nullptr)
                        : m > 3000 ? static_cast<CBaseData*>(Resource)
                        : m > 2000 ? static_cast<CBaseData*>(OwnerProject())
                        : m > 1000 ? static_cast<CBaseData*>(Task)
                                   : nullptr;
    if (m > 1000) {
        value = source ? source->GetFieldValue(m - (m > 4000 ? 4000 : m > 3000 ? 3000 : m > 2000 ? 2000 : 1000)) : 0;
        return true;
    }
    bool recorded = false;
    GetRelativePeriodValue(pArray, field, value, recorded);
    return true;
}

// --- Reading ---

int CRes::GetFieldText(int f, std::wstring& text) {
    text.clear();
    if (Type == 1 && !Exchanging() && f != 247 && f != 11 && f != 12 && !In(f, 75, 104)) return 1;
    const int decimals = FieldDecimalsOf(*this, f);
    if (GetMappedFieldText(f, decimals, text)) return 1;
    if (f >= 0 && GetFormulaText(f, text)) {
        if (In(f, 105, 134)) {
            double v = 0;
            if (GetFormulaValue(f, v)) Number[f - 105].Value = ValueOrZero(v);
        }
        return 1;
    }
    if (f >= 0 && IsInIdList(f)) {
        bool any = false;
        text = NumberText(SumOwnActuals(f, any), decimals);
        if (!any && !text.empty()) text = L"(" + text + L")";
        return 1;
    }
    const bool plain = Exchanging();
    auto money = [&](double v) { text = MoneyTextOf(*this, f, ValueOrZero(v)); };
    auto duration = [&](int64_t seconds) { text = DurationTextOf(*this, f, seconds); };
    int offset = 0;
    if (const int k = BlockOf(f, offset); k >= 0) {
        const BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
        const BASECALC_RES& b = *blocks[k];
        switch (offset) {
            case ResBlockPos::Pcs: text = NumberText(b.Pcs, decimals); break;
            case ResBlockPos::Hour: text = NumberText(b.Hour, decimals); break;
            case ResBlockPos::Amount: text = WithUnitSuffix(NumberText(b.Amount, decimals), Unit, UnitSuffix::Unit, plain); break;
            case ResBlockPos::UnitHour: text = WithUnitSuffix(NumberText(b.UnitHour, decimals), Unit, UnitSuffix::HoursPerUnit, plain); break;
            case ResBlockPos::AmountPerTask: text = NumberText(b.AmountPerTask, decimals); break;
            case ResBlockPos::Dur: duration(b.Dur); break;
            case ResBlockPos::Cost: money(b.Cost); break;
            case ResBlockPos::Income: money(b.Income); break;
            case ResBlockPos::Profit: money(b.Profit); break;
            case ResBlockPos::UnitCost: money(b.UnitCost), text = MoneyPerUnitText(text, Unit, plain); break;
            case ResBlockPos::HourCost: money(b.HourCost), text = MoneyPerHourText(text, plain); break;
            case ResBlockPos::Start: text = DateText(b.Start); break;
            case ResBlockPos::Finish: text = DateText(b.Finish); break;
            default: break;
        }
        return 1;
    }
    if (In(f, 239, 246)) {
        const BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
        const BASECALC_RES& b = *blocks[(f - 239) / 2];
        const bool day = (f - 239) % 2 == 0;
        text = WithUnitSuffix(NumberText(day ? b.DayCapac : b.HourCapac, decimals), Unit,
                              day ? UnitSuffix::PerDay : UnitSuffix::PerHour, plain);
        return 1;
    }
    if (In(f, 75, 104)) {
        text = Text[f - 75];
        if (TextMode->Edit && pArray) pArray->ExpandFormulaRefs(text, 0);
        else ExpandText(text, f);
        return 1;
    }
    if (In(f, 105, 134)) {
        Number[f - 105].Format(text, decimals);
        return 1;
    }
    if (In(f, 135, 164)) {
        text = BoolToText(Bool[f - 135]);
        return 1;
    }
    if (In(f, 201, 220)) {
        text = DateText(f <= 210 ? Start[f - 201] : Finish[f - 211]);
        return 1;
    }
    if (In(f, 167, 172) || f == 221) {
        const CNumber* pct[6] = {&ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct};
        const double v = f == 221 ? ValueOrZero(Plan.Pct) : pct[f - 167]->Value;
        CNumber(v).FormatPercent(text, decimals, f != 167);
        return 1;
    }
    if (In(f, 179, 184) || In(f, 187, 192) || In(f, 222, 227)) {
        if (!Task) return 1;
        const int taskField = In(f, 179, 184) ? 345 + (f - 179) : In(f, 187, 192) ? 334 + (f - 187) : 422 + (f - 222);
        Task->GetFieldText(taskField, text);
        return 1;
    }
    if (In(f, 228, 237)) {
        const bool code = f <= 232;
        const int level = code ? f - 228 : f - 233;
        CResourcePool* r = level == 0 ? Resource : AncestorAtLevel(level);
        if (level == 0)
            for (int steps = 0; r && r->Parent && r->Parent != r && steps < 64; ++steps)
                r = static_cast<CResourcePool*>(r->Parent);
        if (r) text = code ? r->Code : r->Name;
        else if (f == 233) text = Name;
        return 1;
    }
    if (In(f, 255, 261)) {
        if (Resource) text = NumberText(GetFieldValue(f), decimals);
        return 1;
    }
    switch (f) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case AssignmentField::TaskName:
            if (Task) Task->GetFieldText(14, text);
            break;
        case AssignmentField::Code: text = Code; break;
        case AssignmentField::Name:
            text = Name;
            if (!TextMode->Numeric) ExpandText(text, f);
            break;
        case AssignmentField::ResPoolName:
            if (Resource) text = Resource->Name;
            break;
        case AssignmentField::Unit: text = Unit; break;
        case AssignmentField::CostType: text = Format(L"%d", (CostType > 9 ? 0 : CostType) + 1); break;
        case AssignmentField::IncomeType: text = Format(L"%d", (IncomeType > 9 ? 0 : IncomeType) + 1); break;
        case AssignmentField::SolidHours: text = BoolToText(IsHoursLocked()); break;
        case AssignmentField::SolidAmount: text = BoolToText(SolidAmount && !LockOverride()); break;
        case AssignmentField::SolidDur: text = BoolToText(false); break;
        case AssignmentField::SolidCost: text = BoolToText(IsCostLocked()); break;
        case AssignmentField::CalcDur:
            if (TextMode->Numeric) text = Format(L"%d", CalcDur);
            else if (In(CalcDur, 0, AmountMode::kCount - 1)) text = LoadResString(kAmountModeCaptions[CalcDur]);
            break;
        case AssignmentField::CalcHours:
            if (TextMode->Numeric) text = Format(L"%d", CalcHours);
            else if (In(CalcHours, 0, HourMode::kCount - 1)) text = LoadResString(kHourModeCaptions[CalcHours]);
            break;
        case AssignmentField::Bar: text = Bar.ToString(); break;
        case AssignmentField::Font: text = Font.ToString(); break;
        case AssignmentField::ActMoment: text = DateText(ActMoment); break;
        case AssignmentField::Symbol: text = TextMode->Numeric ? Symbol.ToString() : Format(L"%d", SymbolNo); break;
        case AssignmentField::Lead: duration(Lead.Seconds); break;
        case AssignmentField::MapData: text = MapData; break;
        case AssignmentField::Address1: text = Address1; break;
        case AssignmentField::Address2: text = Address2; break;
        case AssignmentField::TASK_ID:
            if (Task) Task->GetFieldText(BaseField::ID, text);
            break;
        case AssignmentField::BarText: text = BoolToText(BarText); break;
        case AssignmentField::HourVariance: text = NumberText(Plan.Hour - Tgt.Hour, decimals); break;
        case AssignmentField::AmountVariance: text = NumberText(Plan.Amount - Tgt.Amount, decimals); break;
        case AssignmentField::DurVariance: duration(Plan.Dur - Tgt.Dur); break;
        case AssignmentField::CostVariance: money(ValueOrZero(Plan.Cost) - ValueOrZero(Tgt.Cost)); break;
        case AssignmentField::IncomeVariance: money(ValueOrZero(Plan.Income) - ValueOrZero(Tgt.Income)); break;
        case AssignmentField::ProfitVariance: money(ValueOrZero(Plan.Profit) - ValueOrZero(Tgt.Profit)); break;
        case AssignmentField::StartVariance:
        case AssignmentField::FinishVariance: {
            const TimeValue target = f == 199 ? Tgt.Start : Tgt.Finish;
            const TimeValue plan = f == 199 ? Plan.Start : Plan.Finish;
            if (target < 1) break;
            const int64_t work = plan >= target ? WorkBetween(target, plan) : -WorkBetween(plan, target);
            duration(work);
            break;
        }
        case AssignmentField::WorkGroupCount:
            if (Task) text = NumberText(Task->WorkGroupCount.Value, decimals);
            break;
        case AssignmentField::Type:
            if (TextMode->Numeric) text = Format(L"%d", Type);
            else if (In(Type, 0, 1)) text = LoadResString(kTypeCaptions[Type]);
            break;
        case AssignmentField::CostStyle:
        case AssignmentField::IncomeStyle: {
            const int style = f == 248 ? CostStyle : IncomeStyle;
            if (TextMode->Numeric) text = Format(L"%d", style);
            else if (In(style, 0, CostStyleKind::kCount - 1)) text = LoadResString(kStyleCaptions[style]);
            break;
        }
        case AssignmentField::PlanUnitIncome: money(Plan.UnitIncome), text = MoneyPerUnitText(text, Unit, plain); break;
        case AssignmentField::PlanHourIncome: money(Plan.HourIncome), text = MoneyPerHourText(text, plain); break;
        case AssignmentField::TaskCalendar: text = BoolToText(TaskCalendar); break;
        case AssignmentField::ProjCode:
            if (CProject* p = OwnerProject()) text = p->Code;
            break;
        case AssignmentField::TaskCode:
            if (Task) text = Task->Code;
            break;
        case AssignmentField::Inherit: text = BoolToText(Inherit); break;
        default: return CBaseHier::GetFieldText(f, text);
    }
    return 1;
}

TimeValue CRes::GetDateValue(int f, TimeValue* out) {
    TimeValue t = 0;
    double v = 0;
    int offset = 0;
    const int k = BlockOf(f, offset);
    if (f >= 0 && GetFormulaValue(f, v)) {
        t = static_cast<TimeValue>(v);
    } else if (k >= 0 && offset >= 11) {
        const BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
        t = offset == 11 ? blocks[k]->Start : blocks[k]->Finish;
    } else if (In(f, 201, 220)) {
        t = f <= 210 ? Start[f - 201] : Finish[f - 211];
    } else {
        return CBaseHier::GetDateValue(f, out);
    }
    if (out) *out = t;
    return t;
}

// --- Writing ---

bool CRes::SetPeriodFieldText(int f, std::wstring& text) {
    CBaseArray* c = pArray ? pArray->Root() : nullptr;
    if (!c || f < 0 || f >= c->GetFieldCount()) return false;
    std::wstring keyword;
    c->GetMasterFieldCaption(f, keyword);
    const int g = c->GetOrderIndex(f);
    if (keyword.empty() || g < 0 || g >= GetFieldCount()) return false;
    CProject* project = OwnerProject();
    if (project) project->ExpandPlaceholders(keyword);
    TimeValue s = 0, e = 0;
    if (!CBaseHier::MatchRelativePeriod(pArray, keyword, s, e) || s < 1 || e < 1) {
        if (g == f) return false;
        return SetFieldText(g, text);
    }
    if (!project) return true;
    CActuals* record = project->Actuals.FindAssignmentActual(this, s, e, g);
    if (!record) {
        record = new CActuals;
        record->ActualOwnerKind = CActuals::KindAssignment;
        record->ResID = Id;
        record->OwnerID = Id;
        record->Res = this;
        record->ActStartDate = s;
        record->ActFinishDate = e;
        if (!IsInIdList(g)) ActualFieldsForWrite().push_back(static_cast<uint32_t>(g));
        project->Actuals.Add(record);
        CActualsList.push_back(record);
    } else if (Trim(text).empty()) {
        const int at = project->Actuals.IndexOf(record);
        if (at >= 0) project->Actuals.RemoveAt(at);
        CActualsList.erase(std::remove(CActualsList.begin(), CActualsList.end(), record), CActualsList.end());
        delete record;
        record = nullptr;
        project->DistributeActualsToTasks();
    }
    if (record) {
        record->Field = g;
        record->ActualOwnerKind = CActuals::KindAssignment;
        record->Value.SetValue(ValueOrZero(TextToDouble(text)));
    }
    bool any = false;
    const double sum = SumOwnActuals(g, any);
    if (sum != 0) SetFieldValue(g, sum);
    return true;
}

bool CRes::SetBlockFieldText(int f, const std::wstring& t) {
    return SetBlockValue(*this, f, [&] { return Typed(t, GetFieldValue(f)); });
}

bool CRes::SetFieldText(int f, std::wstring& text) {
    if (IsLocked()) return true;
    StampChange();
    if (SetPeriodFieldText(f, text)) return true;
    if (In(f, 75, 104)) {
        const int k = f - 75;
        Text[k] = text;
        if (pArray) pArray->ExpandFormulaRefs(Text[k], 1);
        CVexoDocBase* doc = Doc();
        if (IdExchangeMode && doc) doc->ResourcePools().AddToValueList(k, text);
        if (pArray) pArray->AddToValueList(k, Text[k]);
        return true;
    }
    if (In(f, 105, 134)) {
        Number[f - 105].Parse(text);
        return true;
    }
    if (In(f, 135, 164)) {
        Bool[f - 135] = TextToBool(text);
        return true;
    }
    if (In(f, 201, 220)) {
        TimeValue& stored = f <= 210 ? Start[f - 201] : Finish[f - 211];
        stored = Trim(text).empty() ? 0 : ParseDate(text, stored, f > 210);
        return true;
    }
    if (SetBlockFieldText(f, text)) return true;
    auto number = [&](double current) { return Typed(text, current); };
    switch (f) {
        case BaseField::BGStyle:
            SetFillFromText(text);
            break;
        case AssignmentField::TaskName:
        case AssignmentField::TASK_ID: {
            CProject* p = OwnerProject();
            auto* t = p ? static_cast<CTask*>(p->Tasks.FindById(static_cast<int>(LeadingInteger(text)))) : nullptr;
            if (t && t != Task) MoveToTask(t);
            break;
        }
        case AssignmentField::Code:
        case AssignmentField::Code1:
        case AssignmentField::Code2:
        case AssignmentField::Code3:
        case AssignmentField::Code4:
        case AssignmentField::Code5: {
            const std::wstring code = Trim(text);
            if (f >= 229 && code.empty() && Resource) {
                SetResourceLink(AncestorAtLevel(f - 229));
                break;
            }
            Code = code;
            MissingResourceAsked = false;
            if (auto* list = dynamic_cast<CResArray*>(pArray)) list->PoolCheckPending = true;
            if (IdExchangeMode) break;
            CVexoDocBase* doc = Doc();
            CResourcePool* r = doc ? doc->ResourcePools().FindByCode(Code) : nullptr;
            if (r) SetResource(r);
            else SetResourceLink(nullptr);
            break;
        }
        case AssignmentField::Name:
            Name = text;
            if (!TextMode->Numeric && pArray) pArray->ExpandFormulaRefs(Name, 1);
            break;
        case AssignmentField::ResPoolName: {
            CVexoDocBase* doc = Doc();
            CResourcePool* r = doc ? doc->ResourcePools().FindByName(Trim(text), true) : nullptr;
            if (r) SetResource(r);
            else SetResourceLink(nullptr);
            break;
        }
        case AssignmentField::Unit: Unit = Trim(text); break;
        case AssignmentField::CostType: SetCostType(ZeroBasedOfText(text)); break;
        case AssignmentField::IncomeType: SetIncomeType(ZeroBasedOfText(text)); break;
        case AssignmentField::SolidHours: SolidHours = TextToBool(text); break;
        case AssignmentField::SolidAmount: SolidAmount = TextToBool(text); break;
        case AssignmentField::SolidDur: SolidDur = TextToBool(text); break;
        case AssignmentField::SolidCost: SolidCost = TextToBool(text); break;
        case AssignmentField::CalcDur:
            SetAmountModeFromText(&text, false);
            if (Task) Task->RecalcFromAssignments();
            break;
        case AssignmentField::CalcHours: SetHourModeFromText(&text, false); break;
        case AssignmentField::PlanDur: SetTypedDuration(text); break;
        case AssignmentField::PlanStart: SetTypedStart(ParseDate(text, Plan.Start, false)); break;
        case AssignmentField::PlanFinish: SetTypedFinish(ParseDate(text, Plan.Finish, true)); break;
        case AssignmentField::ActDur: SetActualDuration(CPeriod(ParseDurationOf(*this, text, Act.Dur)), false); break;
        case AssignmentField::RemDur: Recalc(CPeriod(ParseDurationOf(*this, text, Rem.Dur) + Act.Dur), true); break;
        case AssignmentField::TgtStart: Tgt.Start = ParseDate(text, Tgt.Start, false); break;
        case AssignmentField::TgtFinish: Tgt.Finish = ParseDate(text, Tgt.Finish, true); break;
        case AssignmentField::Bar:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case AssignmentField::Font: Font.FromString(text); break;
        case AssignmentField::ActDurPct:
            if (IdExchangeMode) break;
            SetActualDuration(CPeriod(number(ActDurPct.Value) * static_cast<double>(Plan.Dur) / 100.0), false);
            ActDurPct.Value = CalcActualDurationPercent();
            break;
        case AssignmentField::ActCostPct:
            if (!IdExchangeMode) SetActualCost(number(ActCostPct.Value) * ValueOrZero(Plan.Cost) / 100.0);
            break;
        case AssignmentField::ActIncomePct:
            if (!IdExchangeMode) SetActualIncome(number(ActIncomePct.Value) * ValueOrZero(Plan.Income) / 100.0);
            break;
        case AssignmentField::ActHourPct:
            if (!IdExchangeMode) SetActualHours(number(ActHourPct.Value) * ValueOrZero(Plan.Hour) / 100.0, true);
            break;
        case AssignmentField::ActAmountPct:
            if (!IdExchangeMode) SetActualAmount(number(ActAmountPct.Value) * ValueOrZero(Plan.Amount) / 100.0);
            break;
        case AssignmentField::Symbol:
            if (TextMode->Numeric) Symbol.FromString(text);
            else SymbolNo = static_cast<int32_t>(LeadingInteger(text));
            break;
        case AssignmentField::Lead: SetTypedLead(CPeriod(ParseDurationOf(*this, text, Lead.Seconds))); break;
        case AssignmentField::MapData: MapData = text; break;
        case AssignmentField::Address1: Address1 = text; break;
        case AssignmentField::Address2: Address2 = text; break;
        case AssignmentField::BarText: BarText = TextToBool(text); break;
        case AssignmentField::PlanDayCapac:
        case AssignmentField::PlanHourCapac:
            if (!IdExchangeMode) SetPlanCapacity(number(f == 239 ? Plan.DayCapac : Plan.HourCapac), f == 239);
            break;
        case AssignmentField::Type: Type = MatchCaption(text, kTypeCaptions, 2); break;
        case AssignmentField::CostStyle: SetCostStyle(MatchCaption(text, kStyleCaptions, CostStyleKind::kCount)); break;
        case AssignmentField::IncomeStyle: SetIncomeStyle(MatchCaption(text, kStyleCaptions, CostStyleKind::kCount)); break;
        case AssignmentField::PlanUnitIncome:
            Plan.UnitIncome = number(Plan.UnitIncome);
            Plan.IncomeFromUnitIncome();
            if (IncomeStyle == CostStyleKind::Automatic)
                Plan.HourIncome = Plan.Hour != 0 ? ValueOrZero(Plan.Income) / Plan.Hour : 0;
            break;
        case AssignmentField::PlanHourIncome:
            Plan.HourIncome = number(Plan.HourIncome);
            Plan.IncomeFromHourIncome();
            if (IncomeStyle == CostStyleKind::Automatic)
                Plan.UnitIncome = Plan.Amount != 0 ? ValueOrZero(Plan.Income) / Plan.Amount : 0;
            break;
        case AssignmentField::TaskCalendar:
            TaskCalendar = TextToBool(text);
            if (CVexoDocBase* doc = Doc()) doc->SetRecalcFlag();
            break;
        case AssignmentField::Inherit: Inherit = TextToBool(text); break;
        // Name1 to Name5 show the resource's ancestors; a typed text has no
        // meaning there and changes nothing.
        case AssignmentField::Name1:
        case AssignmentField::Name2:
        case AssignmentField::Name3:
        case AssignmentField::Name4:
        case AssignmentField::Name5: break;
        default: return CBaseHier::SetFieldText(f, text);
    }
    return true;
}

bool CRes::SetFieldValue(int f, double v) {
    if (IsLocked() || v == NoValue) return false;
    StampChange();
    switch (f) {
        case AssignmentField::CostType: SetCostType(static_cast<int>(v) - 1); return true;
        case AssignmentField::IncomeType: SetIncomeType(static_cast<int>(v) - 1); return true;
        case AssignmentField::SolidHours: SolidHours = v != 0; return true;
        case AssignmentField::SolidAmount: SolidAmount = v != 0; return true;
        case AssignmentField::SolidDur: SolidDur = v != 0; return true;
        case AssignmentField::SolidCost: SolidCost = v != 0; return true;
        case AssignmentField::CalcDur: SetAmountMode(static_cast<int>(v)); return true;
        case AssignmentField::CalcHours: SetHourMode(static_cast<int>(v)); return true;
        case AssignmentField::PlanStart: Plan.Start = static_cast<TimeValue>(v); return true;
        case AssignmentField::PlanFinish: Plan.Finish = static_cast<TimeValue>(v); return true;
        case AssignmentField::TASK_ID: {
            CProject* p = OwnerProject();
            auto* t = p ? static_cast<CTask*>(p->Tasks.FindById(static_cast<int>(v))) : nullptr;
            MoveToTask(t);
            return true;
        }
        default: break;
    }
    SetBlockValue(*this, f, [v] { return v; });
    return true;
}

bool CRes::SetDateValue(int f, TimeValue t) {
    if (IsLocked()) return false;
    StampChange();
    if (In(f, 201, 220)) {
        (f <= 210 ? Start[f - 201] : Finish[f - 211]) = t;
        return true;
    }
    switch (f) {
        case AssignmentField::PlanStart: SetTypedStart(t); break;
        case AssignmentField::PlanFinish: SetTypedFinish(t); break;
        case AssignmentField::ActStart: SetTypedActualDate(0, t); break;
        case AssignmentField::ActFinish: SetTypedActualDate(1, t); break;
        case AssignmentField::TgtStart: Tgt.Start = t; break;
        case AssignmentField::TgtFinish: Tgt.Finish = t; break;
        case AssignmentField::ActMoment:
            if (t >= 1) ActMoment = t;
            break;
        default: break;
    }
    return true;
}

// --- Exchange forms ---

int CRes::GetFieldTextPlain(int f, std::wstring& text) {
    if (f == 29 || f == 42) {
        const double v = ValueOrZero(f == 29 ? Plan.Cost : Act.Cost);
        text.clear();
        if (TextMode->ProjectXml) text = Format(L"%lld", static_cast<long long>(std::llround(v * 100.0)));
        else CNumber(v).Format(text, 2, false, true);
        return 1;
    }
    return GetFieldText(f, text);
}

bool CRes::SetFieldTextPlain(int f, std::wstring& text) {
    CProject* p = OwnerProject();
    auto cutToTask = [&] {
        if (!Task) return;
        if (Task->Type == 6) Task->SetDuration(CPeriod(int64_t{0}), false, false);
        const int64_t taskDur = Task->Type == 6 ? 0 : Task->GetPlanDuration();
        if (Plan.Dur > taskDur) {
            Plan.SetDur(taskDur);
            Plan.CalcHours();
        }
    };
    auto hoursDuration = [](BASECALC_RES& b) { b.CalcDur(); };
    switch (f) {
        case AssignmentField::TaskName:
        case AssignmentField::TASK_ID: {
            auto* t = p ? static_cast<CTask*>(p->Tasks.FindById(static_cast<int>(LeadingInteger(text)))) : nullptr;
            Task = t;
            return true;
        }
        case AssignmentField::ResPoolName: {
            ResourceId = static_cast<int32_t>(LeadingInteger(text));
            CVexoDocBase* doc = Doc();
            auto* r = doc ? static_cast<CResourcePool*>(doc->ResourcePools().FindById(ResourceId)) : nullptr;
            SetResourceLink(r);
            if (r) ApplyResource(r);
            return true;
        }
        case AssignmentField::PlanPcs:
            Plan.Pcs = Typed(text, Plan.Pcs);
            hoursDuration(Plan);
            return true;
        case AssignmentField::PlanHour:
        case AssignmentField::ActHour:
        case AssignmentField::RemHour: {
            BASECALC_RES& b = f == 24 ? Plan : f == 37 ? Act : Rem;
            b.Hour = PlainHours(text, b.Hour);
            hoursDuration(b);
            if (f == 24) {
                Plan.UnitHour = Plan.Amount != 0 ? Plan.Hour / Plan.Amount : Plan.UnitHour;
                cutToTask();
            }
            return true;
        }
        case AssignmentField::PlanDur: {
            CPeriod d;
            int unit = GetDurationUnit();
            int64_t seconds = Plan.Dur;
            d.Parse(seconds, text, unit, GetCalendar(), Plan.Dur, unit);
            Plan.SetDur(seconds);
            cutToTask();
            return true;
        }
        case AssignmentField::PlanCost:
        case AssignmentField::ActCost: {
            double v = Typed(text, 0);
            if (TextMode->ProjectXml) v /= 100.0;
            (f == 29 ? Plan.Cost : Act.Cost) = v;
            return true;
        }
        case AssignmentField::PlanStart:
        case AssignmentField::PlanFinish:
        case AssignmentField::ActStart:
        case AssignmentField::ActFinish: {
            TimeValue& stored = f == 34 ? Plan.Start : f == 35 ? Plan.Finish : f == 47 ? Act.Start : Act.Finish;
            stored = ParseDate(text, stored, false);
            return true;
        }
        case AssignmentField::TgtPcs: Tgt.Pcs = Typed(text, Tgt.Pcs); return true;
        case AssignmentField::TgtHour: Tgt.Hour = PlainHours(text, Tgt.Hour); return true;
        case AssignmentField::TgtAmount: Tgt.Amount = Typed(text, Tgt.Amount); return true;
        case AssignmentField::TgtUnitHour: Tgt.UnitHour = Typed(text, Tgt.UnitHour); return true;
        case AssignmentField::TgtDur:
        case AssignmentField::Lead: {
            CPeriod d;
            int unit = GetDurationUnit();
            int64_t seconds = f == 67 ? Tgt.Dur : Lead.Seconds;
            d.Parse(seconds, text, unit, GetCalendar(), seconds, unit);
            if (f == 67) Tgt.SetDur(seconds);
            else Lead = CPeriod(seconds);
            return true;
        }
        case AssignmentField::TgtCost: Tgt.Cost = Typed(text, Tgt.Cost); return true;
        case AssignmentField::TgtIncome: Tgt.Income = Typed(text, Tgt.Income); return true;
        case AssignmentField::TgtProfit: Tgt.Profit = Typed(text, Tgt.Profit); return true;
        case AssignmentField::TgtStart: return SetDateValue(f, ParseDate(text, Tgt.Start, false));
        case AssignmentField::TgtFinish: return SetDateValue(f, ParseDate(text, Tgt.Finish, true));
        case AssignmentField::ActMoment: ActMoment = ParseDate(text, ActMoment, false); return true;
        default: return SetFieldText(f, text);
    }
}

// --- Editability, styles, ratios and dates ---

bool CRes::IsFieldEditable(int f) {
    if (f >= 0 && IsInIdList(f)) return false;
    if (IsLocked()) return false;
    if (pArray && !FormulasOff && pArray->HasFieldText(f)) return false;
    auto list = [&] { return pArray ? pArray->IsFieldEditable(f) : true; };
    if (f > 251) return list();
    switch (f) {
        // The names of the resource's ancestors are read-only.
        case AssignmentField::Name1:
        case AssignmentField::Name2:
        case AssignmentField::Name3:
        case AssignmentField::Name4:
        case AssignmentField::Name5:
        case AssignmentField::QumoID:
        case AssignmentField::PlanProfit:
        case AssignmentField::ActPcs:
        case AssignmentField::ActProfit:
        case AssignmentField::RemProfit:
        case AssignmentField::TgtProfit: return false;
        case AssignmentField::PlanPcs:
        case AssignmentField::PlanHour:
        case AssignmentField::ActHour:
        case AssignmentField::ActUnitHour:
        case AssignmentField::RemPcs:
        case AssignmentField::RemHour:
        case AssignmentField::RemUnitHour: return CalcDur != AmountMode::NoDur && CalcHours != HourMode::NoHours && list();
        case AssignmentField::PlanUnitHour: return !IsInIdList(24) && CalcDur != AmountMode::NoDur && CalcHours != HourMode::NoHours && list();
        case AssignmentField::PlanDur:
        case AssignmentField::ActDur:
        case AssignmentField::RemDur:
        case AssignmentField::ActDurPct: return CalcDur != AmountMode::NoDur && CalcDur != AmountMode::TasksDur && list();
        case AssignmentField::ActHourCost:
        case AssignmentField::RemHourCost: return CalcDur != AmountMode::NoDur && list();
        case AssignmentField::PlanPct: return CalcHours != HourMode::NoHours && list();
        default: break;
    }
    if (f == 29 || f == 30 || f == 32 || f == 33 || f == 250 || f == 251) {
        if (CalcDur == AmountMode::NoDur) return true;
        const int style = f == 29 || f == 32 || f == 33 ? CostStyle : IncomeStyle;
        switch (f) {
            case AssignmentField::PlanCost:
            case AssignmentField::PlanIncome: return style == 0 || style == 1;
            case AssignmentField::PlanUnitCost:
            case AssignmentField::PlanUnitIncome: return style == 0 || style == 3;
            default: return style == 0 || style == 2;
        }
    }
    return list();
}

void CRes::GetStyleOf(int kind, CDrawing& style) {
    switch (kind) {
        case StyleKind::Fill:
            if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = Fill();
            return;
        case StyleKind::Bar:
            GiveBarStyle(Bar, style);
            return;
        case StyleKind::Text:
            if (auto* font = dynamic_cast<CText*>(&style)) *font = Font;
            return;
        case 174:
        case StyleKind::Symbol:
            if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) TakeSymbolStyle(*symbol, Symbol);
            return;
        default: CBaseHier::GetStyleOf(kind, style);
    }
}

void CRes::SetStyleOf(int kind, const CDrawing& style) {
    if (IsLocked()) return;
    StampChange();
    switch (kind) {
        case StyleKind::Fill:
            if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
                SetFill(*fill);
            }
            return;
        case StyleKind::Bar: TakeBarStyle(Bar, style); return;
        case StyleKind::Text: TakeTextStyle(Font, style); return;
        case 174:
        case StyleKind::Symbol: TakeSymbolStyle(Symbol, style); return;
        default: CBaseHier::SetStyleOf(kind, style);
    }
}

bool CRes::CopyStyleFrom(CBaseData* other, int field) {
    if (!other) return false;
    switch (field) {
        case AssignmentField::BGStyle:
            SetFill(*other->ReadFill());
            return true;
        case AssignmentField::Bar: return CopyBarStyle(Bar, *other);
        case AssignmentField::Font:
            if (const CText* t = other->ReadTextStyle()) Font = *t;
            return true;
        case AssignmentField::Symbol:
            other->GetStyleOf(StyleKind::Symbol, Symbol);
            return true;
        default: return true;
    }
}

bool CRes::GetRatioTerms(int f, double& num, double& den, TimeValue from, TimeValue to) {
    const bool span = from != 0 || to != 0;
    auto value = [&](int field) {
        double out = 0;
        return span ? GetValueInPeriod(field, out, from, to, nullptr) : GetFieldValue(field);
    };
    auto pair = [&](int a, int b) {
        num = value(a);
        den = value(b);
    };
    switch (f) {
        case AssignmentField::PlanHour: case AssignmentField::ActHour: case AssignmentField::RemHour: case AssignmentField::TgtHour: case AssignmentField::ActHourPct: pair(37, 24); break;
        case AssignmentField::PlanAmount: case AssignmentField::ActAmount: case AssignmentField::RemAmount: case AssignmentField::TgtAmount: case AssignmentField::ActAmountPct: pair(38, 25); break;
        case AssignmentField::PlanUnitHour: pair(24, 25); break;
        case AssignmentField::PlanAmountPerTask: num = value(25), den = TaskPlanAmount(); break;
        case AssignmentField::PlanCost: case AssignmentField::ActCost: case AssignmentField::RemCost: case AssignmentField::TgtCost: case AssignmentField::ActCostPct: pair(42, 29); break;
        case AssignmentField::PlanIncome: case AssignmentField::ActIncome: case AssignmentField::RemIncome: case AssignmentField::TgtIncome: case AssignmentField::ActIncomePct: pair(43, 30); break;
        case AssignmentField::ActProfitPct: pair(44, 31); break;
        case AssignmentField::PlanUnitCost: pair(29, 25); break;
        case AssignmentField::PlanHourCost: pair(29, 24); break;
        case AssignmentField::ActUnitHour: pair(37, 38); break;
        case AssignmentField::ActAmountPerTask: num = value(38), den = TaskActualAmount(); break;
        case AssignmentField::ActUnitCost: pair(42, 38); break;
        case AssignmentField::ActHourCost: pair(42, 37); break;
        case AssignmentField::RemUnitHour: pair(50, 51); break;
        case AssignmentField::RemAmountPerTask: num = value(51), den = TaskRemainingAmount(); break;
        case AssignmentField::RemUnitCost: pair(55, 51); break;
        case AssignmentField::RemHourCost: pair(55, 50); break;
        case AssignmentField::TgtUnitHour: pair(63, 64); break;
        case AssignmentField::TgtAmountPerTask: num = value(64), den = TaskTargetAmount(); break;
        case AssignmentField::TgtUnitCost: pair(68, 64); break;
        case AssignmentField::TgtHourCost: pair(68, 63); break;
        default: pair(41, 28); break;
    }
    return true;
}

double CRes::GetActualRatio(int f, int kind) {
    auto ratio = [](double a, double p) { return p != 0 ? ValueOrZero(a) / p : 0.0; };
    if (kind < 1) {
        switch (f) {
            case AssignmentField::PlanHour: case AssignmentField::ActHour: case AssignmentField::RemHour: case AssignmentField::TgtHour: case AssignmentField::ActHourPct: kind = 3; break;
            case AssignmentField::PlanAmount: case AssignmentField::ActAmount: case AssignmentField::RemAmount: case AssignmentField::TgtAmount: case AssignmentField::ActAmountPct: kind = 2; break;
            case AssignmentField::PlanCost: case AssignmentField::PlanUnitCost: case AssignmentField::PlanHourCost: case AssignmentField::ActCost: case AssignmentField::ActUnitCost: case AssignmentField::ActHourCost: case AssignmentField::RemCost: case AssignmentField::RemUnitCost: case AssignmentField::RemHourCost: case AssignmentField::TgtCost: case AssignmentField::TgtUnitCost: case AssignmentField::TgtHourCost:
                kind = 4;
                break;
            case AssignmentField::PlanIncome: case AssignmentField::ActIncome: case AssignmentField::RemIncome: case AssignmentField::TgtIncome: kind = 5; break;
            default: return ratio(static_cast<double>(Act.Dur), static_cast<double>(Plan.Dur));
        }
    }
    switch (kind) {
        case 2: return ratio(Act.Amount, ValueOrZero(Plan.Amount));
        case 3: return ratio(Act.Hour, ValueOrZero(Plan.Hour));
        case 4: return ratio(Act.Cost, ValueOrZero(Plan.Cost));
        case 5: return ratio(Act.Income, ValueOrZero(Plan.Income));
        default:
            if (Plan.Dur == 0) return Act.Finish >= 1 ? 100.0 : 0.0;
            return ratio(static_cast<double>(Act.Dur), static_cast<double>(Plan.Dur));
    }
}

TimeValue CRes::GetStartOrFinish(int which) {
    TimeValue kept = 0;
    if (which == DateKind::Progress) {
        CProject* p = OwnerProject();
        return GetProgressPoint(kept, p ? p->StatusTime : TIME::Now());
    }
    return DateKind::SpanDate(*this, which, kept) ? kept : 0;
}

}  // namespace lumora

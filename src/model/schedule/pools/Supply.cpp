#include "model/schedule/pools/Supply.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/StoredTime.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/calendars/WorkTime.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CSupply, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CSupplyPool, CBaseHier)

namespace {

// Durations stay within what a period stores, also below zero, so that the
// arithmetic on them cannot overflow.
int64_t ClampPeriod(int64_t seconds) { return std::clamp<int64_t>(seconds, -MaxDuration, MaxDuration); }

int FieldDecimals(CBaseData& d, int field) { return d.pArray ? std::min(d.pArray->GetFieldDecimals(field), 16) : 2; }

const std::wstring& DateFormatOf(CBaseHier& item) {
    CBaseArray* master = item.GetMasterArray();
    return master ? master->DateFormat : ProgramDateFormat;
}

std::wstring DateText(CBaseHier& item, TimeValue t) { return t > 0 ? TIME::Format(t, DateFormatOf(item)) : std::wstring(); }

void CopySymbol(CDrawingSymbol& to, const CDrawingSymbol& from) {
    to.Shape = from.Shape;
    to.Color = from.Color;
    to.LineWidth = from.LineWidth;
    to.Size = from.Size;
}

// A duration typed into a field, read against the current value.
int64_t ParseDuration(CBaseData& d, const std::wstring& text, int64_t current) {
    int unit = d.GetDurationUnit();
    CPeriod period;
    period.Seconds = current;
    int64_t seconds = current;
    period.Parse(seconds, text, unit, d.GetCalendar(), current, DurationUnit::Day);
    return ClampPeriod(seconds);
}

std::wstring DurationText(CBaseData& d, int field, int64_t seconds) {
    std::wstring text;
    CPeriod period;
    period.Seconds = ClampPeriod(seconds);
    period.FormatIn(text, FieldDecimals(d, field), d.GetDurationUnit(), d.GetCalendar());
    return text;
}

void SetNumber(CNumber& n, const std::wstring& text) { n.Value = ValueOrZero(TextToDouble(text)); }

int32_t IntegerOf(const std::wstring& text) {
    return static_cast<int32_t>(std::clamp<long long>(LeadingInteger(text), INT32_MIN, INT32_MAX));
}

// --- Values kept as named properties of the record ---

// A number written so that it reads back to the same double.
std::wstring NumberProperty(double v) {
    std::wstring text = Format(L"%.15g", v);
    if (LeadingDouble(text) != v) text = Format(L"%.17g", v);
    return text;
}

struct NumberSlot {
    const wchar_t* name;
    CNumber* value;
};

// Puts the values into the property bag (defaults are left out) just before
// the base record is written.
void StoreProperties(CBaseData& d, int32_t type, const std::vector<NumberSlot>& numbers, const CText* font) {
    if (type != 0) d.SetProperty(L"Type", Format(L"%d", type));
    else d.RemoveProperty(L"Type");
    for (const NumberSlot& n : numbers) {
        const double v = ValueOrZero(n.value->Value);
        if (v != 0.0) d.SetProperty(n.name, NumberProperty(v));
        else d.RemoveProperty(n.name);
    }
    if (font) d.SetProperty(L"Font", font->ToString());
}

void DropProperties(CBaseData& d, const std::vector<NumberSlot>& numbers, bool font) {
    d.RemoveProperty(L"Type");
    for (const NumberSlot& n : numbers) d.RemoveProperty(n.name);
    if (font) d.RemoveProperty(L"Font");
}

// Takes the values back right after the base record was read; a file
// without them leaves the defaults.
void LoadProperties(CBaseData& d, int32_t& type, const std::vector<NumberSlot>& numbers, CText* font) {
    std::wstring value;
    type = d.FindProperty(L"Type", value, true) ? IntegerOf(value) : 0;
    for (const NumberSlot& n : numbers) {
        const double v = d.FindProperty(n.name, value, true) ? LeadingDouble(value) : 0.0;
        n.value->Value = std::isfinite(v) ? ValueOrZero(v) : 0.0;
    }
    if (font && d.FindProperty(L"Font", value, true) && !value.empty()) {
        font->FromString(value);
        font->Font.Reset();
    }
    DropProperties(d, numbers, font != nullptr);
}

// --- What supplies and pools do alike ---

// Fields 18 to 22 hold the same five numbers in both records.
template <class R>
CNumber* AmountOf(R& r, int field) {
    switch (field) {
        case 18: return &r.Dur;
        case 19: return &r.PlanAmount;
        case 20: return &r.ActAmount;
        case 21: return &r.PlanHour;
        case 22: return &r.ActHour;
        default: return nullptr;
    }
}

template <class R>
bool EditableField(R& r, int field) {
    if (field < 0) return true;
    if (r.IsLocked()) return false;
    return r.CBaseHier::IsFieldEditable(field);
}

template <class R>
void StyleOf(R& r, int field, CDrawing& style) {
    if (field == BaseField::BGStyle) {
        if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = r.Fill();
    } else if (field == 23) {
        if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) CopySymbol(*symbol, r.Symbol);
    }
}

template <class R>
void TakeStyle(R& r, int field, const CDrawing& style) {
    if (field == BaseField::BGStyle) {
        if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
            r.SetFill(*fill);
        }
    } else if (field == 23 || field == 332) {
        if (const auto* symbol = dynamic_cast<const CDrawingSymbol*>(&style)) CopySymbol(r.Symbol, *symbol);
    }
}

// The XML readers give the five numbers as integers of the exchange's
// unit, six of which make one of the record's.
template <class R>
bool TakePlainText(R& r, int field, std::wstring& text) {
    if (CNumber* n = AmountOf(r, field)) {
        n->Value = static_cast<double>(LeadingInteger(text)) * 6.0;
        return true;
    }
    return r.SetFieldText(field, text);
}

}  // namespace

// --- CSupply ---

CSupply::CSupply() = default;

CSupply::~CSupply() = default;

bool CSupply::IsFieldEditable(int field) { return EditableField(*this, field); }

int CSupply::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34551);
    return DataType::Supply;
}

void CSupply::GetStyleOf(int field, CDrawing& style) { StyleOf(*this, field, style); }

void CSupply::SetStyleOf(int field, const CDrawing& style) { TakeStyle(*this, field, style); }

int CSupply::GetFieldText(int field, std::wstring& text) {
    if (field < CodeField || field > LeadToTaskField) return CBaseHier::GetFieldText(field, text);
    text.clear();
    const int decimals = FieldDecimals(*this, field);
    switch (field) {
        case CodeField: text = Code; break;
        case NameField: text = Name; break;
        case DateField: text = DateText(*this, Date); break;
        case LeadField: text = DurationText(*this, field, Lead.Seconds); break;
        case LeadToTaskField: text = DurationText(*this, field, LeadToTask.Seconds); break;
        case FinishedField: text = BoolToText(Finished); break;
        case LockedField: text = BoolToText(Locked); break;
        case TypeField: text = Format(L"%d", Type); break;
        case PositionField: text = Format(L"%d", Position); break;
        case StartPosField: StartPos.Format(text, decimals); break;
        case EndPosField: EndPos.Format(text, decimals); break;
        case DurField:
        case PlanAmountField:
        case ActAmountField:
        case PlanHourField:
        case ActHourField: AmountOf(*this, field)->Format(text, decimals); break;
        case SymbolField: text = Symbol.ToString(); break;
        case FontField: text = Font.ToString(); break;
        case TaskField:
            if (!Task) break;
            if (TextMode->Numeric || IdExchangeMode) text = Format(L"%d", Task->Id);
            else Task->GetLabel(text, 19);
            break;
        case MasterField:
            if (Task) Task->GetFieldText(TaskField::Master, text);
            break;
        default: break;
    }
    return 1;
}

bool CSupply::SetFieldTextPlain(int field, std::wstring& text) { return TakePlainText(*this, field, text); }

void CSupply::Reschedule() {
    CProject* project = OwnerProject(this);
    if (project && Task) project->CalcSupplies(Task);
}

CSupplyArray* CSupply::TargetCollection() {
    if (CProject* project = OwnerProject(Task)) return &project->Supplies;
    return dynamic_cast<CSupplyArray*>(pArray);
}

void CSupply::TakePoolValues(const CSupplyPool& pool) {
    CopySymbol(Symbol, pool.Symbol);
    Lead = CPeriod(CapDuration(pool.Lead.Seconds));
    Name = pool.Name;
    Code = pool.Code;
}

void CSupply::LinkPool(int field, const std::wstring& text) {
    // An emptied code or name names no pool; it would otherwise take the
    // first pool whose text is empty.
    if (text.empty()) return;
    CVexoDocBase* doc = GetDoc();
    if (!doc) return;
    CSupplyPoolArray& pools = doc->SupplyPools();
    auto* pool = static_cast<CSupplyPool*>(pools.FindByFieldText(text, field));
    if (!pool) return;
    if (!pool->HasChildren()) {
        Master = pool;
        TakePoolValues(*pool);
        return;
    }
    // A group: one supply per member, this one for the first.
    std::vector<CSupplyPool*> members;
    const int cap = pools.GetSize();
    for (CBaseHier* m = pool->FirstChild; m && static_cast<int>(members.size()) < cap; m = m->NextSibling()) {
        members.push_back(static_cast<CSupplyPool*>(m));
    }
    CSupplyArray* target = TargetCollection();
    for (size_t k = 0; k < members.size(); ++k) {
        CSupply* s = this;
        if (k > 0) {
            if (!target) break;
            s = target->CreateElement();
            s->CopyFrom(*this);
        }
        s->Task = Task;
        s->Master = members[k];
        if (!TextMode->Numeric) s->TakePoolValues(*members[k]);
        if (k > 0) target->Add(s);
    }
}

bool CSupply::SetFieldText(int field, std::wstring& text) {
    if (!StampSuspended) SetModifiedTime(TIME::Now());
    if (field < CodeField || field > LeadToTaskField || field == MasterField) return CBaseHier::SetFieldText(field, text);
    switch (field) {
        case CodeField:
            Code = text;
            LinkPool(CodeField, text);
            break;
        case NameField:
            Name = text;
            LinkPool(NameField, text);
            break;
        case DateField:
            Date = TIME::Parse(text, DateFormatOf(*this));
            if (Date > 0 && !TextMode->Numeric) {
                // The date given stays: without a lead or a lead to the task
                // the calculation keeps a date and derives both from it.
                Lead = CPeriod(0);
                LeadToTask = CPeriod(0);
                Reschedule();
            }
            break;
        case LeadField: {
            const int64_t old = CapDuration(Lead.Seconds);
            Lead.Seconds = CapDuration(ParseDuration(*this, text, old));
            LeadToTask.Seconds =
                CapDuration(CapDuration(LeadToTask.Seconds) + CapDuration(old - Lead.Seconds));
            break;
        }
        case FinishedField: Finished = TextToBool(text); break;
        case LockedField: Locked = TextToBool(text); break;
        case TypeField: Type = IntegerOf(text); break;
        case PositionField: Position = IntegerOf(text); break;
        case StartPosField: SetNumber(StartPos, text); break;
        case EndPosField: SetNumber(EndPos, text); break;
        case DurField:
        case PlanAmountField:
        case ActAmountField:
        case PlanHourField:
        case ActHourField: SetNumber(*AmountOf(*this, field), text); break;
        case SymbolField: Symbol.FromString(text); break;
        case FontField:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case TaskField: {
            CProject* project = OwnerProject(this);
            CBaseData* found = nullptr;
            if (project) {
                found = !TextMode->Numeric && !IdExchangeMode ? project->Tasks.FindByText(text, 3)
                                                            : project->Tasks.FindById(IntegerOf(text));
            }
            Task = static_cast<CTask*>(found);
            break;
        }
        case LeadToTaskField: {
            LeadToTask.Seconds = CapDuration(ParseDuration(*this, text, LeadToTask.Seconds));
            if (!pArray || !Task) break;
            Date = AddWork(Task->GetCalendar(), Task->GetStart(false), LeadToTask.Seconds);
            // The supplies of the task keep their dates and take their leads
            // from them.
            for (CBaseData* d : *pArray) {
                auto* s = static_cast<CSupply*>(d);
                if (s->Task != Task) continue;
                s->Lead = CPeriod(0);
                s->LeadToTask = CPeriod(0);
            }
            Reschedule();
            break;
        }
        default: break;
    }
    return true;
}

bool CSupply::SetDateValue(int field, TimeValue time) {
    if (IsLocked()) return false;
    if (!StampSuspended) SetModifiedTime(TIME::Now());
    if (field != DateField) return true;
    const TimeValue previous = Date;
    Date = time;
    if (Task) {
        const TimeValue from = previous > 0 ? previous : Task->GetStart(false);
        Lead.Seconds = CapDuration(Lead.Seconds - CapDuration(WorkBetween(Task->GetCalendar(), from, time)));
    }
    if (time > 0) {
        Lead = CPeriod(0);
        LeadToTask = CPeriod(0);
        Reschedule();
    }
    return true;
}

bool CSupply::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (!other) return false;
    switch (kind) {
        case DataType::Project: return other == OwnerProject(this);
        case DataType::Task: return other == Task;
        case DataType::SupplyPool: return other == Master;
        default: return false;
    }
}

void CSupply::GetLabel(std::wstring& text, int) {
    text = Trim(Name + L" " + FieldText(TaskField) + L" " + FieldText(DateField) + L"  " + FieldText(LeadField));
}


void CSupply::CopyFrom(const CSupply& other) {
    Date = other.Date;
    EndPos = other.EndPos;
    Type = other.Type;
    Lead = CPeriod(CapDuration(other.Lead.Seconds));
    Name = other.Name;
    CopySymbol(Symbol, other.Symbol);
    Font = other.Font;
    Task = other.Task;
    Master = other.Master;
    TaskId = other.TaskId;
    MasterId = other.MasterId;
    Finished = other.Finished;
    Locked = other.Locked;
    LeadToTask = CPeriod(CapDuration(other.LeadToTask.Seconds));
    PlanAmount = other.PlanAmount;
    ActAmount = other.ActAmount;
    PlanHour = other.PlanHour;
    ActHour = other.ActHour;
}

void CSupply::CreateFromProcurementRecord(const CSupplyProcurementRecord& record) {
    // Numbers from outside are kept within what the members hold.
    auto whole = [](double v, double limit) {
        if (!std::isfinite(v)) return 0.0;
        return std::clamp(std::trunc(v), -limit, limit);
    };
    CProject* project = OwnerProject(this);
    if (!project) return;
    auto* task = static_cast<CTask*>(project->Tasks.FindById(static_cast<int>(whole(record.TaskNumber, INT32_MAX))));
    if (!task) return;
    Task = task;
    Code = record.Code;
    std::wstring code = record.Code;
    SetFieldText(CodeField, code);
    LeadToTask.Seconds = static_cast<int64_t>(whole(record.LeadDays * 28800.0, static_cast<double>(MaxDuration)));
    auto stamp = [](const CSupplyProcurementRecord::Stamp& s) {
        return s.Year > 1970 ? TIME::MakeTime(s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second) : TimeValue(0);
    };
    if (TimeValue t = stamp(record.Planned)) Date = t;
    if (TimeValue t = stamp(record.Done)) {
        Date = t;
        Finished = true;
    }
    if (TimeValue t = stamp(record.Created)) Created = ClampStoredTime(t);
    if (TimeValue t = stamp(record.Changed)) Changed = ClampStoredTime(t);
    Id = static_cast<int32_t>(whole(record.IdNumber, INT32_MAX));
}

void CSupply::Serialize(CVexoArchive& ar) {
    TaskId = -1;
    MasterId = -1;
    // The editable values that the record itself has no place for.
    const std::vector<NumberSlot> numbers = {{L"StartPos", &StartPos}, {L"EndPos", &EndPos},
                                             {L"Dur", &Dur},           {L"PlanAmount", &PlanAmount},
                                             {L"ActAmount", &ActAmount}, {L"PlanHour", &PlanHour},
                                             {L"ActHour", &ActHour}};
    CVexoArchive* rev275 = ar.Above(277) ? ar.GetLink(CVexoArchive::Rev275) : nullptr;
    if (ar.IsStoring()) {
        StoreProperties(*this, Type, numbers, &Font);
        CBaseData::Serialize(ar);
        DropProperties(*this, numbers, true);
        ar << Code << Name << Date;
        ar << Lead;
        ar << Finished;
        TaskId = Task ? Task->Id : -1;
        MasterId = Master ? Master->Id : -1;
        ar << TaskId << MasterId;
        Symbol.SerializeStyle(ar);
        if (rev275) *rev275 << Locked;
        return;
    }
    CBaseData::Serialize(ar);
    LoadProperties(*this, Type, numbers, &Font);
    ar >> Code >> Name >> Date;
    Date = ClampStoredTime(Date);
    ar >> Lead;
    ar >> Finished >> TaskId >> MasterId;
    Task = nullptr;
    Master = nullptr;
    if (TaskId > -1) {
        if (CProject* project = OwnerProject(this)) Task = static_cast<CTask*>(project->Tasks.FindById(TaskId));
    }
    if (MasterId > -1) {
        if (CVexoDocBase* doc = GetDoc()) Master = static_cast<CSupplyPool*>(doc->SupplyPools().FindById(MasterId));
    }
    Symbol.SerializeStyle(ar);
    if (rev275) *rev275 >> Locked;
}

// --- CSupplyPool ---

CSupplyPool::CSupplyPool() = default;

CSupplyPool::~CSupplyPool() = default;

bool CSupplyPool::IsFieldEditable(int field) { return EditableField(*this, field); }

int CSupplyPool::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34550);
    return DataType::SupplyPool;
}

void CSupplyPool::GetStyleOf(int field, CDrawing& style) { StyleOf(*this, field, style); }

void CSupplyPool::SetStyleOf(int field, const CDrawing& style) { TakeStyle(*this, field, style); }

int CSupplyPool::GetFieldText(int field, std::wstring& text) {
    if (field < CodeField || field > InUseField) return CBaseHier::GetFieldText(field, text);
    text.clear();
    const int decimals = FieldDecimals(*this, field);
    switch (field) {
        case CodeField: text = Code; break;
        case NameField: text = Name; break;
        case DateField: text = DateText(*this, Date); break;
        case LeadField: text = DurationText(*this, field, Lead.Seconds); break;
        case FinishedField: text = BoolToText(Finished); break;
        case TypeField: text = Format(L"%d", Type); break;
        case EarlyStartField: text = DateText(*this, GetStart()); break;
        case EarlyFinishField: text = DateText(*this, GetFinish()); break;
        case DurField:
        case PlanAmountField:
        case ActAmountField:
        case PlanHourField:
        case ActHourField: AmountOf(*this, field)->Format(text, decimals); break;
        case SymbolField: text = Symbol.ToString(); break;
        case FontField: text = Font.ToString(); break;
        case HierField:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case InUseField: text = BoolToText(InUse); break;
        default: break;
    }
    return 1;
}

bool CSupplyPool::SetFieldTextPlain(int field, std::wstring& text) { return TakePlainText(*this, field, text); }

bool CSupplyPool::SetFieldText(int field, std::wstring& text) {
    if (!StampSuspended) SetModifiedTime(TIME::Now());
    if (field < CodeField || field > InUseField) return CBaseHier::SetFieldText(field, text);
    switch (field) {
        case HierField: {
            // The outline number as the field shows it: a group's "+ " or
            // "- " mark first, which says whether it is collapsed.
            std::wstring number = Trim(text);
            if (!number.empty() && (number[0] == L'+' || number[0] == L'-')) {
                IsCollapsed = number[0] == L'+';
                number = Trim(number.substr(1));
            }
            OutlineNumber = number;
            break;
        }
        case CodeField: Code = text; break;
        case NameField: Name = text; break;
        case DateField: Date = TIME::Parse(text, DateFormatOf(*this)); break;
        case LeadField: Lead.Seconds = CapDuration(ParseDuration(*this, text, CapDuration(Lead.Seconds))); break;
        case FinishedField: Finished = TextToBool(text); break;
        case TypeField: Type = IntegerOf(text); break;
        case EarlyStartField: SetNumber(Number1, text); break;
        case EarlyFinishField: SetNumber(Number2, text); break;
        case DurField:
        case PlanAmountField:
        case ActAmountField:
        case PlanHourField:
        case ActHourField: SetNumber(*AmountOf(*this, field), text); break;
        case SymbolField: Symbol.FromString(text); break;
        case FontField:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case InUseField: InUse = TextToBool(text); break;
        default: break;
    }
    return true;
}

void CSupplyPool::GetLabel(std::wstring& text, int mode) {
    if (mode == 12) {
        text = Code + L" " + Name;
        return;
    }
    text = Trim(FieldText(EarlyStartField) + L" -> " + FieldText(EarlyFinishField) + L"  " + FieldText(TypeField) +
                L"  " + FieldText(DurField));
}


void CSupplyPool::CopyFrom(const CSupplyPool& other) {
    Code = other.Code;
    Name = other.Name;
    Date = other.Date;
    Lead = CPeriod(CapDuration(other.Lead.Seconds));
    Finished = other.Finished;
    CopySymbol(Symbol, other.Symbol);
    Number1 = other.Number1;
    Number2 = other.Number2;
    Type = other.Type;
    Dur = other.Dur;
    PlanAmount = other.PlanAmount;
    ActAmount = other.ActAmount;
    PlanHour = other.PlanHour;
    ActHour = other.ActHour;
    Font = other.Font;
    InUse = other.InUse;
}

void CSupplyPool::Serialize(CVexoArchive& ar) {
    const std::vector<NumberSlot> numbers = {{L"Number1", &Number1},       {L"Number2", &Number2},
                                             {L"Dur", &Dur},               {L"PlanAmount", &PlanAmount},
                                             {L"ActAmount", &ActAmount},   {L"PlanHour", &PlanHour},
                                             {L"ActHour", &ActHour}};
    const int32_t revision = ar.GetRevision();
    if (ar.IsStoring()) {
        SetProperty(L"InUse", InUse ? L"1" : L"0");
        StoreProperties(*this, Type, numbers, nullptr);
        if (revision == 273) {
            CBaseHier::Serialize(ar);
        } else {
            if (revision > 273) SetProperty(L"Hier", OutlineNumber);
            CBaseData::Serialize(ar);
            RemoveProperty(L"Hier");
        }
        RemoveProperty(L"InUse");
        DropProperties(*this, numbers, false);
        ar << Code << Name << Date;
        ar << Lead;
        ar << Finished;
        Symbol.SerializeStyle(ar);
        return;
    }
    if (revision == 273) {
        CBaseHier::Serialize(ar);
    } else {
        CBaseData::Serialize(ar);
        if (revision > 273) {
            OutlineNumber.clear();
            std::wstring hier;
            if (FindProperty(L"Hier", hier, false)) {
                OutlineNumber = hier;
                RemoveProperty(L"Hier");
            }
        }
    }
    LoadProperties(*this, Type, numbers, nullptr);
    ar >> Code >> Name >> Date;
    Date = ClampStoredTime(Date);
    ar >> Lead;
    ar >> Finished;
    Symbol.SerializeStyle(ar);
    std::wstring inUse;
    if (FindProperty(L"InUse", inUse, true)) {
        RemoveProperty(L"InUse");
        if (!inUse.empty()) InUse = TextToBool(inUse);
    }
}

}  // namespace lumora

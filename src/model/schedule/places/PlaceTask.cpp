#include "model/schedule/places/PlaceTask.h"

#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/schedule/places/PlaceTaskField.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/records/TimeValue.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/Time.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CPlaceTask, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CPlaceTaskArray, CHierArray)

namespace {

constexpr int64_t kMaxDur = 0x7fffffff;

// The amounts and costs carry the task catalogue's export names, so that
// exchanges tell them apart; "PlanAmount" still finds field 10.
const NumberedFieldSpec kPlaceTaskFields[] = {
    {9, {L"Place", 71, nullptr, 0x50000413, 1, 255, L"Place"}},
    {10, {L"PlanAmount", 180, nullptr, 0x10100207, 4, 255, nullptr}},
    {11, {L"ActAmount", 223, nullptr, 0x10100207, 4, 255, nullptr}},
    {12, {L"PlanDur", 183, nullptr, 0x10100207, 4, 255, nullptr}},
    {13, {L"ActDur", 226, nullptr, 0x10100207, 4, 255, nullptr}},
    {14, {L"PlanHour", 221, nullptr, 0x10100207, 4, 255, nullptr}},
    {15, {L"ActHour", 258, nullptr, 0x10100207, 4, 255, nullptr}},
    {16, {L"PlanCostAll", 184, nullptr, 0x10100207, 4, 255, nullptr}},
    {17, {L"ActCostAll", 227, nullptr, 0x10100207, 4, 255, nullptr}},
    {18, {L"EarlyStart", 178, nullptr, 0x4001020020bULL, 3, 255, L"EarlyStart"}},
    {19, {L"EarlyFinish", 179, nullptr, 0x4001040020bULL, 3, 255, L"EarlyFinish"}},
    {20, {L"ActMoment", 387, nullptr, 0x4001040020bULL, 6, 255, nullptr}},
};

int64_t CapDur(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds >= static_cast<double>(kMaxDur) ? kMaxDur : static_cast<int64_t>(seconds);
}

double Share(double share, double value) {
    const double v = share * value;
    return std::isnan(v) || v == NoValue ? 0.0 : v;
}

// The place-task list of the task's project, for decimals and settings.
CPlaceTaskArray* ListOf(CTask* task) {
    CProject* p = task && task->pArray ? task->pArray->Project : nullptr;
    return p ? &p->PlaceTaskList : nullptr;
}

CPlaceTaskArray& Catalogue() {
    static CPlaceTaskArray list;
    return list;
}

}  // namespace

int CPlaceTask::GetTypeCode(std::wstring* name) {
    if (name) *name = L"PlaceTask";
    return DataType::PlaceTask;
}

void CPlaceTask::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        PlanDur.Seconds = std::min<int64_t>(PlanDur.Seconds, kMaxDur);
        ActDur.Seconds = std::min<int64_t>(ActDur.Seconds, kMaxDur);
    }
    IoNumber(ar, PlanAmount);
    IoNumber(ar, ActAmount);
    IoPeriod(ar, PlanDur);
    IoPeriod(ar, ActDur);
    IoNumber(ar, PlanHour);
    IoNumber(ar, ActHour);
    IoNumber(ar, PlanCostAll);
    IoNumber(ar, ActCostAll);
    IoTime(ar, EarlyStart);
    IoTime(ar, ActMoment);
    IoTime(ar, EarlyFinish);
    ar.Io(LocationID);
    if (ar.IsStoring()) return;
    PlanDur.Seconds = std::min<int64_t>(PlanDur.Seconds, kMaxDur);
    ActDur.Seconds = std::min<int64_t>(ActDur.Seconds, kMaxDur);
    Place = nullptr;
    CVexoDocBase* doc = Task ? Task->GetDoc() : nullptr;
    if (!doc) doc = ar.Document;
    if (doc && LocationID >= 0) Place = doc->GetPlaceArray().FindPlaceById(LocationID);
}

CPlace* CPlaceTask::GetPlace() {
    CVexoDocBase* doc = nullptr;
    if (Task) {
        if (Task->pArray) doc = Task->pArray->GetReachableDoc();
        if (!doc) doc = Task->GetDoc();
    }
    if (!doc || LocationID < 0) return nullptr;
    Place = doc->GetPlaceArray().FindPlaceById(LocationID);
    return Place;
}

CCalendarRecord* CPlaceTask::GetCalendarRecord() { return Task ? Task->GetCalendarRecord() : nullptr; }

void CPlaceTask::GetFieldDef(int field, CFieldDef* def) {
    CPlaceTaskArray* list = ListOf(Task);
    (list ? *list : Catalogue()).GetFieldDef(field, def);
}

std::wstring& CPlaceTask::GetFieldCaptionRef(int field) {
    static thread_local std::wstring caption;
    CFieldDef def;
    GetFieldDef(field, &def);
    caption = def.GetCaption();
    return caption;
}

double CPlaceTask::GetFieldValue(int field, double* out) {
    double v = 0;
    switch (field) {
        case PlaceTaskField::PlanAmount: v = PlanAmount.Value; break;
        case PlaceTaskField::ActAmount: v = ActAmount.Value; break;
        case PlaceTaskField::PlanDur: v = static_cast<double>(PlanDur.Seconds); break;
        case PlaceTaskField::ActDur: v = static_cast<double>(ActDur.Seconds); break;
        case PlaceTaskField::PlanHour: v = PlanHour.Value; break;
        case PlaceTaskField::ActHour: v = ActHour.Value; break;
        case PlaceTaskField::PlanCostAll: v = PlanCostAll.Value; break;
        case PlaceTaskField::ActCostAll: v = ActCostAll.Value; break;
        default: return 0;
    }
    if (out) *out = v;
    return v;
}

int CPlaceTask::GetFieldText(int field, std::wstring& text) {
    CPlaceTaskArray* list = ListOf(Task);
    const int decimals = list ? list->GetFieldDecimals(field) : 2;
    switch (field) {
        case PlaceTaskField::Place:
            if (CPlace* p = GetPlace()) text = p->FieldText(14);
            else text.clear();
            return 1;
        case PlaceTaskField::PlanAmount: PlanAmount.Format(text, decimals); return 1;
        case PlaceTaskField::ActAmount: ActAmount.Format(text, decimals); return 1;
        case PlaceTaskField::PlanHour: PlanHour.Format(text, decimals); return 1;
        case PlaceTaskField::ActHour: ActHour.Format(text, decimals); return 1;
        case PlaceTaskField::PlanDur:
        case PlaceTaskField::ActDur: {
            const int unit = Task ? Task->GetDurationUnit() : 4;
            (field == 12 ? PlanDur : ActDur).Format(text, decimals, unit, GetCalendar());
            return 1;
        }
        case PlaceTaskField::PlanCostAll: PlanCostAll.Format(text, decimals); return 1;
        case PlaceTaskField::ActCostAll: ActCostAll.Format(text, decimals); return 1;
        case PlaceTaskField::EarlyStart:
        case PlaceTaskField::EarlyFinish:
        case PlaceTaskField::ActMoment: {
            const TimeValue t = field == 18 ? EarlyStart : field == 19 ? EarlyFinish : ActMoment;
            const std::wstring format = Task && Task->pArray && !Task->pArray->DateFormat.empty()
                                            ? Task->pArray->DateFormat
                                            : std::wstring(L"%d.%m.%y");
            text = t < 1 ? std::wstring() : TIME::Format(t, format);
            return 1;
        }
        default: return 1;
    }
}

bool CPlaceTask::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case PlaceTaskField::PlanAmount: {
            const double old = PlanAmount.Value;
            PlanAmount.Parse(text);
            if (old != 0) PlanDur.Seconds = CapDur(static_cast<double>(PlanDur.Seconds) * PlanAmount.Value / old);
            if (Task && !Task->PlaceTasks.empty()) {
                double plan = 0, act = 0;
                for (const auto& d : Task->PlaceTasks) {
                    auto* pt = static_cast<CPlaceTask*>(d.get());
                    plan += pt->PlanAmount.Value;
                    act += pt->ActAmount.Value;
                }
                Task->SetAmount(plan, 1, false);
                Task->SetAct(&BASECALC::Amount, act);
                Task->SchedulePlaceTasks();
            }
            return true;
        }
        case PlaceTaskField::ActAmount: ActAmount.Parse(text); return true;
        case PlaceTaskField::PlanHour: PlanHour.Parse(text); return true;
        case PlaceTaskField::ActHour: ActHour.Parse(text); return true;
        case PlaceTaskField::PlanDur:
        case PlaceTaskField::ActDur: {
            CPeriod& p = field == 12 ? PlanDur : ActDur;
            int unit = Task ? Task->GetDurationUnit() : 4;
            int64_t seconds = p.Seconds;
            p.Parse(seconds, text, unit, GetCalendar(), p.Seconds, unit);
            p.Seconds = std::clamp<int64_t>(p.Seconds, 0, kMaxDur);
            if (CVexoDocBase* doc = Task ? Task->GetDoc() : nullptr) doc->SetRecalcFlag();
            return true;
        }
        case PlaceTaskField::PlanCostAll: PlanCostAll.Parse(text); return true;
        case PlaceTaskField::ActCostAll: ActCostAll.Parse(text); return true;
        default: return true;
    }
}

bool CPlaceTask::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (kind == DataType::Task) return other && other == Task;
    if (kind == DataType::Place) return other && other == GetPlace();
    return false;
}

double CPlaceTask::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int, int) {
    return GetPeriodValue(field, out, from, to, context);
}

double CPlaceTask::GetPeriodValue(int field, double& out, TimeValue from, TimeValue to, CObject* context) {
    out = 0;
    auto* cell = dynamic_cast<CBaseDataList*>(context);
    if (const CSeriesFilters* s = CTimeValue::FiltersOf(cell)) {
        if (s->HasConditions() && !IsShownInViewPart(&s->Conditions, nullptr, 1, false, false)) return 0;
    }
    if (from == 0 && to == 0) return out = GetFieldValue(field);
    if (EarlyStart > to || EarlyFinish < from) return 0;
    const TimeValue a = std::max(EarlyStart, from), b = std::min(EarlyFinish, to);
    CCalendar* cal = GetCalendar();
    const int64_t overlap = b <= a ? 0 : cal ? cal->GetWorkTime(a, b) : b - a;
    if (overlap == 0 && PlanDur.Seconds != 0) return 0;
    const double v = GetFieldValue(field);
    if (v != 0 && cell) cell->Append(this);
    return out = PlanDur.Ratio(overlap) * v;
}

void CPlaceTask::SpreadTaskValues(CTask& task) {
    double sum = 0;
    for (const auto& p : task.PlaceTasks) sum += static_cast<CPlaceTask*>(p.get())->PlanAmount.Value;
    if (sum == 0 || task.Plan.Amount == 0 || std::isnan(sum)) return;
    for (const auto& p : task.PlaceTasks) {
        auto* pt = static_cast<CPlaceTask*>(p.get());
        const double share = pt->PlanAmount.Value / sum;
        pt->PlanDur.Seconds = CapSeconds(share * static_cast<double>(task.Plan.Dur));
        pt->ActDur.Seconds = CapSeconds(share * static_cast<double>(task.ReadAct().Dur));
        pt->PlanAmount.Value = Share(share, task.Plan.Amount);
        pt->ActAmount.Value = Share(share, task.ReadAct().Amount);
        pt->PlanHour.Value = Share(share, task.Plan.Hour);
        pt->ActHour.Value = Share(share, task.ReadAct().Hour);
        pt->PlanCostAll.Value = Share(share, task.Plan.CostAll);
        pt->ActCostAll.Value = Share(share, task.ReadAct().CostAll);
    }
}

// --- The list ---

CPlaceTaskArray::CPlaceTaskArray() : CHierArray(CPlaceTask::kFieldCount) {
    TypeName = L"PlaceTask";
    InitFieldDefs();
}

void CPlaceTaskArray::GetFieldDef(int field, CFieldDef* def) {
    if (const FieldSpec* row = FindFieldSpec(kPlaceTaskFields, field)) {
        def->Reset();
        ApplyFieldSpec(*row, def);
        FinishFieldDef(field, def);
        return;
    }
    CBaseArray::GetFieldDef(field, def);
}

CBaseData* CPlaceTaskArray::NewElement() {
    auto* pt = new CPlaceTask;
    pt->pArray = this;
    pt->Id = ++HighestId;
    return pt;
}

void CPlaceTaskArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns = {{0, 40}, {1, 40}, {9, 80}, {10, 40}, {14, 80}, {12, 40}};
}

}  // namespace lumora

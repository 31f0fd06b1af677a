#include "model/schedule/resources/Actuals.h"

#include <algorithm>
#include <cmath>

#include "model/core/PeriodKind.h"
#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/records/IdText.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/StoredTime.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CActuals, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CActualsArray, CHierArray)

namespace {

enum ActualsField : int {
    FTaskID = 9,
    FResID = 10,
    FProjID = 11,
    FUserID = 12,
    FStart = 13,
    FFinish = 14,
    FMemo = 15,
    FAvail = 16,
    FResPoolID = 17,
    FValue = 18,
    FField = 19,
    FDataType = 20,
    FDataId = 21,
    FWeekTaskID = 22,
};

// Fields 8 to 22; the group column carries the format code.
const FieldSpec kActualsFields[] = {
    {L"BG_Style", 35, nullptr, 0x0, 2, 80, nullptr},
    {L"TaskID", 658, nullptr, 0x50000012, 0, 32, nullptr},
    {L"ResID", 867, nullptr, 0x50000012, 0, 32, nullptr},
    {L"ProjID", 869, nullptr, 0x10000012, 0, 32, nullptr},
    {L"UserID", 870, nullptr, 0x10000012, 0, 32, nullptr},
    {L"ActStartDate", 42, nullptr, 0x1020020a, 0, 8, nullptr},
    {L"ActFinishDate", 43, nullptr, 0x1040020a, 0, 8, nullptr},
    {L"ActMemo", 436, nullptr, 0x10000013, 0, 255, nullptr},
    {L"Avail", 170, nullptr, 0x10000000, 0, 255, nullptr},
    {L"ResPoolID", 109, nullptr, 0x50000413, 0, 32, nullptr},
    {L"Value", 837, nullptr, 0x10000207, 4, 255, nullptr},
    {L"Field", 895, nullptr, 0x50000012, 4, 255, nullptr},
    {L"DataType", 554, nullptr, 0x10000207, 4, 255, nullptr},
    {L"DataId", 57671, nullptr, 0x10000207, 4, 255, nullptr},
    {L"WeekTaskID", 34706, nullptr, 0x50000012, 0, 32, nullptr},
};
constexpr int kFirstOwnField = 8;

inline double V0(double v) { return ValueOrZero(v); }

// The project's collection of a data type, from the document that holds the
// project; null when there is none.
CBaseArray* ProjectList(CProject* project, int typeCode) {
    if (!project) return nullptr;
    switch (typeCode) {
        case DataType::Task: return &project->Tasks;
        case DataType::Assignment: return &project->Assignments;
        case DataType::WeekTask: return &project->WeekTasks;
        default: return nullptr;
    }
}

CBaseArray* DocumentList(CProject* project, int typeCode) {
    CVexoDocBase* doc = project ? project->GetDoc() : nullptr;
    return doc ? doc->GetDataArray(typeCode, -1) : nullptr;
}

std::wstring LabelOf(CBaseData* element) {
    std::wstring text;
    if (element) element->GetLabel(text, 3);
    return text;
}

CBaseData* FindOwner(CBaseArray* list, const std::wstring& text, bool byId) {
    if (!list) return nullptr;
    if (byId) return list->FindById(IdOfText(text));
    return list->FindByText(Trim(text), 3);
}

}  // namespace

// --- CActuals ---

int CActuals::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(712);
    return DataType::PeriodValue;
}

bool CActuals::Names(int kind, int id) const {
    if (ActualOwnerKind != kind) return false;
    switch (kind) {
        case KindTask: return TaskID == id;
        case KindAssignment: return ResID == id;
        case KindResource: return ResPoolID == id;
        case KindWeekTask: return OwnerID == id;
        default: return false;
    }
}

CBaseData* CActuals::GetOwner() const {
    switch (ActualOwnerKind) {
        case KindTask: return Task;
        case KindAssignment: return Res;
        case KindResource: return ResourcePool;
        case KindWeekTask: return WeekTask;
        default: return nullptr;
    }
}

TimeValue CActuals::GetDateValue(int field, TimeValue* out) {
    TimeValue t;
    if (field == FStart) t = ActStartDate;
    else if (field == FFinish) t = ActFinishDate;
    else return CBaseHier::GetDateValue(field, out);
    if (out) *out = t;
    return t;
}

double CActuals::GetFieldValue(int field, double* out) {
    double v;
    if (field == FAvail) v = Avail.Value;
    else if (field == FValue) v = Value.Value;
    else return CBaseHier::GetFieldValue(field, out);
    if (out) *out = v;
    return v;
}

int CActuals::GetFieldText(int field, std::wstring& text) {
    text.clear();
    const bool numeric = TextMode->Numeric;
    auto idText = [&text](int32_t id) {
        if (id >= 0) text = Format(L"%d", id);
    };
    switch (field) {
        case FTaskID:
            if (Task && !numeric) text = LabelOf(Task);
            else idText(TaskID);
            return 1;
        case FResID:
            if (Res && !numeric) text = LabelOf(Res);
            else idText(ResID);
            return 1;
        case FResPoolID:
            if (ResourcePool && !numeric) text = LabelOf(ResourcePool);
            else idText(ResPoolID);
            return 1;
        case FWeekTaskID:
            if (WeekTask && !numeric) text = LabelOf(WeekTask);
            else if (ActualOwnerKind == KindWeekTask) idText(OwnerID);
            return 1;
        case FProjID: {
            CProject* p = pArray ? pArray->Project : nullptr;
            if (p && !numeric) p->GetFieldText(BaseField::ID, text);
            else text = Format(L"%d", ProjID);
            return 1;
        }
        case FStart:
        case FFinish: {
            const TimeValue t = field == FStart ? ActStartDate : ActFinishDate;
            if (t >= 1) text = TIME::Format(t, pArray ? pArray->DateFormat : ProgramDateFormat);
            return 1;
        }
        case FMemo: text = ActMemo; return 1;
        case FAvail:
        case FValue: {
            const int decimals = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
            (field == FAvail ? Avail : Value).Format(text, decimals);
            return 1;
        }
        case FField: {
            if (!numeric) {
                // The name of the field in the collection of the first linked
                // owner that has that many fields.
                const CBaseData* owners[] = {Res, Task, ResourcePool, WeekTask};
                for (const CBaseData* owner : owners) {
                    if (!owner || !owner->pArray || Field < 0 || Field >= owner->pArray->GetFieldCount()) continue;
                    owner->pArray->GetFieldName(Field, text);
                    return 1;
                }
            }
            text = Format(L"%d", Field);
            return 1;
        }
        default: return CBaseHier::GetFieldText(field, text);
    }
}

bool CActuals::SetDateValue(int field, TimeValue time) {
    if (field == FStart) ActStartDate = time;
    else if (field == FFinish) ActFinishDate = time;
    return true;
}

bool CActuals::SetFieldText(int field, std::wstring& text) {
    if (!StampSuspended) SetModifiedTime(0);
    CProject* project = pArray ? pArray->Project : nullptr;
    switch (field) {
        case FTaskID: {
            Task = static_cast<CTask*>(FindOwner(ProjectList(project, DataType::Task), text, IdExchangeMode));
            if (Task) {
                TaskID = OwnerID = Task->Id;
                ActualOwnerKind = KindTask;
            }
            return true;
        }
        case FResID: {
            Res = static_cast<CRes*>(FindOwner(ProjectList(project, DataType::Assignment), text, false));
            if (Res) {
                ResID = OwnerID = Res->Id;
                ActualOwnerKind = KindAssignment;
            }
            return true;
        }
        case FResPoolID: {
            ResourcePool =
                static_cast<CResourcePool*>(FindOwner(DocumentList(project, DataType::Resource), text, TextMode->Numeric));
            if (ResourcePool) {
                ResPoolID = OwnerID = ResourcePool->Id;
                ActualOwnerKind = KindResource;
            }
            return true;
        }
        case FWeekTaskID: {
            WeekTask = static_cast<CWeekTask*>(FindOwner(ProjectList(project, DataType::WeekTask), text, IdExchangeMode));
            if (WeekTask) {
                OwnerID = WeekTask->Id;
                ActualOwnerKind = KindWeekTask;
            }
            return true;
        }
        case FStart:
        case FFinish: {
            const TimeValue t = TIME::Parse(text, pArray ? pArray->DateFormat : ProgramDateFormat);
            (field == FStart ? ActStartDate : ActFinishDate) = t;
            return true;
        }
        case FMemo: ActMemo = text; return true;
        case FAvail: Avail.Parse(text); return true;
        case FValue: Value.Parse(text); return true;
        case FField:
            if (TextMode->Numeric) Field = static_cast<int32_t>(LeadingInteger(text));
            return true;
        default: CBaseHier::SetFieldText(field, text); return true;
    }
}

CText* CActuals::GetTextStyle() { return Task ? Task->GetTextStyle() : nullptr; }

CFill* CActuals::GetFillStyle() { return Task ? Task->GetFillStyle() : nullptr; }

CLine* CActuals::GetLineStyle() { return Task ? Task->GetLineStyle() : nullptr; }

const CText* CActuals::ReadTextStyle() const { return Task ? Task->ReadTextStyle() : nullptr; }

const CFill* CActuals::ReadFillStyle() const { return Task ? Task->ReadFillStyle() : nullptr; }

const CLine* CActuals::ReadLineStyle() const { return Task ? Task->ReadLineStyle() : nullptr; }

bool CActuals::IsRelatedTo(int kind, CBaseData* other, int, int) {
    switch (kind) {
        case KindTask: {
            if (Task && static_cast<CBaseData*>(Task) == other) return true;
            auto* h = dynamic_cast<CBaseHier*>(other);
            return h && IsWithin(h);
        }
        case KindAssignment: return Res && static_cast<CBaseData*>(Res) == other;
        case KindResource: return ResourcePool && static_cast<CBaseData*>(ResourcePool) == other;
        case DataType::Project: return pArray && static_cast<CBaseData*>(pArray->Project) == other && other;
        case KindWeekTask: return WeekTask && static_cast<CBaseData*>(WeekTask) == other;
        default: return false;
    }
}

bool CActuals::ApplyRelation(int kind, CBaseData* other, int, int) {
    switch (kind) {
        case KindTask:
            Task = dynamic_cast<CTask*>(other);
            if (Task) {
                TaskID = OwnerID = Task->Id;
                ActualOwnerKind = KindTask;
            }
            break;
        case KindAssignment:
            Res = dynamic_cast<CRes*>(other);
            if (Res) {
                ResID = OwnerID = Res->Id;
                ActualOwnerKind = KindAssignment;
            }
            break;
        case KindResource:
            ResourcePool = dynamic_cast<CResourcePool*>(other);
            if (ResourcePool) {
                ResPoolID = OwnerID = ResourcePool->Id;
                ActualOwnerKind = KindResource;
            }
            break;
        default: break;
    }
    return false;
}

void CActuals::GetLabel(std::wstring& text, int) { text = Trim(text); }

void CActuals::Serialize(CVexoArchive& ar) {
    CBaseHier::Serialize(ar);
    CVexoArchive* rev153a = ar.LinkAbove(CVexoArchive::Rev153, 157);
    CVexoArchive* rev153b = ar.LinkAbove(CVexoArchive::Rev153, 179);
    CVexoArchive* rev200 = ar.LinkAbove(CVexoArchive::Rev200, 203);
    const int32_t revision = ar.GetRevision();
    const bool withNumbers = revision != 210 && revision != 211;

    if (ar.IsStoring()) {
        if (WeekTask) OwnerID = WeekTask->Id;
        ar << TaskID << ResID << UserID << ActStartDate;
        // Seven numbers that carry nothing.
        if (withNumbers) {
            for (int k = 0; k < 7; ++k) ar << 0.0;
        }
        ar << ActMemo;
        if (rev153a) *rev153a << ActFinishDate;
        if (rev153b) {
            *rev153b << ResPoolID;
            *rev153b << Avail;
        }
        if (rev200) {
            *rev200 << Value;
            *rev200 << Field << OwnerID << ActualOwnerKind;
        }
        return;
    }

    ar >> TaskID >> ResID >> UserID >> ActStartDate;
    ActStartDate = ClampStoredTime(ActStartDate);
    if (withNumbers) ar.Skip(7 * 8);
    ar >> ActMemo;
    if (rev153a) *rev153a >> ActFinishDate;
    else ActFinishDate = ActStartDate + 86400;
    ActFinishDate = ClampStoredTime(ActFinishDate);
    if (rev153b) {
        *rev153b >> ResPoolID;
        *rev153b >> Avail;
    } else {
        ResPoolID = -1;
    }
    if (rev200) {
        *rev200 >> Value;
        *rev200 >> Field >> OwnerID >> ActualOwnerKind;
    }
    LinkLoadedOwners();
}

void CActuals::LinkLoadedOwners() {
    CProject* project = pArray ? pArray->Project : nullptr;
    auto link = [this](CBaseArray* list, int32_t id) -> CBaseData* {
        OwnerID = id;
        CBaseData* found = list ? list->FindById(id) : nullptr;
        if (found) AddUniqueUInt(found->ActualFieldsForWrite(), static_cast<uint32_t>(Field));
        return found;
    };
    if (TaskID >= 0) Task = static_cast<CTask*>(link(ProjectList(project, DataType::Task), TaskID));
    if (ResID >= 0) Res = static_cast<CRes*>(link(ProjectList(project, DataType::Assignment), ResID));
    if (ResPoolID >= 0)
        ResourcePool = static_cast<CResourcePool*>(link(DocumentList(project, DataType::Resource), ResPoolID));
    if (ActualOwnerKind == KindWeekTask) {
        CBaseArray* list = ProjectList(project, DataType::WeekTask);
        WeekTask = list ? static_cast<CWeekTask*>(list->FindById(OwnerID)) : nullptr;
        if (WeekTask) {
            OwnerID = WeekTask->Id;
            AddUniqueUInt(WeekTask->ActualFieldsForWrite(), static_cast<uint32_t>(Field));
        }
    }
}

// --- CActualsArray ---

CActualsArray::CActualsArray() : CHierArray(kFieldCount) {
    TypeName = L"Actuals";
    DateFormat = L"%d.%m.%y";
    Reserve(1000);
}

void CActualsArray::SerializeState(CVexoArchive& ar) { SerializeItems(ar, nullptr); }

void CActualsArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) { GetDefaultColumns(columns, false); }

void CActualsArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool firstOnly) {
    columns.clear();
    columns.push_back({0, 40});
    if (firstOnly) return;
    for (DefaultColumn c : {DefaultColumn{1, 40}, DefaultColumn{FTaskID, 80}, DefaultColumn{FStart, 60},
                            DefaultColumn{FFinish, 60}, DefaultColumn{FField, 80}, DefaultColumn{FValue, 80}})
        columns.push_back(c);
}

void CActualsArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    FillBaseFieldDef(field, def);
    if (field >= kFirstOwnField && field < kFieldCount) ApplyFieldSpec(kActualsFields[field - kFirstOwnField], def);
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    if (field >= 0 && static_cast<size_t>(field) < UserFieldNames.size() && !UserFieldNames[field].empty()) {
        def->CaptionId = -1;
        def->Caption = UserFieldNames[field];
    }
    FinishFieldDef(field, def);
}

bool CActualsArray::IsFieldShown(int field, CFieldDef*) {
    switch (field) {
        case BaseField::DurUnit:
        case BaseField::BGStyle:
        case FUserID:
        case FAvail:
        case FDataType:
        case FDataId: return false;
        default: return true;
    }
}

CBaseData* CActualsArray::NewElement() {
    auto* a = new CActuals;
    a->pArray = this;
    return a;
}

void CActualsArray::GetClassName(std::wstring& text) { text = LoadResString(712); }

int CActualsArray::GetValueCount(int field) {
    int type = 0;
    if (field == FTaskID) type = DataType::Task;
    else if (field == FResID) type = DataType::Assignment;
    else if (field == FWeekTaskID) type = DataType::WeekTask;
    else return CHierArray::GetValueCount(field);
    CBaseArray* list = ProjectList(Project, type);
    return list ? list->GetSize() : 0;
}

bool CActualsArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    int type = 0;
    if (field == FTaskID) type = DataType::Task;
    else if (field == FResID) type = DataType::Assignment;
    else if (field == FWeekTaskID) type = DataType::WeekTask;
    else return CHierArray::GetValueText(field, index, text, flag);
    CBaseArray* list = ProjectList(Project, type);
    if (!list || index < 0 || index >= list->GetSize()) return false;
    text = LabelOf(list->GetAt(index));
    return true;
}

namespace {

template <class Pred>
CActuals* FindFirstActual(const CActualsArray& list, Pred pred) {
    for (CBaseData* d : list) {
        auto* a = static_cast<CActuals*>(d);
        if (pred(*a)) return a;
    }
    return nullptr;
}

}  // namespace

CActuals* CActualsArray::FindTaskActual(const CTask* task, TimeValue start, TimeValue finish, int field) const {
    return FindFirstActual(*this, [&](const CActuals& a) {
        return a.Task == task && !a.Res && a.ActStartDate == start && (finish == 0 || a.ActFinishDate == finish) &&
               a.Field == field;
    });
}

CActuals* CActualsArray::FindAssignmentActual(const CRes* res, TimeValue start, TimeValue finish, int field) const {
    return FindFirstActual(*this, [&](const CActuals& a) {
        return a.Res == res && a.ActStartDate == start && (finish == 0 || a.ActFinishDate == finish) && a.Field == field;
    });
}

CActuals* CActualsArray::FindResourceActual(const CResourcePool* resource, TimeValue start, TimeValue finish,
                                            int field) const {
    auto near = [](TimeValue a, TimeValue b) { return (a > b ? a - b : b - a) <= 5; };
    return FindFirstActual(*this, [&](const CActuals& a) {
        return a.ResourcePool == resource && near(a.ActStartDate, start) &&
               (finish == 0 || near(a.ActFinishDate, finish)) && a.Field == field;
    });
}

void CActualsArray::RemoveByOwner(int taskId) {
    struct Owner {
        CRes* res;
        int field;
    };
    std::vector<Owner> owners;
    bool any = false;
    for (size_t i = m_items.size(); i-- > 0;) {
        auto* a = static_cast<CActuals*>(m_items[i]);
        if (a->TaskID != taskId) continue;
        any = true;
        if (a->Task) {
            auto& list = a->Task->ActualsList;
            list.erase(std::remove(list.begin(), list.end(), a), list.end());
            continue;
        }
        if (!a->Res) continue;
        auto& list = a->Res->CActualsList;
        list.erase(std::remove(list.begin(), list.end(), a), list.end());
        const bool known = std::any_of(owners.begin(), owners.end(),
                                       [&](const Owner& o) { return o.res == a->Res && o.field == a->Field; });
        if (!known) owners.push_back({a->Res, a->Field});
    }
    if (!any) return;
    // One pass over the list, whatever the number removed.
    auto keep = std::stable_partition(m_items.begin(), m_items.end(), [taskId](CBaseData* d) {
        return static_cast<CActuals*>(d)->TaskID != taskId;
    });
    for (auto it = keep; it != m_items.end(); ++it) delete *it;
    m_items.erase(keep, m_items.end());
    ++m_membershipVersion;
    for (const Owner& o : owners) o.res->ReapplyActuals(o.field);
}

// --- Per-period builders ---

bool CActualsArray::PeriodOf(int periodLength, TimeValue t, TimeValue& start, TimeValue& end) {
    switch (periodLength) {
        case PeriodKind::Year:
            start = TIME::StartOfYear(t);
            end = TIME::EndOfYear(t);
            return true;
        case PeriodKind::HalfYear:
            start = TIME::StartOfHalfYear(t);
            end = TIME::EndOfHalfYear(t);
            return true;
        case PeriodKind::Quarter:
            start = TIME::StartOfQuarter(t);
            end = TIME::EndOfQuarter(t);
            return true;
        case PeriodKind::TwoMonths:
            start = TIME::StartOfTwoMonths(t);
            end = TIME::EndOfTwoMonths(t);
            return true;
        case PeriodKind::Month:
            start = TIME::StartOfMonth(t);
            end = TIME::EndOfMonth(t);
            return true;
        case PeriodKind::Week:
            start = TIME::StartOfWeek(t);
            end = start + 7 * 86400 - 1;
            return true;
        case PeriodKind::Whole: return false;
        default:
            start = TIME::DayStart(t);
            end = start + 86399;
            return true;
    }
}

TimeValue CActualsArray::NextPeriodStart(int periodLength, TimeValue start) {
    switch (periodLength) {
        case PeriodKind::Year: return TIME::StartOfYear(start + 367 * 86400);
        case PeriodKind::HalfYear: return TIME::StartOfHalfYear(start + 185 * 86400);
        case PeriodKind::Quarter: return TIME::StartOfQuarter(start + 95 * 86400);
        case PeriodKind::TwoMonths: return TIME::StartOfTwoMonths(start + 65 * 86400);
        case PeriodKind::Month: return TIME::StartOfMonth(start + 35 * 86400);
        case PeriodKind::Week: return start + 7 * 86400;
        default: return start + 86400;
    }
}

namespace {

// Calls f(period start, period end, working seconds) for every period of the
// length code that overlaps [spanStart, spanFinish] with working time, in
// time order; answers how many.
template <class F>
int ForEachWorkingPeriod(int periodLength, TimeValue spanStart, TimeValue spanFinish, const CCalendar* cal, F f) {
    if (periodLength == 9 || spanFinish < spanStart) return 0;
    const TimeValue rangeEnd = TIME::DayStart(spanFinish) + 86399;
    int count = 0;
    TimeValue start = 0, end = 0;
    CActualsArray::PeriodOf(periodLength, TIME::DayStart(spanStart), start, end);
    // Each step moves to a later period; the range bounds the walk.
    while (start <= rangeEnd) {
        if (spanStart <= end && spanFinish >= start) {
            const TimeValue from = std::max(start, spanStart);
            const TimeValue to = std::min(end, spanFinish);
            const int64_t work = cal ? cal->GetWorkTime(from, to) : to - from;
            if (work > 0) {
                f(start, end, work);
                ++count;
            }
        }
        const TimeValue next = CActualsArray::NextPeriodStart(periodLength, start);
        if (next <= start) break;
        start = next;
        TimeValue ignored = 0;
        CActualsArray::PeriodOf(periodLength, start, ignored, end);
    }
    return count;
}

}  // namespace

CActuals* CActualsArray::AddActual(CBaseData* owner, int ownerKind, int field, TimeValue start, TimeValue finish,
                                   double value) {
    auto* a = static_cast<CActuals*>(NewElement());
    a->Field = field;
    a->ActStartDate = start;
    a->ActFinishDate = finish;
    a->Value = CNumber(V0(value));
    if (ownerKind == CActuals::KindWeekTask) {
        a->WeekTask = dynamic_cast<CWeekTask*>(owner);
        a->OwnerID = owner->Id;
        a->ActualOwnerKind = CActuals::KindWeekTask;
    } else {
        a->ApplyRelation(ownerKind, owner);
    }
    CBaseArray::Add(a);
    return a;
}

int CActualsArray::BuildPeriodActuals(CBaseData* owner, int ownerKind, int field, int periodLength, TimeValue spanStart,
                                      TimeValue spanFinish, double value, int64_t divisor) {
    if (!owner || divisor <= 0) return 0;
    value = V0(value);
    const bool clip = ownerKind == CActuals::KindTask && periodLength != 2;
    return ForEachWorkingPeriod(periodLength, spanStart, spanFinish, owner->GetCalendar(),
                                [&](TimeValue start, TimeValue end, int64_t work) {
                                    AddActual(owner, ownerKind, field, clip ? std::max(start, spanStart) : start,
                                              clip ? std::min(end, spanFinish) : end,
                                              value * static_cast<double>(work) / static_cast<double>(divisor));
                                });
}

void CActualsArray::BuildWeekTaskActuals(CWeekTask* weekTask, int field, int periodLength) {
    if (!weekTask || weekTask->GetStart() < 1) return;
    const int64_t divisor = CapDuration(weekTask->PlanDuration.Seconds);
    if (divisor <= 0) return;
    const TimeValue spanStart = weekTask->GetStart(), spanFinish = weekTask->GetFinish();
    const double value = V0(weekTask->GetFieldValue(field));
    ForEachWorkingPeriod(
        periodLength, spanStart, spanFinish, weekTask->GetCalendar(), [&](TimeValue start, TimeValue end, int64_t work) {
            double share = value * static_cast<double>(work) / static_cast<double>(divisor);
            if (periodLength == 6 && field == 15) {
                double inWeek = 0;
                share = weekTask->CalcValue(15, inWeek, start, end);
            }
            if (periodLength == 2 || periodLength == 14 || periodLength == 3 || periodLength == 15 ||
                periodLength == 4 || periodLength == 6) {
                AddActual(weekTask, CActuals::KindWeekTask, field, start, end, share);
                return;
            }
            // Days: one actual per day period of the week task's own week.
            const CWorkDay& day = weekTask->DayPeriodSet.Week.GetDay(start);
            const int n = std::clamp<int>(day.LastInterval, 0, 4);
            if (n == 0) {
                AddActual(weekTask, CActuals::KindWeekTask, field, start, start + 86399, share);
                return;
            }
            for (int k = 0; k < n; ++k) {
                if (k > 0 && day.Start[0] == 0 && day.Start[k] > 0) continue;
                const TimeValue from = start + std::max<int32_t>(day.Start[k], 0);
                const TimeValue to = start + (day.End[k] >= kStoredMidnight ? 86400 : day.End[k]);
                AddActual(weekTask, CActuals::KindWeekTask, field, from, to, share);
            }
        });
}

void CActualsArray::BuildTaskActuals(CTask* task, int field, int periodLength) {
    if (!task) return;
    TimeValue start = 0, finish = 0;
    task->GetStartFinish(start, finish);
    // A milestone has no duration to spread over.
    const int64_t divisor = task->Type == 6 ? 0 : task->GetPlanDuration();
    BuildPeriodActuals(task, CActuals::KindTask, field, periodLength, start, finish, task->GetFieldValue(field), divisor);
}

void CActualsArray::BuildAssignmentActuals(CRes* res, int field, int periodLength) {
    if (!res) return;
    // Only an assignment on a task has a duration to spread over.
    const int64_t divisor = res->Task ? CapDuration(res->GetDuration().Seconds) : 0;
    BuildPeriodActuals(res, CActuals::KindAssignment, field, periodLength, res->GetStart(), res->GetFinish(),
                       res->GetFieldValue(field), divisor);
}

// --- The recorded actuals of an element (CBaseData) ---

namespace {
// The actuals kind under which records name an object of this type code.
int ActualsKindOf(int typeCode) {
    switch (typeCode) {
        case DataType::Task: return CActuals::KindTask;
        case DataType::Assignment: return CActuals::KindAssignment;
        case DataType::Resource: return CActuals::KindResource;
        case DataType::WeekTask: return CActuals::KindWeekTask;
        default: return -1;
    }
}
}  // namespace

bool CBaseData::HasActualsRecord(int field, TimeValue start, TimeValue finish) {
    CProject* p = pArray ? Proj() : nullptr;
    if (!p || p->Actuals.IsEmpty()) return false;
    const int kind = ActualsKindOf(GetTypeCode(nullptr));
    if (kind != CActuals::KindTask && kind != CActuals::KindAssignment && kind != CActuals::KindWeekTask) return false;
    for (CBaseData* d : p->Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->Names(kind, Id) && a->Field == field && a->ActStartDate == start && a->ActFinishDate == finish) return true;
    }
    return false;
}

void CBaseData::CollectActualFields(const std::vector<CActuals*>* records) {
    ClearActualFields();
    const int kind = ActualsKindOf(GetTypeCode(nullptr));
    if (kind < 0) return;
    auto consider = [&](const CActuals* a) {
        if (a && a->Names(kind, Id)) AddUniqueUInt(ActualFieldsForWrite(), static_cast<uint32_t>(a->Field));
    };
    if (records) {
        for (const CActuals* a : *records) consider(a);
        return;
    }
    CProject* p = pArray ? Proj() : nullptr;
    if (!p) return;
    for (CBaseData* d : p->Actuals) consider(static_cast<CActuals*>(d));
}

}  // namespace lumora

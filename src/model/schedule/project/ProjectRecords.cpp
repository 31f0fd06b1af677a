#include "model/schedule/project/ProjectRecords.h"

#include <algorithm>
#include <cmath>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

double ReadDouble(CVexoArchive& ar) {
    double v = 0;
    ar >> v;
    return std::isnan(v) ? 0.0 : v;
}

void IoDoubleValue(CVexoArchive& ar, double& v) {
    if (ar.IsStoring()) ar << v;
    else v = ReadDouble(ar);
}

// A flag kept in a byte member travels as a stored bool.
void IoByteFlag(CVexoArchive& ar, uint8_t& flag) {
    bool on = flag != 0;
    IoBool(ar, on);
    if (ar.IsLoading()) flag = on ? 1 : 0;
}

// Elements read from an archive are numbered in reading order from the
// highest id present, so that a long list is not scanned once per element.
template <class Make>
void LoadNumbered(CBaseArray& list, CVexoArchive& ar, int32_t n, Make&& make) {
    int next = list.RecalcMaxId();
    for (int32_t i = 0; i < n; ++i) {
        CBaseData* e = make();
        try {
            e->Serialize(ar);
        } catch (...) {
            delete e;
            throw;
        }
        e->Id = ++next;
        list.Add(e);
    }
    list.HighestId = next;
}

}  // namespace

// --- Budget rows ---

void CBudgetData::Serialize(CVexoArchive& ar) {
    IoTime(ar, PeriodStart);
    IoTime(ar, PeriodFinish);
    IoDoubleValue(ar, Cost);
    IoDoubleValue(ar, Income);
    IoDoubleValue(ar, Profit);
    IoDoubleValue(ar, Hours);
    for (double& v : CostTypes) IoDoubleValue(ar, v);
    for (double& v : IncomeTypes) IoDoubleValue(ar, v);
    if (ar.IsLoading()) SetTimeUnitFromSpan();
}

void CBudgetData::SetTimeUnitFromSpan() {
    const TimeValue span = PeriodFinish - PeriodStart;
    if (span > 15552000) TimeUnit = 2;
    else if (span > 4320000) TimeUnit = 3;
    else if (span > 1728000) TimeUnit = 4;
    else if (span > 864000) TimeUnit = 5;
    else if (span > 432000) TimeUnit = 6;
    else if (span > 43200) TimeUnit = 7;
}

CBudgetDataArray::CBudgetDataArray() : CBaseArray(kFieldCount) {
    TypeName = L"Budget";
    DateFormat = L"%d.%m.%y";
}

CBaseData* CBudgetDataArray::NewElement() {
    auto* row = new CBudgetData;
    row->pArray = this;
    return row;
}

void CBudgetDataArray::SerializeAll(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize()) << static_cast<int32_t>(kFieldCount);
        for (CBaseData* d : *this) d->Serialize(ar);
        return;
    }
    RemoveAll();
    int32_t n = 0, fields = 0;
    ar >> n >> fields;
    if (n < 0) n = 0;
    ar.CheckCount(n, 16 + 4 * 8 + 20 * 8);
    LoadNumbered(*this, ar, n, [this] { return NewElement(); });
}

// --- Calculation rows ---

CCalculationRow::CCalculationRow() {
    Marker.Shape = 0;
    Marker.LineWidth = 3;
    Marker.Size = 10;
}

int CCalculationRow::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Amounts";
    return DataType::CalculationRow;
}

void CCalculationRow::Serialize(CVexoArchive& ar) {
    CBaseHier::Serialize(ar);
    ar.Io(RowCode).Io(RowName);
    IoNumber(ar, Amount);
    ar.Io(Unit);
    IoNumber(ar, HoursValue);
    IoNumber(ar, WorkUnitHour);
    IoNumber(ar, DayRate);
    IoNumber(ar, HourRate);
    IoNumber(ar, HourCost);
    IoNumber(ar, UnitCost);
    IoNumber(ar, Cost);
    IoPeriod(ar, Duration);
    IoPeriod(ar, SecondDuration);
    for (TimeValue& t : Times) IoTime(ar, t);
    int32_t placeId = -1;
    if (ar.IsStoring()) {
        placeId = Place ? Place->Id : -1;
        if (Task) TaskId = Task->Id;
    }
    ar.Io(placeId);
    ar.Io(ReservedText);
    ar.Io(TaskId).Io(ReservedInt);
    Bar.SerializeStyle(ar);
    Font.SerializeStyle(ar);
    Line.SerializeStyle(ar);
    Marker.SerializeStyle(ar);
    ar.Io(BarType).Io(PlaceType);
    IoByteFlag(ar, BarText);
    IoByteFlag(ar, PlaceText);
    IoNumber(ar, ExtraNumber);
    ar.Io(SumAmounts).Io(SumCosts).Io(SumHours);
    ar.Io(TECode).Io(TEName).Io(EffCode).Io(EffName);
    ar.Io(ReservedText2);
    IoNumber(ar, ActAmount);
    IoNumber(ar, FurtherMoney);
    IoNumber(ar, ActHours);
    for (CCurrency& c : FurtherCosts) {
        if (ar.IsStoring()) {
            ar << int64_t(0) << c.Value;
        } else {
            ar.Skip(8);
            c.Value = ReadDouble(ar);
        }
    }
    if (ar.IsStoring()) return;
    // The assignment link is not stored.
    Assignment = nullptr;
    AssignmentId = -1;
    Task = nullptr;
    Place = nullptr;
    CProject* project = pArray ? pArray->Project : nullptr;
    if (TaskId >= 0 && project) Task = static_cast<CTask*>(project->Tasks.FindById(TaskId));
    CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
    if (!doc) doc = ar.Document;
    if (placeId >= 0 && doc) Place = doc->GetPlaceArray().FindPlaceById(placeId);
    RecalcRates();
    if (Amount.Value != 0) UnitCost.Value = Cost.Value / Amount.Value;
    if (HoursValue.Value != 0) HourCost.Value = Cost.Value / HoursValue.Value;
}

CCalculationRowArray::CCalculationRowArray() : CHierArray(kFieldCount) {
    TypeName = L"Amounts";
    DateFormat = L"%d.%m.%y";
}

CBaseData* CCalculationRowArray::NewElement() {
    auto* row = new CCalculationRow;
    row->pArray = this;
    return row;
}

// --- Progress snapshots ---

void CTaskExtraProgressInfo::Serialize(CVexoArchive& ar) {
    // The value objects store themselves as the plain forms do: a double
    // (a NaN reads as 0) and the seconds of the duration.
    IoNumber(ar, Amount);
    IoPeriod(ar, Duration);
    IoNumber(ar, Hours);
    IoNumber(ar, Cost);
    IoNumber(ar, Income);
    IoTime(ar, Start);
    IoTime(ar, Finish);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 257)) {
        for (TimeValue* t : {&AmountDate, &DurationDate, &HourDate, &CostDate, &IncomeDate}) IoTime(*a, *t);
    }
}

int CProgressInfo::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Progress";
    return DataType::Progress;
}

void CProgressInfo::Serialize(CVexoArchive& ar) {
    ar.Io(Name);
    IoByteFlag(ar, Visible);
    IoTime(ar, Start);
    Line.SerializeStyle(ar);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev200, 256)) TgtLine.SerializeStyle(*a);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev256, 259)) a->Io(DisplayFlags);
    if (CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev400, 399)) Font.SerializeStyle(*a);
}

int CTaskProgressItem::GetTypeCode(std::wstring* name) {
    if (name) *name = L"TaskProgress";
    return DataType::ProgressRow;
}

void CTaskProgressItem::Serialize(CVexoArchive& ar) {
    ar.Io(ProgId).Io(TaskId);
    IoTime(ar, Moment);
    Values.Serialize(ar);
    CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev256, 258);
    if (!a) a = ar.LinkAbove(CVexoArchive::Rev200, 255);
    if (a) {
        Plan.Serialize(*a);
        Tgt.Serialize(*a);
    }
    // Files before 264 numbered the snapshots from 0.
    if (ar.IsLoading() && !ar.Above(263)) ++ProgId;
}

int CResProgressItem::GetTypeCode(std::wstring* name) {
    if (name) *name = L"ResProgress";
    return DataType::ProgressRow;
}

void CResProgressItem::Serialize(CVexoArchive& ar) {
    ar.Io(ProgId).Io(ResId);
    IoTime(ar, Moment);
    Values.Serialize(ar);
}

CProgressArray::CProgressArray() : CHierArray(kFieldCount) {
    TypeName = L"Progress";
    DateFormat = L"%d.%m.%y";
    TaskItems.TypeName = L"TaskProgress";
    TaskItems.DateFormat = L"%d.%m.%y";
    ResItems.TypeName = L"ResProgress";
    ResItems.DateFormat = L"%d.%m.%y";
}

CBaseData* CProgressArray::NewElement() {
    auto* s = new CProgressInfo;
    s->pArray = this;
    return s;
}

int CProgressArray::RemoveAll() {
    TaskItems.RemoveAll();
    ResItems.RemoveAll();
    return CHierArray::RemoveAll();
}

void CProgressArray::SerializeAll(CVexoArchive& ar) {
    for (CBaseArray* list : {static_cast<CBaseArray*>(&TaskItems), static_cast<CBaseArray*>(&ResItems)}) {
        list->Project = Project;
        list->Document = Document;
    }
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize()) << CurrentId << static_cast<int32_t>(TaskItems.GetSize())
           << static_cast<int32_t>(ResItems.GetSize());
        for (CBaseData* d : *this) d->Serialize(ar);
        for (CBaseData* d : TaskItems) d->Serialize(ar);
        for (CBaseData* d : ResItems) d->Serialize(ar);
        return;
    }
    RemoveAll();
    int32_t snapshots = 0, taskItems = 0, resItems = 0;
    ar >> snapshots >> CurrentId >> taskItems >> resItems;
    snapshots = std::max(snapshots, 0);
    taskItems = std::max(taskItems, 0);
    resItems = std::max(resItems, 0);
    // A snapshot takes at least its name, flag, start and line; an item its
    // two ids and moment.
    ar.CheckCount(snapshots, 4 + 1 + 8);
    ar.CheckCount(static_cast<int64_t>(taskItems) + resItems, 16);
    LoadNumbered(*this, ar, snapshots, [this] { return NewElement(); });
    LoadNumbered(TaskItems, ar, taskItems, [this] {
        auto* e = new CTaskProgressItem;
        e->pArray = &TaskItems;
        return e;
    });
    LoadNumbered(ResItems, ar, resItems, [this] {
        auto* e = new CResProgressItem;
        e->pArray = &ResItems;
        return e;
    });
}

void CProgressArray::SerializeState(CVexoArchive& ar) {
    if (ar.IsLoading()) RemoveAll();
    SerializeAll(ar);
}

// --- Notes ---

int CNote::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Note";
    return 37;
}

void CNote::ResolveAttachment() {
    Attached = nullptr;
    CProject* project = pArray ? pArray->Project : nullptr;
    if (!project) return;
    if (AttachType == DataType::Task) Attached = project->Tasks.FindById(AttachId);
    else if (AttachType == DataType::Assignment) Attached = project->Assignments.FindById(AttachId);
}

void CNote::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring() && Attached) {
        AttachId = Attached->Id;
        AttachType = Attached->GetTypeCode();
    }
    IoBool(ar, Hidden);
    ar.Io(Reserved404).Io(Text).Io(Memo);
    IoBool(ar, InPlaceDiagram);
    ar.Io(TextVAlign).Io(TextHAlign).Io(Anchor).Io(Choice17);
    ar.Io(BoxX).Io(BoxY).Io(BoxWidth).Io(BoxHeight);
    ar.Io(Connector);
    ar.Io(Reserved680[0]).Io(Reserved680[1]);
    ar.Io(AttachType).Io(AttachId).Io(Reserved696).Io(Reserved704);
    if (ar.IsLoading()) ResolveAttachment();
    SerializeFill(ar);
    Font.SerializeStyle(ar);
    if (!ar.LinkAbove(CVexoArchive::Rev275, 275)) return;
    uint8_t present = Picture.empty() ? 0 : 1;
    IoByteFlag(ar, present);
    if (!present) {
        if (ar.IsLoading()) Picture.clear();
        return;
    }
    int32_t length = static_cast<int32_t>(Picture.size());
    ar.Io(length);
    ar.Io(PictureWidth).Io(PictureHeight);
    if (ar.IsStoring()) {
        ar.Write(Picture.data(), Picture.size());
        return;
    }
    if (length < 0) throw CArchiveException(CArchiveException::badIndex, "a note picture of negative length");
    ar.CheckCount(length, 1);
    Picture.resize(static_cast<size_t>(length));
    if (length > 0) ar.Read(Picture.data(), Picture.size());
}

CNoteArray::CNoteArray() : CBaseArray(kFieldCount) {
    TypeName = L"Note";
    InitFieldDefs();
}

void CNoteArray::SerializeAll(CVexoArchive& ar) {
    CBaseArray::SerializeAll(ar);
    if (ar.IsStoring()) return;
    int id = 0;
    for (CBaseData* d : *this) d->Id = ++id;
    HighestId = id;
    RebuildIdIndex();
}

CBaseData* CNoteArray::NewElement() {
    auto* n = new CNote;
    n->pArray = this;
    return n;
}

}  // namespace lumora

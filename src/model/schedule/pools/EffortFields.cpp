// The effort list's field catalogue, its option lists, default columns and
// state image.
#include <algorithm>

#include "model/records/CollectionParts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Exceptions.h"

namespace lumora {

namespace {

// Kinds: 0 text, 2 style, 3 date, 4 number or duration, 8 money.
const NumberedFieldSpec kEffortFields[] = {
    {9, {L"EffortCode", 66, nullptr, 0x10000412, 0, 255, nullptr}},
    {10, {L"EffortName", 57645, nullptr, 0x10002112, 0, 255, L"Name"}},
    {11, {L"Amount", 180, nullptr, 0x10000206, 4, 255, nullptr}},
    {12, {L"Unit", 435, nullptr, 0x10000012, 4, 16, nullptr}},
    {13, {L"Hours", 221, nullptr, 0x10000206, 4, 255, nullptr}},
    {14, {L"WorkUnitHour", 34031, nullptr, 0x14000204, 4, 255, nullptr}},
    {15, {L"DayCapac", 181, nullptr, 0x14000207, 4, 255, nullptr}},
    {16, {L"HourCapac", 182, nullptr, 0x14000207, 4, 255, nullptr}},
    {17, {L"Cost", 569, nullptr, 0x10000226, 8, 255, nullptr}},
    {18, {L"HourCost", 220, nullptr, 0, 8, 255, nullptr}},
    {19, {L"UnitCost", 219, nullptr, 0x10000226, 8, 255, nullptr}},
    {20, {L"EarlyStart", 178, nullptr, 0x1020020b, 3, 8, nullptr}},
    {21, {L"EarlyFinish", 179, nullptr, 0x1040020b, 3, 8, nullptr}},
    {22, {L"LateStart", 155, nullptr, 0, 3, 8, nullptr}},
    {23, {L"LateFinish", 156, nullptr, 0, 3, 8, nullptr}},
    {24, {L"Place", 71, nullptr, 0x50000412, 0, 255, nullptr}},
    {25, {L"EffortMemo", 436, nullptr, 0x10000013, 0, 255, nullptr}},
    {26, {L"PlanDur", 183, nullptr, 0x10001207, 4, 255, L"Duration"}},
    {27, {L"TaskID", 106, nullptr, 0x10000012, 0, 255, nullptr}},
    {28, {L"ProjID", 869, nullptr, 0, 0, 32, nullptr}},
    {29, {L"EffortPool", 838, nullptr, 0, 0, 255, nullptr}},
    {30, {L"Lead", 492, nullptr, 0x10001207, 4, 255, L"Lead"}},
    {31, {L"ResPcs", 34023, nullptr, 0, 4, 255, nullptr}},
    {32, {L"UnitHour", 34125, nullptr, 0, 4, 255, nullptr}},
    {33, {L"SumAmounts", 34032, nullptr, 0x14000a02, 4, 255, nullptr}},
    {34, {L"CompClass", 34029, nullptr, 0x10000012, 0, 255, nullptr}},
    {35, {L"CompCode", 34027, nullptr, 0x10000412, 0, 255, nullptr}},
    {36, {L"CompName", 34028, nullptr, 0x10002112, 0, 255, L"CompName"}},
    {37, {L"Class", 34030, nullptr, 0x10000012, 0, 255, nullptr}},
    {38, {L"Splits", 882, nullptr, 0, 4, 255, L"Splits"}},
    {39, {L"Bar", 437, nullptr, 0x10040503, 2, 200, nullptr}},
    {40, {L"Font", 38, nullptr, 0x10020503, 2, 102, nullptr}},
    {41, {L"Line", 438, nullptr, 0, 2, 31, nullptr}},
    {42, {L"Symbol", 491, nullptr, 0, 2, 31, nullptr}},
    {43, {L"BarType", 439, nullptr, 0, 2, 16, nullptr}},
    {44, {L"PlaceType", 502, nullptr, 0, 2, 16, nullptr}},
    {45, {L"BarText", 564, nullptr, 0, 2, 16, nullptr}},
    {46, {L"PlaceText", 563, nullptr, 0, 2, 16, nullptr}},
    {47, {L"EffortSpace", 34075, nullptr, 0x10000012, 0, 255, nullptr}},
    {48, {L"EffortSubTarget", 34167, nullptr, 0x10000012, 0, 255, nullptr}},
    {49, {L"EffortSpaceGroup", 34166, nullptr, 0x10000012, 0, 255, nullptr}},
    {50, {L"ID1", -1, L"ID 1", 0x10000012, 0, 255, nullptr}},
    {51, {L"ID2", -1, L"ID 2", 0x10000012, 0, 255, nullptr}},
    {52, {L"EffortGroup", 34665, nullptr, 0x10000012, 0, 255, nullptr}},
};

// The database column names of the fields that have one.
struct ColumnName {
    int field;
    const wchar_t* name;
};
constexpr ColumnName kColumnNames[] = {{9, L"Code"},  {10, L"Name"},     {11, L"Value"},      {12, L"Unit"},
                                       {19, L"UnitCost"}, {24, L"LocationID"}, {50, L"ID"}};

}  // namespace

CEffortArray::CEffortArray() : CHierArray(kFieldCount) {
    TypeName = L"Effort";
    DateFormat = L"%d.%m.%y";
}

CEffortArray::~CEffortArray() = default;

void CEffortArray::GetFieldDef(int field, CFieldDef* def) {
    FillFromCatalogue(*this, kEffortFields, field, def);
    if (!def) return;
    def->ModelExchangeName.clear();
    for (const ColumnName& c : kColumnNames) {
        if (c.field == field) def->ModelExchangeName = c.name;
    }
}

bool CEffortArray::IsFieldShown(int field, CFieldDef* /*def*/) {
    return !((field >= 2 && field <= 4) || (field >= 6 && field <= 8));
}

void CEffortArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    DefaultColumnsOf(columns, shortForm,
                     {{1, 40}, {9, 40}, {10, 100}, {30, 40}, {26, 40}, {11, 40}, {12, 40}, {13, 40}, {20, 60}, {21, 60}});
}

int CEffortArray::GetValueCount(int field) {
    if (field == CEffort::FieldPlace) {
        CVexoDocBase* doc = GetReachableDoc();
        return doc ? doc->GetPlaceArray().GetSize() : 0;
    }
    if (field == CEffort::FieldTask) return Project ? Project->Tasks.GetSize() : 0;
    if (field == BaseField::CalendarUID || field == BaseField::DurUnit) return CHierArray::GetValueCount(field);
    return 0;
}

bool CEffortArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    CBaseDataList* list = nullptr;
    if (field == CEffort::FieldPlace) {
        CVexoDocBase* doc = GetReachableDoc();
        if (doc) list = &doc->GetPlaceArray();
    } else if (field == CEffort::FieldTask) {
        if (Project) list = &Project->Tasks;
    } else {
        return CHierArray::GetValueText(field, index, text, flag);
    }
    if (!list || index < 0 || index >= list->GetSize()) throw CInvalidArgException("option index out of range");
    list->GetAt(index)->GetLabel(text, 3);
    return true;
}

CEffort* CEffortArray::FindSameEffort(const CEffort& effort) const {
    for (CBaseData* d : *this) {
        auto* e = static_cast<CEffort*>(d);
        if (e->IsSameEffort(effort)) return e;
    }
    return nullptr;
}

void CEffortArray::SerializeState(CVexoArchive& ar) {
    if (ar.IsLoading()) {
        RemoveAllItems(true);
        // The tasks' lists point at the efforts just destroyed.
        if (Project) {
            for (CBaseData* d : Project->Tasks) static_cast<CTask*>(d)->Efforts.clear();
        }
    }
    SerializeAll(ar);
    if (ar.IsLoading() && Project) Project->SumEfforts(nullptr);
}

CEffort* CEffortArray::CreateElement() {
    auto* e = static_cast<CEffort*>(NewElement());
    e->Id = NextFreeId(*this);
    return e;
}

}  // namespace lumora

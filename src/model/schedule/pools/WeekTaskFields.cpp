// The week-task list's field catalogue of 146 fields, its pick lists and
// what may be edited. The user texts, dates, flags and numbers are numbered
// families; every other field has a row of its own.
#include <algorithm>

#include "model/schedule/resources/Actuals.h"
#include "model/records/CollectionParts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/Globals.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

struct WeekTaskFieldRow {
    int id;
    const wchar_t* exportName;
    int captionId;
    CFieldDefBits flags;
    int group;
    int width;
    const wchar_t* column;  // the file and database column name; null for none
    const wchar_t* alias;   // the exchange alias; null for none
};

constexpr WeekTaskFieldRow kRows[] = {
    {9, L"Code", 66, 0x10000013, 0, 255, nullptr, L"Code"},
    {10, L"Name", 57645, 0x80210002113ULL, 0, 4095, L"Name", L"Name"},
    {11, L"TaskMemo", 436, 0x10000013, 0, 255, L"Notes", nullptr},
    {12, L"Type", 554, 0x50000413, 0, 255, nullptr, nullptr},
    {13, L"TaskID", 106, 0x50000413, 0, 255, L"TaskID", L"Task"},
    {14, L"Place", 71, 0x50000413, 1, 255, L"Place", L"LocationID"},
    {15, L"PlanAmount", 180, 0x10100206, 4, 255, nullptr, nullptr},
    {16, L"ActAmount", 223, 0x1000010100207ULL, 6, 255, nullptr, nullptr},
    {17, L"PlanDuration", 183, 0x10100207, 4, 255, nullptr, nullptr},
    {18, L"ActDuration", 226, 0x1000010100207ULL, 6, 255, nullptr, nullptr},
    {19, L"PlanHours", 221, 0x10100207, 4, 255, nullptr, nullptr},
    {20, L"ActHours", 258, 0x1000010100207ULL, 6, 255, nullptr, nullptr},
    {21, L"PlanCost", 184, 0x10100207, 4, 255, nullptr, nullptr},
    {22, L"ActCost", 227, 0x1000010100207ULL, 6, 255, nullptr, nullptr},
    {23, L"EarlyStart", 178, 0x4001020020bULL, 3, 255, L"EarlyStart", nullptr},
    {24, L"EarlyFinish", 179, 0x4001040020bULL, 3, 255, L"EarlyFinish", nullptr},
    {25, L"ActStart", 334, 0x104001020020bULL, 6, 255, L"ActualStart", L"Begin"},
    {26, L"ActFinish", 335, 0x104001040020bULL, 6, 255, L"ActualFinish", L"End"},
    {27, L"ActMoment", 387, 0x104001040020bULL, 6, 255, nullptr, nullptr},
    {28, L"Font", 38, 0x10020503, 2, 50, nullptr, nullptr},
    {29, L"Bar", 437, 0x10040503, 2, 99, nullptr, nullptr},
    {100, L"StartPos", 34333, 0x10000607, 1, 255, nullptr, nullptr},
    {101, L"EndPos", 34334, 0x10000607, 1, 255, nullptr, nullptr},
    {102, L"OnSchedule", 105, 0x2000010000617ULL, 3, 255, nullptr, nullptr},
    {103, L"ProjCode", 903, 0xb0000012, 0, 255, nullptr, nullptr},
    {104, L"Periods", 34725, 0x10000413, 3, 255, nullptr, nullptr},
    {105, L"Unit", 435, 0x10000013, 4, 255, L"Unit", nullptr},
    {106, L"Finished", 34124, 0x10000e03, 6, 255, nullptr, nullptr},
    {107, L"TaskStart", 34726, 0x4001020020aULL, 3, 255, L"TaskStart", nullptr},
    {108, L"TaskFinish", 34727, 0x4001040020aULL, 3, 255, L"TaskFinish", nullptr},
    {119, L"TT", 34731, 0x14108206, 4, 255, nullptr, nullptr},
    {130, L"OnScheduleYes", 34729, 0x2000010000206ULL, 3, 255, nullptr, nullptr},
    {131, L"OnScheduleNo", 34730, 0x2000010000206ULL, 3, 255, nullptr, nullptr},
    {132, L"TaskName", 34737, 0x10000012, 0, 255, L"TaskName", L"TaskName"},
    {133, L"ProjName", 904, 0xb0000012, 0, 255, nullptr, nullptr},
    {134, L"ForecastAmount", 34756, 0x10100207, 4, 255, nullptr, nullptr},
    {135, L"ForecastRemAmount", 34757, 0x10100206, 4, 255, nullptr, nullptr},
    // The remaining planned amount has a name of its own, so that an export
    // keeps both values.
    {136, L"RemPlanAmount", 260, 0x10100206, 4, 255, nullptr, nullptr},
    {137, L"Res", 68, 0x10010413, 4, 255, L"Res", nullptr},
    {138, L"Line", 438, 0x10080503, 2, 31, nullptr, nullptr},
    {139, L"PlaceType", 502, 0x50000413, 2, 16, nullptr, nullptr},
    {140, L"BarText", 564, 0x10000a03, 2, 16, nullptr, nullptr},
    {141, L"PlaceText", 563, 0x50000413, 2, 16, nullptr, nullptr},
    {142, L"MapData", 788, 0x10000013, 0, 255, nullptr, nullptr},
    {143, L"MapText", 34694, 0x10000013, 0, 255, nullptr, nullptr},
    {144, L"Hier", 63, 0x10004100, 0, 32, L"OutlineNumber", nullptr},
    {145, L"Week", 36, 0x10000000, 0, 32, L"Week", nullptr},
};

const WeekTaskFieldRow* RowOf(int field) {
    static const std::vector<const WeekTaskFieldRow*> byId = [] {
        std::vector<const WeekTaskFieldRow*> v(CWeekTaskArray::kFieldCount, nullptr);
        for (const WeekTaskFieldRow& r : kRows) v[static_cast<size_t>(r.id)] = &r;
        return v;
    }();
    return field >= 0 && field < CWeekTaskArray::kFieldCount ? byId[static_cast<size_t>(field)] : nullptr;
}

bool In(int f, int a, int b) { return f >= a && f <= b; }

// The collection's choice list of a text field; null when it has none.
const std::vector<std::wstring>* ChoicesOf(CBaseArray* list, int index) {
    if (!list || list->ValueListCount <= index || index < 0 || static_cast<size_t>(index) >= list->ValueLists.size())
        return nullptr;
    return list->GetValueList(index);
}

// Fills a definition of a week-task field from the catalogue alone; list is
// the collection whose choice lists, decimals and formulas apply (null for a
// week task of no collection).
void FillWeekTaskField(CBaseArray* list, int field, CFieldDef* def) {
    def->Reset();
    def->TextLength = 0;
    def->Position = 0;
    def->ProjectXmlName.clear();
    def->ModelExchangeName.clear();
    if (field >= 0 && field < BaseField::Count) {
        CBaseArray base;
        base.FillBaseFieldDef(field, def);
    } else if (In(field, 30, 59)) {
        const auto* choices = ChoicesOf(list, field - 30);
        FillUserTextField(def, field - 29, choices && !choices->empty());
    } else if (In(field, 60, 69)) {
        FillUserDateField(def, field - 59, true);
    } else if (In(field, 120, 129)) {
        FillUserDateField(def, field - 119, false);
    } else if (In(field, 70, 99)) {
        FillUserFlagField(def, field - 69, 0x90000e03);
    } else if (In(field, 109, 118)) {
        FillUserNumberField(def, field - 108);
    } else if (const WeekTaskFieldRow* r = RowOf(field)) {
        def->CodeName = r->exportName;
        def->CaptionId = r->captionId;
        def->Flags = r->flags;
        def->Group = r->group;
        def->TextLength = r->width;
        if (r->column) def->ProjectXmlName = r->column;
        if (r->alias) def->ModelExchangeName = r->alias;
        if (field == CWeekTask::PlaceField) def->Position = 1;
    }
    def->Decimals = static_cast<uint8_t>(list ? std::clamp(list->GetFieldDecimals(field), 0, 16) : 2);
    if (field != 144 && field != 145) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    if (!list) return;
    CVexoDocBase* doc = list->GetReachableDoc();
    if (doc && doc->IsWriteProtected()) def->Flags &= 0xFFFFFFFEULL;
    if (!FormulasOff && list->HasFieldText(field)) {
        def->Group = 13;
        def->Flags = ((def->Flags & 0xFFFFFFFFULL) & ~0x805ULL) | FieldBit::Number;
    }
    if (field >= 0 && static_cast<size_t>(field) < list->UserFieldNames.size() &&
        !list->UserFieldNames[static_cast<size_t>(field)].empty())
        def->Caption = list->UserFieldNames[static_cast<size_t>(field)];
}

// Texts of the pick lists of 12, 102, 139 and 141 by choice.
constexpr int kTypeChoices[] = {34142, 596};
constexpr int kScheduleChoices[] = {34728, 34094, 34093};
constexpr int kPlaceTypeChoices[] = {479, 480, 481, 437, 559};
constexpr int kPlaceTextChoices[] = {479, 34412, 34413, 33245};

}  // namespace

void CWeekTask::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (pArray) pArray->GetFieldDef(field, def);
    else FillWeekTaskField(nullptr, field, def);
}

int CWeekTask::ChoiceIndexOf(int field, const std::wstring& text) {
    auto find = [&](const int* ids, int n) {
        for (int i = 0; i < n; ++i) {
            if (EqualsNoCase(LoadResString(ids[i]), text)) return i;
        }
        return -1;
    };
    switch (field) {
        case TypeField: return find(kTypeChoices, 2);
        case OnScheduleField: return find(kScheduleChoices, 3);
        case PlaceTypeField: return find(kPlaceTypeChoices, 4);
        case PlaceTextField: return find(kPlaceTextChoices, 4);
        default: return -1;
    }
}

std::wstring CWeekTask::ChoiceText(int field, int index) {
    auto pick = [&](const int* ids, int n) { return index >= 0 && index < n ? LoadResString(ids[index]) : std::wstring(); };
    switch (field) {
        case TypeField: return pick(kTypeChoices, 2);
        case OnScheduleField: return pick(kScheduleChoices, 3);
        case PlaceTypeField: return pick(kPlaceTypeChoices, 5);
        case PlaceTextField: return pick(kPlaceTextChoices, 4);
        default: return std::wstring();
    }
}

bool CWeekTask::IsFieldEditable(int field) {
    if (field < 0) return true;
    CBaseArray* list = pArray;
    if (list && list->LockedFields.ContainsValue(static_cast<uint32_t>(field))) return false;
    if (list && !FormulasOff && list->HasFieldText(field)) return false;
    if (IsInIdList(field)) return false;
    if (IsLocked()) return false;
    // The hours follow the crew.
    if ((field == 19 || field == 20) && !Res.empty()) return false;
    if ((field == 25 || field == 26) && IsInIdList(18)) return false;
    if ((field == 23 || field == 24) && IsInIdList(17)) return false;
    return CBaseHier::IsFieldEditable(field);
}

// --- CWeekTaskArray ---

CWeekTaskArray::CWeekTaskArray() : CHierArray(kFieldCount) {
    TypeName = L"WeekTask";
    DateFormat = L"%d.%m.%y";
}

CWeekTaskArray::~CWeekTaskArray() = default;

void CWeekTaskArray::GetFieldDef(int field, CFieldDef* def) {
    if (def) FillWeekTaskField(this, field, def);
}

bool CWeekTaskArray::IsFieldShown(int field, CFieldDef* /*def*/) { return field != 144 && field != 145; }

int CWeekTaskArray::GetValueCount(int field) { return GetValueCountOf(field, nullptr); }

int CWeekTaskArray::GetValueCountOf(int field, CBaseData* record) {
    if (In(field, 30, 59)) {
        const auto* choices = ChoicesOf(this, field - 30);
        return choices ? static_cast<int>(choices->size()) : 0;
    }
    if (In(field, 70, 99) || field == 106 || field == CWeekTask::TypeField) return 2;
    switch (field) {
        case CWeekTask::TaskField: return Project ? Project->Tasks.GetSize() + 1 : 1;
        case CWeekTask::PlaceField: {
            CVexoDocBase* doc = GetReachableDoc();
            return doc ? doc->GetPlaceArray().GetSize() : 0;
        }
        case 100:
        case 101: {
            // The poles of the place's spaces: one more than the spaces.
            auto* w = dynamic_cast<CWeekTask*>(record);
            CPlace* place = w ? w->GetPlace() : nullptr;
            const int spaces = place ? place->PoleSpace.GetSize() : 0;
            return spaces > 0 ? spaces + 1 : 0;
        }
        case CWeekTask::OnScheduleField: return 3;
        case 104: return static_cast<int>(Options().DayPeriodPresets.size());
        case CWeekTask::PlaceTypeField:
        case CWeekTask::PlaceTextField: return 4;
        default: return CHierArray::GetValueCount(field);
    }
}

bool CWeekTaskArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    return GetValueTextOf(field, index, text, nullptr, flag);
}

bool CWeekTaskArray::GetValueTextOf(int field, int index, std::wstring& text, CBaseData* record, bool flag) {
    const bool xml = TextMode->Numeric;
    auto outside = [&](int count) {
        if (index < 0 || index >= count) throw CInvalidArgException("choice index out of range");
    };
    if (In(field, 30, 59)) {
        const auto* choices = ChoicesOf(this, field - 30);
        outside(choices ? static_cast<int>(choices->size()) : 0);
        text = (*choices)[static_cast<size_t>(index)];
        return true;
    }
    if (In(field, 70, 99) || field == 106) {
        outside(2);
        text = LoadResString(index == 0 ? 34094 : 34093);
        return true;
    }
    switch (field) {
        case CWeekTask::TypeField:
        case CWeekTask::OnScheduleField:
            outside(field == CWeekTask::TypeField ? 2 : 3);
            text = CWeekTask::ChoiceText(field, index);
            return true;
        case CWeekTask::PlaceTypeField:
        case CWeekTask::PlaceTextField:
            outside(field == CWeekTask::PlaceTypeField ? 5 : 4);
            text = xml ? Format(L"%d", index) : CWeekTask::ChoiceText(field, index);
            return true;
        case CWeekTask::TaskField: {
            const int count = Project ? Project->Tasks.GetSize() : 0;
            outside(count + 1);
            text.clear();
            if (index == 0) return true;
            CBaseHier* h = static_cast<CBaseHier*>(Project->Tasks.FirstRoot.get());
            for (int step = 1; h && step < index; ++step) h = CHierArray::NextInOutline(h);
            if (!h) throw CInvalidArgException("choice index out of range");
            h->GetLabel(text, 19);
            return true;
        }
        case CWeekTask::PlaceField: {
            CVexoDocBase* doc = GetReachableDoc();
            outside(doc ? doc->GetPlaceArray().GetSize() : 0);
            CBaseHier* h = static_cast<CBaseHier*>(doc->GetPlaceArray().FirstRoot.get());
            for (int step = 0; h && step < index; ++step) h = CHierArray::NextInOutline(h);
            if (!h) throw CInvalidArgException("choice index out of range");
            h->GetLabel(text, 11);
            return true;
        }
        case 100:
        case 101: {
            auto* w = dynamic_cast<CWeekTask*>(record);
            CPlace* place = w ? w->GetPlace() : nullptr;
            const int spaces = place ? place->PoleSpace.GetSize() : 0;
            outside(spaces > 0 ? spaces + 1 : 0);
            CNumber(place->GetPolePos(index)).Format(text, GetFieldDecimals(field));
            return true;
        }
        case 104: {
            const auto& presets = Options().DayPeriodPresets;
            outside(static_cast<int>(presets.size()));
            text = presets[static_cast<size_t>(index)].Name;
            return true;
        }
        default: return CHierArray::GetValueText(field, index, text, flag);
    }
}

}  // namespace lumora

namespace lumora {

// --- The collection's own operations ---

void CWeekTaskArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    DefaultColumnsOf(columns, shortForm,
                     {{1, 40}, {9, 40}, {10, 80}, {23, 80}, {24, 80}, {12, 40}, {13, 50}, {14, 40}, {104, 80}, {30, 40},
                      {15, 40}, {19, 40}, {17, 40}});
}

CWeekTask* CWeekTaskArray::CreateElement() {
    auto* w = static_cast<CWeekTask*>(NewElement());
    w->Id = ++HighestId;
    return w;
}

void CWeekTaskArray::GetClassName(std::wstring& text) { text = LoadResString(34706); }

bool CWeekTaskArray::RemoveWeekTask(CWeekTask* w) {
    if (!w || IndexOf(w) < 0) return false;
    if (w->Flags & 0x2) return false;
    if (Project) {
        CActualsArray& actuals = Project->Actuals;
        for (int i = actuals.GetSize() - 1; i >= 0; --i) {
            auto* a = static_cast<CActuals*>(actuals.GetAt(i));
            if (a && a->WeekTask == w) {
                actuals.RemoveAt(i);
                delete a;
            }
        }
    }
    w->CActualsList.clear();
    w->ClearActualFields();
    if (CVexoDocBase* doc = GetReachableDoc()) doc->RemoveNotesOf(w);
    else if (Project) Project->Notes.RemoveNotesOf(w);
    if (!FirstRoot.get() || FirstRoot.get() == w) FirstRoot = w->NextSibling();
    // The sibling chain goes past the removed week task.
    if (CBaseHier* previous = FindPrevious(w)) previous->Next = w->NextSibling();
    if (w->Parent && w->Parent->FirstChild == w) w->Parent->FirstChild = w->NextSibling();
    for (CBaseHier* child = w->FirstChild; child && child != w; child = child->NextSibling()) child->Parent = nullptr;
    Remove(w);
    delete w;
    if (Project) Project->BuildTaskWeekTasks(nullptr);
    return true;
}

bool CWeekTaskArray::IsPositionInPlace(CWeekTask* w) {
    CPlace* place = w ? w->GetPlace() : nullptr;
    if (!place) return false;
    const double a = ValueOrZero(place->StartPos.Value), b = ValueOrZero(place->EndPos.Value);
    if (a == b) return false;
    const double lo = std::min(a, b), hi = std::max(a, b);
    const double s = ValueOrZero(w->StartPos.Value), e = ValueOrZero(w->EndPos.Value);
    if (s < lo || s > hi || e < lo || e > hi) return false;
    return s != 0 || e != 0;
}

void CWeekTaskArray::SerializeState(CVexoArchive& ar) {
    CActualsArray* actuals = Project ? &Project->Actuals : nullptr;
    if (ar.IsLoading()) {
        // The tasks' lists point at the week tasks about to go.
        if (Project) {
            for (CBaseData* d : Project->Tasks) static_cast<CTask*>(d)->WeekTasks.clear();
        }
        RemoveAll();
        if (actuals) actuals->RemoveAll();
    }
    SerializeItems(ar, nullptr);
    if (actuals) actuals->SerializeItems(ar, nullptr);
    if (ar.IsLoading()) {
        // Week tasks added one by one carry no outline text; renumbering
        // them here would make the restored list differ from the stored one.
        RelinkKeepingOutlineTexts();
        if (Project) {
            Project->BuildTaskWeekTasks(nullptr);
            Project->DistributeActualsToWeekTasks();
        }
    }
}

}  // namespace lumora

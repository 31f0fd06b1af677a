// What the task pool collection offers: the fields that field lists,
// columns and forms show, the pick lists of the list fields, and the
// default table columns.
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/TaskPoolField.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kPlaceTypeTexts[] = {479, 480, 481, 437, 559};
constexpr int kPlaceTextTexts[] = {479, 34412, 34413, 33245, 34414};

bool IsTextField(int field) {
    return field >= CTaskPoolArray::kFirstTextField && field < CTaskPoolArray::kFirstTextField + 30;
}

// The k-th item of an outline in preorder; null past the end.
CBaseHier* NthInOutline(const CHierArray& list, int k) {
    if (k < 0) return nullptr;
    CBaseHier* found = nullptr;
    int n = 0;
    list.ForEachInOutline([&](CBaseHier* h) {
        if (n++ == k) found = h;
    });
    return found;
}

template <size_t N>
bool ListedText(const int (&ids)[N], int k, std::wstring& text) {
    if (TextMode->Numeric) {
        text = Format(L"%d", k);
        return true;
    }
    if (k < 0 || static_cast<size_t>(k) >= N) return false;
    text = LoadResString(ids[static_cast<size_t>(k)]);
    return true;
}

}  // namespace

bool CTaskPoolArray::IsFieldShown(int field, CFieldDef* def) {
    if (!GroupSwitchFlag) {
        if (FieldFlags.empty() || field < 0 || field >= GetFieldCount()) return true;
        return (*GetFieldBits(field) & FieldBit::Shown) != 0;
    }
    const CVexoData& options = Options();
    if (def) {
        if (const std::wstring key = FieldGroupKey(L"TaskPool", def->Group); !key.empty() && !options.IsUserLevelVisible(key))
            return false;
    }
    if (field == 340 || field == 319 || field == 12) return false;
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (options.IsFieldHidden(DataType::TaskPool, field)) return false;
    switch (field) {
        case 22:
        case 25:
        case TaskPoolField::WeekTasks:
        // The sub-task costs and incomes, and the calculated incomes.
        case TaskPoolField::PlanCostSubTask:
        case TaskPoolField::PlanIncomeSubTask:
        case TaskPoolField::ActCostSubTask:
        case TaskPoolField::ActIncomeSubTask:
        case TaskPoolField::RemCostSubTask:
        case TaskPoolField::RemIncomeSubTask:
        case TaskPoolField::TgtCostSubTask:
        case TaskPoolField::TgtIncomeSubTask:
        case TaskPoolField::CalcUnitIncome:
        case TaskPoolField::CalcHourIncome: return false;
        default: return true;
    }
}

int CTaskPoolArray::GetValueCount(int field) {
    if (IsTextField(field)) {
        const size_t k = static_cast<size_t>(field - kFirstTextField);
        return k < ValueLists.size() ? static_cast<int>(ValueLists[k].size()) : 0;
    }
    CVexoDocBase* doc = GetReachableDoc();
    switch (field) {
        case TaskPoolField::Code:
        case 22: return doc ? doc->TaskPools().GetSize() : GetSize();
        case TaskPoolField::BarType: return 7;
        case TaskPoolField::Resources: return doc ? doc->ResourcePools().GetSize() : 0;
        case TaskPoolField::ALAP: return 2;
        case 25: return doc ? doc->GetPlaceArray().GetSize() : 0;
        case TaskPoolField::Schedule: return 2;
        // Seven are counted elsewhere, but only five place types have a
        // text; a stored 5 or 6 shows as its number.
        case TaskPoolField::PlaceType: return 5;
        case TaskPoolField::PlaceText: return 5;
        case TaskPoolField::Type: return 2;
        default: return CHierArray::GetValueCount(field);
    }
}

bool CTaskPoolArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (IsTextField(field)) {
        const size_t k = static_cast<size_t>(field - kFirstTextField);
        if (k >= ValueLists.size() || index < 0 || static_cast<size_t>(index) >= ValueLists[k].size())
            throw CInvalidArgException("choice outside the value list");
        text = ValueLists[k][static_cast<size_t>(index)];
        return true;
    }
    CVexoDocBase* doc = GetReachableDoc();
    switch (field) {
        case TaskPoolField::Code:
        case 22: {
            CHierArray& pools = doc ? static_cast<CHierArray&>(doc->TaskPools()) : *this;
            if (auto* p = static_cast<CTaskPool*>(NthInOutline(pools, index))) {
                text = field == TaskPoolField::Code ? p->Code : p->Name;
                return true;
            }
            break;
        }
        case TaskPoolField::BarType:
            if (index < 0 || index >= 7) break;
            text = CTask::GetBarTypeText(index);
            return true;
        case TaskPoolField::Resources:
            if (doc) {
                if (auto* r = static_cast<CResourcePool*>(NthInOutline(doc->ResourcePools(), index))) {
                    text = r->Code;
                    return true;
                }
            }
            break;
        case TaskPoolField::ALAP:
            if (index != 0 && index != 1) break;
            text = index == 0 ? L"ASAP" : L"ALAP";
            return true;
        case 25:
            if (doc) {
                if (auto* p = dynamic_cast<CPlace*>(NthInOutline(doc->GetPlaceArray(), index))) {
                    text = p->Name;
                    return true;
                }
            }
            break;
        // These two set a text but answer that they have none.
        case TaskPoolField::Schedule: text = CTask::GetScheduleText(index); return false;
        case TaskPoolField::Type: text = LoadResString(index == 0 ? 34142 : 596); return false;
        case TaskPoolField::PlaceType:
            if (ListedText(kPlaceTypeTexts, index, text)) return true;
            break;
        case TaskPoolField::PlaceText:
            if (ListedText(kPlaceTextTexts, index, text)) return true;
            break;
        default: break;
    }
    return CHierArray::GetValueText(field, index, text, flag);
}

void CTaskPoolArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns = {{0, 40},  {1, 40},  {14, 40}, {15, 150}, {19, 40}, {18, 40}, {20, 40},
               {21, 40}, {39, 40}, {40, 40}, {41, 40},  {44, 40}, {46, 40}};
}

void CTaskPoolArray::GetClassName(std::wstring& text) { text = LoadResString(108); }

}  // namespace lumora

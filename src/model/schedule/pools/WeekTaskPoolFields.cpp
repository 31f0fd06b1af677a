// The week task pool field catalogue and the pool's field interface: texts,
// values, setting from text, numbers and dates, editability and the
// collection's pick lists.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/pools/WeekTaskPoolField.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }

// Rows of the single fields: export name, caption string, flag word, group,
// width, second name (the database column), third name and the task field
// that a default feeds.
struct PoolFieldRow {
    int field;
    const wchar_t* name;
    int captionId;
    CFieldDefBits flags;
    int group;
    int width;
    const wchar_t* second;
    const wchar_t* third;
    int taskField;
};

const PoolFieldRow kRows[] = {
    {1, L"ID", 57671, 0x24000206, 0, 255, L"UID", nullptr, -1},
    {9, L"UniqueId", 62, 0x10000013, 0, 255, nullptr, nullptr, -1},
    {10, L"Hier", 63, 0x10004112, 0, 255, L"Hier", nullptr, -1},
    {11, L"IsMaster", 64, 0x10000a02, 4, 255, nullptr, nullptr, -1},
    {12, L"SumAmounts", 34032, 0x20000000, 4, 255, nullptr, nullptr, -1},
    {13, L"TaskPoolLevel", 65, 0x6, 0, 255, nullptr, nullptr, -1},
    {14, L"Code", 66, 0x10000093, 0, 255, L"Code", nullptr, -1},
    {15, L"Name", 57645, 0x10002113, 0, 255, L"Name", nullptr, -1},
    {16, L"Unit", 435, 0x10000013, 4, 255, nullptr, nullptr, -1},
    {17, L"TaskMemo", 436, 0x10000013, 0, 255, nullptr, nullptr, -1},
    {18, L"Bar", 437, 0x10040503, 2, 99, nullptr, nullptr, -1},
    {19, L"Font", 38, 0x10020503, 2, 50, nullptr, nullptr, -1},
    {20, L"Line", 438, 0x10080503, 2, 31, nullptr, nullptr, -1},
    {21, L"BarType", 439, 0x50000413, 2, 16, nullptr, nullptr, -1},
    {23, L"Resources", 68, 0x10010413, 4, 255, nullptr, nullptr, -1},
    {24, L"ALAP", 69, 0x50000413, 3, 6, nullptr, nullptr, -1},
    {26, L"LateStart", 155, 0x1020020a, 3, 255, nullptr, nullptr, -1},
    {27, L"LateFinish", 156, 0x1040020a, 3, 255, nullptr, nullptr, -1},
    {28, L"MustStart", 157, 0x1020020a, 3, 255, nullptr, nullptr, -1},
    {29, L"MustFinish", 158, 0x1040020a, 3, 255, nullptr, nullptr, -1},
    {30, L"StartNoEarlier", 159, 0x1020020a, 3, 255, nullptr, nullptr, -1},
    {31, L"StartNoLater", 160, 0x1020020a, 3, 255, nullptr, nullptr, -1},
    {32, L"FinishNoEarlier", 161, 0x1040020a, 3, 255, nullptr, nullptr, -1},
    {33, L"FinishNoLater", 162, 0x1040020a, 3, 255, nullptr, nullptr, -1},
    {34, L"CommCost", 74, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {35, L"CommCostPct", 177, 0x10008226, 8, 255, nullptr, nullptr, -1},
    {36, L"ActCostPct", 172, 0x10008206, 6, 255, nullptr, nullptr, -1},
    {37, L"ActIncomePct", 173, 0x10008206, 6, 255, nullptr, nullptr, -1},
    {38, L"ActProfitPct", 174, 0x10008206, 6, 255, nullptr, nullptr, -1},
    {39, L"EarlyStart", 178, 0x1020020a, 3, 255, nullptr, nullptr, -1},
    {40, L"EarlyFinish", 179, 0x1040020a, 3, 255, nullptr, nullptr, -1},
    {41, L"PlanAmount", 180, 0x10000206, 4, 255, nullptr, nullptr, -1},
    {42, L"PlanDayCapac", 181, 0x10000206, 4, 255, nullptr, nullptr, -1},
    {43, L"PlanHourCapac", 182, 0x10000206, 4, 255, nullptr, nullptr, -1},
    {44, L"PlanDur", 183, 0x10001206, 4, 255, nullptr, nullptr, -1},
    {45, L"PlanCostAll", 184, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {46, L"PlanCostTask", 185, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {47, L"PlanCostSubTask", 186, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {48, L"PlanCostRes", 187, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {59, L"PlanIncomeAll", 188, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {60, L"PlanIncometask", 216, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {61, L"PlanIncomeSubTask", 217, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {72, L"PlanProfit", 189, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {73, L"PlanUnitCost", 219, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {74, L"PlanHourCost", 220, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {75, L"PlanHour", 221, 0x10000206, 4, 255, nullptr, nullptr, -1},
    {76, L"PlanUnitHour", 222, 0x10000206, 4, 255, nullptr, nullptr, -1},
    {201, L"PlanIncomeRes", 218, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {205, L"Schedule", 70, 0x50000413, 3, 255, nullptr, nullptr, -1},
    {206, L"Symbol", 491, 0x11000503, 2, 31, nullptr, nullptr, -1},
    {207, L"CalcUnitCost", 489, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {208, L"CalcHourCost", 490, 0x10000226, 8, 255, nullptr, nullptr, -1},
    {209, L"CalcUnitIncome", 493, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {210, L"CalcHourIncome", 494, 0x10000226, 9, 255, nullptr, nullptr, -1},
    {211, L"PlaceType", 502, 0x50000413, 2, 16, nullptr, nullptr, -1},
    {212, L"ActDurPct", 171, 0x10008206, 6, 255, nullptr, nullptr, -1},
    {213, L"ActHourPct", 175, 0x10008206, 6, 255, nullptr, nullptr, -1},
    {214, L"ActAmountPct", 176, 0x10008206, 6, 255, nullptr, nullptr, -1},
    {215, L"ActMoment", 387, 0x1040020a, 6, 255, nullptr, nullptr, -1},
    {216, L"BarText", 564, 0x10000a03, 2, 20, nullptr, nullptr, -1},
    {217, L"PlaceText", 563, 0x50000413, 2, 16, nullptr, nullptr, -1},
    {218, L"MapData", 788, 0x10000013, 0, 255, nullptr, nullptr, -1},
    {219, L"Address1", 789, 0x10000013, 0, 255, nullptr, nullptr, -1},
    {220, L"Address2", 790, 0x10000013, 0, 255, nullptr, nullptr, -1},
    {221, L"DirectUnitCost", 872, 0x10000227, 8, 255, nullptr, nullptr, -1},
    {222, L"DefaultDur", 898, 0x10001207, 4, 255, nullptr, nullptr, 56},
    {223, L"DefaultAmount", 899, 0x10000207, 4, 255, nullptr, nullptr, 53},
    {224, L"DefaultDayCapac", 896, 0x10000207, 4, 255, nullptr, nullptr, 54},
    {225, L"DefaultHourCapac", 897, 0x10000207, 4, 255, nullptr, nullptr, 55},
    {257, L"Type", 554, 0x50000413, 0, 255, nullptr, nullptr, -1},
    {258, L"IsPlace", 34619, 0x50000a03, 0, 255, nullptr, nullptr, -1},
    {259, L"WorkGroupCount", 34566, 0x10000207, 4, 255, nullptr, nullptr, -1},
    {260, L"InUse", 34607, 0x50000a03, 0, 255, nullptr, nullptr, -1},
    {261, L"StartBuffer", 34612, 0x10001207, 3, 255, nullptr, nullptr, -1},
    {262, L"EndBuffer", 34613, 0x10001207, 3, 255, nullptr, nullptr, -1},
    {263, L"PctBuffer", 34616, 0x40014008207, 3, 255, L"PctBuffer", nullptr, -1},
    {264, L"Tasks", 770, 0x6, 0, 255, nullptr, nullptr, -1},
    {265, L"Buffered", 34620, 0x10000a03, 3, 255, nullptr, nullptr, -1},
    {266, L"DefaultUnitHour", 34668, 0x10000207, 4, 255, nullptr, nullptr, 89},
    {267, L"RATU", -1, 0x10000412, 0, 255, nullptr, L"RATU", -1},
};

// Field number to row, once.
const PoolFieldRow* RowOf(int field) {
    static const auto table = [] {
        std::vector<const PoolFieldRow*> t(CWeekTaskPool::kFieldCount, nullptr);
        for (const PoolFieldRow& r : kRows) t[static_cast<size_t>(r.field)] = &r;
        return t;
    }();
    if (field < 0 || field >= CWeekTaskPool::kFieldCount) return nullptr;
    return table[static_cast<size_t>(field)];
}

// The user field families: Text1-30, Number1-30, Bool1-64, Number31-60.
bool IsText(int f) { return In(f, 77, 106); }
bool IsNumber(int f) { return In(f, 107, 136) || In(f, 227, 256); }
bool IsBool(int f) { return In(f, 137, 200); }
int NumberIndex(int f) { return f >= 227 ? f - 227 + 30 : f - 107; }

// Fields that show money.
bool IsMoney(int f) { return In(f, 45, 72) || f == 201 || In(f, 207, 210) || f == 221; }

// The texts of the enumerated fields, by value.
constexpr int kPlaceTypeTexts[] = {479, 480, 481, 437, 559};
constexpr int kBarTypeTexts[] = {479, 480, 481, 437, 559, 34714, 743};
constexpr int kPlaceTextTexts[] = {479, 34412, 34413, 33245, 34414};
constexpr int kTypeTexts[] = {34142, 596, 34685};

template <size_t N>
std::wstring TextOf(const int (&ids)[N], int value) {
    if (value < 0 || static_cast<size_t>(value) >= N) return std::wstring();
    return LoadResString(ids[static_cast<size_t>(value)]);
}

// The index of the first text equal to the given one without case; -1.
template <size_t N>
int IndexOfText(const int (&ids)[N], size_t count, const std::wstring& text) {
    for (size_t k = 0; k < count && k < N; ++k) {
        if (EqualsNoCase(LoadResString(ids[k]), text)) return static_cast<int>(k);
    }
    return -1;
}

bool Exchanging() { return TextMode->Numeric || IdExchangeMode; }

// The no-value mark counts as 0.
double V0(double v) { return ValueOrZero(v); }

// A zero shown even while zero values are hidden: the digits of one with
// the same decimals, the one turned into a zero.
std::wstring ShownZero(int decimals) {
    std::wstring text;
    CNumber(1.0).Format(text, decimals);
    const size_t one = text.find(L'1');
    if (one != std::wstring::npos) text[one] = L'0';
    return text;
}

}  // namespace

// --- The catalogue ---

void CWeekTaskPoolArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    def->TextLength = 0;
    def->Position = 0;
    def->ProjectXmlName.clear();
    def->ModelExchangeName.clear();
    def->Extra14.clear();
    def->RelatedField = -1;
    if (const PoolFieldRow* row = RowOf(field)) {
        def->CodeName = row->name;
        def->CaptionId = row->captionId;
        if (row->captionId < 0) def->Caption = L"RATU";
        def->Flags = row->flags;
        def->Group = row->group;
        def->TextLength = row->width;
        if (row->second) def->ModelExchangeName = row->second;
        if (row->third) def->Extra14 = row->third;
        def->RelatedField = row->taskField;
    } else if (IsText(field)) {
        const int k = field - kFirstTextField;
        const auto& list = ValueLists;
        FillUserTextField(def, k + 1, static_cast<size_t>(k) < list.size() && !list[static_cast<size_t>(k)].empty());
    } else if (IsNumber(field)) {
        FillUserNumberField(def, NumberIndex(field) + 1);
        def->Flags = 0x1010000206;
    } else if (IsBool(field)) {
        FillUserFlagField(def, field - 136, 0x90000a03);
    } else if (In(field, 49, 58) || In(field, 62, 71)) {
        const bool cost = field <= 58;
        def->CaptionId = (cost ? 196 : 206) + (field - (cost ? 49 : 62));
        def->Flags = 0x10000226;
        def->Group = cost ? 8 : 9;
    } else if (field >= 0 && field < BaseField::Count) {
        FillBaseFieldDef(field, def);
    }
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    FinishFieldDef(field, def);
    // A field with a formula is calculated and read-only.
    if (HasFieldText(field)) {
        def->Group = 13;
        def->Flags &= ~(FieldBit::Editable | FieldBit::YesNo);
        def->Flags |= FieldBit::Number;
    }
    const int setting = GetMasterFieldSetting(field);
    if (setting < 0) return;
    if (setting > 0) def->Flags |= FieldBit::Switch;
    else def->Flags &= ~FieldBit::Switch;
}

bool CWeekTaskPoolArray::IsFieldShown(int field, CFieldDef* def) {
    if (field == 12 || field == 205 || field == 226 || field == 22) return false;
    const CVexoData& options = Options();
    if (def) {
        const std::wstring key = FieldGroupKey(L"TaskPool", def->Group);
        if (!key.empty() && !options.IsUserLevelVisible(key)) return false;
        if (options.IsGroupHidden(def->Group)) return false;
    }
    if (options.IsFieldHidden(DataType::WeekTaskPool, field)) return false;
    return !(field == 25 || field == 47 || field == 61 || field == 209 || field == 210);
}

// --- Pick lists ---

int CWeekTaskPoolArray::GetValueCount(int field) {
    CVexoDocBase* doc = GetReachableDoc();
    if (IsText(field)) {
        const size_t k = static_cast<size_t>(field - kFirstTextField);
        return k < ValueLists.size() ? static_cast<int>(ValueLists[k].size()) : 0;
    }
    switch (field) {
        case WeekTaskPoolField::Code:
        case 22: return GetSize();
        case WeekTaskPoolField::Resources: return doc ? doc->ResourcePools().GetSize() : 0;
        case 25: return doc ? doc->GetPlaceArray().GetSize() : 0;
        case BaseField::CalendarUID:
        case BaseField::DurUnit: return CHierArray::GetValueCount(field);
        case WeekTaskPoolField::BarType:
        case WeekTaskPoolField::PlaceType: return 7;
        case WeekTaskPoolField::ALAP:
        case WeekTaskPoolField::Schedule:
        case WeekTaskPoolField::Type: return 2;
        case WeekTaskPoolField::PlaceText: return 5;
        default: return 0;
    }
}

namespace {

// The k-th element of an outline in preorder; null past the end.
CBaseHier* NthInOutline(const CHierArray& list, int k) {
    if (k < 0) return nullptr;
    CBaseHier* found = nullptr;
    int n = 0;
    list.ForEachInOutline([&](CBaseHier* h) {
        if (n++ == k) found = h;
    });
    return found;
}

}  // namespace

bool CWeekTaskPoolArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    CVexoDocBase* doc = GetReachableDoc();
    if (IsText(field)) {
        const size_t k = static_cast<size_t>(field - kFirstTextField);
        text = ValueLists.at(k).at(static_cast<size_t>(index));
        return true;
    }
    switch (field) {
        case WeekTaskPoolField::Code:
        case 22:
            if (auto* p = static_cast<CWeekTaskPool*>(NthInOutline(*this, index))) {
                text = field == 14 ? p->Code : p->Name;
                return true;
            }
            break;
        case WeekTaskPoolField::Resources:
            if (doc) {
                if (CBaseHier* r = NthInOutline(doc->ResourcePools(), index)) {
                    text = r->FieldText(10);
                    return true;
                }
            }
            break;
        case 25:
            if (doc) {
                if (CBaseHier* p = NthInOutline(doc->GetPlaceArray(), index)) {
                    text = p->FieldText(10);
                    return true;
                }
            }
            break;
        case WeekTaskPoolField::BarType: text = CTask::GetBarTypeText(index); return true;
        case WeekTaskPoolField::ALAP: text = index == 0 ? L"ASAP" : L"ALAP"; return true;
        case WeekTaskPoolField::Schedule: text = CTask::GetScheduleText(index != 0 ? 1 : 0); break;
        case WeekTaskPoolField::PlaceType:
            if (TextMode->Numeric) text = Format(L"%d", index);
            else text = TextOf(kPlaceTypeTexts, index);
            return true;
        case WeekTaskPoolField::PlaceText:
            if (TextMode->Numeric) text = Format(L"%d", index);
            else text = TextOf(kPlaceTextTexts, index);
            return true;
        case WeekTaskPoolField::Type: text = index == 0 ? LoadResString(34142) : LoadResString(596); break;
        default: break;
    }
    return CHierArray::GetValueText(field, index, text, flag);
}

// --- Texts ---

int CWeekTaskPool::GetFieldText(int f, std::wstring& text) {
    if (f < 0) return CBaseHier::GetFieldText(f, text);
    if (CommonFieldText(f, text)) return 1;
    if (GetFormulaText(f, text)) return 1;
    text.clear();
    const int decimals = FieldDecimalsOf(*this, f);
    if (IsText(f)) {
        text = Text[f - FirstTextField];
        return 1;
    }
    if (IsNumber(f)) {
        Number[NumberIndex(f)].Format(text, decimals);
        return 1;
    }
    if (IsBool(f)) {
        text = BoolToText(((Bools.Value >> (f - FirstBoolField)) & 1) != 0);
        return 1;
    }
    const bool withUnits = Options().ShowQuantityUnits && !Exchanging() && !Unit.empty();
    const bool withCostUnits = Options().ShowPriceUnits;
    auto number = [&](double v) { CNumber(v).Format(text, decimals); };
    auto quantity = [&](double v, const std::wstring& suffix) {
        number(v);
        if (withUnits && !text.empty()) text += suffix;
    };
    if (IsMoney(f) && f != 73 && f != 74) {
        double v = 0;
        if (In(f, 49, 58)) v = Plan.CostType[f - 49];
        else if (In(f, 62, 71)) v = Plan.IncomeType[f - 62];
        else if (double* n = NumberMember(f)) v = *n;
        text = MoneyTextOf(*this, f, V0(v));
        return 1;
    }
    switch (f) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case HierField:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case WeekTaskPoolField::IsMaster: text = HasChildren() ? L"1" : L"0"; break;
        case WeekTaskPoolField::TaskPoolLevel: text = Format(L"%d", Level + 1); break;
        case CodeField: text = Code; break;
        case NameField:
            if (!TextMode->Numeric && !IdExchangeMode && !TextMode->Edit) text.assign(static_cast<size_t>(std::max(0, Level)), L' ');
            text += Name;
            break;
        case UnitField: text = Unit; break;
        case WeekTaskPoolField::TaskMemo: text = TaskMemo; break;
        case WeekTaskPoolField::MapData: text = MapData; break;
        case WeekTaskPoolField::Address1: text = Address1; break;
        case WeekTaskPoolField::Address2: text = Address2; break;
        case RatuField: text = RATU; break;
        case BarField: text = Bar.ToString(); break;
        case FontField: text = Font.ToString(); break;
        case LineField:
            text = Format(L"%d,%d,%u", static_cast<int>(Line.Width), Line.DashStyle, static_cast<unsigned>(Line.Color));
            break;
        case BarTypeField: text = CTask::GetBarTypeText(BarType); break;
        case ResourcesField: text = GetResourceText(); break;
        case AlapField: text = CTask::GetScheduleKeyword(ALAP); break;
        case ScheduleField: text = CTask::GetScheduleText(Schedule); break;
        case WeekTaskPoolField::LateStart: text = DateTextOf(pArray, LateStart); break;
        case WeekTaskPoolField::LateFinish: text = DateTextOf(pArray, LateFinish); break;
        case EarlyStartField: text = DateTextOf(pArray, GetStart()); break;
        case EarlyFinishField: text = DateTextOf(pArray, GetFinish()); break;
        case WeekTaskPoolField::ActMoment: text = DateTextOf(pArray, ActMoment); break;
        case WeekTaskPoolField::CommCost: number(CommCost.Value); break;
        case WeekTaskPoolField::CommCostPct: CommCostPct.FormatPercent(text, decimals, false); break;
        case WeekTaskPoolField::PlanAmount: quantity(Plan.Amount, L" " + Unit); break;
        case WeekTaskPoolField::DefaultAmount: quantity(DefaultAmount.Value, L" " + Unit); break;
        case WeekTaskPoolField::PlanDayCapac: quantity(Plan.DayCapac, L" " + Unit + L"/" + LoadResString(55)); break;
        case WeekTaskPoolField::DefaultDayCapac: quantity(DefaultDayCapac.Value, L" " + Unit + L"/" + LoadResString(55)); break;
        case WeekTaskPoolField::PlanHourCapac: quantity(Plan.HourCapac, L" " + Unit + L"/" + LoadResString(54)); break;
        case WeekTaskPoolField::DefaultHourCapac: quantity(DefaultHourCapac.Value, L" " + Unit + L"/" + LoadResString(54)); break;
        case WeekTaskPoolField::PlanUnitHour: quantity(Plan.UnitHour, L" " + LoadResString(54) + L"/" + Unit); break;
        case WeekTaskPoolField::DefaultUnitHour: quantity(DefaultUnitHour.Value, L" " + LoadResString(54) + L"/" + Unit); break;
        case WeekTaskPoolField::PlanDur: text = DurationTextOf(*this, f, Plan.Dur); break;
        case WeekTaskPoolField::DefaultDur: text = DurationTextOf(*this, f, DefaultDur.Seconds); break;
        case WeekTaskPoolField::StartBuffer: text = DurationTextOf(*this, f, StartBuffer.Seconds); break;
        case WeekTaskPoolField::EndBuffer: text = DurationTextOf(*this, f, EndBuffer.Seconds); break;
        case WeekTaskPoolField::PlanUnitCost:
            text = MoneyTextOf(*this, f, V0(Plan.UnitCost));
            if (withUnits && withCostUnits && !text.empty()) text += L"/" + Unit;
            break;
        case WeekTaskPoolField::PlanHourCost:
            text = MoneyTextOf(*this, f, V0(Plan.HourCost));
            if (withCostUnits && !text.empty()) text += L"/" + LoadResString(54);
            break;
        case WeekTaskPoolField::PlanHour: number(Plan.Hour); break;
        case PlaceTypeField: text = TextMode->Numeric ? Format(L"%d", PlaceType) : TextOf(kPlaceTypeTexts, PlaceType); break;
        case PlaceTextField: text = TextMode->Numeric ? Format(L"%d", PlaceText) : TextOf(kPlaceTextTexts, PlaceText); break;
        case TypeField: text = TextMode->Numeric ? Format(L"%d", Type) : TextOf(kTypeTexts, Type); break;
        case WeekTaskPoolField::BarText: text = BoolToText(BarText != 0); break;
        case IsPlaceField: text = BoolToText(IsPlace != 0); break;
        case WeekTaskPoolField::InUse: text = BoolToText(InUse != 0); break;
        case WeekTaskPoolField::Buffered: text = BoolToText(Buffered != 0); break;
        case WorkGroupField: {
            const int d = Resources.empty() ? 0 : decimals;
            CNumber(WorkGroupCount.Value).Format(text, d);
            if (text.empty()) text = ShownZero(d);
            break;
        }
        case PctBufferField: CNumber(PctBuffer.Value * 100.0).FormatPercent(text, decimals, true); break;
        case TasksField: text = Format(L"%d", WeekTasks.GetSize()); break;
        default: return CBaseHier::GetFieldText(f, text);
    }
    return 1;
}

// --- Values ---

double* CWeekTaskPool::NumberMember(int f) {
    switch (f) {
        case WeekTaskPoolField::PlanAmount: return &Plan.Amount;
        case WeekTaskPoolField::PlanDayCapac: return &Plan.DayCapac;
        case WeekTaskPoolField::PlanHourCapac: return &Plan.HourCapac;
        case WeekTaskPoolField::PlanCostAll: return &Plan.CostAll;
        case WeekTaskPoolField::PlanCostTask: return &Plan.CostTask;
        case WeekTaskPoolField::PlanCostSubTask: return &Plan.CostSubTask;
        case WeekTaskPoolField::PlanCostRes: return &Plan.CostRes;
        case WeekTaskPoolField::PlanIncomeAll: return &Plan.IncomeAll;
        case WeekTaskPoolField::PlanIncometask: return &Plan.IncomeTask;
        case WeekTaskPoolField::PlanIncomeSubTask: return &Plan.IncomeSubTask;
        case WeekTaskPoolField::PlanIncomeRes: return &Plan.IncomeRes;
        case WeekTaskPoolField::PlanProfit: return &Plan.Profit;
        case WeekTaskPoolField::PlanUnitCost: return &Plan.UnitCost;
        case WeekTaskPoolField::PlanHourCost: return &Plan.HourCost;
        case WeekTaskPoolField::PlanHour: return &Plan.Hour;
        case WeekTaskPoolField::PlanUnitHour: return &Plan.UnitHour;
        case WeekTaskPoolField::CalcUnitCost: return &CalcUnitCost.Value;
        case WeekTaskPoolField::CalcHourCost: return &CalcHourCost.Value;
        case WeekTaskPoolField::CalcUnitIncome: return &CalcUnitIncome.Value;
        case WeekTaskPoolField::CalcHourIncome: return &CalcHourIncome.Value;
        case WeekTaskPoolField::DirectUnitCost: return &DirectUnitCost.Value;
        case WeekTaskPoolField::DefaultAmount: return &DefaultAmount.Value;
        case WeekTaskPoolField::DefaultDayCapac: return &DefaultDayCapac.Value;
        case WeekTaskPoolField::DefaultHourCapac: return &DefaultHourCapac.Value;
        case WeekTaskPoolField::DefaultUnitHour: return &DefaultUnitHour.Value;
        default: return nullptr;
    }
}

double CWeekTaskPool::GetFieldValue(int f, double* out) {
    double v = 0;
    if (f >= 0 && (CommonFieldValue(f, v) || GetFormulaValue(f, v))) {
    } else if (IsNumber(f)) {
        v = Number[NumberIndex(f)].Value;
    } else if (IsBool(f)) {
        v = ((Bools.Value >> (f - FirstBoolField)) & 1) ? 1.0 : 0.0;
    } else if (IsText(f)) {
        v = 0;
    } else if (In(f, 49, 58)) {
        v = Plan.CostType[f - 49];
    } else if (In(f, 62, 71)) {
        v = Plan.IncomeType[f - 62];
    } else if (f == 13) {
        v = Level + 1;
    } else if (f == BarTypeField) {
        v = BarType;
    } else if (f == AlapField) {
        v = ALAP;
    } else if (f == ScheduleField) {
        v = Schedule;
    } else if (f == PlaceTypeField) {
        v = PlaceType;
    } else if (f == 44) {
        v = static_cast<double>(Plan.Dur);
    } else if (double* n = (In(f, 41, 48) || In(f, 59, 61) || f == 73 || f == 75 || f == 76 || f == 201 || f == 221 ||
                            In(f, 223, 225) || f == 266)
                               ? NumberMember(f)
                               : nullptr) {
        v = *n;
    } else {
        return CBaseHier::GetFieldValue(f, out);
    }
    v = V0(v);
    if (out) *out = v;
    return v;
}

// --- Setting ---

void CWeekTaskPool::SetCode(const std::wstring& text) {
    auto* list = dynamic_cast<CWeekTaskPoolArray*>(pArray);
    std::wstring code = text;
    if (list && !list->IsFieldValueUnique(this, CodeField, code)) {
        // The text itself, else the first free " (n)".
        std::unordered_set<std::wstring> codes;
        for (CBaseData* d : *list) {
            if (d != this) codes.insert(ToLower(static_cast<CWeekTaskPool*>(d)->Code));
        }
        for (int k = 1; codes.count(ToLower(code)); ++k) code = Format(L"%s (%d)", text, k);
    }
    const std::wstring old = Code;
    Code = Trim(code);
    if (list && !EqualsNoCase(old, Code)) RebuildWeekTasks();
}

bool CWeekTaskPool::SetFieldText(int f, std::wstring& text) {
    if (f < 0) return CBaseHier::SetFieldText(f, text);
    if (IsText(f)) {
        Text[f - FirstTextField] = text;
        if (pArray) pArray->AddToValueList(f - FirstTextField, text);
        return true;
    }
    if (IsNumber(f)) {
        CNumber& n = Number[NumberIndex(f)];
        n.Value = V0(n.Parse(text));
        return true;
    }
    if (IsBool(f)) {
        const uint64_t bit = 1ULL << (f - FirstBoolField);
        if (TextToBool(text)) Bools.Value |= bit;
        else Bools.Value &= ~bit;
        return true;
    }
    auto parseNumber = [&](CNumber& n) { n.Value = V0(n.Parse(text)); };
    auto parseMoney = [&](double& v) {
        CCurrency c(v);
        v = V0(c.Parse(text));
    };
    switch (f) {
        case BaseField::BGStyle:
            SetFillFromText(text);
            break;
        case HierField: OutlineNumber = text; break;
        case CodeField: SetCode(text); break;
        case NameField: Name = text; break;
        case UnitField: Unit = Trim(text); break;
        case WeekTaskPoolField::TaskMemo: TaskMemo = text; break;
        case BarField:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case FontField:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case LineField:
            Line.FromString(text);
            Line.Pen.Reset();
            break;
        case BarTypeField: {
            if (TextMode->Numeric) BarType = static_cast<int32_t>(LeadingInteger(text));
            else if (int k = IndexOfText(kBarTypeTexts, 7, text); k >= 0) BarType = k;
            Modified = true;
            break;
        }
        case ResourcesField:
            if (!EqualsNoCase(GetResourceText(), text)) {
                ClearResources();
                SetResourcesFromText(text);
            }
            break;
        case AlapField:
            if (TextMode->Numeric) ALAP = TextToBool(text) ? 1 : 0;
            else if (EqualsNoCase(text, L"ASAP")) ALAP = 0;
            else if (EqualsNoCase(text, L"ALAP")) ALAP = 1;
            Modified = true;
            break;
        case EarlyStartField: Plan.Start = TIME::Parse(text, pArray ? pArray->DateFormat : std::wstring()); return true;
        case EarlyFinishField: Plan.Finish = TIME::Parse(text, pArray ? pArray->DateFormat : std::wstring()); return true;
        case WeekTaskPoolField::PlanAmount:
        case WeekTaskPoolField::PlanDayCapac:
        case WeekTaskPoolField::PlanHourCapac: {
            // Plan values follow the week tasks: the text is read, nothing
            // is kept.
            CNumber scratch;
            scratch.Parse(text);
            return true;
        }
        case WeekTaskPoolField::PlanDur: {
            (void)ParseDurationOf(*this, text, Plan.Dur);
            return true;
        }
        case WeekTaskPoolField::PlanCostAll:
        case WeekTaskPoolField::PlanCostTask:
        case WeekTaskPoolField::PlanCostSubTask:
        case WeekTaskPoolField::PlanCostRes:
        case WeekTaskPoolField::PlanIncomeAll:
        case WeekTaskPoolField::PlanIncometask:
        case WeekTaskPoolField::PlanIncomeSubTask:
        case WeekTaskPoolField::PlanUnitCost:
        case WeekTaskPoolField::PlanIncomeRes:
        case WeekTaskPoolField::DirectUnitCost: parseMoney(*NumberMember(f)); break;
        case WeekTaskPoolField::PlanHour: {
            CNumber n(Plan.Hour);
            Plan.Hour = V0(n.Parse(text));
            break;
        }
        case WeekTaskPoolField::PlanUnitHour: {
            CNumber n(Plan.UnitHour);
            Plan.UnitHour = V0(n.Parse(text));
            break;
        }
        case ScheduleField:
            if (TextMode->Numeric) Schedule = TextToBool(text) ? 1 : 0;
            else if (text == LoadResString(482)) Schedule = 0;
            else if (text == LoadResString(483)) Schedule = 1;
            break;
        case PlaceTypeField:
            if (TextMode->Numeric) PlaceType = static_cast<int32_t>(LeadingInteger(text));
            else if (int k = IndexOfText(kPlaceTypeTexts, 5, text); k >= 0) PlaceType = k;
            Modified = true;
            break;
        case WeekTaskPoolField::BarText: BarText = TextToBool(text) ? 1 : 0; break;
        case PlaceTextField:
            if (TextMode->Numeric) PlaceText = static_cast<uint8_t>(LeadingInteger(text));
            else if (int k = IndexOfText(kPlaceTextTexts, 5, text); k >= 0) PlaceText = static_cast<uint8_t>(k);
            break;
        case WeekTaskPoolField::MapData: MapData = text; break;
        case WeekTaskPoolField::Address1: Address1 = text; break;
        case WeekTaskPoolField::Address2: Address2 = text; break;
        case WeekTaskPoolField::DefaultDur:
            DefaultDur = CPeriod(std::max<int64_t>(0, ParseDurationOf(*this, text, DefaultDur.Seconds)));
            if (DefaultAmount.Value != 0) {
                DefaultUnitHour.Value = 0;
                DefaultDayCapac.Value = 0;
                DefaultHourCapac.Value = 0;
            }
            break;
        case WeekTaskPoolField::DefaultAmount:
            parseNumber(DefaultAmount);
            if (DefaultDur.Seconds != 0) {
                DefaultUnitHour.Value = 0;
                DefaultDayCapac.Value = 0;
                DefaultHourCapac.Value = 0;
            }
            break;
        case WeekTaskPoolField::DefaultDayCapac:
            parseNumber(DefaultDayCapac);
            DefaultHourCapac.Value = V0(DefaultDayCapac.Value * 0.125);
            DefaultUnitHour.Value = 0;
            if (DefaultAmount.Value != 0) DefaultDur = CPeriod(0);
            break;
        case WeekTaskPoolField::DefaultHourCapac:
            parseNumber(DefaultHourCapac);
            DefaultDayCapac.Value = V0(DefaultHourCapac.Value * 8.0);
            DefaultUnitHour.Value = 0;
            if (DefaultAmount.Value != 0) DefaultDur = CPeriod(0);
            break;
        case TypeField:
            if (int k = IndexOfText(kTypeTexts, 2, text); k >= 0) Type = k;
            else Type = static_cast<int32_t>(LeadingInteger(text));
            break;
        case IsPlaceField: IsPlace = TextToBool(text) ? 1 : 0; break;
        case WeekTaskPoolField::InUse: InUse = TextToBool(text) ? 1 : 0; break;
        case WeekTaskPoolField::Buffered: Buffered = TextToBool(text) ? 1 : 0; break;
        case WorkGroupField: {
            const double old = WorkGroupCount.Value;
            parseNumber(WorkGroupCount);
            const double now = WorkGroupCount.Value;
            if (old != 0 && now != 0) {
                if (DefaultDayCapac.Value != 0) DefaultDayCapac.Value = V0(DefaultDayCapac.Value * now / old);
                if (DefaultHourCapac.Value != 0) DefaultHourCapac.Value = V0(DefaultHourCapac.Value * now / old);
            }
            break;
        }
        case WeekTaskPoolField::StartBuffer: StartBuffer = CPeriod(std::max<int64_t>(0, ParseDurationOf(*this, text, Plan.Dur))); break;
        case WeekTaskPoolField::EndBuffer: EndBuffer = CPeriod(std::max<int64_t>(0, ParseDurationOf(*this, text, Plan.Dur))); break;
        case PctBufferField: {
            CNumber n(PctBuffer.Value * 100.0);
            PctBuffer.Value = V0(n.Parse(text) / 100.0);
            break;
        }
        case WeekTaskPoolField::DefaultUnitHour:
            parseNumber(DefaultUnitHour);
            DefaultDayCapac.Value = 0;
            DefaultHourCapac.Value = 0;
            if (DefaultAmount.Value != 0) DefaultDur = CPeriod(0);
            break;
        default: return CBaseHier::SetFieldText(f, text);
    }
    return true;
}

bool CWeekTaskPool::SetFieldValue(int f, double value) {
    switch (f) {
        case HierField: OutlineNumber = Format(L"%d", static_cast<int>(value)); return true;
        case CodeField: Code = Format(L"%d", static_cast<int>(value)); return true;
        case WeekTaskPoolField::LateStart: LateStart = static_cast<TimeValue>(value); return true;
        case WeekTaskPoolField::LateFinish: LateFinish = static_cast<TimeValue>(value); return true;
        case EarlyStartField: Plan.Start = static_cast<TimeValue>(value); return true;
        case EarlyFinishField: Plan.Finish = static_cast<TimeValue>(value); return true;
        default: return true;
    }
}

bool CWeekTaskPool::SetDateValue(int f, TimeValue time) {
    switch (f) {
        case WeekTaskPoolField::LateStart: LateStart = time; break;
        case WeekTaskPoolField::LateFinish: LateFinish = time; break;
        case EarlyStartField: Plan.Start = time; break;
        case EarlyFinishField: Plan.Finish = time; break;
        default: break;
    }
    return true;
}

bool CWeekTaskPool::IsFieldEditable(int f) {
    if (f < 0) return true;
    if (In(f, 39, 76)) return false;
    if (IsPlace) return f != TasksField;
    if ((Flags & 4) != 0 || (pArray && (pArray->ArrayFlags & 4) != 0)) return false;
    if (pArray && pArray->HasFieldText(f)) return false;
    if (!In(f, 26, 76) && f != TasksField) return pArray ? pArray->IsFieldEditable(f) : true;
    return false;
}

}  // namespace lumora

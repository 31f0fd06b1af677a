// The field catalogues of targets and target items, and their texts.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/resources/Target.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "model/schedule/resources/TargetField.h"
#include "model/schedule/resources/TargetResField.h"
#include "model/schedule/resources/TargetTaskField.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr NumberedFieldSpec kTargetFields[] = {
    {9, {L"Name", 57645, nullptr, 0x10002013, 0, 255, L"Name"}},
    {10, {L"Active", 33983, nullptr, 0x10000a03, 0, 255, nullptr}},
};

constexpr NumberedFieldSpec kOwnTargetFields[] = {
    {1, {L"ID", 57671, nullptr, 0x14000206, 0, 255, L"UID"}},
    {6, {L"Created", 33, nullptr, 0x1020020a, 0, 255, L"CreateDate"}},
    {7, {L"Changed", 34, nullptr, 0x1020020a, 0, 255, nullptr}},
    {9, {nullptr, 57645, nullptr, 0x10000413, 0, 0, nullptr}},
    {10, {nullptr, 33983, nullptr, 0x10000a03, 0, 0, nullptr}},
};

constexpr NumberedFieldSpec kTaskItemFields[] = {
    {10, {L"TASK_ID", 106, nullptr, 0x54000202, 0, 255, L"TaskUID"}},
    {11, {L"TARGET_ID", 711, nullptr, 0x54000202, 0, 255, L"TgtUID"}},
    {12, {L"TgtStart", 338, nullptr, 0x1020020b, 5, 255, nullptr}},
    {13, {L"TgtFinish", 339, nullptr, 0x1040020b, 5, 255, nullptr}},
    {14, {L"TgtAmount", 297, nullptr, 0x10000207, 5, 255, nullptr}},
    {15, {L"TgtDayCapac", 298, nullptr, 0x14000207, 5, 255, nullptr}},
    {16, {L"TgtHourCapac", 299, nullptr, 0x14000207, 5, 255, nullptr}},
    {17, {L"TgtDur", 300, nullptr, 0x10001207, 5, 255, nullptr}},
    {18, {L"TgtCostAll", 301, nullptr, 0x10000226, 8, 255, nullptr}},
    {19, {L"TgtCostTask", 302, nullptr, 0x10000227, 8, 255, nullptr}},
    {20, {L"TgtCostSubTask", 303, nullptr, 0x10000226, 8, 255, nullptr}},
    {21, {L"TgtCostRes", 304, nullptr, 0x10000226, 8, 255, nullptr}},
    {32, {L"TgtIncomeAll", 305, nullptr, 0x10000226, 9, 255, nullptr}},
    {33, {L"TgtIncomeTask", 327, nullptr, 0x10000227, 9, 255, nullptr}},
    {34, {L"TgtIncomeSubTask", 328, nullptr, 0x10000226, 9, 255, nullptr}},
    {35, {L"TgtIncomeRes", 329, nullptr, 0x10000226, 9, 255, nullptr}},
    {46, {L"TgtProfit", 306, nullptr, 0x10000227, 9, 255, nullptr}},
    {47, {L"TgtUnitCost", 330, nullptr, 0x14000227, 8, 255, nullptr}},
    {48, {L"TgtHourCost", 331, nullptr, 0x14000227, 8, 255, nullptr}},
    {49, {L"TgtHour", 332, nullptr, 0x10000206, 5, 255, nullptr}},
    {50, {L"TgtUnitHour", 333, nullptr, 0x14000206, 5, 255, nullptr}},
};
// Costs 1 to 10 (22..31) and incomes 1 to 10 (36..45) have no column.
constexpr int kFirstCostType = 22, kFirstIncomeType = 36, kTypes = 10;
constexpr int kCostTypeCaption = 307, kIncomeTypeCaption = 317;

constexpr NumberedFieldSpec kResItemFields[] = {
    {10, {L"RES_ID", 107, nullptr, 0x54000202, 0, 255, L"ResUID"}},
    {11, {L"TARGET_ID", 57671, nullptr, 0x54000202, 0, 255, L"TgtUID"}},
    {12, {L"TgtPcs", 82, nullptr, 0x10000207, 5, 255, nullptr}},
    {13, {L"TgtHour", 332, nullptr, 0x10000207, 5, 255, nullptr}},
    {14, {L"TgtAmount", 297, nullptr, 0x10000207, 5, 255, nullptr}},
    {15, {L"TgtUnitHour", 333, nullptr, 0x14000207, 5, 255, nullptr}},
    {16, {L"TgtAmountPerTask", 83, nullptr, 0x14000207, 5, 255, nullptr}},
    {17, {L"TgtDur", 300, nullptr, 0x10001207, 5, 255, nullptr}},
    {18, {L"TgtCost", 301, nullptr, 0x10000227, 8, 255, nullptr}},
    {19, {L"TgtIncome", 305, nullptr, 0x10000227, 9, 255, nullptr}},
    {20, {L"TgtProfit", 306, nullptr, 0x10000227, 9, 255, nullptr}},
    {21, {L"TgtUnitCost", 330, nullptr, 0x14000227, 8, 255, nullptr}},
    {22, {L"TgtHourCost", 331, nullptr, 0x14000227, 8, 255, nullptr}},
    {23, {L"TgtStart", 338, nullptr, 0x1020020b, 5, 255, nullptr}},
    {24, {L"TgtFinish", 339, nullptr, 0x1040020b, 5, 255, nullptr}},
};

// The rules every target catalogue ends with: decimals, the shown bit and
// the master setting's bit.
void FinishTargetDef(CBaseArray& list, int field, CFieldDef* def) {
    def->Decimals = static_cast<uint8_t>(std::clamp(list.GetFieldDecimals(field), 0, 16));
    def->Flags |= FieldBit::Shown;
    if (list.GetMasterFieldSetting(field) > 0) def->Flags |= FieldBit::Switch;
    else def->Flags &= ~FieldBit::Switch;
}

template <size_t N>
void FillDef(CBaseArray& list, const NumberedFieldSpec (&rows)[N], int field, CFieldDef* def) {
    def->Reset();
    if (field >= 0 && field < BaseField::Count) {
        list.FillBaseFieldDef(field, def);
    } else if (const FieldSpec* row = FindFieldSpec(rows, field)) {
        ApplyFieldSpec(*row, def);
    }
    FinishTargetDef(list, field, def);
}

int Decimals(CBaseData& item, int field) {
    return item.pArray ? std::clamp(item.pArray->GetFieldDecimals(field), 0, 16) : 0;
}

std::wstring DateFormatOf(const CBaseData& item) {
    return item.pArray && !item.pArray->DateFormat.empty() ? item.pArray->DateFormat : std::wstring(L"%d.%m.%y");
}

void DateText(const CBaseData& item, TimeValue t, std::wstring& text) {
    text = t == 0 ? std::wstring() : TIME::Format(t, DateFormatOf(item));
}

void MoneyText(CBaseData& item, int field, double v, std::wstring& text) {
    CVexoDocBase* doc = item.pArray ? item.pArray->GetReachableDoc() : nullptr;
    CCurrency(v).Format(text, Decimals(item, field), doc ? &doc->CurrencyText : nullptr);
}

void NumberText(CBaseData& item, int field, double v, std::wstring& text) {
    CNumber(v).Format(text, Decimals(item, field));
}

void DurationText(CBaseData& item, int field, int64_t seconds, std::wstring& text) {
    CPeriod(seconds).Format(text, Decimals(item, field), item.GetDurationUnit(), item.GetCalendar());
}

// A typed duration in the item's unit and calendar.
int64_t ParseDuration(CBaseData& item, int64_t current, const std::wstring& text) {
    int unit = item.GetDurationUnit();
    int64_t seconds = current;
    CPeriod(current).Parse(seconds, text, unit, item.GetCalendar(), MaxDuration, item.GetDurationUnit());
    return CapDuration(seconds);
}

double ParseMoney(double current, const std::wstring& text) {
    CCurrency c(current);
    return c.Parse(text);
}

double ParseNumber(double current, const std::wstring& text) {
    CNumber n(current);
    return n.Parse(text);
}

TimeValue ParseDate(const CBaseData& item, const std::wstring& text) { return TIME::Parse(text, DateFormatOf(item)); }

// An item's target shows as the target's id, which is its position + 1.
void TargetIdText(const CBaseData&, int32_t position, std::wstring& text) { text = std::to_wstring(position + 1); }

// The position of the target whose id the text names; -1 for none.
int32_t TargetPositionOfId(const CBaseData& item, const std::wstring& text) {
    auto* items = dynamic_cast<const CTgtItemArray*>(item.pArray);
    if (!items || !items->Targets) return -1;
    const auto id = static_cast<int>(TextToDouble(text));
    for (int i = 0; i < items->Targets->GetSize(); ++i) {
        if (items->Targets->GetAt(i)->Id == id) return i;
    }
    return -1;
}

// The money fields of a task item: 18..21, the cost types, 32..35, the
// income types, 46..48.
template <class Block>
auto TaskMoney(Block& v, int field) -> decltype(&v.CostAll) {
    switch (field) {
        case TargetTaskField::TgtCostAll: return &v.CostAll;
        case TargetTaskField::TgtCostTask: return &v.CostTask;
        case TargetTaskField::TgtCostSubTask: return &v.CostSubTask;
        case TargetTaskField::TgtCostRes: return &v.CostRes;
        case TargetTaskField::TgtIncomeAll: return &v.IncomeAll;
        case TargetTaskField::TgtIncomeTask: return &v.IncomeTask;
        case TargetTaskField::TgtIncomeSubTask: return &v.IncomeSubTask;
        case TargetTaskField::TgtIncomeRes: return &v.IncomeRes;
        case TargetTaskField::TgtProfit: return &v.Profit;
        case TargetTaskField::TgtUnitCost: return &v.UnitCost;
        case TargetTaskField::TgtHourCost: return &v.HourCost;
        default: break;
    }
    // Reading leaves a block without types so; writing makes them.
    const auto entry = [](auto& types, int k) {
        if constexpr (std::is_const_v<Block>) return types.Data() + k;
        else return types.ForWrite(k);
    };
    if (field >= kFirstCostType && field < kFirstCostType + kTypes) return entry(v.CostType, field - kFirstCostType);
    if (field >= kFirstIncomeType && field < kFirstIncomeType + kTypes) return entry(v.IncomeType, field - kFirstIncomeType);
    return nullptr;
}

double* TaskNumber(BASECALC& v, int field) {
    switch (field) {
        case TargetTaskField::TgtAmount: return &v.Amount;
        case TargetTaskField::TgtDayCapac: return &v.DayCapac;
        case TargetTaskField::TgtHourCapac: return &v.HourCapac;
        case TargetTaskField::TgtHour: return &v.Hour;
        case TargetTaskField::TgtUnitHour: return &v.UnitHour;
        default: return nullptr;
    }
}

double* ResNumber(BASECALC_RES& v, int field) {
    switch (field) {
        case TargetResField::TgtPcs: return &v.Pcs;
        case TargetResField::TgtHour: return &v.Hour;
        case TargetResField::TgtAmount: return &v.Amount;
        case TargetResField::TgtUnitHour: return &v.UnitHour;
        case TargetResField::TgtAmountPerTask: return &v.AmountPerTask;
        default: return nullptr;
    }
}

double* ResMoney(BASECALC_RES& v, int field) {
    switch (field) {
        case TargetResField::TgtCost: return &v.Cost;
        case TargetResField::TgtIncome: return &v.Income;
        case TargetResField::TgtProfit: return &v.Profit;
        case TargetResField::TgtUnitCost: return &v.UnitCost;
        case TargetResField::TgtHourCost: return &v.HourCost;
        default: return nullptr;
    }
}

}  // namespace

// --- Catalogues ---

void CTgtArray::GetFieldDef(int field, CFieldDef* def) {
    if (def) FillDef(*this, kTargetFields, field, def);
}

void CTaskTgtArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    FillDef(*this, kTaskItemFields, field, def);
    for (auto [first, caption] : {std::pair{kFirstCostType, kCostTypeCaption}, std::pair{kFirstIncomeType, kIncomeTypeCaption}}) {
        if (field < first || field >= first + kTypes) continue;
        def->CaptionId = caption + field - first;
        def->Flags = (def->Flags & (FieldBit::Shown | FieldBit::Switch)) | 0x10000227;
        def->Group = first == kFirstCostType ? 8 : 9;
    }
}

void CResTgtArray::GetFieldDef(int field, CFieldDef* def) {
    if (def) FillDef(*this, kResItemFields, field, def);
}

void CTgtInfo::GetOwnFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    if (const FieldSpec* row = FindFieldSpec(kOwnTargetFields, field)) {
        ApplyFieldSpec(*row, def);
    } else if (field >= 0 && field <= 8) {
        def->CaptionId = 1;
        def->Flags = 0;
    }
}

// --- Texts of a target ---

int CTgtInfo::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case BaseField::Created:
        case BaseField::Changed:
            if (pArray) text = TIME::Format(field == BaseField::Created ? Created : Changed, DateFormatOf(*this));
            return 1;
        case TargetField::Name: text = Name; return 1;
        case TargetField::Active: text = BoolToText(Active); return 1;
        default: return CBaseData::GetFieldText(field, text);
    }
}

bool CTgtInfo::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case TargetField::Name: Name = text; return true;
        // The language's yes and no words, as the field shows them.
        case TargetField::Active: Active = TextToBool(text); return true;
        default: return CBaseData::SetFieldText(field, text);
    }
}

// --- Texts of the items ---

int CTaskTgtItem::GetFieldText(int field, std::wstring& text) {
    text.clear();
    if (field == 10) {
        text = std::to_wstring(TaskId);
    } else if (field == 11) {
        TargetIdText(*this, Target, text);
    } else if (field == 12 || field == 13) {
        DateText(*this, field == 12 ? Values.Start : Values.Finish, text);
    } else if (field == 17) {
        DurationText(*this, field, Values.Dur, text);
    } else if (double* n = TaskNumber(Values, field)) {
        NumberText(*this, field, *n, text);
    } else if (const double* m = TaskMoney(std::as_const(Values), field)) {
        MoneyText(*this, field, *m, text);
    } else {
        return CBaseData::GetFieldText(field, text);
    }
    return 1;
}

bool CTaskTgtItem::SetFieldText(int field, std::wstring& text) {
    if (field == 10) {
        TaskId = static_cast<int32_t>(TextToDouble(text));
    } else if (field == 11) {
        Target = TargetPositionOfId(*this, text);
    } else if (field == 12 || field == 13) {
        (field == 12 ? Values.Start : Values.Finish) = ParseDate(*this, text);
    } else if (field == 17) {
        Values.Dur = ParseDuration(*this, Values.Dur, text);
    } else if (field == 49 || field == 50) {
        double& n = field == 49 ? Values.Hour : Values.UnitHour;
        n = ParseNumber(n, text);
    } else if (double* m = TaskMoney(Values, field); m && field != 46 && field != 48) {
        *m = ParseMoney(*m, text);
    } else {
        return CBaseData::SetFieldText(field, text);
    }
    return true;
}

int CResTgtItem::GetFieldText(int field, std::wstring& text) {
    text.clear();
    if (field == 10) {
        text = std::to_wstring(ResId);
    } else if (field == 11) {
        TargetIdText(*this, Target, text);
    } else if (field == 23 || field == 24) {
        DateText(*this, field == 23 ? Values.Start : Values.Finish, text);
    } else if (field == 17) {
        DurationText(*this, field, Values.Dur, text);
    } else if (double* n = ResNumber(Values, field)) {
        NumberText(*this, field, *n, text);
    } else if (double* m = ResMoney(Values, field)) {
        MoneyText(*this, field, *m, text);
    } else {
        return CBaseData::GetFieldText(field, text);
    }
    return 1;
}

bool CResTgtItem::SetFieldText(int field, std::wstring& text) {
    if (field == 10) {
        ResId = static_cast<int32_t>(TextToDouble(text));
    } else if (field == 11) {
        Target = TargetPositionOfId(*this, text);
    } else if (field == 23 || field == 24) {
        (field == 23 ? Values.Start : Values.Finish) = ParseDate(*this, text);
    } else if (field == 17) {
        Values.Dur = ParseDuration(*this, Values.Dur, text);
    } else if (double* n = ResNumber(Values, field)) {
        *n = ParseNumber(*n, text);
    } else if (double* m = ResMoney(Values, field)) {
        *m = ParseMoney(*m, text);
    } else {
        return CBaseData::SetFieldText(field, text);
    }
    return true;
}

}  // namespace lumora

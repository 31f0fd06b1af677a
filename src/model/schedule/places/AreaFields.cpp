// The area list's field catalogue: 386 area fields. The four value blocks
// share one layout of 39 positions; the user texts, numbers, flags and extra
// dates are numbered families; every other field has a row of its own.
#include <algorithm>

#include "model/schedule/places/Area.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/core/Globals.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kBlockSize = 39;
constexpr int kBlockFirst[4] = {47, 86, 125, 164};
constexpr int kDateGroup[4] = {3, 6, 7, 5};
constexpr int kQuantityGroup[4] = {4, 6, 7, 5};

enum class G : uint8_t { Dates, Quantities, Costs, Incomes };

struct BlockRow {
    int captions[4];        // plan, actual, remaining, target
    CFieldDefBits flags[4];  // per block
    G group;
    const wchar_t* name;  // after the block prefix; null for none
};

#define SAME(f) {f, f, f, f}
constexpr BlockRow kBlock[kBlockSize] = {
    {{178, 334, 336, 338}, SAME(0x1020020b), G::Dates, L"Start"},
    {{179, 335, 337, 339}, SAME(0x1040020b), G::Dates, L"Finish"},
    {{180, 223, 260, 297}, {0x10100207, 0x10100207, 0x10000207, 0x10000207}, G::Quantities, L"Amount"},
    {{181, 224, 261, 298}, SAME(0x14000207), G::Quantities, L"DayCapac"},
    {{182, 225, 262, 299}, SAME(0x14000207), G::Quantities, L"HourCapac"},
    {{183, 226, 263, 300}, SAME(0x10001207), G::Quantities, L"Dur"},
    {{184, 227, 264, 301}, SAME(0x10000226), G::Costs, L"CostAll"},
    {{185, 228, 265, 302}, {0x10000227, 0x10100227, 0x10000227, 0x10000227}, G::Costs, L"CostTask"},
    {{186, 229, 266, 303}, SAME(0x10000226), G::Costs, L"CostSubTask"},
    {{187, 230, 267, 304}, SAME(0x10000226), G::Costs, L"CostRes"},
    {{196, 233, 270, 307}, SAME(0x10000227), G::Costs, nullptr},
    {{197, 234, 271, 308}, SAME(0x10000227), G::Costs, nullptr},
    {{198, 235, 272, 309}, SAME(0x10000227), G::Costs, nullptr},
    {{199, 236, 273, 310}, SAME(0x10000227), G::Costs, nullptr},
    {{200, 237, 274, 311}, SAME(0x10000227), G::Costs, nullptr},
    {{201, 238, 275, 312}, SAME(0x10000227), G::Costs, nullptr},
    {{202, 239, 276, 313}, SAME(0x10000227), G::Costs, nullptr},
    {{203, 240, 277, 314}, SAME(0x10000227), G::Costs, nullptr},
    {{204, 241, 278, 315}, SAME(0x10000227), G::Costs, nullptr},
    {{205, 242, 279, 316}, SAME(0x10000227), G::Costs, nullptr},
    {{188, 231, 268, 305}, SAME(0x10000226), G::Incomes, L"IncomeAll"},
    {{216, 253, 290, 327}, SAME(0x10000227), G::Incomes, L"IncomeTask"},
    {{217, 254, 291, 328}, SAME(0x10000226), G::Incomes, L"IncomeSubTask"},
    {{218, 255, 292, 329}, SAME(0x10000226), G::Incomes, L"IncomeRes"},
    {{206, 243, 280, 317}, SAME(0x10000227), G::Incomes, nullptr},
    {{207, 244, 281, 318}, SAME(0x10000227), G::Incomes, nullptr},
    {{208, 245, 282, 319}, SAME(0x10000227), G::Incomes, nullptr},
    {{209, 246, 283, 320}, SAME(0x10000227), G::Incomes, nullptr},
    {{210, 247, 284, 321}, SAME(0x10000227), G::Incomes, nullptr},
    {{211, 248, 285, 322}, SAME(0x10000227), G::Incomes, nullptr},
    {{212, 249, 286, 323}, SAME(0x10000227), G::Incomes, nullptr},
    {{213, 250, 287, 324}, SAME(0x10000227), G::Incomes, nullptr},
    {{214, 251, 288, 325}, SAME(0x10000227), G::Incomes, nullptr},
    {{215, 252, 289, 326}, SAME(0x10000227), G::Incomes, nullptr},
    {{189, 232, 269, 306}, SAME(0x10000226), G::Incomes, L"Profit"},
    {{219, 256, 293, 330}, SAME(0x14000227), G::Costs, L"UnitCost"},
    {{220, 257, 294, 331}, SAME(0x14000227), G::Costs, L"HourCost"},
    {{221, 258, 295, 332}, {0x10000206, 0x10100206, 0x10000206, 0x10000206}, G::Quantities, L"Hour"},
    {{222, 259, 296, 333}, SAME(0x14000206), G::Quantities, L"UnitHour"},
};
#undef SAME

// Project-XML names, column names and roles of single block fields.
struct BlockExtra {
    int field;
    const wchar_t* xmlName;
    const wchar_t* dbName;
    int role;
};
constexpr BlockExtra kBlockExtras[] = {
    {47, L"EarlyStart", nullptr, 1}, {48, L"EarlyFinish", nullptr, 2},  {52, L"Duration", nullptr, 0},
    {54, L"FixedCost", nullptr, 0},  {86, L"ActualStart", L"Begin", 1}, {87, L"ActualFinish", L"End", 3},
    {91, L"ActualDuration", nullptr, 0},
};

struct AreaFieldRow {
    int id;
    const wchar_t* exportName;
    int captionId;
    CFieldDefBits flags;
    int group;
    int width;
    const wchar_t* xmlName;
    const wchar_t* dbName;
    int role;
};

constexpr AreaFieldRow kRows[] = {
    {1, L"ID", 57671, 0x24000206, 0, 255, L"UID", nullptr, 0},
    {9, L"UniqueID", 62, 0x10000013, 0, 32, nullptr, L"ID", 0},
    {10, L"Hier", 63, 0x10004112, 0, 32, L"OutlineNumber", nullptr, 0},
    {11, L"IsMaster", 64, 0x30000a02, 0, 255, nullptr, nullptr, 0},
    {12, L"HierLevel", 65, 0x4000006, 0, 255, L"OutlineLevel", nullptr, 0},
    {13, L"Code", 66, 0x10000413, 0, 255, nullptr, L"Code", 0},
    {14, L"Name", 57645, 0x210002113ULL, 0, 4095, L"Name", L"Name", 0},
    {15, L"Unit", 435, 0x10000013, 4, 16, nullptr, nullptr, 0},
    {16, L"TaskMemo", 436, 0x10000013, 0, 255, L"Notes", nullptr, 0},
    {17, L"Bar", 437, 0x10040503, 2, 99, nullptr, nullptr, 0},
    {18, L"Font", 38, 0x10020503, 2, 50, nullptr, nullptr, 0},
    {19, L"Line", 438, 0x10080503, 2, 31, nullptr, nullptr, 0},
    {20, L"ALAP", 69, 0x50000413, 3, 6, nullptr, nullptr, 0},
    {21, L"Schedule", 70, 0x50000413, 3, 16, nullptr, nullptr, 0},
    {22, L"SumAmounts", 34032, 0x20000000, 4, 255, nullptr, nullptr, 0},
    {23, L"Place", 71, 0x50000413, 1, 255, L"Place", L"LocationID", 1},
    {24, L"Predecessors", 72, 0x90000012, 3, 255, nullptr, nullptr, 0},
    {25, L"Successors", 73, 0x90000012, 3, 255, nullptr, nullptr, 0},
    {26, L"CommCost", 74, 0x10000227, 8, 255, nullptr, nullptr, 0},
    {27, L"TaskCurrency", 75, 0x10000413, 8, 8, nullptr, nullptr, 0},
    {28, L"LateStart", 155, 0x1020020b, 3, 255, L"LateStart", nullptr, 0},
    {29, L"LateFinish", 156, 0x1040020b, 3, 255, L"LateFinish", nullptr, 0},
    {30, L"MustStart", 157, 0x1020020b, 3, 255, nullptr, L"Begin", 0},
    {31, L"MustFinish", 158, 0x1040020b, 3, 255, nullptr, L"End", 0},
    {32, L"StartNoEarlier", 159, 0x1020020b, 3, 255, nullptr, nullptr, 0},
    {33, L"StartNoLater", 160, 0x1020020b, 3, 255, nullptr, nullptr, 0},
    {34, L"FinishNoEarlier", 161, 0x1040020b, 3, 255, nullptr, nullptr, 0},
    {35, L"FinishNoLater", 162, 0x1040020b, 3, 255, nullptr, nullptr, 0},
    {36, L"StartAlarm", 163, 0x1020020b, 3, 255, nullptr, nullptr, 0},
    {37, L"FinishAlarm", 164, 0x1040020b, 3, 255, nullptr, nullptr, 0},
    {38, L"FreeFloat", 165, 0x1206, 3, 255, nullptr, nullptr, 0},
    {39, L"TotalFloat", 166, 0x1206, 3, 255, nullptr, nullptr, 0},
    {40, L"ActDurPct", 171, 0x14008207, 6, 255, L"PercentComplete", L"CompletionRate", 0},
    {41, L"ActCostPct", 172, 0x10008207, 6, 255, nullptr, nullptr, 0},
    {42, L"ActIncomePct", 173, 0x14008207, 6, 255, nullptr, nullptr, 0},
    {43, L"ActProfitPct", 174, 0x14008206, 6, 255, nullptr, nullptr, 0},
    {44, L"ActHourPct", 175, 0x14008207, 6, 255, nullptr, nullptr, 0},
    {45, L"ActAmountPct", 176, 0x14008207, 6, 255, nullptr, nullptr, 0},
    {46, L"CommCostPct", 177, 0x14008207, 8, 255, nullptr, nullptr, 0},
    {327, L"ActMoment", 387, 0x1040020b, 6, 255, nullptr, nullptr, 2},
    {328, L"Symbol", 491, 0x11000503, 2, 31, nullptr, nullptr, 0},
    {330, L"Place1", 551, 0x10000012, 1, 255, nullptr, nullptr, 2},
    {331, L"Place2", 552, 0x10000012, 1, 255, nullptr, nullptr, 3},
    {332, L"Place3", 553, 0x10000012, 1, 255, nullptr, nullptr, 4},
    {333, L"PlaceName1", 560, 0x12, 1, 255, nullptr, nullptr, 5},
    {334, L"PlaceName2", 561, 0x12, 1, 255, nullptr, nullptr, 6},
    {335, L"PlaceName3", 562, 0x12, 1, 255, nullptr, nullptr, 7},
    {336, L"BarText", 564, 0x10000a03, 2, 16, nullptr, nullptr, 0},
    {337, L"PlaceText", 563, 0x10000a03, 2, 16, nullptr, nullptr, 0},
    {338, L"MapData", 788, 0x10000013, 0, 255, nullptr, nullptr, 0},
    {339, L"Address1", 789, 0x10000013, 0, 255, nullptr, nullptr, 0},
    {340, L"Address2", 790, 0x10000013, 0, 255, nullptr, nullptr, 0},
    {341, L"Master", 792, 0x10000012, 0, 255, nullptr, nullptr, 0},
    {342, L"Level1", 793, 0x10000012, 0, 255, nullptr, nullptr, 0},
    {343, L"Level2", 794, 0x10000012, 0, 255, nullptr, nullptr, 0},
    {344, L"Level3", 795, 0x10000012, 0, 255, nullptr, nullptr, 0},
    {345, L"Level4", 796, 0x10000012, 0, 255, nullptr, nullptr, 0},
    {346, L"Level5", 797, 0x10000012, 0, 255, nullptr, nullptr, 0},
    {347, L"ActTaskCostPct", 33995, 0x34008207, 6, 255, nullptr, nullptr, 0},
    {348, L"ActTaskIncomePct", 33996, 0x34008207, 6, 255, nullptr, nullptr, 0},
    {349, L"StartVariance", 33997, 0x20001204, 4, 255, L"StartVariance", nullptr, 0},
    {350, L"FinishVariance", 33998, 0x20001204, 4, 255, L"FinishVariance", nullptr, 0},
    {351, L"AmountVariance", 34002, 0x20000204, 4, 255, L"AmountVariance", nullptr, 0},
    {352, L"DurVariance", 34003, 0x20001204, 4, 255, L"DurVariance", nullptr, 0},
    {353, L"CostVariance", 34000, 0x20000224, 8, 255, L"CostVariance", nullptr, 0},
    {354, L"IncomeVariance", 34001, 0x20000224, 9, 255, L"IncomeVariance", nullptr, 0},
    {355, L"ProfitVariance", 34004, 0x20000224, 9, 255, L"ProfitVariance", nullptr, 0},
    {356, L"HourVariance", 33999, 0x20000204, 4, 255, L"WorkVariance", nullptr, 0},
    {357, L"DirectUnitCost", 872, 0x10000227, 8, 255, nullptr, nullptr, 0},
    {378, L"Place4", 34037, 0x10000012, 1, 255, nullptr, nullptr, 5},
    {379, L"Place5", 34038, 0x10000012, 1, 255, nullptr, nullptr, 6},
    {380, L"Place6", 34039, 0x10000012, 1, 255, nullptr, nullptr, 7},
    {381, L"PlaceName4", 34040, 0x12, 1, 255, nullptr, nullptr, 11},
    {382, L"PlaceName5", 34041, 0x12, 1, 255, nullptr, nullptr, 12},
    {383, L"PlaceName6", 34042, 0x12, 1, 255, nullptr, nullptr, 13},
    {384, L"Finished", 34124, 0xb0000a03, 6, 255, nullptr, nullptr, 0},
    {385, L"RATU", -1, 0x10000412, 0, 255, nullptr, L"RATU", 0},
};

const AreaFieldRow* RowOf(int field) {
    static const std::vector<const AreaFieldRow*> byId = [] {
        std::vector<const AreaFieldRow*> v(CArea::kFieldCount, nullptr);
        for (const AreaFieldRow& r : kRows) v[static_cast<size_t>(r.id)] = &r;
        return v;
    }();
    return field >= 0 && field < CArea::kFieldCount ? byId[static_cast<size_t>(field)] : nullptr;
}

void FillBlockField(int block, int position, int field, CFieldDef* def) {
    static const wchar_t* const kPrefix[4] = {L"Plan", L"Act", nullptr, L"Tgt"};
    const BlockRow& row = kBlock[position];
    def->CaptionId = row.captions[block];
    def->Flags = row.flags[block];
    switch (row.group) {
        case G::Dates: def->Group = kDateGroup[block]; break;
        case G::Quantities: def->Group = kQuantityGroup[block]; break;
        case G::Costs: def->Group = 8; break;
        case G::Incomes: def->Group = 9; break;
    }
    if (!row.name || !kPrefix[block]) return;
    if (position <= 1 && block == 0) def->CodeName = position == 0 ? L"EarlyStart" : L"EarlyFinish";
    else def->CodeName = std::wstring(kPrefix[block]) + row.name;
    def->TextLength = 255;
    for (const BlockExtra& e : kBlockExtras) {
        if (e.field != field) continue;
        if (e.xmlName) def->ProjectXmlName = e.xmlName;
        if (e.dbName) def->ModelExchangeName = e.dbName;
        def->Position = e.role;
    }
}

}  // namespace

void CAreaArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (field == 0 || (field >= 2 && field < BaseField::Count)) {
        CBaseArray::GetFieldDef(field, def);
        return;
    }
    def->Reset();
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field) & 0xFF, 0, 16));
    if (field >= 203 && field <= 232) {
        const auto* list = ValueListCount > 0 ? GetValueList(field - 203) : nullptr;
        FillUserTextField(def, field - 202, list && !list->empty());
    } else if (field >= 233 && field <= 262) {
        FillUserNumberField(def, field - 232);
    } else if (field >= 263 && field <= 326) {
        FillUserFlagField(def, field - 262, 0x90000a03);
    } else if (field >= 358 && field <= 377) {
        const bool start = field <= 367;
        FillUserDateField(def, start ? field - 357 : field - 367, start);
    } else if (field >= kBlockFirst[0] && field < kBlockFirst[3] + kBlockSize) {
        const int block = (field - kBlockFirst[0]) / kBlockSize;
        FillBlockField(block, field - kBlockFirst[block], field, def);
    } else if (const AreaFieldRow* r = RowOf(field)) {
        def->CodeName = r->exportName;
        def->CaptionId = r->captionId;
        if (r->captionId < 0) def->Caption = r->exportName;
        def->Flags = r->flags;
        def->Group = r->group;
        def->TextLength = r->width;
        if (r->xmlName) def->ProjectXmlName = r->xmlName;
        if (r->dbName) def->ModelExchangeName = r->dbName;
        def->Position = r->role;
    }
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    if (!FormulasOff && HasFieldText(field)) {
        def->Group = 13;
        def->Flags = ((def->Flags & 0xFFFFFFFFULL) & 0xfffff7faULL) | FieldBit::Number;
    }
    if (field >= 0) {
        const int master = GetMasterFieldSetting(field);
        if (master > 0) def->Flags |= FieldBit::Switch;
        else if (master == 0) def->Flags &= ~FieldBit::Switch;
    }
    if (field >= 0 && field < CArea::kFieldCount && !FieldInts1.empty()) {
        if (static_cast<size_t>(field) >= FieldInts1.size() || static_cast<size_t>(field) >= FieldInts2.size())
            throw CInvalidArgException("no per-field integers of the area field");
        def->FieldInt1 = FieldInts1[static_cast<size_t>(field)];
        def->FieldInt2 = FieldInts2[static_cast<size_t>(field)];
    }
}

}  // namespace lumora

// The place list's field catalogue: 371 place fields. The four value blocks
// share one layout of 39 positions; the user texts, numbers and flags are
// numbered families; every other field has a row of its own.
#include <algorithm>

#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/PlaceArray.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kBlockSize = 39;
constexpr int kBlockFirst[4] = {49, 88, 127, 166};
// The group of the dates and of the quantities of each block: plan, actual,
// remaining, target.
constexpr int kDateGroup[4] = {3, 6, 7, 5};
constexpr int kQuantityGroup[4] = {4, 6, 7, 5};

enum class BlockGroup : uint8_t { Dates, Quantities, Costs, Incomes };

struct BlockRow {
    int captions[4];  // plan, actual, remaining, target
    CFieldDefBits flags;
    BlockGroup group;
    const wchar_t* name;  // the part after the block prefix; null for none
};

// One row per block position; the cost and income types (10 to 19, 24 to
// 33) are filled from their first caption below.
constexpr BlockRow kBlock[kBlockSize] = {
    {{178, 334, 336, 338}, 0x1020020a, BlockGroup::Dates, L"Start"},
    {{179, 335, 337, 339}, 0x1040020a, BlockGroup::Dates, L"Finish"},
    {{180, 223, 260, 297}, 0x10000206, BlockGroup::Quantities, L"Amount"},
    {{181, 224, 261, 298}, 0x10000206, BlockGroup::Quantities, L"DayCapac"},
    {{182, 225, 262, 299}, 0x10000206, BlockGroup::Quantities, L"HourCapac"},
    {{183, 226, 263, 300}, 0x10001206, BlockGroup::Quantities, L"Dur"},
    {{184, 227, 264, 301}, 0x10000266, BlockGroup::Costs, L"CostAll"},
    {{185, 228, 265, 302}, 0x10000226, BlockGroup::Costs, L"CostTask"},
    {{186, 229, 266, 303}, 0x10000266, BlockGroup::Costs, L"CostSUBPLACE"},
    {{187, 230, 267, 304}, 0x10000226, BlockGroup::Costs, L"CostRes"},
    {{196, 233, 270, 307}, 0x10000266, BlockGroup::Costs, nullptr},
    {{197, 234, 271, 308}, 0x10000266, BlockGroup::Costs, nullptr},
    {{198, 235, 272, 309}, 0x10000266, BlockGroup::Costs, nullptr},
    {{199, 236, 273, 310}, 0x10000266, BlockGroup::Costs, nullptr},
    {{200, 237, 274, 311}, 0x10000266, BlockGroup::Costs, nullptr},
    {{201, 238, 275, 312}, 0x10000266, BlockGroup::Costs, nullptr},
    {{202, 239, 276, 313}, 0x10000266, BlockGroup::Costs, nullptr},
    {{203, 240, 277, 314}, 0x10000266, BlockGroup::Costs, nullptr},
    {{204, 241, 278, 315}, 0x10000266, BlockGroup::Costs, nullptr},
    {{205, 242, 279, 316}, 0x10000266, BlockGroup::Costs, nullptr},
    {{188, 231, 268, 305}, 0x10000266, BlockGroup::Incomes, L"IncomeAll"},
    {{216, 253, 290, 327}, 0x10000226, BlockGroup::Incomes, L"IncomeTask"},
    {{217, 254, 291, 328}, 0x10000266, BlockGroup::Incomes, L"IncomeSUBPLACE"},
    {{218, 255, 292, 329}, 0x10000226, BlockGroup::Incomes, L"IncomeRes"},
    {{206, 243, 280, 317}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{207, 244, 281, 318}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{208, 245, 282, 319}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{209, 246, 283, 320}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{210, 247, 284, 321}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{211, 248, 285, 322}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{212, 249, 286, 323}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{213, 250, 287, 324}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{214, 251, 288, 325}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{215, 252, 289, 326}, 0x10000266, BlockGroup::Incomes, nullptr},
    {{189, 232, 269, 306}, 0x10000226, BlockGroup::Incomes, L"Profit"},
    {{219, 256, 293, 330}, 0x10000226, BlockGroup::Costs, L"UnitCost"},
    {{220, 257, 294, 331}, 0x10000226, BlockGroup::Costs, L"HourCost"},
    {{221, 258, 295, 332}, 0x10000246, BlockGroup::Quantities, L"Hour"},
    {{222, 259, 296, 333}, 0x10000206, BlockGroup::Quantities, L"UnitHour"},
};

struct PlaceFieldRow {
    int id;
    const wchar_t* exportName;
    int captionId;
    CFieldDefBits flags;
    int group;
    int width;
    const wchar_t* xmlName;
    const wchar_t* dbName;
};

// The fields outside the blocks and families. Fields 21 and 334 have no row.
constexpr PlaceFieldRow kRows[] = {
    {1, L"ID", 57671, 0x24000206, 0, 255, L"UID", nullptr},
    {9, L"UniqueID", 62, 0x10000013, 0, 32, nullptr, L"ID"},
    {10, L"Hier", 63, 0x12004112, 0, 32, nullptr, nullptr},
    {11, L"IsMaster", 64, 0x30000a02, 0, 255, nullptr, nullptr},
    {12, L"HierLevel", 65, 0x6, 0, 255, nullptr, nullptr},
    {13, L"Code", 66, 0x10000013, 0, 255, L"Code", nullptr},
    {14, L"Name", 57645, 0x12002013, 0, 255, L"Name", L"Name"},
    {15, L"Unit", 435, 0x10000013, 4, 16, nullptr, nullptr},
    {16, L"PlaceMemo", 436, 0x10000013, 0, 255, nullptr, nullptr},
    {17, L"Bar", 437, 0x10040503, 2, 99, nullptr, nullptr},
    {18, L"Font", 38, 0x10020503, 2, 50, nullptr, nullptr},
    {19, L"Line", 438, 0x10080503, 2, 31, nullptr, nullptr},
    {20, L"BarType", 439, 0x10000413, 2, 16, nullptr, nullptr},
    {22, L"ALAP", 69, 0x10000412, 3, 4, nullptr, nullptr},
    {23, L"Schedule", 70, 0x10000412, 3, 255, nullptr, nullptr},
    {24, L"Extent", 34022, 0x10000207, 4, 255, nullptr, nullptr},
    {25, L"Place", 71, 0x10000413, 1, 255, nullptr, nullptr},
    {26, L"Place1", 551, 0x12000112, 1, 255, nullptr, nullptr},
    {27, L"Place2", 552, 0x12000112, 1, 255, nullptr, nullptr},
    {28, L"Place3", 553, 0x12000112, 1, 255, nullptr, nullptr},
    {29, L"CommCost", 74, 0x10000226, 8, 255, nullptr, nullptr},
    {30, L"LateStart", 155, 0x1020020a, 3, 255, nullptr, nullptr},
    {31, L"LateFinish", 156, 0x1040020a, 3, 255, nullptr, nullptr},
    {32, L"MustStart", 157, 0x1020020b, 3, 255, nullptr, nullptr},
    {33, L"MustFinish", 158, 0x1040020b, 3, 255, nullptr, nullptr},
    {34, L"StartNoEarlier", 159, 0x1020020b, 3, 255, nullptr, nullptr},
    {35, L"StartNoLater", 160, 0x1020020b, 3, 255, nullptr, nullptr},
    {36, L"FinishNoEarlier", 161, 0x1040020b, 3, 255, nullptr, nullptr},
    {37, L"FinishNoLater", 162, 0x1040020b, 3, 255, nullptr, nullptr},
    {38, L"StartAlarm", 163, 0x1020020a, 3, 255, nullptr, nullptr},
    {39, L"FinishAlarm", 164, 0x1040020a, 3, 255, nullptr, nullptr},
    {40, L"Place4", 34037, 0x12000112, 1, 255, nullptr, nullptr},
    {41, L"Place5", 34038, 0x12000112, 1, 255, nullptr, nullptr},
    {42, L"ActDurPct", 171, 0x10008206, 6, 255, nullptr, nullptr},
    {43, L"ActCostPct", 172, 0x10008206, 6, 255, nullptr, nullptr},
    {44, L"ActIncomePct", 173, 0x10008206, 6, 255, nullptr, nullptr},
    {45, L"ActProfitPct", 174, 0x10008206, 6, 255, nullptr, nullptr},
    {46, L"ActHourPct", 175, 0x10008206, 6, 255, nullptr, nullptr},
    {47, L"ActAmountPct", 176, 0x10008206, 6, 255, nullptr, nullptr},
    {48, L"CommCostPct", 177, 0x10008206, 8, 255, nullptr, nullptr},
    {329, L"ActMoment", 387, 0x1040020a, 6, 255, nullptr, nullptr},
    {330, L"Place6", 34039, 0x12000112, 1, 255, nullptr, nullptr},
    {331, L"MapData", 788, 0x10000013, 0, 255, nullptr, nullptr},
    {332, L"Address1", 789, 0x10000013, 0, 255, nullptr, nullptr},
    {333, L"Address2", 790, 0x10000013, 0, 255, nullptr, nullptr},
    {335, L"StartPos", 34333, 0x10000207, 4, 255, nullptr, nullptr},
    {336, L"EndPos", 34334, 0x10000207, 4, 255, nullptr, nullptr},
    {337, L"PoleStep", 34335, 0x10000207, 4, 255, nullptr, nullptr},
    {338, L"StartPole", 34603, 0x0, 4, 255, nullptr, nullptr},
    {339, L"EndPole", 34604, 0x0, 4, 255, nullptr, nullptr},
    {340, L"Tasks", 770, 0x6, 0, 255, nullptr, nullptr},
};

const PlaceFieldRow* RowOf(int field) {
    static const std::vector<const PlaceFieldRow*> byId = [] {
        std::vector<const PlaceFieldRow*> v(CPlaceArray::kFieldCount, nullptr);
        for (const PlaceFieldRow& r : kRows) v[static_cast<size_t>(r.id)] = &r;
        return v;
    }();
    return field >= 0 && field < CPlaceArray::kFieldCount ? byId[static_cast<size_t>(field)] : nullptr;
}

void FillBlockField(int block, int position, CFieldDef* def) {
    static const wchar_t* const kPrefix[4] = {L"Plan", L"Act", nullptr, L"Tgt"};
    const BlockRow& row = kBlock[position];
    def->CaptionId = row.captions[block];
    def->Flags = row.flags;
    // The last income type of the plan block is not rolled up.
    if (block == 0 && position == 33) def->Flags = 0x10000226;
    switch (row.group) {
        case BlockGroup::Dates: def->Group = kDateGroup[block]; break;
        case BlockGroup::Quantities: def->Group = kQuantityGroup[block]; break;
        case BlockGroup::Costs: def->Group = 8; break;
        case BlockGroup::Incomes: def->Group = 9; break;
    }
    if (!row.name || !kPrefix[block]) return;
    if (position <= 1) {
        def->CodeName = block == 0 ? std::wstring(position == 0 ? L"EarlyStart" : L"EarlyFinish")
                                   : std::wstring(kPrefix[block]) + row.name;
    } else {
        def->CodeName = std::wstring(kPrefix[block]) + row.name;
    }
    def->TextLength = 255;
}

}  // namespace

void CPlaceArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (field == 0 || (field >= 2 && field < BaseField::Count)) {
        CBaseArray::GetFieldDef(field, def);
        return;
    }
    def->Reset();
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field) & 0xFF, 0, 16));
    if (field >= 205 && field <= 234) {
        def->Caption = Format(LoadResString(59), field - 204);
        def->CodeName = Format(L"Text%d", field - 204);
        def->Flags = 0x10800413;
        def->Group = 11;
        def->TextLength = 255;
    } else if ((field >= 235 && field <= 264) || (field >= 341 && field <= 370)) {
        const int n = field <= 264 ? field - 234 : field - 310;
        def->Caption = Format(LoadResString(60), n);
        def->CodeName = Format(L"Number%d", n);
        def->Flags = 0x1010000246ULL;
        def->Group = 12;
        def->TextLength = 255;
    } else if (field >= 265 && field <= 328) {
        def->Caption = Format(LoadResString(61), field - 264);
        def->CodeName = Format(L"Bool%d", field - 264);
        def->Flags = 0x90000a03;
        def->Group = 14;
        def->TextLength = 255;
    } else if (field >= kBlockFirst[0] && field < kBlockFirst[3] + kBlockSize) {
        const int block = (field - kBlockFirst[0]) / kBlockSize;
        FillBlockField(block, field - kBlockFirst[block], def);
    } else if (const PlaceFieldRow* r = RowOf(field)) {
        def->CodeName = r->exportName;
        def->CaptionId = r->captionId;
        def->Flags = r->flags;
        def->Group = r->group;
        def->TextLength = r->width;
        if (r->xmlName) def->ProjectXmlName = r->xmlName;
        if (r->dbName) def->ModelExchangeName = r->dbName;
    }
    // The last step, for every field of the catalogue.
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && doc->IsWriteProtected()) def->Flags = (def->Flags & 0xFFFFFFFFULL) & ~FieldBit::Editable;
    if (!FormulasOff && HasFieldText(field)) {
        def->Group = 13;
        def->Flags = ((def->Flags & 0xFFFFFFFFULL) & 0xfffff7faULL) | FieldBit::Number;
    }
    if (field >= 0 && field < kFieldCount) {
        if (static_cast<size_t>(field) >= Descriptions.size() && !Descriptions.empty())
            throw CInvalidArgException("no description of the place field");
        if (static_cast<size_t>(field) < Descriptions.size()) def->Description = Descriptions[static_cast<size_t>(field)];
    }
    const int master = GetMasterFieldSetting(field);
    if (master > 0) def->Flags |= FieldBit::Switch;
    else if (master == 0) def->Flags &= ~FieldBit::Switch;
}

}  // namespace lumora

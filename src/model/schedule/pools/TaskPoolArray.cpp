#include "model/schedule/pools/TaskPoolArray.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "model/schedule/project/DocumentBase.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CTaskPoolArray, CHierArray)

namespace {

// One row of the task pool catalogue.
struct PoolField {
    const wchar_t* name = nullptr;     // the export name, or its format in a numbered family
    int captionId = -1;                // the caption string, or its format in a numbered family
    const wchar_t* caption = nullptr;  // a literal caption
    CFieldDefBits flags = 0;
    int group = 0;
    int width = 255;
    const wchar_t* columnName = nullptr;  // database column name or second name
    int familyNumber = 0;                 // the running number of a numbered family, 0 for others
};

struct Range {
    int from, to;
};

using Catalogue = std::array<PoolField, CTaskPoolArray::kFieldCount>;

// Sets `value` through `set` on every field of the ranges.
template <class F>
void ForRanges(std::initializer_list<Range> ranges, F set) {
    for (const Range& r : ranges) {
        for (int f = r.from; f <= r.to; ++f) set(f);
    }
}

Catalogue BuildCatalogue() {
    Catalogue c{};
    auto at = [&c](int f) -> PoolField& { return c[static_cast<size_t>(f)]; };

    // Export names.
    static const std::pair<int, const wchar_t*> kNames[] = {
        {9, L"UniqueId"},          {10, L"Hier"},
        {11, L"IsMaster"},         {12, L"SumAmounts"},
        {13, L"TaskPoolLevel"},    {14, L"Code"},
        {15, L"Name"},             {16, L"Unit"},
        {17, L"TaskMemo"},         {18, L"Bar"},
        {19, L"Font"},             {20, L"Line"},
        {21, L"BarType"},          {23, L"Resources"},
        {24, L"ALAP"},             {26, L"LateStart"},
        {27, L"LateFinish"},       {28, L"MustStart"},
        {29, L"MustFinish"},       {30, L"StartNoEarlier"},
        {31, L"StartNoLater"},     {32, L"FinishNoEarlier"},
        {33, L"FinishNoLater"},    {34, L"CommCost"},
        {35, L"CommCostPct"},      {36, L"ActCostPct"},
        {37, L"ActIncomePct"},     {38, L"ActProfitPct"},
        {39, L"EarlyStart"},       {40, L"EarlyFinish"},
        {41, L"PlanAmount"},       {42, L"PlanDayCapac"},
        {43, L"PlanHourCapac"},    {44, L"PlanDur"},
        {45, L"PlanCostAll"},      {46, L"PlanCostTask"},
        {47, L"PlanCostSubTask"},  {48, L"PlanCostRes"},
        {59, L"PlanIncomeAll"},    {60, L"PlanIncometask"},
        {61, L"PlanIncomeSubTask"}, {72, L"PlanProfit"},
        {73, L"PlanUnitCost"},     {74, L"PlanHourCost"},
        {75, L"PlanHour"},         {76, L"PlanUnitHour"},
        {77, L"ActStart"},         {78, L"ActFinish"},
        {79, L"ActAmount"},        {80, L"ActDayCapac"},
        {81, L"ActHourCapac"},     {82, L"ActDur"},
        {83, L"ActCostAll"},       {84, L"ActCostTask"},
        {85, L"ActCostSubTask"},   {86, L"ActCostRes"},
        {97, L"ActIncomeAll"},     {98, L"ActIncomeTask"},
        {99, L"ActIncomeSubTask"}, {110, L"ActProfit"},
        {111, L"ActUnitCost"},     {112, L"ActHourCost"},
        {113, L"ActHour"},         {114, L"ActUnitHour"},
        {153, L"TgtStart"},        {154, L"TgtFinish"},
        {155, L"TgtAmount"},       {156, L"TgtDayCapac"},
        {157, L"TgtHourCapac"},    {158, L"TgtDur"},
        {159, L"TgtCostAll"},      {160, L"TgtCostTask"},
        {161, L"TgtCostSubTask"},  {162, L"TgtCostRes"},
        {173, L"TgtIncomeAll"},    {174, L"TgtIncomeTask"},
        {175, L"TgtIncomeSubTask"}, {186, L"TgtProfit"},
        {187, L"TgtUnitCost"},     {188, L"TgtHourCost"},
        {189, L"TgtHour"},         {190, L"TgtUnitHour"},
        {315, L"PlanIncomeRes"},   {316, L"ActIncomeRes"},
        {318, L"TgtIncomeRes"},    {319, L"Schedule"},
        {320, L"Symbol"},          {321, L"CalcUnitCost"},
        {322, L"CalcHourCost"},    {323, L"CalcUnitIncome"},
        {324, L"CalcHourIncome"},  {325, L"PlaceType"},
        {326, L"ActDurPct"},       {327, L"ActHourPct"},
        {328, L"ActAmountPct"},    {329, L"ActMoment"},
        {330, L"BarText"},         {331, L"PlaceText"},
        {332, L"MapData"},         {333, L"Address1"},
        {334, L"Address2"},        {335, L"DirectUnitCost"},
        {336, L"DefaultDur"},      {337, L"DefaultAmount"},
        {338, L"DefaultDayCapac"}, {339, L"DefaultHourCapac"},
        {371, L"Type"},            {372, L"IsPlace"},
        {373, L"WorkGroupCount"},  {374, L"InUse"},
        {375, L"StartBuffer"},     {376, L"EndBuffer"},
        {377, L"PctBuffer"},       {378, L"Tasks"},
        {379, L"Buffered"},        {380, L"DefaultUnitHour"},
        {381, L"RATU"},            {382, L"WeekTasks"},
    };
    for (const auto& [f, name] : kNames) at(f).name = name;

    // Caption string ids of the single fields (those of the task fields of the
    // same meaning where there is one).
    static const std::pair<int, int> kCaptions[] = {
        {9, 62},     {10, 63},    {11, 64},    {12, 34032}, {13, 65},    {14, 66},    {15, 57645}, {16, 435},
        {17, 436},   {18, 437},   {19, 38},    {20, 438},   {21, 439},   {23, 68},    {24, 69},    {26, 155},
        {27, 156},   {28, 157},   {29, 158},   {30, 159},   {31, 160},   {32, 161},   {33, 162},   {34, 74},
        {35, 177},   {36, 172},   {37, 173},   {38, 174},   {39, 178},   {40, 179},   {59, 188},   {60, 216},
        {61, 217},   {72, 189},   {73, 219},   {74, 220},   {75, 221},   {76, 222},   {77, 334},   {78, 335},
        {97, 231},   {98, 253},   {99, 254},   {110, 232},  {111, 256},  {112, 257},  {113, 258},  {114, 259},
        {115, 336},  {116, 337},  {135, 268},  {136, 290},  {137, 291},  {148, 269},  {153, 338},  {154, 339},
        {173, 305},  {174, 327},  {175, 328},  {186, 306},  {187, 330},  {188, 331},  {189, 332},  {190, 333},
        {315, 218},  {316, 255},  {317, 292},  {318, 329},  {319, 70},   {320, 491},  {321, 61010}, {322, 61011},
        {323, 61012}, {324, 61013}, {325, 502}, {326, 171},  {327, 175},  {328, 176},  {329, 387},  {330, 564},
        {331, 563},  {332, 788},  {333, 789},  {334, 790},  {335, 872},  {336, 61014}, {337, 61015}, {338, 61016},
        {339, 61017}, {371, 554}, {372, 34619}, {373, 34566}, {374, 61018}, {375, 34612}, {376, 34613},
        {377, 34616}, {378, 659}, {379, 34620}, {380, 61019}, {382, 34861},
    };
    for (const auto& [f, id] : kCaptions) at(f).captionId = id;
    at(381).caption = L"RATU";
    // Runs of consecutive caption ids: (first field, last field, first id).
    static const int kCaptionRuns[][3] = {
        {41, 48, 180},   {49, 58, 196},   {62, 71, 206},   {79, 82, 223},   {83, 86, 227},   {87, 96, 233},
        {100, 109, 243}, {117, 124, 260}, {125, 134, 270}, {138, 147, 280}, {149, 152, 293}, {155, 158, 297},
        {159, 162, 301}, {163, 172, 307}, {176, 185, 317},
    };
    for (const auto& run : kCaptionRuns) {
        for (int f = run[0]; f <= run[1]; ++f) at(f).captionId = run[2] + (f - run[0]);
    }

    // Flag words by kind.
    auto flags = [&](CFieldDefBits value, std::initializer_list<Range> ranges) {
        ForRanges(ranges, [&](int f) { at(f).flags = value; });
    };
    flags(0x10000226, {{34, 34}, {45, 74}, {83, 112}, {121, 150}, {159, 188}, {315, 318}, {321, 324}});
    flags(0x10000206, {{41, 43}, {75, 76}, {79, 81}, {113, 114}, {117, 119}, {151, 152}, {155, 157}, {189, 190}});
    flags(0x10001206, {{44, 44}, {82, 82}, {120, 120}, {158, 158}});
    flags(0x1020020A, {{26, 26}, {28, 28}, {30, 31}, {39, 39}, {77, 77}, {115, 115}, {153, 153}});
    flags(0x1040020A, {{27, 27}, {29, 29}, {32, 33}, {40, 40}, {78, 78}, {116, 116}, {154, 154}, {329, 329}});
    flags(0x10008206, {{36, 38}, {326, 328}});
    flags(0x10000013, {{9, 9}, {16, 17}, {332, 334}});
    flags(0x50000413, {{21, 21}, {24, 24}, {319, 319}, {325, 325}, {331, 331}, {371, 371}});
    flags(0x10000A03, {{330, 330}, {379, 379}});
    flags(0x50000A03, {{372, 372}, {374, 374}});
    flags(0x10000207, {{337, 339}, {373, 373}, {380, 380}});
    flags(0x10001207, {{336, 336}, {375, 376}});
    flags(0x6, {{13, 13}, {378, 378}});
    flags(0x10800013, {{191, 220}});
    flags(0x1010000206, {{221, 250}, {341, 370}});
    flags(0x90000A03, {{251, 314}});
    static const std::pair<int, CFieldDefBits> kSingleFlags[] = {
        {10, 0x10004112},  {11, 0x10000A02}, {12, 0x20000000}, {14, 0x10000093},       {15, 0x10002113},
        {18, 0x10040503},  {19, 0x10020503}, {20, 0x10080503}, {23, 0x10010413},       {35, 0x10008226},
        {320, 0x11000503}, {335, 0x10000227}, {377, 0x40014008207}, {381, 0x10000412}, {382, 0},
    };
    for (const auto& [f, value] : kSingleFlags) at(f).flags = value;

    // Field groups.
    auto group = [&](int value, std::initializer_list<Range> ranges) {
        ForRanges(ranges, [&](int f) { at(f).group = value; });
    };
    group(0, {{9, 10}, {13, 15}, {17, 17}, {332, 334}, {371, 372}, {374, 374}, {378, 378}, {381, 382}});
    group(2, {{18, 21}, {320, 320}, {325, 325}, {330, 331}});
    group(3, {{24, 24}, {26, 33}, {39, 40}, {319, 319}, {375, 377}, {379, 379}});
    group(4, {{11, 12}, {16, 16}, {23, 23}, {41, 44}, {75, 76}, {336, 339}, {373, 373}, {380, 380}});
    group(5, {{153, 158}, {189, 190}});
    group(6, {{36, 38}, {77, 82}, {113, 114}, {326, 329}});
    group(7, {{115, 120}, {151, 152}});
    group(8, {{34, 35}, {45, 58}, {73, 74}, {83, 96}, {111, 112}, {121, 134}, {149, 150}, {159, 172}, {187, 188},
              {321, 322}, {335, 335}});
    group(9, {{59, 72}, {97, 110}, {135, 148}, {173, 186}, {315, 318}, {323, 324}});
    group(11, {{191, 220}});
    group(12, {{221, 250}, {341, 370}});
    group(14, {{251, 314}});

    // Numbered families: the caption string is a format of the running number.
    auto family = [&](int first, int last, int firstNumber, int captionId, const wchar_t* nameFormat) {
        for (int f = first; f <= last; ++f) {
            PoolField& row = at(f);
            row.captionId = captionId;
            row.name = nameFormat;
            row.familyNumber = firstNumber + (f - first);
        }
    };
    family(191, 220, 1, 59, L"Text%d");
    family(221, 250, 1, 60, L"Number%d");
    family(341, 370, 31, 60, L"Number%d");
    family(251, 314, 1, 61, L"Bool%d");

    // Column widths and names.
    static const std::pair<int, int> kWidths[] = {{18, 99}, {19, 50}, {20, 31},  {320, 31}, {21, 16},
                                                  {325, 16}, {331, 16}, {24, 6}, {330, 20}};
    for (const auto& [f, w] : kWidths) at(f).width = w;
    at(10).columnName = L"Hier";
    at(14).columnName = L"Code";
    at(15).columnName = L"Name";
    at(377).columnName = L"PctBuffer";
    at(381).columnName = L"RATU";
    at(382).columnName = L"WeekTasks";

    // Fields without a definition.
    for (int f : {22, 25, 340}) at(f) = PoolField{};
    return c;
}

// Fields 22, 25 and 340 have no definition.
bool HasRow(const PoolField& row) { return row.captionId != -1 || row.caption; }

const Catalogue& PoolCatalogue() {
    static const Catalogue catalogue = BuildCatalogue();
    return catalogue;
}

}  // namespace

CTaskPoolArray::CTaskPoolArray() : CHierArray(kFieldSlots) {
    TypeName = L"TaskPool";
    DateFormat = L"%d.%m.%y";
    InitValueLists();
    InitFieldDefs();
}

CTaskPoolArray::~CTaskPoolArray() = default;

CBaseData* CTaskPoolArray::NewElement() {
    auto* pool = new CTaskPool;
    pool->pArray = this;
    return pool;
}

void CTaskPoolArray::GetFieldDef(int field, CFieldDef* def) { FillFieldDef(field, def); }

CFieldDef* CTaskPoolArray::FillFieldDef(int field, CFieldDef* def) {
    if (!def) return nullptr;
    def->Reset();
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    if (field >= 0 && field < BaseField::Count) {
        FillBaseFieldDef(field, def);
    } else if (field >= BaseField::Count && field < kFieldCount && HasRow(PoolCatalogue()[static_cast<size_t>(field)])) {
        const PoolField& row = PoolCatalogue()[static_cast<size_t>(field)];
        def->CaptionId = row.captionId;
        def->Flags = row.flags;
        def->Group = row.group;
        def->TextLength = row.width;
        if (row.familyNumber > 0) {
            def->CaptionId = -1;
            def->Caption = Format(LoadResString(row.captionId), row.familyNumber);
            def->CodeName = Format(row.name, row.familyNumber);
        } else {
            if (row.caption) def->Caption = row.caption;
            if (row.name) def->CodeName = row.name;
        }
        if (row.columnName) def->ModelExchangeName = row.columnName;
        // A text field offers its value list once that has entries.
        const int k = field - kFirstTextField;
        if (k >= 0 && k < kValueLists && static_cast<size_t>(k) < ValueLists.size() &&
            !ValueLists[static_cast<size_t>(k)].empty())
            def->Flags = 0x10800413;
    }
    FinishFieldDef(field, def);
    // A field with a formula is calculated and read-only.
    if (HasFieldText(field)) {
        def->Group = 13;
        def->Flags &= ~(FieldBit::Editable | FieldBit::YesNo);
        def->Flags |= FieldBit::Number;
    }
    const int setting = GetMasterFieldSetting(field);
    if (setting < 0) return def;
    if (setting > 0) def->Flags |= FieldBit::Switch;
    else def->Flags &= ~FieldBit::Switch;
    return def;
}

}  // namespace lumora

// The field catalogues, choice lists, field switches and default columns of
// the four register collections.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/registers/Registers.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// A run of catalogue fields: `names` lists the export names of first..last
// separated by commas (null: no name); captions count up from `caption`;
// a width of -1 leaves the caller's width.
struct RegFieldRun {
    int first;
    int last;
    const wchar_t* names;
    int caption;
    uint32_t flags;
    int group;
    int width;
};

// The task-shaped registers; field 487 only in the task register.
constexpr RegFieldRun kTaskRegFields[] = {
    {9, 9, L"UniqueID", 62, 0x10000013, 0, 32},
    {10, 10, L"Hier", 63, 0x10004112, 0, 32},
    {11, 11, L"IsMaster", 64, 0x10000a03, 0, 255},
    {12, 12, L"Level", 65, 0x4000006, 0, 255},
    {13, 13, L"Code", 66, 0x10000413, 0, 255},
    {14, 14, L"Name", 57645, 0x10002113, 0, 255},
    {15, 15, L"Unit", 435, 0x10000013, 4, 16},
    {16, 16, L"TaskMemo", 436, 0x10000013, 0, 255},
    {17, 17, L"Bar", 437, 0x10040503, 2, 99},
    {18, 18, L"Font", 38, 0x10020503, 2, 50},
    {19, 19, L"Line", 438, 0x10080503, 2, 31},
    {20, 20, L"BarType", 439, 0x10000413, 2, 16},
    {21, 21, L"BarSubRows", 440, 0x10000a03, 2, 255},
    {22, 22, L"TaskPoolName", 67, 0x10000413, 0, 255},
    {23, 23, L"Resources", 68, 0x10010413, 0, 255},
    {24, 24, L"ALAP", 69, 0x10000413, 3, 4},
    {25, 25, L"Schedule", 70, 0x10000413, 3, 255},
    {26, 26, L"SumAmounts", 34032, 0x10000a03, 4, 255},
    {27, 27, L"Place", 71, 0x10000413, 0, 255},
    {28, 29, L"Predecessors,Successors", 72, 0x10000012, 3, 255},
    {30, 30, L"CommCost", 74, 0x10000227, 8, 255},
    {31, 31, L"TaskCurrency", 75, 0x10000413, 8, 255},
    {32, 32, L"LateStart", 155, 0x1020020b, 3, 255},
    {33, 33, L"LateFinish", 156, 0x1040020b, 3, 255},
    {34, 34, L"MustStart", 157, 0x1020020b, 3, 255},
    {35, 35, L"MustFinish", 158, 0x1040020b, 3, 255},
    {36, 37, L"StartNoEarlier,StartNoLater", 159, 0x1020020b, 3, 255},
    {38, 39, L"FinishNoEarlier,FinishNoLater", 161, 0x1040020b, 3, 255},
    {40, 40, L"StartAlarm", 163, 0x1020020b, 3, 255},
    {41, 41, L"FinishAlarm", 164, 0x1040020b, 3, 255},
    {42, 43, L"FreeFloat,TotalFloat", 165, 0x1206, 3, 255},
    {44, 49, L"ActDurPct,ActCostPct,ActIncomePct,ActProfitPct,ActHourPct,ActAmountPct", 171, 0x10008207, 6, 255},
    {50, 50, L"CommCostPct", 177, 0x10008207, 8, 255},
    {51, 51, L"EarlyStart", 178, 0x1020020b, 3, 255},
    {52, 52, L"EarlyFinish", 179, 0x1040020b, 3, 255},
    {53, 55, L"PlanAmount,PlanDayCapac,PlanHourCapac", 180, 0x10000207, 4, 255},
    {56, 56, L"PlanDur", 183, 0x10001207, 4, 255},
    {57, 57, L"PlanCostAll", 184, 0x10000226, 8, 255},
    {58, 58, L"PlanCostTask", 185, 0x10000227, 8, 255},
    {59, 60, L"PlanCostSubTask,PlanCostRes", 186, 0x10000226, 8, 255},
    {61, 70, nullptr, 196, 0x10000227, 8, -1},
    {71, 71, L"PlanIncomeAll", 188, 0x10000226, 9, 255},
    {72, 72, L"PlanIncomeTask", 216, 0x10000227, 9, 255},
    {73, 74, L"PlanIncomeSubTask,PlanIncomeRes", 217, 0x10000226, 9, 255},
    {75, 84, nullptr, 206, 0x10000227, 9, -1},
    {85, 85, L"PlanProfit", 189, 0x10000227, 9, 255},
    {86, 87, L"PlanUnitCost,PlanHourCost", 219, 0x10000227, 8, 255},
    {88, 89, L"PlanHour,PlanUnitHour", 221, 0x10000206, 4, 255},
    {90, 90, L"ActStart", 334, 0x1020020b, 6, 255},
    {91, 91, L"ActFinish", 335, 0x1040020b, 6, 255},
    {92, 94, L"ActAmount,ActDayCapac,ActHourCapac", 223, 0x10000207, 6, 255},
    {95, 95, L"ActDur", 226, 0x10001207, 6, 255},
    {96, 96, L"ActCostAll", 227, 0x10000226, 8, 255},
    {97, 97, L"ActCostTask", 228, 0x10000227, 8, 255},
    {98, 99, L"ActCostSubTask,ActCostRes", 229, 0x10000226, 8, 255},
    {100, 109, nullptr, 233, 0x10000227, 8, -1},
    {110, 110, L"ActIncomeAll", 231, 0x10000226, 9, 255},
    {111, 111, L"ActIncomeTask", 253, 0x10000227, 9, 255},
    {112, 113, L"ActIncomeSubTask,ActIncomeRes", 254, 0x10000226, 9, 255},
    {114, 123, nullptr, 243, 0x10000227, 9, -1},
    {124, 124, L"ActProfit", 232, 0x10000227, 9, 255},
    {125, 126, L"ActUnitCost,ActHourCost", 256, 0x10000227, 8, 255},
    {127, 128, L"ActHour,ActUnitHour", 258, 0x10000206, 6, 255},
    {129, 129, nullptr, 336, 0x1020020b, 7, -1},
    {130, 130, nullptr, 337, 0x1040020b, 7, -1},
    {131, 133, nullptr, 260, 0x10000207, 7, -1},
    {134, 134, nullptr, 263, 0x10001207, 7, -1},
    {135, 135, nullptr, 264, 0x10000226, 8, -1},
    {136, 136, nullptr, 265, 0x10000227, 8, -1},
    {137, 138, nullptr, 266, 0x10000226, 8, -1},
    {139, 148, nullptr, 270, 0x10000227, 8, -1},
    {149, 149, nullptr, 268, 0x10000226, 9, -1},
    {150, 150, nullptr, 290, 0x10000227, 9, -1},
    {151, 152, nullptr, 291, 0x10000226, 9, -1},
    {153, 162, nullptr, 280, 0x10000227, 9, -1},
    {163, 163, nullptr, 269, 0x10000227, 9, -1},
    {164, 165, nullptr, 293, 0x10000227, 8, -1},
    {166, 167, nullptr, 295, 0x10000206, 7, -1},
    {168, 168, L"TgtStart", 338, 0x1020020b, 5, 255},
    {169, 169, L"TgtFinish", 339, 0x1040020b, 5, 255},
    {170, 172, L"TgtAmount,TgtDayCapac,TgtHourCapac", 297, 0x10000207, 5, 255},
    {173, 173, L"TgtDur", 300, 0x10001207, 5, 255},
    {174, 174, L"TgtCostAll", 301, 0x10000226, 8, 255},
    {175, 175, L"TgtCostTask", 302, 0x10000227, 8, 255},
    {176, 177, L"TgtCostSubTask,TgtCostRes", 303, 0x10000226, 8, 255},
    {178, 187, nullptr, 307, 0x10000227, 8, -1},
    {188, 188, L"TgtIncomeAll", 305, 0x10000226, 9, 255},
    {189, 189, L"TgtIncomeTask", 327, 0x10000227, 9, 255},
    {190, 191, L"TgtIncomeSubTask,TgtIncomeRes", 328, 0x10000226, 9, 255},
    {192, 201, nullptr, 317, 0x10000227, 9, -1},
    {202, 202, L"TgtProfit", 306, 0x10000227, 9, 255},
    {203, 204, L"TgtUnitCost,TgtHourCost", 330, 0x10000227, 8, 255},
    {205, 206, L"TgtHour,TgtUnitHour", 332, 0x10000206, 5, 255},
    {331, 331, L"ActMoment", 387, 0x1040020b, 6, 255},
    {332, 332, L"Symbol", 491, 0x11000503, 2, 31},
    {333, 333, L"PlaceType", 502, 0x10000413, 2, 16},
    {334, 336, L"Place1,Place2,Place3", 551, 0x12, 0, 255},
    {337, 339, L"PlaceName1,PlaceName2,PlaceName3", 560, 0x12, 0, 255},
    {340, 340, L"BarText", 564, 0x10000a03, 2, 16},
    {341, 341, L"PlaceText", 563, 0x10000a03, 2, 16},
    {342, 344, L"MapData,Address1,Address2", 788, 0x10000013, 0, 255},
    {345, 350, L"Master,Level1,Level2,Level3,Level4,Level5", 792, 0x10000012, 0, 255},
    {487, 487, L"Tasks", 770, 0x6, 0, 255},
};

constexpr RegFieldRun kPlaceRegFields[] = {
    {9, 9, L"UniqueID", 62, 0x10000013, 0, 32},
    {10, 10, L"Hier", 63, 0x10004012, 0, 32},
    {11, 11, L"IsMaster", 64, 0x30000a03, 0, 255},
    {12, 12, L"HierLevel", 65, 0x6, 0, 255},
    {13, 13, L"Code", 66, 0x10000013, 0, 255},
    {14, 14, L"Name", 57645, 0x10002013, 0, 255},
    {15, 15, L"Unit", 435, 0x10000013, 4, 16},
    {16, 16, L"PlaceMemo", 436, 0x10000013, 0, 255},
    {17, 17, L"Bar", 437, 0x10040503, 2, 99},
    {18, 18, L"Font", 38, 0x10020503, 2, 50},
    {19, 19, L"Line", 438, 0x10080503, 2, 31},
    {20, 20, L"BarType", 439, 0x10000413, 2, 16},
    {22, 22, L"ALAP", 69, 0x10000413, 3, 4},
    {23, 23, L"Schedule", 70, 0x10000413, 3, 255},
    {25, 25, L"Place", 71, 0x10000413, 0, 255},
    {26, 28, L"Place1,Place2,Place3", 551, 0x12000113, 0, 255},
    {29, 29, L"CommCost", 74, 0x10000227, 8, 255},
    {30, 30, L"LateStart", 155, 0x1020020b, 3, 255},
    {31, 31, L"LateFinish", 156, 0x1040020b, 3, 255},
    {32, 32, L"MustStart", 157, 0x1020020b, 3, 255},
    {33, 33, L"MustFinish", 158, 0x1040020b, 3, 255},
    {34, 35, L"StartNoEarlier,StartNoLater", 159, 0x1020020b, 3, 255},
    {36, 37, L"FinishNoEarlier,FinishNoLater", 161, 0x1040020b, 3, 255},
    {38, 38, L"StartAlarm", 163, 0x1020020b, 3, 255},
    {39, 39, L"FinishAlarm", 164, 0x1040020b, 3, 255},
    {42, 47, L"ActDurPct,ActCostPct,ActIncomePct,ActProfitPct,ActHourPct,ActAmountPct", 171, 0x10008207, 6, 255},
    {48, 48, L"CommCostPct", 177, 0x10008207, 8, 255},
    {49, 49, L"EarlyStart", 178, 0x1020020b, 3, 255},
    {50, 50, L"EarlyFinish", 179, 0x1040020b, 3, 255},
    {51, 53, L"PlanAmount,PlanDayCapac,PlanHourCapac", 180, 0x10000207, 4, 255},
    {54, 54, L"PlanDur", 183, 0x10001207, 4, 255},
    {55, 55, L"PlanCostAll", 184, 0x10000267, 8, 255},
    {56, 56, L"PlanCostTask", 185, 0x10000227, 8, 255},
    {57, 57, L"PlanCostSUBPLACE", 186, 0x10000267, 8, 255},
    {58, 58, L"PlanCostRes", 187, 0x10000227, 8, 255},
    {59, 68, nullptr, 196, 0x10000267, 8, -1},
    {69, 69, L"PlanIncomeAll", 188, 0x10000267, 9, 255},
    {70, 70, L"PlanIncomeTask", 216, 0x10000227, 9, 255},
    {71, 71, L"PlanIncomeSUBPLACE", 217, 0x10000267, 9, 255},
    {72, 72, L"PlanIncomeRes", 218, 0x10000227, 9, 255},
    {73, 81, nullptr, 206, 0x10000267, 9, -1},
    {82, 82, nullptr, 215, 0x10000227, 9, -1},
    {83, 83, L"PlanProfit", 189, 0x10000227, 9, 255},
    {84, 85, L"PlanUnitCost,PlanHourCost", 219, 0x10000227, 8, 255},
    {86, 86, L"PlanHour", 221, 0x10000247, 4, 255},
    {87, 87, L"PlanUnitHour", 222, 0x10000207, 4, 255},
    {88, 88, L"ActStart", 334, 0x1020020b, 6, 255},
    {89, 89, L"ActFinish", 335, 0x1040020b, 6, 255},
    {90, 92, L"ActAmount,ActDayCapac,ActHourCapac", 223, 0x10000207, 6, 255},
    {93, 93, L"ActDur", 226, 0x10001207, 6, 255},
    {94, 94, L"ActCostAll", 227, 0x10000267, 8, 255},
    {95, 95, L"ActCostTask", 228, 0x10000227, 8, 255},
    {96, 96, L"ActCostSUBPLACE", 229, 0x10000267, 8, 255},
    {97, 97, L"ActCostRes", 230, 0x10000227, 8, 255},
    {98, 107, nullptr, 233, 0x10000267, 8, -1},
    {108, 108, L"ActIncomeAll", 231, 0x10000267, 9, 255},
    {109, 109, L"ActIncomeTask", 253, 0x10000227, 9, 255},
    {110, 110, L"ActIncomeSUBPLACE", 254, 0x10000267, 9, 255},
    {111, 111, L"ActIncomeRes", 255, 0x10000227, 9, 255},
    {112, 121, nullptr, 243, 0x10000267, 9, -1},
    {122, 122, L"ActProfit", 232, 0x10000227, 9, 255},
    {123, 124, L"ActUnitCost,ActHourCost", 256, 0x10000227, 8, 255},
    {125, 125, L"ActHour", 258, 0x10000247, 6, 255},
    {126, 126, L"ActUnitHour", 259, 0x10000207, 6, 255},
    {127, 127, nullptr, 336, 0x1020020b, 7, -1},
    {128, 128, nullptr, 337, 0x1040020b, 7, -1},
    {129, 131, nullptr, 260, 0x10000207, 7, -1},
    {132, 132, nullptr, 263, 0x10001207, 7, -1},
    {133, 133, nullptr, 264, 0x10000267, 8, -1},
    {134, 134, nullptr, 265, 0x10000227, 8, -1},
    {135, 135, nullptr, 266, 0x10000267, 8, -1},
    {136, 136, nullptr, 267, 0x10000227, 8, -1},
    {137, 146, nullptr, 270, 0x10000267, 8, -1},
    {147, 147, nullptr, 268, 0x10000267, 9, -1},
    {148, 148, nullptr, 290, 0x10000227, 9, -1},
    {149, 149, nullptr, 291, 0x10000267, 9, -1},
    {150, 150, nullptr, 292, 0x10000227, 9, -1},
    {151, 160, nullptr, 280, 0x10000267, 9, -1},
    {161, 161, nullptr, 269, 0x10000227, 9, -1},
    {162, 163, nullptr, 293, 0x10000227, 8, -1},
    {164, 164, nullptr, 295, 0x10000247, 7, -1},
    {165, 165, nullptr, 296, 0x10000207, 7, -1},
    {166, 166, L"TgtStart", 338, 0x1020020b, 5, 255},
    {167, 167, L"TgtFinish", 339, 0x1040020b, 5, 255},
    {168, 170, L"TgtAmount,TgtDayCapac,TgtHourCapac", 297, 0x10000207, 5, 255},
    {171, 171, L"TgtDur", 300, 0x10001207, 5, 255},
    {172, 172, L"TgtCostAll", 301, 0x10000267, 8, 255},
    {173, 173, L"TgtCostTask", 302, 0x10000227, 8, 255},
    {174, 174, L"TgtCostSUBPLACE", 303, 0x10000267, 8, 255},
    {175, 175, L"TgtCostRes", 304, 0x10000227, 8, 255},
    {176, 185, nullptr, 307, 0x10000267, 8, -1},
    {186, 186, L"TgtIncomeAll", 305, 0x10000267, 9, 255},
    {187, 187, L"TgtIncomeTask", 327, 0x10000227, 9, 255},
    {188, 188, L"TgtIncomeSUBPLACE", 328, 0x10000267, 9, 255},
    {189, 189, L"TgtIncomeRes", 329, 0x10000227, 9, 255},
    {190, 199, nullptr, 317, 0x10000267, 9, -1},
    {200, 200, L"TgtProfit", 306, 0x10000227, 9, 255},
    {201, 202, L"TgtUnitCost,TgtHourCost", 330, 0x10000227, 8, 255},
    {203, 203, L"TgtHour", 332, 0x10000247, 5, 255},
    {204, 204, L"TgtUnitHour", 333, 0x10000207, 5, 255},
    {329, 329, L"ActMoment", 387, 0x1040020b, 6, 255},
    {331, 333, L"MapData,Address1,Address2", 788, 0x10000013, 0, 255},
    {340, 340, L"Tasks", 770, 0x6, 0, 255},
};

// The resource register's single fields (no export names; the database
// columns are the code names).
constexpr RegFieldRun kResRegFields[] = {
    {9, 9, L"Proj", 110, 0x10, 0, 255},
    {10, 10, L"Task", 106, 0x12, 0, 255},
    {11, 11, L"Code", 66, 0x10000413, 0, 32},
    {12, 12, L"Name", 57645, 0x10002013, 0, 255},
    {13, 13, L"ResPoolName", 167, 0x10000413, 0, 255},
    {14, 14, L"Unit", 435, 0x10000013, 4, 32},
    {15, 15, L"CostType", 168, 0x10000013, 8, 2},
    {16, 16, L"IncomeType", 169, 0x10000013, 9, 2},
    {17, 20, L"SolidHours,SolidAmount,SolidDur,SolidCost", 190, 0x10000a03, 3, 255},
    {21, 22, L"CalcDur,CalcHours", 194, 0x10000413, 4, 20},
    {165, 165, L"Bar", 437, 0x10040503, 2, 99},
    {166, 166, L"Font", 38, 0x10020503, 2, 50},
    {167, 172, L"ActDurPct,ActCostPct,ActIncomePct,ActProfitPct,ActHourPct,ActAmountPct", 171, 0x10008207, 6, 255},
    {173, 173, L"ActMoment", 387, 0x1040020b, 6, 255},
    {174, 174, L"Symbol", 491, 0x11000503, 2, 31},
    {175, 175, L"Lead", 492, 0x10001207, 3, 255},
    {176, 178, L"MapData,Address1,Address2", 788, 0x10000013, 0, 255},
    {179, 184, L"Master,Level1,Level2,Level3,Level4,Level5", 792, 0x10000012, 0, 255},
    {185, 185, L"TaskID", 658, 0x12, 0, 255},
};

// The thirteen assignment quantities, in field order within each of the
// plan, actual, remaining and target families.
struct ResQuantity {
    const wchar_t* name;
    uint32_t flags;
};
constexpr ResQuantity kResQuantities[13] = {
    {L"Pcs", 0x10000207},      {L"Hour", 0x10000207},     {L"Amount", 0x10000207},   {L"UnitHour", 0x10000207},
    {L"AmountPerTask", 0x10000207}, {L"Dur", 0x10001207}, {L"Cost", 0x10000227},     {L"Income", 0x10000227},
    {L"Profit", 0x10000227},   {L"UnitCost", 0x10000227}, {L"HourCost", 0x10000227}, {L"Start", 0x1020020b},
    {L"Finish", 0x1040020b},
};

// The n-th comma-separated name of a run.
std::wstring NthName(const wchar_t* names, int n) {
    if (!names) return std::wstring();
    const std::wstring all(names);
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = all.find(L',', start);
        if (start == std::wstring::npos) return std::wstring();
        ++start;
    }
    const size_t end = all.find(L',', start);
    return all.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

template <size_t N>
bool ApplyRun(const RegFieldRun (&runs)[N], int field, CFieldDef* def) {
    for (const RegFieldRun& r : runs) {
        if (field < r.first || field > r.last) continue;
        const int n = field - r.first;
        def->CodeName = NthName(r.names, n);
        def->CaptionId = r.caption + n;
        def->Flags = r.flags;
        def->Group = r.group;
        if (r.width >= 0) def->TextLength = r.width;
        return true;
    }
    return false;
}

// A numbered family: `Text%d` and the like, caption string formatted with n.
void ApplyNumbered(CFieldDef* def, const wchar_t* pattern, int captionId, int n, uint32_t flags, int group) {
    def->CaptionId = -1;
    def->Caption = Format(LoadResString(captionId), n);
    def->CodeName = Format(pattern, n);
    def->Flags = flags;
    def->Group = group;
    def->TextLength = 255;
}

// The steps that open every register catalogue: the reset definition with
// the list's decimals; the base fields 0 to 8.
bool StartRegisterDef(CBaseArray& list, int field, CFieldDef* def) {
    const int decimals = std::min(list.GetFieldDecimals(field) & 0xFF, 16);
    if (field >= 0 && field < BaseField::Count) list.FillBaseFieldDef(field, def);
    else def->Reset();
    def->Decimals = static_cast<uint8_t>(decimals);
    return field >= 0 && field < BaseField::Count;
}

void SetShown(CBaseArray& list, int field, CFieldDef* def) {
    if (list.IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
}

bool InRange(int field, int first, int last) { return field >= first && field <= last; }

template <class T>
T* NthInOutline(const CHierArray& list, int index) {
    if (index < 0) return nullptr;
    int i = 0;
    T* found = nullptr;
    list.ForEachInOutline([&](CBaseHier* h) {
        if (i++ == index) found = static_cast<T*>(h);
    });
    return found;
}

// Entry j of a borrowed value list; an index outside it is an invalid
// argument.
bool ValueListEntry(CBaseArray& list, int k, int index, std::wstring& text) {
    const std::vector<std::wstring>* values = list.GetValueList(k);
    if (!values || index < 0 || static_cast<size_t>(index) >= values->size())
        throw std::invalid_argument("value list index");
    text = (*values)[static_cast<size_t>(index)];
    return true;
}

int ValueListSize(CBaseArray& list, int k) {
    const std::vector<std::wstring>* values = list.GetValueList(k);
    return values ? static_cast<int>(values->size()) : 0;
}

constexpr int kBarTypeStrings[5] = {479, 480, 481, 437, 559};

// The choices the task-shaped and place registers share: field numbers of
// the task pool code, place, bar type, ALAP and schedule fields.
struct SharedChoiceFields {
    int code;
    int poolName;  // -1: none
    int resources;  // -1: none
    int place;
    int barType;
    int placeType;  // -1: none
    int alap;
    int schedule;
};
constexpr SharedChoiceFields kTaskRegChoices{13, 22, 23, 27, 20, 333, 24, 25};
constexpr SharedChoiceFields kPlaceRegChoices{13, -1, -1, 25, 20, -1, 22, 23};

int SharedChoiceCount(CBaseArray& list, const SharedChoiceFields& f, int field, bool& handled) {
    handled = true;
    CVexoDocBase* doc = list.GetReachableDoc();
    if (field == f.code || (f.poolName >= 0 && field == f.poolName)) return doc ? doc->TaskPools().GetSize() : 0;
    if (f.resources >= 0 && field == f.resources) return doc ? doc->ResourcePools().GetSize() : 0;
    if (field == f.place) return doc ? doc->GetPlaceArray().GetSize() : 0;
    if (field == f.barType || (f.placeType >= 0 && field == f.placeType)) return 5;
    if (field == f.alap || field == f.schedule) return 2;
    handled = false;
    return 0;
}

bool SharedChoiceText(CBaseArray& list, const SharedChoiceFields& f, int field, int index, std::wstring& text,
                      bool& handled) {
    handled = true;
    CVexoDocBase* doc = list.GetReachableDoc();
    if (field == f.code || (f.poolName >= 0 && field == f.poolName)) {
        if (CTaskPool* pool = doc ? NthInOutline<CTaskPool>(doc->TaskPools(), index) : nullptr) {
            text = field == f.code ? pool->Code : pool->Name;
            return true;
        }
    } else if (f.resources >= 0 && field == f.resources) {
        if (CResourcePool* r = doc ? NthInOutline<CResourcePool>(doc->ResourcePools(), index) : nullptr) {
            text = r->Code;
            return true;
        }
    } else if (field == f.place) {
        if (CPlace* p = doc ? NthInOutline<CPlace>(doc->GetPlaceArray(), index) : nullptr) {
            p->GetLabel(text, 11);
            return true;
        }
    } else if (field == f.barType || (f.placeType >= 0 && field == f.placeType)) {
        if (index >= 0 && index < 5) {
            text = LoadResString(kBarTypeStrings[index]);
            return true;
        }
    } else if (field == f.alap) {
        if (index == 0 || index == 1) {
            text = index == 0 ? L"ASAP" : L"ALAP";
            return true;
        }
    } else if (field == f.schedule) {
        // The text is filled, but the answer is the base's.
        if (index == 0 || index == 1) text = CTask::GetScheduleText(index);
        return list.CBaseArray::GetValueText(field, index, text);
    }
    // Past the end of a walk, or a field of the base.
    handled = false;
    return false;
}

}  // namespace

// --- Task-shaped registers ---

void CProjRegArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (!StartRegisterDef(*this, field, def)) {
        if (InRange(field, 207, 236)) ApplyNumbered(def, L"Text%d", 59, field - 206, 0x10800413, 11);
        else if (InRange(field, 237, 266)) ApplyNumbered(def, L"Number%d", 60, field - 236, 0x10000247, 12);
        else if (InRange(field, 267, 330)) ApplyNumbered(def, L"Logical%d", 61, field - 266, 0x10000a03, 14);
        else if (GetTypeCode() == 1 && InRange(field, 431, 460))
            ApplyNumbered(def, L"Number%d", 60, field - 400, 0x10000247, 12);
        else if (field <= 350 || (GetTypeCode() == 1 && field == 487)) ApplyRun(kTaskRegFields, field, def);
    }
    SetShown(*this, field, def);
    if (const int setting = GetMasterFieldSetting(field); setting >= 0) {
        if (setting > 0) def->Flags |= FieldBit::Switch;
        else def->Flags &= ~FieldBit::Switch;
    }
}

void CRegArray::GetFieldDef(int field, CFieldDef* def) { CProjRegArray::GetFieldDef(field, def); }

bool CProjRegArray::IsFieldShown(int field, CFieldDef* def) {
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (InRange(field, 207, 236) || InRange(field, 267, 330)) return false;
    return !options.IsFieldHidden(GetTypeCode(), field);
}

bool CRegArray::IsFieldShown(int field, CFieldDef* def) {
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (InRange(field, 207, 236) || InRange(field, 267, 330)) return false;
    const bool offered = InRange(field, 237, 266) || InRange(field, 431, 460) || field == 14 || InRange(field, 17, 23) ||
                         field == 32 || field == 33 || InRange(field, 44, 206) || field == 332 || field == 333 ||
                         InRange(field, 342, 350) || field == 487;
    return offered && !options.IsFieldHidden(1, field);
}

int CProjRegArray::GetValueCount(int field) {
    if (InRange(field, 207, 236)) return ValueListSize(*this, field - 207);
    bool handled = false;
    const int n = SharedChoiceCount(*this, kTaskRegChoices, field, handled);
    if (handled) return n;
    return CHierArray::GetValueCount(field);
}

bool CProjRegArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (InRange(field, 207, 236)) return ValueListEntry(*this, field - 207, index, text);
    bool handled = false;
    const bool answer = SharedChoiceText(*this, kTaskRegChoices, field, index, text, handled);
    if (handled) return answer;
    return CHierArray::GetValueText(field, index, text, flag);
}

void CProjRegArray::GetGridColumns(std::vector<DefaultColumn>& columns, bool brief) {
    columns.clear();
    columns.push_back({0, 40});
    if (brief) return;
    for (DefaultColumn c : {DefaultColumn{14, 100}, {51, 40}, {52, 40}, {53, 40}, {56, 40}, {88, 40}, {57, 40}, {71, 40}})
        columns.push_back(c);
}

// --- Resource register ---

void CResRegArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (!StartRegisterDef(*this, field, def)) {
        if (InRange(field, 75, 104)) ApplyNumbered(def, L"Text%d", 59, field - 74, 0x10800413, 11);
        else if (InRange(field, 105, 134)) ApplyNumbered(def, L"Number%d", 60, field - 104, 0x10000247, 12);
        else if (InRange(field, 135, 164)) ApplyNumbered(def, L"Logical%d", 61, field - 134, 0x10000a03, 14);
        else if (InRange(field, 23, 74)) {
            // Plan, actual, remaining and target quantities; the remaining
            // family has no column. Captions and groups are those of the
            // resource pool's families.
            static const wchar_t* const kPrefix[4] = {L"Plan", L"Act", nullptr, L"Tgt"};
            const int family = (field - 23) / 13;
            const int q = (field - 23) % 13;
            CFieldDef pool;
            if (CVexoDocBase* doc = GetReachableDoc()) doc->ResourcePools().GetFieldDef(field, &pool);
            def->CaptionId = pool.CaptionId;
            def->Caption = pool.Caption;
            def->Group = pool.Group;
            if (field == 32) def->CaptionId = 219;
            if (field == 33) def->CaptionId = 220;
            def->Flags = kResQuantities[q].flags;
            if (kPrefix[family]) {
                def->CodeName = std::wstring(kPrefix[family]) + kResQuantities[q].name;
                def->TextLength = 255;
            } else {
                def->TextLength = 0;
            }
        } else if (field <= 185) {
            ApplyRun(kResRegFields, field, def);
        }
    }
    SetShown(*this, field, def);
}

bool CResRegArray::IsFieldShown(int field, CFieldDef* def) {
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (InRange(field, 135, 164) || InRange(field, 179, 184)) return false;
    return !options.IsFieldHidden(DataType::Assignment, field);
}

int CResRegArray::GetValueCount(int field) {
    CVexoDocBase* doc = GetReachableDoc();
    switch (field) {
        case 11:
        case 13: return doc ? doc->ResourcePools().GetSize() : 0;
        case 21: return 6;
        case 22: return 3;
        default: break;
    }
    if (InRange(field, 75, 104)) return ValueListSize(*this, field - 75);
    if (field == BaseField::CalendarUID || field == BaseField::DurUnit) return CHierArray::GetValueCount(field);
    return 0;
}

bool CResRegArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    CVexoDocBase* doc = GetReachableDoc();
    static constexpr int kCalcDur[6] = {442, 443, 444, 445, 446, 34388};
    static constexpr int kCalcHours[3] = {447, 448, 449};
    switch (field) {
        case 11:
        case 13:
            if (CResourcePool* r = doc ? NthInOutline<CResourcePool>(doc->ResourcePools(), index) : nullptr) {
                text = field == 11 ? r->Code : r->Name;
                return true;
            }
            return CHierArray::GetValueText(field, index, text, flag);
        case 21:
            if (index < 0 || index >= 6) return false;
            text = LoadResString(kCalcDur[index]);
            return true;
        case 22:
            if (index < 0 || index >= 3) return false;
            text = LoadResString(kCalcHours[index]);
            return true;
        default: break;
    }
    if (InRange(field, 75, 104)) return ValueListEntry(*this, field - 75, index, text);
    return CHierArray::GetValueText(field, index, text, flag);
}

void CResRegArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    for (DefaultColumn c : {DefaultColumn{0, 40}, {12, 100}, {34, 40}, {35, 40}, {25, 40}, {28, 40}, {24, 40}, {29, 40},
                            {30, 40}})
        columns.push_back(c);
}

// --- Place register ---

void CPlaceRegArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (!StartRegisterDef(*this, field, def)) {
        if (InRange(field, 205, 234)) ApplyNumbered(def, L"Text%d", 59, field - 204, 0x10800413, 11);
        else if (InRange(field, 235, 264)) ApplyNumbered(def, L"Number%d", 60, field - 234, 0x10000247, 12);
        else if (InRange(field, 265, 328)) ApplyNumbered(def, L"Bool%d", 61, field - 264, 0x90000a03, 14);
        else if (field <= 340) ApplyRun(kPlaceRegFields, field, def);
    }
    SetShown(*this, field, def);
}

bool CPlaceRegArray::IsFieldShown(int field, CFieldDef* def) {
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (InRange(field, 205, 234) || InRange(field, 265, 328)) return false;
    for (int f : {9, 10, 11, 12, 21, 25, 26, 27, 28})
        if (field == f) return false;
    return !options.IsFieldHidden(DataType::Place, field);
}

int CPlaceRegArray::GetValueCount(int field) {
    if (InRange(field, 205, 234)) return ValueListSize(*this, field - 205);
    bool handled = false;
    const int n = SharedChoiceCount(*this, kPlaceRegChoices, field, handled);
    if (handled) return n;
    return CHierArray::GetValueCount(field);
}

bool CPlaceRegArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (InRange(field, 205, 234)) return ValueListEntry(*this, field - 205, index, text);
    bool handled = false;
    const bool answer = SharedChoiceText(*this, kPlaceRegChoices, field, index, text, handled);
    if (handled) return answer;
    return CHierArray::GetValueText(field, index, text, flag);
}

}  // namespace lumora

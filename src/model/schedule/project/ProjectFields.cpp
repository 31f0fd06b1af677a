// The project list's field catalogue: 609 project fields. Most of them carry
// the numbers and names of the summary task's fields.
#include <algorithm>

#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

struct ProjectFieldRow {
    int id;
    const wchar_t* exportName;  // null: no column, no width
    int captionId;
    CFieldDefBits flags;
    int group;
    int width;
    const wchar_t* xmlName;
    int role;
};

// Rows by id; the numbered families (texts, numbers, flags and start symbols)
// are built from their number below.
constexpr ProjectFieldRow kRows[] = {
    {9, L"UniqueID", 62, 0x10000013ULL, 0, 32, nullptr, 0},
    {10, L"Hier", 63, 0x4112ULL, 0, 32, nullptr, 0},
    {11, L"IsMaster", 64, 0x30000a03ULL, 0, 255, nullptr, 0},
    {12, L"Level", 65, 0x6ULL, 0, 255, nullptr, 0},
    {13, L"Code", 66, 0x10000013ULL, 0, 255, nullptr, 0},
    {14, L"Name", 57645, 0x10002113ULL, 0, 255, L"Name", 0},
    {15, L"Unit", 435, 0x10000013ULL, 4, 16, nullptr, 0},
    {16, L"TaskMemo", 436, 0x10000013ULL, 0, 255, nullptr, 0},
    {17, L"Bar", 437, 0x10040503ULL, 2, 100, nullptr, 0},
    {18, L"Font", 38, 0x10020503ULL, 2, 51, nullptr, 0},
    {19, L"Line", 438, 0x10080503ULL, 2, 32, nullptr, 0},
    {20, L"BarType", 439, 0x50000413ULL, 2, 16, nullptr, 0},
    {21, L"BarSubRows", 440, 0x30000a03ULL, 2, 255, nullptr, 0},
    {22, L"TaskPoolName", 67, 0x30000413ULL, 0, 255, nullptr, 0},
    {23, L"Resources", 68, 0x30010413ULL, 0, 255, nullptr, 0},
    {24, L"ALAP", 69, 0x10000413ULL, 3, 4, nullptr, 0},
    {25, L"Schedule", 70, 0x10000413ULL, 3, 255, L"MultipleCriticalPaths", 0},
    {26, L"SumAmounts", 34032, 0x0ULL, 4, 255, nullptr, 0},
    {27, L"Place", 71, 0x30000413ULL, 0, 255, nullptr, 0},
    {28, L"Predecessors", 72, 0x0ULL, 3, 255, nullptr, 0},
    {29, L"Successors", 73, 0x0ULL, 3, 255, nullptr, 0},
    {30, L"CommCost", 74, 0x10000226ULL, 8, 255, nullptr, 0},
    {31, L"TaskCurrency", 75, 0x10000413ULL, 8, 255, nullptr, 0},
    {32, L"LateStart", 155, 0x1020020aULL, 3, 255, nullptr, 0},
    {33, L"LateFinish", 156, 0x1040020aULL, 3, 255, nullptr, 0},
    {34, L"MustStart", 905, 0x1020020bULL, 3, 255, nullptr, 0},
    {35, L"MustFinish", 906, 0x1040020bULL, 3, 255, nullptr, 0},
    {36, L"StartNoEarlier", 159, 0x1020020aULL, 3, 255, nullptr, 0},
    {37, L"StartNoLater", 160, 0x1020020aULL, 3, 255, nullptr, 0},
    {38, L"FinishNoEarlier", 161, 0x1040020aULL, 3, 255, nullptr, 0},
    {39, L"FinishNoLater", 162, 0x1040020aULL, 3, 255, nullptr, 0},
    {40, L"StartAlarm", 163, 0x1020020bULL, 3, 255, nullptr, 0},
    {41, L"FinishAlarm", 164, 0x1040020bULL, 3, 255, nullptr, 0},
    {42, L"FreeFloat", 165, 0x10001207ULL, 3, 255, nullptr, 0},
    {43, L"TotalFloat", 166, 0x10001207ULL, 3, 255, nullptr, 0},
    {44, L"ActDurPct", 171, 0x10008206ULL, 6, 255, nullptr, 0},
    {45, L"ActCostPct", 172, 0x10008206ULL, 6, 255, nullptr, 0},
    {46, L"ActIncomePct", 173, 0x10008206ULL, 6, 255, nullptr, 0},
    {47, L"ActProfitPct", 174, 0x10008206ULL, 6, 255, nullptr, 0},
    {48, L"ActHourPct", 175, 0x10008206ULL, 6, 255, nullptr, 0},
    {49, L"ActAmountPct", 176, 0x10008206ULL, 6, 255, nullptr, 0},
    {50, L"CommCostPct", 177, 0x10008206ULL, 8, 255, nullptr, 0},
    {51, L"EarlyStart", 178, 0x1020020aULL, 3, 255, nullptr, 0},
    {52, L"EarlyFinish", 179, 0x1040020aULL, 3, 255, nullptr, 0},
    {53, L"PlanAmount", 180, 0x10000207ULL, 4, 255, nullptr, 0},
    {54, L"PlanDayCapac", 181, 0x14000206ULL, 4, 255, nullptr, 0},
    {55, L"PlanHourCapac", 182, 0x14000206ULL, 4, 255, nullptr, 0},
    {56, L"PlanDur", 183, 0x10001206ULL, 4, 255, nullptr, 0},
    {57, L"PlanCostAll", 184, 0x10000226ULL, 8, 255, nullptr, 0},
    {58, L"PlanCostTask", 185, 0x10000226ULL, 8, 255, nullptr, 0},
    {59, L"PlanCostSubTask", 186, 0x10000226ULL, 8, 255, nullptr, 0},
    {60, L"PlanCostRes", 187, 0x10000226ULL, 8, 255, nullptr, 0},
    {61, nullptr, 196, 0x10000226ULL, 8, 0, nullptr, 0},
    {62, nullptr, 197, 0x10000226ULL, 8, 0, nullptr, 0},
    {63, nullptr, 198, 0x10000226ULL, 8, 0, nullptr, 0},
    {64, nullptr, 199, 0x10000226ULL, 8, 0, nullptr, 0},
    {65, nullptr, 200, 0x10000226ULL, 8, 0, nullptr, 0},
    {66, nullptr, 201, 0x10000226ULL, 8, 0, nullptr, 0},
    {67, nullptr, 202, 0x10000226ULL, 8, 0, nullptr, 0},
    {68, nullptr, 203, 0x10000226ULL, 8, 0, nullptr, 0},
    {69, nullptr, 204, 0x10000226ULL, 8, 0, nullptr, 0},
    {70, nullptr, 205, 0x10000226ULL, 8, 0, nullptr, 0},
    {71, L"PlanIncomeAll", 188, 0x10000226ULL, 9, 255, nullptr, 0},
    {72, L"PlanIncomeTask", 216, 0x10000226ULL, 9, 255, nullptr, 0},
    {73, L"PlanIncomeSubTask", 217, 0x10000226ULL, 9, 255, nullptr, 0},
    {74, L"PlanIncomeRes", 218, 0x10000226ULL, 9, 255, nullptr, 0},
    {75, nullptr, 206, 0x10000226ULL, 9, 0, nullptr, 0},
    {76, nullptr, 207, 0x10000226ULL, 9, 0, nullptr, 0},
    {77, nullptr, 208, 0x10000226ULL, 9, 0, nullptr, 0},
    {78, nullptr, 209, 0x10000226ULL, 9, 0, nullptr, 0},
    {79, nullptr, 210, 0x10000226ULL, 9, 0, nullptr, 0},
    {80, nullptr, 211, 0x10000226ULL, 9, 0, nullptr, 0},
    {81, nullptr, 212, 0x10000226ULL, 9, 0, nullptr, 0},
    {82, nullptr, 213, 0x10000226ULL, 9, 0, nullptr, 0},
    {83, nullptr, 214, 0x10000226ULL, 9, 0, nullptr, 0},
    {84, nullptr, 215, 0x10000226ULL, 9, 0, nullptr, 0},
    {85, L"PlanProfit", 189, 0x10000226ULL, 9, 255, nullptr, 0},
    {86, L"PlanUnitCost", 219, 0x14000226ULL, 8, 255, nullptr, 0},
    {87, L"PlanHourCost", 220, 0x14000226ULL, 8, 255, nullptr, 0},
    {88, L"PlanHour", 221, 0x10000206ULL, 4, 255, nullptr, 0},
    {89, L"PlanUnitHour", 222, 0x14000206ULL, 4, 255, nullptr, 0},
    {90, L"ActStart", 334, 0x1020020aULL, 6, 255, nullptr, 1},
    {91, L"ActFinish", 335, 0x1040020aULL, 6, 255, nullptr, 3},
    {92, L"ActAmount", 223, 0x10000206ULL, 6, 255, nullptr, 0},
    {93, L"ActDayCapac", 224, 0x14000206ULL, 6, 255, nullptr, 0},
    {94, L"ActHourCapac", 225, 0x14000206ULL, 6, 255, nullptr, 0},
    {95, L"ActDur", 226, 0x10001206ULL, 6, 255, nullptr, 0},
    {96, L"ActCostAll", 227, 0x10000226ULL, 8, 255, nullptr, 0},
    {97, L"ActCostTask", 228, 0x10000226ULL, 8, 255, nullptr, 0},
    {98, L"ActCostSubTask", 229, 0x10000226ULL, 8, 255, nullptr, 0},
    {99, L"ActCostRes", 230, 0x10000226ULL, 8, 255, nullptr, 0},
    {100, nullptr, 233, 0x10000226ULL, 8, 0, nullptr, 0},
    {101, nullptr, 234, 0x10000226ULL, 8, 0, nullptr, 0},
    {102, nullptr, 235, 0x10000226ULL, 8, 0, nullptr, 0},
    {103, nullptr, 236, 0x10000226ULL, 8, 0, nullptr, 0},
    {104, nullptr, 237, 0x10000226ULL, 8, 0, nullptr, 0},
    {105, nullptr, 238, 0x10000226ULL, 8, 0, nullptr, 0},
    {106, nullptr, 239, 0x10000226ULL, 8, 0, nullptr, 0},
    {107, nullptr, 240, 0x10000226ULL, 8, 0, nullptr, 0},
    {108, nullptr, 241, 0x10000226ULL, 8, 0, nullptr, 0},
    {109, nullptr, 242, 0x10000226ULL, 8, 0, nullptr, 0},
    {110, L"ActIncomeAll", 231, 0x10000226ULL, 9, 255, nullptr, 0},
    {111, L"ActIncomeTask", 253, 0x10000226ULL, 9, 255, nullptr, 0},
    {112, L"ActIncomeSubTask", 254, 0x10000226ULL, 9, 255, nullptr, 0},
    {113, L"ActIncomeRes", 255, 0x10000226ULL, 9, 255, nullptr, 0},
    {114, nullptr, 243, 0x10000226ULL, 9, 0, nullptr, 0},
    {115, nullptr, 244, 0x10000226ULL, 9, 0, nullptr, 0},
    {116, nullptr, 245, 0x10000226ULL, 9, 0, nullptr, 0},
    {117, nullptr, 246, 0x10000226ULL, 9, 0, nullptr, 0},
    {118, nullptr, 247, 0x10000226ULL, 9, 0, nullptr, 0},
    {119, nullptr, 248, 0x10000226ULL, 9, 0, nullptr, 0},
    {120, nullptr, 249, 0x10000226ULL, 9, 0, nullptr, 0},
    {121, nullptr, 250, 0x10000226ULL, 9, 0, nullptr, 0},
    {122, nullptr, 251, 0x10000226ULL, 9, 0, nullptr, 0},
    {123, nullptr, 252, 0x10000226ULL, 9, 0, nullptr, 0},
    {124, L"ActProfit", 232, 0x10000226ULL, 9, 255, nullptr, 0},
    {125, L"ActUnitCost", 256, 0x14000226ULL, 8, 255, nullptr, 0},
    {126, L"ActHourCost", 257, 0x14000226ULL, 8, 255, nullptr, 0},
    {127, L"ActHour", 258, 0x10000206ULL, 6, 255, nullptr, 0},
    {128, L"ActUnitHour", 259, 0x14000206ULL, 6, 255, nullptr, 0},
    {129, nullptr, 336, 0x1020020aULL, 7, 0, nullptr, 0},
    {130, nullptr, 337, 0x1040020aULL, 7, 0, nullptr, 0},
    {131, nullptr, 260, 0x10000206ULL, 7, 0, nullptr, 0},
    {132, nullptr, 261, 0x14000206ULL, 7, 0, nullptr, 0},
    {133, nullptr, 262, 0x14000206ULL, 7, 0, nullptr, 0},
    {134, nullptr, 263, 0x10001206ULL, 7, 0, nullptr, 0},
    {135, nullptr, 264, 0x10000226ULL, 8, 0, nullptr, 0},
    {136, nullptr, 265, 0x10000226ULL, 8, 0, nullptr, 0},
    {137, nullptr, 266, 0x10000226ULL, 8, 0, nullptr, 0},
    {138, nullptr, 267, 0x10000226ULL, 8, 0, nullptr, 0},
    {139, nullptr, 270, 0x10000226ULL, 8, 0, nullptr, 0},
    {140, nullptr, 271, 0x10000226ULL, 8, 0, nullptr, 0},
    {141, nullptr, 272, 0x10000226ULL, 8, 0, nullptr, 0},
    {142, nullptr, 273, 0x10000226ULL, 8, 0, nullptr, 0},
    {143, nullptr, 274, 0x10000226ULL, 8, 0, nullptr, 0},
    {144, nullptr, 275, 0x10000226ULL, 8, 0, nullptr, 0},
    {145, nullptr, 276, 0x10000226ULL, 8, 0, nullptr, 0},
    {146, nullptr, 277, 0x10000226ULL, 8, 0, nullptr, 0},
    {147, nullptr, 278, 0x10000226ULL, 8, 0, nullptr, 0},
    {148, nullptr, 279, 0x10000226ULL, 8, 0, nullptr, 0},
    {149, nullptr, 268, 0x10000226ULL, 9, 0, nullptr, 0},
    {150, nullptr, 290, 0x10000226ULL, 9, 0, nullptr, 0},
    {151, nullptr, 291, 0x10000226ULL, 9, 0, nullptr, 0},
    {152, nullptr, 292, 0x10000226ULL, 9, 0, nullptr, 0},
    {153, nullptr, 280, 0x10000226ULL, 9, 0, nullptr, 0},
    {154, nullptr, 281, 0x10000226ULL, 9, 0, nullptr, 0},
    {155, nullptr, 282, 0x10000226ULL, 9, 0, nullptr, 0},
    {156, nullptr, 283, 0x10000226ULL, 9, 0, nullptr, 0},
    {157, nullptr, 284, 0x10000226ULL, 9, 0, nullptr, 0},
    {158, nullptr, 285, 0x10000226ULL, 9, 0, nullptr, 0},
    {159, nullptr, 286, 0x10000226ULL, 9, 0, nullptr, 0},
    {160, nullptr, 287, 0x10000226ULL, 9, 0, nullptr, 0},
    {161, nullptr, 288, 0x10000226ULL, 9, 0, nullptr, 0},
    {162, nullptr, 289, 0x10000226ULL, 9, 0, nullptr, 0},
    {163, nullptr, 269, 0x10000226ULL, 9, 0, nullptr, 0},
    {164, nullptr, 293, 0x14000226ULL, 8, 0, nullptr, 0},
    {165, nullptr, 294, 0x14000226ULL, 8, 0, nullptr, 0},
    {166, nullptr, 295, 0x10000206ULL, 7, 0, nullptr, 0},
    {167, nullptr, 296, 0x14000206ULL, 7, 0, nullptr, 0},
    {168, L"TgtStart", 338, 0x1020020aULL, 5, 255, nullptr, 0},
    {169, L"TgtFinish", 339, 0x1040020aULL, 5, 255, nullptr, 0},
    {170, L"TgtAmount", 297, 0x10000206ULL, 5, 255, nullptr, 0},
    {171, L"TgtDayCapac", 298, 0x14000206ULL, 5, 255, nullptr, 0},
    {172, L"TgtHourCapac", 299, 0x14000206ULL, 5, 255, nullptr, 0},
    {173, L"TgtDur", 300, 0x10001206ULL, 5, 255, nullptr, 0},
    {174, L"TgtCostAll", 301, 0x10000226ULL, 8, 255, nullptr, 0},
    {175, L"TgtCostTask", 302, 0x10000226ULL, 8, 255, nullptr, 0},
    {176, L"TgtCostSubTask", 303, 0x10000226ULL, 8, 255, nullptr, 0},
    {177, L"TgtCostRes", 304, 0x10000226ULL, 8, 255, nullptr, 0},
    {178, nullptr, 307, 0x10000226ULL, 8, 0, nullptr, 0},
    {179, nullptr, 308, 0x10000226ULL, 8, 0, nullptr, 0},
    {180, nullptr, 309, 0x10000226ULL, 8, 0, nullptr, 0},
    {181, nullptr, 310, 0x10000226ULL, 8, 0, nullptr, 0},
    {182, nullptr, 311, 0x10000226ULL, 8, 0, nullptr, 0},
    {183, nullptr, 312, 0x10000226ULL, 8, 0, nullptr, 0},
    {184, nullptr, 313, 0x10000226ULL, 8, 0, nullptr, 0},
    {185, nullptr, 314, 0x10000226ULL, 8, 0, nullptr, 0},
    {186, nullptr, 315, 0x10000226ULL, 8, 0, nullptr, 0},
    {187, nullptr, 316, 0x10000226ULL, 8, 0, nullptr, 0},
    {188, L"TgtIncomeAll", 305, 0x10000226ULL, 9, 255, nullptr, 0},
    {189, L"TgtIncomeTask", 327, 0x10000226ULL, 9, 255, nullptr, 0},
    {190, L"TgtIncomeSubTask", 328, 0x10000226ULL, 9, 255, nullptr, 0},
    {191, L"TgtIncomeRes", 329, 0x10000226ULL, 9, 255, nullptr, 0},
    {192, nullptr, 317, 0x10000226ULL, 9, 0, nullptr, 0},
    {193, nullptr, 318, 0x10000226ULL, 9, 0, nullptr, 0},
    {194, nullptr, 319, 0x10000226ULL, 9, 0, nullptr, 0},
    {195, nullptr, 320, 0x10000226ULL, 9, 0, nullptr, 0},
    {196, nullptr, 321, 0x10000226ULL, 9, 0, nullptr, 0},
    {197, nullptr, 322, 0x10000226ULL, 9, 0, nullptr, 0},
    {198, nullptr, 323, 0x10000226ULL, 9, 0, nullptr, 0},
    {199, nullptr, 324, 0x10000226ULL, 9, 0, nullptr, 0},
    {200, nullptr, 325, 0x10000226ULL, 9, 0, nullptr, 0},
    {201, nullptr, 326, 0x10000226ULL, 9, 0, nullptr, 0},
    {202, L"TgtProfit", 306, 0x10000226ULL, 9, 255, nullptr, 0},
    {203, L"TgtUnitCost", 330, 0x14000226ULL, 8, 255, nullptr, 0},
    {204, L"TgtHourCost", 331, 0x14000226ULL, 8, 255, nullptr, 0},
    {205, L"TgtHour", 332, 0x10000206ULL, 5, 255, nullptr, 0},
    {206, L"TgtUnitHour", 333, 0x14000206ULL, 5, 255, nullptr, 0},
    {331, L"ActMoment", 387, 0x1040020aULL, 6, 255, nullptr, 2},
    {332, L"Symbol", 491, 0x11000503ULL, 2, 31, nullptr, 0},
    {333, L"PlaceType", 502, 0x30000413ULL, 2, 16, nullptr, 0},
    {334, L"Place1", 551, 0x20000010ULL, 0, 255, nullptr, 0},
    {335, L"Place2", 552, 0x20000010ULL, 0, 255, nullptr, 0},
    {336, L"Place3", 553, 0x20000010ULL, 0, 255, nullptr, 0},
    {337, L"PlaceName1", 551, 0x20000010ULL, 0, 255, nullptr, 0},
    {338, L"PlaceName2", 552, 0x20000010ULL, 0, 255, nullptr, 0},
    {339, L"PlaceName3", 553, 0x20000010ULL, 0, 255, nullptr, 0},
    {340, L"BarText", 564, 0x30000a03ULL, 2, 16, nullptr, 0},
    {341, L"PlaceText", 563, 0x30000a03ULL, 2, 16, nullptr, 0},
    {342, L"MapData", 788, 0x10000013ULL, 0, 2047, nullptr, 0},
    {343, L"Address1", 789, 0x10000013ULL, 0, 255, nullptr, 0},
    {344, L"Address2", 790, 0x10000013ULL, 0, 255, nullptr, 0},
    {351, L"ActTaskCostPct", 33995, 0x20008204ULL, 6, 255, nullptr, 0},
    {352, L"ActTaskIncomePct", 33996, 0x20008204ULL, 6, 255, nullptr, 0},
    {353, L"StartVariance", 33997, 0x20001204ULL, 4, 255, L"StartVariance", 0},
    {354, L"FinishVariance", 33998, 0x20001204ULL, 4, 255, L"FinishVariance", 0},
    {355, L"AmountVariance", 34002, 0x20000204ULL, 4, 255, L"AmountVariance", 0},
    {356, L"DurVariance", 34003, 0x20001204ULL, 4, 255, L"DurVariance", 0},
    {357, L"CostVariance", 34000, 0x20000224ULL, 8, 255, L"CostVariance", 0},
    {358, L"IncomeVariance", 34001, 0x20000224ULL, 9, 255, L"IncomeVariance", 0},
    {359, L"ProfitVariance", 34004, 0x20000224ULL, 9, 255, L"ProfitVariance", 0},
    {360, L"HourVariance", 33999, 0x20000204ULL, 4, 255, L"WorkVariance", 0},
    {361, L"DirectUnitCost", 872, 0x10000227ULL, 8, 255, nullptr, 0},
    {364, L"EffortAmount", 34035, 0x10000206ULL, 17, 255, nullptr, 0},
    {365, L"EffortDayCapac", 181, 0x14000206ULL, 17, 255, nullptr, 0},
    {366, L"EffortHourCapac", 182, 0x14000206ULL, 17, 255, nullptr, 0},
    {367, L"EffortDur", 183, 0x10001206ULL, 17, 255, L"Duration", 0},
    {368, L"EffortCostAll", 184, 0x10000226ULL, 17, 255, nullptr, 0},
    {369, L"EffortCostTask", 185, 0x10000226ULL, 17, 255, L"FixedCost", 0},
    {370, L"EffortCostSubTask", 186, 0x10000226ULL, 17, 255, nullptr, 0},
    {371, L"EffortCostRes", 187, 0x10000226ULL, 17, 255, nullptr, 0},
    {372, nullptr, 196, 0x10000226ULL, 17, 0, nullptr, 0},
    {373, nullptr, 197, 0x10000226ULL, 17, 0, nullptr, 0},
    {374, nullptr, 198, 0x10000226ULL, 17, 0, nullptr, 0},
    {375, nullptr, 199, 0x10000226ULL, 17, 0, nullptr, 0},
    {376, nullptr, 200, 0x10000226ULL, 17, 0, nullptr, 0},
    {377, nullptr, 201, 0x10000226ULL, 17, 0, nullptr, 0},
    {378, nullptr, 202, 0x10000226ULL, 17, 0, nullptr, 0},
    {379, nullptr, 203, 0x10000226ULL, 17, 0, nullptr, 0},
    {380, nullptr, 204, 0x10000226ULL, 17, 0, nullptr, 0},
    {381, nullptr, 205, 0x10000226ULL, 17, 0, nullptr, 0},
    {382, L"EffortIncomeAll", 188, 0x10000226ULL, 17, 255, nullptr, 0},
    {383, L"EffortIncomeTask", 216, 0x10000226ULL, 17, 255, nullptr, 0},
    {384, L"EffortIncomeSubTask", 217, 0x10000226ULL, 17, 255, nullptr, 0},
    {385, L"EffortIncomeRes", 218, 0x10000226ULL, 17, 255, nullptr, 0},
    {386, nullptr, 206, 0x10000226ULL, 17, 0, nullptr, 0},
    {387, nullptr, 207, 0x10000226ULL, 17, 0, nullptr, 0},
    {388, nullptr, 208, 0x10000226ULL, 17, 0, nullptr, 0},
    {389, nullptr, 209, 0x10000226ULL, 17, 0, nullptr, 0},
    {390, nullptr, 210, 0x10000226ULL, 17, 0, nullptr, 0},
    {391, nullptr, 211, 0x10000226ULL, 17, 0, nullptr, 0},
    {392, nullptr, 212, 0x10000226ULL, 17, 0, nullptr, 0},
    {393, nullptr, 213, 0x10000226ULL, 17, 0, nullptr, 0},
    {394, nullptr, 214, 0x10000226ULL, 17, 0, nullptr, 0},
    {395, nullptr, 215, 0x10000226ULL, 17, 0, nullptr, 0},
    {396, L"EffortProfit", 189, 0x10000226ULL, 17, 255, nullptr, 0},
    {397, L"EffortUnitCost", 219, 0x14000226ULL, 17, 255, nullptr, 0},
    {398, L"EffortHourCost", 220, 0x14000226ULL, 17, 255, nullptr, 0},
    {399, L"EffortHour", 34036, 0x10000206ULL, 17, 255, nullptr, 0},
    {400, L"EffortUnitHour", 222, 0x14000206ULL, 17, 255, nullptr, 0},
    {422, L"Place4", 34037, 0x20000010ULL, 0, 255, nullptr, 0},
    {423, L"Place5", 34038, 0x20000010ULL, 0, 255, nullptr, 0},
    {424, L"Place6", 34039, 0x20000010ULL, 0, 255, nullptr, 0},
    {425, L"PlaceName4", 34040, 0x20000010ULL, 0, 255, nullptr, 0},
    {426, L"PlaceName5", 34041, 0x20000010ULL, 0, 255, nullptr, 0},
    {427, L"PlaceName6", 34042, 0x20000010ULL, 0, 255, nullptr, 0},
    {461, L"StartPos", 34333, 0x10000207ULL, 4, 255, nullptr, 0},
    {462, L"EndPos", 34334, 0x10000207ULL, 4, 255, nullptr, 0},
    {463, L"Code1", 34342, 0x30000413ULL, 0, 32, nullptr, 0},
    {464, L"Code2", 34343, 0x30000413ULL, 0, 32, nullptr, 0},
    {465, L"Code3", 34344, 0x30000413ULL, 0, 32, nullptr, 0},
    {466, L"Code4", 34345, 0x30000413ULL, 0, 32, nullptr, 0},
    {467, L"Code5", 34346, 0x30000413ULL, 0, 32, nullptr, 0},
    {468, L"Name1", 34347, 0x30000413ULL, 0, 32, nullptr, 0},
    {469, L"Name2", 34348, 0x30000413ULL, 0, 32, nullptr, 0},
    {470, L"Name3", 34349, 0x30000413ULL, 0, 32, nullptr, 0},
    {471, L"Name4", 34350, 0x30000413ULL, 0, 32, nullptr, 0},
    {472, L"Name5", 34351, 0x30000413ULL, 0, 32, nullptr, 0},
    {477, L"Type", 554, 0x50000413ULL, 0, 255, nullptr, 0},
    {483, L"StartBuffer", 34612, 0x10001207ULL, 3, 255, nullptr, 0},
    {484, L"EndBuffer", 34613, 0x10001207ULL, 3, 255, nullptr, 0},
    {485, L"PctBuffer", 34616, 0x40014008207ULL, 3, 255, L"PctBuffer", 0},
    {486, L"VertPos", 34617, 0x40014008207ULL, 2, 255, L"VertPos", 0},
    {488, L"Buffered", 34620, 0x10000a03ULL, 3, 255, nullptr, 0},
    {489, L"PlaceOrder", 462, 0x34000207ULL, 1, 255, L"PlaceOrder", 0},
    {503, L"CreatedBy", 34863, 0x10000013ULL, 0, 255, nullptr, 0},
    {504, L"ChangedBy", 34864, 0x10000013ULL, 0, 255, nullptr, 0},
    {517, nullptr, 47, 0x20100204ULL, 10, 0, nullptr, 0},
    {518, nullptr, 44, 0x20100224ULL, 10, 0, nullptr, 0},
    {519, nullptr, 45, 0x20100224ULL, 10, 0, nullptr, 0},
    {520, nullptr, 46, 0x20100224ULL, 10, 0, nullptr, 0},
    {521, nullptr, 135, 0x20100224ULL, 10, 0, nullptr, 0},
    {522, nullptr, 136, 0x20100224ULL, 10, 0, nullptr, 0},
    {523, nullptr, 137, 0x20100224ULL, 10, 0, nullptr, 0},
    {524, nullptr, 138, 0x20100224ULL, 10, 0, nullptr, 0},
    {525, nullptr, 139, 0x20100224ULL, 10, 0, nullptr, 0},
    {526, nullptr, 140, 0x20100224ULL, 10, 0, nullptr, 0},
    {527, nullptr, 141, 0x20100224ULL, 10, 0, nullptr, 0},
    {528, nullptr, 142, 0x20100224ULL, 10, 0, nullptr, 0},
    {529, nullptr, 143, 0x20100224ULL, 10, 0, nullptr, 0},
    {530, nullptr, 144, 0x20100224ULL, 10, 0, nullptr, 0},
    {531, nullptr, 145, 0x20100224ULL, 10, 0, nullptr, 0},
    {532, nullptr, 146, 0x20100224ULL, 10, 0, nullptr, 0},
    {533, nullptr, 147, 0x20100224ULL, 10, 0, nullptr, 0},
    {534, nullptr, 148, 0x20100224ULL, 10, 0, nullptr, 0},
    {535, nullptr, 149, 0x20100224ULL, 10, 0, nullptr, 0},
    {536, nullptr, 150, 0x20100224ULL, 10, 0, nullptr, 0},
    {537, nullptr, 151, 0x20100224ULL, 10, 0, nullptr, 0},
    {538, nullptr, 152, 0x20100224ULL, 10, 0, nullptr, 0},
    {539, nullptr, 153, 0x20100224ULL, 10, 0, nullptr, 0},
    {540, nullptr, 154, 0x20100224ULL, 10, 0, nullptr, 0},
    {541, nullptr, 87, 0x20100204ULL, 10, 0, nullptr, 0},
    {542, nullptr, 84, 0x20100224ULL, 10, 0, nullptr, 0},
    {543, nullptr, 85, 0x20100224ULL, 10, 0, nullptr, 0},
    {544, nullptr, 86, 0x20100224ULL, 10, 0, nullptr, 0},
    {545, nullptr, 340, 0x20100224ULL, 10, 0, nullptr, 0},
    {546, nullptr, 341, 0x20100224ULL, 10, 0, nullptr, 0},
    {547, nullptr, 342, 0x20100224ULL, 10, 0, nullptr, 0},
    {548, nullptr, 343, 0x20100224ULL, 10, 0, nullptr, 0},
    {549, nullptr, 344, 0x20100224ULL, 10, 0, nullptr, 0},
    {550, nullptr, 345, 0x20100224ULL, 10, 0, nullptr, 0},
    {551, nullptr, 346, 0x20100224ULL, 10, 0, nullptr, 0},
    {552, nullptr, 347, 0x20100224ULL, 10, 0, nullptr, 0},
    {553, nullptr, 348, 0x20100224ULL, 10, 0, nullptr, 0},
    {554, nullptr, 349, 0x20100224ULL, 10, 0, nullptr, 0},
    {555, nullptr, 350, 0x20100224ULL, 10, 0, nullptr, 0},
    {556, nullptr, 351, 0x20100224ULL, 10, 0, nullptr, 0},
    {557, nullptr, 352, 0x20100224ULL, 10, 0, nullptr, 0},
    {558, nullptr, 353, 0x20100224ULL, 10, 0, nullptr, 0},
    {559, nullptr, 354, 0x20100224ULL, 10, 0, nullptr, 0},
    {560, nullptr, 355, 0x20100224ULL, 10, 0, nullptr, 0},
    {561, nullptr, 356, 0x20100224ULL, 10, 0, nullptr, 0},
    {562, nullptr, 357, 0x20100224ULL, 10, 0, nullptr, 0},
    {563, nullptr, 358, 0x20100224ULL, 10, 0, nullptr, 0},
    {564, nullptr, 359, 0x20100224ULL, 10, 0, nullptr, 0},
    {565, nullptr, 91, 0x20100204ULL, 10, 0, nullptr, 0},
    {566, nullptr, 88, 0x20100224ULL, 10, 0, nullptr, 0},
    {567, nullptr, 89, 0x20100224ULL, 10, 0, nullptr, 0},
    {568, nullptr, 90, 0x20100224ULL, 10, 0, nullptr, 0},
    {569, nullptr, 360, 0x20100224ULL, 10, 0, nullptr, 0},
    {570, nullptr, 361, 0x20100224ULL, 10, 0, nullptr, 0},
    {571, nullptr, 362, 0x20100224ULL, 10, 0, nullptr, 0},
    {572, nullptr, 363, 0x20100224ULL, 10, 0, nullptr, 0},
    {573, nullptr, 364, 0x20100224ULL, 10, 0, nullptr, 0},
    {574, nullptr, 365, 0x20100224ULL, 10, 0, nullptr, 0},
    {575, nullptr, 366, 0x20100224ULL, 10, 0, nullptr, 0},
    {576, nullptr, 367, 0x20100224ULL, 10, 0, nullptr, 0},
    {577, nullptr, 368, 0x20100224ULL, 10, 0, nullptr, 0},
    {578, nullptr, 369, 0x20100224ULL, 10, 0, nullptr, 0},
    {579, nullptr, 370, 0x20100224ULL, 10, 0, nullptr, 0},
    {580, nullptr, 371, 0x20100224ULL, 10, 0, nullptr, 0},
    {581, nullptr, 372, 0x20100224ULL, 10, 0, nullptr, 0},
    {582, nullptr, 373, 0x20100224ULL, 10, 0, nullptr, 0},
    {583, nullptr, 374, 0x20100224ULL, 10, 0, nullptr, 0},
    {584, nullptr, 375, 0x20100224ULL, 10, 0, nullptr, 0},
    {585, nullptr, 376, 0x20100224ULL, 10, 0, nullptr, 0},
    {586, nullptr, 377, 0x20100224ULL, 10, 0, nullptr, 0},
    {587, nullptr, 378, 0x20100224ULL, 10, 0, nullptr, 0},
    {588, nullptr, 379, 0x20100224ULL, 10, 0, nullptr, 0},
    {589, L"TimeNow", 602, 0x1020020bULL, 3, 255, L"StatusDate", 1},
    {590, L"Import", 509, 0x0ULL, 0, 255, nullptr, 0},
    {591, L"Export", 510, 0x0ULL, 0, 255, nullptr, 0},
    {592, L"AutoImport", 749, 0x0ULL, 0, 1, nullptr, 0},
    {593, L"AutoExport", 750, 0x0ULL, 0, 1, nullptr, 0},
    {594, L"UserID", 870, 0x0ULL, 0, 255, nullptr, 0},
    {595, L"Opened", 913, 0x0ULL, 0, 255, nullptr, 0},
    {596, L"Saved", 914, 0x0ULL, 0, 255, nullptr, 0},
    {597, L"Reserved", 915, 0x0ULL, 0, 255, nullptr, 0},
    {598, L"ProjMessage", 916, 0x0ULL, 0, 255, nullptr, 0},
    {599, L"ReloadChanged", -1, 0x0ULL, 0, 255, nullptr, 0},
    {600, L"Hankekoodi", 34215, 0x10000012ULL, 0, 255, nullptr, 0},
    {601, L"Hankenimi", 34216, 0x10002112ULL, 0, 255, L"Hankenimi", 0},
    {602, L"Aikaleima", 34217, 0x1020020aULL, 0, 255, L"Aikaleima", 1},
    {603, L"ProjMultiProjects", 110, 0x0ULL, 0, 255, nullptr, 0},
    {604, L"Areas", 34305, 0x90010413ULL, 0, 255, nullptr, 0},
    {605, L"Revision", 34445, 0x10000006ULL, 0, 255, L"Revision", 0},
    {606, nullptr, 34764, 0x103020020aULL, 3, 0, nullptr, 1},
    {607, L"SaveLog", 34862, 0x10010000012ULL, 0, 255, nullptr, 0},
    {608, L"SaveLogComments", 34844, 0x10000a03ULL, 0, 255, nullptr, 0},
};

struct Catalogue {
    std::vector<const ProjectFieldRow*> byId;
};

const Catalogue& ProjectCatalogue() {
    static const Catalogue c = [] {
        Catalogue cat;
        cat.byId.assign(CProjectArray::kFieldCount, nullptr);
        for (const ProjectFieldRow& r : kRows) cat.byId[static_cast<size_t>(r.id)] = &r;
        return cat;
    }();
    return c;
}

// A numbered family: the caption format, flags, group and name pattern.
struct Family {
    int first, last, offset, captionId;
    CFieldDefBits flags;
    int group;
    const wchar_t* pattern;
    bool xml;
};

constexpr Family kFamilies[] = {
    {207, 236, 206, 59, 0x10800413, 11, L"Text%d", false},
    {237, 266, 236, 60, 0x10000247, 12, L"Number%d", false},
    {431, 460, 400, 60, 0x10000247, 12, L"Number%d", false},
    {267, 330, 266, 61, 0x90000a03, 14, L"Bool%d", false},
    {401, 410, 400, 34476, 0x31000503, 16, L"Start%d", true},
};

}  // namespace

void CProjectArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (field >= 0 && field < BaseField::Count) {
        CBaseArray::GetFieldDef(field, def);
        return;
    }
    def->Reset();
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field) & 0xFF, 0, 16));
    const Catalogue& cat = ProjectCatalogue();
    const Family* family = nullptr;
    for (const Family& f : kFamilies) {
        if (field >= f.first && field <= f.last) family = &f;
    }
    if (family) {
        const int n = field - family->offset;
        def->CaptionId = -1;
        // The start symbols put the number after the caption; the others
        // use the caption as a format.
        def->Caption = family->xml ? LoadResString(family->captionId) + Format(L"%d", n)
                                   : Format(LoadResString(family->captionId), n);
        def->Flags = family->flags;
        def->Group = family->group;
        def->CodeName = Format(family->pattern, n);
        def->TextLength = 255;
        if (family->xml) def->ProjectXmlName = def->CodeName;
    } else if (field >= 0 && field < kFieldCount && cat.byId[static_cast<size_t>(field)]) {
        const ProjectFieldRow& r = *cat.byId[static_cast<size_t>(field)];
        def->CodeName = r.exportName ? r.exportName : L"";
        def->CaptionId = r.captionId;
        if (field == 599) def->Caption = L"Reloaded";
        def->Flags = r.flags;
        def->Group = r.group;
        if (r.width) def->TextLength = r.width;
        if (r.xmlName) def->ProjectXmlName = r.xmlName;
        def->Position = r.role;
    } else {
        // Described as the summary task's field of the same number.
        CProject* first = GetSize() > 0 ? GetProject(0) : nullptr;
        if (first) first->Tasks.GetFieldDef(field, def);
        return;
    }
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    if (!FormulasOff && HasFieldText(field)) {
        def->Group = 13;
        def->Flags = (def->Flags & 0xFFFFFFFFULL & ~(FieldBit::Editable | FieldBit::YesNo)) | FieldBit::Number;
    }
    if (field < kFieldCount && static_cast<size_t>(field) < Descriptions.size())
        def->Description = Descriptions[static_cast<size_t>(field)];
    const int master = GetMasterFieldSetting(field);
    if (master > 0) def->Flags |= FieldBit::Switch;
    else if (master == 0) def->Flags &= ~FieldBit::Switch;
}

}  // namespace lumora

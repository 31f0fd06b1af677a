// The task list's field catalogue: one row per task field, the numbered
// families by rule, which fields the user level shows, the choice lists of
// the fields that have one and the default columns of a task table.
#include <algorithm>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

struct TaskFieldRow {
    int field;
    const wchar_t* column;
    int captionId;           // -1: the caption is the literal
    const wchar_t* caption;  // literal caption, or null
    uint32_t flags;          // low flag word
    uint32_t high;           // high flag word
    int group;
    int width;
    const wchar_t* exportName;  // project XML element, or null
    const wchar_t* altName;     // second exchange name, or null
    int aux;
};

// Fields 9 to 516 outside the numbered families, in field order. Fields 0 to
// 8 are the base fields of every collection.
constexpr TaskFieldRow kRows[] = {
    {9, L"UniqueID", 62, nullptr, 0x10000013u, 0x0u, 0, 32, nullptr, L"ID", 0},
    {10, L"Hier", 63, nullptr, 0x10004112u, 0x0u, 0, 32, L"OutlineNumber", nullptr, 0},
    {11, L"IsMaster", 64, nullptr, 0x30000A02u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {12, L"HierLevel", 65, nullptr, 0x0C000006u, 0x200u, 0, 255, L"OutlineLevel", nullptr, 0},
    {13, L"Code", 66, nullptr, 0x10000413u, 0x2000u, 0, 255, nullptr, L"Code", 0},
    {14, L"Name", 57645, nullptr, 0x10002113u, 0x802u, 0, 4095, L"Name", L"Name", 0},
    {15, L"Unit", 435, nullptr, 0x10000013u, 0x0u, 4, 16, nullptr, nullptr, 0},
    {16, L"TaskMemo", 436, nullptr, 0x10000013u, 0x0u, 0, 255, L"Notes", nullptr, 0},
    {17, L"Bar", 437, nullptr, 0x10040503u, 0x0u, 2, 99, nullptr, nullptr, 0},
    {18, L"Font", 38, nullptr, 0x10020503u, 0x0u, 2, 50, nullptr, nullptr, 0},
    {19, L"Line", 438, nullptr, 0x10080503u, 0x0u, 2, 31, nullptr, nullptr, 0},
    {20, L"BarType", 439, nullptr, 0x50000413u, 0x0u, 2, 16, nullptr, nullptr, 0},
    {21, L"BarSubRows", 440, nullptr, 0x10000A03u, 0x0u, 2, 255, nullptr, nullptr, 0},
    {22, L"TaskPoolName", 67, nullptr, 0x90000413u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {23, L"Resources", 68, nullptr, 0x90010413u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {24, L"ALAP", 69, nullptr, 0x50000413u, 0x0u, 3, 6, nullptr, nullptr, 0},
    {25, L"Schedule", 70, nullptr, 0x50000413u, 0x0u, 3, 16, nullptr, nullptr, 0},
    {26, L"SumAmounts", 34032, nullptr, 0x20000000u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {27, L"Place", 71, nullptr, 0x50000413u, 0x2000u, 1, 255, L"Place", L"LocationID", 1},
    {28, L"Predecessors", 72, nullptr, 0x90000012u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {29, L"Successors", 73, nullptr, 0x90000012u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {30, L"CommCost", 74, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {31, L"TaskCurrency", 75, nullptr, 0x10000413u, 0x0u, 8, 8, nullptr, nullptr, 0},
    {32, L"LateStart", 155, nullptr, 0x1020020Bu, 0x0u, 3, 255, L"LateStart", nullptr, 0},
    {33, L"LateFinish", 156, nullptr, 0x1040020Bu, 0x0u, 3, 255, L"LateFinish", nullptr, 0},
    {34, L"MustStart", 39500, nullptr, 0x1020020Bu, 0x0u, 3, 255, L"ManualStart", L"Begin", 0},
    {35, L"MustFinish", 158, nullptr, 0x1040020Bu, 0x0u, 3, 255, L"ManualFinish", L"End", 0},
    {36, L"StartNoEarlier", 159, nullptr, 0x1020020Bu, 0x0u, 3, 255, nullptr, nullptr, 0},
    {37, L"StartNoLater", 160, nullptr, 0x1020020Bu, 0x0u, 3, 255, nullptr, nullptr, 0},
    {38, L"FinishNoEarlier", 161, nullptr, 0x1040020Bu, 0x0u, 3, 255, nullptr, nullptr, 0},
    {39, L"FinishNoLater", 162, nullptr, 0x1040020Bu, 0x0u, 3, 255, nullptr, nullptr, 0},
    {40, L"StartAlarm", 163, nullptr, 0x1020020Bu, 0x0u, 3, 255, nullptr, nullptr, 0},
    {41, L"FinishAlarm", 164, nullptr, 0x1040020Bu, 0x0u, 3, 255, nullptr, nullptr, 0},
    {42, L"FreeFloat", 165, nullptr, 0x00001206u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {43, L"TotalFloat", 166, nullptr, 0x00001206u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {44, L"ActDurPct", 171, nullptr, 0x14008207u, 0x0u, 6, 255, L"PercentComplete", L"CompletionRate", 0},
    {45, L"ActCostPct", 172, nullptr, 0x10008206u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {46, L"ActIncomePct", 173, nullptr, 0x14008206u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {47, L"ActProfitPct", 174, nullptr, 0x14008206u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {48, L"ActHourPct", 175, nullptr, 0x14008207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {49, L"ActAmountPct", 176, nullptr, 0x14008207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {50, L"CommCostPct", 177, nullptr, 0x14008207u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {51, L"EarlyStart", 178, nullptr, 0x1020020Bu, 0x400u, 3, 255, L"EarlyStart", nullptr, 1},
    {52, L"EarlyFinish", 179, nullptr, 0x1040020Bu, 0x400u, 3, 255, L"EarlyFinish", nullptr, 2},
    {53, L"PlanAmount", 180, nullptr, 0x10100207u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {54, L"PlanDayCapac", 181, nullptr, 0x14000207u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {55, L"PlanHourCapac", 182, nullptr, 0x14000207u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {56, L"PlanDur", 183, nullptr, 0x10001207u, 0x40400u, 4, 255, L"Duration", nullptr, 0},
    {57, L"PlanCostAll", 184, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {58, L"PlanCostTask", 185, nullptr, 0x10000227u, 0x200u, 8, 255, L"FixedCost", nullptr, 0},
    {59, L"PlanCostSubTask", 186, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {60, L"PlanCostRes", 187, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {61, L"PlanCostType1", 196, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {62, L"PlanCostType2", 197, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {63, L"PlanCostType3", 198, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {64, L"PlanCostType4", 199, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {65, L"PlanCostType5", 200, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {66, L"PlanCostType6", 201, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {67, L"PlanCostType7", 202, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {68, L"PlanCostType8", 203, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {69, L"PlanCostType9", 204, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {70, L"PlanCostType10", 205, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {71, L"PlanIncomeAll", 188, nullptr, 0x10000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {72, L"PlanIncomeTask", 216, nullptr, 0x10000227u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {73, L"PlanIncomeSubTask", 217, nullptr, 0x10000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {74, L"PlanIncomeRes", 218, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {75, L"PlanIncomeType1", 206, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {76, L"PlanIncomeType2", 207, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {77, L"PlanIncomeType3", 208, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {78, L"PlanIncomeType4", 209, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {79, L"PlanIncomeType5", 210, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {80, L"PlanIncomeType6", 211, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {81, L"PlanIncomeType7", 212, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {82, L"PlanIncomeType8", 213, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {83, L"PlanIncomeType9", 214, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {84, L"PlanIncomeType10", 215, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {85, L"PlanProfit", 189, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {86, L"PlanUnitCost", 219, nullptr, 0x14000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {87, L"PlanHourCost", 220, nullptr, 0x14000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {88, L"PlanHour", 221, nullptr, 0x10000207u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {89, L"PlanUnitHour", 222, nullptr, 0x14000207u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {90, L"ActStart", 334, nullptr, 0x1020020Bu, 0x400u, 6, 255, L"ActualStart", L"Begin", 1},
    {91, L"ActFinish", 335, nullptr, 0x1040020Bu, 0x400u, 6, 255, L"ActualFinish", L"End", 3},
    {92, L"ActAmount", 223, nullptr, 0x10100207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {93, L"ActDayCapac", 224, nullptr, 0x14000207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {94, L"ActHourCapac", 225, nullptr, 0x14000207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {95, L"ActDur", 226, nullptr, 0x10001207u, 0x0u, 6, 255, L"ActualDuration", nullptr, 0},
    {96, L"ActCostAll", 227, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {97, L"ActCostTask", 228, nullptr, 0x10100227u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {98, L"ActCostSubTask", 229, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {99, L"ActCostRes", 230, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {100, L"ActCostType1", 233, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {101, L"ActCostType2", 234, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {102, L"ActCostType3", 235, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {103, L"ActCostType4", 236, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {104, L"ActCostType5", 237, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {105, L"ActCostType6", 238, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {106, L"ActCostType7", 239, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {107, L"ActCostType8", 240, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {108, L"ActCostType9", 241, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {109, L"ActCostType10", 242, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {110, L"ActIncomeAll", 231, nullptr, 0x10000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {111, L"ActIncomeTask", 253, nullptr, 0x10000227u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {112, L"ActIncomeSubTask", 254, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {113, L"ActIncomeRes", 255, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {114, L"ActIncomeType1", 243, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {115, L"ActIncomeType2", 244, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {116, L"ActIncomeType3", 245, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {117, L"ActIncomeType4", 246, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {118, L"ActIncomeType5", 247, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {119, L"ActIncomeType6", 248, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {120, L"ActIncomeType7", 249, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {121, L"ActIncomeType8", 250, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {122, L"ActIncomeType9", 251, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {123, L"ActIncomeType10", 252, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {124, L"ActProfit", 232, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {125, L"ActUnitCost", 256, nullptr, 0x14000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {126, L"ActHourCost", 257, nullptr, 0x14000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {127, L"ActHour", 258, nullptr, 0x10100207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {128, L"ActUnitHour", 259, nullptr, 0x14000207u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {129, L"RemStart", 336, nullptr, 0x3020020Bu, 0x0u, 7, 255, nullptr, nullptr, 0},
    {130, L"RemFinish", 337, nullptr, 0x3040020Bu, 0x0u, 7, 255, nullptr, nullptr, 0},
    {131, L"RemAmount", 260, nullptr, 0x30000207u, 0x0u, 7, 255, nullptr, nullptr, 0},
    {132, L"RemDayCapac", 261, nullptr, 0x34000207u, 0x400u, 7, 255, nullptr, nullptr, 0},
    {133, L"RemHourCapac", 262, nullptr, 0x34000207u, 0x400u, 7, 255, nullptr, nullptr, 0},
    {134, L"RemDuration", 263, nullptr, 0x30001207u, 0x0u, 7, 255, nullptr, nullptr, 0},
    {135, L"RemCostAll", 264, nullptr, 0x30000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {136, L"RemCostTask", 265, nullptr, 0x30000227u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {137, L"RemCostSubTask", 266, nullptr, 0x30000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {138, L"RemCostRes", 267, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {139, L"RemCostType1", 270, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {140, L"RemCostType2", 271, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {141, L"RemCostType3", 272, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {142, L"RemCostType4", 273, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {143, L"RemCostType5", 274, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {144, L"RemCostType6", 275, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {145, L"RemCostType7", 276, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {146, L"RemCostType8", 277, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {147, L"RemCostType9", 278, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {148, L"RemCostType10", 279, nullptr, 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {149, L"RemIncomeAll", 268, nullptr, 0x30000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {150, L"RemIncomeTask", 290, nullptr, 0x30000227u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {151, L"RemIncomeSubTask", 291, nullptr, 0x30000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {152, L"RemIncomeRes", 292, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {153, L"RemIncomeType1", 280, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {154, L"RemIncomeType2", 281, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {155, L"RemIncomeType3", 282, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {156, L"RemIncomeType4", 283, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {157, L"RemIncomeType5", 284, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {158, L"RemIncomeType6", 285, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {159, L"RemIncomeType7", 286, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {160, L"RemIncomeType8", 287, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {161, L"RemIncomeType9", 288, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {162, L"RemIncomeType10", 289, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {163, L"RemProfit", 269, nullptr, 0x30000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {164, L"RemUnitCost", 293, nullptr, 0x34000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {165, L"RemHourCost", 294, nullptr, 0x34000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {166, L"RemHour", 295, nullptr, 0x30000207u, 0x0u, 7, 255, nullptr, nullptr, 0},
    {167, L"RemUnitHour", 296, nullptr, 0x34000207u, 0x0u, 7, 255, nullptr, nullptr, 0},
    {168, L"TgtStart", 338, nullptr, 0x1020020Bu, 0x0u, 5, 255, nullptr, nullptr, 0},
    {169, L"TgtFinish", 339, nullptr, 0x1040020Bu, 0x0u, 5, 255, nullptr, nullptr, 0},
    {170, L"TgtAmount", 297, nullptr, 0x10000207u, 0x0u, 5, 255, nullptr, nullptr, 0},
    {171, L"TgtDayCapac", 298, nullptr, 0x14000207u, 0x0u, 5, 255, nullptr, nullptr, 0},
    {172, L"TgtHourCapac", 299, nullptr, 0x14000207u, 0x0u, 5, 255, nullptr, nullptr, 0},
    {173, L"TgtDur", 300, nullptr, 0x10001207u, 0x0u, 5, 255, nullptr, nullptr, 0},
    {174, L"TgtCostAll", 301, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {175, L"TgtCostTask", 302, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {176, L"TgtCostSubTask", 303, nullptr, 0x10000226u, 0x200u, 8, 255, nullptr, nullptr, 0},
    {177, L"TgtCostRes", 304, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {178, L"TgtCostType1", 307, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {179, L"TgtCostType2", 308, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {180, L"TgtCostType3", 309, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {181, L"TgtCostType4", 310, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {182, L"TgtCostType5", 311, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {183, L"TgtCostType6", 312, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {184, L"TgtCostType7", 313, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {185, L"TgtCostType8", 314, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {186, L"TgtCostType9", 315, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {187, L"TgtCostType10", 316, nullptr, 0x10000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {188, L"TgtIncomeAll", 305, nullptr, 0x10000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {189, L"TgtIncomeTask", 327, nullptr, 0x10000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {190, L"TgtIncomeSubTask", 328, nullptr, 0x10000226u, 0x200u, 9, 255, nullptr, nullptr, 0},
    {191, L"TgtIncomeRes", 329, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {192, L"TgtIncomeType1", 317, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {193, L"TgtIncomeType2", 318, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {194, L"TgtIncomeType3", 319, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {195, L"TgtIncomeType4", 320, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {196, L"TgtIncomeType5", 321, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {197, L"TgtIncomeType6", 322, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {198, L"TgtIncomeType7", 323, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {199, L"TgtIncomeType8", 324, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {200, L"TgtIncomeType9", 325, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {201, L"TgtIncomeType10", 326, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {202, L"TgtProfit", 306, nullptr, 0x10000226u, 0x0u, 9, 255, nullptr, nullptr, 0},
    {203, L"TgtUnitCost", 330, nullptr, 0x14000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {204, L"TgtHourCost", 331, nullptr, 0x14000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {205, L"TgtHour", 332, nullptr, 0x10000206u, 0x0u, 5, 255, nullptr, nullptr, 0},
    {206, L"TgtUnitHour", 333, nullptr, 0x14000206u, 0x0u, 5, 255, nullptr, nullptr, 0},
    {331, L"ActMoment", 387, nullptr, 0x1040020Bu, 0x4000u, 6, 255, nullptr, nullptr, 2},
    {332, L"Symbol", 491, nullptr, 0x11000503u, 0x0u, 2, 31, nullptr, nullptr, 0},
    {333, L"PlaceType", 502, nullptr, 0x50000413u, 0x0u, 2, 16, nullptr, nullptr, 0},
    {334, L"Place1", 551, nullptr, 0x10000012u, 0x0u, 1, 255, nullptr, nullptr, 2},
    {335, L"Place2", 552, nullptr, 0x10000012u, 0x0u, 1, 255, nullptr, nullptr, 3},
    {336, L"Place3", 553, nullptr, 0x10000012u, 0x0u, 1, 255, nullptr, nullptr, 4},
    {337, L"PlaceName1", 560, nullptr, 0x20000012u, 0x0u, 1, 255, nullptr, nullptr, 5},
    {338, L"PlaceName2", 561, nullptr, 0x20000012u, 0x0u, 1, 255, nullptr, nullptr, 6},
    {339, L"PlaceName3", 562, nullptr, 0x20000012u, 0x0u, 1, 255, nullptr, nullptr, 7},
    {340, L"BarText", 564, nullptr, 0x10000A03u, 0x0u, 2, 16, nullptr, nullptr, 0},
    {341, L"PlaceText", 563, nullptr, 0x50000413u, 0x0u, 2, 16, nullptr, nullptr, 0},
    {342, L"MapData", 788, nullptr, 0x10000013u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {343, L"Address1", 789, nullptr, 0x10000013u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {344, L"Address2", 790, nullptr, 0x10000013u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {345, L"Master", 792, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, L"ParentSummaryTaskID", 0},
    {346, L"Level1", 793, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {347, L"Level2", 794, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {348, L"Level3", 795, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {349, L"Level4", 796, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {350, L"Level5", 797, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {351, L"ActTaskCostPct", 33995, nullptr, 0x34008207u, 0x400u, 6, 255, nullptr, nullptr, 0},
    {352, L"ActTaskIncomePct", 33996, nullptr, 0x34008207u, 0x400u, 6, 255, nullptr, nullptr, 0},
    {353, L"StartVariance", 33997, nullptr, 0x20001204u, 0x0u, 4, 255, L"StartVariance", nullptr, 0},
    {354, L"FinishVariance", 33998, nullptr, 0x20001204u, 0x0u, 4, 255, L"FinishVariance", nullptr, 0},
    {355, L"AmountVariance", 34002, nullptr, 0x20000204u, 0x0u, 4, 255, L"AmountVariance", nullptr, 0},
    {356, L"DurVariance", 34003, nullptr, 0x20001204u, 0x0u, 4, 255, L"DurVariance", nullptr, 0},
    {357, L"CostVariance", 34000, nullptr, 0x20000224u, 0x0u, 8, 255, L"CostVariance", nullptr, 0},
    {358, L"IncomeVariance", 34001, nullptr, 0x20000224u, 0x0u, 9, 255, L"IncomeVariance", nullptr, 0},
    {359, L"ProfitVariance", 34004, nullptr, 0x20000224u, 0x0u, 9, 255, L"ProfitVariance", nullptr, 0},
    {360, L"HourVariance", 33999, nullptr, 0x20000204u, 0x0u, 4, 255, L"WorkVariance", nullptr, 0},
    {361, L"DirectUnitCost", 872, nullptr, 0x10000227u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {362, L"EffortStart", 34971, nullptr, 0x1020020Bu, 0x0u, 17, 255, L"EffortStart", nullptr, 0},
    {363, L"EffortFinish", 34972, nullptr, 0x1040020Bu, 0x0u, 17, 255, L"EffortFinish", nullptr, 0},
    {364, L"EffortAmount", 34035, nullptr, 0x10000206u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {365, L"EffortDayCapac", 181, nullptr, 0x14000206u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {366, L"EffortHourCapac", 182, nullptr, 0x14000206u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {367, L"EffortDur", 183, nullptr, 0x10001206u, 0x10u, 17, 255, L"Duration", nullptr, 0},
    {368, L"EffortCostAll", 34666, nullptr, 0x10000226u, 0x210u, 17, 255, nullptr, nullptr, 0},
    {369, L"EffortCostTask", 185, nullptr, 0x10000226u, 0x210u, 17, 255, L"FixedCost", nullptr, 0},
    {370, L"EffortCostSubTask", 186, nullptr, 0x10000226u, 0x210u, 17, 255, nullptr, nullptr, 0},
    {371, L"EffortCostRes", 187, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {372, L"EffCostType1", 196, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {373, L"EffCostType2", 197, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {374, L"EffCostType3", 198, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {375, L"EffCostType4", 199, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {376, L"EffCostType5", 200, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {377, L"EffCostType6", 201, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {378, L"EffCostType7", 202, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {379, L"EffCostType8", 203, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {380, L"EffCostType9", 204, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {381, L"EffCostType10", 205, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {382, L"EffortIncomeAll", 188, nullptr, 0x10000226u, 0x210u, 17, 255, nullptr, nullptr, 0},
    {383, L"EffortIncomeTask", 216, nullptr, 0x10000226u, 0x210u, 17, 255, nullptr, nullptr, 0},
    {384, L"EffortIncomeSubTask", 217, nullptr, 0x10000226u, 0x210u, 17, 255, nullptr, nullptr, 0},
    {385, L"EffortIncomeRes", 218, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {386, L"EffIncomeType1", 206, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {387, L"EffIncomeType2", 207, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {388, L"EffIncomeType3", 208, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {389, L"EffIncomeType4", 209, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {390, L"EffIncomeType5", 210, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {391, L"EffIncomeType6", 211, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {392, L"EffIncomeType7", 212, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {393, L"EffIncomeType8", 213, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {394, L"EffIncomeType9", 214, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {395, L"EffIncomeType10", 215, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {396, L"EffortProfit", 189, nullptr, 0x10000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {397, L"EffortUnitCost", 34667, nullptr, 0x14000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {398, L"EffortHourCost", 220, nullptr, 0x14000226u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {399, L"EffortHour", 34036, nullptr, 0x10000206u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {400, L"EffortUnitHour", 34125, nullptr, 0x14000206u, 0x10u, 17, 255, nullptr, nullptr, 0},
    {421, L"Efforts", 33973, nullptr, 0x80010012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {422, L"Place4", 34037, nullptr, 0x10000012u, 0x0u, 1, 255, nullptr, nullptr, 5},
    {423, L"Place5", 34038, nullptr, 0x10000012u, 0x0u, 1, 255, nullptr, nullptr, 6},
    {424, L"Place6", 34039, nullptr, 0x10000012u, 0x0u, 1, 255, nullptr, nullptr, 7},
    {425, L"PlaceName4", 34040, nullptr, 0x20000012u, 0x0u, 1, 255, nullptr, nullptr, 11},
    {426, L"PlaceName5", 34041, nullptr, 0x20000012u, 0x0u, 1, 255, nullptr, nullptr, 12},
    {427, L"PlaceName6", 34042, nullptr, 0x20000012u, 0x0u, 1, 255, nullptr, nullptr, 13},
    {428, L"PlaceRow", 34044, nullptr, 0x30000206u, 0x0u, 1, 255, L"PlaceRow", nullptr, 14},
    {429, L"Finished", 34124, nullptr, 0xB0000A03u, 0x400u, 6, 255, nullptr, nullptr, 0},
    {430, L"RATU", -1, L"RATU", 0x30000412u, 0x0u, 0, 255, nullptr, L"RATU", 0},
    {461, L"StartPos", 34333, nullptr, 0x10000607u, 0x0u, 1, 255, nullptr, nullptr, 0},
    {462, L"EndPos", 34334, nullptr, 0x10000607u, 0x0u, 1, 255, nullptr, nullptr, 0},
    {463, L"Code1", 34342, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {464, L"Code2", 34343, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {465, L"Code3", 34344, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {466, L"Code4", 34345, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {467, L"Code5", 34346, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {468, L"Name1", 34347, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {469, L"Name2", 34348, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {470, L"Name3", 34349, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {471, L"Name4", 34350, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {472, L"Name5", 34351, nullptr, 0x30000413u, 0x0u, 0, 32, nullptr, nullptr, 0},
    {473, L"Status", 34473, nullptr, 0x31000106u, 0x0u, 6, 31, nullptr, nullptr, 0},
    {474, L"Progress", 925, nullptr, 0x3040020Au, 0x400u, 6, 255, nullptr, nullptr, 2},
    {475, L"PrevProgress", 34126, nullptr, 0x3040020Bu, 0x400u, 6, 255, nullptr, nullptr, 2},
    {476, L"WorkGroupCount", 34566, nullptr, 0x10000207u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {477, L"Type", 554, nullptr, 0x50000413u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {478, L"Achievement", 34588, nullptr, 0x00000000u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {479, L"Cumulative", 34589, nullptr, 0x00000000u, 0x0u, 6, 255, nullptr, nullptr, 0},
    {480, L"IsPlace", 34619, nullptr, 0x50000A03u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {481, L"StartPole", 34603, nullptr, 0x00000000u, 0x0u, 1, 255, nullptr, nullptr, 0},
    {482, L"EndPole", 34604, nullptr, 0x00000000u, 0x0u, 1, 255, nullptr, nullptr, 0},
    {483, L"StartBuffer", 34612, nullptr, 0x10001207u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {484, L"EndBuffer", 34613, nullptr, 0x10001207u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {485, L"PctBuffer", 34616, nullptr, 0x14008207u, 0x400u, 3, 255, L"PctBuffer", nullptr, 0},
    {486, L"VertPos", 34617, nullptr, 0x14008207u, 0x400u, 2, 255, L"VertPos", nullptr, 0},
    {487, L"Tasks", 659, nullptr, 0x20000006u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {488, L"Buffered", 34620, nullptr, 0x10000A03u, 0x4000u, 3, 255, nullptr, nullptr, 0},
    {489, L"PlaceOrder", 462, nullptr, 0x14000207u, 0x400u, 1, 255, L"PlaceOrder", nullptr, 0},
    {490, L"QumoMemo", -1, L"Qumo Memo", 0x90000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {491, L"MapText", 34694, nullptr, 0x10000013u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {492, L"ProjCode", 903, nullptr, 0xB0000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {493, L"CV", -1, L"CV", 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {494, L"CVI", -1, L"CVI", 0x30000206u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {495, L"SV", -1, L"SV", 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {496, L"SVI", -1, L"SVI", 0x30000206u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {497, L"BCWP", -1, L"BCWP", 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {498, L"BCWS", -1, L"BCWS", 0x30000226u, 0x0u, 8, 255, nullptr, nullptr, 0},
    {499, L"DRAG", -1, L"DRAG", 0x00000000u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {500, L"DRAGPCT", -1, L"DRAG-%", 0x00000000u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {501, L"DRAGPROJPCT", -1, L"DRAG-Proj-%", 0x00000000u, 0x0u, 3, 255, nullptr, nullptr, 0},
    {502, L"WeekTasks", 34861, nullptr, 0x00000006u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {503, L"CreatedBy", 34863, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {504, L"ChangedBy", 34864, nullptr, 0x10000012u, 0x0u, 0, 255, nullptr, nullptr, 0},
    {505, L"PlaceBarPos", 817, nullptr, 0x14008607u, 0x400u, 2, 255, L"PlaceBarPos", nullptr, 0},
    {506, L"PlaceBarHgt", 34898, nullptr, 0x14008607u, 0x400u, 2, 255, L"PlaceBarHgt", nullptr, 0},
    {507, L"PlanPct", 34927, nullptr, 0x14008207u, 0x400u, 6, 255, L"PlanPercentComplete", nullptr, 0},
    {508, L"TgtPct", 34928, nullptr, 0x14008207u, 0x400u, 6, 255, L"TgtPercentComplete", nullptr, 0},
    {509, L"ActDurOnTimenow", 34950, nullptr, 0x14008207u, 0x400u, 6, 255, L"ActDurOnTimenow", nullptr, 0},
    {510, L"ResLevel1", 34951, nullptr, 0xB0000012u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {511, L"ResLevel2", 34952, nullptr, 0xB0000012u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {512, L"ResLevel3", 34953, nullptr, 0xB0000012u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {513, L"ResLevel4", 34954, nullptr, 0xB0000012u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {514, L"ResLevel5", 34955, nullptr, 0xB0000012u, 0x0u, 4, 255, nullptr, nullptr, 0},
    {515, L"IgnoreHierStyle", 34956, nullptr, 0x50000A03u, 0x0u, 2, 255, nullptr, nullptr, 0},
    {516, L"ProgLine", 923, nullptr, 0x04000401u, 0x400u, 6, 255, L"ProgLine", nullptr, 0},
};

struct Family {
    int first, last, captionId;
    uint32_t flags;
    int group;
    const wchar_t* pattern;
};

// The numbered families; a member's caption and column name carry its
// number within the family.
constexpr Family kFamilies[] = {
    {TaskField::Text1, TaskField::Text30, 59, 0x10800013u, 11, L"Text%d"},
    {TaskField::Number1, TaskField::Number30, 60, 0x10000247u, 12, L"Number%d"},
    {TaskField::Number31, TaskField::Number60, 60, 0x10000247u, 12, L"Number%d"},
    {TaskField::Bool1, TaskField::Bool64, 61, 0x90000A03u, 14, L"Bool%d"},
    {TaskField::Start1, TaskField::Start10, 34476, 0x1020020Bu, 16, L"Start%d"},
};

const TaskFieldRow* RowOf(int field) {
    static const std::vector<const TaskFieldRow*> byField = [] {
        std::vector<const TaskFieldRow*> v(TaskField::Count, nullptr);
        for (const TaskFieldRow& r : kRows) v[static_cast<size_t>(r.field)] = &r;
        return v;
    }();
    return field >= 0 && field < TaskField::Count ? byField[static_cast<size_t>(field)] : nullptr;
}

const Family* FamilyOf(int field) {
    for (const Family& f : kFamilies) {
        if (field >= f.first && field <= f.last) return &f;
    }
    return nullptr;
}

// Fields that a number of a user-level key shows whatever their group.
struct KeyRanges {
    const wchar_t* key;
    std::initializer_list<std::pair<int, int>> ranges;
};

const KeyRanges kKeyRanges[] = {
    {L"ShowTaskTargetFields", {{168, 206}, {353, 360}}},
    {L"ShowTaskActualFields", {{44, 49}, {90, 128}, {331, 331}, {351, 352}, {429, 429}, {473, 475}, {478, 479}}},
    {L"ShowTaskRemainingFields", {{129, 167}}},
    {L"ShowTaskEffortFields", {{362, 400}}},
    {L"ShowTaskCostFields",
     {{30, 30}, {45, 45}, {50, 50}, {57, 70}, {86, 87}, {96, 109}, {135, 148}, {174, 187}, {361, 361}, {368, 381},
      {493, 498}}},
    {L"ShowTaskIncomeFields", {{46, 46}, {71, 85}, {110, 124}, {149, 163}, {188, 202}, {382, 396}, {493, 498}}},
    {L"ShowTaskDRAGFields", {{499, 501}}},
    {L"ShowTaskBufferFields", {{483, 485}, {488, 488}}},
};

bool InRanges(int field, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [lo, hi] : ranges) {
        if (field >= lo && field <= hi) return true;
    }
    return false;
}

// The elements of a hierarchical collection in outline pre-order.
template <class T>
std::vector<T*> InOutline(const CHierArray& list) {
    std::vector<T*> items;
    items.reserve(static_cast<size_t>(list.GetSize()));
    list.ForEachInOutline([&](CBaseHier* h) { items.push_back(static_cast<T*>(h)); });
    return items;
}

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

bool PickString(std::initializer_list<int> ids, int index, std::wstring& text) {
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return false;
    text = LoadResString(*(ids.begin() + index));
    return true;
}

// How deep the flag word of a mapped field may follow further mappings.
thread_local int s_mappingDepth = 0;

}  // namespace

// --- Definitions ---

void CTaskArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    def->TextLength = 0;
    def->Position = 0;
    def->ProjectXmlName.clear();
    def->ModelExchangeName.clear();
    def->Description.clear();
    def->Decimals =
        static_cast<uint8_t>(SixDecimals ? 6 : std::min(GetFieldDecimals(field) & 0xFF, 16));
    const bool own = field >= 0 && field < GetFieldCount();
    if (own && static_cast<size_t>(field) < Descriptions.size()) def->Description = Descriptions[static_cast<size_t>(field)];

    // The flag word of a field this one is mapped to.
    bool mapped = false;
    CFieldDefBits mappedFlags = 0;
    if (!TextMode->Numeric && own && s_mappingDepth < 8) {
        if (const int m = GetOrderIndex(field); m >= 0) {
            ValueGuard<int> depth(s_mappingDepth, s_mappingDepth + 1);
            CFieldDef scratch;
            CVexoDocBase* doc = GetReachableDoc();
            mapped = true;
            if (m > TaskField::TopTaskBase) GetFieldDef(m - TaskField::TopTaskBase, &scratch);
            else if (m > TaskField::ParentBase) GetFieldDef(m - TaskField::ParentBase, &scratch);
            else if (m > TaskField::AssignmentBase && Project) Project->Assignments.GetFieldDef(m - TaskField::AssignmentBase, &scratch);
            else if (m > TaskField::PlaceBase && doc) doc->GetPlaceArray().GetFieldDef(m - TaskField::PlaceBase, &scratch);
            else if (m > TaskField::TaskPoolBase && doc) doc->TaskPools().GetFieldDef(m - TaskField::TaskPoolBase, &scratch);
            else if (m > TaskField::ProjectBase && doc) doc->Projects().GetFieldDef(m - TaskField::ProjectBase, &scratch);
            else if (m <= TaskField::ProjectBase) GetFieldDef(m, &scratch);
            else mapped = false;
            mappedFlags = scratch.Flags;
        }
    }

    if (field >= 0 && field < BaseField::Count) {
        const uint8_t decimals = def->Decimals;
        const std::wstring description = def->Description;
        FillBaseFieldDef(field, def);
        def->Decimals = decimals;
        def->Description = description;
        FinishFieldDef(field, def);
        return;
    }
    if (const TaskFieldRow* row = RowOf(field)) {
        def->CodeName = row->column;
        def->CaptionId = row->captionId;
        if (row->caption) def->Caption = row->caption;
        def->Flags = (static_cast<CFieldDefBits>(row->high) << 32) | row->flags;
        if ((field == TaskField::Progress || field == TaskField::PrevProgress) && !Options().ProgressFields) def->Flags = 0;
        def->Group = row->group;
        def->TextLength = row->width;
        if (row->exportName) def->ProjectXmlName = row->exportName;
        if (row->altName) def->ModelExchangeName = row->altName;
        def->Position = row->aux;
    } else if (const Family* family = FamilyOf(field)) {
        const int n = field - family->first + (family->first == TaskField::Number31 ? 31 : 1);
        def->CaptionId = -1;
        def->Caption = family->captionId == 34476 ? LoadResString(family->captionId) + Format(L"%d", n)
                                                  : Format(LoadResString(family->captionId), n);
        def->Flags = family->flags;
        def->Group = family->group;
        def->TextLength = 255;
        def->CodeName = Format(family->pattern, n);
        if (family->first == TaskField::Start1) def->ProjectXmlName = def->CodeName;
        if (family->first == TaskField::Text1) {
            const size_t k = static_cast<size_t>(field - TaskField::Text1);
            if (k < ValueLists.size() && !ValueLists[k].empty()) def->Flags |= 0x400;
        }
    }

    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && doc->IsWriteProtected()) def->Flags &= ~FieldBit::Editable;
    if (!FormulasOff && HasFieldText(field)) {
        // A calculated field is numeric, read-only and never a check box.
        def->Group = 13;
        def->Flags = (def->Flags & ~(FieldBit::Editable | FieldBit::Number | FieldBit::YesNo)) | FieldBit::Number;
    }
    if (const int setting = GetMasterFieldSetting(field); setting >= 0) {
        if (setting > 0) def->Flags |= FieldBit::Switch;
        else def->Flags &= ~FieldBit::Switch;
    }
    if (own) {
        const size_t k = static_cast<size_t>(field);
        if (k < FieldInts1.size()) def->FieldInt1 = FieldInts1[k];
        if (k < FieldInts2.size()) def->FieldInt2 = FieldInts2[k];
    }
    if (mapped) def->Flags = mappedFlags;

    // The user field groups of the field-group configuration.
    const CVexoData& options = Options();
    if (!def->CodeName.empty()) {
        for (const auto& [column, groupName] : options.FieldGroupAssignments) {
            if (!EqualsNoCase(column, def->CodeName)) continue;
            for (int k = 0; k < 5; ++k) {
                if (!options.UserGroupNames[k].empty() && groupName == options.UserGroupNames[k]) def->Group = 18 + k;
            }
            break;
        }
    }
}

bool CTaskArray::IsFieldShown(int field, CFieldDef* def) {
    if (!m_defsStarted) {
        if (FieldFlags.empty() || field < 0 || field >= GetFieldCount()) return true;
        return (*GetFieldBits(field) & FieldBit::Shown) != 0;
    }
    const CVexoData& options = Options();
    if (def) {
        if (const std::wstring key = FieldGroupKey(L"Task", def->Group); !key.empty() && !options.IsUserLevelVisible(key))
            return false;
    }
    for (const KeyRanges& k : kKeyRanges) {
        if (InRanges(field, k.ranges) && !options.IsUserLevelVisible(k.key)) return false;
    }
    if (field == TaskField::Schedule || field == TaskField::TaskCurrency) return false;
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (options.IsFieldHidden(DataType::Task, field)) return false;
    return !InRanges(field, {{TaskField::SumAmounts, TaskField::SumAmounts},
                             {TaskField::EffortStart, TaskField::EffortDur},
                             {TaskField::EffortCostTask, TaskField::EffortProfit},
                             {TaskField::EffortHourCost, TaskField::EffortHourCost},
                             {TaskField::FirstUndefined, TaskField::LastUndefined},
                             {TaskField::DRAG, TaskField::DRAGPROJPCT}});
}

// --- Choice lists ---

const std::vector<CTask*>& CTaskArray::LinkChoices(bool rebuild) {
    if (rebuild || m_linkChoicesMembership != m_membershipVersion || m_linkChoicesOutline != OutlineVersion()) {
        m_linkChoices = InOutline<CTask>(*this);
        m_linkChoicesMembership = m_membershipVersion;
        m_linkChoicesOutline = OutlineVersion();
    }
    return m_linkChoices;
}

int CTaskArray::GetValueCount(int field) {
    CVexoDocBase* doc = GetReachableDoc();
    switch (field) {
        case TaskField::Code:
        case TaskField::TaskPoolName: return doc ? doc->TaskPools().GetSize() : 0;
        case TaskField::BarType: return 7;
        case TaskField::Resources: return doc ? doc->ResourcePools().GetSize() : 0;
        case TaskField::ALAP:
        case TaskField::Schedule:
        case TaskField::Type: return 2;
        case TaskField::Place: return doc ? doc->GetPlaceArray().GetSize() : 0;
        case TaskField::Predecessors:
        case TaskField::Successors: return static_cast<int>(LinkChoices(true).size());
        case TaskField::PlaceType:
        case TaskField::PlaceText: return 5;
        case TaskField::PlaceBarPos:
        case TaskField::PlaceBarHgt: return 11;
        case TaskField::ProgLine: return 17;
        default: break;
    }
    if (TaskField::IsText(field)) {
        const size_t k = static_cast<size_t>(field - TaskField::Text1);
        return k < ValueLists.size() ? static_cast<int>(ValueLists[k].size()) : 0;
    }
    if (field == BaseField::CalendarUID || field == BaseField::DurUnit) return CHierArray::GetValueCount(field);
    return 0;
}

bool CTaskArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    CVexoDocBase* doc = GetReachableDoc();
    auto none = [&text] {
        text.clear();
        return false;
    };
    switch (field) {
        case TaskField::Code:
        case TaskField::TaskPoolName: {
            CTaskPool* pool = doc ? NthInOutline<CTaskPool>(doc->TaskPools(), index) : nullptr;
            if (!pool) return none();
            text = field == TaskField::Code ? pool->Code : pool->Name;
            return true;
        }
        case TaskField::BarType:
            if (index < 0 || index > 6) return none();
            text = CTask::GetBarTypeText(index);
            return true;
        case TaskField::Resources: {
            CResourcePool* r = doc ? NthInOutline<CResourcePool>(doc->ResourcePools(), index) : nullptr;
            if (!r) return none();
            text = r->Code;
            return true;
        }
        case TaskField::ALAP:
            if (index < 0 || index > 1) return none();
            text = index == 0 ? L"ASAP" : L"ALAP";
            return true;
        case TaskField::Schedule:
            if (index < 0 || index > 1) return none();
            text = CTask::GetScheduleText(index != 0);
            return true;
        case TaskField::Place: {
            CPlace* p = doc ? NthInOutline<CPlace>(doc->GetPlaceArray(), index) : nullptr;
            if (!p) return none();
            p->GetLabel(text, 11);
            return true;
        }
        case TaskField::Predecessors:
        case TaskField::Successors: {
            const std::vector<CTask*>& tasks = LinkChoices(false);
            if (index < 0 || static_cast<size_t>(index) >= tasks.size()) return none();
            tasks[static_cast<size_t>(index)]->GetLabel(text, 3);
            return true;
        }
        case TaskField::PlaceType:
        case TaskField::PlaceText:
            if (index < 0 || index > 4) return none();
            if (TextMode->Numeric) {
                text = Format(L"%d", index);
                return true;
            }
            return field == TaskField::PlaceType ? PickString({479, 480, 481, 437, 559}, index, text)
                                                 : PickString({479, 34412, 34413, 33245, 34414}, index, text);
        case TaskField::Type: return PickString({34142, 596}, index, text) || none();
        case TaskField::PlaceBarPos:
        case TaskField::PlaceBarHgt:
            if (index < 0 || index > 10) return none();
            text = Format(L"%d %%", 10 * index);
            return true;
        case TaskField::ProgLine:
            if (index >= 0 && index <= 6) return PickString({34960, 34959, 34764, 602, 387, 42, 43}, index, text);
            if (index >= 7 && index <= 16) {
                text = LoadResString(34476) + Format(L"%d", index - 6);
                return true;
            }
            return none();
        default: break;
    }
    if (TaskField::IsText(field)) {
        const size_t k = static_cast<size_t>(field - TaskField::Text1);
        if (k >= ValueLists.size() || index < 0 || static_cast<size_t>(index) >= ValueLists[k].size()) return none();
        text = ValueLists[k][static_cast<size_t>(index)];
        return true;
    }
    if (field == BaseField::CalendarUID || field == BaseField::DurUnit)
        return CHierArray::GetValueText(field, index, text, flag);
    return none();
}

int CTask::GetValueCount(int field) {
    if (field != TaskField::StartPos && field != TaskField::EndPos) return CBaseHier::GetValueCount(field);
    CPlace* p = GetPlace();
    const int poles = p ? p->PoleSpace.GetSize() : 0;
    return poles > 0 ? poles + 1 : 0;
}

bool CTask::GetValueText(int field, int index, std::wstring& text) {
    if (field != TaskField::StartPos && field != TaskField::EndPos) return CBaseHier::GetValueText(field, index, text);
    text.clear();
    CPlace* p = GetPlace();
    const int poles = p ? p->PoleSpace.GetSize() : 0;
    if (index < 0 || index > poles || poles == 0) return false;
    NumberToText(p->GetPolePos(index), text);
    return true;
}

// --- Default columns ---

void CTaskArray::GetGridColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    static constexpr DefaultColumn kColumns[] = {
        {TaskField::ID, 30},         {TaskField::Hier, 40},        {TaskField::Code, 40},
        {TaskField::Name, 100},      {TaskField::Place, 40},       {TaskField::Font, 40},
        {TaskField::Bar, 40},        {TaskField::Line, 40},        {TaskField::BarType, 40},
        {TaskField::EarlyStart, 40}, {TaskField::EarlyFinish, 40}, {TaskField::PlanAmount, 40},
        {TaskField::PlanDur, 40},    {TaskField::PlanCostAll, 40}, {TaskField::PlanCostRes, 40},
        {TaskField::PlanUnitCost, 40}, {TaskField::PlanHourCost, 40}, {TaskField::PlanHour, 40},
        {TaskField::PlanUnitHour, 40},
    };
    columns.clear();
    columns.push_back({TaskField::QumoID, 40});
    if (shortForm) return;
    for (const DefaultColumn& c : kColumns) columns.push_back({c.field, std::clamp(c.width, 10, 1200)});
}

}  // namespace lumora

#include "model/schedule/resources/ResArray.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <deque>
#include <utility>

#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/AssignmentField.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/Sql.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CResArray, CHierArray)

namespace {

struct Explicit {
    int field;
    const wchar_t* code;  // null: no column
    int captionId;
    CFieldDefBits flags;
    int group;
    int width;
    const wchar_t* exportName;
    int placeIndex;
};

// The explicit rows of the assignment catalogue.
constexpr Explicit kRows[] = {
    {9, L"Proj", 110, 0x10, 0, 255, nullptr, 0},
    {10, L"TaskName", 106, 0x12, 0, 255, L"TaskUID", 0},
    {11, L"Code", 66, 0x200010000413, 0, 32, nullptr, 0},
    {12, L"Name", 57645, 0x10002013, 0, 255, L"Name", 0},
    {13, L"ResPoolName", 167, 0x30000413, 0, 255, L"ResourceUID", 0},
    {14, L"Unit", 435, 0x10000013, 4, 32, nullptr, 0},
    {15, L"CostType", 168, 0x50000013, 8, 16, nullptr, 0},
    {16, L"IncomeType", 169, 0x50000013, 9, 16, nullptr, 0},
    {17, L"SolidHours", 190, 0x10000a03, 3, 255, nullptr, 0},
    {18, L"SolidAmount", 191, 0x10000a03, 3, 255, nullptr, 0},
    {19, L"SolidDur", 192, 0x10000a03, 3, 255, nullptr, 0},
    {20, L"SolidCost", 193, 0x10000a03, 3, 255, nullptr, 0},
    {21, L"CalcDur", 194, 0x50000413, 4, 255, nullptr, 0},
    {22, L"CalcHours", 195, 0x50000413, 4, 255, nullptr, 0},
    // Planned block.
    {23, L"PlanPcs", 76, 0x10000207, 4, 255, L"Units", 0},
    {24, L"PlanHour", 221, 0x10000207, 4, 255, L"Work", 0},
    {25, L"PlanAmount", 180, 0x10000207, 4, 255, nullptr, 0},
    {26, L"PlanUnitHour", 222, 0x14000207, 4, 255, nullptr, 0},
    {27, L"PlanAmountPerTask", 77, 0x14000207, 4, 255, nullptr, 0},
    {28, L"PlanDur", 183, 0x4000010001207, 4, 255, nullptr, 0},
    {29, L"PlanCost", 184, 0x10000227, 8, 255, L"Cost", 0},
    {30, L"PlanIncome", 188, 0x10000227, 9, 255, nullptr, 0},
    {31, L"PlanProfit", 189, 0x10000227, 9, 255, nullptr, 0},
    {32, L"PlanUnitCost", 219, 0x14000227, 8, 255, nullptr, 0},
    {33, L"PlanHourCost", 220, 0x14000227, 8, 255, nullptr, 0},
    {34, L"PlanStart", 178, 0x1020020b, 3, 255, L"Start", 0},
    {35, L"PlanFinish", 179, 0x1040020b, 3, 255, L"Finish", 0},
    // Actual block.
    {36, L"ActPcs", 78, 0x10000207, 6, 255, nullptr, 0},
    {37, L"ActHour", 258, 0x10100207, 6, 255, L"ActualWork", 0},
    {38, L"ActAmount", 223, 0x10100207, 6, 255, nullptr, 0},
    {39, L"ActUnitHour", 259, 0x14000207, 6, 255, nullptr, 0},
    {40, L"ActAmountPerTask", 79, 0x14000207, 6, 255, nullptr, 0},
    {41, L"ActDur", 226, 0x10001207, 6, 255, nullptr, 0},
    {42, L"ActCost", 227, 0x10100227, 8, 255, L"ActualCost", 0},
    {43, L"ActIncome", 231, 0x10000227, 9, 255, nullptr, 0},
    {44, L"ActProfit", 232, 0x10000227, 9, 255, nullptr, 0},
    {45, L"ActUnitCost", 256, 0x14000227, 8, 255, nullptr, 0},
    {46, L"ActHourCost", 257, 0x14000227, 8, 255, nullptr, 0},
    {47, L"ActStart", 334, 0x1020020b, 6, 255, L"ActualStart", 0},
    {48, L"ActFinish", 335, 0x1040020b, 6, 255, L"ActualFinish", 0},
    // Remaining block: no column and no name.
    {49, nullptr, 80, 0x10000207, 7, 0, nullptr, 0},
    {50, nullptr, 295, 0x10000207, 7, 0, nullptr, 0},
    {51, nullptr, 260, 0x10000207, 7, 0, nullptr, 0},
    {52, nullptr, 296, 0x14000207, 7, 0, nullptr, 0},
    {53, nullptr, 81, 0x14000207, 7, 0, nullptr, 0},
    {54, nullptr, 263, 0x10001207, 7, 0, nullptr, 0},
    {55, nullptr, 264, 0x10000227, 8, 0, nullptr, 0},
    {56, nullptr, 268, 0x10000227, 9, 0, nullptr, 0},
    {57, nullptr, 269, 0x10000227, 9, 0, nullptr, 0},
    {58, nullptr, 293, 0x14000227, 8, 0, nullptr, 0},
    {59, nullptr, 294, 0x14000227, 8, 0, nullptr, 0},
    {60, nullptr, 336, 0x1020020b, 7, 0, nullptr, 0},
    {61, nullptr, 337, 0x1040020b, 7, 0, nullptr, 0},
    // Target block.
    {62, L"TgtPcs", 82, 0x10000207, 5, 255, nullptr, 0},
    {63, L"TgtHour", 332, 0x10000207, 5, 255, nullptr, 0},
    {64, L"TgtAmount", 297, 0x10000207, 5, 255, nullptr, 0},
    {65, L"TgtUnitHour", 333, 0x14000207, 5, 255, nullptr, 0},
    {66, L"TgtAmountPerTask", 83, 0x14000207, 5, 255, nullptr, 0},
    {67, L"TgtDur", 300, 0x10001207, 5, 255, nullptr, 0},
    {68, L"TgtCost", 301, 0x10000227, 8, 255, nullptr, 0},
    {69, L"TgtIncome", 305, 0x10000227, 9, 255, nullptr, 0},
    {70, L"TgtProfit", 306, 0x10000227, 9, 255, nullptr, 0},
    {71, L"TgtUnitCost", 330, 0x14000227, 8, 255, nullptr, 0},
    {72, L"TgtHourCost", 331, 0x14000227, 8, 255, nullptr, 0},
    {73, L"TgtStart", 338, 0x1020020b, 5, 255, nullptr, 0},
    {74, L"TgtFinish", 339, 0x1040020b, 5, 255, nullptr, 0},
    {165, L"Bar", 437, 0x10040503, 2, 200, nullptr, 0},
    {166, L"Font", 38, 0x10020503, 2, 102, nullptr, 0},
    {167, L"ActDurPct", 171, 0x14008207, 6, 255, L"PercentWorkComplete", 0},
    {168, L"ActCostPct", 172, 0x14008207, 6, 255, nullptr, 0},
    {169, L"ActIncomePct", 173, 0x14008207, 6, 255, nullptr, 0},
    {170, L"ActProfitPct", 174, 0x14008207, 6, 255, nullptr, 0},
    {171, L"ActHourPct", 175, 0x14008207, 6, 255, nullptr, 0},
    {172, L"ActAmountPct", 176, 0x14008207, 6, 255, nullptr, 0},
    {173, L"ActMoment", 387, 0x1040020b, 6, 255, nullptr, 0},
    {174, L"Symbol", 491, 0x11000503, 2, 64, nullptr, 0},
    {175, L"Lead", 492, 0x10001207, 3, 255, L"LevelingDelay", 0},
    {176, L"MapData", 788, 0x10000013, 0, 255, nullptr, 0},
    {177, L"Address1", 789, 0x10000013, 0, 255, nullptr, 0},
    {178, L"Address2", 790, 0x10000013, 0, 255, nullptr, 0},
    {179, L"Master", 792, 0x10000012, 0, 255, nullptr, 0},
    {180, L"Level1", 793, 0x10000012, 0, 255, nullptr, 0},
    {181, L"Level2", 794, 0x10000012, 0, 255, nullptr, 0},
    {182, L"Level3", 795, 0x10000012, 0, 255, nullptr, 0},
    {183, L"Level4", 796, 0x10000012, 0, 255, nullptr, 0},
    {184, L"Level5", 797, 0x10000012, 0, 255, nullptr, 0},
    {185, L"TASK_ID", 658, 0x40000012, 0, 255, nullptr, 0},
    {186, L"BarText", 564, 0x10000a03, 2, 16, nullptr, 0},
    {187, L"Place1", 551, 0x20000012, 1, 255, nullptr, 1},
    {188, L"Place2", 552, 0x20000012, 1, 255, nullptr, 2},
    {189, L"Place3", 553, 0x20000012, 1, 255, nullptr, 3},
    {190, L"PlaceName1", 560, 0x20000012, 1, 255, nullptr, 4},
    {191, L"PlaceName2", 561, 0x20000012, 1, 255, nullptr, 5},
    {192, L"PlaceName3", 562, 0x20000012, 1, 255, nullptr, 6},
    {193, L"HourVariance", 33999, 0x20000204, 4, 255, L"WorkVariance", 0},
    {194, L"AmountVariance", 34002, 0x20000204, 4, 255, L"AmountVariance", 0},
    {195, L"DurVariance", 34003, 0x20001204, 4, 255, L"DurVariance", 0},
    {196, L"CostVariance", 34000, 0x20000224, 8, 255, L"CostVariance", 0},
    {197, L"IncomeVariance", 34001, 0x20000224, 9, 255, L"IncomeVariance", 0},
    {198, L"ProfitVariance", 34004, 0x20000224, 9, 255, L"ProfitVariance", 0},
    {199, L"StartVariance", 33997, 0x20001204, 4, 255, L"StartVariance", 0},
    {200, L"FinishVariance", 33998, 0x20001204, 4, 255, L"FinishVariance", 0},
    {221, L"PlanPct", -1, 0x110008207, 4, 255, nullptr, 0},
    {222, L"Place4", 34037, 0x20000012, 1, 255, nullptr, 4},
    {223, L"Place5", 34038, 0x20000012, 1, 255, nullptr, 5},
    {224, L"Place6", 34039, 0x20000012, 1, 255, nullptr, 6},
    {225, L"PlaceName4", 34040, 0x20000012, 1, 255, nullptr, 10},
    {226, L"PlaceName5", 34041, 0x20000012, 1, 255, nullptr, 11},
    {227, L"PlaceName6", 34042, 0x20000012, 1, 255, nullptr, 12},
    {228, L"Code1", 34342, 0x30000413, 0, 32, nullptr, 0},
    {229, L"Code2", 34343, 0x30000413, 0, 32, nullptr, 0},
    {230, L"Code3", 34344, 0x30000413, 0, 32, nullptr, 0},
    {231, L"Code4", 34345, 0x30000413, 0, 32, nullptr, 0},
    {232, L"Code5", 34346, 0x30000413, 0, 32, nullptr, 0},
    {233, L"Name1", 34347, 0x30000413, 0, 32, nullptr, 0},
    {234, L"Name2", 34348, 0x30000413, 0, 32, nullptr, 0},
    {235, L"Name3", 34349, 0x30000413, 0, 32, nullptr, 0},
    {236, L"Name4", 34350, 0x30000413, 0, 32, nullptr, 0},
    {237, L"Name5", 34351, 0x30000413, 0, 32, nullptr, 0},
    {238, L"WorkGroupCount", 34566, 0x10000206, 4, 255, nullptr, 0},
    {239, L"PlanDayCapac", 181, 0x14000207, 4, 255, nullptr, 0},
    {240, L"PlanHourCapac", 182, 0x14000207, 4, 255, nullptr, 0},
    {241, L"ActDayCapac", 224, 0x14000207, 6, 255, nullptr, 0},
    {242, L"ActHourCapac", 225, 0x14000207, 6, 255, nullptr, 0},
    {243, L"RemDayCapac", 261, 0x14000207, 7, 255, nullptr, 0},
    {244, L"RemHourCapac", 262, 0x14000207, 7, 255, nullptr, 0},
    {245, L"TgtDayCapac", 298, 0x14000207, 5, 255, nullptr, 0},
    {246, L"TgtHourCapac", 299, 0x14000207, 5, 255, nullptr, 0},
    {247, L"Type", 554, 0x50000413, 0, 255, nullptr, 0},
    {248, L"CostStyle", 34596, 0x50000413, 8, 255, nullptr, 0},
    {249, L"IncomeStyle", 34597, 0x50000413, 9, 255, nullptr, 0},
    {250, L"PlanUnitIncome", 34599, 0x14000227, 9, 255, nullptr, 0},
    {251, L"PlanHourIncome", 34598, 0x14000227, 9, 255, nullptr, 0},
    {252, L"TaskCalendar", 34659, 0x50000a03, 3, 255, nullptr, 0},
    {253, L"ProjCode", 903, 0xb0000012, 0, 255, nullptr, 0},
    {254, L"TaskCode", 34741, 0xb0000012, 0, 255, nullptr, 0},
    {255, L"Avail_h", 495, 0x830000206, 4, 255, nullptr, 0},
    {256, L"Avail_pcs", 496, 0x830000206, 4, 255, nullptr, 0},
    {257, L"Overload_h", 497, 0x30000206, 4, 255, nullptr, 0},
    {258, L"Overload_pcs", 498, 0x30000206, 4, 255, nullptr, 0},
    {259, L"Usability", 499, 0x34000206, 4, 255, nullptr, 0},
    {260, L"RemAvail_h", 34139, 0x30000206, 4, 255, nullptr, 0},
    {261, L"RemAvail_pcs", 34140, 0x30000206, 4, 255, nullptr, 0},
    {262, L"Inherit", 34619, 0x50000a03, 0, 255, nullptr, 0},
};

struct Catalogue {
    std::vector<FieldSpec> rows;
    std::vector<bool> defined;
    std::vector<int> placeIndex;
    std::deque<std::wstring> names;

    const wchar_t* Keep(std::wstring name) { return names.emplace_back(std::move(name)).c_str(); }
};

const Catalogue& AssignmentCatalogue() {
    static const Catalogue catalogue = [] {
        Catalogue c;
        c.rows.assign(CResArray::kFieldCount, FieldSpec{nullptr, -1, nullptr, 0, 0, 0, nullptr});
        c.defined.assign(CResArray::kFieldCount, false);
        c.placeIndex.assign(CResArray::kFieldCount, 0);
        for (const Explicit& e : kRows) {
            const size_t k = static_cast<size_t>(e.field);
            c.rows[k] = FieldSpec{e.code, e.captionId, e.captionId < 0 ? L"%" : nullptr, e.flags, e.group, e.width,
                                  e.exportName};
            c.defined[k] = true;
            c.placeIndex[k] = e.placeIndex;
        }
        struct Family {
            int first;
            int count;
            const wchar_t* column;
            CFieldDefBits flags;
            int group;
            bool exported;
        };
        const Family families[4] = {{CResArray::kFirstText, 30, L"Text%d", 0x10800013, 11, false},
                                    {CResArray::kFirstNumber, 30, L"Number%d", 0x10000247, 12, false},
                                    {CResArray::kFirstBool, 30, L"Bool%d", 0x90000a03, 14, false},
                                    {CResArray::kFirstStart, 10, L"Start%d", 0x1020020b, 16, true}};
        for (const Family& f : families) {
            for (int n = 1; n <= f.count; ++n) {
                const size_t k = static_cast<size_t>(f.first + n - 1);
                const wchar_t* name = c.Keep(Format(f.column, n));
                c.rows[k] = FieldSpec{name, -1, nullptr, f.flags, f.group, 255, f.exported ? name : nullptr};
                c.defined[k] = true;
            }
        }
        return c;
    }();
    return catalogue;
}


constexpr int kUserCaptionIds[3] = {59, 60, 61};
constexpr int kStartCaption = 34476;
constexpr int kTypeChoices[2] = {34142, 596};

template <size_t N>
bool PickChoice(const int (&ids)[N], int index, std::wstring& text) {
    if (index < 0 || static_cast<size_t>(index) >= N) return false;
    text = LoadResString(ids[index]);
    return true;
}

// Linked definitions may lead into another collection and back; a bounded
// depth ends such chains.
thread_local int s_linkedDefDepth = 0;

}  // namespace

CResArray::CResArray() : CHierArray(kFieldCount) {
    TypeName = L"Res";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CResArray::~CResArray() = default;

void CResArray::GetClassName(std::wstring& text) { text = LoadResString(107); }

CBaseData* CResArray::NewElement() {
    auto* r = new CRes;
    r->pArray = this;
    return r;
}

void CResArray::SerializeState(CVexoArchive& ar) {
    if (Project) Project->Tasks.SerializeState(ar);
    else CHierArray::SerializeState(ar);
}

CRes* CResArray::GetRes(int index) const { return static_cast<CRes*>(GetAt(index)); }

CResourcePoolArray* CResArray::DocumentPool() const {
    CVexoDocBase* doc = GetReachableDoc();
    return doc ? &doc->ResourcePools() : nullptr;
}

CBaseArray* CResArray::TaskList() const { return Project ? &Project->Tasks : nullptr; }

void CResArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    for (int f : {0, 1, 10, 11, 12, 15, 34, 35, 28, 29, 33, 24, 25, 32}) columns.push_back({f, 40});
}

void CResArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(GetTypeName()) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), TASK_ID INTEGER NOT NULL, "
           L"RES_NEXT INTEGER NULL, PRIMARY KEY (PROJ_ID, ID), FOREIGN KEY(PROJ_ID,TASK_ID) REFERENCES "
           L"TASK(PROJ_ID,ID))";
}

CBaseArray* CResArray::ValueListOwner() {
    CResourcePoolArray* pool = DocumentPool();
    return pool ? static_cast<CBaseArray*>(pool) : this;
}

// --- Field catalogue ---

void CResArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    // The definition of a linked field, whose flags the field takes.
    CFieldDefBits linkedFlags = 0;
    bool linked = false;
    const int link = ExchangeTextMode() ? -1 : GetOrderIndex(field);
    if (link > -1 && s_linkedDefDepth < 4) {
        ++s_linkedDefDepth;
        CVexoDocBase* doc = GetReachableDoc();
        CBaseArray* source = this;
        int n = link;
        if (link > 4000) {
            source = doc ? &doc->GetPlaceArray() : nullptr;
            n = link - 4000;
        } else if (link > 3000) {
            source = DocumentPool();
            n = link - 3000;
        } else if (link > 2000) {
            source = doc ? &doc->Projects() : nullptr;
            n = link - 2000;
        } else if (link > 1000) {
            source = TaskList();
            n = link - 1000;
        }
        if (source && !(source == this && n == field)) {
            CFieldDef other;
            source->GetFieldDef(n, &other);
            linkedFlags = other.Flags;
            linked = true;
        }
        --s_linkedDefDepth;
    }

    if (field >= 0 && field < BaseField::Count) {
        FillBaseFieldDef(field, def);
    } else {
        def->Reset();
        // A reused definition must not keep another field's width or name.
        def->TextLength = 0;
        def->ProjectXmlName.clear();
        def->Extra11 = 0;
        if (field >= 0 && field < kFieldCount) {
            const Catalogue& c = AssignmentCatalogue();
            const size_t k = static_cast<size_t>(field);
            if (c.defined[k]) {
                ApplyFieldSpec(c.rows[k], def);
                def->Extra11 = c.placeIndex[k];  // the place level of a place field
            }
            for (int family = 0; family < 3; ++family) {
                const int first = family == 0 ? kFirstText : family == 1 ? kFirstNumber : kFirstBool;
                if (field < first || field >= first + 30) continue;
                def->CaptionId = -1;
                def->Caption = Format(LoadResString(kUserCaptionIds[family]), field - first + 1);
                if (family == 0) {
                    const std::vector<std::wstring>* list = GetValueList(field - first);
                    if (list && !list->empty()) def->Flags |= 0x400;
                }
            }
            if (field >= kFirstStart && field < kFirstStart + 10) {
                def->CaptionId = -1;
                def->Caption = LoadResString(kStartCaption) + std::to_wstring(field - kFirstStart + 1);
            }
        }
    }

    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    if (field >= 0 && field < kFieldCount && static_cast<size_t>(field) < Descriptions.size())
        def->Description = Descriptions[static_cast<size_t>(field)];
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && doc->IsWriteProtected()) def->Flags &= 0xFFFFFFFEULL;
    if (!FormulasOff && HasFieldText(field)) {
        def->Group = 13;
        def->Flags = (def->Flags & 0xFFFFFFFFULL & ~(FieldBit::Editable | FieldBit::YesNo)) | FieldBit::Number;
    }
    if (field >= 0 && field < kFieldCount) {
        const size_t k = static_cast<size_t>(field);
        if (k < FieldInts1.size()) def->FieldInt1 = FieldInts1[k];
        if (k < FieldInts2.size()) def->FieldInt2 = FieldInts2[k];
    }
    if (linked) def->Flags = linkedFlags;
}

bool CResArray::IsFieldShown(int field, CFieldDef* def) {
    const CVexoData& options = Options();
    if (def) {
        if (const std::wstring key = FieldGroupKey(L"Res", def->Group); !key.empty() && !options.IsUserLevelVisible(key))
            return false;
        if (options.IsGroupHidden(def->Group)) return false;
    }
    if ((field >= 176 && field <= 178) || field == 9 || field == 19) return false;
    if (options.IsFieldHidden(DataType::Assignment, field)) return false;
    return !(field >= 211 && field <= 220);
}

int CResArray::GetValueCount(int field) {
    switch (field) {
        case AssignmentField::Code:
        case AssignmentField::ResPoolName: {
            CResourcePoolArray* pool = DocumentPool();
            return pool ? pool->GetOutlineCount() : 0;
        }
        case AssignmentField::CalcDur: return 7;
        case AssignmentField::CalcHours: return 3;
        case AssignmentField::Type: return 2;
        case AssignmentField::CostStyle:
        case AssignmentField::IncomeStyle: return 4;
        default: break;
    }
    if (field >= kFirstText && field < kFirstText + 30) {
        const std::vector<std::wstring>* list = GetValueList(field - kFirstText);
        return list ? static_cast<int>(list->size()) : 0;
    }
    if (field == BaseField::CalendarUID || field == BaseField::DurUnit) return CHierArray::GetValueCount(field);
    return 0;
}

bool CResArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    switch (field) {
        case AssignmentField::Code:
        case AssignmentField::ResPoolName: {
            CResourcePoolArray* pool = DocumentPool();
            CResourcePool* r = pool ? pool->GetInOutlineOrder(index) : nullptr;
            if (!r) return CHierArray::GetValueText(field, index, text, flag);
            text = field == 11 ? r->Code : r->Name;
            return true;
        }
        case AssignmentField::CalcDur: {
            if (index < 0 || index >= AmountMode::kCount) return false;
            text = LoadResString(CRes::kAmountModeCaptions[index]);
            return true;
        }
        case AssignmentField::CalcHours: {
            if (index < 0 || index >= HourMode::kCount) return false;
            text = LoadResString(CRes::kHourModeCaptions[index]);
            return true;
        }
        case AssignmentField::Type:
            PickChoice(kTypeChoices, index, text);
            return CHierArray::GetValueText(field, index, text, flag);
        case AssignmentField::CostStyle:
        case AssignmentField::IncomeStyle:
            if (index >= 0 && index < CostStyleKind::kCount) text = LoadResString(CRes::kStyleCaptions[index]);
            return CHierArray::GetValueText(field, index, text, flag);
        default: break;
    }
    if (field >= kFirstText && field < kFirstText + 30) {
        const std::vector<std::wstring>* list = GetValueList(field - kFirstText);
        if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
            throw CInvalidArgException("choice outside the value list");
        text = (*list)[static_cast<size_t>(index)];
        return true;
    }
    return CHierArray::GetValueText(field, index, text, flag);
}

// --- Linked fields ---

bool CResArray::IsSourceFieldAllowed(int field, int source) {
    if (source < 1) return true;
    CBaseArray* tasks = TaskList();
    const int taskFields = tasks ? tasks->GetFieldCount() : 0;
    std::vector<std::pair<const CBaseArray*, int>> seen{{this, field}};
    CBaseArray* current = this;
    int n = source;
    // Each step adds a new (collection, field) pair, so the walk ends.
    const size_t cap = static_cast<size_t>(GetFieldCount() + taskFields) + 2;
    while (seen.size() <= cap) {
        if (tasks && current == tasks && n < 1000) n += 1000;
        CBaseArray* owner = tasks && n > 1000 && n < 1000 + taskFields ? tasks : this;
        const int f = n % 1000;
        if (std::find(seen.begin(), seen.end(), std::make_pair(static_cast<const CBaseArray*>(owner), f)) != seen.end())
            return false;
        seen.emplace_back(owner, f);
        CBaseArray* root = owner->Root();
        if (f < 0 || static_cast<size_t>(f) >= root->SourceFields.size()) return true;
        n = root->SourceFields[static_cast<size_t>(f)];
        if (n == -1) return true;
        current = owner;
    }
    return false;
}

// --- Links ---

void CResArray::LinkToResourcePools(int) {
    CResourcePoolArray* pool = DocumentPool();
    // Many assignments name one resource: each code text is looked up once
    // (the pool's look-up lowers the text first).
    std::unordered_map<std::wstring_view, CResourcePool*> byCode;
    for (CBaseData* d : m_items) {
        auto* a = dynamic_cast<CRes*>(d);
        if (!a) continue;
        CResourcePool* r = nullptr;
        if (pool) {
            auto [it, added] = byCode.try_emplace(a->Code, nullptr);
            if (added) it->second = pool->FindByCode(a->Code);
            r = it->second;
        }
        a->Resource = r;
        if (!r) continue;
        // An assignment without dates leaves the resource's span alone.
        if (a->Plan.Start > 0 && (r->Plan.Start == 0 || r->Plan.Start > a->Plan.Start)) {
            r->Plan.Start = a->Plan.Start;
            r->Modified = true;
        }
        if (r->Plan.Finish == 0 || r->Plan.Finish < a->Plan.Finish) {
            r->Plan.Finish = a->Plan.Finish;
            r->Modified = true;
        }
    }
}

void CResArray::RemoveInvalidAssignments() {
    // One pass that keeps the order of the rest.
    std::vector<CBaseData*> dropped;
    size_t out = 0;
    for (size_t k = 0; k < m_items.size(); ++k) {
        auto* a = dynamic_cast<CRes*>(m_items[k]);
        if (a && !a->Task) {
            dropped.push_back(a);
            continue;
        }
        m_items[out++] = m_items[k];
    }
    if (dropped.empty()) return;
    m_items.resize(out);
    ++m_membershipVersion;
    for (size_t k = dropped.size(); k-- > 0;) delete dropped[k];
}

CRes* CResArray::DuplicateAssignment(CRes* source) {
    if (!source) return nullptr;
    auto* copy = static_cast<CRes*>(NewElement());
    copy->CopyFrom(*source);
    Add(copy);
    if (CTask* task = source->Task) {
        // Behind the source when the task has a chain, else its head.
        task->AttachAssignment(copy, task->GetFirstRes() ? source : nullptr);
        copy->Parent = source->Parent;
    }
    return copy;
}

bool CResArray::AppendToTask(CRes* res) {
    if (!res) return false;
    if (CTask* task = res->Task) {
        task->AttachAssignment(res);
        return true;
    }
    Remove(res);
    delete res;
    return false;
}

void CResArray::UpdateTargets(CTgtArray& targets) {
    const int32_t current = targets.CurrentTarget;
    // The items of the current target by assignment id, the first of an id
    // answering as a linear search would.
    std::unordered_map<int32_t, CResTgtItem*> items;
    items.reserve(static_cast<size_t>(targets.ResItems.GetSize()));
    for (CBaseData* d : targets.ResItems) {
        auto* item = static_cast<CResTgtItem*>(d);
        if (item->Target == current) items.emplace(item->ResId, item);
    }
    for (CBaseData* d : m_items) {
        auto* r = dynamic_cast<CRes*>(d);
        if (!r) continue;
        r->Tgt.CopyFrom(r->Plan);
        auto it = items.find(r->Id);
        if (it != items.end()) {
            it->second->Values.CopyFrom(r->Tgt);
            continue;
        }
        auto* item = new CResTgtItem;
        item->Target = current;
        item->ResId = r->Id;
        item->Values.CopyFrom(r->Tgt);
        targets.ResItems.Add(item);
        items.emplace(r->Id, item);
    }
}

}  // namespace lumora

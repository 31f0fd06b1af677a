#include "model/schedule/places/PlaceArray.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/schedule/places/Area.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/records/Prefetch.h"
#include "model/schedule/project/Project.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/Sql.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {
// The fewest tasks a thread sums into places: a task costs about half a
// microsecond there, so a thread gets at least a couple of milliseconds.
constexpr int kTasksPerThread = 4096;
}  // namespace

LUMORA_IMPLEMENT_DYNCREATE(CPlaceArray, CHierArray)

// --- CPlaceDBRecord ---

namespace {

using T = CPlaceDBRecord::ColumnType;

// The columns of the "Place" table in ordinal order: those of the task table
// at the same positions, time stamps where the task table has dates.
// Types: I4 6, R8 93, BOOL 67, WSTR 55, time stamps 19.
const std::array<CPlaceDBRecord::Column, CPlaceDBRecord::kColumns> kLayout = {{
    {1, L"ID", T::I4, 0},
    {2, L"PROJ_ID", T::I4, 0},
    {3, L"MASTER_ID", T::I4, 0},
    {4, L"FIRST_SUB", T::I4, 0},
    {5, L"NEXT_TASK", T::I4, 0},
    {6, L"FIRST_RES", T::I4, 0},
    {7, L"RN", T::R8, 0},
    {8, L"Calendar", T::WStr, 32},
    {9, L"ProjName", T::WStr, 255},
    {10, L"Dur_Unit", T::WStr, 7},
    {11, L"Created", T::Timestamp, 0},
    {12, L"Changed", T::Timestamp, 0},
    {13, L"BG_Style", T::WStr, 255},
    {14, L"UniqueID", T::WStr, 32},
    {15, L"Hier", T::WStr, 32},
    {16, L"IsMaster", T::Bool, 0},
    {17, L"Level", T::R8, 0},
    {18, L"Code", T::WStr, 255},
    {19, L"Name", T::WStr, 255},
    {20, L"Unit", T::WStr, 16},
    {21, L"TaskMemo", T::WStr, 255},
    {22, L"Bar", T::WStr, 80},
    {23, L"Font", T::WStr, 50},
    {24, L"Line", T::WStr, 31},
    {25, L"BarType", T::WStr, 16},
    {26, L"BarSubRows", T::Bool, 0},
    {27, L"TaskPoolName", T::WStr, 255},
    {28, L"Resources", T::WStr, 255},
    {29, L"ALAP", T::WStr, 4},
    {30, L"Schedule", T::WStr, 255},
    {31, L"Matrix", T::Bool, 0},
    {32, L"Place", T::WStr, 255},
    {33, L"Predecessors", T::WStr, 255},
    {34, L"Successors", T::WStr, 255},
    {35, L"CommCost", T::R8, 0},
    {36, L"TaskCurrency", T::WStr, 255},
    {37, L"LateStart", T::Timestamp, 0},
    {38, L"LateFinish", T::Timestamp, 0},
    {39, L"MustStart", T::Timestamp, 0},
    {40, L"MustFinish", T::Timestamp, 0},
    {41, L"StartNoEarlier", T::Timestamp, 0},
    {42, L"StartNoLater", T::Timestamp, 0},
    {43, L"FinishNoEarlier", T::Timestamp, 0},
    {44, L"FinishNoLater", T::Timestamp, 0},
    {45, L"StartAlarm", T::Timestamp, 0},
    {46, L"FinishAlarm", T::Timestamp, 0},
    {47, L"FreeFloat", T::R8, 0},
    {48, L"TotalFloat", T::R8, 0},
    {49, L"ActDurPct", T::R8, 0},
    {50, L"ActCostPct", T::R8, 0},
    {51, L"ActIncomePct", T::R8, 0},
    {52, L"ActProfitPct", T::R8, 0},
    {53, L"ActHourPct", T::R8, 0},
    {54, L"ActAmountPct", T::R8, 0},
    {55, L"CommCostPct", T::R8, 0},
    {56, L"EarlyStart", T::Timestamp, 0},
    {57, L"EarlyFinish", T::Timestamp, 0},
    {58, L"PlanAmount", T::R8, 0},
    {59, L"PlanDayCapac", T::R8, 0},
    {60, L"PlanHourCapac", T::R8, 0},
    {61, L"PlanDur", T::R8, 0},
    {62, L"PlanCostAll", T::R8, 0},
    {63, L"PlanCostTask", T::R8, 0},
    {64, L"PlanCostSubTask", T::R8, 0},
    {65, L"PlanCostRes", T::R8, 0},
    {66, L"PlanIncomeAll", T::R8, 0},
    {67, L"PlanIncomeTask", T::R8, 0},
    {68, L"PlanIncomeSubTask", T::R8, 0},
    {69, L"PlanIncomeRes", T::R8, 0},
    {70, L"PlanProfit", T::R8, 0},
    {71, L"PlanUnitCost", T::R8, 0},
    {72, L"PlanHourCost", T::R8, 0},
    {73, L"PlanHour", T::R8, 0},
    {74, L"PlanUnitHour", T::R8, 0},
    {75, L"ActStart", T::Timestamp, 0},
    {76, L"ActFinish", T::Timestamp, 0},
    {77, L"ActAmount", T::R8, 0},
    {78, L"ActDayCapac", T::R8, 0},
    {79, L"ActHourCapac", T::R8, 0},
    {80, L"ActDur", T::R8, 0},
    {81, L"ActCostAll", T::R8, 0},
    {82, L"ActCostTask", T::R8, 0},
    {83, L"ActCostSubTask", T::R8, 0},
    {84, L"ActCostRes", T::R8, 0},
    {85, L"ActIncomeAll", T::R8, 0},
    {86, L"ActIncomeTask", T::R8, 0},
    {87, L"ActIncomeSubTask", T::R8, 0},
    {88, L"ActIncomeRes", T::R8, 0},
    {89, L"ActProfit", T::R8, 0},
    {90, L"ActUnitCost", T::R8, 0},
    {91, L"ActHourCost", T::R8, 0},
    {92, L"ActHour", T::R8, 0},
    {93, L"ActUnitHour", T::R8, 0},
    {94, L"TgtStart", T::Timestamp, 0},
    {95, L"TgtFinish", T::Timestamp, 0},
    {96, L"TgtAmount", T::R8, 0},
    {97, L"TgtDayCapac", T::R8, 0},
    {98, L"TgtHourCapac", T::R8, 0},
    {99, L"TgtDur", T::R8, 0},
    {100, L"TgtCostAll", T::R8, 0},
    {101, L"TgtCostTask", T::R8, 0},
    {102, L"TgtCostSubTask", T::R8, 0},
    {103, L"TgtCostRes", T::R8, 0},
    {104, L"TgtIncomeAll", T::R8, 0},
    {105, L"TgtIncomeTask", T::R8, 0},
    {106, L"TgtIncomeSubTask", T::R8, 0},
    {107, L"TgtIncomeRes", T::R8, 0},
    {108, L"TgtProfit", T::R8, 0},
    {109, L"TgtUnitCost", T::R8, 0},
    {110, L"TgtHourCost", T::R8, 0},
    {111, L"TgtHour", T::R8, 0},
    {112, L"TgtUnitHour", T::R8, 0},
    {113, L"Text1", T::WStr, 255},
    {114, L"Text2", T::WStr, 255},
    {115, L"Text3", T::WStr, 255},
    {116, L"Text4", T::WStr, 255},
    {117, L"Text5", T::WStr, 255},
    {118, L"Text6", T::WStr, 255},
    {119, L"Text7", T::WStr, 255},
    {120, L"Text8", T::WStr, 255},
    {121, L"Text9", T::WStr, 255},
    {122, L"Text10", T::WStr, 255},
    {123, L"Text11", T::WStr, 255},
    {124, L"Text12", T::WStr, 255},
    {125, L"Text13", T::WStr, 255},
    {126, L"Text14", T::WStr, 255},
    {127, L"Text15", T::WStr, 255},
    {128, L"Text16", T::WStr, 255},
    {129, L"Text17", T::WStr, 255},
    {130, L"Text18", T::WStr, 255},
    {131, L"Text19", T::WStr, 255},
    {132, L"Text20", T::WStr, 255},
    {133, L"Text21", T::WStr, 255},
    {134, L"Text22", T::WStr, 255},
    {135, L"Text23", T::WStr, 255},
    {136, L"Text24", T::WStr, 255},
    {137, L"Text25", T::WStr, 255},
    {138, L"Text26", T::WStr, 255},
    {139, L"Text27", T::WStr, 255},
    {140, L"Text28", T::WStr, 255},
    {141, L"Text29", T::WStr, 255},
    {142, L"Text30", T::WStr, 255},
    {143, L"Number1", T::R8, 0},
    {144, L"Number2", T::R8, 0},
    {145, L"Number3", T::R8, 0},
    {146, L"Number4", T::R8, 0},
    {147, L"Number5", T::R8, 0},
    {148, L"Number6", T::R8, 0},
    {149, L"Number7", T::R8, 0},
    {150, L"Number8", T::R8, 0},
    {151, L"Number9", T::R8, 0},
    {152, L"Number10", T::R8, 0},
    {153, L"Number11", T::R8, 0},
    {154, L"Number12", T::R8, 0},
    {155, L"Number13", T::R8, 0},
    {156, L"Number14", T::R8, 0},
    {157, L"Number15", T::R8, 0},
    {158, L"Number16", T::R8, 0},
    {159, L"Number17", T::R8, 0},
    {160, L"Number18", T::R8, 0},
    {161, L"Number19", T::R8, 0},
    {162, L"Number20", T::R8, 0},
    {163, L"Number21", T::R8, 0},
    {164, L"Number22", T::R8, 0},
    {165, L"Number23", T::R8, 0},
    {166, L"Number24", T::R8, 0},
    {167, L"Number25", T::R8, 0},
    {168, L"Number26", T::R8, 0},
    {169, L"Number27", T::R8, 0},
    {170, L"Number28", T::R8, 0},
    {171, L"Number29", T::R8, 0},
    {172, L"Number30", T::R8, 0},
    {173, L"Bool1", T::Bool, 0},
    {174, L"Bool2", T::Bool, 0},
    {175, L"Bool3", T::Bool, 0},
    {176, L"Bool4", T::Bool, 0},
    {177, L"Bool5", T::Bool, 0},
    {178, L"Bool6", T::Bool, 0},
    {179, L"Bool7", T::Bool, 0},
    {180, L"Bool8", T::Bool, 0},
    {181, L"Bool9", T::Bool, 0},
    {182, L"Bool10", T::Bool, 0},
    {183, L"Bool11", T::Bool, 0},
    {184, L"Bool12", T::Bool, 0},
    {185, L"Bool13", T::Bool, 0},
    {186, L"Bool14", T::Bool, 0},
    {187, L"Bool15", T::Bool, 0},
    {188, L"Bool16", T::Bool, 0},
    {189, L"Bool17", T::Bool, 0},
    {190, L"Bool18", T::Bool, 0},
    {191, L"Bool19", T::Bool, 0},
    {192, L"Bool20", T::Bool, 0},
    {193, L"Bool21", T::Bool, 0},
    {194, L"Bool22", T::Bool, 0},
    {195, L"Bool23", T::Bool, 0},
    {196, L"Bool24", T::Bool, 0},
    {197, L"Bool25", T::Bool, 0},
    {198, L"Bool26", T::Bool, 0},
    {199, L"Bool27", T::Bool, 0},
    {200, L"Bool28", T::Bool, 0},
    {201, L"Bool29", T::Bool, 0},
    {202, L"Bool30", T::Bool, 0},
    {203, L"Bool31", T::Bool, 0},
    {204, L"Bool32", T::Bool, 0},
    {205, L"Bool33", T::Bool, 0},
    {206, L"Bool34", T::Bool, 0},
    {207, L"Bool35", T::Bool, 0},
    {208, L"Bool36", T::Bool, 0},
    {209, L"Bool37", T::Bool, 0},
    {210, L"Bool38", T::Bool, 0},
    {211, L"Bool39", T::Bool, 0},
    {212, L"Bool40", T::Bool, 0},
    {213, L"Bool41", T::Bool, 0},
    {214, L"Bool42", T::Bool, 0},
    {215, L"Bool43", T::Bool, 0},
    {216, L"Bool44", T::Bool, 0},
    {217, L"Bool45", T::Bool, 0},
    {218, L"Bool46", T::Bool, 0},
    {219, L"Bool47", T::Bool, 0},
    {220, L"Bool48", T::Bool, 0},
    {221, L"Bool49", T::Bool, 0},
    {222, L"Bool50", T::Bool, 0},
    {223, L"Bool51", T::Bool, 0},
    {224, L"Bool52", T::Bool, 0},
    {225, L"Bool53", T::Bool, 0},
    {226, L"Bool54", T::Bool, 0},
    {227, L"Bool55", T::Bool, 0},
    {228, L"Bool56", T::Bool, 0},
    {229, L"Bool57", T::Bool, 0},
    {230, L"Bool58", T::Bool, 0},
    {231, L"Bool59", T::Bool, 0},
    {232, L"Bool60", T::Bool, 0},
    {233, L"Bool61", T::Bool, 0},
    {234, L"Bool62", T::Bool, 0},
    {235, L"Bool63", T::Bool, 0},
    {236, L"Bool64", T::Bool, 0},
    {237, L"ActMoment", T::Timestamp, 0},
    {238, L"Place1", T::WStr, 255},
    {239, L"Place2", T::WStr, 255},
    {240, L"Place3", T::WStr, 255},
}};

}  // namespace

const std::array<CPlaceDBRecord::Column, CPlaceDBRecord::kColumns>& CPlaceDBRecord::Layout() { return kLayout; }

int CPlaceDBRecord::OrdinalOf(const std::wstring& name) {
    for (const Column& c : kLayout) {
        if (name == c.name) return c.ordinal;
    }
    return 0;
}

void CPlaceDBRecord::Clear() {
    for (Value& v : m_values) v = Value();
}

CPlaceDBRecord::Value& CPlaceDBRecord::At(int ordinal) {
    if (ordinal < 1 || ordinal > kColumns) throw CInvalidArgException("no such column of the place table");
    return m_values[static_cast<size_t>(ordinal - 1)];
}

const CPlaceDBRecord::Value& CPlaceDBRecord::At(int ordinal) const {
    if (ordinal < 1 || ordinal > kColumns) throw CInvalidArgException("no such column of the place table");
    return m_values[static_cast<size_t>(ordinal - 1)];
}

bool CPlaceDBRecord::ToTime(const Timestamp& t, TimeValue& out) {
    if (t.year <= 1970) return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        throw CInvalidArgException("a time stamp of the place table is out of range");
    if (t.year > 3000) throw CInvalidArgException("a time stamp of the place table lies after the year 3000");
    // Time values are wall-clock seconds; the stamp's clock time is taken
    // as it stands, as the task table's dates are.
    out = static_cast<TimeValue>(db::WallClockSeconds(t));
    return true;
}

// --- CPlaceArray ---

namespace {

constexpr size_t kMinText = 1;

// The key of MatchesPlace: the name, the match text and the six place
// texts, compared without regard to case.
std::wstring MatchKey(const CPlace& p) {
    std::wstring key = ToLower(p.Name);
    key += L'\x1F';
    key += ToLower(p.MatchText);
    for (const std::wstring& t : p.PlaceTexts) {
        key += L'\x1F';
        key += ToLower(t);
    }
    return key;
}

// The number of leading non-empty place texts.
int TextDepth(const CPlace* p) {
    int d = 0;
    while (d < CPlace::kLevels && !p->PlaceTexts[static_cast<size_t>(d)].empty()) ++d;
    return d;
}

}  // namespace

CPlaceArray::CPlaceArray() : CHierArray(kFieldCount) {
    OutlineChanged = true;
    DateFormat = L"%d.%m.%y";
    TypeName = L"Place";
    InitValueLists();
    InitFieldDefs();
    RenumberOutline();
}

CPlaceArray::~CPlaceArray() {
    FirstRoot = nullptr;
    CBaseArray::RemoveAll();
}

CBaseData* CPlaceArray::NewElement() {
    auto* p = new CPlace;
    p->pArray = this;
    return p;
}

CPlace* CPlaceArray::FindPlaceById(int id) const { return static_cast<CPlace*>(FindById(id)); }

void CPlaceArray::GetClassName(std::wstring& text) { text = LoadResString(71); }

void CPlaceArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(GetTableName()) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), MASTER_ID INTEGER NULL, FIRST_SUB "
           L"INTEGER NULL, NEXT_TASK INTEGER NULL, FIRST_RES INTEGER NULL, PRIMARY KEY (PROJ_ID, ID))";
}

void CPlaceArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, int kind) {
    static const DefaultColumn kKind0[] = {{0, 40}, {1, 20},  {26, 50}, {27, 50}, {10, 40}, {13, 40},
                                           {14, 100}, {18, 40}, {49, 40}, {50, 40}, {51, 40}, {54, 40}};
    static const DefaultColumn kKind1[] = {{0, 40},  {1, 20},  {26, 50}, {27, 50}, {10, 40}, {13, 40}, {14, 100},
                                           {55, 40}, {58, 40}, {84, 40}, {85, 40}, {86, 40}, {87, 40}};
    columns.clear();
    if (kind == 0) columns.assign(std::begin(kKind0), std::end(kKind0));
    else if (kind == 1) columns.assign(std::begin(kKind1), std::end(kKind1));
    else columns.push_back({0, 40});
}

int CPlaceArray::GetValueCount(int field) {
    if (field >= kFirstTextField && field < kFirstTextField + CPlace::kTexts) {
        const int k = field - kFirstTextField;
        return k < ValueListCount && static_cast<size_t>(k) < ValueLists.size()
                   ? static_cast<int>(ValueLists[static_cast<size_t>(k)].size())
                   : 0;
    }
    return CHierArray::GetValueCount(field);
}

bool CPlaceArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (field >= kFirstTextField && field < kFirstTextField + CPlace::kTexts) {
        const int k = field - kFirstTextField;
        if (k >= ValueListCount || static_cast<size_t>(k) >= ValueLists.size())
            throw CInvalidArgException("the place list keeps no value lists");
        const auto& list = ValueLists[static_cast<size_t>(k)];
        if (index < 0 || static_cast<size_t>(index) >= list.size()) throw CInvalidArgException("no such value");
        text = list[static_cast<size_t>(index)];
        return true;
    }
    return CHierArray::GetValueText(field, index, text, flag);
}

bool CPlaceArray::IsFieldShown(int field, CFieldDef* def) {
    if (field == 334) return false;
    const CVexoData& options = Options();
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (options.IsFieldHidden(DataType::Place, field)) return false;
    switch (field) {
        case 3: case 11: case 20: case 21: case 22: case 23: case 25: case 329:
            return false;
        default:
            break;
    }
    if (field >= 265 && field <= 328) return false;
    // The costs and incomes by type of the four value blocks.
    static const int kTypeRanges[][2] = {{59, 68}, {73, 82}, {98, 107}, {112, 121},
                                         {137, 146}, {151, 160}, {176, 185}, {190, 199}};
    for (const auto& r : kTypeRanges) {
        if (field >= r[0] && field <= r[1]) return false;
    }
    return true;
}

void CPlaceArray::RenumberOutline(CBaseHier* first, const std::wstring& prefix, int level) {
    CHierArray::RenumberOutline(first, prefix, level);
    UpdatePlaceTexts();
}

void CPlaceArray::UpdatePlaceTexts() {
    if (DbLoading) return;
    // In outline order every parent comes before its children, so a place
    // takes its ancestors' names from its parent's texts.
    ForEachInOutline([](CBaseHier* h) {
        auto* p = static_cast<CPlace*>(h);
        const CPlace* parent = p->ParentPlace();
        if (parent) p->PlaceTexts = parent->PlaceTexts;
        else p->PlaceTexts.fill(std::wstring());
        const int level = p->Level;
        if (parent) {
            // Texts at and below the place's own level come from nobody above.
            for (int k = std::max(0, parent->Level + 1); k < CPlace::kLevels; ++k) p->PlaceTexts[static_cast<size_t>(k)].clear();
        }
        if (level >= 0 && level < CPlace::kLevels && (!parent || level > parent->Level))
            p->PlaceTexts[static_cast<size_t>(level)] = p->Name;
    });
}

void CPlaceArray::Sort() {
    try {
        ForgetTail();
        if (IsEmpty()) {
            FirstRoot = nullptr;
            return;
        }
        std::vector<CPlace*> keys;
        keys.reserve(static_cast<size_t>(GetSize()));
        for (CBaseData* d : *this) {
            auto* p = static_cast<CPlace*>(d);
            // No place keeps a link into the outline that is rebuilt.
            p->Next = p->FirstChild = p->Parent = nullptr;
            if (p->Hidden) continue;
            std::wstring& number = p->OutlineNumber;
            number.erase(std::remove_if(number.begin(), number.end(), [](wchar_t c) { return c == L'-' || c == L' '; }),
                         number.end());
            keys.push_back(p);
        }
        FirstRoot = nullptr;
        if (keys.empty()) return;
        // Stable: places with equal texts keep their array order.
        std::stable_sort(keys.begin(), keys.end(), [](const CPlace* a, const CPlace* b) { return a->PlaceTexts < b->PlaceTexts; });

        CPlace* first = keys.front();
        first->Level = 0;
        FirstRoot = first;
        // The latest record of each depth, for the records that go back up.
        constexpr size_t kNone = SIZE_MAX;
        size_t latest[CPlace::kLevels + 1];
        std::fill(std::begin(latest), std::end(latest), kNone);
        latest[TextDepth(first)] = 0;
        for (size_t k = 1; k < keys.size(); ++k) {
            CPlace* r = keys[k];
            CPlace* p = keys[k - 1];
            const int dr = TextDepth(r);
            const int dp = TextDepth(p);
            if (dr > dp) {
                if (CBaseHier* last = p->GetLastChild()) last->Next = r;
                else p->FirstChild = r;
                r->Parent = p;
                r->Level = p->Level + 1;
                OutlineChanged = true;
            } else if (CPlace* anchor = dr == dp ? p : (latest[dr] != kNone ? keys[latest[dr]] : nullptr)) {
                r->Next = anchor->Next;
                anchor->Next = r;
                r->Parent = anchor->Parent;
                r->Level = anchor->Level;
            } else {
                // No earlier place of that depth: the last child of the
                // nearest earlier place of a smaller depth, else the last
                // root, so that no place drops out of the outline.
                size_t parent = kNone;
                for (int e = 0; e < dr; ++e) {
                    if (latest[e] != kNone && (parent == kNone || latest[e] > parent)) parent = latest[e];
                }
                if (parent != kNone) {
                    CPlace* up = keys[parent];
                    if (CBaseHier* last = up->GetLastChild()) last->Next = r;
                    else up->FirstChild = r;
                    r->Parent = up;
                    r->Level = up->Level + 1;
                } else {
                    CBaseHier* root = FirstRoot;
                    while (CBaseHier* n = root->NextSibling()) root = n;
                    root->Next = r;
                    r->Level = 0;
                }
                OutlineChanged = true;
            }
            latest[dr] = k;
        }
        RenumberOutline();
    } catch (...) {
        // The list keeps the state reached.
    }
}

void CPlaceArray::LoadFromDatabase(CPlaceRowSource& rows, int projectId) {
    if (!rows.Open()) return;
    struct Loading {
        CPlaceArray& list;
        CPlaceRowSource& rows;
        explicit Loading(CPlaceArray& l, CPlaceRowSource& r) : list(l), rows(r) { list.DbLoading = true; }
        ~Loading() {
            list.DbLoading = false;
            rows.Close();
        }
    } loading(*this, rows);
    CPlaceDBRecord row;
    try {
        for (;;) {
            row.Clear();
            if (!rows.Next(row)) break;
            if (row.Id() < 0 || row.ProjectId() != projectId) continue;
            auto* place = static_cast<CPlace*>(NewElement());
            // The row's id is given before the place is added, so that adding
            // does not look for a free one.
            place->Id = row.Id();
            AppendRoot(place);
            place->LoadFromRecord(row);
        }
    } catch (const std::exception&) {
        // The rows read so far stay, the place being filled among them.
    }
}

void CPlaceArray::CopyFrom(CPlaceArray& source) {
    for (CBaseData* d : source) {
        auto* src = static_cast<CPlace*>(d);
        auto* p = static_cast<CPlace*>(NewElement());
        p->CopyFrom(*src);
        p->Id = src->Id;
        CBaseArray::Add(p);
    }
    RebuildFromOutlineNumbers();
}

void CPlaceArray::AppendFrom(CPlaceArray& source) {
    if (IsEmpty()) {
        int32_t id = 0;
        for (CBaseData* d : source) {
            auto* p = static_cast<CPlace*>(NewElement());
            p->CopyFrom(*static_cast<CPlace*>(d));
            p->Id = ++id;
            Insert(p, nullptr, nullptr, false);
        }
        RebuildFromOutlineNumbers();
        return;
    }
    CBaseHier* root = source.FirstRoot;
    if (root) {
        ForgetTail();
        int highest = RecalcMaxId();
        CBaseHier* lastRoot = GetLastRoot();
        root->OutlineNumber.clear();
        root->Parent = nullptr;
        if (lastRoot) lastRoot->Next = root;
        else FirstRoot = root;
        root->Id = ++highest;
        root->pArray = this;
        root->Index = Append(root);
        for (CBaseData* d : source) {
            if (d == root) continue;
            d->Id = ++highest;
            d->pArray = this;
            d->Index = Append(d);
        }
        HighestId = highest;
        OutlineChanged = true;
        source.FirstRoot = nullptr;
        source.Clear();
    }
    RenumberOutline();
}

CPlace* CPlaceArray::CopySubtree(CPlace* source, CPlace* newParent, bool asLastChild, bool resetLevels) {
    // Copies the source under newParent (or beside the source), then every
    // place below it under its copy, without recursion.
    int highest = RecalcMaxId();
    auto copyOne = [this, resetLevels, &highest](CPlace* src, CPlace* parent, CPlace* after) {
        auto* c = static_cast<CPlace*>(NewElement());
        c->CopyFrom(*src);
        c->Id = ++highest;
        CBaseArray::Add(c);
        if (after) {
            c->Next = after->Next;
            after->Next = c;
            c->Parent = after->Parent;
            c->Level = after->Level;
        } else if (parent) {
            if (CBaseHier* last = parent->GetLastChild()) last->Next = c;
            else parent->FirstChild = c;
            c->Next = nullptr;
            c->Parent = parent;
            c->Level = parent->Level + 1;
        } else {
            if (CBaseHier* last = GetLastRoot()) last->Next = c;
            else FirstRoot = c;
            c->Next = nullptr;
            c->Parent = nullptr;
            c->Level = 0;
        }
        if (resetLevels) {
            MaxLevel = 0;
            if (Project) Project->MaxOutlineLevel = 0;
        }
        return c;
    };
    ForgetTail();
    OutlineChanged = true;
    CPlace* top = asLastChild ? copyOne(source, newParent, nullptr) : copyOne(source, nullptr, source);
    struct Pending {
        CPlace* src;
        CPlace* copy;
    };
    std::vector<Pending> work{{source, top}};
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    for (size_t i = 0; i < work.size() && i <= cap; ++i) {
        const Pending job = work[i];
        size_t seen = 0;
        for (CBaseHier* h = job.src->FirstChild; h && h != job.src && seen <= cap; h = h->NextSibling(), ++seen) {
            auto* child = static_cast<CPlace*>(h);
            work.push_back({child, copyOne(child, job.copy, nullptr)});
        }
    }
    HighestId = highest;
    return top;
}

CBaseHier* CPlaceArray::DuplicateItem(CBaseHier* item, CBaseHier* parent) {
    auto* source = dynamic_cast<CPlace*>(item);
    if (!source) return nullptr;
    auto* newParent = static_cast<CPlace*>(parent);
    return CopySubtree(source, newParent, newParent != nullptr, false);
}

void CPlaceArray::CopyChildren(CPlace* newParent, CPlace* sourceParent) {
    if (!newParent || !sourceParent) return;
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    std::vector<CPlace*> children;
    size_t seen = 0;
    for (CBaseHier* h = sourceParent->FirstChild; h && h != sourceParent && seen <= cap; h = h->NextSibling(), ++seen)
        children.push_back(static_cast<CPlace*>(h));
    for (CPlace* child : children) CopySubtree(child, newParent, true, true);
}

CPlace* CPlaceArray::FindPlace(const std::wstring* t1, const std::wstring* t2, const std::wstring* t3, bool byCode) const {
    if (!t1 || !t2 || !t3 || !FirstRoot) return nullptr;
    if (t1->empty() && t2->empty() && t3->empty()) return nullptr;
    CPlace* found = nullptr;
    const std::wstring none;
    ForEachInOutline([&](CBaseHier* h) {
        if (found || h->Hidden) return;
        auto* p = static_cast<CPlace*>(h);
        if (!byCode) {
            if (EqualsNoCase(p->PlaceTexts[0], *t1) && EqualsNoCase(p->PlaceTexts[1], *t2) &&
                EqualsNoCase(p->PlaceTexts[2], *t3))
                found = p;
            return;
        }
        // The codes of the ancestors (or the place itself) at levels 0 to 2.
        std::vector<const CPlace*> path;
        for (const CPlace* q = p; q && path.size() <= static_cast<size_t>(GetSize()); q = q->ParentPlace()) path.push_back(q);
        std::reverse(path.begin(), path.end());
        auto codeAt = [&](size_t level) -> const std::wstring& { return level < path.size() ? path[level]->Code : none; };
        if (EqualsNoCase(codeAt(0), *t1) && EqualsNoCase(codeAt(1), *t2) && EqualsNoCase(codeAt(2), *t3)) found = p;
    });
    return found;
}

CPlace* CPlaceArray::FindByFullText(const std::wstring& path) const {
    std::wstring text;
    for (CBaseData* d : *this) {
        auto* p = static_cast<CPlace*>(d);
        p->GetFullText(text, 0);
        if (EqualsNoCase(text, path)) return p;
    }
    return nullptr;
}

CPlace* CPlaceArray::FindByNamePath(std::wstring_view path) const {
    // A typed path may carry blanks about its separators ("Block C > Level 1").
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t k = 0; k <= path.size(); ++k) {
        if (k < path.size() && path[k] != L'>') continue;
        parts.push_back(Trim(path.substr(start, k - start)));
        start = k + 1;
    }
    if (parts.empty() || std::any_of(parts.begin(), parts.end(), [](const std::wstring& t) { return t.empty(); }))
        return nullptr;
    // A parent chain longer than the list would be a loop.
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    for (CBaseData* d : *this) {
        auto* p = static_cast<CPlace*>(d);
        const CPlace* at = p;
        size_t k = parts.size();
        size_t steps = 0;
        while (at && k > 0 && steps++ < cap && EqualsNoCase(Trim(at->Name), parts[k - 1])) {
            at = at->ParentPlace();
            --k;
        }
        if (k == 0 && !at) return p;
    }
    return nullptr;
}

bool CPlaceArray::CreatePath(CPlace* parent, CPlace* place, const std::wstring& path, bool reuse) {
    if (!place) return false;
    std::wstring rest = path;
    if (reuse) {
        // The full code path that the place would get.
        std::wstring full = parent ? parent->FullText(0) : std::wstring();
        size_t start = 0;
        for (size_t k = 0; k <= rest.size(); ++k) {
            if (k < rest.size() && rest[k] != L'>') continue;
            if (!full.empty() || parent) full += L'>';
            full += Trim(std::wstring_view(rest).substr(start, k - start));
            start = k + 1;
        }
        if (FindByFullText(full)) return false;
    }
    CPlace* cur = parent;
    const size_t cap = rest.size() + 1;
    for (size_t guard = 0; guard <= cap; ++guard) {
        const size_t pos = rest.size() > 1 ? rest.find(L'>', 1) : std::wstring::npos;
        if (pos == std::wstring::npos) break;
        const std::wstring segment = Trim(std::wstring_view(rest).substr(0, pos));
        const std::wstring full = cur ? cur->FullText(0) + L">" + segment : segment;
        CPlace* step = FindByFullText(full);
        if (!step) {
            step = static_cast<CPlace*>(NewElement());
            step->Code = segment;
            step->Name = segment;
            step->Extent.Value = 1.0;
            step->Parent = cur;
            if (cur) Insert(step, nullptr, nullptr, false);
            else AppendRoot(step);
        }
        place->Parent = step;
        cur = step;
        rest = Trim(std::wstring_view(rest).substr(pos + 1));
    }
    place->Code = Trim(rest);
    place->Parent = cur;
    if (cur) Insert(place, nullptr, nullptr, false);
    else AppendRoot(place);
    UpdatePlaceTexts();
    return true;
}

void CPlaceArray::RecalcFromTasks(const CProject* of, const std::vector<uint8_t>* zeroParts) {
    // Hidden places too: they are given their tasks below, and sums kept
    // from the run before would grow with every run and go into the file.
    for (CBaseData* d : *this) static_cast<CPlace*>(d)->ClearValues();
    // Every task is put on its place's list afresh.
    ClearTaskLists();
    CVexoDocBase* doc = GetReachableDoc();
    const int projects = doc ? doc->Projects().GetSize() : 0;
    // The members that taking a task reads, asked for some tasks ahead.
    // Of a block whose parts are +0 only the dates, the amount and the
    // duration are read.
    auto ahead = [](const CTask* t, unsigned zero = 0) {
        PrefetchMembers(&t->PlaceId, &t->PlaceCache, &t->FirstRes, &t->StartPos, &t->CommCost);
        const BASECALC* blocks[] = {&t->Plan, &t->ReadAct(), &t->Rem};
        for (unsigned k = 0; k < 3; ++k) {
            if (zero & (1u << k)) PrefetchMembers(&blocks[k]->Start, &blocks[k]->Dur);
            else PrefetchWhole(blocks[k]);
        }
    };
    constexpr size_t kAhead = 8;
    // The lists were emptied above and every task comes once.
    auto take = [](CPlace* place, CTask* task, unsigned zero = 0) {
        task->AddToPlace(place);
        place->AddTaskValues(task, zero);
        place->AddedTaskRates();
    };
    // Each task in project and list order; a task without a place is taken
    // off its place.
    auto placeOf = [this](CTask* task) {
        task->PlaceCache = nullptr;
        CPlace* place = task->PlaceId >= 0 ? FindPlaceById(task->PlaceId) : nullptr;
        if (!place) task->SetPlace(nullptr, false);
        return place;
    };
    int taskCount = 0;
    for (int i = 0; i < projects; ++i) {
        if (CProject* project = doc->GetProject(i)) taskCount += project->Tasks.GetSize();
    }
    const int threads = ParallelTeamSize(taskCount, kTasksPerThread);
    if (threads <= 1) {
        for (int i = 0; i < projects; ++i) {
            CProject* project = doc->GetProject(i);
            if (!project) continue;
            const std::vector<CBaseData*>& tasks = project->Tasks.Items();
            const uint8_t* zero = project == of && zeroParts && zeroParts->size() == tasks.size() ? zeroParts->data() : nullptr;
            for (size_t k = 0; k < tasks.size(); ++k) {
                if (k + kAhead < tasks.size()) ahead(static_cast<const CTask*>(tasks[k + kAhead]), zero ? zero[k + kAhead] : 0u);
                auto* task = static_cast<CTask*>(tasks[k]);
                if (CPlace* place = placeOf(task)) take(place, task, zero ? zero[k] : 0u);
            }
        }
    } else {
        // A place sums its own tasks only and writes nothing of another
        // place, and a task is on one place: the places are summed side by
        // side, each over its tasks in the order one walk gives them.
        std::unordered_map<const CPlace*, int> slotOf;
        std::vector<CPlace*> used;
        std::vector<size_t> first;
        std::vector<std::pair<int, CTask*>> placed;
        placed.reserve(static_cast<size_t>(taskCount));
        for (int i = 0; i < projects; ++i) {
            CProject* project = doc->GetProject(i);
            if (!project) continue;
            for (CBaseData* d : project->Tasks) {
                auto* task = static_cast<CTask*>(d);
                CPlace* place = placeOf(task);
                if (!place) continue;
                const auto [it, fresh] = slotOf.try_emplace(place, static_cast<int>(used.size()));
                if (fresh) {
                    used.push_back(place);
                    first.push_back(0);
                }
                ++first[static_cast<size_t>(it->second)];
                placed.emplace_back(it->second, task);
            }
        }
        // The counts become each place's first position in byPlace.
        size_t at = 0;
        for (size_t& f : first) at += std::exchange(f, at);
        first.push_back(at);
        std::vector<CTask*> byPlace(placed.size());
        {
            std::vector<size_t> next(first.begin(), first.end() - 1);
            for (const auto& [b, task] : placed) byPlace[next[static_cast<size_t>(b)]++] = task;
        }
        const int places = static_cast<int>(used.size());
        ParallelChunks(places, std::max(1, places / threads), 0, [&](int begin, int end) {
            for (auto b = static_cast<size_t>(begin); b < static_cast<size_t>(end); ++b) {
                used[b]->TaskList.Reserve(static_cast<int>(first[b + 1] - first[b]));
                for (size_t k = first[b]; k < first[b + 1]; ++k) {
                    if (k + kAhead < first[b + 1]) ahead(byPlace[k + kAhead]);
                    take(used[b], byPlace[k]);
                }
            }
        });
    }
    // The percentages follow from the sums alone: once for each place that
    // was given tasks.
    for (CBaseData* d : *this) {
        auto* p = static_cast<CPlace*>(d);
        if (p->TaskList.GetSize() > 0) p->CalcPercentages();
    }
    for (CBaseData* d : *this) {
        auto* p = static_cast<CPlace*>(d);
        if (!p->Hidden && p->HasSubPlaces() && !p->Parent) p->RollUp();
    }
}

void CPlaceArray::ForgetPlacePointers(const std::unordered_set<const CBaseData*>* going) {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    auto forget = [going](auto*& place) {
        if (place && (!going || going->count(place))) place = nullptr;
    };
    for (CBaseData* d : doc->Areas()) forget(static_cast<CArea*>(d)->PlacePtr);
    doc->ForEachProject([&](CProject& project) {
        for (CBaseData* d : project.Tasks) {
            auto* task = static_cast<CTask*>(d);
            forget(task->PlaceCache);
            for (const auto& pt : task->PlaceTasks)
                if (auto* placeTask = dynamic_cast<CPlaceTask*>(pt.get())) forget(placeTask->Place);
        }
        for (CBaseData* d : project.Efforts) forget(static_cast<CEffort*>(d)->Place);
        for (CBaseData* d : project.WeekTasks) forget(static_cast<CWeekTask*>(d)->Place);
    });
}

void CPlaceArray::RemoveItem(CBaseHier* item, bool recordUndo) {
    if (!item) return;
    const std::unordered_set<const CBaseData*> going = SubtreeOf(item);
    ForgetPlacePointers(&going);
    CHierArray::RemoveItem(item, recordUndo);
}

void CPlaceArray::RemoveAllItems(bool update) {
    ForgetPlacePointers(nullptr);
    CHierArray::RemoveAllItems(update);
}

int CPlaceArray::RemoveAll() {
    ForgetPlacePointers(nullptr);
    return CHierArray::RemoveAll();
}

void CPlaceArray::RemapTaskPlaceIds(CProject& project) {
    if (m_loadedIds.empty()) return;
    for (CBaseData* d : project.Tasks) {
        auto* task = static_cast<CTask*>(d);
        auto it = m_loadedIds.find(task->PlaceId);
        if (it == m_loadedIds.end()) continue;
        task->PlaceId = it->second;
        task->PlaceCache = nullptr;
    }
}

void CPlaceArray::ClearTaskLists() {
    for (CBaseData* d : *this) static_cast<CPlace*>(d)->TaskList.Clear();
}

bool CPlaceArray::CanMoveItem(CBaseHier* newParent, CBaseHier* item) const {
    if (!newParent || !item) return true;
    if (newParent->Proj() != item->Proj()) return true;
    if (item->Parent != newParent) return false;
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && doc->ServerDocument && (!newParent->QumoId().empty() || !item->QumoId().empty())) return false;
    return true;
}

void CPlaceArray::AddLoadedText(int k, const std::wstring& text) {
    const size_t uk = static_cast<size_t>(k);
    if (k < 0 || uk >= m_textIndex.size()) {
        AddToValueList(k, text);
        return;
    }
    if (text.empty() || !m_textIndex[uk].insert(ToLower(text)).second) return;
    ValueLists[uk].push_back(text);
    if (CVexoDocBase* doc = GetReachableDoc()) doc->SettingsChanged = true;
}

int CPlaceArray::MapLoadedId(int id) const {
    auto it = m_loadedIds.find(id);
    return it == m_loadedIds.end() ? id : it->second;
}

// --- Archive form of the list ---

void CPlaceArray::SerializeAll(CVexoArchive& ar) {
    if (!ar.Above(72)) {
        CHierArray::SerializeAll(ar);
        if (ar.IsLoading()) {
            RebuildFromOutlineNumbers();
            OutlineChanged = true;
        }
        return;
    }
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) doc = ar.Document;
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    const int count = GetFieldCount();

    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize());
        if (withFieldDefs) WriteListFieldRecords(*this, ar, false);
        for (int i = 0; i < GetSize(); ++i) {
            CBaseData* e = GetAt(i);
            e->Index = i;
            e->Serialize(ar);
        }
        if (ar.Above(133) && ValueListCount > 0) {
            ar << ValueListCount;
            for (int32_t k = 0; k < ValueListCount; ++k) {
                const auto& list = ValueLists[static_cast<size_t>(k)];
                ar << static_cast<int32_t>(list.size());
                for (const auto& t : list) ar << t;
            }
        }
        if (ar.Above(183) && rev153) {
            *rev153 << static_cast<int32_t>(count);
            for (int i = 0; i < count; ++i) {
                const size_t ui = static_cast<size_t>(i);
                *rev153 << (ui < Formulas.size() ? Formulas[ui] : std::wstring());
            }
        }
        return;
    }

    // A document of one project reads its places afresh; otherwise the
    // places read are merged into those present.
    if (Document && Document->Projects().GetSize() < 2 && !Document->MergeLoad && !Document->CopyUnderWay)
        RemoveAllItems(false);
    m_loadedIds.clear();
    const int present = GetSize();

    int32_t n = 0;
    ar >> n;
    WriteLog(Format(L"Loading Table %s Records:%d", GetTypeName(), n));
    if (n < 0) n = 0;
    ar.CheckCount(n, 1);

    if (withFieldDefs) ReadListFieldRecords(*this, ar, false);

    // The places. Only a place that matches one present before this load
    // is a duplicate: places of one file are all kept, alike or not.
    std::unordered_map<std::wstring, CPlace*> presentKeys;
    std::unordered_set<int32_t> presentIds;
    if (present > 0) {
        presentKeys.reserve(static_cast<size_t>(present));
        for (int i = 0; i < present; ++i) {
            CPlace* p = GetPlace(i);
            if (!p->Hidden) presentKeys.emplace(MatchKey(*p), p);
            presentIds.insert(p->Id);
        }
    }
    std::vector<CPlace*> clashing;
    // The texts of the places go into the value lists through an index, so
    // that many distinct texts do not make the load quadratic.
    struct TextIndex {
        std::vector<std::unordered_set<std::wstring>>& index;
        ~TextIndex() { index.clear(); }
    } textIndex{m_textIndex};
    m_textIndex.assign(static_cast<size_t>(std::clamp<int32_t>(ValueListCount, 0, static_cast<int32_t>(ValueLists.size()))), {});
    for (size_t k = 0; k < m_textIndex.size(); ++k) {
        for (const auto& t : ValueLists[k]) m_textIndex[k].insert(ToLower(t));
    }
    Reserve(present + static_cast<int>(std::min<size_t>(static_cast<size_t>(n), ar.Remaining() / 16 + 1)));
    for (int32_t i = 0; i < n; ++i) {
        auto* place = static_cast<CPlace*>(NewElement());
        try {
            place->Serialize(ar);
        } catch (...) {
            delete place;
            throw;
        }
        if (doc && doc->DiscardReading) {
            delete place;
            continue;
        }
        // A place merged in remembers the id of its file.
        if (present > 0) place->MergedFromId = place->Id;
        if (!presentKeys.empty()) {
            auto it = presentKeys.find(MatchKey(*place));
            if (it != presentKeys.end()) {
                // The tasks that name the dropped place are led to the kept one.
                if (place->Id != it->second->Id) m_loadedIds[place->Id] = it->second->Id;
                delete place;
                continue;
            }
        }
        if (doc && doc->CopyUnderWay) {
            delete place;
            continue;
        }
        CBaseArray::Add(place);
        if (presentIds.count(place->Id)) clashing.push_back(place);
    }
    m_textIndex.clear();
    // A place merged in with the id of a present place gets a new one.
    if (!clashing.empty()) {
        int highest = RecalcMaxId();
        for (CPlace* p : clashing) {
            const int32_t read = p->Id;
            p->Id = ++highest;
            m_loadedIds[read] = p->Id;
        }
        HighestId = highest;
    }

    if (ar.Above(133) && ValueListCount > 0) {
        const int32_t lists = ReadRecordCount(ar, 4);
        std::wstring text;
        for (int32_t k = 0; k < lists; ++k) {
            const int32_t entries = ReadRecordCount(ar, kMinText);
            std::vector<std::wstring>* list =
                k < ValueListCount && static_cast<size_t>(k) < ValueLists.size() ? &ValueLists[static_cast<size_t>(k)] : nullptr;
            std::unordered_set<std::wstring> held;
            if (list) {
                for (const auto& t : *list) held.insert(ToLower(t));
            }
            for (int32_t j = 0; j < entries; ++j) {
                ar >> text;
                if (!list || text.empty() || !held.insert(ToLower(text)).second) continue;
                list->push_back(text);
                if (doc) doc->SettingsChanged = true;
            }
            if (list && list->size() == 1 && list->front().empty()) list->clear();
        }
    }

    if (ar.Above(183) && rev153) {
        const int32_t f = ReadRecordCount(*rev153, kMinText);
        const size_t uc = static_cast<size_t>(std::max(0, count));
        if (Formulas.empty()) Formulas.resize(uc);
        if (FormulaMarks.empty()) FormulaMarks.resize(uc);
        std::wstring text;
        for (int32_t i = 0; i < f; ++i) {
            *rev153 >> text;
            const size_t ui = static_cast<size_t>(i);
            if (i >= count || ui >= Formulas.size()) continue;
            if (ui < FormulaMarks.size()) FormulaMarks[ui] = false;
            Formulas[ui] = text;
        }
    }

    RebuildFromOutlineNumbers();
    OutlineChanged = true;
}

}  // namespace lumora

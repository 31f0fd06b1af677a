#include "views/viewpart/ViewPartCore.h"

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/TypeCaptions.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/TimeValue.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

CViewPartCore::CViewPartCore() {
    BuildPartCommands();
    LiveParts().push_back(this);
}

CViewPartCore::~CViewPartCore() {
    auto& parts = LiveParts();
    parts.erase(std::remove(parts.begin(), parts.end(), this), parts.end());
}

std::vector<CViewPartCore*>& CViewPartCore::LiveParts() {
    static std::vector<CViewPartCore*> parts;
    return parts;
}

// --- Collections ---

CGridRow* CViewPartCore::MasterCurrentRow() {
    if (!MasterPart || !MasterPart->Table) return nullptr;
    CGridTable& t = *MasterPart->Table;
    return t.GetRow(t.CurrentRow);
}

CProject* CViewPartCore::GetMasterProject() {
    if (!MasterPart || MasterPart->DataType != DataType::Project) return nullptr;
    CGridRow* r = MasterCurrentRow();
    if (!r || !r->IsDataRow()) return nullptr;
    return dynamic_cast<CProject*>(r->Object);
}

CProject* CViewPartCore::ResolveProject(CProject* project) {
    if (project) return project;
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    if (CProject* m = GetMasterProject()) return m;
    return doc->GetProject(-1);
}

CBaseArray* CViewPartCore::GetDataArray(CProject* project, int type, int index) {
    if (type == 0) type = DataType;
    if (index < 0) index = RegisterIndex;
    if (ExplicitArray && type == DataType) return ExplicitArray;
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    if (!project && !HasPartWindow()) return nullptr;
    CProject* p = ResolveProject(project);
    switch (type) {
        case DataType::Task: return p ? &p->Tasks : nullptr;
        case DataType::Assignment: return p ? &p->Assignments : nullptr;
        case DataType::TaskPool: return &doc->TaskPools();
        case DataType::Resource: return &doc->ResourcePools();
        case DataType::Place: return &doc->GetPlaceArray();
        case DataType::Link: return p ? &p->Links : nullptr;
        case DataType::Project: return &doc->Projects();
        case DataType::TaskRegister:
        case DataType::ResourceRegister:
        case DataType::ProjectRegister:
        case DataType::PlaceRegister: return doc->GetDataArray(type, index);
        case DataType::Calendar: return &doc->Calendars();
        case DataType::PeriodValue: return p ? &p->Actuals : nullptr;
        case DataType::Effort: return p ? &p->Efforts : nullptr;
        case DataType::ProgressRow: return p ? &p->Progress.TaskItems : nullptr;
        case DataType::Period: return &Periods;
        case DataType::Area: return doc->GetDataArray(DataType::Area, -1);
        case DataType::SupplyPool: return &doc->SupplyPools();
        case DataType::Supply: return p ? &p->Supplies : nullptr;
        case DataType::Progress: return p ? &p->Progress : nullptr;
        case DataType::WeekTask: return p ? &p->WeekTasks : nullptr;
        case DataType::Milestone: return &doc->Milestones();
        default: return nullptr;
    }
}

CBaseArray* CViewPartCore::GetFieldArray(CProject* project) {
    if (ExplicitArray) return ExplicitArray;
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    CProject* p = ResolveProject(project);
    switch (DataType) {
        case 1: case 3: case 6: case 7: case 9: case 10: return p ? &p->Tasks : nullptr;
        case 2: case 4: case 13: return p ? &p->Assignments : nullptr;
        case 8: return p ? &p->Links : nullptr;
        case 11: return &doc->Calendars();
        case 14: return &doc->Projects();
        case 15: return p ? &p->Actuals : nullptr;
        case 16: return &doc->GetPlaceArray();
        case 17: return p ? &p->Efforts : nullptr;
        case 18: return p ? &p->Progress.TaskItems : nullptr;
        case 19: return p ? &p->CalculationRows : nullptr;
        case 20: return &Periods;
        case 21: return doc->GetDataArray(DataType::Area, -1);
        case 23: return &doc->SupplyPools();
        case 24: return p ? &p->Supplies : nullptr;
        case 26: return p ? &p->Progress : nullptr;
        case 40: return p ? &p->WeekTasks : nullptr;
        case 44: return &doc->Milestones();
        default: return nullptr;
    }
}

int CViewPartCore::GetFieldDataType() const {
    switch (DataType) {
        case 1: case 3: case 7: case 9: case 10: return 1;
        case 2: case 4: case 13: case 17: case 19: return 2;
        case 8: return 8;
        case 11: return 11;
        case 14: case 21: return 9;
        case 15: return 15;
        case 16: return 7;
        case 18: return 18;
        case 23: return 23;
        case 24: return 24;
        case 26: return 26;
        case 40: return 40;
        case 44: return 44;
        default: return 0;
    }
}

std::wstring& CViewPartCore::GetDataTypeCaption(std::wstring& text) {
    struct Caption {
        int type, id;
    };
    static const Caption kCaptions[] = {{1, 106},    {2, 107},    {3, 108},   {4, 109},   {7, 71},    {8, 621},
                                        {9, kProjectTypeCaption}, {11, 729},   {15, 34327}, {17, kEffortTypeCaption}, {18, 925}, {19, 34135},
                                        {21, 34305}, {23, 34550}, {24, 34551}, {26, 923}, {40, 34706}, {44, 619}};
    for (const Caption& c : kCaptions)
        if (c.type == DataType) {
            text = LoadResString(c.id);
            return text;
        }
    // Registers are named after the field that holds their texts.
    int field = -1;
    if (DataType == 10 || DataType == 14) field = 207 + RegisterIndex;
    else if (DataType == 13) field = 75 + RegisterIndex;
    else if (DataType == 16) field = 205 + RegisterIndex;
    if (field >= 0)
        if (CBaseArray* a = GetFieldArray()) a->GetFieldName(field, text);
    return text;
}

bool CViewPartCore::HasTableForType(int type) {
    switch (type) {
        case 1: case 2: case 3: case 4: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 15:
        case 16: case 17: case 18: case 23: case 24: case 26: case 40: case 44: return true;
        default: return false;
    }
}

bool CViewPartCore::HasLevelStyles(int type) {
    return type == 1 || type == 3 || type == 4 || type == 7 || type == 23 || type == 41;
}

bool CViewPartCore::IsLocationTaskView() {
    const bool on = IsLocationTask();
    if (Table) Table->GetLayout().LocationTask = on ? 1 : 0;
    return on;
}

// --- Data type ---

int CViewPartCore::SetDataType(int code) {
    // Each type keeps its own settings: a type shown again gets back the
    // settings it had, not those of the type shown before the last.
    if (DataType < 0 || DataType >= static_cast<int>(TypeSeen.size()))
        throw CInvalidArgException("no display record for the data type");
    SwapDisplayRecords(DataType, code);
    LoadedCode = DataType;
    DataType = code;
    return code;
}

int CViewPartCore::GetDetailDataType(int type) {
    switch (type) {
        case 1: case 2: case 4: case 13: return 2;
        case 3: case 7: case 9: case 10: return 1;
        case 14: return 9;
        case 16: return 7;
        case 23: return 24;
        case 26: return 18;
        case 40: return 15;
        default: return type;
    }
}

void CViewPartCore::CopyFrom(CViewPartCore& o) {
    if (this == &o) return;
    SplitMode = o.SplitMode;
    TypeSeen = o.TypeSeen;
    ReverseRows = o.ReverseRows;
    PartIndex = o.PartIndex;
    if (Table && o.Table) {
        Table->GetLayout().CopyScope = 0;
        Table->GetLayout().CopyFrom(o.Table->GetLayout());
    }
    DataType = o.DataType;
    ViewKind = o.ViewKind;
    RegisterIndex = o.RegisterIndex;
    m_idList = o.m_idList;
    m_idSet = o.m_idSet;
    MasterPart = nullptr;
    Linked = false;
}

// --- Collapsed elements ---

uint64_t CViewPartCore::ElementKey(const CBaseData* element) {
    if (!element) return 0;
    if (const auto* t = dynamic_cast<const CTask*>(element)) {
        // The whole id and the project's id: tasks of different projects
        // and ids that share their low bits stay apart.
        const CProject* p = const_cast<CTask*>(t)->Proj();
        const uint32_t project = p ? static_cast<uint32_t>(p->Id) : 0u;
        return (1ULL << 63) | (static_cast<uint64_t>(static_cast<uint32_t>(t->Id)) << 31) | (project & 0x7FFFFFFFu);
    }
    return static_cast<uint64_t>(static_cast<uint32_t>(element->Id));
}

std::vector<uint32_t> CViewPartCore::StoredCollapsedKeys() {
    std::vector<uint32_t> out;
    out.reserve(m_idList.size());
    for (uint64_t key : m_idList) {
        if (key >> 63) {
            const auto id = static_cast<uint32_t>(key >> 31);
            const auto project = static_cast<uint32_t>(key & 0x7FFFFFFFu);
            out.push_back((id << 16) | (project & 0xFFFFu));
        } else {
            out.push_back(static_cast<uint32_t>(key));
        }
    }
    return out;
}

bool CViewPartCore::ContainsElementId(const CBaseData* element) {
    if (!element || m_idSet.empty()) return false;
    return m_idSet.count(ElementKey(element)) != 0;
}

bool CViewPartCore::IsOutlineVisible(const CBaseData* element) {
    const auto* h = dynamic_cast<const CBaseHier*>(element);
    if (!h || m_idSet.empty()) return true;
    for (const CBaseHier* p = h->Parent; p; p = p->Parent) {
        if (ContainsElementId(p)) return false;
        if (p->Parent == p) break;
    }
    return true;
}

void CViewPartCore::AddCollapsed(const CBaseData* element) {
    const uint64_t key = ElementKey(element);
    if (m_idSet.insert(key).second) m_idList.push_back(key);
}

void CViewPartCore::RemoveCollapsed(const CBaseData* element) {
    const uint64_t key = ElementKey(element);
    if (m_idSet.erase(key)) m_idList.erase(std::remove(m_idList.begin(), m_idList.end(), key), m_idList.end());
}

void CViewPartCore::ClearCollapsed() {
    m_idList.clear();
    m_idSet.clear();
}

// --- Switches ---

void CViewPartCore::OnToggleOwnRowHeights() {
    if (CVexoDoc* doc = GetDocument(); doc && (doc->ReadOnly || doc->IsWriteProtected())) return;
    OwnRowHeights = !OwnRowHeights;
    RefreshGrid();
    if (Table) Table->CalcPageRows(true, 1.0f, 0);
    RedrawPart();
}

void CViewPartCore::OnToggleColumnMode() {
    FieldRowsMode = !FieldRowsMode;
    RefreshGrid();
    RedrawPart();
}

void CViewPartCore::OnToggleRowOption() {
    RowOption = !RowOption;
    RefreshGrid();
    RedrawPart();
}

}  // namespace lumora

// The document's registers: four families of thirty, created on first use,
// built from the value lists of their source collections and summed over
// the projects, resources and places.
#include "document/VexoDoc.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/registers/Registers.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Parallel.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

bool ValidIndex(int k) { return k >= 0 && k < RegisterFamily::kRegisters; }

// The source's value list k, or null.
const std::vector<std::wstring>* SourceList(CBaseArray& source, int k) {
    const std::vector<std::wstring>* list = source.GetValueList(k);
    return list && !list->empty() ? list : nullptr;
}

// The field settings of an element list, copied as far as both lists have
// fields.
void TakeFieldSettings(CBaseArray& reg, CBaseArray& from) {
    if (from.GetFieldCount() >= reg.GetFieldCount()) reg.CopyFieldSettings(from);
}

}  // namespace

CRegArray* CVexoDoc::GetTaskReg(int k) {
    if (!ValidIndex(k)) return nullptr;
    auto& slot = m_taskRegs[static_cast<size_t>(k)];
    if (!slot) slot = std::make_unique<CRegArray>();
    slot->RegisterField = RegisterFamily::kTaskFirstText + k;
    slot->Document = this;
    slot->Project = DataProject();
    slot->BorrowedLists = &TaskPools();
    return slot.get();
}

CProjRegArray* CVexoDoc::GetProjReg(int k) {
    if (!ValidIndex(k)) return nullptr;
    auto& slot = m_projRegs[static_cast<size_t>(k)];
    if (!slot) slot = std::make_unique<CProjRegArray>();
    slot->RegisterField = RegisterFamily::kTaskFirstText + k;
    slot->Document = this;
    slot->Project = DataProject();
    slot->BorrowedLists = m_projects.get();
    return slot.get();
}

CResRegArray* CVexoDoc::GetResReg(int k) {
    if (!ValidIndex(k)) return nullptr;
    auto& slot = m_resRegs[static_cast<size_t>(k)];
    if (!slot) slot = std::make_unique<CResRegArray>();
    slot->RegisterNumber = RegisterFamily::kResFirstText + k;
    slot->Document = this;
    slot->Project = DataProject();
    slot->BorrowedLists = &ResourcePools();
    return slot.get();
}

CPlaceRegArray* CVexoDoc::GetPlaceReg(int k) {
    if (!ValidIndex(k)) return nullptr;
    auto& slot = m_placeRegs[static_cast<size_t>(k)];
    if (!slot) slot = std::make_unique<CPlaceRegArray>();
    slot->RegisterField = RegisterFamily::kPlaceFirstText + k;
    slot->Document = this;
    slot->Project = DataProject();
    slot->BorrowedLists = &GetPlaceArray();
    return slot.get();
}

CBaseArray* CVexoDoc::GetRegister(int typeCode, int index) {
    switch (typeCode) {
        case DataType::TaskRegister: return GetTaskReg(index);
        case DataType::ResourceRegister: return GetResReg(index);
        case DataType::ProjectRegister: return GetProjReg(index);
        case DataType::PlaceRegister: return GetPlaceReg(index);
        default: return nullptr;
    }
}

void CVexoDoc::BuildTaskReg(int k) {
    if (auto& slot = m_taskRegs[static_cast<size_t>(k)]) slot->RemoveAll();
    const auto* values = SourceList(TaskPools(), k);
    if (!values) return;
    CRegArray* reg = GetTaskReg(k);
    if (CProject* p = DataProject()) TakeFieldSettings(*reg, p->Tasks);
    reg->BuildRows(*values, false);
}

void CVexoDoc::BuildProjReg(int k) {
    if (auto& slot = m_projRegs[static_cast<size_t>(k)]) slot->RemoveAll();
    const auto* values = SourceList(*m_projects, k);
    if (!values) return;
    CProjRegArray* reg = GetProjReg(k);
    if (CProject* p = DataProject()) TakeFieldSettings(*reg, p->Tasks);
    reg->BuildRows(*values, true);
    reg->RecalcRows(k);
}

void CVexoDoc::BuildResReg(int k) {
    if (auto& slot = m_resRegs[static_cast<size_t>(k)]) slot->RemoveAll();
    const auto* values = SourceList(ResourcePools(), k);
    if (!values) return;
    CResRegArray* reg = GetResReg(k);
    if (CProject* p = DataProject()) TakeFieldSettings(*reg, p->Assignments);
    reg->BuildRows(*values);
}

void CVexoDoc::BuildPlaceReg(int k) {
    if (auto& slot = m_placeRegs[static_cast<size_t>(k)]) slot->RemoveAll();
    const auto* values = SourceList(GetPlaceArray(), k);
    if (!values) return;
    CPlaceRegArray* reg = GetPlaceReg(k);
    TakeFieldSettings(*reg, GetPlaceArray());
    reg->BuildRows(*values);
}

void CVexoDoc::RebuildLookupIndexes(int code, int index) {
    if (RegisterRebuildPending) {
        const int first = index >= 0 ? index : 0;
        const int last = index >= 0 ? index : RegisterFamily::kRegisters - 1;
        for (int k = first; k <= last && ValidIndex(k); ++k) {
            if (code == 0 || code == DataType::TaskRegister) BuildTaskReg(k);
            if (code == 0 || code == DataType::ResourceRegister) BuildResReg(k);
            if (code == 0 || code == DataType::ProjectRegister) BuildProjReg(k);
            if (code == 0 || code == DataType::PlaceRegister) BuildPlaceReg(k);
        }
        RecalcRegisters();
        RegisterRebuildPending = false;
        CChangeNotice notice;
        notice.Kind = ChangeKind::RegistersRebuilt;
        Notify(notice);
        return;
    }
    RecalcRegisters();
}

void CVexoDoc::RecalcRegisters() {
    // A register that was never asked for has no rows to sum. The others
    // get their project here, and what the loop reads lazily is made here,
    // so that iteration k writes register k of each family and nothing else.
    std::array<CProjRegArray*, RegisterFamily::kRegisters> tasks{};
    std::array<CResRegArray*, RegisterFamily::kRegisters> resources{};
    std::array<CProjRegArray*, RegisterFamily::kRegisters> projects{};
    std::array<CPlaceRegArray*, RegisterFamily::kRegisters> places{};
    for (int k = 0; k < RegisterFamily::kRegisters; ++k) {
        const size_t uk = static_cast<size_t>(k);
        if (m_taskRegs[uk]) tasks[uk] = GetTaskReg(k);
        if (m_resRegs[uk]) resources[uk] = GetResReg(k);
        if (m_projRegs[uk]) projects[uk] = GetProjReg(k);
        if (m_placeRegs[uk]) places[uk] = GetPlaceReg(k);
    }
    for (CBaseData* d : *m_projects) static_cast<CProject*>(d)->GetSummaryTask();
    // Each thread sums a range of indexes, reading the elements once for
    // the whole range.
    ParallelRanges(RegisterFamily::kRegisters, 1, [&](int begin, int end) {
        const size_t b = static_cast<size_t>(begin);
        SumTaskRegisters(&tasks[b], begin, end - begin, *this);
        SumResRegisters(&resources[b], begin, end - begin, *this);
        for (int k = begin; k < end; ++k) {
            const size_t uk = static_cast<size_t>(k);
            if (projects[uk]) projects[uk]->RecalcRows(k);
            if (places[uk]) SumPlaceRegister(*places[uk], *this, k);
        }
    });
}

}  // namespace lumora

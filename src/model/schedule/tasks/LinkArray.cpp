#include "model/schedule/tasks/LinkArray.h"

#include <algorithm>
#include <unordered_set>

#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/Link.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/LinkField.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/TextUtil.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CLinkArray, CHierArray)

namespace {

// Fields 9 to 21 of a link.
const FieldSpec kLinkFields[] = {
    {L"UniqueID", 62, nullptr, 0x10000013, 0, 32, nullptr},
    {L"Type", 554, nullptr, 0x50000413, 0, 13, L"Type"},
    {L"Pred", 615, nullptr, 0x10000413, 0, 255, L"PredecessorUID"},
    {L"Succ", 616, nullptr, 0x10000413, 0, 255, nullptr},
    {L"Dur", 183, nullptr, 0x10001207, 0, 32, L"LinkLag"},
    {L"LinkFloat", 713, nullptr, 0x10001206, 0, 32, nullptr},
    {L"Name", 617, nullptr, 0x10000013, 0, 32, nullptr},
    {L"Line", 438, nullptr, 0x10080503, 2, 31, nullptr},
    {L"", 34138, nullptr, 0xA02, 0, 0, nullptr},
    {L"DurPct", 34163, nullptr, 0x10008207, 0, 255, L"LinkLagPct"},
    {L"", 709, nullptr, 0xA02, 0, 0, nullptr},
    {L"", 166, nullptr, 0x10001206, 0, 0, nullptr},
    {L"TaskCalendar", 34659, nullptr, 0x50000413, 3, 255, nullptr},
};

constexpr int kFirstOwnField = 9;

// Place neighbours, or a link between the two in either task's list.
bool DirectlyLinked(CTask* x, CTask* c) {
    if (c == x->PlaceSucc || c == x->PlacePred || x == c->PlaceSucc || x == c->PlacePred) return true;
    for (CLink* l : x->Links) {
        if (l->Succ == c || l->Pred == c) return true;
    }
    for (CLink* l : c->Links) {
        if (l->Succ == x || l->Pred == x) return true;
    }
    return false;
}

// Whether a is linked with c, following a's outgoing links when deep. A
// successor met a second time counts as linked. `visited` is the caller's
// list for the first search and is kept from search to search.
bool LinkedWith(CTask* a, CTask* c, CBaseDataPtrArray& visited, bool deep) {
    std::unordered_set<const CBaseData*> seen(visited.begin(), visited.end());
    std::vector<CTask*> stack{a};
    while (!stack.empty()) {
        CTask* x = stack.back();
        stack.pop_back();
        if (DirectlyLinked(x, c)) return true;
        if (!deep) continue;
        for (CLink* l : x->Links) {
            if (l->Pred != x || !l->Succ) continue;
            CTask* s = l->Succ;
            if (!seen.insert(s).second) return true;
            visited.Append(s);
            if (s == c || c->IsAncestorOf(s)) return true;
            stack.push_back(s);
        }
    }
    return false;
}

}  // namespace

CLinkArray::CLinkArray() : CHierArray(kLinkFieldCount) {
    TypeName = L"Link";
    InitFieldDefs();
    MaxLevel = 0;
}

CLinkArray::~CLinkArray() = default;

CLink* CLinkArray::GetLink(int i) const { return static_cast<CLink*>(GetAt(i)); }

CBaseData* CLinkArray::NewElement() {
    auto* link = new CLink;
    link->pArray = this;
    return link;
}

// --- Catalogue and choices ---

void CLinkArray::GetFieldDef(int field, CFieldDef* def) {
    if (field >= kFirstOwnField && field < kLinkFieldCount) {
        def->Reset();
        ApplyFieldSpec(kLinkFields[field - kFirstOwnField], def);
    } else {
        FillBaseFieldDef(field, def);
    }
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    FinishFieldDef(field, def);
}

void CLinkArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns = {{0, 40}, {1, 40}, {10, 40}, {11, 150}, {12, 150}, {13, 60}, {15, 60}, {16, 60}};
}

int CLinkArray::GetValueCount(int field) {
    switch (field) {
        case LinkField::Type: return 4;
        case LinkField::Pred:
        case LinkField::Succ:
            return Project ? Project->Tasks.GetValueCount(field == 11 ? TaskField::Predecessors : TaskField::Successors)
                           : 0;
        case LinkField::TaskCalendar: return 3;
        default: return CHierArray::GetValueCount(field);
    }
}

bool CLinkArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    switch (field) {
        case LinkField::Type:
            if (index < 0 || index > 3) return false;
            text = CLink::GetTypeText(index + 1);
            return true;
        case LinkField::Pred:
        case LinkField::Succ:
            return Project ? Project->Tasks.GetValueText(field == 11 ? TaskField::Predecessors : TaskField::Successors,
                                                         index, text, flag)
                           : false;
        case LinkField::TaskCalendar: {
            static const int ids[3] = {34094, 615, 616};
            if (index < 0 || index > 2) return false;
            text = LoadResString(ids[index]);
            return true;
        }
        default: return CHierArray::GetValueText(field, index, text, flag);
    }
}

// --- Undo image ---

void CLinkArray::SerializeState(CVexoArchive& ar) {
    CLinkArray& list = Project ? Project->Links : *this;
    if (ar.IsLoading() && Project) {
        list.RemoveAllItems(true);
        // No task keeps a destroyed link, even when the image is bad.
        Project->BuildTaskLinks(nullptr);
    }
    list.SerializeAll(ar);
    if (ar.IsLoading() && Project) Project->BuildTaskLinks(nullptr);
}

// --- Operations ---

void CLinkArray::ReplaceTask(const CTask* oldTask, CTask* newTask) {
    if (!oldTask) return;
    for (CBaseData* d : *this) {
        auto* l = static_cast<CLink*>(d);
        if (l->Pred && l->Pred->Id == oldTask->Id) l->Pred = newTask;
        else if (l->Succ && l->Succ->Id == oldTask->Id) l->Succ = newTask;
    }
    if (Project) Project->LinksChanged();
}

void CLinkArray::DiscardLink(CLink* link, bool successorFlags) {
    if (successorFlags && link->Succ) {
        link->Succ->AskedPin = 0;
        link->Succ->AskedClearAlap = link->Type != LinkType::StartFinish && link->Type != LinkType::FinishFinish;
    }
    if (Project) AddUniqueUInt(Project->MirvoDeletedLinkIds, static_cast<uint32_t>(link->ErpId));
    link->DeletedMark = 1;
    delete link;
}

void CLinkArray::RemoveLinksBetween(const CBaseDataList& tasks) {
    const std::unordered_set<const CBaseData*> set(tasks.begin(), tasks.end());
    std::vector<CBaseData*> kept;
    kept.reserve(m_items.size());
    std::vector<CLink*> removed;
    // From the last link to the first, as every removal walk does.
    for (size_t k = m_items.size(); k-- > 0;) {
        auto* l = static_cast<CLink*>(m_items[k]);
        if (l->IsActive() && set.count(l->Pred) && set.count(l->Succ)) removed.push_back(l);
        else kept.push_back(l);
    }
    if (removed.empty()) return;
    std::reverse(kept.begin(), kept.end());
    m_items = std::move(kept);
    ++m_membershipVersion;
    for (CLink* l : removed) DiscardLink(l, true);
    // The tasks' link lists must not keep pointers to the destroyed links.
    if (Project) Project->BuildTaskLinks(nullptr);
}

void CLinkArray::RemoveInvalidLinks(bool show) {
    std::wstring report;
    bool any = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
        auto* l = GetLink(i);
        if (l->IsActive()) continue;
        report += l->Extra().Name;
        report += L"\r\n";
        Remove(l);
        DiscardLink(l, false);
        any = true;
    }
    if (any && Project) Project->BuildTaskLinks(nullptr);
    if (show && !report.empty()) ShowMessageBox(L"Removed invalid link:\r\n" + report, Msg::Ok);
}

bool CLinkArray::AreLinked(CTask* a, CTask* b, CBaseDataPtrArray& visited, bool deep) {
    if (!a || !b) return false;
    if (LinkedWith(a, b, visited, deep)) return true;
    if (!deep) return false;
    // A link from a to any task below b counts, each searched afresh.
    std::vector<CTask*> below;
    b->ForEachChild([&](CTask* c) { below.push_back(c); });
    for (size_t k = 0; k < below.size(); ++k) {
        CTask* c = below[k];
        CBaseDataPtrArray fresh;
        if (LinkedWith(a, c, fresh, true)) return true;
        c->ForEachChild([&](CTask* cc) { below.push_back(cc); });
    }
    return false;
}

}  // namespace lumora

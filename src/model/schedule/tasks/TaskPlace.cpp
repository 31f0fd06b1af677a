// The task's place and the chain of buffered tasks on each place.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"

namespace lumora {

namespace {

// Only tasks of a project's task list are chained.
CProject* ChainProject(const CTask* t) {
    return dynamic_cast<const CTaskArray*>(t->pArray) ? t->pArray->Project : nullptr;
}

bool Related(const CTask* a, const CTask* b) { return a == b || a->IsAncestorOf(b) || b->IsAncestorOf(a); }

void RemoveFromTaskList(CPlace* place, CTask* task) {
    if (place) place->TaskList.RemoveOne(task);
}

// The first task of a place's chain: the only task of the place, else the
// first task on it with a chain neighbour, followed back to a leaf without
// predecessor.
CTask* ChainHeadOf(CPlace* place) {
    if (!place || place->TaskList.IsEmpty()) return nullptr;
    if (place->TaskList.GetSize() == 1) return static_cast<CTask*>(place->TaskList.GetAt(0));
    for (CBaseData* d : place->TaskList) {
        auto* t = static_cast<CTask*>(d);
        if (t->GetPlace() != place || (!t->PlacePred && !t->PlaceSucc)) continue;
        const int cap = place->TaskList.GetSize() + 1;
        int steps = 0;
        while (t->PlacePred && steps++ < cap) t = t->PlacePred;
        return t;
    }
    return nullptr;
}

CTask* ChainTailOf(CPlace* place) {
    CTask* t = ChainHeadOf(place);
    if (!t) return nullptr;
    const int cap = place->TaskList.GetSize() + 1;
    int steps = 0;
    while (t->PlaceSucc && steps++ < cap) t = t->PlaceSucc;
    return t;
}

// Whether the project's link checks accept a finish-start link from `from`
// to `to`. The probe never enters the link list: the chain is held by the
// pointers.
bool ProbeAccepted(CProject* project, CTask* from, CTask* to) {
    CLink probe;
    probe.Pred = from;
    probe.Succ = to;
    probe.Type = LinkType::FinishStart;
    return probe.IsActive() && !project->AttachLink(&probe);
}

// Takes the task out of its chain, joining its two neighbours.
void Detach(CTask* t) {
    CTask* p = t->PlacePred;
    CTask* s = t->PlaceSucc;
    if (p && s) {
        p->SetPlaceSucc(s, true);
        s->SetPlacePred(p);
    } else if (s) {
        s->PlacePred = nullptr;
    } else if (p) {
        p->PlaceSucc = nullptr;
    }
    t->PlacePred = nullptr;
    t->PlaceSucc = nullptr;
}

}  // namespace

void CPlaceTaskList::Sync() {
    const uint64_t version = m_membershipVersion.load(std::memory_order_relaxed);
    if (m_countsVersion == version) return;
    m_counts.clear();
    m_counts.reserve(m_items.size());
    for (const CBaseData* d : m_items) ++m_counts[d];
    m_countsVersion = version;
}

bool CPlaceTaskList::Holds(const CBaseData* task) {
    Sync();
    return m_counts.count(task) != 0;
}

void CPlaceTaskList::AppendOnce(CBaseData* task) {
    if (Holds(task)) return;
    Append(task);
    ++m_counts[task];
    m_countsVersion = m_membershipVersion.load(std::memory_order_relaxed);
}

void CPlaceTaskList::RemoveOne(const CBaseData* task) {
    if (!Holds(task)) return;
    m_items.erase(std::find(m_items.begin(), m_items.end(), task));
    ++m_membershipVersion;
    auto it = m_counts.find(task);
    if (--it->second == 0) m_counts.erase(it);
    m_countsVersion = m_membershipVersion.load(std::memory_order_relaxed);
}

CPlace* CTask::GetPlace() {
    if (PlaceCache) return PlaceCache;
    if (PlaceId < 0) return nullptr;
    CVexoDocBase* doc = GetDoc();
    CBaseArray* places = doc ? doc->GetDataArray(DataType::Place, -1) : nullptr;
    if (!places) return nullptr;
    PlaceCache = dynamic_cast<CPlace*>(places->FindById(PlaceId));
    return PlaceCache;
}

int CTask::GetPlaceRow() {
    CPlace* place = GetPlace();
    CVexoDocBase* doc = GetDoc();
    auto* places = doc ? dynamic_cast<CHierArray*>(doc->GetDataArray(DataType::Place, -1)) : nullptr;
    if (!place || !places) return 0;
    int row = 0, found = 0;
    places->ForEachInOutline([&](CBaseHier* h) {
        ++row;
        if (!found && h == place) found = row;
    });
    return found;
}

void CTask::SetPlace(CPlace* place, bool chain) {
    RemoveFromTaskList(PlaceCache, this);
    if (!place) {
        ClearPlace();
        PlaceCache = nullptr;
        return;
    }
    if (chain) SetPlaceLinks(place);
    else PlaceCache = place;
    PlaceId = place->Id;
    place->TaskList.AppendOnce(this);
    SetPlaceTexts(place->PlaceTexts);
    PlaceCache = place;
}

void CTask::AddToPlace(CPlace* place) {
    PlaceCache = place;
    PlaceId = place->Id;
    place->TaskList.Append(this);
    SetPlaceTexts(place->PlaceTexts);
}

void CTask::SetPlaceLinks(CPlace* place) {
    if (!place) {
        ClearPlace();
        return;
    }
    RemoveFromTaskList(PlaceCache, this);
    if (place == PlaceCache) return;
    CTask* tail = ChainTailOf(place);
    PlaceCache = place;
    PlaceId = place->Id;
    if (!HasPositionsOnPlace()) {
        StartPos = 0.0;
        EndPos = 0.0;
    }
    place->TaskList.AppendOnce(this);
    if (ChainProject(this) && BufferFlags != 0) {
        if (CVexoDocBase* doc = GetDoc()) doc->SetModifiedFlag();
        Detach(this);
        if (tail && !Related(tail, this)) {
            tail->SetPlaceSucc(this, true);
            SetPlacePred(tail);
        }
    }
}

void CTask::ClearPlace() {
    if (ChainProject(this)) Detach(this);
    // A task off its place must not stay in the place's list, or the place
    // would keep summing and showing it.
    RemoveFromTaskList(GetPlace(), this);
    PlaceId = -1;
    if (HasExtra()) ExtraForWrite().PlaceTexts = {};
    PlaceCache = nullptr;
}

CTask* CTask::SetPlacePred(CTask* pred) {
    if (pred == PlacePred) return pred;
    if (!pred || Related(pred, this)) {
        PlacePred = nullptr;
        return nullptr;
    }
    CTask* const old = PlacePred;
    PlacePred = pred;
    BufferFlags |= 1;
    if (CProject* project = ChainProject(this)) {
        if (!ProbeAccepted(project, pred, this)) PlacePred = old;
    }
    if (PlacePred) {
        if (CVexoDocBase* doc = GetDoc()) doc->Tell(ModelNotice::Message, PlacePred->Name + L"->" + Name);
    }
    return PlacePred;
}

CTask* CTask::SetPlaceSucc(CTask* succ, bool report) {
    if (succ == PlaceSucc) return succ;
    if (!succ || Related(succ, this)) {
        PlaceSucc = nullptr;
        return nullptr;
    }
    CTask* const old = PlaceSucc;
    PlaceSucc = succ;
    BufferFlags |= 1;
    if (CProject* project = ChainProject(this)) {
        if (!ProbeAccepted(project, this, succ)) {
            PlaceSucc = old;
            if (report) {
                std::wstring label;
                succ->GetLabel(label, 0);
                ShowMessageBox(LoadResString(34689) + L"\n" + label, Msg::Ok);
            }
        }
    }
    if (PlaceSucc) {
        if (CVexoDocBase* doc = GetDoc()) doc->Tell(ModelNotice::Message, Name + L"->" + PlaceSucc->Name);
    }
    return PlaceSucc;
}

CTask* CTask::GetPlaceChainHead() { return ChainProject(this) ? ChainHeadOf(GetPlace()) : nullptr; }

int CTask::GetPlaceOrder() {
    if (!PlacePred) return PlaceSucc ? 0 : -1;
    if (!GetPlace()) return -1;
    // The steps back to the head of the task's own chain.
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
    int position = 0;
    for (CTask* t = this; t->PlacePred && position < cap; t = t->PlacePred) ++position;
    return position;
}

int CTask::SetPlaceOrder(int position) {
    CPlace* place = GetPlace();
    if (!place) return -1;
    if (position < -1) {
        CTask* tail = ChainTailOf(place);
        if (tail && tail != this && !Related(tail, this)) {
            Detach(this);
            tail = ChainTailOf(place);
            if (tail && tail != this) {
                tail->SetPlaceSucc(this, true);
                SetPlacePred(tail);
            }
        }
        return position;
    }
    // The chain in order, with the task at its new position.
    std::vector<CTask*> chain;
    const int cap = place->TaskList.GetSize() + 1;
    for (CTask* t = ChainHeadOf(place); t && static_cast<int>(chain.size()) < cap; t = t->PlaceSucc) {
        if (std::find(chain.begin(), chain.end(), t) != chain.end()) break;
        chain.push_back(t);
    }
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
    if (position >= 0) chain.insert(chain.begin() + std::min<size_t>(static_cast<size_t>(position), chain.size()), this);
    // Every leaf task on the place starts afresh.
    if (CProject* project = OwnerProject(this)) {
        for (CBaseData* d : project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->HasChildren() || t->GetPlace() != place) continue;
            t->PlacePred = nullptr;
            t->PlaceSucc = nullptr;
            t->Plan.Start = 0;
            t->Plan.Finish = 0;
            t->BufferFlags = 0;
        }
    }
    // Chained again in order.
    for (size_t k = 0; k < chain.size(); ++k) {
        CTask* previous = k > 0 ? chain[k - 1] : nullptr;
        chain[k]->SetPlacePred(previous);
        if (previous) previous->SetPlaceSucc(chain[k], true);
    }
    return position;
}

int CTask::RebuildPlaceChain(bool join) {
    const uint8_t flag = join ? 1 : 0;
    if (IsProjectSummary) {
        BufferFlags = flag;
        return BufferFlags;
    }
    // Only leaf tasks are chained.
    if (HasChildren()) {
        BufferFlags = 0;
        return 0;
    }
    CPlace* place = GetPlace();
    if (ChainProject(this)) {
        if (join) {
            if (!((BufferFlags & 1) && place)) {
                CTask* candidate = ChainTailOf(place);
                if (!candidate && place) {
                    for (CBaseData* d : place->TaskList) {
                        auto* t = static_cast<CTask*>(d);
                        if (t != this && (t->BufferFlags & 1) && t->GetPlace() == place) {
                            candidate = t;
                            break;
                        }
                    }
                }
                if (CVexoDocBase* doc = GetDoc()) doc->SetModifiedFlag();
                Detach(this);
                if (candidate && !Related(candidate, this)) {
                    candidate->SetPlaceSucc(this, true);
                    SetPlacePred(candidate);
                }
            }
        } else if (PlacePred || PlaceSucc) {
            Detach(this);
        }
    }
    BufferFlags = place ? flag : 0;
    return BufferFlags;
}

CTask* CTask::FindChildOnPlace(const CPlace* place) const {
    CTask* found = nullptr;
    ForEachChild([&](CTask* c) {
        if (!found && c->IsOnPlace(place)) found = c;
    });
    return found;
}

double CTask::GetPlaceShare(const CPoleSpace* segment) {
    if (!segment || segment->Place != GetPlace()) return 1.0;
    const double s1 = ValueOrZero(segment->StartPos.Value), s2 = ValueOrZero(segment->EndPos.Value);
    const double p1 = ValueOrZero(StartPos.Value), p2 = ValueOrZero(EndPos.Value);
    const double lo = std::min(s1, s2), hi = std::max(s1, s2);
    const double a = std::min(p1, p2), b = std::max(p1, p2);
    if (lo > b) return 0.0;
    if (p1 == p2) return a >= hi ? 0.0 : 1.0;
    if (a > hi) return 0.0;
    return (std::min(hi, b) - std::max(lo, a)) / std::abs(p2 - p1);
}

bool CTask::HasPositionsOnPlace() {
    CPlace* place = GetPlace();
    if (!place) return false;
    const double a = place->StartPos.Value, b = place->EndPos.Value;
    if (a == b) return false;
    const double lo = std::min(a, b), hi = std::max(a, b);
    auto inside = [&](double v) { return v >= lo && v <= hi; };
    return inside(StartPos.Value) && inside(EndPos.Value) && (StartPos.Value != 0 || EndPos.Value != 0);
}

}  // namespace lumora

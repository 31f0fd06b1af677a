#include "model/RunLinks.h"

#include "model/Project.h"

namespace lumora {

CRunLinks::CRunLinks(CProject& project) {
    const std::vector<CBaseData*>& items = project.Tasks.Items();
    n_ = static_cast<int>(items.size());
    tasks_.resize(items.size());
    for (int i = 0; i < n_; ++i) {
        auto* t = static_cast<CTask*>(items[static_cast<size_t>(i)]);
        tasks_[static_cast<size_t>(i)] = t;
        t->ListMark = i;
    }
    const int nl = project.Links.GetSize();
    linkActive_.resize(static_cast<size_t>(nl));
    for (int j = 0; j < nl; ++j) linkActive_[static_cast<size_t>(j)] = static_cast<CLink*>(project.Links[j])->IsActive() ? 1 : 0;
    inStart_.resize(static_cast<size_t>(n_) + 1);
    outStart_.resize(static_cast<size_t>(n_) + 1);
    in_.reserve(static_cast<size_t>(nl));
    out_.reserve(static_cast<size_t>(nl));
    for (int i = 0; i < n_; ++i) {
        CTask* t = tasks_[static_cast<size_t>(i)];
        inStart_[static_cast<size_t>(i)] = static_cast<int32_t>(in_.size());
        outStart_[static_cast<size_t>(i)] = static_cast<int32_t>(out_.size());
        for (CLink* l : t->Links) {
            if (!l->IsActive()) continue;
            if (l->Succ == t) in_.push_back({l, l->Pred, IndexOf(l->Pred), l->Type});
            if (l->Pred == t) out_.push_back({l, l->Succ, IndexOf(l->Succ), l->Type});
        }
    }
    inStart_[static_cast<size_t>(n_)] = static_cast<int32_t>(in_.size());
    outStart_[static_cast<size_t>(n_)] = static_cast<int32_t>(out_.size());
}

int CRunLinks::IndexOf(const CTask* t) const {
    if (!t) return -1;
    const int k = t->ListMark;
    return k >= 0 && k < n_ && tasks_[static_cast<size_t>(k)] == t ? k : -1;
}

const std::vector<int64_t>& CRunLinks::DependencyRanks() const {
    if (!ranks_.empty() || n_ == 0) return ranks_;
    const auto n = static_cast<size_t>(n_);
    std::vector<int> pending(n, 0);
    for (size_t i = 0; i < n; ++i) {
        CTask* t = tasks_[i];
        for (const End& e : Incoming(static_cast<int>(i))) {
            if (e.Other != t && e.OtherIndex >= 0) ++pending[i];
        }
        if (t->PlacePred && t->PlacePred != t && IndexOf(t->PlacePred) >= 0) ++pending[i];
    }
    ranks_.assign(n, -1);
    std::vector<int> work;
    work.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (pending[i] == 0) work.push_back(static_cast<int>(i));
    }
    auto release = [&](int k) {
        if (k >= 0 && --pending[static_cast<size_t>(k)] == 0) work.push_back(k);
    };
    int64_t next = 0;
    for (size_t w = 0; w < work.size(); ++w) {
        const int i = work[w];
        ranks_[static_cast<size_t>(i)] = next++;
        CTask* t = tasks_[static_cast<size_t>(i)];
        for (const End& e : Outgoing(i)) {
            if (e.Other != t) release(e.OtherIndex);
        }
        if (CTask* ps = t->PlaceSucc; ps && ps != t && ps->PlacePred == t) release(IndexOf(ps));
    }
    for (size_t i = 0; i < n; ++i) {
        if (ranks_[i] < 0) ranks_[i] = next++;
    }
    return ranks_;
}

const CRunLinks* CRunLinks::Find(const CTask* t, int& index) {
    index = -1;
    const CProject* p = OwnerProject(t);
    if (!p || !p->RunLinkTable) return nullptr;
    index = p->RunLinkTable->IndexOf(t);
    return index >= 0 ? p->RunLinkTable : nullptr;
}

CRunLinks::Scope::Scope(CProject& project) : project_(project), previous_(project.RunLinkTable) {
    if (previous_) {
        table_ = previous_;
        return;
    }
    owned_ = std::make_unique<CRunLinks>(project);
    table_ = owned_.get();
    project.RunLinkTable = table_;
}

CRunLinks::Scope::~Scope() { project_.RunLinkTable = previous_; }

}  // namespace lumora

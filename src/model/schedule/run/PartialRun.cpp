// The scope of a run that reschedules only the touched tasks' parts (see
// PartialRun.h).
#include "model/schedule/run/PartialRun.h"

#include <algorithm>
#include <unordered_set>

#include "model/schedule/run/RunLinks.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

// Above this share of the list the restricted loops save too little to
// give up the whole loops' threads.
constexpr size_t kMostOfTheList = 2;  // half

}  // namespace

bool CPartialRun::Choose(const std::vector<CTask*>& touched, const CRunLinks& links) {
    EndRun();
    if (!Valid || ForwardBase.empty() || BackwardBase.empty()) return false;
    const int n = links.TaskCount();
    if (n == 0 || static_cast<size_t>(n) != List.size()) return false;
    for (int i = 0; i < n; ++i) {
        const CTask* t = links.TaskAt(i);
        // A summary's roll-up joins the parts of its sub-tasks.
        if (t != List[static_cast<size_t>(i)] || t->HasChildren() || t->Parent) return false;
    }
    int32_t count = 0;
    const std::vector<int32_t>& parts = links.Parts(count);
    if (count <= 0 || count != PartCount || parts != Parts) return false;
    // The touched tasks by address only: a task the edit deleted is no
    // longer in the list, and is not read.
    const std::unordered_set<const CTask*> wanted(touched.begin(), touched.end());
    std::vector<uint8_t> partTouched(static_cast<size_t>(count), 0);
    size_t found = 0;
    for (int i = 0; i < n; ++i) {
        if (!wanted.count(links.TaskAt(i))) continue;
        ++found;
        partTouched[static_cast<size_t>(parts[static_cast<size_t>(i)])] = 1;
    }
    if (found != wanted.size()) return false;
    In.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (!partTouched[static_cast<size_t>(parts[static_cast<size_t>(i)])]) continue;
        In[static_cast<size_t>(i)] = 1;
        Tasks.push_back(i);
    }
    if (Tasks.size() * kMostOfTheList > static_cast<size_t>(n)) {
        EndRun();
        return false;
    }
    Forward = Backward = After = true;
    return true;
}

void CPartialRun::Keep(const CRunLinks& links) {
    Valid = false;
    if (NextForwardBase.empty() || NextBackwardBase.empty()) return;
    int32_t count = 0;
    const std::vector<int32_t>& parts = links.Parts(count);
    if (count <= 0) return;
    const int n = links.TaskCount();
    List.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) List[static_cast<size_t>(i)] = links.TaskAt(i);
    Parts = parts;
    PartCount = count;
    ForwardBase = NextForwardBase;
    BackwardBase = NextBackwardBase;
    Valid = true;
}

void CPartialRun::EndRun() {
    Forward = Backward = After = false;
    Tasks.clear();
    In.clear();
    NextForwardBase.clear();
    NextBackwardBase.clear();
}

}  // namespace lumora

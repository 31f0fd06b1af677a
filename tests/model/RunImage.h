// What a scheduling run leaves in a project, for tests that compare two
// runs bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {

// Every task's dates, floats and run marks, every link's float, and the
// project's span.
inline std::vector<int64_t> Image(CProject& p) {
    std::vector<int64_t> v;
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        for (int64_t x : {t->Plan.Start, t->Plan.Finish, t->Plan.Dur, t->LateStart, t->LateFinish, t->ReadAct().Finish,
                          t->ActMoment, static_cast<int64_t>(t->FreeFloat.Seconds),
                          static_cast<int64_t>(t->TotalFloat.Seconds), t->OverallStart, t->OverallFinish,
                          static_cast<int64_t>(t->PassMark), static_cast<int64_t>(t->RunFlag), t->Rem.Start, t->Rem.Finish,
                          static_cast<int64_t>(t->Modified)})
            v.push_back(x);
    }
    for (CBaseData* d : p.Links) v.push_back(static_cast<CLink*>(d)->LinkFloat.Seconds);
    v.push_back(p.ProjectStart);
    v.push_back(p.ProjectFinish);
    return v;
}

// One of the lags that the generated run tests give a link, by `which` in
// [0, 6): a positive lag, a negative one, a share of the predecessor's
// duration, or none.
inline void GiveLag(CLink& l, int which) {
    switch (which) {
        case 0: l.Lag.Seconds = 3600 * 4; break;
        case 1: l.Lag.Seconds = -3600 * 2; break;
        case 2: l.DurPct = 0.5; break;
        default: break;
    }
}

// The number of places where two images differ.
inline size_t Differences(const std::vector<int64_t>& a, const std::vector<int64_t>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace lumora::test

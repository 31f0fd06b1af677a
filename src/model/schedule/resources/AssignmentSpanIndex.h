// A resource's load over a span sums its assignments' values in that span,
// and most assignments lie wholly outside it. While an index lives on a
// thread (an export that writes every assignment's load, and changes
// nothing), each resource keeps its assignments sorted by the span they can
// reach, per field, and visits only those that can reach the span asked for,
// in the order of its list, so that the sums are the same to the bit.
//
// An assignment whose value could come from outside its span (a formula of
// its field, recorded actuals of it, a register, date fields of its own) is
// visited always. Nothing of the document may change while an index lives.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CRes;
class CResourcePool;

class CAssignmentSpanIndex {
public:
    CAssignmentSpanIndex();
    ~CAssignmentSpanIndex();
    CAssignmentSpanIndex(const CAssignmentSpanIndex&) = delete;
    CAssignmentSpanIndex& operator=(const CAssignmentSpanIndex&) = delete;

    // The index of this thread; null when none lives.
    static CAssignmentSpanIndex* Current();
    // The positions in the pool's assignment list of those whose value of
    // `field` can be other than 0 in [from, to], ascending.
    void Candidates(CResourcePool& pool, int field, TimeValue from, TimeValue to, std::vector<size_t>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    CAssignmentSpanIndex* m_outer = nullptr;
};

// The span of the assignment's value of `field`: its start and the latest
// time it reaches; false when the value can be other than 0 outside it.
bool AssignmentSpanOf(CRes& r, int field, TimeValue& start, TimeValue& reach);

}  // namespace lumora

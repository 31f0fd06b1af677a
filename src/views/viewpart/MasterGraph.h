// The value picked in a master part's graph, which limits the rows of the
// parts that follow the master.
#pragma once

#include <unordered_set>

namespace lumora {

class CBaseData;
class CViewPartCore;

// The master shows its graph (view kind 4) and a series and a value of it
// are picked.
bool HasMasterGraphSelection(CViewPartCore& part);

// The elements of the picked value, gathered once for a whole row build.
class CMasterGraphValue {
public:
    explicit CMasterGraphValue(CViewPartCore& part);
    bool Selected() const { return m_selected; }
    // The element, or an assignment of its chain (a task's from its first,
    // an assignment's from itself), is one of the value's elements.
    bool Contains(CBaseData* element) const;

private:
    bool m_selected = false;
    std::unordered_set<const CBaseData*> m_elements;
};

// The same for one element; false without a master or a picked value.
bool IsInMasterGraphValue(CViewPartCore& part, CBaseData* element);

}  // namespace lumora

// What a view part tells the model when it decides which objects are its
// rows. The view part fills it; the defaults describe a part that restricts
// nothing.
#pragma once

#include <vector>

namespace lumora {

class CBaseData;

class CViewPartQuery {
public:
    virtual ~CViewPartQuery() = default;

    // Whether the element is among the part's collapsed elements.
    virtual bool ContainsElementId(const CBaseData* /*element*/) { return false; }
    // Display settings of the shown data type and their progress switches.
    virtual bool HasDisplaySettings() { return false; }
    virtual bool ShowFinished() { return true; }
    virtual bool ShowStarted() { return true; }
    virtual bool ShowNotStarted() { return true; }
    // The explicit element list (empty = all).
    virtual const std::vector<CBaseData*>* ExplicitElements() { return nullptr; }
    // The related-element list of the part's window and its relation depth.
    virtual bool HasWindow() { return false; }
    virtual const std::vector<CBaseData*>* RelatedElements() { return nullptr; }
    virtual int RelationDepth() { return 0; }
    // The item tree: whether it is active with checked items and switched
    // on, its mode flags (1 inverts, 2 selects the tree mode), its test.
    virtual bool TreeApplies() { return false; }
    virtual int TreeModeFlags() { return 0; }
    virtual bool TreePassesFilter(CBaseData* /*element*/) { return true; }
    // The element list of the current group of a grouped table, or null.
    virtual const std::vector<CBaseData*>* CurrentGroupElements() { return nullptr; }
    // Marked element ids, with an optional parallel list of project numbers.
    virtual const std::vector<int>* MarkedIds() { return nullptr; }
    virtual const std::vector<int>* MarkedProjectNumbers() { return nullptr; }
};

}  // namespace lumora

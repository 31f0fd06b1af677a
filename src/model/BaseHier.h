// Model objects arranged in an outline, and their collections.
#pragma once

#include <string>

#include "model/BaseArray.h"
#include "model/BaseData.h"

namespace lumora {

class CBaseHier : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CBaseHier)
public:
    CBaseHier() = default;
    ~CBaseHier() override = default;

    // The base layout, then the outline number and the collapsed flag.
    void Serialize(CVexoArchive& ar) override;

    // Outline links; not owning. A sibling chain ends at null or at a link
    // to the item itself.
    CBaseHier* Next = nullptr;
    CBaseHier* FirstChild = nullptr;
    CBaseHier* Parent = nullptr;
    int32_t Level = 0;
    std::wstring OutlineNumber;
    bool IsCollapsed = false;

    bool HasChildren() const { return FirstChild != nullptr && FirstChild != this; }
    // The next sibling, or null at the end of the chain.
    CBaseHier* NextSibling() const { return Next == this ? nullptr : Next; }
};

class CHierArray : public CBaseArray {
    LUMORA_DECLARE_DYNCREATE(CHierArray)
public:
    CHierArray() = default;
    explicit CHierArray(int fieldCount) : CBaseArray(fieldCount) {}

    // The first top-level item of the outline.
    CBaseHier* FirstRoot() const;
    // Depth-first successor: first child, else next sibling, else the next
    // sibling of the nearest ancestor that has one.
    static CBaseHier* NextInOutline(const CBaseHier* item);

    bool OutlineChanged = false;
};

}  // namespace lumora

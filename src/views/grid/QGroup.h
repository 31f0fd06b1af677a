// One sort or grouping key of a table layout. A layout holds exactly ten in
// order; the keys in use are the leading ones whose field is above 0, and a
// field of 1000 + n stands for a time period of unit n.
#pragma once

#include <cstdint>
#include <string>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"

namespace lumora {

class CQGroup : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CQGroup)
public:
    CQGroup() = default;
    CQGroup(const CQGroup& other) : CBaseData() { *this = other; }
    // Copies the key's own fields and the heading fill.
    CQGroup& operator=(const CQGroup& other);

    // Nothing is stored at revision 46 and below; the fills from 112 on.
    void Serialize(CVexoArchive& ar) override;

    // Field -1, ascending, not sort-only: the key is no longer in use.
    void Clear() {
        Field = -1;
        Descending = 0;
        SortOnly = 0;
    }
    bool InUse() const { return Field > 0; }

    int32_t Field = -1;
    int32_t Descending = 0;
    int32_t Interval = 0;
    int32_t SortOnly = 0;
    uint32_t Colour = 0xFF000000u;
    int32_t Option = 1;
    CText HeadingText{11.0f, L"Arial"};
    CLine Line;
    std::wstring ValueText;
    uint8_t Flag = 0;
    CFill SecondFill;
    // The heading fill is the base object's Fill.
};

}  // namespace lumora

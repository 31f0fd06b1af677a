// Pieces that the collections of small records share: the id of a new
// element, a field definition filled from a sparse catalogue, and the
// default columns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"

namespace lumora {

// The counter plus one, moved past an id that an element already has.
inline int32_t NextFreeId(CBaseArray& list) {
    if (list.FindById(list.HighestId + 1)) list.RecalcMaxId();
    return ++list.HighestId;
}

// Reset, the field's row (else the base field), the decimals, then the
// offered and the write-protection bits.
template <size_t N>
void FillFromCatalogue(CBaseArray& list, const NumberedFieldSpec (&rows)[N], int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    // A reused definition must not keep another field's width or name.
    def->TextLength = 0;
    def->Position = 0;
    def->ProjectXmlName.clear();
    if (const FieldSpec* row = FindFieldSpec(rows, field)) ApplyFieldSpec(*row, def);
    else if (field >= 0 && field < BaseField::Count) list.FillBaseFieldDef(field, def);
    def->Decimals = static_cast<uint8_t>(std::clamp(list.GetFieldDecimals(field), 0, 16));
    list.FinishFieldDef(field, def);
}

// Field 0 first; the rest unless the short form is asked for.
inline void DefaultColumnsOf(std::vector<DefaultColumn>& columns, bool shortForm,
                             std::initializer_list<DefaultColumn> rest) {
    columns.clear();
    columns.push_back({0, 40});
    if (shortForm) return;
    columns.insert(columns.end(), rest.begin(), rest.end());
}

}  // namespace lumora

// The fields that notes and the picture view's sprites share: the
// catalogue rows of fields 1 to 19 and the choice texts of the label's
// anchor, alignments, shape and connector fields.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/records/FieldDef.h"

namespace lumora {

// The row of fields 1 .. 19; null for the others.
const FieldSpec* FindShapeFieldSpec(int field);
// The string ids of choices 0, 1, ... of fields 13, 14, 15, 17 and 18;
// null for other fields.
const std::vector<int>* ShapeChoiceIds(int field);
// The text of a choice; false (text unchanged) outside the field's choices.
bool ShapeChoiceText(int field, int32_t value, std::wstring& text);
// The value of a choice text: the first of `ids` (from value 1 on) that the
// text equals exactly; 0 for none.
int32_t ShapeChoiceValue(const std::wstring& text, std::initializer_list<int> ids);
// Field 18: the first choice whose text equals the text, else 0, 1, 2 for
// strings 875, 876, 877; -1 for none.
int32_t ConnectorChoice(const std::wstring& text);

}  // namespace lumora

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

// The shared field numbers; 20 .. 23 are a note's box, which sprites keep
// in fields of their own.
namespace ShapeField {
enum : int {
    ID = 1,
    Name = 9,  // a note's text, a sprite's name
    Fill = 10,
    Memo = 12,
    Anchor = 13,      // where the label stands
    TextHAlign = 14,
    TextVAlign = 15,
    Font = 16,
    Shape = 17,
    Connector = 18,
    Hidden = 19,
    BoxX = 20,
    BoxY = 21,
    BoxWidth = 22,
    BoxHeight = 23,
};
}  // namespace ShapeField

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

// The id that a text names, as exchanges and typed ids give it.
#pragma once

#include <climits>
#include <string_view>

#include "platform/Text.h"

namespace lumora {

// The text's leading integer; -1, which no element has, when it does not fit
// an id, so that "4294967297" does not name element 1.
inline int IdOfText(std::wstring_view text) {
    const long long v = LeadingInteger(text);
    return v < INT_MIN || v > INT_MAX ? -1 : static_cast<int>(v);
}

}  // namespace lumora

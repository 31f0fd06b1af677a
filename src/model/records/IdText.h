// The id or one-based number that a text names, as exchanges and typed
// texts give them.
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

// A one-based number (a level, an order, a type) as the zero-based value
// kept: the text's extremes clamp before the step down, not after.
inline int ZeroBasedOfText(std::wstring_view text) {
    const long long v = LeadingInteger(text);
    return static_cast<int>((v < INT_MIN + 1LL ? INT_MIN + 1LL : v > INT_MAX ? INT_MAX : v) - 1);
}

}  // namespace lumora

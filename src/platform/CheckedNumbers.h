// The checked readers of numbers from outside text, one for each kind the
// files hold; none of them overflows whatever the digits. LeadingInteger
// (Text.h) is ReadInteger's value: past 64 bits, INT64_MIN or INT64_MAX.
#pragma once

#include <cstddef>
#include <string_view>

namespace lumora {

struct IntegerRead {
    long long Value = 0;
    // Where the number's text ends (`from` when there is none).
    size_t End = 0;
    bool Found = false;
    // The digits were past the 64-bit range; Value is the nearest bound.
    bool Clamped = false;
};
// Blanks, an optional sign and decimal digits from `from`, saturating.
IntegerRead ReadInteger(std::wstring_view text, size_t from = 0);
// A whole text that is one integer (blanks around it allowed), refused
// (false) when it is anything else or past the 64-bit range.
bool ParseInteger(std::wstring_view text, long long& value);
// A period: the leading integer counts units of `unitSeconds` (> 0); the
// seconds are clamped to [-limit, limit] without overflowing on the way.
long long LeadingPeriod(std::wstring_view text, long long unitSeconds, long long limit);
// A style number: a leading integer clamped to what a style's fields hold
// (an int, or a 32-bit colour): [INT32_MIN, UINT32_MAX].
IntegerRead ReadStyleNumber(std::wstring_view text, size_t from = 0);
// a * b clamped to the 64-bit range.
long long SaturatingMultiply(long long a, long long b);

}  // namespace lumora

// The opening of every line the program logs for a failed check of the
// window library (or of its own), for readers of the log to find them.
#pragma once

namespace lumora {
inline constexpr char kAssertionMark[] = "Assertion failed: ";
}  // namespace lumora

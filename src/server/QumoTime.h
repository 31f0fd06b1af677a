// The server's time texts "%Y-%m-%dT%H:%M:%S": local wall-clock readings,
// read and written without any zone shift.
#pragma once

#include <string>

#include "model/core/Types.h"

namespace lumora {

// False (and `t` unchanged) for a text that holds no such time.
bool ParseQumoTime(const std::wstring& text, TimeValue& t);
// The text of a time; empty for no time (0 or below).
std::wstring FormatQumoTime(TimeValue t);

}  // namespace lumora

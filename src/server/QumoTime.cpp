#include "server/QumoTime.h"

#include <cstdio>

#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora {

bool ParseQumoTime(const std::wstring& text, TimeValue& t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char rest = 0;
    const std::string narrow = ToUtf8(text);
    if (std::sscanf(narrow.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &rest) != 6) return false;
    if (y < 1900 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0)
        return false;
    t = TIME::MakeTime(y, mo, d, h, mi, s);
    return true;
}

std::wstring FormatQumoTime(TimeValue t) {
    if (t <= 0) return {};
    return TIME::Format(t, L"%Y-%m-%dT%H:%M:%S");
}

}  // namespace lumora

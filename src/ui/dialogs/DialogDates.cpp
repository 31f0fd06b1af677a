#include "ui/dialogs/DialogDates.h"

#include <cwctype>
#include <vector>

#include "model/core/Globals.h"
#include "model/core/Time.h"

namespace lumora {

std::wstring DialogDateFormat() {
    std::wstring pattern = ProgramDateFormat.empty() ? std::wstring(L"%d.%m.%y") : ProgramDateFormat;
    // A dialog holds a day: the time of day (from the first hour, minute or
    // second conversion on) is left out, with the blank before it.
    size_t cut = std::wstring::npos;
    for (const wchar_t* time : {L"%H", L"%I", L"%M", L"%S", L"%p"}) cut = std::min(cut, pattern.find(time));
    if (cut != std::wstring::npos) pattern.erase(cut);
    while (!pattern.empty() && (pattern.back() == L' ' || pattern.back() == L',')) pattern.pop_back();
    for (size_t at = pattern.find(L"%y"); at != std::wstring::npos; at = pattern.find(L"%y", at)) pattern[at + 1] = L'Y';
    return pattern.empty() ? std::wstring(L"%d.%m.%Y") : pattern;
}

std::wstring DialogDateText(TimeValue time) { return time > 0 ? TIME::Format(time, DialogDateFormat()) : std::wstring(); }

TimeValue ParseDialogDate(const std::wstring& text, bool complete) {
    // The numbers of the text, taken in the order of the pattern's fields.
    std::vector<int> numbers;
    std::vector<size_t> digits;
    for (size_t k = 0; k < text.size();) {
        if (!std::iswdigit(text[k])) {
            if (!std::iswspace(text[k]) && !std::iswpunct(text[k])) return 0;
            ++k;
            continue;
        }
        size_t end = k;
        while (end < text.size() && std::iswdigit(text[end])) ++end;
        if (end - k > 4) return 0;
        numbers.push_back(std::stoi(text.substr(k, end - k)));
        digits.push_back(end - k);
        k = end;
    }
    const std::wstring pattern = DialogDateFormat();
    std::vector<wchar_t> order;
    for (size_t at = pattern.find(L'%'); at != std::wstring::npos && at + 1 < pattern.size();
         at = pattern.find(L'%', at + 2)) {
        const wchar_t f = pattern[at + 1];
        if (f == L'd' || f == L'm' || f == L'Y' || f == L'y') order.push_back(f == L'y' ? L'Y' : f);
    }
    if (order.size() != 3 || numbers.size() < 2 || numbers.size() > 3) return 0;
    int day = 0, month = 0, year = -1;
    size_t yearDigits = 0;
    for (size_t k = 0; k < numbers.size(); ++k) {
        if (order[k] == L'd') day = numbers[k];
        else if (order[k] == L'm') month = numbers[k];
        else {
            year = numbers[k];
            yearDigits = digits[k];
        }
    }
    // While typing only a full year names a day; at the end a short one is
    // of this century and a missing one (day and month first) this year's.
    if (year < 0) {
        if (!complete || order[2] != L'Y') return 0;
        year = TIME::GetYear(TIME::Now());
    } else if (yearDigits != 4) {
        if (!complete || yearDigits > 2) return 0;
        year += 2000;
    }
    if (month < 1 || month > 12 || day < 1 || day > TIME::DaysInMonth(year, month)) return 0;
    return TIME::MakeTime(year, month, day);
}

}  // namespace lumora

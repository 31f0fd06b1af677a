// The keyword language of relative periods: "month=now+1" is the next
// calendar month, "week=timenow" the week of the project's status date,
// "period=01.03.2024;31.03.2024" a span between two dates.
#include <array>
#include <string>

#include "model/BaseHier.h"
#include "model/TextUtil.h"
#include "model/Time.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int64_t kYearStep = 31622400;  // 366 days
constexpr int64_t kWeek = 604800;
constexpr int64_t kDay = 86400;

bool Starts(const std::wstring& text, const wchar_t* prefix, std::wstring& rest) {
    const std::wstring p = prefix;
    if (text.compare(0, p.size(), p) != 0) return false;
    rest = text.substr(p.size());
    return true;
}

// A base time with an optional signed step count after it: "now+2",
// "now-1", "now"; false when the argument does not begin with the word.
bool Stepped(const std::wstring& arg, const wchar_t* word, int64_t& steps) {
    std::wstring rest;
    if (!Starts(arg, word, rest)) return false;
    steps = 0;
    if (!rest.empty() && (rest[0] == L'+' || rest[0] == L'-'))
        steps = (rest[0] == L'-' ? -1 : 1) * LeadingInteger(std::wstring_view(rest).substr(1));
    return true;
}

TimeValue MonthStart(TimeValue base, int64_t steps) {
    const int64_t k = 12 * static_cast<int64_t>(TIME::GetYear(base)) + TIME::GetMonth(base) + steps;
    return TIME::MakeTime(static_cast<int>(k / 12), static_cast<int>(k % 12) + 1, 1, 0, 0, 0);
}

}  // namespace

int CBaseHier::MatchRelativePeriod(const std::wstring& expression, TimeValue timeNow, TimeValue& start,
                                   TimeValue& end) {
    const std::wstring text = ToLower(expression);
    const TimeValue now = TIME::Now();
    std::wstring arg;
    int64_t n = 0;
    if (Starts(text, L"year=", arg)) {
        start = Stepped(arg, L"now", n) ? TIME::StartOfYear(now + n * kYearStep) : TIME::Parse(arg);
        end = TIME::EndOfYear(start);
        return 1;
    }
    if (Starts(text, L"halfyear=", arg)) {
        start = TIME::Parse(arg);
        end = TIME::EndOfYear(start);
        return 1;
    }
    if (Starts(text, L"quarter=", arg)) {
        if (Stepped(arg, L"now", n)) {
            // The step counts months.
            const int64_t k = 12 * static_cast<int64_t>(TIME::GetYear(now)) + TIME::GetMonth(now) + n;
            start = n == 0 ? TIME::StartOfQuarter(now)
                           : TIME::StartOfQuarterOf(static_cast<int>(k / 12), static_cast<int>((k % 12) / 3));
        } else {
            start = TIME::Parse(arg);
        }
        end = TIME::EndOfQuarter(start);
        return 1;
    }
    if (Starts(text, L"month=", arg)) {
        if (Stepped(arg, L"timenow", n)) start = MonthStart(timeNow, n);
        else if (Stepped(arg, L"now", n)) start = MonthStart(now, n);
        else start = TIME::Parse(arg);
        end = TIME::EndOfMonth(start);
        return 1;
    }
    if (Starts(text, L"week=", arg)) {
        if (Stepped(arg, L"timenow", n)) start = TIME::StartOfWeek(timeNow + n * kWeek);
        else if (Stepped(arg, L"now", n)) start = TIME::StartOfWeek(now + n * kWeek);
        else if (Stepped(arg, L"month(now)", n)) start = TIME::StartOfWeek(TIME::StartOfMonth(now)) + n * kWeek;
        else start = TIME::Parse(arg);
        end = TIME::StartOfWeek(start) + kWeek - 1;
        return 1;
    }
    if (Starts(text, L"day=", arg)) {
        if (Stepped(arg, L"timenow", n)) start = (timeNow + n * kDay) / kDay * kDay;
        else if (Stepped(arg, L"now", n)) start = (now + n * kDay) / kDay * kDay;
        else start = TIME::Parse(arg);
        end = start + kDay - 1;
        return 1;
    }
    if (Starts(text, L"period=", arg)) {
        CSortStringArray parts;
        SplitList(parts, arg, L";", false);
        if (parts.size() != 2) {
            start = end = 0;
            return -1;
        }
        start = TIME::Parse(parts[0]);
        end = TIME::Parse(parts[1]) - 1;
        return 1;
    }
    return 0;
}

}  // namespace lumora

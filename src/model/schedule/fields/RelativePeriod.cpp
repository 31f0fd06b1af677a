// The keyword language of relative periods: "month=now+1" is the next
// calendar month, "week=timenow" the week of the project's status date,
// "year=now-1" the previous calendar year, "period=01.03.2024;31.03.2024" a
// span between two dates. Keywords and their forms ignore letter case.
#include <algorithm>
#include <string>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/formula/Formula.h"
#include "model/schedule/project/Project.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora {

namespace {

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

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Month k counted from year 0 (k = 12 y + m).
TimeValue MonthStartOf(int64_t k) {
    const int64_t year = FloorDiv(k, 12);
    if (year < 1970 || year > 2100) return 0;
    return TIME::MakeTime(static_cast<int>(year), static_cast<int>(k - 12 * year) + 1, 1, 0, 0, 0);
}

int64_t MonthIndex(TimeValue t) { return 12 * static_cast<int64_t>(TIME::GetYear(t)) + TIME::GetMonth(t); }

TimeValue YearStart(int64_t year) {
    if (year < 1970 || year > 2100) return 0;
    return TIME::MakeTime(static_cast<int>(year), 1, 1, 0, 0, 0);
}

// A date argument; four digits alone name the start of that year.
TimeValue ParseDate(const std::wstring& arg) {
    const std::wstring t = Trim(arg);
    if (t.size() == 4 && std::all_of(t.begin(), t.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return YearStart(LeadingInteger(t));
    return TIME::Parse(t);
}

// The ISO week number and the year the week belongs to.
std::wstring WeekLabel(TimeValue monday) {
    const TimeValue thursday = TIME::StartOfWeek(monday) + 3 * kDay;
    return Format(L"%d.%d", TIME::GetWeekNumber(monday), TIME::GetYear(thursday));
}

// 1 with the span of a keyword, 0 for a text without one, -1 for "period="
// without exactly two dates. Negative or out-of-range times give 0 spans.
int MatchCore(const std::wstring& expression, CProject* project, TimeValue timeNow, TimeValue& start, TimeValue& end,
              std::wstring* label) {
    start = end = 0;
    if (label) label->clear();
    if (expression.empty()) return 0;
    const std::wstring text = ToLower(expression);
    const TimeValue now = TIME::Now();
    std::wstring arg;
    int64_t n = 0;
    auto expand = [&]() {
        if (project) project->ExpandPlaceholders(arg);
    };
    auto valid = [](TimeValue t) { return t > 0 && t < static_cast<TimeValue>(TIME::kDayTableSize) * kDay; };

    if (Starts(text, L"year=", arg)) {
        expand();
        // The step counts calendar years.
        start = Stepped(arg, L"now", n) ? YearStart(TIME::GetYear(now) + n) : ParseDate(arg);
        if (valid(start)) {
            end = TIME::EndOfYear(start);
            if (label) *label = TIME::Format(start, L"%Y");
        }
        return 1;
    }
    if (Starts(text, L"halfyear=", arg)) {
        expand();
        start = ParseDate(arg);
        if (valid(start)) end = TIME::EndOfYear(start);
        return 1;
    }
    if (Starts(text, L"quarter=", arg)) {
        expand();
        if (Stepped(arg, L"now", n)) {
            // The step counts months.
            const int64_t k = MonthIndex(now) + n;
            const int64_t year = FloorDiv(k, 12);
            start = n == 0 ? TIME::StartOfQuarter(now)
                           : (year < 1970 || year > 2100 ? 0
                                                         : TIME::StartOfQuarterOf(static_cast<int>(year),
                                                                                  static_cast<int>((k - 12 * year) / 3)));
        } else {
            start = ParseDate(arg);
        }
        if (valid(start)) {
            end = TIME::EndOfQuarter(start);
            if (label) *label = Format(L"%d", TIME::GetMonth(start) / 3 + 1) + TIME::Format(start, L".%Y");
        }
        return 1;
    }
    if (Starts(text, L"month=", arg)) {
        expand();
        if (Stepped(arg, L"timenow", n)) start = valid(timeNow) ? MonthStartOf(MonthIndex(timeNow) + n) : 0;
        else if (Stepped(arg, L"now", n)) start = MonthStartOf(MonthIndex(now) + n);
        else start = ParseDate(arg);
        if (valid(start)) {
            end = TIME::EndOfMonth(start);
            if (label) *label = TIME::Format(start, L"%m.%y");
        }
        return 1;
    }
    if (Starts(text, L"week=", arg)) {
        expand();
        if (Stepped(arg, L"timenow", n)) start = valid(timeNow) ? TIME::StartOfWeek(timeNow) + n * kWeek : 0;
        else if (Stepped(arg, L"now", n)) start = TIME::StartOfWeek(now) + n * kWeek;
        else if (Stepped(arg, L"month(now)", n)) start = TIME::StartOfWeek(TIME::StartOfMonth(now)) + n * kWeek;
        else start = ParseDate(arg);
        if (valid(start)) {
            end = TIME::StartOfWeek(start) + kWeek - 1;
            if (label) *label = WeekLabel(start);
        }
        return 1;
    }
    if (Starts(text, L"day=", arg)) {
        expand();
        if (Stepped(arg, L"timenow", n)) start = valid(timeNow) ? TIME::DayStart(timeNow + n * kDay) : 0;
        else if (Stepped(arg, L"now", n)) start = TIME::DayStart(now + n * kDay);
        else start = ParseDate(arg);
        if (valid(start)) {
            end = start + kDay - 1;
            if (label) *label = TIME::Format(start, L"%d.%m.%y");
        }
        return 1;
    }
    if (Starts(text, L"period=", arg)) {
        expand();
        CSortStringArray parts;
        SplitList(parts, arg, L";", false);
        if (parts.size() != 2) return -1;
        start = ParseDate(parts[0]);
        end = ParseDate(parts[1]);
        end = end > 0 ? end - 1 : 0;
        return 1;
    }
    return 0;
}

}  // namespace

int CBaseHier::MatchRelativePeriod(const std::wstring& expression, TimeValue timeNow, TimeValue& start,
                                   TimeValue& end) {
    return MatchCore(expression, nullptr, timeNow, start, end, nullptr);
}

bool CBaseHier::MatchRelativePeriod(CBaseArray* collection, const std::wstring& expression, TimeValue& start,
                                    TimeValue& end, std::wstring* label) {
    CProject* project = collection ? collection->Project : nullptr;
    MatchCore(expression, project, project ? project->StatusTime : 0, start, end, label);
    if (start > 0 && end > 0) return true;
    if (label) label->clear();
    return false;
}

double CBaseHier::GetRelativePeriodValue(CBaseArray* collection, int field, double& result, bool& isActual) {
    isActual = false;
    if (!collection) return result;
    const int source = collection->GetOrderIndex(field);
    if (source < 0) return result;
    std::wstring expression;
    collection->GetMasterFieldCaption(field, expression);
    if (expression.empty()) return result = GetFieldValue(source);

    CProject* project = pArray ? Proj() : nullptr;
    TimeValue start = 0, end = 0;
    const int kind = MatchCore(expression, project, project ? project->StatusTime : 0, start, end, nullptr);
    if (kind < 0) return 0;
    if (kind == 0) {
        std::wstring reference;
        const long long n = ExtractReferenceText(expression, reference) ? LeadingInteger(reference) : 0;
        const size_t eq = expression.find(L'=');
        if (n >= 1001 && eq != std::wstring::npos) {
            std::wstring keys = expression.substr(eq + 1);
            if (project) project->ExpandPlaceholders(keys);
            return result = GetMatchingValue(0, static_cast<int>(n), source, keys);
        }
    }
    isActual = HasActualsRecord(source, start, end);
    double out = 0;
    return result = GetValueInPeriod(source, out, start, end, nullptr);
}

}  // namespace lumora

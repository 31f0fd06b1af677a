#include "model/core/Time.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

#include "model/core/LanguageFormats.h"
#include "model/core/PeriodKind.h"
#include "model/core/Values.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

int g_minutesWest = 0;
int g_daylight = 0;
// A fixed "now" in place of the clock; 0 = the clock.
std::atomic<TimeValue> g_fixedNow{0};

constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Days since 1970-01-01 of a civil date (proleptic Gregorian), month 1..12.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The general UTC conversion of calendar fields, normalising every field.
TimeValue GeneralMakeTime(int64_t y, int64_t month0, int64_t d, int64_t h, int64_t mi, int64_t s) {
    y += FloorDiv(month0, 12);
    month0 = FloorMod(month0, 12);
    return (DaysFromCivil(y, month0 + 1, 1) + d - 1) * kDay + h * 3600 + mi * 60 + s;
}

// Julian day number of a date (a multiple of 7 on Mondays).
int64_t Jdn(int64_t year, int64_t month, int64_t day) {
    const int64_t M = 12 * year + month - 3;
    const int64_t Y = FloorDiv(M, 12);
    return day + 1721119 + FloorDiv(734 * M + 15, 24) - 2 * Y + FloorDiv(Y, 4) - FloorDiv(Y, 100) + FloorDiv(Y, 400);
}

int IsoWeek(int day, int month, int year) {
    const int64_t j = Jdn(year, month, day);
    const int64_t t = j - FloorMod(j, 7) + 10;
    for (int64_t y : {static_cast<int64_t>(year) + 1, static_cast<int64_t>(year), static_cast<int64_t>(year) - 1}) {
        const int64_t w = FloorDiv(t - Jdn(y, 1, 1), 7);
        if (w > 0) return static_cast<int>(w);
    }
    return 1;
}

struct Tables {
    std::vector<CDateInfo> days;
    TimeValue monthStarts[TIME::kMonthStarts];

    Tables() {
        days.resize(TIME::kDayTableSize);
        for (int64_t d = 0; d < TIME::kDayTableSize; ++d) {
            int64_t y;
            int m, md;
            CivilFromDays(d, y, m, md);
            CDateInfo& e = days[static_cast<size_t>(d)];
            e.YearOffset = static_cast<uint8_t>(y - 1970);
            e.DayOfYear = static_cast<uint16_t>(d - DaysFromCivil(y, 1, 1));
            e.DayOfMonth = static_cast<uint16_t>(md - 1);
            e.Month = static_cast<uint16_t>(m - 1);
            e.Week = static_cast<uint16_t>(IsoWeek(md, m, static_cast<int>(y)));
        }
        for (int k = 0; k < TIME::kMonthStarts; ++k)
            monthStarts[k] = DaysFromCivil(1970 + k / 12, k % 12 + 1, 1) * kDay;
    }
};

const Tables& Get() {
    static const Tables tables;
    return tables;
}

// Built during static initialisation, before any parallel loop can ask.
[[maybe_unused]] const bool g_tablesBuilt = (Get(), true);

// Year, month (0..11), day of the month, day of the year and week of t.
struct DateOf {
    int year, mon, mday, yday, week;
    int64_t day;
};

DateOf Date(TimeValue t) {
    if (t < 0) throw CInvalidArgException("time value before 1970");
    const int64_t d = t / kDay;
    if (d < TIME::kDayTableSize) {
        const CDateInfo& e = Get().days[static_cast<size_t>(d)];
        return {1970 + e.YearOffset, e.Month, e.DayOfMonth + 1, e.DayOfYear, e.Week, d};
    }
    int64_t y;
    int m, md;
    CivilFromDays(d, y, m, md);
    return {static_cast<int>(y), m - 1, md, static_cast<int>(d - DaysFromCivil(y, 1, 1)), IsoWeek(md, m, static_cast<int>(y)),
            d};
}

}  // namespace

// --- Clock ---

void TIME::CaptureClockCorrection() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // The offset includes daylight saving; keep it as standard-time minutes
    // west of UTC plus the flag.
    const long offset = local.tm_gmtoff;
    const int daylight = local.tm_isdst > 0 ? 1 : 0;
    g_minutesWest = static_cast<int>(-(offset - daylight * 3600) / 60);
    g_daylight = daylight;
}

void TIME::SetClockCorrection(int minutesWest, int daylight) {
    g_minutesWest = minutesWest;
    g_daylight = daylight;
}

void TIME::SetFixedNow(TimeValue t) { g_fixedNow.store(t, std::memory_order_relaxed); }

TimeValue TIME::FixedNow() { return g_fixedNow.load(std::memory_order_relaxed); }

TimeValue TIME::Now() {
    if (const TimeValue fixed = g_fixedNow.load(std::memory_order_relaxed); fixed != 0) return fixed;
    return static_cast<TimeValue>(time(nullptr)) - static_cast<TimeValue>(g_minutesWest) * 60 +
           static_cast<TimeValue>(g_daylight) * 3600;
}

// --- Fields ---

const CDateInfo& TIME::DayInfo(int64_t dayIndex) {
    if (dayIndex < 0 || dayIndex >= kDayTableSize) throw CInvalidArgException("day outside the day table");
    return Get().days[static_cast<size_t>(dayIndex)];
}

bool TIME::Split(TimeValue t, Fields& f) {
    const DateOf date = Date(t);
    const int64_t secs = t - date.day * kDay;
    f.sec = static_cast<int>(t % 60);
    f.min = static_cast<int>((t % 3600) / 60);
    f.hour = static_cast<int>(secs / 3600);
    f.mday = date.mday;
    f.mon = date.mon;
    f.year = date.year;
    f.yday = date.yday;
    f.wday = static_cast<int>((date.day + 4) % 7);
    f.isdst = 0;
    return true;
}

TimeValue TIME::MakeTime(int year, int month, int day, int hour, int minute, int second) {
    if (year >= 2101) return 0;
    // A month outside 1..12 carries into the neighbouring years before the
    // month table is consulted, so no index leaves the table.
    int64_t y = year;
    int64_t m0 = static_cast<int64_t>(month) - 1;
    y += FloorDiv(m0, 12);
    m0 = FloorMod(m0, 12);
    const int64_t rest = (static_cast<int64_t>(day) - 1) * kDay + static_cast<int64_t>(hour) * 3600 +
                         static_cast<int64_t>(minute) * 60 + second;
    if (y >= 1970 && y <= 2100) return Get().monthStarts[(y - 1970) * 12 + m0] + rest;
    return GeneralMakeTime(y, m0, 1, 0, 0, 0) + rest;
}

int TIME::GetYear(TimeValue t) { return Date(t).year; }

int TIME::GetMonth(TimeValue t) { return Date(t).mon; }

int TIME::DaysInMonth(int year, int month) {
    int64_t y = year;
    int64_t m0 = static_cast<int64_t>(month) - 1;
    y += FloorDiv(m0, 12);
    m0 = FloorMod(m0, 12);
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m0 == 1 && IsLeap(y) ? 29 : lengths[m0];
}

TimeValue TIME::EndOfMonthOf(int year, int month) { return MakeTime(year, month, DaysInMonth(year, month), 23, 59, 59); }

// --- Periods ---

TimeValue TIME::StartOfWeek(TimeValue t) {
    if (t < 0) throw CInvalidArgException("time value before 1970");
    const int64_t d = t / kDay;
    return (d - (d + 3) % 7) * kDay;
}

TimeValue TIME::StartOfTwoWeeks(TimeValue t) {
    const TimeValue w = StartOfWeek(t);
    return GetWeekNumber(w) % 2 == 1 ? w : w - 7 * kDay;
}

TimeValue TIME::StartOfMonth(TimeValue t) {
    const DateOf date = Date(t);
    return (date.day - (date.mday - 1)) * kDay;
}

TimeValue TIME::StartOfTwoMonths(TimeValue t) {
    const DateOf date = Date(t);
    return MakeTime(date.year, (date.mon / 2) * 2 + 1, 1);
}

TimeValue TIME::StartOfQuarter(TimeValue t) {
    const DateOf date = Date(t);
    return MakeTime(date.year, (date.mon / 3) * 3 + 1, 1);
}

TimeValue TIME::StartOfQuarterOf(int year, int quarter) { return MakeTime(year, quarter * 3 + 1, 1); }

TimeValue TIME::StartOfFourMonths(TimeValue t) {
    const DateOf date = Date(t);
    return MakeTime(date.year, (date.mon / 4) * 4 + 1, 1);
}

TimeValue TIME::StartOfHalfYear(TimeValue t) {
    const DateOf date = Date(t);
    return MakeTime(date.year, (date.mon / 6) * 6 + 1, 1);
}

TimeValue TIME::StartOfYear(TimeValue t) {
    const DateOf date = Date(t);
    return (date.day - date.yday) * kDay;
}

TimeValue TIME::StartOfWeekNumber(int year, int week) {
    const TimeValue j = MakeTime(year, 1, 1);
    const int k = static_cast<int>(FloorMod(FloorDiv(j, kDay) + 4, 7));  // 0 = Sunday
    int64_t days;
    if (k == 0) days = 7 * week - 6;
    else if (k <= 4) days = 7 * week - k - 6;
    else days = 7 * week - k + 1;
    TimeValue result = j + days * kDay;
    if (result >= 0 && GetWeekNumber(result) == week - 2) result += 7 * kDay;
    return result;
}

TimeValue TIME::EndOfMonth(TimeValue t) {
    const DateOf date = Date(t);
    return EndOfMonthOf(date.year, date.mon + 1);
}

TimeValue TIME::EndOfTwoMonths(TimeValue t) {
    const DateOf date = Date(t);
    return EndOfMonthOf(date.year, (date.mon / 2) * 2 + 2);
}

TimeValue TIME::EndOfQuarter(TimeValue t) {
    const DateOf date = Date(t);
    return EndOfMonthOf(date.year, (date.mon / 3 + 1) * 3);
}

TimeValue TIME::EndOfFourMonths(TimeValue t) {
    const DateOf date = Date(t);
    return EndOfMonthOf(date.year, (date.mon / 4 + 1) * 4);
}

TimeValue TIME::EndOfHalfYear(TimeValue t) {
    const DateOf date = Date(t);
    return EndOfMonthOf(date.year, (date.mon / 6 + 1) * 6);
}

TimeValue TIME::EndOfYear(TimeValue t) { return EndOfMonthOf(Date(t).year, 12); }

int TIME::WeekNumber(int day, int month, int year) { return IsoWeek(day, month, year); }

int TIME::GetWeekNumber(TimeValue t) { return Date(t).week; }

// --- Names ---

namespace {
const int kMonthIds[12] = {121, 122, 123, 124, 125, 126, 127, 382, 383, 384, 385, 386};
const int kWeekdayNameIds[7] = {57652, 57646, 57647, 57648, 57649, 57650, 57651};
const int kWeekdayCaptionIds[7] = {474, 468, 469, 470, 471, 472, 473};

int WeekdaySundayFirst(TimeValue t) {
    if (t < 0) throw CInvalidArgException("time value before 1970");
    return static_cast<int>((t / kDay + 4) % 7);
}
}  // namespace

std::wstring TIME::MonthName(int month0) {
    if (month0 < 0 || month0 > 11) return std::wstring();
    return LoadResString(kMonthIds[month0]);
}

std::wstring TIME::WeekdayName(TimeValue t) { return LoadResString(kWeekdayNameIds[WeekdaySundayFirst(t)]); }

std::wstring TIME::WeekdayCaption(TimeValue t) { return LoadResString(kWeekdayCaptionIds[WeekdaySundayFirst(t)]); }

void TIME::PeriodKindName(int kind, std::wstring& text) {
    switch (kind) {
        case PeriodKind::Year: text = LoadResString(577); break;
        case PeriodKind::Quarter: text = LoadResString(578); break;
        case PeriodKind::Month: text = LoadResString(579); break;
        case PeriodKind::Fortnight: text = LoadResString(580); break;
        case PeriodKind::Week: text = LoadResString(36); break;
        case PeriodKind::Day: text = LoadResString(581); break;
        case PeriodKind::Hour: text = LoadResString(582); break;
        case PeriodKind::HalfYear: text = LoadResString(34207); break;
        case PeriodKind::TwoMonths: text = lumora::Format(L"2 %s", LoadResString(579)); break;
        case PeriodKind::FourMonths: text = lumora::Format(L"4 %s", LoadResString(579)); break;
        case PeriodKind::PeriodValues: text = LoadResString(34327); break;
        default: break;
    }
}

// --- Formatting ---

namespace {

std::wstring LanguageDateTimePattern() { return LanguageDatePattern + L" " + LanguageTimePattern; }

// One conversion of the strftime patterns. `plain` drops leading zeros (the
// "#" flag).
void AppendConversion(std::wstring& out, wchar_t c, bool plain, const TIME::Fields& f, TimeValue t);

// "%d", or "%0*d" with the width: the digits written directly, since every
// date of a file or table passes here several times.
void AppendNumber(std::wstring& out, int value, int width, bool plain) {
    wchar_t digits[16];
    int n = 0;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) out.push_back(L'-');
    if (!plain) {
        for (int pad = width - n - (value < 0 ? 1 : 0); pad > 0; --pad) out.push_back(L'0');
    }
    while (n > 0) out.push_back(digits[--n]);
}

void AppendPattern(std::wstring& out, const wchar_t* pattern, bool plain, const TIME::Fields& f, TimeValue t) {
    for (const wchar_t* p = pattern; *p; ++p) {
        if (*p == L'%' && p[1]) {
            AppendConversion(out, *++p, plain, f, t);
        } else {
            out.push_back(*p);
        }
    }
}

// The abbreviated month name: the first three letters of the full name.
std::wstring ShortMonthName(int month0) { return TIME::MonthName(month0).substr(0, 3); }

void AppendConversion(std::wstring& out, wchar_t c, bool plain, const TIME::Fields& f, TimeValue t) {
    switch (c) {
        case L'a': out += LoadResString(kWeekdayCaptionIds[f.wday]); break;
        case L'A': out += LoadResString(kWeekdayNameIds[f.wday]); break;
        case L'b':
        case L'h': out += ShortMonthName(f.mon); break;
        case L'B': out += TIME::MonthName(f.mon); break;
        case L'c': AppendPattern(out, LanguageDateTimePattern().c_str(), plain, f, t); break;
        case L'C': AppendNumber(out, f.year / 100, 2, plain); break;
        case L'd': AppendNumber(out, f.mday, 2, plain); break;
        case L'D': AppendPattern(out, L"%m/%d/%y", plain, f, t); break;
        case L'e': out += lumora::Format(plain ? L"%d" : L"%2d", f.mday); break;
        case L'F': AppendPattern(out, L"%Y-%m-%d", plain, f, t); break;
        case L'g':
        case L'G': {
            // The year to which the ISO week belongs.
            const int week = TIME::GetWeekNumber(t);
            int y = f.year;
            if (week >= 52 && f.mon == 0) --y;
            else if (week == 1 && f.mon == 11) ++y;
            if (c == L'G') AppendNumber(out, y, 4, plain);
            else AppendNumber(out, ((y % 100) + 100) % 100, 2, plain);
            break;
        }
        case L'H': AppendNumber(out, f.hour, 2, plain); break;
        case L'I': AppendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, 2, plain); break;
        case L'j': AppendNumber(out, f.yday + 1, 3, plain); break;
        case L'm': AppendNumber(out, f.mon + 1, 2, plain); break;
        case L'M': AppendNumber(out, f.min, 2, plain); break;
        case L'n': out.push_back(L'\n'); break;
        case L'p': out += f.hour < 12 ? L"AM" : L"PM"; break;
        case L'r': AppendPattern(out, L"%I:%M:%S %p", plain, f, t); break;
        case L'R': AppendPattern(out, L"%H:%M", plain, f, t); break;
        case L'S': AppendNumber(out, f.sec, 2, plain); break;
        case L't': out.push_back(L'\t'); break;
        case L'T': AppendPattern(out, L"%H:%M:%S", plain, f, t); break;
        case L'u': out += lumora::Format(L"%d", f.wday == 0 ? 7 : f.wday); break;
        case L'U': AppendNumber(out, (f.yday + 7 - f.wday) / 7, 2, plain); break;
        case L'V':
        case L'W': AppendNumber(out, TIME::GetWeekNumber(t), 2, plain); break;
        case L'w': out += lumora::Format(L"%d", f.wday); break;
        case L'x': AppendPattern(out, LanguageDatePattern.c_str(), plain, f, t); break;
        case L'X': AppendPattern(out, LanguageTimePattern.c_str(), plain, f, t); break;
        case L'y': AppendNumber(out, f.year % 100, 2, plain); break;
        case L'Y': AppendNumber(out, f.year, 0, true); break;
        case L'z': out += L"+0000"; break;
        case L'Z': break;  // wall-clock values carry no zone
        case L'%': out.push_back(L'%'); break;
        default:
            out.push_back(L'%');
            out.push_back(c);
            break;
    }
}

}  // namespace

std::wstring TIME::Format(TimeValue t, const std::wstring& pattern) {
    std::wstring p = pattern;
    if (p.find(L"%W") != std::wstring::npos) ReplaceAll(p, L"%W", lumora::Format(L"%d", GetWeekNumber(t)));
    Fields f;
    Split(t, f);
    std::wstring out;
    out.reserve(p.size() + 16);
    for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] != L'%' || k + 1 >= p.size()) {
            out.push_back(p[k]);
            continue;
        }
        wchar_t c = p[++k];
        bool plain = false;
        if (c == L'#' && k + 1 < p.size()) {
            plain = true;
            c = p[++k];
        }
        AppendConversion(out, c, plain, f, t);
    }
    // The formatter's buffer holds 128 characters with the terminator.
    if (out.size() > 127) return std::wstring();
    return out;
}

// --- Parsing ---

namespace {

// The fields a scan fills, in order: y year, m month, d day, H hour, M
// minute, S second.
struct Row {
    const wchar_t* pattern;
    const wchar_t* alternative;  // a second pattern of the same row, or null
    bool normalisedText;
    const char* scan;
    const char* fields;
    bool timeOnly;
};

// The ISO forms, matched against the pattern as given.
const Row kIsoRows[] = {
    {L"%Y%m%dT%H%M%S", nullptr, true, "%4d%2d%2dT%2d%2d%2d", "ymdHMS", false},
    {L"%Y-%m-%dT%H:%M:%S", nullptr, false, "%4d-%2d-%2dT%2d:%2d:%2d",
     "ymdHMS", false},
    {L"%Y-%m-%d %H:%M", nullptr, false, "%4d-%2d-%2d%*1[ T]%2d:%2d", "ymdHM", false},
    {L"%Y-%m-%d %H", nullptr, false, "%4d-%2d-%2d%*1[ T]%2d", "ymdH", false},
};

// The other forms, matched against the normalised pattern in this order.
const Row kRows[] = {
    {L"%m.%y", L"%b.%Y", true, "%2d.%4d", "my", false},
    {L"%y.%m.%d %H.%M", nullptr, true, "%4d.%2d.%2d %2d.%2d", "ymdHM", false},
    {L"%y.%m.%d %H.%M.%S", nullptr, true, "%4d.%2d.%2d %2d.%2d.%2d",
     "ymdHMS", false},
    {L"%y.%m.%d %H", nullptr, true, "%4d.%2d.%2d %2d", "ymdH", false},
    {L"%y.%m.%d", L"%Y.%m.%d", true, "%4d.%2d.%2d", "ymd", false},
    {L"%d.%m.%y", nullptr, true, "%2d.%2d.%4d", "dmy", false},
    {L"%d.%m.%y %H.%M", nullptr, true, "%2d.%2d.%4d %2d.%2d", "dmyHM", false},
    {L"%d.%m.%y %H.%M.%S", nullptr, true, "%2d.%2d.%4d %2d.%2d.%2d",
     "dmyHMS", false},
    {L"%d.%m %H.%M", nullptr, true, "%2d.%2d %2d.%2d", "dmHM", false},
    {L"%d.%m %H.%M.%S", nullptr, true, "%2d.%2d %2d.%2d.%2d", "dmHMS", false},
    {L"%d.%m.%y %H", nullptr, true, "%2d.%2d.%4d %2d", "dmyH", false},
    {L"%d.%m", nullptr, true, "%2d.%2d", "dm", false},
    {L"%m.%d.%y", nullptr, true, "%2d.%2d.%4d", "mdy", false},
    {L"%m.%d.%y %H.%M.%S", nullptr, true, "%2d.%2d.%4d %2d.%2d.%2d", "mdyHMS", false},
    {L"%d", nullptr, true, "%2d", "d", false},
    {L"%m", nullptr, true, "%2d", "m", false},
    {L"%Y", nullptr, true, "%4d", "y", false},
    {L"%H", nullptr, true, "%2d", "H", true},
    {L"%H.%M", nullptr, true, "%2d.%2d", "HM", true},
    {L"%H.%M.%S", nullptr, true, "%2d.%2d.%2d", "HMS", true},
};

// "%Y" stands for "%y" when patterns are compared with the date forms.
std::wstring YearAsShort(std::wstring p) {
    ReplaceAll(p, L"%Y", L"%y");
    return p;
}

// The language's own forms ("%x", "%X", "%c") spelled out, so that a text
// written with them reads back.
std::wstring WithLanguageForms(std::wstring p) {
    ReplaceAll(p, L"%c", LanguageDateTimePattern());
    ReplaceAll(p, L"%x", LanguageDatePattern);
    ReplaceAll(p, L"%X", LanguageTimePattern);
    return p;
}

bool MatchesRow(const Row& row, const std::wstring& pattern) {
    if (pattern == row.pattern || (row.alternative && pattern == row.alternative)) return true;
    const std::wstring shortYear = YearAsShort(pattern);
    if (shortYear == YearAsShort(row.pattern)) return true;
    return row.alternative && shortYear == YearAsShort(row.alternative);
}

}  // namespace

TimeValue TIME::Parse(const std::wstring& text, const std::wstring& patternAsGiven, bool endOfDay, TimeValue base) {
    // Relative to the base: a signed duration.
    if (!text.empty() && base >= 1 && (text[0] == L'+' || text[0] == L'-')) {
        CPeriod period;
        int unit = 0;
        int64_t seconds = 0;
        period.Parse(seconds, text, unit, nullptr, 0, -1);
        // A duration that reaches before 1970 gives no date.
        if (seconds < -base) return 0;
        return base + seconds;
    }
    // Defaults.
    int year, month;
    {
        Fields now;
        Split(Now(), now);
        year = now.year;
        month = now.mon + 1;
    }
    int day = 1, hour = 0, minute = 0, second = 0, week = 0;
    // An empty or blanked text is no date.
    if (text.empty() || text[0] == 1) return 0;
    // The narrow form the scan reads; longer texts are cut.
    std::string narrow = ToCp1252(text.substr(0, 79));

    int values[6] = {0, 0, 0, 0, 0, 0};
    int read = 0;
    const Row* row = nullptr;
    bool weekRow = false;
    if (patternAsGiven.empty()) {
        // Without a pattern: day.month.year hour:minute.
        read = std::sscanf(narrow.c_str(), "%d.%d.%d %d:%d", &day, &month, &year, &hour, &minute);
        if (read < 1) return 0;
    } else {
        // Normalised text and pattern.
        std::string normText = narrow;
        for (char& ch : normText) {
            if (ch == '-' || ch == ',' || ch == '/' || ch == '\\' || ch == ';' || ch == ':') ch = '.';
        }
        const std::wstring pattern = WithLanguageForms(patternAsGiven);
        std::wstring normPattern = pattern;
        for (wchar_t& ch : normPattern) {
            if (ch == L'/' || ch == L'\\' || ch == L',' || ch == L';' || ch == L':' || ch == L'-') ch = L'.';
        }
        for (const Row& r : kIsoRows) {
            if (pattern == r.pattern) {
                row = &r;
                break;
            }
        }
        if (!row) {
            for (const Row& r : kRows) {
                if (MatchesRow(r, normPattern)) {
                    row = &r;
                    break;
                }
            }
        }
        if (row) {
            const std::string& source = row->normalisedText ? normText : narrow;
            read = std::sscanf(source.c_str(), row->scan, &values[0], &values[1], &values[2], &values[3], &values[4],
                               &values[5]);
            // A text from which the form reads nothing holds no date.
            if (read < 1) return 0;
            for (int k = 0; k < read && row->fields[k]; ++k) {
                const int v = values[k];
                switch (row->fields[k]) {
                    case 'y': year = v; break;
                    case 'm': month = v; break;
                    case 'd': day = v; break;
                    case 'H': hour = v; break;
                    case 'M': minute = v; break;
                    default: second = v; break;
                }
            }
            if (row->timeOnly && base >= 1) {
                Fields b;
                Split(base, b);
                day = b.mday;
                month = b.mon + 1;
                year = b.year;
            }
        } else {
            const std::wstring lower = ToLower(normPattern);
            if (lower == L"%w.%y") {
                weekRow = true;
                read = std::sscanf(normText.c_str(), "%2d.%4d", &week, &year);
            } else if (lower == L"%w") {
                weekRow = true;
                read = std::sscanf(normText.c_str(), "%2d", &week);
            }
            if (weekRow && read < 1) return 0;
        }
    }
    // Fields outside their ranges are not a date either (a month of 13 would
    // otherwise land in the next year).
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 24 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || (weekRow && (week < 1 || week > 53)))
        return 0;
    // Year correction.
    if (year >= 100 && year < 1970) return base;
    if (year < 70) year += 2000;
    else if (year < 100) year += 1900;
    if (year > 2100) return base;
    // A day given as its end runs to 23:59.
    if (endOfDay && hour == 0 && minute == 0) {
        hour = 23;
        minute = 59;
    }
    // A week number, else the fields.
    if (week > 0) return StartOfWeekNumber(year, week);
    return MakeTime(year, month, day, hour, minute, second);
}

}  // namespace lumora

#include "model/Time.h"

#include <ctime>

#include "platform/Text.h"

namespace lumora {

namespace {
int g_minutesWest = 0;
int g_daylight = 0;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

void TIME::CaptureClockCorrection() {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff includes daylight saving; split it the way the correction
    // is defined: minutes west of UTC for standard time plus the flag.
    long offset = local.tm_gmtoff;
    int daylight = local.tm_isdst > 0 ? 1 : 0;
    g_minutesWest = static_cast<int>(-(offset - daylight * 3600) / 60);
    g_daylight = daylight;
}

void TIME::SetClockCorrection(int minutesWest, int daylight) {
    g_minutesWest = minutesWest;
    g_daylight = daylight;
}

TimeValue TIME::Now() {
    return static_cast<TimeValue>(time(nullptr)) - static_cast<TimeValue>(g_minutesWest) * 60 +
           static_cast<TimeValue>(g_daylight) * 3600;
}

bool TIME::Split(TimeValue t, Fields& f) {
    int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
    int64_t rem = t - days * 86400;
    f.hour = static_cast<int>(rem / 3600);
    f.min = static_cast<int>((rem % 3600) / 60);
    f.sec = static_cast<int>(rem % 60);
    int y, m, d;
    CivilFromDays(days, y, m, d);
    f.year = y;
    f.mon = m - 1;
    f.mday = d;
    f.wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
    f.yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
    f.isdst = 0;
    return true;
}

TimeValue TIME::MakeTime(int year, int month, int day, int hour, int minute, int second) {
    if (year >= 2101) return 0;
    // Months outside 1..12 carry into the neighbouring years.
    int64_t y = year + (month - 1) / 12;
    int mm = (month - 1) % 12;
    if (mm < 0) {
        mm += 12;
        --y;
    }
    int64_t days = DaysFromCivil(y, static_cast<unsigned>(mm + 1), 1) + (day - 1);
    return days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

int TIME::GetWeekNumber(TimeValue t) {
    Fields f;
    Split(t, f);
    int wdayMon = (f.wday + 6) % 7;  // 0 = Monday
    int week = (f.yday - wdayMon + 10) / 7;
    if (week < 1) {
        // Last week of the previous year.
        return GetWeekNumber(MakeTime(f.year - 1, 12, 31));
    }
    if (week == 53) {
        TimeValue jan1Next = MakeTime(f.year + 1, 1, 1);
        int wd = WeekdayMondayFirst(jan1Next);
        if (wd <= 3) return 1;  // Thursday or earlier: that week belongs to next year
    }
    return week;
}

std::wstring TIME::Format(TimeValue t, const std::wstring& pattern) {
    static const wchar_t* months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                      L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    static const wchar_t* days[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    Fields f;
    Split(t, f);
    std::wstring out;
    for (size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != L'%' || k + 1 >= pattern.size()) {
            out.push_back(pattern[k]);
            continue;
        }
        wchar_t c = pattern[++k];
        if (c == L'#' && k + 1 < pattern.size()) c = pattern[++k];
        switch (c) {
            case L'd': out += lumora::Format(L"%02d", f.mday); break;
            case L'm': out += lumora::Format(L"%02d", f.mon + 1); break;
            case L'y': out += lumora::Format(L"%02d", f.year % 100); break;
            case L'Y': out += lumora::Format(L"%d", f.year); break;
            case L'H': out += lumora::Format(L"%02d", f.hour); break;
            case L'M': out += lumora::Format(L"%02d", f.min); break;
            case L'S': out += lumora::Format(L"%02d", f.sec); break;
            case L'j': out += lumora::Format(L"%03d", f.yday + 1); break;
            case L'b': out += months[f.mon]; break;
            case L'a': out += days[f.wday]; break;
            case L'W': out += lumora::Format(L"%02d", GetWeekNumber(t)); break;
            case L'%': out.push_back(L'%'); break;
            default: out.push_back(L'%'); out.push_back(c); break;
        }
    }
    return out;
}

TimeValue TIME::Parse(const std::wstring& text, const std::wstring& /*pattern*/, bool endOfDay, TimeValue /*base*/) {
    // Day, month and year separated by non-digits, then an optional time.
    int nums[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    size_t k = 0;
    while (k < text.size() && count < 6) {
        while (k < text.size() && !(text[k] >= L'0' && text[k] <= L'9')) ++k;
        if (k >= text.size()) break;
        int v = 0;
        while (k < text.size() && text[k] >= L'0' && text[k] <= L'9') v = v * 10 + (text[k++] - L'0');
        nums[count++] = v;
    }
    if (count < 3) return 0;
    int year = nums[2];
    if (year < 100) year += year < 70 ? 2000 : 1900;
    if (nums[1] < 1 || nums[1] > 12 || nums[0] < 1 || nums[0] > 31) return 0;
    TimeValue t = MakeTime(year, nums[1], nums[0], nums[3], nums[4], nums[5]);
    if (endOfDay && count == 3) t += 86399;
    return t;
}

}  // namespace lumora

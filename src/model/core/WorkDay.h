// Working days: the intervals of one day, the day arithmetic of time values
// and the per-day steps of the work-time arithmetic, which the calendars
// repeat over their days.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/core/Types.h"

namespace lumora {

class CArchive;

constexpr TimeValue kSecondsPerDay = 86400;
constexpr TimeValue kSecondsPerWeek = 7 * kSecondsPerDay;
// An interval end of midnight is stored as this and counts as a whole day.
constexpr int32_t kStoredMidnight = 86399;

// Day arithmetic of time values (times before 1970 do not occur, but the
// helpers round towards minus infinity all the same).
// (Unsigned division where the value is not negative: fewer instructions.)
inline int64_t DayIndexOf(TimeValue t) {
    return t >= 0 ? static_cast<int64_t>(static_cast<uint64_t>(t) / kSecondsPerDay) : -((-t + kSecondsPerDay - 1) / kSecondsPerDay);
}
inline TimeValue DayStartOf(TimeValue t) { return DayIndexOf(t) * kSecondsPerDay; }
// 0 = Monday .. 6 = Sunday; day 0 (1970-01-01) is a Thursday.
inline int WeekdayOfDay(int64_t day) {
    return static_cast<int>(day >= 0 ? (static_cast<uint64_t>(day) + 3) % 7 : ((day % 7) + 10) % 7);
}
inline int WeekdayOf(TimeValue t) { return WeekdayOfDay(DayIndexOf(t)); }

// Seconds of the day of a clock text "h:m:s" (minutes and seconds may be
// left out and count 0).
int32_t ParseClockText(std::wstring_view text);

// The working intervals of one day, in seconds of the day. An interval is
// unused when its start and end are both 0; used intervals are kept in
// ascending, non-overlapping slot order.
class CWorkDay {
public:
    CWorkDay() = default;
    CWorkDay(const CWorkDay&) = default;
    CWorkDay& operator=(const CWorkDay&) = default;
    virtual ~CWorkDay() = default;

    // The day record of the document file.
    virtual void Serialize(CArchive& ar);

    // Recomputes WorkSeconds and LastInterval from the intervals; an end of
    // midnight or later is stored as 86,399.
    void CalcWorkTime();
    // Clears all four intervals and the derived values.
    void Clear();
    // Interval 0 from start to end, the others cleared, then CalcWorkTime.
    void SetSingleInterval(int32_t start, int32_t end);

    bool IsUnused(int i) const { return Start[i] == 0 && End[i] == 0; }
    // The end of interval i as it counts: a stored 86,399 and any end above
    // 86,400 count as 86,400.
    int32_t EffectiveEnd(int i) const {
        const int32_t e = End[i];
        return (e == kStoredMidnight || e > 86400) ? 86400 : e;
    }
    // The effective end of the last interval of the day's leading run of
    // intervals (an interval with end 0 ends the run); 0 for a day without
    // intervals in use.
    int32_t GetLastEnd() const;
    // Whether the intervals in use are proper (0 <= start < end) and in
    // ascending order with no interval unused between them: a day that the
    // arithmetic consumes exactly as its working seconds say. Derived like
    // WorkSeconds, by CalcWorkTime.
    bool IsRegular() const { return m_regular; }

    // "hhmmss,hhmmss" per interval, joined by ",".
    void FormatTimes(std::wstring& text) const;
    void ParseTimes(const std::wstring& text);
    // The day in the form of the ERP service ("on Mon at 08:00").
    void FormatServiceTimes(int weekday, std::wstring& start, std::wstring& end, bool wholeDay) const;
    void ParseServiceTimes(int& weekday, const std::wstring& start, const std::wstring& end);

    // Per-day steps of the work-time arithmetic; this day is the pattern of
    // the day that contains t (for ConsumeBackward: the day that ends at or
    // contains t).
    void ConsumeForward(TimeValue& t, int64_t& seconds) const;
    void ConsumeBackward(TimeValue& t, int64_t& seconds) const;
    // Working seconds between a and b, b not later than the next day start
    // of a.
    int64_t WorkBetween(TimeValue a, TimeValue b) const;

    // --- Members, in stored order ---
    int64_t WorkSeconds = 0;
    int32_t Start[4] = {0, 0, 0, 0};
    int32_t End[4] = {0, 0, 0, 0};
    int32_t LastInterval = 0;

private:
    bool ComputeRegular() const;
    bool m_regular = true;
};

// Whole-day sums of the seven pattern days, taken from a week (its days
// 1..7 are Monday..Sunday) for one computation so that runs of days are
// added without walking them.
struct WeekSums {
    int64_t Day[7];
    int64_t Cum[15];  // Cum[k]: the sum of Day[j % 7] for j < k
    int64_t Week;
    explicit WeekSums(const CWorkDay (&days)[8]) {
        Cum[0] = 0;
        for (int j = 0; j < 7; ++j) {
            const int64_t ws = days[j + 1].WorkSeconds;
            Day[j] = ws > 0 ? ws : 0;
            Cum[j + 1] = Cum[j] + Day[j];
        }
        Week = Cum[7];
        for (int k = 8; k < 15; ++k) Cum[k] = Week + Cum[k - 7];
    }
    // Working seconds of the whole days [d0, d1) (day indexes).
    int64_t Between(int64_t d0, int64_t d1) const {
        if (d1 <= d0) return 0;
        const int64_t n = d1 - d0;
        const int w = WeekdayOfDay(d0);
        return (n / 7) * Week + Cum[w + n % 7] - Cum[w];
    }
};

// The per-day steps with the start of the day they work in given, which a
// walk over days knows already: `dayStart` is the day start of t (for
// ConsumeBackwardIn: of the day that ends at or contains t, so that t lies
// in (dayStart, dayStart + 86,400]).
namespace workday {

inline int32_t LastEndOf(const CWorkDay& p) {
    if (p.LastInterval <= 0) return 0;
    const int n = std::min(p.LastInterval, 4);
    int k = n - 1;
    for (int j = 1; j < n; ++j) {
        if (p.End[j] == 0) {
            k = j - 1;
            break;
        }
    }
    return p.EffectiveEnd(k);
}

inline void ConsumeForwardIn(const CWorkDay& p, TimeValue dayStart, TimeValue& t, int64_t& d) {
    int64_t s = t - dayStart;
    const int32_t last = LastEndOf(p);
    // At or after the day's last end: the day has nothing left.
    if (s >= last) {
        t = dayStart + kSecondsPerDay;
        return;
    }
    // The whole day.
    if ((s == 0 || s == p.Start[0]) && d >= p.WorkSeconds) {
        d -= p.WorkSeconds;
        if (d > 0) t = dayStart + kSecondsPerDay;
        else if (d == 0) t = dayStart + last;
        return;
    }
    // Interval by interval.
    const int n = std::min(p.LastInterval, 4);
    for (int i = 0; i < n; ++i) {
        const int64_t e = p.EffectiveEnd(i);
        if (s < p.Start[i]) {
            t += p.Start[i] - s;
            s = p.Start[i];
        }
        if (s <= e) {
            if (d <= e - s) {
                t += d;
                d = 0;
                return;
            }
            t += e - s;
            d -= e - s;
            s = e;
        }
        if (d <= 0) return;
    }
    // Nothing more today.
    if (t != DayStartOf(t)) t = DayStartOf(t) + kSecondsPerDay;
}

inline void ConsumeBackwardIn(const CWorkDay& p, TimeValue dayStart, TimeValue& t, int64_t& d) {
    int64_t s = t - dayStart;
    const int32_t last = LastEndOf(p);
    if (s > last) {
        t -= s - last;
        s = last;
    }
    for (int i = std::min(p.LastInterval, 4) - 1; i >= 0; --i) {
        if (p.IsUnused(i)) continue;
        const int64_t e = p.EffectiveEnd(i);
        if (s > e) {
            t -= s - e;
            s = e;
        }
        if (s >= p.Start[i]) {
            if (d <= s - p.Start[i]) {
                t -= d;
                d = 0;
                return;
            }
            t -= s - p.Start[i];
            d -= s - p.Start[i];
            s = p.Start[i];
        }
        if (d <= 0) return;
    }
    t = dayStart;
}

inline int64_t WorkBetweenIn(const CWorkDay& p, TimeValue dayStart, TimeValue a, TimeValue b) {
    const int64_t from = a - dayStart;
    const int64_t to = std::min<int64_t>(b - dayStart, kSecondsPerDay);
    if (from == 0 && to == kSecondsPerDay) return p.WorkSeconds;
    int64_t sum = 0;
    for (int i = 0; i < 4; ++i) {
        if (p.IsUnused(i)) continue;
        const int64_t lo = std::max<int64_t>(from, p.Start[i]);
        const int64_t hi = std::min<int64_t>(to, p.EffectiveEnd(i));
        if (hi > lo) sum += hi - lo;
    }
    return sum;
}

}  // namespace workday

}  // namespace lumora

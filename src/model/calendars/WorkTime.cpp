// The work-time arithmetic of calendars. Each operation is defined by a walk
// over the days (the *ByDays forms). The fast forms give the same results:
// where the exceptions are whole days, sorted and disjoint, the day that a
// time lies in has one pattern whatever the search finds, so runs of whole
// days are added from the week's day totals and the work counted up to each
// exception instead of one by one. No operation allocates or changes the calendar.
#include <algorithm>
#include <limits>
#include <climits>

#include "model/calendars/Calendar.h"
#include "model/core/WorkDay.h"

namespace lumora {

namespace {

constexpr TimeValue kDay = kSecondsPerDay;
constexpr int64_t kCapDay = CCalendar::kCap / kSecondsPerDay;
// Whole days taken one by one, for amounts of up to a few weeks of work,
// before the rest is skipped arithmetically (which costs about as much as a
// dozen days).
constexpr int kShortWalk = 24;
// The longest span of exception days that gets day tables (about 90 years);
// a longer one is searched.
constexpr int64_t kKeyTableDays = 1 << 15;
inline int ShortWalkDays(int64_t seconds, int64_t weekly) { return seconds <= 3 * weekly ? kShortWalk : 0; }

// Plain arithmetic that wraps instead of overflowing.
inline TimeValue WrapAdd(TimeValue a, int64_t b) {
    return static_cast<TimeValue>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline TimeValue WrapSub(TimeValue a, int64_t b) {
    return static_cast<TimeValue>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// From day `day` on, through pattern days only: the day in which `seconds`
// of whole-day work run out, with what is left for it.
bool PatternForward(const WeekSums& week, int64_t& day, int64_t& seconds) {
    if (week.Week <= 0) return false;
    const int64_t q = (seconds - 1) / week.Week;
    day += 7 * q;
    seconds -= q * week.Week;
    for (int i = 0, w = WeekdayOfDay(day); i < 7; ++i, w = w == 6 ? 0 : w + 1) {
        const int64_t ws = week.Day[w];
        if (ws >= seconds) break;
        seconds -= ws;
        ++day;
    }
    return day < kCapDay;
}

}  // namespace

// --- Look-up tables ---

void CCalendar::RefreshLookup() {
    const int n = Exceptions.GetSize();
    m_keys.resize(static_cast<size_t>(n));
    m_week = WeekSums(WorkWeek.Days);
    const WeekSums& week = m_week;
    m_listRegular = true;
    m_daysRegular = true;
    int64_t nextFree = 0;  // the first day after the previous exception
    int64_t work = 0;      // working seconds of the days before nextFree
    TimeValue previousFinish = 0;
    for (int i = 0; i < n; ++i) {
        const CHoliday& h = Exceptions[i];
        ExceptionKey& k = m_keys[static_cast<size_t>(i)];
        k.FirstDay = DayIndexOf(h.StartDate);
        k.LastDay = DayIndexOf(h.FinishDate);
        k.Work = std::max<int64_t>(0, h.WorkDay.WorkSeconds);
        k.Day = &h.WorkDay;
        if (h.StartDate < 0 || h.StartDate != DayStartOf(h.StartDate) ||
            h.FinishDate - DayStartOf(h.FinishDate) != kDay - 1 || h.FinishDate < h.StartDate ||
            (i > 0 && h.StartDate <= previousFinish))
            m_listRegular = false;
        previousFinish = h.FinishDate;
        if (!h.WorkDay.IsRegular()) m_daysRegular = false;
        if (m_listRegular) {
            // Dates far outside any plan (a damaged file) would overflow the
            // sums; such a list is left to the day walk.
            int64_t inside = 0;
            if (__builtin_add_overflow(work, week.Between(nextFree, k.FirstDay), &work) ||
                __builtin_mul_overflow(k.LastDay - k.FirstDay + 1, k.Work, &inside)) {
                m_listRegular = false;
                continue;
            }
            k.WorkBefore = work;
            if (__builtin_add_overflow(work, inside, &work)) {
                m_listRegular = false;
                continue;
            }
            k.WorkThrough = work;
            nextFree = k.LastDay + 1;
        }
    }
    // Regular keys are disjoint and ordered, so the first key ending at or
    // after a day only moves at a key's last day.
    m_keyFrom.clear();
    m_keyFromOn = false;
    if (m_listRegular && n > 0) {
        const int64_t first = m_keys.front().LastDay + 1;
        const int64_t span = m_keys.back().LastDay + 1 - first;
        if (span <= kKeyTableDays) {
            m_keyFrom.resize(static_cast<size_t>(span));
            int k = 1;
            for (int64_t at = 0; at < span; ++at) {
                while (m_keys[static_cast<size_t>(k)].LastDay < first + at) ++k;
                m_keyFrom[static_cast<size_t>(at)] = k;
            }
            m_keyFromDay = first;
            m_keyFromOn = true;
        }
    }
    m_lookupVersion = Exceptions.Version();
}

inline bool CCalendar::WeekIsCurrent() const {
    for (int j = 0; j < 7; ++j) {
        if (std::max<int64_t>(WorkWeek.Days[j + 1].WorkSeconds, 0) != m_week.Day[j]) return false;
    }
    return true;
}

int CCalendar::SearchKeyEndingFrom(int64_t day) const {
    return static_cast<int>(
        std::lower_bound(m_keys.begin(), m_keys.end(), day, [](const ExceptionKey& k, int64_t d) { return k.LastDay < d; }) -
        m_keys.begin());
}

inline int CCalendar::KeyCovering(int64_t day) const {
    const int k = FirstKeyEndingFrom(day);
    if (k >= static_cast<int>(m_keys.size()) || m_keys[static_cast<size_t>(k)].FirstDay > day) return -1;
    return k;
}

inline const CWorkDay& CCalendar::DayPattern(int64_t day) const {
    const int k = KeyCovering(day);
    return k >= 0 ? *m_keys[static_cast<size_t>(k)].Day : WorkWeek.Days[WeekdayOfDay(day) + 1];
}

inline int64_t CCalendar::WorkBefore(int64_t day) const {
    const WeekSums& week = m_week;
    const int n = static_cast<int>(m_keys.size());
    if (n == 0) return week.Between(0, day);
    const int k = FirstKeyEndingFrom(day);
    if (k == n) {
        const ExceptionKey& last = m_keys.back();
        return last.WorkThrough + week.Between(last.LastDay + 1, day);
    }
    const ExceptionKey& e = m_keys[static_cast<size_t>(k)];
    if (e.FirstDay <= day) return e.WorkBefore + (day - e.FirstDay) * e.Work;
    return e.WorkBefore - week.Between(day, e.FirstDay);
}

int64_t CCalendar::WholeDays(int64_t d0, int64_t d1) const {
    if (d1 <= d0) return 0;
    if (m_keys.empty()) return m_week.Between(d0, d1);
    return WorkBefore(d1) - WorkBefore(d0);
}

bool CCalendar::AdvanceDays(int64_t& day, int64_t& d) const {
    const WeekSums& week = m_week;
    // The first day by whose end the work counted from day 0 reaches target.
    const int64_t target = WorkBefore(day) + d;
    const int n = static_cast<int>(m_keys.size());
    const int j = static_cast<int>(
        std::lower_bound(m_keys.begin(), m_keys.end(), target,
                         [](const ExceptionKey& k, int64_t v) { return k.WorkThrough < v; }) -
        m_keys.begin());
    if (j < n && m_keys[static_cast<size_t>(j)].WorkBefore < target) {
        const ExceptionKey& e = m_keys[static_cast<size_t>(j)];
        const int64_t rest = target - e.WorkBefore;
        const int64_t q = (rest - 1) / e.Work;
        day = e.FirstDay + q;
        d = rest - q * e.Work;
        return day < kCapDay;
    }
    // In the pattern days before exception j.
    day = j > 0 ? m_keys[static_cast<size_t>(j) - 1].LastDay + 1 : 0;
    d = target - (j > 0 ? m_keys[static_cast<size_t>(j) - 1].WorkThrough : 0);
    return PatternForward(week, day, d);
}

bool CCalendar::RetreatDays(int64_t& day, int64_t& d) const {
    const WeekSums& week = m_week;
    // The last day from whose start the work up to `day` is d or more.
    const int64_t target = WorkBefore(day) - d;
    if (target < 0) return false;
    const int j = static_cast<int>(
                      std::upper_bound(m_keys.begin(), m_keys.end(), target,
                                       [](int64_t v, const ExceptionKey& k) { return v < k.WorkBefore; }) -
                      m_keys.begin()) -
                  1;
    if (j >= 0 && m_keys[static_cast<size_t>(j)].WorkThrough > target) {
        const ExceptionKey& e = m_keys[static_cast<size_t>(j)];
        day = e.FirstDay + (target - e.WorkBefore) / e.Work;
        d = e.WorkBefore + (day - e.FirstDay + 1) * e.Work - target;
        return day >= 0;
    }
    // In the pattern days after exception j.
    int64_t at = j >= 0 ? m_keys[static_cast<size_t>(j)].LastDay + 1 : 0;
    int64_t rest = target - (j >= 0 ? m_keys[static_cast<size_t>(j)].WorkThrough : 0);
    if (week.Week <= 0) return false;
    const int64_t q = rest / week.Week;
    at += 7 * q;
    rest -= q * week.Week;
    for (int i = 0, w = WeekdayOfDay(at); i < 8; ++i, w = w == 6 ? 0 : w + 1) {
        if (rest < week.Day[w]) {
            day = at;
            d = week.Day[w] - rest;
            return day >= 0;
        }
        rest -= week.Day[w];
        ++at;
    }
    return false;
}

bool CCalendar::PatternIsRegular() const {
    for (int j = 1; j <= 7; ++j) {
        if (!WorkWeek.Days[j].IsRegular()) return false;
    }
    return true;
}

// --- The operations ---

TimeValue& CCalendar::AddWorkTime(TimeValue& result, TimeValue start, int64_t seconds) const {
    return result = AddImpl(start, seconds, true);
}

TimeValue& CCalendar::SubtractWorkTime(TimeValue& result, TimeValue finish, int64_t seconds) const {
    return result = SubtractImpl(finish, seconds, true);
}

int64_t& CCalendar::GetWorkTime(int64_t& result, TimeValue from, TimeValue to) const {
    return result = WorkTimeImpl(from, to, true);
}

TimeValue CCalendar::AddWorkTimeByDays(TimeValue start, int64_t seconds) const { return AddImpl(start, seconds, false); }

TimeValue CCalendar::SubtractWorkTimeByDays(TimeValue finish, int64_t seconds) const {
    return SubtractImpl(finish, seconds, false);
}

int64_t CCalendar::GetWorkTimeByDays(TimeValue from, TimeValue to) const { return WorkTimeImpl(from, to, false); }

TimeValue CCalendar::AddImpl(TimeValue s, int64_t d, bool skipDays) const {
    const int64_t weekly = WorkWeek.Days[0].WorkSeconds;
    const bool any = !Exceptions.IsEmpty();
    // No weekly structure: plain arithmetic.
    if (weekly == 0 || (!any && weekly == kSecondsPerWeek)) return WrapAdd(s, d);
    // No date stays no date.
    if (s == 0) return 0;
    // Past the end of the range.
    TimeValue sum;
    if (__builtin_add_overflow(s, d, &sum) ? d > 0 : sum > kCap) return kCap;
    // A negative amount counts back.
    if (d < 0) return d == INT64_MIN ? s : SubtractImpl(s, -d, skipDays);
    // A zero run finds the working instant at or after the start.
    const bool zeroRun = d == 0;
    if (zeroRun) d = 1;
    TimeValue t = s;
    bool walk = true;
    if (skipDays && CanSkipDays()) {
        // The exceptions are whole disjoint days: every day has one pattern,
        // whichever search finds it. The first, possibly partial, day as the
        // walk takes it; a few whole days with a cursor over the exceptions;
        // then, for the rest, the day in which it runs out.
        const int n = static_cast<int>(m_keys.size());
        int64_t day = DayIndexOf(t);
        int w = WeekdayOfDay(day);
        int k = FirstKeyEndingFrom(day);
        auto patternAt = [&](int64_t at, int weekday) -> const CWorkDay& {
            while (k < n && m_keys[static_cast<size_t>(k)].LastDay < at) ++k;
            return k < n && m_keys[static_cast<size_t>(k)].FirstDay <= at ? *m_keys[static_cast<size_t>(k)].Day
                                                                          : WorkWeek.Days[weekday + 1];
        };
        const CWorkDay& p = patternAt(day, w);
        const bool work = p.WorkSeconds > 0;
        if (work) workday::ConsumeForwardIn(p, day * kDay, t, d);
        else t = (day + 1) * kDay;
        if (t >= kCap) return kCap;
        walk = !work || d > 0;
        if (walk && m_daysRegular && PatternIsRegular()) {
            // A regular day that leaves work over ends at its midnight.
            walk = false;
            ++day;
            w = w == 6 ? 0 : w + 1;
            bool done = false;
            for (int i = 0, m = ShortWalkDays(d, weekly); i < m && !done; ++i, ++day, w = w == 6 ? 0 : w + 1) {
                if (day >= kCapDay) return kCap;
                const CWorkDay& q = patternAt(day, w);
                if (q.WorkSeconds <= 0) continue;
                if (d > q.WorkSeconds) {
                    d -= q.WorkSeconds;
                    continue;
                }
                t = day * kDay;
                workday::ConsumeForwardIn(q, t, t, d);
                done = true;
            }
            if (!done) {
                if (WeekIsCurrent()) {
                    if (!AdvanceDays(day, d)) return kCap;
                    t = day * kDay;
                    workday::ConsumeForwardIn(DayPattern(day), t, t, d);
                } else {
                    t = day * kDay;  // the week changed behind the tables: walk on
                    walk = true;
                }
            }
            if (t >= kCap) return kCap;
        }
    }
    if (walk) {
        // Day by day from the start, never from before the calendar's range
        // (a damaged date would make the walk endless).
        if (t < 0) t = 0;
        int w = WeekdayOf(t);
        int h = 0;
        for (;;) {
            const CWorkDay* p = &WorkWeek.Days[w + 1];
            if (any) {
                const int x = FindException(t, h);
                if (x >= 0) {
                    h = x;
                    p = &Exceptions[x].WorkDay;
                }
            }
            const bool work = p->WorkSeconds > 0;
            if (work) p->ConsumeForward(t, d);
            else t = DayStartOf(t) + kDay;
            if (t >= kCap) return kCap;
            w = (w + 1) % 7;
            if (work && d <= 0) break;
        }
    }
    // A zero run answers the instant itself, not the second after it.
    if (zeroRun) t -= 1;
    return t < 0 ? 0 : t;
}

TimeValue CCalendar::SubtractImpl(TimeValue f, int64_t d, bool skipDays) const {
    const int64_t weekly = WorkWeek.Days[0].WorkSeconds;
    const bool any = !Exceptions.IsEmpty();
    // No weekly structure: plain arithmetic.
    if (weekly == 0 || (!any && weekly == kSecondsPerWeek)) return WrapSub(f, d);
    // A negative amount counts forward.
    if (d < 0) return d == INT64_MIN ? f : AddImpl(f, -d, skipDays);
    // A zero run finds the working instant at or before the finish.
    // A finish at a day start already stands for the end of the day before
    // it (the day examined contains t - 1), so a zero run starts from the
    // finish itself: the latest working instant of a day that works until
    // midnight is that midnight.
    const bool zeroRun = d == 0;
    if (zeroRun) d = 1;
    // The day examined is the one that contains t - 1.
    TimeValue t = f;
    if (t <= 0) return 0;
    bool walk = true;
    if (skipDays && CanSkipDays()) {
        int64_t day = DayIndexOf(t - 1);
        int w = WeekdayOfDay(day);
        int k = FirstKeyEndingFrom(day + 1) - 1;  // the last exception that may start by this day
        if (k + 1 < static_cast<int>(m_keys.size()) && m_keys[static_cast<size_t>(k) + 1].FirstDay <= day) ++k;
        auto patternAt = [&](int64_t at, int weekday) -> const CWorkDay& {
            while (k >= 0 && m_keys[static_cast<size_t>(k)].FirstDay > at) --k;
            return k >= 0 && m_keys[static_cast<size_t>(k)].LastDay >= at ? *m_keys[static_cast<size_t>(k)].Day
                                                                          : WorkWeek.Days[weekday + 1];
        };
        const CWorkDay& p = patternAt(day, w);
        const bool work = p.WorkSeconds > 0;
        if (work) workday::ConsumeBackwardIn(p, day * kDay, t, d);
        else t = day * kDay;
        walk = !work || d > 0;
        if (walk && m_daysRegular && PatternIsRegular()) {
            // A day that leaves work over is left at its start.
            walk = false;
            --day;
            w = w == 0 ? 6 : w - 1;
            bool done = false;
            for (int i = 0, m = ShortWalkDays(d, weekly); i < m && !done; ++i, --day, w = w == 0 ? 6 : w - 1) {
                if (day < 0) return 0;
                const CWorkDay& q = patternAt(day, w);
                if (q.WorkSeconds <= 0) continue;
                if (d > q.WorkSeconds) {
                    d -= q.WorkSeconds;
                    continue;
                }
                t = (day + 1) * kDay;
                workday::ConsumeBackwardIn(q, day * kDay, t, d);
                done = true;
            }
            if (!done) {
                ++day;  // the day before which the rest is counted back
                if (day <= 0) return 0;
                if (WeekIsCurrent()) {
                    if (!RetreatDays(day, d)) return 0;
                    t = (day + 1) * kDay;
                    workday::ConsumeBackwardIn(DayPattern(day), day * kDay, t, d);
                } else {
                    t = day * kDay;  // the week changed behind the tables: walk on
                    walk = true;
                }
            }
        }
    }
    if (walk) {
        // Day by day back from the finish, from no later than the end of the
        // calendar's range: the walk ends at 1970 at the latest.
        if (t > kCap) t = kCap;
        int w = WeekdayOf(t - 1);
        for (;;) {
            // The walk never goes into times before 1970.
            if (t <= 0) return 0;
            const CWorkDay* p = &WorkWeek.Days[w + 1];
            if (any) {
                const int x = FindException(t - 1, 0);
                if (x >= 0) p = &Exceptions[x].WorkDay;
            }
            const bool work = p->WorkSeconds > 0;
            if (work) p->ConsumeBackward(t, d);
            else t = DayStartOf(t - 1);
            w = (w + 6) % 7;
            if (work && d <= 0) break;
        }
    }
    // A zero run answers the instant it found, not the second before it.
    if (zeroRun) t += 1;
    return t < 0 ? 0 : t;
}

int64_t CCalendar::WorkTimeImpl(TimeValue a, TimeValue b, bool skipDays) const {
    const int64_t weekly = WorkWeek.Days[0].WorkSeconds;
    const bool any = !Exceptions.IsEmpty();
    // No weekly structure: plain arithmetic.
    if (weekly == 0 || (!any && weekly == kSecondsPerWeek)) return WrapSub(b, a);
    // An empty span, or one given backwards (answered negative).
    if (a == b) return 0;
    const bool swapped = a > b;
    if (swapped) std::swap(a, b);
    // Work is counted within the calendar's range only: the day walk then
    // takes bounded steps whatever the dates, and both ways agree.
    a = std::clamp<TimeValue>(a, 0, kCap);
    b = std::clamp<TimeValue>(b, 0, kCap);
    int64_t sum = 0;
    if (skipDays && CanSkipDays()) {
        int64_t first = DayIndexOf(a);
        if (a != first * kDay) {
            const CWorkDay& p = DayPattern(first);
            const TimeValue dayStart = first * kDay;
            const TimeValue next = (first + 1) * kDay;
            if (b < next) {
                sum = p.WorkSeconds > 0 ? workday::WorkBetweenIn(p, dayStart, a, b) : 0;
                return swapped ? -sum : sum;
            }
            sum = workday::WorkBetweenIn(p, dayStart, a, next);
            a = next;
            ++first;
        }
        if (a >= b || WeekIsCurrent()) {
            if (a < b) {
                const int64_t last = DayIndexOf(b - 1);
                sum += WholeDays(first, last);
                const CWorkDay& p = DayPattern(last);
                if (p.WorkSeconds > 0) sum += workday::WorkBetweenIn(p, last * kDay, last * kDay, b);
            }
            return swapped ? -sum : sum;
        }
        // The week changed behind the tables: walk on from the day start
        // (every day has one pattern, so no search state matters).
    }
    int h = 0;
    if (!(skipDays && CanSkipDays()) && a != DayStartOf(a)) {
        // The first, partial day.
        const CWorkDay* p = &WorkWeek.GetDay(a);
        if (any) {
            const int x = FindException(a, 0);
            if (x >= 0) {
                h = x;
                p = &Exceptions[x].WorkDay;
            }
        }
        const TimeValue next = DayStartOf(a) + kDay;
        if (b >= next) {
            sum = p->WorkBetween(a, next);
            a = next;
        }
    }
    // Whole days, then the last one. Between exceptions the days follow the
    // week: those are counted by weeks, not walked one by one (a span to
    // the cap would otherwise take some 28,000 steps).
    const int count = Exceptions.GetSize();
    int started = 0;  // the exceptions that start at or before a
    TimeValue lastFinish = std::numeric_limits<TimeValue>::min();
    while (a < b) {
        const CWorkDay* p = &WorkWeek.GetDay(a);
        int x = -1;
        if (any) {
            x = FindException(a, h);
            if (x >= 0) {
                h = x;
                p = &Exceptions[x].WorkDay;
            }
        }
        if (x < 0 && a == DayStartOf(a)) {
            while (started < count && Exceptions[started].StartDate <= a)
                lastFinish = std::max(lastFinish, Exceptions[started++].FinishDate);
            // No exception covers a day start before the next one begins:
            // every search answers none there, as it did for a.
            if (lastFinish < a) {
                const TimeValue until = started < count ? Exceptions[started].StartDate : b;
                const int64_t wholeDays = (b - a - 1) / kDay;
                const int64_t quiet = std::min<int64_t>(wholeDays, (until - a + kDay - 1) / kDay);
                if (quiet > 1) {
                    // The week's days as the walk would take them.
                    int64_t week = 0, rest = 0;
                    for (int64_t k = 0; k < 7; ++k) {
                        const int64_t w = std::max<int64_t>(0, WorkWeek.GetDay(a + k * kDay).WorkSeconds);
                        week += w;
                        if (k < quiet % 7) rest += w;
                    }
                    sum += quiet / 7 * week + rest;
                    a += quiet * kDay;
                    continue;
                }
            }
        }
        if (p->WorkSeconds > 0) sum += a + kDay < b ? p->WorkSeconds : p->WorkBetween(a, b);
        a += kDay;
    }
    return swapped ? -sum : sum;
}

// --- Chart helpers ---

TimeValue& CCalendar::GetNextWorkStart(TimeValue& result, TimeValue& t, bool skipExceptions, bool toWorkStart) const {
    if (toWorkStart) {
        t = AddImpl(t, 0, true);
    } else if (!skipExceptions) {
        t = DayStartOf(t) + kDay;
    } else {
        if (t < 0) t = 0;
        while (t < kCap) {
            const int x = FindException(t, 0);
            if (x < 0) break;
            const CWorkDay& day = Exceptions[x].WorkDay;
            if (day.WorkSeconds <= 0) {
                t = Exceptions[x].FinishDate + 1;
                break;
            }
            const TimeValue dayStart = DayStartOf(t);
            const int64_t s = t - dayStart;
            bool found = false;
            for (int i = 0; i < 4; ++i) {
                if (day.IsUnused(i) || day.Start[i] <= s) continue;
                t = dayStart + std::max(0, day.Start[i]);
                found = true;
                break;
            }
            if (found) break;
            t = dayStart + kDay;
        }
    }
    return result = t;
}

TimeValue& CCalendar::GetWorkEnd(TimeValue& result, TimeValue& t, bool useExceptions, bool usePattern) const {
    TimeValue at = t;
    TimeValue r = at;
    for (;;) {
        const TimeValue dayStart = DayStartOf(at);
        const int64_t s = at - dayStart;
        bool patternStep = usePattern;
        bool done = false;
        // Within an exception of the day.
        const int x = useExceptions ? FindException(at, 0) : -1;
        if (x >= 0) {
            const CHoliday& e = Exceptions[x];
            const CWorkDay& day = e.WorkDay;
            if (day.WorkSeconds > 0 && day.WorkSeconds != kDay) {
                for (int i = 0; i < 4 && !done; ++i) {
                    if (day.IsUnused(i)) continue;
                    if (std::max(0, day.Start[i]) <= s && s <= day.EffectiveEnd(i)) {
                        r = dayStart + day.EffectiveEnd(i);
                        done = true;
                    }
                }
                if (!done && !usePattern) {
                    r = at;
                    done = true;
                }
            } else if (day.WorkSeconds == kDay) {
                r = e.FinishDate;
                done = true;
            } else {
                r = e.StartDate <= at ? at + 1 : e.StartDate;
                done = true;
            }
        } else if (!usePattern) {
            // From the start of the next exception in list order.
            r = at;
            done = true;
            if (useExceptions) {
                for (int i = 0; i < Exceptions.GetSize(); ++i) {
                    if (Exceptions[i].StartDate > at) {
                        at = Exceptions[i].StartDate;
                        done = false;
                        break;
                    }
                }
            }
            patternStep = false;
        }
        if (done) break;
        if (!patternStep) continue;
        // By the pattern.
        const CWorkDay& p = WorkWeek.GetDay(at);
        const int64_t today = DayIndexOf(at);
        if (p.WorkSeconds <= 0) {
            r = dayStart + kDay;
        } else if (p.WorkSeconds >= kDay) {
            r = (today + 8) * kDay;
            for (int k = 1; k <= 7; ++k) {
                const CWorkDay& q = WorkWeek.Days[WeekdayOfDay(today + k) + 1];
                const TimeValue n = (today + k) * kDay;
                if (q.WorkSeconds <= 0) {
                    r = n;
                    break;
                }
                if (q.WorkSeconds < kDay) {
                    r = n + q.GetLastEnd();
                    break;
                }
            }
        } else {
            r = dayStart + p.GetLastEnd();
            for (int i = 0; i < 4; ++i) {
                if (p.IsUnused(i)) continue;
                if (p.Start[i] <= s && s <= p.EffectiveEnd(i)) {
                    r = dayStart + p.EffectiveEnd(i);
                    break;
                }
            }
        }
        break;
    }
    t = r;
    return result = r;
}

}  // namespace lumora

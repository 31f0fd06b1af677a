// Random projects for the comparison with an outside scheduler: two
// calendars with holidays, summaries, the four link types with lags and
// three kinds of constraint, made from a seed. The project is plain data
// here; one writer builds it in our model, another writes it as a tj3
// project, and the comparison reads both results back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumora::test::reference {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// A calendar on the hour grid: working weekdays (0 = Monday), the working
// hours of such a day and whole free days (day numbers since 1970).
struct PlainCalendar {
    bool days[7] = {};
    std::vector<std::pair<int, int>> hours;
    std::set<int64_t> holidays;

    bool WorkingDay(int64_t day) const { return days[(day + 3) % 7] && !holidays.count(day); }
    // Whether the hour that begins at t (on the grid) is working time.
    bool WorkingHour(int64_t t) const {
        const int64_t day = t / kDay;
        const int h = static_cast<int>(t % kDay / kHour);
        if (!WorkingDay(day)) return false;
        for (auto [a, b] : hours) {
            if (h >= a && h < b) return true;
        }
        return false;
    }
    // The next working instant (times on the hour grid): t itself when
    // the hour after it works.
    int64_t Forward(int64_t t) const {
        for (int k = 0; k < 24 * 400 && !WorkingHour(t); ++k) t += kHour;
        return t;
    }
    // The end of the previous working time: t itself when the hour before
    // it works.
    int64_t Back(int64_t t) const {
        for (int k = 0; k < 24 * 400 && !WorkingHour(t - kHour); ++k) t -= kHour;
        return t;
    }
};

enum LinkKind { kStartStart = 1, kFinishStart = 2, kStartFinish = 3, kFinishFinish = 4 };

struct PlainTask {
    int parent = -1;
    int calendar = 0;
    int hours = 0;
    // 0 when not set; times of day on the hour grid.
    int64_t mustStart = 0, startNoEarlier = 0, finishNoEarlier = 0;
    std::vector<int> children;
    bool IsSummary() const { return !children.empty(); }
};

struct PlainLink {
    int pred = 0, succ = 0, type = kFinishStart, lagHours = 0;
};

struct PlainProject {
    unsigned seed = 0;
    int64_t start = 0;  // midnight of a Monday
    PlainCalendar calendars[2];
    std::vector<PlainTask> tasks;  // in outline order, parents before children
    std::vector<PlainLink> links;

    bool InChain(int a, int b) const {
        for (int p = a; p >= 0; p = tasks[static_cast<size_t>(p)].parent) {
            if (p == b) return true;
        }
        for (int p = b; p >= 0; p = tasks[static_cast<size_t>(p)].parent) {
            if (p == a) return true;
        }
        return false;
    }
};

inline int64_t DayNumber(int y, int m, int d) {
    // Days from 1970-01-01 of a civil date.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline std::string DateText(int64_t t, bool withTime) {
    const int64_t z = t / kDay + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    const int64_t y = yoe + era * 400 + (m <= 2);
    char text[40];
    if (withTime) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d:%02d", static_cast<int>(y), static_cast<int>(m),
                      static_cast<int>(d), static_cast<int>(t % kDay / kHour), static_cast<int>(t % kHour / 60));
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    }
    return text;
}

// The calendar patterns a site works to.
inline void RandomPattern(PlainCalendar& c, std::mt19937& rng) {
    static const std::vector<std::pair<int, int>> kHours[] = {
        {{8, 16}}, {{7, 15}}, {{8, 12}, {13, 17}}, {{6, 14}}, {{7, 11}, {12, 16}}, {{10, 20}}};
    static const bool kWeeks[][7] = {{1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 0, 0},
                                     {0, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0, 0}};
    c.hours = kHours[rng() % std::size(kHours)];
    const bool* week = kWeeks[rng() % std::size(kWeeks)];
    std::copy(week, week + 7, c.days);
}

inline PlainProject MakeProject(unsigned seed) {
    std::mt19937 rng(seed);
    PlainProject p;
    p.seed = seed;
    p.start = (DayNumber(2025, 1, 6) + 7 * static_cast<int64_t>(rng() % 80)) * kDay;
    for (PlainCalendar& c : p.calendars) {
        RandomPattern(c, rng);
        // Single holidays and one longer break over the first year.
        const int singles = 4 + static_cast<int>(rng() % 10);
        for (int k = 0; k < singles; ++k) c.holidays.insert(p.start / kDay + static_cast<int64_t>(rng() % 300));
        const int64_t breakAt = p.start / kDay + 10 + static_cast<int64_t>(rng() % 200);
        for (int64_t d = 0, n = 3 + static_cast<int64_t>(rng() % 8); d < n; ++d) c.holidays.insert(breakAt + d);
    }
    const int count = 50 + static_cast<int>(rng() % 451);
    p.tasks.resize(static_cast<size_t>(count));
    // The outline: a task opens a summary now and then, summaries close at
    // random, three levels at most.
    std::vector<int> open;
    for (int i = 0; i < count; ++i) {
        while (!open.empty() && rng() % 5 == 0) open.pop_back();
        PlainTask& t = p.tasks[static_cast<size_t>(i)];
        t.parent = open.empty() ? -1 : open.back();
        if (t.parent >= 0) p.tasks[static_cast<size_t>(t.parent)].children.push_back(i);
        // A summary's sub-tree keeps the summary's calendar (see the
        // differences in the test).
        t.calendar = t.parent >= 0 ? p.tasks[static_cast<size_t>(t.parent)].calendar : (rng() % 4 == 0 ? 1 : 0);
        t.hours = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 12) : 8 * (1 + static_cast<int>(rng() % 5));
        if (open.size() < 3 && i + 1 < count && rng() % 8 == 0) open.push_back(i);
    }
    // Predecessors among the tasks before, never in the task's own chain
    // of parents; outline order keeps the links free of loops.
    std::set<std::pair<int, int>> linked;
    for (int j = 1; j < count; ++j) {
        int wanted = static_cast<int>(rng() % 4);
        // A leaf takes start links and finish links, a summary now and then
        // a finish link.
        const unsigned finishShare = p.tasks[static_cast<size_t>(j)].IsSummary() ? 8 : 4;
        for (int tries = 0; wanted > 0 && tries < 12; ++tries) {
            const bool finishSide = rng() % finishShare == 0;
            const int i = j - 1 - static_cast<int>(rng() % static_cast<unsigned>(std::min(j, 30)));
            if (p.InChain(i, j) || linked.count({i, j})) continue;
            PlainLink l;
            l.pred = i;
            l.succ = j;
            const unsigned r = rng() % 100;
            l.type = finishSide ? (r < 50 ? kFinishFinish : kStartFinish) : (r < 70 ? kFinishStart : kStartStart);
            l.lagHours = rng() % 2 ? 0 : 1 + static_cast<int>(rng() % 16);
            const PlainTask& pred = p.tasks[static_cast<size_t>(i)];
            const PlainTask& succ = p.tasks[static_cast<size_t>(j)];
            // Zero lags that pass a date from one calendar into another
            // are left out (see the differences).
            if (l.lagHours == 0 && pred.calendar != succ.calendar) l.lagHours = 1 + static_cast<int>(rng() % 8);
            // A start-finish link comes with a lag (see the differences).
            if (l.type == kStartFinish && l.lagHours == 0) l.lagHours = 1 + static_cast<int>(rng() % 8);
            linked.insert({i, j});
            p.links.push_back(l);
            --wanted;
        }
    }
    // Constraints on leaves: a fixed start on a top-level task nothing
    // leads into, a start and a finish no earlier than a date anywhere.
    std::vector<bool> hasIncoming(static_cast<size_t>(count), false);
    for (const PlainLink& l : p.links) {
        hasIncoming[static_cast<size_t>(l.succ)] = true;
    }
    for (int i = 0; i < count; ++i) {
        PlainTask& t = p.tasks[static_cast<size_t>(i)];
        if (t.IsSummary()) continue;
        const PlainCalendar& cal = p.calendars[t.calendar];
        const unsigned r = rng() % 100;
        const int64_t when = p.start + static_cast<int64_t>(rng() % 120) * kDay + static_cast<int64_t>(rng() % 24) * kHour;
        if (r < 6 && t.parent < 0 && !hasIncoming[static_cast<size_t>(i)]) {
            t.mustStart = when;
        } else if (r < 16) {
            t.startNoEarlier = when;
        } else if (r < 22) {
            // At the end of a working hour of the task's calendar.
            if (cal.Back(when) > p.start) t.finishNoEarlier = cal.Back(when);
        }
    }
    return p;
}

}  // namespace lumora::test::reference

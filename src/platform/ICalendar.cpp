#include "platform/ICalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "platform/FilePath.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int64_t kDay = 86400;
// Components nested deeper than this are passed over whole.
constexpr size_t kMaxDepth = 64;
// No time, duration, offset or rule of a calendar is longer.
constexpr size_t kMaxValueBytes = 256;
// More events than this are no calendar of a site.
constexpr size_t kMaxEvents = 100000;
// A time zone changes its offset a few times a year: a rule that changes
// it more often than this in the years read is no zone's.
constexpr int kMaxRuleOnsets = 1000;
constexpr size_t kMaxZoneOnsets = 100000;
// The work of all the zone rules of one file, in days looked at.
constexpr int64_t kZoneBudget = 20000000;

using SteadyClock = std::chrono::steady_clock;

class Deadline {
public:
    explicit Deadline(double seconds) {
        const double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e6) : 1e6;
        m_end = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(s));
    }
    // Looks at the clock every so many calls.
    bool Passed() {
        if (m_passed) return true;
        if ((++m_calls & 255) != 0) return false;
        return Check();
    }
    bool Check() {
        if (!m_passed && SteadyClock::now() >= m_end) m_passed = true;
        return m_passed;
    }

private:
    SteadyClock::time_point m_end;
    uint32_t m_calls = 0;
    bool m_passed = false;
};

// --- Civil dates ---

int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t YearOfDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return yoe + era * 400 + (m <= 2);
}

int64_t YearOfTime(int64_t t) { return YearOfDays(t >= 0 ? t / kDay : -((-t + kDay - 1) / kDay)); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : lengths[m - 1];
}

// 0 = Sunday.
int WeekdayOfDays(int64_t days) { return static_cast<int>(((days % 7) + 7 + 4) % 7); }

// --- Small texts ---

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Is(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Upper(text[i]) != upper[i]) return false;
    return true;
}

std::string_view TrimSpaces(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

bool Digits(std::string_view v, size_t at, size_t n, int& out) {
    if (at + n > v.size()) return false;
    int x = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (v[i] < '0' || v[i] > '9') return false;
        x = x * 10 + (v[i] - '0');
    }
    out = x;
    return true;
}

// A whole number of at most nine digits.
bool Number(std::string_view v, int64_t& out) {
    if (v.empty() || v.size() > 9) return false;
    int64_t x = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        x = x * 10 + (c - '0');
    }
    out = x;
    return true;
}

// A text value with its escapes undone.
std::string Unescaped(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 >= v.size()) {
            out.push_back(v[i]);
            continue;
        }
        const char c = v[++i];
        out.push_back(c == 'n' || c == 'N' ? '\n' : c);
    }
    return out;
}

// --- Times, durations, offsets ---

// A date or date-time as written: local, UTC, or a date.
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool date = false;
    bool utc = false;
    // The fields as seconds counted as UTC.
    int64_t Seconds() const {
        return DaysFromCivil(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
    }
};

// The basic forms (20240304, 20240304T090000, with Z) and the extended
// ones (2024-03-04, 2024-03-04T09:00:00, with Z).
bool ParseStamp(std::string_view v, Stamp& s) {
    v = TrimSpaces(v);
    if (v.size() > 20) return false;
    s = Stamp();
    size_t at = 0;
    const bool extended = v.size() >= 10 && v[4] == '-';
    if (!Digits(v, 0, 4, s.year)) return false;
    at = extended ? 5 : 4;
    if (!Digits(v, at, 2, s.month)) return false;
    at += extended ? 3 : 2;
    if (extended && v[7] != '-') return false;
    if (!Digits(v, at, 2, s.day)) return false;
    at += 2;
    if (at == v.size()) {
        s.date = true;
    } else {
        if (v[at] != 'T' && v[at] != 't') return false;
        ++at;
        if (!Digits(v, at, 2, s.hour)) return false;
        at += 2;
        if (extended && (at >= v.size() || v[at++] != ':')) return false;
        if (!Digits(v, at, 2, s.minute)) return false;
        at += 2;
        if (extended && (at >= v.size() || v[at++] != ':')) return false;
        if (!Digits(v, at, 2, s.second)) return false;
        at += 2;
        if (at < v.size() && (v[at] == 'Z' || v[at] == 'z')) {
            s.utc = true;
            ++at;
        }
        if (at != v.size()) return false;
    }
    if (s.year < 1 || s.month < 1 || s.month > 12 || s.day < 1 || s.day > DaysInMonth(s.year, s.month)) return false;
    if (s.hour > 23 || s.minute > 59 || s.second > 60) return false;
    if (s.second == 60) s.second = 59;
    return true;
}

Stamp StampOfSeconds(int64_t t, const Stamp& like) {
    Stamp s = like;
    const int64_t days = t >= 0 ? t / kDay : -((-t + kDay - 1) / kDay);
    int64_t rest = t - days * kDay;
    s.year = static_cast<int>(YearOfDays(days));
    int64_t left = days - DaysFromCivil(s.year, 1, 1);
    s.month = 1;
    while (s.month < 12 && left >= DaysInMonth(s.year, s.month)) left -= DaysInMonth(s.year, s.month++);
    s.day = static_cast<int>(left) + 1;
    s.hour = static_cast<int>(rest / 3600);
    s.minute = static_cast<int>((rest % 3600) / 60);
    s.second = static_cast<int>(rest % 60);
    return s;
}

// [+-]P, then weeks, or days and a time part; negative durations included.
bool ParseDuration(std::string_view v, int64_t& seconds) {
    v = TrimSpaces(v);
    if (v.size() > 64) return false;
    bool negative = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    if (v.empty() || Upper(v.front()) != 'P') return false;
    v.remove_prefix(1);
    bool inTime = false, any = false;
    int64_t total = 0;
    while (!v.empty()) {
        if (Upper(v.front()) == 'T') {
            if (inTime) return false;
            inTime = true;
            v.remove_prefix(1);
            continue;
        }
        size_t n = 0;
        while (n < v.size() && v[n] >= '0' && v[n] <= '9') ++n;
        int64_t x = 0;
        if (n == 0 || n >= v.size() || !Number(v.substr(0, n), x)) return false;
        const char unit = Upper(v[n]);
        if (!inTime && unit == 'W') total += x * 7 * kDay;
        else if (!inTime && unit == 'D') total += x * kDay;
        else if (inTime && unit == 'H') total += x * 3600;
        else if (inTime && unit == 'M') total += x * 60;
        else if (inTime && unit == 'S') total += x;
        else return false;
        any = true;
        v.remove_prefix(n + 1);
    }
    if (!any) return false;
    seconds = negative ? -total : total;
    return true;
}

// +HHMM or +HHMMSS.
bool ParseOffset(std::string_view v, int32_t& seconds) {
    v = TrimSpaces(v);
    if (v.size() != 5 && v.size() != 7) return false;
    if (v[0] != '+' && v[0] != '-') return false;
    int h = 0, m = 0, s = 0;
    if (!Digits(v, 1, 2, h) || !Digits(v, 3, 2, m) || (v.size() == 7 && !Digits(v, 5, 2, s))) return false;
    if (h > 23 || m > 59 || s > 59) return false;
    seconds = (v[0] == '-' ? -1 : 1) * (h * 3600 + m * 60 + s);
    return true;
}

// --- Yearly time-zone rules ---

// The part of RRULE that time zones use: yearly, with months, weekdays
// (counted within the month) or days of the month, an interval, a count or
// an end. Anything else makes the zone unusable.
struct Rule {
    int interval = 1;
    int64_t count = 0;  // 0: none
    bool hasUntil = false;
    Stamp until;
    uint32_t months = 0;  // bit m for month m
    std::vector<std::pair<int, int>> days;  // (ordinal, 0 = every; weekday, 0 = Sunday)
    std::vector<int> monthDays;            // 1..31, -31..-1
    int hour = -1, minute = -1, second = -1;
};

bool ParseSingle(std::string_view v, int limit, int& out) {
    int64_t x = 0;
    if (!Number(v, x) || x > limit) return false;
    out = static_cast<int>(x);
    return true;
}

bool ParseRule(std::string_view text, Rule& r) {
    if (text.size() > kMaxValueBytes) return false;
    static const char* const kWeekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    bool yearly = false;
    while (!text.empty()) {
        const size_t end = text.find(';');
        std::string_view part = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view key = part.substr(0, eq);
        std::string_view value = part.substr(eq + 1);
        auto eachItem = [&](auto&& take) {
            while (true) {
                const size_t comma = value.find(',');
                if (!take(value.substr(0, comma))) return false;
                if (comma == std::string_view::npos) return true;
                value.remove_prefix(comma + 1);
            }
        };
        if (Is(key, "FREQ")) {
            if (!Is(value, "YEARLY")) return false;
            yearly = true;
        } else if (Is(key, "INTERVAL")) {
            int64_t n = 0;
            if (!Number(value, n) || n < 1 || n > 1000) return false;
            r.interval = static_cast<int>(n);
        } else if (Is(key, "COUNT")) {
            int64_t n = 0;
            if (!Number(value, n) || n < 1) return false;
            r.count = n;
        } else if (Is(key, "UNTIL")) {
            if (!ParseStamp(value, r.until)) return false;
            r.hasUntil = true;
        } else if (Is(key, "BYMONTH")) {
            const bool ok = eachItem([&](std::string_view item) {
                int m = 0;
                if (!ParseSingle(item, 12, m) || m < 1) return false;
                r.months |= 1u << m;
                return true;
            });
            if (!ok) return false;
        } else if (Is(key, "BYMONTHDAY")) {
            const bool ok = eachItem([&](std::string_view item) {
                const bool negative = !item.empty() && item.front() == '-';
                if (!item.empty() && (item.front() == '-' || item.front() == '+')) item.remove_prefix(1);
                int d = 0;
                if (!ParseSingle(item, 31, d) || d < 1 || r.monthDays.size() >= 62) return false;
                r.monthDays.push_back(negative ? -d : d);
                return true;
            });
            if (!ok) return false;
        } else if (Is(key, "BYDAY")) {
            const bool ok = eachItem([&](std::string_view item) {
                if (item.size() < 2 || r.days.size() >= 64) return false;
                int weekday = -1;
                for (int k = 0; k < 7; ++k)
                    if (Is(item.substr(item.size() - 2), kWeekdays[k])) weekday = k;
                if (weekday < 0) return false;
                std::string_view ordinal = item.substr(0, item.size() - 2);
                int n = 0;
                if (!ordinal.empty()) {
                    const bool negative = ordinal.front() == '-';
                    if (ordinal.front() == '-' || ordinal.front() == '+') ordinal.remove_prefix(1);
                    if (!ParseSingle(ordinal, 53, n) || n < 1) return false;
                    if (negative) n = -n;
                }
                r.days.emplace_back(n, weekday);
                return true;
            });
            if (!ok) return false;
        } else if (Is(key, "BYHOUR")) {
            if (!ParseSingle(value, 23, r.hour)) return false;
        } else if (Is(key, "BYMINUTE")) {
            if (!ParseSingle(value, 59, r.minute)) return false;
        } else if (Is(key, "BYSECOND")) {
            if (!ParseSingle(value, 59, r.second)) return false;
        } else if (Is(key, "WKST")) {
            // Weeks are not counted by the rules read.
        } else {
            return false;
        }
    }
    // Weekdays without months would be counted within the year.
    if (!r.days.empty() && r.months == 0) return false;
    return yearly;
}

// The local times of a rule in year y, ascending.
void YearOccurrences(const Rule& r, const Stamp& first, int64_t y, std::vector<int64_t>& out, int64_t& budget) {
    out.clear();
    uint32_t months = r.months;
    if (months == 0) months = r.monthDays.empty() ? 1u << first.month : 0x1FFEu;
    const int64_t timeOfDay = (r.hour >= 0 ? r.hour : first.hour) * 3600 + (r.minute >= 0 ? r.minute : first.minute) * 60 +
                              (r.second >= 0 ? r.second : first.second);
    for (int m = 1; m <= 12; ++m) {
        if (!(months >> m & 1u)) continue;
        budget -= 32;
        const int dim = DaysInMonth(y, m);
        const int64_t firstDay = DaysFromCivil(y, m, 1);
        uint32_t byMonthDay = 0;
        for (int md : r.monthDays) {
            const int d = md > 0 ? md : dim + 1 + md;
            if (d >= 1 && d <= dim) byMonthDay |= 1u << d;
        }
        uint32_t days = 0;
        if (!r.days.empty()) {
            const int weekday1 = WeekdayOfDays(firstDay);
            for (const auto& [n, weekday] : r.days) {
                const int firstOf = 1 + (weekday - weekday1 + 7) % 7;
                if (n == 0) {
                    for (int d = firstOf; d <= dim; d += 7) days |= 1u << d;
                } else if (n > 0) {
                    const int d = firstOf + (n - 1) * 7;
                    if (d <= dim) days |= 1u << d;
                } else {
                    const int lastOf = firstOf + ((dim - firstOf) / 7) * 7;
                    const int d = lastOf + (n + 1) * 7;
                    if (d >= 1) days |= 1u << d;
                }
            }
            if (!r.monthDays.empty()) days &= byMonthDay;
        } else if (!r.monthDays.empty()) {
            days = byMonthDay;
        } else if (first.day <= dim) {
            days = 1u << first.day;
        }
        for (int d = 1; d <= dim; ++d)
            if (days >> d & 1u) out.push_back((firstDay + d - 1) * kDay + timeOfDay);
    }
}

// --- The pass over the file ---

struct RawValue {
    bool present = false;
    std::string value, tzid;
};

struct RawEvent {
    int line = 0;
    bool ended = false;
    RawValue start, end, duration;
    bool hasSummary = false, hasDescription = false;
    std::string summary, description;
    std::vector<std::string> attendees;
};

struct RawObservance {
    RawValue start;
    std::string from, to;
    bool hasFrom = false, hasTo = false;
    std::vector<std::string> rules;
    std::vector<std::string> dates;
};

struct RawZone {
    std::string id;
    bool hasId = false;
    std::vector<RawObservance> parts;
};

// One content line: its name, the TZID and CN parameters and the value.
struct Property {
    std::string_view name, tzid, cn, value;
    bool hasCn = false;
};

// No event names more attendees than this.
constexpr size_t kMaxAttendees = 1000;

// A parameter value with its caret escapes undone (^n a line break, ^' a
// double quote, ^^ a caret).
std::string Uncareted(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '^' && i + 1 < v.size()) {
            const char c = v[i + 1];
            if (c == 'n' || c == 'N') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (c == '\'' || c == '^') {
                out.push_back(c == '\'' ? '"' : '^');
                ++i;
                continue;
            }
        }
        out.push_back(v[i]);
    }
    return out;
}

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool SplitLine(std::string_view line, Property& p) {
    const size_t n = line.size();
    size_t i = 0;
    while (i < n && IsNameChar(line[i])) ++i;
    if (i == 0) return false;
    p = Property();
    p.name = line.substr(0, i);
    while (i < n && line[i] == ';') {
        const size_t nameStart = ++i;
        while (i < n && IsNameChar(line[i])) ++i;
        const std::string_view parameter = line.substr(nameStart, i - nameStart);
        if (i >= n || line[i] != '=') return false;
        ++i;
        bool firstValue = true;
        while (true) {
            std::string_view value;
            if (i < n && line[i] == '"') {
                const size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const size_t from = i;
                while (i < n && line[i] != ';' && line[i] != ':' && line[i] != ',' && line[i] != '"') ++i;
                value = line.substr(from, i - from);
            }
            if (firstValue && Is(parameter, "TZID")) p.tzid = value;
            if (firstValue && Is(parameter, "CN")) {
                p.cn = value;
                p.hasCn = true;
            }
            firstValue = false;
            if (i < n && line[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i >= n || line[i] != ':') return false;
    p.value = line.substr(i + 1);
    return true;
}

void TakeValue(RawValue& v, const Property& p) {
    if (v.present) return;
    v.present = true;
    v.value.assign(p.value.substr(0, kMaxValueBytes + 1));
    v.tzid.assign(p.tzid.substr(0, kMaxValueBytes + 1));
}

enum class Kind : uint8_t { Calendar, Event, Zone, Observance, Other };

struct Frame {
    Kind kind;
    std::string name;
    size_t index = 0;
};

struct Pass {
    std::vector<RawEvent> events;
    std::vector<RawZone> zones;
    int calendars = 0;
    bool calendarEnded = false;
    bool tooMany = false;
    bool timedOut = false;
    // The first line of a content line beyond kMaxICalendarLine.
    int longLine = 0;
};

class Reader {
public:
    explicit Reader(Pass& pass) : m_pass(pass) {}

    void Line(std::string_view line, int number) {
        Property p;
        if (!SplitLine(line, p)) return;
        if (Is(p.name, "BEGIN")) {
            Begin(Name(p.value), number);
        } else if (Is(p.name, "END")) {
            End(Name(p.value));
        } else if (m_ignored == 0 && !m_stack.empty()) {
            Take(m_stack.back(), p);
        }
    }

    // Events still open when the file ends are cut off.
    void Finish() { m_stack.clear(); }

private:
    static std::string Name(std::string_view v) {
        v = TrimSpaces(v);
        std::string name(v.substr(0, 64));
        for (char& c : name) c = Upper(c);
        return name;
    }

    void Begin(const std::string& name, int number) {
        if (m_ignored > 0 || m_stack.size() >= kMaxDepth) {
            ++m_ignored;
            return;
        }
        const Kind parent = m_stack.empty() ? Kind::Other : m_stack.back().kind;
        const bool top = m_stack.empty();
        Frame f{Kind::Other, name, 0};
        if (name == "VCALENDAR" && (top || parent == Kind::Calendar)) {
            f.kind = Kind::Calendar;
            ++m_pass.calendars;
        } else if (name == "VEVENT" && parent == Kind::Calendar) {
            if (m_pass.events.size() >= kMaxEvents) {
                m_pass.tooMany = true;
                return;
            }
            f.kind = Kind::Event;
            f.index = m_pass.events.size();
            m_pass.events.emplace_back().line = number;
        } else if (name == "VTIMEZONE" && parent == Kind::Calendar) {
            f.kind = Kind::Zone;
            f.index = m_pass.zones.size();
            m_pass.zones.emplace_back();
        } else if ((name == "STANDARD" || name == "DAYLIGHT") && parent == Kind::Zone) {
            f.kind = Kind::Observance;
            f.index = m_pass.zones[m_stack.back().index].parts.size();
            m_pass.zones[m_stack.back().index].parts.emplace_back();
        }
        m_stack.push_back(std::move(f));
    }

    void End(const std::string& name) {
        if (m_ignored > 0) {
            --m_ignored;
            return;
        }
        for (size_t k = m_stack.size(); k-- > 0;) {
            if (m_stack[k].name != name) continue;
            if (m_stack[k].kind == Kind::Event) m_pass.events[m_stack[k].index].ended = true;
            if (m_stack[k].kind == Kind::Calendar) m_pass.calendarEnded = true;
            m_stack.resize(k);
            return;
        }
    }

    void Take(const Frame& f, const Property& p) {
        if (f.kind == Kind::Event) {
            RawEvent& e = m_pass.events[f.index];
            if (Is(p.name, "DTSTART")) TakeValue(e.start, p);
            else if (Is(p.name, "DTEND")) TakeValue(e.end, p);
            else if (Is(p.name, "DURATION")) TakeValue(e.duration, p);
            else if (Is(p.name, "SUMMARY") && !e.hasSummary) {
                e.hasSummary = true;
                e.summary.assign(p.value);
            } else if (Is(p.name, "DESCRIPTION") && !e.hasDescription) {
                e.hasDescription = true;
                e.description.assign(p.value);
            } else if (Is(p.name, "ATTENDEE") && p.hasCn && !p.cn.empty() && e.attendees.size() < kMaxAttendees) {
                e.attendees.push_back(Uncareted(p.cn));
            }
        } else if (f.kind == Kind::Zone) {
            RawZone& z = m_pass.zones[f.index];
            if (Is(p.name, "TZID") && !z.hasId) {
                z.hasId = true;
                z.id.assign(TrimSpaces(p.value).substr(0, kMaxValueBytes + 1));
            }
        } else if (f.kind == Kind::Observance) {
            RawObservance& o = m_pass.zones[m_stack[m_stack.size() - 2].index].parts[f.index];
            if (Is(p.name, "DTSTART")) {
                TakeValue(o.start, p);
            } else if (Is(p.name, "TZOFFSETFROM") && !o.hasFrom) {
                o.hasFrom = true;
                o.from.assign(p.value.substr(0, kMaxValueBytes + 1));
            } else if (Is(p.name, "TZOFFSETTO") && !o.hasTo) {
                o.hasTo = true;
                o.to.assign(p.value.substr(0, kMaxValueBytes + 1));
            } else if (Is(p.name, "RRULE")) {
                o.rules.emplace_back(p.value.substr(0, kMaxValueBytes + 1));
            } else if (Is(p.name, "RDATE")) {
                o.dates.emplace_back(p.value);
            }
        }
    }

    Pass& m_pass;
    std::vector<Frame> m_stack;
    size_t m_ignored = 0;
};

// Splits the text into content lines, folded lines joined, and hands each
// to the reader with the number of its first line.
void ReadLines(std::string_view text, Reader& reader, Deadline& deadline, Pass& pass) {
    std::string logical;
    int logicalLine = 0;
    bool have = false;
    int number = 0;
    size_t at = 0;
    while (at < text.size() && !pass.tooMany) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end;
        if (end < text.size()) {
            at = end + 1;
            if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
        }
        ++number;
        if (deadline.Passed()) {
            pass.timedOut = true;
            return;
        }
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            if (have) {
                if (logical.size() + line.size() - 1 > kMaxICalendarLine) {
                    pass.longLine = logicalLine;
                    return;
                }
                logical.append(line.substr(1));
            }
            continue;
        }
        if (line.size() > kMaxICalendarLine) {
            pass.longLine = number;
            return;
        }
        if (have) reader.Line(logical, logicalLine);
        logical.assign(line);
        logicalLine = number;
        have = true;
    }
    if (have && !pass.tooMany) reader.Line(logical, logicalLine);
    reader.Finish();
}

// --- Zones ---

struct Onset {
    int64_t utc;
    int32_t from, to;
};

// A zone of the file worked out for the years read, or one that the system
// knows by its name.
struct Zone {
    enum State : uint8_t { Floating, Bad, Own, System } state = Floating;
    std::vector<Onset> onsets;  // by instant
    icaltimezone* system = nullptr;

    int32_t OffsetAt(int64_t utc) const {
        auto it = std::upper_bound(onsets.begin(), onsets.end(), utc, [](int64_t u, const Onset& o) { return u < o.utc; });
        return it == onsets.begin() ? onsets.front().from : std::prev(it)->to;
    }
    // A wall time of the zone as an instant; a time that a change skips or
    // repeats takes one of its readings, the same every time.
    int64_t ToUtc(int64_t local) const {
        int32_t offset = OffsetAt(local);
        for (int k = 0; k < 3; ++k) {
            const int32_t next = OffsetAt(local - offset);
            if (next == offset) break;
            offset = next;
        }
        return local - offset;
    }
};

// Names of the system's zones: Area/Place, letters, digits, "_", "+" and
// "-" only, so that no name reaches outside the zone folder.
bool IsZoneName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
    char previous = '/';
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '+' || c == '-' || c == '/';
        if (!ok || (c == '/' && previous == '/')) return false;
        previous = c;
    }
    return true;
}

icaltimezone* SystemZone(std::string_view tzid) {
    constexpr std::string_view kPrefix = "/freeassociation.sourceforge.net/";
    if (tzid.substr(0, kPrefix.size()) == kPrefix) {
        tzid.remove_prefix(kPrefix.size());
        if (tzid.substr(0, 7) == "Tzfile/") tzid.remove_prefix(7);
    }
    if (!IsZoneName(tzid)) return nullptr;
    const std::string name(tzid);
    return icaltimezone_get_builtin_timezone(name.c_str());
}

class Zones {
public:
    Zones(const std::vector<RawZone>& raw, int64_t firstYear, int64_t lastYear, Deadline& deadline)
        : m_firstYear(firstYear), m_lastYear(lastYear), m_deadline(deadline) {
        for (const RawZone& z : raw)
            if (z.hasId) m_raw.emplace(z.id, &z);
    }

    const Zone& Get(const std::string& tzid) {
        auto found = m_zones.find(tzid);
        if (found != m_zones.end()) return found->second;
        Zone& z = m_zones[tzid];
        auto raw = m_raw.find(tzid);
        if (raw != m_raw.end()) {
            z.state = Expand(*raw->second, z) ? Zone::Own : Zone::Bad;
            if (z.state == Zone::Bad) z.onsets.clear();
        } else if ((z.system = SystemZone(tzid))) {
            z.state = Zone::System;
        }
        return z;
    }

private:
    bool Add(Zone& z, int64_t utc, int32_t from, int32_t to) {
        if (z.onsets.size() >= kMaxZoneOnsets) return false;
        z.onsets.push_back({utc, from, to});
        return true;
    }

    bool Expand(const RawZone& raw, Zone& z) {
        for (const RawObservance& o : raw.parts) {
            Stamp first;
            int32_t from = 0, to = 0;
            if (!o.start.present || !ParseStamp(o.start.value, first) || !o.hasFrom || !ParseOffset(o.from, from) ||
                !o.hasTo || !ParseOffset(o.to, to))
                return false;
            if (first.year <= m_lastYear && !Add(z, first.Seconds() - from, from, to)) return false;
            for (const std::string& text : o.rules) {
                Rule r;
                if (!ParseRule(text, r) || !ExpandRule(r, first, from, to, z)) return false;
            }
            for (const std::string& list : o.dates) {
                std::string_view rest = list;
                while (true) {
                    const size_t comma = rest.find(',');
                    std::string_view item = rest.substr(0, comma);
                    item = item.substr(0, item.find('/'));
                    Stamp s;
                    if (!ParseStamp(item, s)) return false;
                    if (s.year <= m_lastYear && !Add(z, s.utc ? s.Seconds() : s.Seconds() - from, from, to)) return false;
                    if (comma == std::string_view::npos) break;
                    rest.remove_prefix(comma + 1);
                }
                if (m_deadline.Passed()) return false;
            }
        }
        if (z.onsets.empty()) return false;
        std::stable_sort(z.onsets.begin(), z.onsets.end(), [](const Onset& a, const Onset& b) { return a.utc < b.utc; });
        return true;
    }

    // The changes of one rule in the years read, and the last one before
    // them, which gives the offset they begin with.
    bool ExpandRule(const Rule& r, const Stamp& first, int32_t from, int32_t to, Zone& z) {
        const int64_t start = first.Seconds();
        int64_t untilLocal = INT64_MAX;
        if (r.hasUntil) {
            const int64_t u = r.until.Seconds() + (r.until.date ? kDay - 1 : 0);
            untilLocal = r.until.utc ? u + from : u;
        }
        const int64_t lastYear = std::min<int64_t>(m_lastYear, r.hasUntil ? r.until.year + 1 : m_lastYear);
        const int64_t windowYear = m_firstYear - 1;
        std::vector<int64_t> year;
        int kept = 0;
        bool haveBefore = false;
        int64_t before = 0;
        auto keep = [&](int64_t local) {
            if (++kept > kMaxRuleOnsets) return false;
            return Add(z, local - from, from, to);
        };
        auto inRule = [&](int64_t local) { return local >= start && local <= untilLocal; };
        auto spent = [&] { return m_budget < 0 || m_deadline.Passed(); };
        if (r.count > 0) {
            // Counted from the first occurrence on.
            int64_t counted = 0;
            for (int64_t y = first.year; y <= lastYear && counted < r.count; y += r.interval) {
                YearOccurrences(r, first, y, year, m_budget);
                if (spent()) return false;
                for (int64_t local : year) {
                    if (!inRule(local)) continue;
                    if (++counted > r.count) break;
                    if (y >= windowYear) {
                        if (!keep(local)) return false;
                    } else {
                        haveBefore = true;
                        before = local;
                    }
                }
            }
            return !haveBefore || Add(z, before - from, from, to);
        }
        int64_t y = std::max<int64_t>(first.year, windowYear);
        if ((y - first.year) % r.interval != 0) y += r.interval - (y - first.year) % r.interval;
        const int64_t firstKept = y;
        for (; y <= lastYear; y += r.interval) {
            YearOccurrences(r, first, y, year, m_budget);
            if (spent()) return false;
            for (int64_t local : year)
                if (inRule(local) && !keep(local)) return false;
        }
        // Back from the years read to the latest earlier change.
        int64_t back = std::min(firstKept, lastYear + r.interval) - r.interval;
        if (back >= first.year) back -= (back - first.year) % r.interval;
        for (; back >= first.year; back -= r.interval) {
            YearOccurrences(r, first, back, year, m_budget);
            if (spent()) return false;
            for (auto it = year.rbegin(); it != year.rend(); ++it) {
                if (inRule(*it)) return Add(z, *it - from, from, to);
            }
        }
        return true;
    }

    int64_t m_firstYear, m_lastYear;
    Deadline& m_deadline;
    int64_t m_budget = kZoneBudget;
    std::unordered_map<std::string, const RawZone*> m_raw;
    std::unordered_map<std::string, Zone> m_zones;
};

// --- Events ---

// An instant as the wall clock of the process's zone shows it.
int64_t WallClockOf(int64_t utc) {
    const time_t t = static_cast<time_t>(utc);
    struct tm local = {};
    if (!localtime_r(&t, &local)) return utc;
    return utc + local.tm_gmtoff;
}

bool ParseTime(const RawValue& v, Stamp& s) { return v.value.size() <= kMaxValueBytes && ParseStamp(v.value, s); }

// The time as the program keeps it; false when its zone cannot be used.
bool ToWallClock(const Stamp& s, const std::string& tzid, Zones& zones, int64_t& out) {
    if (s.date) {
        out = DaysFromCivil(s.year, s.month, s.day) * kDay;
        return true;
    }
    if (s.utc) {
        out = WallClockOf(s.Seconds());
        return true;
    }
    const std::string id(TrimSpaces(tzid));
    if (id.empty() || id.size() > kMaxValueBytes) {
        out = s.Seconds();
        return true;
    }
    const Zone& z = zones.Get(id);
    switch (z.state) {
        case Zone::Bad: return false;
        case Zone::Own: out = WallClockOf(z.ToUtc(s.Seconds())); return true;
        case Zone::System: {
            icaltimetype t = icaltime_null_time();
            t.year = s.year;
            t.month = s.month;
            t.day = s.day;
            t.hour = s.hour;
            t.minute = s.minute;
            t.second = s.second;
            out = WallClockOf(static_cast<int64_t>(icaltime_as_timet_with_zone(t, z.system)));
            return true;
        }
        case Zone::Floating: break;
    }
    // A zone that neither the file nor the system knows: the time as written.
    out = s.Seconds();
    return true;
}

struct Bounds {
    int64_t first, last;
    int64_t firstYear, lastYear;
    bool HoldsYear(int64_t y) const { return y >= firstYear && y <= lastYear; }
};

void TakeTexts(const RawEvent& raw, ICalendarEvent& out) {
    out.Summary = FromUtf8(Unescaped(raw.summary));
    out.Description = FromUtf8(Unescaped(raw.description));
    out.Attendees.reserve(raw.attendees.size());
    for (const std::string& a : raw.attendees) out.Attendees.push_back(FromUtf8(a));
}

ICalendarSkip ReadEvent(const RawEvent& raw, Zones& zones, const Bounds& b, bool keepWithoutStart, ICalendarEvent& out) {
    if (!raw.ended) return ICalendarSkip::Unended;
    if (!raw.start.present && keepWithoutStart) {
        out.NoStart = true;
        out.Line = raw.line;
        TakeTexts(raw, out);
        return ICalendarSkip::None;
    }
    if (!raw.start.present) return ICalendarSkip::NoStart;
    Stamp s;
    if (!ParseTime(raw.start, s)) return ICalendarSkip::BadTime;
    if (!b.HoldsYear(s.year)) return ICalendarSkip::OutOfRange;
    if (!ToWallClock(s, raw.start.tzid, zones, out.Start)) return ICalendarSkip::BadZone;
    out.AllDay = s.date;
    out.Line = raw.line;
    bool hasEnd = false;
    int64_t end = 0;
    if (raw.end.present) {
        Stamp e;
        if (!ParseTime(raw.end, e)) return ICalendarSkip::BadTime;
        if (!b.HoldsYear(e.year)) return ICalendarSkip::OutOfRange;
        if (!ToWallClock(e, raw.end.tzid, zones, end)) return ICalendarSkip::BadZone;
        hasEnd = true;
    } else if (raw.duration.present) {
        // A duration runs on the start's own clock.
        int64_t seconds = 0;
        if (!ParseDuration(raw.duration.value, seconds)) return ICalendarSkip::BadTime;
        if (seconds < 0) return ICalendarSkip::EndsBeforeStart;
        const int64_t local = s.Seconds() + seconds;
        if (!b.HoldsYear(YearOfTime(local))) return ICalendarSkip::OutOfRange;
        if (!ToWallClock(StampOfSeconds(local, s), raw.start.tzid, zones, end)) return ICalendarSkip::BadZone;
        hasEnd = true;
    }
    const int64_t startDay = out.Start - ((out.Start % kDay) + kDay) % kDay;
    out.Finish = hasEnd ? end : out.AllDay ? startDay + kDay : out.Start;
    if (!hasEnd) {
        out.End = startDay + kDay - 1;
    } else if (end < out.Start) {
        return ICalendarSkip::EndsBeforeStart;
    } else if (out.AllDay) {
        // The end of an all-day event is the day after its last day.
        out.End = end > out.Start ? end - 1 : startDay + kDay - 1;
    } else if (end > out.Start) {
        out.End = end % kDay == 0 ? end - 1 : end;
    } else {
        out.End = end;
    }
    if (out.Start < b.first || out.End >= b.last) return ICalendarSkip::OutOfRange;
    TakeTexts(raw, out);
    return ICalendarSkip::None;
}

}  // namespace

ICalendarRead ParseICalendar(std::string_view text, const ICalendarLimits& limits) {
    ICalendarRead read;
    Deadline deadline(limits.Seconds);
    if (text.size() > kMaxICalendarBytes) {
        read.Fault = ICalendarFault::TooLarge;
        return read;
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.find('\0') != std::string_view::npos) {
        read.Fault = ICalendarFault::NotCalendar;
        return read;
    }
    Pass pass;
    {
        Reader reader(pass);
        ReadLines(text, reader, deadline, pass);
    }
    if (pass.timedOut) {
        read.Fault = ICalendarFault::TimedOut;
        return read;
    }
    if (pass.tooMany) {
        read.Fault = ICalendarFault::TooLarge;
        return read;
    }
    if (pass.longLine > 0) {
        read.Fault = ICalendarFault::LongLine;
        read.FaultLine = pass.longLine;
        return read;
    }
    if (pass.calendars == 0) {
        read.Fault = ICalendarFault::NotCalendar;
        return read;
    }
    if (pass.events.empty()) {
        read.Fault = ICalendarFault::NoEvents;
        return read;
    }
    read.CalendarEnded = pass.calendarEnded;
    Bounds b{std::max<int64_t>(limits.First, 0), std::max(limits.Last, limits.First), 0, 0};
    b.firstYear = YearOfTime(b.first);
    b.lastYear = YearOfTime(b.last - 1);
    // The years that the events reach, for which the zones are worked out.
    int64_t firstYear = b.lastYear, lastYear = b.firstYear;
    for (const RawEvent& e : pass.events) {
        auto reach = [&](int64_t year) {
            if (!b.HoldsYear(year)) return;
            firstYear = std::min(firstYear, year);
            lastYear = std::max(lastYear, year);
        };
        Stamp s;
        if (e.start.present && ParseTime(e.start, s)) {
            reach(s.year);
            int64_t seconds = 0;
            if (!e.end.present && e.duration.present && ParseDuration(e.duration.value, seconds))
                reach(YearOfTime(s.Seconds() + seconds));
        }
        if (e.end.present && ParseTime(e.end, s)) reach(s.year);
    }
    // Errors of the library are reported through its results, never by
    // ending the program.
    icalerror_set_errors_are_fatal(0);
    Zones zones(pass.zones, firstYear, std::max(firstYear, lastYear) + 1, deadline);
    read.Events.reserve(pass.events.size());
    for (const RawEvent& raw : pass.events) {
        ICalendarEvent event;
        const ICalendarSkip skip = ReadEvent(raw, zones, b, limits.KeepWithoutStart, event);
        if (deadline.Passed()) {
            read = ICalendarRead();
            read.Fault = ICalendarFault::TimedOut;
            return read;
        }
        if (skip == ICalendarSkip::None) {
            read.Events.push_back(std::move(event));
            continue;
        }
        if (read.Skipped++ == 0) {
            read.FirstSkippedLine = raw.line;
            read.FirstSkip = skip;
        }
    }
    if (deadline.Check()) {
        read = ICalendarRead();
        read.Fault = ICalendarFault::TimedOut;
    }
    return read;
}

ICalendarRead ReadICalendarFile(const std::wstring& path, const ICalendarLimits& limits) {
    ICalendarRead read;
    std::error_code ec;
    // Only plain files: a pipe or device would never end.
    if (path.empty() || !std::filesystem::is_regular_file(PathOf(path), ec)) {
        read.Fault = ICalendarFault::CannotOpen;
        return read;
    }
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) {
        read.Fault = ICalendarFault::CannotOpen;
        return read;
    }
    const auto size = std::filesystem::file_size(PathOf(path), ec);
    if (ec) {
        read.Fault = ICalendarFault::CannotRead;
        return read;
    }
    if (size > kMaxICalendarBytes) {
        read.Fault = ICalendarFault::TooLarge;
        return read;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<size_t>(in.gcount()) != bytes.size()) {
        read.Fault = ICalendarFault::CannotRead;
        return read;
    }
    return ParseICalendar(bytes, limits);
}

std::wstring ICalendarMessage(const ICalendarRead& read, const std::wstring& path, const ICalendarLimits& limits) {
    switch (read.Fault) {
        case ICalendarFault::CannotOpen: return Format(LoadResString(35671), path);
        case ICalendarFault::CannotRead: return Format(LoadResString(35672), path);
        case ICalendarFault::TooLarge:
            return Format(LoadResString(35673), path, static_cast<int>(kMaxICalendarBytes >> 20), static_cast<int>(kMaxEvents));
        case ICalendarFault::NotCalendar: return Format(LoadResString(35674), path);
        case ICalendarFault::NoEvents: return Format(LoadResString(35675), path);
        case ICalendarFault::TimedOut:
            return Format(LoadResString(35676), path, static_cast<int>(std::ceil(std::clamp(limits.Seconds, 0.0, 1e6))));
        case ICalendarFault::LongLine:
            return Format(LoadResString(35741), path, read.FaultLine, static_cast<int>(kMaxICalendarLine >> 20));
        case ICalendarFault::None: break;
    }
    if (read.Skipped == 0) return std::wstring();
    std::wstring reason;
    switch (read.FirstSkip) {
        case ICalendarSkip::NoStart: reason = LoadResString(35679); break;
        case ICalendarSkip::BadTime: reason = LoadResString(35680); break;
        case ICalendarSkip::OutOfRange: {
            const int64_t first = std::max<int64_t>(limits.First, 0);
            const int64_t last = std::max(limits.Last, limits.First);
            reason = Format(LoadResString(35681), static_cast<long long>(YearOfTime(first)),
                            static_cast<long long>(YearOfTime(last - 1)));
            break;
        }
        case ICalendarSkip::EndsBeforeStart: reason = LoadResString(35682); break;
        case ICalendarSkip::BadZone: reason = LoadResString(35683); break;
        case ICalendarSkip::Unended: reason = LoadResString(35684); break;
        case ICalendarSkip::None: break;
    }
    return Format(LoadResString(read.Events.empty() ? 35678 : 35677), path, read.Skipped, read.FirstSkippedLine, reason);
}


// --- Writing ---

namespace {

std::string EscapedText(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\n': out += "\\n"; break;
            case '\r':
                // A CR LF pair is one line break.
                if (i + 1 >= v.size() || v[i + 1] != '\n') out += "\\n";
                break;
            default:
                // Other control characters have no place in a text value.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.push_back(c);
        }
    }
    return out;
}

// A parameter value: caret escapes for a double quote, a caret and a line
// break, and quoted when it holds a character that ends a plain value.
std::string ParameterValue(std::string_view v) {
    std::string out;
    bool quote = v.empty();
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') out += "^'";
        else if (c == '^') out += "^^";
        else if (c == '\n') out += "^n";
        else if (c == '\r') {
            if (i + 1 >= v.size() || v[i + 1] != '\n') out += "^n";
        } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
            if (c == ';' || c == ':' || c == ',') quote = true;
            out.push_back(c);
        }
    }
    return quote ? "\"" + out + "\"" : out;
}

// A content line folded at 75 octets, never inside a UTF-8 sequence.
void AppendFolded(std::string& out, std::string_view line) {
    constexpr size_t kLimit = 75;
    size_t room = kLimit;
    size_t i = 0;
    while (line.size() - i > room) {
        size_t cut = i + room;
        while (cut > i && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        if (cut == i) cut = i + room;
        out.append(line.substr(i, cut - i));
        out += "\r\n ";
        i = cut;
        room = kLimit - 1;
    }
    out.append(line.substr(i));
    out += "\r\n";
}

std::string StampText(int64_t t, bool utc) {
    const int64_t days = t >= 0 ? t / kDay : -((-t + kDay - 1) / kDay);
    const int64_t secs = t - days * kDay;
    // Civil date of a day count (the inverse of DaysFromCivil).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld%02d%02dT%02d%02d%02d%s", static_cast<long long>(y), m, d,
                  static_cast<int>(secs / 3600), static_cast<int>(secs % 3600 / 60), static_cast<int>(secs % 60),
                  utc ? "Z" : "");
    return buffer;
}

}  // namespace

std::string WriteICalendar(const std::vector<ICalendarEvent>& events, std::string_view productId,
                           std::string_view uidDomain, int64_t stampUtc) {
    std::string out;
    AppendFolded(out, "BEGIN:VCALENDAR");
    AppendFolded(out, "VERSION:2.0");
    AppendFolded(out, "PRODID:" + EscapedText(productId));
    const std::string stamp = StampText(stampUtc, true);
    for (size_t i = 0; i < events.size(); ++i) {
        const ICalendarEvent& e = events[i];
        AppendFolded(out, "BEGIN:VEVENT");
        if (!e.Uid.empty()) AppendFolded(out, "UID:" + EscapedText(e.Uid));
        else AppendFolded(out, "UID:" + StampText(e.Start, false) + "-" + std::to_string(i + 1) + "@" + std::string(uidDomain));
        AppendFolded(out, "DTSTAMP:" + stamp);
        AppendFolded(out, "DTSTART:" + StampText(e.Start, false));
        AppendFolded(out, "DTEND:" + StampText(e.End, false));
        AppendFolded(out, "DESCRIPTION:" + EscapedText(ToUtf8(e.Description)));
        AppendFolded(out, "SUMMARY:" + EscapedText(ToUtf8(e.Summary)));
        for (const std::wstring& a : e.Attendees) AppendFolded(out, "ATTENDEE;CN=" + ParameterValue(ToUtf8(a)) + ":mailto:");
        AppendFolded(out, "END:VEVENT");
    }
    AppendFolded(out, "END:VCALENDAR");
    return out;
}

bool WriteICalendarFile(const std::wstring& path, const std::string& text) {
    if (path.empty()) return false;
    const std::filesystem::path target = PathOf(path);
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace lumora

#include "exchange/CalendarXml.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "document/VexoDoc.h"
#include "model/core/StoredTime.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/WorkDay.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/XmlReader.h"

namespace lumora::projxml {

void Report(const std::wstring& message) {
    std::printf("%s\n", ToUtf8(message).c_str());
    std::fflush(stdout);
    WriteLog(message);
}

std::wstring RefusedLinksText(const std::vector<std::wstring>& links) {
    std::wstring list;
    for (size_t i = 0; i < links.size() && i < 20; ++i) list += L"\n" + links[i];
    if (links.size() > 20) list += Format(L"\n… (%d)", static_cast<int>(links.size()));
    return Format(L"%d links of the file were refused:", static_cast<int>(links.size())) + list;
}

std::optional<Refusal> ReadOrRefuse(CVexoDoc& doc, const std::function<void()>& read) {
    std::optional<Refusal> failed;
    const bool done = doc.LoadOrKeep([&] {
        try {
            read();
        } catch (const Refusal& r) {
            failed = r;
            throw std::runtime_error("refused");
        } catch (const std::exception& e) {
            if (!failed) failed = Refusal{0, FromUtf8(e.what())};
            throw;
        }
    });
    if (done) return std::nullopt;
    if (!failed) failed = Refusal{0, L"the file could not be read"};
    return failed;
}


long long Integer(const std::wstring& text) { return LeadingInteger(Trim(text)); }

namespace {

// The whole form "2024-03-01T08:00:00", which nearly every date of a file
// has, read without the general scanner.
bool PlainIsoTime(const std::wstring& t, int& y, int& mo, int& d, int& h, int& mi, int& s) {
    if (t.size() != 19 || t[4] != L'-' || t[7] != L'-' || t[10] != L'T' || t[13] != L':' || t[16] != L':') return false;
    auto num = [&](size_t at, size_t n, int& out) {
        out = 0;
        for (size_t k = at; k < at + n; ++k) {
            if (t[k] < L'0' || t[k] > L'9') return false;
            out = out * 10 + (t[k] - L'0');
        }
        return true;
    };
    return num(0, 4, y) && num(5, 2, mo) && num(8, 2, d) && num(11, 2, h) && num(14, 2, mi) && num(17, 2, s);
}

}  // namespace

TimeValue IsoTime(const std::wstring& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int n = 6;
    if (!PlainIsoTime(text, y, mo, d, h, mi, s)) {
        y = mo = d = h = mi = s = 0;
        const std::string t = ToUtf8(Trim(text));
        n = std::sscanf(t.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    }
    if (n < 3 || y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 24 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return 0;
    if (y < 1970 || y > 2100) return 0;
    const TimeValue v = TIME::MakeTime(y, mo, d, h, mi, s);
    return ClampStoredTime(v);
}

int32_t DayTime(const std::wstring& text) {
    int h = 0, m = 0, s = 0;
    const std::string t = ToUtf8(Trim(text));
    const int n = std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &s);
    if (n < 1 || h < 0 || h > 24 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    const int32_t v = h * 3600 + m * 60 + s;
    return v > 86400 ? 86400 : v;
}

int32_t DayEndTime(const std::wstring& text, int32_t from) {
    const int32_t v = DayTime(text);
    return v == 0 && from >= 0 ? 86400 : v;
}

namespace {

// The day of the month of the item at the position (0 first .. 3 fourth,
// 4 last) in the month; 0 when the month has none.
int MonthItemDay(int year, int month, int item, int position) {
    const int days = TIME::DaysInMonth(year, month);
    auto matches = [&](int day) {
        const int wd = WeekdayOf(TIME::MakeTime(year, month, day));  // 0 Monday .. 6 Sunday
        switch (item) {
            case 0: return true;
            case 1: return wd < 5;
            case 2: return wd >= 5;
            default: return item >= 3 && item <= 9 && wd == (item + 3) % 7;
        }
    };
    if (position >= 4) {
        for (int day = days; day >= 1; --day) {
            if (matches(day)) return day;
        }
        return 0;
    }
    int seen = 0;
    for (int day = 1; day <= days; ++day) {
        if (matches(day) && seen++ == position) return day;
    }
    return 0;
}

}  // namespace

std::vector<TimeValue> RecurrenceDays(const Recurrence& r, size_t limit) {
    std::vector<TimeValue> out;
    if (r.first <= 0) return out;
    const TimeValue first = r.first - r.first % 86400;
    const TimeValue last = r.last > 0 ? r.last : TIME::MakeTime(2099, 12, 31);
    const size_t most = r.occurrences > 0 ? std::min(limit, static_cast<size_t>(r.occurrences)) : limit;
    const int period = std::max(1, r.period);
    auto add = [&](TimeValue day) {
        if (day < first || day > last || out.size() >= most) return;
        out.push_back(day);
    };
    TIME::Fields f;
    TIME::Split(first, f);
    switch (r.type) {
        case 3:
        case 4:
        case 5: {
            // Every `period` months (3: every year) from the first month.
            const int step = r.type == 3 ? 12 : period;
            int year = f.year, month = r.type == 3 ? r.month + 1 : f.mon + 1;
            if (r.type == 3 && month < f.mon + 1) ++year;
            while (out.size() < most && year <= 2099) {
                int day = 0;
                if (r.type == 4) day = std::min(r.monthDay, TIME::DaysInMonth(year, month));
                else day = MonthItemDay(year, month, r.monthItem, r.monthPosition);
                if (day >= 1) {
                    const TimeValue t = TIME::MakeTime(year, month, day);
                    if (t > last) break;
                    add(t);
                }
                month += step;
                while (month > 12) {
                    month -= 12;
                    ++year;
                }
            }
            break;
        }
        case 6: {
            // The week days of every `period`-th week, weeks from the first
            // day's Monday.
            const TimeValue monday = first - static_cast<TimeValue>(WeekdayOf(first)) * 86400;
            for (TimeValue week = monday; week <= last && out.size() < most; week += 7LL * 86400 * period) {
                for (int d = 0; d < 7; ++d) {
                    const int bit = 1 << ((d + 1) % 7);  // 1 Sunday, 2 Monday .. 64 Saturday
                    if (r.daysOfWeek & bit) add(week + d * 86400LL);
                }
            }
            break;
        }
        case 8:
            for (TimeValue day = first; day <= last && out.size() < most; day += 86400) {
                if (WeekdayOf(day) < 5) add(day);
            }
            break;
        default:
            for (TimeValue day = first; day <= last && out.size() < most; day += 86400LL * period) add(day);
            break;
    }
    return out;
}

bool CCalendarXmlReader::Start(const std::string& name) {
    if (Is(name, "Calendar")) {
        delete m_calendar;
        m_calendar = static_cast<CCalendar*>(m_doc.Calendars().NewElement());
        m_calendar->Clear();
        m_weekdaysSeen = false;
        m_fileUid = m_baseUid = -1;
        for (bool& b : m_dayListed) b = false;
    } else if (Is(name, "WeekDays")) {
        m_week = std::make_unique<CWorkWeek>();
        for (CWorkDay& d : m_week->Days) d.Clear();
        m_weekdaysSeen = true;
    } else if (Is(name, "WeekDay")) {
        m_dayIndex = 0;
        m_inWeekDay = true;
        m_intervals = 0;
        m_heldFrom = -1;
        m_day.Clear();
        m_weekdaysSeen = true;
    } else if (Is(name, "Exception")) {
        NewException(false);
        m_weekdaysSeen = true;
    } else {
        return false;
    }
    return true;
}

bool CCalendarXmlReader::End(const std::string& name) {
    if (Is(name, "WeekDays")) {
        if (m_calendar && m_week) {
            m_week->CalcWorkTimes();
            m_calendar->WorkWeek = *m_week;
        }
        m_week.reset();
    } else if (Is(name, "WeekDay")) {
        if (m_calendar && m_exception && m_exceptionFromDayType) {
            EndException();
        } else if (m_calendar && m_week && m_dayIndex >= 1 && m_dayIndex <= 7) {
            m_day.CalcWorkTime();
            m_week->Days[m_dayIndex] = m_day;
            m_dayListed[m_dayIndex] = true;
        }
        m_inWeekDay = false;
        m_dayIndex = 0;
    } else if (Is(name, "Exception")) {
        if (m_calendar && m_exception) EndException();
    } else if (Is(name, "Calendar")) {
        EndCalendar();
    } else {
        return false;
    }
    return true;
}

bool CCalendarXmlReader::Text(const std::string& name, std::wstring& value) {
    if (!m_calendar) return false;
    if (m_exception || m_inWeekDay) DayText(name, value);
    else if (!m_week) CalendarText(name, value);
    return true;
}

void CCalendarXmlReader::NewException(bool fromDayType) {
    m_exception = std::make_unique<CHoliday>();
    m_exception->WorkDay.Clear();
    m_exceptionFromDayType = fromDayType;
    m_exceptionStart = m_exceptionFinish = 0;
    m_repeatType = m_repeatCount = m_repeatMonth = m_repeatDay = 0;
    m_repeatPeriod = 1;
    m_repeatWeekDays = m_repeatItem = m_repeatPosition = 0;
    m_byOccurrences = false;
    m_exceptionIntervals = 0;
    m_exceptionFrom = -1;
}

void CCalendarXmlReader::EndException() {
    std::unique_ptr<CHoliday> h = std::move(m_exception);
    m_exceptionFromDayType = false;
    TimeValue a = m_exceptionStart, b = m_exceptionFinish;
    if (a <= 0) return;
    if (b < a) b = a + 86399;
    if (h->Name.empty()) {
        h->Name = TIME::Format(a, L"%d.%m.%y");
        if (b - a > 86400) h->Name += L"-" + TIME::Format(b, L"%d.%m.%y");
        h->Name += L" " + LoadResString(810);
    }
    h->WorkDay.CalcWorkTime();
    if (m_repeatType == 1 && m_repeatPeriod <= 1) m_repeatType = 0;
    if (m_repeatType != 0 && m_repeatType != 2 && m_repeatType <= 8) {
        // A recurrence other than the yearly one: each of its days is an
        // exception of its own.
        Recurrence r;
        r.type = m_repeatType;
        r.period = m_repeatPeriod;
        r.daysOfWeek = m_repeatWeekDays;
        r.monthItem = m_repeatItem;
        r.monthPosition = m_repeatPosition;
        r.month = m_repeatMonth;
        r.monthDay = m_repeatDay;
        r.occurrences = m_byOccurrences ? m_repeatCount : 0;
        r.first = a;
        r.last = b;
        for (const TimeValue day : RecurrenceDays(r, 20 * kMaxOccurrences)) {
            CHoliday one;
            one = *h;
            one.StartDate = day;
            one.FinishDate = day + 86399;
            one.RepeatKind = one.RepeatCount = one.RepeatMonth = one.RepeatDay = 0;
            m_calendar->InsertException(one);
        }
        return;
    }
    if (m_repeatType != 2) m_repeatType = 0;
    h->StartDate = a;
    h->FinishDate = b;
    h->RepeatKind = m_repeatType;
    h->RepeatCount = m_repeatCount > 1 ? m_repeatCount : 0;
    h->RepeatMonth = m_repeatMonth;
    h->RepeatDay = m_repeatCount > 1 ? m_repeatDay : 0;
    if (h->RepeatCount > 0 && h->RepeatKind == 2) {
        // Every year of the repeat must lie inside the range of times.
        TIME::Fields f;
        TIME::Split(a, f);
        if (f.year + h->RepeatCount - 1 > 2099)
            throw Refusal{At(), Format(L"an exception recurs beyond the year 2099")};
        // The copies are kept within the exception's span: it reaches
        // to the last year's day.
        const TimeValue last = TIME::MakeTime(f.year + h->RepeatCount - 1, h->RepeatMonth + 1, std::max(1, h->RepeatDay));
        if (last > 0 && last + 86399 > h->FinishDate) h->FinishDate = last + 86399;
    }
    m_calendar->InsertException(*h);
}

void CCalendarXmlReader::EndCalendar() {
    if (!m_calendar) return;
    CCalendar* c = m_calendar;
    m_calendar = nullptr;
    CCalArray& list = m_doc.Calendars();
    if (!m_calendarSeen) {
        m_calendarSeen = true;
        list.RemoveAllItems(false);
    }
    c->WorkWeek.CalcWorkTimes();
    bool anyWork = false, allListed = true;
    for (int d = 1; d <= 7; ++d) {
        anyWork = anyWork || c->WorkWeek.Days[d].WorkSeconds > 0;
        allListed = allListed && m_dayListed[d];
    }
    // A derived calendar takes the days it leaves out from its base
    // (Complete); the file's base may come later.
    const bool fromBase = !allListed && m_baseUid >= 0 && m_baseUid != m_fileUid && !c->IsDefault;
    if (!anyWork && !fromBase) {
        // Keeps the exceptions, gives every day 24 hours.
        for (int d = 1; d <= 7; ++d) c->WorkWeek.Days[d].SetSingleInterval(0, 86400);
        c->WorkWeek.CalcWorkTimes();
    }
    if (!m_weekdaysSeen) {
        delete c;
        return;
    }
    c->BuildExceptionIndex();
    if (!m_names || m_namedCount != list.GetSize()) m_names.emplace(list);
    c->Name = m_names->Take(c->Name);
    list.Add(c);
    m_namedCount = list.GetSize();
    Read read{c, m_fileUid, fromBase ? m_baseUid : -1, {}};
    std::copy(std::begin(m_dayListed), std::end(m_dayListed), read.listed);
    m_read.push_back(read);
    ++m_calendars;
}

int CCalendarXmlReader::At() const { return Source ? Source->Line() : Line; }

CCalendar* CCalendarXmlReader::ByFileUid(long long uid) const {
    for (const Read& r : m_read) {
        if (r.fileUid == uid && uid >= 0) return r.calendar;
    }
    return nullptr;
}

void CCalendarXmlReader::Complete() {
    for (const Read& r : m_read) {
        if (r.baseUid < 0) continue;
        CCalendar* c = r.calendar;
        CCalendar* base = ByFileUid(r.baseUid);
        for (int d = 1; d <= 7; ++d) {
            if (base && base != c && !r.listed[d]) c->WorkWeek.Days[d] = base->WorkWeek.Days[d];
        }
        c->WorkWeek.CalcWorkTimes();
        bool anyWork = false;
        for (int d = 1; d <= 7; ++d) anyWork = anyWork || c->WorkWeek.Days[d].WorkSeconds > 0;
        if (!anyWork) {
            for (int d = 1; d <= 7; ++d) c->WorkWeek.Days[d].SetSingleInterval(0, 86400);
            c->WorkWeek.CalcWorkTimes();
        }
        c->BuildExceptionIndex();
    }
    // A calendar without a UID of its own was numbered as it came; one that
    // the file numbered later with the same id keeps it, the first moves.
    CCalArray& list = m_doc.Calendars();
    for (const Read& r : m_read) {
        if (r.fileUid >= 1) continue;
        CCalendar* c = r.calendar;
        bool taken = false;
        int32_t highest = 0;
        for (int i = 0; i < list.GetSize(); ++i) {
            CCalendar* o = list.GetCalendar(i);
            highest = std::max(highest, o->Id);
            taken = taken || (o != c && o->Id == c->Id);
        }
        if (!taken) continue;
        c->Id = highest + 1;
        for (int k = 0; k < c->Exceptions.GetSize(); ++k) c->Exceptions[k].SetCalendarPtr(c);
        list.RecalcMaxId();
    }
}

void CCalendarXmlReader::DayText(const std::string& name, std::wstring& value) {
    if (name == "DayType") {
        const long long type = Integer(value);
        if (type == 0) {
            NewException(true);
            m_dayIndex = 0;
        } else if (type == 1) {
            m_dayIndex = 7;
        } else if (type >= 2 && type <= 7) {
            m_dayIndex = static_cast<int>(type - 1);
        }
        return;
    }
    if (m_exception) {
        if (name == "FromTime") {
            m_exceptionFrom = DayTime(value);
            return;
        }
        if (name == "ToTime") {
            // The working times of a working exception day.
            const int32_t to = DayEndTime(value, m_exceptionFrom);
            if (m_exceptionFrom >= 0 && to > m_exceptionFrom && m_exceptionIntervals < 4) {
                m_exception->WorkDay.Start[m_exceptionIntervals] = m_exceptionFrom;
                m_exception->WorkDay.End[m_exceptionIntervals] = to;
                ++m_exceptionIntervals;
            }
            m_exceptionFrom = -1;
            return;
        }
        if (name == "FromDate") {
            TimeValue t = IsoTime(value);
            if (t > 0) t -= t % 86400;
            if (t > 0 && (m_exceptionFinish <= 0 || t <= m_exceptionFinish)) m_exceptionStart = t;
        } else if (name == "ToDate") {
            TimeValue t = IsoTime(value);
            if (t > 0) m_exceptionFinish = t - t % 86400 + 86399;
        } else if (name == "Occurrences") {
            const long long k = Integer(value);
            if (k < 0 || k > kMaxOccurrences)
                throw Refusal{At(), Format(L"an exception recurs %lld times; at most %d are read", k, kMaxOccurrences)};
            m_repeatCount = static_cast<int>(k);
        } else if (name == "Month") {
            m_repeatMonth = static_cast<int>(std::clamp<long long>(Integer(value), 0, 11));
        } else if (name == "MonthDay") {
            m_repeatDay = static_cast<int>(std::clamp<long long>(Integer(value), 0, 31));
        } else if (name == "Type") {
            m_repeatType = static_cast<int>(std::clamp<long long>(Integer(value), 0, 100));
        } else if (name == "Period") {
            m_repeatPeriod = static_cast<int>(std::clamp<long long>(Integer(value), 1, 1000));
        } else if (name == "DaysOfWeek") {
            m_repeatWeekDays = static_cast<int>(std::clamp<long long>(Integer(value), 0, 127));
        } else if (name == "MonthItem") {
            m_repeatItem = static_cast<int>(std::clamp<long long>(Integer(value), 0, 9));
        } else if (name == "MonthPosition") {
            m_repeatPosition = static_cast<int>(std::clamp<long long>(Integer(value), 0, 4));
        } else if (name == "EnteredByOccurrences") {
            m_byOccurrences = Integer(value) != 0 || Trim(value) == L"true";
        } else if (name == "Name") {
            m_exception->Name = value;
        } else if (name == "Fill") {
            if (m_fills) m_exception->Fill.FromString(value);
        }
        return;
    }
    if (name == "FromTime") {
        m_heldFrom = DayTime(value);
    } else if (name == "ToTime") {
        const int32_t to = DayEndTime(value, m_heldFrom);
        if (m_heldFrom >= 0 && to >= 0 && m_intervals < 4) {
            m_day.Start[m_intervals] = m_heldFrom;
            m_day.End[m_intervals] = to;
            ++m_intervals;
        }
        m_heldFrom = -1;
    }
}

void CCalendarXmlReader::CalendarText(const std::string& name, std::wstring& value) {
    CCalendar* c = m_calendar;
    if (Is(name, "IsBaseCalendar")) {
        c->IsDefault = Integer(value) != 0 ? 1 : 0;
        return;
    }
    if (Is(name, "UID")) {
        c->Id = static_cast<int32_t>(std::clamp<long long>(Integer(value), 0, 0x7fffffff));
        m_fileUid = Trim(value).empty() ? -1 : std::clamp<long long>(Integer(value), -1, 0x7fffffff);
        return;
    }
    if (name == "BaseCalendarUID") {
        m_baseUid = Trim(value).empty() ? -1 : std::clamp<long long>(Integer(value), -1, 0x7fffffff);
        return;
    }
    if (name == "Name") {
        c->Name = value;
        return;
    }
}

}  // namespace lumora::projxml

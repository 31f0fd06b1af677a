#include "exchange/CalendarXml.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "document/VexoDoc.h"
#include "model/core/StoredTime.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"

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

bool Is(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

long long Integer(const std::wstring& text) { return LeadingInteger(Trim(text)); }

TimeValue IsoTime(const std::wstring& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const std::string t = ToUtf8(Trim(text));
    const int n = std::sscanf(t.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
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

bool CCalendarXmlReader::Start(const std::string& name) {
    if (Is(name, "Calendar")) {
        delete m_calendar;
        m_calendar = static_cast<CCalendar*>(m_doc.Calendars().NewElement());
        m_calendar->Clear();
        m_weekdaysSeen = false;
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
    m_exceptionFromDayType = fromDayType;
    m_exceptionStart = m_exceptionFinish = 0;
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
            throw Refusal{Line, Format(L"an exception recurs beyond the year 2099")};
        // The copies are kept within the exception's span: it reaches
        // to the last year's day.
        const TimeValue last = TIME::MakeTime(f.year + h->RepeatCount - 1, h->RepeatMonth + 1, std::max(1, h->RepeatDay));
        if (last > 0 && last + 86399 > h->FinishDate) h->FinishDate = last + 86399;
    }
    m_calendar->InsertException(*h);
    m_repeatType = m_repeatCount = m_repeatMonth = m_repeatDay = 0;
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
    bool anyWork = false;
    for (int d = 1; d <= 7; ++d) anyWork = anyWork || c->WorkWeek.Days[d].WorkSeconds > 0;
    if (!anyWork) {
        // Keeps the exceptions, gives every day 24 hours.
        for (int d = 1; d <= 7; ++d) c->WorkWeek.Days[d].SetSingleInterval(0, 86400);
        c->WorkWeek.CalcWorkTimes();
    }
    if (!m_weekdaysSeen) {
        delete c;
        return;
    }
    c->BuildExceptionIndex();
    c->Name = list.MakeUniqueName(c->Name);
    list.Add(c);
    ++m_calendars;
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
                throw Refusal{Line, Format(L"an exception recurs %lld times; at most %d are read", k, kMaxOccurrences)};
            m_repeatCount = static_cast<int>(k);
        } else if (name == "Month") {
            m_repeatMonth = static_cast<int>(std::clamp<long long>(Integer(value), 0, 11));
        } else if (name == "MonthDay") {
            m_repeatDay = static_cast<int>(std::clamp<long long>(Integer(value), 0, 31));
        } else if (name == "Type") {
            m_repeatType = static_cast<int>(std::clamp<long long>(Integer(value), 0, 100));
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
        const int32_t to = DayTime(value);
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
        return;
    }
    if (name == "Name") {
        c->Name = value;
        return;
    }
}

}  // namespace lumora::projxml

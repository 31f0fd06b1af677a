// The calendar elements of the desktop scheduler's project XML, which the
// program's own XML also writes its calendars in: the week, its days and
// intervals, exceptions and their yearly repeats. Shared by both imports.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <strings.h>

#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/calendars/WorkWeek.h"
#include "model/core/Types.h"
#include "model/records/UniqueNames.h"

namespace lumora {
class CVexoDoc;
class CXmlPullReader;
}

namespace lumora::projxml {

inline constexpr int kMaxOccurrences = 1000;

// A refusal of the file, at a line of it.
struct Refusal {
    int line = 0;
    std::wstring reason;
};

// Runs the read inside the document's load-or-keep: a failure puts back
// the document's own image from before. Answers what refused the file,
// nothing when the read went through.
std::optional<Refusal> ReadOrRefuse(CVexoDoc& doc, const std::function<void()>& read);

// A refusal or a note of an import: to the standard output and the log.
void Report(const std::wstring& message);

// The message that lists an import's refused links: the first twenty, then
// their count.
std::wstring RefusedLinksText(const std::vector<std::wstring>& links);

// Element names stay as the file spells them (UTF-8); the names compared
// with are ASCII.
// The lengths first: the reader asks this of every element against a list
// of names, and nearly every name differs in length.
inline bool Is(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), b.size()) == 0;
}
long long Integer(const std::wstring& text);
// "2024-03-01T08:00:00" (the time may be left out); 0 when it does not read.
TimeValue IsoTime(const std::wstring& text);
// "08:00:00", "8:00" or "8": seconds of the day; -1 when it does not read.
int32_t DayTime(const std::wstring& text);
// The end of a working interval that starts at `from`: as DayTime, but an
// end of 00:00:00 after a start is the midnight that ends the day.
int32_t DayEndTime(const std::wstring& text, int32_t from);

// The days of a recurring exception of the project XML (its Type 1 and 3
// to 8; 2 is the model's own yearly repeat): the midnights of the days,
// from `first` on, at most `occurrences` of them when that is above 0 and
// none after `last`. `daysOfWeek` bits 1 Sunday .. 64 Saturday,
// `monthItem` 0 day, 1 weekday, 2 weekend day, 3 Sunday .. 9 Saturday,
// `monthPosition` 0 first .. 3 fourth, 4 last, `month` 0 January.
struct Recurrence {
    int type = 1, period = 1, daysOfWeek = 0, monthItem = 0, monthPosition = 0, month = 0, monthDay = 0;
    int occurrences = 0;
    TimeValue first = 0, last = 0;
};
std::vector<TimeValue> RecurrenceDays(const Recurrence& r, size_t limit);

class CCalendarXmlReader {
public:
    // With `fills`, an exception's "Fill" gives its fill.
    CCalendarXmlReader(CVexoDoc& doc, bool fills) : m_doc(doc), m_fills(fills) {}
    ~CCalendarXmlReader() { delete m_calendar; }
    CCalendarXmlReader(const CCalendarXmlReader&) = delete;
    CCalendarXmlReader& operator=(const CCalendarXmlReader&) = delete;

    // A start or an end of a calendar part: true when it was one.
    bool Start(const std::string& name);
    bool End(const std::string& name);
    // A text: true when a calendar is being read (it takes the text).
    bool Text(const std::string& name, std::wstring& value);
    bool InCalendar() const { return m_calendar != nullptr; }
    // Calendars read; the first replaced the document's.
    int Count() const { return m_calendars; }
    // The calendar that the file names with `uid`; null when none.
    CCalendar* ByFileUid(long long uid) const;
    // After the last calendar: derived calendars take the days they do not
    // list from their base calendar, and calendars of the file's UID 0 (or
    // none) get ids that no other calendar has.
    void Complete();

    // The line of the node being read, for refusals: the reader's, when
    // one is given, else as set.
    int Line = 0;
    const CXmlPullReader* Source = nullptr;
    int At() const;

private:
    void NewException(bool fromDayType);
    void EndException();
    void EndCalendar();
    void DayText(const std::string& name, std::wstring& value);
    void CalendarText(const std::string& name, std::wstring& value);

    CVexoDoc& m_doc;
    bool m_fills;
    CCalendar* m_calendar = nullptr;
    bool m_calendarSeen = false, m_weekdaysSeen = false;
    std::unique_ptr<CWorkWeek> m_week;
    bool m_dayListed[8] = {};
    long long m_fileUid = -1, m_baseUid = -1;
    struct Read {
        CCalendar* calendar;
        long long fileUid, baseUid;
        bool listed[8];
    };
    std::vector<Read> m_read;
    // The list's names read once for the file's calendars, while only
    // they join the list.
    std::optional<CUniqueNames> m_names;
    int m_namedCount = -1;
    bool m_inWeekDay = false;
    int m_dayIndex = 0, m_intervals = 0;
    int32_t m_heldFrom = -1;
    CWorkDay m_day;
    std::unique_ptr<CHoliday> m_exception;
    bool m_exceptionFromDayType = false;
    TimeValue m_exceptionStart = 0, m_exceptionFinish = 0;
    int m_repeatType = 0, m_repeatCount = 0, m_repeatMonth = 0, m_repeatDay = 0;
    int m_repeatPeriod = 1, m_repeatWeekDays = 0, m_repeatItem = 0, m_repeatPosition = 0;
    bool m_byOccurrences = false;
    int m_exceptionIntervals = 0;
    int32_t m_exceptionFrom = -1;
    int m_calendars = 0;
};

}  // namespace lumora::projxml

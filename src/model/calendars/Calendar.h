// Work calendars: a work week and a sorted list of exception days, and the
// work-time arithmetic through which every duration becomes a date.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/records/RecordDocument.h"
#include "model/calendars/Holiday.h"
#include "model/records/Styles.h"
#include "model/core/Types.h"
#include "model/calendars/WorkWeek.h"
#include "model/core/Values.h"

namespace lumora {

class CCalendar : public CCalendarRecord {
    LUMORA_DECLARE_DYNCREATE(CCalendar)
public:
    // The upper bound of the time range: 2100-01-01 00:00.
    static constexpr TimeValue kCap = 4102444800;

    CCalendar();
    ~CCalendar() override;

    // Copies name, week, styles, the default mark and the exceptions, not the
    // outline part.
    void CopyFrom(const CCalendar& other);
    void CopyExceptions(const CCalendar& other);

    int GetExceptionCount() const { return Exceptions.GetSize(); }
    // An index outside the list raises CInvalidArgException.
    CHoliday& GetException(int i) { return Exceptions.GetAt(i); }
    const CHoliday& GetException(int i) const { return Exceptions.GetAt(i); }
    // Index of the exception that covers t, -1 if none: a binary search when
    // `from` is 0, else a scan upwards from `from`.
    int FindException(TimeValue t, int from = 0) const;
    bool IsWorkingTime(TimeValue t) const;
    bool IsFreeDay(TimeValue t) const;
    // No exceptions, every day 24 hours.
    void Clear();

    // --- The exception list ---
    void InsertException(const CHoliday& e);
    void AddException(TimeValue a, TimeValue b, const std::wstring& name);
    void AddDefaultException(TimeValue a, TimeValue b);
    void AddWorkingException(TimeValue a, TimeValue b, const std::wstring& name);
    void AddTimedException(TimeValue a, TimeValue b, const std::wstring& name);
    // AddTimedException of each span in turn, as one change: the list ends
    // as those calls leave it, in time that grows with the spans and not
    // with their square.
    struct TimedSpan {
        TimeValue From = 0, To = 0;
        std::wstring Name;
    };
    void AddTimedExceptions(const std::vector<TimedSpan>& spans);
    // Month 1..12; the second date is used when none of its parts is -1.
    // Leaves the list unsorted: only between setting and clearing Generating.
    void AddDatedHoliday(int y, int m, int d, const std::wstring& name, int y2 = -1, int m2 = -1, int d2 = -1);
    // Appends without checks and leaves the list unsorted, like
    // AddDatedHoliday.
    void AddHolidayFromText(const std::wstring& date, const std::wstring& name, int days);
    // The public holidays of Finland for 2020 to 2030 as days without work,
    // sorted once at the end.
    void AddFinnishHolidays();
    // One exception per event of an iCalendar file: its days work from the
    // start's to the end's time of day, or not at all for an all-day event.
    // Events outside the time range or that cannot be read are left out and
    // the message host is told of them. A file that cannot be read, holds
    // no event that can be read or takes longer than ImportSeconds adds
    // nothing; the host is told why and the answer is false.
    bool ImportICalendar(const std::wstring& path);
    static double ImportSeconds;
    bool RemoveException(const CHoliday& e);
    void RemoveExceptionDays(TimeValue a, TimeValue b);
    // Exception finishes to 23:59:59, the list sorted by start, the days
    // recomputed; nothing while Generating is set.
    void BuildExceptionIndex();
    void RecalcWorkTimes();
    // An exception's dates or intervals changed in place.
    void OnExceptionChanged();

    // --- Work-time arithmetic ---
    // The time at which `seconds` of work that begin at `start` are done.
    TimeValue& AddWorkTime(TimeValue& result, TimeValue start, int64_t seconds) const;
    // The time at which `seconds` of work must begin to be done at `finish`.
    TimeValue& SubtractWorkTime(TimeValue& result, TimeValue finish, int64_t seconds) const;
    // Working seconds between two times, negative when `from` is later.
    int64_t& GetWorkTime(int64_t& result, TimeValue from, TimeValue to) const;
    TimeValue& GetNextWorkStart(TimeValue& result, TimeValue& time, bool skipExceptions, bool toWorkStart) const;
    TimeValue& GetWorkEnd(TimeValue& result, TimeValue& time, bool useExceptions, bool usePattern) const;

    TimeValue AddWorkTime(TimeValue start, int64_t seconds) const {
        TimeValue r;
        return AddWorkTime(r, start, seconds);
    }
    TimeValue SubtractWorkTime(TimeValue finish, int64_t seconds) const {
        TimeValue r;
        return SubtractWorkTime(r, finish, seconds);
    }
    int64_t GetWorkTime(TimeValue from, TimeValue to) const {
        int64_t r;
        return GetWorkTime(r, from, to);
    }
    int64_t WorkTimeBetween(TimeValue from, TimeValue to) const override { return GetWorkTime(from, to); }

    // The same three operations by the plain walk over every day. The
    // operations above skip runs of whole days arithmetically and must agree
    // with these exactly.
    TimeValue AddWorkTimeByDays(TimeValue start, int64_t seconds) const;
    TimeValue SubtractWorkTimeByDays(TimeValue finish, int64_t seconds) const;
    int64_t GetWorkTimeByDays(TimeValue from, TimeValue to) const;

    // The week's working seconds, and those of its average working day.
    int64_t WeekWorkSeconds() const override { return WorkWeek.Days[0].WorkSeconds; }
    int64_t DayWorkSeconds() const override {
        const int64_t days = WorkWeek.WorkDayCount;
        return days > 0 ? WorkWeek.Days[0].WorkSeconds / days : 0;
    }

    // --- Model-object slots ---
    void Serialize(CVexoArchive& ar) override;
    bool IsFieldEditable(int field) override;
    int GetTypeCode(std::wstring* name = nullptr) override;
    void GetStyleOf(int field, CDrawing& style) override;
    TimeValue GetDateValue(int field, TimeValue* out = nullptr) override;
    double GetFieldValue(int field, double* out = nullptr) override;
    int GetFieldText(int field, std::wstring& text) override;
    void SetStyleOf(int field, const CDrawing& style) override;
    bool SetFieldText(int field, std::wstring& text) override;
    CText* GetTextStyle() override { return &Text; }
    const wchar_t* GetXmlName() override { return L"Calendar"; }
    bool SetStyleFromText(const std::wstring& text, int field) override;
    // The children of the calendar element of project XML; `writer` is an
    // IXmlWriter.
    bool WriteMSPDI(void* writer, int number) override;

    // --- Members, in stored order (the name first: CCalendarRecord) ---
    CHolidayArray Exceptions;
    CWorkWeek WorkWeek;
    CFill Fill;
    CText Text{11.0f, L"Arial"};
    uint8_t IsDefault = 0;
    uint8_t Generating = 0;
    // Run-time only, never stored or copied: the calendar's number at the
    // ERP service as text, by which the service's tasks name their calendar,
    // and the id by which an export names a calendar the service has not
    // numbered yet.
    std::wstring ServiceKey;
    std::wstring PhantomId;

private:
    // The exceptions as the arithmetic reads them, rebuilt whenever the list
    // changes. Days are day indexes (time / 86,400); the work before and
    // through an exception counts from day 0 by the week as it was when the
    // tables were built.
    struct ExceptionKey {
        int64_t FirstDay;
        int64_t LastDay;
        int64_t Work;  // working seconds of one of its days
        int64_t WorkBefore;
        int64_t WorkThrough;
        const CWorkDay* Day;
    };
    // An exception of this calendar over the days of a..b, with the
    // exception fill and the calendar's font.
    void InitException(CHoliday& h, TimeValue a, TimeValue b, const std::wstring& name);
    // The exception of AddTimedException, before it is inserted.
    void InitTimedException(CHoliday& h, TimeValue a, TimeValue b, const std::wstring& name);
    void RefreshLookup();
    // Whether every day has one pattern whichever search finds it: the
    // tables are up to date and the exceptions are whole days, sorted and
    // not overlapping.
    bool CanSkipDays() const { return m_lookupVersion == Exceptions.Version() && m_listRegular; }
    // The first exception whose last day is at or after `day`: a look-up in
    // m_keyFrom inside the span of the exception days, else a search.
    int FirstKeyEndingFrom(int64_t day) const {
        const int64_t at = day - m_keyFromDay;
        if (m_keyFromOn) {
            if (at < 0) return 0;
            if (at < static_cast<int64_t>(m_keyFrom.size())) return m_keyFrom[static_cast<size_t>(at)];
            return static_cast<int>(m_keys.size());
        }
        return SearchKeyEndingFrom(day);
    }
    int SearchKeyEndingFrom(int64_t day) const;
    int KeyCovering(int64_t day) const;
    const CWorkDay& DayPattern(int64_t day) const;
    // Whether the week's day totals are still those the tables were built
    // with (m_week).
    bool WeekIsCurrent() const;
    // Working seconds of the whole days from day 0 to `day`.
    int64_t WorkBefore(int64_t day) const;
    // Working seconds of the whole days [d0, d1).
    int64_t WholeDays(int64_t d0, int64_t d1) const;
    // The first day from `day` on in which `seconds` of whole-day work run
    // out; `seconds` becomes what is left for that day. False when it lies
    // at or after the cap.
    bool AdvanceDays(int64_t& day, int64_t& seconds) const;
    // The last day before `day` in which `seconds` of work counted backwards
    // run out; false when that is before 1970.
    bool RetreatDays(int64_t& day, int64_t& seconds) const;
    bool PatternIsRegular() const;
    // The three operations; skipDays allows the arithmetic skip over runs of
    // whole days where it gives the walk's result.
    TimeValue AddImpl(TimeValue start, int64_t seconds, bool skipDays) const;
    TimeValue SubtractImpl(TimeValue finish, int64_t seconds, bool skipDays) const;
    int64_t WorkTimeImpl(TimeValue from, TimeValue to, bool skipDays) const;

    std::vector<ExceptionKey> m_keys;
    // For a regular list, FirstKeyEndingFrom of each day from m_keyFromDay
    // (the day after the first exception's last day) through the last
    // exception's last day; off when the span is too long for a table.
    std::vector<int32_t> m_keyFrom;
    int64_t m_keyFromDay = 0;
    bool m_keyFromOn = false;
    WeekSums m_week{WorkWeek.Days};
    uint64_t m_lookupVersion = 0;
    bool m_listRegular = false;
    bool m_daysRegular = false;

    static std::atomic<int> s_created;
};

// The document's calendars; the first one marked IsDefault is the
// document's default calendar.
class CCalArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CCalArray)
public:
    static constexpr int kFieldCount = 21;

    CCalArray();
    CBaseData* NewElement() override;
    CCalendar* GetCalendar(int index) const { return static_cast<CCalendar*>(GetAt(index)); }

    // The list record: count, field records, calendar records.
    void SerializeAll(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override;
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetTypeCode() override { return DataType::Calendar; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"Calendar"; }

    // An empty list gets the application's calendars, else one default
    // calendar.
    void EnsureDefault();
    // Appends a copy of every calendar of the other list, names made unique.
    void CopyFrom(const CCalArray& other);
    // Deletes every calendar that is not the default.
    void RemoveNonDefault();
    // The calendar marked as default, or null.
    CCalendar* GetDefault() const;
    // Gives the calendars the ids that a reader of the list gives them (1, 2,
    // 3, ... in list order) and answers the changed ids (old -> new); the
    // document renumbers the references with them before it is stored.
    std::vector<std::pair<int32_t, int32_t>> CompactIds();

    // The application-wide calendar list that EnsureDefault copies (not
    // owned; null when the application holds none).
    static void SetApplicationCalendars(CCalArray* list);
    static CCalArray* ApplicationCalendars();

    // Called after calendars were destroyed: records elsewhere cache
    // calendar pointers, and the owner of the list drops them there.
    void SetOnRemoved(std::function<void()> hook) { m_onRemoved = std::move(hook); }
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    void RemoveAllItems(bool update) override;
    int RemoveAll() override;

private:
    void Removed() {
        if (m_onRemoved) m_onRemoved();
    }
    std::function<void()> m_onRemoved;
};

}  // namespace lumora

// Work weeks: the seven weekday patterns of a calendar, and the named days
// and weeks of week tasks and settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records/BaseData.h"
#include "model/core/Types.h"
#include "model/core/WorkDay.h"
#include "platform/Object.h"

namespace lumora {

class CVexoArchive;

// A work week: entry 0 of Days is the week summary (its WorkSeconds is the
// week's working seconds), entries 1..7 are Monday..Sunday.
class CWorkWeek : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CWorkWeek)
public:
    // Monday to Friday 08:00-16:00: 40 hours on 5 days.
    CWorkWeek();
    CWorkWeek(const CWorkWeek& other);
    // Copies the eight days, not the model-object part, then CalcWorkTimes.
    CWorkWeek& operator=(const CWorkWeek& other);

    void Serialize(CVexoArchive& ar) override;

    void CalcWorkTimes();
    // The pattern day of a time.
    const CWorkDay& GetDay(TimeValue t) const { return Days[WeekdayOf(t) + 1]; }
    CWorkDay& GetDay(TimeValue t) { return Days[WeekdayOf(t) + 1]; }
    // Working seconds between two times by the week alone; 0 when `to` is
    // not later than `from`.
    int64_t& GetWorkTime(int64_t& result, TimeValue from, TimeValue to) const;
    int64_t GetWorkTime(TimeValue from, TimeValue to) const {
        int64_t r;
        return GetWorkTime(r, from, to);
    }
    // The texts of Monday..Sunday joined by ":".
    void FormatText(std::wstring& text) const;
    // Changes the week only when the text has exactly seven parts.
    void ParseText(const std::wstring& text);

    CWorkDay Days[8];
    int32_t WorkDayCount = 0;
};

// A named day and a named week, as week tasks and settings keep them.
class WorkDayData : public CObject {
    LUMORA_DECLARE_DYNCREATE(WorkDayData)
public:
    virtual void Serialize(CVexoArchive& ar);
    std::wstring Name;
    CWorkDay Day;
};

class WorkWeekData : public CObject {
    LUMORA_DECLARE_DYNCREATE(WorkWeekData)
public:
    WorkWeekData() = default;
    WorkWeekData(const WorkWeekData& other) : CObject(), Name(other.Name), Week(other.Week) {}
    WorkWeekData& operator=(const WorkWeekData& other) {
        Name = other.Name;
        Week = other.Week;
        return *this;
    }
    virtual void Serialize(CVexoArchive& ar);
    std::wstring Name;
    CWorkWeek Week;
};

}  // namespace lumora

// Value objects: numbers, money amounts, durations and date formats. Every
// field of the model is shown and read through them, so that the decimal
// mark, the digit grouping, the hiding of zeros, the time units and the
// machine-readable file forms are the same everywhere.
//
// Nothing here reads the process locale. The decimal mark that the language
// writes (LanguageDecimalMark) and the user's separators and currency symbol
// (Globals.h) are process-wide settings applied explicitly.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "model/core/Types.h"

namespace lumora {

class CArchive;

// The options that value texts follow. The program's options object holds
// them and makes them the current ones (SetValueOptions).
struct CValueOptions {
    bool HideZeroValues = false;        // option field 47
    bool AppendCurrencySymbol = false;  // option field 69
    bool AppendUnitNames = true;
};
// The current options; the defaults while none are set.
const CValueOptions& ValueOptions();
// Not owned; null returns to the defaults.
void SetValueOptions(const CValueOptions* options);

// What a duration reads of its calendar: the working seconds of its week and
// of its average working day (the week's divided by its working days, 0 for a
// week without any). The model's calendars provide them.
class IWorkLengths {
public:
    virtual int64_t WeekWorkSeconds() const = 0;
    virtual int64_t DayWorkSeconds() const = 0;

protected:
    ~IWorkLengths() = default;
};

// A number. The "no value" mark is never kept by SetValue or by a copy.
// The value classes are plain values of eight bytes without a virtual
// table: a task holds about a hundred of them.
class CNumber {
public:
    CNumber() = default;
    CNumber(double value) : Value(value) {}
    CNumber(const CNumber& other) : Value(ValueOrZero(other.Value)) {}
    CNumber& operator=(const CNumber& other) {
        Value = ValueOrZero(other.Value);
        return *this;
    }

    double GetValue() const { return Value; }
    void SetValue(double value) { Value = ValueOrZero(value); }
    std::wstring& Format(std::wstring& text, int decimals) const;
    // As Format, with digit grouping as given instead of the option's, and
    // with showZero a zero written even where the options hide zero values
    // (the options are shared by every thread and must not be switched for
    // one text).
    std::wstring& Format(std::wstring& text, int decimals, bool grouping, bool showZero = false) const;
    std::wstring& FormatPercent(std::wstring& text, int decimals, bool allowOutOfRange) const;
    // Reads a typed number; "*", "+", "--" and "/" in front apply that
    // operation to the current value. Stores and answers the result.
    double Parse(const std::wstring& text);

    // The archive form: 8 bytes, a little-endian IEEE double; a NaN read is
    // stored as 0. (Friends found only for numbers, so that plain doubles
    // keep the archive's own operators.)
    template <class Ar, class = std::enable_if_t<std::is_base_of_v<CArchive, Ar>>>
    friend Ar& operator<<(Ar& ar, const CNumber& number) {
        WriteNumber(ar, number);
        return ar;
    }
    template <class Ar, class = std::enable_if_t<std::is_base_of_v<CArchive, Ar>>>
    friend Ar& operator>>(Ar& ar, CNumber& number) {
        ReadNumber(ar, number);
        return ar;
    }
    static void WriteNumber(CArchive& ar, const CNumber& number);
    static void ReadNumber(CArchive& ar, CNumber& number);

    double Value = 0.0;
};

inline double operator-(const CNumber& a, const CNumber& b) { return a.Value - b.Value; }


// A money amount.
class CCurrency {
public:
    CCurrency() = default;
    CCurrency(double value) : Value(value) {}

    // symbol: appended when the options ask for currency symbols; null for
    // none.
    std::wstring& Format(std::wstring& text, int decimals, const std::wstring* symbol = nullptr) const;
    double Parse(const std::wstring& text);

    double Value = 0.0;
};

// Duration units.
namespace DurationUnit {
enum : int { Default = 0, Second = 1, Minute = 2, Hour = 3, Day = 4, Week = 5, Month = 6, Year = 7, PlainHours = 8 };
}

// A duration in seconds. Built from a time value, a number or another
// period it is at most 2,147,483,647; negative durations pass unchanged.
class CPeriod {
public:
    CPeriod() = default;
    CPeriod(int seconds) : Seconds(seconds) {}
    CPeriod(int64_t seconds) : Seconds(CapDuration(seconds)) {}
    CPeriod(long long seconds) : CPeriod(static_cast<int64_t>(seconds)) {}
    CPeriod(double seconds);
    CPeriod(const CPeriod& other) : Seconds(CapDuration(other.Seconds)) {}
    CPeriod& operator=(const CPeriod& other) {
        Seconds = CapDuration(other.Seconds);
        return *this;
    }

    // The duration in a unit, with the unit's name unless switched off;
    // forceShow shows a zero duration even when zeros are hidden. A negative
    // duration shows as 0 except in the day units.
    std::wstring& Format(std::wstring& text, int decimals, int unit, const IWorkLengths* calendar, bool forceShow = false) const;
    // As Format, but keeps the sign in every unit and has no forceShow.
    std::wstring& FormatIn(std::wstring& text, int decimals, int unit, const IWorkLengths* calendar) const;
    // "PT%dH%dM%dS".
    std::wstring& FormatIso(std::wstring& text) const;
    // Reads a typed duration: a number with an optional unit name; "*", "/",
    // "+" and "-" in front apply that operation to the current duration. The
    // unit found is written back into `unit`. A result above 288,000,000
    // seconds gives overflowValue. Stores and answers the seconds.
    int64_t Parse(int64_t& result, const std::wstring& text, int& unit, const IWorkLengths* calendar, int64_t overflowValue,
                  int defaultUnit);
    int64_t ParseIso(int64_t& result, const std::wstring& text);
    double GetSecondsAsDouble() const { return static_cast<double>(Seconds); }
    // The share of `part` seconds in this duration, 0 .. 1.
    double Ratio(int64_t part) const;

    // The seconds one unit counts when formatting (Format divides by it) and
    // when parsing (Parse multiplies by it; dayLength is the day of the
    // no-calendar case, 28,800 or 86,400).
    static double FormatDivisor(int unit, const IWorkLengths* calendar);
    static double ParseFactor(int unit, const IWorkLengths* calendar, double dayLength);
    // The name of a unit from the language resources (units outside 1 .. 8
    // show the day's name).
    static std::wstring UnitName(int unit);

    int64_t Seconds = 0;
};

// A date display format: a row of the format table with a separator, an
// optional weekday and an optional time.
class CDateFmt {
public:
    CDateFmt() = default;
    virtual ~CDateFmt() = default;

    // Builds the pattern into text and Pattern; a combination outside the
    // tables leaves both unchanged.
    void Build(std::wstring& text, int formatIndex, int separator, int weekdayPosition, int timePart);
    // Stores or loads FormatIndex, Pattern, Separator, WeekdayPosition and
    // TimePart. Archive errors reach the caller.
    virtual void Serialize(CArchive& ar);

    static constexpr int kFormats = 18;
    static const wchar_t* const kPatterns[16];
    static const wchar_t kSeparators[8];

    int32_t FormatIndex = 0;
    std::wstring Pattern;
    int32_t Separator = 0;
    int32_t WeekdayPosition = 0;  // 0 none, 1 before the date, 2 after it
    int32_t TimePart = 0;         // 0 none, 1 hour, 2 hour and minute, 3 with seconds
};

// Working seconds of a calendar's day and week, as durations count them: the
// week's working seconds, and those divided by its working days (0 when the
// week has no working day).
int64_t CalendarWeekSeconds(const IWorkLengths* calendar);
int64_t CalendarDayLength(const IWorkLengths* calendar);

}  // namespace lumora

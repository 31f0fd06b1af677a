#include "model/records/PeriodList.h"

#include "model/core/Time.h"

namespace lumora {

namespace {

constexpr TimeValue kDay = 86400;

struct UnitRule {
    TimeValue (*start)(TimeValue);  // the period that holds a time
    TimeValue (*finish)(TimeValue);  // the last second of the period that starts there
    TimeValue (*next)(TimeValue);    // the start of the following period
    TimeValue margin;                // added to the end of the range
};

TimeValue EndOfYearAt(TimeValue s) { return TIME::EndOfYear(s); }
TimeValue EndOfHalfYearAt(TimeValue s) { return TIME::EndOfHalfYear(s); }
TimeValue EndOfQuarterAt(TimeValue s) { return TIME::EndOfQuarter(s); }
TimeValue EndOfFourMonthsAt(TimeValue s) { return TIME::EndOfFourMonths(s); }
TimeValue EndOfTwoMonthsAt(TimeValue s) { return TIME::EndOfTwoMonths(s); }
TimeValue EndOfMonthAt(TimeValue s) { return TIME::EndOfMonth(s); }
TimeValue WeeksEnd(TimeValue s, int weeks) { return s + weeks * 7 * kDay - 1; }

const UnitRule* RuleOf(int unit) {
    static const UnitRule year{TIME::StartOfYear, EndOfYearAt, [](TimeValue s) { return TIME::StartOfYear(s + 368 * kDay); },
                               368 * kDay};
    static const UnitRule halfYear{TIME::StartOfHalfYear, EndOfHalfYearAt,
                                   [](TimeValue s) { return TIME::StartOfQuarter(s + 184 * kDay); }, 184 * kDay};
    static const UnitRule quarter{TIME::StartOfQuarter, EndOfQuarterAt,
                                  [](TimeValue s) { return TIME::StartOfQuarter(s + 95 * kDay); }, 95 * kDay};
    static const UnitRule fourMonths{TIME::StartOfFourMonths, EndOfFourMonthsAt,
                                     [](TimeValue s) { return TIME::StartOfMonth(s + 124 * kDay); }, 124 * kDay};
    static const UnitRule twoMonths{TIME::StartOfTwoMonths, EndOfTwoMonthsAt,
                                    [](TimeValue s) { return TIME::StartOfMonth(s + 63 * kDay); }, 63 * kDay};
    static const UnitRule month{TIME::StartOfMonth, EndOfMonthAt,
                                [](TimeValue s) { return TIME::StartOfMonth(s + 35 * kDay); }, 35 * kDay};
    static const UnitRule twoWeeks{TIME::StartOfTwoWeeks, [](TimeValue s) { return WeeksEnd(s, 2); },
                                   [](TimeValue s) {
                                       const TimeValue w = TIME::StartOfWeek(s + 14 * kDay + 1);
                                       return TIME::GetWeekNumber(w) % 2 == 0 ? w - 7 * kDay : w;
                                   },
                                   14 * kDay};
    static const UnitRule week{TIME::StartOfWeek, [](TimeValue s) { return WeeksEnd(s, 1); },
                               [](TimeValue s) { return TIME::StartOfWeek(s + 7 * kDay + 1); }, 7 * kDay};
    static const UnitRule day{TIME::DayStart, [](TimeValue s) { return s + kDay - 1; },
                              [](TimeValue s) { return s + kDay; }, 0};
    static const UnitRule hour{[](TimeValue t) { return t - ((t % 3600) + 3600) % 3600; },
                               [](TimeValue s) { return s + 3599; }, [](TimeValue s) { return s + 3600; }, 0};
    switch (unit) {
        case PeriodUnit::Year: return &year;
        case PeriodUnit::HalfYear: return &halfYear;
        case PeriodUnit::Quarter: return &quarter;
        case PeriodUnit::FourMonths: return &fourMonths;
        case PeriodUnit::TwoMonths: return &twoMonths;
        case PeriodUnit::Month: return &month;
        case PeriodUnit::TwoWeeks: return &twoWeeks;
        case PeriodUnit::Week: return &week;
        case PeriodUnit::Day: return &day;
        case PeriodUnit::Hour: return &hour;
        default: return nullptr;
    }
}

}  // namespace

void BuildPeriodList(PeriodList& out, int unit, TimeValue from, TimeValue to) {
    out.clear();
    const UnitRule* rule = RuleOf(unit);
    if (!rule || from < 0) return;
    const bool dayBased = unit == PeriodUnit::Day || unit == PeriodUnit::Hour;
    const TimeValue limit = dayBased ? TIME::DayStart(to) + kDay : to + rule->margin;
    TimeValue s = rule->start(from);
    while (s <= limit) {
        auto period = std::make_unique<CTimeValue>();
        period->Start = s;
        period->Finish = rule->finish(s);
        out.push_back(std::move(period));
        const TimeValue next = rule->next(s);
        // A step that does not move on would never end.
        if (next <= s) break;
        s = next;
    }
}

}  // namespace lumora

// The functions of the formula language. A call's value is always a number:
// a date becomes its time value, a text 0. Unless a function reads its
// argument's reference itself, the argument is evaluated as a formula of its
// own (its errors make it 0) and the function applies to that number x.
#include <cmath>
#include <random>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/calendars/Calendar.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/schedule/fields/FormulaEvaluator.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "platform/Text.h"

namespace lumora::formula {

namespace {

// 180 / 3.1415926, the factor between degrees and radians of the language.
constexpr double kDegrees = 57.295780490442965;
constexpr double kNoCalendarDay = 28800.0;

// A time value from a number; outside the calendar's range the formula has
// no meaning.
TimeValue ToTime(double x) {
    const double t = std::trunc(x);
    if (!(t >= 0 && t < static_cast<double>(TIME::kDayTableSize) * 86400.0))
        throw CFormulaException(FormulaError::Syntax, true);
    return static_cast<TimeValue>(t);
}

int ToYear(double x) {
    const double y = std::trunc(x);
    if (!(y >= 1970 && y <= 2100)) throw CFormulaException(FormulaError::Syntax, true);
    return static_cast<int>(y);
}

double DayLength(const CCalendar* calendar) {
    return calendar ? static_cast<double>(CalendarDayLength(calendar)) : kNoCalendarDay;
}

int RandomUpTo32767() {
    thread_local std::minstd_rand engine{12345u};
    return static_cast<int>(engine() % 32768u);
}

bool IsDateField(CBaseArray* collection, int field) {
    if (!collection || field < 1 || field >= collection->GetFieldCount()) return false;
    try {
        return (*collection->GetFieldBits(field) & FieldBit::Date) != 0;
    } catch (const CInvalidArgException&) {
        return false;
    }
}

}  // namespace

double Evaluator::Call(const Node& call) {
    auto x = [&]() { return call.children.empty() ? 0.0 : Argument(call.children[0]); };
    double v = 0;
    switch (call.fn) {
        case Fn::Identity:
        case Fn::Str: v = x(); break;
        case Fn::Sin: v = std::sin(x() / kDegrees); break;
        case Fn::Cos: v = std::cos(x() / kDegrees); break;
        case Fn::Tan: v = std::tan(x() / kDegrees); break;
        case Fn::Asin: v = std::asin(x()) * kDegrees; break;
        case Fn::Acos: v = std::acos(x()) * kDegrees; break;
        case Fn::Atan: v = std::atan(x()) * kDegrees; break;
        case Fn::Sqrt: v = std::sqrt(x()); break;
        case Fn::Sqr: {
            const double a = x();
            v = a * a;
            break;
        }
        case Fn::Log: v = std::log10(x()); break;
        case Fn::Ln: v = std::log(x()); break;
        case Fn::Floor: v = std::floor(x()); break;
        case Fn::Ceil: v = std::ceil(x()); break;
        case Fn::Fabs: v = std::fabs(x()); break;
        // std::round takes an exact half away from zero.
        case Fn::Round: v = std::round(x()); break;

        case Fn::DayNumber: {
            TIME::Fields f;
            TIME::Split(ToTime(x()), f);
            v = f.mday;
            break;
        }
        case Fn::WeekNumber: v = TIME::GetWeekNumber(ToTime(x())); break;
        case Fn::MonthNumber: v = TIME::GetMonth(ToTime(x())) + 1; break;
        case Fn::YearNumber: v = TIME::GetYear(ToTime(x())); break;
        case Fn::StartOfDay: v = static_cast<double>(TIME::DayStart(ToTime(x()))); break;
        case Fn::EndOfDay: v = static_cast<double>(TIME::DayStart(ToTime(x())) + 86399); break;
        case Fn::StartOfWeek: v = static_cast<double>(TIME::StartOfWeek(ToTime(x()))); break;
        case Fn::EndOfWeek: v = static_cast<double>(TIME::StartOfWeek(ToTime(x())) + 604799); break;
        case Fn::StartOfMonth: v = static_cast<double>(TIME::StartOfMonth(ToTime(x()))); break;
        case Fn::EndOfMonth: {
            const TimeValue t = ToTime(x());
            v = static_cast<double>(TIME::EndOfMonthOf(TIME::GetYear(t), TIME::GetMonth(t) + 1));
            break;
        }
        case Fn::StartOfQuarter: v = static_cast<double>(TIME::StartOfQuarter(ToTime(x()))); break;
        case Fn::EndOfQuarter: v = static_cast<double>(TIME::EndOfQuarter(ToTime(x()))); break;
        case Fn::StartOfYear: v = static_cast<double>(TIME::MakeTime(ToYear(x()), 1, 1)); break;
        case Fn::EndOfYear: v = static_cast<double>(TIME::MakeTime(ToYear(x()), 12, 31, 23, 59, 59)); break;

        case Fn::ToMonths: v = x() / 2592000.0; break;
        case Fn::ToWeeks: v = x() / 604800.0; break;
        case Fn::ToDays: v = x() / 86400.0; break;
        case Fn::ToHours: v = x() / 3600.0; break;
        case Fn::ToMinutes: v = x() / 60.0; break;
        case Fn::ToCalMonths: {
            const double a = x();
            v = a / (21.5 * DayLength(m_object ? m_object->GetCalendar() : nullptr));
            break;
        }
        case Fn::ToCalWeeks: {
            const double a = x();
            v = a / static_cast<double>(CalendarWeekSeconds(m_object ? m_object->GetCalendar() : nullptr));
            break;
        }
        case Fn::ToCalDays: {
            const double a = x();
            v = a / DayLength(m_object ? m_object->GetCalendar() : nullptr);
            break;
        }
        case Fn::Weeks: v = x() * 604800.0; break;
        case Fn::Days: v = x() * 86400.0; break;
        case Fn::Hours: v = x() * 3600.0; break;
        case Fn::Minutes: v = x() * 60.0; break;
        case Fn::CalWeeks:
        case Fn::CalDays: {
            const double a = x();
            const CCalendar* calendar = m_object ? m_object->GetCalendar() : nullptr;
            const int unit = call.fn == Fn::CalWeeks ? DurationUnit::Week : DurationUnit::Day;
            v = a * CPeriod::ParseFactor(unit, calendar, kNoCalendarDay);
            m_workTime = true;
            break;
        }
        case Fn::CalHours:
            v = x() * 3600.0;
            m_workTime = true;
            break;
        case Fn::CalMinutes:
            v = x() * 60.0;
            m_workTime = true;
            break;
        case Fn::IsNotNull: v = x() != 0 ? 1 : 0; break;
        case Fn::IsNull: v = x() == 0 ? 1 : 0; break;
        case Fn::Rand: {
            const double a = x();
            v = RandomUpTo32767() * a / 32767.0;
            break;
        }

        case Fn::Dur:
        case Fn::DurInDays:
        case Fn::DurFromTimeNow:
        case Fn::DurFromProjStart:
        case Fn::DurFromProjEnd:
        case Fn::DurFromStart:
        case Fn::DurFromEnd:
        case Fn::DurFromTimeNowInDays:
        case Fn::DurFromProjStartInDays:
        case Fn::DurFromProjEndInDays:
        case Fn::DurFromStartInDays:
        case Fn::DurFromEndInDays: v = WorkDuration(call); break;

        case Fn::NoPeriod: {
            const TimeValue s = m_spanStart, e = m_spanEnd;
            m_spanStart = m_spanEnd = 0;
            try {
                v = x();
            } catch (...) {
                m_spanStart = s;
                m_spanEnd = e;
                throw;
            }
            m_spanStart = s;
            m_spanEnd = e;
            break;
        }
        case Fn::Max:
        case Fn::Min:
        case Fn::Average:
        case Fn::Sum:
        case Fn::Count: v = Aggregate(call); break;
        case Fn::SubCount: {
            const double level = std::trunc(x());
            auto* item = dynamic_cast<CBaseHier*>(m_object);
            if (!item || !item->HasChildren()) break;
            const int cap = m_collection ? m_collection->GetSize() + 1 : 1 << 24;
            int seen = 0;
            for (CBaseHier* h = item->FirstChild; h && h->IsWithin(item) && seen < cap; h = h->GetNextInOutline(), ++seen)
                if (h != item && static_cast<double>(h->Level) == item->Level + level) v += 1;
            break;
        }
        case Fn::ToNumber:
        case Fn::ToSeconds: {
            if (ToLower(ArgumentText(call)) == L"[system.now]") {
                v = static_cast<double>(TIME::Now());
                break;
            }
            const int32_t n = call.children.empty() ? -1 : FirstReference(call.children[0]);
            const bool toSeconds = call.fn == Fn::ToSeconds;
            if (n >= 1 && n <= 999 && m_collection && m_object && n < m_collection->GetFieldCount()) {
                if (toSeconds || IsDateField(m_collection, n)) v = static_cast<double>(m_object->GetDateValue(n));
                else v = m_object->GetFieldValue(n);
            } else if (n >= 1001 && n <= 1999 && m_object && m_object->pArray && m_object->Proj()) {
                CProject* project = m_object->Proj();
                CBaseArray* list = project->GetFieldArray();
                if (IsDateField(list, n - 1000)) v = static_cast<double>(project->GetDateValue(n - 1000));
                else v = toSeconds ? x() : project->GetFieldValue(n - 1000);
            } else {
                v = x();
            }
            break;
        }
        case Fn::Year:
        case Fn::Month:
        case Fn::Week:
        case Fn::Day:
        case Fn::Hour: v = FieldDatePart(call); break;
        case Fn::Seconds: {
            std::wstring arg = ArgumentText(call);
            ReplaceAll(arg, L"[", L"");
            ReplaceAll(arg, L"]", L"");
            const long long n = LeadingInteger(arg);
            if (!m_collection || !m_object || n < 1 || n >= m_collection->GetFieldCount()) break;
            const int field = static_cast<int>(n);
            if (IsDateField(m_collection, field)) {
                v = static_cast<double>(m_object->GetDateValue(field));
            } else {
                // Durations are read in seconds whatever the object's unit.
                const int32_t unit = m_object->DurationUnit;
                m_object->DurationUnit = DurationUnit::Second;
                try {
                    v = m_object->GetFieldValue(field);
                } catch (...) {
                    m_object->DurationUnit = unit;
                    throw;
                }
                m_object->DurationUnit = unit;
            }
            break;
        }
    }
    CheckFinite(v);
    return v;
}

double Evaluator::WorkDuration(const Node& call) {
    // Every dur function ends work-time arithmetic for the formula.
    m_workTime = false;
    CCalendar* calendar = m_object ? m_object->GetCalendar() : nullptr;
    auto span = [&](double from, double to) {
        const TimeValue a = static_cast<TimeValue>(std::trunc(from));
        const TimeValue b = static_cast<TimeValue>(std::trunc(to));
        return static_cast<double>(calendar ? calendar->GetWorkTime(a, b) : b - a);
    };
    auto x = [&]() { return call.children.empty() ? 0.0 : Argument(call.children[0]); };
    CProject* project = m_object && m_object->pArray ? m_object->Proj() : nullptr;
    double v = 0;
    bool inDays = false;
    switch (call.fn) {
        case Fn::Dur:
        case Fn::DurInDays:
            inDays = call.fn == Fn::DurInDays;
            if (call.children.size() == 2) {
                const double a = Argument(call.children[0]);
                const double b = Argument(call.children[1]);
                v = span(a, b);
            } else {
                for (int32_t arg : call.children) Argument(arg);
            }
            break;
        case Fn::DurFromTimeNowInDays: inDays = true; [[fallthrough]];
        case Fn::DurFromTimeNow: {
            const double to = x();
            if (project) v = span(static_cast<double>(project->StatusTime), to);
            break;
        }
        case Fn::DurFromProjStartInDays: inDays = true; [[fallthrough]];
        case Fn::DurFromProjStart: {
            const double to = x();
            if (project) v = span(static_cast<double>(project->GetSummaryTask()->GetStart()), to);
            break;
        }
        case Fn::DurFromProjEndInDays: inDays = true; [[fallthrough]];
        case Fn::DurFromProjEnd: {
            const double to = x();
            if (project) v = span(static_cast<double>(project->GetSummaryTask()->GetFinish()), to);
            break;
        }
        case Fn::DurFromStartInDays: inDays = true; [[fallthrough]];
        case Fn::DurFromStart: {
            const double to = x();
            if (m_object) v = span(static_cast<double>(m_object->GetStart()), to);
            break;
        }
        case Fn::DurFromEndInDays: inDays = true; [[fallthrough]];
        case Fn::DurFromEnd: {
            const double to = x();
            if (m_object) v = span(static_cast<double>(m_object->GetFinish()), to);
            break;
        }
        default: break;
    }
    m_workTime = false;
    return inDays ? v / DayLength(calendar) : v;
}

double Evaluator::Aggregate(const Node& call) {
    if (!m_collection) return 0;
    if (call.fn == Fn::Count) return m_collection->GetSize();
    const int32_t n = call.children.empty() ? -1 : FirstReference(call.children[0]);
    if (n < 1 || n >= m_collection->GetFieldCount()) return 0;
    // The total reads the field of every object, the one being evaluated
    // among them: asked for while that field is evaluated, it is circular.
    std::vector<EvalFrame>& frames = Frames();
    for (size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].collection != m_collection || frames[k].field != n) continue;
        for (size_t i = k; i < frames.size(); ++i)
            if (frames[i].failure == 0) frames[i].failure = FormulaError::Circular;
        throw CFormulaException(FormulaError::Circular);
    }
    double total = 0;
    bool any = false;
    for (CBaseData* item : *m_collection) {
        if (!item) continue;
        const double value = item->GetFieldValue(n);
        switch (call.fn) {
            case Fn::Sum:
            case Fn::Average: total += value; break;
            case Fn::Max:
            case Fn::Min:
                // Objects without a value do not take part.
                if (value == 0) break;
                if (!any || (call.fn == Fn::Max ? value > total : value < total)) total = value;
                any = true;
                break;
            default: break;
        }
    }
    if (call.fn == Fn::Average && m_collection->GetSize() > 0) total /= m_collection->GetSize();
    return total;
}

double Evaluator::FieldDatePart(const Node& call) {
    const int32_t n = call.children.empty() ? -1 : FirstReference(call.children[0]);
    if (!m_object || !IsDateField(m_collection, n))
        return call.children.empty() ? 0.0 : Argument(call.children[0]);
    const TimeValue t = m_object->GetDateValue(n);
    if (t < 0) throw CFormulaException(FormulaError::Syntax, true);
    switch (call.fn) {
        case Fn::Year: return TIME::GetYear(t);
        case Fn::Month: return TIME::GetMonth(t) + 1;
        case Fn::Week: return TIME::GetWeekNumber(t);
        case Fn::Day: {
            TIME::Fields f;
            TIME::Split(t, f);
            return f.mday;
        }
        case Fn::Hour: return static_cast<double>((t % 86400) / 3600);
        default: return 0;
    }
}

}  // namespace lumora::formula

// The Select submenu of a date column's header menu: the rows whose date
// lies in a range relative to today or to the view's visible time are
// marked, added to those marked already. Nothing in the model changes.
#include <ctime>
#include <memory>

#include "model/core/Time.h"
#include "model/records/Filter.h"
#include "views/grid/GridFilters.h"
#include "views/grid/GridTable.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
constexpr TimeValue kDay = 86400, kWeek = 7 * kDay;
constexpr const wchar_t* kDateText = L"%d.%m.%y %H:%M";
}  // namespace

TimeValue LocalTimeOf(int64_t utcSeconds) {
    const time_t t = static_cast<time_t>(utcSeconds);
    struct tm local {};
    if (!localtime_r(&t, &local)) return utcSeconds;
    return utcSeconds + static_cast<TimeValue>(local.tm_gmtoff);
}

bool DateRangeOf(int id, TimeValue now, const DateRangeViews& views, TimeValue& from, TimeValue& to, bool& negate) {
    negate = false;
    const TimeValue today = now - ((now % kDay) + kDay) % kDay;
    switch (id) {
        case Cmd::SelectToday: from = today, to = today + kDay - 1; break;
        case Cmd::SelectTomorrow: from = today + kDay, to = today + 2 * kDay - 1; break;
        case Cmd::SelectYesterday: from = today - kDay, to = today - 1; break;
        case Cmd::SelectThisWeek: from = TIME::StartOfWeek(now), to = TIME::StartOfWeek(now) + kWeek - 1; break;
        case Cmd::SelectNextWeek:
            from = TIME::StartOfWeek(now + kWeek), to = TIME::StartOfWeek(now) + 2 * kWeek - 1;
            break;
        case Cmd::SelectLastWeek: from = TIME::StartOfWeek(now - kWeek), to = TIME::StartOfWeek(now) - 1; break;
        case Cmd::SelectThisMonth: from = TIME::StartOfMonth(now), to = TIME::EndOfMonth(now); break;
        case Cmd::SelectNextMonth: {
            const TimeValue m = TIME::EndOfMonth(now) + 2;
            from = TIME::StartOfMonth(m), to = TIME::EndOfMonth(m);
            break;
        }
        case Cmd::SelectLastMonth: {
            const TimeValue m = TIME::StartOfMonth(now) - 2;
            from = TIME::StartOfMonth(m), to = TIME::EndOfMonth(m);
            break;
        }
        case Cmd::SelectThisQuarter: from = TIME::StartOfQuarter(now), to = TIME::EndOfQuarter(now); break;
        case Cmd::SelectNextQuarter: {
            const TimeValue q = TIME::EndOfQuarter(now) + 2;
            from = TIME::StartOfQuarter(q), to = TIME::EndOfQuarter(q);
            break;
        }
        case Cmd::SelectLastQuarter: {
            const TimeValue q = TIME::StartOfQuarter(now) - 2;
            from = TIME::StartOfQuarter(q), to = TIME::EndOfQuarter(q);
            break;
        }
        case Cmd::SelectThisYear: from = TIME::StartOfYear(now), to = TIME::EndOfYear(now); break;
        case Cmd::SelectNextYear: {
            const TimeValue y = TIME::EndOfYear(now) + 2;
            from = TIME::StartOfYear(y), to = TIME::EndOfYear(y);
            break;
        }
        case Cmd::SelectLastYear: {
            const TimeValue y = TIME::StartOfYear(now) - 2;
            from = TIME::StartOfYear(y), to = TIME::EndOfYear(y);
            break;
        }
        case Cmd::SelectInVisiblePeriod: from = views.start, to = views.end; break;
        case Cmd::SelectOutsideVisiblePeriod: from = views.start, to = views.end, negate = true; break;
        case Cmd::SelectFirstHalfOfView:
            from = views.partStart, to = views.partStart + (views.partEnd - views.partStart) / 2;
            break;
        case Cmd::SelectSecondHalfOfView:
            from = views.partStart + (views.partEnd - views.partStart) / 2, to = views.partEnd;
            break;
        case Cmd::SelectAfterDays:
        case Cmd::SelectAfterWeeks:
        case Cmd::SelectAfterMonths:
        case Cmd::SelectAfterQuarters: from = to = 0; break;
        default: return false;
    }
    return true;
}

bool CGridTable::OnSelectByDateRange(int id) {
    DateRangeViews views;
    GetDateRangeViews(views);
    TimeValue from = 0, to = 0;
    bool negate = false;
    if (!DateRangeOf(id, LocalTimeOf(static_cast<int64_t>(time(nullptr))), views, from, to, negate)) return false;
    CQFilter condition;
    condition.Field = GetColumnFieldId(MenuColumn);
    condition.Collection = GetDataArray();
    condition.Operator = CQFilter::Between;
    condition.ValueKind = CQFilter::TypeDate;
    condition.DateValue = from;
    condition.DateValue2 = to;
    condition.Value = TIME::Format(from, kDateText);
    condition.Value2 = TIME::Format(to, kDateText);
    condition.Negate = negate;
    CQFilterArray set;
    set.Add(condition);
    MarkPassingRows(*this, set);
    MenuValueCount = 0;
    RepaintNow();
    return true;
}

void CGridTable::GetDateRangeViews(DateRangeViews& views) {
    if (!Part) return;
    Part->GetVisiblePeriod(views.start, views.end);
    views.partStart = views.start;
    views.partEnd = views.end;
}

}  // namespace lumora

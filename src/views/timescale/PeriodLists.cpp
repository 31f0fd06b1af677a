#include <algorithm>

#include "document/VexoDoc.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/calendars/WorkWeek.h"
#include "platform/Exceptions.h"
#include "views/timescale/PeriodList.h"
#include "views/timescale/TimeScale.h"

namespace lumora {

namespace {

constexpr TimeValue kDay = 86400, kWeek = 7 * kDay;

}  // namespace

CPeriodItem& CPeriodList::operator[](int i) {
    if (i < 0 || i >= GetSize()) throw CInvalidArgException("period index");
    return *m_items[static_cast<size_t>(i)];
}

const CPeriodItem& CPeriodList::operator[](int i) const {
    if (i < 0 || i >= GetSize()) throw CInvalidArgException("period index");
    return *m_items[static_cast<size_t>(i)];
}

CPeriodItem& CPeriodList::Add(TimeValue start, TimeValue end) {
    auto item = std::make_unique<CPeriodItem>();
    item->Start = start;
    item->Finish = end;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

int ComparePeriodBounds(const TimeValue* a, const TimeValue* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

void CTimeScale::BuildTimeValues(CPeriodList& list, int unit, TimeValue start, TimeValue end, int,
                                 const CWorkWeek* week) {
    list.RemoveAll();
    list.HasClosingPeriod = true;
    if (start <= 0 || end <= 0) {
        CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
        TimeValue s = OpenEndTime, f = 0;
        if (doc) doc->GetTimeRange(s, f);
        if (start <= 0) start = s;
        if (end <= 0) end = f;
    }
    auto yearStart = [](TimeValue t) { return TIME::StartOfYear(t); };
    switch (unit) {
        case 2:
            for (TimeValue t = yearStart(start); t <= end + 368 * kDay; t = yearStart(t + 368 * kDay))
                list.Add(t, TIME::EndOfYear(t));
            break;
        case 14:
            for (TimeValue t = TIME::StartOfHalfYear(start); t <= end + 184 * kDay;
                 t = TIME::StartOfQuarter(t + 184 * kDay))
                list.Add(t, TIME::EndOfHalfYear(t));
            break;
        case 3: {
            TimeValue stop = TIME::EndOfQuarter(end) + 1;
            for (TimeValue t = TIME::StartOfQuarter(start); t <= stop; t = TIME::StartOfQuarter(t + 95 * kDay))
                list.Add(t, TIME::EndOfQuarter(t));
            break;
        }
        case 16:
            for (TimeValue t = TIME::StartOfFourMonths(start); t <= end + 124 * kDay;
                 t = TIME::StartOfMonth(t + 124 * kDay))
                list.Add(t, TIME::EndOfFourMonths(t));
            break;
        case 15:
            for (TimeValue t = TIME::StartOfTwoMonths(start); t <= end + 63 * kDay; t = TIME::StartOfMonth(t + 63 * kDay))
                list.Add(t, TIME::EndOfTwoMonths(t));
            break;
        case 4: {
            TimeValue stop = TIME::EndOfMonth(end) + 1;
            for (TimeValue t = TIME::StartOfMonth(start); t <= stop; t = TIME::StartOfMonth(t + 35 * kDay))
                list.Add(t, TIME::EndOfMonth(t));
            break;
        }
        case 5: {
            TimeValue t = TIME::StartOfTwoWeeks(start);
            while (t <= end + 14 * kDay) {
                if (t + 14 * kDay > start && t - 14 * kDay < end) list.Add(t, t + 14 * kDay - 1);
                t = TIME::StartOfTwoWeeks(t + 14 * kDay + 1);
            }
            break;
        }
        case 6: {
            TimeValue t = TIME::StartOfWeek(start);
            while (t <= end + kWeek) {
                if (t + kWeek > start && t - kWeek < end) list.Add(t, TIME::StartOfWeek(t) + kWeek - 1);
                t = TIME::StartOfWeek(t + kWeek + 1);
            }
            break;
        }
        case 7: {
            TimeValue last = TIME::DayStart(end + kDay);
            for (TimeValue d = TIME::DayStart(start); d <= last; d += kDay) {
                bool isLast = d == last;
                if (!week) {
                    if (!IsWorkDay(d) && !isLast) continue;
                    list.Add(d, d + kDay - 1);
                    continue;
                }
                if (!IsWorkDay(d) && !isLast) continue;
                const CWorkDay& day = week->Days[TIME::WeekdayMondayFirst(d) + 1];
                for (int k = 0; k < 4; ++k) {
                    if (day.IsUnused(k)) continue;
                    int32_t from = std::max(0, day.Start[k]);
                    int32_t to = (day.End[k] >= kStoredMidnight && day.End[k] != 86400) ? 86400 : day.End[k];
                    list.Add(d + from, d + to);
                }
            }
            break;
        }
        case 8: {
            TimeValue last = TIME::DayStart(end) + kDay;
            for (TimeValue t = TIME::DayStart(start); t <= last; t += 3600)
                if (IsWorkingTime(t)) list.Add(t, t + 3599);
            break;
        }
        case 9:
        case 17: {
            list.HasClosingPeriod = false;
            std::vector<TimeValue> b{start, end};
            CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
            if (doc) {
                CMilestoneArray& ms = doc->Milestones();
                for (int i = 0; i < ms.GetSize(); ++i)
                    if (auto* h = dynamic_cast<CHoliday*>(ms.GetAt(i))) {
                        b.push_back(h->GetLinkedStart());
                        b.push_back(h->GetLinkedFinish());
                    }
            }
            std::sort(b.begin(), b.end(), [](TimeValue x, TimeValue y) { return ComparePeriodBounds(&x, &y) < 0; });
            for (size_t k = 1; k < b.size(); ++k)
                if (b[k - 1] != b[k] || b[k] == end) list.Add(b[k - 1], b[k]);
            break;
        }
        default:
            break;
    }
}

}  // namespace lumora

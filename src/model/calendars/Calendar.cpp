#include "model/calendars/Calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "model/calendars/CalendarOptions.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/ListSearchSteps.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CCalendar, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CCalArray, CHierArray)

std::atomic<int> CCalendar::s_created{0};

namespace {

constexpr int kNameField = 10;
constexpr int kMondayField = 11;
constexpr int kSundayField = 17;
constexpr int kWeekField = 18;
constexpr int kAreaField = 19;
constexpr int kFontField = 20;

// Working seconds as a duration in hours.
std::wstring FormatHours(int64_t seconds, int decimals) {
    std::wstring text;
    return CPeriod(seconds).Format(text, decimals, DurationUnit::Hour, nullptr);
}

// A calendar name that no other calendar of the list bears (compared
// without case): the name itself, else "%s (%d)" with 1, 2, ...
std::wstring UniqueCalendarName(CCalendar* self, const std::wstring& requested) {
    CBaseArray* list = self->pArray;
    if (!list) return requested;
    // The other calendars' names once, then each number looked up in them.
    std::unordered_set<std::wstring> names;
    AddListSearchSteps(static_cast<uint64_t>(list->GetSize()));
    for (CBaseData* d : *list) {
        auto* c = dynamic_cast<CCalendar*>(d);
        if (c && c != self) names.insert(ToLower(c->Name));
    }
    auto taken = [&](const std::wstring& name) { return names.count(ToLower(name)) > 0; };
    if (!requested.empty() && !taken(requested)) return requested;
    const std::wstring base = requested.empty() ? LoadResString(729) : requested;
    for (int k = 1; k <= list->GetSize(); ++k) {
        std::wstring candidate = Format(L"%s (%d)", base, k);
        if (!taken(candidate)) return candidate;
    }
    return requested;
}

}  // namespace

CCalendar::CCalendar() : CCalendarRecord(this) {
    Name = Format(L"Calendar %d", ++s_created);
    Fill = CalendarOptions().CalendarFill;
    Fill.DeleteBrush();
    Exceptions.m_owner = this;
    RefreshLookup();
}

CCalendar::~CCalendar() = default;

void CCalendar::CopyFrom(const CCalendar& other) {
    if (this == &other) return;
    Name = other.Name;
    WorkWeek = other.WorkWeek;
    Fill = other.Fill;
    Text = other.Text;
    IsDefault = other.IsDefault;
    CopyExceptions(other);
}

void CCalendar::CopyExceptions(const CCalendar& other) {
    if (this == &other) return;
    Exceptions.RemoveAll();
    for (int i = 0; i < other.Exceptions.GetSize(); ++i) {
        const int k = Exceptions.Add(other.Exceptions[i]);
        Exceptions[k].SetCalendarPtr(this);
    }
    BuildExceptionIndex();
    RefreshLookup();
}

int CCalendar::FindException(TimeValue t, int from) const {
    const int n = Exceptions.GetSize();
    if (n == 0) return -1;
    if (from <= 0 && CanSkipDays()) {
        // Whole disjoint days: the key of the day is the one exception that
        // can cover t.
        const int64_t day = DayIndexOf(t);
        const int k = FirstKeyEndingFrom(day);
        return k < n && m_keys[static_cast<size_t>(k)].FirstDay <= day ? k : -1;
    }
    if (from <= 0) {
        int lo = 0, hi = n - 1;
        while (lo <= hi) {
            const int m = lo + (hi - lo) / 2;
            const CHoliday& e = Exceptions[m];
            if (e.StartDate <= t && t <= e.FinishDate) return m;
            if (t < e.StartDate) hi = m - 1;
            else lo = m + 1;
        }
        return -1;
    }
    for (int i = from; i < n; ++i) {
        const CHoliday& e = Exceptions[i];
        if (t < e.StartDate) return -1;
        if (t <= e.FinishDate) return i;
    }
    return -1;
}

bool CCalendar::IsWorkingTime(TimeValue t) const {
    const int64_t day = DayIndexOf(t);
    if (CanSkipDays()) {
        // FindException by the day's key.
        const int k = FirstKeyEndingFrom(day);
        if (k < static_cast<int>(m_keys.size()) && m_keys[static_cast<size_t>(k)].FirstDay <= day)
            return m_keys[static_cast<size_t>(k)].Day->WorkSeconds > 0;
    } else if (const int x = FindException(t, 0); x >= 0) {
        return Exceptions[x].WorkDay.WorkSeconds > 0;
    }
    const CWorkDay& p = WorkWeek.Days[WeekdayOfDay(day) + 1];
    if (p.WorkSeconds <= 0) return false;
    const int64_t s = t - day * kSecondsPerDay;
    for (int i = 0; i < 4; ++i) {
        if (p.Start[i] > s || p.IsUnused(i)) continue;
        if (s <= p.EffectiveEnd(i)) return true;
    }
    return false;
}

bool CCalendar::IsFreeDay(TimeValue t) const {
    // The day from t on; on the last day of the range, whose next day lies
    // past the cap, the day itself, so that its late hours count as well.
    const TimeValue from = t > kCap - kSecondsPerDay && t < kCap ? kCap - kSecondsPerDay : t;
    return GetWorkTime(from, from + kSecondsPerDay) == 0 || WorkWeek.Days[0].WorkSeconds == 0;
}

void CCalendar::Clear() {
    Exceptions.RemoveAll();
    for (int d = 1; d <= 7; ++d) WorkWeek.Days[d].SetSingleInterval(0, 86400);
    WorkWeek.CalcWorkTimes();
    RefreshLookup();
}

// --- The exception list ---

void CCalendar::InsertException(const CHoliday& e) {
    // A yearly repeat becomes one exception per year.
    if (e.RepeatCount >= 1 && e.RepeatKind == 2 && e.RepeatDay >= 1) {
        TIME::Fields f;
        TIME::Split(e.StartDate, f);
        for (int k = 0; k < e.RepeatCount; ++k) {
            CHoliday copy;
            copy = e;
            copy.RepeatCount = 0;
            copy.RepeatDay = 0;
            const TimeValue date = TIME::MakeTime(f.year + k, e.RepeatMonth + 1, e.RepeatDay);
            if (date > 0) copy.ClampStart(date);
            copy.ClampFinish(copy.StartDate + kSecondsPerDay - 1);
            InsertException(copy);
        }
        return;
    }
    // One exception, sorted into the list.
    CHoliday item;
    item = e;
    if (!item.OwnerCalendar()) item.SetCalendarPtr(this);
    item.WorkDay.CalcWorkTime();
    for (int i = 0; i < Exceptions.GetSize(); ++i) {
        CHoliday& x = Exceptions[i];
        if (x.StartDate == item.StartDate && x.FinishDate == item.FinishDate) {
            x = item;
            ++Exceptions.m_version;
            return;
        }
    }
    for (int i = Exceptions.GetSize() - 1; i >= 0; --i) {
        const CHoliday& x = Exceptions[i];
        if (x.StartDate >= item.StartDate && x.FinishDate <= item.FinishDate) Exceptions.RemoveAt(i);
    }
    Exceptions.Add(item);
}

void CCalendar::InitException(CHoliday& h, TimeValue a, TimeValue b, const std::wstring& name) {
    h.SetCalendarPtr(this);
    h.ClampStart(a);
    h.ClampFinish(b);
    h.Name = name;
    h.Fill = CalendarOptions().ExceptionFill;
    h.Text = Text;
}

void CCalendar::AddException(TimeValue a, TimeValue b, const std::wstring& name) {
    CHoliday h;
    InitException(h, a, std::max(a, b), name);
    InsertException(h);
    BuildExceptionIndex();
}

void CCalendar::AddDefaultException(TimeValue a, TimeValue b) { AddException(a, b, LoadResString(721)); }

void CCalendar::AddWorkingException(TimeValue a, TimeValue b, const std::wstring& name) {
    CHoliday h;
    InitException(h, a, std::max(a, b), name);
    h.WorkDay.SetSingleInterval(28800, 57600);
    InsertException(h);
    BuildExceptionIndex();
}

void CCalendar::InitTimedException(CHoliday& h, TimeValue a, TimeValue b, const std::wstring& name) {
    InitException(h, a, b, name);
    if (b - DayStartOf(b) != kSecondsPerDay - 1)
        h.WorkDay.SetSingleInterval(static_cast<int32_t>(a - DayStartOf(a)), static_cast<int32_t>(b - DayStartOf(b)));
}

void CCalendar::AddTimedException(TimeValue a, TimeValue b, const std::wstring& name) {
    CHoliday h;
    InitTimedException(h, a, b, name);
    InsertException(h);
    BuildExceptionIndex();
}

namespace {

// The finish that BuildExceptionIndex gives an exception.
TimeValue WholeDayFinish(TimeValue start, TimeValue finish) {
    if (finish - DayStartOf(finish) == kSecondsPerDay - 1) return finish;
    return std::max(start, DayStartOf(finish) + kSecondsPerDay - 1);
}

// Exceptions by start, for the removal of those that lie within a new span:
// per start the finishes, and over the starts a tree of the least finish,
// so that each one found costs a logarithm instead of a scan of the list.
class ContainedIndex {
public:
    explicit ContainedIndex(std::vector<TimeValue> starts) : m_starts(std::move(starts)) {
        std::sort(m_starts.begin(), m_starts.end());
        m_starts.erase(std::unique(m_starts.begin(), m_starts.end()), m_starts.end());
        m_size = 1;
        while (m_size < m_starts.size()) m_size *= 2;
        m_least.assign(2 * m_size, kNone);
        m_finishes.resize(m_starts.size());
    }
    void Insert(TimeValue start, TimeValue finish, size_t entry) {
        const size_t c = Slot(start);
        m_finishes[c].emplace(finish, entry);
        Update(c);
    }
    void Erase(TimeValue start, TimeValue finish, size_t entry) {
        const size_t c = Slot(start);
        m_finishes[c].erase({finish, entry});
        Update(c);
    }
    // An entry whose start is at least `start` and whose finish is at most
    // `finish`; false when there is none.
    bool FindWithin(TimeValue start, TimeValue finish, TimeValue& foundStart, TimeValue& foundFinish, size_t& entry) const {
        const size_t lo = static_cast<size_t>(std::lower_bound(m_starts.begin(), m_starts.end(), start) - m_starts.begin());
        if (lo >= m_starts.size()) return false;
        const size_t c = First(1, 0, m_size - 1, lo, finish);
        if (c == SIZE_MAX) return false;
        const auto& [f, e] = *m_finishes[c].begin();
        foundStart = m_starts[c];
        foundFinish = f;
        entry = e;
        return true;
    }

private:
    static constexpr TimeValue kNone = std::numeric_limits<TimeValue>::max();
    size_t Slot(TimeValue start) const {
        return static_cast<size_t>(std::lower_bound(m_starts.begin(), m_starts.end(), start) - m_starts.begin());
    }
    void Update(size_t c) {
        size_t node = m_size + c;
        m_least[node] = m_finishes[c].empty() ? kNone : m_finishes[c].begin()->first;
        for (node /= 2; node >= 1; node /= 2) m_least[node] = std::min(m_least[2 * node], m_least[2 * node + 1]);
    }
    size_t First(size_t node, size_t from, size_t to, size_t lo, TimeValue finish) const {
        if (to < lo || m_least[node] > finish) return SIZE_MAX;
        if (from == to) return from;
        const size_t mid = from + (to - from) / 2;
        const size_t left = First(2 * node, from, mid, lo, finish);
        return left != SIZE_MAX ? left : First(2 * node + 1, mid + 1, to, lo, finish);
    }

    std::vector<TimeValue> m_starts;
    size_t m_size = 1;
    std::vector<TimeValue> m_least;
    std::vector<std::set<std::pair<TimeValue, size_t>>> m_finishes;
};

}  // namespace

void CCalendar::AddTimedExceptions(const std::vector<TimedSpan>& spans) {
    if (spans.empty()) return;
    // The first goes in as a single addition does; the list is then sorted
    // and in whole days, as every later span of the calls finds it.
    AddTimedException(spans[0].From, spans[0].To, spans[0].Name);
    if (spans.size() == 1) return;
    // The list as it goes through the calls: its exceptions first, then the
    // spans that were appended, each entry with the span whose copy it last
    // took (-1: none, it keeps its own).
    struct Entry {
        std::unique_ptr<CHoliday> kept;
        ptrdiff_t span = -1;
        TimeValue start = 0, finish = 0;
        bool alive = true;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(Exceptions.GetSize()) + spans.size());
    std::vector<TimeValue> starts;
    starts.reserve(entries.capacity());
    for (auto& item : Exceptions.m_items) {
        Entry e;
        e.start = item->StartDate;
        e.finish = item->FinishDate;
        e.kept = std::move(item);
        starts.push_back(e.start);
        entries.push_back(std::move(e));
    }
    Exceptions.m_items.clear();
    // The span of an exception as InitException makes it.
    auto spanOf = [](const TimedSpan& s) {
        const TimeValue start = DayStartOf(s.From);
        const TimeValue v = DayStartOf(s.To) + kSecondsPerDay - 1;
        return std::pair<TimeValue, TimeValue>(start, v < start ? start : v);
    };
    for (size_t j = 1; j < spans.size(); ++j) starts.push_back(spanOf(spans[j]).first);
    ContainedIndex within(std::move(starts));
    std::map<std::pair<TimeValue, TimeValue>, size_t> bySpan;
    for (size_t k = 0; k < entries.size(); ++k) {
        bySpan.emplace(std::pair(entries[k].start, entries[k].finish), k);
        within.Insert(entries[k].start, entries[k].finish, k);
    }
    for (size_t j = 1; j < spans.size(); ++j) {
        const auto [start, finish] = spanOf(spans[j]);
        // The same span: overwritten in place.
        if (auto same = bySpan.find({start, finish}); same != bySpan.end()) {
            entries[same->second].span = static_cast<ptrdiff_t>(j);
            continue;
        }
        // Those within the span go.
        TimeValue s = 0, f = 0;
        size_t k = 0;
        while (within.FindWithin(start, finish, s, f, k)) {
            within.Erase(s, f, k);
            bySpan.erase({s, f});
            entries[k].alive = false;
            entries[k].kept.reset();
        }
        // Appended, and given whole days by the index that follows.
        Entry e;
        e.span = static_cast<ptrdiff_t>(j);
        e.start = start;
        e.finish = WholeDayFinish(start, finish);
        const size_t at = entries.size();
        bySpan.emplace(std::pair(e.start, e.finish), at);
        within.Insert(e.start, e.finish, at);
        entries.push_back(std::move(e));
    }
    for (Entry& e : entries) {
        if (!e.alive) continue;
        if (e.span < 0) {
            Exceptions.m_items.push_back(std::move(e.kept));
            continue;
        }
        const TimedSpan& s = spans[static_cast<size_t>(e.span)];
        CHoliday h;
        InitTimedException(h, s.From, s.To, s.Name);
        if (!h.OwnerCalendar()) h.SetCalendarPtr(this);
        h.WorkDay.CalcWorkTime();
        if (e.kept) {
            *e.kept = h;
            Exceptions.m_items.push_back(std::move(e.kept));
        } else {
            Exceptions.Add(h);
        }
    }
    ++Exceptions.m_version;
    BuildExceptionIndex();
}

void CCalendar::AddDatedHoliday(int y, int m, int d, const std::wstring& name, int y2, int m2, int d2) {
    CHoliday h;
    h.SetCalendarPtr(this);
    const TimeValue start = TIME::MakeTime(y, m, d);
    h.ClampStart(start);
    h.ClampFinish(y2 != -1 && m2 != -1 && d2 != -1 ? TIME::MakeTime(y2, m2, d2) : start);
    h.Name = name;
    h.Fill = CalendarOptions().CalendarFill;
    InsertException(h);
}

void CCalendar::AddHolidayFromText(const std::wstring& date, const std::wstring& name, int days) {
    const TimeValue t = TIME::Parse(date, L"%d.%m.%y");
    if (t <= 0) return;
    CHoliday h;
    h.SetCalendarPtr(this);
    h.StartDate = DayStartOf(t);
    h.FinishDate = DayStartOf(h.StartDate + static_cast<int64_t>(days) * (kSecondsPerDay - 1)) + kSecondsPerDay - 1;
    if (h.FinishDate < h.StartDate) h.FinishDate = h.StartDate + kSecondsPerDay - 1;
    if (!name.empty()) {
        TIME::Fields f;
        TIME::Split(h.StartDate, f);
        h.Name = Format(L"%s %d", name, f.year);
    }
    h.Fill = CalendarOptions().CalendarFill;
    Exceptions.Add(h);
}

bool CCalendar::RemoveException(const CHoliday& e) {
    for (int i = 0; i < Exceptions.GetSize(); ++i) {
        if (Exceptions[i].StartDate == e.StartDate && Exceptions[i].FinishDate == e.FinishDate) {
            Exceptions.RemoveAt(i);
            break;
        }
    }
    RefreshLookup();
    return true;
}

void CCalendar::RemoveExceptionDays(TimeValue a, TimeValue b) {
    if (b < 1) {
        const int x = FindException(a, 0);
        if (x >= 0) Exceptions.RemoveAt(x);
        RefreshLookup();
        return;
    }
    if (a > b) return;
    for (TimeValue d = a; d <= b; d += kSecondsPerDay) {
        const int x = FindException(d, 0);
        if (x < 0) continue;
        CHoliday& e = Exceptions[x];
        if (e.StartDate == a && a == b && e.FinishDate > a + kSecondsPerDay) {
            e.ClampStart(e.StartDate + kSecondsPerDay);
            break;
        }
        if (e.FinishDate == a + kSecondsPerDay - 1 && a == b && e.StartDate < a - kSecondsPerDay) {
            e.ClampFinish(e.FinishDate - kSecondsPerDay);
            break;
        }
        if (e.StartDate < a && e.FinishDate > b) {
            // Split around the days removed. A part after them exists only
            // when the exception reaches past the day after b.
            const TimeValue finish = e.FinishDate;
            e.ClampFinish(a - kSecondsPerDay);
            CHoliday rest;
            rest = Exceptions[x];
            rest.StartDate = rest.IsMilestone ? b + kSecondsPerDay : DayStartOf(b + kSecondsPerDay);
            rest.FinishDate = finish;
            if (rest.StartDate <= rest.FinishDate) Exceptions.InsertAt(x + 1, rest);
            break;
        }
        Exceptions.RemoveAt(x);
    }
    ++Exceptions.m_version;
    RefreshLookup();
}

void CCalendar::BuildExceptionIndex() {
    if (Generating) return;
    auto& items = Exceptions.m_items;
    // Exceptions end at 23:59:59 of their last day.
    for (auto& h : items) {
        if (h->IsMilestone) continue;
        if (h->FinishDate - DayStartOf(h->FinishDate) != kSecondsPerDay - 1)
            h->FinishDate = std::max(h->StartDate, DayStartOf(h->FinishDate) + kSecondsPerDay - 1);
    }
    // Sorted by start, stable (milestones by their linked start).
    std::vector<std::pair<TimeValue, std::unique_ptr<CHoliday>>> keyed;
    keyed.reserve(items.size());
    for (auto& h : items) {
        const TimeValue key = h->IsMilestone ? h->GetLinkedStart() : h->StartDate;
        keyed.emplace_back(key, std::move(h));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t k = 0; k < keyed.size(); ++k) items[k] = std::move(keyed[k].second);
    ++Exceptions.m_version;
    // The sums of the week and the look-up follow the new list.
    RecalcWorkTimes();
}

void CCalendar::RecalcWorkTimes() {
    for (int i = 0; i < Exceptions.GetSize(); ++i) Exceptions[i].WorkDay.CalcWorkTime();
    WorkWeek.CalcWorkTimes();
    RefreshLookup();
}

void CCalendar::OnExceptionChanged() { RefreshLookup(); }

// --- Model-object slots ---

bool CCalendar::IsFieldEditable(int field) {
    CFieldDef def;
    GetFieldDef(field, &def);
    if ((def.Flags & (FieldBit::Editable | FieldBit::Switch)) == (FieldBit::Editable | FieldBit::Switch))
        return !HasChildren();
    return CBaseHier::IsFieldEditable(field);
}

int CCalendar::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(729);
    return DataType::Calendar;
}

void CCalendar::GetStyleOf(int field, CDrawing& style) {
    if (!GetFillOrTextStyle(field, style, Fill, Text)) CBaseHier::GetStyleOf(field, style);
}

TimeValue CCalendar::GetDateValue(int field, TimeValue* out) {
    if (out) *out = 0;
    return CBaseHier::GetDateValue(field, out);
}

double CCalendar::GetFieldValue(int field, double* out) {
    if (out) *out = 0.0;
    return CBaseHier::GetFieldValue(field, out);
}

int CCalendar::GetFieldText(int field, std::wstring& text) {
    auto decimals = [&] { return pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 0; };
    if (field == kNameField) {
        text = Name;
    } else if (field >= kMondayField && field <= kSundayField) {
        text = FormatHours(WorkWeek.Days[field - kMondayField + 1].WorkSeconds, decimals());
    } else if (field == kWeekField) {
        int64_t week = 0;
        for (int d = 1; d <= 7; ++d) week += WorkWeek.Days[d].WorkSeconds;
        text = FormatHours(week, decimals());
    } else if (field == kAreaField) {
        text = Fill.ToString(false);
    } else if (field == kFontField) {
        text = Text.ToString();
    } else {
        return CBaseHier::GetFieldText(field, text);
    }
    return 1;
}

void CCalendar::SetStyleOf(int field, const CDrawing& style) {
    if (!SetFillOrTextStyle(field, style, Fill, Text)) CBaseHier::SetStyleOf(field, style);
}

bool CCalendar::SetFieldText(int field, std::wstring& text) {
    if (field == kNameField) {
        Name = UniqueCalendarName(this, text);
    } else if (field >= kMondayField && field <= kSundayField) {
        // Hours centred on noon. Typed hours are clamped to a day and keep
        // their fractions (to the second).
        double hours = TextToDouble(text);
        if (!(hours > 0.0)) hours = 0.0;
        if (hours > 24.0) hours = 24.0;
        CWorkDay& day = WorkWeek.Days[field - kMondayField + 1];
        day.Clear();
        const int32_t total = static_cast<int32_t>(std::llround(hours * 3600.0));
        if (total > 0) {
            day.Start[0] = 43200 - total / 2;
            day.End[0] = day.Start[0] + total;
        }
        day.CalcWorkTime();
        WorkWeek.CalcWorkTimes();
        RefreshLookup();
    } else if (field == kAreaField) {
        Fill.FromString(text);
        Fill.DeleteBrush();
    } else if (field == kFontField) {
        Text.FromString(text);
    } else {
        return CBaseHier::SetFieldText(field, text);
    }
    return true;
}

bool CCalendar::SetStyleFromText(const std::wstring& text, int field) {
    if (field == kAreaField) {
        Fill.FromString(text);
        Fill.DeleteBrush();
    } else if (field == kFontField) {
        Text.FromString(text);
    }
    return true;
}

// --- CCalArray ---

CCalArray::CCalArray() : CHierArray(kFieldCount) {
    TypeName = L"Calendar";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CBaseData* CCalArray::NewElement() {
    auto* c = new CCalendar;
    c->pArray = this;
    return c;
}

}  // namespace lumora

#include "erp/ServiceLoad.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "erp/ServiceConnection.h"
#include "erp/ServiceDialogs.h"
#include "erp/ServiceTime.h"
#include "erp/model/LoadResponse.h"
#include "erp/model/ReadJson.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/core/Values.h"
#include "model/schedule/project/Project.h"
#include "model/records/EditCommit.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::erp {

namespace {

constexpr int kProjectsCaption = 34976;
constexpr int kLoadCaption = 34965;
constexpr int32_t kDaySeconds = 86400;

const wchar_t* const kWeekdays[7] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"};

std::wstring Wide(const utility::string_t& text) { return FromUtf8(text); }

// --- Reading the values ---

// Why a value of a row cannot be used: "<path> <what>."
struct Refusal {
    std::string text;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& what) { throw Refusal{path + " " + what + "."}; }

int32_t ServiceNumber(int64_t value, bool isSet, const std::string& path) {
    if (!isSet) Refuse(path, "is missing");
    if (value <= 0 || value > std::numeric_limits<int32_t>::max()) Refuse(path, "is not a number from 1 to 2147483647");
    return static_cast<int32_t>(value);
}

// A service number held as text ("from", "to", "event"); 0 for a text that
// is no such number: it names no task.
int32_t NumberInText(const utility::string_t& text) {
    if (text.empty() || text.size() > 10) return 0;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v > 0 && v <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(v) : 0;
}

// A date-time as the document holds it; within 1970 .. 2100.
TimeValue DateAt(const utility::datetime& value, bool isSet, const std::string& path) {
    if (!isSet || !value.is_initialized()) Refuse(path, "is missing");
    const TimeValue t = LocalFromService(value);
    if (t <= 0 || t > CCalendar::kCap) Refuse(path, "is not a date from 1970 to 2100");
    return t;
}

// "on Sat at 08:00": the weekday (0 = Monday) and the seconds of the day.
bool ReadRecurrence(const std::wstring& text, int& weekday, int32_t& seconds) {
    if (text.size() < 12 || text.compare(0, 3, L"on ") != 0 || text.compare(6, 4, L" at ") != 0) return false;
    weekday = -1;
    for (int w = 0; w < 7; ++w)
        if (EqualsNoCase(std::wstring_view(text).substr(3, 3), kWeekdays[w])) weekday = w;
    if (weekday < 0) return false;
    // h:mm or hh:mm, then :ss if given.
    const std::wstring clock = text.substr(10);
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        size_t digits = 0;
        int v = 0;
        while (i < clock.size() && clock[i] >= L'0' && clock[i] <= L'9' && digits < 2) {
            v = v * 10 + (clock[i] - L'0');
            ++i;
            ++digits;
        }
        if (digits == 0 || (count > 0 && digits != 2)) return false;
        parts[count++] = v;
        if (i == clock.size()) break;
        if (clock[i] != L':') return false;
        ++i;
    }
    if (i != clock.size() || count < 2) return false;
    if (parts[0] > 24 || parts[1] > 59 || parts[2] > 59) return false;
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return seconds <= kDaySeconds;
}

LoadCalendar PlanCalendar(const Calendar& row, const std::string& path) {
    LoadCalendar c;
    c.name = Wide(row.getName());
    if (row.idIsSet()) c.key = std::to_wstring(row.getId());
    const auto& intervals = row.getIntervals();
    for (size_t k = 0; k < intervals.size(); ++k) {
        const std::string at = path + ".intervals[" + std::to_string(k) + "]";
        if (!intervals[k]) Refuse(at, "is not an interval");
        const CalendarInterval& i = *intervals[k];
        if (i.startDateIsSet() && i.getStartDate().is_initialized()) {
            LoadCalendar::Dated d;
            d.start = DateAt(i.getStartDate(), true, at + ".startDate");
            d.finish = DateAt(i.getEndDate(), i.endDateIsSet(), at + ".endDate");
            if (d.finish < d.start) Refuse(at + ".endDate", "is before its startDate");
            d.working = i.getIsWorking();
            d.name = Wide(i.getName());
            c.dated.push_back(d);
        } else if (!i.getRecurrentStartDate().empty()) {
            int weekday = -1, endDay = -1;
            int32_t from = 0, to = 0;
            if (!ReadRecurrence(Wide(i.getRecurrentStartDate()), weekday, from) || from >= kDaySeconds)
                Refuse(at + ".recurrentStartDate", "is not of the form \"on Mon at 08:00\"");
            if (!ReadRecurrence(Wide(i.getRecurrentEndDate()), endDay, to))
                Refuse(at + ".recurrentEndDate", "is not of the form \"on Mon at 16:00\"");
            // A day that works until midnight ends at 0:00 of the next weekday.
            if (endDay == (weekday + 1) % 7 && to == 0) to = kDaySeconds;
            else if (endDay != weekday) Refuse(at + ".recurrentEndDate", "names another weekday");
            LoadWeekday& day = c.days[weekday];
            day.named = true;
            if (!i.getIsWorking()) continue;
            if (to <= from) Refuse(at + ".recurrentEndDate", "is not after its recurrentStartDate");
            day.work.emplace_back(from, to);
        }
    }
    // The intervals of one weekday, sorted and joined where they meet.
    for (int w = 0; w < 7; ++w) {
        auto& work = c.days[w].work;
        std::sort(work.begin(), work.end());
        std::vector<std::pair<int32_t, int32_t>> joined;
        for (const auto& p : work) {
            if (!joined.empty() && p.first <= joined.back().second) joined.back().second = std::max(joined.back().second, p.second);
            else joined.push_back(p);
        }
        if (joined.size() > 4)
            Refuse(path + ".intervals", "gives " + ToUtf8(kWeekdays[w]) + " more than four working intervals");
        work = joined;
    }
    return c;
}

LoadTask PlanTask(const Task& row, const std::string& path) {
    LoadTask t;
    t.id = ServiceNumber(row.getId(), row.idIsSet(), path + ".id");
    t.name = Wide(row.getName());
    t.calendarKey = Wide(row.getCalendar());
    t.start = DateAt(row.getStartDate(), row.startDateIsSet(), path + ".startDate");
    t.finish = DateAt(row.getEndDate(), row.endDateIsSet(), path + ".endDate");
    if (t.finish < t.start) Refuse(path + ".endDate", "is before its startDate");
    t.quantity = row.quantityIsSet() ? row.getQuantity() : 0;
    t.unit = Trim(Wide(row.getQuantityUnit()));
    if (row.percentDoneIsSet()) {
        t.progressSet = true;
        t.progress = std::clamp(row.getPercentDone(), 0, 100) / 100.0;
    }
    if (row.durationIsSet()) {
        t.durationSet = true;
        t.duration = row.getDuration();
        if (t.duration < 0) Refuse(path + ".duration", "is negative");
        t.durationUnit = DurationUnitCode(Wide(row.getDurationUnit()));
    }
    const auto& baselines = row.getBaselines();
    for (size_t k = 0; k < baselines.size(); ++k) {
        const std::string at = path + ".baselines[" + std::to_string(k) + "]";
        if (!baselines[k]) Refuse(at, "is not a baseline");
        // Each one overwrites the one before: the last one stays.
        t.baselineSet = true;
        t.baselineStart = DateAt(baselines[k]->getStartDate(), baselines[k]->startDateIsSet(), at + ".startDate");
        t.baselineFinish = DateAt(baselines[k]->getEndDate(), baselines[k]->endDateIsSet(), at + ".endDate");
        if (t.baselineFinish < t.baselineStart) Refuse(at + ".endDate", "is before its startDate");
    }
    const auto& children = row.getChildren();
    for (size_t k = 0; k < children.size(); ++k) {
        const std::string at = path + ".children[" + std::to_string(k) + "]";
        if (!children[k]) Refuse(at, "is not a task");
        t.children.push_back(PlanTask(*children[k], at));
    }
    return t;
}

void CollectIds(const LoadTask& t, std::map<int32_t, int>& seen, const std::string& path) {
    if (++seen[t.id] > 1) Refuse(path, "holds the task number " + std::to_string(t.id) + " more than once");
    for (const LoadTask& c : t.children) CollectIds(c, seen, path);
}

template <class Rows>
const auto& RowsOf(const std::shared_ptr<Rows>& list) {
    static const std::remove_cvref_t<decltype(list->getRows())> none;
    return list ? list->getRows() : none;
}

// --- Building ---

class Builder {
public:
    Builder(CVexoDoc& doc, const LoadPlan& plan) : m_doc(doc), m_plan(plan) {}

    void Calendars() {
        CCalArray& calendars = m_doc.Calendars();
        // The names taken, and per name the next number to try: a response
        // may repeat one calendar thousands of times.
        std::unordered_set<std::wstring> taken;
        std::unordered_map<std::wstring, int> nextNumber;
        for (CBaseData* d : calendars)
            if (d) taken.insert(ToLower(d->FieldText(10)));
        auto uniqueName = [&](const std::wstring& name) {
            if (!name.empty() && taken.insert(ToLower(name)).second) return name;
            const std::wstring base = name.empty() ? LoadResString(729) : name;
            for (int& k = nextNumber.try_emplace(ToLower(base), 1).first->second;; ++k) {
                std::wstring candidate = Format(L"%s (%d)", base, k);
                if (taken.insert(ToLower(candidate)).second) return candidate;
            }
        };
        for (const LoadCalendar& row : m_plan.calendars) {
            auto* c = static_cast<CCalendar*>(calendars.NewElement());
            c->Clear();
            c->Name = row.name;
            c->ServiceKey = row.key;
            for (int w = 0; w < 7; ++w) {
                if (!row.days[w].named) continue;
                CWorkDay& day = c->WorkWeek.Days[w + 1];
                day.Clear();
                for (size_t k = 0; k < row.days[w].work.size(); ++k) {
                    day.Start[k] = row.days[w].work[k].first;
                    day.End[k] = row.days[w].work[k].second;
                }
                day.LastInterval = static_cast<int32_t>(row.days[w].work.size());
                day.CalcWorkTime();
            }
            c->WorkWeek.CalcWorkTimes();
            c->RecalcWorkTimes();
            // Unique by the index already: the name field's own check would
            // scan the list again for every number it tries.
            c->Name = uniqueName(c->Name);
            calendars.Insert(c, nullptr, nullptr, false);
            for (const LoadCalendar::Dated& d : row.dated) AddDated(*c, d);
            if (!row.key.empty()) m_calendarByKey.emplace(row.key, c);
        }
    }

    void Resources() {
        CResourcePoolArray& pools = m_doc.ResourcePools();
        CResourcePool* previous = nullptr;
        for (const LoadResource& row : m_plan.resources) {
            if (CResourcePool* same = pools.FindByName(row.name, true)) {
                same->MirvoId = row.id;
                continue;
            }
            auto* r = static_cast<CResourcePool*>(pools.NewElement());
            r->Name = row.name;
            // Assignments name their resource by its code.
            r->Code = row.name.empty() ? std::to_wstring(row.id) : row.name;
            r->MirvoId = row.id;
            pools.Insert(r, nullptr, previous, false);
            previous = r;
        }
        if (previous) {
            pools.OutlineChanged = true;
            pools.RenumberOutline();
        }
    }

    void Milestones() {
        for (const LoadMilestone& row : m_plan.milestones) m_doc.AddMilestoneSpan(row.start, row.finish, &row.name);
    }

    // The tasks, links and assignments, into the new project.
    void Tasks(CProject& project) {
        ValueGuard<bool> loading(project.MirvoLoading, true);
        CBaseHier* previous = nullptr;
        for (const LoadTask& row : m_plan.tasks) {
            auto* task = static_cast<CTask*>(project.Tasks.NewElement());
            project.Tasks.InsertTask(task, nullptr, previous, false, false);
            Fill(project, *task, row);
            previous = task;
        }
    }

    void Links(CProject& project) {
        ValueGuard<bool> loading(project.MirvoLoading, true);
        for (const LoadLink& row : m_plan.links) {
            auto* link = static_cast<CLink*>(project.Links.NewElement());
            link->ErpId = row.id;
            link->Pred = TaskOf(row.from);
            link->Succ = TaskOf(row.to);
            link->Type = row.type;
            if (row.lagSet) link->SetLag(row.lag);
            CTask* successor = link->Succ;
            const bool startLink = row.type == LinkType::StartStart || row.type == LinkType::FinishStart;
            // Checked like any new link, recording nothing; a duplicate or a
            // loop is dropped without a question.
            if (!project.AddLink(link, false, true, true, false, true)) continue;
            // The link, not the service's date, places the successor.
            if (successor && startLink) successor->SetMustStart(0, false);
        }
    }

    void Assignments(CProject& project) {
        // The first resource of each number, and the totals summed once
        // when the batch ends, not again for every assignment.
        std::unordered_map<decltype(CResourcePool::MirvoId), CResourcePool*> byNumber;
        for (CBaseData* d : m_doc.ResourcePools()) {
            auto* r = static_cast<CResourcePool*>(d);
            byNumber.try_emplace(r->MirvoId, r);
        }
        CResourcePoolArray::CRollUpBatch batch(&m_doc.ResourcePools());
        for (const LoadAssignment& row : m_plan.assignments) {
            const auto found = byNumber.find(row.resource);
            CResourcePool* resource = found == byNumber.end() ? nullptr : found->second;
            CTask* task = TaskOf(row.task);
            if (!resource || !task) continue;
            auto* a = static_cast<CRes*>(project.Assignments.NewElement());
            a->Task = task;
            a->SetResource(resource);
            a->CalcDur = AmountMode::TasksDur;
            task->AddAssignment(a, false);
            a->SetPlanPcs(row.units, true);
            m_assigned.emplace_back(a, resource);
        }
    }

    // After the new project joined the first one: each assignment on its
    // resource again (the move lets go of the resources).
    void Relink() {
        for (auto& [a, resource] : m_assigned)
            if (a->Resource != resource) a->SetResourceLink(resource);
        m_doc.ResourcePools().RecalcUsage();
    }

private:
    CTask* TaskOf(int32_t id) const {
        auto it = m_taskById.find(id);
        return it != m_taskById.end() ? it->second : nullptr;
    }

    CCalendar* CalendarOf(const std::wstring& key) const {
        if (key.empty()) return nullptr;
        if (auto it = m_calendarByKey.find(key); it != m_calendarByKey.end()) return it->second;
        for (CBaseData* d : m_doc.Calendars()) {
            auto* c = static_cast<CCalendar*>(d);
            if (c->ServiceKey == key) return c;
        }
        return nullptr;
    }

    static void AddDated(CCalendar& c, const LoadCalendar::Dated& d) {
        // The end is exclusive: an end at midnight closes the day before.
        TimeValue finish = d.finish;
        const bool toMidnight = finish > d.start && finish == DayStartOf(finish);
        if (toMidnight) finish -= 1;
        if (!d.working) {
            c.AddException(d.start, finish, d.name);
            return;
        }
        c.AddTimedException(d.start, finish, d.name);
        if (toMidnight && d.start != DayStartOf(d.start)) {
            // Working until midnight: from the start's time to the day's end.
            const int i = c.FindException(d.start);
            if (i >= 0) {
                c.GetException(i).WorkDay.SetSingleInterval(static_cast<int32_t>(d.start - DayStartOf(d.start)),
                                                            kDaySeconds);
                c.OnExceptionChanged();
            }
        }
    }

    void Fill(CProject& project, CTask& task, const LoadTask& row) {
        m_taskById[row.id] = &task;
        task.MirvoId = row.id;
        task.Name = row.name;
        if (CCalendar* c = CalendarOf(row.calendarKey)) {
            task.CalendarId = c->Id;
            task.SetCalendarPtr(c);
        } else {
            task.CalendarCache.store(nullptr);
        }
        task.Plan.Start = row.start;
        task.SetMustStart(row.start, false);
        task.Plan.Finish = row.finish;
        task.Plan.Amount = row.quantity;
        task.ExtraForWrite().Unit = row.unit;
        CCalendar* calendar = task.GetCalendar();
        if (row.durationSet) {
            if (row.durationUnit >= 0) task.DurationUnit = row.durationUnit;
            const double perUnit = CPeriod::FormatDivisor(task.GetDurationUnit(), calendar);
            const double seconds = std::trunc(row.duration * perUnit);
            task.SetDuration(CPeriod(static_cast<int64_t>(std::min(seconds, static_cast<double>(MaxDuration)))), false,
                             true);
        } else {
            const int64_t work = calendar ? calendar->GetWorkTime(task.GetStart(), task.GetFinish())
                                          : task.GetFinish() - task.GetStart();
            task.SetDuration(CPeriod(std::clamp<int64_t>(work, 0, MaxDuration)), false, true);
        }
        // The progress is a share of the duration: after it.
        if (row.progressSet) task.SetProgress(row.progress, false);
        if (row.baselineSet) {
            BASECALC& target = task.TgtForWrite();
            target.Start = row.baselineStart;
            target.Finish = row.baselineFinish;
            const int64_t work = calendar ? calendar->GetWorkTime(row.baselineStart, row.baselineFinish)
                                          : row.baselineFinish - row.baselineStart;
            target.Dur = std::clamp<int64_t>(work, 0, MaxDuration);
        }
        for (const LoadTask& childRow : row.children) {
            auto* child = static_cast<CTask*>(project.Tasks.NewElement());
            child->Parent = &task;
            project.Tasks.InsertTask(child, nullptr, nullptr, false, false);
            Fill(project, *child, childRow);
        }
    }

    CVexoDoc& m_doc;
    const LoadPlan& m_plan;
    std::unordered_map<int32_t, CTask*> m_taskById;
    std::unordered_map<std::wstring, CCalendar*> m_calendarByKey;
    std::vector<std::pair<CRes*, CResourcePool*>> m_assigned;
};

}  // namespace

std::function<void(const char* stage)> g_loadStageProbe;

int64_t LagUnitSeconds(const std::wstring& unit) {
    static const std::pair<const wchar_t*, int64_t> kUnits[] = {
        {L"second", 1},     {L"s", 1},      {L"minute", 60},    {L"m", 60},      {L"hour", 3600},
        {L"h", 3600},       {L"day", 28800}, {L"d", 28800},     {L"week", 144000}, {L"w", 144000},
        {L"month", 633600}, {L"M", 633600},
    };
    for (const auto& [text, seconds] : kUnits)
        if (unit == text) return seconds;
    return -1;
}

int DurationUnitCode(const std::wstring& unit) {
    // The one-letter minute and month differ by case alone.
    if (unit == L"m") return DurationUnit::Minute;
    if (unit == L"M") return DurationUnit::Month;
    static const std::pair<const wchar_t*, int> kUnits[] = {
        {L"day", 0},
        {L"d", 0},
        {L"second", DurationUnit::Second},
        {L"s", DurationUnit::Second},
        {L"minute", DurationUnit::Minute},
        {L"hour", DurationUnit::Hour},
        {L"h", DurationUnit::Hour},
        {L"week", DurationUnit::Week},
        {L"w", DurationUnit::Week},
        {L"month", DurationUnit::Month},
        {L"year", DurationUnit::Year},
        {L"y", DurationUnit::Year},
    };
    for (const auto& [text, code] : kUnits)
        if (EqualsNoCase(unit, text)) return code;
    return -1;
}

bool PlanLoad(const LoadResponse& response, LoadPlan& plan, std::string& error) {
    plan = {};
    try {
        const auto& project = response.getProject();
        if (!project) Refuse("project", "is missing");
        plan.projectId = ServiceNumber(project->getId(), project->idIsSet(), "project.id");
        plan.name = Wide(project->getName());
        plan.code = Wide(project->getCode());

        const auto& calendars = RowsOf(response.getCalendars());
        for (size_t k = 0; k < calendars.size(); ++k) {
            const std::string at = "calendars.rows[" + std::to_string(k) + "]";
            if (!calendars[k]) Refuse(at, "is not a calendar");
            plan.calendars.push_back(PlanCalendar(*calendars[k], at));
        }

        const auto& tasks = RowsOf(response.getTasks());
        std::map<int32_t, int> seen;
        for (size_t k = 0; k < tasks.size(); ++k) {
            const std::string at = "tasks.rows[" + std::to_string(k) + "]";
            if (!tasks[k]) Refuse(at, "is not a task");
            plan.tasks.push_back(PlanTask(*tasks[k], at));
            CollectIds(plan.tasks.back(), seen, "tasks");
        }

        const auto& links = RowsOf(response.getDependencies());
        for (size_t k = 0; k < links.size(); ++k) {
            const std::string at = "dependencies.rows[" + std::to_string(k) + "]";
            if (!links[k]) Refuse(at, "is not a dependency");
            const Dependency& row = *links[k];
            LoadLink l;
            l.id = ServiceNumber(row.getId(), row.idIsSet(), at + ".id");
            l.from = NumberInText(row.getFrom());
            l.to = NumberInText(row.getTo());
            // The service numbers the kinds 0 .. 3.
            static const int32_t kTypes[4] = {LinkType::StartStart, LinkType::StartFinish, LinkType::FinishStart,
                                              LinkType::FinishFinish};
            const double type = row.getType();
            if (!row.typeIsSet() || type != std::trunc(type) || type < 0 || type > 3)
                Refuse(at + ".type", "is not a link type 0, 1, 2 or 3");
            l.type = kTypes[static_cast<int>(type)];
            if (row.lagIsSet()) {
                const int64_t perUnit = LagUnitSeconds(Wide(row.getLagUnit()));
                if (perUnit > 0) {
                    const double seconds = std::trunc(row.getLag() * static_cast<double>(perUnit));
                    if (std::fabs(seconds) > static_cast<double>(MaxDuration))
                        Refuse(at + ".lag", "is longer than the longest lag");
                    l.lagSet = true;
                    l.lag = static_cast<int64_t>(seconds);
                }
            }
            plan.links.push_back(l);
        }

        const auto& resources = RowsOf(response.getResources());
        for (size_t k = 0; k < resources.size(); ++k) {
            const std::string at = "resources.rows[" + std::to_string(k) + "]";
            if (!resources[k]) Refuse(at, "is not a resource");
            plan.resources.push_back(
                {ServiceNumber(resources[k]->getId(), resources[k]->idIsSet(), at + ".id"), Wide(resources[k]->getName())});
        }

        const auto& ranges = RowsOf(response.getTimeRanges());
        for (size_t k = 0; k < ranges.size(); ++k) {
            const std::string at = "timeRanges.rows[" + std::to_string(k) + "]";
            if (!ranges[k]) Refuse(at, "is not a time range");
            const TimeRange& row = *ranges[k];
            LoadMilestone m;
            m.name = Wide(row.getName());
            m.start = DateAt(row.getStartDate(), row.startDateIsSet(), at + ".startDate");
            m.finish = row.endDateIsSet() && row.getEndDate().is_initialized()
                           ? DateAt(row.getEndDate(), true, at + ".endDate")
                           : m.start;
            plan.milestones.push_back(m);
        }

        const auto& assignments = RowsOf(response.getAssignments());
        for (size_t k = 0; k < assignments.size(); ++k) {
            const std::string at = "assignments.rows[" + std::to_string(k) + "]";
            if (!assignments[k]) Refuse(at, "is not an assignment");
            const Assignment& row = *assignments[k];
            LoadAssignment a;
            a.resource = row.resourceIdIsSet() && row.getResourceId() > 0 &&
                                 row.getResourceId() <= std::numeric_limits<int32_t>::max()
                             ? static_cast<int32_t>(row.getResourceId())
                             : 0;
            a.task = NumberInText(row.getEvent());
            a.units = row.unitsIsSet() ? row.getUnits() / 100.0 : 0;
            if (a.units < 0) Refuse(at + ".units", "is negative");
            plan.assignments.push_back(a);
        }
    } catch (const Refusal& r) {
        error = r.text;
        plan = {};
        return false;
    }
    error.clear();
    return true;
}

bool BuildLoad(CVexoDoc& doc, const LoadPlan& plan, std::string& error) {
    CProject* first = doc.GetProject(-1);
    if (!first) {
        error = "The document has no project.";
        return false;
    }
    std::wstring caption = LoadResString(kLoadCaption);
    if (!plan.name.empty()) caption += L" " + plan.name;
    // The one undo step of the load: the document's model, declared before
    // anything changes; the operations below join it.
    std::optional<CEditCommit> step;
    try {
        step.emplace(&doc);
        step->Model();
    } catch (const std::exception& e) {
        // Nothing has changed yet.
        error = e.what();
        return false;
    }
    auto stage = [](const char* name) {
        if (g_loadStageProbe) g_loadStageProbe(name);
    };

    auto* scratch = new CProject;
    bool added = false;
    try {
        Builder build(doc, plan);
        stage("calendars");
        build.Calendars();
        stage("resources");
        build.Resources();
        stage("milestones");
        build.Milestones();
        // The new project reads its calendar and its unit as the first one does.
        scratch->CalendarId = first->CalendarId;
        scratch->DurationUnit = first->DurationUnit;
        doc.AddProject(scratch);
        added = true;
        stage("tasks");
        build.Tasks(*scratch);
        stage("links");
        build.Links(*scratch);
        stage("assignments");
        build.Assignments(*scratch);
        stage("append");
        first->AppendProject(scratch);
        // Empty now; the list deletes it.
        doc.Projects().RemoveItem(scratch, false);
        scratch = nullptr;
        build.Relink();

        first->Name = first->SummaryTask.Name = plan.name;
        first->Code = first->SummaryTask.Code = plan.code;
        doc.MirvoProjectId = plan.projectId;
        first->Tasks.OutlineChanged = true;
        first->Tasks.RenumberOutline();
        doc.SetModifiedFlag(true);
        doc.SetRecalcFlag(true);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "An unexpected error.";
    }
    if (!scratch) {
        // The push records the step and runs the scheduling and the refresh.
        step->Push(caption, Refresh::NoReview);
        return true;
    }

    // Something unexpected: the document goes back to what the commit
    // declared, and no step stays.
    if (added) doc.Projects().RemoveItem(scratch, false);
    else delete scratch;
    step->Revert();
    return false;
}

bool MirvoLoad(const LoadHooks& hooks) {
    std::unique_ptr<CServiceSession> session = MirvoConnect();
    if (!session) return false;
    CRestConnection& api = session->Api();

    // The projects of the tenant, in the service's order.
    const std::string list = api.FullRequestNoBody("GET", "/api/projects");
    if (session->LogResponse(api, list)) return false;
    std::vector<std::shared_ptr<ProjectMetadata>> projects;
    const JsonReadResult listRead = ReadJson(list, projects);
    if (!listRead.ok()) {
        session->ShowError(session->ParseFailure(listRead.error, list));
        return false;
    }
    std::vector<std::wstring> names, keys;
    for (const auto& p : projects) {
        names.push_back(p ? Wide(p->getName()) : std::wstring());
        keys.push_back(p ? std::to_wstring(p->getId()) : std::wstring());
    }
    const int chosen = ServiceDialogs().ChooseRow(LoadResString(kProjectsCaption), names, keys);
    if (chosen < 0 || chosen >= static_cast<int>(projects.size()) || !projects[static_cast<size_t>(chosen)]) return false;
    const int64_t id = projects[static_cast<size_t>(chosen)]->getId();
    if (id <= 0 || id > std::numeric_limits<int32_t>::max()) {
        session->ShowError(session->ParseFailure("[" + std::to_string(chosen) + "].id is not a project number.", list));
        return false;
    }

    // The project, read and checked whole before the document is touched.
    const std::string body = api.FullRequestNoBody("GET", "/api/projects/" + std::to_string(id));
    if (session->LogResponse(api, body)) return false;
    LoadResponse response;
    const JsonReadResult read = ReadJson(body, response);
    if (!read.ok()) {
        session->ShowError(session->ParseFailure(read.error, body));
        return false;
    }
    if (!response.getProject()) {
        session->ShowError(session->StatusText(api, body));
        return false;
    }
    LoadPlan plan;
    std::string error;
    if (!PlanLoad(response, plan, error)) {
        session->ShowError(session->ParseFailure("The project cannot be loaded: " + error, body));
        return false;
    }

    CVexoDoc* doc = hooks.activeDocument ? hooks.activeDocument() : nullptr;
    if (!doc) return false;
    if (!BuildLoad(*doc, plan, error)) {
        ShowMessage(L"ExceptionError!\r\n" + FromUtf8(error));
        return false;
    }
    if (hooks.afterBuild) hooks.afterBuild(*doc);
    // Linked only now, so that the build's refresh starts no synchronisation.
    doc->MirvoLinked = true;
    doc->MirvoTenantId = FromUtf8(session->TenantId());
    session->RememberLogin();
    if (CProject* first = doc->GetProject(-1)) {
        // What the service just gave is no change; what the document had
        // before is new to the service.
        for (CBaseData* d : first->Tasks) static_cast<CTask*>(d)->MirvoChanged = false;
        for (CBaseData* d : first->Links) {
            auto* l = static_cast<CLink*>(d);
            l->ErpChanged = 0;
            if (l->ErpId > 0) l->ErpAdded = 0;
        }
        first->Tasks.MirvoDeletedTaskIds.clear();
        first->MirvoDeletedLinkIds.clear();
    }
    return true;
}

}  // namespace lumora::erp

// The supplies of the scheduling run: each task's list of supplies and their
// dates back from the task's start, the duplicate-number check of the
// procurement exchange and the ordering of the supply list by date.
#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/calendars/WorkTime.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// The pools by name, as the first pool of the collection with that name
// (without regard to case) would be found.
class PoolsByName {
public:
    explicit PoolsByName(CSupplyPoolArray* pools) {
        if (!pools) return;
        m_byName.reserve(static_cast<size_t>(pools->GetSize()));
        for (CBaseData* d : *pools) {
            auto* pool = static_cast<CSupplyPool*>(d);
            m_byName.emplace(ToLower(pool->Name), pool);
        }
    }
    CSupplyPool* Find(const std::wstring& name) const {
        auto it = m_byName.find(ToLower(name));
        return it == m_byName.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::wstring, CSupplyPool*> m_byName;
};

// A supply named after a pool belongs to it; one whose pool is gone
// belongs to none.
void LinkPool(CSupply& s, const PoolsByName& pools) {
    if (s.Name.empty()) return;
    s.Master = pools.Find(s.Name);
    if (!s.Master) s.MasterId = -1;
}

// Dates the supplies of the task's list in order, each before the one
// handled just before it (the task's start for the first).
void DateSupplies(CTask& task) {
    const CCalendar* cal = task.GetCalendar();
    const TimeValue start = task.GetStart(false);
    TimeValue reference = start;
    for (CBaseData* d : task.Supplies) {
        auto* s = static_cast<CSupply*>(d);
        const int64_t lead = std::clamp<int64_t>(s->Lead.Seconds, -MaxDuration, MaxDuration);
        const int64_t toTask = std::clamp<int64_t>(s->LeadToTask.Seconds, -MaxDuration, MaxDuration);
        if ((s->Finished || s->Locked) && s->Date != 0) {
            // A delivered or fixed supply keeps its date.
            if (s->Date > 0) {
                s->Lead.Seconds = CapDuration(WorkBetween(cal, s->Date, reference));
                reference = s->Date;
            }
        } else if (toTask != 0 && lead == 0) {
            TimeValue date = AddWork(cal, start, toTask);
            if (toTask < 0) date = MoveToWork(cal, date);
            s->Lead.Seconds = CapDuration(WorkBetween(cal, date, reference));
            s->Date = date;
            reference = date;
        } else if (lead == 0) {
            if (s->Date > 0) {
                s->Lead.Seconds = CapDuration(WorkBetween(cal, s->Date, reference));
                reference = s->Date;
            }
            s->Date = reference;
        } else {
            reference = SubtractWork(cal, reference, lead);
            if (lead < 0) reference = MoveToWork(cal, reference);
            s->Date = reference;
        }
        s->LeadToTask.Seconds = CapDuration(WorkBetween(cal, start, s->Date));
    }
}

void ReportFailure(const std::wstring& what) {
    const std::wstring text = Format(LoadResString(34980), what);
    WriteLog(text);
    ShowErrorMessage(text);
}

}  // namespace

void CProject::CalcSupplies(CTask* task) {
    try {
        CVexoDocBase* doc = Supplies.GetReachableDoc();
        CSupplyPoolArray* pools = doc ? &doc->SupplyPools() : nullptr;
        if (pools) pools->NumberPools();
        const PoolsByName byName(pools);

        if (task) {
            task->Supplies.clear();
            int32_t position = 0;
            for (CBaseData* d : Supplies) {
                auto* s = dynamic_cast<CSupply*>(d);
                if (!s) continue;  // only supplies take part
                LinkPool(*s, byName);
                if (s->Task != task) continue;
                s->Position = position++;
                task->Supplies.push_back(s);
            }
            DateSupplies(*task);
            return;
        }

        // Every task in one pass over the supplies: the same lists, positions
        // and dates as a call per task in list order.
        const std::vector<CBaseData*>& tasks = Tasks.Items();
        for (size_t i = 0; i < tasks.size(); ++i) {
            static_cast<CTask*>(tasks[i])->Supplies.clear();
        }
        if (Supplies.IsEmpty()) return;
        std::unordered_set<const CBaseData*> own(Tasks.begin(), Tasks.end());
        for (CBaseData* d : Supplies) {
            auto* s = dynamic_cast<CSupply*>(d);
            if (!s) continue;
            LinkPool(*s, byName);
            if (!s->Task || !own.count(s->Task)) continue;
            s->Position = static_cast<int32_t>(s->Task->Supplies.size());
            s->Task->Supplies.push_back(s);
        }
        for (CBaseData* d : Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (!t->Supplies.empty()) DateSupplies(*t);
        }
    } catch (const std::exception& e) {
        ReportFailure(FromUtf8(e.what()));
    } catch (...) {
        ReportFailure(L"?");
    }
}

bool CProject::CheckSupplyCodes() {
    const int32_t highest = Options().KelvatoriMaxSupply;
    std::wstring message;
    std::vector<long long> seen;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->Supplies.empty()) continue;
        seen.clear();
        for (CBaseData* sd : t->Supplies) {
            const long long n = LeadingInteger(static_cast<CSupply*>(sd)->Code);
            if (n >= 1 && n <= highest && std::find(seen.begin(), seen.end(), n) != seen.end()) {
                std::wstring label;
                t->GetLabel(label, 19);
                message += label + L"\r\n";
            }
            seen.push_back(n);
        }
    }
    if (message.empty()) return true;
    ShowMessageBox(LoadResString(34970) + message, Msg::Ok);
    return false;
}

bool CProject::CheckSupplies() {
    CVexoDocBase* doc = Supplies.GetReachableDoc();
    const PoolsByName byName(doc ? &doc->SupplyPools() : nullptr);
    for (CBaseData* d : Supplies) {
        if (auto* s = dynamic_cast<CSupply*>(d)) LinkPool(*s, byName);
    }
    return CheckSupplyCodes();
}

void SortSuppliesByDate(std::vector<CBaseData*>& list, size_t from, size_t to) {
    to = std::min(to, list.size());
    if (from >= to) return;
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to),
                     [](const CBaseData* a, const CBaseData* b) {
                         return static_cast<const CSupply*>(a)->Date > static_cast<const CSupply*>(b)->Date;
                     });
}

void CProject::SortSupplies() {
    std::vector<CBaseData*> sorted(Supplies.begin(), Supplies.end());
    SortSuppliesByDate(sorted, 0, sorted.size());
    Supplies.Clear();
    Supplies.Reserve(static_cast<int>(sorted.size()));
    for (CBaseData* d : sorted) d->Index = Supplies.Append(d);
}

}  // namespace lumora

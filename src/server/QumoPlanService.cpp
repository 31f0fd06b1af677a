#include "server/QumoPlanService.h"

#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/Text.h"
#include "server/QumoAddress.h"
#include "server/QumoSession.h"
#include "server/QumoSql.h"

namespace lumora {

namespace {

using Rows = CQumoList<QumoResourceRow>;

// Resource rows of a project's components by kind and component identifier.
std::map<std::pair<std::wstring, std::wstring>, Rows> ComponentRows(CPgConnection& db, int32_t project,
                                                                    const std::wstring* kind) {
    CPgResult r = db.Exec(
        "SELECT kind, component, identifier, code, number1, number2, amount FROM qumo.component_resources "
        "WHERE project_id = $1 AND ($2::text IS NULL OR kind = $2) ORDER BY kind, component, position",
        {project, kind ? PgParam(*kind) : PgParam::Null()});
    std::map<std::pair<std::wstring, std::wstring>, Rows> rows;
    for (int i = 0; i < r.Rows(); ++i)
        rows[{r.Text(i, 0), r.Text(i, 1)}].Add({r.Text(i, 2), r.Text(i, 3), r.Int(i, 4), r.Int(i, 5), r.Double(i, 6)});
    return rows;
}

// A task component from the columns identifier, code, name, memo, unit,
// rate unit, capacity and modification time, from `first` on.
QumoTaskComponent ComponentAt(const CPgResult& r, int row, int first, const std::wstring& kind) {
    QumoTaskComponent c;
    c.Identifier = r.Text(row, first);
    c.Kind = kind;
    c.Text = {r.Text(row, first + 1), r.Text(row, first + 2)};
    c.Memo = r.Text(row, first + 3);
    c.Unit = r.Text(row, first + 4);
    c.RateUnit = r.OptionalText(row, first + 5);
    c.Capacity = r.Double(row, first + 6);
    c.Modified = r.Text(row, first + 7);
    return c;
}

// --- JSON of a save ---

void JsonString(std::string& out, const std::wstring& text) {
    out += '"';
    for (unsigned char c : ToUtf8(text)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// The shortest text that reads back as the same number; null for what JSON
// cannot hold.
void JsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// One JSON object, written as its members come.
class CJsonObject {
public:
    explicit CJsonObject(std::string& out) : m_out(out) { m_out += '{'; }
    ~CJsonObject() { m_out += '}'; }
    CJsonObject(const CJsonObject&) = delete;
    CJsonObject& operator=(const CJsonObject&) = delete;

    // The member's name; its value follows.
    std::string& Key(const char* name) {
        if (!m_first) m_out += ',';
        m_first = false;
        m_out += '"';
        m_out += name;
        m_out += "\":";
        return m_out;
    }
    void Text(const char* name, const std::wstring& v) { JsonString(Key(name), v); }
    void Number(const char* name, double v) { JsonNumber(Key(name), v); }
    // A time text, or null for none.
    void Time(const char* name, const std::wstring& v) {
        if (v.empty()) Key(name) += "null";
        else JsonString(Key(name), v);
    }

private:
    std::string& m_out;
    bool m_first = true;
};

// Writes the items of a list as a JSON array, each by `item`.
template <class T, class F>
void JsonArray(std::string& out, const CQumoList<T>& list, F&& item) {
    out += '[';
    bool first = true;
    for (const T& x : list) {
        if (!first) out += ',';
        first = false;
        item(x);
    }
    out += ']';
}

std::string ScheduleTasksJson(const QumoScheduleTaskList& list) {
    std::string j;
    JsonArray(j, list.Tasks, [&](const QumoScheduleTask& t) {
        CJsonObject task(j);
        if (t.Component) {
            CJsonObject c(task.Key("component"));
            c.Text("identifier", t.Component->Identifier);
            c.Text("kind", t.Component->Kind);
            c.Text("name", t.Component->Text.Name);
            c.Number("capacity", t.Component->Capacity);
        } else {
            task.Key("component") += "null";
        }
        if (!t.Schedule) {
            task.Key("schedule") += "null";
            return;
        }
        const QumoTaskSchedule& s = *t.Schedule;
        CJsonObject schedule(task.Key("schedule"));
        schedule.Text("kind", s.Kind);
        schedule.Text("identifier", s.Identifier);
        schedule.Time("start", s.Start);
        schedule.Time("finish", s.Finish);
        schedule.Number("hours", s.Hours);
        schedule.Number("days", s.DurationDays);
        JsonArray(schedule.Key("locations"), s.Locations, [&](const QumoLocationEntry& e) {
            CJsonObject entry(j);
            entry.Text("location", e.Location);
            JsonArray(entry.Key("assemblies"), e.Assemblies, [&](const QumoAssembly& a) {
                CJsonObject assembly(j);
                {
                    CJsonObject c(assembly.Key("component"));
                    c.Text("identifier", a.Component.Identifier);
                    c.Text("kind", a.Component.Kind);
                    c.Text("id1", a.Component.Id1);
                    c.Text("id2", a.Component.Id2);
                }
                CJsonObject sc(assembly.Key("schedule"));
                sc.Text("identifier", a.Schedule.Identifier);
                sc.Text("kind", a.Schedule.Kind);
                sc.Time("start", a.Schedule.Start);
                sc.Time("finish", a.Schedule.Finish);
            });
        });
    });
    return j;
}

}  // namespace

QumoCall<CQumoList<QumoResource>> CQumoPlanService::GetResources(const std::wstring& projectId) {
    return m_session.Run<CQumoList<QumoResource>>([&](CPgConnection& db) {
        CQumoList<QumoResource> list;
        int32_t id = 0;
        if (ParseQumoProjectId(projectId, id)) {
            CPgResult r = db.Exec(
                "SELECT identifier, name, number1, number2, amount FROM qumo.resources WHERE project_id = $1 "
                "ORDER BY position",
                {id});
            for (int i = 0; i < r.Rows(); ++i)
                list.Add({r.Text(i, 0), r.Text(i, 1), r.Int(i, 2), r.Int(i, 3), r.Double(i, 4)});
        }
        return QumoCall<CQumoList<QumoResource>>::Done(std::move(list));
    });
}

QumoCall<CQumoList<QumoTaskComponent>> CQumoPlanService::GetTaskComponents(const std::wstring& projectId,
                                                                           const std::wstring& kind) {
    return m_session.Run<CQumoList<QumoTaskComponent>>([&](CPgConnection& db) {
        CQumoList<QumoTaskComponent> list;
        int32_t id = 0;
        if (!ParseQumoProjectId(projectId, id)) return QumoCall<CQumoList<QumoTaskComponent>>::Done(std::move(list));
        CPgTransaction read(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        CPgResult r = db.Exec("SELECT identifier, code, name, memo, unit, rate_unit, capacity, " QUMO_TIME("modified")
                              " FROM qumo.task_components WHERE project_id = $1 AND kind = $2 ORDER BY position",
                              {id, kind});
        auto rows = ComponentRows(db, id, &kind);
        read.Commit();
        for (int i = 0; i < r.Rows(); ++i) {
            QumoTaskComponent c = ComponentAt(r, i, 0, kind);
            if (auto it = rows.find({kind, c.Identifier}); it != rows.end()) c.ResourceRows = std::move(it->second);
            list.Add(std::move(c));
        }
        return QumoCall<CQumoList<QumoTaskComponent>>::Done(std::move(list));
    });
}

QumoCall<QumoScheduleTaskList> CQumoPlanService::GetScheduleTaskListByLocation(const std::wstring& projectId) {
    return m_session.Run<QumoScheduleTaskList>([&](CPgConnection& db) {
        int32_t id = 0;
        if (!ParseQumoProjectId(projectId, id))
            return QumoCall<QumoScheduleTaskList>::Empty(L"There is no project " + projectId + L".");
        // One consistent picture of the project, whatever a save does
        // meanwhile.
        CPgTransaction read(db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        CPgResult stamp = db.Exec("SELECT " QUMO_TIME("schedule_stamp") " FROM qumo.projects WHERE id = $1", {id});
        if (stamp.Rows() == 0) return QumoCall<QumoScheduleTaskList>::Empty(L"There is no project " + projectId + L".");
        QumoScheduleTaskList list;
        list.TimeStamp = stamp.Text(0, 0);

        CPgResult tasks = db.Exec(
            "SELECT st.id, tc.identifier, tc.code, tc.name, tc.memo, tc.unit, tc.rate_unit, tc.capacity, "
            QUMO_TIME("tc.modified") ", st.component_kind, st.has_schedule, st.schedule_kind, st.schedule_identifier, "
            QUMO_TIME("st.start_at") ", " QUMO_TIME("st.finish_at") ", st.hours, st.duration_hours "
            "FROM qumo.schedule_tasks st LEFT JOIN qumo.task_components tc ON tc.project_id = st.project_id "
            "AND tc.kind = st.component_kind AND tc.identifier = st.component_identifier "
            "WHERE st.project_id = $1 ORDER BY st.position",
            {id});
        auto rows = ComponentRows(db, id, nullptr);
        std::unordered_map<int64_t, int32_t> taskIndex;
        for (int i = 0; i < tasks.Rows(); ++i) {
            QumoScheduleTask t;
            if (!tasks.IsNull(i, 1)) {
                QumoTaskComponent c = ComponentAt(tasks, i, 1, tasks.Text(i, 9));
                if (auto it = rows.find({c.Kind, c.Identifier}); it != rows.end()) c.ResourceRows = it->second;
                t.Component = std::move(c);
            }
            if (tasks.Bool(i, 10)) {
                QumoTaskSchedule s;
                s.Kind = tasks.Text(i, 11);
                s.Identifier = tasks.Text(i, 12);
                s.Start = tasks.Text(i, 13);
                s.Finish = tasks.Text(i, 14);
                s.Hours = tasks.Double(i, 15);
                s.DurationHours = tasks.Double(i, 16);
                t.Schedule = std::move(s);
            }
            list.Tasks.Add(std::move(t));
            taskIndex[tasks.Int64(i, 0)] = list.Tasks.Count();
        }

        // The entries, hour rows, assemblies and properties of all the
        // project's tasks, each in one statement, joined here by ids.
        CPgResult entries = db.Exec(
            "SELECT e.id, e.schedule_task_id, e.location, e.hours, e.quantity_amount, e.quantity_unit, e.further_text "
            "FROM qumo.location_entries e JOIN qumo.schedule_tasks st ON st.id = e.schedule_task_id "
            "WHERE st.project_id = $1 ORDER BY e.schedule_task_id, e.position",
            {id});
        struct EntryAt {
            int32_t task, entry;
        };
        std::unordered_map<int64_t, EntryAt> entryAt;
        const auto entryOf = [&](int64_t entryId) -> QumoLocationEntry* {
            auto it = entryAt.find(entryId);
            if (it == entryAt.end()) return nullptr;
            return list.Tasks.Item(it->second.task)->Schedule->Locations.Item(it->second.entry);
        };
        for (int i = 0; i < entries.Rows(); ++i) {
            auto t = taskIndex.find(entries.Int64(i, 1));
            if (t == taskIndex.end()) continue;
            QumoScheduleTask* task = list.Tasks.Item(t->second);
            // Entries of a task without its schedule have nowhere to go.
            if (!task->Schedule) continue;
            QumoLocationEntry e;
            e.Location = entries.Text(i, 2);
            e.Hours = entries.Double(i, 3);
            e.Quantity = {entries.OptionalDouble(i, 4), entries.Text(i, 5)};
            e.FurtherText = entries.Text(i, 6);
            task->Schedule->Locations.Add(std::move(e));
            entryAt[entries.Int64(i, 0)] = {t->second, task->Schedule->Locations.Count()};
        }

        CPgResult hours = db.Exec(
            "SELECT h.entry_id, h.assignment_identifier, h.hours FROM qumo.entry_hours h "
            "JOIN qumo.location_entries e ON e.id = h.entry_id JOIN qumo.schedule_tasks st ON st.id = e.schedule_task_id "
            "WHERE st.project_id = $1 ORDER BY h.entry_id, h.position",
            {id});
        for (int i = 0; i < hours.Rows(); ++i)
            if (QumoLocationEntry* e = entryOf(hours.Int64(i, 0))) e->HourRows.Add({hours.Text(i, 1), hours.Double(i, 2)});

        CPgResult assemblies = db.Exec(
            "SELECT a.id, a.entry_id, a.component_identifier, a.component_kind, a.id1, a.id2, a.hours_per_unit, "
            "a.resource_code, a.resource_name, a.resource_class, a.has_component_class, a.class_class, a.class_code, "
            "a.class_name, a.has_space, a.space, a.space_group, a.note, a.summing, a.has_cost, a.unit_cost, "
            "a.currency, a.schedule_identifier, a.schedule_kind, a.quantity_amount, a.quantity_unit, "
            QUMO_TIME("a.start_at") ", " QUMO_TIME("a.finish_at") " "
            "FROM qumo.assemblies a JOIN qumo.location_entries e ON e.id = a.entry_id "
            "JOIN qumo.schedule_tasks st ON st.id = e.schedule_task_id "
            "WHERE st.project_id = $1 ORDER BY a.entry_id, a.position",
            {id});
        struct AssemblyAt {
            int64_t entry;
            int32_t assembly;
        };
        std::unordered_map<int64_t, AssemblyAt> assemblyAt;
        for (int i = 0; i < assemblies.Rows(); ++i) {
            QumoLocationEntry* e = entryOf(assemblies.Int64(i, 1));
            if (!e) continue;
            QumoAssembly a;
            QumoAssemblyComponent& c = a.Component;
            c.Identifier = assemblies.Text(i, 2);
            c.Kind = assemblies.Text(i, 3);
            c.Id1 = assemblies.Text(i, 4);
            c.Id2 = assemblies.Text(i, 5);
            c.HoursPerUnit = assemblies.OptionalDouble(i, 6);
            c.ResourceType = {assemblies.Text(i, 7), assemblies.Text(i, 8), assemblies.Text(i, 9)};
            if (assemblies.Bool(i, 10))
                c.ComponentClass = QumoComponentClass{assemblies.Text(i, 11), assemblies.Text(i, 12), assemblies.Text(i, 13)};
            if (assemblies.Bool(i, 14)) c.Space = QumoSpace{assemblies.Text(i, 15), assemblies.Text(i, 16)};
            c.Note = assemblies.OptionalText(i, 17);
            c.Summing = assemblies.Bool(i, 18);
            if (assemblies.Bool(i, 19)) c.Cost = QumoCost{assemblies.OptionalDouble(i, 20), assemblies.Text(i, 21)};
            QumoAssemblySchedule& s = a.Schedule;
            s.Identifier = assemblies.Text(i, 22);
            s.Kind = assemblies.Text(i, 23);
            s.Quantity = {assemblies.OptionalDouble(i, 24), assemblies.Text(i, 25)};
            s.Start = assemblies.Text(i, 26);
            s.Finish = assemblies.Text(i, 27);
            e->Assemblies.Add(std::move(a));
            assemblyAt[assemblies.Int64(i, 0)] = {assemblies.Int64(i, 1), e->Assemblies.Count()};
        }

        CPgResult properties = db.Exec(
            "SELECT p.assembly_id, p.name, p.value FROM qumo.assembly_properties p "
            "JOIN qumo.assemblies a ON a.id = p.assembly_id JOIN qumo.location_entries e ON e.id = a.entry_id "
            "JOIN qumo.schedule_tasks st ON st.id = e.schedule_task_id "
            "WHERE st.project_id = $1 ORDER BY p.assembly_id, p.position",
            {id});
        for (int i = 0; i < properties.Rows(); ++i) {
            auto at = assemblyAt.find(properties.Int64(i, 0));
            if (at == assemblyAt.end()) continue;
            entryOf(at->second.entry)->Assemblies.Item(at->second.assembly)->Component.Properties.Add(
                {properties.Text(i, 1), properties.Text(i, 2)});
        }
        read.Commit();
        return QumoCall<QumoScheduleTaskList>::Done(std::move(list));
    });
}

QumoCall<std::wstring> CQumoPlanService::SaveScheduleTaskList(const std::wstring& projectId,
                                                              const QumoScheduleTaskList& list) {
    return m_session.Run<std::wstring>([&](CPgConnection& db) {
        int32_t id = 0;
        if (!ParseQumoProjectId(projectId, id))
            return QumoCall<std::wstring>::Refusal(L"There is no project " + projectId + L".");
        CPgResult r = db.Exec("SELECT qumo.save_schedule_task_list($1, $2, $3::jsonb)",
                              {id, list.TimeStamp, ScheduleTasksJson(list)});
        return QumoCall<std::wstring>::Done(r.Text(0, 0));
    });
}

QumoCall<std::wstring> CQumoPlanService::Reserve(const std::wstring& projectId) {
    return m_session.Run<std::wstring>([&](CPgConnection& db) {
        int32_t id = 0;
        if (!ParseQumoProjectId(projectId, id))
            return QumoCall<std::wstring>::Refusal(L"There is no project " + projectId + L".");
        CPgResult r = db.Exec("SELECT qumo.reserve_project($1, $2)", {id, m_session.HolderName()});
        return QumoCall<std::wstring>::Done(r.Text(0, 0));
    });
}

QumoCall<bool> CQumoPlanService::Release(const std::wstring& projectId) {
    return m_session.Run<bool>([&](CPgConnection& db) {
        int32_t id = 0;
        if (!ParseQumoProjectId(projectId, id)) return QumoCall<bool>::Refusal(L"There is no project " + projectId + L".");
        db.Exec("SELECT qumo.release_project($1)", {id});
        return QumoCall<bool>::Done(true);
    });
}

QumoCall<CQumoList<QumoProjectState>> CQumoPlanService::GetProjectStateList() {
    return m_session.Run<CQumoList<QumoProjectState>>([&](CPgConnection& db) {
        CPgResult r = db.Exec("SELECT id::text, " QUMO_TIME("schedule_stamp") " FROM qumo.projects ORDER BY id");
        CQumoList<QumoProjectState> list;
        for (int i = 0; i < r.Rows(); ++i) list.Add({r.Text(i, 0), r.Text(i, 1)});
        return QumoCall<CQumoList<QumoProjectState>>::Done(std::move(list));
    });
}

}  // namespace lumora

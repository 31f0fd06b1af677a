// Import and update of a procurement schedule XML.
//
// The reader follows element names: a "ProcurementTask" opens a task whose
// child elements are the rows of the task list's procurement field table,
// an "Effort" outside a task opens an effort, any other element with text
// outside both sets the first project's field of that name. Values go
// through the field interface with the file's date form.
//
// Both readings run inside the document's load-or-keep, so that a file the
// reader refuses halfway puts the model back as it was, constraints the
// update cleared included.
#include "exchange/ProcurementXml.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "exchange/ProjectXml.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/XmlReader.h"

namespace lumora::procxml {

namespace {

using projxml::Is;
using projxml::Refusal;
using projxml::Report;

constexpr int kEffortCode = 9;
constexpr int kEffortTask = 27;

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring FieldText(CBaseData* d, int field) {
    std::wstring text;
    d->GetFieldText(field, text);
    return text;
}

class Reader {
public:
    Reader(CVexoDoc& doc, CProject& project, const std::wstring& path, bool update)
        : m_doc(doc), m_p(project), m_path(path), m_update(update) {
        m_p.Tasks.GetProcurementFields(m_fields);
    }

    ~Reader() {
        if (m_task && m_taskIsNew) delete m_task;
        delete m_effort;
    }

    void Run(Result& result) {
        CXmlPullReader r;
        if (!r.OpenFile(m_path)) throw Refusal{r.Line(), r.Reason()};
        bool any = false;
        for (;;) {
            const CXmlPullReader::Node n = r.Next();
            if (n == CXmlPullReader::Node::Error) throw Refusal{r.Line(), r.Reason()};
            if (n == CXmlPullReader::Node::Eof) break;
            ++m_nodes;
            if (n == CXmlPullReader::Node::Start) {
                any = true;
                Start(r.Name());
            } else if (n == CXmlPullReader::Node::End) {
                End(r.Name());
            } else {
                Text(r.Text());
            }
        }
        if (!any) throw Refusal{r.Line(), L"the file holds no element"};
        result.added = m_added;
        result.updated = m_updated;
        result.efforts = m_efforts;
    }

    // The codes met in the file, lowercase.
    const std::unordered_set<std::wstring>& CodesSeen() const { return m_seen; }

private:
    CTask* NewTask() {
        auto* t = static_cast<CTask*>(m_p.Tasks.NewElement());
        t->Plan.Dur = 0;
        t->Copy(m_p.DefaultTask);
        t->pArray = &m_p.Tasks;
        t->Type = kProcurementTaskType;
        return t;
    }

    void DropTask() {
        if (m_task && m_taskIsNew) delete m_task;
        m_task = nullptr;
        m_taskIsNew = false;
        m_taskValues.clear();
    }

    // The first task of the list whose server id is the code.
    CTask* TaskOfCode(const std::wstring& code) const {
        if (code.empty()) return nullptr;
        const std::wstring key = Lower(code);
        for (CBaseData* d : m_p.Tasks) {
            if (Lower(d->QumoId()) == key) return static_cast<CTask*>(d);
        }
        return nullptr;
    }

    void Start(const std::wstring& name) {
        m_element = name;
        if (Is(ToUtf8(name), "ProcurementTask")) {
            // A task still open is dropped: an element that starts inside
            // another replaces it.
            DropTask();
            m_task = NewTask();
            m_taskIsNew = true;
            m_taskStart = m_nodes;
        } else if (Is(ToUtf8(name), "Effort") && !m_task) {
            delete m_effort;
            m_effort = static_cast<CEffort*>(m_p.Efforts.NewElement());
            m_effortValues.clear();
            m_effortStart = m_nodes;
        }
    }

    void End(const std::wstring& name) {
        m_element = name;
        if (Is(ToUtf8(name), "ProcurementTask") && m_task) {
            // An element with nothing in it opens nothing.
            if (m_nodes == m_taskStart + 1) return DropTask();
            CloseTask();
        } else if (Is(ToUtf8(name), "Effort") && m_effort) {
            if (m_nodes == m_effortStart + 1) {
                delete m_effort;
                m_effort = nullptr;
                return;
            }
            CloseEffort();
        }
    }

    void CloseTask() {
        CTask* t = m_task;
        const bool isNew = m_taskIsNew;
        m_task = nullptr;
        m_taskIsNew = false;
        m_taskValues.clear();
        m_seen.insert(Lower(t->QumoId()));
        if (!isNew) {
            ++m_updated;
            return;
        }
        m_p.Tasks.InsertTask(t, nullptr, m_p.Tasks.GetLastRoot(), false, false);
        ++m_added;
    }

    void CloseEffort() {
        CEffort* e = m_effort;
        m_effort = nullptr;
        if (m_update) {
            // The same effort of the same task again updates it.
            const std::wstring code = FieldText(e, kEffortCode), task = FieldText(e, kEffortTask);
            for (CBaseData* d : m_p.Efforts) {
                if (FieldText(d, kEffortCode) != code || FieldText(d, kEffortTask) != task) continue;
                for (auto& [field, value] : m_effortValues) {
                    std::wstring text = value;
                    d->SetFieldTextPlain(field, text);
                }
                delete e;
                m_effortValues.clear();
                ++m_efforts;
                return;
            }
        }
        m_p.Efforts.Add(e);
        m_effortValues.clear();
        ++m_efforts;
    }

    void SetTaskValue(CTask* t, int field, const std::wstring& value) {
        std::wstring text = value;
        t->SetFieldTextPlain(field, text, m_update);
    }

    void Text(const std::wstring& value) {
        if (m_element.empty() || value.empty()) return;
        if (m_task) return TaskText(value);
        if (m_effort) {
            const int f = m_p.Efforts.FindXmlField(m_element, true, true);
            if (f < 0) return;
            std::wstring text = value;
            m_effort->SetFieldTextPlain(f, text);
            m_effortValues.emplace_back(f, value);
            return;
        }
        if (!m_p.pArray) return;
        const int f = m_p.pArray->FindXmlField(m_element, true, true);
        if (f < 0) return;
        std::wstring text = value;
        m_p.SetFieldTextPlain(f, text);
    }

    void TaskText(const std::wstring& value) {
        int matched = -1;
        for (const auto& [element, field] : m_fields) {
            if (field < 0 || !EqualsNoCase(element, m_element)) continue;
            matched = field;
            // The update leaves a date the file gives as none as it was.
            if (m_update && value == kNoDate) continue;
            SetTaskValue(m_task, field, value);
            if (m_taskIsNew) m_taskValues.emplace_back(field, value);
        }
        if (m_update && m_taskIsNew && matched == TaskField::Code) {
            if (CTask* found = TaskOfCode(m_task->QumoId())) {
                delete m_task;
                m_task = found;
                m_taskIsNew = false;
                // What stood before the code in the element goes to the
                // task it names, not to a task that is thrown away.
                std::vector<std::pair<int, std::wstring>> values;
                values.swap(m_taskValues);
                for (const auto& [field, v] : values)
                    if (field != TaskField::QumoID && field != TaskField::Code) SetTaskValue(found, field, v);
            }
        }
        if (matched < 0 && m_element == L"IsCollapsed") m_task->IsCollapsed = LeadingInteger(value) != 0;
    }

    CVexoDoc& m_doc;
    CProject& m_p;
    std::wstring m_path;
    bool m_update;
    std::vector<std::pair<std::wstring, int>> m_fields;
    std::wstring m_element;
    CTask* m_task = nullptr;
    bool m_taskIsNew = false;
    std::vector<std::pair<int, std::wstring>> m_taskValues;
    CEffort* m_effort = nullptr;
    std::vector<std::pair<int, std::wstring>> m_effortValues;
    int64_t m_nodes = 0, m_taskStart = 0, m_effortStart = 0;
    std::unordered_set<std::wstring> m_seen;
    int m_added = 0, m_updated = 0, m_efforts = 0;
};

// Gives the project, its summary and its template task the first calendar.
void GiveFirstCalendar(CVexoDoc& doc, CProject& p) {
    CCalArray& calendars = doc.Calendars();
    CCalendar* first = calendars.GetSize() > 0 ? dynamic_cast<CCalendar*>(calendars.GetAt(0)) : nullptr;
    for (CBaseData* d : std::initializer_list<CBaseData*>{&p, &p.SummaryTask, &p.DefaultTask}) {
        d->SetCalendarPtr(first);
        if (first) d->CalendarId = first->Id;
    }
    p.SummaryTask.pArray = &p.Tasks;
    p.DefaultTask.pArray = &p.Tasks;
}

// The import's reset: no resources, task pools or calendars but one of 24
// hours, then the supply base document's part.
void ResetForImport(CVexoDoc& doc, CProject& p, CVexoDoc* base) {
    doc.ResourcePools().RemoveAll();
    doc.TaskPools().RemoveAll();
    CCalArray& calendars = doc.Calendars();
    calendars.RemoveAll();
    auto* cal = static_cast<CCalendar*>(calendars.NewElement());
    cal->IsDefault = 1;
    cal->Clear();
    cal->Name = calendars.MakeUniqueName(LoadResString(49));
    calendars.Insert(cal, nullptr, nullptr, false);
    if (base && base != &doc) doc.CopyFromBaseDocument(base);
    GiveFirstCalendar(doc, p);
}

struct Keep {
    TimeValue start = 0, finish = 0;
};

Result Read(CVexoDoc& doc, const std::wstring& path, bool update, const ImportOptions& options) {
    Result result;
    if (update && !doc.GetProject(0)) {
        result.error = path + L": the document holds no project";
        return result;
    }
    CEditCommit commit(&doc, options.record);
    commit.Model();
    // A task's currency becomes the document's money text.
    commit.Settings();
    const std::optional<Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        CProjectArray& projects = doc.Projects();
        if (!update) {
            while (projects.GetSize() > 1) projects.RemoveItem(static_cast<CBaseHier*>(projects.GetAt(projects.GetSize() - 1)), false);
            if (projects.GetSize() > 0) static_cast<CProject*>(projects.GetAt(0))->Clear();
            if (projects.GetSize() == 0) doc.CreateDefaultProject();
        }
        CProject& project = *static_cast<CProject*>(projects.GetAt(0));
        if (!update) ResetForImport(doc, project, options.base);
        else GiveFirstCalendar(doc, project);
        ValueGuard<std::wstring> taskDates(project.Tasks.DateFormat, kDateFormat);
        ValueGuard<bool> uniqueIds(ExchangeUniqueIds, true);
        TextFormScope numeric(&TextForm::Numeric, true);
        ValueGuard<bool> serverIds(ServerIdProtection, false);
        ValueGuard<bool> suspended(doc.CalcSuspended, true);

        // The update clears the constraints of every procurement task; the
        // file sets them again, the last pass gives back what it did not.
        std::unordered_map<CTask*, Keep> kept;
        if (update) {
            for (CBaseData* d : project.Tasks) {
                auto* t = static_cast<CTask*>(d);
                kept[t] = Keep{t->GetMustStart(), t->GetMustFinish()};
                if (t->QumoId().empty()) continue;
                t->SetModifiedTime();
                t->ClearMustFinish();
                t->SetModifiedTime();
                t->ClearMustStart();
            }
        }
        Reader reader(doc, project, path, update);
        reader.Run(result);

        if (update) {
            const auto& seen = reader.CodesSeen();
            std::vector<CTask*> tasks;
            for (CBaseData* d : project.Tasks) tasks.push_back(static_cast<CTask*>(d));
            for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
                CTask* t = *it;
                if (t->QumoId().empty()) continue;
                if (!seen.count(Lower(t->QumoId()))) {
                    if (project.Tasks.DeleteTask(t, false)) ++result.deleted;
                    continue;
                }
                auto k = kept.find(t);
                if (k == kept.end()) continue;
                if (t->GetMustStart() == 0 && k->second.start > 0) t->SetMustStart(k->second.start, false);
                if (t->GetMustFinish() == 0 && k->second.finish > 0) t->SetMustFinish(k->second.finish, false);
            }
        }
        project.Tasks.RenumberOutline();
        project.Tasks.AssignTaskPools();
        project.Tasks.AssignPlaces(false, true);
        doc.RelinkData(0);
        CounterGuard bypass(CalendarCacheBypass);
        doc.ClearArrayCaches();
        doc.RecalcAll();
        // A task keeps the duration its construction dates gave it and no
        // finish constraint.
        for (CBaseData* d : project.Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (update && t->QumoId().empty()) continue;
            t->SetModifiedTime();
            t->ClearMustFinish();
        }
        // What rolls up from the tasks follows them without their finish
        // constraints, the pools' spans included (which only widen), so
        // that the same file read again gives the same plan; pools that new
        // codes name are asked for here, inside the step.
        project.CreateMissingPools();
        doc.RecalcAll();
        project.Tasks.AssignTaskPools();
        project.RecalcTasks();
        doc.TaskPools().RecalcAll();
        doc.ResourcePools().RecalcUsage();
        doc.RebuildLookupIndexes(0, -1);
    });
    if (failed) {
        result.line = failed->line;
        result.error = failed->line > 0 ? Format(L"%s, line %d: %s", path, failed->line, failed->reason)
                                        : Format(L"%s: %s", path, failed->reason);
        Report(L"Procurement XML refused: " + result.error);
        return result;
    }
    doc.UnsavedContent = true;
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(LoadResString(603), Refresh::NoReview);
    result.ok = true;
    return result;
}

}  // namespace

Result OpenProcurementXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options) {
    return Read(doc, path, false, options);
}

Result UpdateFromProcurementXML(CVexoDoc& doc, const std::wstring& path) { return Read(doc, path, true, ImportOptions{}); }

}  // namespace lumora::procxml

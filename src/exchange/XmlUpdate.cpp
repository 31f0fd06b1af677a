// Updates of an open document from project XML and from the program's own
// XML.
//
// Both run inside the document's kept image, after one whole-model step is
// declared: deleted tasks take their links and assignments with them, and
// the own format changes pools and places too, so one undo puts all of it
// back. A file that is not of the format, a read error anywhere or a
// failure on the way puts the document back as it was, with no step and no
// report. The modes and suspension flags are scoped, so that every path
// clears them.
#include "exchange/XmlUpdate.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "model/core/Globals.h"
#include "model/records/FieldTextIn.h"
#include "model/core/TextUtil.h"
#include "model/core/XmlModes.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/XmlElements.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/XmlReader.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::xmlupdate {

using projxml::Is;
using projxml::Refusal;

namespace {

const std::wstring kIso = L"%Y-%m-%dT%H:%M:%S";

std::wstring LabelOf(CBaseData* e) {
    std::wstring text;
    e->GetLabel(text, 3);
    return text;
}

int32_t IdOf(const std::wstring& text) {
    return static_cast<int32_t>(std::clamp<long long>(projxml::Integer(text), -1, 0x7fffffff));
}

// The project the update works on: the first, made when there is none
// (inside the kept image, so a failure takes it away again).
CProject& TargetProject(CVexoDoc& doc) {
    if (doc.Projects().GetSize() == 0) doc.CreateDefaultProject();
    return *doc.GetProject(0);
}

// The tasks of the project that the file has not named yet, in the order
// of the collection before the update.
class Remaining {
public:
    explicit Remaining(CProject& p) {
        for (CBaseData* d : p.Tasks) {
            m_order.push_back(static_cast<CTask*>(d));
            m_left.insert(static_cast<CTask*>(d));
        }
    }
    void Seen(CTask* t) { m_left.erase(t); }
    // Reports and deletes every task not seen that is still in the project
    // (a deleted parent takes its children with it).
    int RemoveUnseen(CProject& p, std::wstring& report) {
        int removed = 0;
        for (CTask* t : m_order) {
            if (!m_left.count(t)) continue;
            if (!p.Tasks.Contains(t)) continue;
            const std::wstring label = LabelOf(t);
            if (!p.Tasks.DeleteTask(t, false)) continue;
            report += label + L": Removed\r\n";
            ++removed;
        }
        return removed;
    }

private:
    std::vector<CTask*> m_order;
    std::unordered_set<CTask*> m_left;
};

// Two elements of one id in one list of the file: which of them the
// element of the document should take is not to be guessed.
void Once(std::unordered_set<int32_t>& seen, int32_t id, int line) {
    if (id >= 1 && !seen.insert(id).second) throw Refusal{line, Format(L"two elements of the id %d in one list", id)};
}

// A refused update: the reason with its line, to the log and as one message.
UpdateResult Refuse(UpdateResult& result, const std::wstring& path, const Refusal& r) {
    result.ok = false;
    result.report.clear();
    result.added = result.removed = 0;
    result.line = r.line;
    result.error = r.line > 0 ? Format(L"%s, line %d: %s", path, r.line, r.reason) : Format(L"%s: %s", path, r.reason);
    projxml::Report(L"XML update refused: " + result.error);
    ShowMessageBox(result.error, Msg::Ok | Msg::IconError);
    return result;
}

// ---------------------------------------------------------------------------
// Project XML

class ProjectXmlUpdater {
public:
    ProjectXmlUpdater(CVexoDoc& doc, CProject& p, UpdateResult& result)
        : m_doc(doc), m_p(p), m_result(result), m_remaining(p) {}
    ~ProjectXmlUpdater() {
        if (!m_existing) delete m_task;
    }

    void Run(const std::wstring& path) {
        CXmlPullReader r;
        if (!r.OpenFile(path)) throw Refusal{r.Line(), r.Reason()};
        for (;;) {
            const CXmlPullReader::Node n = r.Next();
            if (n == CXmlPullReader::Node::Error) throw Refusal{r.Line(), r.Reason()};
            if (n == CXmlPullReader::Node::Eof) break;
            m_line = r.Line();
            if (n == CXmlPullReader::Node::Start) Start(r.NameUtf8());
            else if (n == CXmlPullReader::Node::End) End(r.NameUtf8());
            else Text(r.Text());
        }
        if (!m_rootSeen) throw Refusal{m_line, L"the file holds no element"};
        m_result.removed = m_remaining.RemoveUnseen(m_p, m_result.report);
    }

private:
    void Start(const std::string& name) {
        m_element = name;
        if (!m_rootSeen) {
            if (!Is(name, "Project")) throw Refusal{m_line, L"the file is not project XML (its root is not Project)"};
            m_rootSeen = true;
            return;
        }
        if (Is(name, "Task")) {
            if (!m_existing) delete m_task;
            m_task = static_cast<CTask*>(m_p.Tasks.NewElement());
            m_task->Plan.Dur = 0;
            m_pending.clear();
            m_existing = false;
            m_drop = false;
        } else if (Is(name, "Baseline") || Is(name, "PredecessorLink") || Is(name, "ExtendedAttribute") ||
                   Is(name, "TimephasedData")) {
            // Their children's names are not the task's own fields.
            ++m_nested;
        }
    }

    void End(const std::string& name) {
        m_element.clear();
        if (Is(name, "Baseline") || Is(name, "PredecessorLink") || Is(name, "ExtendedAttribute") ||
            Is(name, "TimephasedData")) {
            if (m_nested > 0) --m_nested;
        } else if (Is(name, "Task")) {
            EndTask();
        }
    }

    void EndTask() {
        CTask* t = m_task;
        m_task = nullptr;
        if (!t) return;
        if (m_existing) {
            m_existing = false;
            return;
        }
        // The scheduler's summary task (UID 0) stands for the project.
        std::wstring pending;
        pending.swap(m_pending);
        if (m_drop) {
            delete t;
            return;
        }
        // No UID, or one a task added before took: a fresh id.
        if (t->Id < 1 || !m_newIds.insert(t->Id).second || m_p.Tasks.FindById(t->Id)) t->Id = 0;
        m_p.Tasks.Add(t);
        m_newIds.insert(t->Id);
        m_result.report += pending + LabelOf(t) + L": Added\r\n";
        ++m_result.added;
    }

    void Text(const std::wstring& text) {
        if (!m_task || m_element.empty() || m_nested > 0) return;
        const std::string& name = m_element;
        std::wstring value = text;
        if (Is(name, "UID")) {
            const int32_t id = IdOf(value);
            if (m_existing) return;
            Once(m_fileIds, id, m_line);
            if (id == 0) {
                m_drop = true;
                return;
            }
            if (auto* found = static_cast<CTask*>(m_p.Tasks.FindById(id)); found && id > 0) {
                // The values read so far went to the new object, which goes,
                // and so do their lines.
                m_pending.clear();
                delete m_task;
                m_task = found;
                m_existing = true;
                m_remaining.Seen(found);
            } else {
                m_task->Id = id;
            }
            return;
        }
        if (Is(name, "ID")) return;  // the file's running number
        if (Trim(value).empty()) return;
        const int f = Field(name);
        if (f < 0 || f == BaseField::ID) return;
        m_task->SetFieldTextPlain(f, value, true);
        if (f == TaskField::Name && (m_result.added % 256) == 0) m_doc.ShowMessageBar(L"Task: " + m_task->Name);
        if (f == TaskField::ActDurPct || f == TaskField::ActStart || f == TaskField::ActFinish) {
            std::wstring caption;
            m_p.Tasks.GetFieldName(f, caption);
            (m_existing ? m_result.report : m_pending) += LabelOf(m_task) + L": " + caption + L" = " + text + L"\r\n";
            std::wstring again = text;
            m_task->SetFieldTextPlain(f, again);
        }
    }

    int Field(const std::string& name) {
        auto it = m_fields.find(name);
        if (it != m_fields.end()) return it->second;
        const int f = m_p.Tasks.FindXmlField(FromUtf8(name), false, true);
        m_fields.emplace(name, f);
        return f;
    }

    CVexoDoc& m_doc;
    CProject& m_p;
    UpdateResult& m_result;
    Remaining m_remaining;
    std::unordered_map<std::string, int> m_fields;
    std::unordered_set<int32_t> m_newIds, m_fileIds;
    std::string m_element;
    std::wstring m_pending;  // the progress lines of a task not yet matched
    int m_line = 0, m_nested = 0;
    bool m_rootSeen = false, m_existing = false, m_drop = false;
    CTask* m_task = nullptr;
};

// ---------------------------------------------------------------------------
// The program's own XML

enum class Kind { None, Task, Resource, TaskPool, Assignment, Place };

Kind KindOf(const std::string& name) {
    if (Is(name, "Task")) return Kind::Task;
    if (Is(name, "Resource")) return Kind::Resource;
    if (Is(name, "TaskPool")) return Kind::TaskPool;
    if (Is(name, "Assignment")) return Kind::Assignment;
    if (Is(name, "XMLPlace")) return Kind::Place;
    return Kind::None;
}

class OwnXmlUpdater {
public:
    OwnXmlUpdater(CVexoDoc& doc, CProject& p, UpdateResult& result)
        : m_doc(doc), m_p(p), m_result(result), m_remaining(p) {}
    ~OwnXmlUpdater() {
        if (!m_matched) delete m_element;
    }

    void Run(const std::wstring& path) {
        CXmlPullReader r;
        if (!r.OpenFile(path)) throw Refusal{r.Line(), r.Reason()};
        for (;;) {
            const CXmlPullReader::Node n = r.Next();
            if (n == CXmlPullReader::Node::Error) throw Refusal{r.Line(), r.Reason()};
            if (n == CXmlPullReader::Node::Eof) break;
            m_line = r.Line();
            if (n == CXmlPullReader::Node::Start) Start(r.NameUtf8(), r.Depth());
            // An end's depth is that of its start.
            else if (n == CXmlPullReader::Node::End) End(r.NameUtf8(), r.Depth() + 1);
            else Text(r.Text());
        }
        if (!m_rootSeen) throw Refusal{m_line, L"the file holds no element"};
        m_result.removed = m_remaining.RemoveUnseen(m_p, m_result.report);
    }

private:
    void Start(const std::string& name, int depth) {
        m_name = name;
        if (!m_rootSeen) {
            if (!Is(name, "Projects"))
                throw Refusal{m_line, L"the file is not the program's own XML (its root is not Projects)"};
            m_rootSeen = true;
            return;
        }
        if (depth == 2) {
            // Only the first project's sections are read.
            if (Is(name, "Project") && ++m_projects > 1) m_skipping = true;
            return;
        }
        if (m_skipping || depth != 3) return;
        const Kind kind = KindOf(name);
        if (kind == Kind::None) return;
        Drop();
        m_kind = kind;
        m_array = ArrayOf(kind);
        m_element = m_array->NewElement();
        m_matched = false;
        m_seen.clear();
        if (kind == Kind::Assignment) static_cast<CRes*>(m_element)->Plan.Dur = 0;
        m_stamp = Stamp{m_element->Changed, StampOf(m_element)};
    }

    void End(const std::string& name, int depth) {
        m_name.clear();
        if (depth != 3 || m_skipping || !m_element || KindOf(name) != m_kind) return;
        CBaseData* e = m_element;
        m_element = nullptr;
        const bool matched = m_matched;
        m_matched = false;
        // Setting the fields stamped the element as changed now: it keeps
        // the stamp it had, or the one the file gives.
        e->Changed = m_stamp.changed;
        if (m_kind == Kind::Task) static_cast<CTask*>(e)->ChangedBy = m_stamp.by;
        if (matched) return;
        // An id of none, or one an element added before took: a fresh id.
        auto& taken = m_newIds[m_array];
        if (e->Id < 1 || !taken.insert(e->Id).second || m_array->FindById(e->Id)) e->Id = 0;
        if (m_kind == Kind::Assignment) {
            auto* a = static_cast<CRes*>(e);
            if (!a->Task) {
                m_result.report += LabelOf(a) + L": Skipped, it names no task\r\n";
                delete a;
                return;
            }
            m_array->Add(a);
            a->Task->AttachAssignment(a);
            return;
        }
        m_array->Add(e);
        taken.insert(e->Id);
        if (m_kind == Kind::Task) {
            m_result.report += LabelOf(e) + L": Added\r\n";
            ++m_result.added;
        }
    }

    void Text(const std::wstring& text) {
        if (m_name.empty() || m_skipping || !m_element) return;
        std::wstring value = text;
        if (Is(m_name, "ID")) {
            MatchId(IdOf(value));
            return;
        }
        if (Trim(value).empty()) return;
        const int f = Field(*m_array, m_name);
        if (f < 0 || f == BaseField::ID) return;
        if (m_kind == Kind::Task && Computed(f)) return;
        if (m_matched) {
            // A value as it stands is not set again: setting it would stamp
            // the element, and its task, as changed now.
            // Compared in the form the export writes.
            std::wstring now;
            FieldTextIn(*m_element, f, now, TextMode->With(&TextForm::Grouping, false).With(&TextForm::UnitNames, false));
            if (now == value) return;
        }
        m_element->SetFieldTextPlain(f, value);
        if (f == BaseField::Changed) m_stamp.changed = m_element->Changed;
        if (m_kind == Kind::Task && f == TaskField::ChangedBy) m_stamp.by = static_cast<CTask*>(m_element)->ChangedBy.str();
        if (m_kind == Kind::Task && f == TaskField::Name && m_result.added % 256 == 0)
            m_doc.ShowMessageBar(L"Task: " + value);
    }

    // The element of that id in the kind's own collection takes the rest of
    // the element's values; the new object and what it took so far go.
    void MatchId(int32_t id) {
        if (m_matched) return;
        Once(m_fileIds[m_array], id, m_line);
        CBaseData* found = id > 0 ? m_array->FindById(id) : nullptr;
        if (!found) {
            m_element->Id = id;
            return;
        }
        delete m_element;
        m_element = found;
        m_matched = true;
        m_stamp = Stamp{found->Changed, StampOf(found)};
        if (m_kind == Kind::Task) m_remaining.Seen(static_cast<CTask*>(found));
    }

    std::wstring StampOf(CBaseData* e) const {
        return m_kind == Kind::Task ? static_cast<CTask*>(e)->ChangedBy.str() : std::wstring();
    }

    void Drop() {
        if (!m_matched) delete m_element;
        m_element = nullptr;
        m_matched = false;
    }

    // Values the scheduling run and the actuals give; read back as rounded
    // texts they would move the plan.
    static bool Computed(int f) {
        return f == TaskField::EarlyStart || f == TaskField::EarlyFinish || f == TaskField::RemAmount ||
               f == TaskField::RemDayCapac || f == TaskField::RemHourCapac;
    }

    CBaseArray* ArrayOf(Kind kind) {
        switch (kind) {
            case Kind::Task: return &m_p.Tasks;
            case Kind::Resource: return &m_doc.ResourcePools();
            case Kind::TaskPool: return &m_doc.TaskPools();
            case Kind::Assignment: return &m_p.Assignments;
            case Kind::Place: return &m_doc.GetPlaceArray();
            default: return nullptr;
        }
    }

    // The fields of a written name, looked up once per name. Two fields of
    // one name (a supply's planned and actual amount) take the element's
    // first and second child of that name.
    int Field(CBaseArray& array, const std::string& name) {
        auto& map = m_fields[&array];
        auto it = map.find(name);
        if (it == map.end()) {
            std::vector<int> fields;
            const int first = array.FindXmlField(FromUtf8(name), true, true);
            if (first >= 0) {
                fields.push_back(first);
                const std::wstring written = XmlElementName(CodeNameOf(array, first));
                for (int f = first + 1; f < array.GetFieldCount(); ++f)
                    if (EqualsNoCase(XmlElementName(CodeNameOf(array, f)), written)) fields.push_back(f);
            }
            it = map.emplace(name, std::move(fields)).first;
        }
        const std::vector<int>& fields = it->second;
        if (fields.empty()) return -1;
        if (fields.size() == 1) return fields[0];
        const size_t seen = m_seen[name]++;
        return seen < fields.size() ? fields[seen] : fields.back();
    }

    static std::wstring CodeNameOf(CBaseArray& array, int field) {
        CFieldDef def;
        array.GetFieldDef(field, &def);
        return def.CodeName;
    }

    CVexoDoc& m_doc;
    CProject& m_p;
    UpdateResult& m_result;
    Remaining m_remaining;
    std::unordered_map<CBaseArray*, std::unordered_map<std::string, std::vector<int>>> m_fields;
    std::unordered_map<std::string, size_t> m_seen;
    std::unordered_map<CBaseArray*, std::unordered_set<int32_t>> m_newIds, m_fileIds;
    std::string m_name;
    int m_line = 0, m_projects = 0;
    bool m_rootSeen = false, m_skipping = false, m_matched = false;
    Kind m_kind = Kind::None;
    CBaseArray* m_array = nullptr;
    CBaseData* m_element = nullptr;
    struct Stamp {
        TimeValue changed = 0;
        std::wstring by;
    } m_stamp;
};

}  // namespace

// One step of the whole model; the look-ups by element name fill the
// collections' field tables, which the step keeps too.
void Declare(CEditCommit& commit, CVexoDoc& doc) {
    commit.Model();
    if (CProject* first = doc.GetProject(0)) commit.FieldSettings(&first->Tasks).FieldSettings(&first->Assignments);
    commit.FieldSettings(&doc.ResourcePools()).FieldSettings(&doc.TaskPools()).FieldSettings(&doc.GetPlaceArray());
    commit.FieldSettings(&doc.Projects()).FieldSettings(&doc.Calendars());
}

UpdateResult UpdateFromMSPXML(CVexoDoc& doc, const std::wstring& path) {
    UpdateResult result;
    CEditCommit commit(&doc, true);
    Declare(commit, doc);
    const std::optional<Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        TextFormScope xmlMode(&TextForm::ProjectXml, true);
        ValueGuard<bool> suspended(doc.CalcSuspended, true);
        CounterGuard recheck(CalendarCacheBypass);
        CProject& project = TargetProject(doc);
        ValueGuard<std::wstring> taskDates(project.Tasks.DateFormat, kIso);
        ValueGuard<std::wstring> resDates(project.Assignments.DateFormat, kIso);
        ValueGuard<std::wstring> calDates(doc.Calendars().DateFormat, kIso);
        ValueGuard<std::wstring> programDates(ProgramDateFormat, kIso);
        {
            ProjectXmlUpdater updater(doc, project, result);
            updater.Run(path);
        }
        project.SortByOutline(&project.Tasks);
        doc.GetPlaceArray().RenumberOutline();
        doc.RelinkData(0);
        doc.ClearArrayCaches();
    });
    if (failed) return Refuse(result, path, *failed);
    doc.SetModifiedFlag(true);
    // The commit's upkeep runs the schedule, once.
    doc.SetRecalcFlag(true);
    commit.Push(L"MSP XML Update", Refresh::NoReview);
    doc.ShowMessageBar(L"");
    result.ok = true;
    return result;
}

UpdateResult UpdateFromXML(CVexoDoc& doc, const std::wstring& path) {
    UpdateResult result;
    CEditCommit commit(&doc, true);
    Declare(commit, doc);
    const std::optional<Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        TextFormScope writeMode(XmlWriteMode, true);
        TextFormScope readMode(XmlReadMode, true);
        // References as the export writes them: by id.
        ValueGuard<bool> unique(ExchangeUniqueIds, true);
        ValueGuard<bool> ids(IdExchangeMode, true);
        std::optional<ValueGuard<bool>> suspended(std::in_place, doc.CalcSuspended, true);
        CounterGuard recheck(CalendarCacheBypass);
        CProject& project = TargetProject(doc);
        ValueGuard<std::wstring> taskDates(project.Tasks.DateFormat, kIso);
        ValueGuard<std::wstring> resDates(project.Assignments.DateFormat, kIso);
        ValueGuard<std::wstring> calDates(doc.Calendars().DateFormat, kIso);
        ValueGuard<std::wstring> programDates(ProgramDateFormat, kIso);
        ValueGuard<std::wstring> poolDates(doc.ResourcePools().DateFormat, kIso);
        ValueGuard<std::wstring> taskPoolDates(doc.TaskPools().DateFormat, kIso);
        ValueGuard<std::wstring> placeDates(doc.GetPlaceArray().DateFormat, kIso);
        {
            OwnXmlUpdater updater(doc, project, result);
            updater.Run(path);
        }
        suspended.reset();
        project.SortByOutline(&project.Tasks);
        doc.GetPlaceArray().RebuildFromOutlineNumbers();
        doc.TaskPools().RebuildFromOutlineNumbers();
        doc.ResourcePools().RelinkKeepingOutlineTexts();
        doc.GetPlaceArray().RenumberOutline();
        doc.RelinkData(0);
        doc.ClearArrayCaches();
    });
    if (failed) return Refuse(result, path, *failed);
    doc.SetModifiedFlag(true);
    // The commit's upkeep runs the schedule, once.
    doc.SetRecalcFlag(true);
    commit.Push(L"XML Update", Refresh::NoReview);
    doc.ShowMessageBar(L"");
    result.ok = true;
    return result;
}

}  // namespace lumora::xmlupdate

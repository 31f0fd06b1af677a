// Import of a take-off product's quantity XML.
//
// Unlike the project XML, the file gives most values as attributes: an
// attribute name is matched against the exchange names of the collection's
// fields, within the field group that the element reads (the plan dates of
// `Planned`, the actual values of `Actual`); the texts of child elements are
// matched against the fields' own names. The file is read once with the
// checking reader, straight into the model, inside a frame that keeps the
// document's own image: a refusal puts the document back as it was.
#include "exchange/QuantityXml.h"

#include <cstdio>
#include <cwctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "exchange/ProjectXml.h"
#include "model/core/Globals.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/XmlReader.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::qtyxml {

namespace {

using projxml::Is;
using projxml::Refusal;
using projxml::Report;

// The field groups an element reads its attributes in; -1: any.
constexpr int kAnyGroup = -1;
constexpr int kPlanGroup = 3;
constexpr int kActualGroup = 6;

constexpr int kTaskUniqueId = 9;
constexpr int kTaskMaster = 345;
constexpr int kTaskPercentDone = 44;
constexpr int kEffortMethodId = 50;
constexpr int kPlaceUniqueId = 9;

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
    Reader(CVexoDoc& doc, CProject& project, const std::wstring& path) : m_doc(doc), m_p(project), m_path(path) {}

    ~Reader() {
        // Objects not yet in their collections go.
        if (m_task && m_firstParent) delete m_task;
        delete m_timing;
        delete m_effort;
        delete m_place;
        delete m_resource;
        delete m_pool;
        delete m_assignment;
        delete m_link;
    }

    void Run(ImportResult& result) {
        CXmlPullReader r;
        r.SetMaxDepth(kMaxDepth);
        if (!r.OpenFile(m_path)) throw Refusal{r.Line(), r.Reason()};
        bool any = false;
        for (;;) {
            const CXmlPullReader::Node n = r.Next();
            if (n == CXmlPullReader::Node::Error) throw Refusal{r.Line(), r.Reason()};
            if (n == CXmlPullReader::Node::Eof) break;
            m_line = r.Line();
            if (n == CXmlPullReader::Node::Start) {
                any = true;
                Start(r.NameUtf8(), r.Attributes());
            } else if (n == CXmlPullReader::Node::End) {
                End(r.NameUtf8());
            } else {
                Text(r.Text());
            }
        }
        if (!any) throw Refusal{m_line, L"the file holds no element"};
        SummaryTasks();
        Quantities(result);
        result.tasks = m_tasks;
        result.efforts = m_efforts;
        result.places = m_places;
    }

private:
    using Attributes = std::vector<CXmlPullReader::Attribute>;

    // The field of an exchange name within a group, looked up once.
    int ExchangeField(CBaseArray& array, const std::string& name, int group) {
        const std::string key = std::to_string(reinterpret_cast<uintptr_t>(&array)) + "/" + std::to_string(group) + "/" + name;
        auto it = m_exchangeFields.find(key);
        if (it != m_exchangeFields.end()) return it->second;
        const std::wstring wanted = Lower(FromUtf8(name));
        int found = -1;
        CFieldDef def;
        for (int i = 0, n = array.GetFieldCount(); i < n && found < 0; ++i) {
            array.GetFieldDef(i, &def);
            if (!def.ModelExchangeName.empty() && Lower(def.ModelExchangeName) == wanted && (group == kAnyGroup || def.Group == group))
                found = i;
        }
        m_exchangeFields.emplace(key, found);
        return found;
    }

    void SetAttributes(CBaseData* target, CBaseArray& array, const Attributes& attributes, int group) {
        // A percentage done first: it would move the actual start given.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [name, value] : attributes) {
                if (value.empty()) continue;
                const int f = ExchangeField(array, name, group);
                if (f < 0 || (f == kTaskPercentDone && &array == &m_p.Tasks) != (pass == 0)) continue;
                SetField(target, array, f, value);
            }
        }
    }

    void SetField(CBaseData* target, CBaseArray& array, int f, const std::wstring& value) {
        // The summary task a task names is kept for after the read: the
        // task's own field shows its parent.
        if (f == kTaskMaster && &array == &m_p.Tasks) {
            m_masters[static_cast<CTask*>(target)] = value;
            return;
        }
        std::wstring text = value;
        target->SetFieldTextPlain(f, text);
    }

    static const std::wstring* Attribute(const Attributes& attributes, const char* name) {
        for (const auto& a : attributes)
            if (a.first == name) return &a.second;
        return nullptr;
    }

    CTask* NewTask() {
        auto* t = static_cast<CTask*>(m_p.Tasks.NewElement());
        t->Plan.Dur = 0;
        return t;
    }

    void InsertTask(CTask* t, CTask* parent) {
        t->Parent = parent;
        m_p.Tasks.InsertTask(t, nullptr, parent ? nullptr : m_p.Tasks.GetLastRoot(), false, false);
        ++m_tasks;
    }

    void Start(const std::string& name, const Attributes& attributes) {
        m_element = name;
        if (Is(name, "ScheduleTask") || Is(name, "SummaryTask")) {
            if (m_task) EndScheduleTask();
            m_task = NewTask();
            m_firstParent = true;
            SetAttributes(m_task, m_p.Tasks, attributes, kAnyGroup);
        } else if (Is(name, "Timing")) {
            if (!m_task) return;
            if (m_timing) EndTiming();
            if (m_firstParent) {
                InsertTask(m_task, nullptr);
                m_firstParent = false;
            }
            m_timing = NewTask();
            SetAttributes(m_timing, m_p.Tasks, attributes, kAnyGroup);
            m_timing->Name = m_task->Name;
        } else if (Is(name, "Planned")) {
            if (m_task && m_timing) SetAttributes(m_timing, m_p.Tasks, attributes, kPlanGroup);
        } else if (Is(name, "Actual")) {
            if (m_task && m_timing) SetAttributes(m_timing, m_p.Tasks, attributes, kActualGroup);
        } else if (Is(name, "STQuantity")) {
            if (!m_task) return;
            for (const auto& [key, value] : attributes)
                if (key == "MethodID" && !value.empty()) m_quantities.push_back({m_task, value});
        } else if (Is(name, "Method")) {
            if (m_effort) EndMethod();
            m_effort = static_cast<CEffort*>(m_p.Efforts.NewElement());
            SetAttributes(m_effort, m_p.Efforts, attributes, kAnyGroup);
        } else if (Is(name, "LQuantity")) {
            if (!m_effort) return;
            // The method's effort is kept; each line is a copy of it.
            CEffort* line = static_cast<CEffort*>(m_p.Efforts.NewElement());
            line->CopyFrom(*m_effort);
            AddEffort(m_effort);
            m_effort = line;
            SetAttributes(m_effort, m_p.Efforts, attributes, kAnyGroup);
        } else if (Is(name, "Quantity")) {
            if (m_effort) SetAttributes(m_effort, m_p.Efforts, attributes, kAnyGroup);
        } else if (Is(name, "Location")) {
            if (m_place) EndPlace();
            CPlaceArray& places = m_doc.GetPlaceArray();
            m_place = static_cast<CPlace*>(places.NewElement());
            SetAttributes(m_place, places, attributes, kAnyGroup);
            if (const std::wstring* parent = Attribute(attributes, "ParentID"); parent && !parent->empty()) {
                if (FieldText(m_place, kPlaceUniqueId) == *parent)
                    throw Refusal{m_line, Format(L"the location %s names itself as its parent", *parent)};
                if (auto* p = static_cast<CPlace*>(places.FindByFieldText(*parent, kPlaceUniqueId))) m_place->Parent = p;
            }
        } else if (Is(name, "Resource")) {
            if (m_resource) EndResource();
            m_resource = static_cast<CResourcePool*>(m_doc.ResourcePools().NewElement());
            SetAttributes(m_resource, m_doc.ResourcePools(), attributes, kAnyGroup);
        } else if (Is(name, "TaskPool")) {
            if (m_pool) EndPool();
            m_pool = static_cast<CTaskPool*>(m_doc.TaskPools().NewElement());
            SetAttributes(m_pool, m_doc.TaskPools(), attributes, kAnyGroup);
        } else if (Is(name, "Assignment")) {
            if (m_assignment) EndAssignment();
            m_assignment = static_cast<CRes*>(m_p.Assignments.NewElement());
            m_assignment->SetAmountMode(1);
            m_assignment->Plan.Dur = 0;
            SetAttributes(m_assignment, m_p.Assignments, attributes, kAnyGroup);
        } else if (Is(name, "Link")) {
            if (m_link) EndLink();
            m_link = static_cast<CLink*>(m_p.Links.NewElement());
            m_link->Succ = m_task;
            m_link->Type = LinkType::FinishStart;
            SetAttributes(m_link, m_p.Links, attributes, kAnyGroup);
        } else if (Is(name, "ExtendedAttribute")) {
            m_inExtended = true;
        }
    }

    void End(const std::string& name) {
        if (Is(name, "ScheduleTask") || Is(name, "SummaryTask")) {
            EndScheduleTask();
        } else if (Is(name, "Timing")) {
            EndTiming();
        } else if (Is(name, "Method")) {
            EndMethod();
        } else if (Is(name, "Location")) {
            EndPlace();
        } else if (Is(name, "Resource")) {
            EndResource();
        } else if (Is(name, "TaskPool")) {
            EndPool();
        } else if (Is(name, "Assignment")) {
            EndAssignment();
        } else if (Is(name, "Link")) {
            EndLink();
        } else if (Is(name, "ExtendedAttribute")) {
            m_inExtended = false;
        }
        m_element.clear();
    }

    void EndScheduleTask() {
        if (!m_task) return;
        if (m_timing) EndTiming();
        if (m_firstParent) InsertTask(m_task, nullptr);
        m_task->Recalc(false);
        m_task = nullptr;
        m_firstParent = false;
    }

    void EndTiming() {
        if (!m_timing || !m_task) return;
        CTask* t = m_timing;
        m_timing = nullptr;
        InsertTask(t, m_task);
    }

    void AddEffort(CEffort* e) {
        m_p.Efforts.Add(e);
        ++m_efforts;
    }

    void EndMethod() {
        if (!m_effort) return;
        AddEffort(m_effort);
        m_effort = nullptr;
    }

    void EndPlace() {
        if (!m_place) return;
        CPlace* p = m_place;
        m_place = nullptr;
        m_doc.GetPlaceArray().Insert(p, nullptr, nullptr, false);
        ++m_places;
    }

    void EndResource() {
        if (!m_resource) return;
        m_doc.ResourcePools().Add(m_resource);
        m_resource = nullptr;
    }

    void EndPool() {
        if (!m_pool) return;
        m_doc.TaskPools().Add(m_pool);
        m_pool = nullptr;
    }

    void EndAssignment() {
        if (!m_assignment) return;
        CRes* r = m_assignment;
        m_assignment = nullptr;
        m_p.Assignments.Add(r);
        if (r->Task) r->Task->AttachAssignment(r);
        r->Recalc(CPeriod(r->Task ? r->Task->GetPlanDuration() : 0), false);
    }

    void EndLink() {
        if (!m_link) return;
        CLink* l = m_link;
        m_link = nullptr;
        if (!l->Pred || !l->Succ || l->Pred == l->Succ) {
            delete l;
            return;
        }
        m_p.AddLink(l, false, false, true, false, true);
    }

    // A child element's text, matched against the fields' own names.
    void Text(const std::wstring& value) {
        if (m_element.empty() || value.empty()) return;
        std::wstring text = value;
        auto set = [&](CBaseData* target, CBaseArray& array) {
            const int f = array.FindXmlField(FromUtf8(m_element), true, true);
            if (f >= 0) SetField(target, array, f, text);
        };
        if (m_inExtended) return;
        if (m_link) return set(m_link, m_p.Links);
        if (m_task) return set(m_task, m_p.Tasks);
        if (m_resource) return set(m_resource, m_doc.ResourcePools());
        if (m_pool) return set(m_pool, m_doc.TaskPools());
        if (m_assignment) return set(m_assignment, m_p.Assignments);
        if (m_effort) return set(m_effort, m_p.Efforts);
        if (m_place) {
            if (m_element == "ParentID") {
                CPlaceArray& places = m_doc.GetPlaceArray();
                const int code = places.FindXmlField(L"Code", true, true);
                if (code >= 0 && FieldText(m_place, code) == text)
                    throw Refusal{m_line, Format(L"the location %s names itself as its parent", text)};
                if (auto* p = code >= 0 ? static_cast<CPlace*>(places.FindByFieldText(text, code)) : nullptr) m_place->Parent = p;
                return;
            }
            return set(m_place, m_doc.GetPlaceArray());
        }
        if (m_p.pArray) set(&m_p, *m_p.pArray);
    }

    // Each task named by another's ParentSummaryTaskID takes it as its last
    // child; a task that would come under itself refuses the file.
    void SummaryTasks() {
        std::unordered_map<std::wstring, CTask*> byId;
        std::vector<std::pair<CTask*, std::wstring>> masters;
        m_p.Tasks.ForEachInOutline([&](CBaseHier* h) {
            auto* t = static_cast<CTask*>(h);
            const std::wstring id = Lower(FieldText(t, kTaskUniqueId));
            if (!id.empty()) byId.emplace(id, t);
            auto m = m_masters.find(t);
            if (m != m_masters.end() && !m->second.empty()) masters.emplace_back(t, m->second);
        });
        for (auto& [t, master] : masters) {
            auto it = byId.find(Lower(master));
            if (it == byId.end()) continue;
            CTask* target = it->second;
            const std::wstring id = FieldText(t, kTaskUniqueId);
            if (target == t) throw Refusal{0, Format(L"the task %s names itself as its summary task", id)};
            for (CBaseHier* up = target; up; up = up->Parent == up ? nullptr : up->Parent) {
                if (up == t) throw Refusal{0, Format(L"the summary tasks of task %s form a loop", id)};
            }
            m_p.Tasks.RemoveFromOutline(t);
            m_p.Tasks.LinkAt(target, t, nullptr);
        }
    }

    static void Give(CEffort* e, CTask* t) {
        e->Task = t;
        e->TaskId = t->Id;
        t->Efforts.push_back(e);
    }

    // Each schedule task's quantities go to it, or to its child on their
    // place, which lends them its duration.
    void Quantities(ImportResult& result) {
        if (m_quantities.empty()) return;
        std::unordered_map<std::wstring, std::vector<CEffort*>> byMethod;
        for (CBaseData* d : m_p.Efforts) {
            auto* e = static_cast<CEffort*>(d);
            const std::wstring id = Lower(FieldText(e, kEffortMethodId));
            if (!id.empty()) byMethod[id].push_back(e);
        }
        for (const auto& [task, method] : m_quantities) {
            auto it = byMethod.find(Lower(method));
            if (it == byMethod.end()) continue;
            for (CEffort* e : it->second) {
                // An effort belongs to one task.
                if (e->Task) continue;
                CPlace* place = e->GetPlace();
                if (place == task->GetPlace()) {
                    Give(e, task);
                    ++result.quantities;
                    continue;
                }
                CTask* onPlace = nullptr;
                task->ForEachChild([&](CTask* c) {
                    if (!onPlace && c->GetPlace() == place) onPlace = c;
                });
                if (!onPlace) continue;
                if (onPlace->Type == 6) onPlace->Plan.Dur = 0;
                Give(e, onPlace);
                e->SetPlanDur(onPlace->Plan.Dur);
                e->CalcPeriods(onPlace->Plan.Dur, false, false);
                ++result.quantities;
            }
        }
    }

    CVexoDoc& m_doc;
    CProject& m_p;
    std::wstring m_path;
    int m_line = 0;
    std::string m_element;
    CTask* m_task = nullptr;
    CTask* m_timing = nullptr;
    bool m_firstParent = false;
    CEffort* m_effort = nullptr;
    CPlace* m_place = nullptr;
    CResourcePool* m_resource = nullptr;
    CTaskPool* m_pool = nullptr;
    CRes* m_assignment = nullptr;
    CLink* m_link = nullptr;
    bool m_inExtended = false;
    std::vector<std::pair<CTask*, std::wstring>> m_quantities;
    std::unordered_map<CTask*, std::wstring> m_masters;
    std::unordered_map<std::string, int> m_exchangeFields;
    int m_tasks = 0, m_efforts = 0, m_places = 0;
};

}  // namespace

ImportResult OpenQuantityXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options) {
    ImportResult result;
    CEditCommit commit(&doc, options.record);
    commit.Model();
    if (CProject* first = doc.GetProject(0)) {
        commit.FieldSettings(&first->Tasks).FieldSettings(&first->Assignments).FieldSettings(&first->Links).FieldSettings(&first->Efforts);
    }
    commit.FieldSettings(&doc.ResourcePools()).FieldSettings(&doc.Projects()).FieldSettings(&doc.GetPlaceArray()).FieldSettings(&doc.TaskPools());
    const std::optional<Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        CProjectArray& projects = doc.Projects();
        if (options.emptyProjects) {
            while (projects.GetSize() > 1) projects.RemoveItem(static_cast<CBaseHier*>(projects.GetAt(projects.GetSize() - 1)), false);
            if (projects.GetSize() > 0) static_cast<CProject*>(projects.GetAt(0))->Clear();
        }
        if (projects.GetSize() == 0) doc.CreateDefaultProject();
        CProject& project = *static_cast<CProject*>(projects.GetAt(0));
        static const std::wstring kIso = L"%Y-%m-%dT%H:%M:%S";
        ValueGuard<std::wstring> taskDates(project.Tasks.DateFormat, kIso);
        ValueGuard<std::wstring> resDates(project.Assignments.DateFormat, kIso);
        ValueGuard<std::wstring> calDates(doc.Calendars().DateFormat, kIso);
        ValueGuard<bool> byUniqueId(PlaceByUniqueIdMode, true);
        ValueGuard<bool> quantities(QuantityImportMode, true);
        ValueGuard<bool> suspended(doc.CalcSuspended, true);
        {
            Reader reader(doc, project, path);
            reader.Run(result);
        }
        if (options.base && options.base != &doc) projxml::AdoptFromBase(doc, *options.base, true);
        project.Tasks.RenumberOutline();
        doc.GetPlaceArray().RenumberOutline();
        doc.RelinkData(0);
        CounterGuard bypass(CalendarCacheBypass);
        doc.ClearArrayCaches();
        doc.RecalcAll();
    });
    if (failed) {
        result.line = failed->line;
        result.error = failed->line > 0 ? Format(L"%s, line %d: %s", path, failed->line, failed->reason)
                                        : Format(L"%s: %s", path, failed->reason);
        Report(L"Quantity XML import refused: " + result.error);
        return result;
    }
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(L"Import quantity XML", Refresh::NoReview);
    result.ok = true;
    return result;
}

}  // namespace lumora::qtyxml

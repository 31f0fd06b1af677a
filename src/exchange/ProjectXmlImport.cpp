// Import of the desktop scheduler's project XML into a document.
//
// The file is read once with the checking reader, straight into the model,
// inside a frame that keeps the document's own image: anything the reader
// refuses (malformed or truncated XML, a document type declaration, nesting
// or texts beyond the reader's limits, a task linked to itself, two tasks
// of one UID, a recurrence of more than 1,000 or beyond the range of times)
// or that fails on the way puts the document back exactly as it was, and
// no step stays. A read file is one undo step of the whole model.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <strings.h>
#include <cwctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "exchange/OwnXml.h"
#include "exchange/ProjectXml.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/calendars/WorkTime.h"
#include "model/calendars/WorkWeek.h"
#include "model/core/Globals.h"
#include "model/core/StoredTime.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/records/Styles.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/XmlReader.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::projxml {

namespace {


bool WordIsTrue(const std::wstring& text) {
    std::wstring u = Trim(text);
    for (wchar_t& c : u) c = static_cast<wchar_t>(std::towupper(c));
    std::wstring yes = LoadResString(34093), no = LoadResString(34094);
    for (wchar_t& c : yes) c = static_cast<wchar_t>(std::towupper(c));
    for (wchar_t& c : no) c = static_cast<wchar_t>(std::towupper(c));
    if (u == L"YES" || u == L"TRUE" || u == L"KYLLÄ" || u == L"TOSI" || (!yes.empty() && u == yes)) return true;
    if (u == L"NO" || u == L"FALSE" || u == L"EI" || u == L"EPÄTOSI" || (!no.empty() && u == no)) return false;
    return TextToDouble(u) != 0.0;
}


class Reader {
public:
    Reader(CVexoDoc& doc, CProject& project) : m_doc(doc), m_p(project) {}

    void Run(const std::wstring& path, ImportResult& result) {
        CXmlPullReader r;
        r.SetCdataAsText(true);
        if (!r.OpenFile(path)) throw Refusal{r.Line(), r.Reason()};
        // Lines are looked up only for the few nodes that need one.
        m_source = &r;
        m_cal.Source = &r;
        for (;;) {
            const CXmlPullReader::Node n = r.Next();
            if (n == CXmlPullReader::Node::Error) throw Refusal{r.Line(), r.Reason()};
            if (n == CXmlPullReader::Node::Eof) break;
            if (n == CXmlPullReader::Node::Start) Start(r.NameUtf8());
            else if (n == CXmlPullReader::Node::End) End(r.NameUtf8());
            else Text(r.Text());
        }
        m_cal.Source = nullptr;
        m_source = nullptr;
        if (!m_rootSeen) throw Refusal{r.Line(), L"the file holds no element"};
        Finish(result);
    }

    ~Reader() {
        // Objects left open are not added.
        delete m_task;
        delete m_resource;
        delete m_assignment;
        delete m_link;
        for (CLink* l : m_links) delete l;
        for (const Unnumbered& u : m_unnumbered) delete u.assignment;
    }

private:
    // Element depths: the root is 1. A text belongs to the object whose
    // element holds its element directly; texts of the elements nested in
    // an object's parts (timephased data, outline codes, a resource's rates)
    // are not the object's.
    void Start(const std::string& name) {
        m_element = name;
        ++m_depth;
        if (m_rootSeen && m_cal.Start(name)) return;
        if (!m_rootSeen) {
            if (!Is(name, "Project")) throw Refusal{Line(), L"the file is not project XML (its root is not Project)"};
            m_rootSeen = true;
        }
        if (Is(name, "Project")) {
            if (!m_inProject) m_projectDepth = m_depth;
            m_inProject = true;
        } else if (Is(name, "Task") && !m_task && !m_resource && !m_assignment) {
            m_taskLine = Line();
            m_taskDepth = m_depth;
            m_taskNull = false;
            m_taskCalendar = kNoUid;
            m_fileStart = m_fileFinish = 0;
            m_percent = 0;
            m_fileDuration.clear();
            m_actualStartSeen = m_otherActual = false;
            m_startBeforeActual = 0;
            delete m_task;
            m_task = static_cast<CTask*>(m_p.Tasks.NewElement());
            m_task->Plan.Dur = 0;
            m_manualStart.clear();
            m_pendingType = -1;
            m_pendingDate.clear();
        } else if (Is(name, "Baseline")) {
            if (m_task && m_depth == m_taskDepth + 1) {
                m_inBaseline = true;
                m_baselineDepth = m_depth;
            }
        } else if (Is(name, "Resource") && !m_task && !m_resource && !m_assignment) {
            delete m_resource;
            m_resource = static_cast<CResourcePool*>(m_doc.ResourcePools().NewElement());
            m_resourceDepth = m_depth;
            m_resourceCalendar = kNoUid;
            m_resourceKind = 1;
            m_costResource = false;
            m_rate.reset();
            m_rateFormat = 0;
            m_materialLabel.clear();
        } else if (Is(name, "Assignment") && !m_task && !m_resource && !m_assignment) {
            m_assignmentDepth = m_depth;
            m_assignmentUid = kNoUid;
            delete m_assignment;
            m_assignment = static_cast<CRes*>(m_p.Assignments.NewElement());
            m_assignment->SetAmountMode(1);
            m_assignment->Plan.Dur = 0;
            m_assignmentTask = m_assignmentResource = -1;
            m_assignmentWork = false;
            m_assignmentStart = m_assignmentFinish = 0;
        } else if (Is(name, "PredecessorLink")) {
            if (!m_task || m_depth != m_taskDepth + 1) return;
            delete m_link;
            m_link = static_cast<CLink*>(m_p.Links.NewElement());
            m_link->Succ = m_task;
            m_link->Type = LinkType::FinishStart;
            m_linkDepth = m_depth;
            m_lagTenths = 0;
            m_lagFormat = 7;
        } else if (Is(name, "ExtendedAttribute")) {
            m_inExtended = true;
            m_extendedDepth = m_depth;
            m_fieldId = -1;
        } else if (Is(name, "FieldID")) {
            if (m_inExtended) m_fieldId = -1;
        }
    }

    void End(const std::string& name) {
        const int depth = m_depth--;
        if (m_cal.End(name)) {
            m_element.clear();
            return;
        }
        if (Is(name, "Project")) {
            if (depth == m_projectDepth) m_inProject = false;
        } else if (Is(name, "Task")) {
            if (m_task && depth == m_taskDepth) EndTask();
        } else if (Is(name, "Baseline")) {
            if (m_inBaseline && depth == m_baselineDepth) m_inBaseline = false;
        } else if (Is(name, "Resource")) {
            if (m_resource && depth == m_resourceDepth) EndResource();
        } else if (Is(name, "Assignment")) {
            if (m_assignment && depth == m_assignmentDepth) EndAssignment();
        } else if (Is(name, "PredecessorLink")) {
            if (m_link && depth == m_linkDepth) {
                EndLinkLag();
                if (m_link->Succ && m_link->XmlPredId >= 0 && m_link->XmlPredId == m_link->Succ->Id)
                    throw Refusal{Line(), Format(L"task %d is linked to itself", m_link->XmlPredId)};
                if (m_link->Succ) m_links.push_back(m_link);
                else delete m_link;
                m_link = nullptr;
            }
        } else if (Is(name, "ExtendedAttribute")) {
            if (depth == m_extendedDepth) m_inExtended = false;
        }
        m_element.clear();
    }

    // A lag in elapsed time or as a percentage of the predecessor's
    // duration (the lag's format): the lag itself is in tenths of minutes,
    // a percentage in tenths of a percent.
    void EndLinkLag() {
        const int format = m_lagFormat;
        if (format == 19 || format == 20 || format == 51 || format == 52) {
            m_link->DurPct = static_cast<double>(std::clamp<long long>(m_lagTenths, -1000000, 1000000)) / 1000.0;
            m_link->Lag.Seconds = 0;
        } else if ((format >= 4 && format <= 12 && format % 2 == 0) || (format >= 36 && format <= 44 && format % 2 == 0)) {
            m_elapsed.push_back({m_link, m_link->Lag.Seconds});
        }
    }

    void EndTask() {
        if (!m_task) return;
        // The duration as the file states it: the daily capacity that came
        // after it, written with four decimals, gives it back only roughly.
        if (!m_fileDuration.empty()) {
            std::wstring duration = m_fileDuration;
            m_task->SetFieldTextPlain(TaskField::PlanDur, duration);
        }
        ApplyConstraint(m_task);
        CTask* t = m_task;
        m_task = nullptr;
        // An actual start on a task with nothing else actual, at or before
        // the project's start, is a writer's placeholder for "not begun".
        if (m_actualStartSeen && !m_otherActual && m_percent <= 0 && t->ReadAct().Start >= 1 && t->ReadAct().Finish < 1 &&
            t->ReadAct().Dur == 0 && (m_projectStart <= 0 || t->ReadAct().Start <= m_projectStart)) {
            std::wstring none;
            t->SetFieldTextPlain(TaskField::ActStart, none);
            t->Plan.Start = m_startBeforeActual;
        }
        // Links still pointing at a task that goes are dropped with it; a
        // blank row (IsNull) goes too.
        if (t->Id < 1 || m_taskNull) {
            std::erase_if(m_links, [&](CLink* l) {
                if (l->Succ != t) return false;
                delete l;
                return true;
            });
            delete t;
            return;
        }
        if (m_byId.count(t->Id)) {
            const int32_t id = t->Id;
            delete t;
            throw Refusal{m_taskLine, Format(L"two tasks have the UID %d", id)};
        }
        m_p.Tasks.Add(t);
        m_byId[t->Id] = t;
        if (m_taskCalendar != kNoUid) m_taskCalendars.push_back({t, m_taskCalendar});
        if (m_fileStart > 0 || m_fileFinish > 0) m_fileDates[t->Id] = {m_fileStart, m_fileFinish};
        ++m_tasks;
    }

    void ApplyConstraint(CTask* t) {
        const int type = m_pendingType;
        m_pendingType = -1;
        const std::wstring date = m_pendingDate.empty() ? m_manualStart : m_pendingDate;
        m_pendingDate.clear();
        if (type < 0 || type > 7) return;
        if (type >= 2 && date.empty()) return;
        t->ManualSchedule = 1;
        std::wstring text;
        switch (type) {
            case 0: text = L"ASAP"; t->SetFieldTextPlain(TaskField::ALAP, text); break;
            case 1: text = L"ALAP"; t->SetFieldTextPlain(TaskField::ALAP, text); break;
            default: {
                static const int kFields[] = {TaskField::MustStart,       TaskField::MustFinish,
                                              TaskField::StartNoEarlier,  TaskField::StartNoLater,
                                              TaskField::FinishNoEarlier, TaskField::FinishNoLater};
                text = date;
                t->SetFieldTextPlain(kFields[type - 2], text);
            }
        }
    }

    void EndResource() {
        if (!m_resource) return;
        CResourcePool* r = m_resource;
        m_resource = nullptr;
        if (r->Id < 1) {
            delete r;
            return;
        }
        if (r->Code.empty()) r->Code = r->Name;
        ApplyKind(r);
        CResourcePoolArray& pool = m_doc.ResourcePools();
        pool.MakeUniqueCode(r->Code);
        pool.Add(r);
        if (m_resourceCalendar != kNoUid) m_resourceCalendars.push_back({r, m_resourceCalendar});
        m_resources[r->Id] = r;
        ++m_resourceCount;
    }

    // A resource's kind has no field of its own; what it says of the
    // resource goes where the resource keeps it. A material's label is its
    // unit and its rate a price per that unit. A work resource's rate is a
    // price per hour when it is shown per hour; shown in another unit, the
    // file does not say in which unit the number is, and it stays out. A
    // cost resource has no rate.
    void ApplyKind(CResourcePool* r) const {
        const bool cost = m_resourceKind == 2 || m_costResource;
        if (m_resourceKind == 0 && !cost) {
            if (!m_materialLabel.empty()) r->Unit = m_materialLabel;
            if (m_rate) r->DefUnitCost.Value = *m_rate;
        } else if (!cost && m_rate && (m_rateFormat == 0 || m_rateFormat == 2)) {
            r->DefHourCost.Value = *m_rate;
        }
    }

    // An xsd:decimal, whatever the program's locale.
    static std::optional<double> Decimal(const std::wstring& text) {
        const std::string t = ToUtf8(Trim(text));
        double v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    }

    void EndAssignment() {
        if (!m_assignment) return;
        CRes* a = m_assignment;
        m_assignment = nullptr;
        CTask* task = nullptr;
        if (auto it = m_byId.find(m_assignmentTask); it != m_byId.end()) task = it->second;
        CResourcePool* resource = nullptr;
        if (auto it = m_resources.find(m_assignmentResource); it != m_resources.end()) resource = it->second;
        if (!task || m_assignmentResource < 0 || !resource) {
            delete a;
            return;
        }
        // Work and span follow the task; an assignment that the file gives
        // neither stays one of no duration, as the model makes it, and
        // brings no work.
        if (!m_assignmentWork && m_assignmentFinish <= m_assignmentStart) a->SetAmountMode(AmountMode::TasksStart);
        a->Resource = resource;
        a->Code = resource->Code;
        a->Name = resource->Code;
        if (m_assignmentUid < 1) {
            // Numbered at the end, by an id that no assignment of the file
            // has.
            a->Id = 0;
            m_unnumbered.push_back({m_assignments, a, task});
        } else {
            a->Id = static_cast<int32_t>(m_assignmentUid);
            m_p.Assignments.Add(a);
            task->AttachAssignment(a);
        }
        ++m_assignments;
    }

    void Text(const std::wstring& text) {
        const std::string& name = m_element;
        if (name.empty()) return;
        std::wstring value = text;
        const int depth = m_depth;
        if (m_inExtended) {
            if (depth == m_extendedDepth + 1) ExtendedText(name, value);
        } else if (m_link) {
            if (depth == m_linkDepth + 1) LinkText(name, value);
        } else if (m_task) {
            if (depth == m_taskDepth + 1 || (m_inBaseline && depth == m_baselineDepth + 1)) TaskText(name, value);
        } else if (m_resource) {
            if (depth == m_resourceDepth + 1) ResourceText(name, value);
        } else if (m_assignment) {
            if (depth == m_assignmentDepth + 1) AssignmentText(name, value);
        } else if (m_cal.Text(name, value)) {
            // a calendar's part
        } else if (m_inProject && depth == m_projectDepth + 1) {
            ProjectText(name, value);
        }
    }

    void LinkText(const std::string& element, std::wstring& value) {
        // The names are compared as views: their lengths first.
        const std::string_view name = element;
        if (Trim(value).empty()) return;
        if (name == "PredecessorUID") {
            m_link->XmlPredId = static_cast<int32_t>(std::clamp<long long>(Integer(value), -1, 0x7fffffff));
        } else if (name == "Type") {
            m_link->ParseType(Trim(value));
        } else if (name == "LinkLag") {
            m_link->SetFieldTextPlain(13, value);
            m_lagTenths = Integer(value);
        } else if (name == "LagFormat") {
            m_lagFormat = static_cast<int>(std::clamp<long long>(Integer(value), 0, 1000));
        } else {
            const int f = Field(m_p.Links, m_linkFields, element);
            if (f >= 0 && f != 11 && f != 13) m_link->SetFieldTextPlain(f, value);
        }
    }

    void TaskText(const std::string& element, std::wstring& value) {
        const std::string_view name = element;
        CTask* t = m_task;
        if (m_inBaseline) {
            int f = -1;
            if (name == "Start") f = TaskField::TgtStart;
            else if (name == "Finish") f = TaskField::TgtFinish;
            else if (name == "Duration") f = TaskField::TgtDur;
            else if (name == "Work") f = TaskField::TgtHour;
            if (f == TaskField::TgtHour) {
                // A duration form: hours.
                CTask probe;
                value = HoursOf(value);
            }
            if (f >= 0 && !value.empty()) t->SetFieldTextPlain(f, value);
            return;
        }
        if (Is(name, "UID")) {
            const long long id = Integer(value);
            t->Id = static_cast<int32_t>(std::clamp<long long>(id, -1, 0x7fffffff));
            return;
        }
        if (name == "IsNull") {
            m_taskNull = WordIsTrue(value);
            return;
        }
        if (name == "CalendarUID") {
            if (!Trim(value).empty()) m_taskCalendar = std::clamp<long long>(Integer(value), -1, 0x7fffffff);
            return;
        }
        if (name == "Duration") m_fileDuration = Trim(value);
        if (name == "Start") m_fileStart = IsoTime(value);
        else if (name == "Finish") m_fileFinish = IsoTime(value);
        else if (name == "PercentComplete") m_percent = TextToDouble(Trim(value));
        else if (name == "ActualStart") {
            m_actualStartSeen = true;
            m_startBeforeActual = t->Plan.Start;
        } else if (name == "ActualFinish") {
            if (IsoTime(value) > 0) m_otherActual = true;
        } else if (name == "ActualWork" || name == "ActualCost") {
            const std::wstring v = Trim(value);
            int64_t seconds = 0;
            if (v.rfind(L"PT", 0) == 0) CPeriod().ParseIso(seconds, v);
            if (seconds != 0 || (v.rfind(L"PT", 0) != 0 && TextToDouble(v) != 0.0)) m_otherActual = true;
        }
        if (Is(name, "Manual")) {
            t->ManualSchedule = WordIsTrue(value) ? 1 : 0;
            return;
        }
        if (name == "ConstraintType") {
            m_pendingType = static_cast<int>(std::clamp<long long>(Integer(value), -1, 100));
            return;
        }
        if (name == "ConstraintDate") {
            m_pendingDate = IsoTime(value) > 0 ? Trim(value) : std::wstring();
            return;
        }
        if (Is(name, "ID")) return;  // the running number of the file
        if (value.empty()) return;
        if (IsDateElement(name) && IsoTime(value) <= 0) return;  // a date that does not read is left out
        const int f = Field(m_p.Tasks, m_taskFields, element);
        if (f < 0) return;
        if (f == TaskField::MustStart) m_manualStart = Trim(value);
        if (f == TaskField::PlanHour || f == TaskField::ActHour || f == TaskField::RemHour) value = HoursOf(Trim(value));
        t->SetFieldTextPlain(f, value);
        if (f == TaskField::Name && m_tasks % 256 == 0) m_doc.ShowMessageBar(L"Task: " + t->Name);
    }

    static bool IsDateElement(std::string_view name) {
        static constexpr std::string_view kDates[] = {"Start",       "Finish",       "ActualStart", "ActualFinish", "Deadline",
                                                      "ManualStart", "ManualFinish", "Stop",        "Resume",       "CreateDate"};
        for (const std::string_view d : kDates) {
            if (name == d) return true;
        }
        return false;
    }

    static std::wstring HoursOf(const std::wstring& duration) {
        int h = 0, m = 0, s = 0;
        if (std::swscanf(duration.c_str(), L"PT%dH%dM%dS", &h, &m, &s) == 3)
            return Format(L"%.6f", (h * 3600.0 + m * 60.0 + s) / 3600.0);
        return duration;
    }

    void ResourceText(const std::string& element, std::wstring& value) {
        const std::string_view name = element;
        CResourcePool* r = m_resource;
        if (Is(name, "UID")) {
            r->Id = static_cast<int32_t>(std::clamp<long long>(Integer(value), -1, 0x7fffffff));
            return;
        }
        if (Is(name, "ID") || value.empty()) return;
        if (name == "CalendarUID") {
            m_resourceCalendar = std::clamp<long long>(Integer(value), -1, 0x7fffffff);
            return;
        }
        if (name == "Type") {
            m_resourceKind = static_cast<int>(std::clamp<long long>(Integer(value), -1, 100));
            return;
        }
        if (name == "IsCostResource") {
            m_costResource = WordIsTrue(value);
            return;
        }
        if (name == "MaterialLabel") {
            m_materialLabel = Trim(value);
            return;
        }
        if (name == "StandardRate") {
            m_rate = Decimal(value);
            return;
        }
        if (name == "StandardRateFormat") {
            m_rateFormat = static_cast<int>(std::clamp<long long>(Integer(value), -1, 100));
            return;
        }
        const int f = Field(m_doc.ResourcePools(), m_resourceFields, element);
        if (f < 0 || f == 1) return;
        r->SetFieldTextPlain(f, value);
    }

    void AssignmentText(const std::string& element, std::wstring& value) {
        const std::string_view name = element;
        CRes* a = m_assignment;
        if (Is(name, "UID")) {
            m_assignmentUid = Trim(value).empty() ? kNoUid : std::clamp<long long>(Integer(value), -1, 0x7fffffff);
            return;
        }
        if (name == "TaskUID") {
            m_assignmentTask = static_cast<int32_t>(std::clamp<long long>(Integer(value), -1, 0x7fffffff));
            return;
        }
        if (name == "ResourceUID") {
            m_assignmentResource = static_cast<int32_t>(std::clamp<long long>(Integer(value), -1, 0x7fffffff));
            return;
        }
        if (value.empty()) return;
        if (name == "Start") m_assignmentStart = IsoTime(value);
        else if (name == "Finish") m_assignmentFinish = IsoTime(value);
        // Work comes as a duration; the setter takes hours.
        if (name == "Work" || Is(name, "RegularWork") || name == "ActualWork") {
            value = HoursOf(value);
            if (name != "ActualWork" && TextToDouble(value) > 0) m_assignmentWork = true;
            a->SetFieldTextPlain(name == "ActualWork" ? 37 : 24, value);
            return;
        }
        const int f = Field(m_p.Assignments, m_assignmentFields, element);
        if (f < 0 || f == 1 || f == 10 || f == 13) return;
        a->SetFieldTextPlain(f, value);
    }

    void ProjectText(const std::string& element, std::wstring& value) {
        const std::string_view name = element;
        if (value.empty()) return;
        CProject& p = m_p;
        if (name == "StartDate") {
            m_projectStart = IsoTime(value);
            p.SetFieldTextPlain(34, value);
            return;
        }
        if (name == "CurrentDate") {
            p.SetFieldTextPlain(589, value);
            return;
        }
        const int f = p.pArray ? Field(*p.pArray, m_projectFields, element) : -1;
        if (f < 0) return;
        p.SetFieldTextPlain(f, value);
    }

    void ExtendedText(const std::string& element, std::wstring& value) {
        const std::string_view name = element;
        if (name == "FieldID") {
            const long long id = Integer(value);
            m_fieldId = id >= 0 && id < 0x7fffffff ? static_cast<int>(id) : -1;
            return;
        }
        if (name != "Value" || m_fieldId < 0 || !m_task) return;
        int f = -1;
        if (m_fieldId >= 188743731 && m_fieldId <= 188743740) f = TaskField::Text1 + (m_fieldId - 188743731);
        static const std::pair<int, int> kFields[] = {
            {188776448, TaskField::PlanAmount},   {188776449, TaskField::ActAmount},     {188776450, TaskField::RemAmount},
            {188776451, TaskField::PlanDayCapac}, {188776452, TaskField::ActDayCapac},   {188776453, TaskField::RemDayCapac},
            {188776454, TaskField::PlanHour},     {188776455, TaskField::ActHour},       {188776456, TaskField::RemHour},
            {188776460, TaskField::PlanUnitCost}, {188776461, TaskField::ActUnitCost},   {188776462, TaskField::PlanIncomeTask},
            {188776463, TaskField::ActIncomeTask}};
        for (const auto& [id, field] : kFields) {
            if (id == m_fieldId) f = field;
        }
        if (f >= 0 && !value.empty()) m_task->SetFieldTextPlain(f, value);
    }

    void Finish(ImportResult& result) {
        m_cal.Complete();
        // Calendars by the file's UIDs; -1 (or one the file lacks) is the
        // project's calendar.
        for (const auto& [task, uid] : m_taskCalendars) {
            CCalendar* c = uid >= 0 ? m_cal.ByFileUid(uid) : nullptr;
            task->CalendarId = c ? c->Id : -1;
            task->CalendarCache.store(nullptr);
        }
        for (const auto& [resource, uid] : m_resourceCalendars) {
            CCalendar* c = uid >= 0 ? m_cal.ByFileUid(uid) : nullptr;
            resource->CalendarId = c ? c->Id : -1;
            resource->CalendarCache.store(nullptr);
        }
        // Assignments of UID 0 (or none) at their places in the file's order.
        std::vector<Unnumbered> unnumbered;
        unnumbered.swap(m_unnumbered);
        for (const Unnumbered& u : unnumbered) {
            m_p.Assignments.Insert(u.assignment, u.position);
            u.task->AttachAssignment(u.assignment);
        }
        // The links, now that every task is known.
        std::vector<CLink*> links;
        links.swap(m_links);
        for (CLink*& l : links) {
            auto it = m_byId.find(l->XmlPredId);
            if (l->XmlPredId < 0 || it == m_byId.end() || !l->Succ || it->second == l->Succ) {
                result.refusedLinks.push_back(Format(L"%d → %d", l->XmlPredId, l->Succ ? l->Succ->Id : -1));
                delete l;
                l = nullptr;
                continue;
            }
            l->Pred = it->second;
        }
        // An elapsed lag as the working time it spans in the file's plan,
        // from the predecessor's finish (start for start links).
        for (const auto& [link, seconds] : m_elapsed) {
            auto at = std::find(links.begin(), links.end(), link);
            if (at == links.end() || !*at || !link->Pred || seconds == 0) continue;
            const auto dates = m_fileDates.find(link->Pred->Id);
            if (dates == m_fileDates.end()) continue;
            const bool fromStart = link->Type == LinkType::StartStart || link->Type == LinkType::StartFinish;
            const TimeValue anchor = fromStart ? dates->second.first : dates->second.second;
            if (anchor <= 0) continue;
            CCalendar* cal = link->GetCalendar();
            if (!cal) cal = link->Pred->GetCalendar();
            const int64_t work = seconds > 0 ? WorkBetween(cal, anchor, anchor + seconds) : -WorkBetween(cal, anchor + seconds, anchor);
            link->Lag.Seconds = work;
        }
        m_p.SortByOutline(&m_p.Tasks);
        m_p.Tasks.RenumberOutline();
        for (CLink* l : links) {
            if (!l) continue;
            std::wstring label;
            if (m_p.AddLink(l, false, false, true, false, true, &label)) ++m_linkCount;
            else result.refusedLinks.push_back(label);
        }
        result.tasks = m_tasks;
        result.links = m_linkCount;
        result.resources = m_resourceCount;
        result.assignments = m_assignments;
        result.calendars = m_cal.Count();
    }

    // The field of an element name, looked up in the collection's
    // catalogue once per name.
    using FieldMap = std::unordered_map<std::string, int>;
    static int Field(CBaseArray& array, FieldMap& map, const std::string& name) {
        auto it = map.find(name);
        if (it != map.end()) return it->second;
        const int f = array.FindXmlField(FromUtf8(name), false, true);
        map.emplace(name, f);
        return f;
    }

    static constexpr long long kNoUid = -2;
    CVexoDoc& m_doc;
    CProject& m_p;
    int m_depth = 0, m_projectDepth = 0, m_taskDepth = 0, m_baselineDepth = 0, m_resourceDepth = 0;
    int m_assignmentDepth = 0, m_linkDepth = 0, m_extendedDepth = 0;
    bool m_taskNull = false;
    long long m_taskCalendar = kNoUid, m_resourceCalendar = kNoUid, m_assignmentUid = kNoUid;
    int m_resourceKind = 1, m_rateFormat = 0;
    bool m_costResource = false;
    std::optional<double> m_rate;
    std::wstring m_materialLabel;
    TimeValue m_fileStart = 0, m_fileFinish = 0, m_projectStart = 0, m_startBeforeActual = 0;
    double m_percent = 0;
    std::wstring m_fileDuration;
    bool m_actualStartSeen = false, m_otherActual = false;
    long long m_lagTenths = 0;
    int m_lagFormat = 7;
    std::vector<std::pair<CLink*, int64_t>> m_elapsed;
    std::unordered_map<int32_t, std::pair<TimeValue, TimeValue>> m_fileDates;
    std::vector<std::pair<CTask*, long long>> m_taskCalendars;
    std::vector<std::pair<CResourcePool*, long long>> m_resourceCalendars;
    struct Unnumbered {
        int position;
        CRes* assignment;
        CTask* task;
    };
    std::vector<Unnumbered> m_unnumbered;
    FieldMap m_taskFields, m_linkFields, m_resourceFields, m_assignmentFields, m_projectFields;
    CCalendarXmlReader m_cal{m_doc, false};
    int m_taskLine = 0;
    const CXmlPullReader* m_source = nullptr;
    int Line() const { return m_source ? m_source->Line() : 0; }
    bool m_rootSeen = false;
    std::string m_element;
    bool m_inProject = false;
    CTask* m_task = nullptr;
    bool m_inBaseline = false;
    CResourcePool* m_resource = nullptr;
    CRes* m_assignment = nullptr;
    int32_t m_assignmentTask = -1, m_assignmentResource = -1;
    bool m_assignmentWork = false;
    TimeValue m_assignmentStart = 0, m_assignmentFinish = 0;
    CLink* m_link = nullptr;
    std::vector<CLink*> m_links;
    int m_pendingType = -1;
    std::wstring m_pendingDate, m_manualStart;
    bool m_inExtended = false;
    int m_fieldId = -1;
    std::unordered_map<int32_t, CTask*> m_byId;
    std::unordered_map<int32_t, CResourcePool*> m_resources;
    int m_tasks = 0, m_linkCount = 0, m_resourceCount = 0, m_assignments = 0;
};

// Empties what the file replaces: the first project's content (the other
// projects go unless only the first is replaced), the task pools, the
// resource pool, the places and the calendars that are no base calendars.
CProject& Prepare(CVexoDoc& doc, const ImportOptions& options) {
    CProjectArray& projects = doc.Projects();
    if (projects.GetSize() == 0) doc.CreateDefaultProject();
    if (!options.firstProjectOnly) {
        while (projects.GetSize() > 1) projects.RemoveItem(static_cast<CBaseHier*>(projects.GetAt(projects.GetSize() - 1)), false);
    }
    auto* project = static_cast<CProject*>(projects.GetAt(0));
    project->Clear();
    doc.TaskPools().RemoveAllItems(false);
    doc.ResourcePools().RemoveAllItems(false);
    doc.GetPlaceArray().RemoveAllItems(false);
    doc.Calendars().RemoveNonDefault();
    return *project;
}

}  // namespace

void AdoptFromBase(CVexoDoc& doc, CVexoDoc& base, bool newDocument) {
    CProject* to = doc.GetProject(0);
    CProject* from = base.GetProject(0);
    if (!to || !from || to == from || base.Views.empty()) return;
    to->CopySettingsFrom(*from);
    if (newDocument) {
        // The summary task brings the fill and text style with it.
        to->SummaryTask.Copy(from->SummaryTask);
        to->DefaultTask.Copy(from->DefaultTask);
        to->Name = from->Name;
        to->Code = from->Code;
        return;
    }
    if (CFill* fill = to->GetFillStyle(); fill && from->ReadFillStyle()) *fill = *from->ReadFillStyle();
    if (CText* text = to->GetTextStyle(); text && from->ReadTextStyle()) *text = *from->ReadTextStyle();
}

ImportResult OpenMSPXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options) {
    ImportResult result;
    auto refuse = [&](const Refusal& r) {
        result.line = r.line;
        result.error = r.line > 0 ? Format(L"%s, line %d: %s", path, r.line, r.reason) : Format(L"%s: %s", path, r.reason);
        Report(L"Project XML import refused: " + result.error);
        return result;
    };
    CEditCommit commit(&doc, options.record);
    commit.Model();
    // The look-ups by element name fill the collections' field tables.
    if (CProject* first = doc.GetProject(0)) {
        commit.FieldSettings(&first->Tasks).FieldSettings(&first->Assignments).FieldSettings(&first->Links);
    }
    commit.FieldSettings(&doc.ResourcePools()).FieldSettings(&doc.Projects()).FieldSettings(&doc.Calendars());
    // A failure puts back the document's own image from before, exactly;
    // the commit then ends without a step.
    const std::optional<Refusal> failed = ReadOrRefuse(doc, [&] {
        TextFormScope xmlMode(&TextForm::ProjectXml, true);
        ValueGuard<bool> suspended(doc.CalcSuspended, true);
        CounterGuard bypass(CalendarCacheBypass);
        CProject& project = Prepare(doc, options);
        static const std::wstring kIso = L"%Y-%m-%dT%H:%M:%S";
        ValueGuard<std::wstring> taskDates(project.Tasks.DateFormat, kIso);
        ValueGuard<std::wstring> resDates(project.Assignments.DateFormat, kIso);
        ValueGuard<std::wstring> calDates(doc.Calendars().DateFormat, kIso);
        ValueGuard<std::wstring> projectDates(doc.Projects().DateFormat, kIso);
        ValueGuard<std::wstring> programDates(ProgramDateFormat, kIso);
        Reader reader(doc, project);
        reader.Run(path, result);
        if (options.base) AdoptFromBase(doc, *options.base, options.newDocument);
        if (doc.Calendars().GetSize() == 0) doc.Calendars().EnsureDefault();
        doc.GetPlaceArray().RenumberOutline();
        doc.RelinkData(0);
        // The file's remaining work is its work less the actual work: each
        // assignment's remaining block follows from what was read of both.
        for (CBaseData* d : project.Assignments) static_cast<CRes*>(d)->CalcRemaining();
        doc.ClearArrayCaches();
    });
    if (failed) return refuse(*failed);
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(L"Import project XML", Refresh::NoReview);
    if (!result.refusedLinks.empty()) {
        Report(Format(L"Project XML import of %s: %d links refused", path, static_cast<int>(result.refusedLinks.size())));
        ShowMessageBox(RefusedLinksText(result.refusedLinks), Msg::Ok | Msg::IconInformation);
    }
    doc.ShowMessageBar(L"");
    result.ok = true;
    return result;
}

ImportResult OpenInNewDocument(CVexoDoc& doc, const std::wstring& path, CVexoDoc* base) {
    ImportOptions options;
    options.record = false;
    options.newDocument = true;
    if (base && base != &doc && !base->Views.empty()) options.base = base;
    ImportResult r = OpenMSPXML(doc, path, options);
    if (!r.ok || !options.base || !doc.Views.empty()) return r;
    // The stored view goes over as its stream, so that the new document's
    // view holds no element of the base.
    std::unique_ptr<CDocView> view = doc.CreateView();
    if (!view) return r;
    CopyViewState(*base->Views.front(), *view);
    doc.Views.push_back(std::move(view));
    return r;
}

}  // namespace lumora::projxml

namespace lumora::projxml {

void InstallDocumentReaders() {
    SetProjectXmlReader([](CVexoDoc& doc, const std::wstring& path, std::wstring& error) {
        // The document is new and read aside: a failure discards it.
        if (ownxml::IsOwnXmlFile(path)) {
            ownxml::ImportOptions options;
            options.record = false;
            const ownxml::ImportResult r = ownxml::OpenXML(doc, path, options);
            error = r.error;
            return r.ok;
        }
        ImportOptions options;
        options.record = false;
        const ImportResult r = OpenMSPXML(doc, path, options);
        error = r.error;
        return r.ok;
    });
}

}  // namespace lumora::projxml

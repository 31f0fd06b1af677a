// Import of the program's own XML into a document.
//
// One forward pass of the checking reader: a start tag makes the element
// of its kind, texts set its fields by their written names, the end tag
// puts it into its collection. The recorded progress and the stored views
// come as base64 images that go through the document's own image reader.
// All of it runs inside the document's kept image: a refusal anywhere
// (malformed XML, a document type declaration, a bad image, two elements
// of one id) puts the document back exactly as it was, and no step stays.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "exchange/CalendarXml.h"
#include "exchange/OwnXml.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Types.h"
#include "model/core/XmlModes.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/records/XmlElements.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/XmlReader.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::ownxml {

using projxml::Is;
using projxml::Refusal;
using projxml::Report;

namespace {

// The kinds of element a section holds, by their element names.
enum class Kind { None, Task, Resource, TaskPool, Assignment, WeekTask, Supply, SupplyPool, Effort, PeriodValue, Amounts, Place, Link };

Kind KindOf(const std::string& name) {
    static const std::pair<const char*, Kind> kKinds[] = {
        {"Task", Kind::Task},           {"Resource", Kind::Resource},     {"TaskPool", Kind::TaskPool},
        {"Assignment", Kind::Assignment}, {"WeekTask", Kind::WeekTask},   {"Supply", Kind::Supply},
        {"SupplyPool", Kind::SupplyPool}, {"Effort", Kind::Effort},       {"PeriodValue", Kind::PeriodValue},
        {"Amounts", Kind::Amounts},     {"XMLPlace", Kind::Place},        {"Link", Kind::Link}};
    for (const auto& [n, k] : kKinds)
        if (Is(name, n)) return k;
    return Kind::None;
}

class Reader {
public:
    Reader(CVexoDoc& doc, CProject& project) : m_doc(doc), m_p(project) {}
    ~Reader() {
        delete m_element;
        for (CLink* l : m_links) delete l;
    }

    void Run(const std::wstring& path, ImportResult& result) {
        CXmlPullReader r;
        if (!r.OpenFile(path)) throw Refusal{r.Line(), r.Reason()};
        for (;;) {
            const CXmlPullReader::Node n = r.Next();
            if (n == CXmlPullReader::Node::Error) throw Refusal{r.Line(), r.Reason()};
            if (n == CXmlPullReader::Node::Eof) break;
            m_line = m_cal.Line = r.Line();
            if (n == CXmlPullReader::Node::Start) Start(r.NameUtf8(), r.Depth());
            // An end's depth is that of its start.
            else if (n == CXmlPullReader::Node::End) End(r.NameUtf8(), r.Depth() + 1);
            else Text(r.Text());
        }
        if (!m_rootSeen) throw Refusal{m_line, L"the file holds no element"};
        Finish(result);
    }

private:
    void Start(const std::string& name, int depth) {
        m_name = name;
        if (!m_rootSeen) {
            if (!Is(name, "Projects")) throw Refusal{m_line, L"the file is not the program's own XML (its root is not Projects)"};
            m_rootSeen = true;
            return;
        }
        if (depth == 2) {
            m_section = name;
            if (Is(name, "Project") && ++m_projects > 1) m_skipping = true;
            if (Is(name, "View")) m_view = View{};
            return;
        }
        if (m_skipping) return;
        if (Is(m_section, "Calendars")) {
            m_cal.Start(name);
            return;
        }
        if (depth != 3) return;
        const Kind kind = KindOf(name);
        if (kind == Kind::None) return;
        delete m_element;
        m_element = nullptr;
        m_kind = kind;
        m_array = ArrayOf(kind);
        if (!m_array) return;
        m_element = m_array->NewElement();
        m_seen.clear();
        m_stamp = Stamp{m_element->Changed, kind == Kind::Task ? static_cast<CTask*>(m_element)->ChangedBy.str() : std::wstring()};
        if (kind == Kind::Assignment) static_cast<CRes*>(m_element)->Plan.Dur = 0;
        m_elementLine = m_line;
    }

    void End(const std::string& name, int depth) {
        m_name.clear();
        if (depth == 1) return;
        if (depth == 2) {
            if (Is(name, "View") && !m_skipping) EndView();
            m_section.clear();
            return;
        }
        if (m_skipping) return;
        if (Is(m_section, "Calendars")) {
            m_cal.End(name);
            return;
        }
        if (depth == 3 && m_element && KindOf(name) == m_kind) EndElement();
    }

    void Text(const std::wstring& text) {
        if (m_name.empty() || m_skipping) return;
        std::wstring value = text;
        if (Is(m_section, "Calendars")) {
            m_cal.Text(m_name, value);
        } else if (Is(m_section, "Project")) {
            ProjectText(value);
        } else if (Is(m_section, "MiscData")) {
            // The first text: the recorded progress.
            if (!m_progressRead) m_progress = Decode(value, "MiscValues");
            m_progressRead = true;
        } else if (Is(m_section, "View")) {
            ViewText(value);
        } else if (m_element) {
            ElementText(value);
        }
    }

    CBaseArray* ArrayOf(Kind kind) {
        switch (kind) {
            case Kind::Task: return &m_p.Tasks;
            case Kind::Resource: return &m_doc.ResourcePools();
            case Kind::TaskPool: return &m_doc.TaskPools();
            case Kind::Assignment: return &m_p.Assignments;
            case Kind::WeekTask: return &m_p.WeekTasks;
            case Kind::Supply: return &m_p.Supplies;
            case Kind::SupplyPool: return &m_doc.SupplyPools();
            case Kind::Effort: return &m_p.Efforts;
            case Kind::PeriodValue: return &m_p.Actuals;
            case Kind::Amounts: return &m_p.CalculationRows;
            case Kind::Place: return &m_doc.GetPlaceArray();
            case Kind::Link: return &m_p.Links;
            default: return nullptr;
        }
    }

    // The fields of a written name in a collection, looked up once per
    // name. A catalogue may give two fields one name (a supply's planned
    // and actual amount): the element's first child of that name goes to
    // the first of them, the second to the second.
    using FieldMap = std::unordered_map<std::string, std::vector<int>>;
    int Field(CBaseArray& array, const std::string& name) {
        FieldMap& map = m_fields[&array];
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

    // The early dates come from the scheduling run; the remaining amount
    // and capacities from the plan and the actuals (read back as rounded
    // texts they would move the duration). The place order is the count of
    // steps back along "PlacePred", which the completion links; set as a
    // field it would chain the place's tasks afresh for every task read.
    static bool Computed(int f) {
        return f == TaskField::EarlyStart || f == TaskField::EarlyFinish || f == TaskField::RemAmount ||
               f == TaskField::RemDayCapac || f == TaskField::RemHourCapac || f == TaskField::PlaceOrder;
    }

    static std::wstring CodeNameOf(CBaseArray& array, int field) {
        CFieldDef def;
        array.GetFieldDef(field, &def);
        return def.CodeName;
    }

    void ElementText(std::wstring& value) {
        CBaseData* e = m_element;
        const std::string& name = m_name;
        if (name.size() > 9 && Is(name.substr(0, 9), "Hyperlink")) {
            const long long field = LeadingInteger(FromUtf8(name.substr(9)));
            if (field >= -1 && field < 100000) e->HyperLinksForWrite().emplace_back(static_cast<int>(field), value);
            return;
        }
        if (Is(name, "IsCollapsed")) {
            if (auto* h = dynamic_cast<CBaseHier*>(e)) h->IsCollapsed = projxml::Integer(value) != 0;
            return;
        }
        // The ids straight in: the end of the element refuses a second
        // element of one id (the field's own rule scans the whole list).
        if (Is(name, "ID")) {
            e->Id = static_cast<int32_t>(projxml::Integer(value));
            return;
        }
        // A link's ends by the tasks' ids, found once every task is read.
        if (m_kind == Kind::Link && (Is(name, "Pred") || Is(name, "Succ"))) {
            (Is(name, "Pred") ? static_cast<CLink*>(e)->PredId : static_cast<CLink*>(e)->SuccId) =
                static_cast<int32_t>(projxml::Integer(value));
            return;
        }
        if (m_kind == Kind::Task) {
            auto* t = static_cast<CTask*>(e);
            if (Is(name, "EmptyRows")) {
                t->SetEmptyRows(static_cast<int>(std::clamp<long long>(projxml::Integer(value), 0, 1000000)));
                return;
            }
            if (Is(name, "TextPosX") || Is(name, "TextPosY")) {
                t->SetTextPos(Is(name, "TextPosX") ? 0 : 1, static_cast<float>(TextToDouble(Trim(value))));
                return;
            }
            if (Is(name, "PlacePred") || Is(name, "PlaceSucc")) {
                t->SetProperty(Is(name, "PlacePred") ? L"PlacePred" : L"PlaceSucc", Trim(value));
                return;
            }
            if (Is(name, "Manual")) return;
        }
        if (value.empty()) return;
        const int f = Field(*m_array, name);
        if (f < 0) return;
        if (m_kind == Kind::Task && Computed(f)) return;
        if (m_kind == Kind::Link || m_kind == Kind::PeriodValue) e->SetFieldText(f, value);
        else e->SetFieldTextPlain(f, value);
        if (f == BaseField::Changed) m_stamp.changed = e->Changed;
        if (m_kind == Kind::Task && f == TaskField::ChangedBy) m_stamp.by = static_cast<CTask*>(e)->ChangedBy.str();
        if (m_kind == Kind::Task && f == TaskField::Name && m_tasks % 256 == 0) m_doc.ShowMessageBar(L"Task: " + value);
    }

    void EndElement() {
        CBaseData* e = m_element;
        m_element = nullptr;
        if (m_kind == Kind::Link) {
            // Added once every task is known.
            m_links.push_back(static_cast<CLink*>(e));
            return;
        }
        // Two elements of one id would leave references to either.
        if (e->Id >= 1 && !m_ids[m_array].insert(e->Id).second) {
            const int32_t id = e->Id;
            delete e;
            throw Refusal{m_elementLine, Format(L"two elements of the id %d in one list", id)};
        }
        m_array->Add(e);
        // Setting the fields stamped the element as changed now by the
        // user: it keeps the stamp the file gives it.
        e->Changed = m_stamp.changed;
        if (m_kind == Kind::Task) {
            static_cast<CTask*>(e)->ChangedBy = m_stamp.by;
            ++m_tasks;
        }
        if (m_kind == Kind::Assignment) {
            auto* a = static_cast<CRes*>(e);
            if (a->Task) a->Task->AttachAssignment(a);
        }
    }

    void ProjectText(std::wstring& value) {
        if (value.empty()) return;
        CBaseArray* projects = m_p.pArray;
        const int f = projects ? Field(*projects, m_name) : -1;
        if (f < 0) return;
        m_p.SetFieldTextPlain(f, value);
        if (Is(m_name, "Revision")) m_revision = projxml::Integer(value);
    }

    // A base64 text of an image, at most kMaxImage bytes.
    std::vector<uint8_t> Decode(const std::wstring& text, const char* what) {
        std::vector<uint8_t> bytes;
        if (!DecodeBase64Lenient(text, kMaxImage, bytes))
            throw Refusal{m_line, Format(L"%s holds an image larger than %d MiB", FromUtf8(what), static_cast<int>(kMaxImage >> 20))};
        return bytes;
    }

    struct View {
        std::optional<std::vector<uint8_t>> data;
        long long length = -1;
        bool older = false;
    };

    void ViewText(std::wstring& value) {
        if (Is(m_name, "ViewData")) {
            m_view.data = Decode(value, "ViewData");
        } else if (Is(m_name, "ViewDataLen")) {
            m_view.length = projxml::Integer(value);
            if (m_view.length <= 0 || m_view.length > static_cast<long long>(kMaxImage))
                throw Refusal{m_line, Format(L"ViewDataLen %lld lies outside 1 to %d MiB", m_view.length,
                                             static_cast<int>(kMaxImage >> 20))};
            // A length after its data: a file up to revision 151 holds the
            // view's older image form.
            m_view.older = m_view.data.has_value() && m_revision <= 151;
        }
    }

    void EndView() {
        if (!m_view.data || m_view.length <= 0) throw Refusal{m_line, L"a View without ViewData or ViewDataLen"};
        std::vector<uint8_t> image(static_cast<size_t>(m_view.length));
        uLongf size = static_cast<uLongf>(image.size());
        const int rc = uncompress(image.data(), &size, m_view.data->data(), static_cast<uLong>(m_view.data->size()));
        if (rc != Z_OK || size != image.size())
            throw Refusal{m_line, Format(L"a view image does not unpack to its ViewDataLen of %lld bytes", m_view.length)};
        m_views.push_back(ViewImage{std::move(image), m_view.older});
        m_view = View{};
    }

    void Finish(ImportResult& result) {
        // Links, now that every task is known.
        std::vector<CLink*> links;
        links.swap(m_links);
        // The outlines from the outline numbers: the tasks', the places'
        // and the task pools'. The resources and the supply pools keep the
        // numbers the file gives them (none, or a group's mark), as a
        // document's own load keeps them.
        m_p.SortByOutline(&m_p.Tasks);
        m_doc.GetPlaceArray().RebuildFromOutlineNumbers();
        m_doc.TaskPools().RebuildFromOutlineNumbers();
        m_doc.ResourcePools().RelinkKeepingOutlineTexts();
        m_doc.SupplyPools().RelinkKeepingOutlineTexts();
        for (CLink* l : links) {
            CProject* project = &m_p;
            if (!l->Pred && l->PredId >= 0) l->Pred = static_cast<CTask*>(project->Tasks.FindById(l->PredId));
            if (!l->Succ && l->SuccId >= 0) l->Succ = static_cast<CTask*>(project->Tasks.FindById(l->SuccId));
            if (!l->Pred || !l->Succ || l->Pred == l->Succ) {
                result.refusedLinks.push_back(Format(L"%d → %d", l->PredId, l->SuccId));
                delete l;
                continue;
            }
            std::wstring label;
            if (!m_p.AddLink(l, false, false, true, false, true, &label)) result.refusedLinks.push_back(label);
        }
        result.tasks = m_tasks;
        result.skippedProjects = m_projects > 1 ? m_projects - 1 : 0;
        result.calendars = m_cal.Count();
    }

public:
    // What the pass leaves for the completion.
    std::vector<uint8_t> m_progress;
    struct ViewImage {
        std::vector<uint8_t> bytes;
        bool older = false;  // a version record and the view's own record
    };
    std::vector<ViewImage> m_views;
    long long m_revision = 0;

    static constexpr size_t kMaxImage = size_t{64} << 20;

private:
    CVexoDoc& m_doc;
    CProject& m_p;
    projxml::CCalendarXmlReader m_cal{m_doc, true};
    std::unordered_map<CBaseArray*, FieldMap> m_fields;
    std::unordered_map<std::string, size_t> m_seen;
    std::unordered_map<CBaseArray*, std::unordered_set<int32_t>> m_ids;
    int m_line = 0, m_elementLine = 0;
    bool m_rootSeen = false, m_skipping = false, m_progressRead = false;
    int m_projects = 0, m_tasks = 0;
    std::string m_name, m_section;
    Kind m_kind = Kind::None;
    CBaseArray* m_array = nullptr;
    CBaseData* m_element = nullptr;
    std::vector<CLink*> m_links;
    View m_view;
    struct Stamp {
        TimeValue changed = 0;
        std::wstring by;
    };
    Stamp m_stamp;
};

// Empties what the file replaces: the other projects, the first project's
// content, the pools, places and the calendars that are no base calendars.
CProject& Prepare(CVexoDoc& doc) {
    CProjectArray& projects = doc.Projects();
    if (projects.GetSize() == 0) doc.CreateDefaultProject();
    while (projects.GetSize() > 1) projects.RemoveItem(static_cast<CBaseHier*>(projects.GetAt(projects.GetSize() - 1)), false);
    auto* project = static_cast<CProject*>(projects.GetAt(0));
    project->Clear();
    // The document's collections belong to the project read, as a
    // document's own load binds them (their elements name its project).
    for (int code : {DataType::TaskPool, DataType::Resource, DataType::Place, DataType::Area, DataType::SupplyPool,
                     DataType::WeekTaskPool}) {
        if (CBaseArray* a = doc.GetDataArray(code, -1)) a->Project = project;
    }
    doc.Calendars().Project = project;
    doc.SupplyPools().RemoveAllItems(false);
    doc.TaskPools().RemoveAllItems(false);
    doc.ResourcePools().RemoveAllItems(false);
    doc.GetPlaceArray().RemoveAllItems(false);
    doc.Calendars().RemoveNonDefault();
    return *project;
}

// A view that takes an image and keeps nothing of it.
class DiscardedView : public CDocView {
public:
    void SerializeView(CVexoArchive&) override {}
};

// An image read by the document's image reader; a refused one refuses the
// file.
void LoadImage(CVexoDoc& doc, const std::vector<uint8_t>& image, CProject* project, CDocView* view, const wchar_t* what,
               bool older = false) {
    if (older) {
        // The older view form: a version record, then the view's own
        // record, read by the checking archive.
        try {
            CVexoArchive ar(image);
            ar.Document = &doc;
            CVexoVersion version;
            version.Serialize(ar);
            ar.SetVersion(version);
            view->SerializeView(ar);
        } catch (const std::exception& e) {
            throw Refusal{0, Format(L"the %s image is not readable (%s)", what, FromUtf8(e.what()))};
        }
        return;
    }
    // The image's version record is its own; the document keeps its own.
    const CVexoVersion version = doc.Version;
    ValueGuard<bool> accepted(doc.LoadAccepted, true);
    try {
        doc.LoadFromMemory(image, project, view);
    } catch (const std::exception& e) {
        throw Refusal{0, Format(L"the %s image is not readable (%s)", what, FromUtf8(e.what()))};
    }
    doc.Version = version;
    if (!doc.LoadAccepted) throw Refusal{0, Format(L"the %s image is not readable", what)};
}

}  // namespace

bool IsOwnXmlFile(const std::wstring& path) {
    std::ifstream in(ToUtf8(path));
    std::string line;
    for (int i = 0; i < 9 && std::getline(in, line); ++i) {
        if (line.size() > 1023) line.resize(1023);
        if (line.find("<Projects>") != std::string::npos) return true;
        if (line.find("<Project ") != std::string::npos && line.find("schemas.microsoft.com/project") != std::string::npos)
            return false;
    }
    return false;
}

ImportResult OpenXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options) {
    ImportResult result;
    auto refuse = [&](const Refusal& r) {
        result.line = r.line;
        result.error = r.line > 0 ? Format(L"%s, line %d: %s", path, r.line, r.reason) : Format(L"%s: %s", path, r.reason);
        Report(L"XML import refused: " + result.error);
        return result;
    };
    CEditCommit commit(&doc, options.record);
    // The whole document: beside the model and its field settings, the
    // recorded progress's image brings the document's settings and forms,
    // and the views take their stored images.
    commit.Document();
    const std::optional<Refusal> failed = projxml::ReadOrRefuse(doc, [&] {
        TextFormScope writeMode(XmlWriteMode, true);
        TextFormScope readMode(XmlReadMode, true);
        ValueGuard<bool> unique(ExchangeUniqueIds, true);
        ValueGuard<bool> ids(IdExchangeMode, true);
        std::optional<ValueGuard<bool>> suspended(std::in_place, doc.CalcSuspended, true);
        CounterGuard recheck(CalendarCacheBypass);
        CProject& project = Prepare(doc);
        static const std::wstring kIso = L"%Y-%m-%dT%H:%M:%S";
        ValueGuard<std::wstring> taskDates(project.Tasks.DateFormat, kIso);
        ValueGuard<std::wstring> resDates(project.Assignments.DateFormat, kIso);
        ValueGuard<std::wstring> actualDates(project.Actuals.DateFormat, kIso);
        ValueGuard<std::wstring> supplyDates(project.Supplies.DateFormat, kIso);
        ValueGuard<std::wstring> weekTaskDates(project.WeekTasks.DateFormat, kIso);
        ValueGuard<std::wstring> calDates(doc.Calendars().DateFormat, kIso);
        ValueGuard<std::wstring> programDates(ProgramDateFormat, kIso);
        // Place chains read as on do not ask the user's question of
        // pinning the buffered tasks: the file's tasks bring their own.
        const bool buffersPending = project.BuffersPending;
        Reader reader(doc, project);
        reader.Run(path, result);
        project.BuffersPending = buffersPending;
        if (doc.Calendars().GetSize() == 0) doc.Calendars().EnsureDefault();
        // The recorded progress and the views through the document's
        // image reader.
        if (!reader.m_progress.empty()) LoadImage(doc, reader.m_progress, &project, nullptr, L"recorded progress");
        for (size_t k = 0; k < reader.m_views.size(); ++k) {
            if (k >= doc.Views.size()) {
                if (std::unique_ptr<CDocView> view = doc.CreateView()) doc.Views.push_back(std::move(view));
            }
            const auto& [image, older] = reader.m_views[k];
            if (k < doc.Views.size()) {
                LoadImage(doc, image, nullptr, doc.Views[k].get(), L"view", older);
                ++result.views;
            } else {
                // No view to take it (no view layer): the image is read
                // all the same, so that a bad one still refuses the file.
                DiscardedView discarded;
                LoadImage(doc, image, nullptr, &discarded, L"view", older);
            }
        }
        // The completion runs the scheduling as a load does: supplies,
        // efforts and week tasks take their tasks' dates.
        suspended.reset();
        doc.GetPlaceArray().RenumberOutline();
        doc.RelinkData(0);
        project.ResolveLoadedReferences(true);
        project.DistributeActuals();
        doc.ClearArrayCaches();
        doc.RecalcAll();
    });
    if (failed) return refuse(*failed);
    doc.SetModifiedFlag(true);
    doc.SetRecalcFlag(true);
    commit.Push(L"Import XML", Refresh::NoReview);
    // What the file held and the document did not take, told once.
    std::wstring told;
    if (result.skippedProjects > 0) {
        Report(Format(L"XML import of %s: the first project read, %d more left out", path, result.skippedProjects));
        told = Format(L"The file holds %d projects; the first one was read, the other %d were left out.",
                      result.skippedProjects + 1, result.skippedProjects);
    }
    if (!result.refusedLinks.empty()) {
        Report(Format(L"XML import of %s: %d links refused", path, static_cast<int>(result.refusedLinks.size())));
        told += (told.empty() ? L"" : L"\n\n") + projxml::RefusedLinksText(result.refusedLinks);
    }
    if (!told.empty()) ShowMessageBox(told, Msg::Ok | Msg::IconInformation);
    doc.ShowMessageBar(L"");
    result.ok = true;
    return result;
}

}  // namespace lumora::ownxml

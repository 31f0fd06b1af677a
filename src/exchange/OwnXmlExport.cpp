// Export of a whole document as the program's own XML.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "document/VexoDoc.h"
#include "exchange/OwnXml.h"
#include "exchange/ProjectXml.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/core/XmlModes.h"
#include "model/core/TextUtil.h"
#include "model/records/XmlElements.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/AssignmentSpanIndex.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/XmlFileWriter.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::ownxml {

std::wstring TextPositionText(float value) {
    std::wstring text = Format(L"%g", static_cast<double>(value));
    if (text.find(L'e') == std::wstring::npos) return text;
    // No exponent: a fixed form without its trailing zeros.
    text = Format(L"%32.8f", static_cast<double>(value));
    while (!text.empty() && text.back() == L'0') text.pop_back();
    const size_t first = text.find_first_not_of(L' ');
    text = first == std::wstring::npos ? std::wstring() : text.substr(first);
    while (!text.empty() && (text.back() == L',' || text.back() == L'.')) text.pop_back();
    return text;
}

namespace {

void Trace(const std::wstring& message) {
    std::printf("%s\n", ToUtf8(message).c_str());
    std::fflush(stdout);
    WriteLog(message);
}

std::wstring StepMessage(const std::string& step, long code) {
    const auto c = static_cast<unsigned long>(code);
    if (step == "Create") return Format(L"Error creating file writer, error is %08.8lx", c);
    if (step == "SetIndent") return Format(L"Error, Method: SetProperty XmlWriterProperty_Indent, error is %08.8lx", c);
    return Format(L"Error, Method: %s, error is %08.8lx", FromUtf8(step), c);
}

// The children of a task that are no fields of its catalogue: its empty
// rows and the scheduling rule of the outline walk, its text position and
// its neighbours on its place.
void TaskExtras(IXmlWriter& w, CBaseData& element, bool outline) {
    auto* t = dynamic_cast<CTask*>(&element);
    if (!t) return;
    if (outline) w.WriteElementString(L"EmptyRows", std::to_wstring(t->GetEmptyRows()));
    w.WriteElementString(L"TextPosX", TextPositionText(t->Extra().TextPos1));
    w.WriteElementString(L"TextPosY", TextPositionText(t->Extra().TextPos2));
    if (t->PlacePred) w.WriteElementString(L"PlacePred", std::to_wstring(t->PlacePred->Id));
    if (t->PlaceSucc) w.WriteElementString(L"PlaceSucc", std::to_wstring(t->PlaceSucc->Id));
    if (outline) w.WriteElementString(L"Manual", t->IsUnconstrained() ? L"1" : L"0");
}

// The fields of a task or an assignment as the export knows them ahead of
// their texts: empty and zero values from the stored members, where the
// collection neither maps nor computes the field (asked once a field), and
// a place's row from one walk of the places instead of one walk a task.
template <class T>
class KnownTexts {
public:
    int operator()(T& e, int f, std::wstring& text) {
        if (&e != m_element) {
            m_element = &e;
            m_collection = e.OwnTextCollection();
            m_facts = m_collection ? &m_own[m_collection] : nullptr;
        }
        if (!m_collection || !Own(*m_collection, *m_facts, f)) return XmlFieldUnknown;
        if constexpr (std::is_same_v<T, CTask>) {
            if (f == TaskField::PlaceRow) return PlaceRow(e, text);
        }
        return e.BlankOwnFieldText(f);
    }

private:
    static bool Own(CBaseArray& c, std::vector<uint8_t>& own, int f) {
        if (f < 0) return false;
        const auto k = static_cast<size_t>(f);
        if (k >= own.size()) own.resize(k + 1, 0);
        if (own[k] == 0) own[k] = T::HasOwnTextIn(c, f) ? 1 : 2;
        return own[k] == 1;
    }

    int PlaceRow(CTask& t, std::wstring& text) {
        if (t.IsInIdList(TaskField::PlaceRow)) return XmlFieldUnknown;
        CVexoDocBase* doc = t.GetDoc();
        if (!doc) return XmlFieldUnknown;
        if (doc != m_doc) {
            m_doc = doc;
            m_rows.clear();
            auto* places = dynamic_cast<CHierArray*>(doc->GetDataArray(DataType::Place, -1));
            int row = 0;
            // A place met twice keeps its first row.
            if (places) places->ForEachInOutline([&](CBaseHier* h) { m_rows.emplace(h, ++row); });
        }
        CPlace* place = t.GetPlace();
        const auto it = place ? m_rows.find(place) : m_rows.end();
        text = Format(L"%d", it == m_rows.end() ? 0 : it->second);
        return XmlFieldGiven;
    }

    T* m_element = nullptr;
    CBaseArray* m_collection = nullptr;
    // Per collection and field: 0 not yet asked, 1 the element's own, 2 not.
    std::unordered_map<const CBaseArray*, std::vector<uint8_t>> m_own;
    std::vector<uint8_t>* m_facts = nullptr;
    CVexoDocBase* m_doc = nullptr;
    std::unordered_map<const CBaseHier*, int> m_rows;
};

class Writer {
public:
    Writer(CVexoDoc& doc, CXmlFileWriter& w) : m_doc(doc), m_w(w) {}

    // One section: its element, the collection's elements, its full end.
    bool Section(const wchar_t* message, const wchar_t* name, CBaseArray& array, bool outline, bool codeNames = true,
                 const XmlExtras& extras = nullptr, const XmlFieldText& known = nullptr) {
        if (message) m_doc.ShowMessageBar(message);
        m_w.StartElement(name);
        if (WriteXmlElementsWith(array, &m_w, codeNames, outline, extras, nullptr, known) < 0) return false;
        m_w.FullEndElement();
        return !m_w.Failed();
    }

    bool Project(CProject& p) {
        CProjectArray& projects = m_doc.Projects();
        m_doc.ShowMessageBar(L"Write XML: Project");
        if (WriteXmlElementsWith(projects, &m_w, true, false, nullptr, &p) < 0) return false;
        {
            // The calendar element of the project XML format, with the
            // exceptions' fills.
            TextFormScope xml(&TextForm::ProjectXml, true);
            ValueGuard<bool> plain(PlainProjectXml, false);
            if (!Section(L"Write XML: Calendars", L"Calendars", m_doc.Calendars(), true, false)) return false;
        }
        if (!Section(L"Write XML:Resources", L"ResourcePools", m_doc.ResourcePools(), true)) return false;
        if (!Section(L"Write XML:TaskPool", L"TaskPools", m_doc.TaskPools(), true)) return false;
        if (!Section(L"Write XML: Places", L"XMLPlaces", m_doc.GetPlaceArray(), true)) return false;
        const CProject::CXmlLinkIndex links = projxml::LinkIndexOf(p);
        ValueGuard<const CProject::CXmlLinkIndex*> linkIndex(p.XmlLinkIndex, &links);
        KnownTexts<CTask> taskTexts;
        if (!Section(L"Write XML: Tasks", L"Tasks", p.Tasks, true, true,
                     [](IXmlWriter& w, CBaseData& e) { TaskExtras(w, e, true); },
                     [&](CBaseData& e, int f, std::wstring& text) { return taskTexts(static_cast<CTask&>(e), f, text); }))
            return false;
        KnownTexts<CRes> resTexts;
        if (!Section(L"Write XML: Resources", L"Resources", p.Assignments, false, true, nullptr,
                     [&](CBaseData& e, int f, std::wstring& text) { return resTexts(static_cast<CRes&>(e), f, text); }))
            return false;
        if (!Section(L"Write XML: Links", L"Links", p.Links, false)) return false;
        if (!Section(L"Write XML: Assemblies", L"Efforts", p.Efforts, false)) return false;
        if (!Section(L"Write XML: Weektasks", L"WeekTasks", p.WeekTasks, false)) return false;
        if (!Section(L"Write XML: Periodical values", L"PeriodValues", p.Actuals, false)) return false;
        if (!Section(L"Write XML: Supplypools", L"SupplyPools", m_doc.SupplyPools(), false)) return false;
        if (!Section(L"Write XML: Supplies", L"Supplies", p.Supplies, false)) return false;
        return ViewData(p);
    }

private:
    // The project's recorded progress and the document's stored views, as
    // base64 of their memory images (a view's compressed).
    bool ViewData(CProject& p) {
        m_doc.ShowMessageBar(L"Saving: Views ...");
        std::vector<uint8_t> image;
        m_doc.SaveToMemory(image, &p);
        m_w.StartElement(L"MiscData");
        m_w.WriteElementString(L"MiscValues", FromUtf8(EncodeBase64Lines(image)));
        m_w.FullEndElement();
        for (const std::unique_ptr<CDocView>& view : m_doc.Views) {
            image.clear();
            m_doc.SaveToMemory(image, nullptr, view.get());
            uLongf size = compressBound(static_cast<uLong>(image.size()));
            std::vector<uint8_t> packed(size);
            if (compress(packed.data(), &size, image.data(), static_cast<uLong>(image.size())) != Z_OK) {
                Trace(L"Error, Method: compress of a view image");
                return false;
            }
            packed.resize(size);
            m_w.StartElement(L"View");
            m_w.WriteElementString(L"ViewData", FromUtf8(EncodeBase64Lines(packed)));
            m_w.WriteElementString(L"ViewDataLen", std::to_wstring(image.size()));
            m_w.FullEndElement();
        }
        m_doc.ShowMessageBar(L"Save done!");
        return !m_w.Failed();
    }

    CVexoDoc& m_doc;
    CXmlFileWriter& m_w;
};

}  // namespace

ExportResult SaveXML(CVexoDoc& doc, const std::wstring& path) {
    ExportResult result;
    CXmlFileWriter w;
    auto failed = [&](long code) {
        if (code == 0 && !w.Failed()) return false;
        result.error = StepMessage(w.FirstErrorStep(), w.FirstError()) + L" (" + path + L")";
        Trace(result.error);
        w.Close();
        return true;
    };
    if (failed(w.Create(path, true)) || failed(w.SetIndent(true)) || failed(w.StartDocument())) return result;
    doc.Version.SetCurrent();
    // Field texts in their exchange form; back as they were on every exit.
    TextFormScope writeMode(XmlWriteMode, true);
    TextFormScope readMode(XmlReadMode, true);
    ValueGuard<bool> unique(ExchangeUniqueIds, true);
    ValueGuard<bool> ids(IdExchangeMode, true);
    static const std::wstring kIso = L"%Y-%m-%dT%H:%M:%S";
    ValueGuard<std::wstring> programDates(ProgramDateFormat, kIso);
    ValueGuard<std::wstring> calendarDates(doc.Calendars().DateFormat, kIso);
    // Every assignment's resource load is written, and nothing changes
    // meanwhile: each resource visits only the assignments near the span.
    CAssignmentSpanIndex spans;
    // One root: every project with its own sections after it.
    if (failed(w.StartElement(L"Projects"))) return result;
    Writer writer(doc, w);
    for (int i = 0; i < doc.Projects().GetSize(); ++i) {
        auto* p = static_cast<CProject*>(doc.Projects().GetAt(i));
        ValueGuard<std::wstring> taskDates(p->Tasks.DateFormat, kIso);
        ValueGuard<std::wstring> resDates(p->Assignments.DateFormat, kIso);
        if (!writer.Project(*p)) {
            failed(-1);
            return result;
        }
    }
    if (failed(w.FullEndElement()) || failed(w.EndDocument()) || failed(w.Commit())) return result;
    doc.ShowMessageBar(L"Write XML: Ready!");
    result.ok = true;
    return result;
}

}  // namespace lumora::ownxml

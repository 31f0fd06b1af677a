// Export of a document as the desktop scheduler's project XML.
#include <cstdio>
#include <string>

#include "document/VexoDoc.h"
#include "exchange/ProjectXml.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/core/Types.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "platform/FilePath.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/XmlFileWriter.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::projxml {

std::wstring ProjectFilePath(const std::wstring& path, int index) {
    if (index <= 0) return path;
    const size_t slash = path.find_last_of(L'/');
    const size_t dot = path.find_last_of(L'.');
    const bool hasExt = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    const std::wstring stem = hasExt ? path.substr(0, dot) : path;
    const std::wstring ext = hasExt ? path.substr(dot) : L".xml";
    return Format(L"%s (%d)%s", stem, index + 1, ext);
}

CProject::CXmlLinkIndex LinkIndexOf(CProject& project) {
    CProject::CXmlLinkIndex links;
    for (CBaseData* d : project.Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Succ) links.Incoming[l->Succ].push_back(l);
        if (l->Pred) links.Linked.insert(l->Pred);
        if (l->Succ) links.Linked.insert(l->Succ);
    }
    return links;
}

namespace {

// The message of a failed writer step, as the standard output and the log
// get it.
std::wstring StepMessage(const std::string& step, long code) {
    if (step == "Create") return Format(L"Error creating file writer, error is %08.8lx", static_cast<unsigned long>(code));
    if (step == "SetIndent")
        return Format(L"Error, Method: SetProperty XmlWriterProperty_Indent, error is %08.8lx", static_cast<unsigned long>(code));
    return Format(L"Error, Method: %s, error is %08.8lx", FromUtf8(step), static_cast<unsigned long>(code));
}

void Trace(const std::wstring& message) {
    std::printf("%s\n", ToUtf8(message).c_str());
    std::fflush(stdout);
    WriteLog(message);
}

// The placeholder resource of assignments without a resource: in the pool
// while the one project is written, out again (and the references
// re-resolved) on every exit.
class Placeholder {
public:
    Placeholder(CVexoDoc& doc, CProject& project) : m_doc(doc) {
        bool needed = false;
        for (CBaseData* d : project.Assignments) {
            if (!static_cast<CRes*>(d)->Resource) {
                needed = true;
                break;
            }
        }
        if (!needed) return;
        CResourcePoolArray& pool = doc.ResourcePools();
        m_savedMaxId = pool.HighestId;
        m_item = static_cast<CResourcePool*>(pool.NewElement());
        pool.TemporaryElement = m_item;
        pool.Add(m_item);
    }
    ~Placeholder() {
        if (!m_item) return;
        CResourcePoolArray& pool = m_doc.ResourcePools();
        pool.TemporaryElement = nullptr;
        pool.RemoveItem(m_item, false);
        pool.HighestId = m_savedMaxId;
        m_doc.RelinkData(DataType::Resource);
    }
    Placeholder(const Placeholder&) = delete;
    Placeholder& operator=(const Placeholder&) = delete;

private:
    CVexoDoc& m_doc;
    CResourcePool* m_item = nullptr;
    int32_t m_savedMaxId = 0;
};

bool WriteProject(CVexoDoc& doc, CProject& project, int index, const std::wstring& file, std::wstring& error) {
    CXmlFileWriter w;
    auto failed = [&](long code) {
        if (code == 0 && !w.Failed()) return false;
        error = StepMessage(w.FirstErrorStep(), w.FirstError()) + L" (" + file + L")";
        Trace(error);
        w.Close();
        return true;
    };
    if (failed(w.Create(file, true))) return false;
    if (failed(w.SetIndent(true))) return false;
    if (failed(w.StartDocument())) return false;

    doc.ShowMessageBar(L"Write XML: Project");
    if (failed(w.StartElement(L"Project", kNamespace))) return false;
    project.WriteMSPDI(&w, index);

    doc.ShowMessageBar(L"Write XML: Calendars");
    w.StartElement(L"Calendars");
    doc.Calendars().WriteXmlElements(&w, false, true);
    if (failed(w.FullEndElement())) return false;

    doc.ShowMessageBar(L"Write XML: Tasks");
    const CProject::CXmlLinkIndex links = LinkIndexOf(project);
    ValueGuard<const CProject::CXmlLinkIndex*> linkIndex(project.XmlLinkIndex, &links);
    w.StartElement(L"Tasks");
    project.Tasks.WriteXmlElements(&w, false, true);
    if (failed(w.FullEndElement())) return false;

    doc.ShowMessageBar(L"Write XML:Resources");
    {
        Placeholder placeholder(doc, project);
        w.StartElement(L"Resources");
        doc.ResourcePools().WriteXmlElements(&w, false, true);
        if (failed(w.FullEndElement())) return false;

        doc.ShowMessageBar(L"Write XML: Assignments");
        w.StartElement(L"Assignments");
        project.Assignments.WriteXmlElements(&w, false, false);
        if (failed(w.FullEndElement())) return false;
    }
    if (failed(w.FullEndElement())) return false;
    if (failed(w.EndDocument())) return false;
    if (failed(w.Commit())) return false;
    return true;
}

}  // namespace

ExportResult SaveMSPXML(CVexoDoc& doc, const std::wstring& path) {
    ExportResult result;
    // Money in hundredths, numbers with "." and four decimals, calendars
    // without the program's own additions; back as they were on every exit.
    TextFormScope xmlMode(&TextForm::ProjectXml, true);
    ValueGuard<bool> plain(PlainProjectXml, true);
    CProjectArray& projects = doc.Projects();
    for (int i = 0; i < projects.GetSize(); ++i) {
        auto* project = static_cast<CProject*>(projects.GetAt(i));
        const std::wstring file = ProjectFilePath(path, i);
        if (!WriteProject(doc, *project, i, file, result.error)) return result;
        result.files.push_back(file);
    }
    doc.ShowMessageBar(L"Write XML: Ready!");
    result.ok = true;
    return result;
}

}  // namespace lumora::projxml

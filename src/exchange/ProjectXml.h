// The desktop scheduler's project XML: export of a document, import into a
// document. The format is the scheduler's published interchange schema; the
// root element `Project` lies in the schema's namespace.
#pragma once

#include <string>
#include <vector>

#include "model/schedule/project/Project.h"

namespace lumora {

class CVexoDoc;

namespace projxml {

// The namespace of the published project XML schema.
inline constexpr wchar_t kNamespace[] = L"http://schemas.microsoft.com/project";

// The file of project `index` of an export to `path`: the path itself for
// the first project, "name (2).xml" and so on beside it for the others,
// since a project XML document holds one project.
std::wstring ProjectFilePath(const std::wstring& path, int index);

struct ExportResult {
    bool ok = false;
    std::vector<std::wstring> files;  // written, one per project
    std::wstring error;               // the failed step, its code and the file
};

// Writes every project of the document to its own file (ProjectFilePath).
// Each file is written beside its target and renamed over it when complete,
// so that a failed export leaves the target as it was. Failures go to the
// standard output and the log.
ExportResult SaveMSPXML(CVexoDoc& doc, const std::wstring& path);

struct ImportOptions {
    // One undo step for the import (an import into an open document); off
    // while a document is opened from the file.
    bool record = true;
    // Keep the first project's settings and the other projects (the import
    // replaces the first project's content only).
    bool firstProjectOnly = false;
    // The application's base document: when it has a stored view, the
    // first project takes its first project's settings block, fill and
    // text style; an import into a new document also its summary and
    // default task, its name and its code.
    CVexoDoc* base = nullptr;
    bool newDocument = false;
};

// The base document's part of an import into `doc` (ImportOptions::base);
// nothing when the base has no stored view.
void AdoptFromBase(CVexoDoc& doc, CVexoDoc& base, bool newDocument);

struct ImportResult {
    bool ok = false;
    int line = 0;        // where the file was refused; 0 when not in the file
    std::wstring error;  // "file, line N: reason"
    std::vector<std::wstring> refusedLinks;  // labels of links the project refused
    int tasks = 0, links = 0, resources = 0, assignments = 0, calendars = 0;
};

// Reads the file into the document: the projects' content, task pools,
// resource pool, places and calendars are replaced by what the file holds,
// as one whole-model step. A file that does not read, or that the import
// refuses, changes nothing (no step stays) and gives the reason with its
// line.
ImportResult OpenMSPXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options = {});

// Reads the file into a new document of a window of its own, without a
// step: with a base document that has a stored view, the first project
// takes the base's settings, summary task, name and code, and the document
// the base's first stored view.
ImportResult OpenInNewDocument(CVexoDoc& doc, const std::wstring& path, CVexoDoc* base);

// The links of each successor and the tasks in any link, for the writers
// of one project (CProject::XmlLinkIndex).
CProject::CXmlLinkIndex LinkIndexOf(CProject& project);

// Installs the readers of the document's ".xml" open path.
void InstallDocumentReaders();

}  // namespace projxml
}  // namespace lumora

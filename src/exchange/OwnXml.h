// The program's own XML: a plain-text image of a whole document (root
// "Projects"), its projects' elements one child per field under the
// fields' code names, followed by the recorded progress and the stored
// views as base64 images.
#pragma once

#include <string>
#include <vector>

namespace lumora {

class CVexoDoc;

namespace ownxml {

struct ExportResult {
    bool ok = false;
    std::wstring error;  // the failed step, its code and the file
};

// Writes the document to `path`: beside it first, renamed over it when
// complete, so that a failed export leaves the target as it was. One root
// holds every project, each followed by its own sections. Failures go to
// the standard output and the log.
ExportResult SaveXML(CVexoDoc& doc, const std::wstring& path);

struct ImportOptions {
    // One undo step for the import (an import into an open document); off
    // while a document is opened from the file.
    bool record = true;
};

struct ImportResult {
    bool ok = false;
    int line = 0;        // where the file was refused; 0 when not in the file
    std::wstring error;  // "file, line N: reason"
    std::vector<std::wstring> refusedLinks;
    int tasks = 0, calendars = 0, views = 0;
    int skippedProjects = 0;  // projects after the first, left out
};

// Reads the file into the document: its first project, the pools, places
// and calendars are replaced by what the file holds, the recorded progress
// and the stored views read through the document's image reader, as one
// whole-model step. A file that does not read, or that the import refuses
// (a bad image among them), changes nothing and gives the reason.
ImportResult OpenXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options = {});

// Whether one of the file's first nine lines holds "<Projects>" before any
// holds the root of project XML.
bool IsOwnXmlFile(const std::wstring& path);

// A task's text position: "%g", or a fixed form when that has an exponent
// (1e-05 is written 0.00001).
std::wstring TextPositionText(float value);

}  // namespace ownxml
}  // namespace lumora

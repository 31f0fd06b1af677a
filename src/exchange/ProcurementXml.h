// A procurement system's schedule XML read into a document: one task of
// type 2 per "ProcurementTask" element, keyed by its procurement code (the
// task's server id text, also its code), with efforts and project values
// beside them. An import builds a new plan; an update matches the first
// project's tasks by code, adds the new ones, deletes those the file no
// longer holds and gives a task back the constraints the file left unset.
//
// Either runs as one whole-model step inside the document's load-or-keep:
// a file the reader refuses (malformed, cut off, a document type) changes
// nothing and leaves no step.
#pragma once

#include <string>

namespace lumora {

class CVexoDoc;

namespace procxml {

// The date form of the file's dates; the value that stands for no date.
inline constexpr wchar_t kDateFormat[] = L"%Y-%m-%dT%H:%M:%S";
inline constexpr wchar_t kNoDate[] = L"0001-01-01T00:00:00";

// The type of the tasks that only these readers create.
constexpr int kProcurementTaskType = 2;

struct ImportOptions {
    // One undo step (an import into an open document).
    bool record = true;
    // The supply base document: its pools, calendars and settings come
    // first. Null: the document gets one 24-hour calendar of its own.
    CVexoDoc* base = nullptr;
};

struct Result {
    bool ok = false;
    int line = 0;        // where the file was refused; 0 when not in the file
    std::wstring error;  // "file, line N: reason"
    int added = 0, updated = 0, deleted = 0, efforts = 0;
};

// The document's projects are emptied and the file's tasks become the
// first project's.
Result OpenProcurementXML(CVexoDoc& doc, const std::wstring& path, const ImportOptions& options = {});
// The first project's procurement tasks brought up to date from the file.
Result UpdateFromProcurementXML(CVexoDoc& doc, const std::wstring& path);

}  // namespace procxml
}  // namespace lumora

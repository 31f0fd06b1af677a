// Updates of an open document from project XML or the program's own XML:
// the elements the file names by id change in place, new ones are added,
// the tasks the file no longer holds are deleted, and a report lists what
// changed. The whole update is one undo step of the model; a file that is
// not of the format, does not read, or breaks off changes nothing.
#pragma once

#include <string>

namespace lumora {

class CVexoDoc;

namespace xmlupdate {

struct UpdateResult {
    bool ok = false;
    int line = 0;         // where the file was refused; 0 when not in the file
    std::wstring error;   // "file, line N: reason"
    std::wstring report;  // the change report, one CR LF ended line each
    int added = 0, removed = 0;
};

// Tasks only: matched by UID, progress values reported, the scheduler's
// summary task (UID 0) left out.
UpdateResult UpdateFromMSPXML(CVexoDoc& doc, const std::wstring& path);

// Tasks, resource pool entries, task pools, assignments and places, each
// matched by id in its own collection; added and removed tasks reported.
UpdateResult UpdateFromXML(CVexoDoc& doc, const std::wstring& path);

}  // namespace xmlupdate
}  // namespace lumora

// Tasks as the events of an iCalendar file for calendar programs, and the
// events of such a file read back as tasks.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

class CVexoDoc;

namespace ical {

struct ExportResult {
    bool ok = false;
    int events = 0;
    // Tasks without a start, which make no valid event and are left out.
    int skipped = 0;
    // Why the file was not written, or which tasks were left out.
    std::wstring message;
};

// Writes every task of the current project, in outline order and summary
// tasks included, as one event: a UID that stays the same from export to
// export, the early start and finish as floating local times, the name,
// the memo and an attendee per assignment. `stampUtc` is the DTSTAMP of
// every event. The file is written beside its target and renamed over it.
ExportResult ExportICalendar(CVexoDoc& doc, const std::wstring& path, int64_t stampUtc);

struct ImportResult {
    bool ok = false;
    int tasks = 0;
    // Events of the file that could not be taken, told in `message`.
    int skipped = 0;
    // Why nothing was imported, or which events were left out.
    std::wstring message;
};

// Reads the events of the file into the current project as one undo step:
// one collapsed top task named after the file's path, under it a task per
// event with the event's start as its fixed start, the working time to its
// end as its duration, its summary as name, its description as memo and an
// assignment per attendee (a resource the document lacks is made). A file
// that does not read creates nothing.
ImportResult ImportICalendar(CVexoDoc& doc, const std::wstring& path);

}  // namespace ical
}  // namespace lumora

// Parts of another document brought into an open one, each as one undo
// step: a collection (task pools, resource pools, supply pools, milestones,
// calendars, places) added to the open document's or put in their place, the field
// settings, the named filters.
#pragma once

#include <functional>
#include <string>

namespace lumora {

class CVexoDoc;

namespace collection_import {

enum class Kind { TaskPools, ResourcePools, SupplyPools, Milestones, Calendars, Places };

// What the planner answered to "replace or add?".
enum class Answer { Replace, Append, Skip };

// The string naming the collection in the question; a milestone import of
// the combined import names it in the plural.
int NameId(Kind kind, bool combined);
// Whether the document already holds elements of that collection: only then
// is there a question to ask.
bool HasElements(CVexoDoc& doc, Kind kind);

// Brings the source's collection into doc as answered, in one step of the
// whole model (joined to an open commit of doc). ask is called only when doc
// already holds elements of the collection. False when nothing could be
// brought in (a read-only or protected document, Skip; places into a plan
// linked to a server project).
bool ImportFrom(CVexoDoc& doc, CVexoDoc& source, Kind kind, const std::function<Answer()>& ask);

// Reads the file without its lock into a scratch document and imports from
// it. A file the loader refuses has told why and changes nothing.
bool ImportFromFile(CVexoDoc& doc, const std::wstring& path, Kind kind, const std::function<Answer()>& ask);

// The field settings (captions, formats, options) of every collection of
// the file, the current project's member lists among them, as one step.
bool ImportFieldSettingsFrom(CVexoDoc& doc, CVexoDoc& source);
bool ImportFieldSettingsFromFile(CVexoDoc& doc, const std::wstring& path);
// The file's named filters in the place of the document's, as one step.
bool ImportFiltersFrom(CVexoDoc& doc, CVexoDoc& source);
bool ImportFiltersFromFile(CVexoDoc& doc, const std::wstring& path);

// Everything of the file at once, as one step of the whole document: the
// views (`views`, run inside the step, may be empty), the named filters,
// the project's bar settings, the field settings, then the calendars, task
// pools, resource pools, places, supply pools and milestones, each asked
// through `ask` when the document holds such elements already. False when
// the file cannot be read or the document takes no change.
bool ImportAllFrom(CVexoDoc& doc, CVexoDoc& source, const std::function<Answer(Kind)>& ask,
                   const std::function<void()>& views);
bool ImportAllFromFile(CVexoDoc& doc, const std::wstring& path, const std::function<Answer(Kind)>& ask,
                       const std::function<void()>& views);

// The file's first project appended to the document's first, its tasks on
// none of the document's places (the appended tasks keep no place at all).
// A multi-project document takes its projects by check-in: refused.
bool AppendWithoutPlacesFromFile(CVexoDoc& doc, const std::wstring& path);

}  // namespace collection_import
}  // namespace lumora

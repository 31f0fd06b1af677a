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
// the file, as one step.
bool ImportFieldSettingsFromFile(CVexoDoc& doc, const std::wstring& path);
// The file's named filters in the place of the document's, as one step.
bool ImportFiltersFrom(CVexoDoc& doc, CVexoDoc& source);
bool ImportFiltersFromFile(CVexoDoc& doc, const std::wstring& path);

}  // namespace collection_import
}  // namespace lumora

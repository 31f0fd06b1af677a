// Opening a project of the project server into a document: the stored
// image of the whole document, or the server's planning data (locations,
// resources, task components and schedule tasks) built into it, with the
// server keys, title, read-only state and reservation of the project.
//
// The open builds into the document it is given, which the caller makes
// fresh for it: a failed open leaves that document to be thrown away, and
// the document the planner had in front of them is never touched. The
// switches the open raises (server ids writable, no change stamps, the
// calendar cache bypassed) fall back when it ends, however it ends, and the
// open leaves no undo step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/QumoSettings.h"
#include "server/QumoTypes.h"

namespace lumora {

class CVexoDoc;
class CPlaceArray;
class CQumoLog;

// One location as the server gives it.
struct QumoPlace {
    int32_t Order = 0;
    // Trailing white space removed.
    std::wstring Name;
    std::wstring RawName;
    std::wstring Memo;
};

// By order number, smallest first; equal orders come out in the reverse of
// the order given (a top-down merge sort that puts the right one first on a
// tie, and keeps a run of four or more whose halves are already in order).
void SortQumoPlaces(std::vector<QumoPlace>& places);

// The document's places from the locations: sorted, made along their paths,
// the root location left out, a repeated path dropped; every place's server
// id then is its full name path.
void BuildQumoPlaces(CVexoDoc& doc, const CQumoList<QumoLocation>& locations, const std::wstring& rootLocation,
                     CQumoLog* log, const std::function<void(const std::wstring&)>& messageBar);

// The largest stored image that is decoded.
constexpr size_t kMaxQumoImageBytes = size_t(256) << 20;

// The recent-file entry of a server project, cut to what the list takes:
// "Qumo://<id>:<name>", at most 259 characters.
std::wstring QumoRecentEntry(int32_t projectId, const std::wstring& name);
// The project id of a recent-file entry "Qumo://<id>:..." (the letter case
// of the prefix is free); false for any other text.
bool ParseQumoRecentEntry(const std::wstring& entry, int32_t& projectId);

struct QumoOpenContext {
    QumoSettings Settings;
    // The server base document, when the program has one.
    CVexoDoc* BaseDocument = nullptr;
    // Where the step log goes (empty: no log).
    std::wstring LogPath;
    std::function<void(const std::wstring&)> MessageBar;
    // Whether Ctrl is held as the stored image is chosen (held: the
    // planning data alone). Unset: the message host's key state.
    std::function<bool()> CtrlHeld;
    // Puts the project's recent-file entry at the head of the list.
    std::function<void(const std::wstring& entry)> AddRecentEntry;
    // For tests: called with each step's name before it runs ("stored",
    // "entry", "locations", "pools", "tasks", "tie-up").
    std::function<void(const char* step)> StepProbe;
};

struct QumoOpenOutcome {
    bool Opened = false;
    // Why not, in the planner's words.
    std::wstring Error;
    bool StoredImageLoaded = false;
    // Another holds the reservation: the document opened read-only.
    std::wstring HeldBy;
};

// Opens project `projectId` into `doc` (a fresh document). With id 0
// nothing is read from the server and the document only becomes a server
// document. Every failure is answered, not raised; the caller throws the
// document away then.
QumoOpenOutcome OpenQumoProject(CVexoDoc& doc, int32_t projectId, const QumoOpenContext& context);

}  // namespace lumora

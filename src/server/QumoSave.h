// Saving a server project back: every task that carries a server id as a
// schedule task (its component, its schedule with the locations it is done
// on and the efforts done there), then the whole document as the stored
// image, in one transaction of the server. The server checks, inside that
// transaction, that the saver holds the project's reservation and that the
// copy was made from the project's current time stamp; any refusal or
// error rolls the whole save back, so that the server's copy stays as it
// was, and the document keeps its changes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/core/Types.h"
#include "server/QumoSettings.h"
#include "server/QumoTypes.h"

namespace lumora {

class CVexoDoc;
class CTask;
class CEffort;

using QumoMessageBar = std::function<void(const std::wstring&)>;

// The schedule task of one task: its component and schedule with its own
// id and dates, durations in days of 28,800 s, and one location entry per
// place it is done on: a task without sub-tasks on its place (or the root
// location), a task with sub-tasks one entry for each sub-task that has
// efforts and one of its own on the root location. Each effort goes once,
// under its place's entry. A missing date is none.
std::optional<QumoScheduleTask> BuildQumoScheduleTask(CTask& task, const CVexoDoc& doc, const QumoMessageBar& bar);
QumoAssembly BuildQumoAssembly(CEffort& effort, TimeValue start, TimeValue finish, const QumoMessageBar& bar);

// The task's code, a blank, its name, a blank and its place's label.
std::wstring QumoTraceText(CTask& task);

struct QumoSaveContext {
    QumoSettings Settings;
    QumoMessageBar MessageBar;
    // For tests: called inside the transaction after each schedule task
    // list was sent, with their number so far.
    std::function<void(int sent)> AfterTaskList;
};

struct QumoSaveOutcome {
    bool Saved = false;
    // The server refused the save (another holder, an older copy).
    bool Refused = false;
    // Why not, naming the task the server refused.
    std::wstring Error;
    // "Saved Task: ..." lines, then "Save complete!" after a save that
    // committed.
    std::wstring Report;
    std::wstring NewStamp;
    int TaskLists = 0;
};

// File Save of a linked document: whether it goes to the server. Without
// asking only when the document's stored host and login are the settings'
// and the server lists the project with the document's own time stamp;
// otherwise question 34267 asks, No (the default) meaning Save As.
bool QumoFileSaveMaySend(const CVexoDoc& doc, const QumoSettings& settings);

// Saves the document to its server project. Nothing is shown here: the
// caller shows the outcome.
QumoSaveOutcome SaveQumoProject(CVexoDoc& doc, const QumoSaveContext& context);

}  // namespace lumora

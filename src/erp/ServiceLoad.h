// The load of one project of the ERP service into the active document. The
// user picks a project of the chosen tenant; its load response is read and
// checked whole into a load plan, every value converted, before anything of
// the document changes; a value that cannot be used is a clear message that
// names its row and key, and the document stays as it was. The plan is then
// built as one undo step: the calendars, resources and milestones into the
// document's collections, the tasks with their links and assignments into a
// new project, which then joins the document's first project (its ids after
// those already there, its outline after the last top-level task). The
// document's own ids stay unique; the service's numbers live beside them
// (MirvoId) and are resolved through maps. Afterwards the document is
// linked to that service project for the rest of the program run.
//
// Every service date-time is an instant; the document holds it as the
// wall-clock reading of the process's time zone at that instant
// (LocalFromService).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/core/Types.h"

namespace lumora {
class CVexoDoc;
}

namespace lumora::erp {

class LoadResponse;

// Seconds per unit of a link's lag unit, compared exactly ("d" a working
// day of 28,800 seconds, "M" a month of 22 such days); -1 for a text that
// names no unit, which leaves the link without lag.
int64_t LagUnitSeconds(const std::wstring& unit);
// The time-unit code of a task's duration unit, compared without regard to
// case except "m" (minute) and "M" (month); -1 for a text that names none,
// which leaves the task's code as it is.
int DurationUnitCode(const std::wstring& unit);

// One weekday of a calendar as the service's recurring intervals give it:
// named by at least one interval, with its working intervals (seconds of
// the day, sorted, touching ones joined, at most four); a named day without
// any is a day off.
struct LoadWeekday {
    bool named = false;
    std::vector<std::pair<int32_t, int32_t>> work;
};

struct LoadCalendar {
    std::wstring name;
    // The service's number as decimal text, by which tasks name it.
    std::wstring key;
    LoadWeekday days[7];  // Monday .. Sunday
    struct Dated {
        TimeValue start = 0, finish = 0;
        bool working = false;
        std::wstring name;
    };
    std::vector<Dated> dated;
};

struct LoadTask {
    int32_t id = 0;
    std::wstring name, calendarKey;
    TimeValue start = 0, finish = 0;
    double quantity = 0;
    std::wstring unit;
    bool progressSet = false;
    double progress = 0;  // 0 .. 1
    bool durationSet = false;
    double duration = 0;
    // The duration unit's code, -1 for none.
    int durationUnit = -1;
    bool baselineSet = false;
    TimeValue baselineStart = 0, baselineFinish = 0;
    std::vector<LoadTask> children;
};

struct LoadLink {
    int32_t id = 0;
    // The service numbers of the two tasks; 0 for a text that is no number.
    int32_t from = 0, to = 0;
    int32_t type = 0;  // the document's link type
    bool lagSet = false;
    int64_t lag = 0;
};

struct LoadResource {
    int32_t id = 0;
    std::wstring name;
};

struct LoadMilestone {
    std::wstring name;
    TimeValue start = 0, finish = 0;
};

struct LoadAssignment {
    int32_t resource = 0, task = 0;
    double units = 0;  // 1 = one unit
};

struct LoadPlan {
    int32_t projectId = 0;
    std::wstring name, code;
    std::vector<LoadCalendar> calendars;
    std::vector<LoadTask> tasks;
    std::vector<LoadLink> links;
    std::vector<LoadResource> resources;
    std::vector<LoadMilestone> milestones;
    std::vector<LoadAssignment> assignments;
};

// Reads a response whose JSON was accepted into the plan; false with the
// reason (naming the key path, "tasks.rows[2].startDate") when a value
// cannot be used. The response must hold "project".
bool PlanLoad(const LoadResponse& response, LoadPlan& plan, std::string& error);

// Builds the plan into the document as one commit "Load from Mirvo <name>",
// whose push makes the undo step and runs the scheduling run and the
// refresh. False when something unexpected failed: the document is then put
// back as the commit declared it and no step stays (with undo switched off,
// what was built stays), and `error` says what failed.
bool BuildLoad(CVexoDoc& doc, const LoadPlan& plan, std::string& error);

// For tests: called with the name of each stage of the build before it
// runs ("calendars", "resources", "milestones", "tasks", "links",
// "assignments", "append"); what it throws, the build meets as an
// unexpected failure.
extern std::function<void(const char* stage)> g_loadStageProbe;

// What the command needs of the window side.
struct LoadHooks {
    // The active document once the project has been read; null ends the
    // command without a message.
    std::function<CVexoDoc*()> activeDocument;
    // After the build and the central refresh: fits the active view's time
    // scale to its rows and focuses it.
    std::function<void(CVexoDoc&)> afterBuild;
};

// The load command: the connection sequence, the project list and the
// user's choice, the project's load response, the check and the build, the
// refresh; the document is then linked and the login remembered. True when
// a project was loaded; every failure has been shown once, and the document
// is as it was.
bool MirvoLoad(const LoadHooks& hooks);

}  // namespace lumora::erp

#include "exchange/ICalendarTasks.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskAssignTexts.h"
#include "platform/ICalendar.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::ical {

namespace {

// A short mark of the project, so that two plans' task 1 differ.
std::string ProjectMark(const CProject& project) {
    uint64_t h = 1469598103934665603ull;
    for (char c : ToUtf8(project.Code.empty() ? project.Name : project.Code)) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h ^ (h >> 32)));
    return text;
}

}  // namespace

ExportResult ExportICalendar(CVexoDoc& doc, const std::wstring& path, int64_t stampUtc) {
    ExportResult result;
    CProject* project = doc.GetProject(-1);
    std::vector<ICalendarEvent> events;
    if (project) {
        events.reserve(static_cast<size_t>(project->Tasks.GetSize()));
        const std::string mark = ProjectMark(*project);
        project->Tasks.ForEachInOutline([&](CBaseHier* h) {
            auto* t = static_cast<CTask*>(h);
            const TimeValue start = t->GetStart();
            if (start < 1) {
                ++result.skipped;
                return;
            }
            ICalendarEvent e;
            e.Start = start;
            e.End = std::max(start, t->GetFinish());
            e.Summary = t->Name;
            e.Description = t->Extra().TaskMemo;
            e.Uid = "task-" + std::to_string(t->Id) + "-" + mark + "@karvo-lumora";
            t->ForEachAssignment([&](CRes* r) { e.Attendees.push_back(r->Name.empty() ? r->Code : r->Name); });
            events.push_back(std::move(e));
        });
    }
    if (!WriteICalendarFile(path, WriteICalendar(events, "-//Karvo Lumora//Tasks 3.5//EN", "karvo-lumora", stampUtc))) {
        result.message = Format(LoadResString(35690), path);
        return result;
    }
    result.ok = true;
    result.events = static_cast<int>(events.size());
    if (result.skipped > 0) result.message = Format(LoadResString(35742), result.skipped, path);
    return result;
}

ImportResult ImportICalendar(CVexoDoc& doc, const std::wstring& path) {
    ImportResult result;
    ICalendarLimits limits;
    limits.First = TIME::MinTime;
    limits.Last = TIME::MaxTime;
    limits.KeepWithoutStart = true;
    ICalendarRead read = ReadICalendarFile(path, limits);
    result.skipped = read.Skipped;
    result.message = ICalendarMessage(read, path, limits);
    if (read.Fault != ICalendarFault::None || read.Events.empty()) return result;
    // A file cut off after its last whole event may have lost events.
    if (!read.CalendarEnded) {
        result.message = Format(LoadResString(35692), path);
        return result;
    }
    CEditCommit commit(&doc);
    commit.Model();
    {
        // Attendees the resource pool lacks become resources.
        ValueGuard<bool> underWay(ICalendarImportUnderWay, true);
        if (!doc.GetProject(-1)) doc.CreateDefaultProject();
        CProject* project = doc.GetProject(-1);
        CTask* parent = project->CreateTask(nullptr);
        parent->ClearMustStart();
        parent->Name = path;
        parent->IsCollapsed = true;
        // The resources' totals once for the whole file, not per attendee.
        CResourcePoolArray::CRollUpBatch batch(&doc.ResourcePools());
        CTask* previous = nullptr;
        bool madeResources = false;
        for (ICalendarEvent& e : read.Events) {
            // Linked after the previous child: a walk to the end of the
            // children each time would grow with the square of the events.
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Parent = parent;
            project->Tasks.InsertTask(t, nullptr, previous, true, true);
            previous = t;
            t->ClearMustStart();
            t->Name = std::move(e.Summary);
            t->ExtraForWrite().TaskMemo = std::move(e.Description);
            if (!e.NoStart) {
                t->Plan.Start = e.Start;
                t->SetMustStart(e.Start, false);
                if (e.Finish > e.Start) {
                    CCalendar* cal = t->GetCalendar();
                    const int64_t work = cal ? cal->GetWorkTime(e.Start, e.Finish) : e.Finish - e.Start;
                    t->Plan.Dur = std::clamp<int64_t>(work, 0, 2147483647);
                } else {
                    t->Plan.Dur = 0;
                }
            } else {
                t->Plan.Dur = 0;
            }
            // A resource known by its name is assigned by its code. A name
            // listed again adds a unit: the lines are counted first, and
            // the task's assignments are all made before its one roll-up.
            std::vector<std::pair<std::wstring, int>> named;
            std::unordered_map<std::wstring, size_t> index;
            for (const std::wstring& name : e.Attendees) {
                const CResourcePool* known = doc.ResourcePools().FindByName(name, true);
                std::wstring text = known && !known->Code.empty() ? known->Code : name;
                const auto [at, added] = index.emplace(ToLower(Trim(text)), named.size());
                if (added) named.emplace_back(std::move(text), 1);
                else ++named[at->second].second;
            }
            madeResources |= AssignResourcesFromTexts(*t, named);
            ++result.tasks;
        }
        // Assignments the document had of the codes of the resources made
        // are linked to them once, not once per resource.
        if (madeResources) {
            for (int p = 0; p < doc.Projects().GetSize(); ++p)
                if (CProject* each = doc.GetProject(p)) each->Assignments.LinkToResourcePools(-1);
        }
    }
    doc.SetModifiedFlag(true);
    commit.Push(L"Import iCalendar", Refresh::NoReview);
    result.ok = true;
    return result;
}

}  // namespace lumora::ical

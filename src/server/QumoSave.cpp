#include "server/QumoSave.h"

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Base64.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "server/OpenQumo.h"
#include "server/QumoPlanService.h"
#include "server/QumoTime.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

void Bar(const QumoMessageBar& bar, const std::wstring& text) {
    if (bar) bar(text);
}

// The location id of a task's entry: its place's server id, else the root
// location.
std::wstring LocationOf(CTask& task, const CVexoDoc& doc) {
    CPlace* place = task.GetPlace();
    return place && !place->QumoId().empty() ? place->QumoId() : doc.ServerRootLocation;
}

// The earliest start and latest finish over an effort's splits; its own
// dates when it has none.
void SplitSpan(CEffort& e, TimeValue& start, TimeValue& finish) {
    start = e.EarlyStart;
    finish = e.EarlyFinish;
    bool first = true;
    for (const CEffortSplit& s : e.Splits) {
        if (s.Start == 0 || s.Finish == 0) continue;  // a split without dates
        if (first || s.Start < start) start = s.Start;
        if (first || s.Finish > finish) finish = s.Finish;
        first = false;
    }
}

}  // namespace

std::wstring QumoTraceText(CTask& task) {
    std::wstring text = task.Code + L" " + task.Name + L" ";
    if (CPlace* place = task.GetPlace()) {
        std::wstring label;
        place->GetLabel(label, 11);
        text += label;
    }
    return text;
}

QumoAssembly BuildQumoAssembly(CEffort& effort, TimeValue start, TimeValue finish, const QumoMessageBar& bar) {
    Bar(bar, L"Creating assembly " + effort.EffortName);
    QumoAssembly a;
    a.Schedule.Start = FormatQumoTime(start);
    a.Schedule.Finish = FormatQumoTime(finish);
    a.Component.Id1 = effort.ID1;
    a.Component.Id2 = effort.ID2;
    a.Component.Kind = L"COMPONENT";
    a.Schedule.Kind = L"COMPONENT";
    a.Component.Identifier = effort.QumoId();
    a.Schedule.Identifier = effort.QumoId();
    return a;
}

std::optional<QumoScheduleTask> BuildQumoScheduleTask(CTask& task, const CVexoDoc& doc, const QumoMessageBar& bar) {
    Bar(bar, L"Creating task " + task.Name);
    QumoScheduleTask st;
    QumoTaskComponent& c = st.Component.emplace();
    QumoTaskSchedule& s = st.Schedule.emplace();
    // The task's own id and dates, whatever its sub-tasks are.
    c.Identifier = task.QumoId();
    c.Kind = L"SCHEDULING";
    s.Start = FormatQumoTime(task.GetStart(false));
    s.Finish = FormatQumoTime(task.GetFinish());
    s.Hours = task.Plan.Hour;
    s.DurationDays = static_cast<double>(std::min<int64_t>(task.Plan.Dur, 2147483647)) / 28800.0;
    s.DurationHours = s.DurationDays * 8.0;
    s.Identifier = task.QumoId();
    s.Kind = L"SCHEDULING";
    c.Text.Name = task.Name;
    c.Capacity = task.Plan.DayCapac;

    if (task.HasChildren()) {
        for (CBaseHier* h = task.FirstChild; h; h = h->NextSibling()) {
            auto* sub = static_cast<CTask*>(h);
            if (sub->Efforts.empty()) continue;
            QumoLocationEntry entry;
            for (CEffort* e : sub->Efforts) entry.Assemblies.Add(BuildQumoAssembly(*e, e->EarlyStart, e->EarlyFinish, bar));
            entry.Location = LocationOf(*sub, doc);
            s.Locations.Add(std::move(entry));
        }
        // The task's own efforts on its own entry, the root location.
        QumoLocationEntry own;
        own.Location = doc.ServerRootLocation;
        for (CEffort* e : task.Efforts) own.Assemblies.Add(BuildQumoAssembly(*e, e->EarlyStart, e->EarlyFinish, bar));
        s.Locations.Add(std::move(own));
    } else {
        // One entry: where the task is done, with its efforts once.
        QumoLocationEntry entry;
        for (CEffort* e : task.Efforts) {
            TimeValue start = 0, finish = 0;
            SplitSpan(*e, start, finish);
            entry.Assemblies.Add(BuildQumoAssembly(*e, start, finish, bar));
        }
        entry.Location = LocationOf(task, doc);
        s.Locations.Add(std::move(entry));
    }
    return st;
}

namespace {

// The tasks that go to the server, in outline pre-order: those with a
// server id, except a sub-task that shares its parent's, which the
// parent's schedule task already holds as one of its locations.
std::vector<CTask*> TasksToSave(CProject& project) {
    std::vector<CTask*> tasks;
    project.Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        if (t->QumoId().empty()) return;
        if (t->Parent && t->Parent->QumoId() == t->QumoId()) return;
        tasks.push_back(t);
    });
    return tasks;
}

}  // namespace

bool QumoFileSaveMaySend(const CVexoDoc& doc, const QumoSettings& s) {
    const bool sameServer = EqualsNoCase(doc.ServerDatabase, s.Host) && EqualsNoCase(doc.ServerLogin, s.Login);
    std::wstring stamp;
    if (sameServer) GetQumoProjectTimeStamp(doc.ServerProjectIdText, stamp, s);
    if (sameServer && !stamp.empty() && stamp == doc.ServerTimeStamp) return true;
    return ShowMessageBox(Format(LoadResString(34267), doc.ServerTimeStamp),
                          Msg::YesNo | Msg::IconQuestion | Msg::DefaultButton2) == Msg::IdYes;
}

QumoSaveOutcome SaveQumoProject(CVexoDoc& doc, const QumoSaveContext& c) {
    QumoSaveOutcome out;
    if (doc.ServerProjectId <= 0 || doc.ServerProjectIdText.empty()) {
        out.Error = L"The document is not linked to a project of the server.";
        return out;
    }
    if (doc.ServerUpdateDeclined) {
        out.Error = LoadResString(34261);
        return out;
    }
    if (doc.ServerReadOnly) {
        out.Error = L"The project is open for reading only: it is not saved to the server.";
        return out;
    }
    CProject* project = doc.GetProject(-1);
    if (!project) {
        out.Error = L"The document has no project.";
        return out;
    }
    if (doc.ServerTimeStamp.empty()) {
        out.Error = L"The document names no time stamp of the server's copy: nothing was sent.";
        return out;
    }
    const std::wstring& id = doc.ServerProjectIdText;
    std::unique_ptr<CQumoSession> session;
    const std::wstring oldStamp = doc.ServerTimeStamp;
    std::wstring oldProperty;
    const bool hadProperty = doc.PropertyRecord.FindProperty(L"QumoTimeStamp", oldProperty);
    const TimeValue oldAikaleima = project->Aikaleima;
    auto restoreStamp = [&] {
        doc.ServerTimeStamp = oldStamp;
        if (hadProperty) doc.PropertyRecord.SetProperty(L"QumoTimeStamp", oldProperty);
        project->Aikaleima = oldAikaleima;
    };
    try {
        const QumoCall<std::wstring> login = RunQumoLogin(session, c.Settings);
        if (login.Failed()) throw CQumoError(login.Code, login.Message, L"OpenQumo");
        Bar(c.MessageBar, L"Getting Construction plan service...");
        CQumoPlanService* service = session->GetPlanService();
        if (!service) ThrowQumoMissing(L"The construction plan service");
        // One transaction: nothing of the save stays unless all of it does.
        CPgTransaction transaction(session->Connection());
        std::wstring stamp;
        auto send = [&](const QumoScheduleTaskList& list, CTask* task) {
            const QumoCall<std::wstring> r = service->SaveScheduleTaskList(id, list);
            const std::wstring what = task ? L" (" + QumoTraceText(*task) + L")" : std::wstring();
            if (r.Refused() && !r.Failed()) {
                out.Refused = true;
                throw CQumoError(QumoCode::Fail, r.Message + what, L"OpenQumo");
            }
            if (r.Failed() || !r.Value) throw CQumoError(r.Code, L"The save failed" + what + L": " + r.Message, L"OpenQumo");
            stamp = *r.Value;
            ++out.TaskLists;
            if (c.AfterTaskList) c.AfterTaskList(out.TaskLists);
        };
        for (CTask* task : TasksToSave(*project)) {
            std::optional<QumoScheduleTask> st = BuildQumoScheduleTask(*task, doc, c.MessageBar);
            if (!st) continue;
            QumoScheduleTaskList list;
            list.Tasks.Add(std::move(*st));
            out.Report += L"Saved Task: " + QumoTraceText(*task) + L"\r\n";
            list.TimeStamp = oldStamp;
            Bar(c.MessageBar, L"Saving schedule task list..." + task->Name);
            send(list, task);
        }
        // A save without tasks still checks the copy and gets its stamp.
        if (out.TaskLists == 0) {
            QumoScheduleTaskList empty;
            empty.TimeStamp = oldStamp;
            send(empty, nullptr);
        }
        // The image carries the stamp that the save gives the project, so
        // that the copy opened from it saves again.
        doc.ServerTimeStamp = stamp;
        doc.PropertyRecord.SetProperty(L"QumoTimeStamp", stamp);
        TimeValue t = 0;
        if (ParseQumoTime(stamp, t)) project->Aikaleima = t;
        Bar(c.MessageBar, L"Saving XML part...");
        std::vector<uint8_t> image;
        doc.SaveToMemory(image);
        const QumoCall<std::wstring> saved = session->SaveExternalData(
            L"PROJECT", id, L"Qumo Planner", L"QUMO_PLANNER_SCHEDULE", FromUtf8(EncodeBase64Lines(image)));
        if (saved.Refused() && !saved.Failed()) {
            out.Refused = true;
            throw CQumoError(QumoCode::Fail, saved.Message, L"OpenQumo");
        }
        if (saved.Failed()) throw CQumoError(saved.Code, L"The stored image was not saved: " + saved.Message, L"OpenQumo");
        transaction.Commit();
        Bar(c.MessageBar, L"Ready!");
        out.Saved = true;
        out.NewStamp = stamp;
    } catch (const CQumoError& e) {
        out.Error = e.Message();
    } catch (const std::exception& e) {
        out.Error = FromUtf8(e.what());
    }
    EndQumoLogin(session);
    if (!out.Saved) {
        restoreStamp();
        if (out.Refused) doc.ServerReadOnly = true;
        return out;
    }
    doc.ServerLinked = true;
    doc.Modified = false;
    out.Report += L"Save complete!\r\n";
    return out;
}

}  // namespace lumora

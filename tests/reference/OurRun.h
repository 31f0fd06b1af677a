// A plain project built in our model and run whole: every task's early
// start and finish.
#pragma once

#include <gtest/gtest.h>

#include "ReferenceProject.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::reference {


struct OurDates {
    std::vector<int64_t> start, finish;
};

inline void SetUpCalendar(CCalendar& cal, const PlainCalendar& plain) {
    for (int d = 0; d < 7; ++d) {
        CWorkDay& day = cal.WorkWeek.Days[d + 1];
        day.Clear();
        if (!plain.days[d]) continue;
        for (size_t k = 0; k < plain.hours.size(); ++k) {
            day.Start[k] = static_cast<int32_t>(plain.hours[k].first * kHour);
            day.End[k] = static_cast<int32_t>(plain.hours[k].second * kHour);
        }
        day.CalcWorkTime();
    }
    cal.WorkWeek.CalcWorkTimes();
    for (int64_t day : plain.holidays) cal.AddException(day * kDay, 0, L"Holiday");
}

inline OurDates RunOurs(const PlainProject& p) {
    ScriptedMessageHost host;
    CVexoDocBase doc;
    for (int c = 0; c < 2; ++c) {
        auto* cal = new CCalendar;
        cal->Id = c + 1;
        cal->Name = c ? L"Second" : L"Main";
        SetUpCalendar(*cal, p.calendars[c]);
        doc.Calendars().Add(cal);
    }
    auto* project = new CProject;
    project->Name = L"Reference";
    doc.AddProject(project);
    project->StatusTime = 0;
    project->SummaryTask.MustStart = p.start;
    std::vector<CTask*> tasks;
    for (size_t i = 0; i < p.tasks.size(); ++i) {
        const PlainTask& plain = p.tasks[i];
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = static_cast<int>(i) + 1;
        t->Name = L"T" + std::to_wstring(i);
        t->Parent = plain.parent >= 0 ? tasks[static_cast<size_t>(plain.parent)] : nullptr;
        t->CalendarId = plain.calendar + 1;
        if (!plain.IsSummary()) t->Plan.Dur = plain.hours * kHour;
        t->MustStart = plain.mustStart;
        t->StartNoEarlier = plain.startNoEarlier;
        t->FinishNoEarlier = plain.finishNoEarlier;
        project->Tasks.InsertTask(t, nullptr, t->Parent ? nullptr : project->Tasks.GetLastRoot(), false, false);
        tasks.push_back(t);
    }
    for (const PlainLink& plain : p.links) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = tasks[static_cast<size_t>(plain.pred)];
        l->Succ = tasks[static_cast<size_t>(plain.succ)];
        l->Type = plain.type;
        l->Lag = CPeriod(plain.lagHours * kHour);
        EXPECT_TRUE(project->AddLink(l)) << "seed " << p.seed << " link " << plain.pred << " -> " << plain.succ;
    }
    project->Recalculate();
    OurDates dates;
    for (CTask* t : tasks) {
        dates.start.push_back(t->Plan.Start);
        dates.finish.push_back(t->Plan.Finish);
    }
    return dates;
}

}  // namespace lumora::test::reference

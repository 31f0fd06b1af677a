// A Gantt chart on a 40-row screen over a generated project of summaries of
// ten tasks each, with ten bars that span rows, 20,000 links and a note to
// every fiftieth task; or over task-pool, resource and place rows of the
// same project, ten elements to a row. Shared by the chart's benchmarks.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>

#include <vector>

#include "document/VexoDoc.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/gantt/Gantt.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::bench {

class ScreenTable : public test::FakeTable {
public:
    int CalcPageRows() override { return 40; }
};

constexpr int kLinks = 20000;

struct GanttScreen {
    // The rows: 1 tasks, 3 task pools, 4 resources, 7 places.
    GanttScreen(int tasks, int rows) {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        chart = new CGANTT;
        chart->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        chart->SetSize(1400, 900);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        chart->ViewPart = &part;
        chart->Table = &table;
        SetElementInfoShown(false);
        CProject* project = CTimeScale::ProjectAt(&doc, -1);
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        CTask* summary = nullptr;
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            bool isSummary = i % 11 == 0;
            t->Parent = isSummary ? nullptr : summary;
            project->Tasks.InsertTask(t, nullptr, isSummary ? project->Tasks.GetLastRoot() : summary->GetLastChild(),
                                      false, false);
            TimeValue s = day0 + static_cast<TimeValue>(i % 200) * 86400;
            t->Plan.Start = s;
            t->Plan.Finish = s + 3 * 86400 + 8 * 3600;
            t->Plan.Dur = doc.DocCalendar.GetWorkTime(t->Plan.Start, t->Plan.Finish);
            // Five bars of each spanning type whatever the size: a type-6 bar
            // covers the whole chart height, and a plan holds a few of them.
            if (i % (tasks / 5) == 5) t->BarType = 5;
            if (i % (tasks / 5) == 7) t->BarType = 6;
            if (isSummary) summary = t;
            if (rows == DataType::Task) table.Objects.push_back(t);
        }
        std::vector<CTask*> all;
        for (CBaseData* d : project->Tasks) all.push_back(static_cast<CTask*>(d));
        if (rows == DataType::Task) {
            // 20,000 finish-to-start links over the tasks, several to a
            // task in the small plan.
            int n = static_cast<int>(all.size());
            for (int k = 0; k < kLinks; ++k) {
                auto* l = static_cast<CLink*>(project->Links.NewElement());
                l->Pred = all[static_cast<size_t>(k % n)];
                l->Succ = all[static_cast<size_t>((k % n + 1 + k / n) % n)];
                l->Type = LinkType::FinishStart;
                project->AddLink(l);
            }
            // A note on every fiftieth task.
            for (size_t i = 0; i < all.size(); i += 50) {
                auto* note = static_cast<CNote*>(project->Notes.NewElement());
                project->Notes.Add(note);
                note->Attached = all[i];
                note->Anchor = 2;
                note->BoxY = 20;
                note->Text = L"Check";
            }
            chart->Data.DisplayFlags |= TimeScaleFlag::Notes;
        }
        part.DataType = rows;
        // Ten elements to a group row.
        for (int g = 0; rows != DataType::Task && g * 10 < tasks; ++g) {
            CBaseData* group = nullptr;
            if (rows == DataType::TaskPool) {
                auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
                pool->Id = g + 1;
                doc.TaskPools().Add(pool);
                for (int i = g * 10; i < g * 10 + 10 && i < tasks; ++i) all[static_cast<size_t>(i)]->TaskPool = pool;
                group = pool;
            } else if (rows == DataType::Resource) {
                auto* res = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
                res->Id = g + 1;
                doc.ResourcePools().Add(res);
                for (int i = g * 10; i < g * 10 + 10 && i < tasks; ++i) {
                    CTask* t = all[static_cast<size_t>(i)];
                    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
                    a->Id = i + 1;
                    project->Assignments.Add(a);
                    a->Task = t;
                    a->Resource = res;
                    a->Plan.Start = t->Plan.Start;
                    a->Plan.Finish = t->Plan.Finish;
                    a->Plan.Dur = t->Plan.Dur;
                }
                group = res;
            } else if (rows == DataType::Place) {
                CPlaceArray& places = doc.GetPlaceArray();
                auto* place = static_cast<CPlace*>(places.NewElement());
                place->Id = 1000 + g;
                places.Insert(place, nullptr, nullptr, false);
                for (int i = g * 10; i < g * 10 + 10 && i < tasks; ++i) all[static_cast<size_t>(i)]->SetPlace(place, false);
                group = place;
            }
            table.Objects.push_back(group);
        }
        view.Start = day0;
        view.End = day0 + 60 * 86400;
    }
    // The screens are kept until the process ends, after the window library
    // has shut down; their windows go with it.
    ~GanttScreen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    ScreenTable table;
    wxFrame* frame = nullptr;
    CGANTT* chart = nullptr;
};

}  // namespace lumora::bench

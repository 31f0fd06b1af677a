// A task table over a generated project for the table benchmarks: every
// fiftieth task a summary of the 49 after it, the rows built by a view
// part without a window.
#pragma once

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

struct RowsFixture {
    explicit RowsFixture(int count) {
        CProject* p = doc.GetProject(0);
        CTaskArray& tasks = p->Tasks;
        tasks.Reserve(count);
        const TimeValue first = TIME::MakeTime(2026, 1, 5, 8);
        CBaseHier* lastRoot = nullptr;
        CBaseHier* lastChild = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Id = i + 1;
            t->Name = L"Task " + std::to_wstring(i + 1);
            t->Plan.Dur = 8 * 3600;
            t->SetMustStart(first + static_cast<TimeValue>((i * 7919L) % 1000) * 86400, false);
            if (i % 50 == 0) {
                tasks.InsertTask(t, nullptr, lastRoot, false, false);
                lastRoot = t;
                lastChild = nullptr;
            } else {
                if (!lastChild) t->Parent = lastRoot;
                tasks.InsertTask(t, nullptr, lastChild, false, false);
                lastChild = t;
            }
        }
        tasks.RenumberOutline();
        doc.RecalcAll();
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.SetClientRectF({0, 0, 1200, 900});
        table.PrepareDataType(false);
        part.RefreshGrid();
        table.ClearSelection(true);
    }
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

}  // namespace lumora

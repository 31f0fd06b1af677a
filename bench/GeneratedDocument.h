// The generated project of the benchmarks in a document: 20 resources and
// one assignment per task, calculated.
#pragma once

#include <memory>

#include "GeneratedProject.h"
#include "document/VexoDoc.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::bench {

struct GeneratedDocument {
    static constexpr int kResources = 20;
    test::GeneratedProject g;
    explicit GeneratedDocument(int tasks) : g(tasks, std::make_unique<CVexoDoc>()) {
        CResourcePoolArray& resources = g.doc->ResourcePools();
        for (int r = 0; r < kResources; ++r) {
            auto* pool = static_cast<CResourcePool*>(resources.NewElement());
            pool->Code = Format(L"R%02d", r);
            pool->Name = Format(L"Crew %d", r);
            resources.Add(pool);
        }
        CProject& p = *g.project;
        p.Assignments.Reserve(tasks);
        for (int i = 0; i < tasks; ++i) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Id = i + 1;
            a->Code = Format(L"R%02d", i % kResources);
            a->Name = a->Code;
            a->Resource = resources.FindByCode(a->Code);
            p.Assignments.Add(a);
            p.Tasks.GetTask(i)->AttachAssignment(a);
        }
        p.Recalculate();
    }
    CVexoDoc& doc() { return static_cast<CVexoDoc&>(*g.doc); }
};

}  // namespace lumora::bench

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
    explicit GeneratedDocument(int tasks);
    CVexoDoc& doc() { return static_cast<CVexoDoc&>(*g.doc); }
};

}  // namespace lumora::bench

// A small but real site plan: two buildings with three floors each as
// places, task pools instantiated as tasks on every floor and chained
// through the floors, links between the work steps, resources with their
// assignments, and a calendar with holidays. The application opens it as
// samples/Sample.vxd. More buildings and floors make a larger site of the
// same kind (buildings A, B, C ...).
#pragma once

#include <cstdlib>
#include <filesystem>

#include "document/VexoDoc.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Time.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

// The sample the program ships, in the source tree.
inline std::filesystem::path StoredSample() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const std::filesystem::path root =
        source ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "samples" / "Sample.vxd";
}

// crewsWork: each assignment takes its task's dates and hours, as when its
// code is typed into the task (the stored sample and the fixture of the
// tests, whose round trips and undos then carry hours too); without it the
// crews are attached alone and carry no duration or hours. Built out of
// line, so that a test that only opens the sample does not compile the task.
void BuildSampleProject(CVexoDoc& doc, int buildings = 2, int floorsEach = 3, bool crewsWork = true);

}  // namespace lumora::test

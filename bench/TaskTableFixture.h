// A task table over a generated project for the table benchmarks: every
// fiftieth task a summary of the 49 after it, the rows built by a view
// part without a window.
#pragma once

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

struct RowsFixture {
    explicit RowsFixture(int count);
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

}  // namespace lumora

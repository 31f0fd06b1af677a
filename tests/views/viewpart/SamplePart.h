// A view part without a window over the sample's task table: the part, its
// table and the document, the rows built.
#pragma once

#include "document/SampleProject.h"
#include "document/VexoDoc.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {

struct SamplePart {
    SamplePart() {
        BuildSampleProject(doc);
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.PrepareDataType(false);
        part.RefreshGrid();
    }
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

}  // namespace lumora::test

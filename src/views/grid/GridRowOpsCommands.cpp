// The rows of the table's command table for its row operations, with the
// update handlers that enable them by the document's state and the table.
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/records/BaseHier.h"
#include "views/CommandTable.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }
bool SingleProject(CGridTable& t) { return Editable(t) && !t.GetDocument()->MultiProject; }
bool ShowsOutline(CGridTable& t) {
    auto* hier = dynamic_cast<CHierArray*>(t.GetDataArray());
    return hier && !hier->IsEmpty();
}
bool IsGrouped(CGridTable& t) {
    for (int r = 0; r < t.GetRowCount(); ++r)
        if (CGridRow* row = t.GetRow(r); row && row->IsGroupRow()) return true;
    return false;
}
}  // namespace

void AddRowOperationCommands(CGridTable& t, CCommandTable& c) {
    CGridTable* g = &t;
    // --- Links ---
    auto linkState = [g](CCmdUI& ui) { ui.Enabled = Editable(*g) && ShowsOutline(*g); };
    struct LinkCommand {
        int id, type;
    };
    for (LinkCommand l : {LinkCommand{33173, 2}, {33174, 2}, {33175, 3}, {33176, 1}, {33754, 4}})
        c.On(l.id, [g, l] { LinkSelectedRows(*g, l.type); }, linkState);
    auto taskTable = [g](CCmdUI& ui) { ui.Enabled = Editable(*g) && g->GetDataType() == DataType::Task; };
    c.On(33177, [g] { UnlinkSelectedRows(*g); }, taskTable);
    c.On(34470, [g] { RemoveAllLinksOfSelection(*g); }, taskTable);
    auto singleProject = [g](CCmdUI& ui) { ui.Enabled = SingleProject(*g); };
    c.On(34273, [g] { LinkSubtasksInSequence(*g); }, singleProject);
    c.On(34274, [g] { RemoveAllLinksOfSelection(*g); }, singleProject);

    // --- Task rows ---
    auto taskRow = [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g) && g->GetDataType() == DataType::Task && g->GetCurrentObject();
    };
    c.On(72, [g] { MarkLinkedRows(*g, LinkedRows::AllPredecessors); }, taskRow);
    c.On(34849, [g] { MarkLinkedRows(*g, LinkedRows::Predecessors); });
    c.On(73, [g] { MarkLinkedRows(*g, LinkedRows::AllSuccessors); }, taskRow);
    c.On(34850, [g] { MarkLinkedRows(*g, LinkedRows::Successors); });
    c.On(34901, [g] { SplitToSubPlaces(*g); }, taskRow);
    // The menu leaves these out where the user level hides them.
    c.OnRange(2200, 2400, [g](int id) { DuplicateByPeriods(*g, id); });

    // --- Pools ---
    auto editable = [g](CCmdUI& ui) { ui.Enabled = Editable(*g); };
    c.On(33758, [g] { InheritPoolValues(*g); }, editable);
    c.On(34105, [g] { SetColumnValueIntoPoolMembers(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g) && g->GetDataType() == DataType::TaskPool;
    });
    c.On(34106, [g] { SetColumnValueIntoPoolMembers(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Editable(*g) && g->GetDataType() == DataType::Resource;
    });
    c.On(34401, [g] { AddPoolTasksToProject(*g); }, singleProject);
    c.On(34290, [g] { RemovePoolTasks(*g); }, singleProject);
    c.On(34291, [g] { RemoveResourceAssignments(*g); }, singleProject);

    // --- Places and outlines ---
    c.On(34289, [g] { RemovePlaceTasks(*g); }, singleProject);
    c.On(34284, [g] { SplitSelectedPlaces(*g); }, [g](CCmdUI& ui) {
        auto* place = dynamic_cast<CPlace*>(g->GetCurrentObject());
        ui.Enabled = SingleProject(*g) && place && !place->HasSubPlaces();
    });
    c.On(34296, [g] { CreateHierarchyByPlaces(*g); }, singleProject);
    c.On(34297, [g] { CreateHierarchyByColumn(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = SingleProject(*g) && g->GetDataType() == DataType::Task;
    });
    c.On(34043, [g] { CreateHierarchyFromGroups(*g); }, [g](CCmdUI& ui) { ui.Enabled = Editable(*g) && IsGrouped(*g); });

    // --- Map ---
    auto mapState = [g](CCmdUI& ui) { ui.Enabled = g->Part && g->Part->HasMapView() && g->GetCurrentObject(); };
    c.On(33162, [g] { if (g->Part) g->Part->ShowElementsOnMap(); }, mapState);
    for (int id : {33163, 33164}) c.On(id, [g] { if (g->Part) g->Part->GeocodeCurrentCell(); }, mapState);

    AddTargetCommands(t, c);
}

}  // namespace lumora

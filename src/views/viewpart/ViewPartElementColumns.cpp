// The element-column modes of the part's table: task pools beside places,
// supply pools, progress snapshots or resource pools beside tasks,
// resource pools or places beside task pools. A command switches its mode
// (every other mode goes off) and builds the element columns again, as one
// layout step.
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {
constexpr int kPoolColumns = 108, kProgressColumns = 34609, kResourceColumns = 34610, kPlaceColumns = 34611;
constexpr int kChooseFields = 34433;
constexpr int kCaptionLayout = 463;
constexpr int kPlaceDiagramKind = 8;
// The modes A .. E are the set's groups 0 .. 4; group 5 (F) holds mode D's
// fields in task-pool tables.
enum Mode { A = 0, B, C, D, E, F };
}  // namespace

int CViewPartCore::ElementColumnMode(int id) const {
    switch (id) {
        case kPoolColumns:
            return DataType == DataType::Place ? A : DataType == DataType::Task ? B : -1;
        case kProgressColumns:
            return DataType == DataType::Place || DataType == DataType::Task ? C : -1;
        case kResourceColumns:
            return DataType == DataType::Task || DataType == DataType::TaskPool || DataType == DataType::Place ? D : -1;
        case kPlaceColumns:
            if (DataType == DataType::TaskPool) return E;
            // No place columns are defined for places: the command switches
            // mode D there, as the resource command does.
            return DataType == DataType::Place ? D : -1;
        default: return -1;
    }
}

bool CViewPartCore::IsElementColumnModeOn(int id) {
    if (!Table) return false;
    const auto& g = Table->GetColumns().Groups;
    switch (id) {
        case kPoolColumns:
            return DataType == DataType::Place ? g[A].On != 0 : DataType == DataType::Task && g[B].On != 0;
        case kProgressColumns: return g[C].On != 0;
        case kResourceColumns: return g[D].On != 0;
        case kPlaceColumns: return g[E].On != 0;
        default: return false;
    }
}

namespace {
// The element columns of a mode command, appended behind the ordinary ones
// (the old ones removed); `now` says whether the command's mode is on.
void AppendModeColumns(CViewPartCore& part, CVexoDoc& doc, CGridTable& table, int id, bool now) {
    CGridColumnArray& set = table.GetColumns();
    set.RemoveElementColumns();
    CBaseArray* data = part.GetDataArray();
    const int type = part.DataType;
    auto block = [&](int kind, int group) {
        set.AppendElementColumns(data, ElementColumnElements(doc, kind, kind != DataType::Progress && kind != DataType::Place),
                                 &set.Groups[static_cast<size_t>(group)].Chosen);
    };
    auto single = [&](int kind) { set.AppendElementColumns(data, ElementColumnElements(doc, kind, true), nullptr); };
    switch (id) {
        case kPoolColumns:
            if (type == DataType::Place) {
                // Outside the place diagram the per-field columns come
                // back whatever the state of A.
                if (now && part.ViewKind == kPlaceDiagramKind) single(DataType::TaskPool);
                else block(DataType::TaskPool, A);
            } else if (now) {
                block(DataType::SupplyPool, B);
            }
            break;
        case kProgressColumns:
            if (!now) break;
            if (type == DataType::Place) {
                if (table.RelatedType == 3) single(DataType::TaskPool);
            } else {
                block(DataType::Progress, C);
            }
            break;
        case kResourceColumns:
            if (now && type == DataType::Task) block(DataType::Resource, D);
            if (now && type == DataType::TaskPool) block(DataType::Resource, F);
            break;
        case kPlaceColumns:
            if (now && type == DataType::TaskPool) block(DataType::Place, E);
            break;
        default: break;
    }
}
}  // namespace

void CViewPartCore::OnElementColumns(int id) {
    CVexoDoc* doc = GetDocument();
    if (!Table || !doc) return;
    const int mode = ElementColumnMode(id);
    CGridTable& table = *Table;
    auto change = [&] {
        if (mode < 0) return;
        CGridColumnArray& set = table.GetColumns();
        for (int g = 0; g < CGridColumnArray::kGroups; ++g)
            if (g != mode) set.Groups[static_cast<size_t>(g)].On = 0;
        auto& own = set.Groups[static_cast<size_t>(mode)];
        own.On = own.On ? 0 : 1;
        AppendModeColumns(*this, *doc, table, id, own.On != 0);
    };
    table.ChangeLayout(kCaptionLayout, change);
    RefreshGrid();
    RedrawPart();
}

void CViewPartCore::RebuildElementColumns() {
    CVexoDoc* doc = GetDocument();
    if (!Table || !doc) return;
    // The command whose mode is on; without one a place table keeps its
    // per-field pool columns, as 108 builds them with A off.
    for (int id : {kPoolColumns, kProgressColumns, kResourceColumns, kPlaceColumns}) {
        const int mode = ElementColumnMode(id);
        if (mode >= 0 && Table->GetColumns().Groups[static_cast<size_t>(mode)].On != 0) {
            AppendModeColumns(*this, *doc, *Table, id, true);
            return;
        }
    }
    if (DataType == DataType::Place) AppendModeColumns(*this, *doc, *Table, kPoolColumns, false);
}

bool CViewPartCore::ChooseElementColumnFields() {
    CVexoDoc* doc = GetDocument();
    IGridFrame* frame = GetGridFrame();
    if (!Table || !doc || !frame || doc->ReadOnly || doc->IsWriteProtected()) return false;
    CProject* project = doc->GetProject(-1);
    CGridColumnArray& set = Table->GetColumns();
    auto on = [&](int g) { return set.Groups[static_cast<size_t>(g)].On != 0; };
    // The first mode that names fields, and the collection that names them.
    int group = -1;
    CBaseArray* fieldsOf = nullptr;
    if (DataType == DataType::Place) {
        group = A;
        fieldsOf = project ? &project->Tasks : nullptr;
    } else if (DataType == DataType::Task && project) {
        if (on(B)) group = B, fieldsOf = &project->Supplies;
        else if (on(C)) group = C, fieldsOf = &project->Progress.TaskItems;
        else if (on(D)) group = D, fieldsOf = &project->Assignments;
    } else if (DataType == DataType::TaskPool) {
        if (on(D)) group = F, fieldsOf = &doc->ResourcePools();
        else if (on(E)) group = E, fieldsOf = project ? &project->Tasks : nullptr;
    }
    if (group < 0 || !fieldsOf) return false;
    frame->MakeDocumentCurrent(doc);
    auto& lists = set.Groups[static_cast<size_t>(group)];
    return frame->ChooseElementColumnFields(Table, fieldsOf, &lists.Available, &lists.Chosen);
}

void CViewPartCore::AddElementColumnCommands() {
    CCommandTable& t = m_commands;
    for (int id : {kPoolColumns, kProgressColumns, kResourceColumns, kPlaceColumns})
        t.On(id, [this, id] { OnElementColumns(id); }, [this, id](CCmdUI& ui) {
            CVexoDoc* doc = GetDocument();
            ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected();
            ui.Checked = IsElementColumnModeOn(id);
        });
    t.On(kChooseFields, [this] { ChooseElementColumnFields(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected();
    });
}

}  // namespace lumora

// The element-column modes of the part's table: task pools beside places,
// supply pools, progress snapshots or resource pools beside tasks,
// resource pools or places beside task pools. A command switches its mode
// (every other mode goes off) and builds the element columns again, as one
// layout step.
#include "document/VexoDoc.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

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
        const bool now = own.On != 0;
        set.RemoveElementColumns();
        CBaseArray* data = GetDataArray();
        auto block = [&](int kind, int group) {
            set.AppendElementColumns(data, ElementColumnElements(*doc, kind, kind != DataType::Progress && kind != DataType::Place),
                                     &set.Groups[static_cast<size_t>(group)].Chosen);
        };
        auto single = [&](int kind) { set.AppendElementColumns(data, ElementColumnElements(*doc, kind, true), nullptr); };
        switch (id) {
            case kPoolColumns:
                if (DataType == DataType::Place) {
                    // Outside the place diagram the per-field columns come
                    // back whatever the state of A.
                    if (now && ViewKind == kPlaceDiagramKind) single(DataType::TaskPool);
                    else block(DataType::TaskPool, A);
                } else if (now) {
                    block(DataType::SupplyPool, B);
                }
                break;
            case kProgressColumns:
                if (!now) break;
                if (DataType == DataType::Place) {
                    if (table.RelatedType == 3) single(DataType::TaskPool);
                } else {
                    block(DataType::Progress, C);
                }
                break;
            case kResourceColumns:
                if (now && DataType == DataType::Task) block(DataType::Resource, D);
                if (now && DataType == DataType::TaskPool) block(DataType::Resource, F);
                break;
            case kPlaceColumns:
                if (now && DataType == DataType::TaskPool) block(DataType::Place, E);
                break;
            default: break;
        }
    };
    table.ChangeLayout(kCaptionLayout, change);
    RefreshGrid();
    RedrawPart();
}

void CViewPartCore::AddElementColumnCommands() {
    CCommandTable& t = m_commands;
    for (int id : {kPoolColumns, kProgressColumns, kResourceColumns, kPlaceColumns})
        t.On(id, [this, id] { OnElementColumns(id); }, [this, id](CCmdUI& ui) {
            CVexoDoc* doc = GetDocument();
            ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected();
            ui.Checked = IsElementColumnModeOn(id);
        });
    // The chooser of a mode's fields belongs to the common panel, which
    // this program does not have yet: the entry stays greyed.
    t.On(kChooseFields, [] {}, [](CCmdUI& ui) { ui.Enabled = false; });
}

}  // namespace lumora

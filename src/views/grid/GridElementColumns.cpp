// Element columns: behind a table's ordinary columns, one column (or one
// per chosen field) for each element of a second kind, its field id minus
// the element's id and the shown field its sub-field. The view part's
// mode commands and the conversion of documents stored before version 364
// rebuild them from the column set's modes.
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kFirstElementVersion = 364;
constexpr uint32_t kPlaceColumnFlag = 0x800;
constexpr int kPlaceDiagramKind = 8;
}  // namespace

int CGridColumnArray::RemoveElementColumns() {
    int removed = 0;
    for (int c = GetSize() - 1; c >= 0; --c)
        if (GetAt(c).FieldId < 0) {
            RemoveAt(c);
            ++removed;
        }
    return removed;
}

void CGridColumnArray::AppendElementColumns(CBaseArray* collection, const std::vector<CBaseData*>& elements,
                                            const CVexoUIntArray* fields, bool placeFlags) {
    int n = GetSize();
    for (CBaseData* e : elements) {
        if (!fields) {
            InsertColumn(collection, n++, -e->Id);
            continue;
        }
        for (uint32_t f : *fields) {
            CGridColumn& c = InsertColumn(collection, n++, -e->Id);
            c.SubField = static_cast<int32_t>(f);
            if (placeFlags) {
                if (f == 14 || f == 27) c.Options |= kPlaceColumnFlag;
                else c.Options &= ~kPlaceColumnFlag;
            }
        }
    }
}

std::vector<CBaseData*> ElementColumnElements(CVexoDoc& doc, int kind, bool inUseOnly) {
    std::vector<CBaseData*> out;
    auto inUse = [](CBaseHier* h) {
        if (auto* p = dynamic_cast<CTaskPool*>(h)) return p->InUse != 0;
        if (auto* r = dynamic_cast<CResourcePool*>(h)) return r->InUse;
        if (auto* s = dynamic_cast<CSupplyPool*>(h)) return s->InUse;
        return true;
    };
    auto outline = [&](CHierArray& list, bool leaves) {
        list.ForEachInOutline([&](CBaseHier* h) {
            if (leaves && h->HasChildren()) return;
            if (inUseOnly && !inUse(h)) return;
            out.push_back(h);
        });
    };
    switch (kind) {
        case DataType::TaskPool: outline(doc.TaskPools(), false); break;
        case DataType::Resource: outline(doc.ResourcePools(), false); break;
        case DataType::SupplyPool: outline(doc.SupplyPools(), false); break;
        case DataType::Place: outline(doc.GetPlaceArray(), true); break;
        case DataType::Progress:
            if (CProject* p = doc.GetProject(-1))
                for (int i = 0; i < p->Progress.GetSize(); ++i) out.push_back(p->Progress.GetAt(i));
            break;
        default: break;
    }
    return out;
}

void CGridTable::ConvertOldColumns() {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->MultiProject || Standalone) return;
    CGridColumnArray& set = GetColumns();
    if (set.IsEmpty() || doc->Version.GetRevision() >= kFirstElementVersion) return;
    auto& groups = set.Groups;
    const auto on = [&](int mode) { return groups[static_cast<size_t>(mode)].On != 0; };
    // Modes A .. E are groups 0 .. 4; F (group 5) holds mode D's fields of
    // task-pool tables.
    if (!(on(0) || on(1) || on(2) || on(3) || on(4))) return;
    set.RemoveElementColumns();
    CBaseArray* data = GetDataArray();
    const int type = GetDataType();
    auto block = [&](int kind, bool inUse, int group, bool placeFlags = false) {
        set.AppendElementColumns(data, ElementColumnElements(*doc, kind, inUse),
                                 &groups[static_cast<size_t>(group)].Chosen, placeFlags);
    };
    auto single = [&](int kind, bool inUse) { set.AppendElementColumns(data, ElementColumnElements(*doc, kind, inUse), nullptr); };
    const bool tasksOrPools = type == DataType::Task || type == DataType::TaskPool;
    if (on(2)) block(DataType::Progress, false, 2);
    else if (on(1) && type == DataType::Task) block(DataType::SupplyPool, true, 1, true);
    else if (on(3) && type == DataType::Task) block(DataType::Resource, true, 3);
    else if (on(3) && type == DataType::TaskPool) block(DataType::Resource, true, 5);
    else if (on(4) && type == DataType::TaskPool) block(DataType::Place, false, 4);
    else if (RelatedType == 3 && type == DataType::Place) {
        if (!Part || Part->GetSubMode() != kPlaceDiagramKind) block(DataType::TaskPool, true, 0);
        else single(DataType::TaskPool, true);
    } else if (RelatedType == 4 && tasksOrPools) single(DataType::Resource, false);
    else if (RelatedType == 3 && tasksOrPools) single(DataType::Place, false);
    else if (RelatedType == 23 && tasksOrPools) single(DataType::SupplyPool, false);
}

}  // namespace lumora

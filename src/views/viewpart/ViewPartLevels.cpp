// Showing the outline down to a level.
#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

void CViewPartCore::CollapseToLevel(int level) {
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    auto fold = [&](CBaseArray* collection) {
        if (!collection) return;
        for (int i = 0; i < collection->GetSize(); ++i) {
            auto* element = dynamic_cast<CBaseHier*>(collection->GetAt(i));
            if (!element) continue;
            element->IsCollapsed = element->Level >= level;
            if (element->IsCollapsed) AddCollapsed(element);
            else RemoveCollapsed(element);
        }
    };
    if (DataType == DataType::Task) {
        for (int i = 0; CProject* p = doc->GetProject(i); ++i) fold(&p->Tasks);
    } else if (DataType == DataType::Place || DataType == DataType::Resource || DataType == DataType::TaskPool ||
               DataType == DataType::SupplyPool) {
        fold(doc->GetDataArray(DataType, -1));
    }
    RefreshGrid();
    RedrawPart();
}

}  // namespace lumora

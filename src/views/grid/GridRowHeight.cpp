// The row height steps of the ribbon.
#include <algorithm>
#include <vector>

#include "model/records/BaseData.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr float kStep = 2.0f, kMinHeight = 5.0f;
}  // namespace

bool CGridTable::StepRowHeight(bool up) {
    const float step = up ? kStep : -kStep;
    const float maximum = static_cast<float>(GridMaxRowHeight());
    auto bounded = [&](float h) { return std::clamp(h, kMinHeight, std::max(kMinHeight, maximum)); };
    bool changed = false;
    std::vector<CBaseData*> objects;
    if (UsesOwnHeights()) GetSelectedObjects(objects);
    if (objects.size() > 1) {
        for (CBaseData* o : objects) {
            const float h = bounded(o->RowHeight + step);
            if (h != o->RowHeight) changed = true;
            o->RowHeight = h;
        }
    } else {
        CGridLayout& layout = GetLayout();
        const float scale = WindowScale > 0 ? WindowScale : 1.0f;
        const float h = bounded(layout.CurrentRowHeight() * scale + step);
        changed = h != layout.CurrentRowHeight();
        layout.SetRowHeight(h);
    }
    if (!changed) return false;
    RowsChanged();
    UpdateScrollBars();
    RepaintNow();
    OnRowHeightsChanged();
    return true;
}

}  // namespace lumora

#include "views/gantt/GanttSupport.h"

#include <algorithm>

#include "model/Link.h"
#include "model/Res.h"
#include "views/gantt/Gantt.h"

namespace lumora {

void DivideRect(RectI& r, float sx, float sy) {
    if (sx == 0 || sy == 0) return;
    r.Left = static_cast<int>(r.Left / sx);
    r.Right = static_cast<int>(r.Right / sx);
    r.Top = static_cast<int>(r.Top / sy);
    r.Bottom = static_cast<int>(r.Bottom / sy);
}

bool AddUniqueObject(std::vector<CBaseData*>& list, CBaseData* object) {
    if (std::find(list.begin(), list.end(), object) != list.end()) return false;
    list.push_back(object);
    return true;
}

CRes* CGANTT::GetCurrentAssignment() {
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (type != DataType::Assignment && type != DataType::Resource) return nullptr;
    return dynamic_cast<CRes*>(CurrentObject);
}

CLink* CGANTT::GetCurrentLink() { return dynamic_cast<CLink*>(CurrentObject); }

bool CGANTT::AreSuppliesShown() {
    return (Data.SupplyBits & 1) || (ViewPart && ViewPart->GetDataType() == DataType::Supply);
}

}  // namespace lumora

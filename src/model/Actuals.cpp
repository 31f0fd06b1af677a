#include "model/Actuals.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CActuals, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CActualsArray, CBaseArray)

int CActuals::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Actuals";
    return DataType::PeriodValue;
}

bool CActuals::Names(int kind, int id) const {
    if (DataType != kind) return false;
    switch (kind) {
        case KindTask: return TaskID == id;
        case KindAssignment: return ResID == id;
        case KindResource: return ResPoolID == id;
        case KindWeekTask: return WeekTaskID == id;
        default: return false;
    }
}

CActualsArray::CActualsArray() { TypeName = L"Actuals"; }

CBaseData* CActualsArray::NewElement() {
    auto* a = new CActuals;
    a->pArray = this;
    return a;
}

}  // namespace lumora

// Calculated fields: the field interface answers a field that has a formula
// in the collection that defines the object's fields by evaluating it.
#include <algorithm>
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"

namespace lumora {

namespace {

CBaseArray* FormulaCollection(CBaseData& object, int field) {
    if (FormulasOff || field < 0) return nullptr;
    CBaseArray* a = object.GetFieldArray();
    return a && a->HasFieldText(field) ? a : nullptr;
}

}  // namespace

bool CBaseData::GetFormulaText(int field, std::wstring& text) {
    CBaseArray* a = FormulaCollection(*this, field);
    if (!a) return false;
    double value = 0;
    EvaluateFormula(a, this, field, value, text, std::clamp(a->GetFieldDecimals(field), 0, 16));
    return true;
}

bool CBaseData::GetFormulaValue(int field, double& value) {
    CBaseArray* a = FormulaCollection(*this, field);
    if (!a) return false;
    std::wstring text;
    EvaluateFormula(a, this, field, value, text, 6, nullptr, 0, 0, nullptr, true);
    return true;
}

bool CBaseData::GetFormulaDate(int field, TimeValue& value) {
    double v = 0;
    if (!GetFormulaValue(field, v)) return false;
    value = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<TimeValue>(v) : 0;
    return true;
}

}  // namespace lumora

// Calculated fields: the field interface answers a field that has a formula
// in the collection that defines the object's fields by evaluating it.
#include <algorithm>
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/FormulaLanguage.h"
#include "model/core/Globals.h"

namespace lumora {

namespace {

CBaseArray* FormulaCollection(CBaseData& object, int field) {
    if (FormulasOff || field < 0) return nullptr;
    CBaseArray* a = object.GetFieldArray();
    return a && a->HasFieldText(field) ? a : nullptr;
}

// Without a language (the records alone) a formula is 0 with an empty text.
void Evaluate(CBaseArray* a, CBaseData* object, int field, double& value, std::wstring& text, int decimals,
              bool noNumberText) {
    if (const IFormulaLanguage* language = RecordFormulas()) {
        language->Evaluate(a, object, field, value, text, decimals, nullptr, 0, 0, nullptr, noNumberText, nullptr);
        return;
    }
    value = 0;
    text.clear();
}

}  // namespace

bool CBaseData::GetFormulaText(int field, std::wstring& text) {
    CBaseArray* a = FormulaCollection(*this, field);
    if (!a) return false;
    double value = 0;
    Evaluate(a, this, field, value, text, std::clamp(a->GetFieldDecimals(field), 0, 16), false);
    return true;
}

bool CBaseData::GetFormulaValue(int field, double& value) {
    CBaseArray* a = FormulaCollection(*this, field);
    if (!a) return false;
    std::wstring text;
    Evaluate(a, this, field, value, text, 6, true);
    return true;
}

bool CBaseData::GetFormulaDate(int field, TimeValue& value) {
    double v = 0;
    if (!GetFormulaValue(field, v)) return false;
    value = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<TimeValue>(v) : 0;
    return true;
}

}  // namespace lumora

#include "views/grid/GridFormulaText.h"

#include "model/formula/Formula.h"
#include "model/records/BaseArray.h"
#include "platform/Messages.h"

namespace lumora {

void FormulaRefsToNames(CBaseArray& collection, std::wstring& text) { collection.ExpandFormulaRefs(text, 0); }

void FormulaNamesToRefs(CBaseArray& collection, std::wstring& text) { collection.ExpandFormulaRefs(text, 1); }

bool EvaluateFieldFormulas(CBaseArray& collection, std::wstring& error) {
    error.clear();
    return CheckCollectionFormulas(&collection, error);
}

void ReportFormulaError(const std::wstring& error) {
    if (!error.empty()) ShowMessage(error);
}

}  // namespace lumora

#include "views/grid/GridFormulaText.h"

#include "model/records/BaseArray.h"
#include "platform/Messages.h"

namespace lumora {

void FormulaRefsToNames(CBaseArray&, std::wstring&) {}

void FormulaNamesToRefs(CBaseArray&, std::wstring&) {}

bool EvaluateFieldFormulas(CBaseArray&, std::wstring& error) {
    error.clear();
    return true;
}

void ReportFormulaError(const std::wstring& error) { ShowMessage(error); }

}  // namespace lumora

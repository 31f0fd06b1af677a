// The formula texts that a column's settings show and take: numbered field
// references ("[%d]") are shown as names and typed names stored as numbers,
// and a typed formula is checked by evaluating the collection's formulas.
#pragma once

#include <functional>
#include <string>

namespace lumora {

class CBaseArray;

void FormulaRefsToNames(CBaseArray& collection, std::wstring& text);
void FormulaNamesToRefs(CBaseArray& collection, std::wstring& text);
// False with an error text when a formula of the collection is invalid.
bool EvaluateFieldFormulas(CBaseArray& collection, std::wstring& error);
// Shows the error of a refused formula (a message box in the program).
void ReportFormulaError(const std::wstring& error);

}  // namespace lumora

#include "model/formula/Formula.h"

namespace lumora {

namespace {
FormulaEvaluator g_evaluator = nullptr;
}

void SetFormulaEvaluator(FormulaEvaluator evaluator) { g_evaluator = evaluator; }

bool EvaluateFormula(CBaseArray* collection, CBaseData* object, int field, double& result, std::wstring& resultText,
                     int decimals, const std::wstring* formulaText, TimeValue spanStart, TimeValue spanEnd,
                     bool* isText, bool noNumberText, bool* isDate) {
    if (!g_evaluator) {
        result = 0;
        resultText.clear();
        return false;
    }
    return g_evaluator(collection, object, field, result, resultText, decimals, formulaText, spanStart, spanEnd, isText,
                       noNumberText, isDate);
}

const wchar_t* FormulaErrorText(int code) {
    switch (code) {
        case FormulaError::DivideByZero: return L"Divide by 0 error!";
        case FormulaError::Parentheses: return L"Mismatched parentheses error!";
        case FormulaError::InvalidField: return L"Invalid field name!";
        case FormulaError::Syntax: return L"Error in formula!";
        case FormulaError::Circular: return L"Circular formula!";
        default: return L"";
    }
}

}  // namespace lumora

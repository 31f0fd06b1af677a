#include "model/formula/Formula.h"

namespace lumora {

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

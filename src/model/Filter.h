// A filter condition of a view part: a field, an operator and the values it
// compares with.
#pragma once

#include <string>

#include "model/BaseData.h"

namespace lumora {

class CQFilter : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CQFilter)
public:
    CQFilter() = default;
    // A copy of the condition (not of the base object's identity).
    CQFilter(const CQFilter& other) : CBaseData() { *this = other; }
    CQFilter& operator=(const CQFilter& other) {
        Field = other.Field;
        Operator = other.Operator;
        Value = other.Value;
        Value2 = other.Value2;
        DateValue = other.DateValue;
        DateValue2 = other.DateValue2;
        Negate = other.Negate;
        ValueKind = other.ValueKind;
        Number = other.Number;
        Number2 = other.Number2;
        MatchCase = other.MatchCase;
        return *this;
    }

    // Operators: 1 and 16 equal, 2 and 17 not equal, 3 and 7 at most, 4 and
    // 6 at least, 5 between, 8 begins with, 9 contains, 10 ends with, 11 the
    // element is marked.
    enum Op : int {
        Equal = 1,
        NotEqual = 2,
        AtMost = 3,
        AtLeast = 4,
        Between = 5,
        AtLeast2 = 6,
        AtMost2 = 7,
        BeginsWith = 8,
        ContainsText = 9,
        EndsWith = 10,
        Marked = 11,
        Equal2 = 16,
        NotEqual2 = 17,
    };
    // Value types: the field's type bit.
    enum ValueType : int { TypeNumber = 4, TypeDate = 8, TypeText = 16, TypeBool = 2048 };

    int Field = 0;
    int Operator = Equal;
    std::wstring Value;
    std::wstring Value2;
    TimeValue DateValue = 0;
    TimeValue DateValue2 = 0;
    bool Negate = false;
    int ValueKind = TypeText;
    double Number = 0.0;
    double Number2 = 0.0;
    bool MatchCase = false;
};

}  // namespace lumora

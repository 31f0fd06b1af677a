// A filter condition of a view part: a field, an operator and the values it
// compares with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"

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

    // Every condition field equal (the base object's identity aside).
    bool IsSameAs(const CQFilter& other) const {
        return Field == other.Field && Operator == other.Operator && Value == other.Value && Value2 == other.Value2 &&
               DateValue == other.DateValue && DateValue2 == other.DateValue2 && Negate == other.Negate &&
               ValueKind == other.ValueKind && Number == other.Number && Number2 == other.Number2 &&
               MatchCase == other.MatchCase;
    }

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

// A saved set of conditions with a name and a number.
class CQFilterArray {
public:
    CQFilterArray() = default;
    CQFilterArray(const CQFilterArray& other) { *this = other; }
    // Name and number, then a copy of each condition through AddUnique, so
    // that conditions equal to one already copied are dropped.
    CQFilterArray& operator=(const CQFilterArray& other) {
        if (this == &other) return *this;
        Name = other.Name;
        Number = other.Number;
        RemoveAll();
        for (const auto& c : other.m_items) AddUnique(*c);
        return *this;
    }
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CQFilter& GetAt(int i) const { return *m_items.at(static_cast<size_t>(i)); }
    // Adds a copy of the condition; -1 without adding when an equal one is present.
    int AddUnique(const CQFilter& condition) {
        for (const auto& c : m_items)
            if (c->IsSameAs(condition)) return -1;
        m_items.push_back(std::make_unique<CQFilter>(condition));
        return GetSize() - 1;
    }
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    void RemoveAll() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    std::wstring Name;
    int32_t Number = 0;

private:
    std::vector<std::unique_ptr<CQFilter>> m_items;
};

}  // namespace lumora

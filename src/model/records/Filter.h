// A filter condition of a view part (a field, an operator and the values it
// compares with) and a named set of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"

namespace lumora {

class CBaseArray;

class CQFilter : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CQFilter)
public:
    CQFilter() = default;
    // A copy of the condition (not of the base object's identity).
    CQFilter(const CQFilter& other) : CBaseData() { *this = other; }
    CQFilter& operator=(const CQFilter& other);

    // Operators: 1 and 16 equal, 2 and 17 not equal, 3 and 7 at most, 4 and
    // 6 at least, 5 between, 8 begins with, 9 contains, 10 ends with, 11 the
    // element is picked, 14 the task's chain, 15 the element or below it;
    // 0, 12 and 13 never pass.
    enum Op : int {
        None = 0,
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
        Linked = 14,
        ThisOrBelow = 15,
        Equal2 = 16,
        NotEqual2 = 17,
    };
    static constexpr int kOperatorCount = 18;
    // Value kinds: the field's type bit; any other kind never passes.
    enum ValueType : int { TypeNumber = 4, TypeDate = 8, TypeText = 16, TypeBool = 2048 };

    // Conditions of one field are alternatives only for these operators;
    // the others must all hold.
    static bool IsAlternativeOperator(int op) { return op == Equal || op == Equal2 || (op >= BeginsWith && op <= EndsWith); }

    // Same field and operator, and the same first value: the texts equal
    // without case (both empty counts), or for a number field of the
    // collection the numbers equal.
    bool IsSameAs(const CQFilter& other) const;
    // The display text. A number condition (other than 16 and 17) rewrites
    // its texts from its numbers, so it shows the stored text the first time
    // and the formatted numbers afterwards.
    void GetText(std::wstring& text);
    std::wstring Text() {
        std::wstring t;
        GetText(t);
        return t;
    }
    // The operator's choice text with the current values.
    std::wstring GetOperatorChoice(int op);

    // --- The field interface (fields 9 .. 21 after the base's) ---
    int GetTypeCode(std::wstring* name = nullptr) override;
    int GetFieldCount() override { return 22; }
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetFieldName(int field, std::wstring& text) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    void GetLabel(std::wstring& /*text*/, int /*mode*/) override {}
    // The condition's own fields (the base object's part is not stored).
    void Serialize(CVexoArchive& ar) override;
    // The fewest bytes a stored condition takes.
    static constexpr size_t kMinStoredBytes = 4 * 4 + 4 * 1 + 2 * 8 + 2 + 2 * 8;

    int Field = 0;
    // The collection whose catalogue the field number refers to (not owned,
    // not stored).
    CBaseArray* Collection = nullptr;
    int Operator = None;
    std::wstring Value;
    std::wstring Value2;
    int32_t Reserved = 0;
    std::wstring ListTextA;
    std::wstring ListTextB;
    TimeValue DateValue = 0;
    TimeValue DateValue2 = 0;
    bool Negate = false;
    int ValueKind = 0;
    double Number = 0.0;
    double Number2 = 0.0;
    bool MatchCase = false;
    std::wstring Name;
    std::wstring UniqueId;
    int32_t DataType = 0;
    int32_t Register = -1;
};

// An ordered, named set of conditions; it owns them.
class CQFilterArray {
public:
    CQFilterArray() = default;
    CQFilterArray(const CQFilterArray& other) { *this = other; }
    // Name and number, then a copy of each condition through AddUnique, so
    // that conditions the same as one already copied are dropped.
    CQFilterArray& operator=(const CQFilterArray& other);
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CQFilter& GetAt(int i) const { return *m_items.at(static_cast<size_t>(i)); }
    // Adds a copy of the condition; -1 without adding when one of the set
    // is the same (CQFilter::IsSameAs).
    int AddUnique(const CQFilter& condition);
    // Adds a copy whatever the set holds.
    int Add(const CQFilter& condition);
    // Takes the condition unless one of the set is the same; -1 (and the
    // condition goes) then.
    int AddUnique(std::unique_ptr<CQFilter> condition);
    // A new condition (not added).
    std::unique_ptr<CQFilter> CreateElement() const { return std::make_unique<CQFilter>(); }
    // The conditions at equal positions agree over the shorter length (an
    // empty set agrees with every set).
    bool IsSameAs(const CQFilterArray& other) const;
    // Deletes every condition with the operator, last first.
    void RemoveByOperator(int op);
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    void RemoveAll() { m_items.clear(); }
    // The index of the first condition the same as the given one; -1.
    int FindSame(const CQFilter& condition) const;
    // The count, the conditions, then (document archives linked to their
    // revision archives, above revision 186) the name and the number. A
    // read drops stored duplicates; counts are checked against the bytes
    // left before anything is made.
    void Serialize(CVexoArchive& ar);
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    std::wstring Name;
    int32_t Number = 0;

private:
    std::vector<std::unique_ptr<CQFilter>> m_items;
};

}  // namespace lumora

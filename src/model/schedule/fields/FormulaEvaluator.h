// The evaluator of formula trees, shared by the formula, condition and
// function code. Internal to the formula language (Formula.h is its face).
#pragma once

#include <string>
#include <vector>

#include "model/formula/FormulaParser.h"
#include "model/core/Globals.h"
#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CBaseData;

namespace formula {

// The value of one operand: its number, its text, and whether it was read
// from a date or a text field.
struct Value {
    double number = 0;
    std::wstring text;
    bool isDate = false;
    bool isText = false;
};

// Terms combined: the running number and text, whether a text or a date
// took part, and whether the result is a date.
struct ChainValue {
    double number = 0;
    std::wstring text;
    bool anyText = false;
    bool dateInvolved = false;
    bool isDate = false;
};

// One stored formula being evaluated. A failure found further in (a
// circular chain through it, nesting beyond the limit) is noted in every
// frame it concerns, so that each of them answers the error.
struct EvalFrame {
    const CBaseArray* collection;
    const CBaseData* object;
    int field;
    int failure = 0;
};
std::vector<EvalFrame>& Frames();

// Switches FormulaText on and marks the collection as evaluating, for the
// calling thread and the scope's lifetime.
class EvalScope {
public:
    explicit EvalScope(const CBaseArray* collection);
    ~EvalScope();
    EvalScope(const EvalScope&) = delete;
    EvalScope& operator=(const EvalScope&) = delete;

private:
    ValueGuard<bool> m_formulaText;
};
bool IsEvaluating(const CBaseArray* collection);

// The truth of a condition tree; raises CFormulaException.
bool EvaluateConditionTree(CBaseArray* collection, CBaseData* object, int field, const CFormulaTree& tree,
                           double& result);

class Evaluator {
public:
    Evaluator(CBaseArray* collection, CBaseData* object, int field, TimeValue spanStart, TimeValue spanEnd,
              const CFormulaTree& tree);

    ChainValue Chain(int32_t index);
    Value Term(int32_t index);
    Value Factor(int32_t index);
    // The text of a constant in braces.
    std::wstring ConstantText(const std::wstring& inner) const;
    bool WorkTime() const { return m_workTime; }
    void SetWorkTime(bool on) { m_workTime = on; }

private:
    double Call(const Node& call);
    double Argument(int32_t index);
    Value Reference(const Node& ref);
    Value FieldOperand(CBaseData* object, CBaseArray* collection, int field, bool alwaysInPeriod);
    // The number of the first reference below a node; -1 when none.
    int32_t FirstReference(int32_t index) const;
    std::wstring ArgumentText(const Node& call) const;
    static void CheckFinite(double v);

    // Functions by kind (FormulaFunctions.cpp).
    double Aggregate(const Node& call);
    double FieldDatePart(const Node& call);
    double WorkDuration(const Node& call);

    CBaseArray* m_collection;
    CBaseData* m_object;
    int m_field;
    TimeValue m_spanStart;
    TimeValue m_spanEnd;
    const CFormulaTree& m_tree;
    // Set by the cal_ functions, cleared by the dur functions.
    bool m_workTime = false;
};

}  // namespace formula
}  // namespace lumora

// The formula language as the records use it.
//
// A calculated field evaluates its formula, and a form control checks its
// collection's formulas and turns the field names a planner types into the
// numbered form they are stored in. The evaluator reads the projects, tasks
// and assignments that a formula names, so it lies in a room above the
// records (schedule/fields); the records know it by this face, which that
// room fills and hands down when it makes its first project or document, so
// that no program needs the link to keep an object that nothing calls.
//
// The records alone (their own tests) have no language: a formula evaluates
// to 0 with an empty text, every check passes and names stay as typed.
#pragma once

#include <string>

#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CBaseData;

class IFormulaLanguage {
public:
    // As EvaluateFormula (Formula.h).
    virtual bool Evaluate(CBaseArray* collection, CBaseData* object, int field, double& result,
                          std::wstring& resultText, int decimals, const std::wstring* formulaText,
                          TimeValue spanStart, TimeValue spanEnd, bool* isText, bool noNumberText,
                          bool* isDate) const = 0;
    // As EvaluateFormulaTree (Formula.h): false with the message when a
    // formula of the collection is malformed or lies on a circular chain.
    virtual bool CheckFormulas(CBaseArray& collection, std::wstring& message) const = 0;
    // As CBaseArray::ExpandFormulaRefs.
    virtual void ExpandRefs(CBaseArray& collection, std::wstring& text, int direction) const = 0;

protected:
    ~IFormulaLanguage() = default;
};

// The language the records use; null until a room above hands its own down.
const IFormulaLanguage* RecordFormulas();
void SetRecordFormulas(const IFormulaLanguage* language);

}  // namespace lumora

// The formula language of calculated fields and conditions.
//
// A formula names the fields it reads in square brackets, stored in the
// numbered form "[n]" (CBaseArray::ExpandFormulaRefs converts to and from the
// names users see): n is the field of the object itself (1 to 999), of its
// project (1000 +), of an assignment's task (2000 +), of a task's assignments
// or an assignment's own field (3000 +), of the outline parent (5000 +), of
// the outline top (6000 +) or of a task's week tasks (7000 +).
//
// Each text is parsed once into a tree (FormulaParser.h) and the tree is
// evaluated for every object read. Intermediate values are doubles; nothing
// is written back into text between steps. Parsing is linear in the text,
// nesting is bounded, and the evaluator recurses only along the bounded
// nesting of the tree and of formula fields that read other formula fields,
// so no input can exhaust a thread's stack.
//
// The evaluation reads the projects, tasks and assignments that a formula
// names, so its functions are defined in schedule/fields; the records, which
// lie below that room, reach it through a face of their own
// (records/FormulaLanguage.h).
//
// Errors are five codes with fixed texts that are never translated. They
// become the result text (value 0) unless the options' HideErrors is on.
//
// Everything here may run on the threads of a parallel loop: the switches an
// evaluation raises (FormulaText, the collection's evaluation flag) are held
// per thread.
#pragma once

#include <string>

#include "model/core/Globals.h"
#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CBaseData;

namespace FormulaError {
enum : int { None = 0, DivideByZero = 1, Parentheses = 2, InvalidField = 3, Syntax = 4, Circular = 5 };
}

// The text of an error code; empty for 0 and unknown codes.
const wchar_t* FormulaErrorText(int code);

// Whether the calling thread is reading a formula's operands (zeros show as
// numbers then). The flag is held per thread, so that every thread of a
// parallel loop reads its own.
bool FormulaTextMode();

// Sets the flag for the calling thread and the guard's lifetime.
class FormulaTextGuard {
public:
    explicit FormulaTextGuard(bool on) : m_guard(FormulaText, on) {}
    FormulaTextGuard(const FormulaTextGuard&) = delete;
    FormulaTextGuard& operator=(const FormulaTextGuard&) = delete;

private:
    ValueGuard<bool> m_guard;
};

// Limits of one formula text: its length, and the depth of parentheses,
// calls and of formula fields that read other formula fields.
constexpr size_t kMaxFormulaLength = 64 * 1024;
constexpr int kMaxFormulaDepth = 64;

// Evaluates the stored formula of `field` (or `formulaText` when given) for
// the object. With a span (start or end not 0) an object outside it yields 0
// and numeric fields are read as their share within it. Answers true only
// when the formula is one signed negative operand; for if and switch the
// chosen branch's answer; false otherwise and after an error. The result
// text is the number written with `decimals`, a date in the collection's
// date format, or a text; noNumberText leaves it empty for numbers.
bool EvaluateFormula(CBaseArray* collection, CBaseData* object, int field, double& result, std::wstring& resultText,
                     int decimals, const std::wstring* formulaText = nullptr, TimeValue spanStart = 0,
                     TimeValue spanEnd = 0, bool* isText = nullptr, bool noNumberText = false, bool* isDate = nullptr);

// The value of one operand of a formula or condition: its number, its text
// (the field text of text fields and of the texts that related objects
// contribute), and whether it was read from a date or text field. Raises
// CFormulaException with the error code.
void EvaluateTerm(CBaseData* object, const std::wstring& term, double& result, std::wstring& text, bool& isDate,
                  bool& isText, TimeValue spanStart = 0, TimeValue spanEnd = 0);

// Writes every parenthesis and function call of the text as its value
// ("%.6lf" with the options' decimal mark, "-" as "_"), outermost groups
// replaced whole. The work-time flag is set when a cal_ function was the
// last of the work-time functions evaluated. Always answers false.
bool EvaluateFormulaFunctions(CBaseArray* collection, CBaseData* object, int field, std::wstring& text,
                              bool& workTime, TimeValue spanStart = 0, TimeValue spanEnd = 0);

// Evaluates a condition (the stored formula of `field` when no text is
// given): comparisons "<", "=", ">", "<=", ">=", "<>" of operands joined by
// "&" / " AND " and "|" / " OR ", left to right without precedence. The
// result is the first operand of the last clause; the result text is empty
// or the error's text. False after an error.
bool ParseConditionFormula(CBaseArray* collection, CBaseData* object, int field, double& result,
                           std::wstring& resultText, int decimals, const std::wstring* conditionText = nullptr);

// The characters after the first "[" up to the next "]" (or the end), every
// further "[" left out; true when that is not empty. "[3005]:[3004=x]"
// gives 3005.
bool ExtractReferenceText(const std::wstring& text, std::wstring& reference);

// Checks every formula of the collection and marks the fields that lie on a
// circular chain. False with "caption:error" in the message (empty while
// HideErrors is on) when a formula is malformed, names no field or names
// itself. Each field is visited once.
// The failing field and its error code go to the pointers given.
bool EvaluateFormulaTree(CBaseArray* collection, std::wstring& message, int* failedField = nullptr,
                         int* errorCode = nullptr);
// Whether every non-empty formula of the collection evaluates without an
// error (on its first elements; the text alone when it has none). On the
// first failing field false, and unless HideErrors is on the text becomes
// "caption:error"; the field and the error code go to the pointers given.
bool CheckCollectionFormulas(CBaseArray* collection, std::wstring& text, int* failedField = nullptr,
                             int* errorCode = nullptr);
// The check from one field: true when a circular chain is reachable from it
// (its fields are marked). Raises CFormulaException for a malformed formula.
bool CheckFormulaCycle(CBaseArray* collection, int root, int field);

// Whether a formula or condition of the collection is being evaluated on
// the calling thread.
bool IsFormulaEvaluating(const CBaseArray* collection);

// A formula error raised inside the evaluator. A fatal error (a result that
// is not a number) is not absorbed by the argument it arises in.
class CFormulaException {
public:
    explicit CFormulaException(int code, bool fatal = false) : Code(code), Fatal(fatal) {}
    int Code;
    bool Fatal;
};

}  // namespace lumora

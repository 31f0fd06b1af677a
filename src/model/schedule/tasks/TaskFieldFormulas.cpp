// The steps of a task's field readers that evaluate the formula language:
// conditional values, calculated fields and the conditions of assignment
// texts.
#include <algorithm>
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskFieldEval.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// "formula(...)" value texts are evaluated; the body lies between the
// opening parenthesis and the last character.
bool FormulaBody(const std::wstring& value, std::wstring& body) {
    const std::wstring t = Trim(value);
    if (t.size() < 8 || !EqualsNoCase(t.substr(0, 8), L"formula(")) return false;
    body = t.size() > 9 ? t.substr(8, t.size() - 9) : std::wstring();
    return true;
}

bool IsSnapshotEntry(const CFieldCondition& entry) { return EqualsNoCase(Trim(entry.Condition), L"Progress"); }

}  // namespace

const CFieldCondition* CTask::MatchFieldCondition(CBaseArray& c, int f, int decimals, double& conditionValue) {
    conditionValue = 0;
    if (!c.HasFieldConditions(f)) return nullptr;
    for (const CFieldCondition& entry : c.GetFieldConditions(f)) {
        if (IsSnapshotEntry(entry)) continue;
        std::wstring ignored;
        double r = 0;
        if (ParseConditionFormula(&c, this, f, r, ignored, decimals, &entry.Condition)) {
            conditionValue = ValueOrZero(r);
            return &entry;
        }
    }
    return nullptr;
}

bool CTask::EvaluateConditionalValue(CBaseArray& c, int f, int decimals, std::wstring* text, double& value,
                                     bool& isFormula, bool* hasValue) {
    value = 0;
    isFormula = false;
    if (hasValue) *hasValue = false;
    if (f < 0 || f >= TaskField::Count || !c.HasFieldConditions(f)) return false;
    taskfields::EvaluationGuard guard;
    if (!guard.Enter(f)) return false;
    double conditionValue = 0;  // the condition's operand: not the field's number
    const CFieldCondition* entry = MatchFieldCondition(c, f, decimals, conditionValue);
    if (!entry) return false;
    std::wstring body;
    if (FormulaBody(entry->Value, body)) {
        isFormula = true;
        std::wstring result;
        double v = 0;
        EvaluateFormula(&c, this, f, v, result, decimals, &body);
        std::replace(result.begin(), result.end(), L'_', L'-');
        value = ValueOrZero(v);
        if (hasValue) *hasValue = true;
        if (text) *text = std::move(result);
        return true;
    }
    // A plain value text is the field's number as it reads; an empty one
    // gives no number.
    const std::wstring plain = Trim(entry->Value);
    value = ValueOrZero(TextToDouble(plain));
    if (hasValue) *hasValue = !plain.empty();
    if (text) *text = entry->Value;
    return true;
}

bool CTask::GetConditionalText(CBaseArray& c, int f, int decimals, std::wstring& text) {
    double value = 0;
    bool isFormula = false;
    return EvaluateConditionalValue(c, f, decimals, &text, value, isFormula);
}

bool CTask::FormulaApplies(CBaseArray& c, int f) {
    if (FormulasOff || f < 0 || f >= c.GetFieldCount() || !c.HasFieldText(f)) return false;
    return !IsGroupRow && !IsProjectSummary;
}

bool CTask::EvaluateFormulaField(CBaseArray& c, int f, int decimals, std::wstring* text, double& value) {
    value = 0;
    if (!FormulaApplies(c, f)) return false;
    // The field's period text limits the formula to a span.
    TimeValue start = 0, end = 0;
    std::wstring period;
    c.GetMasterFieldCaption(f, period);
    if (!Trim(period).empty() && !CBaseHier::MatchRelativePeriod(&c, period, start, end)) start = end = 0;
    std::wstring result;
    bool isText = false, isDate = false;
    double v = 0;
    EvaluateFormula(&c, this, f, v, result, decimals, nullptr, start, end, &isText, false, &isDate);
    value = ValueOrZero(v);
    if (text) {
        if (value == 0 && !isText && !isDate && Options().HideZeroValues) result.clear();
        *text = std::move(result);
    }
    return true;
}

bool CTask::GetFormulaFieldText(CBaseArray& c, int f, int decimals, std::wstring& text, int& result) {
    if (TextMode->Numeric && !TextMode->Exchange) return false;
    double value = 0;
    if (!EvaluateFormulaField(c, f, decimals, &text, value)) return false;
    result = 1;
    return true;
}

bool CTask::AssignmentMeetsCondition(CBaseArray& c, int f, CRes& res, const std::wstring& condition) {
    CBaseArray* assignments = res.GetFieldArray();
    double r = 0;
    std::wstring ignored;
    return ParseConditionFormula(assignments ? assignments : &c, &res, -1, r, ignored,
                                 std::clamp(c.GetFieldDecimals(f), 0, 16), &condition);
}

TimeValue CTask::GetConditionalDateValue(CBaseArray& c, int f, bool& answered) {
    answered = false;
    if (f < 0 || f >= TaskField::Count) return 0;
    // A field being evaluated reads 0, so a cycle through dates ends.
    if (taskfields::EvaluationGuard::IsEntered(f)) {
        answered = true;
        return 0;
    }
    double value = 0;
    bool isFormula = false;
    if (EvaluateConditionalValue(c, f, std::clamp(c.GetFieldDecimals(f) & 0xFF, 0, 16), nullptr, value, isFormula) &&
        isFormula) {
        answered = true;
        return std::fabs(value) < 9.2e18 ? static_cast<TimeValue>(value) : 0;
    }
    return 0;
}

bool CTask::GetFormulaFieldDate(CBaseArray& c, int f, TimeValue& t) {
    if (!FormulaApplies(c, f)) return false;
    std::wstring text;
    double v = 0;
    EvaluateFormula(&c, this, f, v, text, 6, nullptr, 0, 0, nullptr, true);
    t = std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<TimeValue>(v) : 0;
    return true;
}

}  // namespace lumora

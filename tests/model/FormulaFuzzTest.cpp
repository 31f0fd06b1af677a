// Random and deeply nested formula texts: every evaluation, condition, check
// and reference conversion must end in a value or one of the five error
// texts, never in a crash, a stack overflow or a number that is not finite.
// The sanitizer build runs this with many more iterations
// (LUMORA_FUZZ_ITERATIONS).
#include <cmath>
#include <cstdlib>
#include <random>

#include "FormulaFixture.h"
#include "FuzzCases.h"

namespace lumora::test {
namespace {

int Iterations() { return FuzzIterations(1500); }

const wchar_t* const kTokens[] = {
    L"1",      L"25",   L"3k",     L"2,5",   L"0",       L"_4",       L"[3]",      L"[4]",    L"[6]",  L"[7]",
    L"[8]",    L"[10]", L"[11]",   L"[5003]", L"[6004]", L"[3001]:[3000=x]", L"[1013]", L"[System.Now]", L"[0]",
    L"[9999]", L"+",    L"-",      L"*",     L"/",       L"(",        L")",        L";",      L"if(",  L"switch(",
    L"sqrt(",  L"max(", L"dur(",   L"round(", L"start_of_year(", L"cal_hours(", L"to_number(", L"seconds(",
    L"{",      L"}",    L"{Done}", L"[",     L"]",       L" AND ",    L" OR ",     L"<",      L">=",   L"=",
    L"<>",     L"&",    L"|",      L"abc",   L"{year}",  L" ",        L"\t",       L":[",     L"--",   L"1e308",
    L"\u00e4", L"\x7f", L".",      L",",
};

std::wstring RandomText(std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::wstring text;
    const int k = kind(rng);
    if (k == 0) {
        // Deep nesting, balanced or not.
        const int depth = std::uniform_int_distribution<int>(1, 20000)(rng);
        const int close = std::uniform_int_distribution<int>(0, depth + 2)(rng);
        text.assign(static_cast<size_t>(depth), L'(');
        text += L"[3]";
        text.append(static_cast<size_t>(close), L')');
        return text;
    }
    if (k == 1) {
        // Long sign runs and products.
        const int n = std::uniform_int_distribution<int>(1, 20000)(rng);
        for (int i = 0; i < n; ++i) text += (rng() % 3 == 0) ? L"-" : (rng() % 2 ? L"*" : L"+");
        text += L"2";
        return text;
    }
    if (k == 2) {
        // Raw characters.
        const int n = std::uniform_int_distribution<int>(0, 60)(rng);
        for (int i = 0; i < n; ++i) text.push_back(static_cast<wchar_t>(std::uniform_int_distribution<int>(1, 0x2FF)(rng)));
        return text;
    }
    const int n = std::uniform_int_distribution<int>(1, 24)(rng);
    std::uniform_int_distribution<size_t> pick(0, std::size(kTokens) - 1);
    for (int i = 0; i < n; ++i) text += kTokens[pick(rng)];
    return text;
}

bool IsErrorText(const std::wstring& text) {
    for (int code = 1; code <= 5; ++code)
        if (text == FormulaErrorText(code)) return true;
    return false;
}

class FormulaFuzz : public FormulaTest {};

TEST_F(FormulaFuzz, TextsEndInValuesOrErrors) {
    CCalcItem* child = list.Item(item);
    list.RenumberOutline();
    item->numbers[3] = 7;
    item->numbers[4] = 0;
    item->texts[7] = L"x";
    item->dates[6] = TIME::MakeTime(2024, 3, 4, 8);
    item->dates[8] = TIME::MakeTime(2024, 3, 8, 16);
    child->numbers[3] = 2;
    std::mt19937 rng(20240515u);
    const int iterations = Iterations();
    for (int i = 0; i < iterations; ++i) {
        const std::wstring text = RandomText(rng);
        CCalcItem* target = (i % 2) ? child : item;
        // As a formula given by a caller.
        double value = 0;
        std::wstring result;
        EvaluateFormula(&list, target, 19, value, result, 3, &text, 0, 0);
        ASSERT_TRUE(std::isfinite(value)) << i;
        if (IsErrorText(result)) {
            ASSERT_EQ(value, 0) << i;
        }
        // As a stored formula, and as fields that read each other.
        list.GetFormulaRef(10) = text;
        list.GetFormulaRef(11) = (i % 3 == 0) ? text : L"[10]+1";
        ASSERT_TRUE(std::isfinite(target->GetFieldValue(10))) << i;
        ASSERT_TRUE(std::isfinite(target->GetFieldValue(11))) << i;
        std::wstring message;
        EvaluateFormulaTree(&list, message);
        ASSERT_TRUE(std::isfinite(target->GetFieldValue(11))) << i;
        // As a condition.
        double conditionValue = 0;
        ParseConditionFormula(&list, target, -1, conditionValue, result, 2, &text);
        ASSERT_TRUE(std::isfinite(conditionValue)) << i;
        ASSERT_TRUE(result.empty() || IsErrorText(result)) << i;
        // Converted both ways.
        std::wstring named = text;
        list.ExpandFormulaRefs(named, 0);
        list.ExpandFormulaRefs(named, 1);
        list.ExpandFormulaRefs(named, 2);
    }
    list.GetFormulaRef(10).clear();
    list.GetFormulaRef(11).clear();
}

}  // namespace
}  // namespace lumora::test

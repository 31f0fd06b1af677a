// Conditions: comparisons joined by AND and OR, left to right.
#include "FormulaFixture.h"

namespace lumora::test {
namespace {

TEST_F(FormulaTest, ConditionTable) {
    item->texts[7] = L"Concrete";
    item->texts[9] = L"A-12";
    struct Row {
        const wchar_t* condition;
        double quantity, flag;
        bool truth;
    } rows[] = {
        {L"[3]>5", 7, 0, true},
        {L"[3]>5", 5, 0, false},
        {L"[3]>=5", 5, 0, true},
        {L"[3]<=4", 5, 0, false},
        {L"[3]<>5", 5, 0, false},
        {L"[3]<>5", 6, 0, true},
        {L"[3]=5 AND [4]=2", 5, 2, true},
        {L"[3]=5 AND [4]=2", 5, 1, false},
        {L"[3]=5 & [4]=2", 5, 2, true},
        {L"[3]=4 OR [4]=2", 5, 2, true},
        {L"[3]=4 | [4]=3", 5, 2, false},
        // No precedence: (a OR b) AND c.
        {L"[3]>1 OR [3]<0 AND [4]=1", 2, 0, false},
        {L"[3]>1 OR [3]<0 AND [4]=1", 2, 1, true},
        {L"[3]>1 | [3]<0 & [4]=1", -1, 1, true},
        {L"[7]=Concrete", 0, 0, true},
        {L"[7]=concrete", 0, 0, false},
        {L"[7]>Brick", 0, 0, true},
        {L"[9]=A-12", 0, 0, true},
        // A text clause does not turn later clauses into text comparisons.
        {L"[7]=Concrete AND [3]>5", 7, 0, true},
        {L"[3]*2=[4]+4", 3, 2, true},
        {L"([3]+1)*2>9", 4, 0, true},
        {L"sqrt([3])>2", 9, 0, true},
        {L"-[3]<0", 2, 0, true},
        {L"[3]", 5, 0, false},
        {L"", 0, 0, true},
        {L"  ", 0, 0, true},
    };
    for (const Row& r : rows) {
        item->numbers[3] = r.quantity;
        item->numbers[4] = r.flag;
        std::wstring text;
        EXPECT_EQ(Condition(r.condition, nullptr, -1, &text), r.truth) << r.condition;
        EXPECT_EQ(text, L"") << r.condition;
    }
}

TEST_F(FormulaTest, ConditionErrorsAreFalseWithTheirText) {
    struct Row {
        const wchar_t* condition;
        const wchar_t* text;
    } rows[] = {
        {L"1/0>0", L"Divide by 0 error!"},
        {L"[3]=5 | [9999]=1", L"Invalid field name!"},
        {L"[Nosuch]=1", L"Invalid field name!"},
        {L"([3]>1", L"Mismatched parentheses error!"},
        {L"[3]=5 and [4]=2", L"Error in formula!"},
        {L"[3]<1<2", L"Error in formula!"},
        // A condition that names its own field gives no text.
        {L"[12]>1", L""},
    };
    for (const Row& r : rows) {
        std::wstring text = L"x";
        EXPECT_FALSE(Condition(r.condition, nullptr, 12, &text)) << r.condition;
        EXPECT_EQ(text, r.text) << r.condition;
    }
    Options().HideErrors = 1;
    std::wstring text;
    EXPECT_FALSE(Condition(L"1/0>0", nullptr, -1, &text));
    EXPECT_EQ(text, L"");
}

TEST_F(FormulaTest, ConditionResultIsTheFirstOperandOfTheLastClause) {
    item->numbers[3] = 4;
    item->numbers[4] = 9;
    double result = 0;
    std::wstring text;
    const std::wstring condition = L"[3]>1 & [4]*2<100";
    EXPECT_TRUE(ParseConditionFormula(&list, item, -1, result, text, 2, &condition));
    EXPECT_EQ(result, 18);
}

TEST_F(FormulaTest, StoredConditionsAreTheFieldsFormula) {
    item->numbers[3] = 8;
    list.GetFormulaRef(11) = L"[3]>5";
    double result = 0;
    std::wstring text;
    EXPECT_TRUE(ParseConditionFormula(&list, item, 11, result, text, 2));
    list.GetFormulaRef(11) = L"[3]>5 & count()";
    EXPECT_FALSE(ParseConditionFormula(&list, item, 11, result, text, 2));
    EXPECT_EQ(text, L"Error in formula!");
    EXPECT_THROW(ParseConditionFormula(&list, item, 500, result, text, 2), CInvalidArgException);
}

TEST_F(FormulaTest, IfConditionsWithErrorsTakeTheElseBranch) {
    item->numbers[3] = 7;
    EXPECT_EQ(Eval(L"if([Nosuch]>5);1;2").value, 2);
    EXPECT_EQ(Eval(L"if(1/0>5);1;2").value, 2);
    // A two-part if is an ordinary formula, and not a well-formed one.
    EXPECT_EQ(Eval(L"if([3]>5);1").text, L"Error in formula!");
    // The branches are formulas of their own, two-argument calls included.
    item->dates[6] = TIME::MakeTime(2024, 3, 4, 8);
    item->dates[8] = TIME::MakeTime(2024, 3, 5, 16);
    EXPECT_EQ(Eval(L"if ([3]>5);dur([6];[8]);0").value, 2 * 28800);
    EXPECT_TRUE(Eval(L"if([3]>5);{Yes};0").isText);
}

}  // namespace
}  // namespace lumora::test

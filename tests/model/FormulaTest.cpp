// The formula evaluator: the language's value rules, its functions, related
// objects, calculated fields and the per-thread switches.
#include <omp.h>

#include <cmath>
#include <vector>

#include "FormulaFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

TEST_F(FormulaTest, WorkedExamplesGiveTheirValuesAndTexts) {
    struct Row {
        const wchar_t* formula;
        double quantity;  // field 3
        double value;
        const wchar_t* text;
    } rows[] = {
        {L"[3]*2", 4, 8, L"8.00"},
        {L"5--3", 0, 2, L"2.00"},
        {L"+5", 0, 5, L"5.00"},
        {L"3k*2", 0, 6000, L"6 000.00"},
        {L"2,5*2", 0, 5, L"5.00"},
        {L"2.5*2", 0, 5, L"5.00"},
        {L"250m", 0, 0.25, L"250m"},
        {L"10/(5-5)", 0, 0, L"Divide by 0 error!"},
        {L"if([3]>5);10;20", 7, 10, L"10"},
        {L"if([3]>5);10;20", 4, 20, L"20"},
        {L"switch([3]);a;b;c", 2, 0, L"b"},
        {L"switch([3]);a;b;c", 0, 0, L""},
        {L"switch([3]);a;b;c", 4, 0, L""},
        {L"{Done}", 0, 0, L"Done"},
        {L"round(-2.5)", 0, -3, L"-3.00"},
        {L"round(2.5)+round(2.4)", 0, 5, L"5.00"},
        {L"SQRT(16)", 0, 4, L"4.00"},
        {L"abc(7)", 0, 7, L"7.00"},
        {L"sqrt(16)+1", 0, 5, L"5.00"},
        {L"5-(0-3)", 0, 8, L"8.00"},
        {L"(2+3)*4", 0, 20, L"20.00"},
        {L"2+3*4", 0, 14, L"14.00"},
        {L"12/4/3", 0, 1, L"1.00"},
        {L"2*-3", 0, -6, L"-6.00"},
        // A leading sign applies to the first term only.
        {L"-[3]+1", 4, -3, L"-3.00"},
        {L"-5", 0, -5, L"-5.00"},
        {L"abc", 0, 0, L"abc"},
    };
    for (const Row& r : rows) {
        item->numbers[3] = r.quantity;
        const Evaluated e = Eval(r.formula);
        EXPECT_DOUBLE_EQ(e.value, r.value) << r.formula;
        EXPECT_EQ(e.text, r.text) << r.formula;
    }
}

TEST_F(FormulaTest, AnswersTrueOnlyForOneSignedNegativeOperand) {
    EXPECT_TRUE(Eval(L"-5").answer);
    EXPECT_TRUE(Eval(L"-(3)").answer);
    EXPECT_FALSE(Eval(L"-5+1").answer);
    EXPECT_FALSE(Eval(L"5").answer);
    item->numbers[3] = 7;
    EXPECT_FALSE(Eval(L"if([3]>5);10;20").answer);
    EXPECT_TRUE(Eval(L"if([3]>5);-10;20").answer);
}

TEST_F(FormulaTest, TextsJoinAndTheResultKindIsReported) {
    item->texts[7] = L"Wall";
    item->texts[9] = L"B-2";
    Evaluated e = Eval(L"[7]+[9]");
    EXPECT_EQ(e.text, L"WallB-2");
    EXPECT_TRUE(e.isText);
    EXPECT_EQ(e.value, 0);
    e = Eval(L"{Done}");
    EXPECT_TRUE(e.isText);
    e = Eval(L"[3]+1");
    EXPECT_FALSE(e.isText);
    // Words that are not numbers are texts; placeholders are substituted.
    project->SummaryTask.ExtraForWrite().Text[0] = L"2031";
    EXPECT_EQ(Eval(L"Year {year}").text, L"Year 2031");
    EXPECT_EQ(Eval(L"{year}").text, L"2031");
}

TEST_F(FormulaTest, DatesMoveByDurationsAndTwoDatesGiveSeconds) {
    const TimeValue monday = TIME::MakeTime(2024, 3, 4, 8, 0, 0);
    item->dates[6] = monday;
    item->dates[8] = TIME::MakeTime(2024, 3, 6, 16, 0, 0);
    Evaluated e = Eval(L"[6]+86400");
    EXPECT_EQ(e.value, monday + 86400);
    EXPECT_TRUE(e.isDate);
    EXPECT_EQ(e.text, L"05.03.2024");
    e = Eval(L"[8]-[6]");
    EXPECT_EQ(e.value, 2 * 86400 + 8 * 3600);
    EXPECT_FALSE(e.isDate);
    EXPECT_EQ(e.text, L"201 600.00");
    // With a cal_ function the duration is working time of the calendar:
    // 8 working hours from Monday 08:00 end on Monday 16:00, from 12:00
    // they run into Tuesday.
    item->dates[6] = TIME::MakeTime(2024, 3, 4, 12, 0, 0);
    e = Eval(L"[6]+cal_hours(8)");
    EXPECT_EQ(e.value, TIME::MakeTime(2024, 3, 5, 12, 0, 0));
    e = Eval(L"[6]-cal_hours(8)");
    EXPECT_EQ(e.value, TIME::MakeTime(2024, 3, 1, 12, 0, 0));
    // A dur function ends the work-time arithmetic again.
    e = Eval(L"[6]+cal_hours(8)+0*dur(1;2)");
    EXPECT_EQ(e.value, TIME::MakeTime(2024, 3, 4, 20, 0, 0));
}

TEST_F(FormulaTest, FunctionTable) {
    const TimeValue wednesday = TIME::MakeTime(2024, 3, 6, 10, 30, 0);
    item->dates[6] = wednesday;
    item->dates[8] = TIME::MakeTime(2024, 3, 8, 16, 0, 0);
    item->numbers[3] = 9;
    struct Row {
        const wchar_t* formula;
        double value;
    } rows[] = {
        {L"sin(30)", std::sin(30 / 57.295780490442965)},
        {L"asin(0.5)", std::asin(0.5) * 57.295780490442965},
        {L"sqr([3])", 81},
        {L"log(1000)+ln(1)", 3},
        {L"floor(2.7)+ceil(2.2)+fabs(0-4)", 9},
        {L"start_of_year(2024)", static_cast<double>(TIME::MakeTime(2024, 1, 1))},
        {L"end_of_year(2024)", static_cast<double>(TIME::MakeTime(2024, 12, 31, 23, 59, 59))},
        {L"end_of_week([6])", static_cast<double>(TIME::MakeTime(2024, 3, 10, 23, 59, 59))},
        {L"start_of_week([6])", static_cast<double>(TIME::MakeTime(2024, 3, 4))},
        {L"end_of_month([6])", static_cast<double>(TIME::MakeTime(2024, 3, 31, 23, 59, 59))},
        {L"start_of_quarter([6])", static_cast<double>(TIME::MakeTime(2024, 1, 1))},
        {L"end_of_day([6])-start_of_day([6])", 86399},
        {L"day_number([6])+month_number([6])*100", 306},
        {L"week_number([6])", 10},
        {L"year([6])", 2024},
        {L"month([6])*100+day([6])", 306},
        {L"hour([6])", 10},
        {L"week([6])", 10},
        {L"to_days(172800)+to_hours(7200)+to_minutes(120)+to_weeks(604800)", 2 + 2 + 2 + 1},
        {L"to_cal_days(57600)", 2},
        {L"to_cal_weeks(288000)", 2},
        {L"weeks(1)+days(1)+hours(1)+minutes(1)", 604800 + 86400 + 3600 + 60},
        {L"cal_days(2)", 57600},
        {L"cal_weeks(1)", 144000},
        {L"dur([6];[8])", 3600 * 5.5 + 2 * 28800},
        {L"dur_in_days([6];[8])", (3600 * 5.5 + 2 * 28800) / 28800},
        {L"dur([6])", 0},
        {L"is_null(0)+is_not_null(5)*10", 11},
        {L"to_number([6])", static_cast<double>(wednesday)},
        {L"to_seconds([System.Now])", static_cast<double>(TIME::MakeTime(2024, 5, 15, 10, 0, 0))},
        {L"seconds([6])", static_cast<double>(wednesday)},
        {L"no_period([3])", 9},
        {L"str(3)", 3},
        {L"sqrt(sqrt(16))", 2},
        {L"sqrt(1/0)", 0},
    };
    for (const Row& r : rows) EXPECT_NEAR(Eval(r.formula).value, r.value, 1e-9) << r.formula;
    // The "no value" mark is a number, not null.
    item->numbers[4] = -9.123e19;
    EXPECT_EQ(Eval(L"is_null([4])").value, 0);
    // Random numbers stay in their range.
    for (int i = 0; i < 50; ++i) {
        const double r = Eval(L"rand(10)").value;
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 10);
    }
}

TEST_F(FormulaTest, ResultsThatAreNotNumbersAreErrors) {
    for (const wchar_t* f : {L"sqrt(0-1)", L"log(0)", L"ln(0-5)", L"asin(2)", L"sqr(sqr(sqr(sqr(sqr(sqr(sqr(sqr(sqr(1000)))))))))",
                             L"day_number(0-5)", L"start_of_year(1500)"})
        EXPECT_EQ(Eval(f).text, L"Error in formula!") << f;
}

TEST_F(FormulaTest, TotalsOverTheCollectionSkipEmptyValues) {
    CCalcItem* b = list.Item();
    CCalcItem* c = list.Item();
    item->numbers[3] = 3;
    b->numbers[3] = 0;
    c->numbers[3] = 5;
    EXPECT_EQ(Eval(L"min([3])").value, 3);
    EXPECT_EQ(Eval(L"max([3])").value, 5);
    EXPECT_EQ(Eval(L"sum([3])").value, 8);
    EXPECT_NEAR(Eval(L"average([3])").value, 8.0 / 3, 1e-12);
    EXPECT_EQ(Eval(L"count(1)").value, 3);
    item->numbers[3] = 0;
    b->numbers[3] = -3;
    c->numbers[3] = 0;
    EXPECT_EQ(Eval(L"max([3])").value, -3);
    EXPECT_EQ(Eval(L"max(7)").value, 0);
}

TEST_F(FormulaTest, SubcountCountsTheLevelBelow) {
    CCalcItem* child1 = list.Item(item);
    CCalcItem* child2 = list.Item(item);
    list.Item(child1);
    list.RenumberOutline();
    ASSERT_TRUE(item->HasChildren());
    EXPECT_EQ(Eval(L"subcount(1)").value, 2);
    EXPECT_EQ(Eval(L"subcount(2)").value, 1);
    EXPECT_EQ(Eval(L"subcount(1)", child2).value, 0);
}

TEST_F(FormulaTest, OutlineReferencesReadParentAndTop) {
    CCalcItem* child = list.Item(item);
    CCalcItem* grandchild = list.Item(child);
    list.RenumberOutline();
    item->numbers[3] = 40;
    child->texts[7] = L"Floor";
    child->texts[9] = L"F2";
    child->numbers[3] = 12;
    // [Master.Name]+[Master.Code] joins the parent's texts.
    EXPECT_EQ(Eval(L"[5007]+[5009]", grandchild).text, L"FloorF2");
    EXPECT_EQ(Eval(L"[5003]*2", grandchild).value, 24);
    EXPECT_EQ(Eval(L"[6003]", grandchild).value, 40);
    EXPECT_EQ(Eval(L"[6003]", item).value, 40);
    EXPECT_EQ(Eval(L"[5003]", item).value, 0);
}

TEST_F(FormulaTest, AssignmentReferencesSumAndFilter) {
    CTask* task = Task();
    task->Name = L"Walls";
    const wchar_t* kinds[] = {L"Concrete", L"Steel", L"Concrete"};
    double concrete = 0;
    for (const wchar_t* kind : kinds) {
        CRes* r = Assignment(task);
        r->SetQumoId(kind);
        if (std::wstring(kind) == L"Concrete") concrete += r->Id;
    }
    ASSERT_GT(concrete, 0);
    project->Tasks.InitFieldDefs();
    project->Assignments.InitFieldDefs();
    // [Res.ID]:[Res.QumoID=Concrete] sums the ids of the Concrete ones.
    Evaluated e = Eval(L"[3001]:[3000=Concrete]", task, 2, &project->Tasks);
    EXPECT_EQ(e.value, concrete);
    e = Eval(L"[3001]:[3000=concrete]", task, 2, &project->Tasks);
    EXPECT_EQ(e.value, 0);
    // An assignment reads its task's field and its own.
    CRes* first = task->GetFirstRes();
    e = Eval(L"[2014]", first, 2, &project->Assignments);
    EXPECT_EQ(e.text, L"Walls");
    EXPECT_EQ(Eval(L"[3001]", first, 2, &project->Assignments).value, first->Id);
    // A reference that the object cannot have names no field.
    EXPECT_EQ(Eval(L"[2014]", task, 2, &project->Tasks).text, L"Invalid field name!");
    EXPECT_EQ(Eval(L"[7001]", item).text, L"Invalid field name!");
}

TEST_F(FormulaTest, ProjectReferencesReadTheProject) {
    project->Code = L"P-7";
    doc.Projects().InitFieldDefs();
    EXPECT_EQ(Eval(L"[1013]").text, L"P-7");
    CCalcList loose;
    loose.InitFieldDefs();
    CCalcItem* orphan = loose.Item();
    EXPECT_EQ(Eval(L"[1013]", orphan, 2, &loose).text, L"Invalid field name!");
}

// A project list that has not been given its field definitions yet (a
// project read on its own) answers its fields' references with a value or an
// error text, never with an exception out of the evaluation.
TEST_F(FormulaTest, ProjectReferencesBeforeTheProjectListKnowsItsFields) {
    for (const wchar_t* text : {L"[1003]", L"[1013]", L"[1088]", L"[1127]", L"[1005]*2", L"sum([1003])"}) {
        Evaluated e;
        EXPECT_NO_THROW(e = Eval(text)) << text;
        EXPECT_TRUE(std::isfinite(e.value)) << text;
        list.GetFormulaRef(12) = text;
        double stored = 0;
        EXPECT_NO_THROW(stored = item->GetFieldValue(12)) << text;
        EXPECT_TRUE(std::isfinite(stored)) << text;
        double conditionValue = 0;
        std::wstring conditionText;
        const std::wstring condition = std::wstring(text) + L">0";
        EXPECT_NO_THROW(ParseConditionFormula(&list, item, -1, conditionValue, conditionText, 2, &condition)) << text;
    }
    list.GetFormulaRef(12).clear();
}

TEST_F(FormulaTest, InvalidReferencesAndMalformedTexts) {
    struct Row {
        const wchar_t* formula;
        const wchar_t* text;
    } rows[] = {
        {L"[Nosuch]+1", L"Invalid field name!"},
        {L"[0]*2", L"Invalid field name!"},
        {L"[999]", L"Invalid field name!"},
        {L"[4500]", L"Invalid field name!"},
        {L"[System.Now]", L"Invalid field name!"},
        {L"(1+2", L"Mismatched parentheses error!"},
        {L")1+2(", L"Mismatched parentheses error!"},
        {L"1+*2", L"Error in formula!"},
        {L"[3][4]", L"Error in formula!"},
        {L"[3", L"Error in formula!"},
        {L"2 (3)", L"Error in formula!"},
        {L"a;b", L"Error in formula!"},
        {L"[19]+1", L"Circular formula!"},
    };
    for (const Row& r : rows) {
        const Evaluated e = Eval(r.formula);
        EXPECT_EQ(e.text, r.text) << r.formula;
        EXPECT_EQ(e.value, 0) << r.formula;
        EXPECT_FALSE(e.answer) << r.formula;
    }
    // Errors show no text while HideErrors is on.
    Options().HideErrors = 1;
    EXPECT_EQ(Eval(L"10/(5-5)").text, L"");
    EXPECT_EQ(Eval(L"[Nosuch]").text, L"");
}

TEST_F(FormulaTest, StoredFormulasAreCheckedForPatterns) {
    EXPECT_EQ(Stored(10, L"(1+2").text, L"Mismatched parentheses error!");
    EXPECT_EQ(Stored(10, L"count()").text, L"Error in formula!");
    EXPECT_EQ(Stored(10, L"[3]+[]").text, L"Error in formula!");
    // The same text given by a caller has no such check.
    EXPECT_EQ(Eval(L"count()").value, 1);
    EXPECT_EQ(Stored(10, L"[10]*2").text, L"Circular formula!");
}

TEST_F(FormulaTest, LimitsOfLengthAndNesting) {
    std::wstring deep(kMaxFormulaDepth, L'(');
    deep += L"1";
    deep += std::wstring(kMaxFormulaDepth, L')');
    EXPECT_EQ(Eval(deep).value, 1);
    EXPECT_EQ(Eval(L"(" + deep + L")").text, L"Error in formula!");
    std::wstring longText = L"1";
    while (longText.size() <= kMaxFormulaLength) longText += L"+1";
    EXPECT_EQ(Eval(longText).text, L"Error in formula!");
    // Just below the limit a long sum is evaluated.
    longText.resize(kMaxFormulaLength - 1);
    if (longText.back() == L'+') longText.pop_back();
    EXPECT_NEAR(Eval(longText).value, static_cast<double>((longText.size() + 1) / 2), 0.5);
}

TEST_F(FormulaTest, SpansLeaveOutObjectsOutsideThem) {
    item->start = TIME::MakeTime(2024, 3, 4, 8);
    item->finish = TIME::MakeTime(2024, 3, 8, 16);
    item->numbers[3] = 40;
    const std::wstring formula = L"[3]";
    auto inSpan = [&](TimeValue from, TimeValue to) {
        double v = -1;
        std::wstring t = L"kept";
        EvaluateFormula(&list, item, 19, v, t, 2, &formula, from, to);
        return std::pair{v, t};
    };
    EXPECT_EQ(inSpan(TIME::MakeTime(2024, 3, 11), TIME::MakeTime(2024, 3, 15)), std::pair(0.0, std::wstring(L"kept")));
    EXPECT_EQ(inSpan(TIME::MakeTime(2024, 2, 1), TIME::MakeTime(2024, 3, 1)).first, 0.0);
    // Inside, a number is its share of the span's working time: two of
    // five days.
    EXPECT_NEAR(inSpan(TIME::MakeTime(2024, 3, 4), TIME::MakeTime(2024, 3, 5, 23, 59, 59)).first, 16, 1e-9);
    EXPECT_EQ(inSpan(0, 0).first, 40);
}

TEST_F(FormulaTest, FieldInterfaceAnswersFormulaFields) {
    item->numbers[3] = 2.5;
    list.GetFormulaRef(12) = L"[3]*3";
    list.SetFieldDecimals(12, 1);
    EXPECT_EQ(item->FieldText(12), L"7.5");
    EXPECT_EQ(item->GetFieldValue(12), 7.5);
    // The text takes at most 16 decimals; the value reads with 6.
    list.GetFormulaRef(13) = L"1/3";
    list.SetFieldDecimals(13, 20);
    EXPECT_EQ(item->FieldText(13), L"0.3333333333333333");
    EXPECT_NEAR(item->GetFieldValue(13), 1.0 / 3, 1e-15);
    // A date formula answers the date value.
    item->dates[6] = TIME::MakeTime(2024, 3, 4);
    list.GetFormulaRef(14) = L"[6]+86400";
    EXPECT_EQ(item->GetDateValue(14), TIME::MakeTime(2024, 3, 5));
    // A formula field read by another formula.
    list.GetFormulaRef(15) = L"[12]+[13]*3";
    EXPECT_NEAR(item->GetFieldValue(15), 8.5, 1e-12);
    ValueGuard off(FormulasOff, true);
    EXPECT_EQ(item->GetFieldValue(12), 0);
}

TEST_F(FormulaTest, CyclesSetUpWithoutTheCheckEndAsCircular) {
    list.GetFormulaRef(10) = L"[11]+1";
    list.GetFormulaRef(11) = L"[10]*2";
    EXPECT_EQ(item->FieldText(10), L"Circular formula!");
    EXPECT_EQ(item->FieldText(11), L"Circular formula!");
    EXPECT_EQ(item->GetFieldValue(11), 0.0);
    // Also while errors are hidden.
    Options().HideErrors = 1;
    EXPECT_EQ(item->FieldText(10), L"Circular formula!");
    Options().HideErrors = 0;
    // A chain deeper than the limit ends with an error instead of the stack.
    CCalcList chain;
    chain.InitFieldDefs();
    CCalcItem* x = chain.Item();
    for (int f = 10; f < 19; ++f) chain.GetFormulaRef(f) = L"[" + std::to_wstring(f + 1) + L"]+1";
    chain.GetFormulaRef(19) = L"[5019]+1";
    CCalcItem* deepest = x;
    for (int i = 0; i < 80; ++i) deepest = chain.Item(deepest);
    chain.RenumberOutline();
    EXPECT_EQ(deepest->FieldText(10), L"Error in formula!");
}

TEST_F(FormulaTest, TotalsThatFeedEachOtherAreCircular) {
    for (int i = 0; i < 300; ++i) list.Item()->numbers[3] = i;
    list.GetFormulaRef(10) = L"max([11])";
    list.GetFormulaRef(11) = L"max([10])+[3]";
    // Both totals read each other through every object: circular, found
    // without reading the objects over and over.
    EXPECT_EQ(item->FieldText(10), L"Circular formula!");
    EXPECT_EQ(list.GetAt(5)->FieldText(11), L"Circular formula!");
    list.GetFormulaRef(11) = L"[3]*2";
    EXPECT_EQ(item->GetFieldValue(10), 598);
}

TEST_F(FormulaTest, EvaluationSwitchesArePerThreadAndGiveBack) {
    EXPECT_FALSE(FormulaTextMode());
    EXPECT_FALSE(IsFormulaEvaluating(&list));
    std::vector<CCalcItem*> items;
    for (int i = 0; i < 2000; ++i) {
        CCalcItem* e = list.Item();
        e->numbers[3] = i;
        e->numbers[4] = i % 7;
        items.push_back(e);
    }
    list.GetFormulaRef(12) = L"[3]*2+[4]-if_unknown(1)";
    std::vector<double> serial(items.size()), parallel(items.size());
    for (size_t i = 0; i < items.size(); ++i) serial[i] = items[i]->GetFieldValue(12);
    std::vector<char> sawEvaluating(items.size(), 0);
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        parallel[static_cast<size_t>(i)] = items[static_cast<size_t>(i)]->GetFieldValue(12);
        // Outside its own evaluation a thread sees the switches off.
        sawEvaluating[static_cast<size_t>(i)] = FormulaTextMode() || IsFormulaEvaluating(&list);
    }
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(std::count(sawEvaluating.begin(), sawEvaluating.end(), 1), 0);
    EXPECT_EQ(serial[10], 10 * 2 + 3 - 1);
    EXPECT_FALSE(FormulaTextMode());
}

TEST_F(FormulaTest, EvaluateTermAndFunctionsRewrite) {
    item->numbers[3] = 4;
    double v = 0;
    std::wstring text;
    bool isDate = false, isText = false;
    EvaluateTerm(item, L"[3]*2", v, text, isDate, isText);
    EXPECT_EQ(v, 8);
    EXPECT_THROW(EvaluateTerm(item, L"1/0", v, text, isDate, isText), CFormulaException);
    std::wstring rewritten = L"sqrt(16)+1-(0-3)";
    bool workTime = true;
    EXPECT_FALSE(EvaluateFormulaFunctions(&list, item, 19, rewritten, workTime));
    EXPECT_EQ(rewritten, L"4.000000+1-_3.000000");
    EXPECT_FALSE(workTime);
    rewritten = L"[3]+cal_hours(1)";
    EvaluateFormulaFunctions(&list, item, 19, rewritten, workTime);
    EXPECT_TRUE(workTime);
    EXPECT_EQ(rewritten, L"[3]+3600.000000");
}

}  // namespace
}  // namespace lumora::test

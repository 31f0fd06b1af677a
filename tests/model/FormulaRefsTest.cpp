// Formula references: names to numbers and back, and the check of a
// collection's formulas.
#include "FormulaFixture.h"
#include "platform/Exceptions.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

std::wstring Expanded(CBaseArray& list, std::wstring text, int direction) {
    list.ExpandFormulaRefs(text, direction);
    return text;
}

TEST_F(FormulaTest, ReferencesRoundTripInTwoLanguages) {
    EXPECT_EQ(Expanded(list, L"[Duration]*2", 1), L"[20]*2");
    EXPECT_EQ(Expanded(list, L"[20]*2", 0), L"[Duration]*2");
    // The caption changes with the language; the stored form stays.
    SetResString(kCaptionOfField20, L"Kesto");
    list.GetCaptionRef(20).clear();
    EXPECT_EQ(Expanded(list, L"[20]*2", 0), L"[Kesto]*2");
    EXPECT_EQ(Expanded(list, L"[Kesto]*2", 1), L"[20]*2");
    EXPECT_EQ(Expanded(list, L"[Duration]*2", 1), L"[Duration]*2");
    // The code names are the same in every language.
    EXPECT_EQ(Expanded(list, L"[Duration]+[CodeQuantity]", 2), L"[20]+[3]");
    // A user's own name wins over the caption.
    list.RenameField(3, L"Amount");
    EXPECT_EQ(Expanded(list, L"[Amount]*[3]", 1), L"[3]*[3]");
    EXPECT_EQ(Expanded(list, L"[3]", 0), L"[Amount]");
}

TEST_F(FormulaTest, ReferencesOfRelatedObjects) {
    project->Assignments.InitFieldDefs();
    project->Assignments.RenameField(5, L"Cost");
    project->Assignments.RenameField(4, L"Type");
    project->Tasks.InitFieldDefs();
    project->Tasks.RenameField(14, L"Title");
    doc.Projects().InitFieldDefs();
    doc.Projects().RenameField(13, L"Job");
    struct Row {
        const wchar_t* display;
        const wchar_t* numbered;
    } rows[] = {
        {L"[Res.Cost]:[Res.Type=Concrete]", L"[3005]:[3004=Concrete]"},
        {L"[Task.Title]", L"[2014]"},
        {L"[Proj.Job]&x", L"[1013]&x"},
        {L"[Master.Quantity]+[Top.Quantity]+[Quantity]", L"[5003]+[6003]+[3]"},
        {L"[Nosuch]+1", L"[Nosuch]+1"},
        {L"[Res.Nosuch]", L"[Res.Nosuch]"},
        {L"x[Quantity", L"x[Quantity"},
        {L"no references", L"no references"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Expanded(list, r.display, 1), r.numbered) << r.display;
        EXPECT_EQ(Expanded(list, r.numbered, 0), r.display) << r.numbered;
    }
    // Unknown numbers stay numbered.
    EXPECT_EQ(Expanded(list, L"[4005]+[3]+[0999]", 0), L"[4005]+[Quantity]+[0999]");
    // The lower field number takes a name that two fields share.
    list.RenameField(11, L"Twin");
    list.UserFieldNames[12] = L"Twin";
    EXPECT_EQ(Expanded(list, L"[Twin]", 1), L"[11]");
    // Without a project only the object's own fields convert.
    CCalcList loose;
    loose.InitFieldDefs();
    EXPECT_EQ(Expanded(loose, L"[Res.Cost]+[Master.Name]", 1), L"[Res.Cost]+[5007]");
}

TEST_F(FormulaTest, ExtractReferenceText) {
    std::wstring ref;
    EXPECT_TRUE(ExtractReferenceText(L"[3005]:[3004=Concrete]", ref));
    EXPECT_EQ(ref, L"3005");
    EXPECT_TRUE(ExtractReferenceText(L"x+[12", ref));
    EXPECT_EQ(ref, L"12");
    EXPECT_TRUE(ExtractReferenceText(L"[[7]]", ref));
    EXPECT_EQ(ref, L"7");
    EXPECT_FALSE(ExtractReferenceText(L"[]", ref));
    EXPECT_FALSE(ExtractReferenceText(L"none", ref));
}

TEST_F(FormulaTest, CheckMarksCyclesAndReportsMalformedFormulas) {
    std::wstring message;
    list.GetFormulaRef(10) = L"[11]+1";
    list.GetFormulaRef(11) = L"[10]*2";
    list.GetFormulaRef(12) = L"[10]+[3]";
    list.GetFormulaRef(13) = L"[System.Now]";
    EXPECT_TRUE(EvaluateFormulaTree(&list, message));
    EXPECT_EQ(message, L"");
    EXPECT_TRUE(list.FormulaMarks[10]);
    EXPECT_TRUE(list.FormulaMarks[11]);
    EXPECT_FALSE(list.FormulaMarks[12]);
    EXPECT_FALSE(list.FormulaMarks[13]);
    EXPECT_EQ(item->FieldText(10), L"Circular formula!");
    EXPECT_EQ(item->FieldText(11), L"Circular formula!");
    // Field 12 reads the circular field as 0.
    item->numbers[3] = 5;
    EXPECT_EQ(item->GetFieldValue(12), 5);
    // Breaking the cycle clears the marks at the next check.
    list.GetFormulaRef(11) = L"[3]*2";
    EXPECT_TRUE(EvaluateFormulaTree(&list, message));
    EXPECT_FALSE(list.FormulaMarks[10]);
    EXPECT_EQ(item->GetFieldValue(10), 11);

    struct Row {
        const wchar_t* formula;
        const wchar_t* message;
    } rows[] = {
        {L"[14]*2", L"Calc14:Circular formula!"},
        {L"()+1", L"Calc14:Error in formula!"},
        {L"[3]+(1", L"Calc14:Mismatched parentheses error!"},
        {L"[Nosuch]+1", L"Calc14:Invalid field name!"},
        {L"[0]+1", L"Calc14:Invalid field name!"},
        {L"[3]++*2", L"Calc14:Error in formula!"},
    };
    for (const Row& r : rows) {
        list.GetFormulaRef(14) = r.formula;
        EXPECT_FALSE(EvaluateFormulaTree(&list, message)) << r.formula;
        EXPECT_EQ(message, r.message) << r.formula;
    }
    Options().HideErrors = 1;
    EXPECT_FALSE(EvaluateFormulaTree(&list, message));
    EXPECT_EQ(message, L"");
}

TEST_F(FormulaTest, CheckVisitsEachFieldOnce) {
    // A cycle that does not pass through the first field, and a wide
    // diagram of shared fields: both finish at once.
    list.GetFormulaRef(10) = L"[11]";
    list.GetFormulaRef(11) = L"[12]";
    list.GetFormulaRef(12) = L"[11]+1";
    std::wstring message;
    EXPECT_TRUE(EvaluateFormulaTree(&list, message));
    EXPECT_FALSE(list.FormulaMarks[10]);
    EXPECT_TRUE(list.FormulaMarks[11]);
    EXPECT_TRUE(list.FormulaMarks[12]);
    EXPECT_TRUE(CheckFormulaCycle(&list, 10, 10));

    CCalcList wide;
    wide.FieldCount = 600;
    wide.InitFieldDefs(600);
    for (int f = 10; f < 590; ++f)
        wide.GetFormulaRef(f) = L"[" + std::to_wstring(f + 1) + L"]+[" + std::to_wstring(f + 2) + L"]";
    EXPECT_TRUE(EvaluateFormulaTree(&wide, message)) << message;
    EXPECT_FALSE(CheckFormulaCycle(&wide, 10, 10));
    EXPECT_THROW(CheckFormulaCycle(&list, 0, 500), CInvalidArgException);
}

}  // namespace
}  // namespace lumora::test

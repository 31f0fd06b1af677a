// Rows of a sheet being imported: cells as texts over the field interface.
#include <gtest/gtest.h>

#include "model/core/Globals.h"
#include "model/schedule/fields/Import.h"
#include "model/options/VexoData.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"

namespace lumora::test {
namespace {

std::vector<CFieldDef> Columns(int n) {
    std::vector<CFieldDef> defs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        defs[static_cast<size_t>(i)].Caption = L"Column " + std::to_wstring(i);
        defs[static_cast<size_t>(i)].Decimals = 1;
    }
    return defs;
}

class ImportRows : public ::testing::Test {
protected:
    void SetUp() override {
        // Errors are shown, whatever an earlier test left in the options.
        hideErrors = Options().HideErrors;
        Options().HideErrors = false;
    }
    void TearDown() override {
        Options().HideErrors = hideErrors;
    }
    bool hideErrors = true;
};

TEST_F(ImportRows, CellsAreTexts) {
    CImportArray list;
    list.SetFieldDefs(Columns(5));
    EXPECT_EQ(list.GetFieldCount(), 5);
    EXPECT_EQ(list.GetTypeName(), L"DB");
    std::unique_ptr<CImport> row(static_cast<CImport*>(list.NewElement()));
    ASSERT_EQ(row->Cells.size(), 6u);
    for (int i = 0; i <= 5; ++i) {
        std::wstring t = L"cell " + std::to_wstring(i);
        EXPECT_TRUE(row->SetFieldText(i, t));
        EXPECT_EQ(row->FieldText(i), t);
    }
    std::wstring t = L"x";
    EXPECT_THROW(row->SetFieldText(6, t), CInvalidArgException);
    EXPECT_THROW(row->FieldText(-1), CInvalidArgException);
    EXPECT_THROW(row->FieldValue(6), CInvalidArgException);
    CFieldDef def;
    EXPECT_THROW(list.GetFieldDef(5, &def), CInvalidArgException);
    list.GetFieldDef(4, &def);
    EXPECT_EQ(def.Caption, L"Column 4");
    std::vector<DefaultColumn> columns;
    list.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[4].field, 4);
    EXPECT_EQ(columns[4].width, 40);
    EXPECT_TRUE(CImport(0).Cells.empty());
}

TEST_F(ImportRows, NumbersReadWithTheOptionsDecimalMark) {
    CImportArray list;
    list.SetFieldDefs(Columns(2));
    CImport row(3);
    row.pArray = &list;
    std::wstring cell = L" 12,5 ";
    row.SetFieldText(0, cell);
    EXPECT_EQ(row.FieldText(0), L"12,5");
    {
        ValueGuard<std::wstring> comma(DecimalSeparator, L",");
        EXPECT_DOUBLE_EQ(row.FieldValue(0), 12.5);
    }
    {
        ValueGuard<std::wstring> point(DecimalSeparator, L".");
        EXPECT_DOUBLE_EQ(row.FieldValue(0), 12);
    }
    struct Case {
        const wchar_t* text;
        wchar_t mark;
        double value;
    } cases[] = {
        {L"", L'.', 0},          {L"abc", L'.', 0},        {L"-3.25kg", L'.', -3.25}, {L"\t+7", L',', 7},
        {L".5", L'.', 0.5},      {L"1e3", L'.', 1000},     {L"2e", L'.', 2},          {L"1.5.6", L'.', 1.5},
        {L"1 000", L'.', 1},     {L"-", L'.', 0},          {L",", L',', 0},           {L"1e999", L'.', 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text, c.mark), c.value) << c.text;
}

TEST_F(ImportRows, ValuesAndDatesAreWrittenAsText) {
    CImportArray list;
    list.SetFieldDefs(Columns(2));
    CImport row(3);
    row.pArray = &list;
    row.SetDateValue(1, TIME::MakeTime(2024, 3, 5, 14, 30));
    EXPECT_EQ(row.Cells[1], L"05.03.24");
    ValueGuard<std::wstring> comma(DecimalSeparator, L",");
    row.SetFieldValue(2, 2.5);
    EXPECT_DOUBLE_EQ(row.FieldValue(2), 2.5);
}

TEST_F(ImportRows, AFormulaOfAColumnIsEvaluatedForTheRow) {
    CImportArray list;
    list.SetFieldDefs(Columns(12));
    ValueGuard<std::wstring> point(DecimalSeparator, L".");
    CImport* row = static_cast<CImport*>(list.NewElement());
    list.Add(row);
    EXPECT_EQ(list.GetSize(), 1);
    std::wstring a = L"4", b = L"2.5";
    row->SetFieldText(9, a);
    row->SetFieldText(10, b);
    list.GetFormulaRef(11) = L"[9]*[10]";
    EXPECT_EQ(row->FieldText(11), L"10.0");
    EXPECT_DOUBLE_EQ(row->FieldValue(11), 10);
    list.GetFormulaRef(2) = L"[9]*[10]";
    // While a formula is edited the editors show the formula, its
    // references as field names; the field itself gives the result.
    std::wstring formula = list.GetFormulaRef(2);
    list.ExpandFormulaRefs(formula, 0);
    EXPECT_NE(formula.find(L'*'), std::wstring::npos);
    EXPECT_NE(formula.find(L"Column 9"), std::wstring::npos);
    std::wstring text;
    EXPECT_EQ(row->GetFieldText(2, text), 1);
    EXPECT_EQ(text, row->FieldText(11));
    list.GetFormulaRef(2) = L"[0]/0";
    EXPECT_EQ(row->GetFieldText(2, text), 0);
}

}  // namespace
}  // namespace lumora::test

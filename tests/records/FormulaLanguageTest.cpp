// The records' calculated fields and form controls reach the formula
// language only through their own face of it (FormulaLanguage.h): this
// program links the records alone, so a call past the face into the room of
// the evaluator would not link. A scripted language shows what the records
// hand it and how they use its answers; without one a formula reads as
// nothing and a form control's formula setting is kept as typed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FormControl.h"
#include "model/records/FormulaLanguage.h"
#include "platform/Messages.h"

namespace lumora::test {
namespace {

class CItem : public CBaseHier {
public:
    int GetTypeCode(std::wstring* name) override {
        if (name) *name = L"Item";
        return 90;
    }
};

class CItems : public CHierArray {
public:
    CItems() : CHierArray(12) {}
    int GetTypeCode() override { return 90; }
    CBaseData* NewElement() override {
        auto* e = new CItem;
        e->pArray = this;
        return e;
    }
};

// Answers every formula with 2.5 and the text "answer/<decimals>", turns
// "Name" into "[3]" and back, and rejects a formula that holds "bad".
class CScriptedLanguage final : public IFormulaLanguage {
public:
    struct Call {
        int field;
        int decimals;
        bool noNumberText;
    };
    bool Evaluate(CBaseArray*, CBaseData*, int field, double& result, std::wstring& resultText, int decimals,
                  const std::wstring*, TimeValue, TimeValue, bool*, bool noNumberText, bool*) const override {
        calls.push_back({field, decimals, noNumberText});
        result = 2.5;
        resultText = L"answer/" + std::to_wstring(decimals);
        return false;
    }
    bool CheckFormulas(CBaseArray& collection, std::wstring& message) const override {
        for (const std::wstring& f : collection.Formulas)
            if (f.find(L"bad") != std::wstring::npos) {
                message = L"rejected";
                return false;
            }
        return true;
    }
    void ExpandRefs(CBaseArray&, std::wstring& text, int direction) const override {
        const std::wstring from = direction == 0 ? L"[3]" : L"Name";
        const std::wstring to = direction == 0 ? L"Name" : L"[3]";
        for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    mutable std::vector<Call> calls;
};

// Hands a language down for the test's lifetime (null: none).
class LanguageScope {
public:
    explicit LanguageScope(const IFormulaLanguage* language) : m_old(RecordFormulas()) { SetRecordFormulas(language); }
    ~LanguageScope() { SetRecordFormulas(m_old); }

private:
    const IFormulaLanguage* m_old;
};

class RecordsFormulas : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageHost(&host);
        items.InitFieldDefs();
        item = items.NewElement();
        items.Add(item);
        items.GetFormulaRef(7) = L"[3]*2";
        items.SetFieldDecimals(7, 3);
        control.ControlKind = CVexoFormControl::FieldControl;
        control.BoundCollection = &items;
    }
    void TearDown() override { SetMessageHost(nullptr); }
    bool WriteFormula(const std::wstring& text) {
        std::wstring t = text;
        return control.SetFieldText(kFormulaSetting, t);
    }
    std::wstring ReadFormula() {
        std::wstring t;
        control.GetFieldText(kFormulaSetting, t);
        return t;
    }

    static constexpr int kFormulaSetting = 17;
    ScriptedMessageHost host;
    CItems items;
    CBaseData* item = nullptr;
    CVexoFormControl control{0, 7};
};

TEST_F(RecordsFormulas, ACalculatedFieldAnswersWhatTheLanguageEvaluates) {
    CScriptedLanguage language;
    LanguageScope scope(&language);
    std::wstring text;
    ASSERT_TRUE(item->GetFormulaText(7, text));
    EXPECT_EQ(text, L"answer/3");  // with the field's decimals
    double value = 0;
    ASSERT_TRUE(item->GetFormulaValue(7, value));
    EXPECT_EQ(value, 2.5);
    TimeValue date = 0;
    ASSERT_TRUE(item->GetFormulaDate(7, date));
    EXPECT_EQ(date, 2);
    ASSERT_EQ(language.calls.size(), 3u);
    EXPECT_FALSE(language.calls[0].noNumberText);
    EXPECT_TRUE(language.calls[1].noNumberText);
    for (const CScriptedLanguage::Call& c : language.calls) EXPECT_EQ(c.field, 7);
    // A field without a formula is not the language's.
    EXPECT_FALSE(item->GetFormulaText(6, text));
    EXPECT_EQ(language.calls.size(), 3u);
}

TEST_F(RecordsFormulas, AFormControlsFormulaGoesThroughTheLanguagesNamesAndCheck) {
    CScriptedLanguage language;
    LanguageScope scope(&language);
    EXPECT_EQ(ReadFormula(), L"Name*2");
    EXPECT_TRUE(WriteFormula(L"Name+1"));
    EXPECT_EQ(items.GetFormulaRef(7), L"[3]+1");
    EXPECT_TRUE(host.shown.empty());
    // A formula the check rejects goes and the old one stays, the error told.
    EXPECT_FALSE(WriteFormula(L"bad(Name)"));
    EXPECT_EQ(items.GetFormulaRef(7), L"[3]+1");
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, L"rejected");
}

TEST_F(RecordsFormulas, WithoutALanguageAFormulaReadsAsNothingAndIsKeptAsTyped) {
    LanguageScope scope(nullptr);
    std::wstring text = L"old";
    ASSERT_TRUE(item->GetFormulaText(7, text));
    EXPECT_EQ(text, L"");
    double value = 9;
    ASSERT_TRUE(item->GetFormulaValue(7, value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(ReadFormula(), L"[3]*2");
    EXPECT_TRUE(WriteFormula(L"Name+bad"));
    EXPECT_EQ(items.GetFormulaRef(7), L"Name+bad");
    EXPECT_TRUE(host.shown.empty());
}

}  // namespace
}  // namespace lumora::test

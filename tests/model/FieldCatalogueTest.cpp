#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/core/Globals.h"
#include "platform/Resources.h"

using namespace lumora;
using namespace lumora::test;

using FieldCatalogueTest = ModelTest;

TEST_F(FieldCatalogueTest, BaseFieldDefinitions) {
    struct Row {
        int field;
        const wchar_t* code;
        int captionId;
        CFieldDefBits flags;
        int group;
        int length;
        const wchar_t* xml;
    } rows[] = {
        {0, L"QumoID", -1, 0x10000012, 0, 32, L""},
        {1, L"ID", 57671, 0x14000206, 0, 255, L"UID"},
        {2, L"RN", 537, 0x04000006, 0, 255, L"ID"},
        {3, L"CalendarUID", 729, 0x10000413, 0, 32, L"CalendarUID"},
        {4, L"ProjName", 904, 0x00000012, 0, 255, L""},
        {5, L"Dur_Unit", 32, 0x50000413, 4, 32, L""},
        {6, L"Created", 33, 0x1020020A, 0, 255, L"CreateDate"},
        {7, L"Changed", 34, 0x1020020A, 0, 255, L""},
        {8, L"BG_Style", 35, 0x10040503, 2, 80, L""},
    };
    for (const auto& r : rows) {
        CFieldDef def;
        items.GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CodeName, r.code) << r.field;
        EXPECT_EQ(def.CaptionId, r.captionId) << r.field;
        EXPECT_EQ(def.Flags, r.flags) << r.field;
        EXPECT_EQ(def.Group, r.group) << r.field;
        EXPECT_EQ(def.TextLength, r.length) << r.field;
        EXPECT_EQ(def.ProjectXmlName, r.xml) << r.field;
    }
    CFieldDef def;
    items.GetFieldDef(0, &def);
    EXPECT_EQ(def.GetCaption(), L"Qumo ID");
    items.GetFieldDef(5, &def);
    EXPECT_EQ(def.GetCaption(), LoadResString(32));
    // The catalogue lists copy what the definitions say.
    EXPECT_EQ(items.CodeNames[5], L"Dur_Unit");
    EXPECT_EQ(items.FieldFlags[5], 0x50000413u);
    EXPECT_EQ(items.FieldSwitches[5], 0);
    EXPECT_EQ(items.Captions[9], L"Name");
    // Unknown numbers get a reset definition with the shown bit.
    items.GetFieldDef(500, &def);
    EXPECT_EQ(def.Flags, FieldBit::Shown);
    EXPECT_EQ(def.CodeName, L"");
}

TEST_F(FieldCatalogueTest, WriteProtectedDocumentHasNoEditableField) {
    CFieldDef def;
    items.GetFieldDef(9, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Editable);
    doc.PasswordFlags = 0x2000;
    for (int f : {0, 3, 9, 10}) {
        items.GetFieldDef(f, &def);
        EXPECT_FALSE(def.Flags & FieldBit::Editable) << f;
    }
    doc.PasswordGiven = true;
    items.GetFieldDef(9, &def);
    EXPECT_TRUE(def.Flags & FieldBit::Editable);
    items.GetFieldDef(1, &def);
    EXPECT_FALSE(def.Flags & FieldBit::Editable);  // the id field is never editable
}

TEST_F(FieldCatalogueTest, FlagLookUpAcrossTheProjectList) {
    doc.Projects().FieldCount = 20;
    doc.Projects().InitFieldDefs();
    doc.Projects().FieldFlags[5] = 0xABC;
    EXPECT_EQ(*items.GetFieldBits(1005), 0xABCu);
    EXPECT_EQ(items.GetFieldBits(2000), &items.FieldFlags[0]);
    EXPECT_EQ(items.GetFieldBits(-3), &items.FieldFlags[0]);
    // A source field lends its flags.
    ASSERT_EQ(items.SetMasterFieldOption(4, 10), 10);
    EXPECT_EQ(items.GetFieldBits(4), &items.FieldFlags[10]);
    CTestArray empty;
    EXPECT_THROW(empty.GetFieldBits(3), CInvalidArgException);
}

TEST_F(FieldCatalogueTest, FormulaFieldsAreReadOnlyNumbers) {
    items.FieldFlags[9] = 0x811;
    EXPECT_TRUE(items.IsFieldEditable(9));
    items.GetFormulaRef(9) = L"[10]*2";
    EXPECT_FALSE(items.IsFieldEditable(9));
    CFieldDefBits bits = *items.GetFieldBits(9);
    EXPECT_FALSE(bits & FieldBit::Editable);
    EXPECT_TRUE(bits & FieldBit::Number);
    EXPECT_FALSE(bits & FieldBit::YesNo);
    items.LockedFields.push_back(10);
    EXPECT_FALSE(items.IsFieldEditable(10));
    CTestItem* a = items.AddItem();
    EXPECT_FALSE(a->IsFieldEditable(10));
    CBaseData loose;
    EXPECT_TRUE(loose.IsFieldEditable(10));
}

TEST_F(FieldCatalogueTest, UserFieldNames) {
    const std::wstring calendar = items.Captions[3];
    items.MakeUniqueName(7, calendar);
    EXPECT_EQ(items.UserFieldNames[7], calendar + L" (1)");
    items.MakeUniqueName(7, L"9 lives");
    EXPECT_EQ(items.UserFieldNames[7], calendar + L" (1)");
    items.MakeUniqueName(7, items.Captions[7]);
    EXPECT_EQ(items.UserFieldNames[7], calendar + L" (1)");
    doc.SettingsChanged = false;
    items.MakeUniqueName(7, L"Stamp");
    EXPECT_EQ(items.FieldName(7), L"Stamp");
    EXPECT_TRUE(doc.SettingsChanged);
    EXPECT_EQ(items.FindFieldByName(L"STAMP"), 7);
    items.MakeUniqueName(7, L"");
    EXPECT_EQ(items.UserFieldNames[7], L"");
    EXPECT_EQ(items.FieldName(7), items.Captions[7]);
    EXPECT_FALSE(items.RenameField(99, L"x"));
    EXPECT_EQ(items.FindField(L"dur_unit", 1), 5);
    EXPECT_EQ(items.FindField(L"createdate", 2), 6);
    EXPECT_EQ(items.FindField(L"nothing", 0), -1);
}

TEST_F(FieldCatalogueTest, SourceFieldsMayNotLoop) {
    ASSERT_EQ(items.SetMasterFieldOption(9, 4), 4);
    EXPECT_EQ(items.SetMasterFieldOption(4, 9), -1);
    EXPECT_EQ(items.GetOrderIndex(4), -1);
    EXPECT_EQ(items.SetMasterFieldOption(4, -1), -1);
    EXPECT_EQ(items.SetMasterFieldOption(9, 9), -1);
    EXPECT_EQ(items.GetOrderIndex(9), 4);
    // A chained collection shares its master's settings.
    CTestArray chained;
    chained.Master = &items;
    chained.InitFieldDefs();
    EXPECT_EQ(chained.GetOrderIndex(9), -1);  // the rebuild reset the root's source
    chained.SetMasterFieldOption(10, 3);
    EXPECT_EQ(items.GetOrderIndex(10), 3);
    chained.SetMasterFieldSetting(10, -7);
    EXPECT_EQ(items.GetMasterFieldSetting(10), -1);
    chained.SetMasterFieldCaption(10, L"month=now");
    std::wstring t;
    items.GetMasterFieldCaption(10, t);
    EXPECT_EQ(t, L"month=now");
}

TEST_F(FieldCatalogueTest, DecimalsAndTheOverride) {
    EXPECT_EQ(items.SetFieldDecimals(10, -3), 0);
    items.SetFieldDecimals(10, 3);
    EXPECT_EQ(items.GetFieldDecimals(10), 3);
    EXPECT_EQ(items.GetFieldDecimals(99), 0);
    ValueGuard<int> g(DecimalsOverride, 6);
    EXPECT_EQ(items.GetFieldDecimals(10), 6);
}

TEST_F(FieldCatalogueTest, RebuildKeepsUserSettings) {
    items.MakeUniqueName(9, L"Title");
    items.GetFormulaRef(10) = L"[1]";
    items.GetDescriptionRef(10) = L"tip";
    items.SetFieldDecimals(10, 4);
    items.InitFieldDefs();
    EXPECT_EQ(items.UserFieldNames[9], L"Title");
    EXPECT_EQ(items.Formulas[10], L"[1]");
    EXPECT_EQ(items.Descriptions[10], L"tip");
    EXPECT_EQ(items.Decimals[10], 0);
    CTestArray copy;
    copy.InitFieldDefs();
    copy.CopyFieldSettings(items);
    EXPECT_EQ(copy.UserFieldNames[9], L"Title");
    EXPECT_EQ(copy.Formulas[10], L"[1]");
    CTestArray small(17, 5);
    small.InitFieldDefs();
    EXPECT_THROW(items.CopyFieldSettings(small), CInvalidArgException);
    EXPECT_NO_THROW(small.CopyFieldSettings(items));
    EXPECT_THROW(items.GetCaptionRef(11), CInvalidArgException);
}

TEST_F(FieldCatalogueTest, ValueListsKeepDistinctTexts) {
    items.AddToValueList(0, L"ignored before the lists exist");
    EXPECT_EQ(items.ValueListCount, -1);
    items.InitValueLists();
    items.AddToValueList(3, L"Concrete");
    items.AddToValueList(3, L"CONCRETE");
    items.AddToValueList(3, L"");
    items.AddToValueList(30, L"out of range");
    EXPECT_EQ(*items.GetValueList(3), std::vector<std::wstring>{L"Concrete"});
    items.CopyValueLists({{L"a"}, {L"b", L"c"}}, 2);
    EXPECT_EQ(items.GetValueList(1)->size(), 2u);
    // The lists as copied and as emptied are what later texts are checked
    // against.
    items.AddToValueList(1, L"C");
    items.AddToValueList(1, L"d");
    EXPECT_EQ(*items.GetValueList(1), (std::vector<std::wstring>{L"b", L"c", L"d"}));
    items.ClearValueLists();
    EXPECT_TRUE(items.GetValueList(1)->empty());
    items.AddToValueList(1, L"c");
    items.GetValueList(1)->push_back(L"e");  // edited from outside
    items.AddToValueList(1, L"E");
    items.AddToValueList(1, L"C");
    EXPECT_EQ(*items.GetValueList(1), (std::vector<std::wstring>{L"c", L"e"}));
    // Many distinct texts, each kept once.
    for (int i = 0; i < 20000; ++i) items.AddToValueList(5, L"T" + std::to_wstring(i % 10000));
    EXPECT_EQ(items.GetValueList(5)->size(), 10000u);
}

TEST_F(FieldCatalogueTest, OrderedCatalogueHonoursPositions) {
    class Positioned : public CTestArray {
    public:
        void GetFieldDef(int field, CFieldDef* def) override {
            CTestArray::GetFieldDef(field, def);
            def->Position = field == 10 ? 1 : 0;
        }
    } list;
    list.BuildOrderedDefs(true);
    ASSERT_EQ(list.OrderedDefs.size(), 11u);
    EXPECT_EQ(list.OrderedDefs[1]->CodeName, L"Amount");
    EXPECT_EQ(list.OrderedDefs[2]->CodeName, L"ID");
    list.BuildOrderedDefs(false);
    EXPECT_EQ(list.OrderedDefs.size(), 11u);
}

TEST_F(FieldCatalogueTest, GroupCaptions) {
    std::wstring t = L"x";
    EXPECT_EQ(items.GetGroupCount(), 23);
    items.GetGroupCaption(4, t);
    EXPECT_EQ(t, LoadResString(702));
    items.GetGroupCaption(23, t);
    EXPECT_EQ(t, LoadResString(702));
}

// The task catalogue keeps the costs in group 8 and the incomes in group 9
// (plan costs 57, plan incomes 71); the field choosers' submenus and the
// presets read those groups' captions.
TEST_F(FieldCatalogueTest, TheCostAndIncomeGroupsAreCaptionedSo) {
    std::wstring t;
    items.GetGroupCaption(8, t);
    EXPECT_EQ(t, L"Costs");
    items.GetGroupCaption(9, t);
    EXPECT_EQ(t, L"Incomes");
}

// The target fields sit in group 5 and the actuals in group 6: the
// properties pane heads them so, not "Texts" and "Numbers".
TEST_F(FieldCatalogueTest, TheTargetAndActualGroupsAreCaptionedSo) {
    std::wstring t;
    items.GetGroupCaption(5, t);
    EXPECT_EQ(t, L"Targets");
    items.GetGroupCaption(6, t);
    EXPECT_EQ(t, L"Actuals");
}

TEST(FieldDefRecord, CopyCarriesWhatTheRecordDefines) {
    CFieldDef a;
    a.Flags = 0x123456789ULL;
    a.Caption = L"Cap";
    a.CodeName = L"Code";
    a.Group = 7;
    a.TextLength = 40;
    a.RelatedField = 12;
    a.Description = L"not copied";
    a.ModelExchangeName = L"not copied";
    a.SetProperty(L"Unit", L"m");
    CVexoCondFormat rule;
    rule.Condition = L"x";
    a.CondFormats.push_back(rule);
    CFieldDef b(a);
    EXPECT_EQ(b.Flags, a.Flags);
    EXPECT_EQ(b.Caption, L"Cap");
    EXPECT_EQ(b.CodeName, L"Code");
    EXPECT_EQ(b.Group, 7);
    EXPECT_EQ(b.RelatedField, 12);
    EXPECT_EQ(b.Description, L"");
    EXPECT_EQ(b.ModelExchangeName, L"");
    EXPECT_EQ(b.Properties.size(), 1u);
    EXPECT_EQ(b.CondFormats.size(), 1u);
    b.Reset();
    EXPECT_EQ(b.Flags, 2u);
    EXPECT_EQ(b.CodeName, L"");
    EXPECT_EQ(b.TextLength, 40);
}

TEST(FieldDefRecord, ConditionalFormatText) {
    CVexoCondFormat r;
    r.Condition = L"Late";
    struct Case {
        int mode;
        const wchar_t* text;
        bool want;
    } cases[] = {{0, L"LATE", true}, {0, L"later", false}, {1, L"ok", true}, {2, L"latest", true},
                 {2, L"a late", false}, {3, L"very late", true}, {4, L"late", false}};
    for (const auto& c : cases) {
        r.Mode = c.mode;
        EXPECT_EQ(MatchFormatText(r, c.text), c.want) << c.mode << " " << c.text;
    }
}

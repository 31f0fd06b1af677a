// A form control's settings as the properties pane reads and writes them:
// its place and size, and the bound field's name, decimals, switch and
// formula, a rejected formula rolled back with its error told.
#include "FormulaFixture.h"
#include "model/records/FormControl.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Resources.h"
#include "model/records/FieldDef.h"

#include <algorithm>

namespace lumora::test {
namespace {

class FormControlSettings : public FormulaTest {
protected:
    void SetUp() override {
        FormulaTest::SetUp();
        SetMessageHost(&host);
        control.ControlKind = CVexoFormControl::FieldControl;
        control.Field = 10;
        control.BoundCollection = &list;
    }
    void TearDown() override {
        SetMessageHost(nullptr);
        FormulaTest::TearDown();
    }
    std::wstring Read(int setting) {
        std::wstring t;
        control.GetFieldText(setting, t);
        return t;
    }
    bool Write(int setting, const std::wstring& text) {
        std::wstring t = text;
        return control.SetFieldText(setting, t);
    }
    ScriptedMessageHost host;
    CVexoFormControl control{0, 10};
};

TEST_F(FormControlSettings, PlaceSizeAndTheBoundFieldsSettings) {
    EXPECT_EQ(control.GetFieldCount(), 24);
    CFieldDef def;
    control.GetFieldDef(11, &def);
    EXPECT_EQ(def.Caption, L"X");
    EXPECT_EQ(def.Flags, 0x10000013u);
    control.GetFieldDef(3, &def);
    EXPECT_EQ(def.Flags, 0u) << "hidden";
    struct Case {
        int setting;
        std::wstring write;
        bool written;
        std::wstring read;
    } cases[] = {
        {11, L"40.7", true, L"40"},
        {12, L"abc", true, L"20"},  // not a number: the place stays
        {13, L"120", true, L"120"},
        {14, L"-5", true, L"0"},    // no negative size
        {15, L"3", true, L"3"},
        {17, L"[Quantity]*2", true, L"[Quantity]*2"},
        {17, L"=((", false, L"[Quantity]*2"},  // rejected: the old formula stays
        {17, L"[Calc10]+1", false, L"[Quantity]*2"},  // names itself
        {18, L"anything", false, L""},
        {9, L"Cost", true, L"Cost"},
        {9, L"No such field", false, L"Cost"},
    };
    control.Y = 20;
    for (const Case& c : cases) {
        const size_t shownBefore = host.shown.size();
        EXPECT_EQ(Write(c.setting, c.write), c.written) << c.setting << " " << ToUtf8(c.write);
        EXPECT_EQ(Read(c.setting), c.read) << c.setting;
        // A rejected formula is told; nothing else is.
        EXPECT_EQ(host.shown.size(), shownBefore + (c.setting == 17 && !c.written ? 1 : 0)) << c.setting;
    }
    EXPECT_EQ(control.Field, 5);
    EXPECT_EQ(list.GetFormulaRef(10), L"[3]*2");
    // The bound field's choices are the collection's fields by name.
    EXPECT_EQ(control.GetValueCount(9), list.GetFieldCount());
    std::wstring name;
    ASSERT_TRUE(control.GetValueText(9, 3, name));
    EXPECT_EQ(name, L"Quantity");
    // Without a bound collection only the place and size change.
    control.BoundCollection = nullptr;
    EXPECT_FALSE(Write(17, L"[3]"));
    EXPECT_FALSE(Write(15, L"1"));
    EXPECT_TRUE(Write(11, L"7"));
    EXPECT_EQ(Read(11), L"7");
    EXPECT_EQ(Read(17), L"");
}

// Settings 22 and 23 are the bound field's write lock and its one-line bit
// in the collection, the same the table's columns set.
TEST_F(FormControlSettings, TheFieldsLockAndOneLineBitGoToTheCollection) {
    const std::wstring yes = LoadResText(34093), no = LoadResText(34094);
    for (int setting : {22, 23}) {
        CFieldDef def;
        control.GetFieldDef(setting, &def);
        EXPECT_EQ(def.Flags, 0x10000a03u) << setting;
        EXPECT_FALSE(def.GetCaption().empty()) << setting;
    }
    const auto locks = [&] {
        return std::count(list.LockedFields.begin(), list.LockedFields.end(), 10u);
    };
    EXPECT_EQ(Read(22), yes);
    ASSERT_TRUE(Write(22, no));
    ASSERT_TRUE(Write(22, no));
    EXPECT_EQ(locks(), 1) << "no twice keeps one entry";
    EXPECT_EQ(Read(22), no);
    EXPECT_FALSE(list.IsFieldEditable(10)) << "the field is locked";
    ASSERT_TRUE(Write(22, yes));
    EXPECT_EQ(locks(), 0);
    EXPECT_EQ(Read(22), yes);

    const CFieldDefBits before = *list.GetFieldBits(10);
    EXPECT_EQ(Read(23), (before & FieldBit::Loaded38) ? yes : no);
    ASSERT_TRUE(Write(23, yes));
    EXPECT_EQ(*list.GetFieldBits(10), before | FieldBit::Loaded38) << "only that bit";
    EXPECT_EQ(Read(23), yes);
    ASSERT_TRUE(Write(23, no));
    EXPECT_EQ(*list.GetFieldBits(10), before & ~FieldBit::Loaded38);
    EXPECT_EQ(Read(23), no);

    // Unbound, neither is read or written.
    control.BoundCollection = nullptr;
    EXPECT_FALSE(Write(22, no));
    EXPECT_FALSE(Write(23, yes));
    EXPECT_EQ(Read(22), L"");
    EXPECT_EQ(Read(23), L"");
}

}  // namespace
}  // namespace lumora::test

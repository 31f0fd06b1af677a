// Field menus and the configured defaults of new elements.
#include <gtest/gtest.h>

#include <map>

#include "model/records/BaseArray.h"
#include "model/options/VexoData.h"

namespace lumora::test {
namespace {

// A collection of gadgets with a small catalogue of its own.
struct Row {
    int field;
    CFieldDefBits flags;
    const wchar_t* caption;
    int group;
    int position;
    const wchar_t* code;
};
const Row kRows[] = {
    {0, 0x0, L"Hidden", 0, 0, L"Secret"},        // not offered
    {1, 0x2 | 0x10, L"Name", 0, 0, L"Name"},     // text
    {2, 0x2 | 0x4, L"Length", 0, 0, L"Length"},  // number
    {3, 0x2 | 0x4, L"Weight", 1, 1, L"Weight"},
    {4, 0x2 | 0x10, L"Colour", 1, 1, L"Colour"},  // also at 1: before Weight
    {5, 0x2 | 0x4, L"", 1, 0, L"Count"},           // no caption: the shown name
    {6, 0x2 | 0x4, L"Far", 7, 0, L"Far"},           // a group without a menu
};

class Gadget : public CBaseData {
public:
    int GetFieldText(int field, std::wstring& text) override {
        text = texts[field];
        return 1;
    }
    bool SetFieldText(int field, std::wstring& text) override {
        texts[field] = text;
        ++sets[field];
        return true;
    }
    std::map<int, std::wstring> texts;
    std::map<int, int> sets;
};

class GadgetArray : public CBaseArray {
public:
    GadgetArray() : CBaseArray(7) {
        TypeName = L"Gadget";
        InitFieldDefs();
        for (const Row& r : kRows) CodeNames[static_cast<size_t>(r.field)] = r.code;
    }
    void GetFieldDef(int field, CFieldDef* def) override {
        def->Reset();
        const Row& r = kRows[field];
        def->Flags = r.flags;
        def->CaptionId = -1;
        def->Caption = r.caption;
        def->Group = r.group;
        def->Position = r.position;
        def->CodeName = r.code;
    }
};

std::vector<std::wstring> Texts(const FieldMenu& menu) {
    std::vector<std::wstring> t;
    for (const auto& i : menu) t.push_back(i.Text);
    return t;
}

TEST(FieldMenus, ItemsByGroupPositionAndName) {
    GadgetArray a;
    a.UserFieldNames[2] = L"Size";   // renamed: caption, then the name in quotes
    a.UserFieldNames[1] = L"Name";   // the same as its caption: once
    a.UserFieldNames[5] = L"Pieces";
    std::vector<FieldMenu> menus(2);
    a.AppendFieldMenus(menus, 10000, 0, 3);
    EXPECT_EQ(Texts(menus[0]), (std::vector<std::wstring>{L"Name", L"Length \"Size\""}));
    EXPECT_EQ(Texts(menus[1]), (std::vector<std::wstring>{L"Colour", L"Weight", L"Pieces"}));
    EXPECT_EQ(menus[0][1].Command, 10002u);
    EXPECT_EQ(menus[1][0].Command, 10004u);
    EXPECT_TRUE(menus[1][1].Checked);
    EXPECT_FALSE(menus[1][0].Checked);
    EXPECT_FALSE(menus[0][0].Checked);

    // Only number fields with the mask 0x4; items are appended to what the
    // menus hold.
    std::vector<FieldMenu> numbers(2);
    numbers[0].push_back({1, L"Existing", false});
    a.AppendFieldMenus(numbers, 500, FieldBit::Number);
    EXPECT_EQ(Texts(numbers[0]), (std::vector<std::wstring>{L"Existing", L"Length \"Size\""}));
    EXPECT_EQ(Texts(numbers[1]), (std::vector<std::wstring>{L"Weight", L"Pieces"}));

    std::vector<FieldMenu> checked(2);
    a.AppendFieldMenusChecked(checked, 0, CVexoUIntArray{1, 4, 6});
    EXPECT_TRUE(checked[0][0].Checked);
    EXPECT_FALSE(checked[0][1].Checked);
    EXPECT_TRUE(checked[1][0].Checked);
    EXPECT_EQ(checked[1].size(), 3u);
}

class ConfiguredDefaults : public ::testing::Test {
protected:
    void TearDown() override { Options().ConfiguredDefaults.clear(); }
};

TEST_F(ConfiguredDefaults, EmptyFieldsOfTheTypeTakeTheirDefault) {
    Options().ConfiguredDefaults = {
        StringData(L"GADGET.length", L"12"),  // type without case, field by its code name
        StringData(L"Gadget.Name", L"Default name"),
        StringData(L"Gadget.Length", L"99"),  // a later pair for a filled field
        StringData(L"Task.Weight", L"5"),     // another type
        StringData(L"Gadget.Nothing", L"1"),  // no such field
        StringData(L"Gadget", L"1"),          // no field part
        StringData(L"Gadget.Secret", L"x"),
    };
    GadgetArray a;
    Gadget g;
    g.texts[1] = L"Typed";
    a.ApplyDefaults(&g);
    EXPECT_EQ(g.texts[1], L"Typed");
    EXPECT_EQ(g.sets[1], 0);
    EXPECT_EQ(g.texts[2], L"12");
    EXPECT_EQ(g.sets[2], 1);
    EXPECT_EQ(g.sets[3], 0);
    EXPECT_EQ(g.texts[0], L"x");
    // Nothing configured: nothing set.
    Options().ConfiguredDefaults.clear();
    Gadget h;
    a.ApplyDefaults(&h);
    EXPECT_TRUE(h.sets.empty());
}

}  // namespace
}  // namespace lumora::test

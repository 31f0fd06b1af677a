// The field interface of a graph series and what its copy leaves behind.
#include <gtest/gtest.h>

#include <cwctype>

#include "model/core/TextUtil.h"
#include "model/records/FieldDef.h"
#include "platform/Resources.h"
#include "views/timescale/TimeTableData.h"

using namespace lumora;

namespace {

std::wstring Text(CGraphField& f, int field) {
    std::wstring t = L"unchanged";
    f.GetFieldText(field, t);
    return t;
}

TEST(GraphFieldText, CatalogueSwitchesAndKinds) {
    CGraphField f;
    EXPECT_EQ(f.GetFieldCount(), 18);
    CFieldDef def;
    struct Row {
        int field, caption;
        CFieldDefBits type;
    } rows[] = {{3, 1, 0}, {9, 536, 0x10000413}, {10, 437, 0x10040503}, {11, 597, 0x10000A03},
                {14, 715, 0x10000A03}, {15, 554, 0x10000413}, {17, 34099, 0x10000013}};
    for (const Row& r : rows) {
        f.GetFieldDef(r.field, &def);
        EXPECT_EQ(def.CaptionId, r.caption) << r.field;
        EXPECT_EQ(def.Flags, r.type) << r.field;
    }
    EXPECT_EQ(Text(f, 11), BoolToText(true));
    for (int k = 12; k <= 14; ++k) EXPECT_EQ(Text(f, k), BoolToText(false)) << k;
    EXPECT_EQ(f.Scheduling, -1);
    std::wstring on = BoolToText(true);
    f.SetFieldText(13, on);
    EXPECT_EQ(f.Flag13, 1);
    // Field 15 by its choice text in any case; no match keeps the kind.
    EXPECT_EQ(f.GetValueCount(15), 3);
    std::wstring choice = LoadResText(601);
    for (auto& c : choice) c = static_cast<wchar_t>(std::towupper(c));
    f.SetFieldText(15, choice);
    EXPECT_EQ(f.Kind, 2);
    std::wstring none = L"no such kind";
    f.SetFieldText(15, none);
    EXPECT_EQ(f.Kind, 2);
    f.Kind = 3;
    EXPECT_EQ(Text(f, 15), L"");
    // The name is not changed through the field interface.
    const std::wstring before = Text(f, 0);
    std::wstring other = L"other";
    f.SetFieldText(0, other);
    EXPECT_EQ(Text(f, 0), before);
    EXPECT_NE(Text(f, 0), L"other");
}

TEST(GraphFieldText, PropertyLinesGiveOnlyNameValuePairs) {
    CGraphField f;
    std::wstring lines = L"Colour;red\r\nno separator\r\nWidth;;3\r\na;b;c";
    f.SetFieldText(17, lines);
    ASSERT_EQ(f.Properties.size(), 2u);
    EXPECT_EQ(f.Properties[0].Name.Str(), L"Colour");
    EXPECT_EQ(f.Properties[0].Value, L"red");
    EXPECT_EQ(f.Properties[1].Name.Str(), L"Width");
    EXPECT_EQ(f.Properties[1].Value, L"3");
    EXPECT_EQ(Text(f, 17), L"Colour;red\r\nWidth;3\r\n");
    // A text without a break is one line.
    f.ParseProperties(L"Only;one");
    EXPECT_EQ(f.Properties.size(), 1u);
}

TEST(GraphFieldText, ACopyTakesNeitherValuesNorTheButton) {
    CGraphField source;
    source.FieldNo = 26;
    source.Values.Add(1, 2).Value = 5;
    auto* button = reinterpret_cast<CVexoFieldBtn*>(&source);
    source.Button = button;
    source.Title = L"Hours";
    CGraphField copy(source);
    EXPECT_EQ(copy.FieldNo, 26);
    EXPECT_EQ(copy.Button, nullptr);
    EXPECT_TRUE(copy.Values.IsEmpty());
    EXPECT_TRUE(copy.Title.empty());
    CGraphField assigned;
    assigned = source;
    EXPECT_EQ(assigned.Button, nullptr);
    EXPECT_EQ(source.Button, button);
    EXPECT_EQ(source.Values.GetSize(), 1);
}

}  // namespace

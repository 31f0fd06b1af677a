#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

#include "model/records/Styles.h"

using namespace lumora;

TEST(Styles, FillTextFormsRoundTrip) {
    CFill f;
    EXPECT_EQ(f.ToString(true), L"1,1,0,4278190080,0,4284456608,4289583334,0,0,0,100");
    CFill g;
    g.Kind = 3;
    g.FromString(f.ToString(true));
    EXPECT_TRUE(g == f);
    EXPECT_FLOAT_EQ(g.Opacity, 1.0f);
    // Without the opacity number the fill reads fully transparent.
    g.FromString(f.ToString(false));
    EXPECT_FLOAT_EQ(g.Opacity, 0.0f);
    // An empty text changes nothing.
    g.Kind = 2;
    g.FromString(L"");
    EXPECT_EQ(g.Kind, 2);
    // Equality ignores the corner radius.
    CFill r;
    r.CornerRadius = 6;
    EXPECT_TRUE(r == CFill());
    EXPECT_FALSE(r.IsDefault());
}

TEST(Styles, NumbersPastTheirRangeClampWithoutOverflow) {
    struct Case {
        const wchar_t* text;
        float width;
        int dash;
        Argb color;
    } cases[] = {
        {L"99999999999999999999,5,1", -1.0f, 5, 1u},
        {L"-9223372036854775808,6,2", static_cast<float>(INT32_MIN), 6, 2u},
        {L"2,922337203685477581,3", 2.0f, -1, 3u},
        {L"2,5,999999999999999999999999999999", 2.0f, 5, 0xFFFFFFFFu},
        {L"2,5,-99999999999999999999", 2.0f, 5, 0x80000000u},
    };
    for (const Case& c : cases) {
        CLine l;
        l.FromString(c.text);
        const std::string name(c.text, c.text + wcslen(c.text));
        EXPECT_FLOAT_EQ(l.Width, c.width) << name;
        EXPECT_EQ(l.DashStyle, c.dash) << name;
        EXPECT_EQ(l.Color, c.color) << name;
    }
    // A fill's eleven numbers: one past the range does not stop the rest.
    CFill f;
    f.FromString(L"3,1,0,0,0,0,0,0,0,99999999999999999999,50");
    EXPECT_EQ(f.Kind, 3);
    EXPECT_EQ(f.CornerRadius, -1);
    EXPECT_FLOAT_EQ(f.Opacity, 0.5f);
}

TEST(Styles, LineTextAndDashPatterns) {
    CLine l;
    l.FromString(L"3,5,4294901760");
    EXPECT_FLOAT_EQ(l.Width, 3.0f);
    EXPECT_EQ(l.DashStyle, 5);
    EXPECT_EQ(l.Color, 0xFFFF0000u);
    EXPECT_EQ(l.ToString(), L"3,5,4294901760");
    l.SetDashPattern(6);
    EXPECT_FLOAT_EQ(l.DashPattern[3], 4.0f);
    l.SetDashPattern(2);
    EXPECT_FLOAT_EQ(l.DashPattern[3], 4.0f);
}

TEST(Styles, TextAndSymbolForms) {
    CText t;
    EXPECT_EQ(t.ToString(), L"11,0,4278190080,Arial");
    EXPECT_EQ(t.GetFontDescription(), L"Arial 8");
    CText u;
    u.FromString(L"12,1,4278190080");
    EXPECT_FLOAT_EQ(u.Size, 11.0f);
    u.FromString(L"14,,3,255,Verdana");
    EXPECT_FLOAT_EQ(u.Size, 14.0f);
    EXPECT_EQ(u.StyleBits, 3);
    EXPECT_EQ(u.Color, 255u);
    EXPECT_EQ(u.FaceName, L"Verdana");
    CDrawingSymbol s;
    s.FromString(L"0");
    EXPECT_EQ(s.Size, 10);
    s.FromString(L"5,12,2,4294901760");
    EXPECT_EQ(s.Shape, 5);
    EXPECT_EQ(s.Size, 12);
    EXPECT_EQ(s.LineWidth, 2);
    EXPECT_EQ(s.Color, 0xFFFF0000u);
    EXPECT_EQ(s.ToString(), L"5,12,2,4294901760");
}

TEST(Styles, BarForm) {
    CBar b;
    b.StartSymbol.Kind = 2;
    b.EndSymbol.Color = 7;
    CBar c;
    c.FromString(b.ToString());
    EXPECT_EQ(c.StartSymbol.Kind, 2);
    EXPECT_EQ(c.EndSymbol.Color, 7u);
    EXPECT_TRUE(c == b);
}

TEST(Styles, AssignmentDropsCachedDrawingObjects) {
    CFill a;
    a.Brush.object = std::make_shared<int>(1);
    CFill b;
    b.Brush.object = std::make_shared<int>(2);
    a = b;
    EXPECT_EQ(a.Brush.object.get(), nullptr);
    CFill c(b);
    EXPECT_EQ(c.Brush.object.get(), nullptr);
}

TEST(Styles, TheCacheHoldsTheResourceUntilTheStyleDropsIt) {
    CFill f;
    EXPECT_FALSE(f.Brush.object);
    EXPECT_EQ(f.Brush.object.get(), nullptr);
    auto brush = std::make_shared<int>(5);
    f.Brush.object = brush;
    ASSERT_TRUE(f.Brush.object);
    EXPECT_EQ(f.Brush.object.get(), brush.get());
    EXPECT_EQ(brush.use_count(), 2);
    // A new resource takes the place of the old one.
    auto other = std::make_shared<int>(6);
    f.Brush.object = other;
    EXPECT_EQ(f.Brush.object.get(), other.get());
    EXPECT_EQ(brush.use_count(), 1);
    f.DeleteBrush();
    EXPECT_FALSE(f.Brush.object);
    EXPECT_EQ(other.use_count(), 1);
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/options/StyleFile.h"
#include "model/options/VexoData.h"
#include "model/records/Styles.h"

namespace lumora::test {
namespace {

// The palettes as their records, one list per section.
std::vector<std::vector<std::wstring>> Records(const CVexoData& o) {
    std::vector<std::vector<std::wstring>> out(4);
    for (const CLine& s : o.LinePalette) out[0].push_back(s.ToString());
    for (const CText& s : o.TextPalette) out[1].push_back(s.ToString());
    for (const CFill& s : o.FillPalette) out[2].push_back(s.ToString(true));
    for (const CDrawingSymbol& s : o.SymbolPalette) out[3].push_back(s.ToString());
    return out;
}

void Fill(CVexoData& o) {
    CLine thin, dashed;
    thin.Width = 2.5f;
    thin.Color = 0xFF102030u;
    dashed.Width = 3;
    dashed.DashStyle = 2;
    o.LinePalette = {thin, dashed};
    CText plain(11, L"Sans"), bold(14, L"Caf\u00e9 Serif");
    bold.StyleBits = 1;
    bold.Color = 0xFFAA0000u;
    o.TextPalette = {plain, bold};
    CFill shaded;
    shaded.Kind = 3;
    shaded.Color1 = 0xFF00FF00u;
    shaded.Opacity = 0.5f;
    shaded.Outline.Width = 2;
    o.FillPalette = {shaded, CFill()};
    CDrawingSymbol star;
    star.Shape = 4;
    star.Size = 12;
    o.SymbolPalette = {star};
}

TEST(StyleFileTest, AnExportReadsBackAsTheSamePalettes) {
    CVexoData source;
    Fill(source);
    const std::string text = StyleFileText(source);
    EXPECT_EQ(text.substr(0, 9), "[Lines]\r\n");
    EXPECT_NE(text.find("2,0,4279246896\r\n"), std::string::npos) << "width 2.5 is written as 2, the colour unsigned";
    CVexoData back;
    std::wstring error;
    ASSERT_TRUE(ReadStyleFile(text, back, error)) << error;
    EXPECT_EQ(Records(back), Records(source));
    EXPECT_EQ(back.LinePalette[0].Width, 2.0f);
    EXPECT_EQ(back.TextPalette[1].FaceName, L"Caf\u00e9 Serif");
}

// Line ends of any kind, a file of another code page, blanks around the
// records, records before the first header and twice over.
TEST(StyleFileTest, HandWrittenFilesReadTheSame) {
    const std::string records[] = {"[Lines]", "2,1,4278190080", "2,1,4278190080", "[texts]", "  12,2,4278190335,Caf\xC3\xA9  ",
                                   "[Areas]", "[Symbols]", "3,10,3,4278190080"};
    auto join = [&](const std::string& end) {
        std::string s = "9,9,9" + end;  // before any header: ignored
        for (const std::string& r : records) s += r + end;
        return s;
    };
    CVexoData first;
    std::wstring error;
    ASSERT_TRUE(ReadStyleFile(join("\r\n"), first, error));
    ASSERT_EQ(first.LinePalette.size(), 1u) << "the second equal record is dropped";
    EXPECT_EQ(first.LinePalette[0].DashStyle, 1);
    ASSERT_EQ(first.TextPalette.size(), 1u);
    EXPECT_EQ(first.TextPalette[0].FaceName, L"Caf\u00e9");
    EXPECT_TRUE(first.FillPalette.empty());
    ASSERT_EQ(first.SymbolPalette.size(), 1u);
    for (const char* end : {"\n", "\r", "\n\r", "\r\n\r"}) {
        CVexoData other;
        ASSERT_TRUE(ReadStyleFile(join(end), other, error));
        EXPECT_EQ(Records(other), Records(first)) << "line end " << testing::PrintToString(std::string(end));
    }
    // The same face in Latin-1.
    std::string latin = join("\r\n");
    latin.replace(latin.find("Caf\xC3\xA9"), 5, "Caf\xE9");
    CVexoData narrow;
    ASSERT_TRUE(ReadStyleFile(latin, narrow, error));
    EXPECT_EQ(Records(narrow), Records(first));
}

TEST(StyleFileTest, AFileWithoutSectionsLeavesThePalettesAndAMissingSectionEmptiesOne) {
    CVexoData o;
    Fill(o);
    const auto before = Records(o);
    std::wstring error;
    for (const std::string& unrelated : {std::string(), std::string("name;code\r\nA;1\r\n"), std::string("\xFF\xFE\x00\x00", 4)}) {
        EXPECT_FALSE(ReadStyleFile(unrelated, o, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Records(o), before);
    }
    ASSERT_TRUE(ReadStyleFile("[Lines]\n1,0,4278190080\n[Texts]\n[Areas]\n", o, error));
    EXPECT_EQ(o.LinePalette.size(), 1u);
    EXPECT_TRUE(o.TextPalette.empty());
    EXPECT_TRUE(o.SymbolPalette.empty()) << "no [Symbols] section: an empty palette";
}

}  // namespace
}  // namespace lumora::test

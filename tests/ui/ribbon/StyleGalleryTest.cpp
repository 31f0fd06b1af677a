// The Format category's galleries without their windows: the style of each
// item, the live preview and its restore, the Ctrl sequence, the colour
// groups of the colour buttons, the skins' colour lines and the looks.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "GuiTestEnvironment.h"
#include "model/options/VexoData.h"
#include "model/schedule/tasks/Task.h"
#include "platform/gui/BaseGraphics.h"
#include "ui/frame/MainFrame.h"
#include "ui/ribbon/RibbonLooks.h"
#include "views/grid/GridTable.h"
#include "ui/ribbon/StyleGallery.h"
#include "views/ViewGlobals.h"

namespace lumora::test {
namespace {

// The options' palettes as a test sets them, put back afterwards.
struct PaletteGuard {
    PaletteGuard() : fills(Options().FillPalette), lines(Options().LinePalette), texts(Options().TextPalette),
                     symbols(Options().SymbolPalette) {}
    ~PaletteGuard() {
        Options().FillPalette = fills;
        Options().LinePalette = lines;
        Options().TextPalette = texts;
        Options().SymbolPalette = symbols;
    }
    std::vector<CFill> fills;
    std::vector<CLine> lines;
    std::vector<CText> texts;
    std::vector<CDrawingSymbol> symbols;
};

CStyleGalleryModel Gallery(GalleryKind kind) {
    CStyleGalleryModel m(kind);
    m.Primary = kGalleryPrimary;
    m.Secondary = kGallerySecondary;
    return m;
}

struct Tasks {
    Tasks() {
        for (int k = 0; k < 3; ++k) {
            CLine& line = *tasks[k].GetLineStyle();
            line.Width = 2.0f + static_cast<float>(k);
            line.DashStyle = 1;
            line.Color = 0xFF112233u + static_cast<uint32_t>(k);
            CFill& bar = *tasks[k].GetFillStyle();
            bar.Kind = 3;
            bar.Color2 = 0xFF00FF00u + static_cast<uint32_t>(k);
        }
    }
    std::vector<CBaseData*> All() { return {&tasks[0], &tasks[1], &tasks[2]}; }
    CTask tasks[3];
};

TEST(StyleGallery, ItemsFollowTheTableOfEachGallery) {
    PaletteGuard guard;
    SetScreenScaleFactor(1.0f);
    CVexoData& o = Options();
    o.FillPalette.assign(1, CFill());
    o.FillPalette[0].Kind = 0;
    o.FillPalette[0].HatchPattern = 9;
    o.SymbolPalette.assign(2, CDrawingSymbol());
    o.SymbolPalette[0].Shape = 5;
    o.SymbolPalette[1].Shape = 6;
    o.TextPalette.clear();
    o.LinePalette.clear();

    const CStyleGalleryModel fill = Gallery(GalleryKind::BarFill);
    EXPECT_EQ(fill.ItemCount(o), 183);
    struct FillCase {
        int item, kind, pattern, gradient, texture;
    };
    for (const FillCase& c : std::vector<FillCase>{{0, 3, 0, 0, 0},   {1, 4, 0, 0, 0},   {2, 0, 2, 0, 0},
                                                   {53, 0, 53, 0, 0}, {54, 1, 0, 0, 0},  {61, 1, 0, 7, 0},
                                                   {62, 2, 0, 0, 0},  {181, 2, 0, 0, 119}, {182, 0, 9, 0, 0}}) {
        SCOPED_TRACE(c.item);
        auto item = fill.MakeItem(c.item, o);
        auto* f = dynamic_cast<CFill*>(item.get());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Kind, c.kind);
        EXPECT_EQ(f->HatchPattern, c.pattern);
        EXPECT_EQ(f->GradientMode, c.gradient);
        EXPECT_EQ(f->TextureIndex, c.texture);
        if (c.item < 182) {
            EXPECT_EQ(f->Color2, kGalleryPrimary);
            EXPECT_EQ(f->Color1, kGallerySecondary);
            EXPECT_FLOAT_EQ(f->Opacity, 1.0f);
        }
    }
    EXPECT_EQ(fill.MakeItem(183, o), nullptr);
    EXPECT_EQ(fill.MakeItem(-1, o), nullptr);

    const CStyleGalleryModel line = Gallery(GalleryKind::Line);
    EXPECT_EQ(line.ItemCount(o), 40);
    auto five = line.MakeItem(5, o);
    auto* l = dynamic_cast<CLine*>(five.get());
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->Width, 1.0f);
    EXPECT_EQ(l->DashStyle, 5);
    EXPECT_FLOAT_EQ(l->DashPattern[0], 3);
    EXPECT_FLOAT_EQ(l->DashPattern[3], 7);
    auto last = line.MakeItem(39, o);
    EXPECT_FLOAT_EQ(static_cast<CLine*>(last.get())->Width, 5.0f);
    EXPECT_EQ(static_cast<CLine*>(last.get())->DashStyle, 7);

    const CStyleGalleryModel styles = Gallery(GalleryKind::LineStyle);
    EXPECT_EQ(styles.ItemCount(o), 8);
    EXPECT_FLOAT_EQ(static_cast<CLine*>(styles.MakeItem(3, o).get())->Width, 3.0f);

    const CStyleGalleryModel symbols = Gallery(GalleryKind::Symbol);
    EXPECT_EQ(symbols.ItemCount(o), 850);
    EXPECT_EQ(static_cast<CDrawingSymbol*>(symbols.MakeItem(848, o).get())->Shape, 5);
    EXPECT_EQ(static_cast<CDrawingSymbol*>(symbols.MakeItem(849, o).get())->Shape, 6);
    EXPECT_EQ(static_cast<CDrawingSymbol*>(symbols.MakeItem(10, o).get())->Size, 14);
    EXPECT_EQ(Gallery(GalleryKind::Text).ItemCount(o), 0) << "no text styles, an empty gallery";
}

TEST(StyleGallery, PreviewGivesTheItemAndLeavingPutsEachOwnStyleBack) {
    PaletteGuard guard;
    Options().LinePalette.clear();
    Tasks t;
    CStyleGalleryModel line = Gallery(GalleryKind::Line);
    line.Primary = 0xFF0000FFu;
    line.Preview(5, t.All(), nullptr, Options(), false);
    for (CTask& task : t.tasks) {
        const CLine& l = *task.GetLineStyle();
        EXPECT_FLOAT_EQ(l.Width, 1.0f);
        EXPECT_EQ(l.DashStyle, 5);
        EXPECT_FLOAT_EQ(l.DashPattern[1], 6);
        EXPECT_EQ(l.Color, 0xFF0000FFu);
    }
    // Moving on to another item keeps what was saved first.
    line.Preview(30, t.All(), nullptr, Options(), false);
    EXPECT_TRUE(line.PreviewRunning());
    EXPECT_TRUE(line.Restore());
    for (int k = 0; k < 3; ++k) {
        const CLine& l = *t.tasks[k].GetLineStyle();
        EXPECT_FLOAT_EQ(l.Width, 2.0f + static_cast<float>(k)) << k;
        EXPECT_EQ(l.DashStyle, 1);
        EXPECT_EQ(l.Color, 0xFF112233u + static_cast<uint32_t>(k));
    }
    EXPECT_FALSE(line.Restore()) << "the preview ended";
}

TEST(StyleGallery, CtrlGivesEachFurtherObjectTheNextItemAndWraps) {
    PaletteGuard guard;
    Options().FillPalette.clear();
    Tasks t;
    CStyleGalleryModel fill = Gallery(GalleryKind::BarFill);
    fill.Write(181, t.All(), [] { return true; }, Options(), false);
    EXPECT_EQ(t.tasks[0].GetFillStyle()->TextureIndex, 119);
    EXPECT_EQ(t.tasks[0].GetFillStyle()->Kind, 2);
    EXPECT_EQ(t.tasks[1].GetFillStyle()->Kind, 3) << "item 0 after the last";
    EXPECT_EQ(t.tasks[2].GetFillStyle()->Kind, 4) << "then item 1";

    // The line styles wrap after 7 and change only the dash style.
    CStyleGalleryModel styles = Gallery(GalleryKind::LineStyle);
    styles.Preview(6, t.All(), [] { return true; }, Options(), false);
    const int expected[] = {6, 7, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.tasks[k].GetLineStyle()->DashStyle, expected[k]) << k;
        EXPECT_FLOAT_EQ(t.tasks[k].GetLineStyle()->Width, 2.0f + static_cast<float>(k));
    }
    styles.Restore();
    EXPECT_EQ(t.tasks[2].GetLineStyle()->DashStyle, 1);
    // Without Ctrl all three take the one item.
    fill.Write(54, t.All(), [] { return false; }, Options(), false);
    for (CTask& task : t.tasks) EXPECT_EQ(task.GetFillStyle()->Kind, 1);
}

TEST(StyleGallery, TextStyleMarksTheTaskOnlyWithLevelStyles) {
    PaletteGuard guard;
    Options().TextPalette.assign(1, CText(20.0f, L"Serif"));
    Tasks t;
    CStyleGalleryModel text = Gallery(GalleryKind::Text);
    text.Write(0, {&t.tasks[0]}, nullptr, Options(), false);
    EXPECT_EQ(t.tasks[0].IgnoreHierStyle, 0);
    EXPECT_EQ(t.tasks[0].GetTextStyle()->FaceName, L"Serif");
    text.Write(0, {&t.tasks[1]}, nullptr, Options(), true);
    EXPECT_EQ(t.tasks[1].IgnoreHierStyle, 1);
}

// Equal colours would give fills without their pattern: the items are made
// in the ribbon's pair, and a write gives the same colours whether the
// gallery has painted or not. Painting leaves the model as it is.
TEST(StyleGallery, FillOfEqualColoursWritesTheRibbonPairBeforeAndAfterAPaint) {
    PaletteGuard guard;
    const Argb same = 0xFF123456u;
    for (const GalleryKind kind : {GalleryKind::ObjectFill, GalleryKind::BarFill}) {
        CStyleGalleryModel fill(kind);
        fill.Primary = fill.Secondary = same;
        Tasks t;
        const int hatch = 2;
        fill.Write(hatch, {&t.tasks[0]}, nullptr, Options(), false);
        wxBitmap bmp(32, 20, 24);
        {
            wxMemoryDC dc(bmp);
            BaseGraphics g(dc);
            fill.DrawItem(g, 0, RectF{0, 0, 32, 20}, Options());
        }
        EXPECT_EQ(fill.Primary, same) << "painting writes nothing";
        EXPECT_EQ(fill.Secondary, same);
        fill.Write(hatch, {&t.tasks[1]}, nullptr, Options(), false);
        for (int k : {0, 1}) {
            const CFill& f = kind == GalleryKind::ObjectFill ? t.tasks[k].Fill() : *t.tasks[k].GetFillStyle();
            EXPECT_EQ(f.Color2, kGalleryPrimary) << k;
            EXPECT_EQ(f.Color1, kGallerySecondary) << k;
        }
        // The solid item is painted in the primary colour.
        const wxImage image = bmp.ConvertToImage();
        EXPECT_EQ(image.GetRed(16, 10), 0xEB);
        EXPECT_EQ(image.GetGreen(16, 10), 0x6E);
        EXPECT_EQ(image.GetBlue(16, 10), 0x08);
    }
}

// A bar colour that makes the fill pair equal puts the ribbon's pair back
// for good, so the next colour pairs with it; lines keep equal colours.
TEST(StyleGallery, ColourThatMakesTheFillPairEqualTakesTheRibbonPair) {
    struct Case {
        GalleryKind kind;
        Argb primary, secondary;
    };
    const Argb a = 0xFF102030u, b = 0xFF405060u;
    for (const Case& c : std::vector<Case>{{GalleryKind::BarFill, kGalleryPrimary, b},
                                           {GalleryKind::ObjectFill, kGalleryPrimary, b},
                                           {GalleryKind::Line, a, b}}) {
        CStyleGalleryModel m(c.kind);
        m.SetColour(true, a);
        m.SetColour(false, a);
        m.SetColour(false, b);
        EXPECT_EQ(m.Primary, c.primary) << static_cast<int>(c.kind);
        EXPECT_EQ(m.Secondary, c.secondary) << static_cast<int>(c.kind);
    }
}

TEST(StyleGallery, ColourGroupsOfTheColourButtons) {
    const CColorGroups& g = RibbonColorGroups();
    ASSERT_EQ(g.A.size(), 10u);
    ASSERT_EQ(g.B.size(), 50u);
    ASSERT_EQ(g.C.size(), 10u);
    // Column 2 of group B runs from light to dark.
    EXPECT_EQ(g.B[1].Name, L"Black, Text 1, Lighter 50%");
    EXPECT_EQ(g.B[1].R, 127);
    EXPECT_EQ(g.B[41].Name, L"Black, Text 1, Lighter 5%");
    EXPECT_EQ(g.B[41].G, 20);
    EXPECT_EQ(g.B[49].Name, L"Orange, Accent 6, Darker 50%");
    EXPECT_EQ(g.C[0].Name, L"Dark Red");
    EXPECT_EQ(g.A[3].B, 125);
}

TEST(StyleGallery, TypedRibbonNumbersAreHeldToTheirRangeOrRefused) {
    struct Case {
        const wchar_t* text;
        double high;
        bool ok;
        double value;
    };
    for (const Case& c : std::vector<Case>{{L"150", 100, true, 100},
                                           {L"-3", 100, true, 0},
                                           {L"abc", 100, false, 0},
                                           {L"1e9", kLargestLineWidth, true, kLargestLineWidth},
                                           {L" 30 ", 100, true, 30},
                                           {L"", 100, false, 0},
                                           {L"2.5x", 10, false, 0},
                                           {L"nan", 100, false, 0}}) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        double v = -1;
        EXPECT_EQ(ParseRibbonNumber(c.text, 0, c.high, v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(RibbonLooks, SkinLinesGiveTheirColoursAndShortOnesChangeNothing) {
    SkinColours colours = DefaultSkinColours();
    const SkinColours before = colours;
    EXPECT_FALSE(ParseSkinColours(L"1;2;3;4;5;6;7;8;9;10;11", colours));
    EXPECT_EQ(colours, before);
    ASSERT_TRUE(ParseSkinColours(L"1;2;;3;4;5;6;7;8;9;10;11;x", colours));
    // Value k to member m: 1 to the bar background, 7 to the panel start.
    EXPECT_EQ(colours[BarBackground], 1u);
    EXPECT_EQ(colours[TabText], 2u);
    EXPECT_EQ(colours[ActiveTabText], 3u);
    EXPECT_EQ(colours[PanelStart], 7u);
    EXPECT_EQ(colours[PanelBorder], 0u) << "a part that is no number gives 0";
    EXPECT_TRUE(SkinScheme(colours).Skinned());
    // Looks 1215 to 1218 differ; an id that names nothing draws as 1215.
    EXPECT_NE(LookSchemeOf(1215).Primary, LookSchemeOf(1216).Primary);
    EXPECT_NE(LookSchemeOf(1217).Primary, LookSchemeOf(1218).Primary);
    EXPECT_EQ(LookSchemeOf(4711).Primary, LookSchemeOf(1215).Primary);
    EXPECT_TRUE(LookSchemeOf(1221).Skinned()) << "the dark look is ours";
}

}  // namespace
}  // namespace lumora::test

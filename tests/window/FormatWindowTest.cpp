// The Format category in the real program on the sample: the bar-fill
// gallery previews on three chosen tasks while the pointer rests on an
// item and gives their bars back when it leaves, a click is one step that
// Ctrl+Z takes back; a Ctrl-click in the gallery's popup gives four rows
// consecutive items, wrapping after the last; typed transparencies are
// held to their range or refused; a look repaints the ribbon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "TableColumns.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test::window {
namespace {

const std::vector<std::wstring> kChosen = {L"Formwork A1", L"Reinforcement A1", L"Concrete A1", L"Formwork A2"};

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

std::optional<RibbonElement> Element(Program& lumora, const std::string& kind, int id) {
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == kind && e.id == id) return e;
    return std::nullopt;
}

// The bars' fills as saved: kind, pattern, texture and front colour.
std::wstring Fills(const fs::path& file, size_t count) {
    auto doc = ReadDocument(file);
    if (!doc) return L"(does not open)";
    std::wstringstream out;
    for (size_t k = 0; k < count; ++k) {
        CBaseData* t = AsItem(TaskNamed(*doc, kChosen[k]));
        if (!t) return L"(no " + kChosen[k] + L")";
        const CFill* f = t->GetFillStyle();
        out << f->Kind << L"/" << f->HatchPattern << L"/" << f->TextureIndex << L"/" << std::hex << f->Color2 << std::dec
            << L"/" << f->Opacity << L";";
    }
    return out.str();
}

int CountNear(const Image& image, const Rect& r, Rgb colour) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            if (image.Has(x, y) && image.At(x, y).DistanceTo(colour) < 40) ++n;
    return n;
}

TEST(FormatWindow, BarFillGalleryPreviewsAppliesAndUndoes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "format-gallery");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Fills(file, 3);
    const int steps = lumora.State().undo;
    const int x = NameX(lumora.Part(0));
    ASSERT_GT(x, 0);
    auto choose = [&](size_t last) {
        lumora.Click({x, lumora.RowOf(kChosen[0]).MidY()});
        lumora.Key("Escape");
        lumora.ClickWith("Shift_L", {x, lumora.RowOf(kChosen[last]).MidY()});
        lumora.Key("Escape");
    };
    choose(2);
    lumora.Click(lumora.RibbonTab(L"Format").rect.Centre());
    const std::optional<RibbonElement> size = Element(lumora, "combo", 33809);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->label, L"11") << "the size box opens on 11";

    const Bar a = lumora.BarOf(kChosen[0]), c = lumora.BarOf(kChosen[2]);
    const Rect bars{static_cast<int>(std::min(a.x0, c.x0)), static_cast<int>(a.y),
                    static_cast<int>(std::max(a.x1, c.x1) - std::min(a.x0, c.x0)), static_cast<int>(c.y + c.h - a.y)};
    const Image before = lumora.Screenshot("format-gallery-before");
    const Rgb orange{235, 110, 8};
    const int orangeBefore = CountNear(before, bars, orange);

    const std::optional<RibbonElement> solid = Element(lumora, "item", 32885 * 10000 + 0);
    ASSERT_TRUE(solid) << "the bar-fill gallery shows its first item";
    // The first showing of the page draws the pictures of its galleries.
    EXPECT_GT(CountNear(before, solid->rect, orange), solid->rect.w * solid->rect.h / 4)
        << "the solid fill's item shows its picture";
    lumora.MoveTo(solid->rect.Centre());
    const Image hovered = lumora.Screenshot("format-gallery-hover");
    EXPECT_GT(CountNear(hovered, bars, orange), orangeBefore + 30) << "the bars show the hovered fill";
    EXPECT_EQ(lumora.State().undo, steps) << "a preview is no step";
    // The pointer leaves the gallery: the bars are as they were.
    lumora.MoveTo({lumora.MainWindow().x + 800, lumora.MainWindow().y + 700});
    const Image left = lumora.Screenshot("format-gallery-left");
    EXPECT_LT(left.CountDifferent(before, bars), 20) << "leaving restores the bars";

    lumora.MoveTo(solid->rect.Centre());
    lumora.Click(solid->rect.Centre());
    lumora.MoveTo({lumora.MainWindow().x + 800, lumora.MainWindow().y + 700});
    const Image applied = lumora.Screenshot("format-gallery-applied");
    EXPECT_GT(CountNear(applied, bars, orange), orangeBefore + 30);
    EXPECT_EQ(lumora.State().undo, steps + 1) << "the click is one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Fills(file, 3), L"3/0/0/ffeb6e08/1;3/0/0/ffeb6e08/1;3/0/0/ffeb6e08/1;");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Fills(file, 3), original) << "one Ctrl+Z gives the three back";
    lumora.Screenshot("format-gallery-undone");

    // Four rows, Ctrl held on item 180 of the popup: 180, 181, then 0, 1.
    choose(3);
    const std::optional<RibbonElement> ext = Element(lumora, "galleryext", 32885);
    ASSERT_TRUE(ext);
    lumora.Click(ext->rect.Centre());
    lumora.Sync();
    const std::optional<RibbonElement> item = Element(lumora, "popupitem", 180);
    ASSERT_TRUE(item) << "the popup shows every item";
    lumora.Screenshot("format-gallery-popup");
    lumora.MoveTo(item->rect.Centre());
    lumora.ClickWith("Control_L", item->rect.Centre());
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Fills(file, 4), L"2/0/118/ffeb6e08/1;2/0/119/ffeb6e08/1;3/0/0/ffeb6e08/1;4/0/0/ffeb6e08/1;");
    lumora.Screenshot("format-gallery-ctrl");
}

TEST(FormatWindow, TypedTransparencyIsHeldOrRefusedAndALookRepaints) {
    Screen screen(1600, 1000);
    Program lumora(screen, "format-boxes");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int x = NameX(lumora.Part(0));
    lumora.Click({x, lumora.RowOf(kChosen[0]).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {x, lumora.RowOf(kChosen[2]).MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonTab(L"Format").rect.Centre());
    const int steps = lumora.State().undo;
    auto type = [&](const std::string& text) {
        const std::optional<RibbonElement> box = Element(lumora, "combo", 33879);
        ASSERT_TRUE(box);
        lumora.Click({box->rect.x + 10, box->rect.Centre().y});
        lumora.Key("ctrl+a");
        lumora.Type(text);
        lumora.Key("Return");
    };
    type("150");
    EXPECT_EQ(lumora.State().undo, steps + 1);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Fills(file, 3).find(L"/1;"), std::wstring::npos) << Fills(file, 3);
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        EXPECT_FLOAT_EQ(AsItem(TaskNamed(*doc, kChosen[1]))->GetFillStyle()->Opacity, 0.0f) << "150 is held to 100";
    }
    type("abc");
    lumora.Screenshot("format-boxes-refused");
    EXPECT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(10))) << "a refusal says so";
    lumora.Key("Return");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "a refused text is no step";

    // A look: the ribbon's colours change.
    const Rect ribbon{lumora.MainWindow().x, lumora.MainWindow().y, lumora.MainWindow().w, 140};
    const Image before = lumora.Screenshot("format-look-before");
    lumora.Key("Escape");
    std::optional<WindowInfo> skin;
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls.ends_with("Button") && w.label == L"Skin") skin = w;
    ASSERT_TRUE(skin) << "the skin menu button";
    lumora.Click(skin->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    // The twelfth entry: the dark look.
    for (int k = 0; k < 12; ++k) lumora.Key("Down");
    lumora.Key("Return");
    const Image after = lumora.Screenshot("format-look-after");
    EXPECT_GT(after.CountDifferent(before, ribbon), 2000) << "the ribbon is drawn in the new look";
}

}  // namespace
}  // namespace lumora::test::window

namespace lumora::test::window {
namespace {

// How many pixels of the rectangle lie within `tolerance` of the colour.
int PixelsNear(const Image& image, const Rect& r, Rgb colour, int tolerance = 36) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            if (image.Has(x, y) && image.At(x, y).DistanceTo(colour) <= tolerance) ++n;
    return n;
}

// The colour painted at `opacity` over `under`.
Rgb Over(Rgb colour, Rgb under, float opacity) {
    auto mix = [opacity](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(opacity * static_cast<float>(a) + (1.0f - opacity) * static_cast<float>(b)));
    };
    return {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b)};
}

// A task's bar cell opens the area style dialog on a double click: hatch
// pattern 5 in two colours typed into the desktop's colour dialog, at
// transparency 30, paints the Gantt bar in both colours seen through, one
// step that Ctrl+Z takes back.
TEST(StyleDialogWindow, BarCellOpensTheAreaDialogAndOkIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "style-dialog");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring original = Fills(file, 1);
    const int steps = lumora.State().undo;
    // The fill column brought into sight, wherever the layout puts it.
    const std::optional<Point> fill = CellInSightNotCurrent(lumora, kChosen[0], 17);
    ASSERT_TRUE(fill) << "the sample's table shows the bars";
    const int fillX = fill->x;
    const Bar bar = lumora.BarOf(kChosen[0]);
    const Rect bars{static_cast<int>(bar.x0), static_cast<int>(bar.y), static_cast<int>(bar.x1 - bar.x0), static_cast<int>(bar.h)};
    const Image before = lumora.Screenshot("style-dialog-before");
    lumora.DoubleClick({fillX, lumora.RowOf(kChosen[0]).MidY()});
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the area style dialog";
    auto control = [&](int id) {
        std::optional<WindowInfo> w = lumora.FindControl("wxDialog", id);
        EXPECT_TRUE(w) << id;
        return w ? w->rect : Rect{};
    };
    // Kind: hatch, the first entry; pattern 5.
    ChooseHatchInAreaDialog(lumora, 5, "style-dialog-kinds");
    // The two colours, each in the desktop's colour dialog.
    ASSERT_TRUE(TypeColourInColourDialog(lumora, control(1005).Centre(), "#3366CC", "style-dialog-colour-one"));
    ASSERT_TRUE(TypeColourInColourDialog(lumora, control(1003).Centre(), "#CC3300", "style-dialog-colour-two"));
    // Transparency 30.
    const Rect t = control(1015);
    lumora.Click({t.x + 10, t.Centre().y});
    lumora.Key("ctrl+a");
    lumora.Type("30");
    lumora.Key("Tab");
    lumora.Screenshot("style-dialog-open");
    lumora.Click(control(5100).Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(10), true);
    const Image after = lumora.Screenshot("style-dialog-after");
    EXPECT_GT(after.CountDifferent(before, bars), 20) << "the bar paints the hatch";
    // What the bar lets through: the chart just above it, the middle value
    // of each channel (a holiday line or a link may cross it).
    std::vector<uint8_t> reds, greens, blues;
    for (int y = bars.y - 3; y < bars.y; ++y)
        for (int x = bars.x; x < bars.Right(); ++x) {
            const Rgb c = after.At(x, y);
            reds.push_back(c.r), greens.push_back(c.g), blues.push_back(c.b);
        }
    ASSERT_FALSE(reds.empty());
    auto middle = [](std::vector<uint8_t>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const Rgb under{middle(reds), middle(greens), middle(blues)};
    const Rect inner{bars.x + 2, bars.y + 2, bars.w - 4, bars.h - 4};
    for (Rgb colour : {Rgb{0x33, 0x66, 0xCC}, Rgb{0xCC, 0x33, 0x00}})
        EXPECT_GT(PixelsNear(after, inner, Over(colour, under, 0.7f)), inner.w * inner.h / 20)
            << "the bar shows " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << " at 70 %";
    EXPECT_EQ(lumora.State().undo, steps + 1);
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        const CFill* f = AsItem(TaskNamed(*doc, kChosen[0]))->GetFillStyle();
        EXPECT_EQ(f->Kind, 0);
        EXPECT_EQ(f->HatchPattern, 5);
        EXPECT_NEAR(f->Opacity, 0.7f, 1e-4);
        // The chosen colours are opaque; the fill's transparency is its own.
        EXPECT_EQ(f->Color1, 0xFF3366CCu);
        EXPECT_EQ(f->Color2, 0xFFCC3300u);
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Fills(file, 1), original) << "one Undo restores the bar";
    lumora.Screenshot("style-dialog-undone");
}

}  // namespace
}  // namespace lumora::test::window

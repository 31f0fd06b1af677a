// The ribbon, its application menu, the quick-access strip, the keys and the
// properties pane, worked in the real program through the X server (see
// WindowHarness.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

// How many pixels of a rectangle are far from white and light grey: drawn
// content.
int InkIn(const Image& img, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            if (img.Has(x, y)) {
                const Rgb p = img.At(x, y);
                if (p.r + p.g + p.b < 600) ++n;
            }
    return n;
}

TEST(RibbonWindow, TheRibbonShowsItsCategoriesAndItsButtonsActOrShowDisabled) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-tabs");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Image first = lumora.Screenshot("ribbon-home");
    // The categories in their order.
    std::vector<std::wstring> tabs;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "tab") tabs.push_back(e.label);
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Home", L"Format", L"Desktop", L"View", L"Edit", L"Project"}));
    // Home shows undo and redo, both disabled with nothing to undo; paste,
    // which nothing carries out yet, shows disabled too; the pictures are
    // drawn.
    const RibbonElement undo = lumora.RibbonButton(57643);
    EXPECT_FALSE(undo.enabled);
    EXPECT_FALSE(lumora.RibbonButton(57644).enabled);
    EXPECT_FALSE(lumora.RibbonButton(57637).enabled);
    EXPECT_GT(InkIn(first, undo.rect), 40);

    // View's zoom out doubles the visible span, one click.
    const RibbonElement view = lumora.RibbonTab(L"View");
    lumora.Click(view.rect.Centre());
    lumora.Screenshot("ribbon-view");
    const RibbonElement zoomOut = lumora.RibbonButton(33259);
    ASSERT_TRUE(zoomOut.enabled);
    const auto before = lumora.ViewRange();
    lumora.Click(zoomOut.rect.Centre());
    const auto after = lumora.ViewRange();
    EXPECT_NEAR(static_cast<double>(after.Span()), 2.0 * static_cast<double>(before.Span()),
                0.1 * static_cast<double>(before.Span()));
    lumora.Screenshot("ribbon-view-zoomed");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

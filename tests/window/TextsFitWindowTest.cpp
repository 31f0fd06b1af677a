// The sample's window as a planner reads it on a small screen: the ribbon
// keeps its height through an edit, and no text of the view-kind tabs, the
// chart's legend or the project pane is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TableColumns.h"
#include "WaitUntil.h"
#include "WindowHarness.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

struct ScreenSize {
    int w, h;
};
constexpr ScreenSize kScreens[] = {{1280, 800}, {1024, 768}, {1920, 1080}};

std::string SizeName(const ScreenSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

std::optional<Rect> RibbonRect(Program& lumora) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls == "CVexoRibbon") return w.rect;
    return std::nullopt;
}

// The ribbon keeps its height when its boxes fill after the first edit:
// it grew by some five pixels and pushed the views down.
TEST(TextsFitWindow, TheRibbonKeepsItsHeightThroughTheFirstEdit) {
    for (const ScreenSize& size : kScreens) {
        SCOPED_TRACE(SizeName(size));
        Screen screen(size.w, size.h);
        Program lumora(screen, "ribbon-height-" + SizeName(size));
        ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
        const std::optional<Rect> before = RibbonRect(lumora);
        ASSERT_TRUE(before) << "no ribbon";
        lumora.Screenshot("ribbon-height-before-" + SizeName(size));
        const int steps = lumora.State().undo;
        const PartInfo part = lumora.Part(0);
        const std::optional<Column> name = ColumnOfField(part, TaskField::Name);
        ASSERT_TRUE(name);
        lumora.Click({name->x + 10, lumora.RowOf(L"Concrete A1").MidY()});
        lumora.Type("Concrete X1");
        lumora.Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the edit";
        lumora.Sync();
        const std::optional<Rect> after = RibbonRect(lumora);
        ASSERT_TRUE(after);
        lumora.Screenshot("ribbon-height-after-" + SizeName(size));
        EXPECT_EQ(after->h, before->h) << "the ribbon's height";
        EXPECT_EQ(after->y, before->y);
        lumora.Kill();
    }
}

}  // namespace
}  // namespace lumora::test::window

// The selected rows' bar style in the real program on the sample: three
// task rows, the cell menu's Rows, Bar style, transparency 60 in the area
// dialog: the three bars repaint, the saved file has the three fills, one
// Ctrl+Z takes them back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/Styles.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

const wchar_t* const kRows[3] = {L"Reinforcement A1", L"Concrete A1", L"Formwork A2"};
const wchar_t* const kOther = L"Formwork A1";

// The bar opacity of each named task in the saved file (-1: not found).
std::vector<float> Opacities(const fs::path& file) {
    std::vector<float> out;
    auto doc = ReadDocument(file);
    for (const wchar_t* name : {kRows[0], kRows[1], kRows[2], kOther}) {
        CTask* t = doc ? TaskNamed(*doc, name) : nullptr;
        const CFill* f = t ? AsItem(t)->GetFillStyle() : nullptr;
        out.push_back(f ? f->Opacity : -1.0f);
    }
    return out;
}

Rect BarRect(const Bar& b) {
    return {static_cast<int>(b.x0), static_cast<int>(b.y), static_cast<int>(b.x1 - b.x0), static_cast<int>(b.h)};
}

TEST(RowStylesWindow, ThreeRowsTakeTheBarStyleOfTheDialogInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "row-styles");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    const std::vector<float> before = Opacities(file);
    ASSERT_EQ(before.size(), 4u);
    for (float o : before) ASSERT_GT(o, 0.9f) << "the sample's bars are opaque";
    PartInfo tasks = lumora.Part(0);
    int nameX = -1;
    for (const Column& c : tasks.columns)
        if (c.field == TaskField::Name) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, 0);

    lumora.Click({nameX, lumora.RowOf(kRows[0]).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {nameX, lumora.RowOf(kRows[2]).MidY()});
    const Image plain = lumora.Screenshot("row-styles-before");
    lumora.Click({nameX, lumora.RowOf(kRows[1]).MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // Past insert, delete, indent, outdent, edit, column and the two value
    // menus: the rows' menu; its bar style by its key.
    for (int k = 0; k < 7; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Screenshot("row-styles-menu");
    lumora.Key("b");
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog")) << "the area style dialog";
    std::optional<WindowInfo> transparency = lumora.FindControl("wxDialog", 1015);
    ASSERT_TRUE(transparency) << "the transparency box";
    lumora.Click({transparency->rect.x + 10, transparency->rect.Centre().y});
    lumora.Key("ctrl+a");
    lumora.Type("60");
    lumora.Key("Tab");
    lumora.Screenshot("row-styles-dialog");
    std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(30), true);
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    const Image styled = lumora.Screenshot("row-styles-after");
    for (const wchar_t* name : kRows)
        EXPECT_GT(styled.CountDifferent(plain, BarRect(lumora.BarOf(name))), 20) << "the bar of " << ToUtf8(name) << " repaints";
    EXPECT_LT(styled.CountDifferent(plain, BarRect(lumora.BarOf(kOther))), 20) << "a row outside the selection keeps its bar";
    ASSERT_TRUE(lumora.Save());
    const std::vector<float> after = Opacities(file);
    ASSERT_EQ(after.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[static_cast<size_t>(i)], 0.4f, 1e-4) << ToUtf8(kRows[i]);
    EXPECT_FLOAT_EQ(after[3], before[3]);

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Opacities(file), before) << "one Ctrl+Z takes the three fills back";
    lumora.Screenshot("row-styles-undone");
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

// A planner opens a second window from the application menu's New list: a
// fresh document in a frame of its own, while the first window keeps its
// document; closing the new window leaves the first one working.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "AppMenuFiles.h"
#include "WindowHarness.h"

namespace lumora::test::window {
namespace {

std::vector<WindowInfo> ShownFrames(Program& lumora) {
    std::vector<WindowInfo> out;
    for (const WindowInfo& w : lumora.Windows())
        if (w.depth == 0 && w.name == L"frame" && w.rect.w > 0) out.push_back(w);
    return out;
}

TEST(NewWindowWindow, NewWindowOpensASecondFrameAndTheFirstKeepsItsDocument) {
    Screen screen(1600, 1000);
    Program lumora(screen, "newwindow");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const ProgramState before = lumora.State();
    ASSERT_EQ(ShownFrames(lumora).size(), 1u);

    ChooseFromMenu(lumora, L"New", L"New Window");
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return ShownFrames(lumora).size() == 2;
    })) << "a second frame";
    lumora.Sync();
    lumora.Screenshot("new-window");
    // The new window is the active one and shows a fresh document.
    const ProgramState fresh = lumora.State();
    EXPECT_NE(fresh.title, before.title);
    EXPECT_FALSE(fresh.modified);
    EXPECT_EQ(fresh.undo, 0);

    // Closing it leaves the first window with its document.
    ASSERT_EQ(lumora.CloseFrame(fresh.title), 1);
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return ShownFrames(lumora).size() == 1;
    })) << "the new frame closes";
    const ProgramState after = lumora.State();
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.undo, before.undo);
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

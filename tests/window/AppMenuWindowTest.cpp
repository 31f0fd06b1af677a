// The application menu closes with Escape, as every menu does, and opens
// again afterwards.
#include <gtest/gtest.h>

#include "AppMenuFiles.h"
#include "WindowHarness.h"

namespace lumora::test::window {
namespace {

TEST(AppMenuWindow, EscapeClosesTheApplicationMenuEachTimeItIsOpened) {
    Screen screen(1280, 900);
    Program lumora(screen, "app-menu");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto app = WaitForButton(lumora, L"ApplicationButton");
        ASSERT_TRUE(app);
        lumora.Click(app->rect.Centre());
        ASSERT_TRUE(WaitForButton(lumora, L"Save As")) << "the menu is open";
        if (round == 0) lumora.Screenshot("app-menu-open");
        lumora.Key("Escape");
        ASSERT_TRUE(WaitUntil([&] {
            lumora.Sync();
            return !lumora.FindWindow("wxButton", {}, [](const WindowInfo& i) { return i.name == L"Save As"; });
        })) << "Escape closes the menu";
    }
    lumora.Screenshot("app-menu-closed");
    EXPECT_EQ(lumora.State().undo, 0) << "nothing was run";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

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

// With the pointer on an entry of the menu (whose list then replaces the
// one shown before) Escape closes the menu all the same, and runs nothing.
TEST(AppMenuWindow, EscapeClosesTheApplicationMenuWithThePointerOnAnEntry) {
    Screen screen(1280, 900);
    Program lumora(screen, "app-menu-pointer");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    struct Case {
        const wchar_t* entry;
        const wchar_t* listed;  // an entry of its list; empty: it has none
    };
    const Case cases[] = {
        {L"Save As", L"Karvo Lumora XML"},
        {L"Export", L"Choose template folder"},
        {L"Save", L""},
        {L"Open", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.entry));
        auto app = WaitForButton(lumora, L"ApplicationButton");
        ASSERT_TRUE(app);
        lumora.Click(app->rect.Centre());
        auto entry = WaitForButton(lumora, c.entry);
        ASSERT_TRUE(entry) << "the menu is open";
        lumora.MoveTo(entry->rect.Centre());
        if (*c.listed) {
            ASSERT_TRUE(WaitForButton(lumora, c.listed)) << "its list is shown";
        }
        if (c.entry == std::wstring(L"Save As")) lumora.Screenshot("app-menu-pointer-on-entry");
        lumora.Key("Escape");
        ASSERT_TRUE(WaitUntil([&] {
            lumora.Sync();
            return !lumora.FindWindow("wxButton", {}, [](const WindowInfo& i) { return i.name == L"Save"; });
        })) << "Escape closes the menu";
        lumora.MoveTo({screen.Width() - 40, screen.Height() - 40});
    }
    lumora.Screenshot("app-menu-pointer-closed");
    EXPECT_EQ(lumora.State().undo, 0) << "nothing was run";
    EXPECT_FALSE(lumora.WaitForDialogWindow(std::chrono::milliseconds(300))) << "no dialog opened";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

// A planner opens the About box from the application menu: the version
// line, a button for each installed language (English and Finnish here)
// and the user-level button, which opens the user-level dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppMenuFiles.h"
#include "WindowHarness.h"

namespace lumora::test::window {
namespace {

TEST(AboutWindow, TheAboutBoxShowsTheVersionTheInstalledLanguagesAndTheUserLevel) {
    Screen screen(1280, 900);
    Program lumora(screen, "about");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    auto app = WaitForButton(lumora, L"ApplicationButton");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto about = WaitForButton(lumora, L"About");
    ASSERT_TRUE(about);
    lumora.Click(about->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CAboutDlg", {}, std::chrono::seconds(20))) << "the About box";
    lumora.Sync();
    lumora.Screenshot("about");
    std::vector<std::wstring> languages;
    std::wstring version;
    for (const WindowInfo& w : lumora.Windows()) {
        if (w.name.rfind(L"language", 0) == 0) languages.push_back(w.label);
        if (w.name == L"version") version = w.label;
    }
    EXPECT_EQ(version, L"Karvo Lumora 64-bit ver. 3.5.279.1 rev. 408 64-bit");
    // The program's folder holds the tables of the languages it ships.
    EXPECT_TRUE(std::find(languages.begin(), languages.end(), L"Eng") != languages.end());
    EXPECT_TRUE(std::find(languages.begin(), languages.end(), L"Fin") != languages.end());
    auto level = WaitForButton(lumora, L"userlevel");
    ASSERT_TRUE(level);
    lumora.Click(level->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CUserLevelDlg", {}, std::chrono::seconds(20))) << "the user-level dialog";
    lumora.Screenshot("about-user-level");
    lumora.Key("Escape");
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return !lumora.FindWindow("CUserLevelDlg");
    }));
    lumora.Key("Escape");
    ASSERT_TRUE(WaitUntil([&] {
        lumora.Sync();
        return !lumora.FindWindow("CAboutDlg");
    })) << "Escape closes the About box";
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

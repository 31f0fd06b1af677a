// The ribbon's drop-down menus tell in the message bar what the highlighted
// entry does, as the views' context menus do: Desktop's Layouts and Default
// Styles, and the print preview's page, period and fit-to-pages menus. The
// bar's own message comes back when the menu closes, and a highlight
// records nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "PrintedPages.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

using namespace std::chrono_literals;

std::string Seen(const std::vector<std::wstring>& seen) {
    std::string out;
    for (const std::wstring& m : seen) out += "[" + ToUtf8(m) + "] ";
    return out;
}

// Opens the drop-down of a ribbon button (a click on its middle; with
// `arrow`, on its arrow at the right), walks it until the message bar
// shows `wanted`, keeps a picture and closes the menu again.
void ExpectDropDownText(Program& lumora, int command, const std::wstring& wanted, const std::string& shot,
                        bool arrow = false) {
    const RibbonElement button = lumora.RibbonButton(command);
    ASSERT_GT(button.rect.w, 0) << command;
    const std::wstring idle = lumora.State().message;
    lumora.Click({arrow ? button.rect.Right() - 5 : button.rect.Centre().x, button.rect.y + button.rect.h / 2});
    ASSERT_TRUE(lumora.WaitForMenu(5s)) << "the drop-down of " << command;
    std::vector<std::wstring> seen;
    EXPECT_TRUE(HighlightByMessage(lumora, wanted, seen)) << command << ": " << Seen(seen);
    lumora.Screenshot(shot);
    for (int k = 0; k < 3 && lumora.State().message != idle; ++k) lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message == idle; }, 5s))
        << "the message comes back: " << ToUtf8(lumora.State().message);
}

TEST(RibbonMenuHelpWindow, TheDesktopsDropDownsTellWhatTheHighlightedEntryDoes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-menu-help");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const int steps = lumora.State().undo;
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Sync();
    ExpectDropDownText(lumora, 34529, L"Shows every pane and bar of the window", "ribbon-menu-help-layouts", true);
    // An entry of a submenu: Charts, then the time axis's lines.
    ExpectDropDownText(lumora, 33303, L"Edits the frame line of the time axis", "ribbon-menu-help-styles");
    EXPECT_EQ(lumora.State().undo, steps) << "highlighting records nothing";
    EXPECT_EQ(lumora.Close(), 0);
}

TEST(RibbonMenuHelpWindow, ThePreviewsMenusTellWhatTheHighlightedEntryDoes) {
    Screen screen(1400, 900);
    Program lumora(screen, "preview-menu-help");
    const fs::path file = lumora.Root() / "Site.vxd";
    ASSERT_TRUE(WriteSite(file, 4, 5));
    ASSERT_TRUE(lumora.Start(file));
    ChooseFromMenu(lumora, L"Print", L"Print Preview");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, 20s)) << "the preview comes";
    const int steps = lumora.State().undo;
    ExpectDropDownText(lumora, 58113, L"Shows three pages at a time", "preview-menu-help-pages");
    ExpectDropDownText(lumora, 1075, L"Prints the whole project", "preview-menu-help-period");
    // The fit-to-pages entries are counts: each tells its own.
    ExpectDropDownText(lumora, 1080, L"Fits the printed rows onto 2 pages", "preview-menu-help-fit");
    EXPECT_EQ(lumora.State().undo, steps) << "highlighting records nothing";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

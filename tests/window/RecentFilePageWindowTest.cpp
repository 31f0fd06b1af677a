// The recent-file page in the real program: Desktop's Outlook Bar shows
// the lists, and a double click on an entry opens that file into the
// window.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "platform/FilePath.h"
#include "platform/Profile.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

TEST(RecentFilePageWindow, ADoubleClickOnAnEntryOpensItsFile) {
    Screen screen(1600, 1000);
    Program lumora(screen, "recent-page");
    const fs::path second = lumora.CopyOfSample("Second.vxd");
    {
        CFileProfile user(TextOf(lumora.Root() / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
        user.WriteString(L"Recent File List", L"File1", second.wstring());
    }
    ASSERT_TRUE(lumora.Start());
    EXPECT_EQ(lumora.State().title.find(L"Second"), std::wstring::npos);
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    auto page = lumora.WaitForWindow("CVexoMRUList");
    ASSERT_TRUE(page) << "the recent-file page shows";
    lumora.Screenshot("recent-page-shown");
    lumora.DoubleClick({page->rect.x + 30, page->rect.y + 10});
    for (int k = 0; k < 40 && lumora.State().title.find(L"Second") == std::wstring::npos; ++k) lumora.Sync();
    lumora.Screenshot("recent-page-opened");
    EXPECT_NE(lumora.State().title.find(L"Second"), std::wstring::npos) << ToUtf8(lumora.State().title);
    EXPECT_FALSE(lumora.State().modified);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

// The recent-file page in the real program: Desktop's Outlook Bar shows
// the lists, a double click on an entry opens that file into the window,
// an entry whose file is gone is told and stays when the user keeps it, and
// Delete takes an entry out of the page and the saved settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "AppMenuFiles.h"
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

struct RecentItem {
    bool selected = false;
    Rect rect;
    std::wstring text;
};

// The probe's "recent": the page's items, and the application's list.
std::vector<RecentItem> Items(Program& lumora, std::vector<std::wstring>* entries = nullptr) {
    std::vector<RecentItem> out;
    if (entries) entries->clear();
    auto quoted = [](const std::string& line, const std::string& from) {
        const size_t at = line.find(from);
        std::string text = at == std::string::npos ? std::string() : line.substr(at + from.size());
        if (!text.empty() && text.back() == '"') text.pop_back();
        return FromUtf8(text);
    };
    for (const std::string& line : lumora.Ask("recent")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "item") {
            RecentItem item;
            int index = 0;
            in >> index >> item.selected >> item.rect.x >> item.rect.y >> item.rect.w >> item.rect.h;
            item.text = quoted(line, "text=\"");
            out.push_back(item);
        } else if (word == "entry" && entries) {
            entries->push_back(quoted(line, "entry \""));
        }
    }
    return out;
}

std::vector<std::wstring> Texts(const std::vector<RecentItem>& items) {
    std::vector<std::wstring> out;
    for (const RecentItem& i : items) out.push_back(i.text);
    return out;
}

TEST(RecentFilePageWindow, AGoneFileIsToldAndKeptAndDeleteTakesAnEntryOut) {
    Screen screen(1600, 1000);
    Program lumora(screen, "recent-delete");
    const fs::path first = lumora.CopyOfSample("First.vxd");
    const fs::path second = lumora.CopyOfSample("Second.vxd");
    const fs::path gone = first.parent_path() / "Gone.vxd";
    const fs::path settings = lumora.Root() / "config" / "KarvoLumora" / "Settings.bin";
    const std::vector<std::wstring> three = {gone.wstring(), first.wstring(), second.wstring()};
    {
        CFileProfile user(TextOf(settings), L"", L"");
        for (size_t k = 0; k < three.size(); ++k)
            user.WriteString(L"Recent File List", L"File" + std::to_wstring(k + 1), three[k]);
    }
    ASSERT_TRUE(lumora.Start());
    const std::wstring title = lumora.State().title;
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CVexoMRUList")) << "the recent-file page shows";
    std::vector<RecentItem> items;
    ASSERT_TRUE(WaitUntil([&] { return (items = Items(lumora)).size() == 3; })) << "one item an entry";
    const std::vector<std::wstring> shown = Texts(items);
    lumora.Screenshot("recent-delete-0-shown");

    // The entry whose file is gone: the message names it, No keeps it.
    lumora.DoubleClick(items[0].rect.Centre());
    auto message = lumora.WaitForWindow("MessageDialog");
    ASSERT_TRUE(message) << "the file that is gone is told";
    lumora.Screenshot("recent-delete-1-gone");
    auto no = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
        return w.rect.Inside(message->rect) && (w.label == L"No" || w.label == L"&No" || w.label == L"_No");
    });
    ASSERT_TRUE(no) << "the question's No";
    lumora.Click(no->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); })) << "the message goes";
    std::vector<std::wstring> entries;
    EXPECT_EQ(Texts(Items(lumora, &entries)), shown) << "the page as it was";
    EXPECT_EQ(entries, three) << "the list as it was";
    EXPECT_EQ(lumora.State().title, title) << "nothing opened";

    // Delete on the second entry: the third moves up, in the page and in
    // the list.
    items = Items(lumora);
    lumora.Click(items[1].rect.Centre());
    ASSERT_TRUE(WaitUntil([&] {
        const auto now = Items(lumora);
        return now.size() == 3 && now[1].selected;
    })) << "the entry is chosen";
    lumora.Key("Delete");
    ASSERT_TRUE(WaitUntil([&] { return Items(lumora).size() == 2; })) << "the entry goes";
    EXPECT_EQ(Texts(Items(lumora, &entries)), (std::vector<std::wstring>{shown[0], shown[2]}));
    EXPECT_EQ(entries, (std::vector<std::wstring>{three[0], three[2]}));
    lumora.Screenshot("recent-delete-2-deleted");
    EXPECT_EQ(lumora.State().title, title);

    // The settings keep the list as the page shows it.
    EXPECT_EQ(lumora.Close(), 0);
    CFileProfile user(TextOf(settings), L"", L"");
    EXPECT_EQ(user.GetString(L"Recent File List", L"File1", L""), three[0]);
    EXPECT_EQ(user.GetString(L"Recent File List", L"File2", L""), three[2]);
    EXPECT_EQ(user.GetString(L"Recent File List", L"File3", L""), L"");
}

// A fresh settings folder, two files opened through the application
// menu's Open: its Recent Documents list them at once, newest first, and
// again after the program is started anew; an entry opens its file.
TEST(RecentFilePageWindow, FilesOpenedThroughOpenAreInTheRecentDocumentsAtOnceAndAfterARestart) {
    Screen screen(1600, 1000);
    Program lumora(screen, "recent-open");
    const fs::path one = lumora.CopyOfSample("One.vxd");
    const fs::path two = lumora.CopyOfSample("Two.vxd");
    {
        // The test's own settings folder: no recent file yet.
        CFileProfile user(TextOf(lumora.Root() / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
        ASSERT_EQ(user.GetString(L"Recent File List", L"File1", L""), L"");
    }
    ASSERT_TRUE(lumora.Start());
    for (const fs::path& file : {one, two}) {
        SCOPED_TRACE(file.filename().string());
        auto app = WaitForButton(lumora, L"ApplicationButton");
        ASSERT_TRUE(app);
        lumora.Click(app->rect.Centre());
        auto open = WaitForButton(lumora, L"Open");
        ASSERT_TRUE(open) << "the menu's Open";
        lumora.Click(open->rect.Centre());
        ChooseFile(lumora, file, false, "recent-open-dialog");
        ASSERT_TRUE(WaitUntil([&] { return lumora.State().title.find(file.stem().wstring()) != std::wstring::npos; }))
            << ToUtf8(lumora.State().title);
    }
    // The entries of the menu's list: the buttons that show a file's path.
    auto recentEntries = [&](const std::string& shot) {
        auto app = WaitForButton(lumora, L"ApplicationButton");
        EXPECT_TRUE(app);
        if (!app) return std::vector<WindowInfo>{};
        lumora.Click(app->rect.Centre());
        EXPECT_TRUE(WaitForButton(lumora, L"Open")) << "the menu is open";
        lumora.Screenshot(shot);
        std::vector<WindowInfo> entries;
        for (const WindowInfo& w : lumora.Windows())
            if (w.cls == "wxButton" && (w.label == one.wstring() || w.label == two.wstring())) entries.push_back(w);
        std::sort(entries.begin(), entries.end(), [](const WindowInfo& a, const WindowInfo& b) { return a.rect.y < b.rect.y; });
        return entries;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the same run" : "started again");
        if (run == 1) {
            EXPECT_EQ(lumora.Close(), 0);
            ASSERT_TRUE(lumora.Start());
        }
        const std::vector<WindowInfo> entries = recentEntries(run == 0 ? "recent-open-menu" : "recent-open-menu-again");
        ASSERT_EQ(entries.size(), 2u) << "both files in the Recent Documents";
        EXPECT_EQ(entries[0].label, two.wstring()) << "the newest first";
        EXPECT_EQ(entries[1].label, one.wstring());
        if (run == 0) {
            lumora.Key("Escape");
            continue;
        }
        // The older entry opens its file.
        lumora.Click(entries[1].rect.Centre());
        EXPECT_TRUE(WaitUntil([&] { return lumora.State().title.find(L"One") != std::wstring::npos; }))
            << ToUtf8(lumora.State().title);
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

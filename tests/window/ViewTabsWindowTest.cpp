// The view tab row in the real program on the sample: "+" adds a view,
// the ribbon moves it right, a double click renames it in place (an empty
// name is refused with a message), the row's context menu duplicates it
// and the ribbon deletes it. Each is one undo step; Ctrl+Z after each
// gives the tabs, the shown view and the saved views back.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <sstream>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

struct ViewTab {
    int index = 0;
    bool shown = true, active = false;
    Rect rect;
    std::wstring label;
};

// The probe's "tabs": the tabs in order, and the rename box when open.
std::vector<ViewTab> Tabs(Program& lumora, Rect* renameBox = nullptr) {
    std::vector<ViewTab> out;
    if (renameBox) *renameBox = Rect{};
    for (const std::string& line : lumora.Ask("tabs")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "rename" && renameBox) {
            in >> renameBox->x >> renameBox->y >> renameBox->w >> renameBox->h;
        } else if (word == "tab") {
            ViewTab t;
            in >> t.index >> t.shown >> t.active >> t.rect.x >> t.rect.y >> t.rect.w >> t.rect.h;
            const size_t at = line.find("label=\"");
            std::string label = at == std::string::npos ? std::string() : line.substr(at + 7);
            if (!label.empty() && label.back() == '"') label.pop_back();
            t.label = FromUtf8(label);
            out.push_back(t);
        }
    }
    return out;
}

std::vector<std::wstring> Labels(Program& lumora) {
    std::vector<std::wstring> out;
    for (const ViewTab& t : Tabs(lumora)) out.push_back(t.label);
    return out;
}

int ActiveTab(Program& lumora) {
    for (const ViewTab& t : Tabs(lumora))
        if (t.active) return t.index;
    return -1;
}

// The saved document's view names in list order.
std::vector<std::wstring> SavedViews(const fs::path& file) {
    std::vector<std::wstring> out;
    auto doc = ReadDocument(file);
    if (!doc) return {L"(does not open)"};
    for (auto& v : doc->Views) out.push_back(v->GetViewName());
    return out;
}

// What the shown view's parts show: data type and view kind of each.
std::vector<std::pair<int, int>> Shown(Program& lumora) {
    std::vector<std::pair<int, int>> out;
    for (const PartInfo& p : lumora.Parts()) out.emplace_back(p.type, p.kind);
    return out;
}

std::wstring Numbered(int i) { return LoadResText(714) + L" " + std::to_wstring(i); }

TEST(ViewTabsWindow, EveryTabChangeIsOneStepThatCtrlZTakesBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "view-tabs");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::wstring> savedViews = SavedViews(file);
    ASSERT_FALSE(savedViews.empty());
    const std::vector<std::wstring> original = Labels(lumora);
    ASSERT_EQ(original.size(), savedViews.size() + 1);
    ASSERT_EQ(original.back(), L"+");
    const auto originalParts = Shown(lumora);
    const Image before = lumora.Screenshot("view-tabs-0-start");

    // One step; Ctrl+Z gives the tabs, the shown view and the saved views
    // back as they were.
    auto undoneTo = [&](const char* what, const std::vector<std::wstring>& tabs, int active, int steps) {
        SCOPED_TRACE(what);
        EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, steps);
        EXPECT_EQ(Labels(lumora), tabs);
        EXPECT_EQ(ActiveTab(lumora), active);
        lumora.Screenshot(std::string("view-tabs-") + what + "-undone");
    };

    // "+": a view named by string 714 and its index, shown at once.
    const int n = static_cast<int>(savedViews.size());
    int steps = lumora.State().undo;
    lumora.Click(Tabs(lumora).back().rect.Centre());
    std::vector<std::wstring> added = original;
    added.insert(added.end() - 1, Numbered(n));
    EXPECT_EQ(Labels(lumora), added);
    EXPECT_EQ(ActiveTab(lumora), n);
    const Image plus = lumora.Screenshot("view-tabs-1-plus");
    const Rect newTab = Tabs(lumora)[static_cast<size_t>(n)].rect;
    EXPECT_GT(plus.CountDifferent(before, newTab), newTab.w * newTab.h / 4) << "the new tab is drawn";
    undoneTo("plus", original, 0, steps);
    EXPECT_EQ(Shown(lumora), originalParts);
    const Image undone = lumora.Screenshot("view-tabs-1-plus-undone-row");
    const Rect row{newTab.x, newTab.y, newTab.w, newTab.h};
    EXPECT_LT(undone.CountDifferent(before, row), row.w * row.h / 20) << "the row is drawn as before";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedViews(file), savedViews);

    // Two views to work on: "+" again, then the first tab chosen.
    lumora.Click(Tabs(lumora).back().rect.Centre());
    lumora.Click(Tabs(lumora)[0].rect.Centre());
    const std::vector<std::wstring> two = Labels(lumora);
    ASSERT_EQ(two, added);
    ASSERT_EQ(ActiveTab(lumora), 0);

    // Move right from the ribbon's View category.
    steps = lumora.State().undo;
    lumora.Click(lumora.RibbonTab(LoadResText(594)).rect.Centre());
    lumora.Click(lumora.RibbonButton(33169).rect.Centre());
    std::vector<std::wstring> moved = two;
    std::swap(moved[0], moved[1]);
    EXPECT_EQ(Labels(lumora), moved);
    EXPECT_EQ(ActiveTab(lumora), 1);
    lumora.Screenshot("view-tabs-2-moved");
    undoneTo("moved", two, 0, steps);

    // Rename in place: a double click opens the box over the tab.
    steps = lumora.State().undo;
    lumora.DoubleClick(Tabs(lumora)[0].rect.Centre());
    Rect box;
    Tabs(lumora, &box);
    ASSERT_GT(box.w, 0) << "the rename box is open";
    lumora.Type("Site ");
    lumora.Key("ampersand");
    lumora.Type(" works");
    lumora.Screenshot("view-tabs-3-renaming");
    lumora.Key("Return");
    std::vector<std::wstring> renamed = two;
    renamed[0] = L"Site & works";
    EXPECT_EQ(Labels(lumora), renamed);
    lumora.Screenshot("view-tabs-3-renamed");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedViews(file)[0], L"Site && works") << "stored as the file form has it";
    undoneTo("renamed", two, 0, steps);

    // An empty name is refused with a message: the tab keeps its name and
    // no step is made.
    steps = lumora.State().undo;
    lumora.DoubleClick(Tabs(lumora)[0].rect.Centre());
    Tabs(lumora, &box);
    ASSERT_GT(box.w, 0) << "the rename box is open again";
    lumora.Key("BackSpace");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the empty name is told";
    lumora.Screenshot("view-tabs-3-empty-name");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); })) << "the message goes";
    EXPECT_EQ(Labels(lumora), two);
    EXPECT_EQ(lumora.State().undo, steps) << "no step";

    // Duplicate from the row's context menu (its second item).
    steps = lumora.State().undo;
    lumora.Click(Tabs(lumora)[0].rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("view-tabs-4-menu");
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Key("Return");
    std::vector<std::wstring> duplicated = two;
    duplicated.insert(duplicated.begin() + 1, Numbered(0));
    EXPECT_EQ(Labels(lumora), duplicated);
    EXPECT_EQ(ActiveTab(lumora), 1);
    EXPECT_EQ(Shown(lumora), originalParts) << "the copy shows what the first view shows";
    lumora.Screenshot("view-tabs-4-duplicated");
    undoneTo("duplicated", two, 0, steps);

    // Delete from the ribbon: the first view goes, the next one shows.
    steps = lumora.State().undo;
    lumora.Click(lumora.RibbonButton(32827).rect.Centre());
    std::vector<std::wstring> deleted = two;
    deleted.erase(deleted.begin());
    EXPECT_EQ(Labels(lumora), deleted);
    lumora.Screenshot("view-tabs-5-deleted");
    undoneTo("deleted", two, 0, steps);
    EXPECT_EQ(Shown(lumora), originalParts);

    ASSERT_TRUE(lumora.Save());
    std::vector<std::wstring> expected = savedViews;
    expected.push_back(Numbered(n));
    EXPECT_EQ(SavedViews(file), expected);
    lumora.Kill();
}

// A document saved with three views opens on three tabs, each showing its
// own view's parts; saved by the program, the three come back as they were.
// The tab row's menu puts the view as the screen shows it on the
// clipboard: a PNG of the view's size that other programs read.
TEST(ViewTabsWindow, TheTabMenuCopiesTheViewAsAPicture) {
    Screen screen(1400, 900);
    Program lumora(screen, "view-tabs-picture");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    lumora.Click(Tabs(lumora)[0].rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("view-tabs-picture-menu");
    lumora.Key("p");
    lumora.Sync();
    const std::string png = ReadClipboard(screen.DisplayName(), "image/png");
    ASSERT_GT(png.size(), 24u);
    ASSERT_EQ(png.compare(1, 3, "PNG"), 0);
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    // The view's client area holds the part.
    EXPECT_GE(be(16), static_cast<unsigned>(part.rect.w));
    EXPECT_GE(be(20), static_cast<unsigned>(part.rect.h));
    EXPECT_LT(be(16), static_cast<unsigned>(screen.Width()));
    lumora.Kill();
}

// The tab row's menu tells in the message bar what the highlighted item
// does, and gives the bar's message back when it closes.
TEST(ViewTabsWindow, TheTabMenuTellsInTheMessageBarWhatAnItemDoes) {
    Screen screen(1400, 900);
    Program lumora(screen, "view-tabs-help");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const int steps = lumora.State().undo;
    lumora.Click(Tabs(lumora)[0].rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    const std::wstring idle = lumora.State().message;
    std::vector<std::wstring> seen;
    EXPECT_TRUE(HighlightByMessage(lumora, L"Renames this view", seen)) << seen.size();
    lumora.Screenshot("view-tabs-help-menu");
    lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message == idle; }))
        << ToUtf8(lumora.State().message);
    EXPECT_EQ(lumora.State().undo, steps);
    lumora.Kill();
}

// The tab row's menu copies the view's layout and pastes it back: a view
// of three parts copied, one part removed, the copy pasted gives the three
// parts back in one step, and a copy made then holds the same bytes.
TEST(ViewTabsWindow, TheTabMenuCopiesAndPastesTheViewsLayoutInOneStep) {
    Screen screen(1400, 900);
    Program lumora(screen, "view-tabs-layout");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const std::string format = "'Orsella View format 1.0.279.0'";
    lumora.Click(lumora.RibbonTab(LoadResText(594)).rect.Centre());
    for (int k = 0; k < 2; ++k) lumora.Click(lumora.RibbonButton(33104).rect.Centre());
    ASSERT_EQ(lumora.Parts().size(), 3u);
    const auto threeParts = Shown(lumora);
    // The menu's last items: Copy View, Paste View (offered once a view was
    // copied in this run), the picture's two, the view's user level; the
    // keys walk up to them.
    auto choose = [&](int up, const std::string& shot) {
        lumora.Click(Tabs(lumora)[0].rect.Centre(), 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        for (int k = 0; k < up; ++k) lumora.Key("Up");
        lumora.Screenshot(shot);
        lumora.Key("Return");
        lumora.Sync();
    };
    choose(4, "view-tabs-layout-1-copy");
    const std::string copied = ReadClipboard(screen.DisplayName(), format);
    ASSERT_GT(copied.size(), 16u) << "the view's block on the clipboard";

    const int steps = lumora.State().undo;
    lumora.Click(lumora.RibbonButton(33105).rect.Centre());
    ASSERT_EQ(lumora.Parts().size(), 2u);
    const auto twoParts = Shown(lumora);
    const int changed = lumora.State().undo;
    choose(4, "view-tabs-layout-2-paste");
    EXPECT_TRUE(WaitUntil([&] { return lumora.Parts().size() == 3u; })) << "the three parts back";
    EXPECT_EQ(Shown(lumora), threeParts);
    EXPECT_EQ(lumora.State().undo, changed + 1) << "one step";
    lumora.Screenshot("view-tabs-layout-3-pasted");
    choose(5, "view-tabs-layout-4-copy-again");
    // A chart's settings carry the second their window made them: those
    // stamps (times of the program's today, as 64-bit values) are left out.
    auto unstamped = [](std::string block) {
        const int64_t now = ProgramClockStart();
        for (size_t at = 0; at + 8 <= block.size(); ++at) {
            int64_t v = 0;
            std::memcpy(&v, block.data() + at, 8);
            if (v > now - 2 * 86400 && v < now + 2 * 86400) std::memset(block.data() + at, 0, 8);
        }
        return block;
    };
    const std::string again = ReadClipboard(screen.DisplayName(), format);
    EXPECT_EQ(again.size(), copied.size());
    EXPECT_TRUE(unstamped(again) == unstamped(copied)) << "the pasted view holds what was copied";

    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return lumora.Parts().size() == 2u; }));
    EXPECT_EQ(Shown(lumora), twoParts);
    EXPECT_EQ(lumora.State().undo, changed);
    EXPECT_EQ(changed, steps + 1) << "removing the part was one step";
    lumora.Screenshot("view-tabs-layout-5-undone");
    lumora.Kill();
}

TEST(ViewTabsWindow, ASavedDocumentOfThreeViewsReopensWithThreeTabsEachWithItsOwnParts) {
    Screen screen(1600, 1000);
    Program lumora(screen, "view-tabs-three");
    const fs::path file = lumora.CopyOfSample();
    using Parts = std::vector<std::pair<int, int>>;
    // Tables (kind 1) of the data types given: tasks, places over tasks,
    // task pools.
    const std::vector<std::wstring> names = {L"Tasks", L"Places over tasks", L"Task pools"};
    const std::vector<Parts> parts = {{{1, 1}}, {{7, 1}, {1, 1}}, {{3, 1}}};
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        // The sample keeps no views: the program makes its default one.
        doc->Views.clear();
        for (size_t v = 0; v < names.size(); ++v) {
            auto stored = CVexoView::MakeStoredView(*doc);
            auto* view = dynamic_cast<CVexoView*>(stored.get());
            ASSERT_NE(view, nullptr);
            view->ViewName = names[v];
            view->ViewPartCount = static_cast<int>(parts[v].size());
            for (int k = 0; k < view->ViewPartCount; ++k) {
                view->GetViewPart(k)->DataType = parts[v][static_cast<size_t>(k)].first;
                view->GetViewPart(k)->ViewKind = parts[v][static_cast<size_t>(k)].second;
            }
            if (view->ViewPartCount == 2) {
                view->PartTop = {5, 455, 0, 0, 0};
                view->PartHeight = {445, 300, 0, 0, 0};
                view->LastClientHeight = 760;
            }
            doc->Views.push_back(std::move(stored));
        }
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    std::vector<std::wstring> tabs = names;
    tabs.push_back(L"+");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "as written" : "as the program saved it");
        ASSERT_TRUE(lumora.Start(file));
        EXPECT_EQ(Labels(lumora), tabs);
        EXPECT_EQ(ActiveTab(lumora), 0);
        EXPECT_EQ(Shown(lumora), parts[0]);
        // Last to first: each tab's window is made when it is first shown.
        for (int tab : {2, 1, 0}) {
            lumora.Click(Tabs(lumora)[static_cast<size_t>(tab)].rect.Centre());
            EXPECT_TRUE(WaitUntil([&] { return ActiveTab(lumora) == tab && Shown(lumora) == parts[static_cast<size_t>(tab)]; }))
                << "tab " << tab;
            EXPECT_EQ(Shown(lumora), parts[static_cast<size_t>(tab)]) << "tab " << tab;
            if (tab == 1) {
                // Its stored heights, 445 over 300, not a layout at some
                // size it had before it was shown.
                const std::vector<PartInfo> shown = lumora.Parts();
                ASSERT_EQ(shown.size(), 2u);
                EXPECT_GT(shown[0].rect.h, shown[1].rect.h);
                EXPECT_GT(shown[1].rect.h, shown[0].rect.h / 2);
            }
            lumora.Screenshot("view-tabs-three-" + std::to_string(run) + "-tab-" + std::to_string(tab));
        }
        if (run == 0) {
            ASSERT_TRUE(lumora.Save());
        }
        lumora.Kill();
        EXPECT_EQ(SavedViews(file), names);
    }
}

}  // namespace
}  // namespace lumora::test::window

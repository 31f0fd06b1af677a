#include <algorithm>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/RecentFileList.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FakeFrameHost.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/frame/FrameView.h"
#include "model/core/Time.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "views/CommandIds.h"
#include "views/docview/VexoView.h"

namespace lumora::test {
namespace {

struct ViewTabsTest : public FrameWithViews {
    // The tab texts without "+", which must be last.
    std::vector<std::wstring> Tabs() {
        std::vector<std::wstring> out;
        CVexoMainTabCtrl* row = frame->TabRow();
        EXPECT_EQ(row->GetTab(row->GetTabCount() - 1).Label, L"+");
        for (int i = 0; i + 1 < row->GetTabCount(); ++i) out.push_back(row->GetTab(i).Label);
        return out;
    }
    std::vector<std::wstring> StoredNames() {
        std::vector<std::wstring> out;
        for (auto& v : doc->Views) out.push_back(v->GetViewName());
        return out;
    }
    int Active() { return frame->TabRow()->GetActiveTab(); }
    size_t Steps() { return doc->UndoCaptions().size(); }
    void Undo() {
        frame->OnCommand(Cmd::EditUndo, 0);
        wxTheApp->ProcessIdle();
    }
    void Redo() {
        frame->OnCommand(Cmd::EditRedo, 0);
        wxTheApp->ProcessIdle();
    }
    // The tab chosen as a click chooses it.
    void Choose(int tab) { frame->TabRow()->TabSelected(tab); }
    static std::wstring Named(int i) { return LoadResText(714) + L" " + std::to_wstring(i); }
    // A second view by the "+" tab, then the first shown again: their two
    // windows.
    void OpenTwoViews(TestDocumentView*& first, TestDocumentView*& second) {
        Choose(1);  // "+"
        second = dynamic_cast<TestDocumentView*>(frame->ClientView());
        Choose(0);
        first = dynamic_cast<TestDocumentView*>(frame->ClientView());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(first, second);
    }

};

TEST_F(ViewTabsTest, PlusAddsANumberedViewAsOneStepThatUndoTakesBack) {
    const std::wstring first = Tabs()[0];
    ASSERT_EQ(doc->Views.size(), 1u);
    wxWindow* firstWindow = frame->ClientView();
    const size_t steps = Steps();
    doc->Modified = false;

    Choose(1);  // "+"
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{first, Named(1)}));
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(doc->Modified);
    // The new view has a window of its own and is the one shown.
    ASSERT_NE(frame->ClientView(), firstWindow);
    EXPECT_TRUE(frame->ClientView()->IsShown());
    EXPECT_FALSE(firstWindow->IsShown());
    EXPECT_EQ(frame->GetDocView(1), doc->Views[1].get());
    EXPECT_EQ(frame->GetDocView(2), nullptr);

    Undo();
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{first}));
    EXPECT_EQ(doc->Views.size(), 1u);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(frame->ClientView(), firstWindow);
    EXPECT_TRUE(firstWindow->IsShown());
    Redo();
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{first, Named(1)}));
}

TEST_F(ViewTabsTest, InsertMoveDuplicateAndDeleteAreEachOneStepAndUndoPutsTheTabsBack) {
    const std::wstring first = Tabs()[0];
    Choose(1);
    Choose(2);
    ASSERT_EQ(Tabs(), (std::vector<std::wstring>{first, Named(1), Named(2)}));
    // Each command, the tabs after it and the active tab after it.
    struct Case {
        int command;
        int activeBefore;
        std::vector<std::wstring> after;
        int activeAfter;
    };
    const std::vector<Case> cases = {
        {32826, 1, {first, Named(1), Named(1), Named(2)}, 1},  // insert at the active tab
        {33169, 0, {Named(1), first, Named(2)}, 1},            // move right
        {33168, 2, {first, Named(2), Named(1)}, 1},            // move left
        {33691, 1, {first, Named(1), Named(1), Named(2)}, 2},  // duplicate after the active one
        {32827, 1, {first, Named(2)}, 0},                      // delete
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Choose(c.activeBefore);
        const std::vector<std::wstring> before = Tabs();
        const std::vector<std::wstring> storedBefore = StoredNames();
        const size_t steps = Steps();
        ASSERT_TRUE(frame->CommandState(c.command).Enabled);
        frame->OnCommand(c.command, 0);
        EXPECT_EQ(Tabs(), c.after);
        EXPECT_EQ(Active(), c.activeAfter);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(frame->FrameViews().size(), c.after.size());
        Undo();
        EXPECT_EQ(Tabs(), before);
        EXPECT_EQ(StoredNames(), storedBefore);
        EXPECT_EQ(Active(), c.activeBefore);
        EXPECT_EQ(Steps(), steps);
        // The view shown is the window of the active tab's view.
        auto* shown = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->DocEntry(), doc->Views[static_cast<size_t>(Active())].get());
        EXPECT_TRUE(shown->IsShown());
    }
}

TEST_F(ViewTabsTest, TheLastViewCannotBeDeletedNorALastTabMovedRight) {
    EXPECT_FALSE(frame->CommandState(32827).Enabled);
    EXPECT_FALSE(frame->CommandState(33168).Enabled);
    EXPECT_FALSE(frame->CommandState(33169).Enabled);
    const size_t steps = Steps();
    frame->DeleteView();
    frame->MoveViewTab(true);
    frame->MoveViewTab(false);
    EXPECT_EQ(doc->Views.size(), 1u);
    EXPECT_EQ(Steps(), steps);
    Choose(1);
    EXPECT_TRUE(frame->CommandState(32827).Enabled);
    EXPECT_TRUE(frame->CommandState(33168).Enabled);
    EXPECT_FALSE(frame->CommandState(33169).Enabled) << "the view before \"+\" stays last";
}

TEST_F(ViewTabsTest, TabsSwapWithTheirViewsAndThePlusTabNeverMoves) {
    const std::wstring first = Tabs()[0];
    Choose(1);
    Choose(2);
    const std::vector<std::wstring> three = {first, Named(1), Named(2)};
    ASSERT_EQ(Tabs(), three);
    struct Case {
        int first, second, activeBefore;
        bool swapped;
        std::vector<std::wstring> after;
        int activeAfter;
    };
    const std::vector<Case> cases = {
        {0, 2, 0, true, {Named(2), Named(1), first}, 2},   // the shown view goes along
        {2, 1, 0, true, {first, Named(2), Named(1)}, 0},   // another pair: the shown one stays
        {1, 3, 1, false, three, 1},                        // with "+"
        {3, 0, 0, false, three, 0},
        {-1, 0, 0, false, three, 0},
        {1, 1, 1, false, three, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " with " << c.second);
        Choose(c.activeBefore);
        const CDocView* shown = doc->Views[static_cast<size_t>(c.activeBefore)].get();
        const size_t steps = Steps();
        EXPECT_EQ(frame->SwapTabs(c.first, c.second), c.swapped);
        EXPECT_EQ(Tabs(), c.after);
        EXPECT_EQ(StoredNames(), c.after) << "the views change places with their tabs";
        EXPECT_EQ(Active(), c.activeAfter);
        EXPECT_EQ(doc->Views[static_cast<size_t>(Active())].get(), shown);
        EXPECT_EQ(Steps(), steps + (c.swapped ? 1 : 0));
        if (!c.swapped) continue;
        Undo();
        EXPECT_EQ(Tabs(), three);
        EXPECT_EQ(Active(), c.activeBefore);
    }
}

TEST_F(ViewTabsTest, RenamingKeepsTheTextExactlyAndRefusesAnEmptyName) {
    const std::wstring first = Tabs()[0];
    const std::wstring longName(300, L'x');
    struct Case {
        std::wstring typed;
        bool taken;
        std::wstring tab, stored;
    };
    const std::vector<Case> cases = {
        {L"", false, first, first},
        {L"   ", false, first, first},
        {longName, true, longName, longName},
        {L"A&B", true, L"A&B", L"A&&B"},
        {L"A&&B", true, L"A&&B", L"A&&&&B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.typed));
        const std::wstring before = Tabs()[0];
        const size_t steps = Steps(), shown = messages.shown.size();
        EXPECT_EQ(frame->RenameViewTo(0, c.typed), c.taken);
        EXPECT_EQ(messages.shown.size(), shown + (c.taken ? 0 : 1)) << "a refusal says why";
        EXPECT_EQ(Tabs()[0], c.tab);
        EXPECT_EQ(doc->Views[0]->GetViewName(), c.stored);
        EXPECT_EQ(Steps(), steps + (c.taken ? 1 : 0));
        if (!c.taken) continue;
        Undo();
        EXPECT_EQ(Tabs()[0], before);
        Redo();
        EXPECT_EQ(Tabs()[0], c.tab);
    }
    // The same name again changes nothing and makes no step.
    const size_t steps = Steps();
    EXPECT_TRUE(frame->RenameViewTo(0, L"A&&B"));
    EXPECT_EQ(Steps(), steps);

    // The rename command asks with the tab's text and takes the answer.
    messages.PushText(Msg::IdOk, L"Site & works");
    frame->OnCommand(32838, 0);
    EXPECT_EQ(Tabs()[0], L"Site & works");
    EXPECT_EQ(messages.shown.back().entryText, L"A&&B");
}

TEST_F(ViewTabsTest, ANameSurvivesSavingAndOpening) {
    frame->RenameViewTo(0, L"Flow & lines");
    Choose(1);
    std::vector<uint8_t> bytes;
    doc->SaveToMemory(bytes);
    CVexoDoc copy;
    ASSERT_NO_THROW(copy.LoadFromMemory(bytes));
    ASSERT_EQ(copy.Views.size(), 2u);
    EXPECT_EQ(copy.Views[0]->GetViewName(), L"Flow && lines");
    EXPECT_EQ(copy.Views[1]->GetViewName(), Named(1));
}

TEST_F(ViewTabsTest, TheContextMenuFollowsTheUserLevelAndListsLocalRecentFiles) {
    auto ids = [](const std::vector<CMainFrame::MenuEntry>& menu) {
        std::vector<int> out;
        for (const auto& e : menu) out.push_back(e.Id);
        return out;
    };
    auto popup = [](const std::vector<CMainFrame::MenuEntry>& menu, const std::wstring& text) {
        for (const auto& e : menu)
            if (e.Id == 0 && e.Text == text) return &e;
        return static_cast<const CMainFrame::MenuEntry*>(nullptr);
    };
    CRecentFileList& recent = CRecentFileList::Instance();
    const std::vector<std::wstring> kept = recent.Entries();
    recent.SetEntries({L"/work/a.vxd", L"Qumo://12:Tower", L"qumo://13:Hall", L"/work/b & c.vxd"});

    std::vector<CMainFrame::MenuEntry> menu = frame->ViewTabMenu();
    std::vector<int> all = ids(menu);
    for (int id : {32826, 33691, 32838, 32827, 33168, 33169, 33104, 33105, 33172, 1278, 1276, 32825, 34478})
        EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << id;
    const CMainFrame::MenuEntry* load = popup(menu, LoadResText(33742));
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->Items.size(), 2u) << "server projects are not listed";
    EXPECT_EQ(load->Items[0].Id, 7000);
    EXPECT_EQ(load->Items[1].Id, 7003);
    EXPECT_EQ(load->Items[1].Text, L"/work/b & c.vxd");
    // Delete and move are greyed with one view.
    for (const auto& e : menu)
        if (e.Id == 32827 || e.Id == 33168 || e.Id == 33169) {
            EXPECT_FALSE(e.Enabled) << e.Id;
        }

    host.hidden = {L"ShowDuplicateViewInViewTabControl", L"ShowDeleteViewInViewTabControl",
                   L"ShowLoadViewsInViewTabControl"};
    menu = frame->ViewTabMenu();
    all = ids(menu);
    EXPECT_EQ(std::find(all.begin(), all.end(), 33691), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), 32827), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), 32826), all.end());
    EXPECT_EQ(popup(menu, LoadResText(33742)), nullptr);
    EXPECT_FALSE(frame->CommandState(33691).Enabled);
    recent.SetEntries(kept);
}

TEST_F(ViewTabsTest, TheViewsOfARecentFileComeInAsOneStepAddedOrInPlace) {
    TempFolder folder{"lumora_views"};
    const std::wstring path = folder.File("Views.vxd");
    {
        // A file with two views of its own.
        frame->RenameViewTo(0, L"Flow");
        Choose(1);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(doc->OnSaveDocument(path));
        Undo();
        Undo();
    }
    const std::vector<std::wstring> own = Tabs();
    ASSERT_EQ(own.size(), 1u);
    CRecentFileList& recent = CRecentFileList::Instance();
    const std::vector<std::wstring> kept = recent.Entries();
    recent.SetEntries({L"Qumo://3:Hall", path});

    EXPECT_FALSE(frame->OnCommand(7000, 0)) << "a server project has no views to read here";
    // Yes: after the document's own.
    const size_t steps = Steps();
    messages.Push(Msg::IdYes);
    EXPECT_TRUE(frame->OnCommand(7001, 0));
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{own[0], L"Flow", Named(1)}));
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(Tabs(), own);
    // No: in their place; Cancel: nothing.
    messages.Push(Msg::IdNo);
    EXPECT_TRUE(frame->OnCommand(7001, 0));
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Flow", Named(1)}));
    auto* shown = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->DocEntry(), doc->Views[0].get());
    Undo();
    EXPECT_EQ(Tabs(), own);
    messages.Push(Msg::IdCancel);
    frame->OnCommand(7001, 0);
    EXPECT_EQ(Tabs(), own);
    EXPECT_EQ(Steps(), steps);
    recent.SetEntries(kept);
    doc->Modified = false;
}

TEST_F(ViewTabsTest, ThreeStatesAndAKeptViewGiveThreeTabsTheKeptWindowFirst) {
    // Three stored states of one, two and three parts.
    std::vector<std::unique_ptr<CVexoView>> stored;
    std::vector<CDocView*> states;
    for (int k = 0; k < 3; ++k) {
        auto state = std::make_unique<CVexoView>();
        state->ViewName = L"State " + std::to_wstring(k);
        state->ViewPartCount = k + 1;
        states.push_back(state.get());
        stored.push_back(std::move(state));
    }
    frame->AddView(-1, nullptr, false, doc);
    ASSERT_EQ(doc->Views.size(), 2u);
    auto* shown = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(shown, nullptr);
    CDocView* keep = doc->Views[0].get();
    ASSERT_EQ(shown->DocEntry(), keep);
    const CDocView* dropped = doc->Views[1].get();

    ASSERT_TRUE(frame->RestoreViews(*doc, keep, states));
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"State 0", L"State 1", L"State 2"}));
    ASSERT_EQ(doc->Views.size(), 3u);
    // The kept view is state 0 in its own window, still shown.
    EXPECT_EQ(doc->Views[0].get(), keep);
    EXPECT_EQ(frame->ClientView(), shown);
    EXPECT_EQ(shown->ViewPartCount, 1);
    EXPECT_EQ(Active(), 0);
    // Tabs 1 and 2 are new views holding their states; the other view went.
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_NE(doc->Views[k].get(), dropped);
        EXPECT_NE(doc->Views[k].get(), states[k]);
    }
    Choose(2);
    auto* third = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, shown);
    EXPECT_EQ(third->ViewPartCount, 3);
    EXPECT_EQ(third->DocEntry(), doc->Views[2].get());

    // Without a kept view every state is a new view; without states nothing
    // changes.
    ASSERT_TRUE(frame->RestoreViews(*doc, nullptr, {states[2], states[0]}));
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"State 2", L"State 0"}));
    EXPECT_FALSE(frame->RestoreViews(*doc, doc->Views[0].get(), {}));
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"State 2", L"State 0"}));
    doc->Modified = false;
}

TEST_F(ViewTabsTest, AViewOfTheBaseModelReplacesTheShownViewAsOneStep) {
    auto base = std::make_unique<CVexoView>();
    base->ViewName = L"Base & plan";
    base->ViewPartCount = 2;
    host.baseViews.push_back(std::move(base));
    const std::wstring first = Tabs()[0];
    auto* shown = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->ViewPartCount, 1);

    // The tab row's menu offers it under the base-model popup.
    bool offered = false;
    for (const auto& e : frame->ViewTabMenu())
        if (e.Text == LoadResText(618))
            offered = e.Items.size() == 1 && e.Items[0].Id == 17000 && e.Items[0].Text == L"Base & plan" && e.Items[0].Enabled;
    EXPECT_TRUE(offered);

    const size_t steps = Steps();
    EXPECT_TRUE(frame->OnCommand(17000, 0));
    EXPECT_EQ(shown->ViewPartCount, 2);
    EXPECT_EQ(Tabs()[0], L"Base & plan");
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(shown->ViewPartCount, 1);
    EXPECT_EQ(Tabs()[0], first);
    // An entry past the base model's views changes nothing.
    frame->OnCommand(17001, 0);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(ViewTabsTest, AViewHiddenDuringAChangeRebuildsItsRowsWhenItsTabIsChosen) {
    Choose(1);
    auto* second = dynamic_cast<TestDocumentView*>(frame->ClientView());
    ASSERT_NE(second, nullptr);
    Choose(0);
    auto* first = dynamic_cast<TestDocumentView*>(frame->ClientView());
    ASSERT_NE(first, second);
    const int before = second->rebuilt, shownBefore = first->rebuilt;
    frame->RefreshAfterChange(0, nullptr, 0);
    EXPECT_EQ(first->rebuilt, shownBefore + 1);
    EXPECT_EQ(second->rebuilt, before) << "a hidden view waits";
    Choose(1);
    EXPECT_EQ(second->rebuilt, before + 1) << "and catches up when shown";
    Choose(0);
    Choose(1);
    EXPECT_EQ(second->rebuilt, before + 1) << "once";
}

// Each view window hears a change once itself; a deleted view's window
// hears nothing from the moment it leaves the tabs, before it is destroyed,
// and its subscription goes with it.
TEST_F(ViewTabsTest, AChangeReachesEachOpenViewOnceAndADeletedViewNoMore) {
    const size_t listeners = doc->Listeners().size();
    TestDocumentView *first = nullptr, *second = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTwoViews(first, second));
    EXPECT_TRUE(first->IsListening());
    EXPECT_TRUE(second->IsListening());
    EXPECT_EQ(doc->Listeners().size(), listeners + 1);
    const int firstBefore = first->rebuilt, secondBefore = second->rebuilt;
    frame->RefreshAfterChange(0, nullptr, Refresh::RebuildAllViews);
    EXPECT_EQ(first->rebuilt, firstBefore + 1);
    EXPECT_EQ(second->rebuilt, secondBefore + 1);

    Choose(1);
    frame->OnCommand(32827, 0);  // delete the view shown
    ASSERT_EQ(doc->Views.size(), 1u);
    EXPECT_FALSE(second->IsListening());
    const int deleted = second->rebuilt;
    frame->RefreshAfterChange(0, nullptr, Refresh::RebuildAllViews);
    EXPECT_EQ(second->rebuilt, deleted) << "gone from the tabs, not yet destroyed";
    EXPECT_EQ(first->rebuilt, firstBefore + 2);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(doc->Listeners().size(), listeners);
}

// The window's word after an options change, an import or a new language
// reaches each view window through its own subscription, shown or hidden,
// and a deleted view's window no more.
TEST_F(ViewTabsTest, OptionsImportsAndTheLanguageReachEachViewWindowThroughItsSubscription) {
    TestDocumentView *first = nullptr, *second = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTwoViews(first, second));
    auto heard = [](const TestDocumentView* v) {
        return std::vector<int>{v->laidOut, v->laidOutAndRedrawn, v->repainted, v->trees};
    };
    auto tell = [this] {
        // A display switch, twice so that the option stays as it was.
        frame->OnCommand(33273, 0);
        frame->OnCommand(33273, 0);
        // A default style edited, a file imported, the language switched.
        frame->RelayoutViews();
        frame->RefreshViewPartTrees();
        frame->ReloadStatusBarTexts();
    };
    const std::vector<int> firstBefore = heard(first);
    tell();
    const std::vector<int> once = {firstBefore[0] + 2, firstBefore[1] + 1, firstBefore[2] + 1, firstBefore[3] + 1};
    EXPECT_EQ(heard(first), once);
    EXPECT_EQ(heard(second), (std::vector<int>{2, 1, 1, 1})) << "the hidden view hears it too";

    Choose(1);
    frame->OnCommand(32827, 0);  // delete the view shown
    ASSERT_EQ(doc->Views.size(), 1u);
    const std::vector<int> deleted = heard(second);
    tell();
    EXPECT_EQ(heard(second), deleted) << "gone from the tabs, not yet destroyed";
    EXPECT_EQ(heard(first), (std::vector<int>{once[0] + 2, once[1] + 1, once[2] + 1, once[3] + 1}));
    wxTheApp->ProcessIdle();
}

// The view clipboard: a copied three-part view pasted over a changed one
// gives back the copied bytes as one step; a block that does not read whole
// leaves the view and the steps as they were, with a message.
TEST_F(ViewTabsTest, AViewCopiedAndPastedComesBackWholeAndABadBlockChangesNothing) {
    // Settings made with a window carry the time they were made: the clock
    // stands still, so that an image taken a second later is the same.
    struct StillClock {
        StillClock() { TIME::SetFixedNow(TIME::MakeTime(2026, 3, 2, 8)); }
        ~StillClock() { TIME::SetFixedNow(0); }
    } still;
    auto* shown = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(shown, nullptr);
    frame->OnCommand(33104, 0);
    frame->OnCommand(33104, 0);
    ASSERT_EQ(shown->ViewPartCount, 3);
    auto pasteOffered = [&] {
        for (const auto& e : frame->ViewTabMenu())
            if (e.Id == 1276) return e.Enabled;
        return false;
    };
    EXPECT_FALSE(pasteOffered()) << "nothing copied in this run";
    const std::vector<uint8_t> copied = frame->ViewImage();
    ASSERT_FALSE(copied.empty());
    EXPECT_TRUE(frame->OnCommand(1278, 0));
    EXPECT_TRUE(pasteOffered());

    frame->OnCommand(33105, 0);
    ASSERT_EQ(shown->ViewPartCount, 2);
    const std::vector<uint8_t> changed = frame->ViewImage();
    ASSERT_NE(changed, copied);
    const size_t steps = Steps();
    EXPECT_TRUE(frame->OnCommand(1276, 0));
    wxTheApp->ProcessIdle();
    EXPECT_EQ(shown->ViewPartCount, 3);
    EXPECT_EQ(frame->ViewImage(), copied);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(messages.shown.empty());
    Undo();
    EXPECT_EQ(frame->ViewImage(), changed);
    EXPECT_EQ(Steps(), steps);

    std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    huge.insert(huge.end(), copied.begin(), copied.end());
    std::vector<uint8_t> noise(1024);
    uint32_t seed = 12345;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    std::vector<uint8_t> longer = copied;
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"half an image", std::vector<uint8_t>(copied.begin(), copied.begin() + copied.size() / 2)},
        {"a count of 0x7fffffff", huge},
        {"1 KB of random bytes", noise},
        {"an empty block", {}},
        {"a byte behind the image", longer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        EXPECT_FALSE(frame->PasteViewImage(c.block));
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(frame->ViewImage(), changed);
        EXPECT_EQ(Steps(), steps);
    }
}

}  // namespace
}  // namespace lumora::test

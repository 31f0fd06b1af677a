// A view's own hold on its document's changes: each open view hears a change
// once and follows its refresh rule, a destroyed or stopped view hears
// nothing, and the listening orders put the views between the frame's two
// steps.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "ui/frame/FrameView.h"

namespace lumora::test {
namespace {

struct Heard {
    int rebuilt = 0, redrawn = 0;
    // Trees rebuilt; settings taken, with and without their repaint; parts
    // repainted alone.
    int trees = 0, laidOut = 0, laidOutAndRedrawn = 0, repainted = 0;
};

// A view that counts into a tally that outlives it.
class CountingView : public IFrameView {
public:
    CountingView(Heard& heard, bool visible, bool fresh = false) : heard(heard), visible(visible), fresh(fresh) {}
    std::wstring ViewName() const override { return L"View"; }
    bool IsViewVisible() const override { return visible; }
    bool RowsFresh() override { return fresh; }
    void RefreshViewParts(bool trees) override {
        ++heard.rebuilt;
        heard.trees += trees;
    }
    void RedrawViewParts(CBaseData*) override { ++heard.redrawn; }
    void ApplyViewSettings(bool redraw) override { ++(redraw ? heard.laidOutAndRedrawn : heard.laidOut); }
    void RepaintParts() override { ++heard.repainted; }
    Heard& heard;
    bool visible, fresh;
};

class Host : public IViewRefreshHost {
public:
    bool RefreshHeld(CVexoDoc&) override { return held; }
    void LogStep(const wchar_t* step) override { log.push_back(step); }
    bool held = false;
    std::vector<std::wstring> log;
};

struct FrameViewTest : public ::testing::Test {
    void Change(int flags, ChangeKind kind = ChangeKind::Refresh) {
        doc.RefreshAfterChange(kind, 0, nullptr, flags | Refresh::NoUpkeep | Refresh::NotModified);
    }
    CVexoDoc doc;
    Host host;
};

TEST_F(FrameViewTest, EachOpenViewHearsAChangeOnceAndADestroyedOneNothing) {
    Heard first, second;
    const size_t listeners = doc.Listeners().size();
    auto a = std::make_unique<CountingView>(first, true);
    auto b = std::make_unique<CountingView>(second, true);
    a->ListenTo(doc, host);
    b->ListenTo(doc, host);
    // Told twice, a view still hears once.
    b->ListenTo(doc, host);
    EXPECT_EQ(doc.Listeners().size(), listeners + 2);
    Change(0);
    EXPECT_EQ(first.rebuilt, 1);
    EXPECT_EQ(second.rebuilt, 1);
    EXPECT_EQ(first.redrawn, 1);
    EXPECT_EQ(second.redrawn, 1);
    b.reset();
    EXPECT_EQ(doc.Listeners().size(), listeners + 1);
    Change(0);
    EXPECT_EQ(first.rebuilt, 2);
    EXPECT_EQ(second.rebuilt, 1) << "a destroyed view hears nothing";
    // A view stopped hears nothing either, nor do side notices reach a view.
    a->StopListening();
    EXPECT_FALSE(a->IsListening());
    Change(0);
    EXPECT_EQ(first.rebuilt, 2);
    a->ListenTo(doc, host);
    doc.ShowMessageBar(L"text");
    EXPECT_EQ(first.rebuilt, 2);
    EXPECT_EQ(first.redrawn, 2);
}

// The refresh rule per flag and view: rebuilt, repainted, or kept until its
// tab is chosen.
TEST_F(FrameViewTest, TheRefreshRuleFollowsTheFlagsAndTheViewsState) {
    struct Case {
        const char* name;
        int flags;
        bool visible, fresh, held;
        int rebuilt, redrawn, caughtUp;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"shown", 0, true, false, false, 1, 1, 0, false},
        {"hidden waits", 0, false, false, false, 0, 0, 1, false},
        {"no views", Refresh::NoViews, true, false, false, 0, 0, 0, false},
        {"held", 0, true, false, true, 0, 0, 0, false},
        {"all views", Refresh::RebuildAllViews, false, false, false, 1, 0, 0, false},
        {"no visible rebuild", Refresh::NoVisibleRebuild, true, false, false, 0, 1, 0, false},
        {"no visible rebuild, hidden", Refresh::NoVisibleRebuild, false, false, false, 0, 0, 1, false},
        {"fresh rows kept", Refresh::KeepFreshRows, true, true, false, 0, 1, 0, true},
        {"stale rows rebuilt", Refresh::KeepFreshRows, true, false, false, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        CountingView view(heard, c.visible, c.fresh);
        host.held = c.held;
        host.log.clear();
        view.ListenTo(doc, host);
        Change(c.flags);
        EXPECT_EQ(heard.rebuilt, c.rebuilt);
        EXPECT_EQ(heard.redrawn, c.redrawn);
        EXPECT_EQ(host.log, c.kept ? std::vector<std::wstring>{L"rows kept"} : std::vector<std::wstring>{});
        // Shown again, a view a change passed by rebuilds once.
        view.CatchUp();
        view.CatchUp();
        EXPECT_EQ(heard.rebuilt, c.rebuilt + c.caughtUp);
    }
    host.held = false;
}

// The window's word after an options change, an import or a new language
// reaches each view that listens, which acts on it itself: no hold keeps it
// back, a stopped or destroyed view hears nothing, and a change of the
// document still follows its own rule.
TEST_F(FrameViewTest, TheWindowsWordReachesEachListeningViewWhichActsOnItItself) {
    struct Case {
        const char* name;
        ChangeKind kind;
        bool redraw;
        Heard expected;
    };
    const std::vector<Case> cases = {
        {"settings and repaint", ChangeKind::ViewSettings, true, {0, 0, 0, 0, 1, 0}},
        {"settings alone", ChangeKind::ViewSettings, false, {0, 0, 0, 1, 0, 0}},
        {"parts repainted", ChangeKind::PartsRepaint, false, {0, 0, 0, 0, 0, 1}},
        {"item trees", ChangeKind::ItemTrees, false, {1, 0, 1, 0, 0, 0}},
    };
    auto same = [](const Heard& a, const Heard& b) {
        return a.rebuilt == b.rebuilt && a.redrawn == b.redrawn && a.trees == b.trees && a.laidOut == b.laidOut &&
               a.laidOutAndRedrawn == b.laidOutAndRedrawn && a.repainted == b.repainted;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard shown, hidden, stopped, gone;
        CountingView a(shown, true), b(hidden, false), s(stopped, true);
        auto d = std::make_unique<CountingView>(gone, true);
        for (CountingView* v : {&a, &b, &s, d.get()}) v->ListenTo(doc, host);
        s.StopListening();
        d.reset();
        // The window's refreshes are held (another document shows): its
        // own word is not.
        host.held = true;
        CChangeNotice notice;
        notice.Kind = c.kind;
        notice.Redraw = c.redraw;
        doc.Notify(notice);
        host.held = false;
        EXPECT_TRUE(same(shown, c.expected));
        // Hidden or shown, the view decides itself what the word asks of it.
        EXPECT_TRUE(same(hidden, c.expected));
        EXPECT_TRUE(same(stopped, Heard{}));
        EXPECT_TRUE(same(gone, Heard{}));
        // Nor is the word a change: a hidden view has nothing to catch up.
        b.CatchUp();
        EXPECT_EQ(hidden.rebuilt, c.expected.rebuilt);
    }
}

// Listeners hear by their order whenever they subscribed; within an order,
// as they subscribed. A subscription follows one document at a time.
TEST_F(FrameViewTest, ListenersHearByTheirOrderAndASubscriptionFollowsOneDocument) {
    std::vector<std::string> heard;
    auto named = [&](const char* name, ListenOrder order) {
        return std::make_unique<CChangeSubscription>(
            [&heard, name](CVexoDoc&, const CChangeNotice& n) {
                if (IsChange(n.Kind)) heard.push_back(name);
            },
            order);
    };
    auto panes = named("panes", ListenOrder::Panes);
    auto views1 = named("views 1", ListenOrder::Views);
    auto before = named("before", ListenOrder::BeforeViews);
    auto views2 = named("views 2", ListenOrder::Views);
    for (auto* s : {panes.get(), views1.get(), before.get(), views2.get()}) s->Follow(&doc);
    Change(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"before", "views 1", "views 2", "panes"}));

    CVexoDoc other;
    views1->Follow(&other);
    EXPECT_EQ(views1->Document(), &other);
    heard.clear();
    Change(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"before", "views 2", "panes"}));
    // The document gone first, the subscription forgets it and ends quietly.
    {
        auto gone = std::make_unique<CVexoDoc>();
        views2->Follow(gone.get());
        gone.reset();
        EXPECT_EQ(views2->Document(), nullptr);
    }
    views2.reset();
    views1.reset();
    EXPECT_EQ(other.Listeners().size(), 0u);
}

}  // namespace
}  // namespace lumora::test

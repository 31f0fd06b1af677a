#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ribbon/CommandRouter.h"

namespace lumora::test {
namespace {

using Outcome = CCommandRouter::Outcome;

// A router whose every branch writes what it did; the chain's last target
// takes every command.
struct RecordingRouter {
    RecordingRouter() {
        auto& h = router.Handlers;
        auto note = [this](std::string text) { log.push_back(std::move(text)); };
        h.CommitProjectCode = [note] { note("commit code"); };
        h.CommitProjectName = [note] { note("commit name"); };
        h.ResetLayout = [note] { note("reset layout"); };
        h.Import = [note](int id) { note("import " + std::to_string(id)); };
        h.StorePreviousProgress = [note] { note("previous progress"); };
        h.ProjectDialog = [note] {
            note("project dialog");
            return Outcome::PassOn;
        };
        h.CheckOutMark = [note] {
            note("check-out mark");
            return Outcome::PassOn;
        };
        h.StoredView = [note](int i) { note("stored view " + std::to_string(i)); };
        h.RecentViews = [note](int i) {
            note("recent views " + std::to_string(i));
            return Outcome::Handled;
        };
        h.ChooseModelFolder = [note] {
            note("model folder");
            return Outcome::PassOn;
        };
        h.ChooseTransportFolder = [note](int id) { note("transport folder " + std::to_string(id)); };
        h.ModelDocument = [note](int i) {
            note("model " + std::to_string(i));
            return Outcome::Handled;
        };
        h.Transport = [note](int i, bool import) { note((import ? "import transport " : "export transport ") + std::to_string(i)); };
        h.GridCommand = [note] { note("grid"); };
        h.FileClose = [note] { note("file close"); };
        h.FileSaveAs = [note] { note("save as"); };
        h.ShowSelectedView = [note] { note("show view"); };
        h.RecentFile = [note](int i) {
            note("recent file " + std::to_string(i));
            return Outcome::Handled;
        };
        router.CurrentState = [this] { return state; };
        last.OnRange(0, 0xFFFF, [note](int) { note("chain"); });
        router.Chain = [this] { return std::vector<ICommandTarget*>{nullptr, &last}; };
    }
    CCommandRouter router;
    CCommandRouter::State state;
    CCommandTable last;
    std::vector<std::string> log;
};

TEST(CommandRouting, TheFrameTestsItsIdsAndRangesInOrderAndStopsOnlyWhereItMust) {
    struct Case {
        int id;
        int code;
        bool preview, editable;
        std::vector<std::string> ran;
        bool handled;
    };
    const std::vector<Case> cases = {
        {33875, 0x200, false, true, {"commit code"}, false},
        {33876, 0x200, false, true, {"commit name"}, false},
        // The cell value box is only a display: nothing commits it.
        {33877, 0x200, false, true, {}, false},
        {16910, 0, false, true, {"reset layout", "chain"}, true},
        // A hooked import ends at its hook: a table hands the same id back
        // to the frame, which would run it again.
        {730, 0, false, true, {"import 730"}, true},
        {34513, 0, false, true, {"import 34513"}, true},
        {34322, 0, false, true, {"import 34322"}, true},
        {34126, 0, false, true, {"previous progress", "chain"}, true},
        {1997, 0, false, true, {"project dialog", "chain"}, true},
        {1997, 0, false, false, {"chain"}, true},
        {915, 0, false, true, {"check-out mark", "chain"}, true},
        {17000, 0, false, true, {"stored view 0", "chain"}, true},
        {17050, 0, false, true, {"stored view 50", "chain"}, true},
        {7015, 0, false, true, {"recent views 15"}, true},
        {49152, 0, false, true, {"model folder", "chain"}, true},
        {49408, 0, false, true, {"transport folder 49408", "chain"}, true},
        {49153, 0, false, true, {"model 0"}, true},
        {49407, 0, false, true, {"model 254"}, true},
        {49409, 0, false, true, {"import transport 0", "chain"}, true},
        {49919, 0, false, true, {"export transport 254", "chain"}, true},
        {32979, 0, false, true, {"chain"}, true},
        {33630, 0, false, true, {"grid", "chain"}, true},
        {57602, 0, false, true, {"file close"}, true},
        {57604, 0, false, true, {"save as"}, true},
        {33791, 0, false, true, {}, true},
        {9995, 0, false, true, {"show view"}, true},
        {33875, 0, true, true, {}, true},
        {33875, 0, false, true, {"chain"}, true},
        {57616, 0, false, true, {"recent file 0"}, true},
        {57631, 0, false, true, {"recent file 15"}, true},
        {57665, 0, false, true, {"chain"}, true},
    };
    for (const Case& c : cases) {
        RecordingRouter r;
        r.state.PreviewShown = c.preview;
        r.state.TargetEditable = c.editable;
        EXPECT_EQ(r.router.Route(c.id, c.code), c.handled) << c.id;
        EXPECT_EQ(r.log, c.ran) << c.id;
    }
}

TEST(CommandRouting, OnlyTheCodeAndNameBoxesMarkAnUncommittedEdit) {
    RecordingRouter r;
    r.router.Route(33877, 0x300);
    EXPECT_FALSE(r.router.EditChanged);
    r.router.Route(33876, 0x300);
    EXPECT_TRUE(r.router.EditChanged);
    r.router.Route(33876, 0x200);
    EXPECT_FALSE(r.router.EditChanged) << "the commit clears it";
}

TEST(CommandRouting, BranchesWithoutTheirWorkStopWhereTheyWouldStop) {
    CCommandRouter router;
    CCommandTable last;
    int reached = 0;
    last.OnRange(0, 0xFFFF, [&reached](int) { ++reached; });
    router.Chain = [&last] { return std::vector<ICommandTarget*>{&last}; };
    for (int id : {7000, 49200, 57620}) EXPECT_FALSE(router.Route(id)) << id;
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(router.Route(730));
    EXPECT_EQ(reached, 1);
}

TEST(CommandRouting, TheChainRunsTheFirstHandlerAndRefusesADisabledCommand) {
    CCommandRouter router;
    CCommandTable view, document, frame;
    std::vector<std::string> ran;
    bool editable = false;
    // The view answers the update of 500; the document handles it.
    view.On(500, nullptr, [&editable](CCmdUI& ui) { ui.Enabled = editable; });
    document.On(500, [&ran] { ran.push_back("document 500"); });
    frame.On(500, [&ran] { ran.push_back("frame 500"); });
    frame.On(501, [&ran] { ran.push_back("frame 501"); });
    router.Chain = [&] { return std::vector<ICommandTarget*>{&view, nullptr, &document, &frame}; };

    EXPECT_FALSE(router.Route(500)) << "a key must not run what the update handler disables";
    EXPECT_TRUE(ran.empty());
    CCmdUI ui;
    ASSERT_TRUE(router.UpdateCommand(500, ui));
    EXPECT_FALSE(ui.Enabled);

    editable = true;
    EXPECT_TRUE(router.Route(500));
    EXPECT_TRUE(router.Route(501));
    EXPECT_FALSE(router.Route(502));
    EXPECT_EQ(ran, (std::vector<std::string>{"document 500", "frame 501"}));
}

TEST(CommandRouting, ThePreHandlingTableGivesEachIdOneRow) {
    const auto& rows = CCommandRouter::PreHandling();
    ASSERT_FALSE(rows.empty());
    for (size_t a = 0; a < rows.size(); ++a) {
        EXPECT_LE(rows[a].First, rows[a].Last) << rows[a].First;
        EXPECT_NE(rows[a].Run, nullptr) << rows[a].First;
        for (size_t b = a + 1; b < rows.size(); ++b)
            EXPECT_TRUE(rows[a].Last < rows[b].First || rows[b].Last < rows[a].First)
                << rows[a].First << " and " << rows[b].First << " overlap";
    }
}

TEST(CommandRouting, HasHandlerAsksTheRowsHookBeforeTheChain) {
    struct Case {
        int id;
        bool hooked;
        bool expected;
    };
    // The chain's target takes every id: a row whose hook alone answers
    // says no without its hook; one that only adds its hook leaves it to
    // the chain.
    const std::vector<Case> cases = {
        {Cmd::FileClose, true, true},         {Cmd::FileClose, false, false},
        {Cmd::RecentFileFirst, false, false}, {Cmd::ModelDocumentLast, false, false},
        {Cmd::ResetLayout, false, true},      {Cmd::GridCommand, false, true},
        {Cmd::ImportAll, false, true},
    };
    for (const Case& c : cases) {
        RecordingRouter r;
        if (!c.hooked) r.router.Handlers = CCommandRouter::Hooks{};
        EXPECT_EQ(r.router.HasHandler(c.id), c.expected) << c.id << (c.hooked ? " hooked" : "");
    }
}

TEST(CommandRouting, ATableRowItsUpdateDisablesIsRefusedButCountsAsHandled) {
    CCommandTable table;
    bool enabled = false;
    int runs = 0;
    table.On(Cmd::EditUndo, [&runs] { ++runs; }, [&enabled](CCmdUI& ui) { ui.Enabled = enabled; });
    EXPECT_TRUE(table.OnCommand(Cmd::EditUndo));
    EXPECT_EQ(runs, 0);
    enabled = true;
    EXPECT_TRUE(table.OnCommand(Cmd::EditUndo));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(table.OnCommand(Cmd::EditRedo));
}

}  // namespace
}  // namespace lumora::test

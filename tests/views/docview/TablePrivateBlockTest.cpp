// Whole rows copied carry their elements in the private block: pasted, the
// elements come back as new ones with the outline and the links among
// them, in one undo step whose undo gives the saved bytes back. A block cut
// short, with a count past its bytes or of an unknown data type is
// reported and changes nothing.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

// Keeps what a copy puts there: the text, the block and the picture.
struct BlockClipboard : IGridClipboard {
    bool Open() override { return true; }
    void Close() override {}
    bool SetText(const std::wstring& t) override {
        text = t;
        block.clear();
        return true;
    }
    bool GetText(std::wstring& t) override {
        t = text;
        return !text.empty();
    }
    bool SetContent(const std::wstring& t, const std::vector<uint8_t>& b, const std::vector<uint8_t>& p) override {
        text = t;
        block = b;
        png = p;
        return true;
    }
    bool GetBlock(std::vector<uint8_t>& b) override {
        b = block;
        return !block.empty();
    }
    std::wstring text;
    std::vector<uint8_t> block, png;
};

struct CountingHost : IMessageHost {
    MessageReply Show(const MessageRequest&) override {
        ++shown;
        return {};
    }
    int shown = 0;
};

struct TablePrivateBlock : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        saved = GetGridClipboard();
        SetGridClipboard(&clipboard);
        SetMessageHost(&messages);
        BuildSampleProject(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "block", wxDefaultPosition, wxSize(1000, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 500)));
        frame->Show();
        wxYield();
        grid = view->GetViewPart(0)->Grid;
        ASSERT_NE(grid, nullptr);
        // The project's own stamp is set by a first edit and its undo, as
        // before a save.
        grid->SetCellValue(Column(TaskField::Name), 0, L"stamp", true);
        ASSERT_EQ(doc.Undo(), 1);
        wxYield();
        doc.ClearUndoStack();
    }
    void TearDown() override {
        SetGridClipboard(saved);
        SetMessageHost(nullptr);
        frame->Destroy();
        wxYield();
    }
    CProject& Project() { return *doc.GetProject(0); }
    int Column(int field) {
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            if (grid->GetColumnFieldId(c) == field) return c;
        return 1;
    }
    int LastTaskRow() {
        int last = -1;
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (grid->IsRowDataRow(r)) last = r;
        return last;
    }
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> out;
        doc.SaveToMemory(out);
        return out;
    }
    CTask* TaskOfRow(int row) { return dynamic_cast<CTask*>(grid->GetRowObject(row)); }
    // Copies whole rows first .. last.
    void CopyRows(int first, int last) {
        grid->GoToCell(1, first);
        grid->Selection = {-2, first, -2, last};
        ASSERT_TRUE(CopyTableToClipboard(*grid));
    }
    int LinksBetween(CTask* a, CTask* b) {
        int n = 0;
        for (int i = 0; i < Project().Links.GetSize(); ++i) {
            auto* l = static_cast<CLink*>(Project().Links.GetAt(i));
            if (l->IsActive() && l->Pred == a && l->Succ == b) ++n;
        }
        return n;
    }

    TableSettingsGuard settings;
    PinnedClock clock;
    BlockClipboard clipboard;
    CountingHost messages;
    IGridClipboard* saved = nullptr;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(TablePrivateBlock, TwoLinkedTasksPastedMakeTwoTasksAndANewLinkInOneStep) {
    CTask* first = TaskOfRow(0);
    CTask* second = TaskOfRow(1);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(LinksBetween(first, second), 1) << "the sample links the first two steps";
    const std::vector<uint8_t> before = Bytes();
    const int tasks = Project().Tasks.GetSize(), links = Project().Links.GetSize();
    CopyRows(0, 1);
    ASSERT_FALSE(clipboard.block.empty());
    EXPECT_FALSE(clipboard.png.empty()) << "a picture of the table goes with it";
    EXPECT_TRUE(doc.UndoStack.empty());

    const int below = LastTaskRow() + 1;
    grid->GoToCell(1, below);
    grid->Selection = {1, below, 1, below};
    ASSERT_TRUE(PasteClipboardIntoTable(*grid, false));
    wxYield();
    EXPECT_EQ(Project().Tasks.GetSize(), tasks + 2);
    EXPECT_EQ(Project().Links.GetSize(), links + 1);
    ASSERT_EQ(doc.UndoStack.size(), 1u) << "one step";
    EXPECT_EQ(messages.shown, 0);
    CTask* a = TaskOfRow(below);
    CTask* b = TaskOfRow(below + 1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, first);
    EXPECT_EQ(a->Name, first->Name);
    EXPECT_EQ(b->Name, second->Name);
    EXPECT_NE(a->Id, first->Id) << "new elements keep their own ids";
    EXPECT_EQ(LinksBetween(a, b), 1) << "the link among the pasted tasks";
    EXPECT_EQ(LinksBetween(first, second), 1);

    ASSERT_EQ(doc.Undo(), 1);
    wxYield();
    EXPECT_EQ(Project().Tasks.GetSize(), tasks);
    EXPECT_TRUE(Bytes() == before) << "the undo gives back the saved bytes";
}

// Wherever the block goes in the outline, one undo gives the saved bytes
// back: under the last row, on the first row, inside a parent's children.
TEST_F(TablePrivateBlock, UndoGivesTheBytesBackWhereverTheRowsGo) {
    CTask* parent = TaskOfRow(2);
    ASSERT_TRUE(Project().Tasks.SetParent(parent, TaskOfRow(3), true));
    ASSERT_TRUE(Project().Tasks.SetParent(parent, TaskOfRow(4), true));
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, 0);
    view->GetViewPart(0)->RefreshGrid();
    grid = view->GetViewPart(0)->Grid;
    doc.ClearUndoStack();
    const std::vector<uint8_t> before = Bytes();
    const int tasks = Project().Tasks.GetSize();
    struct Case {
        const char* name;
        int row;  // -1: under the last row
    };
    const Case cases[] = {{"under the last row", -1}, {"on the first row", 0}, {"among a parent's children", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyRows(0, 1);
        const int row = c.row < 0 ? LastTaskRow() + 1 : c.row;
        grid->GoToCell(1, row);
        ASSERT_EQ(PastePrivateBlock(*grid, clipboard.block), PrivatePaste::Pasted);
        wxYield();
        EXPECT_EQ(Project().Tasks.GetSize(), tasks + 2);
        ASSERT_EQ(doc.UndoStack.size(), 1u);
        ASSERT_EQ(doc.Undo(), 1);
        wxYield();
        doc.ClearUndoStack();
        // Without a frame nothing rebuilds the rows after an undo.
        view->GetViewPart(0)->RefreshGrid();
        grid = view->GetViewPart(0)->Grid;
        EXPECT_EQ(Project().Tasks.GetSize(), tasks);
        EXPECT_TRUE(Bytes() == before) << "the undo gives back the saved bytes";
    }
}

TEST_F(TablePrivateBlock, AParentPastedWithItsChildTakesItAgain) {
    // The second task goes under the first, then both are copied.
    CTask* parent = TaskOfRow(0);
    CTask* child = TaskOfRow(1);
    ASSERT_TRUE(Project().Tasks.SetParent(parent, child, true));
    grid = view->GetViewPart(0)->Grid;
    view->GetViewPart(0)->RefreshGrid();
    ASSERT_EQ(TaskOfRow(1), child);
    CopyRows(0, 1);
    doc.ClearUndoStack();
    const int below = LastTaskRow() + 1;
    grid->GoToCell(1, below);
    ASSERT_TRUE(PasteClipboardIntoTable(*grid, false));
    wxYield();
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    CTask* newParent = nullptr;
    CTask* newChild = nullptr;
    for (int i = 0; i < Project().Tasks.GetSize(); ++i) {
        CTask* t = Project().Tasks.GetTask(i);
        if (t == parent || t == child) continue;
        if (t->Name == parent->Name) newParent = t;
        if (t->Name == child->Name) newChild = t;
    }
    ASSERT_TRUE(newParent && newChild);
    EXPECT_EQ(newChild->Parent, newParent);
    EXPECT_EQ(newChild->Level, newParent->Level + 1);
    // The child alone has no parent in its record: it stays where it lands.
    CopyRows(1, 1);
    const int again = LastTaskRow() + 1;
    grid->GoToCell(1, again);
    ASSERT_TRUE(PasteClipboardIntoTable(*grid, false));
    wxYield();
    CTask* lone = TaskOfRow(LastTaskRow());
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->Name, child->Name);
    EXPECT_NE(lone->Parent, parent);
}

// Copies and pastes tell their progress on the message bar at every
// hundredth row, the first one included.
TEST_F(TablePrivateBlock, CopyAndPasteTellTheirProgress) {
    struct BarLog : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            if (notice.Kind == ChangeKind::Message) bar.push_back(notice.Text);
        }
        void Clear() { bar.clear(); }
        std::vector<std::wstring> bar;
    } log;
    doc.Subscribe(&log);
    auto texts = [&log] { return log.bar; };
    CopyRows(0, 2);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Copy 0"}));
    log.Clear();
    CopyRows(1, 2);
    EXPECT_TRUE(texts().empty()) << "no row of a hundred copied";
    log.Clear();
    const int below = LastTaskRow() + 1;
    grid->GoToCell(1, below);
    ASSERT_EQ(PastePrivateBlock(*grid, clipboard.block), PrivatePaste::Pasted);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Paste 0/2"}));
    log.Clear();
    // The text path counts rows of the table: the first row is row 0.
    grid->GoToCell(Column(TaskField::Name), 0);
    grid->Selection = {Column(TaskField::Name), 0, Column(TaskField::Name), 0};
    ASSERT_TRUE(PasteTextIntoTable(*grid, L"a\nb\nc", false));
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Paste 0/3"}));
    doc.Unsubscribe(&log);
}

TEST_F(TablePrivateBlock, ADamagedBlockIsReportedAndChangesNothing) {
    CopyRows(0, 1);
    const std::vector<uint8_t> good = clipboard.block;
    ASSERT_GT(good.size(), 16u);
    auto withInt = [&](size_t at, int32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &value, sizeof value);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"cut short in the middle", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"cut short before the links", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"a count of 0x7fffffff", withInt(4, 0x7fffffff)},
        {"data type 99", withInt(0, 99)},
        {"three bytes", std::vector<uint8_t>(good.begin(), good.begin() + 3)},
    };
    const int below = LastTaskRow() + 1;
    const std::vector<uint8_t> before = Bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown = 0;
        grid = view->GetViewPart(0)->Grid;
        grid->GoToCell(1, below);
        EXPECT_EQ(PastePrivateBlock(*grid, c.block), PrivatePaste::Damaged);
        wxYield();
        EXPECT_EQ(messages.shown, 1) << "one message";
        EXPECT_TRUE(doc.UndoStack.empty()) << "no step";
        EXPECT_FALSE(doc.CommitOpen());
        EXPECT_TRUE(Bytes() == before) << "the document's bytes are as they were";
    }
}

TEST_F(TablePrivateBlock, ABlockOfAnotherTableIsPastedAsText) {
    // A block that says resource pools, pasted into the task table.
    CopyRows(0, 0);
    std::vector<uint8_t> other = clipboard.block;
    const int32_t pools = 4;
    std::memcpy(other.data(), &pools, sizeof pools);
    grid->GoToCell(1, 0);
    EXPECT_EQ(PastePrivateBlock(*grid, other), PrivatePaste::OtherType);
    EXPECT_TRUE(doc.UndoStack.empty());
    // Cells and a single cell copy no block.
    grid->GoToCell(Column(TaskField::Name), 0);
    grid->Selection = {Column(TaskField::Name), 0, Column(TaskField::Name), 1};
    ASSERT_TRUE(CopyTableToClipboard(*grid));
    EXPECT_TRUE(clipboard.block.empty());
    // Read-only: refused, nothing changes.
    CopyRows(0, 1);
    doc.ReadOnly = true;
    EXPECT_EQ(PastePrivateBlock(*grid, clipboard.block), PrivatePaste::Refused);
    EXPECT_TRUE(doc.UndoStack.empty());
    doc.ReadOnly = false;
}

}  // namespace
}  // namespace lumora::test

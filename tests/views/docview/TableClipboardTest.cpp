// The table's clipboard in the document window: a copy gives the text other
// programs read, a paste under the last row makes the elements and is one
// undo step, as are a cut and a clear; the text's quoting and line ends
// are read back as they were written.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// The clipboard of a test: keeps the text, counts opens and closes.
struct ClipboardStandIn : IGridClipboard {
    bool Open() override {
        ++opens;
        return !refuse;
    }
    void Close() override { ++closes; }
    bool SetText(const std::wstring& t) override {
        text = t;
        held = true;
        return true;
    }
    bool GetText(std::wstring& t) override {
        if (!held) return false;
        t = text;
        return true;
    }
    std::wstring text;
    bool held = false, refuse = false;
    int opens = 0, closes = 0;
};

struct ClipboardGuard {
    explicit ClipboardGuard(IGridClipboard* c) : saved(GetGridClipboard()) { SetGridClipboard(c); }
    ~ClipboardGuard() { SetGridClipboard(saved); }
    IGridClipboard* saved;
};

TEST(TableClipboardText, LinesCellsQuotesAndLineEnds) {
    using Lines = std::vector<std::vector<std::wstring>>;
    struct Case {
        const wchar_t* text;
        Lines lines;
    };
    const Case cases[] = {
        {L"a\tb\r\nc\td", {{L"a", L"b"}, {L"c", L"d"}}},
        {L"a\tb\nc\td\n", {{L"a", L"b"}, {L"c", L"d"}}},
        {L"a\rb\r", {{L"a"}, {L"b"}}},
        {L"\"x\"\"y\"\tz", {{L"x\"y", L"z"}}},
        {L"\"one\ttwo\r\nthree\"\tend", {{L"one\ttwo\r\nthree", L"end"}}},
        {L"a\t\tc\t", {{L"a", L"", L"c", L""}}},
        {L"", {}},
        {L"\r\n\r\nx", {{L""}, {L""}, {L"x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text of " << std::wstring(c.text).size() << " characters");
        EXPECT_EQ(SplitClipboardText(c.text), c.lines);
    }
    // Written cells read back as they were.
    for (const std::wstring cell : {L"plain", L"tab\there", L"line\nbreak", L"say \"so\"", L"\"", L""}) {
        const std::wstring quoted = QuoteClipboardCell(cell);
        EXPECT_EQ(SplitClipboardText(quoted + L"\tnext"), (Lines{{cell, L"next"}}));
    }
    EXPECT_EQ(QuoteClipboardCell(L"plain"), L"plain");
    EXPECT_EQ(QuoteClipboardCell(L"a\"b"), L"\"a\"\"b\"");
}

// A table of ten items without a document: the repeats of a paste.
struct ItemTable {
    ItemTable() {
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, static_cast<int>(ItemField::Name), static_cast<int>(ItemField::Note), static_cast<int>(ItemField::Amount),
                      static_cast<int>(ItemField::Weight)})
            set.AddColumn(&items, f, 60);
        for (int i = 0; i < 10; ++i) table.AddRow(items.AddItem(Format(L"Item %d", i)));
        table.SetClientRectF({0, 0, 600, 400});
    }
    std::wstring Name(int row) { return table.CellText(1, row); }
    std::wstring Note(int row) { return table.CellText(2, row); }
    CGridTestArray items;
    CGridTable table;
};

TEST(TableClipboardText, PastesRepeatOverALargerSelection) {
    TableSettingsGuard guard;
    struct Case {
        const char* name;
        std::array<int32_t, 4> selection;
        const wchar_t* text;
        std::vector<std::wstring> names;  // rows 0 .. 6 afterwards
        std::vector<std::wstring> notes;  // rows 0 .. 1 afterwards
    };
    const std::wstring i = L"Item ";
    const Case cases[] = {
        {"three lines over six rows", {1, 0, 1, 5}, L"a\nb\nc",
         {L"a", L"b", L"c", L"a", L"b", L"c", i + L"6"}, {L"", L""}},
        {"three lines over five rows", {1, 0, 1, 4}, L"a\nb\nc",
         {L"a", L"b", L"c", i + L"3", i + L"4", i + L"5", i + L"6"}, {L"", L""}},
        {"a final line break never repeats", {1, 0, 1, 5}, L"a\r\nb\r\nc\r\n",
         {L"a", L"b", L"c", i + L"3", i + L"4", i + L"5", i + L"6"}, {L"", L""}},
        {"a quoted quote into a two by two range", {1, 0, 2, 1}, L"\"x\"\"y\"",
         {L"x\"y", L"x\"y", i + L"2", i + L"3", i + L"4", i + L"5", i + L"6"}, {L"x\"y", L"x\"y"}},
        {"line breaks in a quoted cell vanish", {1, 0, 1, 0}, L"\"one\ntwo\"\tn",
         {L"onetwo", i + L"1", i + L"2", i + L"3", i + L"4", i + L"5", i + L"6"}, {L"n", L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemTable t;
        t.table.Selection = c.selection;
        t.table.CurrentColumn = c.selection[0];
        t.table.CurrentRow = c.selection[1];
        ASSERT_TRUE(PasteTextIntoTable(t.table, c.text, false));
        for (int r = 0; r < 7; ++r) EXPECT_EQ(t.Name(r), c.names[static_cast<size_t>(r)]) << "row " << r;
        for (int r = 0; r < 2; ++r) EXPECT_EQ(t.Note(r), c.notes[static_cast<size_t>(r)]) << "row " << r;
    }
}

TEST(TableClipboardText, FieldsRepeatAcrossAWiderRangeAndColumnZeroStartsAtTheLast) {
    TableSettingsGuard guard;
    auto item = [](ItemTable& t, int row) { return static_cast<CGridTestItem*>(t.table.GetRowObject(row)); };
    // One line of two fields over four columns goes twice side by side;
    // over three columns, no multiple of two, once.
    struct Case {
        int lastColumn;
        double amount;
    };
    for (const Case c : {Case{4, 7.0}, Case{3, NoValue}}) {
        SCOPED_TRACE(c.lastColumn);
        ItemTable t;
        t.table.Selection = {1, 0, c.lastColumn, 0};
        t.table.CurrentColumn = 1;
        t.table.CurrentRow = 0;
        ASSERT_TRUE(PasteTextIntoTable(t.table, L"7\t8", false));
        EXPECT_EQ(t.Name(0), L"7");
        EXPECT_EQ(t.Note(0), L"8");
        EXPECT_EQ(item(t, 0)->Amount, c.amount);
        EXPECT_EQ(t.Name(1), L"Item 1") << "one row only";
    }
    // The row-number column current: the paste starts at the last column
    // (here the amount) and drops what falls past it.
    ItemTable t;
    CGridColumnArray& set = t.table.GetColumns();
    set.RemoveAll();
    for (int f : {0, static_cast<int>(ItemField::Name), static_cast<int>(ItemField::Note), static_cast<int>(ItemField::Amount)})
        set.AddColumn(&t.items, f, 60);
    t.table.Selection = {-1, -1, -1, -1};
    t.table.CurrentColumn = 0;
    t.table.CurrentRow = 2;
    ASSERT_TRUE(PasteTextIntoTable(t.table, L"5\tdropped", false));
    EXPECT_EQ(item(t, 2)->Amount, 5.0);
    EXPECT_EQ(t.Name(2), L"Item 2");
    EXPECT_EQ(t.Note(2), L"");
}

TEST(TableClipboardText, CopyFormsAndTheClipboardIsClosedEachTime) {
    TableSettingsGuard guard;
    ItemTable t;
    ClipboardStandIn clipboard;
    ClipboardGuard use(&clipboard);
    std::wstring tabbed = L"tab\there";
    t.table.GetRowObject(1)->SetFieldText(ItemField::Note, tabbed);
    // A single cell: its text alone.
    t.table.Selection = {1, 2, 1, 2};
    t.table.CurrentColumn = 1;
    t.table.CurrentRow = 2;
    ASSERT_TRUE(CopyTableToClipboard(t.table));
    EXPECT_EQ(clipboard.text, L"Item 2");
    // A rectangle: no line break after the last line, a quoted TAB.
    t.table.Selection = {2, 1, 1, 0};
    ASSERT_TRUE(CopyTableToClipboard(t.table));
    EXPECT_EQ(clipboard.text, L"Item 0\t\r\nItem 1\t\"tab\there\"");
    // Whole rows: the row number first and every line ended.
    t.table.Selection = {-2, 3, -2, 4};
    t.table.CurrentRow = 3;
    ASSERT_TRUE(CopyTableToClipboard(t.table));
    EXPECT_EQ(clipboard.text.substr(0, 9), L"4\tItem 3\t");
    EXPECT_EQ(std::count(clipboard.text.begin(), clipboard.text.end(), L'\n'), 2);
    EXPECT_EQ(clipboard.text.back(), L'\n');
    // A marked row makes whole rows of a cell rectangle: the marked row's
    // line too, each line with its row number.
    t.table.Selection = {1, 0, 2, 0};
    t.table.CurrentRow = 0;
    t.table.SetRowMarked(6, true);
    ASSERT_TRUE(CopyTableToClipboard(t.table));
    EXPECT_TRUE(clipboard.text.starts_with(L"1\tItem 0\t")) << "row form";
    EXPECT_NE(clipboard.text.find(L"\r\n7\tItem 6\t"), std::wstring::npos);
    EXPECT_EQ(clipboard.text.back(), L'\n');
    t.table.SetRowMarked(6, false);
    // A clipboard that cannot be opened: nothing, and no close is owed.
    clipboard.refuse = true;
    EXPECT_FALSE(CopyTableToClipboard(t.table));
    EXPECT_FALSE(PasteClipboardIntoTable(t.table, false));
    EXPECT_EQ(clipboard.opens, clipboard.closes + 2);
    clipboard.refuse = false;
    clipboard.held = false;
    EXPECT_FALSE(PasteClipboardIntoTable(t.table, false)) << "no text on the clipboard";
    EXPECT_EQ(clipboard.opens, clipboard.closes + 2);
}

struct TableClipboard : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "clipboard", wxDefaultPosition, wxSize(1000, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 500)));
        frame->Show();
        wxYield();
        grid = view->GetViewPart(0)->Grid;
        ASSERT_NE(grid, nullptr);
        doc.ClearUndoStack();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    CProject& Project() { return *doc.GetProject(0); }
    int Column(int field) {
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            if (grid->GetColumnFieldId(c) == field) return c;
        ADD_FAILURE() << "no column of field " << field;
        return 1;
    }
    int LastTaskRow() {
        int last = -1;
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (grid->IsRowDataRow(r)) last = r;
        return last;
    }

    TableSettingsGuard settings;
    PinnedClock clock;
    CVexoDoc doc;
    ClipboardStandIn clipboard;
    ClipboardGuard use{&clipboard};
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(TableClipboard, PasteUnderTheLastRowIsOneStepAndUndoGivesBackTheSavedBytes) {
    // The project's own stamp is set by a first edit and its undo, as
    // before a save.
    grid->SetCellValue(Column(TaskField::Name), 0, L"stamp", true);
    ASSERT_EQ(doc.Undo(), 1);
    wxYield();
    doc.ClearUndoStack();
    std::vector<uint8_t> saved;
    doc.SaveToMemory(saved);
    const int tasks = Project().Tasks.GetSize();
    const int name = Column(TaskField::Name);
    // Two task names copied by Ctrl+C.
    grid->GoToCell(name, 0);
    grid->Selection = {name, 0, name, 1};
    const std::wstring first = grid->CellText(name, 0), second = grid->CellText(name, 1);
    grid->OnKeyDown(GridKeyOf('C'), {false, true, false});
    EXPECT_EQ(clipboard.text, first + L"\r\n" + second);
    EXPECT_TRUE(doc.UndoStack.empty()) << "a copy changes nothing";

    // Ctrl+V under the last row: two new tasks, one step.
    const int below = LastTaskRow() + 1;
    grid->GoToCell(name, below);
    grid->OnKeyDown(GridKeyOf('V'), {false, true, false});
    wxYield();
    EXPECT_EQ(Project().Tasks.GetSize(), tasks + 2);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_FALSE(doc.CommitOpen());
    EXPECT_EQ(grid->CellText(name, below), first);
    EXPECT_EQ(grid->CellText(name, below + 1), second);
    EXPECT_EQ(clipboard.opens, clipboard.closes);

    ASSERT_EQ(doc.Undo(), 1);
    wxYield();
    EXPECT_EQ(Project().Tasks.GetSize(), tasks);
    std::vector<uint8_t> now;
    doc.SaveToMemory(now);
    EXPECT_TRUE(now == saved) << "undo gives back the saved bytes (" << now.size() << " against " << saved.size() << ")";
}

// Shift makes a new element for every line; where the part refuses the
// insert, no line is written into the element that happens to be in the
// row, neither from the text nor from a block of whole rows.
TEST_F(TableClipboard, ShiftMakesElementsAndARefusedInsertOverwritesNothing) {
    const int name = Column(TaskField::Name);
    std::vector<std::wstring> names;
    for (int i = 0; i < Project().Tasks.GetSize(); ++i) names.push_back(TaskName(*Project().Tasks.GetTask(i)));
    const int tasks = Project().Tasks.GetSize();
    auto count = [this](const std::wstring& n) {
        int k = 0;
        for (int i = 0; i < Project().Tasks.GetSize(); ++i) k += TaskName(*Project().Tasks.GetTask(i)) == n;
        return k;
    };
    grid->GoToCell(name, 0);
    grid->Selection = {name, 0, name, 0};
    ASSERT_TRUE(PasteTextIntoTable(*grid, L"p\nq", true));
    wxYield();
    EXPECT_EQ(Project().Tasks.GetSize(), tasks + 2);
    EXPECT_EQ(count(L"p"), 1);
    EXPECT_EQ(count(L"q"), 1);
    for (const std::wstring& n : names) EXPECT_EQ(count(n), 1) << "no task was written over";
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    wxYield();
    ASSERT_EQ(Project().Tasks.GetSize(), tasks);
    // Without a frame nothing rebuilds the rows after an undo.
    view->GetViewPart(0)->RefreshGrid();

    // The task list takes no inserts.
    Project().Tasks.ArrayFlags |= 1;
    grid = view->GetViewPart(0)->Grid;
    const std::wstring first = grid->CellText(name, 0);
    struct Case {
        const char* name;
        int row;
        bool shift;
    };
    const Case cases[] = {{"Shift on the first row", 0, true}, {"under the last row", LastTaskRow() + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->GoToCell(name, c.row);
        grid->Selection = {name, c.row, name, c.row};
        PasteTextIntoTable(*grid, L"never", c.shift);
        wxYield();
        EXPECT_EQ(Project().Tasks.GetSize(), tasks);
        EXPECT_EQ(count(L"never"), 0);
    }
    EXPECT_EQ(grid->CellText(name, 0), first);
    // Whole rows copied, pasted where no insert is allowed: every record
    // is read and none lands on a task of the table.
    grid->GoToCell(1, 0);
    grid->Selection = {-2, 0, -2, 1};
    const std::vector<uint8_t> block = BuildPrivateBlock(*grid);
    ASSERT_FALSE(block.empty());
    TaskName(*Project().Tasks.GetTask(0)) = L"kept";
    const int assignments = Project().Assignments.GetSize();
    grid->GoToCell(name, 0);
    grid->Selection = {name, 0, name, 0};
    EXPECT_NE(PastePrivateBlock(*grid, block), PrivatePaste::Damaged);
    wxYield();
    EXPECT_EQ(Project().Tasks.GetSize(), tasks);
    EXPECT_EQ(TaskName(*Project().Tasks.GetTask(0)), L"kept");
    // The copied tasks' assignments were read with the records; none stays
    // behind on the tasks that were only read.
    EXPECT_EQ(Project().Assignments.GetSize(), assignments);
    for (CBaseData* d : Project().Assignments) {
        auto* r = static_cast<CRes*>(d);
        EXPECT_TRUE(!r->Task || Project().Tasks.IndexOf(AsItem(r->Task)) >= 0);
    }
    Project().Tasks.ArrayFlags &= ~1u;
}

TEST_F(TableClipboard, CutAndClearAreOneStepEachAndAReadOnlyDocumentRefusesThem) {
    const int name = Column(TaskField::Name);
    const std::wstring cut = grid->CellText(name, 2);
    grid->GoToCell(name, 2);
    grid->Selection = {name, 2, name, 3};
    grid->OnKeyDown(GridKeyOf('X'), {false, true, false});
    EXPECT_TRUE(clipboard.text.starts_with(cut + L"\r\n"));
    EXPECT_EQ(grid->CellText(name, 2), L"");
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    // Whole columns cleared by Delete: every row, and the selection goes.
    grid->Selection = {name, -2, name, -2};
    grid->OnKeyDown(GridKey::Delete, {});
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_EQ(grid->CellText(name, 0), L"");
    EXPECT_EQ(grid->Selection, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    ASSERT_EQ(doc.Undo(), 1);
    // Without a frame no central refresh reaches the part: the undo put
    // new tasks in the list, so its rows are built again as the frame would.
    view->GetViewPart(0)->RefreshGrid();
    grid = view->GetViewPart(0)->Grid;
    EXPECT_EQ(grid->CellText(name, 3), L"");
    EXPECT_NE(grid->CellText(name, 0), L"");

    // Read-only: neither paste nor cut changes anything.
    doc.ReadOnly = true;
    clipboard.text = L"never";
    clipboard.held = true;
    grid->GoToCell(name, 0);
    const std::wstring before = grid->CellText(name, 0);
    const size_t steps = doc.UndoStack.size();
    grid->OnKeyDown(GridKeyOf('V'), {false, true, false});
    grid->Selection = {name, 0, name, 0};
    grid->OnKeyDown(GridKeyOf('X'), {false, true, false});
    EXPECT_EQ(grid->CellText(name, 0), before);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    doc.ReadOnly = false;
}

}  // namespace
}  // namespace lumora::test

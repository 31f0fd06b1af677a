// The selected rows' styles taken from the current element, the table's
// display switches, the current column's value list and formula, copies of
// week tasks and milestone lines, and the mouse's extra buttons and pinch
// on the sample site. Each change of the document is one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedStyleEditor.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "document/VexoDoc.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/records/FieldDef.h"
#include "model/records/Styles.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/ValueDialogsStub.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTableFixture.h"

namespace lumora::test {
namespace {

// A part whose fields take the value lists of the project's tasks.
class ListPart : public FakeGridPart {
public:
    std::vector<std::wstring>* GetFieldValueList(int field) override {
        return lists ? lists->GetValueList(field - base) : nullptr;
    }
    CBaseArray* lists = nullptr;
    int base = 0;
};

// The value-list dialog as a test answers it.
class ListDialogs : public CValueDialogsStub {
public:
    ListDialogs() { SetValueDialogs(this); }
    ~ListDialogs() override { SetValueDialogs(nullptr); }
    bool EditValues(wxWindow*, std::vector<std::wstring>* values, std::wstring*, const wxFont*) override {
        ++asked;
        if (!answer || !values) return false;
        *values = *answer;
        return true;
    }
    const std::vector<std::wstring>* answer = nullptr;
    int asked = 0;
};

// The frame's formula editor, noted.
class FormulaFrame : public IGridFrame {
public:
    FormulaFrame() : m_before(GetGridFrame()) { SetGridFrame(this); }
    ~FormulaFrame() override { SetGridFrame(m_before); }
    void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
    void ShowCellValue(const std::wstring&) override {}
    bool EditColumnFormula(CBaseArray* collection, int field) override {
        opened = collection;
        openedField = field;
        return true;
    }
    CBaseArray* opened = nullptr;
    int openedField = -1;

private:
    IGridFrame* m_before;
};

class ChartStandIn : public FakeCompanion {
public:
    bool RunChartCommand(int id) override {
        ids.push_back(id);
        return true;
    }
    std::vector<int> ids;
};

struct RowStyles : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        frame.Attach(doc);
        doc.RecalcAll();
        doc.ClearUndoStack();
    }
    CGridTable& Table(int type) {
        bound = std::make_unique<BoundTable>(doc, type);
        bound->AddAllRows();
        bound->table.CalcPageRows(true, 1.0f, 0);
        return bound->table;
    }
    // Rows first .. last selected over two columns, the first current.
    void SelectRows(int first, int last) {
        CGridTable& t = bound->table;
        t.CurrentRow = first;
        t.CurrentColumn = 1;
        t.Selection = {1, first, 2, last};
    }
    void SelectCell(int row) {
        CGridTable& t = bound->table;
        t.CurrentRow = row;
        t.CurrentColumn = 1;
        t.Selection = {1, row, 1, row};
        for (int r = 0; r < t.GetRowCount(); ++r) t.GetRow(r)->Marked = r == row;
    }
    CProject* project() { return doc.GetProject(0); }
    CTask* task(int i) { return project()->Tasks.GetTask(i); }
    DocumentImage Bytes() {
        doc.RecalcAll();
        return Canonical(doc);
    }

    PinnedClock clock;
    TableSettingsGuard settings;
    FrameStandIn frame;
    CVexoDoc doc;
    std::unique_ptr<BoundTable> bound;
    std::function<bool(CDrawing&)> edit;
    int edits = 0;
    ScriptedStyleEditor script{[this](CDrawing& style) {
        ++edits;
        return edit ? edit(style) : false;
    }};
};

TEST_F(RowStyles, TheSelectedRowsTakeTheCurrentElementsStyleInOneStep) {
    struct Case {
        int id;
        const char* what;
    };
    for (Case c : {Case{33630, "text"}, {33634, "fill"}, {33635, "bar"}, {33636, "line"}}) {
        SCOPED_TRACE(c.what);
        doc.ClearUndoStack();
        CGridTable& t = Table(DataType::Task);
        SelectRows(0, 2);
        // The bar keeps its end symbols: the third row's differ.
        auto* bar2 = dynamic_cast<CBar*>(task(2)->GetFillStyle());
        if (bar2) bar2->EndSymbol.Kind = 3;
        const auto before = Bytes();
        edit = [](CDrawing& style) {
            if (auto* text = dynamic_cast<CText*>(&style)) {
                text->Color = 0xFFCC0000;
                text->Size = 15.0f;
                text->StyleBits = 1;
            } else if (auto* line = dynamic_cast<CLine*>(&style)) {
                line->Color = 0xFF00CC00;
                line->Width = 3.0f;
            } else if (auto* fill = dynamic_cast<CFill*>(&style)) {
                fill->Color1 = 0xFF0000CC;
                fill->Color2 = 0xFF0000CC;
            }
            return true;
        };
        // A map that is not on show is not switched to.
        bound->part.hasMap = true;
        ASSERT_TRUE(t.OnTableCommand(c.id));
        EXPECT_EQ(bound->part.mapShows, 0);
        for (int i = 0; i < 3; ++i) {
            CTask* e = task(i);
            switch (c.id) {
                case 33630:
                    EXPECT_EQ(e->GetTextStyle()->Color, 0xFFCC0000u) << i;
                    EXPECT_EQ(e->GetTextStyle()->Size, 15.0f) << i;
                    EXPECT_EQ(e->GetTextStyle()->StyleBits, 1) << i;
                    break;
                case 33634: EXPECT_EQ(e->GetFill()->Color1, 0xFF0000CCu) << i; break;
                case 33635: EXPECT_EQ(e->GetFillStyle()->Color2, 0xFF0000CCu) << i; break;
                case 33636:
                    EXPECT_EQ(e->GetLineStyle()->Color, 0xFF00CC00u) << i;
                    EXPECT_EQ(e->GetLineStyle()->Width, 3.0f) << i;
                    break;
            }
        }
        // A row outside the selection keeps its own.
        if (c.id == 33634) {
            EXPECT_NE(task(3)->GetFill()->Color1, 0xFF0000CCu);
            EXPECT_TRUE(t.GetLayout().StyleBits & CGridLayout::ObjectColours) << "the rows' fills are shown";
        }
        if (c.id == 33635 && bar2) { EXPECT_EQ(bar2->EndSymbol.Kind, 3) << "the end symbols stay"; }
        if (c.id == 33635) {
            // On show, the map draws the new colours.
            bound->part.viewKind = 6;
            ASSERT_TRUE(ApplyRowStyle(t, RowStyle::Bar));
            EXPECT_EQ(bound->part.mapShows, 1);
            EXPECT_EQ(doc.UndoStack.size(), 1u) << "the same style again changes nothing";
        }
        ASSERT_EQ(doc.UndoStack.size(), 1u);
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(RowStyles, ACancelledDialogLeavesNoStepAndOneCellChangesOnlyItsElement) {
    CGridTable& t = Table(DataType::Task);
    SelectRows(0, 2);
    edit = [](CDrawing& style) {
        // The dialog changed its copy before Cancel: nothing may stay.
        if (auto* text = dynamic_cast<CText*>(&style)) text->Size = 30.0f;
        return false;
    };
    const float size = task(1)->GetTextStyle()->Size;
    EXPECT_FALSE(ApplyRowStyle(t, RowStyle::Text));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(doc.UndoStack.empty()) << "no empty step";
    EXPECT_EQ(task(1)->GetTextStyle()->Size, size);

    // One cell: the dialog's element only; the fill turns the rows' fills on.
    SelectCell(1);
    t.GetLayout().StyleBits = 0;
    t.GetLayout().LevelStyles = 1;
    edit = [](CDrawing& style) {
        static_cast<CFill&>(style).Color1 = 0xFF123456;
        return true;
    };
    ASSERT_TRUE(ApplyRowStyle(t, RowStyle::Fill));
    EXPECT_EQ(task(1)->GetFill()->Color1, 0xFF123456u);
    EXPECT_NE(task(0)->GetFill()->Color1, 0xFF123456u);
    EXPECT_NE(task(2)->GetFill()->Color1, 0xFF123456u);
    EXPECT_TRUE(t.GetLayout().StyleBits & CGridLayout::ObjectColours);
    EXPECT_EQ(task(1)->IgnoreHierStyle, 1) << "level styles would hide the task's own fill";
    EXPECT_EQ(task(0)->IgnoreHierStyle, 0);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_FALSE(t.GetLayout().StyleBits & CGridLayout::ObjectColours) << "the layout comes back with the step";
    EXPECT_NE(task(1)->GetFill()->Color1, 0xFF123456u);
}

// 33026: the current element's own text style, the selection aside; under
// level styles the task keeps it as its own. One step on OK, none on
// Cancel, and Ctrl+Z gives the style back.
TEST_F(RowStyles, TheCurrentElementsTextStyleIsEditedAloneInOneStep) {
    CGridTable& t = Table(DataType::Task);
    SelectRows(0, 2);
    t.GetLayout().LevelStyles = 1;
    const auto before = Bytes();
    const float size = task(0)->GetTextStyle()->Size;
    CCmdUI ui;
    ASSERT_TRUE(t.OnUpdateTableCommand(33026, ui));
    EXPECT_TRUE(ui.Enabled);

    edit = [](CDrawing& style) {
        if (auto* text = dynamic_cast<CText*>(&style)) text->Size = 31.0f;
        return false;
    };
    EXPECT_FALSE(EditCurrentTextStyle(t));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(doc.UndoStack.empty()) << "Cancel leaves no step";
    EXPECT_EQ(task(0)->GetTextStyle()->Size, size);

    edit = [](CDrawing& style) {
        auto* text = dynamic_cast<CText*>(&style);
        if (!text) return false;
        text->Size = 19.0f;
        text->StyleBits = 2;
        return true;
    };
    ASSERT_TRUE(t.OnTableCommand(33026));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(task(0)->GetTextStyle()->Size, 19.0f);
    EXPECT_EQ(task(0)->GetTextStyle()->StyleBits, 2);
    EXPECT_EQ(task(0)->IgnoreHierStyle, 1) << "level styles would hide the task's own text";
    for (int i : {1, 2}) {
        EXPECT_NE(task(i)->GetTextStyle()->Size, 19.0f) << "the selected row " << i << " keeps its own";
        EXPECT_EQ(task(i)->IgnoreHierStyle, 0);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Bytes(), before);

    // A read-only document: disabled, and nothing opens.
    doc.ReadOnly = true;
    ui = CCmdUI{};
    t.OnUpdateTableCommand(33026, ui);
    EXPECT_FALSE(ui.Enabled);
    EXPECT_FALSE(EditCurrentTextStyle(t));
    EXPECT_EQ(edits, 2);
    doc.ReadOnly = false;
}

TEST_F(RowStyles, DisplaySwitchesOfTheTable) {
    CGridTable& t = Table(DataType::Task);
    SelectCell(0);
    // Row numbers: a layout step.
    ASSERT_EQ(t.GetLayout().HideRowHeader, 0);
    CCmdUI ui;
    ASSERT_TRUE(t.OnUpdateTableCommand(1011, ui));
    EXPECT_TRUE(ui.Checked);
    ASSERT_TRUE(t.OnTableCommand(1011));
    EXPECT_EQ(t.GetLayout().HideRowHeader, 1);
    ui = CCmdUI{};
    t.OnUpdateTableCommand(1011, ui);
    EXPECT_FALSE(ui.Checked);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(t.GetLayout().HideRowHeader, 0);

    // Percent bars: on and off.
    const uint8_t bars = t.PercentBars;
    ASSERT_TRUE(t.OnTableCommand(33873));
    EXPECT_NE(t.PercentBars, bars);
    ui = CCmdUI{};
    t.OnUpdateTableCommand(33873, ui);
    EXPECT_EQ(ui.Checked, t.PercentBars != 0);
    ASSERT_TRUE(t.OnTableCommand(33873));
    EXPECT_EQ(t.PercentBars, bars);

    // Their fill is the program's, no step of the document.
    doc.ClearUndoStack();
    edit = [](CDrawing& style) {
        static_cast<CFill&>(style).Color1 = 0xFF00FF00;
        return true;
    };
    ASSERT_TRUE(t.OnTableCommand(33874));
    EXPECT_EQ(TableSettings().PercentBarFill.Color1, 0xFF00FF00u);
    EXPECT_TRUE(doc.UndoStack.empty());

    // A read-only document: none of them.
    doc.ReadOnly = true;
    for (int id : {1011, 33873, 33874, 33630}) {
        ui = CCmdUI{};
        ASSERT_TRUE(t.OnUpdateTableCommand(id, ui)) << id;
        EXPECT_FALSE(ui.Enabled) << id;
    }
}

// The first task field that takes a value list.
int ValueListField(CBaseArray& tasks) {
    for (int f = 1; f < tasks.GetFieldCount(); ++f) {
        const CFieldDefBits* bits = tasks.GetFieldBits(f);
        if (bits && (*bits & 0x800000) && tasks.GetOrderIndex(f) < 0) return f;
    }
    return -1;
}

TEST_F(RowStyles, TheColumnsValueListIsEditedInOneStep) {
    CTaskArray& tasks = project()->Tasks;
    const int field = ValueListField(tasks);
    ASSERT_GT(field, 0) << "some task field takes a value list";
    ListPart part;
    part.doc = &doc;
    part.base = field;
    // The table over the project's tasks with the field's column first.
    auto prepare = [&]() -> CGridTable& {
        CGridTable& t = Table(DataType::Task);
        part.lists = &project()->Tasks;
        t.Part = &part;
        t.GetColumns().InsertColumn(&project()->Tasks, 1, field);
        t.UpdateColumnPositions();
        SelectCell(0);
        return t;
    };
    CGridTable* table = &prepare();
    std::vector<std::wstring>* list = tasks.GetValueList(0);
    ASSERT_TRUE(list);
    *list = {L"", L"North"};
    const auto before = Bytes();
    ListDialogs dialogs;
    CCmdUI ui;
    ASSERT_TRUE(table->OnUpdateTableCommand(33728, ui));
    EXPECT_TRUE(ui.Enabled);

    // Cancel: nothing.
    EXPECT_FALSE(EditCurrentColumnValueList(*table));
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_TRUE(doc.UndoStack.empty());

    const std::vector<std::wstring> answer{L"", L"North", L"South"};
    dialogs.answer = &answer;
    // The changed list asks for the registers anew, which the step's
    // refresh rebuilds.
    struct Rebuilds : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            heard += notice.Kind == ChangeKind::RegistersRebuilt;
        }
        int heard = 0;
    } rebuilds;
    doc.Subscribe(&rebuilds);
    ASSERT_TRUE(table->OnTableCommand(33728));
    doc.Unsubscribe(&rebuilds);
    EXPECT_EQ(*tasks.GetValueList(0), answer);
    EXPECT_EQ(rebuilds.heard, 1);
    EXPECT_FALSE(doc.RegisterRebuildPending);
    ASSERT_EQ(doc.UndoStack.size(), 1u) << "the list's change is a step";
    ASSERT_EQ(doc.Undo(), 1);
    // The model's image gives the collections back anew.
    CTaskArray& again = project()->Tasks;
    table = &prepare();
    const std::vector<std::wstring>& back = *again.GetValueList(0);
    EXPECT_NE(std::find(back.begin(), back.end(), L"North"), back.end());
    EXPECT_EQ(std::find(back.begin(), back.end(), L"South"), back.end()) << "the added entry goes";
    EXPECT_EQ(Bytes(), before);

    // A list left with one empty entry holds nothing.
    const std::vector<std::wstring> blank{L""};
    dialogs.answer = &blank;
    ASSERT_TRUE(EditCurrentColumnValueList(*table));
    EXPECT_TRUE(again.GetValueList(0)->empty());

    // The name column takes no list.
    table->CurrentColumn = 2;
    ui = CCmdUI{};
    table->OnUpdateTableCommand(33728, ui);
    EXPECT_FALSE(ui.Enabled);
    table->Part = &bound->part;
}

TEST_F(RowStyles, TheFormulaOfAFieldWithOneOpensTheEditorOnIt) {
    CTaskArray& tasks = project()->Tasks;
    CGridTable& t = Table(DataType::Task);
    CGridColumnArray& set = t.GetColumns();
    set.InsertColumn(&tasks, 1, TaskField::Number1);
    t.UpdateColumnPositions();
    SelectCell(0);
    FormulaFrame frameHost;
    CCmdUI ui;
    t.OnUpdateTableCommand(34155, ui);
    EXPECT_FALSE(ui.Enabled) << "no formula yet";
    EXPECT_FALSE(t.OnTableCommand(34155) && frameHost.opened);

    tasks.GetFormulaRef(TaskField::Number1) = L"1+1";
    ui = CCmdUI{};
    t.OnUpdateTableCommand(34155, ui);
    EXPECT_TRUE(ui.Enabled);
    ASSERT_TRUE(EditCurrentColumnFormula(t));
    EXPECT_EQ(frameHost.opened, &tasks);
    EXPECT_EQ(frameHost.openedField, TaskField::Number1);

    // The program's option turns formula editing off.
    TableSettings().FormulaEditing = false;
    EXPECT_FALSE(CanEditCurrentColumnFormula(t));
}

TEST_F(RowStyles, WeekTasksAndMilestoneLinesAreCopiedAfterTheirSourceInOneStep) {
    CWeekTaskArray& weeks = project()->WeekTasks;
    auto* w = static_cast<CWeekTask*>(weeks.NewElement());
    w->Name = L"Pour slab";
    w->Task = task(0);
    w->TaskId = task(0)->Id;
    weeks.Insert(w, nullptr, nullptr, false);
    // A second one after it: the copy goes between the two.
    auto* next = static_cast<CWeekTask*>(weeks.NewElement());
    next->Name = L"Strip forms";
    next->Task = task(0);
    next->TaskId = task(0)->Id;
    weeks.Insert(next, nullptr, w, false);
    weeks.RenumberOutline();
    ASSERT_TRUE(doc.AddMilestoneSpan(TIME::MakeTime(2026, 3, 2, 8), TIME::MakeTime(2026, 3, 2, 8)));
    ASSERT_TRUE(doc.AddMilestoneSpan(TIME::MakeTime(2026, 3, 9, 8), TIME::MakeTime(2026, 3, 9, 8)));
    doc.RecalcAll();
    doc.ClearUndoStack();
    for (int type : {DataType::WeekTask, DataType::Milestone}) {
        SCOPED_TRACE(type);
        CGridTable& t = Table(type);
        ASSERT_GT(t.GetRowCount(), 0);
        SelectCell(0);
        CBaseData* source = t.GetCurrentObject();
        ASSERT_TRUE(source);
        CBaseArray* collection = source->pArray;
        const int count = collection->GetSize();
        const auto before = Bytes();
        CCmdUI ui;
        t.OnUpdateTableCommand(Cmd::DuplicateElements, ui);
        EXPECT_TRUE(ui.Enabled);
        ASSERT_TRUE(t.OnTableCommand(Cmd::DuplicateElements));
        ASSERT_EQ(collection->GetSize(), count + 1);
        auto* copy = static_cast<CBaseHier*>(static_cast<CBaseHier*>(source)->NextSibling());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->Id, source->Id);
        // The table lists these in list order: the copy stands right after
        // its source there too.
        const int at = collection->IndexOf(source);
        ASSERT_LT(at + 1, collection->GetSize());
        EXPECT_EQ(collection->GetAt(at + 1), copy);
        if (auto* w = dynamic_cast<CWeekTask*>(source)) {
            EXPECT_EQ(static_cast<CWeekTask*>(copy)->Name, w->Name);
            EXPECT_EQ(static_cast<CWeekTask*>(copy)->Task, w->Task);
        } else {
            auto* h = static_cast<CHoliday*>(source);
            EXPECT_EQ(static_cast<CHoliday*>(copy)->GetLinkedStart(), h->GetLinkedStart());
        }
        ASSERT_EQ(doc.UndoStack.size(), 1u);
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(collection->GetSize(), count);
        EXPECT_EQ(Bytes(), before);
        doc.ClearUndoStack();
    }
}

TEST(TableInput, TheExtraButtonsStepTheSheetsAndAPinchStaysInItsLimits) {
    // The last tab adds a sheet; forward stops on the last two tabs.
    struct Step {
        int current, tabs;
        bool forward;
        int sheet;
    };
    for (Step s : {Step{0, 3, true, 1}, {1, 3, true, -1}, {1, 4, true, 2}, {2, 4, true, -1}, {0, 3, false, -1},
                   {1, 3, false, 0}, {2, 4, false, 1}, {0, 1, true, -1}})
        EXPECT_EQ(SheetOfExtraButton(s.current, s.tabs, s.forward), s.sheet)
            << s.current << " of " << s.tabs << (s.forward ? " forward" : " back");
    struct Pinch {
        float zoom;
        double start, now, expected;
    };
    for (Pinch p : {Pinch{1.0f, 1.0, 1.5, 1.5}, {2.0f, 1.0, 0.5, 1.0}, {1.0f, 1.0, 0.01, 0.1}, {4.0f, 1.0, 3.0, 8.0},
                    {0.5f, 2.0, 2.0, 0.5}})
        EXPECT_FLOAT_EQ(PinchZoom(p.zoom, p.start, p.now), static_cast<float>(p.expected)) << p.zoom << " " << p.now;
}

TEST_F(RowStyles, TheTimeOfTheChartBesideTheTableStepsByALine) {
    CGridTable& t = Table(DataType::Task);
    CCmdUI ui;
    t.OnUpdateTableCommand(33638, ui);
    EXPECT_FALSE(ui.Enabled) << "no chart beside the table";
    ChartStandIn chart;
    t.Companion = &chart;
    ASSERT_TRUE(t.OnTableCommand(33638));
    ASSERT_TRUE(t.OnTableCommand(33639));
    EXPECT_EQ(chart.ids, (std::vector<int>{33638, 33639}));
    t.Companion = nullptr;
}

}  // namespace
}  // namespace lumora::test

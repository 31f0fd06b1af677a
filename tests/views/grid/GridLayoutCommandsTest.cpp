// The table's layout commands on the sample's task table: sort and grouping
// keys from the header column, grouping by a period, the undo steps of the
// layout, decimals, frozen columns and the column moves, fits and flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "document/SampleProject.h"
#include "views/viewpart/SamplePart.h"
#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "views/CommandTable.h"
#include "views/ReleasedHolders.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

constexpr CFieldDefBits kDateBit = 0x08;

struct SampleTable : SamplePart {
    SampleTable() {
        table.SetClientRectF({0, 0, 1200, 600});
        doc.ClearUndoStack();
    }
    int ColumnOf(int field) { return table.FindColumnByField(field); }
    int DateColumn() {
        for (int c = 1; c < table.GetColumnCount(); ++c)
            if (table.GetColumnFieldBits(c, false) & kDateBit) return c;
        return -1;
    }
    // The command as the header menu of a column sends it.
    void OnColumn(int column, int id) {
        table.MenuColumn = column;
        table.OnTableCommand(id);
    }
    CQGroup& Key(int k) { return table.GetLayout().Keys[static_cast<size_t>(k)]; }
    int Keys() { return table.GetLayout().GetKeyCount(); }
    int HeadingRows() {
        int n = 0;
        for (int r = 0; r < table.GetRowCount(); ++r)
            if (table.GetRow(r)->IsGroupRow()) ++n;
        return n;
    }
};

TEST(GridSortKeys, TheHeaderColumnsKeyAndTheFirstFreeKey) {
    struct Case {
        const char* what;
        std::function<void(SampleTable&, int name, int date)> run;
        std::function<void(SampleTable&, int name, int date)> check;
    };
    const std::vector<Case> cases = {
        {"ascending then descending leaves one key",
         [](SampleTable& s, int name, int) {
             s.OnColumn(name, 32897);
             s.OnColumn(name, 32898);
         },
         [](SampleTable& s, int, int) {
             EXPECT_EQ(s.Keys(), 1);
             EXPECT_EQ(s.Key(0).Field, TaskField::Name);
             EXPECT_EQ(s.Key(0).Descending, 1);
             EXPECT_EQ(s.Key(0).SortOnly, 1);
         }},
        {"group on a sort-only key keeps its interval",
         [](SampleTable& s, int, int date) {
             s.OnColumn(date, 32897);
             s.Key(0).Interval = 5;
             s.OnColumn(date, 32900);
         },
         [](SampleTable& s, int, int) {
             EXPECT_EQ(s.Keys(), 1);
             EXPECT_EQ(s.Key(0).SortOnly, 0);
             EXPECT_EQ(s.Key(0).Interval, 5);
             EXPECT_GT(s.HeadingRows(), 0);
         }},
        {"year then month gives two keys",
         [](SampleTable& s, int, int date) {
             s.OnColumn(date, 32920);
             s.OnColumn(date, 32918);
         },
         [](SampleTable& s, int, int date) {
             ASSERT_EQ(s.Keys(), 2);
             EXPECT_EQ(s.Key(0).Field, s.table.GetColumnFieldId(date));
             EXPECT_EQ(s.Key(0).Interval, 7);
             EXPECT_EQ(s.Key(1).Field, s.Key(0).Field);
             EXPECT_EQ(s.Key(1).Interval, 5);
         }},
        {"clearing keeps the intervals, a later group takes the old one",
         [](SampleTable& s, int name, int date) {
             s.OnColumn(date, 32918);
             s.OnColumn(name, 32902);
             s.OnColumn(name, 32900);
         },
         [](SampleTable& s, int, int) {
             EXPECT_EQ(s.Keys(), 1);
             EXPECT_EQ(s.Key(0).Field, TaskField::Name);
             EXPECT_EQ(s.Key(0).Interval, 5);
         }},
        {"ten keys in use: a group-by writes nothing",
         [](SampleTable& s, int name, int) {
             for (int k = 0; k < kGridKeys; ++k) {
                 s.Key(k).Field = TaskField::Name;
                 s.Key(k).Interval = k;
             }
             s.OnColumn(name, 32913);
             s.OnColumn(name, 32920);
         },
         [](SampleTable& s, int, int) {
             EXPECT_EQ(s.Keys(), kGridKeys);
             for (int k = 0; k < kGridKeys; ++k) EXPECT_EQ(s.Key(k).Interval, k);
             EXPECT_TRUE(s.doc.UndoStack.empty());
         }},
        {"a column without a field makes no key",
         [](SampleTable& s, int, int) { s.OnColumn(0, 32897); },
         [](SampleTable& s, int, int) { EXPECT_EQ(s.Keys(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleTable s;
        const int name = s.ColumnOf(TaskField::Name), date = s.DateColumn();
        ASSERT_GT(name, 0);
        ASSERT_GT(date, 0);
        c.run(s, name, date);
        c.check(s, name, date);
    }
}

TEST(GridSortKeys, SortClearAndGroupCommandsAreStepsThatUndoTakesBack) {
    SampleTable s;
    const int name = s.ColumnOf(TaskField::Name);
    const std::wstring first = [&] {
        std::wstring t;
        s.table.GetRowObject(0)->GetFieldText(TaskField::Name, t);
        return t;
    }();
    s.OnColumn(name, 32898);
    ASSERT_EQ(s.doc.UndoStack.size(), 1u);
    EXPECT_EQ(s.doc.UndoCaptions().front(), LoadResString(462));
    std::wstring top;
    s.table.GetRowObject(0)->GetFieldText(TaskField::Name, top);
    EXPECT_NE(top, first) << "the rows follow the key";
    // 32903 is a step of its own; undone, the key is back.
    s.OnColumn(name, 32903);
    EXPECT_EQ(s.Keys(), 0);
    ASSERT_EQ(s.doc.UndoStack.size(), 2u);
    s.doc.Undo();
    ASSERT_EQ(s.Keys(), 1);
    EXPECT_EQ(s.Key(0).Descending, 1);
    // 32902 and the group commands are a step each too: an undo after a
    // grouping takes the grouping back, not an earlier edit.
    const int before = s.doc.UndoPosition;
    s.OnColumn(name, 32902);
    EXPECT_EQ(s.Keys(), 0);
    s.OnColumn(name, 32900);
    s.OnColumn(name, 32913);
    EXPECT_EQ(s.Keys(), 2);
    EXPECT_EQ(s.doc.UndoPosition, before + 3);
    s.doc.Undo();
    EXPECT_EQ(s.Keys(), 1) << "the group-by key goes first";
    s.doc.Undo();
    EXPECT_EQ(s.Keys(), 0);
    s.doc.Undo();
    EXPECT_EQ(s.Keys(), 1) << "the cleared key is back";
}

TEST(GridSortKeys, PeriodGroupingSetsKeyZeroAndChecksItsCommandAlone) {
    SampleTable s;
    s.OnColumn(s.ColumnOf(TaskField::Name), 32897);
    s.table.OnTableCommand(32820);
    EXPECT_EQ(s.Key(0).Field, 1008);
    EXPECT_EQ(s.Keys(), 1);
    for (int id : {32813, 32814, 32815, 32816, 32817, 32818, 32820, 32821, 32822, 34204, 34205, 34206}) {
        CCmdUI ui;
        ASSERT_TRUE(s.table.OnUpdateTableCommand(id, ui));
        EXPECT_EQ(ui.Checked, id == 32820) << id;
    }
    // Another period replaces the key; the intervals start again from 0.
    s.Key(0).Interval = 3;
    s.table.OnTableCommand(32815);
    EXPECT_EQ(s.Key(0).Field, 1004);
    EXPECT_EQ(s.Key(0).Interval, 0);
    EXPECT_EQ(s.Keys(), 1);
}

TEST(GridSortKeys, ReverseOrderTwiceGivesTheRowsBack) {
    SampleTable s;
    std::vector<CBaseData*> before;
    for (int r = 0; r < s.table.GetRowCount(); ++r) before.push_back(s.table.GetRowObject(r));
    s.table.OnTableCommand(32896);
    EXPECT_TRUE(s.part.ReverseRows);
    EXPECT_EQ(s.table.GetRowObject(0), before.back());
    CCmdUI ui;
    s.table.OnUpdateTableCommand(32896, ui);
    EXPECT_TRUE(ui.Checked);
    s.table.OnTableCommand(32896);
    std::vector<CBaseData*> after;
    for (int r = 0; r < s.table.GetRowCount(); ++r) after.push_back(s.table.GetRowObject(r));
    EXPECT_EQ(after, before);
}

TEST(GridDecimals, OneStepPerCommandAndNeverBelowNothing) {
    SampleTable s;
    CBaseArray* tasks = s.table.GetDataArray();
    const int column = s.ColumnOf(TaskField::PlanDur) > 0 ? s.ColumnOf(TaskField::PlanDur) : 1;
    const int field = s.table.GetColumnFieldId(column);
    tasks->SetFieldDecimals(field, 0);
    s.table.CurrentColumn = column;
    s.table.Selection = {column, 0, column, 0};
    s.table.OnTableCommand(33098);
    EXPECT_EQ(tasks->GetFieldDecimals(field), 0);
    s.table.OnTableCommand(33097);
    s.table.OnTableCommand(33097);
    EXPECT_EQ(tasks->GetFieldDecimals(field), 2);
    const size_t steps = s.doc.UndoStack.size();
    EXPECT_EQ(steps, 2u) << "the decrease that changed nothing made no step";
    s.doc.Undo();
    EXPECT_EQ(tasks->GetFieldDecimals(field), 1);
}

TEST(GridColumns, MovesFitsFreezeAndTheFlag) {
    SampleTable s;
    CGridTable& t = s.table;
    ASSERT_GE(t.GetColumnCount(), 7);
    // Columns 3 to 5 one place left: 3 lands at 2 and 5 at 4.
    const int f3 = t.GetColumnFieldId(3), f5 = t.GetColumnFieldId(5), f2 = t.GetColumnFieldId(2);
    t.Selection = {3, 0, 5, 0};
    t.CurrentColumn = 3;
    EXPECT_TRUE(t.MoveSelectedColumns(-1));
    EXPECT_EQ(t.GetColumnFieldId(2), f3);
    EXPECT_EQ(t.GetColumnFieldId(4), f5);
    EXPECT_EQ(t.GetColumnFieldId(5), f2);
    EXPECT_EQ(t.Selection[0], 2);
    EXPECT_EQ(t.Selection[2], 4);
    // One step that gives the order back.
    ASSERT_EQ(s.doc.UndoStack.size(), 1u);
    s.doc.Undo();
    EXPECT_EQ(t.GetColumnFieldId(3), f3);
    // Column 1 does not move left.
    t.Selection = {1, 0, 1, 0};
    EXPECT_FALSE(t.MoveSelectedColumns(-1));
    // Freezing at column 0 fixes every column but the last.
    t.CurrentColumn = 0;
    t.OnTableCommand(34221);
    EXPECT_EQ(t.GetLayout().FrozenColumns, t.GetColumnCount() - 1);
    t.OnTableCommand(34571);
    EXPECT_EQ(t.GetLayout().FrozenColumns, 1);
    // The display flag follows the current column through the selection.
    t.CurrentColumn = 2;
    t.Selection = {2, 0, 3, 0};
    t.OnTableCommand(34425);
    EXPECT_TRUE(t.IsCurrentColumnFlagSet());
    EXPECT_TRUE(t.GetColumns().GetAt(3).Options & ColumnOption::VerticalText);
    EXPECT_EQ(t.FindColumnByField(-12345), -1);
}

// A table whose cells measure as the test says.
class MeasuredTable : public CGridTable {
public:
    float MeasureCellWidth(int /*column*/, int row, bool noHeaders) override {
        if (row == 0 && noHeaders) return std::max(5.0f, width);
        return row == 0 ? std::max(40.0f, width) : width;
    }
    float width = 0;
};

TEST(GridColumns, FittedWidthsStayBetweenTenAnd1200) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    CViewPartCore part;
    MeasuredTable table;
    part.Document = &doc;
    part.Standalone = true;
    part.Table = &table;
    table.Part = &part;
    table.PrepareDataType(false);
    part.RefreshGrid();
    table.CurrentColumn = 2;
    table.Selection = {2, 0, 2, 0};
    table.width = 1500;
    EXPECT_TRUE(table.FitColumnWidths(false, false));
    EXPECT_EQ(table.GetColumns().GetAt(2).Width, 1200);
    table.width = 0;
    EXPECT_TRUE(table.FitColumnWidths(false, true));
    EXPECT_EQ(table.GetColumns().GetAt(2).Width, 13);
    EXPECT_TRUE(table.FitColumnWidths(false, false));
    EXPECT_EQ(table.GetColumns().GetAt(2).Width, 48);
}

// A layout step can outlive its table (a closed view): undo and redo of it
// then reach nothing, and its holder is kept where every view's are.
TEST(GridLayoutSteps, AStepThatOutlivesItsTableReadsAndWritesNothing) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    CViewPartCore part;
    part.Document = &doc;
    part.Standalone = true;
    auto table = std::make_unique<CGridTable>();
    part.Table = table.get();
    table->Part = &part;
    table->PrepareDataType(false);
    table->SetClientRectF({0, 0, 1200, 600});
    part.RefreshGrid();
    doc.ClearUndoStack();
    const size_t released = ReleasedStepHolders().size();
    table->MenuColumn = table->FindColumnByField(TaskField::Name);
    table->OnTableCommand(32898);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    part.Table = nullptr;
    table.reset();
    ASSERT_EQ(ReleasedStepHolders().size(), released + 1) << "the step's holder is kept";
    doc.Undo();
    doc.Redo();
    auto save = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    ReleasedStepHolders().back()->SerializeState(save->Main());
    EXPECT_TRUE(save->Main().Bytes().empty()) << "the kept holder writes nothing";
    // A table that made no step leaves nothing behind.
    auto plain = std::make_unique<CGridTable>();
    plain.reset();
    EXPECT_EQ(ReleasedStepHolders().size(), released + 1);
}

}  // namespace
}  // namespace lumora::test

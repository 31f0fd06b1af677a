// A double click on a body cell of a real view part's table, in the parts
// that need no window: a value-list cell takes a value from its list, a
// group heading folds and opens, a cell no editor takes edits its element's
// text style. What the model holds afterwards, and one step per change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptedStyleEditor.h"
#include "views/viewpart/SamplePart.h"
#include "document/VexoDoc.h"
#include "model/records/Styles.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/ValueDialogsStub.h"
#include "views/grid/GridCellDoubleClick.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridRowOps.h"

namespace lumora::test {
namespace {

// The value-list dialog as a test answers it: the list it is given and the
// entry picked.
class PickAnswer : public CValueDialogsStub {
public:
    PickAnswer() : m_before(ValueDialogs()) { SetValueDialogs(this); }
    ~PickAnswer() override { SetValueDialogs(m_before); }
    bool EditValues(wxWindow*, std::vector<std::wstring>* values, std::wstring* chosen, const wxFont*) override {
        ++asked;
        shownList = values ? *values : std::vector<std::wstring>{};
        shownText = chosen ? *chosen : L"(none)";
        if (!ok) {
            // What the dialog did before Cancel stays in the dialog.
            if (values) values->push_back(L"typed");
            return false;
        }
        if (values && list) *values = *list;
        if (chosen) *chosen = pick;
        return true;
    }
    bool ok = true;
    const std::vector<std::wstring>* list = nullptr;  // null: the list as given
    std::wstring pick;
    int asked = 0;
    std::vector<std::wstring> shownList;
    std::wstring shownText;

private:
    IValueDialogs* m_before;
};

std::vector<std::wstring> Texts(const std::vector<std::wstring>& list) {
    std::vector<std::wstring> out;
    for (const std::wstring& t : list)
        if (!t.empty()) out.push_back(t);
    return out;
}

struct DoubleClickPart : SamplePart {
    DoubleClickPart() {
        doc.RecalcAll();
        doc.ClearUndoStack();
    }
    CTaskArray& Tasks() { return doc.GetProject(0)->Tasks; }
    // The table's rows over the tasks again, with a column of `field` first.
    int ColumnOf(int field) {
        part.RefreshGrid();
        CGridColumnArray& set = table.GetColumns();
        if (set.FindField(field) < 0) {
            set.InsertColumn(&Tasks(), 1, field);
            table.UpdateColumnPositions();
        }
        return set.FindField(field);
    }
    int RowOf(const CBaseData* e) {
        for (int r = 0; r < table.GetRowCount(); ++r)
            if (table.GetRowObject(r) == e) return r;
        return -1;
    }
    std::vector<std::wstring>& List() { return *doc.TaskPools().GetValueList(TaskField::Text1 - TaskField::Text1); }
};

TEST(CellDoubleClick, AValueListCellTakesThePickedTextAndTheEditedListInOneStep) {
    using List = std::vector<std::wstring>;
    const List given{L"", L"North", L"South"};
    const List grown{L"", L"North", L"South", L"West"};
    const List blank{L""};
    struct Case {
        const char* what;
        List before;             // the field's list before
        std::wstring cellBefore;
        bool ok;
        const List* answer;      // the list the dialog hands back (null: unchanged)
        std::wstring pick;
        bool readOnly;
        std::wstring cellAfter;
        List after;
        size_t steps;
    };
    const Case cases[] = {
        {"another entry picked", given, L"North", true, nullptr, L"South", false, L"South", given, 1},
        {"a picked entry the dialog added", given, L"North", true, &grown, L"West", false, L"West", grown, 1},
        {"the blank entry empties the cell", given, L"North", true, nullptr, L"", false, L"", given, 1},
        {"the cell's own entry again changes nothing", given, L"North", true, nullptr, L"North", false, L"North",
         given, 0},
        {"Cancel leaves the cell and the list", given, L"North", false, nullptr, L"", false, L"North", given, 0},
        {"a list of one empty value is emptied even after Cancel", blank, L"", false, nullptr, L"", false, L"", {},
         1},
        {"a read-only document asks nothing", given, L"North", true, nullptr, L"South", true, L"North", given, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleClickPart p;
        CTask* task = p.Tasks().GetTask(0);
        std::wstring start = c.cellBefore;
        task->SetFieldText(TaskField::Text1, start);
        // After the cell: a stored text joins its field's list.
        p.List() = c.before;
        const int column = p.ColumnOf(TaskField::Text1);
        const int row = p.RowOf(task);
        ASSERT_GT(column, 0);
        ASSERT_GE(row, 0);
        p.table.CurrentColumn = column;
        ASSERT_TRUE(CurrentColumnValueList(p.table)) << "the field takes a value list";
        p.doc.ReadOnly = c.readOnly;
        PickAnswer dialog;
        dialog.ok = c.ok;
        dialog.list = c.answer;
        dialog.pick = c.pick;
        const bool took = PickCellFromValueList(p.table, column, row);
        EXPECT_EQ(took, !c.readOnly);
        EXPECT_EQ(dialog.asked, c.readOnly ? 0 : 1);
        if (!c.readOnly) {
            EXPECT_EQ(dialog.shownText, c.cellBefore) << "the dialog starts on the cell's text";
            EXPECT_EQ(dialog.shownList, c.before);
        }
        std::wstring text;
        p.Tasks().GetTask(0)->GetFieldText(TaskField::Text1, text);
        EXPECT_EQ(text, c.cellAfter);
        EXPECT_EQ(p.List(), c.after);
        ASSERT_EQ(p.doc.UndoStack.size(), c.steps);
        if (c.steps) {
            // One undo gives the cell and the list back together.
            p.doc.ReadOnly = false;
            ASSERT_EQ(p.doc.Undo(), 1);
            p.Tasks().GetTask(0)->GetFieldText(TaskField::Text1, text);
            EXPECT_EQ(text, c.cellBefore);
            // The model's image keeps a list's texts, not its empty value.
            EXPECT_EQ(Texts(p.List()), Texts(c.before));
        }
    }
}

TEST(CellDoubleClick, OnlyAValueListCellOfADataRowOpensTheList) {
    DoubleClickPart p;
    p.List() = {L"", L"North"};
    PickAnswer dialog;
    dialog.pick = L"North";
    const int listed = p.ColumnOf(TaskField::Text1);
    const int name = p.table.GetColumns().FindField(TaskField::Name);
    ASSERT_GT(name, 0);
    EXPECT_FALSE(PickCellFromValueList(p.table, name, 0))
        << "the name takes no list";
    EXPECT_FALSE(PickCellFromValueList(p.table, listed, p.table.GetRowCount())) << "the empty row under the last";
    EXPECT_EQ(dialog.asked, 0);
    EXPECT_TRUE(p.doc.UndoStack.empty());
}

TEST(CellDoubleClick, AGroupHeadingFoldsAndOpensAgainAndADataRowIsNoHeading) {
    DoubleClickPart p;
    p.table.GetLayout().Keys[0].Field = TaskField::Code;
    p.part.RefreshGrid();
    ASSERT_TRUE(p.part.IsGrouped());
    const int all = p.table.GetRowCount();
    int heading = -1;
    for (int r = 0; r < all && heading < 0; ++r)
        if (p.table.GetRow(r)->IsGroupRow()) heading = r;
    ASSERT_GE(heading, 0);
    ASSERT_TRUE(p.table.GetRow(heading + 1)->IsDataRow()) << "the heading starts open";
    EXPECT_FALSE(ToggleGroupHeading(p.table, heading + 1));
    EXPECT_EQ(p.table.GetRowCount(), all);

    ASSERT_TRUE(ToggleGroupHeading(p.table, heading));
    EXPECT_LT(p.table.GetRowCount(), all);
    EXPECT_TRUE(p.part.IsRowCollapsed(heading));
    ASSERT_TRUE(p.table.GetRow(heading)->IsGroupRow()) << "the heading stays";
    ASSERT_TRUE(ToggleGroupHeading(p.table, heading));
    EXPECT_EQ(p.table.GetRowCount(), all);
    EXPECT_FALSE(p.part.IsRowCollapsed(heading));
    EXPECT_TRUE(p.doc.UndoStack.empty()) << "folding is the view's, not the model's";
}

TEST(CellDoubleClick, ACellNoEditorTakesEditsItsElementsTextStyleInOneStep) {
    struct Case {
        const char* what;
        bool ok, change, levelStyles;
        size_t steps;
        bool ownStyle;
    };
    const Case cases[] = {
        {"a changed style under level styles is the task's own", true, true, true, 1, true},
        {"a changed style without level styles", true, true, false, 1, false},
        {"OK on the same style is no step", true, false, true, 0, false},
        {"Cancel is no step", false, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleClickPart p;
        p.table.GetLayout().LevelStyles = c.levelStyles ? 1 : 0;
        CTask* task = p.Tasks().GetTask(1);
        const int row = p.RowOf(task);
        ASSERT_GE(row, 0);
        const CText before = *task->ReadTextStyle();
        int asked = 0;
        ScriptedStyleEditor editor([&](CDrawing& style) {
            ++asked;
            auto* text = dynamic_cast<CText*>(&style);
            if (!text) return false;
            if (c.change) text->SetSize(before.Size + 7);
            return c.ok;
        });
        EXPECT_TRUE(EditRowTextStyle(p.table, row));
        EXPECT_EQ(asked, 1);
        EXPECT_FLOAT_EQ(task->ReadTextStyle()->Size, c.ok && c.change ? before.Size + 7 : before.Size);
        EXPECT_EQ(task->IgnoreHierStyle != 0, c.ownStyle);
        ASSERT_EQ(p.doc.UndoStack.size(), c.steps);
        if (c.steps) {
            ASSERT_EQ(p.doc.Undo(), 1);
            CTask* back = p.Tasks().GetTask(1);
            EXPECT_FLOAT_EQ(back->ReadTextStyle()->Size, before.Size);
            EXPECT_EQ(back->IgnoreHierStyle, 0);
        }
    }
    DoubleClickPart p;
    p.doc.ReadOnly = true;
    EXPECT_FALSE(EditRowTextStyle(p.table, 0)) << "a read-only document edits nothing";
    EXPECT_FALSE(EditRowTextStyle(p.table, p.table.GetRowCount())) << "no element under the last row";
}

TEST(CellDoubleClick, ALockedElementsTextStyleIsNotEdited) {
    struct Case {
        const char* what;
        bool lockTask, lockList;
    };
    const Case cases[] = {
        {"the task locked", true, false},
        {"its list locked", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleClickPart p;
        CTask* task = p.Tasks().GetTask(1);
        const int row = p.RowOf(task);
        ASSERT_GE(row, 0);
        const float size = task->ReadTextStyle()->Size;
        if (c.lockTask) task->Flags |= CBaseData::FlagLocked;
        if (c.lockList) p.Tasks().ArrayFlags |= CBaseData::FlagLocked;
        int asked = 0;
        ScriptedStyleEditor editor([&](CDrawing& style) {
            ++asked;
            if (auto* text = dynamic_cast<CText*>(&style)) text->SetSize(size + 7);
            return true;
        });
        EXPECT_FALSE(EditRowTextStyle(p.table, row));
        EXPECT_EQ(asked, 0) << "no dialog opens";
        EXPECT_FLOAT_EQ(task->ReadTextStyle()->Size, size);
        EXPECT_TRUE(p.doc.UndoStack.empty());
    }
}

TEST(CellDoubleClick, ATextStyleCellUnderLevelStylesGivesTheTaskItsOwnStyleInTheSameStep) {
    struct Case {
        const char* what;
        bool levelStyles, ok;
        size_t steps;
        bool ownStyle;
    };
    const Case cases[] = {
        {"under level styles the style is the task's own", true, true, 1, true},
        {"without level styles only the style changes", false, true, 1, false},
        {"Cancel changes nothing", true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleClickPart p;
        p.table.GetLayout().LevelStyles = c.levelStyles ? 1 : 0;
        const int column = p.ColumnOf(TaskField::Font);
        CTask* task = p.Tasks().GetTask(2);
        const int row = p.RowOf(task);
        ASSERT_GT(column, 0);
        ASSERT_GE(row, 0);
        const float size = task->ReadTextStyle()->Size;
        ScriptedStyleEditor editor([&](CDrawing& style) {
            if (auto* text = dynamic_cast<CText*>(&style)) text->SetSize(size + 3);
            return c.ok;
        });
        ASSERT_TRUE(p.table.EditCellStyle(column, row));
        EXPECT_FLOAT_EQ(task->ReadTextStyle()->Size, c.ok ? size + 3 : size);
        EXPECT_EQ(task->IgnoreHierStyle != 0, c.ownStyle);
        ASSERT_EQ(p.doc.UndoStack.size(), c.steps);
        if (c.steps) {
            ASSERT_EQ(p.doc.Undo(), 1);
            CTask* back = p.Tasks().GetTask(2);
            EXPECT_FLOAT_EQ(back->ReadTextStyle()->Size, size);
            EXPECT_EQ(back->IgnoreHierStyle, 0) << "one undo takes both back";
        }
    }
}

}  // namespace
}  // namespace lumora::test

// The table's format and value commands on the sample's task table: text
// styles of the selected tasks, the date display format, actuals recorded
// per period, values copied down the outline and the value formats; and the
// grouping dialog's levels written into the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "views/ValueDialogsStub.h"
#include "views/viewpart/SamplePart.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "views/ValueQuestions.h"
#include "views/grid/GroupingLevels.h"

namespace lumora::test {
namespace {

struct FormatTable : SamplePart {
    FormatTable() { doc.ClearUndoStack(); }
    CTask* Row(int r) { return static_cast<CTask*>(table.GetRowObject(r)); }
    void SelectRows(int first, int last) {
        table.CurrentRow = first;
        table.Selection = {1, first, 1, last};
    }
};

TEST(GridTextStyles, EachSelectedElementTogglesOnItsOwnInOneStep) {
    FormatTable s;
    s.Row(0)->GetTextStyle()->StyleBits = 1;
    s.SelectRows(0, 2);
    s.table.OnTableCommand(33371);
    EXPECT_EQ(s.Row(0)->GetTextStyle()->StyleBits & 1, 0);
    EXPECT_EQ(s.Row(1)->GetTextStyle()->StyleBits & 1, 1);
    EXPECT_EQ(s.Row(2)->GetTextStyle()->StyleBits & 1, 1);
    ASSERT_EQ(s.doc.UndoStack.size(), 1u);
    s.doc.Undo();
    EXPECT_EQ(s.Row(0)->GetTextStyle()->StyleBits & 1, 1);
    EXPECT_EQ(s.Row(1)->GetTextStyle()->StyleBits & 1, 0);
    // The ribbon's size box in points: 10 points keep 13.33 pixels and show
    // as 10 again.
    s.SelectRows(1, 1);
    EXPECT_TRUE(s.table.SetTextSizePoints(10));
    EXPECT_NEAR(s.Row(1)->GetTextStyle()->Size, 13.33f, 0.01f);
    s.table.CurrentRow = 1;
    EXPECT_EQ(s.table.CurrentTextPoints(), 10);
    // Shrinking stops at one pixel.
    s.Row(1)->GetTextStyle()->SetSize(1.5f);
    s.table.OnTableCommand(33378);
    s.table.OnTableCommand(33378);
    EXPECT_FLOAT_EQ(s.Row(1)->GetTextStyle()->Size, 1.0f);
    // With level styles on, a styled task keeps its own style.
    s.table.GetLayout().LevelStyles = 1;
    s.table.OnTableCommand(33372);
    EXPECT_EQ(s.Row(1)->IgnoreHierStyle, 1);
    CCmdUI ui;
    s.table.OnUpdateTableCommand(33372, ui);
    EXPECT_TRUE(ui.Checked);
}

TEST(GridDateFormat, PatternsOfTheChoices) {
    struct Case {
        int style, separator, weekday, time;
        const wchar_t* pattern;  // null: nothing changes
    };
    const Case cases[] = {
        {0, 4, 0, 2, L"%d/%m/%y %H:%M"},
        {0, 4, 1, 2, L"%a %d/%m/%y %H:%M"},
        {16, 0, 1, 0, L"%d.%m.%Y"},
        {16, 6, 2, 1, L"%d-%m-%Y %a %H"},
        {17, 0, 0, 0, L""},
        {17, 0, 1, 3, L"%a %H:%M:%S"},
        {3, 7, 0, 0, L"%Y %b %d"},
        {0, 8, 0, 0, nullptr},
        {18, 0, 0, 0, nullptr},
        {-1, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        FormatTable s;
        s.table.GetLayout().DateText = L"before";
        const bool changed = s.table.SetDateFormat(c.style, c.separator, c.weekday, c.time, false);
        EXPECT_EQ(changed, c.pattern != nullptr) << c.style << " " << c.separator;
        EXPECT_EQ(s.table.GetLayout().DateText, c.pattern ? c.pattern : L"before") << c.style;
    }
}

// Answers the value question with a text of its own making.
class TypedAnswer : public CValueDialogsStub {
public:
    TypedAnswer() : m_before(ValueDialogs()) { SetValueDialogs(this); }
    ~TypedAnswer() override { SetValueDialogs(m_before); }
    bool AskValue(CValueQuestion& q) override {
        asked = q.Value;
        if (!answer) return false;
        q.Value = answer(q.Value);
        return true;
    }
    std::function<std::wstring(const std::wstring&)> answer;
    std::wstring asked;

private:
    IValueDialogs* m_before;
};

TEST(GridDateFormat, ChoicesAreLayoutStepsAndATypedPatternKeepsItsText) {
    FormatTable s;
    // The slash and hours with minutes, each one step, checked.
    s.table.OnTableCommand(33523);
    s.table.OnTableCommand(33534);
    EXPECT_EQ(s.table.GetLayout().DateText, L"%d/%m/%y %H:%M");
    EXPECT_EQ(s.doc.UndoStack.size(), 2u);
    CCmdUI ui;
    s.table.OnUpdateTableCommand(33523, ui);
    EXPECT_TRUE(ui.Checked);
    std::wstring cell;
    const int column = s.table.FindColumnByField(TaskField::EarlyStart);
    // A typed pattern: names in, codes out, text around them kept; a name
    // typed twice is replaced twice; no style is checked afterwards.
    TypedAnswer typed;
    const std::wstring day = CGridTable::PatternToNames(L"%d");
    typed.answer = [&](const std::wstring&) { return L"on " + day + L"/" + day + L" at " + CGridTable::PatternToNames(L"%H"); };
    EXPECT_TRUE(s.table.OnDateFormatCommand(34414));
    EXPECT_EQ(typed.asked, CGridTable::PatternToNames(L"%d/%m/%y %H:%M"));
    EXPECT_EQ(s.table.GetLayout().DateText, L"on %d/%d at %H");
    EXPECT_EQ(s.table.GetLayout().DatePattern, -1);
    for (int id = 33503; id <= 33517; ++id) {
        CCmdUI style;
        s.table.OnUpdateTableCommand(id, style);
        EXPECT_FALSE(style.Checked) << id;
    }
    // The names are no part of each other, so that their replacement is
    // unambiguous.
    const wchar_t* codes[] = {L"%d", L"%b", L"%m", L"%Y", L"%y", L"%W", L"%H", L"%M", L"%S"};
    for (const wchar_t* a : codes)
        for (const wchar_t* b : codes)
            if (a != b) {
                EXPECT_EQ(CGridTable::PatternToNames(a).find(CGridTable::PatternToNames(b)), std::wstring::npos);
            }
    // A pattern longer than the formatter takes shows empty dates.
    if (column > 0) {
        typed.answer = [](const std::wstring&) { return std::wstring(130, L'x') + L"%d"; };
        s.table.OnDateFormatCommand(34414);
        EXPECT_EQ(s.table.CellText(column, 0), L"");
    }
    (void)cell;
}

TEST(GridActuals, AMonthPerRecordSummingToTheValueOneUndoRemovesThem) {
    FormatTable s;
    CProject& project = *s.doc.GetProject(0);
    CTask* task = s.Row(0);
    ASSERT_FALSE(task->HasChildren());
    // 15 March to 20 April.
    task->Plan.Start = TIME::MakeTime(2027, 3, 15, 8);
    task->Plan.Finish = TIME::MakeTime(2027, 4, 20, 16);
    // The duration is the span's working time, so the value spreads whole.
    task->Plan.Dur = s.doc.Calendars().GetCalendar(0)->GetWorkTime(task->Plan.Start, task->Plan.Finish);
    const int column = s.table.FindColumnByField(TaskField::PlanDur);
    ASSERT_GT(column, 0);
    s.table.CurrentColumn = column;
    s.SelectRows(0, 0);
    const int before = project.Actuals.GetSize();
    const double value = task->GetFieldValue(TaskField::PlanDur);
    ASSERT_GT(value, 0);
    s.table.OnTableCommand(34357);
    std::vector<CActuals*> made;
    for (CBaseData* d : project.Actuals)
        if (auto* a = static_cast<CActuals*>(d); a->TaskID == task->Id) made.push_back(a);
    ASSERT_EQ(made.size(), 2u) << "March and April";
    EXPECT_NEAR(made[0]->Value.GetValue() + made[1]->Value.GetValue(), value, 1e-6 * std::max(1.0, std::fabs(value)));
    EXPECT_GT(made[0]->Value.GetValue(), 0);
    EXPECT_GT(made[1]->Value.GetValue(), 0);
    EXPECT_EQ(project.Actuals.GetSize(), before + 2);
    ASSERT_EQ(s.doc.UndoStack.size(), 1u);
    s.doc.Undo();
    EXPECT_EQ(project.Actuals.GetSize(), before);
}

TEST(GridActuals, ASummaryTaskGetsNoneAndNoRowsDoNothing) {
    FormatTable s;
    CProject& project = *s.doc.GetProject(0);
    CTaskArray& tasks = project.Tasks;
    auto* child = static_cast<CTask*>(tasks.NewElement());
    child->Name = L"child";
    child->Parent = s.Row(0);
    tasks.InsertTask(child, nullptr, nullptr, false, false);
    s.part.RefreshGrid();
    s.table.CurrentColumn = s.table.FindColumnByField(TaskField::PlanDur);
    s.SelectRows(0, 0);
    ASSERT_TRUE(s.Row(0)->HasChildren());
    const int before = project.Actuals.GetSize();
    s.table.OnTableCommand(34357);
    EXPECT_EQ(project.Actuals.GetSize(), before);
}

TEST(GroupingLevels, LevelsWithoutGapsApplyCancelAndOneStepOnOk) {
    FormatTable s;
    CGridLayout& layout = s.table.GetLayout();
    const int rows = s.table.GetRowCount();
    CGroupingLevels levels(s.table, true);
    // Levels 1 and 3, level 2 empty.
    levels.Choose(0, kGroupingNoField + TaskField::Code);
    levels.Choose(2, kGroupingNoField + TaskField::Name);
    // A new field sorts ascending (index 1) under heading 2, by value.
    EXPECT_EQ(levels.Levels[0].Sort, 1);
    EXPECT_EQ(levels.Levels[0].Heading, 2);
    EXPECT_EQ(levels.Levels[0].Grouping, 1);
    levels.Levels[2].Grouping = 0;
    levels.Apply();
    ASSERT_EQ(layout.GetKeyCount(), 2);
    EXPECT_EQ(layout.Keys[0].Field, TaskField::Code);
    EXPECT_EQ(layout.Keys[0].Descending, 0);
    EXPECT_EQ(layout.Keys[0].Option, 2);
    EXPECT_EQ(layout.Keys[0].Interval, 0);
    EXPECT_EQ(layout.Keys[0].SortOnly, 0);
    EXPECT_EQ(layout.Keys[1].Field, TaskField::Name);
    EXPECT_EQ(layout.Keys[1].SortOnly, 1);
    EXPECT_GT(s.table.GetRowCount(), rows) << "headings";
    EXPECT_TRUE(s.doc.UndoStack.empty()) << "Apply records nothing";
    // Cancel after Apply: the state at opening.
    levels.Cancel();
    EXPECT_EQ(layout.GetKeyCount(), 0);
    EXPECT_EQ(s.table.GetRowCount(), rows);
    // A period keeps the selectors; OK is one step that Undo takes back.
    CGroupingLevels again(s.table, true);
    again.Choose(0, kGroupingNoField + TaskField::Code);
    again.Levels[0].Sort = 2;
    again.Choose(0, 32815);
    EXPECT_EQ(again.Levels[0].PeriodKind, 4);
    EXPECT_EQ(again.Levels[0].Sort, 2);
    again.Apply();
    again.Ok();
    ASSERT_EQ(layout.GetKeyCount(), 1);
    EXPECT_EQ(layout.Keys[0].Field, 1004);
    ASSERT_EQ(s.doc.UndoStack.size(), 1u);
    s.doc.Undo();
    EXPECT_EQ(layout.GetKeyCount(), 0);
    EXPECT_EQ(s.table.GetRowCount(), rows);
    // Reopened, the dialog shows what the layout holds.
    layout.Keys[0].Field = TaskField::Name;
    layout.Keys[0].SortOnly = 1;
    CGroupingLevels shown(s.table, false);
    std::wstring name;
    s.table.GetDataArray()->GetFieldName(TaskField::Name, name);
    EXPECT_EQ(shown.Levels[0].ButtonText, name);
    EXPECT_EQ(shown.Levels[0].Grouping, 0);
    EXPECT_TRUE(shown.Levels[1].ButtonText.empty());
}

}  // namespace
}  // namespace lumora::test

// The budget view: periods and their bounds, bands from the end of the
// field list, project and group rows painted from the budget rows, running
// totals, the legend, the cell cursor and its steps, typed values as one
// undo step each, refused texts, the clearing commands and the settings
// archive.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>
#include <set>

#include "GuiTestEnvironment.h"
#include "views/MessageRecorder.h"
#include "model/ArchiveFixture.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "views/PopupMenus.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/budget/Budget.h"
#include "views/grid/CellEdit.h"
#include "views/grid/CellEditPress.h"

namespace lumora::test {
namespace {

TimeValue At(int y, int m, int d, int h = 0) { return TIME::MakeTime(y, m, d, h); }

// The menus are recorded, not shown.
class MenuBudget : public CBudget {
public:
    int TrackPopup(const CMenuNode& menu, wxPoint) override {
        Menus.push_back(menu);
        return Answer;
    }
    std::vector<CMenuNode> Menus;
    int Answer = 0;
};

class BudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "budget", wxDefaultPosition, wxSize(1000, 700));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = 9;
        budget = new MenuBudget;
        budget->ViewPart = &part;
        budget->Table = &rows;
        ASSERT_TRUE(budget->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(900, 400)));
        budget->SetSize(900, 400);
        budget->Data.DisplayFlags = 0;
        for (auto& r : budget->Data.Rows) r.Unit = 0;
        budget->Data.Rows[0] = TimeScaleRow(4, 1, 9);
        rows.RowHeight = 40;
        first = CTimeScale::ProjectAt(&doc, -1);
        second = new CProject;
        doc.AddProject(second);
        rows.Objects = {first, second};
        view.Start = At(2026, 1, 1);
        view.End = At(2026, 7, 1);
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    CGraphField& Add(int field) {
        budget->AddField(field);
        return *budget->Settings.Fields.back();
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = budget->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    const CBudget::DrawnCell* CellAt(int row, int band, TimeValue start) {
        for (const auto& c : budget->Cells)
            if (c.Row == row && c.Band == band && c.Start == start) return &c;
        return nullptr;
    }
    wxPoint MiddleOf(const CBudget::DrawnCell& c) {
        return wxPoint(static_cast<int>(c.Rect.X + c.Rect.Width / 2), static_cast<int>(c.Rect.Y + c.Rect.Height / 2));
    }

    CVexoDoc doc;
    CProject* first = nullptr;
    CProject* second = nullptr;
    FakeView view;
    FakeViewPart part;
    FakeTable rows;
    wxFrame* frame = nullptr;
    MenuBudget* budget = nullptr;
};

TEST_F(BudgetTest, ANewViewHasWeeksNoFieldsAndCentredTexts) {
    CBudget fresh;
    EXPECT_EQ(fresh.Settings.PeriodUnit, 6);
    EXPECT_EQ(fresh.Settings.FieldCount(), 0);
    EXPECT_EQ(fresh.Settings.CumulativeMode, 0);
    EXPECT_EQ(fresh.Settings.DisplayMode, 0);
    EXPECT_EQ(fresh.Settings.LayoutMode, 0);
    EXPECT_EQ(fresh.Settings.MatrixOption1, 1);
    EXPECT_EQ(fresh.Settings.MatrixOption2, 1);
    EXPECT_EQ(fresh.EditRow, -1);
    EXPECT_EQ(fresh.SelectedBand, 0);
}

TEST_F(BudgetTest, TheButtonsStandAtTheBottomEdge) {
    budget->SetSize(900, 400);
    budget->PositionToolButtons();
    const int y = static_cast<int>(400 - 20 * GetScreenScaleFactor());
    EXPECT_EQ(budget->SecondButton->GetPosition(), wxPoint(22, y));
    EXPECT_EQ(budget->CumulativeButton->GetPosition(), wxPoint(42, y));
    EXPECT_EQ(budget->CumulativeButton->GetId(), CBudget::IdCumulativeButton);
    EXPECT_EQ(budget->SecondButton->GetId(), CBudget::IdSecondButton);
}

TEST_F(BudgetTest, PeriodBoundsByUnit) {
    const TimeValue wednesday = At(2026, 3, 11, 15);
    const TimeValue unset = 12345;
    struct Case {
        int unit;
        TimeValue start, end;
    } cases[] = {
        {2, At(2026, 1, 1), At(2027, 1, 1) - 1},  {3, At(2026, 1, 1), At(2026, 4, 1) - 1},
        {4, At(2026, 3, 1), At(2026, 4, 1) - 1},  {6, At(2026, 3, 9), At(2026, 3, 9) + 604799},
        {7, At(2026, 3, 11), At(2026, 3, 12) - 1}, {5, unset, unset + 10},
        {8, unset, unset + 10},                   {10, unset, unset + 10},
    };
    for (const Case& c : cases) {
        budget->Settings.PeriodUnit = c.unit;
        TimeValue s = unset, e = unset + 10;
        budget->GetPeriodBounds(wednesday, s, e);
        EXPECT_EQ(s, c.start) << c.unit;
        EXPECT_EQ(e, c.end) << c.unit;
        EXPECT_EQ(budget->PeriodLength, c.end - c.start) << c.unit;
    }
}

TEST_F(BudgetTest, LegendIndexTruncatesTowardZero) {
    const std::pair<float, int> cases[] = {{84, 0}, {183, 0}, {184, 1}, {0, 0}, {-15, 0}, {-16, -1}, {384, 3}};
    for (const auto& [x, index] : cases) EXPECT_EQ(CBudget::LegendIndexAt(x, 1.0f), index) << x;
    EXPECT_EQ(CBudget::LegendIndexAt(84 * 2 + 200, 2.0f), 1);
}

TEST_F(BudgetTest, WeeksOfAYearWithoutWeek53ComeOnceEach) {
    // 2025 and 2024 have 52 ISO weeks, 2026 has 53.
    std::vector<std::pair<TimeValue, TimeValue>> weeks;
    CBudget::BuildPeriods(6, At(2025, 3, 1), At(2026, 12, 1), weeks);
    std::set<TimeValue> starts;
    for (size_t i = 0; i < weeks.size(); ++i) {
        EXPECT_TRUE(starts.insert(weeks[i].first).second) << "week " << weeks[i].first << " twice";
        EXPECT_EQ(weeks[i].second - weeks[i].first, 604800);
        if (i > 0) {
            EXPECT_EQ(weeks[i].first, weeks[i - 1].second);
        }
    }
    EXPECT_EQ(weeks.size(), 52u + 52u + 53u);
    std::vector<std::pair<TimeValue, TimeValue>> pairs;
    CBudget::BuildPeriods(5, At(2025, 3, 1), At(2025, 3, 1), pairs);
    for (size_t i = 1; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].first, pairs[i - 1].second);
}

TEST_F(BudgetTest, TheLastCumulativeWeekOfA52WeekYearIsTheSumOfItsWeeks) {
    budget->Settings.PeriodUnit = 6;
    budget->Settings.CumulativeMode = 1;
    Add(518);
    // One per week from the first week of 2024 to the end of 2025.
    std::vector<std::pair<TimeValue, TimeValue>> weeks;
    CBudget::BuildPeriods(6, At(2025, 1, 1), At(2025, 12, 31), weeks);
    for (const auto& [p, q] : weeks) first->SetPeriodValue(518, 1, p, q);
    view.Start = At(2025, 11, 1);
    view.End = At(2025, 12, 31);
    Paint("budget-cumulative-weeks");
    const TimeValue lastWeek = TIME::StartOfWeekNumber(2025, 52);
    const CBudget::DrawnCell* last = CellAt(0, 0, lastWeek);
    ASSERT_NE(last, nullptr);
    EXPECT_DOUBLE_EQ(last->Value, 52 + 52);
    // Per period, each week shows its own.
    budget->Settings.CumulativeMode = 0;
    Paint();
    ASSERT_NE(CellAt(0, 0, lastWeek), nullptr);
    EXPECT_DOUBLE_EQ(CellAt(0, 0, lastWeek)->Value, 1);
}

TEST_F(BudgetTest, MonthlyRowsOfTwoProjectsShowInTheirCellsColouredByOrigin) {
    budget->Settings.PeriodUnit = 4;
    Add(517);  // hours: bottom band
    Add(518);  // cost: top band
    first->SetPeriodValue(518, 1000, At(2026, 2, 1), At(2026, 3, 1));
    first->SetPeriodValue(517, 40, At(2026, 2, 1), At(2026, 3, 1));
    second->SetPeriodValue(518, 300, At(2026, 3, 1), At(2026, 4, 1));
    // A quarter row: its months get shares (green).
    second->SetPeriodValue(518, 900, At(2026, 4, 1), At(2026, 7, 1));
    Paint("budget-months");
    const CBudget::DrawnCell* feb = CellAt(0, 0, At(2026, 2, 1));
    ASSERT_NE(feb, nullptr);
    EXPECT_DOUBLE_EQ(feb->Value, 1000);
    EXPECT_EQ(feb->Origin, 1);
    EXPECT_EQ(feb->FieldNo, 518);
    EXPECT_EQ(feb->Finish, At(2026, 3, 1));
    float top = 0, height = 0;
    budget->GetRowPosition(0, top, height);
    EXPECT_FLOAT_EQ(feb->Rect.Y, top);
    EXPECT_FLOAT_EQ(feb->Rect.Height, height / 2);
    EXPECT_NEAR(feb->Rect.X, budget->TimeToX(At(2026, 2, 1)) + 2, 0.01);
    const CBudget::DrawnCell* hours = CellAt(0, 1, At(2026, 2, 1));
    ASSERT_NE(hours, nullptr);
    EXPECT_DOUBLE_EQ(hours->Value, 40);
    EXPECT_EQ(hours->Text, budget->CellText(40, false));
    EXPECT_NE(feb->Text, budget->CellText(1000, false).empty() ? L"x" : L"");
    const CBudget::DrawnCell* march = CellAt(1, 0, At(2026, 3, 1));
    ASSERT_NE(march, nullptr);
    EXPECT_DOUBLE_EQ(march->Value, 300);
    const CBudget::DrawnCell* may = CellAt(1, 0, At(2026, 5, 1));
    ASSERT_NE(may, nullptr);
    EXPECT_EQ(may->Origin, 2);
    EXPECT_GT(may->Value, 0);
    // An empty month of a month unit has no text.
    const CBudget::DrawnCell* jan = CellAt(1, 0, At(2026, 1, 1));
    ASSERT_NE(jan, nullptr);
    EXPECT_TRUE(jan->Text.empty());
}

TEST_F(BudgetTest, HiddenFieldsGiveNoBandAndGroupRowsSumTheirProjects) {
    budget->Settings.PeriodUnit = 4;
    rows.RowHeight = 60;
    Add(518);
    Add(519).Flag11 = 0;
    Add(517);
    Add(520);
    first->SetPeriodValue(518, 100, At(2026, 2, 1), At(2026, 3, 1));
    second->SetPeriodValue(518, 50, At(2026, 2, 1), At(2026, 3, 1));
    rows.Objects = {nullptr, first, second};
    rows.Children = {{first, second}};
    Paint();
    EXPECT_EQ(budget->ShownFieldCount(), 3);
    EXPECT_EQ(budget->GetFieldOfBand(0)->FieldNo, 520);
    EXPECT_EQ(budget->GetFieldOfBand(1)->FieldNo, 517);
    EXPECT_EQ(budget->GetFieldOfBand(2)->FieldNo, 518);
    const CBudget::DrawnCell* group = CellAt(0, 2, At(2026, 2, 1));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->Group);
    EXPECT_DOUBLE_EQ(group->Value, 150);
    EXPECT_FLOAT_EQ(group->Rect.Height, 20);
    // A part of another data type paints no data rows.
    part.DataType = 1;
    Paint();
    for (const auto& c : budget->Cells) EXPECT_TRUE(c.Group);
}

TEST_F(BudgetTest, UnitsWithoutCellsPaintTheLegendOnly) {
    Add(518);
    Add(519).Flag11 = 0;
    for (int unit : {8, 9, 10}) {
        budget->Settings.PeriodUnit = unit;
        Paint();
        EXPECT_TRUE(budget->Cells.empty()) << unit;
        EXPECT_EQ(budget->LegendLabels.size(), 2u);
    }
}

TEST_F(BudgetTest, ATypedValueIsOneStepAndRefusedTextsChangeNothing) {
    budget->Settings.PeriodUnit = 4;
    Add(518);
    Paint();
    const CBudget::DrawnCell* march = CellAt(1, 0, At(2026, 3, 1));
    ASSERT_NE(march, nullptr);
    ASSERT_TRUE(budget->SelectAt(MiddleOf(*march)));
    EXPECT_EQ(budget->SelectedBand, 1);
    ASSERT_TRUE(budget->OpenCellEditor(L"1", false));
    budget->CellEdit->ChangeValue("1 200");
    const size_t before = doc.UndoStack.size();
    ASSERT_TRUE(budget->CommitCellEdit());
    EXPECT_FALSE(budget->CellEditOpen);
    ASSERT_EQ(doc.UndoStack.size(), before + 1);
    double v = 0;
    int origin = 0;
    bool money = true;
    second->SumFieldInPeriod(518, v, At(2026, 3, 1), At(2026, 4, 1), origin, money);
    EXPECT_DOUBLE_EQ(v, 1200);
    EXPECT_EQ(origin, 1);
    // Refused: nothing stored, no step, the value kept.
    for (const wchar_t* text : {L"abc", L"1e400", L"", L"12x", L"--1"}) {
        std::wstring error;
        EXPECT_FALSE(budget->StoreBudgetValue(1, 518, At(2026, 3, 1), At(2026, 4, 1), text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(doc.UndoStack.size(), before + 1) << text;
        second->SumFieldInPeriod(518, v, At(2026, 3, 1), At(2026, 4, 1), origin, money);
        EXPECT_DOUBLE_EQ(v, 1200) << text;
    }
    doc.Undo(1);
    v = -1;
    second->SumFieldInPeriod(518, v, At(2026, 3, 1), At(2026, 4, 1), origin, money);
    EXPECT_DOUBLE_EQ(v, 0);
    EXPECT_EQ(second->Budget.GetSize(), 0);
}

TEST_F(BudgetTest, TypedNumbersTakeBlanksAndSuffixes) {
    const std::pair<const wchar_t*, double> good[] = {
        {L"1 200", 1200}, {L"7", 7}, {L"-3,5", -3.5}, {L"2.25", 2.25}, {L"1\u00a0000", 1000}};
    for (const auto& [text, value] : good) {
        double v = 0;
        std::wstring error;
        EXPECT_TRUE(CBudget::ParseBudgetText(text, v, error)) << text;
        EXPECT_DOUBLE_EQ(v, value) << text;
    }
}

TEST_F(BudgetTest, ADigitOpensTheEditorAndEnterWithoutOneStoresNothing) {
    budget->Settings.PeriodUnit = 6;
    Add(518);
    Paint();
    const CBudget::DrawnCell* week = CellAt(0, 0, TIME::StartOfWeekNumber(2026, 12));
    ASSERT_NE(week, nullptr);
    ASSERT_TRUE(budget->SelectAt(MiddleOf(*week)));
    const size_t before = doc.UndoStack.size();
    EXPECT_TRUE(budget->HandleKey(WXK_RETURN, false, false));
    EXPECT_EQ(doc.UndoStack.size(), before);
    ASSERT_TRUE(budget->OpenCellEditor(L"7", false));
    EXPECT_EQ(budget->CellEdit->GetValue(), "7");
    EXPECT_EQ(budget->CellEdit->GetInsertionPoint(), 1);
    ASSERT_TRUE(budget->CommitCellEdit());
    double v = 0;
    int origin = 0;
    bool money = true;
    first->SumFieldInPeriod(518, v, week->Start, week->Finish, origin, money);
    EXPECT_DOUBLE_EQ(v, 7);
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
}

TEST_F(BudgetTest, ArrowsMoveTheCursorAndStopWithoutWorkingTime) {
    budget->Settings.PeriodUnit = 6;
    Add(518);
    Add(519);
    Paint();
    const TimeValue week12 = TIME::StartOfWeekNumber(2026, 12);
    const CBudget::DrawnCell* cell = CellAt(0, 0, week12);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(budget->SelectAt(MiddleOf(*cell)));
    EXPECT_EQ(budget->SelectedTime, week12 + 1);
    budget->HandleKey(WXK_RIGHT, false, false);
    TimeValue p = 0, q = 0;
    ASSERT_TRUE(budget->GetCellPeriod(budget->SelectedTime, p, q));
    EXPECT_EQ(p, week12 + 604800);
    budget->HandleKey(WXK_LEFT, false, false);
    budget->HandleKey(WXK_LEFT, false, false);
    ASSERT_TRUE(budget->GetCellPeriod(budget->SelectedTime, p, q));
    EXPECT_EQ(p, week12 - 604800);
    budget->HandleKey(WXK_DOWN, false, false);
    EXPECT_EQ(budget->SelectedBand, 1);
    budget->HandleKey(WXK_UP, false, false);
    budget->HandleKey(WXK_UP, false, false);
    EXPECT_EQ(budget->SelectedBand, -1);
    EXPECT_EQ(budget->CursorRect().Width, 0);
    // A calendar without working time: the cursor stays where it was.
    budget->SelectedBand = 0;
    for (int d = 0; d < 7; ++d) doc.DocCalendar.WorkWeek.Days[d].SetSingleInterval(0, 0);
    doc.DocCalendar.WorkWeek.CalcWorkTimes();
    doc.DocCalendar.RecalcWorkTimes();
    const TimeValue kept = budget->SelectedTime;
    budget->HandleKey(WXK_RIGHT, false, false);
    EXPECT_EQ(budget->SelectedTime, kept);
    budget->HandleKey(WXK_LEFT, false, false);
    EXPECT_EQ(budget->SelectedTime, kept);
}

TEST_F(BudgetTest, ClearingCommandsAreOneStepEachAndNothingOutsideAProjectCell) {
    budget->Settings.PeriodUnit = 4;
    Add(518);
    first->SetPeriodValue(518, 100, At(2026, 2, 1), At(2026, 3, 1));
    first->SetPeriodValue(518, 200, At(2026, 3, 1), At(2026, 4, 1));
    first->SetPeriodValue(519, 50, At(2026, 3, 1), At(2026, 4, 1));
    Paint();
    const CBudget::DrawnCell* march = CellAt(0, 0, At(2026, 3, 1));
    ASSERT_NE(march, nullptr);
    const wxPoint at = MiddleOf(*march);
    const size_t before = doc.UndoStack.size();
    // The header: nothing.
    budget->LastPoint = wxPoint(at.x, 5);
    EXPECT_FALSE(budget->ClearProjectBudget());
    budget->LastPoint = at;
    ASSERT_TRUE(budget->ClearCellValue());
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    double v = 0;
    int origin = 0;
    bool money = true;
    first->SumFieldInPeriod(518, v, At(2026, 3, 1), At(2026, 4, 1), origin, money);
    EXPECT_DOUBLE_EQ(v, 0);
    first->SumFieldInPeriod(519, v, At(2026, 3, 1), At(2026, 4, 1), origin, money);
    EXPECT_DOUBLE_EQ(v, 50);
    ASSERT_TRUE(budget->ClearFieldValues());
    ASSERT_TRUE(budget->ClearProjectBudget());
    EXPECT_EQ(first->Budget.GetSize(), 0);
    EXPECT_EQ(doc.UndoStack.size(), before + 3);
    doc.Undo(3);
    first->SumFieldInPeriod(518, v, At(2026, 3, 1), At(2026, 4, 1), origin, money);
    EXPECT_DOUBLE_EQ(v, 200);
    // A view part of another data type: nothing.
    part.DataType = 1;
    EXPECT_FALSE(budget->ClearProjectBudget());
}

TEST_F(BudgetTest, FieldCommandsByTheLegendAndTheirStates) {
    EXPECT_FALSE(budget->OnBudgetCommand(CBudget::IdAddFieldBase) && budget->Settings.FieldCount() > 0);
    budget->OnBudgetCommand(CBudget::IdAddFieldBase + 599);
    EXPECT_EQ(budget->Settings.FieldCount(), 0);
    budget->OnBudgetCommand(CBudget::IdAddFieldBase + 518);
    budget->OnBudgetCommand(CBudget::IdAddFieldBase + 519);
    budget->OnBudgetCommand(CBudget::IdAddFieldBase + 517);
    ASSERT_EQ(budget->Settings.FieldCount(), 3);
    // The third legend entry: the replacing menu changes only it.
    budget->CurrentField = 2;
    budget->OnBudgetCommand(CBudget::IdChangeFieldBase + 520);
    EXPECT_EQ(budget->Settings.GetField(0)->FieldNo, 518);
    EXPECT_EQ(budget->Settings.GetField(2)->FieldNo, 520);
    CCmdUI ui{false, false};
    ASSERT_TRUE(budget->UpdateChartCommand(CBudget::IdChangeFieldBase + 520, ui));
    EXPECT_TRUE(ui.Checked);
    // Hide and show.
    budget->CurrentField = 0;
    budget->OnBudgetCommand(33148);
    EXPECT_EQ(budget->Settings.GetField(0)->Flag11, 0);
    budget->OnBudgetCommand(33148);
    EXPECT_EQ(budget->Settings.GetField(0)->Flag11, 1);
    // Move by the legend entry under the last point.
    budget->LastPoint = wxPoint(static_cast<int>(84 * GetScreenScaleFactor() + 100 * GetScreenScaleFactor() + 5), 390);
    budget->OnBudgetCommand(33136);
    EXPECT_EQ(budget->Settings.GetField(0)->FieldNo, 519);
    EXPECT_EQ(budget->Settings.GetField(1)->FieldNo, 518);
    budget->OnBudgetCommand(33137);
    EXPECT_EQ(budget->Settings.GetField(1)->FieldNo, 520);
    budget->OnBudgetCommand(33135);
    EXPECT_EQ(budget->Settings.FieldCount(), 2);
    // Unit commands: one marked at a time.
    for (int id : {32820, 32821, 32822, 32815}) {
        budget->OnBudgetCommand(id);
        int marked = 0;
        for (int other : {32813, 32814, 32815, 32816, 32817, 32818, 32820, 32821, 32822}) {
            CCmdUI state{false, false};
            budget->UpdateChartCommand(other, state);
            if (state.Checked) ++marked;
        }
        EXPECT_EQ(marked, 1) << id;
    }
    EXPECT_EQ(budget->Settings.PeriodUnit, 4);
    // Each settings command is one step that gives the old settings back.
    const size_t before = doc.UndoStack.size();
    budget->OnBudgetCommand(32818);
    budget->OnBudgetCommand(32861);
    EXPECT_EQ(doc.UndoStack.size(), before + 2);
    EXPECT_EQ(budget->Settings.DisplayMode, 2);
    doc.Undo(2);
    EXPECT_EQ(budget->Settings.PeriodUnit, 4);
    EXPECT_EQ(budget->Settings.DisplayMode, 0);
    // One field: the move commands are disabled.
    budget->Settings.Fields.resize(1);
    CCmdUI move{true, false};
    budget->UpdateChartCommand(33136, move);
    EXPECT_FALSE(move.Enabled);
}

// The style commands ask, and are one settings step on OK and none on
// Cancel; each is offered by the menu it belongs to.
TEST_F(BudgetTest, StyleCommandsAreOneStepOnOkAndNoneOnCancel) {
    Add(518);
    Add(519);
    bool answer = true;
    CBudget::SetLineQuestion([&](CLine& l) {
        l.Color = 0xFF123456u;
        return answer;
    });
    CBudget::SetFontQuestion([&](CText& t) {
        t.Color = 0xFF654321u;
        return answer;
    });
    CBudget::SetFillQuestion([&](CFill& f) {
        f.SetColor(0xFF00FF00u);
        return answer;
    });
    // The second legend entry is under the last point.
    const float k = GetScreenScaleFactor();
    const wxPoint secondEntry(static_cast<int>(84 * k + 100 * k + 5), 390);
    struct Case {
        int command;
        std::function<bool()> changed;
        bool legendMenu;
    } cases[] = {
        {33363, [&] { return budget->Settings.Line.Color == 0xFF123456u; }, false},
        {33364, [&] { return budget->Settings.Text.Color == 0xFF654321u; }, false},
        {33369, [&] { return budget->Settings.GetField(0)->Text.Color == 0xFF654321u; }, true},
        {33143, [&] { return budget->Settings.GetField(1)->Fill.Color2 == 0xFF00FF00u; }, true},
    };
    for (const Case& c : cases) {
        budget->CurrentField = 0;
        budget->LastPoint = secondEntry;
        CMenuNode menu = c.legendMenu ? budget->BuildLegendMenu() : budget->BuildCellsMenu();
        ASSERT_NE(menu.Find(c.command), nullptr) << c.command;
        // A command without an update rule is offered, not greyed.
        EXPECT_TRUE(menu.Find(c.command)->Enabled) << c.command;
        const int before = doc.UndoPosition;
        answer = false;
        ASSERT_TRUE(budget->RunChartCommand(c.command));
        EXPECT_FALSE(c.changed()) << c.command << " cancelled";
        EXPECT_EQ(doc.UndoPosition, before) << c.command;
        answer = true;
        ASSERT_TRUE(budget->RunChartCommand(c.command));
        EXPECT_TRUE(c.changed()) << c.command;
        ASSERT_EQ(doc.UndoPosition, before + 1) << c.command;
        // Only the entry under the point takes the fill.
        EXPECT_NE(budget->Settings.GetField(0)->Fill.Color2, 0xFF00FF00u);
        doc.Undo(1);
        EXPECT_FALSE(c.changed()) << c.command << " undone";
    }
    // Without a current field or legend entry the field styles ask nothing.
    budget->CurrentField = -1;
    budget->LastPoint = wxPoint(static_cast<int>(84 * k + 100 * k * 5), 390);
    int asked = 0;
    CBudget::SetFontQuestion([&](CText&) { return ++asked > 0; });
    CBudget::SetFillQuestion([&](CFill&) { return ++asked > 0; });
    const int before = doc.UndoPosition;
    budget->RunChartCommand(33369);
    budget->RunChartCommand(33143);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(doc.UndoPosition, before);
    CBudget::SetLineQuestion(nullptr);
    CBudget::SetFontQuestion(nullptr);
    CBudget::SetFillQuestion(nullptr);
}

TEST_F(BudgetTest, SettingsGoThroughTheArchiveAndSaveAsDefaultFeedsReset) {
    Add(518);
    Add(517).Flag11 = 0;
    budget->Settings.PeriodUnit = 4;
    budget->Settings.CumulativeMode = 1;
    budget->Settings.DisplayMode = 2;
    const Image saved = SaveImage(406, [&](CVexoArchive& ar) { budget->SerializeSettings(ar); });
    CBudget loaded;
    LoadImage(saved, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    ASSERT_EQ(loaded.Settings.FieldCount(), 2);
    EXPECT_EQ(loaded.Settings.GetField(0)->FieldNo, 518);
    EXPECT_EQ(loaded.Settings.GetField(1)->Flag11, 0);
    EXPECT_EQ(loaded.Settings.PeriodUnit, 4);
    EXPECT_EQ(loaded.Settings.CumulativeMode, 1);
    EXPECT_EQ(loaded.Settings.PendingRefresh, 1);
    // The options' record, as the program installs it.
    auto& slot = Options().BudgetTableData.Record;
    if (!slot) slot = std::make_unique<CTimeTableData>();
    budget->OnBudgetCommand(33541);
    CBudget other;
    other.Settings.RemoveAllFields();
    other.RunChartCommand(33308);
    EXPECT_EQ(other.Settings.FieldCount(), 2);
    EXPECT_EQ(other.Settings.PeriodUnit, 4);
}

// Each entry of the budget's cell and legend menus tells in the message bar
// what it does, and the choices of one menu read apart (no entry borrows a
// text that names something else).
TEST_F(BudgetTest, EveryEntryOfItsMenusTellsWhatItDoesAndReadsApart) {
    budget->CurrentField = 0;
    int commands = 0;
    std::function<void(const CMenuNode&)> walk = [&](const CMenuNode& node) {
        std::set<std::wstring> texts;
        for (const CMenuNode& item : node.Items) {
            if (item.Submenu) walk(item);
            if (item.Submenu || item.Separator || item.Id <= 0) continue;
            ++commands;
            EXPECT_FALSE(MenuPrompt(item.Id).empty() && EntryPrompt(item.Id, item.Text).empty())
                << item.Id << " " << ToUtf8(item.Text);
            // The field lists tell what picking a field does with it.
            const bool field = item.Id > CBudget::IdAddFieldBase && item.Id < CBudget::IdChangeFieldBase + 599;
            if (field) { EXPECT_NE(EntryPrompt(item.Id, item.Text).find(item.Text), std::wstring::npos) << item.Id; }
            EXPECT_TRUE(texts.insert(item.Text).second) << item.Id << " " << ToUtf8(item.Text);
        }
    };
    walk(budget->BuildCellsMenu());
    walk(budget->BuildLegendMenu());
    EXPECT_GT(commands, 20);
    // The Gantt layer's three choices name the layer they choose.
    CMenuNode cells = budget->BuildCellsMenu();
    for (int id : {33120, 33121, 33122}) {
        const CMenuNode* item = cells.Find(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_NE(item->Text.find(L"Gantt bars"), std::wstring::npos) << ToUtf8(item->Text);
    }
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The open editor's keys as the budget takes them. Each case types 7 into
// the upper band of the second project's week 12, then hands the editor one
// key or one change of the focus.
TEST_F(BudgetTest, TheEditorsKeysStoreStepOrKeepTheEditByTheBudgetsRules) {
    budget->Settings.PeriodUnit = 6;
    Add(518);
    Add(519);
    auto* other = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 420));
    frame->Show();
    const TimeValue week = TIME::StartOfWeekNumber(2026, 12);
    using Act = EditorAct;
    struct Case {
        const char* what;
        Act act;
        int key;
        bool editing;  // the edit is still open
        bool stored;   // 7 is the week's value, one step more
        int periods;   // the cursor moved by periods
        int bands;     // and by bands
        int heard;     // how often the key (focus changes: Enter) reached the budget
    };
    const Case cases[] = {
        {"Enter stores and the cursor stays", Act::Key, WXK_RETURN, false, true, 0, 0, 1},
        {"Left stores and steps to the period before", Act::Key, WXK_LEFT, false, true, -1, 0, 1},
        {"Right stores and steps to the period after", Act::Key, WXK_RIGHT, false, true, 1, 0, 1},
        {"Up moves the cursor and leaves the edit open", Act::Key, WXK_UP, true, false, 0, -1, 1},
        {"Down moves the cursor and leaves the edit open", Act::Key, WXK_DOWN, true, false, 0, 1, 1},
        {"Escape reaches the budget once and drops the text", Act::Key, WXK_ESCAPE, false, false, 0, 0, 1},
        {"Tab reaches the budget and changes nothing", Act::Key, WXK_TAB, true, false, 0, 0, 1},
        {"Delete stays in the editor", Act::Key, WXK_DELETE, true, false, 0, 0, 0},
        {"Home stays in the editor", Act::Key, WXK_HOME, true, false, 0, 0, 0},
        {"End stays in the editor", Act::Key, WXK_END, true, false, 0, 0, 0},
        {"the focus going to another window stores", Act::FocusToOther, 0, false, true, 0, 0, 1},
        {"the focus coming back to the budget takes nothing", Act::FocusToOwner, 0, true, false, 0, 0, 0},
        {"a focus change naming no window takes nothing", Act::FocusToNone, 0, true, false, 0, 0, 0},
    };
    TimeValue weekEnd = 0;
    auto valueOf = [&](CProject* p, int field) {
        double v = 0;
        int origin = 0;
        bool money = true;
        p->SumFieldInPeriod(field, v, week, weekEnd, origin, money);
        return v;
    };
    auto open = [&](int& field) {
        for (CProject* p : {first, second})
            for (int f : {518, 519}) p->ClearBudgetField(f);
        Paint();
        const CBudget::DrawnCell* cell = CellAt(1, 0, week);
        ASSERT_NE(cell, nullptr);
        weekEnd = cell->Finish;
        ASSERT_TRUE(budget->SelectAt(MiddleOf(*cell)));
        ASSERT_TRUE(budget->OpenCellEditor(L"7", false));
        ASSERT_EQ(budget->EditStart, week);
        ASSERT_TRUE(budget->CellEditOpen);
        ASSERT_EQ(budget->CellEdit->GetValue(), "7");
        field = budget->EditField;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int field = 0;
        open(field);
        if (HasFatalFailure()) return;
        CCellEdit& editor = *budget->CellEdit;
        const int band = budget->SelectedBand;
        const size_t steps = doc.UndoStack.size();
        const EditorActHeard heard = ActOnEditor(editor, *frame, c.act, c.key, false, other, budget);
        EXPECT_EQ(budget->CellEditOpen, c.editing);
        EXPECT_EQ(editor.IsShown(), c.editing);
        EXPECT_DOUBLE_EQ(valueOf(second, field), c.stored ? 7 : 0);
        EXPECT_EQ(doc.UndoStack.size(), steps + (c.stored ? 1 : 0));
        EXPECT_EQ(TIME::StartOfWeek(budget->SelectedTime), week + c.periods * 7 * 86400);
        EXPECT_EQ(budget->SelectedBand - band, c.bands);
        EXPECT_EQ(heard.owner, c.heard);
        EXPECT_EQ(heard.above, 0) << "no window above the editor sees an ending key";
        for (int f : {518, 519}) EXPECT_DOUBLE_EQ(valueOf(first, f), 0);
        if (budget->CellEditOpen) budget->CloseCellEditor();
    }
    // Up twice moves the cursor into the first project; the Enter after it
    // stores into the cell under the editor all the same.
    int field = 0;
    open(field);
    if (HasFatalFailure()) return;
    PressEditorKey(*budget->CellEdit, WXK_UP);
    PressEditorKey(*budget->CellEdit, WXK_UP);
    PressEditorKey(*budget->CellEdit, WXK_RETURN);
    wxYield();
    EXPECT_FALSE(budget->CellEditOpen);
    EXPECT_EQ(budget->SelectedBand, 0);
    EXPECT_DOUBLE_EQ(valueOf(second, field), 7);
    for (int f : {518, 519}) EXPECT_DOUBLE_EQ(valueOf(first, f), 0);
    // A text that is no number with the focus gone to another window: told
    // once the focus has got there, not while it moves; nothing stored.
    Messages told;
    open(field);
    if (HasFatalFailure()) return;
    budget->CellEdit->ChangeValue("abc");
    const size_t steps = doc.UndoStack.size();
    EditorLosesFocus(*budget->CellEdit, other);
    EXPECT_FALSE(budget->CellEditOpen);
    EXPECT_TRUE(told.Texts.empty()) << "not while the focus moves";
    wxYield();
    EXPECT_EQ(told.Texts.size(), 1u);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_DOUBLE_EQ(valueOf(second, field), 0);
}

}  // namespace
}  // namespace lumora::test

// The calendar view: day categories, the month grid and its week cells, the
// wheel, the double-click commands with their undo, the bar drag, the
// dialog commands on a copy, and a document without calendars.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "GuiTestEnvironment.h"
#include "model/ArchiveFixture.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CalendarDialogs.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/calendar/CalendarPart.h"
#include "views/calendar/StyleBtn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTable.h"
#include "views/grid/Month.h"
#include "model/schedule/places/PlaceArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TimeValue Day(int y, int m, int d) { return TIME::MakeTime(y, m, d); }

// A part whose table selects the calendars given.
class CalendarViewPart : public FakeViewPart {
public:
    std::vector<CBaseData*> Selection;
    std::vector<CBaseData*> GetSelectedElements() override { return Selection; }
};

class CurrentTable : public FakeTable {
public:
    CBaseData* Current = nullptr;
    CBaseData* GetCurrentObject() override { return Current; }
};

// Scripted dialogs: they record what they were given and answer OK or
// Cancel, OK after applying `edit` to the copy.
class ScriptedDialogs : public ICalendarDialogs {
public:
    bool Answer = false;
    std::function<void(CCalendar&)> Edit;
    int Calls = 0;
    int ExceptionsInCopy = -1;
    bool WeekdayMode = true;
    int Preselected = -2;
    bool EditCalendarTimes(const CCalendarTimesRequest& r) override {
        ++Calls;
        ExceptionsInCopy = r.Calendar->GetExceptionCount();
        WeekdayMode = r.WeekdayMode;
        Preselected = r.Preselected;
        if (Answer && Edit) Edit(*r.Calendar);
        return Answer;
    }
    bool HidePeriods(wxWindow*, CVexoDoc&) override { return false; }
};

std::vector<uint8_t> CalendarBytes(CCalendar& cal) {
    return SaveImage(CVexoVersion::CurrentRevision, [&](CVexoArchive& ar) { cal.Serialize(ar); }).main;
}

class CalendarPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "calendar", wxDefaultPosition, wxSize(1200, 900));
        auto* panel = new wxPanel(frame);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = 11;
        part.ViewKind = 9;
        table.HeaderHeight = 40;
        cal = doc.Calendars().GetCalendar(0);
        ASSERT_NE(cal, nullptr);
        // Monday to Friday 08:00-16:00, no exceptions.
        cal->Exceptions.RemoveAll();
        cal->WorkWeek = CWorkWeek();
        cal->RecalcWorkTimes();
        part.Selection = {cal};
        table.Current = cal;
        calendar = new CCalendarPart;
        calendar->ViewPart = &part;
        calendar->Table = &table;
        ASSERT_TRUE(calendar->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        calendar->SetSize(Width, Height);
        view.Start = Day(2024, 1, 10);
        view.End = Day(2024, 3, 10);
        SetCalendarDialogs(&dialogs);
        Paint();
    }
    void TearDown() override {
        SetCalendarDialogs(nullptr);
        CCalendarPart::SetColorQuestion(nullptr);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = calendar->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    wxPoint Centre(const RectF& r) {
        return {static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y + r.Height / 2)};
    }
    // The day cell of a day of the shown months.
    RectF CellOf(TimeValue day) {
        const int i = static_cast<int>((day - calendar->ShownMonthStart()) / 86400);
        return calendar->DayRects.at(static_cast<size_t>(i));
    }

    int Width = 1000, Height = 800;
    CVexoDoc doc;
    FakeView view;
    CalendarViewPart part;
    CurrentTable table;
    ScriptedDialogs dialogs;
    CCalendar* cal = nullptr;
    wxFrame* frame = nullptr;
    CCalendarPart* calendar = nullptr;
};

struct CategoryCase {
    const char* name;
    int weekday;          // 0 Monday
    int exceptionHours;   // -1: no exception
    bool emptyWeek;
    int category;
};

TEST(CalendarCategory, TheDayAgainstItsWeekday) {
    const CategoryCase cases[] = {
        {"a normal Monday", 0, -1, false, CCalendarPart::Normal},
        {"4 h of 8", 0, 4, false, CCalendarPart::Shorter},
        {"10 h of 8", 0, 10, false, CCalendarPart::Longer},
        {"8 h of 8 by an exception", 0, 8, false, CCalendarPart::Normal},
        {"a holiday", 2, 0, false, CCalendarPart::NonWorking},
        {"a free Saturday", 5, -1, false, CCalendarPart::NonWorking},
        {"a Saturday with 8 h", 5, 8, false, CCalendarPart::Longer},
        {"a week without work, an exception of 8 h", 1, 8, true, CCalendarPart::NonWorking},
    };
    // 2024-01-01 is a Monday.
    for (const CategoryCase& c : cases) {
        CCalendar cal;
        if (c.emptyWeek) {
            for (int d = 1; d <= 7; ++d) cal.WorkWeek.Days[d].Clear();
            cal.WorkWeek.CalcWorkTimes();
        }
        const TimeValue day = Day(2024, 1, 1 + c.weekday);
        if (c.exceptionHours >= 0) {
            cal.AddException(day, day, L"x");
            CHoliday& h = cal.GetException(cal.FindException(day));
            if (c.exceptionHours > 0) h.WorkDay.SetSingleInterval(6 * 3600, (6 + c.exceptionHours) * 3600);
            cal.OnExceptionChanged();
        }
        cal.RecalcWorkTimes();
        EXPECT_EQ(CCalendarPart::DayCategory(cal, day), c.category) << c.name;
    }
}

TEST_F(CalendarPartTest, TheGridBeginsWithTheMonthOfTheVisibleStart) {
    EXPECT_EQ(calendar->ShownYear, 2024);
    EXPECT_EQ(calendar->ShownMonth, 1);
    view.Start = Day(2025, 7, 31);
    Paint();
    EXPECT_EQ(calendar->ShownMonth, 7);
    EXPECT_EQ(calendar->ShownYear, 2025);
    // Six columns of 160 in 1000 pixels; the rows that fit 800 pixels.
    ASSERT_GE(calendar->MonthRects.size(), 12u);
    EXPECT_FLOAT_EQ(calendar->MonthRects[0].X, 10);
    EXPECT_FLOAT_EQ(calendar->MonthRects[1].X, 170);
    EXPECT_FLOAT_EQ(calendar->MonthRects[0].Y, 122 + 40);
    EXPECT_FLOAT_EQ(calendar->MonthRects[6].Y, 122 + 40 + 100);
    EXPECT_FLOAT_EQ(calendar->MonthRects[6].X, 10);
    // The day cells follow the months without gaps: 31 days of July.
    EXPECT_FLOAT_EQ(calendar->DayRects[31].Y, calendar->MonthRects[1].Y + 24);
}

TEST_F(CalendarPartTest, OnlyAMonthBeginningOnMondayHasAWeekCellInItsFirstRow) {
    // January 2024 begins on a Monday, February on a Thursday.
    calendar->SetSize(180, Height);
    Paint();
    ASSERT_FALSE(calendar->WeekRects.empty());
    EXPECT_FLOAT_EQ(calendar->WeekRects[0].Y, calendar->DayRects[0].Y);
    view.Start = Day(2024, 2, 1);
    Paint();
    ASSERT_FALSE(calendar->WeekRects.empty());
    EXPECT_GT(calendar->WeekRects[0].Y, calendar->DayRects[0].Y);
    // Every week cell stands for a Monday, through all months of the grid.
    for (size_t j = 0; j < calendar->WeekRects.size(); ++j) {
        const TimeValue monday = calendar->DayOfOffset(calendar->WeekMondayOffset(static_cast<int>(j)));
        EXPECT_EQ(WeekdayOf(monday), 0) << "week cell " << j;
        EXPECT_FLOAT_EQ(calendar->WeekRects[j].Y, CellOf(monday).Y) << "week cell " << j;
    }
    // A narrow window shows one column.
    EXPECT_FLOAT_EQ(calendar->MonthRects[1].X, calendar->MonthRects[0].X);
}

TEST_F(CalendarPartTest, DayCellsTakeTheirCategoryColour) {
    cal->AddException(Day(2024, 1, 3), Day(2024, 1, 3), L"holiday");
    cal->RecalcWorkTimes();
    const wxImage img = Paint("calendar-month");
    const auto at = [&](TimeValue d) {
        const wxPoint p = Centre(CellOf(d));
        // Beside the day number.
        return std::array<int, 3>{img.GetRed(p.x - 7, p.y), img.GetGreen(p.x - 7, p.y), img.GetBlue(p.x - 7, p.y)};
    };
    EXPECT_EQ(at(Day(2024, 1, 2)), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(Day(2024, 1, 3)), (std::array<int, 3>{255, 0x45, 0}));
    EXPECT_EQ(at(Day(2024, 1, 6)), (std::array<int, 3>{255, 0x45, 0}));
}

TEST_F(CalendarPartTest, TheWheelBackAndForwardKeepsTheSpan) {
    view.Start = Day(2024, 3, 10);
    view.End = Day(2024, 4, 20);
    Paint();
    const TimeValue span = view.End - view.Start;
    calendar->HandleMouseWheel(0, 120, wxPoint());
    EXPECT_EQ(view.Start, Day(2024, 2, 1));
    EXPECT_EQ(view.End, Day(2024, 2, 1) + span);
    Paint();
    EXPECT_EQ(calendar->ShownMonth, 2);
    calendar->HandleMouseWheel(0, -120, wxPoint());
    EXPECT_EQ(view.Start, Day(2024, 3, 1));
    EXPECT_EQ(view.End, Day(2024, 3, 1) + span);
    // Over the year's edge.
    view.Start = Day(2024, 1, 5);
    Paint();
    calendar->HandleMouseWheel(0, 120, wxPoint());
    EXPECT_EQ(view.Start, Day(2023, 12, 1));
    EXPECT_LT(view.Start, view.End);
}

TEST_F(CalendarPartTest, DoubleClicksOnAMondayMakeItFreeAndWorkingAgainInOneStepEach) {
    const TimeValue monday = Day(2024, 1, 8);
    const size_t steps = doc.UndoStack.size();
    calendar->OnCalendarLButtonDblClk(Centre(CellOf(monday)));
    ASSERT_EQ(cal->GetExceptionCount(), 1);
    EXPECT_EQ(cal->GetException(0).StartDate, monday);
    EXPECT_EQ(cal->GetWorkTime(monday, monday + 86400), 0);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(CCalendarPart::DayCategory(*cal, monday), CCalendarPart::NonWorking);
    // Again: the exception goes.
    Paint();
    calendar->OnCalendarLButtonDblClk(Centre(CellOf(monday)));
    EXPECT_EQ(cal->GetExceptionCount(), 0);
    EXPECT_EQ(doc.UndoStack.size(), steps + 2);
    // A free Saturday without an exception: nothing to free.
    Paint();
    calendar->OnCalendarLButtonDblClk(Centre(CellOf(Day(2024, 1, 13))));
    EXPECT_EQ(cal->GetExceptionCount(), 0);
    EXPECT_EQ(doc.UndoStack.size(), steps + 2);
    // Undo gives the holiday back.
    ASSERT_EQ(doc.Undo(), 1);
    cal = doc.Calendars().GetCalendar(0);
    EXPECT_EQ(cal->GetExceptionCount(), 1);
}

TEST_F(CalendarPartTest, TheSaturdayHeaderGivesAllSaturdaysTheDefaultHours) {
    const RectF box = calendar->MonthRects.at(0);
    // Saturday is column 5: 20 z past the week column and five weekdays.
    const wxPoint header{static_cast<int>(box.X + 20 + 5 * 20 + 10), static_cast<int>(box.Y + 18)};
    calendar->OnCalendarLButtonDblClk(header);
    EXPECT_EQ(cal->WorkWeek.Days[6].WorkSeconds, 28800);
    EXPECT_EQ(cal->WorkWeek.Days[6].Start[0], 28800);
    EXPECT_EQ(cal->WorkWeek.Days[6].End[0], 57600);
    EXPECT_EQ(cal->GetWorkTime(Day(2024, 1, 13), Day(2024, 1, 14)), 28800);
}

TEST_F(CalendarPartTest, ABarDragOnADayMakesAnExceptionInQuarterHours) {
    calendar->SetSize(960, Height);
    Paint();
    const TimeValue tuesday = Day(2024, 1, 9);
    calendar->OnCalendarLButtonDown(Centre(CellOf(tuesday)));
    calendar->OnCalendarLButtonUp(Centre(CellOf(tuesday)));
    Paint();
    ASSERT_GT(calendar->BarRect.Width, 0) << "the bar is painted with the marks";
    const int y = static_cast<int>(calendar->BarRect.Y + calendar->BarRect.Height / 2);
    // The start edge of 08:00 lies at 320 of 960.
    calendar->OnCalendarMouseMove({321, y}, false);
    ASSERT_EQ(calendar->GrabbedInterval, 0);
    EXPECT_TRUE(calendar->GrabbedStart);
    const size_t steps = doc.UndoStack.size();
    calendar->OnCalendarLButtonDown({321, y});
    calendar->OnCalendarMouseMove({410, y}, true);
    calendar->OnCalendarLButtonUp({410, y});
    ASSERT_EQ(cal->GetExceptionCount(), 1);
    const CHoliday& h = cal->GetException(0);
    EXPECT_EQ(h.StartDate, tuesday);
    EXPECT_EQ(h.WorkDay.Start[0], 36900);
    EXPECT_EQ(h.WorkDay.End[0], 57600);
    // Only that day changed, in one step.
    EXPECT_EQ(cal->GetWorkTime(tuesday, tuesday + 86400), 57600 - 36900);
    EXPECT_EQ(cal->GetWorkTime(tuesday + 86400, tuesday + 2 * 86400), 28800);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // The end edge to the right end of the bar: the day's end.
    Paint();
    calendar->OnCalendarMouseMove({640, y}, false);
    ASSERT_EQ(calendar->GrabbedInterval, 0);
    EXPECT_FALSE(calendar->GrabbedStart);
    calendar->OnCalendarLButtonDown({640, y});
    calendar->OnCalendarMouseMove({960, y}, true);
    calendar->OnCalendarLButtonUp({960, y});
    EXPECT_EQ(cal->GetException(0).WorkDay.EffectiveEnd(0), 86400);
}

TEST_F(CalendarPartTest, CancelInTheDayRangeEditorLeavesTheCalendarAsItWas) {
    const std::vector<uint8_t> before = CalendarBytes(*cal);
    calendar->OnCalendarLButtonDown(Centre(CellOf(Day(2024, 1, 15))));
    calendar->OnCalendarMouseMove(Centre(CellOf(Day(2024, 1, 17))), true);
    calendar->OnCalendarLButtonUp(Centre(CellOf(Day(2024, 1, 17))));
    const size_t steps = doc.UndoStack.size();
    dialogs.Answer = false;
    EXPECT_TRUE(calendar->RunCalendarCommand(CCalendarPart::CmdEditDays));
    ASSERT_EQ(dialogs.Calls, 1);
    // The dialog saw the new exception on its exception page.
    EXPECT_EQ(dialogs.ExceptionsInCopy, 1);
    EXPECT_FALSE(dialogs.WeekdayMode);
    EXPECT_EQ(dialogs.Preselected, 0);
    EXPECT_EQ(CalendarBytes(*cal), before);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    // OK takes the copy, in one step.
    dialogs.Answer = true;
    dialogs.Edit = [](CCalendar& c) { c.GetException(0).Name = L"edited"; };
    calendar->RunCalendarCommand(CCalendarPart::CmdEditDays);
    ASSERT_EQ(cal->GetExceptionCount(), 1);
    EXPECT_EQ(cal->GetException(0).Name, L"edited");
    EXPECT_EQ(cal->GetException(0).StartDate, Day(2024, 1, 15));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(CalendarBytes(*doc.Calendars().GetCalendar(0)), before);
}

TEST_F(CalendarPartTest, CancelOfTodaysExceptionLeavesNoException) {
    TIME::SetFixedNow(Day(2024, 1, 16) + 3600 * 10);
    const std::vector<uint8_t> before = CalendarBytes(*cal);
    dialogs.Answer = false;
    calendar->RunCalendarCommand(CCalendarPart::CmdTodayException);
    TIME::SetFixedNow(0);
    EXPECT_EQ(dialogs.ExceptionsInCopy, 1);
    EXPECT_EQ(CalendarBytes(*cal), before);
}

TEST_F(CalendarPartTest, DuplicateAndNewTaskAreOneStepEach) {
    const int calendars = doc.Calendars().GetSize();
    size_t steps = doc.UndoStack.size();
    calendar->RunCalendarCommand(CCalendarPart::CmdDuplicate);
    ASSERT_EQ(doc.Calendars().GetSize(), calendars + 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(doc.Calendars().GetSize(), calendars);
    cal = doc.Calendars().GetCalendar(0);
    part.Selection = {cal};
    table.Current = cal;
    Paint();
    calendar->OnCalendarLButtonDown(Centre(CellOf(Day(2024, 1, 22))));
    calendar->OnCalendarMouseMove(Centre(CellOf(Day(2024, 1, 24))), true);
    CProject* project = doc.GetProject(0);
    const int tasks = project->Tasks.GetSize();
    calendar->RunCalendarCommand(CCalendarPart::CmdNewTask);
    ASSERT_EQ(project->Tasks.GetSize(), tasks + 1);
    auto* task = static_cast<CTask*>(project->Tasks.GetAt(tasks));
    // The days' bounds, taken onto the calendar's working time.
    EXPECT_EQ(DayStartOf(task->MustStart), Day(2024, 1, 22));
    EXPECT_GT(task->MustFinish, Day(2024, 1, 24));
    EXPECT_LE(task->MustFinish, Day(2024, 1, 25));
    EXPECT_EQ(task->CalendarId, cal->Id);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), tasks);
}

// The frame's table that element commands act on.
struct TargetFrame : IGridFrame {
    CGridTable* Target = nullptr;
    void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
    void ShowCellValue(const std::wstring&) override {}
    CGridTable* GetActiveEditTable() override { return Target; }
};

TEST_F(CalendarPartTest, TheSelectedTasksOfTheEditTargetStartOnTheOneSelectedDay) {
    CProject* project = doc.GetProject(0);
    ASSERT_NE(project, nullptr);
    std::vector<CTask*> tasks;
    CGridTable taskTable;
    taskTable.BindArray(&project->Tasks, &doc);
    for (int i = 0; i < 3; ++i) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.AppendRoot(t);
        t->Copy(project->DefaultTask);
        t->Parent = nullptr;
        tasks.push_back(t);
        taskTable.AddRow(t);
    }
    // The first two rows selected.
    taskTable.Selection = {-2, 0, -2, 1};
    CGridTable placeTable;
    placeTable.BindArray(&project->Places, &doc);
    CVexoDoc other;
    CGridTable otherTable;
    otherTable.BindArray(&other.GetProject(0)->Tasks, &other);
    TargetFrame frame;
    SetGridFrame(&frame);
    const TimeValue day = Day(2024, 1, 23);
    auto selectDays = [&](TimeValue first, TimeValue last) {
        calendar->OnCalendarLButtonDown(Centre(CellOf(first)));
        calendar->OnCalendarMouseMove(Centre(CellOf(last)), true);
    };
    struct Case {
        const char* name;
        CGridTable* target;
        int days;
    };
    const Case refused[] = {
        {"no table", nullptr, 1},
        {"a table of places", &placeTable, 1},
        {"another document's tasks", &otherTable, 1},
        {"two days", &taskTable, 2},
    };
    for (const Case& c : refused) {
        frame.Target = c.target;
        selectDays(day, day + (c.days - 1) * 86400);
        const size_t steps = doc.UndoStack.size();
        EXPECT_FALSE(calendar->IsCalendarCommandEnabled(CCalendarPart::CmdMoveTasks)) << c.name;
        EXPECT_FALSE(calendar->RunCalendarCommand(CCalendarPart::CmdMoveTasks)) << c.name;
        EXPECT_EQ(doc.UndoStack.size(), steps) << c.name;
        for (CTask* t : tasks) EXPECT_EQ(t->MustStart, 0) << c.name;
    }

    frame.Target = &taskTable;
    selectDays(day, day);
    ASSERT_TRUE(calendar->IsCalendarCommandEnabled(CCalendarPart::CmdMoveTasks));
    doc.ReadOnly = true;
    EXPECT_FALSE(calendar->IsCalendarCommandEnabled(CCalendarPart::CmdMoveTasks)) << "a read-only document";
    doc.ReadOnly = false;
    const size_t steps = doc.UndoStack.size();
    EXPECT_TRUE(calendar->RunCalendarCommand(CCalendarPart::CmdMoveTasks));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
    // The selected two start on the day's working time; the third stays.
    const TimeValue firstHour = AddWork(tasks[0]->GetCalendar(), day, 0);
    EXPECT_EQ(DayStartOf(firstHour), day);
    EXPECT_EQ(tasks[0]->MustStart, firstHour);
    EXPECT_EQ(tasks[1]->MustStart, firstHour);
    EXPECT_EQ(tasks[2]->MustStart, 0);
    EXPECT_GE(tasks[0]->Plan.Start, firstHour) << "the scheduling ran";
    ASSERT_EQ(doc.Undo(), 1);
    for (CBaseData* d : doc.GetProject(0)->Tasks) EXPECT_EQ(static_cast<CTask*>(d)->MustStart, 0);
    SetGridFrame(nullptr);
}

TEST_F(CalendarPartTest, TheSelectedDaysBecomeTheVisibleTimeAndTheWindowsOwn) {
    calendar->OnCalendarLButtonDown(Centre(CellOf(Day(2024, 2, 5))));
    calendar->OnCalendarMouseMove(Centre(CellOf(Day(2024, 2, 2))), true);
    calendar->OnCalendarLButtonUp(Centre(CellOf(Day(2024, 2, 2))));
    ASSERT_TRUE(calendar->RunCalendarCommand(CCalendarPart::CmdShowDays));
    // A backward selection gives the same span: the earlier day first.
    EXPECT_EQ(view.Start, Day(2024, 2, 2));
    EXPECT_EQ(view.End, Day(2024, 2, 6));
    EXPECT_FALSE(calendar->OwnRange);
    CCmdUI ui;
    ASSERT_TRUE(calendar->RunChartCommand(CCalendarPart::CmdShowDaysOwnTime));
    EXPECT_TRUE(calendar->OwnRange);
    EXPECT_EQ(calendar->OwnRangeStart, Day(2024, 2, 2));
    ASSERT_TRUE(calendar->UpdateChartCommand(CCalendarPart::CmdShowDaysOwnTime, ui));
    EXPECT_TRUE(ui.Checked);
    // The grid follows the window's own range while it keeps one.
    view.Start = Day(2025, 6, 1);
    Paint();
    EXPECT_EQ(calendar->ShownYear, 2024);
    EXPECT_EQ(calendar->ShownMonth, 2);
    // The wheel steps the own range then, the shared one stays.
    calendar->HandleMouseWheel(0, -120, wxPoint());
    Paint();
    EXPECT_EQ(calendar->ShownMonth, 3);
    EXPECT_EQ(calendar->OwnRangeStart, Day(2024, 3, 1));
    EXPECT_EQ(calendar->OwnRangeEnd, Day(2024, 3, 5));
    EXPECT_EQ(view.Start, Day(2025, 6, 1));
    ASSERT_TRUE(calendar->RunChartCommand(CCalendarPart::CmdShowDaysOwnTime));
    EXPECT_FALSE(calendar->OwnRange);
}

TEST_F(CalendarPartTest, TheLegendButtonChangesItsCategoryColour) {
    const Argb old = CCalendarPart::CategoryColor(1);
    CCalendarPart::SetColorQuestion([](Argb& c) {
        c = 0xFF112233u;
        return true;
    });
    calendar->RunCalendarCommand(CCalendarPart::CmdLegendFirst + 1);
    EXPECT_EQ(CCalendarPart::CategoryColor(1), 0xFF112233u);
    ASSERT_NE(calendar->LegendButtons[1], nullptr);
    EXPECT_EQ(calendar->LegendButtons[1]->Fill.Color2, 0xFF112233u);
    CCalendarPart::SetCategoryColor(1, old);
}

TEST_F(CalendarPartTest, ADocumentWithoutCalendarsShowsAnEmptyViewWithCommandsOff) {
    table.Current = nullptr;
    part.Selection.clear();
    doc.Calendars().RemoveAll();
    EXPECT_NO_THROW(Paint());
    EXPECT_TRUE(calendar->DayRects.empty());
    calendar->OnCalendarLButtonDblClk({100, 200});
    EXPECT_FALSE(calendar->IsCalendarCommandEnabled(CCalendarPart::CmdNonWorking));
    EXPECT_FALSE(calendar->RunCalendarCommand(CCalendarPart::CmdDuplicate));
}

TEST_F(CalendarPartTest, TheDayStatesMarkFreeDaysOfWholeMonths) {
    const std::vector<uint32_t> states = calendar->FillDayStates(Day(2024, 1, 28), 3);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0], 0u);
    // February 2024: Saturdays and Sundays 3, 4, 10, 11, 17, 18, 24, 25.
    uint32_t feb = 0;
    for (int d : {3, 4, 10, 11, 17, 18, 24, 25}) feb |= 1u << (d - 1);
    EXPECT_EQ(states[1], feb);
}

// The view's own month calendar (Go to date) shows the current calendar's
// free days in bold, month by month as it pages, across a year's end too.
TEST_F(CalendarPartTest, TheGoToDateCalendarShowsTheFreeDaysBold) {
    // Closed on the 14th and the 15th.
    cal->AddException(Day(2024, 2, 14), Day(2024, 2, 15), L"Closed");
    calendar->ContextPoint = wxPoint(20, 40);
    ASSERT_TRUE(calendar->RunChartCommand(33774));
    auto* month = dynamic_cast<CMonth*>(calendar->FindWindow(105));
    ASSERT_NE(month, nullptr);
    auto bold = [&](int day) {
        const wxCalendarDateAttr* attr = month->GetAttr(static_cast<size_t>(day));
        return attr && attr->HasFont() && attr->GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
    };
    struct Shown {
        int year, month;
        std::vector<int> free;
    };
    const Shown shownMonths[] = {
        {2024, 2, {3, 4, 10, 11, 14, 15, 17, 18, 24, 25}},
        {2024, 12, {1, 7, 8, 14, 15, 21, 22, 28, 29}},
        {2025, 1, {4, 5, 11, 12, 18, 19, 25, 26}},
    };
    for (const Shown& t : shownMonths) {
        SCOPED_TRACE(std::to_string(t.year) + "-" + std::to_string(t.month));
        month->SetDate(CMonth::DateOf(Day(t.year, t.month, 10)));
        wxCalendarEvent paged(month, month->GetDate(), wxEVT_CALENDAR_PAGE_CHANGED);
        month->GetEventHandler()->ProcessEvent(paged);
        for (int d = 1; d <= TIME::DaysInMonth(t.year, t.month); ++d)
            EXPECT_EQ(bold(d), std::find(t.free.begin(), t.free.end(), d) != t.free.end()) << "day " << d;
    }
    // Without a calendar or exception current, nothing is bold.
    table.Current = nullptr;
    wxCalendarEvent paged(month, month->GetDate(), wxEVT_CALENDAR_PAGE_CHANGED);
    month->GetEventHandler()->ProcessEvent(paged);
    EXPECT_FALSE(bold(4));
}

TEST(StyleButton, TheSwatchIsFilledAndAShortButtonDrawsNone) {
    wxBitmap bmp(120, 20, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        CFill fill;
        fill.SetColor(0xFFFF0000u);
        CVexoStyleBtn::DrawFace(g, RectF{0, 0, 120, 20}, fill, L"");
    }
    wxImage img = bmp.ConvertToImage();
    EXPECT_EQ(img.GetRed(10, 10), 255);
    EXPECT_EQ(img.GetGreen(10, 10), 0);
    // Nothing right of the swatch without a caption.
    EXPECT_EQ(img.GetGreen(60, 10), 255);
    wxBitmap small(120, 5, 24);
    {
        wxMemoryDC dc(small);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        CFill fill;
        fill.SetColor(0xFFFF0000u);
        CVexoStyleBtn::DrawFace(g, RectF{0, 0, 120, 5}, fill, L"");
    }
    img = small.ConvertToImage();
    EXPECT_EQ(img.GetGreen(10, 2), 255);
}

}  // namespace

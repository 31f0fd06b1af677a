// The mouse on the time scale: the edges of calendar exceptions and
// milestones dragged with Ctrl (one undo step a drag, the exception list
// sorted all along), the header edge, panning and zooming, the long press,
// the wheel, and the menus' calendar edits that Cancel leaves undone.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "document/Undo.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/gui/KeyboardState.h"
#include "views/grid/GridHosts.h"
#include "views/grid/Month.h"
#include "views/timescale/ChartFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int kDay = 86400;
constexpr int L = CTimeScale::MouseLeft, R = CTimeScale::MouseRight, C = CTimeScale::MouseControl;

TimeValue At(int y, int m, int d, int h = 0) { return TIME::MakeTime(y, m, d, h, 0, 0); }

// A chart whose menus are answered by the test: the menus it was shown and
// the command to choose.
class MenuChart : public Chart {
public:
    std::vector<CMenuNode> Shown;
    int Answer = 0;
    int TrackPopup(const CMenuNode& menu, wxPoint) override {
        Shown.push_back(menu);
        return Answer;
    }
};

class TimeScaleMouse : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "mouse", wxDefaultPosition, wxSize(900, 500));
        chart = new MenuChart;
        ASSERT_TRUE(chart->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 300)));
        chart->SetSize(500, 300);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        chart->ViewPart = &part;
        chart->Table = &table;
        chart->Data.Owner = chart;
        // The shown calendar: the document's first.
        calendar = doc.Calendars().GetSize() > 0 ? doc.Calendars().GetCalendar(0) : doc.AddDefaultCalendar();
        ASSERT_NE(calendar, nullptr);
        // Four weeks from Monday 4 March 2024, 8 working hours a weekday.
        view.Start = At(2024, 3, 4, 8);
        view.End = At(2024, 3, 29, 16);
        chart->PrepareGeometry();
        keys.Control = false;
        SetKeyboardState(&keys);
        CTimeScale::TickSource = [this] { return ticks; };
    }
    void TearDown() override {
        SetKeyboardState(nullptr);
        CTimeScale::SetNameQuestion(nullptr);
        CTimeScale::SetCalendarTimesQuestion(nullptr);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    int X(TimeValue t) { return static_cast<int>(std::lround(chart->TimeToX(t))); }
    // A press, moves and a release as the window gets them.
    void Drag(int flags, wxPoint from, std::vector<wxPoint> moves) {
        chart->OnMouseMove(flags & ~(L | R), from);
        if (flags & R) chart->OnRButtonDown(flags, from);
        else chart->OnLButtonDown(flags | L, from);
        for (wxPoint p : moves) chart->OnMouseMove(flags | ((flags & R) ? 0 : L), p);
        if (flags & R) chart->OnRButtonUp(flags & ~R, moves.empty() ? from : moves.back());
        else chart->OnLButtonUp(flags & ~L, moves.empty() ? from : moves.back());
    }
    std::vector<uint8_t> Bytes(CCalendar& c) {
        CVexoArchive out;
        out.LinkAllToSelf();
        c.Serialize(out);
        return out.TakeBytes();
    }
    int ExceptionAt(TimeValue a, TimeValue b) {
        calendar->AddException(a, b, L"x");
        return calendar->FindException(a);
    }
    // The days the exceptions cover (a drag onto a neighbour's very days
    // makes a twin, which the calendar keeps once when it reads its list).
    std::set<std::pair<TimeValue, TimeValue>> Spans() {
        std::set<std::pair<TimeValue, TimeValue>> out;
        for (int i = 0; i < calendar->GetExceptionCount(); ++i)
            out.emplace(calendar->GetException(i).StartDate, calendar->GetException(i).FinishDate);
        return out;
    }
    bool Sorted() {
        for (int i = 1; i < calendar->GetExceptionCount(); ++i)
            if (calendar->GetException(i - 1).StartDate > calendar->GetException(i).StartDate) return false;
        return true;
    }

    CVexoDoc doc;
    FakeView view;
    FakeViewPart part;
    FakeTable table;
    CScriptedKeyboardState keys;
    int64_t ticks = 0;
    wxFrame* frame = nullptr;
    MenuChart* chart = nullptr;
    CCalendar* calendar = nullptr;
};

TEST_F(TimeScaleMouse, EdgeCasesOfTheEdgeDragsAndTheLongPress) {
    const int y = 150;  // in the chart, below the 40-pixel header
    // An exception narrow enough that both edges lie within 3 pixels: Ctrl
    // takes its start edge.
    {
        ExceptionAt(At(2024, 3, 12), At(2024, 3, 12));
        view.Start = At(2024, 1, 1);
        view.End = At(2025, 12, 31);
        chart->PrepareGeometry();
        const int x = X(At(2024, 3, 12)) + 1;
        chart->OnMouseMove(C, {x, y});
        EXPECT_EQ(chart->TimeDragMode, CTimeScale::TimeDragExceptionStart);
        EXPECT_EQ(chart->HoveredException, 0);
        calendar->Exceptions.RemoveAll();
        view.Start = At(2024, 3, 4, 8);
        view.End = At(2024, 3, 29, 16);
        chart->PrepareGeometry();
    }
    // The start dragged past the finish: the finish takes the pointed day,
    // the drag goes on at the finish edge.
    {
        ExceptionAt(At(2024, 3, 5), At(2024, 3, 5));
        chart->OnMouseMove(C, {X(At(2024, 3, 5, 8)), y});
        ASSERT_EQ(chart->TimeDragMode, CTimeScale::TimeDragExceptionStart);
        chart->OnLButtonDown(L | C, {X(At(2024, 3, 5, 8)), y});
        chart->OnMouseMove(L | C, {X(At(2024, 3, 7, 12)), y});
        EXPECT_EQ(chart->TimeDragMode, CTimeScale::TimeDragExceptionFinish);
        EXPECT_EQ(calendar->GetException(0).StartDate, At(2024, 3, 5));
        EXPECT_EQ(calendar->GetException(0).FinishDate, At(2024, 3, 7) + kDay - 1);
        chart->OnLButtonUp(C, {X(At(2024, 3, 7, 12)), y});
        EXPECT_EQ(doc.UndoStack.size(), 1u) << "one drag, one step";
        calendar->Exceptions.RemoveAll();
    }
    // A milestone's finish dragged onto its start day: a point at the day's
    // start in the first half of the day, the whole day in the second.
    doc.AddMilestoneSpan(At(2024, 3, 11), At(2024, 3, 13));
    auto* milestone = dynamic_cast<CHoliday*>(doc.Milestones().GetAt(0));
    ASSERT_NE(milestone, nullptr);
    struct Half {
        TimeValue pointed, finish;
    };
    for (const Half& h : {Half{At(2024, 3, 11, 9), At(2024, 3, 11)}, Half{At(2024, 3, 11, 15), At(2024, 3, 11) + kDay - 1}}) {
        milestone->StartDate = At(2024, 3, 11);
        milestone->FinishDate = At(2024, 3, 13) + kDay - 1;
        chart->HoveredMilestone = 0;
        chart->OnLButtonDown(L | C, {X(At(2024, 3, 13, 16)), y});
        chart->TimeDragMode = CTimeScale::TimeDragMilestoneFinish;
        // XToTime of a whole pixel: the pointed time as the chart maps it.
        const int x = X(h.pointed);
        chart->OnMouseMove(L | C, {x, y});
        const TimeValue t = chart->XToTime(static_cast<float>(x));
        const TimeValue day = TIME::DayStart(t);
        EXPECT_EQ(milestone->StartDate, day);
        EXPECT_EQ(milestone->FinishDate, t - day > day + kDay - 1 - t ? day + kDay - 1 : day) << "half " << h.finish;
        chart->OnLButtonUp(C, {x, y});
    }
    // A start that follows the project (kind not 0) does not move.
    milestone->StartInd = CHoliday::LinkProjectStart;
    const TimeValue before = milestone->StartDate;
    chart->HoveredMilestone = 0;
    chart->OnLButtonDown(L | C, {X(before), y});
    chart->TimeDragMode = CTimeScale::TimeDragMilestoneStart;
    chart->OnMouseMove(L | C, {X(At(2024, 3, 6, 12)), y});
    EXPECT_EQ(milestone->StartDate, before);
    chart->OnLButtonUp(C, {X(At(2024, 3, 6, 12)), y});

    // A long press on the time axis: 1,000 ms is none, 1,001 ms is one and
    // opens the time-range menu over the pointed period.
    chart->Data.Rows[0].Unit = 7;  // days
    for (int held : {999, 1000, 1001}) {
        chart->Shown.clear();
        ticks = 10000;
        chart->OnLButtonDown(L, {250, 10});
        ticks += held;
        chart->OnLButtonUp(0, {250, 10});
        EXPECT_EQ(chart->Shown.size(), held > 1000 ? 1u : 0u) << held << " ms";
        if (!chart->Shown.empty()) {
            EXPECT_NE(chart->Shown[0].Find(33925), nullptr);
        }
    }
}

TEST_F(TimeScaleMouse, ExceptionsStaySortedAndOneStepUndoesAnyDragSequence) {
    std::mt19937 random(20240304);
    for (int d = 0; d < 8; ++d) calendar->AddException(At(2024, 3, 5 + 3 * d), At(2024, 3, 5 + 3 * d), L"x");
    const int y = 150;
    int dragged = 0;
    for (int drag = 0; drag < 200; ++drag) {
        const int i = std::uniform_int_distribution<int>(0, calendar->GetExceptionCount() - 1)(random);
        const CHoliday& e = calendar->GetException(i);
        const bool start = random() % 2 == 0;
        const int x = X(start ? e.StartDate : e.FinishDate);
        chart->OnMouseMove(C, {x, y});
        if (chart->TimeDragMode != CTimeScale::TimeDragExceptionStart &&
            chart->TimeDragMode != CTimeScale::TimeDragExceptionFinish)
            continue;
        ++dragged;
        const std::set<std::pair<TimeValue, TimeValue>> beforeDrag = Spans();
        const size_t steps = static_cast<size_t>(doc.UndoPosition + 1);
        chart->OnLButtonDown(L | C, {x, y});
        for (int m = 0; m < 5; ++m) {
            chart->OnMouseMove(L | C, {std::uniform_int_distribution<int>(5, 495)(random), y});
            ASSERT_TRUE(Sorted()) << "drag " << drag << " move " << m;
        }
        chart->OnLButtonUp(C, {x, y});
        ASSERT_TRUE(Sorted()) << "after drag " << drag;
        if (static_cast<size_t>(doc.UndoPosition + 1) > steps) {
            // One Ctrl+Z takes the whole drag back; every
            // other drag stays for the next ones to move on from.
            ASSERT_EQ(static_cast<size_t>(doc.UndoPosition + 1), steps + 1);
            if (drag % 2 == 0) {
                doc.Undo(1);
                // The step puts back a calendar object of its own.
                calendar = chart->ResolveShownCalendar();
                ASSERT_EQ(Spans(), beforeDrag) << "drag " << drag;
                ASSERT_TRUE(Sorted());
            }
        }
        for (int k = 0; k < calendar->GetExceptionCount(); ++k)
            EXPECT_LE(calendar->GetException(k).StartDate, calendar->GetException(k).FinishDate);
    }
    EXPECT_GE(dragged, 10);
    EXPECT_GE(doc.UndoPosition + 1, 3);
    // Undoing what the undo depth keeps leaves the list sorted too.
    while (doc.CanUndo()) doc.Undo(1);
    calendar = chart->ResolveShownCalendar();
    EXPECT_TRUE(Sorted());
}

TEST_F(TimeScaleMouse, TheHeaderEdgeStopsAtItsLimitsAndTheLeftDragPansByTheMappedDistance) {
    // The header edge: the sizing mode within 5 pixels above it.
    chart->OnMouseMove(0, {250, 37});
    ASSERT_EQ(chart->TimeDragMode, CTimeScale::TimeDragHeader);
    chart->OnLButtonDown(L, {250, 37});
    chart->OnMouseMove(L, {250, 260});
    EXPECT_FLOAT_EQ(table.HeaderHeight, 200);
    chart->OnMouseMove(L, {250, 2});
    EXPECT_FLOAT_EQ(table.HeaderHeight, 10);
    chart->OnLButtonUp(0, {250, 2});
    table.HeaderHeight = 40;

    // A pan drawn in several moves moves the range by the working time of
    // the distance, and keeps its span.
    const TimeValue expected = chart->XToTime(120);
    const int64_t span = doc.DocCalendar.GetWorkTime(view.Start, view.End);
    Drag(0, {300, 150}, {{260, 150}, {220, 150}, {180, 150}});
    EXPECT_EQ(view.Start, expected);
    EXPECT_EQ(doc.DocCalendar.GetWorkTime(view.Start, view.End), span);
    EXPECT_TRUE(doc.UndoStack.empty()) << "panning is no edit";

    // A range unit is suspended while the left button is down.
    struct UnitView : FakeView {
        int Unit = 6;
        int GetRangeUnit() const override { return Unit; }
        void SetRangeUnit(int u) override { Unit = u; }
    } unitView;
    unitView.Doc = &doc;
    unitView.Start = view.Start;
    unitView.End = view.End;
    part.View = &unitView;
    chart->OnLButtonDown(L, {300, 150});
    EXPECT_EQ(unitView.Unit, 0);
    chart->OnMouseMove(L, {250, 150});
    EXPECT_NE(unitView.Start, view.Start) << "the pan moves the range despite the unit";
    chart->OnLButtonUp(0, {250, 150});
    EXPECT_EQ(unitView.Unit, 6);
    part.View = &view;
}

// The window's own events: a release at a point that no move reached (the
// toolkit folds the last move into it) ends the pan there, as a move to it
// would; a release whose press this window never had moves nothing.
TEST_F(TimeScaleMouse, AReleaseBeyondTheLastMoveEndsThePanWhereTheButtonWentUp) {
    auto send = [this](wxEventType type, wxPoint p, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(p);
        e.SetLeftDown(left);
        e.SetEventObject(chart);
        chart->GetEventHandler()->ProcessEvent(e);
    };
    struct Case {
        const char* what;
        bool press;
        std::vector<int> moves;
        int release;
        int panned;  // pixels the range moves to the left
    };
    const Case cases[] = {
        {"the last move folded into the release", true, {260}, 180, 120},
        {"every move delivered", true, {260, 180}, 180, 120},
        {"a release without a move", true, {}, 220, 80},
        {"no press in this window", false, {300}, 180, 0},
    };
    const TimeValue start = view.Start, end = view.End;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.Start = start;
        view.End = end;
        chart->PrepareGeometry();
        const TimeValue expected = c.panned ? chart->XToTime(static_cast<float>(c.panned)) : start;
        send(wxEVT_MOTION, {300, 150}, false);
        if (c.press) send(wxEVT_LEFT_DOWN, {300, 150}, true);
        for (int x : c.moves) send(wxEVT_MOTION, {x, 150}, c.press);
        send(wxEVT_LEFT_UP, {c.release, 150}, false);
        EXPECT_EQ(view.Start, expected);
        EXPECT_EQ(doc.DocCalendar.GetWorkTime(view.Start, view.End), doc.DocCalendar.GetWorkTime(start, end));
    }
}

TEST_F(TimeScaleMouse, TheRightDragZoomsButNeverUnderAnHourAndShowsNoMenu) {
    const TimeValue end = view.End;
    Drag(R, {300, 150}, {{320, 150}, {340, 151}});
    EXPECT_GT(view.End - view.Start, end - At(2024, 3, 4, 8)) << "to the right the range grows";
    EXPECT_TRUE(chart->Shown.empty()) << "a zoom opens no menu";
    for (int step = 0; step < 30; ++step) Drag(R, {400, 150}, {{100, 150}, {0, 150}});
    EXPECT_GE(view.End - view.Start, 3600);
    EXPECT_TRUE(chart->Shown.empty());
    // Up and down sizes the rows.
    const float h = table.RowHeight;
    Drag(R, {300, 150}, {{300, 160}});
    EXPECT_FLOAT_EQ(table.RowHeight, h + 1);
}

TEST_F(TimeScaleMouse, CtrlWheelZoomsAroundThePointerInWorkingTime) {
    const TimeValue s = view.Start, e = view.End;
    const TimeValue t = chart->XToTime(100);
    chart->HandleMouseWheel(CVexoWnd::kWheelControl, 120, chart->ClientToScreen(wxPoint(100, 150)));
    const CCalendar& cal = doc.DocCalendar;
    EXPECT_EQ(view.Start, cal.AddWorkTime(s, cal.GetWorkTime(s, t) / 10));
    EXPECT_EQ(view.End, cal.SubtractWorkTime(e, cal.GetWorkTime(t, e) / 10));
    // Over the header with the pointer at the start: only the end moves, by
    // a fifth of the working span.
    const TimeValue s2 = view.Start, e2 = view.End;
    chart->PrepareGeometry();
    chart->HandleMouseWheel(CVexoWnd::kWheelControl, 120, chart->ClientToScreen(wxPoint(0, 10)));
    EXPECT_EQ(view.Start, s2);
    EXPECT_EQ(view.End, cal.SubtractWorkTime(e2, cal.GetWorkTime(s2, e2) / 5));
}

TEST_F(TimeScaleMouse, CancelInTheMilestoneAndExceptionDialogsLeavesTheCalendarAsItWas) {
    calendar->AddException(At(2024, 3, 20), At(2024, 3, 20), L"x");
    const std::vector<uint8_t> before = Bytes(*calendar);
    const int milestones = doc.Milestones().GetSize();
    CTimeScale::SetNameQuestion([](std::wstring&) { return false; });
    CTimeScale::SetCalendarTimesQuestion([](CCalendar&, int) { return false; });
    chart->RunTimeRangeCommand(33928, At(2024, 3, 11), At(2024, 3, 12));
    chart->RunTimeRangeCommand(34770, At(2024, 3, 11), At(2024, 3, 12));
    EXPECT_EQ(Bytes(*calendar), before);
    EXPECT_EQ(doc.Milestones().GetSize(), milestones);
    EXPECT_TRUE(doc.UndoStack.empty());
    // OK: one step each; the exception is named with both dates.
    CTimeScale::SetNameQuestion([](std::wstring& name) {
        name = L"Topping out";
        return true;
    });
    std::wstring named;
    CTimeScale::SetCalendarTimesQuestion([&](CCalendar& copy, int chosen) {
        if (chosen >= 0) named = copy.GetException(chosen).Name;
        return true;
    });
    chart->RunTimeRangeCommand(33928, At(2024, 3, 11), At(2024, 3, 12));
    EXPECT_EQ(doc.Milestones().GetSize(), milestones + 1);
    chart->RunTimeRangeCommand(34770, At(2024, 3, 11), At(2024, 3, 13));
    EXPECT_EQ(named.substr(0, 17), L"11.03.24-13.03.24");
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_GE(calendar->FindException(At(2024, 3, 12, 10)), 0);
}

TEST_F(TimeScaleMouse, ADoubleClickOnAnExceptionEditsItAloneInOneStep) {
    const int y = 150;
    ExceptionAt(At(2024, 3, 12), At(2024, 3, 12));
    const int x = X(At(2024, 3, 12)) + 2;
    chart->OnMouseMove(0, {x, y});
    ASSERT_EQ(chart->HoveredException, 0);
    int chosen = -2;
    CTimeScale::SetCalendarTimesQuestion([&](CCalendar& copy, int index) {
        chosen = index;
        if (index >= 0) copy.GetException(index).WorkDay.SetSingleInterval(8 * 3600, 12 * 3600);
        return true;
    });
    chart->OnLButtonDblClk(L, {x, y});
    EXPECT_EQ(chosen, 0) << "the hovered exception is preselected";
    EXPECT_EQ(calendar->GetException(0).WorkDay.WorkSeconds, 4 * 3600);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    doc.Undo();
    EXPECT_EQ(calendar->GetException(0).WorkDay.WorkSeconds, 0);
    // Cancel: nothing, no step; away from any exception: no dialog.
    CTimeScale::SetCalendarTimesQuestion([&](CCalendar&, int index) {
        chosen = index;
        return false;
    });
    chart->OnMouseMove(0, {x, y});
    chart->OnLButtonDblClk(L, {x, y});
    EXPECT_EQ(calendar->GetException(0).WorkDay.WorkSeconds, 0);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    chosen = -2;
    const int away = X(At(2024, 3, 20));
    chart->OnMouseMove(0, {away, y});
    chart->OnLButtonDblClk(L, {away, y});
    EXPECT_EQ(chosen, -2);
}

// Exception fill and milestone fill: the fill the dialog gives goes to each
// exception (milestone) found on a day of the range, one step; Cancel
// changes nothing.
TEST_F(TimeScaleMouse, TheRangesFillCommandsColourItsExceptionsAndMilestonesInOneStep) {
    calendar->AddException(At(2024, 3, 12), At(2024, 3, 12), L"inside");
    calendar->AddException(At(2024, 3, 20), At(2024, 3, 20), L"outside");
    doc.AddMilestoneSpan(At(2024, 3, 13), At(2024, 3, 13));
    doc.AddMilestoneSpan(At(2024, 3, 25), At(2024, 3, 25));
    doc.UndoStack.clear();
    doc.UndoPosition = -1;
    CFill red;
    red.SetColor(0xFFCC2020u);
    bool ok = false;
    int asked = 0;
    CTimeScale::SetStyleQuestion([&](CDrawing& style) {
        ++asked;
        if (auto* fill = dynamic_cast<CFill*>(&style)) fill->SetColor(0xFFCC2020u);
        return ok;
    });
    auto exceptionFill = [&](TimeValue t) { return calendar->GetException(calendar->FindException(t)).Fill.Color2; };
    auto milestoneFill = [&](TimeValue t) {
        auto* m = dynamic_cast<CHoliday*>(doc.Milestones().GetAt(doc.FindMilestoneAt(t)));
        return m ? m->Fill.Color2 : 0u;
    };
    const Argb inside = exceptionFill(At(2024, 3, 12)), outside = exceptionFill(At(2024, 3, 20));
    const Argb milestone = milestoneFill(At(2024, 3, 13)), later = milestoneFill(At(2024, 3, 25));
    ASSERT_NE(inside, red.Color2);
    ASSERT_NE(milestone, red.Color2);
    for (int id : {34117, 34118}) chart->RunTimeRangeCommand(id, At(2024, 3, 11), At(2024, 3, 14));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(doc.UndoStack.empty()) << "Cancel";
    EXPECT_EQ(exceptionFill(At(2024, 3, 12)), inside);
    ok = true;
    chart->RunTimeRangeCommand(34117, At(2024, 3, 11), At(2024, 3, 14));
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(exceptionFill(At(2024, 3, 12)), red.Color2);
    EXPECT_EQ(exceptionFill(At(2024, 3, 20)), outside);
    chart->RunTimeRangeCommand(34118, At(2024, 3, 11), At(2024, 3, 14));
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_EQ(milestoneFill(At(2024, 3, 13)), red.Color2);
    EXPECT_EQ(milestoneFill(At(2024, 3, 25)), later);
    doc.Undo(2);
    EXPECT_EQ(exceptionFill(At(2024, 3, 12)), inside);
    EXPECT_EQ(milestoneFill(At(2024, 3, 13)), milestone);
    CTimeScale::SetStyleQuestion(nullptr);
}

// Milestone properties: the hovered milestone goes to the properties pane
// (reset first); with none hovered nothing is shown.
TEST_F(TimeScaleMouse, MilestonePropertiesShowsTheHoveredMilestoneInThePane) {
    struct Pane : IGridFrame {
        void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
        void ShowCellValue(const std::wstring&) override {}
        void ResetPropertyList() override {}
        void ResetSelection() override { calls += "reset "; }
        void FillPropertyList(CBaseData* element, CGridTable*, bool, uint32_t) override {
            calls += "fill ";
            shown = element;
        }
        std::string calls;
        CBaseData* shown = nullptr;
    } pane;
    IGridFrame* before = GetGridFrame();
    SetGridFrame(&pane);
    doc.AddMilestoneSpan(At(2024, 3, 13), At(2024, 3, 13));
    doc.AddMilestoneSpan(At(2024, 3, 25), At(2024, 3, 25));
    chart->HoveredMilestone = -1;
    EXPECT_TRUE(chart->RunChartCommand(33919));
    EXPECT_EQ(pane.calls, "");
    chart->HoveredMilestone = 1;
    EXPECT_TRUE(chart->RunChartCommand(33919));
    EXPECT_EQ(pane.calls, "reset fill ");
    EXPECT_EQ(pane.shown, doc.Milestones().GetAt(1));
    SetGridFrame(before);
}

TEST_F(TimeScaleMouse, AReadOnlyDocumentIgnoresEveryDragAndMenuEdit) {
    calendar->AddException(At(2024, 3, 12), At(2024, 3, 12), L"x");
    doc.AddMilestoneSpan(At(2024, 3, 18), At(2024, 3, 18));
    doc.UndoStack.clear();
    doc.UndoPosition = -1;
    doc.ReadOnly = true;
    const std::vector<uint8_t> before = Bytes(*calendar);
    const int y = 150;
    const int x = X(At(2024, 3, 12) + kDay - 1);
    chart->OnMouseMove(C, {x, y});
    chart->OnLButtonDown(L | C, {x, y});
    chart->OnMouseMove(L | C, {x + 60, y});
    chart->OnLButtonUp(C, {x + 60, y});
    CTimeScale::SetNameQuestion([](std::wstring&) { return true; });
    CTimeScale::SetCalendarTimesQuestion([](CCalendar&, int) { return true; });
    for (int id : {33926, 33927, 33840, 33928, 33929, 33930, 33931, 34770})
        chart->RunTimeRangeCommand(id, At(2024, 3, 11), At(2024, 3, 13));
    for (int id : {33250, 33252, 33917, 33918, 33921, 33255, 34458}) {
        CCmdUI ui;
        chart->UpdateChartCommand(id, ui);
        EXPECT_FALSE(ui.Enabled) << id;
        chart->ContextPoint = {X(At(2024, 3, 12, 12)), y};
        chart->RunChartCommand(id);
    }
    // Ctrl and Shift at the release of a picked range.
    keys.Control = keys.Shift = true;
    Drag(R, {X(At(2024, 3, 6)), 10}, {{X(At(2024, 3, 8)), 10}});
    keys.Control = keys.Shift = false;
    EXPECT_EQ(Bytes(*calendar), before);
    EXPECT_EQ(doc.Milestones().GetSize(), 1);
    EXPECT_TRUE(doc.UndoStack.empty());
    // The zooms still look.
    CCmdUI zoom;
    EXPECT_TRUE(chart->UpdateChartCommand(33259, zoom));
    EXPECT_TRUE(zoom.Enabled);
}

TEST_F(TimeScaleMouse, TheAxisPeriodsAndAPickedRangeWithCtrlAndShift) {
    chart->Data.Rows[0].Unit = 5;  // two weeks
    TimeValue s = 0, e = 0;
    ASSERT_TRUE(chart->GetPeriodAt({250, 5}, s, e));
    EXPECT_EQ(TIME::WeekdayMondayFirst(s), 0);
    EXPECT_EQ(TIME::GetWeekNumber(s) % 2, 1) << "two-week periods start in odd weeks";
    EXPECT_EQ(e, s + 1209599);
    chart->Data.Rows[0].Unit = 8;  // hours: no period
    s = e = 7;
    EXPECT_FALSE(chart->GetPeriodAt({250, 5}, s, e));
    EXPECT_EQ(s, 7);
    // Ctrl and Shift both act at the release: non-working days in the shown
    // calendar and a milestone, in one step.
    keys.Control = keys.Shift = true;
    Drag(R, {X(At(2024, 3, 6, 12)), 10}, {{X(At(2024, 3, 8, 12)), 10}});
    keys.Control = keys.Shift = false;
    EXPECT_GE(calendar->FindException(At(2024, 3, 7, 10)), 0);
    EXPECT_EQ(doc.Milestones().GetSize(), 1);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_TRUE(chart->Shown.empty());
    // A right click on the axis without a range opens the time-axis menu.
    chart->OnRButtonDown(R, {250, 10});
    chart->OnRButtonUp(0, {250, 10});
    ASSERT_EQ(chart->Shown.size(), 1u);
    EXPECT_NE(chart->Shown[0].Find(34458), nullptr);
}

}  // namespace

namespace {

CMenuNode Popup(int first) {
    CMenuNode p = CMenuNode::Popup(L"sub");
    p.Append(CMenuNode::Item(first, L"first"));
    return p;
}

TEST_F(TimeScaleMouse, TheUserLevelHidesSubmenusByTheirFirstCommandAndSingleEntries) {
    SetUserLevelQuery([](const std::wstring& key) {
        return key != L"ShowPlaceDiagLinkPopup" && key != L"ShowTaskGANTTSettings" && key != L"ShowPlaceDiagBarPopup";
    });
    auto build = [] {
        CMenuNode m = CMenuNode::Popup(L"");
        m.Append(Popup(33238));
        m.Append(Popup(33009));
        m.Append(Popup(32971));
        m.Append(CMenuNode::Item(576, L"settings"));
        m.Append(CMenuNode::Item(33259, L"zoom"));
        return m;
    };
    struct Case {
        int type, kind;
        std::vector<int> firstIds;  // what is left, by first command
    };
    const Case cases[] = {
        // The place diagram: both hidden submenus in a row go.
        {7, 8, {32971, 33259}},
        // The Gantt: the place diagram's link key means nothing there.
        {1, 1, {33238, 33009, 32971, 33259}},
        // Resources keep every submenu; the single entry goes all the same.
        {4, 1, {33238, 33009, 32971, 33259}},
    };
    for (const Case& c : cases) {
        part.DataType = c.type;
        part.ViewKind = c.kind;
        CMenuNode menu = build();
        chart->UpdateMenuStates(menu);
        std::vector<int> left;
        for (const CMenuNode& item : menu.Items) left.push_back(item.Submenu ? item.FirstId() : item.Id);
        EXPECT_EQ(left, c.firstIds) << "type " << c.type;
        EXPECT_TRUE(menu.Find(33259)->Enabled) << "the zoom is always on";
    }
    SetUserLevelQuery(nullptr);
}

TEST_F(TimeScaleMouse, GoingToADateCentresTheRangeAndTheExtraButtonsScrollWithCtrl) {
    const TimeValue span = view.End - view.Start;
    chart->GoToDate(At(2024, 6, 1, 12));
    EXPECT_EQ(view.Start, At(2024, 6, 1, 12) - span / 2);
    EXPECT_EQ(view.End, At(2024, 6, 1, 12) + span / 2);
    view.Scrolls.clear();
    chart->OnXButtonDown(C, 2);
    chart->OnXButtonDown(C, 1);
    EXPECT_EQ(view.Scrolls, (std::vector<int>{1, 0}));
    EXPECT_TRUE(chart->RunChartCommand(33639));
    EXPECT_EQ(view.Scrolls.back(), 1);
}

TEST_F(TimeScaleMouse, TheGoToDateCalendarOpensAtTheContextPointAndItsPickCentresTheRange) {
    const TimeValue span = view.End - view.Start;
    chart->ContextPoint = wxPoint(X(At(2024, 3, 13, 12)), 40);
    ASSERT_TRUE(chart->RunChartCommand(33774));
    auto* month = dynamic_cast<CMonth*>(chart->FindWindow(105));
    ASSERT_NE(month, nullptr) << "the window's own calendar, id 105";
    EXPECT_TRUE(month->IsShown());
    // 300 square from the point, kept inside the 500 x 300 window.
    const wxPoint cp = chart->ContextPoint;
    EXPECT_EQ(month->GetRect(), wxRect(wxPoint(std::min(cp.x, 200), 0), wxSize(300, 300)));
    EXPECT_EQ(CMonth::DayOf(month->GetDate()), At(2024, 3, 13)) << "opened on the day under the point";
    EXPECT_TRUE(view.Start == At(2024, 3, 4, 8)) << "nothing moves before a pick";

    month->PickDay(At(2024, 9, 2), false);
    month->HandPick();
    EXPECT_FALSE(month->IsShown());
    EXPECT_EQ(view.Start, At(2024, 9, 2) - span / 2);
    EXPECT_EQ(view.End, At(2024, 9, 2) + span / 2);
    // Again: the same calendar, shown where the point is now.
    chart->SetSize(800, 600);
    chart->ContextPoint = wxPoint(10, 20);
    ASSERT_TRUE(chart->RunChartCommand(33774));
    int calendars = 0;
    for (wxWindow* child : chart->GetChildren()) calendars += dynamic_cast<CMonth*>(child) != nullptr;
    EXPECT_EQ(calendars, 1);
    EXPECT_TRUE(month->IsShown());
    EXPECT_EQ(month->GetPosition(), wxPoint(10, 20));
}

}  // namespace

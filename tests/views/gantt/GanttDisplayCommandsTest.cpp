// The commands that change how a time view and the Gantt chart look: the
// display flags, axis rows and presets, the date format, the snap step,
// bar layers and filters, each a step of the view where it records one; the
// progress commands from the status date; and typed input that the window
// cannot take.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "views/EntryPrompts.h"
#include "GanttDragFixture.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Time.h"
#include "model/options/ConfigFiles.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/MenuModel.h"
#include "views/timescale/ChartMenuPrompts.h"
#include "views/timescale/ChartOptions.h"
#include "model/schedule/tasks/Link.h"
#include "views/BarStyleDialogs.h"
#include "views/MessageRecorder.h"
#include "views/ValueDialogsStub.h"
#include "views/timescale/TimeScaleData.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// Answers the one-value question with a scripted text (or Cancel) and
// remembers what the dialog showed.
class TypedValue : public CValueDialogsStub {
public:
    TypedValue() { SetValueDialogs(this); }
    ~TypedValue() override { SetValueDialogs(nullptr); }
    bool AskValue(CValueQuestion& q) override {
        Shown = q.Value;
        ++Asked;
        if (Cancel) return false;
        q.Value = Answer;
        return true;
    }
    std::wstring Answer, Shown;
    bool Cancel = false;
    int Asked = 0;
};

class DisplayCommandsTest : public GanttDragTest {
protected:
    bool Run(int id) { return chart->RunChartCommand(id); }
    CCmdUI State(int id) {
        CCmdUI ui;
        chart->UpdateChartCommand(id, ui);
        return ui;
    }
    CGANTTData& D() { return chart->Data; }
    int Steps() { return doc.UndoPosition; }
};

// Every entry of the chart's own, time axis and time range menus tells in
// the message bar what it does; the entries of named lists (the calendars,
// the axis presets, the exceptions of the document) with their names.
TEST_F(DisplayCommandsTest, EveryEntryOfTheChartsMenusTellsWhatItDoes) {
    CVexoData& options = Options();
    const CSortStringArray kept = options.CalendarAreas;
    options.CalendarAreas = CSortStringArray();
    options.CalendarAreas.push_back(L"Weeks;3;6;10");
    EntryPromptCheck check{ChartEntryPrompt};
    check.Walk(chart->BuildChartMenu());
    check.Walk(chart->BuildTimeAxisMenu());
    check.Walk(chart->BuildTimeRangeMenu());
    options.CalendarAreas = kept;
    EXPECT_GT(check.Named, 1) << "a calendar and the axis preset at least";
    check.ExpectNoneMissing();
}

// The time axis menu: the calendar areas of the options in their popup
// (an entry without a label gets no item, its number stays its own), the
// period name sets in a popup of their own after "none", beside the axis
// rows; without calendar areas their popup goes and the rows stay.
TEST_F(DisplayCommandsTest, TheTimeAxisMenuOffersTheCalendarAreasAndPeriodNames) {
    CVexoData& options = Options();
    const CSortStringArray keptAreas = options.CalendarAreas;
    const std::vector<CConfigTimeNames> keptNames = options.TimeNames;
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        options.CalendarAreas = keptAreas;
        options.TimeNames = keptNames;
    }};
    // The popup whose items hold the id, and its caption.
    auto popupOf = [](CMenuNode& menu, int id) -> CMenuNode* {
        std::function<CMenuNode*(CMenuNode&)> walk = [&](CMenuNode& node) -> CMenuNode* {
            for (CMenuNode& item : node.Items) {
                if (!item.Submenu && item.Id == id) return &node;
                if (item.Submenu)
                    if (CMenuNode* found = walk(item)) return found;
            }
            return nullptr;
        };
        return walk(menu);
    };
    const std::wstring rowsCaption = LoadResMenu(215, "0").Items.at(1).Text;
    const std::wstring areasCaption = LoadResMenu(215, "0").Items.at(0).Text;

    options.CalendarAreas = CSortStringArray();
    for (const wchar_t* entry : {L"North;1;2", L";;", L";South;3"}) options.CalendarAreas.push_back(entry);
    options.TimeNames.clear();
    for (const wchar_t* name : {L"Site", L"Office"}) {
        CConfigTimeNames set;
        set.Name = name;
        options.TimeNames.push_back(set);
    }
    {
        CMenuNode menu = chart->BuildTimeAxisMenu();
        CMenuNode* areas = popupOf(menu, 20000);
        ASSERT_TRUE(areas) << "calendar area 0";
        EXPECT_EQ(areas->Text, areasCaption);
        ASSERT_EQ(areas->Count(), 2) << "the placeholder goes, the entry of no label gets no item";
        EXPECT_EQ(areas->Items[0].Text, L"North");
        EXPECT_EQ(areas->Items[1].Id, 20002);
        EXPECT_EQ(areas->Items[1].Text, L"South");
        EXPECT_FALSE(menu.Find(20001));
        CMenuNode* names = popupOf(menu, 20201);
        ASSERT_TRUE(names) << "the period name sets";
        EXPECT_EQ(names->Text, LoadResString(34843));
        ASSERT_EQ(names->Count(), 3);
        EXPECT_EQ(names->Items[0].Id, 20200);
        EXPECT_EQ(names->Items[2].Id, 20202);
        EXPECT_EQ(names->Items[2].Text, L"Office");
        ASSERT_TRUE(menu.Find(AxisCommandId(0, 2))) << "the axis rows stay";
        const CMenuNode* rows = popupOf(menu, AxisCommandId(0, 2));
        ASSERT_TRUE(rows);
    }
    options.CalendarAreas = CSortStringArray();
    options.TimeNames.clear();
    {
        CMenuNode menu = chart->BuildTimeAxisMenu();
        EXPECT_FALSE(popupOf(menu, 20000));
        EXPECT_FALSE(popupOf(menu, 20200));
        for (const CMenuNode& item : menu.Items) EXPECT_NE(item.Text, areasCaption) << "no calendar area popup";
        EXPECT_TRUE(menu.Find(AxisCommandId(0, 2))) << "the axis rows stay";
        bool rowsShown = false;
        for (const CMenuNode& item : menu.Items) rowsShown = rowsShown || item.Text == rowsCaption;
        EXPECT_TRUE(rowsShown) << ToUtf8(rowsCaption);
    }
}

TEST_F(DisplayCommandsTest, FlagsRowsPresetsAndFormatsAsTheTablesSay) {
    // Year lines with the automatic density on: the density goes, the years
    // come; one step.
    D().DisplayFlags = TimeScaleFlag::AutoLines;
    int steps = Steps();
    ASSERT_TRUE(Run(32976));
    EXPECT_EQ(D().DisplayFlags, TimeScaleFlag::YearLines);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(State(32976).Checked);
    EXPECT_FALSE(State(32975).Checked);

    // Two toggles: two steps, the word as it was.
    const uint32_t word = D().DisplayFlags;
    steps = Steps();
    ASSERT_TRUE(Run(32997));
    ASSERT_TRUE(Run(32997));
    EXPECT_EQ(D().DisplayFlags, word);
    EXPECT_EQ(Steps(), steps + 2);
    // The exception names show checked while their hiding bit is clear.
    D().DisplayFlags &= ~TimeScaleFlag::HideExceptionNames;
    EXPECT_TRUE(State(34306).Checked);

    // Axis rows: week with format 1 stores option 8, as month name and year
    // does; the checks tell them apart by unit and format.
    ASSERT_TRUE(Run(33027));
    EXPECT_EQ(D().Rows[0], TimeScaleRow(6, 1, 8));
    EXPECT_TRUE(State(33027).Checked);
    EXPECT_FALSE(State(33803).Checked);
    ASSERT_TRUE(Run(33803));
    EXPECT_EQ(D().Rows[0], TimeScaleRow(4, 4, 8));
    EXPECT_TRUE(State(33803).Checked);
    EXPECT_FALSE(State(33027).Checked);
    // Month with format 1, then the year keeping that format.
    ASSERT_TRUE(Run(33024));
    EXPECT_EQ(D().Rows[0], TimeScaleRow(4, 1, 5));
    ASSERT_TRUE(Run(33021));
    EXPECT_EQ(D().Rows[0], TimeScaleRow(2, 1, 2));
    // The second block of rows, and the units without an option of their own.
    ASSERT_TRUE(Run(32627));
    EXPECT_EQ(D().Rows[3], TimeScaleRow(6, 1, 8));
    ASSERT_TRUE(Run(33937));
    EXPECT_EQ(D().Rows[1].Unit, 12);
    ASSERT_TRUE(Run(33938));
    EXPECT_EQ(D().Rows[1].Unit, 13);
    ASSERT_TRUE(Run(34329));
    EXPECT_EQ(D().Rows[2].Unit, 18);
    for (int r = 0; r < 6; ++r)
        for (int e = 0; e <= kAxisHolidayEntry; ++e) {
            int row = -1, entry = -1;
            ASSERT_TRUE(DecodeAxisCommand(AxisCommandId(r, e), row, entry));
            EXPECT_EQ(row, r);
            EXPECT_EQ(entry, e);
        }

    // Presets of the options: a name and list numbers from 1; one step.
    CVexoData& options = Options();
    const CSortStringArray kept = options.CalendarAreas;
    options.CalendarAreas = CSortStringArray();
    options.CalendarAreas.push_back(L"x;3;6;10");
    options.CalendarAreas.push_back(L"x;25;25");
    options.CalendarAreas.push_back(L"only a name");
    steps = Steps();
    ASSERT_TRUE(Run(20000));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(D().Rows[0], TimeScaleRow(2, 0, 2));
    EXPECT_EQ(D().Rows[1], TimeScaleRow(4, 1, 5));
    EXPECT_EQ(D().Rows[2], TimeScaleRow(6, 1, 8));
    for (int r = 3; r < 6; ++r) EXPECT_EQ(D().Rows[r], TimeScaleRow(0, 0, 0));
    ASSERT_TRUE(Run(20001));
    EXPECT_EQ(D().Rows[0].Unit, 18);
    EXPECT_EQ(D().Rows[1].Unit, 18);
    EXPECT_EQ(D().Rows[2].Unit, 0);
    steps = Steps();
    Run(20002);
    Run(20003);
    EXPECT_EQ(Steps(), steps) << "a name alone or an index past the list changes nothing";
    options.CalendarAreas = kept;

    // The date format: a separator keeps the time part, a time part keeps
    // the separator; the separator is a step, the time part none.
    chart->DateFormat = CDateFmt();
    ASSERT_TRUE(Run(33532 + 1));
    ASSERT_TRUE(Run(33521));
    EXPECT_EQ(chart->DateFormat.Separator, 2);
    EXPECT_EQ(chart->DateFormat.TimePart, 1);
    // The date format's step gives the format back.
    const std::wstring withSemicolons = chart->DateFormat.Pattern;
    ASSERT_TRUE(Run(33522));
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(chart->DateFormat.Separator, 2);
    EXPECT_EQ(chart->DateFormat.Pattern, withSemicolons);
    steps = Steps();
    ASSERT_TRUE(Run(33534));
    EXPECT_EQ(chart->DateFormat.TimePart, 2);
    EXPECT_EQ(chart->DateFormat.Separator, 2);
    EXPECT_EQ(Steps(), steps);
    ASSERT_TRUE(Run(33505));
    EXPECT_EQ(chart->DateFormat.FormatIndex, 2);
    EXPECT_TRUE(State(33505).Checked);

    // Row-line interval and period bands.
    ASSERT_TRUE(Run(32987));
    EXPECT_EQ(D().RowLineInterval, 3);
    ASSERT_TRUE(Run(34722));
    EXPECT_EQ(D().BandMode, 3);
    EXPECT_TRUE(State(34722).Checked);
}

TEST_F(DisplayCommandsTest, SnapStepsBarLayersAndFilters) {
    // Snap steps, their ticks and the unit their lines take.
    const std::pair<int, int> steps[] = {{33548, 0},      {33417, 3600},   {33418, 7200},
                                         {33419, 14400},  {33420, 28800},  {33421, 57600},
                                         {33422, 144000}, {33423, 288000}, {33424, 576000}};
    const int units[] = {0, 14, 14, 14, 11, 11, 9, 9, 8};
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(Run(steps[i].first));
        EXPECT_EQ(chart->SnapStep, steps[i].second);
        EXPECT_TRUE(State(steps[i].first).Checked);
        EXPECT_FALSE(State(34947).Checked);
        EXPECT_EQ(chart->GetSnapAxisUnit(), units[i]) << steps[i].second;
    }
    EXPECT_EQ(CGANTT::SnapAxisUnit(5400), 0);

    // The typed step opens empty on a fixed step; 90 minutes give 5400 s.
    TypedValue typed;
    chart->SnapStep = 3600;
    typed.Answer = L"90";
    int before = doc.UndoPosition;
    ASSERT_TRUE(Run(34947));
    EXPECT_EQ(typed.Shown, L"");
    EXPECT_EQ(chart->SnapStep, 5400);
    EXPECT_EQ(doc.UndoPosition, before + 1);
    EXPECT_TRUE(State(34947).Checked);
    typed.Answer = L"60";
    Run(34947);
    EXPECT_EQ(typed.Shown, L"90");

    // Layers: size 0 hides the progress layer; its switch shows it again
    // with size 10.
    ASSERT_TRUE(Run(33192));
    EXPECT_FALSE(State(32972).Checked);
    EXPECT_EQ(D().ShowBar1, 0);
    ASSERT_TRUE(Run(32972));
    EXPECT_EQ(D().ShowBar1, 1);
    EXPECT_EQ(BarSize(D().BarPos[1]), 10.0f);
    EXPECT_TRUE(State(32972).Checked);
    // A picked legend entry takes the next size alone; the one after goes
    // to the main bar.
    chart->PickedBarPos = &D().BarPos[2];
    ASSERT_TRUE(Run(33185));
    EXPECT_EQ(BarSize(D().BarPos[2]), 40.0f);
    EXPECT_EQ(chart->PickedBarPos, nullptr);
    ASSERT_TRUE(Run(33187));
    EXPECT_EQ(BarSize(D().BarPos[0]), 60.0f);
    EXPECT_EQ(BarSize(D().BarPos[2]), 40.0f);
    // The float bar's places run top, bottom, middle.
    for (auto [id, place] : {std::pair{33234, 0.0f}, std::pair{33235, 100.0f}, std::pair{33236, 50.0f}}) {
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(BarPlace(D().BarPos[3]), place);
        EXPECT_TRUE(State(id).Checked);
    }
    // Links and their filter bits.
    D().ShowLinks = 1;
    ASSERT_TRUE(Run(32971));
    EXPECT_EQ(D().ShowLinks, 0);
    const uint8_t bits = D().LinkShowBits;
    ASSERT_TRUE(Run(33238));
    EXPECT_EQ(D().LinkShowBits, bits ^ 4);
    // The summary switches shown as pairs.
    D().SumBarsDrawn = 0;
    EXPECT_TRUE(State(34714).Checked);
    ASSERT_TRUE(Run(34715));
    EXPECT_TRUE(State(34715).Checked);
    EXPECT_FALSE(State(34714).Checked);

    // The finished filter: one step, and the tick follows.
    D().Finished = 1;
    before = doc.UndoPosition;
    ASSERT_TRUE(Run(33459));
    EXPECT_EQ(D().Finished, 0);
    EXPECT_EQ(doc.UndoPosition, before + 1);
    EXPECT_FALSE(State(33459).Checked);
}

TEST_F(DisplayCommandsTest, TypedInputTheWindowCannotTakeChangesNothing) {
    TypedValue typed;
    Messages messages;
    chart->SnapStep = 28800;
    for (const wchar_t* text : {L"abc", L"0", L"-5", L"1e12", L"600000", L""}) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        typed.Answer = text;
        const int before = doc.UndoPosition;
        const size_t told = messages.Texts.size();
        EXPECT_FALSE(Run(34947) && chart->SnapStep != 28800);
        EXPECT_EQ(chart->SnapStep, 28800);
        EXPECT_EQ(doc.UndoPosition, before);
        EXPECT_EQ(messages.Texts.size(), told + 1) << "the refusal is told";
    }
    typed.Cancel = true;
    int before = doc.UndoPosition;
    Run(34947);
    EXPECT_EQ(doc.UndoPosition, before);

    // The custom date format shows its codes by name and takes back what is
    // typed; codes it does not know and long texts are shown as they stand.
    typed.Cancel = false;
    chart->DateFormat = CDateFmt();
    chart->DateFormat.Pattern = L"%d.%m.%Y";
    chart->DateFormat.FormatIndex = -1;
    typed.Answer = L"%d/%m";
    ASSERT_TRUE(Run(34414));
    EXPECT_EQ(typed.Shown, LoadResString(34745) + L"." + LoadResString(34748) + L"." + LoadResString(34749));
    EXPECT_EQ(chart->DateFormat.Pattern, L"%d/%m");
    const TimeValue day = TIME::MakeTime(2026, 11, 3);
    for (const std::wstring& text : {std::wstring(L"%"), std::wstring(L"%q")}) {
        typed.Answer = text;
        before = doc.UndoPosition;
        ASSERT_TRUE(Run(34414));
        EXPECT_EQ(doc.UndoPosition, before + 1);
        EXPECT_EQ(chart->DateFormat.Pattern, text);
        EXPECT_EQ(chart->DateFormat.FormatIndex, -1);
        EXPECT_EQ(TIME::Format(day, chart->DateFormat.Pattern), text) << "shown as it stands";
        Paint();
    }
    // Five hundred characters make no label: told, nothing changes.
    typed.Answer = std::wstring(500, L'x') + L"%d";
    before = doc.UndoPosition;
    size_t told = messages.Texts.size();
    Run(34414);
    EXPECT_EQ(doc.UndoPosition, before);
    EXPECT_EQ(chart->DateFormat.Pattern, L"%q");
    EXPECT_EQ(messages.Texts.size(), told + 1);
    typed.Cancel = true;
    before = doc.UndoPosition;
    const std::wstring kept = chart->DateFormat.Pattern;
    EXPECT_FALSE(Run(34414) && chart->DateFormat.Pattern != kept);
    EXPECT_EQ(doc.UndoPosition, before);
    EXPECT_EQ(chart->DateFormat.Pattern, kept);

    // A read-only document refuses the command a key brings.
    doc.ReadOnly = true;
    const uint32_t flags = D().DisplayFlags;
    Run(32976);
    chart->ToggleDisplayFlag(32976);
    EXPECT_EQ(D().DisplayFlags, flags);
    doc.ReadOnly = false;
}

// The time filter, from the chart's commands and the time-range menu, and
// the place diagram's row switch: each change one step, the rows built
// again; undo takes the filter back.
// The chart menu's line styles change the program's time axis lines: no
// step of the document (they are options), nothing on Cancel, greyed in a
// read-only document.
TEST_F(DisplayCommandsTest, TheLineStylesOfTheTimeAxisAreTheProgramsAndMakeNoStep) {
    CMenuNode menu = chart->BuildChartMenu();
    ASSERT_NE(menu.Find(33007), nullptr) << "the chart menu offers the line styles";
    COptionValues& o = Options();
    const CLine year = o.YearLine, month = o.MonthLine;
    bool answer = false;
    TimeLinesQuestion() = [&answer](TimeLines& lines) {
        lines[0].Width = 7;
        lines[2].Color = 0xFF00FF00u;
        return answer;
    };
    const int steps = Steps();
    EXPECT_TRUE(State(33007).Enabled);
    Run(33007);
    EXPECT_TRUE(SameStoredStyle(o.YearLine, year)) << "Cancel";
    answer = true;
    Run(33007);
    EXPECT_FLOAT_EQ(o.YearLine.Width, 7.0f);
    EXPECT_EQ(o.MonthLine.Color, 0xFF00FF00u);
    EXPECT_EQ(Steps(), steps);
    doc.ReadOnly = true;
    EXPECT_FALSE(State(33007).Enabled);
    o.YearLine.Width = 1;
    Run(33007);
    EXPECT_FLOAT_EQ(o.YearLine.Width, 1.0f);
    doc.ReadOnly = false;
    TimeLinesQuestion() = nullptr;
    o.YearLine = year;
    o.MonthLine = month;
}

// The chart menu's link lines are the program's: each id edits its own line
// of the options and the painters' copy, Cancel keeps it, no step of the
// document, greyed in a read-only document.
TEST_F(DisplayCommandsTest, TheLinkLinesOfTheChartMenuAreTheProgramsAndMakeNoStep) {
    COptionValues& o = Options();
    CChartOptions& painted = ChartOptions();
    struct Case {
        int id;
        CLine COptionValues::*line;
        CLine CChartOptions::*copy;
    };
    const Case cases[] = {{709, &COptionValues::CriticalLinkLine, &CChartOptions::CriticalLinkLine},
                          {33686, &COptionValues::AdjustingLinkLine, &CChartOptions::AdjustingLinkLine},
                          {33687, &COptionValues::NonCriticalLinkLine, &CChartOptions::NonCriticalLinkLine}};
    const CLine kept[] = {o.CriticalLinkLine, o.AdjustingLinkLine, o.NonCriticalLinkLine};
    CMenuNode menu = chart->BuildChartMenu();
    bool answer = false;
    float width = 0;
    CTimeScale::SetStyleQuestion([&](CDrawing& style) {
        auto* line = dynamic_cast<CLine*>(&style);
        if (!line) return false;
        line->Width = width;
        return answer;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_NE(menu.Find(c.id), nullptr) << "the chart menu offers it";
        const int steps = Steps();
        for (const Case& other : cases) {
            o.*other.line = kept[0];
            (o.*other.line).Width = 1;
        }
        EXPECT_TRUE(State(c.id).Enabled);
        answer = false, width = 4;
        Run(c.id);
        EXPECT_FLOAT_EQ((o.*c.line).Width, 1.0f) << "Cancel";
        answer = true, width = 5;
        Run(c.id);
        EXPECT_FLOAT_EQ((o.*c.line).Width, 5.0f);
        EXPECT_FLOAT_EQ((painted.*c.copy).Width, 5.0f) << "the painters' copy";
        for (const Case& other : cases) {
            if (other.id == c.id) continue;
            EXPECT_FLOAT_EQ((o.*other.line).Width, 1.0f) << "line of " << other.id;
        }
        EXPECT_EQ(Steps(), steps);
        doc.ReadOnly = true;
        EXPECT_FALSE(State(c.id).Enabled);
        width = 6;
        Run(c.id);
        EXPECT_FLOAT_EQ((o.*c.line).Width, 5.0f);
        doc.ReadOnly = false;
    }
    CTimeScale::SetStyleQuestion(nullptr);
    o.CriticalLinkLine = kept[0];
    o.AdjustingLinkLine = kept[1];
    o.NonCriticalLinkLine = kept[2];
    painted.CriticalLinkLine = kept[0];
    painted.AdjustingLinkLine = kept[1];
    painted.NonCriticalLinkLine = kept[2];
}

TEST_F(DisplayCommandsTest, TheTimeFilterAndTheDiagramRowsRebuildTheRowsOneStepEach) {
    CCmdUI ui = State(33017);
    EXPECT_TRUE(ui.Enabled);
    EXPECT_FALSE(ui.Checked);
    int steps = Steps();
    int rebuilds = part.Rebuilds;
    ASSERT_TRUE(Run(33017));
    EXPECT_TRUE(part.RangeRows);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_GT(part.Rebuilds, rebuilds);
    EXPECT_TRUE(State(33017).Checked);
    CMenuNode menu = chart->BuildTimeRangeMenu();
    ASSERT_TRUE(menu.Find(33017));
    EXPECT_TRUE(menu.Find(33017)->Checked && menu.Find(33017)->Enabled);
    ASSERT_TRUE(menu.Find(55555));
    EXPECT_TRUE(menu.Find(55555)->Enabled);
    rebuilds = part.Rebuilds;
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_FALSE(part.RangeRows) << "undo takes the filter back";
    EXPECT_GT(part.Rebuilds, rebuilds);
    EXPECT_FALSE(chart->BuildTimeRangeMenu().Find(33017)->Checked);

    // The range and the filter: the range shows, the filter goes on in one
    // step; again, the rows follow the new range without a second step.
    const TimeValue s = tasks.front()->Plan.Start, f = s + 10 * 86400;
    steps = Steps();
    chart->RunTimeRangeCommand(55555, s, f);
    EXPECT_TRUE(part.RangeRows);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(chart->GetRangeStart(), s);
    rebuilds = part.Rebuilds;
    chart->RunTimeRangeCommand(55555, s + 86400, f + 86400);
    EXPECT_TRUE(part.RangeRows);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_GT(part.Rebuilds, rebuilds);
    chart->RunTimeRangeCommand(33017, s, f);
    EXPECT_FALSE(part.RangeRows);
    EXPECT_EQ(Steps(), steps + 2);

    // A read-only document: the chart's command is greyed; the menu's
    // filter still switches the view, recording nothing.
    doc.ReadOnly = true;
    EXPECT_FALSE(State(33017).Enabled);
    steps = Steps();
    chart->RunTimeRangeCommand(33017, s, f);
    EXPECT_TRUE(part.RangeRows);
    EXPECT_EQ(Steps(), steps);
    doc.ReadOnly = false;

    // The place diagram's rows: greyed in a Gantt chart, whose update clears
    // a switch left on; in a place diagram one step each way.
    part.DiagramRows = true;
    ui = State(34547);
    EXPECT_FALSE(ui.Enabled);
    EXPECT_FALSE(part.DiagramRows);
    steps = Steps();
    Run(34547);
    EXPECT_FALSE(part.DiagramRows);
    EXPECT_EQ(Steps(), steps);
    part.ViewKind = 8;
    EXPECT_TRUE(State(34547).Enabled);
    rebuilds = part.Rebuilds;
    ASSERT_TRUE(Run(34547));
    EXPECT_TRUE(part.DiagramRows);
    EXPECT_TRUE(State(34547).Checked);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_GT(part.Rebuilds, rebuilds);
    ASSERT_TRUE(Run(34547));
    EXPECT_FALSE(part.DiagramRows);
    EXPECT_EQ(Steps(), steps + 2);
    part.ViewKind = 1;
}

// The progress commands on the chosen task rows, against the status date of
// each task's project.
class ProgressCommandsTest : public DisplayCommandsTest {
protected:
    void Choose(std::initializer_list<CTask*> chosen) {
        part.DataType = DataType::Task;
        table.Objects.assign(tasks.begin(), tasks.end());
        table.Selected.assign(tasks.size(), false);
        for (CTask* t : chosen)
            table.Selected[static_cast<size_t>(std::find(tasks.begin(), tasks.end(), t) - tasks.begin())] = true;
        table.Version++;
    }
    // The status date; the project keeps its start, so that the plan does
    // not follow a later status date.
    TimeValue& Status() {
        if (sample->SummaryTask.MustStart < 1) sample->SummaryTask.MustStart = tasks.front()->Plan.Start;
        return sample->StatusTime;
    }
    static double Progress(CTask* t) { return t->ActDurPct.GetValue() / 100.0; }
};

TEST_F(ProgressCommandsTest, ProgressFromTheStatusDate) {
    // The run plans unstarted tasks from the status date: the date is moved
    // right before the command, as a report date is.
    CTask* early = tasks.front();
    CTask* late = tasks.back();
    ASSERT_LT(early->Plan.Finish, late->Plan.Start);
    Status() = early->Plan.Finish + 3600;
    Choose({early, late});
    const int before = doc.UndoPosition;
    ASSERT_TRUE(chart->SetProgressFromStatusDate());
    EXPECT_EQ(doc.UndoPosition, before + 1);
    EXPECT_DOUBLE_EQ(Progress(early), 1.0) << "finished before the status date";
    EXPECT_DOUBLE_EQ(Progress(late), 0.0) << "begins after it";
    EXPECT_LT(late->ReadAct().Start, 1);
    // One Ctrl+Z: both as they were.
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_DOUBLE_EQ(Progress(early), 0.0);
    EXPECT_LT(early->ReadAct().Start, 1);

    // Halfway through a task's working time: half done.
    CTask* t = tasks[3];
    Settle();
    Choose({t});
    Status() = SubtractWork(t->GetCalendar(), t->Plan.Finish, t->GetPlanDuration() / 2);
    ASSERT_TRUE(chart->SetProgressFromStatusDate());
    EXPECT_NEAR(Progress(t), 0.5, 0.02);
}

TEST_F(ProgressCommandsTest, MustStartForLateTasksWithoutStartPredecessors) {
    // A task that should have started by the status date and has no start
    // predecessor gets it as its must-start; one held by a predecessor not.
    CTask* free = nullptr;
    CTask* held = nullptr;
    for (CTask* t : tasks) {
        if (!free && t->CountStartPredecessors() == 0 && t->ReadAct().Start < 1) free = t;
        if (!held && t->CountStartPredecessors() > 0 && t->ReadAct().Start < 1) held = t;
    }
    ASSERT_NE(free, nullptr);
    ASSERT_NE(held, nullptr);
    Status() = std::max(free->Plan.Start, held->Plan.Start) + 86400;
    free->MustStart = held->MustStart = 0;
    Choose({free, held});
    // 33892 leaves an unstarted task unstarted.
    ASSERT_TRUE(chart->OnToTimeNow(false));
    EXPECT_EQ(free->MustStart, Status());
    EXPECT_EQ(held->MustStart, 0);
}

TEST_F(ProgressCommandsTest, CtrlMovesTheActualStartByTheWorkedTime) {
    // Two started tasks with some working time recorded: with Ctrl, the
    // recorded time ends at the status date, the actual start before it by
    // that much.
    CTask* a = tasks[0];
    CTask* b = tasks[1];
    CCalendar* cal = a->GetCalendar();
    Status();
    a->SetProgress(0.4, false);
    b->SetProgress(0.2, false);
    Settle();
    ASSERT_GE(a->ReadAct().Start, 1);
    ASSERT_GE(b->ReadAct().Start, 1);
    const int64_t workedA = WorkBetween(cal, a->ReadAct().Start, a->ActMoment);
    const int64_t workedB = WorkBetween(cal, b->ReadAct().Start, b->ActMoment);
    ASSERT_GT(workedA, 0);
    const TimeValue status = AddWork(cal, std::max(a->ActMoment, b->ActMoment), 5 * 28800);
    Status() = status;
    Choose({a, b});
    keys.Control = true;
    const int before = doc.UndoPosition;
    ASSERT_TRUE(Run(33599));
    keys.Control = false;
    EXPECT_EQ(doc.UndoPosition, before + 1);
    EXPECT_EQ(a->ActMoment, status);
    EXPECT_EQ(WorkBetween(cal, a->ReadAct().Start, status), workedA);
    EXPECT_EQ(WorkBetween(cal, b->ReadAct().Start, status), workedB);
    EXPECT_EQ(a->MustStart, 0);
    // One Ctrl+Z: both as they were.
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(WorkBetween(cal, a->ReadAct().Start, a->ActMoment), workedA);
    EXPECT_LT(a->ActMoment, status);
}

}  // namespace

#include <gtest/gtest.h>

#include "model/calendars/Calendar.h"
#include "views/gantt/GanttFixture.h"
#include "views/gantt/TargetDeviation.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/tasks/TaskField.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TimeValue T(int d, int h = 0) { return TIME::MakeTime(2024, 1, d, h); }

TEST_F(GanttTest, MainBarFillsItsBandAtTheTimesPositions) {
    CTask* t = AddTask(T(9, 8), T(11, 16));
    ShowRows({t});
    wxImage img = Paint("gantt-main-bar");
    int top = RowTop(0);
    int x0 = static_cast<int>(chart->TimeToX(t->Plan.Start)), x1 = static_cast<int>(chart->TimeToX(t->Plan.Finish));
    int mid = (x0 + x1) / 2;
    // A (60, 50) band in a 20-pixel row: rows top + 4 to top + 15.
    EXPECT_TRUE(NearColour(img, mid, top + 4, kRed, 2));
    EXPECT_TRUE(NearColour(img, mid, top + 15, kRed, 2));
    EXPECT_TRUE(NearColour(img, mid, top + 3, kWhite, 2));
    EXPECT_TRUE(NearColour(img, mid, top + 16, kWhite, 2));
    EXPECT_TRUE(NearColour(img, x0 + 1, top + 10, kRed, 2));
    EXPECT_TRUE(NearColour(img, x0 - 2, top + 10, kWhite, 2));
    EXPECT_TRUE(NearColour(img, x1 - 2, top + 10, kRed, 2));
    // The bar's hit area is its band.
    ASSERT_EQ(chart->BarAreas.size(), 1u);
    EXPECT_EQ(chart->BarAreas[0].Object, t);
    EXPECT_EQ(chart->DrawnElements.size(), 1u);
}

TEST_F(GanttTest, BarsAboveTheHeaderAreNotDrawn) {
    CTask* t = AddTask(T(9, 8), T(11, 16));
    ShowRows({t});
    table.HeaderHeight = 10;
    chart->Data.Rows[0].Unit = 0;
    // The header band of the chart is higher than the table's row top.
    struct : FakeTable {
        float GetLayoutHeaderHeight() override { return 40; }
        void GetRowRect(int, float& y, float& h) override {
            y = 30;
            h = 20;
        }
    } shifted;
    shifted.Objects = {t};
    chart->Table = &shifted;
    wxImage img = Paint();
    int mid = static_cast<int>((chart->TimeToX(t->Plan.Start) + chart->TimeToX(t->Plan.Finish)) / 2);
    for (int y = 30; y < 50; ++y) ASSERT_FALSE(NearColour(img, mid, y, kRed, 30)) << y;
    chart->Table = &table;
}

TEST_F(GanttTest, OverAWeekendABarIsTwoBoxesOfOneGradient) {
    OptionStylesGuard keep;
    // The document calendar works every day, the task's only on weekdays,
    // so the weekend has width and the bar leaves it out.
    for (int d = 1; d <= 7; ++d) doc.DocCalendar.WorkWeek.Days[d].SetSingleInterval(28800, 57600);
    doc.DocCalendar.WorkWeek.CalcWorkTimes();
    doc.DocCalendar.RecalcWorkTimes();
    CCalendar* weekdays = doc.Calendars().GetCalendar(0);
    CTask* t = AddTask(T(11, 8), T(16, 16));
    t->CalendarId = weekdays->Id;
    t->SetCalendarPtr(weekdays);
    t->ExtraForWrite().Bar = CBar();
    t->ExtraForWrite().Bar.Outline.Width = 0;
    ChartOptions().CutBarsAtNonWorkingTime = true;
    ShowRows({t});
    wxImage img = Paint("gantt-weekend-cut");
    int y = RowTop(0) + 10;
    float xs = chart->TimeToX(t->Plan.Start), xf = chart->TimeToX(t->Plan.Finish);
    float satNoon = chart->TimeToX(T(13, 12));
    float monday = chart->TimeToX(T(15, 8));
    EXPECT_TRUE(NearColour(img, static_cast<int>(satNoon), y, kWhite, 2));
    EXPECT_TRUE(NearColour(img, static_cast<int>(xs) + 1, y, 0xFFADD8E6u, 8));
    EXPECT_TRUE(NearColour(img, static_cast<int>(xf) - 1, y, 0xFF5F9EA0u, 8));
    // The second box goes on with the gradient of the whole bar.
    EXPECT_FALSE(NearColour(img, static_cast<int>(monday) + 1, y, 0xFFADD8E6u, 8));
    EXPECT_FALSE(NearColour(img, static_cast<int>(monday) + 1, y, kWhite, 8));
}

TEST_F(GanttTest, ShapesSymbolsAndConstraintMarkers) {
    CTask* line = AddTask(T(9, 8), T(11, 16));
    line->BarType = 1;
    line->ExtraForWrite().Line.Color = 0xFF0000FFu;
    CTask* milestone = AddTask(T(12, 8), T(12, 8));
    milestone->ExtraForWrite().Symbol.Shape = 0;
    milestone->ExtraForWrite().Symbol.Size = 10;
    milestone->ExtraForWrite().Symbol.LineWidth = 2;
    milestone->ExtraForWrite().Symbol.Color = 0xFF008000u;
    CTask* fixed = AddTask(T(15, 8), T(17, 16));
    fixed->MustStart = T(15, 8);
    ShowRows({line, milestone, fixed});
    wxImage img = Paint("gantt-shapes");
    // Bar type 1: a line from the lower left to the upper right of the row.
    float x0 = chart->TimeToX(line->Plan.Start), x1 = chart->TimeToX(line->Plan.Finish);
    int top = RowTop(0);
    int xm = static_cast<int>((x0 + x1) / 2);
    EXPECT_TRUE(NearColour(img, xm, top + 10, 0xFF0000FFu, 90));
    // The milestone's symbol, centred on its date.
    int xs = static_cast<int>(chart->TimeToX(milestone->Plan.Start));
    int top1 = RowTop(1);
    EXPECT_TRUE(NearColour(img, xs - 4, top1 + 10, 0xFF008000u, 60));
    // The fixed start's black triangle points into the bar.
    int xc = static_cast<int>(chart->TimeToX(fixed->MustStart));
    int top2 = RowTop(2);
    EXPECT_TRUE(NearColour(img, xc + 1, top2 + 10, 0xFF000000u, 40));
}

TEST_F(GanttTest, ColourModesChooseTheBarStyle) {
    OptionStylesGuard keep;
    ChartOptions().CriticalBar.SetColor(0xFF00C000u);
    ChartOptions().CriticalBar.Outline.Width = 0;
    ChartOptions().NonCriticalBar.SetColor(0xFF0000C0u);
    ChartOptions().NonCriticalBar.Outline.Width = 0;
    CTask* t = AddTask(T(9, 8), T(11, 16));
    t->LateStart = t->Plan.Start;
    t->LateFinish = t->Plan.Finish;
    ShowRows({t});
    chart->Data.LegendMode = 3;
    chart->PrepareGeometry();
    int y = RowTop(0) + 10;
    int mid = static_cast<int>((chart->TimeToX(t->Plan.Start) + chart->TimeToX(t->Plan.Finish)) / 2);
    EXPECT_TRUE(NearColour(Paint(), mid, y, 0xFF00C000u, 2));
    t->LateFinish = T(17, 16);
    t->LateStart = T(15, 8);
    EXPECT_TRUE(NearColour(Paint(), mid, y, 0xFF0000C0u, 2));
    // Mode 2: start code as colour 2, finish code as colour 1 of a gradient;
    // a target start on time and a target finish well after the finish.
    chart->Data.LegendMode = 2;
    t->TgtForWrite().Start = t->Plan.Start;
    t->TgtForWrite().Finish = T(17, 16);
    chart->Data.ShowBar2 = 0;
    wxImage img = Paint("gantt-colour-mode-2");
    float x0 = chart->TimeToX(t->Plan.Start), x1 = chart->TimeToX(t->Plan.Finish);
    EXPECT_TRUE(NearColour(img, static_cast<int>(x0) + 1, y, ChartOptions().ChartColor1, 12));
    EXPECT_TRUE(NearColour(img, static_cast<int>(x1) - 1, y, ChartOptions().ChartColor2, 12));
    EXPECT_EQ(TargetStartDeviation(*t, chart->SnapStep), 1);
    EXPECT_EQ(TargetFinishDeviation(*t, chart->SnapStep), 2);
    t->TgtForWrite().Finish = T(8, 8);
    EXPECT_EQ(TargetFinishDeviation(*t, chart->SnapStep), 3);
    t->TgtForWrite().Start = 0;
    EXPECT_EQ(TargetStartDeviation(*t, chart->SnapStep), 0);
}

TEST_F(GanttTest, ChildrenDrawnInTheirSummarysRowCascade) {
    CTask* summary = AddTask(T(8, 8), T(19, 16));
    summary->BarSubRows = 1;
    struct Case {
        TimeValue s, f;
        int offset;
    } cases[] = {
        {T(9, 8), T(11, 16), 0},
        {T(10, 8), T(12, 16), -3},
        {T(11, 8), T(12, 16), -6},
        // Overlaps only the first: one step.
        {T(8, 8), T(9, 12), -3},
        // Touches the first only at an instant, over the weekend after it.
        {T(15, 8), T(16, 16), 0},
    };
    std::vector<CTask*> children;
    for (const auto& k : cases) {
        children.push_back(AddTask(k.s, k.f, summary));
    }
    ShowRows({summary});
    Paint("gantt-cascade");
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(chart->GetOffset(children[i]), cases[i].offset) << i;
    chart->Data.PixelOption = 0;
    Paint();
    for (CTask* c : children) EXPECT_EQ(chart->GetOffset(c), 0);
}

TEST_F(GanttTest, LeftTextEndsAtTheBarStart) {
    CTask* t = AddTask(T(11, 8), T(12, 16));
    t->BarText = 1;
    t->Name = L"Formwork";
    chart->Data.BarTextField = {2, -1, -1};  // the row number
    chart->Data.BarTextStyle.Color = 0xFF000000u;
    ShowRows({t});
    wxImage img = Paint("gantt-left-text");
    int x1 = static_cast<int>(chart->TimeToX(t->Plan.Start));
    int top = RowTop(0);
    int darkLeft = 0, darkRight = 0;
    // Inside the row, clear of the header's bottom line.
    for (int y = top + 2; y < top + 18; ++y) {
        for (int x = x1 - 30; x < x1; ++x)
            if (PixelOf(img, x, y).g < 160) ++darkLeft;
        for (int x = x1 + 2; x < x1 + 30; ++x)
            if (PixelOf(img, x, y).g < 100 && PixelOf(img, x, y).r < 100) ++darkRight;
    }
    EXPECT_GT(darkLeft, 2);
    EXPECT_EQ(darkRight, 0);
}

// A bar's left text and the date of its start mark both end at the bar's
// start: after a bar was dragged right they read "Form08.01.24". The name
// steps aside, so that the two inks together are as wide as both apart.
TEST_F(GanttTest, TheNameLeftOfABarStepsAsideForTheDateOfItsStartMark) {
    CTask* t = AddTask(T(15, 8), T(16, 16));
    t->Name = L"Formwork";
    t->StartNoEarlier = t->Plan.Start;
    chart->Data.BarTextField = {TaskField::Name, -1, -1};
    chart->Data.BarTextStyle.Color = 0xFF000000u;
    chart->Data.ThreeWayOption = 1;
    ShowRows({t});
    // How far left of the bar's start the dark ink reaches (the mark's
    // lines at the start left out).
    auto reach = [&](const char* shot) {
        const wxImage img = Paint(shot);
        const int x1 = static_cast<int>(chart->TimeToX(t->Plan.Start)), top = RowTop(0);
        int leftmost = x1;
        for (int y = top + 2; y < top + 18; ++y)
            for (int x = std::max(0, x1 - 300); x < x1 - 3; ++x)
                if (PixelOf(img, x, y).g < 160 && PixelOf(img, x, y).r < 160) leftmost = std::min(leftmost, x);
        return x1 - leftmost;
    };
    t->BarText = 1;
    chart->Data.YesNoOption = 0;
    const int name = reach(nullptr);
    t->BarText = 0;
    chart->Data.YesNoOption = 1;
    const int date = reach(nullptr);
    ASSERT_GT(name, 20);
    ASSERT_GT(date, 20);
    t->BarText = 1;
    EXPECT_GE(reach("gantt-name-and-start-date"), name + date) << "the name and the date overlap";
}

TEST_F(GanttTest, FocusFrameComesAndGoesOverTheKeptPicture) {
    CTask* t = AddTask(T(9, 8), T(11, 16));
    ShowRows({t});
    for (uint8_t separate : {0, 1}) {
        chart->Data.SeparateBars = separate;
        Paint();
        RectF r;
        ASSERT_TRUE(chart->GetFocusRect(0, t, r)) << int(separate);
        // Dark pixels on the frame's bottom edge, below the bar.
        auto darkOnBottom = [&](const wxImage& img) {
            int n = 0, y = static_cast<int>(r.Y + r.Height);
            for (int x = static_cast<int>(r.X) + 2; x < static_cast<int>(r.X + r.Width) - 2; ++x)
                for (int dy : {-1, 0}) {
                    Rgba p = PixelOf(img, x, y + dy);
                    if (p.r < 200 && p.g < 200 && p.b < 200) ++n;
                }
            return n;
        };
        EXPECT_EQ(darkOnBottom(Paint()), 0) << int(separate);
        chart->DrawFocusMark(0, t);
        EXPECT_GT(darkOnBottom(Paint()), 3) << int(separate);
        chart->DrawFocusMark(0, t);
        EXPECT_EQ(darkOnBottom(Paint()), 0) << int(separate);
    }
    // With separate bars the frame spans the task's start to its finish.
    RectF r;
    chart->GetFocusRect(0, t, r);
    EXPECT_EQ(r.X, std::trunc(chart->TimeToX(t->Plan.Start)));
    EXPECT_EQ(r.X + r.Width, std::trunc(chart->TimeToX(t->Plan.Finish)));
}

TEST_F(GanttTest, PaintingLeavesTheModelAsItWas) {
    CTask* finished = AddTask(T(9, 8), T(11, 16));
    finished->EditAct().Start = finished->Plan.Start;
    finished->EditAct().Finish = finished->Plan.Finish;
    finished->ActMoment = T(10, 8);
    CTask* buffered = AddTask(T(12, 8), T(16, 16));
    buffered->Type = 6;
    buffered->PctBuffer.SetValue(0.5);
    CTask* summary = AddTask(T(8, 8), T(19, 16));
    summary->BarSubRows = 1;
    AddTask(T(9, 8), T(12, 16), summary);
    AddTask(T(10, 8), T(12, 16), summary);
    chart->Data.ExtraSwitch = 1;
    chart->Data.DisplayFlags = 0x482E | TimeScaleFlag::Notes;
    ShowRows({finished, buffered, summary});
    std::vector<uint8_t> before = ModelImage(doc);
    Paint();
    std::vector<uint8_t> after = ModelImage(doc);
    EXPECT_EQ(before, after);
    EXPECT_EQ(finished->ActMoment, T(10, 8));
    EXPECT_NE(buffered->Plan.Dur, 0);
}

}  // namespace

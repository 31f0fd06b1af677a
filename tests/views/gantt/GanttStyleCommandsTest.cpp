// The chart's style dialogs and defaults: each OK is one step and Cancel
// none; the default look made in one chart and taken in another; a legend
// entry picked by a right click edits that style and no other; the project
// level styles, the base document's project styles and link decimals.
#include <gtest/gtest.h>

#include "GanttDragFixture.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "views/timescale/ChartOptions.h"
#include "views/timescale/TimeScaleData.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

class StyleCommandsTest : public GanttDragTest {
protected:
    void SetUp() override {
        GanttDragTest::SetUp();
        CTimeScale::SetStyleQuestion([this](CDrawing& style) {
            ++asked;
            if (cancel) return false;
            if (auto* fill = dynamic_cast<CFill*>(&style)) fill->Color1 = fill->Color2 = answer;
            if (auto* text = dynamic_cast<CText*>(&style)) text->Color = answer;
            return true;
        });
        if (!Options().ChartTimeScale.Record) {
            Options().ChartTimeScale.Record = std::make_unique<CTimeScaleData>();
            installed = true;
        }
    }
    void TearDown() override {
        CTimeScale::SetStyleQuestion(nullptr);
        CGANTT::ProgramBarsQuestion() = nullptr;
        CGANTT::BarTextQuestion() = nullptr;
        CGANTT::ColourQuestion() = nullptr;
        if (installed) Options().ChartTimeScale.Record.reset();
        GanttDragTest::TearDown();
    }
    bool Run(int id) { return chart->RunChartCommand(id); }
    bool Enabled(int id) {
        CCmdUI ui;
        chart->UpdateChartCommand(id, ui);
        return ui.Enabled;
    }
    bool Checked(int id) {
        CCmdUI ui;
        chart->UpdateChartCommand(id, ui);
        return ui.Checked;
    }
    size_t Steps() const { return doc.UndoStack.size(); }
    // The x of the middle of legend cell i, as the band lays its entries;
    // past the last one, a point beyond the band.
    float LegendCell(int i) const {
        const std::vector<CGANTT::LegendSlot> slots = chart->LegendSlots();
        if (i >= static_cast<int>(slots.size())) return 100000.0f;
        const CGANTT::LegendSlot& slot = slots[static_cast<size_t>(i)];
        return (slot.Swatch.X + slot.LabelX + slot.LabelWidth) / 2;
    }

    int asked = 0;
    bool cancel = false;
    Argb answer = kBlue;
    bool installed = false;
    OptionStylesGuard guard;
};

TEST_F(StyleCommandsTest, EachDialogsOkIsOneStepAndCancelNone) {
    CChartOptions& painted = ChartOptions();
    const CBar alarm = painted.AlarmBar, periods = painted.PeriodValueBar;
    const CBar optionsAlarm = Options().AlarmBar;
    painted.AlarmBar.EndSymbol.Kind = Options().AlarmBar.EndSymbol.Kind = 7;
    CGANTT::ProgramBarsQuestion() = [&](ProgramBars& bars) {
        ++asked;
        if (cancel) return false;
        bars[5].SetColor(kGreen);  // the alarm bar only
        bars[5].EndSymbol.Kind = 1;
        return true;
    };
    CGANTT::BarTextQuestion() = [&](BarTextChoice& c) {
        ++asked;
        if (cancel) return false;
        EXPECT_NE(c.Catalogue, nullptr) << "the part's task fields are offered";
        EXPECT_TRUE(ApplyBarTextField(c, 1, kBarTextFieldCommand + 5));
        c.Repeat = 3;
        c.Style.Color = kBlue;
        return true;
    };
    struct Case {
        int Id;
        std::function<bool()> Changed;
    };
    const Case cases[] = {
        {33088, [&] { return chart->BackgroundFill.Color2 == kBlue || chart->BackgroundFill.Color1 == kBlue; }},
        {33009, [&] { return painted.AlarmBar.Color1 == kGreen || painted.AlarmBar.Color2 == kGreen; }},
        {33180, [&] { return chart->Data.TextFields()[1] == 5 && chart->Data.BarTextOption == 3 &&
                             chart->Data.BarTextStyle.Color == kBlue; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        EXPECT_TRUE(Enabled(c.Id));
        cancel = true;
        const size_t before = Steps();
        Run(c.Id);
        EXPECT_EQ(Steps(), before) << "Cancel records nothing";
        EXPECT_FALSE(c.Changed());
        cancel = false;
        Run(c.Id);
        EXPECT_EQ(Steps(), before + 1) << "one step";
        EXPECT_TRUE(c.Changed());
        doc.ReadOnly = true;
        EXPECT_FALSE(Enabled(c.Id));
        const int was = asked;
        Run(c.Id);
        EXPECT_EQ(asked, was) << "a read-only document opens no dialog";
        doc.ReadOnly = false;
    }
    // The program's bars: the alarm bar of the options and of the painters,
    // its end symbols kept, the period-value bar untouched.
    EXPECT_EQ(Options().AlarmBar.Color1, painted.AlarmBar.Color1);
    EXPECT_EQ(painted.AlarmBar.EndSymbol.Kind, 7) << "only the fill part";
    EXPECT_EQ(Options().AlarmBar.EndSymbol.Kind, 7);
    EXPECT_EQ(painted.PeriodValueBar.Color1, periods.Color1);
    painted.AlarmBar = alarm;
    Options().AlarmBar = optionsAlarm;
}

TEST_F(StyleCommandsTest, TheDefaultLookMadeInOneChartIsTakenByAnother) {
    chart->Data.RowLineInterval = 4;
    chart->Data.DisplayFlags = 0x11;
    chart->BackgroundFill.SetColor(kGreen);
    const CFill kept = Options().ChartFill;
    const size_t before = Steps();
    ASSERT_TRUE(Run(33537));
    EXPECT_EQ(Steps(), before + 1);

    CGANTT other;
    other.ViewPart = &part;
    other.Table = &table;
    other.Data.RowLineInterval = 0;
    other.Data.DisplayFlags = 0;
    other.BackgroundFill.SetColor(kWhite);
    // Its own Gantt settings stay: only the time-scale part is the default.
    other.Data.LegendMode = 3;
    ASSERT_TRUE(other.RunChartCommand(33308));
    EXPECT_EQ(other.Data.RowLineInterval, 4);
    EXPECT_EQ(other.Data.DisplayFlags, 0x11u);
    EXPECT_EQ(other.BackgroundFill.Color1, chart->BackgroundFill.Color1);
    EXPECT_EQ(other.Data.LegendMode, 3);
    Options().ChartFill = kept;
}

TEST_F(StyleCommandsTest, ARightClickOnALegendEntryPicksWhatTheStyleAndSizeCommandsChange) {
    SetElementInfoShown(true);
    CChartOptions& painted = ChartOptions();
    const CBar target = painted.TargetBar, actual = painted.ActualBar, optionsTarget = Options().TargetBar;
    chart->Data.LegendMode = 0;
    // Mode 0: the main bar, then target, actual, remaining, float.
    ASSERT_TRUE(chart->PickLegendEntry(LegendCell(1)));
    EXPECT_EQ(chart->PickedBarPos, &chart->Data.BarPos[BarLayer::Target]);
    EXPECT_EQ(chart->PickedFill, &painted.TargetBar);
    EXPECT_TRUE(Enabled(33312));
    ASSERT_TRUE(Run(33312));
    EXPECT_EQ(painted.TargetBar.Color1, kBlue);
    EXPECT_EQ(Options().TargetBar.Color1, kBlue) << "the options hold it too";
    EXPECT_EQ(painted.ActualBar.Color1, actual.Color1);
    EXPECT_EQ(chart->PickedFill, nullptr) << "used once";
    // The size command changes the picked position once, then bar 0.
    const float main = BarSize(chart->Data.BarPos[0]);
    Run(33181 + 3);
    EXPECT_FLOAT_EQ(BarSize(chart->Data.BarPos[BarLayer::Target]), 30);
    EXPECT_FLOAT_EQ(BarSize(chart->Data.BarPos[0]), main);
    // Left of the first cell and past the last: nothing.
    EXPECT_FALSE(chart->PickLegendEntry(static_cast<float>(chart->LegendIndent)));
    EXPECT_FALSE(chart->PickLegendEntry(LegendCell(40)));
    EXPECT_FALSE(Enabled(33312));

    // Mode 2: the first cells are colours, stored opaque.
    chart->Data.LegendMode = 2;
    ASSERT_TRUE(chart->PickLegendEntry(LegendCell(1)));
    EXPECT_EQ(chart->PickedColour, &painted.ChartColor2);
    const Argb colour2 = painted.ChartColor2, optionsColour2 = Options().ChartColor2;
    CGANTT::ColourQuestion() = [](Argb& c) {
        c = 0x4000FF00u;
        return true;
    };
    ASSERT_TRUE(Run(33312));
    EXPECT_EQ(painted.ChartColor2, 0xFF00FF00u);
    EXPECT_EQ(Options().ChartColor2, 0xFF00FF00u);
    painted.ChartColor2 = colour2;
    Options().ChartColor2 = optionsColour2;
    painted.TargetBar = target;
    Options().TargetBar = optionsTarget;
}

TEST_F(StyleCommandsTest, ALevelPickedInTheLevelLegendEditsTheProjectsStylesInOneStep) {
    chart->Data.LegendMode = 1;
    ASSERT_TRUE(chart->PickLegendEntry(LegendCell(0)));
    EXPECT_EQ(chart->PickedUserBar, 0);
    EXPECT_EQ(chart->PickedBarPos, nullptr);
    CProject* top = chart->LevelStyleProject();
    ASSERT_NE(top, nullptr);
    const std::vector<uint8_t> before = ModelImage(doc);
    struct Case {
        int Id;
        std::function<Argb()> Colour;
    };
    const Case cases[] = {{33294, [&] { return top->Bars[0].Color1; }},
                          {33295, [&] { return top->BarTexts[0].Color; }},
                          {33296, [&] { return top->BarFills[0].Color1; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        EXPECT_TRUE(Enabled(c.Id));
        const size_t steps = Steps();
        ASSERT_TRUE(Run(c.Id));
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(c.Colour(), kBlue);
    }
    for (int k = 0; k < 3; ++k) ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(ModelImage(doc), before) << "undo gives the project's styles back";
    // Another mode, or no pick: disabled.
    chart->Data.LegendMode = 0;
    EXPECT_FALSE(Enabled(33294));
}

TEST_F(StyleCommandsTest, ProjectStylesFromTheBaseDocumentAndLinkDecimals) {
    EXPECT_FALSE(Enabled(33972)) << "no base document";
    CVexoDoc base;
    CProject* from = base.GetProject(0);
    ASSERT_NE(from, nullptr);
    from->Bars[2].SetColor(kGreen);
    from->BarTexts[1].Color = kGreen;
    doc.BaseDocument = &base;
    EXPECT_TRUE(Enabled(33972));
    const size_t steps = Steps();
    ASSERT_TRUE(Run(33972));
    EXPECT_EQ(Steps(), steps + 1);
    CProject* project = chart->GetCurrentProject();
    EXPECT_EQ(project->Bars[2].Color1, from->Bars[2].Color1);
    EXPECT_EQ(project->BarTexts[1].Color, kGreen);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_NE(project->BarTexts[1].Color, kGreen);
    doc.BaseDocument = nullptr;

    // Decimals of the link values: ticked by field 13, both fields set.
    CLinkArray& links = project->Links;
    ASSERT_GT(links.GetFieldCount(), 14);
    for (int d : {2, 0, 3}) {
        ASSERT_TRUE(Run(33843 + d));
        EXPECT_EQ(links.GetFieldDecimals(13), d);
        EXPECT_EQ(links.GetFieldDecimals(14), d);
        for (int k = 0; k <= 3; ++k) EXPECT_EQ(Checked(33843 + k), k == d);
    }
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(links.GetFieldDecimals(13), 0) << "one step, undone";
}

}  // namespace

TEST_F(StyleCommandsTest, TheSettingsTreesStylesOpenInTheirEditorsOneStepEach) {
    // (The window test takes the step back in a real view.)
    chart->BuildSettingsTree();
    std::vector<int> group;
    for (size_t i = 0; i < chart->SettingsItems.size(); ++i)
        if (chart->SettingsItems[i].TextId == 1286) group = {static_cast<int>(i)};
    ASSERT_FALSE(group.empty()) << "the tree has a group of the settings' styles";
    std::vector<int> fields;
    for (const SettingsTreeItem& item : chart->SettingsItemAt(group)->Children) fields.push_back(item.StyleField);
    EXPECT_EQ(fields, (std::vector<int>{19, 20, 21, 22, 36, 39}));

    // Each style's colour, read from the chart's own settings.
    auto colour = [&](int field) -> Argb {
        const CDrawing* style = chart->Data.GetFieldStyle(field);
        if (const auto* fill = dynamic_cast<const CFill*>(style)) return fill->Color1;
        if (const auto* text = dynamic_cast<const CText*>(style)) return text->Color;
        if (const auto* line = dynamic_cast<const CLine*>(style)) return line->Color;
        return 0;
    };
    CTimeScale::SetStyleQuestion([this](CDrawing& style) {
        ++asked;
        if (cancel) return false;
        if (auto* fill = dynamic_cast<CFill*>(&style)) fill->Color1 = fill->Color2 = answer;
        if (auto* text = dynamic_cast<CText*>(&style)) text->Color = answer;
        if (auto* line = dynamic_cast<CLine*>(&style)) line->Color = answer;
        return true;
    });
    for (size_t k = 0; k < fields.size(); ++k) {
        const int field = fields[k];
        SCOPED_TRACE(field);
        std::vector<int> path = group;
        path.push_back(static_cast<int>(k));
        const Argb was = colour(field);
        ASSERT_NE(was, kGreen);
        answer = kGreen;
        const size_t before = Steps();
        cancel = true;
        EXPECT_TRUE(chart->OpenSettingsItem(path));
        EXPECT_EQ(Steps(), before) << "Cancel records nothing";
        EXPECT_EQ(colour(field), was);
        cancel = false;
        EXPECT_TRUE(chart->OpenSettingsItem(path));
        EXPECT_EQ(Steps(), before + 1) << "OK is one step";
        EXPECT_EQ(colour(field), kGreen);
        EXPECT_EQ(doc.UndoCaptions().back(), LoadResString(39));
        doc.ReadOnly = true;
        const int asks = asked;
        EXPECT_FALSE(chart->EditSettingsStyle(field));
        EXPECT_EQ(asked, asks) << "a read-only document opens no editor";
        doc.ReadOnly = false;
    }
    // An item that is no style opens nothing, and a field without a style
    // edits nothing.
    EXPECT_FALSE(chart->OpenSettingsItem({0, 0}));
    EXPECT_FALSE(chart->EditSettingsStyle(23));
    EXPECT_FALSE(chart->EditSettingsStyle(8));
}

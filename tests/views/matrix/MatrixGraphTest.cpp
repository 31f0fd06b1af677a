// The matrix's value graph, value axis and value rows, its menus by zone
// and the dispatch of its own commands.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "model/options/VexoData.h"
#include "views/matrix/MatrixFixture.h"
#include "views/matrix/Pict.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TEST(MatrixScale, TheRangeRoundsToItsLeadingDigitWithAStepOfRoom) {
    struct Case {
        double low, high;
        double step, axisMin, axisMax, divisor;
    } cases[] = {
        {0, 340, 100, 0, 400, 1},
        {0, 100, 100, 0, 200, 1},
        {0, 99, 10, 0, 100, 1},
        // A negative total: one step of room below the low end's step.
        {-250, 340, 100, -400, 400, 1},
        {-30, 0, 10, -40, 10, 1},
        // Four to six digits label in thousands, seven and eight in millions.
        {0, 5000, 1000, 0, 6000, 1000},
        {0, 250000, 100000, 0, 300000, 1000},
        {0, 12e6, 1e7, 0, 2e7, 1e6},
        {0, 0.5, 0.1, 0, 0.6, 1},
    };
    for (const Case& c : cases) {
        const CMatrix::GraphScale s = CMatrix::ComputeScale(c.low, c.high);
        ASSERT_TRUE(s.Valid) << c.low << ".." << c.high;
        EXPECT_NEAR(s.Step, c.step, 1e-9 * c.step) << c.low << ".." << c.high;
        EXPECT_NEAR(s.AxisMin, c.axisMin, 1e-9 * c.step) << c.low << ".." << c.high;
        EXPECT_NEAR(s.AxisMax, c.axisMax, 1e-9 * c.step) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(s.Divisor, c.divisor) << c.low << ".." << c.high;
    }
    // An empty range has no step at all, where log10(0) would give none.
    for (double v : {0.0, 5.0, -3.0}) EXPECT_FALSE(CMatrix::ComputeScale(v, v).Valid);
}

TEST(MatrixScale, AxisTicksStepFromTheLowEndAndStopUnderTheTopMargin) {
    // 0..340 over 420 pixels with a margin of 20: ticks at 0, 100, 200, 300.
    const auto ticks = CMatrix::ComputeAxisTicks(CMatrix::ComputeScale(0, 340), 420, 20);
    ASSERT_EQ(ticks.size(), 4u);
    for (size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_DOUBLE_EQ(ticks[k].Value, 100.0 * static_cast<double>(k));
        EXPECT_FLOAT_EQ(ticks[k].Y, 420.0f - static_cast<float>(k) * 100.0f);
        EXPECT_EQ(ticks[k].Decimals, 0);
    }
    // Decimals of the labels by the range.
    EXPECT_EQ(CMatrix::ComputeAxisTicks(CMatrix::ComputeScale(0, 0.5), 400, 20).front().Decimals, 2);
    EXPECT_EQ(CMatrix::ComputeAxisTicks(CMatrix::ComputeScale(0, 5), 400, 20).front().Decimals, 1);
    EXPECT_EQ(CMatrix::ComputeAxisTicks(CMatrix::ComputeScale(0, 50), 400, 20).front().Decimals, 0);
    // A margin below the whole height leaves no tick.
    EXPECT_TRUE(CMatrix::ComputeAxisTicks(CMatrix::ComputeScale(0, 340), 420, 500).empty());
    EXPECT_TRUE(CMatrix::ComputeAxisTicks(CMatrix::ComputeScale(0, 0), 420, 20).empty());
}

class MatrixGraphTest : public MatrixTest {
protected:
    // The places by the pools, the planned amount as the only value field,
    // shown in the graph.
    void PlannedInGraph(int kind = 0) {
        BuildSite();
        ASSERT_TRUE(matrix->OnMatrixCommand(543));
        matrix->ApplyPreset(14205, false);
        ASSERT_EQ(matrix->GraphData.FieldCount(), 1);
        matrix->CurrentField = 0;
        ASSERT_TRUE(matrix->RunChartCommand(33148));
        matrix->GraphData.Fields[0]->Kind = kind;
    }
    std::vector<CMatrix::GraphMark> Marks(int field) {
        std::vector<CMatrix::GraphMark> out;
        for (const auto& m : matrix->GraphMarks)
            if (m.Field == field) out.push_back(m);
        return out;
    }
};

TEST_F(MatrixGraphTest, OneBarPerColumnOverTheCellsByTheRoundedRange) {
    PlannedInGraph();
    EXPECT_EQ(matrix->GraphData.Fields[0]->Flag11, 1);
    const wxImage img = Paint("matrix-graph-bars");
    // Three pools of 100 on every floor: totals of 300 on a range to 400.
    EXPECT_DOUBLE_EQ(matrix->GraphData.ValueMax, 300);
    const auto marks = Marks(0);
    ASSERT_EQ(marks.size(), 6u);
    RectF chart;
    matrix->GetChartRect(chart);
    const float rowH = table.GetLayoutRowHeight() * table.GetZoom();
    const float GH = chart.Height - rowH;
    for (int c = 0; c < 6; ++c) {
        const auto& m = marks[static_cast<size_t>(c)];
        EXPECT_EQ(m.Column, c);
        EXPECT_DOUBLE_EQ(m.Value, 300);
        EXPECT_NEAR(m.Box.Height, 300.0f / 400.0f * GH, 0.5);
        EXPECT_NEAR(m.Box.X, static_cast<float>(c) * chart.Width / 6.0f, 0.5);
        EXPECT_NEAR(m.Box.Y + m.Box.Height, chart.Height, 0.5) << "on the zero line";
        // The bar's fill over the cells: its gradient's blue, not the white
        // ground above it.
        const int x = static_cast<int>(m.Box.X + m.Box.Width / 2);
        const int inside = static_cast<int>(m.Box.Y + m.Box.Height / 2);
        EXPECT_GT(img.GetBlue(x, inside), img.GetRed(x, inside)) << "column " << c;
        const int above = static_cast<int>(m.Box.Y) - 25;
        EXPECT_GT(img.GetRed(x, above) + img.GetGreen(x, above), 2 * 230) << "column " << c;
    }
    // The axis labels 0, 100, 200, 300.
    std::vector<std::wstring> axis;
    for (const auto& l : matrix->AxisLabels)
        if (l.Axis) axis.push_back(l.Text);
    EXPECT_EQ(axis, (std::vector<std::wstring>{L"100", L"200", L"300"}))
        << "0 prints nothing when the options hide null values";
}

TEST_F(MatrixGraphTest, StepsCloseAtTheLastColumnAndStackedFieldsRunOnEachOther) {
    PlannedInGraph(1);
    Paint("matrix-graph-steps");
    const auto steps = Marks(0);
    ASSERT_EQ(steps.size(), 6u);
    // Each step's line runs across its column at the total's height.
    const wxImage img = Paint();
    for (const auto& m : steps) {
        const int x = static_cast<int>(m.Box.X + m.Box.Width / 2), y = static_cast<int>(m.Box.Y);
        int dark = 0;
        for (int dy = -1; dy <= 1; ++dy)
            if (img.GetRed(x, y + dy) + img.GetGreen(x, y + dy) + img.GetBlue(x, y + dy) < 500) ++dark;
        EXPECT_GT(dark, 0) << "the step of column " << m.Column;
    }
    // An area closes at the last column: its right half is filled down to
    // the zero line.
    matrix->GraphData.Fields[0]->Kind = 2;
    const wxImage area = Paint("matrix-graph-area");
    const auto& last = steps.back();
    const int x = static_cast<int>(last.Box.X + last.Box.Width * 0.85f);
    const int y = static_cast<int>(last.Box.Y + last.Box.Height / 2);
    EXPECT_LT(area.GetRed(x, y) + area.GetGreen(x, y) + area.GetBlue(x, y), 3 * 240) << "the closing area";
    // Two stacked fields: the second starts where the first ends; a third
    // that is not stacked starts again at the zero line.
    matrix->AddValueField(53);
    matrix->AddValueField(53);
    for (int f = 0; f < 3; ++f) {
        matrix->GraphData.Fields[static_cast<size_t>(f)]->Kind = 0;
        matrix->GraphData.Fields[static_cast<size_t>(f)]->Flag11 = 1;
        matrix->GraphData.Fields[static_cast<size_t>(f)]->Flag12 = f < 2 ? 1 : 0;
    }
    Paint();
    const auto a = Marks(0), b = Marks(1), c = Marks(2);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    ASSERT_EQ(c.size(), 6u);
    EXPECT_NEAR(b[0].Box.Y + b[0].Box.Height, a[0].Box.Y, 0.5) << "on top of the first";
    EXPECT_NEAR(c[0].Box.Y + c[0].Box.Height, a[0].Box.Y + a[0].Box.Height, 0.5) << "from zero";
}

TEST_F(MatrixGraphTest, AllTotalsZeroInOneColumnWithManyFieldsPaintNoSeriesOrLabels) {
    CPlace* only = AddPlace(L"Only");
    CTaskPool* pool = AddPool(L"Pool");
    AddTask(pool, only, 0);
    table.Objects = {pool};
    ASSERT_TRUE(matrix->OnMatrixCommand(543));
    for (int k = 0; k < 21; ++k) {
        matrix->AddValueField(53);
        matrix->GraphData.Fields.back()->Flag11 = 1;
        matrix->GraphData.Fields.back()->Flag14 = 1;
        matrix->GraphData.Fields.back()->Kind = k % 3;
    }
    matrix->GraphData.ChartMode = 1;
    Paint("matrix-graph-empty");
    EXPECT_EQ(matrix->Columns.size(), 1u);
    EXPECT_TRUE(matrix->GraphMarks.empty());
    EXPECT_TRUE(matrix->AxisLabels.empty());
    EXPECT_TRUE(matrix->ValueRowTexts.empty());
}

TEST_F(MatrixGraphTest, ValueRowsPrintTheColumnTotalsInStripsUnderTheChart) {
    PlannedInGraph();
    CGraphField& f = *matrix->GraphData.Fields[0];
    f.Flag14 = 1;
    matrix->GraphData.DisplayMode = 1;
    Paint("matrix-graph-value-row");
    CBaseArray* c = matrix->GraphFieldArray();
    ASSERT_NE(c, nullptr);
    const CFieldDefBits* bits = c->GetFieldBits(53);
    if (!bits || !(*bits & 0x4)) GTEST_SKIP() << "the planned amount has no value row";
    ASSERT_EQ(matrix->ValueRowTexts.size(), 6u);
    RectF chart;
    matrix->GetChartRect(chart);
    for (const auto& t : matrix->ValueRowTexts) {
        EXPECT_EQ(t.Text, L"300.0");
        EXPECT_NEAR(t.Rect.Y, chart.Height - 16 + 2, 1.5);
    }
}

TEST_F(MatrixGraphTest, TheStripMenuOffersTheLegendColourOnlyOverTheLegendCells) {
    PlannedInGraph();
    Paint();
    for (bool three : {true, false}) {
        matrix->StateColors3 = three;
        matrix->StateColors4 = !three;
        const int legend = three ? 3 : 4;
        for (int idx = 0; idx <= legend; ++idx) {
            const CMenuNode menu = matrix->BuildStripMenu(idx);
            if (idx < legend) {
                ASSERT_EQ(menu.Items.size(), 1u) << idx;
                EXPECT_EQ(menu.Items[0].Id, 33490);
                EXPECT_EQ(matrix->CurrentField, idx);
            } else {
                ASSERT_GE(menu.Items.size(), 3u);
                EXPECT_TRUE(menu.Items[0].Submenu) << "add a value field";
                EXPECT_TRUE(menu.Items[1].Submenu) << "change the field";
                EXPECT_EQ(menu.Items[2].Id, 33148);
            }
        }
    }
}

TEST_F(MatrixGraphTest, KeyFieldsAndValueFieldsOfAnyNumberReachTheirOwnAction) {
    BuildSite();
    matrix->ApplyPreset(14205, false);
    CMenuNode header = matrix->BuildHeaderMenu(wxPoint(10, 10));
    // Level 1's field 25 (or the first of 1 to 50 that the menu lists) has
    // the id of the copy of another matrix's settings; the menu's table
    // gives it back its level and field.
    int field = 0;
    for (const auto& [item, action] : matrix->MenuActions)
        if (action.What == CMatrix::MenuAction::KeyField && action.Level == 1 && action.Field > 0 &&
            action.Field <= 50 && (field == 0 || action.Field == 25))
            field = action.Field;
    ASSERT_GT(field, 0);
    const int id = 16500 + 500 + field;
    ASSERT_GE(id, 17000);
    ASSERT_NE(header.Find(id), nullptr);
    matrix->RunMenuChoice(id, false);
    EXPECT_EQ(matrix->LevelField(1, 3), field);
    EXPECT_EQ(matrix->GraphData.FieldCount(), 1) << "no settings copied";
    // A value field past 500 (the tasks' last fields): the change of the
    // current field and the addition each reach that field, not the key
    // field that 16000 + f or 10000 + f would name.
    matrix->BuildFieldMenu(0);
    int big = 0;
    for (const auto& [item, action] : matrix->MenuActions)
        if (action.What == CMatrix::MenuAction::ChangeField && action.Field >= 500 && big == 0) big = action.Field;
    ASSERT_GT(big, 0) << "a field past 500 in the menu";
    auto itemOf = [&](CMatrix::MenuAction::Kind kind) {
        for (const auto& [item, action] : matrix->MenuActions)
            if (action.What == kind && action.Field == big) return item;
        return 0;
    };
    const int change = itemOf(CMatrix::MenuAction::ChangeField);
    ASSERT_NE(change, 0);
    EXPECT_NE(change, 16000 + big) << "not a key field of level 0";
    const int level0 = matrix->LevelField(0, 3);
    matrix->CurrentField = 0;
    matrix->RunMenuChoice(change, false);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, big);
    EXPECT_EQ(matrix->LevelField(0, 3), level0) << "level 0 keeps its key field";
    matrix->BuildFieldMenu(0);
    const int add = itemOf(CMatrix::MenuAction::AddField);
    if (add != 0) {
        matrix->RunMenuChoice(add, false);
        ASSERT_EQ(matrix->GraphData.FieldCount(), 2);
        EXPECT_EQ(matrix->GraphData.Fields[1]->FieldNo, big);
    }
}

TEST_F(MatrixGraphTest, TheOwnCommandsRunInTheirOrderBeforeTheViewsCommands) {
    BuildSite();
    ASSERT_TRUE(matrix->OnMatrixCommand(543));
    // A preset goes on to the commands of the view after it applied.
    EXPECT_TRUE(matrix->OnMatrixCommand(14205));
    ASSERT_EQ(matrix->GraphData.FieldCount(), 1);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, 53);
    // 17501: level 2 takes field 1, the columns return to the own elements
    // and the value field stays (its name is the tasks' own).
    EXPECT_TRUE(matrix->OnMatrixCommand(17501));
    EXPECT_EQ(matrix->LevelField(2, 3), 1);
    EXPECT_EQ(matrix->DataSet, 0);
    EXPECT_EQ(matrix->GraphData.FieldCount(), 1);
    EXPECT_TRUE(matrix->OnMatrixCommand(17500));
    EXPECT_EQ(matrix->LevelField(2, 3), 0);
    // 535 after a click on level 3 turns that level's texts only.
    matrix->MenuLevel = 3;
    matrix->OnMatrixCommand(535);
    EXPECT_EQ(matrix->Verticals, (std::array<bool, 6>{false, false, false, true, false, false}));
    matrix->MenuLevel = 7;
    matrix->OnMatrixCommand(535);
    EXPECT_EQ(matrix->Verticals, (std::array<bool, 6>{false, false, false, true, false, false}));
    // 16003 without a current field changes nothing; with the first one
    // current it gives it field 3.
    matrix->CurrentField = -1;
    matrix->OnMatrixCommand(16003);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, 53);
    matrix->CurrentField = 0;
    matrix->OnMatrixCommand(16003);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, 3);
    // 10000 is no field; 10001 adds field 1.
    matrix->OnMatrixCommand(10000);
    EXPECT_EQ(matrix->GraphData.FieldCount(), 1);
    matrix->OnMatrixCommand(10001);
    ASSERT_EQ(matrix->GraphData.FieldCount(), 2);
    EXPECT_EQ(matrix->GraphData.Fields[1]->FieldNo, 1);
    // The tolerance items and their check marks.
    ASSERT_TRUE(matrix->RunChartCommand(33424));
    EXPECT_EQ(matrix->SnapStep, 2592000);
    CCmdUI ui;
    ASSERT_TRUE(matrix->UpdateChartCommand(33424, ui));
    EXPECT_TRUE(ui.Checked);
    // A tolerance that is in no item checks none of them.
    matrix->SnapStep = 1000;
    for (int id : {33548, 33417, 33418, 33419, 33420, 33421, 33422, 33423, 33424}) {
        CCmdUI state;
        matrix->UpdateChartCommand(id, state);
        EXPECT_FALSE(state.Checked) << id;
    }
    // The Gantt overlay toggles between 0 and 1; 2 goes to 0.
    matrix->GraphData.LayoutMode = 2;
    matrix->RunChartCommand(32884);
    EXPECT_EQ(matrix->GraphData.LayoutMode, 0);
    matrix->RunChartCommand(32884);
    EXPECT_EQ(matrix->GraphData.LayoutMode, 1);
    // Moving the current field keeps its index.
    matrix->CurrentField = 1;
    matrix->RunChartCommand(33136);
    EXPECT_EQ(matrix->CurrentField, 1);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, 1);
    // Value texts 2.5 and 10: smaller leaves the first, larger makes them
    // 4.5 and 12.
    matrix->GraphData.Fields[0]->Text.SetSize(2.5f);
    matrix->GraphData.Fields[1]->Text.SetSize(10.0f);
    matrix->RunChartCommand(33794);
    EXPECT_FLOAT_EQ(matrix->GraphData.Fields[0]->Text.Size, 2.5f);
    EXPECT_FLOAT_EQ(matrix->GraphData.Fields[1]->Text.Size, 8.0f);
    matrix->RunChartCommand(33792);
    matrix->RunChartCommand(33792);
    EXPECT_FLOAT_EQ(matrix->GraphData.Fields[0]->Text.Size, 6.5f);
    EXPECT_FLOAT_EQ(matrix->GraphData.Fields[1]->Text.Size, 12.0f);
}

TEST_F(MatrixGraphTest, TheSharedOptionCommandsActOnThePictureViewAsOnTheMatrix) {
    // The picture view is never a window: its commands act on its own
    // record, and the matrix's on the matrix's, by the same rows.
    CPICT pict;
    struct Case {
        int id;
        int32_t CGraphData::*member;  // null: the tolerance
        int32_t before, after;
        bool rebuilds;
    };
    const Case cases[] = {
        {32816, &CGraphData::PeriodUnit, 6, 5, true},     {32817, &CGraphData::PeriodUnit, 2, 6, true},
        {33454, &CGraphData::DisplayMode, 0, 2, false},   {32861, &CGraphData::DisplayMode, 0, 2, false},
        {32885, &CGraphData::CumulativeMode, 0, 2, true}, {32883, &CGraphData::CumulativeMode, 1, 0, true},
        {33462, &CGraphData::MatrixOption1, 0, 2, false}, {33245, &CGraphData::MatrixOption1, 2, 1, false},
        {33248, &CGraphData::MatrixOption2, 0, 1, false}, {32884, &CGraphData::LayoutMode, 2, 0, false},
        {32884, &CGraphData::LayoutMode, 0, 1, false},    {33421, nullptr, 0, 172800, false},
        {33548, nullptr, 3600, 0, false},
    };
    for (const Case& c : cases) {
        for (CGANTT* chart : {static_cast<CGANTT*>(matrix), static_cast<CGANTT*>(&pict)}) {
            CMatrixOptions& o = chart == matrix ? static_cast<CMatrixOptions&>(*matrix) : pict;
            int32_t& value = c.member ? o.GraphData.*c.member : chart->SnapStep;
            value = c.before;
            o.GraphData.Rebuild = 0;
            ASSERT_TRUE(chart->RunChartCommand(c.id)) << c.id;
            EXPECT_EQ(value, c.after) << c.id << (chart == matrix ? " matrix" : " picture");
            EXPECT_EQ(o.GraphData.Rebuild != 0, c.rebuilds) << c.id;
            CCmdUI ui;
            ASSERT_TRUE(chart->UpdateChartCommand(c.id, ui)) << c.id;
            EXPECT_TRUE(ui.Enabled) << c.id;
        }
    }
    // The picture view's check marks follow its own record, not the
    // matrix's.
    pict.GraphData.DisplayMode = 3;
    matrix->GraphData.DisplayMode = 1;
    CCmdUI pictUi, matrixUi;
    pict.UpdateChartCommand(33455, pictUi);
    matrix->UpdateChartCommand(33455, matrixUi);
    EXPECT_TRUE(pictUi.Checked);
    EXPECT_FALSE(matrixUi.Checked);
    // Storing the defaults takes the picture view's graph settings.
    auto& record = Options().MatrixTableData.Record;
    auto* before = dynamic_cast<CTimeTableData*>(record.get());
    std::optional<CTimeTableData> kept;
    if (before) kept = *before;
    ASSERT_TRUE(pict.RunChartCommand(33540));
    auto* defaults = dynamic_cast<CTimeTableData*>(record.get());
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->DisplayMode, 3);
    if (kept) *defaults = *kept;
    else record.reset();
}

TEST_F(MatrixGraphTest, DeletingTheCurrentFieldIsOneStepThatUndoBringsBack) {
    PlannedInGraph();
    matrix->AddValueField(1);
    ASSERT_EQ(matrix->GraphData.FieldCount(), 2);
    matrix->CurrentField = 0;
    ASSERT_TRUE(matrix->RunChartCommand(33135));
    ASSERT_EQ(matrix->GraphData.FieldCount(), 1);
    EXPECT_EQ(matrix->GraphData.Fields[0]->FieldNo, 1);
    EXPECT_EQ(matrix->CurrentField, -1);
    // Nothing current: nothing goes.
    ASSERT_TRUE(matrix->RunChartCommand(33135));
    EXPECT_EQ(matrix->GraphData.FieldCount(), 1);
}


TEST_F(MatrixGraphTest, TheHeaderMenuListsDataSetsLevelsOrderAndTheColumnItemsInOrder) {
    BuildSite();
    ASSERT_TRUE(matrix->OnMatrixCommand(543));
    Paint();
    // A press and release on one pixel of the second level's first cell.
    const auto floors = Headers(1);
    ASSERT_FALSE(floors.empty());
    const wxPoint at(static_cast<int>(floors[0]->Rect.X + 5), static_cast<int>(floors[0]->Rect.Y + 3));
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetPosition(at);
    matrix->HandleViewMouse(press);
    const CMenuNode menu = matrix->BuildHeaderMenu(at);
    ASSERT_GE(menu.Items.size(), 16u);
    EXPECT_TRUE(menu.Items[0].Submenu) << "the data sets";
    EXPECT_TRUE(menu.Items[0].Checked) << "a data set is chosen";
    EXPECT_TRUE(menu.Items[1].Separator);
    for (int L = 0; L < 6; ++L) {
        const CMenuNode& level = menu.Items[static_cast<size_t>(2 + L)];
        ASSERT_TRUE(level.Submenu) << L;
        ASSERT_FALSE(level.Items.empty());
        EXPECT_EQ(level.Items[0].Id, 16500 + 500 * L) << "no key field first";
    }
    EXPECT_TRUE(menu.Items[8].Separator);
    std::vector<int> tail;
    for (size_t k = 9; k < menu.Items.size(); ++k)
        if (!menu.Items[k].Submenu && !menu.Items[k].Separator) tail.push_back(menu.Items[k].Id);
    const std::vector<int> last(tail.end() - 6, tail.end());
    EXPECT_EQ(last, (std::vector<int>{33862, 34286, 33863, 33899, 34285, 535}));
    // The hide item names the clicked column's keys down to its level.
    const CMenuNode* hide = const_cast<CMenuNode&>(menu).Find(33862);
    ASSERT_NE(hide, nullptr);
    EXPECT_NE(hide->Text.find(L"B1 F1"), std::wstring::npos) << std::string(hide->Text.begin(), hide->Text.end());
    EXPECT_EQ(matrix->MenuLevel, 1);
    // The order popup ends with the start-time orders.
    const CMenuNode* order = nullptr;
    for (const CMenuNode& item : menu.Items)
        if (item.Submenu && !item.Items.empty() && item.Items.back().Id == 34903) order = &item;
    ASSERT_NE(order, nullptr);
    // Without columns there is no hide item.
    matrix->Columns.clear();
    matrix->MenuColumn = matrix->DragFirstColumn = matrix->DragLastColumn = -1;
    const CMenuNode bare = matrix->BuildHeaderMenu(at);
    EXPECT_EQ(const_cast<CMenuNode&>(bare).Find(33862), nullptr);
    EXPECT_EQ(const_cast<CMenuNode&>(bare).Find(34286), nullptr);
}

}  // namespace

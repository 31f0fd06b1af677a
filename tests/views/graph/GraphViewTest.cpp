// The graph view's paint: series per period on the shared axis, stacking,
// slots, hidden negatives, split rows, the early end of an empty scale, kept
// series, the settings archive, presets and the hover marks.
#include <gtest/gtest.h>
#include <wx/button.h>

#include "document/ChangeNotice.h"
#include "model/ArchiveFixture.h"
#include "model/options/VexoData.h"
#include "views/graph/GraphFixture.h"
#include "views/viewpart/VexoViewPart.h"

using namespace lumora;
using namespace lumora::test;

namespace {

std::vector<std::wstring> LabelTexts(const CGraph& g) {
    std::vector<std::wstring> out;
    for (const auto& l : g.Labels) out.push_back(l.Text);
    return out;
}

TEST_F(GraphTest, ChartLeavesTheLegendTheValuesRowsAndTheYearAxisRow) {
    SetElementInfoShown(true);
    graph->SetSize(Width, 600);
    RectF chart;
    graph->GetChartRect(chart);
    EXPECT_FLOAT_EQ(chart.Height, 580);
    Add(88).Flag14 = 1;
    Add(57).Flag14 = 1;
    graph->GraphData.UnitAxis = 1;
    graph->GetChartRect(chart);
    EXPECT_FLOAT_EQ(chart.Height, 532);
    EXPECT_FLOAT_EQ(chart.Width, static_cast<float>(Width));
}

TEST_F(GraphTest, ABarPerDayAtItsTimeAsHighAsTheRowsTotal) {
    ValueTask* a = AddTask({{8, 40}, {9, 150}});
    ValueTask* b = AddTask({{9, 0.25}, {10, 0.25}});
    table.Objects = {a, b};
    CGraphField& f = Add(88);
    wxImage img = Paint("graph-bars");
    const std::vector<CGraphArea> day8 = AreasOfDay(8), day9 = AreasOfDay(9), day10 = AreasOfDay(10);
    ASSERT_EQ(day8.size(), 1u);
    ASSERT_EQ(day9.size(), 1u);
    EXPECT_DOUBLE_EQ(day8[0].UpperValue, 40);
    EXPECT_DOUBLE_EQ(day9[0].UpperValue, 150.25);
    EXPECT_NEAR(day8[0].Rect.Width, graph->TimeToX(GraphDay(9)) - graph->TimeToX(GraphDay(8)), 0.01);
    // The heights are in proportion to the values, from one zero line.
    EXPECT_NEAR(day8[0].Rect.Y + day8[0].Rect.Height, day9[0].Rect.Y + day9[0].Rect.Height, 0.01);
    EXPECT_NEAR(day9[0].Rect.Height / day8[0].Rect.Height, 150.25 / 40, 0.01);
    EXPECT_EQ(f.Mark, 1);
    // The bar's pixels are its fill, not the white ground.
    const int x = static_cast<int>(day9[0].Rect.X + day9[0].Rect.Width / 2);
    const int y = static_cast<int>(day9[0].Rect.Y + day9[0].Rect.Height / 2);
    EXPECT_LT(img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y), 3 * 250);
    // 0 to 150.25: the scale 0 to 200, labels over the bars, "0.25" with
    // two decimals.
    const std::vector<std::wstring> labels = LabelTexts(*graph);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], L"40");
    EXPECT_EQ(labels[1], L"150");
    EXPECT_EQ(labels[2], L"0.25");
    ASSERT_FALSE(day10.empty());
    EXPECT_EQ(graph->GridValues.front(), 0);
}

TEST_F(GraphTest, ShapesOfTheSwitches) {
    struct Case {
        const char* name;
        double first, second;  // the two fields' values on day 8
        bool stacked, sideBySide, hideNegative;
        double lower, upper;  // the second field's area
        bool secondLabelled;
    } cases[] = {
        {"plain", 10, 5, false, false, false, 0, 5, true},
        {"stacked", 10, 5, true, false, false, 10, 15, true},
        {"side by side", 10, 5, true, true, false, 0, 5, true},
        {"hidden negative", 10, -20, false, false, true, 0, 0, false},
        {"shown negative", 10, -20, false, false, false, 0, -20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph->RemoveAllFields();
        ValueTask* a = AddTask({{8, c.first}});
        a->Set(57, 8, c.second);
        table.Objects = {a};
        Add(88);
        Add(57).Flag12 = c.stacked ? 1 : 0;
        graph->GraphData.SideBySide = c.sideBySide ? 1 : 0;
        graph->GraphData.ValueFlags = c.hideNegative ? 1 : 0;
        Paint();
        const std::vector<CGraphArea> day = AreasOfDay(8);
        const float period = graph->TimeToX(GraphDay(9)) - graph->TimeToX(GraphDay(8));
        if (c.sideBySide) {
            // Each in its own half of the period, both from the zero line.
            ASSERT_EQ(day.size(), 1u);
            const float x = graph->TimeToX(GraphDay(8)) + period / 2;
            const CGraphArea* half = nullptr;
            for (const CGraphArea& area : graph->Areas)
                if (std::abs(area.Rect.X - x) < 0.5f) half = &area;
            ASSERT_NE(half, nullptr);
            EXPECT_NEAR(half->Rect.Width, period / 2, 0.01);
            EXPECT_DOUBLE_EQ(half->LowerValue, c.lower);
            EXPECT_DOUBLE_EQ(half->UpperValue, c.upper);
            continue;
        }
        ASSERT_EQ(day.size(), 2u);
        EXPECT_DOUBLE_EQ(day[1].LowerValue, c.lower);
        EXPECT_DOUBLE_EQ(day[1].UpperValue, c.upper);
        // The stacked bar starts at the top of the first.
        if (c.stacked) {
            EXPECT_NEAR(day[1].Rect.Y + day[1].Rect.Height, day[0].Rect.Y, 0.01);
        }
        if (c.hideNegative) {
            EXPECT_NEAR(day[1].Rect.Height, 0, 0.01);
            // The scale still reaches below 0.
            EXPECT_LT(graph->GraphData.ValueMin, 0);
        }
        const std::vector<std::wstring> labels = LabelTexts(*graph);
        EXPECT_EQ(labels.size(), c.secondLabelled ? 2u : 1u);
    }
}

TEST_F(GraphTest, AllZeroDrawsNoSeriesButTheGanttBarsOfLayoutTwo) {
    ValueTask* a = AddTask({{8, 0}});
    table.Objects = {a};
    Add(88);
    Paint();
    EXPECT_TRUE(graph->Areas.empty());
    EXPECT_TRUE(graph->GridValues.empty());
    EXPECT_TRUE(graph->BarAreas.empty());
    graph->GraphData.LayoutMode = 2;
    Paint("graph-zero-gantt");
    EXPECT_TRUE(graph->Areas.empty());
    EXPECT_FALSE(graph->DrawnElements.empty());
    graph->GraphData.LayoutMode = 0;
    Paint();
    EXPECT_TRUE(graph->DrawnElements.empty());
}

TEST_F(GraphTest, SplitFieldsGiveASegmentPerRowUnlessARowHoldsAnother) {
    ValueTask* a = AddTask({{8, 3}});
    ValueTask* b = AddTask({{8, 4}});
    table.Objects = {a, b};
    graph->AddField(88, 0, 1, false, nullptr, false);
    Paint("graph-split");
    std::vector<CGraphArea> day = AreasOfDay(8);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_DOUBLE_EQ(day[0].LowerValue, 0);
    EXPECT_DOUBLE_EQ(day[0].UpperValue, 3);
    EXPECT_DOUBLE_EQ(day[1].LowerValue, 3);
    EXPECT_DOUBLE_EQ(day[1].UpperValue, 7);
    // A summary and its child among the rows: one bar of the total.
    ValueTask* summary = AddTask({{8, 5}});
    ValueTask* child = AddTask({{8, 5}}, summary);
    table.Objects = {summary, child};
    ++table.Version;
    Paint();
    day = AreasOfDay(8);
    EXPECT_EQ(day.size(), 1u);
}

TEST_F(GraphTest, UnknownFieldsAndOutlandishSettingsPaintNormally) {
    ValueTask* a = AddTask({{8, 6}});
    a->Set(9999, 8, 50);
    table.Objects = {a};
    CGraphField& known = Add(88);
    CGraphField& unknown = Add(9999);
    graph->GraphData.FixedScale = 1;
    graph->GraphData.ScaleMin = 0;
    graph->GraphData.ScaleMax = 1e9;
    graph->GraphData.ScaleStep = 1e-12;
    graph->GraphData.GraphStyle = 2147483647;
    Paint("graph-bad-settings");
    EXPECT_EQ(known.Mark, 1);
    EXPECT_EQ(unknown.Mark, 0);
    const std::vector<CGraphArea> day = AreasOfDay(8);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_DOUBLE_EQ(day[1].UpperValue, 0);
    RectF chart;
    graph->GetChartRect(chart);
    EXPECT_LE(graph->GridValues.size(), static_cast<size_t>(chart.Height / 2) + 1);
    EXPECT_GT(graph->GridValues.size(), 10u);
}

TEST_F(GraphTest, FixedScaleDrawsItsGridEveryTenth) {
    ValueTask* a = AddTask({{8, 6}});
    table.Objects = {a};
    Add(88);
    graph->GraphData.FixedScale = 1;
    graph->GraphData.ScaleMax = 50;
    Paint();
    ASSERT_EQ(graph->GridValues.size(), 10u);
    for (size_t k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(graph->GridValues[k], 5.0 * static_cast<double>(k));
}

TEST_F(GraphTest, SeriesAreKeptUntilTheDocumentOrTheSettingsChange) {
    ValueTask* a = AddTask({{8, 6}, {9, 7}});
    table.Objects = {a};
    CGraphField& f = Add(88);
    Paint();
    const int builds = graph->SeriesBuilds;
    const int asked = a->Asked;
    const std::vector<CGraphArea> first = graph->Areas;
    Paint();
    EXPECT_EQ(graph->SeriesBuilds, builds);
    EXPECT_EQ(a->Asked, asked);
    ASSERT_EQ(graph->Areas.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k) EXPECT_DOUBLE_EQ(graph->Areas[k].UpperValue, first[k].UpperValue);
    // A change notice of the document: built again, with the new value.
    a->Set(88, 8, 9);
    CChangeNotice notice;
    notice.Kind = ChangeKind::Refresh;
    doc.Notify(notice);
    Paint();
    EXPECT_GT(graph->SeriesBuilds, builds);
    EXPECT_DOUBLE_EQ(AreasOfDay(8).at(0).UpperValue, 9);
    // A settings change builds again as well.
    const int again = graph->SeriesBuilds;
    f.FieldNo = 57;
    Paint();
    EXPECT_GT(graph->SeriesBuilds, again);
}

TEST_F(GraphTest, AReferenceDocumentDrawsTheSameElementsValuesOnceMore) {
    ValueTask* a = AddTask({{8, 10}});
    ValueTask* b = AddTask({{8, 5}});
    table.Objects = {a, b};
    Add(88);
    // The reference holds task a (by its id) with other values, and a task
    // of b's id is missing there.
    CVexoDoc reference;
    CProject* there = CTimeScale::ProjectAt(&reference, -1);
    ASSERT_NE(there, nullptr);
    auto* same = new ValueTask;
    same->pArray = &there->Tasks;
    same->Id = a->Id;
    there->Tasks.InsertTask(same, nullptr, nullptr, false, false);
    same->Set(88, 8, 30);
    same->Plan = a->Plan;
    ASSERT_EQ(there->Tasks.FindById(a->Id), same);
    ASSERT_EQ(there->Tasks.FindById(b->Id), nullptr);
    ASSERT_EQ(reference.GetDataArray(1, 0), &there->Tasks);
    Paint();
    ASSERT_EQ(AreasOfDay(8).size(), 1u);
    EXPECT_DOUBLE_EQ(AreasOfDay(8)[0].UpperValue, 15);
    doc.ReferenceDocument = &reference;
    Paint("graph-reference");
    std::vector<CGraphArea> day = AreasOfDay(8);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_DOUBLE_EQ(day[0].UpperValue, 15);
    EXPECT_DOUBLE_EQ(day[1].UpperValue, 30);
    // The rows are the graph's again after the pass.
    EXPECT_FALSE(graph->ElementSubsetInUse);
    doc.ReferenceDocument = nullptr;
    Paint();
    day = AreasOfDay(8);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_DOUBLE_EQ(day[0].UpperValue, 15);
}

TEST_F(GraphTest, SettingsOfThreeFieldsGiveTheSameBytesBack) {
    Add(88).Flag14 = 1;
    graph->AddField(57, 1, 0, true, nullptr, false);
    graph->AddField(71, 2, 1, false, nullptr, true);
    graph->GraphData.Fields[1]->ParseProperties(L"Width;3\r\n");
    graph->GraphData.FixedScale = 1;
    graph->GraphData.ScaleMax = 80;
    graph->GraphData.GraphStyle = 3;
    graph->GraphData.CumulativeMode = 1;
    const Image saved = SaveImage(406, [&](CVexoArchive& ar) { graph->SerializeSettings(ar); });
    CGraph loaded;
    loaded.GraphData.GraphStyle = 0;
    LoadImage(saved, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    ASSERT_EQ(loaded.GraphData.FieldCount(), 3);
    EXPECT_EQ(loaded.GraphData.Fields[1]->Kind, 1);
    EXPECT_EQ(loaded.GraphData.Fields[2]->Flag13, 1);
    EXPECT_EQ(loaded.GraphData.GraphStyle, 3);
    const Image again = SaveImage(406, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    EXPECT_EQ(again.main, saved.main);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(again.Stream(k), saved.Stream(k)) << k;
    // Decimals from a file are held to 0 ... 10.
    graph->GraphData.GraphStyle = 2147483647;
    const Image wild = SaveImage(406, [&](CVexoArchive& ar) { graph->SerializeSettings(ar); });
    LoadImage(wild, [&](CVexoArchive& ar) { loaded.SerializeSettings(ar); });
    EXPECT_EQ(loaded.GraphData.GraphStyle, 10);
}

TEST_F(GraphTest, PresetsReplaceTheSeriesOfTheDataType) {
    part.DataType = DataType::Resource;
    Add(31);
    graph->GraphData.CumulativeMode = 1;
    graph->ApplyPreset(14201, false);
    ASSERT_EQ(graph->GraphData.FieldCount(), 2);
    EXPECT_EQ(graph->GraphData.Fields[0]->FieldNo, 26);
    EXPECT_EQ(graph->GraphData.Fields[0]->Kind, 0);
    EXPECT_EQ(graph->GraphData.Fields[1]->FieldNo, 161);
    EXPECT_EQ(graph->GraphData.Fields[1]->Kind, 1);
    EXPECT_EQ(graph->GraphData.CumulativeMode, 0);
    // A task view's pair: bars and a step line of running sums; Ctrl keeps
    // the old series.
    part.DataType = DataType::Task;
    graph->RemoveAllFields();
    Add(1);
    Add(2);
    Add(3);
    graph->ApplyPreset(14202, false);
    ASSERT_EQ(graph->GraphData.FieldCount(), 2);
    EXPECT_EQ(graph->GraphData.Fields[0]->FieldNo, 88);
    EXPECT_EQ(graph->GraphData.Fields[1]->FieldNo, 127);
    EXPECT_EQ(graph->GraphData.Fields[1]->Kind, 1);
    EXPECT_EQ(graph->GraphData.CumulativeMode, 1);
    Add(3);
    graph->ApplyPreset(14202, true);
    EXPECT_EQ(graph->GraphData.FieldCount(), 5);
    // An id without an entry adds nothing.
    graph->ApplyPreset(14221, false);
    EXPECT_EQ(graph->GraphData.FieldCount(), 0);
    // The palette popup lists the entries of the type.
    const CMenuNode menu = graph->BuildPaletteMenu();
    ASSERT_FALSE(menu.Items.empty());
    EXPECT_EQ(menu.Items[0].Count(), 10);
    EXPECT_EQ(menu.Items[0].Items[0].Id, 14201);
}

TEST_F(GraphTest, HoverMarksFollowTheAreaUnderThePointer) {
    ValueTask* a = AddTask({{8, 6}, {9, 7}});
    table.Objects = {a};
    Add(88);
    Paint();
    const CGraphArea first = AreasOfDay(8).at(0), second = AreasOfDay(9).at(0);
    auto middle = [](const CGraphArea& area) {
        return std::pair{area.Rect.X + area.Rect.Width / 2, area.Rect.Y + area.Rect.Height / 2};
    };
    bool& option = Options().Option75;
    const bool kept = option;
    option = false;
    graph->HoverAt(middle(first).first, middle(first).second);
    EXPECT_EQ(graph->HoverArea, -1);
    option = true;
    EXPECT_TRUE(graph->HoverAt(middle(first).first, middle(first).second));
    const int one = graph->HoverArea;
    EXPECT_GE(one, 0);
    EXPECT_FALSE(graph->HoverAt(middle(first).first, middle(first).second + 1));
    EXPECT_TRUE(graph->HoverAt(middle(second).first, middle(second).second));
    EXPECT_NE(graph->HoverArea, one);
    EXPECT_TRUE(graph->HoverAt(1, 1));
    EXPECT_EQ(graph->HoverArea, -1);
    graph->HoverAt(middle(second).first, middle(second).second);
    Paint();
    EXPECT_EQ(graph->HoverArea, -1);
    option = kept;
}

TEST_F(GraphTest, FieldButtonsRunInARowAfterTheToolButtons) {
    SetElementInfoShown(true);
    Add(88);
    graph->AddField(57, 1, 0, true, nullptr, false);
    graph->LayoutFieldButtons();
    const CGraphField& first = *graph->GraphData.Fields[0];
    const CGraphField& second = *graph->GraphData.Fields[1];
    ASSERT_NE(first.Button, nullptr);
    ASSERT_NE(second.Button, nullptr);
    EXPECT_EQ(first.Button->GetId(), 9900);
    EXPECT_EQ(second.Button->GetId(), 9901);
    EXPECT_EQ(first.Button->Field, &first);
    const float s = GetScreenScaleFactor();
    EXPECT_EQ(first.Button->GetPosition().x, static_cast<int>(90 * s + 66 * s));
    EXPECT_EQ(second.Button->GetPosition().x, first.Button->GetPosition().x + first.Button->GetSize().x);
    // Under the chart and the one values row.
    RectF chart;
    graph->GetChartRect(chart);
    EXPECT_EQ(first.Button->GetPosition().y, static_cast<int>(chart.Height + 16 * s));
    const wxRect fields = graph->FieldsButton->GetRect();
    EXPECT_EQ(fields.x, second.Button->GetPosition().x + second.Button->GetSize().x);
    EXPECT_EQ(graph->ButtonStripEnd, fields.x + fields.width);
    // A copy of the field takes no button; the source keeps its own.
    CGraphField copy(first);
    EXPECT_EQ(copy.Button, nullptr);
    EXPECT_NE(first.Button, nullptr);
    // Fewer fields, fewer buttons.
    graph->RemoveAllFields();
    graph->LayoutFieldButtons();
    EXPECT_EQ(graph->FieldsButton->GetPosition().x, static_cast<int>(90 * s + 66 * s));
}

TEST(GraphViewPart, TheGraphTabIsReachable) { EXPECT_TRUE(CVexoViewPart::CanShowViewKind(4)); }

}  // namespace

TEST_F(GraphTest, ResourcePartsNameTheirSeriesByThePoolsCatalogue) {
    // The resource presets number the pools' fields (26 planned hours, 161
    // available hours); the assignments' catalogue has other fields there.
    SetElementInfoShown(true);
    part.DataType = 4;
    Add(26);
    Add(161, 1);
    graph->LayoutFieldButtons();
    CBaseArray* pools = doc.GetDataArray(4, -1);
    ASSERT_NE(pools, nullptr);
    for (const auto& f : graph->GraphData.Fields) {
        std::wstring name;
        pools->GetFieldName(f->FieldNo, name);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(graph->FieldButtonLabel(*f), name) << f->FieldNo;
        EXPECT_EQ(f->Title, name);
    }
    EXPECT_EQ(graph->FieldNames(), pools);
    part.DataType = 1;
    EXPECT_NE(graph->FieldNames(), pools);
}

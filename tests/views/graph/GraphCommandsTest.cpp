// The graph's commands and popups, the year axis, the resource bars, the
// scale dialog's texts and graph files.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <fstream>

#include "TempFolder.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "views/MessageRecorder.h"
#include "model/records/FieldDef.h"
#include "model/records/Filter.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/ArchiveFixture.h"
#include "model/options/VexoData.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/CommandTable.h"
#include "views/graph/GraphFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A resource whose fields give fixed values.
class ValueResource : public CBaseData {
public:
    std::map<int, double> Values;
    double GetFieldValue(int field, double* out) override {
        const auto it = Values.find(field);
        const double v = it == Values.end() ? 0 : it->second;
        if (out) *out = v;
        return v;
    }
};

CPeriodList Months(int fromYear, int months) {
    CPeriodList list;
    for (int m = 0; m <= months; ++m) list.Add(TIME::MakeTime(fromYear, 1 + m, 1), TIME::MakeTime(fromYear, 2 + m, 1));
    return list;
}

}  // namespace

TEST_F(GraphTest, TheCommandTableFollowsItsUpdateRules) {
    Add(88);
    CCommandTable& t = graph->ChartCommands();
    CCmdUI ui;
    // Units: marked by the record, never for 629; the year axis greys the
    // units it cannot show.
    graph->GraphData.PeriodUnit = 6;
    ASSERT_TRUE(t.OnUpdateCommand(32817, ui));
    EXPECT_TRUE(ui.Enabled);
    EXPECT_TRUE(ui.Checked);
    graph->GraphData.PeriodUnit = 1;
    ui = {};
    t.OnUpdateCommand(629, ui);
    EXPECT_FALSE(ui.Checked);
    graph->ToggleUnitAxis();
    EXPECT_EQ(graph->GraphData.PeriodUnit, 1);
    const std::pair<int, bool> blocked[] = {{32813, false}, {32814, true},  {32815, true},  {32816, false},
                                            {32817, false}, {32818, false}, {32820, false}, {32821, false},
                                            {34204, true},  {34205, true},  {34206, true}};
    for (const auto& [id, enabled] : blocked) {
        ui = {};
        t.OnUpdateCommand(id, ui);
        EXPECT_EQ(ui.Enabled, enabled) << id;
    }
    // The running sums cannot be switched on over the year axis.
    t.OnCommand(33376);
    EXPECT_EQ(graph->GraphData.CumulativeMode, 0);
    graph->ToggleUnitAxis();
    // Side by side is one undo step of the view and a mark in the menu.
    const size_t steps = doc.UndoStack.size();
    EXPECT_TRUE(t.OnCommand(34275));
    EXPECT_EQ(graph->GraphData.SideBySide, 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ui = {};
    t.OnUpdateCommand(34275, ui);
    EXPECT_TRUE(ui.Checked);
    // The ribbon's running-sum button.
    t.OnCommand(7100);
    EXPECT_EQ(graph->GraphData.CumulativeMode, 1);
    ui = {};
    EXPECT_TRUE(graph->UpdateCommandUI(7100, ui));
    EXPECT_TRUE(ui.Checked);
    // A read-only part refuses the switches.
    doc.ReadOnly = true;
    t.OnCommand(34275);
    EXPECT_EQ(graph->GraphData.SideBySide, 1);
    doc.ReadOnly = false;
}

TEST_F(GraphTest, FieldCommandsActOnTheCurrentFieldOnly) {
    Add(88);
    Add(57);
    Add(71);
    CCommandTable& t = graph->ChartCommands();
    graph->CurrentField = -1;
    t.OnCommand(33158);
    for (const auto& f : graph->GraphData.Fields) EXPECT_EQ(f->Kind, 0);
    graph->CurrentField = 1;
    t.OnCommand(33158);
    EXPECT_EQ(graph->GraphData.Fields[1]->Kind, 1);
    // The first moves no further up, the last no further down.
    CCmdUI ui;
    graph->CurrentField = 0;
    t.OnUpdateCommand(33136, ui);
    EXPECT_FALSE(ui.Enabled);
    t.OnCommand(33136);
    EXPECT_EQ(graph->GraphData.Fields[0]->FieldNo, 88);
    graph->CurrentField = 2;
    ui = {};
    t.OnUpdateCommand(33137, ui);
    EXPECT_FALSE(ui.Enabled);
    graph->CurrentField = 1;
    t.OnCommand(33137);
    EXPECT_EQ(graph->GraphData.Fields[2]->FieldNo, 57);
    graph->CurrentField = 2;
    t.OnCommand(33135);
    ASSERT_EQ(graph->GraphData.FieldCount(), 2);
    EXPECT_EQ(graph->CurrentField, -1);
    EXPECT_EQ(graph->GraphData.Fields[1]->FieldNo, 71);
}

TEST_F(GraphTest, ValueListItemsToggleTheValueTheyShowPastAHundredValues) {
    // 130 values in the first task text list: the item of value 112 toggles
    // that value, not value 12.
    auto* list = project->Tasks.GetValueList(0);
    ASSERT_NE(list, nullptr);
    for (int v = 0; v < 130; ++v) project->Tasks.AddToValueList(0, L"V" + std::to_wstring(v));
    Add(88);
    Add(57);
    const CMenuNode menu = graph->BuildFieldPopup(1);
    EXPECT_EQ(graph->CurrentField, 1);
    int id12 = 0, id112 = 0;
    for (const auto& [id, item] : graph->ValueItems) {
        if (item.Text == L"V12") id12 = id;
        if (item.Text == L"V112") id112 = id;
    }
    ASSERT_NE(id12, 0);
    // Only the first hundred fit the list's ids; the rest are not offered.
    EXPECT_EQ(id112, 0);
    EXPECT_EQ(graph->ValueItems.size(), 100u);
    // The popup's order: filters, project lists, document lists, user bars,
    // add, change, then the series' own items.
    ASSERT_GE(menu.Count(), 6);
    EXPECT_EQ(menu.Items[0].Text, LoadResString(705));
    EXPECT_EQ(menu.Items[1].Text, LoadResString(106));
    EXPECT_EQ(menu.Items[4].Text, LoadResString(101));
    EXPECT_EQ(menu.Items[5].Text, LoadResString(457));
    // Chosen twice: on, then off again; the button names the value first.
    SetElementInfoShown(true);
    graph->LayoutFieldButtons();
    EXPECT_TRUE(graph->OnGraphCommand(id12));
    CGraphField& f = *graph->GraphData.Fields[1];
    ASSERT_EQ(f.FieldFilters.size(), 1u);
    EXPECT_EQ(f.FieldFilters[0].Kind, DataType::Task);
    EXPECT_EQ(f.FieldFilters[0].TextIndex, 0);
    EXPECT_EQ(f.FieldFilters[0].Text, L"V12");
    EXPECT_EQ(graph->FieldButtonLabel(f).rfind(L"V12 ", 0), 0u);
    CCmdUI ui;
    graph->ChartCommands().OnUpdateCommand(id12, ui);
    EXPECT_TRUE(ui.Checked);
    graph->CurrentField = 1;
    graph->OnGraphCommand(id12);
    EXPECT_TRUE(f.FieldFilters.empty());
    // Without a current field the item does nothing.
    graph->CurrentField = -1;
    EXPECT_TRUE(graph->OnGraphCommand(id12));
    EXPECT_TRUE(f.FieldFilters.empty());
}

TEST_F(GraphTest, AValueFilterLeavesOnlyItsTasksInTheSeries) {
    ValueTask* a = AddTask({{8, 5}});
    ValueTask* b = AddTask({{8, 7}});
    a->ExtraForWrite().Text[0] = L"A";
    b->ExtraForWrite().Text[0] = L"B";
    table.Objects = {a, b};
    CGraphField& f = Add(88);
    Paint();
    ASSERT_FALSE(AreasOfDay(8).empty());
    EXPECT_DOUBLE_EQ(AreasOfDay(8)[0].UpperValue, 12);
    f.FieldFilters.push_back(CVexoFieldFilter(DataType::Task, 0, L"A"));
    graph->GraphData.Rebuild = 1;
    Paint();
    ASSERT_FALSE(AreasOfDay(8).empty());
    EXPECT_DOUBLE_EQ(AreasOfDay(8)[0].UpperValue, 5);
    // The tooltip of the period names the elements behind its value.
    const CGraphArea area = AreasOfDay(8)[0];
    ASSERT_TRUE(graph->FindTipAt(wxPoint(static_cast<int>(area.Rect.X + 2),
                                         static_cast<int>(area.Rect.Y + area.Rect.Height - 2))));
    EXPECT_EQ(graph->CurrentField, 0);
    std::wstring label;
    a->GetLabel(label, 12);
    EXPECT_EQ(graph->TipText, label + L"\n\r");
    EXPECT_FALSE(graph->FindTipAt(wxPoint(1, 1)));
    EXPECT_EQ(graph->CurrentField, -1);
}

TEST(GraphYearAxis, ColumnsLabelsAndSlots) {
    struct Case {
        int unit, columns;
        std::vector<std::wstring> labels;
    };
    const std::wstring jan = LoadResString(121), feb = LoadResString(122), apr = LoadResString(124),
                       may = LoadResString(125), aug = LoadResString(382), sep = LoadResString(383),
                       dec = LoadResString(386);
    const Case cases[] = {
        {4, 12, {jan, feb}},
        {15, 6, {jan + L"-" + feb}},
        {3, 4, {L"Q1", L"Q2", L"Q3", L"Q4"}},
        {16, 3, {jan + L"-" + apr, may + L"-" + aug, sep + L"-" + dec}},
        {14, 2, {L"H1", L"H2"}},
        {6, 0, {}},
        {1, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGraph::UnitAxisColumns(c.unit), c.columns) << c.unit;
        for (size_t k = 0; k < c.labels.size(); ++k)
            EXPECT_EQ(CGraph::UnitAxisLabel(c.unit, static_cast<int>(k)), c.labels[k]) << c.unit << " " << k;
    }
}

TEST_F(GraphTest, TheYearAxisPutsEachYearInItsSlotOfTheColumn) {
    RectF chart;
    graph->GetChartRect(chart);
    graph->GraphData.PeriodUnit = 4;
    const CPeriodList months = Months(2023, 24);
    const float cw = chart.Width / 12;
    float left = 0, right = 0;
    std::wstring year;
    CFill fill;
    // January 2023 the left half of the first column, January 2024 the
    // right half; the first year is not transparent.
    ASSERT_TRUE(graph->GetUnitAxisSlot(0, months, left, right, year, &fill));
    EXPECT_FLOAT_EQ(left, 0);
    EXPECT_FLOAT_EQ(right, cw / 2);
    EXPECT_EQ(year, L"2023");
    EXPECT_FLOAT_EQ(fill.Opacity, 0.5f);
    ASSERT_TRUE(graph->GetUnitAxisSlot(12, months, left, right, year, &fill));
    EXPECT_FLOAT_EQ(left, cw / 2);
    EXPECT_FLOAT_EQ(right, cw);
    EXPECT_EQ(year, L"2024");
    EXPECT_FLOAT_EQ(fill.Opacity, 1.0f);
    ASSERT_TRUE(graph->GetUnitAxisSlot(13, months, left, right, year, &fill));
    EXPECT_FLOAT_EQ(left, cw + cw / 2);
    // Quarters: May is the second column.
    graph->GraphData.PeriodUnit = 3;
    ASSERT_TRUE(graph->GetUnitAxisSlot(4, months, left, right, year, &fill));
    EXPECT_FLOAT_EQ(left, chart.Width / 4);
    // One year of periods fills the whole column.
    graph->GraphData.PeriodUnit = 4;
    const CPeriodList one = Months(2024, 12);
    ASSERT_TRUE(graph->GetUnitAxisSlot(2, one, left, right, year, &fill));
    EXPECT_FLOAT_EQ(left, 2 * cw);
    EXPECT_FLOAT_EQ(right, 3 * cw);
    EXPECT_FLOAT_EQ(fill.Opacity, 1.0f);
    // Weeks have no slots; one period is too few.
    graph->GraphData.PeriodUnit = 6;
    EXPECT_FALSE(graph->GetUnitAxisSlot(2, one, left, right, year, &fill));
    graph->GraphData.PeriodUnit = 4;
    CPeriodList single;
    single.Add(TIME::MakeTime(2024, 1, 1), TIME::MakeTime(2024, 2, 1));
    EXPECT_FALSE(graph->GetUnitAxisSlot(0, single, left, right, year, &fill));
}

TEST_F(GraphTest, SwitchingTheYearAxisTurnsWeeksIntoMonthsAndEndsRunningSums) {
    const std::pair<int, int> units[] = {{2, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {1, 1}, {10, 10}, {3, 3}};
    for (const auto& [before, after] : units) {
        graph->GraphData.UnitAxis = 0;
        graph->GraphData.PeriodUnit = before;
        graph->GraphData.CumulativeMode = 1;
        graph->ToggleUnitAxis();
        EXPECT_EQ(graph->GraphData.PeriodUnit, after) << before;
        EXPECT_EQ(graph->GraphData.CumulativeMode, 0);
        graph->ToggleUnitAxis();
        EXPECT_EQ(graph->GraphData.PeriodUnit, after);
        EXPECT_EQ(graph->GraphData.CumulativeMode, 0);
    }
}

TEST_F(GraphTest, ResourceBarsOnTheirRoundedScale) {
    // 0 .. 340 over 800 pixels: 0 .. 400, a line every 100.
    double lo = 0, hi = 340, interval = 0;
    ASSERT_TRUE(CGraph::RoundResourceScale(lo, hi, interval, 800));
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 400);
    EXPECT_DOUBLE_EQ(interval, 100);
    lo = hi = 0;
    EXPECT_FALSE(CGraph::RoundResourceScale(lo, hi, interval, 800));
    lo = -15, hi = 30;
    ASSERT_TRUE(CGraph::RoundResourceScale(lo, hi, interval, 800));
    // Step 1 (a range of 45 below 0): one step beyond each end.
    EXPECT_DOUBLE_EQ(lo, -16);
    EXPECT_DOUBLE_EQ(hi, 31);

    part.DataType = DataType::Resource;
    ValueResource one, two;
    one.Values = {{26, 340}};
    two.Values = {{26, 100}, {31, 50}};
    table.Objects = {&one, &two};
    graph->GraphData.GraphOption = 0;
    Add(26).Flag12 = 1;
    Add(31).Flag12 = 1;
    Paint("graph-resource-bars");
    EXPECT_DOUBLE_EQ(graph->GraphData.ValueMin, 0);
    EXPECT_DOUBLE_EQ(graph->GraphData.ValueMax, 400);
    ASSERT_EQ(graph->ResourceBars.size(), 4u);
    const float W = static_cast<float>(graph->GetClientSize().x);
    EXPECT_FLOAT_EQ(graph->ValueToX(340), W * 340 / 400);
    EXPECT_FLOAT_EQ(graph->ResourceBars[0].X1, graph->ValueToX(340));
    // Stacked: the second bar of the second row runs from 100 to 150.
    EXPECT_FLOAT_EQ(graph->ResourceBars[3].X0, graph->ValueToX(100));
    EXPECT_FLOAT_EQ(graph->ResourceBars[3].X1, graph->ValueToX(150));
    // A part that shows no resources, and all values 0, draw no bars.
    one.Values.clear();
    two.Values.clear();
    Paint();
    EXPECT_TRUE(graph->ResourceBars.empty());
    EXPECT_FLOAT_EQ(graph->ValueToX(5), 0);
    one.Values = {{26, 340}};
    part.DataType = DataType::Task;
    Paint();
    EXPECT_TRUE(graph->ResourceBars.empty());
}

TEST(GraphScaleDialog, TextsShowDecimalsAndBadNumbersChangeNothing) {
    CGraphData d;
    d.ScaleMax = 123.6;
    d.ScaleMin = NoValue;
    d.ScaleStep = 0.1;
    d.GraphStyle = 2;
    const GraphScaleTexts shown = CGraph::ScaleTextsOf(d);
    EXPECT_EQ(shown.Max, L"123.6");
    EXPECT_EQ(shown.Min, L"0");
    EXPECT_EQ(shown.Step, L"0.1");
    std::wstring error;
    // Untouched: the numbers stay exact, the no-value mark too.
    GraphScaleTexts edited = shown;
    edited.Fixed = true;
    ASSERT_TRUE(CGraph::ApplyScaleTexts(shown, edited, d, error));
    EXPECT_EQ(d.ScaleMax, 123.6);
    EXPECT_EQ(d.ScaleMin, NoValue);
    EXPECT_EQ(d.ScaleStep, 0.1);
    EXPECT_EQ(d.FixedScale, 1);
    struct Case {
        const wchar_t* max;
        const wchar_t* decimals;
        bool ok;
        double value;
        int style;
    };
    const Case cases[] = {
        {L"50", L"2", true, 50, 2},       {L"12,5", L"0", true, 12.5, 0}, {L" 1 000 ", L"10", true, 1000, 10},
        {L"1e999", L"2", false, 0, 0},    {L"abc", L"2", false, 0, 0},    {L"5", L"11", false, 0, 0},
        {L"5", L"-1", false, 0, 0},       {L"5x", L"2", false, 0, 0},     {L"", L"2", true, 0, 2},
    };
    for (const Case& c : cases) {
        CGraphData before;
        before.ScaleMax = 7;
        before.GraphStyle = 3;
        CGraphData data = before;
        data.ScaleMax = before.ScaleMax;
        data.GraphStyle = before.GraphStyle;
        GraphScaleTexts e = CGraph::ScaleTextsOf(data);
        const GraphScaleTexts s = e;
        e.Max = c.max;
        e.Decimals = c.decimals;
        error.clear();
        EXPECT_EQ(CGraph::ApplyScaleTexts(s, e, data, error), c.ok) << c.max << " " << c.decimals;
        if (c.ok) {
            EXPECT_EQ(data.ScaleMax, c.value) << c.max;
            EXPECT_EQ(data.GraphStyle, c.style);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(data.ScaleMax, 7);
            EXPECT_EQ(data.GraphStyle, 3);
        }
    }
}

TEST_F(GraphTest, TheScaleDialogIsOneStepAndBadTextsOnlyAMessage) {
    Messages messages;
    auto& question = CGraph::ScaleQuestion();
    question = [](GraphScaleTexts& t) {
        t.Max = L"80";
        t.Fixed = true;
        return true;
    };
    const size_t steps = doc.UndoStack.size();
    graph->RunScaleDialog();
    EXPECT_EQ(graph->GraphData.ScaleMax, 80);
    EXPECT_EQ(graph->GraphData.FixedScale, 1);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    for (const wchar_t* bad : {L"1e999", L"abc"}) {
        question = [bad](GraphScaleTexts& t) {
            t.Max = bad;
            return true;
        };
        graph->RunScaleDialog();
        EXPECT_EQ(graph->GraphData.ScaleMax, 80) << bad;
        EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    }
    EXPECT_EQ(messages.Texts.size(), 2u);
    question = [](GraphScaleTexts&) { return false; };
    graph->RunScaleDialog();
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    question = nullptr;
}

TEST_F(GraphTest, AGraphFileHoldsTheSettingsArchiveAndOpensIntoAnotherGraph) {
    TempFolder folder;
    Add(88).Flag14 = 1;
    graph->AddField(57, 1, 0, true, nullptr, false);
    graph->AddField(71, 2, 1, false, nullptr, true);
    graph->GraphData.SideBySide = 1;
    graph->GraphData.ChartMode = 2;
    const std::wstring path = folder.File("three.grf");
    std::wstring error;
    ASSERT_TRUE(graph->WriteGraphFile(path, error)) << std::string(error.begin(), error.end());
    std::ifstream in(folder.path / "three.grf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is the settings archive at the current revision, nothing else.
    CVexoArchive ar;
    ar.SetRevision(406);
    graph->SerializeSettings(ar);
    EXPECT_EQ(bytes, ar.Bytes());
    EXPECT_FALSE(std::filesystem::exists(folder.path / "three.grf.part"));

    CGraph other;
    other.ViewPart = &part;
    other.Table = &table;
    ASSERT_TRUE(other.ReadGraphFile(path, error));
    ASSERT_EQ(other.GraphData.FieldCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(other.GraphData.Fields[k]->FieldNo, graph->GraphData.Fields[k]->FieldNo);
        EXPECT_EQ(other.GraphData.Fields[k]->Kind, graph->GraphData.Fields[k]->Kind);
        EXPECT_EQ(other.GraphData.Fields[k]->Flag13, graph->GraphData.Fields[k]->Flag13);
    }
    EXPECT_EQ(other.GraphData.SideBySide, 1);
    EXPECT_EQ(other.GraphData.ChartMode, 2);

    // A save that cannot be written leaves the file that was there whole.
    const std::wstring kept = folder.File("kept.grf");
    { std::ofstream(folder.path / "kept.grf", std::ios::binary) << "old graph"; }
    std::filesystem::create_directory(folder.path / "kept.grf.part");
    { std::ofstream(folder.path / "kept.grf.part" / "blocker") << "x"; }
    error.clear();
    EXPECT_FALSE(graph->WriteGraphFile(kept, error));
    EXPECT_FALSE(error.empty());
    std::ifstream old(folder.path / "kept.grf", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), "old graph");
}

TEST_F(GraphTest, ABadGraphFileIsAMessageAndChangesNothing) {
    Messages messages;
    Add(88);
    Add(57);
    const std::vector<uint8_t> good = graph->GraphFileBytes();
    // The two graphs compared below carry their making's time in the file
    // head: one moment for both.
    PinnedClock pinned;
    CGraph source;
    source.AddField(26, 0, 0, false, nullptr, false);
    source.AddField(31, 1, 0, false, nullptr, false);
    source.AddField(161, 1, 0, false, nullptr, false);
    const std::vector<uint8_t> three = source.GraphFileBytes();
    // The field count of the three fields lies before their records; a
    // count of 0x7fffffff claims far more bytes than there are.
    std::vector<uint8_t> counted = three;
    const std::vector<uint8_t> oneLess = [&] {
        CGraph two;
        two.AddField(26, 0, 0, false, nullptr, false);
        two.AddField(31, 1, 0, false, nullptr, false);
        return two.GraphFileBytes();
    }();
    size_t at = 0;
    while (at < oneLess.size() && oneLess[at] == three[at]) ++at;
    ASSERT_LT(at, oneLess.size());
    ASSERT_GE(at, 3u);
    // The first differing byte is the count's low byte (little-endian).
    ASSERT_EQ(counted[at], 3);
    ASSERT_EQ(oneLess[at], 2);
    ASSERT_LE(at + 4, counted.size());
    counted[at] = 0xff;
    counted[at + 1] = 0xff;
    counted[at + 2] = 0xff;
    counted[at + 3] = 0x7f;
    const std::vector<uint8_t> cut(three.begin(), three.begin() + static_cast<long>(three.size() - 20));
    const std::vector<uint8_t> cases[] = {{}, cut, counted};
    const size_t steps = doc.UndoStack.size();
    for (const auto& bytes : cases) {
        std::wstring error;
        EXPECT_FALSE(graph->ApplyGraphFileBytes(bytes, error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(graph->GraphData.FieldCount(), 2);
        EXPECT_EQ(graph->GraphData.Fields[0]->FieldNo, 88);
        EXPECT_EQ(graph->GraphFileBytes(), good);
        EXPECT_EQ(doc.UndoStack.size(), steps);
    }
    // Through the command: the message box tells it.
    TempFolder folder;
    const auto empty = folder.path / "empty.grf";
    std::ofstream(empty).close();
    CGraph::GraphFileQuestion() = [&](bool) { return empty.wstring(); };
    graph->LoadGraphFile();
    EXPECT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(graph->GraphData.FieldCount(), 2);
    // A good file applies as one step.
    std::wstring error;
    EXPECT_TRUE(graph->ApplyGraphFileBytes(three, error));
    EXPECT_EQ(graph->GraphData.FieldCount(), 3);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    CGraph::GraphFileQuestion() = nullptr;
}

TEST_F(GraphTest, AHeaderDragSetsTheSharedRangeEitherWay) {
    graph->PrepareGeometry();
    auto send = [&](wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.SetLeftDown(left);
        graph->GetEventHandler()->ProcessEvent(e);
    };
    const TimeValue a = graph->XToTime(600), b = graph->XToTime(200);
    // From a later to an earlier time: the range runs from the earlier.
    send(wxEVT_LEFT_DOWN, 600, 10, true);
    send(wxEVT_MOTION, 400, 10, true);
    send(wxEVT_LEFT_UP, 200, 10, false);
    EXPECT_EQ(view.Start, b);
    EXPECT_EQ(view.End, a);
    // A drag that ends where it began changes nothing.
    const TimeValue start = view.Start, end = view.End;
    graph->PrepareGeometry();
    send(wxEVT_LEFT_DOWN, 300, 10, true);
    send(wxEVT_LEFT_UP, 300, 10, false);
    EXPECT_EQ(view.Start, start);
    EXPECT_EQ(view.End, end);
}

TEST_F(GraphTest, TheMenusByZoneAndTheUnhandledIds) {
    SetElementInfoShown(true);
    part.DataType = DataType::Resource;
    Add(26);
    Add(161);
    graph->LayoutFieldButtons();
    // The real button rectangles pick the field, whatever their widths.
    const wxRect second = graph->GraphData.Fields[1]->Button->GetRect();
    EXPECT_EQ(graph->FieldButtonAt(wxPoint(second.x + 2, second.y + 2)), 1);
    EXPECT_EQ(graph->FieldButtonAt(wxPoint(second.x - 2, second.y + 2)), 0);
    EXPECT_EQ(graph->FieldButtonAt(wxPoint(5, second.y + 2)), -1);
    // The field band's menu: the add and change lists before menu 359's
    // items, the current field's number marked.
    graph->CurrentField = 1;
    const CMenuNode band = graph->BuildFieldBandMenu();
    ASSERT_GE(band.Count(), 3);
    EXPECT_EQ(band.Items[0].Text, LoadResString(101));
    const CMenuNode* mark = nullptr;
    for (const CMenuNode& item : band.Items[1].Items)
        if (item.Checked) mark = &item;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Id, 10600 + 161);
    EXPECT_NE(const_cast<CMenuNode&>(band).Find(33135), nullptr);
    // The general menu holds the side-by-side switch and the scale dialog.
    CMenuNode general = graph->BuildGeneralMenu();
    EXPECT_NE(general.Find(34275), nullptr);
    EXPECT_NE(general.Find(34740), nullptr);
    // Hidden keys take their items and popups out.
    SetUserLevelQuery([](const std::wstring& key) {
        return key != L"ShowGraphBarsSideBySide" && key != L"ShowGraphDefineScale" && key != L"ShowGraphValuesPopup";
    });
    CMenuNode shown = graph->BuildGeneralMenu();
    graph->PrepareGraphMenu(shown);
    bool sideBySide = false, scale = false, values = false;
    for (const auto& m : graph->LastMenuItems) {
        sideBySide = sideBySide || m.Id == 34275;
        scale = scale || m.Id == 34740;
        values = values || m.Id == 33140;
    }
    EXPECT_FALSE(sideBySide);
    EXPECT_FALSE(scale);
    EXPECT_FALSE(values);
    // A hidden key keeps its tool button hidden on every layout.
    SetUserLevelQuery([](const std::wstring& key) { return key != L"ShowGraphSelection"; });
    graph->PositionToolButtons();
    EXPECT_FALSE(graph->SelectionButton->IsShown());
    EXPECT_TRUE(graph->TimeUnitButton->IsShown());
    EXPECT_TRUE(graph->CumulativeButton->IsShown());
    SetUserLevelQuery(nullptr);
    graph->PositionToolButtons();
    EXPECT_TRUE(graph->SelectionButton->IsShown());
    // Field number 0 is no command of the graph.
    EXPECT_FALSE(graph->OnGraphCommand(10000));
    EXPECT_FALSE(graph->OnGraphCommand(10600));
}

TEST_F(GraphTest, EachRowOfASeriesAndTheOneGraphPerRowItemHaveACaption) {
    CGraphField series;
    for (int field = 9; field < series.GetFieldCount(); ++field) {
        CFieldDef def;
        series.GetFieldDef(field, &def);
        EXPECT_FALSE(LoadResString(def.CaptionId).empty()) << "field " << field << ", string " << def.CaptionId;
    }
    CMenuNode general = graph->BuildGeneralMenu();
    const CMenuNode* onEachRow = general.Find(599);
    ASSERT_NE(onEachRow, nullptr);
    EXPECT_FALSE(onEachRow->Text.empty());
}

TEST(GraphPartFilters, ASeriesTakesCopiesOfAnotherPartsFilterAndGivesThemUp) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "filters", wxDefaultPosition, wxSize(1000, 560));
    auto* view = new CVexoView;
    ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 500)));
    CVexoViewPart* part = view->GetViewPart(0);
    ASSERT_NE(part, nullptr);
    CQFilter condition;
    condition.Field = 0;
    condition.Operator = CQFilter::ContainsText;
    condition.Value = L"Concrete";
    part->Filters.Add(condition);
    CGraph* graph = part->GetGraph();
    graph->AddField(53, 0, 0, false, nullptr, false);
    const CMenuNode popup = graph->BuildFieldPopup(0);
    ASSERT_GE(popup.Count(), 1);
    const CMenuNode& filters = popup.Items[0];
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters.Items[0].Id, 25000);
    EXPECT_EQ(filters.Items[0].Text, part->Filters.GetAt(0).Text() + L";");
    EXPECT_EQ(filters.Items[1].Id, 24999);
    EXPECT_TRUE(graph->OnGraphCommand(25000));
    CGraphField& f = *graph->GraphData.Fields[0];
    ASSERT_EQ(f.Conditions.size(), 1u);
    EXPECT_NE(f.Conditions[0], &part->Filters.GetAt(0));
    EXPECT_EQ(f.Conditions[0]->Value, L"Concrete");
    // The part's filter goes; the series keeps its copy.
    part->Filters.RemoveAt(0);
    EXPECT_EQ(f.Conditions[0]->Value, L"Concrete");
    graph->CurrentField = 0;
    f.FieldFilters.push_back(CVexoFieldFilter(DataType::Task, 0, L"A"));
    EXPECT_TRUE(graph->OnGraphCommand(24999));
    EXPECT_TRUE(f.Conditions.empty());
    EXPECT_TRUE(f.FieldFilters.empty());
    // Without a current field nothing changes.
    graph->CurrentField = -1;
    f.FieldFilters.push_back(CVexoFieldFilter(DataType::Task, 0, L"A"));
    EXPECT_TRUE(graph->OnGraphCommand(24999));
    EXPECT_EQ(f.FieldFilters.size(), 1u);
    // A graph file read into a part's graph shows the table's first sheet.
    std::wstring error;
    ASSERT_TRUE(graph->ApplyGraphFileBytes(graph->GraphFileBytes(), error));
    EXPECT_EQ(graph->GraphData.FieldCount(), 1);
    EXPECT_EQ(part->Grid->GetLayout().CurrentSheet, 0);
    frame->Destroy();
    wxYield();
}

TEST_F(GraphTest, TheLegendBandNamesTheSeriesOnlyInPrint) {
    SetElementInfoShown(true);
    CGraphField& f = Add(88);
    f.Fill.DeleteBrush();
    f.Fill.Kind = 0;
    f.Fill.SetColor(0xFF00C000u);
    auto paint = [&] {
        wxBitmap bitmap(Width, Height, 24);
        {
            wxMemoryDC dc(bitmap);
            BaseGraphics g(dc);
            graph->Draw(g);
        }
        return bitmap.ConvertToImage();
    };
    RectF chart;
    graph->OutputRect = RectI{0, 0, Width, Height};
    auto swatchIsGreen = [&](const wxImage& img) {
        graph->GetChartRect(chart);
        const float s = GetScreenScaleFactor();
        const int x = static_cast<int>(110 * s - 11 * s), y = static_cast<int>(chart.Y + chart.Height + 4 * s + 5 * s);
        return img.GetGreen(x, y) > 150 && img.GetRed(x, y) < 80 && img.GetBlue(x, y) < 80;
    };
    EXPECT_FALSE(swatchIsGreen(paint()));
    view.PrintMode = 1;
    EXPECT_TRUE(swatchIsGreen(paint()));
    view.PrintMode = 0;
}

TEST_F(GraphTest, EachStyleCommandIsOneStepOnOkAndNoneOnCancel) {
    Add(88);
    Add(57);
    CCommandTable& t = graph->ChartCommands();
    // The dialog's answer: a new colour on OK; Cancel leaves the copy.
    bool ok = true;
    const Argb chosen = 0xFF123456u;
    CTimeScale::SetStyleQuestion([&](CDrawing& style) {
        if (!ok) {
            if (auto* f = dynamic_cast<CFill*>(&style)) f->Color1 = 0xFF00FF00u;
            return false;
        }
        if (auto* f = dynamic_cast<CFill*>(&style)) f->Color1 = chosen;
        else if (auto* l = dynamic_cast<CLine*>(&style)) l->Color = chosen;
        else if (auto* x = dynamic_cast<CText*>(&style)) x->Color = chosen;
        return true;
    });
    struct Case {
        int Id;
        std::function<Argb()> Colour;
    };
    const Case cases[] = {
        {33143, [&] { return graph->GraphData.Fields[1]->Fill.Color1; }},
        {33375, [&] { return graph->GraphData.Fields[1]->Text.Color; }},
        {33118, [&] { return graph->GraphData.GraphFill.Color1; }},
        {33042, [&] { return graph->GraphData.GraphFill.Color1; }},
        {33132, [&] { return graph->BackgroundFill.Color1; }},
        {33367, [&] { return graph->GraphData.GraphLine.Color; }},
        {33368, [&] { return graph->GraphData.GraphText.Color; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        graph->CurrentField = 1;
        const Argb before = c.Colour();
        const int steps = doc.UndoPosition;
        ok = false;
        EXPECT_TRUE(t.OnCommand(c.Id));
        EXPECT_EQ(c.Colour(), before);
        EXPECT_EQ(doc.UndoPosition, steps);
        ok = true;
        graph->CurrentField = 1;
        EXPECT_TRUE(t.OnCommand(c.Id));
        EXPECT_EQ(c.Colour(), chosen);
        EXPECT_EQ(doc.UndoPosition, steps + 1);
    }
    // Without a current field the series' styles stay; a read-only
    // document takes no style.
    graph->CurrentField = -1;
    const int steps = doc.UndoPosition;
    t.OnCommand(33143);
    EXPECT_EQ(doc.UndoPosition, steps);
    graph->GraphData.GraphLine.Color = ArgbBlack;
    doc.ReadOnly = true;
    t.OnCommand(33367);
    EXPECT_EQ(graph->GraphData.GraphLine.Color, ArgbBlack);
    doc.ReadOnly = false;
    // A double click in the field band opens the current series' fill.
    graph->CurrentField = 0;
    ASSERT_NE(graph->GraphData.Fields[0]->Fill.Color1, chosen);
    wxMouseEvent e(wxEVT_LEFT_DCLICK);
    e.SetPosition(wxPoint(5, Height - 5));
    graph->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(graph->GraphData.Fields[0]->Fill.Color1, chosen);
    CTimeScale::SetStyleQuestion(nullptr);
}

TEST_F(GraphTest, ATooltipNamesTheFirstFiftyOfAPeriodsElementsAndTheLastSeriesHitWins) {
    for (int k = 0; k < 80; ++k) table.Objects.push_back(AddTask({{9, 1}}));
    Add(88);
    Add(88);
    Paint();
    const std::vector<CGraphArea> day = AreasOfDay(9);
    ASSERT_EQ(day.size(), 2u);
    const CGraphArea& bar = day[0];
    ASSERT_TRUE(graph->FindTipAt(wxPoint(static_cast<int>(bar.Rect.X + 2), static_cast<int>(bar.Rect.Y + 2))));
    // Both series cover the point: the second wins. An element listed twice
    // in the period is named once.
    EXPECT_EQ(graph->CurrentField, 1);
    graph->GraphData.Fields[1]->Values[graph->TipItem].Append(table.Objects[0]);
    graph->GraphData.Fields[1]->Values[graph->TipItem].Append(table.Objects[0]);
    ASSERT_TRUE(graph->FindTipAt(wxPoint(static_cast<int>(bar.Rect.X + 2), static_cast<int>(bar.Rect.Y + 2))));
    EXPECT_GE(graph->TipItem, 0);
    size_t lines = 0;
    for (size_t at = graph->TipText.find(L"\n\r"); at != std::wstring::npos; at = graph->TipText.find(L"\n\r", at + 2))
        ++lines;
    EXPECT_EQ(lines, 50u);
    std::wstring first;
    table.Objects[0]->GetLabel(first, 12);
    EXPECT_EQ(graph->TipText.rfind(first + L"\n\r", 0), 0u);
}

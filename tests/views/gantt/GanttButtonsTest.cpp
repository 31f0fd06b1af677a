#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>

#include "GanttFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttButtonsTest : public GanttTest {
protected:
    void SetUp() override {
        GanttTest::SetUp();
        SetElementInfoShown(true);
    }
    void TearDown() override {
        SetUserLevelQuery(nullptr);
        SetHelpTopicHandler(nullptr);
        GanttTest::TearDown();
    }
    // The grey of a picture's ground: raised and pressed faces differ there.
    static int Ground(const wxBitmap& b) { return b.ConvertToImage().GetRed(10, 2); }
};

TEST_F(GanttButtonsTest, FilterButtonsSitInTheBandAndShowTheirSetting) {
    chart->PositionToolButtons();
    const int bottom = chart->GetClientSize().y;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        wxBitmapButton* b = chart->FilterButtons[i];
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->IsShown());
        EXPECT_EQ(b->GetRect(), wxRect(chart->FilterButtonX + 22 * i, bottom - 20, 21, 20));
        // Every filter is on by default: the pressed face is the button's own.
        EXPECT_EQ(Ground(b->GetBitmapLabel()), Ground(GanttFilterBitmap(i, true)));
    }
    ASSERT_NE(chart->PaletteButton, nullptr);
    EXPECT_TRUE(chart->PaletteButton->IsShown());
    EXPECT_EQ(chart->PaletteButton->GetPosition(), wxPoint(0, 0));
    EXPECT_NE(Ground(GanttFilterBitmap(0, true)), Ground(GanttFilterBitmap(0, false)));

    // Finished off: its setting flips and the raised face comes back; the
    // other two stay.
    chart->ToggleFilter(CGANTT::IdFinishedButton);
    EXPECT_EQ(chart->Data.Finished, 0);
    EXPECT_EQ(chart->Data.Started, 1);
    EXPECT_EQ(Ground(chart->FilterButtons[2]->GetBitmapLabel()), Ground(GanttFilterBitmap(2, false)));
    EXPECT_EQ(Ground(chart->FilterButtons[1]->GetBitmapLabel()), Ground(GanttFilterBitmap(1, true)));
    chart->ToggleFilter(CGANTT::IdFinishedButton);
    EXPECT_EQ(chart->Data.Finished, 1);

    // The user level hides the filters, and then the palette too.
    SetUserLevelQuery([](const std::wstring& key) { return key != L"ShowGANTTFilterButtons"; });
    chart->PositionToolButtons();
    for (wxBitmapButton* b : chart->FilterButtons) EXPECT_FALSE(b->IsShown());
    EXPECT_TRUE(chart->PaletteButton->IsShown());
    SetUserLevelQuery([](const std::wstring&) { return false; });
    chart->PositionToolButtons();
    EXPECT_FALSE(chart->PaletteButton->IsShown());
    // Without the element-info band no button shows.
    SetUserLevelQuery(nullptr);
    SetElementInfoShown(false);
    chart->PositionToolButtons();
    EXPECT_FALSE(chart->PaletteButton->IsShown());
    for (wxBitmapButton* b : chart->FilterButtons) EXPECT_FALSE(b->IsShown());
}

TEST_F(GanttButtonsTest, HelpOpensTheTopicOfTheDataType) {
    int opened = -1;
    SetHelpTopicHandler([&](int topic) { opened = topic; });
    struct Case {
        int dataType, topic;
    } cases[] = {{DataType::Task, 10200},     {DataType::Assignment, 18800}, {DataType::TaskPool, 10900},
                 {DataType::Resource, 19500}, {DataType::Place, 14100},      {DataType::Project, 15000},
                 {DataType::Link, -1},        {DataType::Effort, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dataType);
        part.DataType = k.dataType;
        opened = -1;
        wxHelpEvent help(wxEVT_HELP, chart->GetId());
        help.SetEventObject(chart);
        // A type without a topic leaves the key to the frame (its help list).
        EXPECT_EQ(chart->GetEventHandler()->ProcessEvent(help), k.topic > 0);
        EXPECT_EQ(opened, k.topic);
    }
}

TEST_F(GanttButtonsTest, TheCurrentRowIsMarkedWhileOneCellIsSelected) {
    CTask* a = AddTask(view.Start, view.Start + 86400);
    CTask* b = AddTask(view.Start, view.Start + 86400);
    ShowRows({a, b, a});
    const int top = RowTop(1), bottom = RowTop(2);
    table.SingleCellRow = 1;
    wxImage marked = Paint("gantt-current-row");
    for (int x : {30, 400, 880}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(NearColour(marked, x, top + 1, 0xFF000000u, 2));
        EXPECT_TRUE(NearColour(marked, x, bottom - 1, 0xFF000000u, 2));
        EXPECT_FALSE(NearColour(marked, x, top + 10, 0xFF000000u, 30));
    }
    // A range of rows or a whole line: no marker.
    table.SingleCellRow = -1;
    wxImage plain = Paint();
    EXPECT_FALSE(NearColour(plain, 400, top + 1, 0xFF000000u, 30));
    EXPECT_FALSE(NearColour(plain, 400, bottom - 1, 0xFF000000u, 30));
}

}  // namespace

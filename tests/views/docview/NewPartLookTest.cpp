// A part added to a view gives its chart the look of the base document's
// chart of the part's data type; without a base document it keeps a new
// chart's.
#include <gtest/gtest.h>

#include "views/viewpart/SampleView.h"
#include "views/gantt/Gantt.h"
#include "views/viewpart/ViewPartCore.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct NewPartLook : SampleViewTest {
    void TearDown() override {
        doc.BaseDocument = nullptr;
        // The base view is the frame's window: the base's list only borrows it.
        for (auto& v : base.Views) v.release();
        base.Views.clear();
        SampleViewTest::TearDown();
    }
    // The base document's view with one part of `type` whose chart draws
    // a row line every third row and only the links in conflict.
    void MakeBaseChart(int type) {
        auto* baseView = new CVexoView;
        ASSERT_TRUE(baseView->Create(frame, &base, wxID_ANY, wxPoint(0, 0), wxSize(400, 300)));
        baseView->Hide();
        CVexoViewPart* part = baseView->GetViewPart(0);
        part->DataType = type;
        CGANTT* chart = part->GetGantt();
        ASSERT_NE(chart, nullptr);
        chart->Data.RowLineInterval = 3;
        chart->Data.LinkShowBits = 4;
        base.Views.emplace_back(baseView);
    }
    CVexoDoc base;
};

TEST_F(NewPartLook, TheNewPartsChartTakesTheBaseDocumentsChartOfItsType) {
    const CGANTTData fresh;
    ASSERT_NE(fresh.RowLineInterval, 3);
    // Without a base document: a new chart's look.
    MakeBaseChart(CViewPartCore::GetDetailDataType(view->GetViewPart(0)->DataType));
    view->AddViewPart();
    ASSERT_EQ(view->ViewPartCount, 2);
    EXPECT_EQ(view->GetViewPart(1)->GetGantt()->Data.RowLineInterval, fresh.RowLineInterval);
    // With one: its chart of the new part's type.
    MakeBaseChart(CViewPartCore::GetDetailDataType(view->GetViewPart(1)->DataType));
    doc.BaseDocument = &base;
    view->AddViewPart();
    ASSERT_EQ(view->ViewPartCount, 3);
    EXPECT_EQ(view->GetViewPart(2)->GetGantt()->Data.RowLineInterval, 3);
    EXPECT_EQ(view->GetViewPart(2)->GetGantt()->Data.LinkShowBits, 4);
}

}  // namespace
}  // namespace lumora::test

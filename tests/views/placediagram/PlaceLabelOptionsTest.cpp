// The label texts of the place diagram open the bar text dialog in its
// place-diagram mode; the two option bits it edits stay with the diagram's
// settings and are stored with them.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/ArchiveFixture.h"
#include "views/BarStyleDialogs.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TEST_F(PlaceDragTest, TheLabelTextsOptionBitsStayWithTheDiagramAndCancelKeepsThem) {
    struct Case {
        uint32_t answer;
        bool ok;
        uint32_t shownNext;
    };
    uint32_t shown = 99;
    const Case cases[] = {{3, true, 3}, {1, true, 1}, {2, false, 1}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " " << c.ok);
        chart->LabelTextAnswer = [&](BarTextChoice& choice) {
            EXPECT_TRUE(choice.PlaceMode);
            shown = choice.Options;
            choice.Options = c.answer;
            return c.ok;
        };
        ASSERT_TRUE(chart->RunChartCommand(33180));
        // The next opening shows what was kept.
        chart->LabelTextAnswer = [&](BarTextChoice& choice) {
            shown = choice.Options;
            return false;
        };
        ASSERT_TRUE(chart->RunChartCommand(33180));
        EXPECT_EQ(shown, c.shownNext);
    }
    // The settings record stores the bits: a diagram that reads them back
    // shows them.
    chart->LabelTextAnswer = [](BarTextChoice& choice) {
        choice.Options = 2;
        return true;
    };
    ASSERT_TRUE(chart->RunChartCommand(33180));
    const Image image = SaveImage(406, [&](CVexoArchive& ar) { chart->Data.Serialize(ar); });
    chart->LabelTextAnswer = [](BarTextChoice& choice) {
        choice.Options = 0;
        return true;
    };
    ASSERT_TRUE(chart->RunChartCommand(33180));
    LoadImage(image, [&](CVexoArchive& ar) { chart->Data.Serialize(ar); });
    chart->LabelTextAnswer = [&](BarTextChoice& choice) {
        shown = choice.Options;
        return false;
    };
    ASSERT_TRUE(chart->RunChartCommand(33180));
    EXPECT_EQ(shown, 2u);
    chart->LabelTextAnswer = nullptr;
}

}  // namespace

// Every display switch of the place diagram, one row each, on the sample in
// the look a new document's place view opens with (some tasks with target
// dates, one started): the switch changes the picture, records a step of
// the view exactly where it is one, and its setting comes back from the
// stored view.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/ArchiveFixture.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PlaceTogglesTest : public PlaceDragTest {
protected:
    void SetUp() override {
        PlaceDragTest::SetUp();
        chart->TakePlannerLook();
        // Targets two days after the plan, and the first task half done.
        for (CTask* t : tasks) {
            t->EditTgt([&](BASECALC& b) {
                b.Assign(t->Plan);
                b.Start += 2 * 86400;
                b.Finish += 2 * 86400;
            });
        }
        CTask* first = tasks.front();
        first->EditAct().Start = first->Plan.Start;
        first->ActMoment = first->Plan.Start + (first->Plan.Finish - first->Plan.Start) / 2;
        first->ActDurPct = 50;
        first->SetMustStart(first->Plan.Start, false);
        // Links in a colour of their own, the building's rows separated,
        // and the first building's rows selected.
        for (CBaseData* d : sample->Links) static_cast<CLink*>(d)->ExtraForWrite().Line.Color = 0xFF00A000u;
        chart->Data.RowLineInterval = 1;
        table.Selected.assign(table.Objects.size(), false);
        for (size_t r = 0; r < table.Selected.size() && r < 4; ++r) table.Selected[r] = true;
        Paint();
    }
    static bool Same(const wxImage& a, const wxImage& b) {
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    }
};

TEST_F(PlaceTogglesTest, EverySwitchChangesThePictureIsAStepWhereItIsOneAndIsStored) {
    struct Case {
        int id;
        const char* what;
        bool step;
        bool stored = true;
    };
    const Case cases[] = {
        {33178, "planned lines", false},
        {32972, "actual lines", true},
        {32973, "target lines", true},
        {33192, "actual lines with their height", true},
        {33203, "target lines with their height", true},
        {33237, "links with float", true},
        {33239, "driving links", true},
        {33241, "links coloured by state", false},
        {33283, "own colours", true},
        {33284, "outline level colours", true},
        {33285, "target deviation colours", true},
        {33286, "critical colours", true},
        {33958, "project colours", true},
        {33681, "own colours without a step", false},
        {33620, "no constraint marks", false},
        {34924, "places on the left", false},
        {34925, "places on the right", false},
        {34404, "hierarchy lines", false},
        {34861, "week tasks", false},
        {33457, "tasks not started", false},
        {33458, "started tasks", false},
        {33160, "selected rows only", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage before = Paint();
        const size_t steps = doc.UndoStack.size();
        ASSERT_TRUE(chart->RunChartCommand(c.id)) << c.id;
        const wxImage after = Paint();
        EXPECT_FALSE(Same(before, after)) << c.id << " changes what is drawn";
        EXPECT_EQ(doc.UndoStack.size(), steps + (c.step ? 1 : 0)) << c.id;
        if (c.stored) {
            const Image stored =
                SaveImage(CVexoVersion::CurrentRevision, [&](CVexoArchive& ar) { chart->SerializeSettings(ar); });
            CPlaceDiag reopened;
            reopened.ViewPart = &part;
            LoadImage(stored, [&](CVexoArchive& ar) { reopened.SerializeSettings(ar); });
            const Image again =
                SaveImage(CVexoVersion::CurrentRevision, [&](CVexoArchive& ar) { reopened.SerializeSettings(ar); });
            EXPECT_TRUE(stored.main == again.main && stored.streams == again.streams) << c.id << " comes back from the stored view";
        }
        // Back as it was, so that the next row starts from the same look: a
        // switch by itself again, a choice by the one it replaced.
        int back = c.id;
        if (c.id == 33241) back = 33240;
        else if (c.id == 33620) back = 33621;
        else if ((c.id >= 33283 && c.id <= 33286) || c.id == 33958 || c.id == 33681) back = 33965;
        ASSERT_TRUE(chart->RunChartCommand(back));
        EXPECT_TRUE(Same(Paint(), before)) << c.id << " back as before";
    }
}

// The ribbon's Actuals and Targets switch the diagram's lines as they do
// the Gantt chart's bands: one step each, and a layer without a height
// gets one.
TEST_F(PlaceTogglesTest, TheRibbonsActualsAndTargetsSwitchTheLines) {
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        const int layer = option + 1;
        chart->LayerSwitch(layer) = 1;
        SetBarSize(chart->Data.BarPos[static_cast<size_t>(layer)], 0);
        const wxImage hidden = Paint();
        EXPECT_FALSE(chart->IsPercentOptionOn(option));
        const size_t steps = doc.UndoStack.size();
        ASSERT_TRUE(chart->TogglePercentOption(option));
        EXPECT_TRUE(chart->IsPercentOptionOn(option));
        EXPECT_GT(BarSize(chart->Data.BarPos[static_cast<size_t>(layer)]), 0);
        EXPECT_EQ(doc.UndoStack.size(), steps + 1);
        EXPECT_FALSE(Same(Paint(), hidden)) << "the lines show";
        ASSERT_TRUE(chart->TogglePercentOption(option));
        EXPECT_FALSE(chart->IsPercentOptionOn(option));
        EXPECT_TRUE(Same(Paint(), hidden));
    }
    EXPECT_FALSE(chart->TogglePercentOption(2)) << "the remaining-work option is the Gantt chart's";
}

}  // namespace

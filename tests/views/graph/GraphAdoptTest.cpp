// A graph takes the definition of the first part of its data type in the
// models' views, else in the base document's: on a data-type switch and
// from the palette's model popup (one undo step).
#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "views/docview/VexoView.h"
#include "views/graph/GraphFixture.h"
#include "views/viewpart/VexoViewPart.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A stored view of three parts: 0 and 1 show resources, 2 tasks with a
// graph of the given series (number and kind) by months; the hidden parts
// 3 and 4 show tasks too but are no part of the view.
std::unique_ptr<CVexoView> ViewWithTaskGraph(const std::vector<std::pair<int, int>>& series, Argb fill) {
    auto view = std::make_unique<CVexoView>();
    view->ViewPartCount = 3;
    view->GetViewPart(0)->DataType = 4;
    view->GetViewPart(1)->DataType = 4;
    CVexoViewPart* tasks = view->GetViewPart(2);
    tasks->DataType = 1;
    CGraph source;
    for (const auto& [field, kind] : series) source.AddField(field, kind, 0, true, nullptr, false);
    source.GraphData.PeriodUnit = 4;
    source.GraphData.GraphFill.SetColor(fill);
    // Only the series' record and the fill come over, not the fixed scale.
    source.GraphData.FixedScale = 1;
    source.GraphData.ScaleMax = 77;
    tasks->KeepGraphSettings(source);
    return view;
}

std::vector<std::pair<int, int>> Series(const CGraph& g) {
    std::vector<std::pair<int, int>> out;
    for (const auto& f : g.GraphData.Fields) out.emplace_back(f->FieldNo, f->Kind);
    return out;
}

class GraphAdoptTest : public GraphTest {
protected:
    void TearDown() override {
        SetModelDocumentsQuery(nullptr);
        GraphTest::TearDown();
    }
};

TEST_F(GraphAdoptTest, TheModelsGraphOfTheTypeComesFirstThenTheBaseDocuments) {
    CVexoDoc base, model;
    model.Title = L"Model";
    base.Views.push_back(ViewWithTaskGraph({{57, 0}, {96, 1}}, 0xFF102030u));
    model.Views.push_back(ViewWithTaskGraph({{71, 2}}, 0xFF405060u));
    const std::vector<std::pair<int, int>> own = {{88, 0}};
    struct Case {
        const char* name;
        bool base, model;
        int typeOfPart;
        std::vector<std::pair<int, int>> series;
        Argb fill;
    } cases[] = {
        {"neither: its own", false, false, 1, own, 0},
        {"the base document's", true, false, 1, {{57, 0}, {96, 1}}, 0xFF102030u},
        {"a model before the base", true, true, 1, {{71, 2}}, 0xFF405060u},
        {"no part of the type: its own", true, true, 7, own, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph->RemoveAllFields();
        Add(88);
        const Argb before = graph->GraphData.GraphFill.Color2;
        graph->GraphData.PeriodUnit = 7;
        graph->GraphData.FixedScale = 0;
        part.DataType = c.typeOfPart;
        doc.BaseDocument = c.base ? &base : nullptr;
        SetModelDocumentsQuery([&] { return c.model ? std::vector<CVexoDoc*>{&model} : std::vector<CVexoDoc*>{}; });
        EXPECT_FALSE(graph->AdoptSettingsFromOpenView());
        EXPECT_EQ(Series(*graph), c.series);
        const bool adopted = c.series != own;
        EXPECT_EQ(graph->GraphData.PeriodUnit, adopted ? 4 : 7);
        EXPECT_EQ(graph->GraphData.GraphFill.Color2, adopted ? c.fill : before);
        EXPECT_EQ(graph->GraphData.FixedScale, 0);
        // The adopted series have their own buttons; none is the source's.
        EXPECT_EQ(graph->CurrentField, -1);
        Paint();
    }
    part.DataType = 1;
}

TEST_F(GraphAdoptTest, ThePalettesModelPopupTakesAModelsGraphAsOneStep) {
    CVexoDoc model;
    model.Title = L"Model";
    model.Views.push_back(ViewWithTaskGraph({{71, 2}}, 0xFF405060u));
    model.Views.push_back(ViewWithTaskGraph({{57, 0}, {96, 1}}, 0xFF102030u));
    // Without models the palette has no model popup.
    CMenuNode palette = graph->BuildPaletteMenu();
    for (const CMenuNode& n : palette.Items) EXPECT_NE(n.Text, LoadResString(39987));
    SetModelDocumentsQuery([&] { return std::vector<CVexoDoc*>{&model}; });
    palette = graph->BuildPaletteMenu();
    ASSERT_FALSE(palette.Items.empty());
    const CMenuNode& models = palette.Items.front();
    EXPECT_EQ(models.Text, LoadResString(39987));
    ASSERT_EQ(models.Items.size(), 2u);
    EXPECT_EQ(models.Items[0].Id, 17000);
    EXPECT_EQ(models.Items[1].Id, 17001);
    EXPECT_EQ(models.Items[1].Text.rfind(L"Model\\", 0), 0u) << "the model's title, then the data type";

    Add(88);
    const size_t steps = doc.UndoStack.size();
    EXPECT_TRUE(graph->OnGraphCommand(17001));
    EXPECT_EQ(Series(*graph), (std::vector<std::pair<int, int>>{{57, 0}, {96, 1}}));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // The chart's general menu offers the same list.
    const CMenuNode general = graph->BuildGeneralMenu();
    const CMenuNode* listed = nullptr;
    for (const CMenuNode& n : general.Items)
        if (n.Text == LoadResString(39987)) listed = &n;
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->Items.size(), 2u);
    EXPECT_EQ(listed->Items[0].Id, 17000);
    // A model view that is not there changes nothing and records nothing.
    EXPECT_TRUE(graph->OnGraphCommand(17002));
    EXPECT_EQ(Series(*graph), (std::vector<std::pair<int, int>>{{57, 0}, {96, 1}}));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
}

}  // namespace

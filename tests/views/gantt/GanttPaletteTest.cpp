// The palette menu and the run-time entries of the chart's menus: the
// looks of the base document's charts of the same data type (one view
// step each, nothing without a base document), a task of a pool chart
// moved to a place, and the notes listed in the chart menu.
#include <gtest/gtest.h>

#include "GanttDragFixture.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Resources.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

using namespace lumora;
using namespace lumora::test;

namespace {

const CMenuNode* PopupNamed(const CMenuNode& menu, const std::wstring& text) {
    for (const CMenuNode& i : menu.Items)
        if (i.Submenu && i.Text == text) return &i;
    return nullptr;
}

// A base document with two views: task, resource and task parts in the
// first, a task part in the second.
struct BaseDocument {
    CVexoDoc doc;
    BaseDocument() {
        auto first = std::make_unique<CVexoView>();
        first->ViewName = L"Plan";
        first->ViewPartCount = 3;
        first->GetViewPart(0)->DataType = DataType::Task;
        first->GetViewPart(1)->DataType = DataType::Resource;
        first->GetViewPart(2)->DataType = DataType::Task;
        auto second = std::make_unique<CVexoView>();
        second->ViewName = L"Site";
        second->ViewPartCount = 1;
        second->GetViewPart(0)->DataType = DataType::Task;
        doc.Views.push_back(std::move(first));
        doc.Views.push_back(std::move(second));
    }
};

TEST_F(GanttDragTest, ThePaletteMenuListsTheBaseChartsAndTheirLookIsOneViewStep) {
    const std::wstring base = LoadResString(618);
    // Without a base document: the date formats and the layout, no looks,
    // and a look's id does nothing.
    CMenuNode menu = chart->BuildPaletteMenu();
    EXPECT_NE(menu.Find(33503), nullptr) << "the date formats";
    EXPECT_NE(PopupNamed(menu, LoadResString(39)), nullptr) << "the chart's layout";
    EXPECT_EQ(PopupNamed(menu, base), nullptr);
    EXPECT_FALSE(chart->ApplyBaseDocumentSettings(0));
    const size_t steps = doc.UndoStack.size();
    chart->RunChartCommand(17000);
    EXPECT_EQ(doc.UndoStack.size(), steps);

    BaseDocument b;
    doc.BaseDocument = &b.doc;
    std::vector<CGANTT::BaseChart> charts = chart->BaseDocumentCharts();
    ASSERT_EQ(charts.size(), 3u) << "the task parts, in the order of the views";
    EXPECT_EQ(charts[0].Part, b.doc.Views[0] ? static_cast<CVexoView*>(b.doc.Views[0].get())->GetViewPart(0) : nullptr);
    EXPECT_EQ(charts[2].Label.rfind(L"Site\\", 0), 0u) << "view name, backslash, the part's caption";
    menu = chart->BuildPaletteMenu();
    const CMenuNode* looks = PopupNamed(menu, base);
    ASSERT_NE(looks, nullptr);
    ASSERT_EQ(looks->Count(), 3);
    EXPECT_EQ(looks->Items[0].Id, 17000);
    EXPECT_EQ(looks->Items[2].Id, 17002);

    // The chart's own look, then a base chart's (the new chart's look: its
    // part keeps no settings of its own) in one step that undo takes back.
    chart->Data.ShowLinks = 1;
    chart->Data.RowLineInterval = 3;
    chart->BackgroundFill.SetColor(kRed);
    CGANTT fresh;
    ASSERT_NE(fresh.Data.RowLineInterval, 3);
    chart->RunChartCommand(17001);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
    EXPECT_EQ(doc.UndoCaptions().back(), LoadResString(720));
    EXPECT_EQ(chart->Data.RowLineInterval, fresh.Data.RowLineInterval);
    EXPECT_EQ(chart->Data.ShowLinks, fresh.Data.ShowLinks);
    EXPECT_NE(chart->BackgroundFill.Color2, kRed);
    // Past the list: nothing.
    chart->RunChartCommand(17003);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    // A resource chart finds the one resource part.
    part.DataType = DataType::Resource;
    EXPECT_EQ(chart->BaseDocumentCharts().size(), 1u);
    // An assignment chart's palette starts with the overloads.
    part.DataType = DataType::Assignment;
    menu = chart->BuildPaletteMenu();
    ASSERT_FALSE(menu.Items.empty());
    EXPECT_EQ(menu.Items[0].Id, 34853);
    doc.BaseDocument = nullptr;
}

TEST_F(GanttDragTest, ATaskOfAPoolChartMovesToAPlaceFromItsMenuInOneStep) {
    CPlaceArray& places = doc.GetPlaceArray();
    ASSERT_GE(places.GetSize(), 3);
    CTask* task = tasks[0];
    CPlace* target = static_cast<CPlace*>(places.GetAt(2));
    ASSERT_NE(task->GetPlace(), target);
    chart->CurrentObject = task;
    // In a task chart the entries are not offered and do nothing.
    CMenuNode menu = chart->BuildElementMenu(*task);
    EXPECT_EQ(menu.Find(16500), nullptr);
    EXPECT_FALSE(chart->MoveTaskToPlace(2));
    part.DataType = DataType::TaskPool;
    menu = chart->BuildElementMenu(*task);
    CMenuNode* own = menu.Find(16500 + places.IndexOf(task->GetPlace()));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->Checked) << "the task's place is ticked";
    const size_t steps = doc.UndoStack.size();
    chart->RunChartCommand(16502);
    EXPECT_EQ(task->GetPlace(), target);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(doc.UndoCaptions().back().rfind(LoadResString(71), 0), 0u);
    // An index past the places does nothing.
    chart->RunChartCommand(16500 + places.GetSize());
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_NE(task->GetPlace(), target);
}

TEST_F(GanttDragTest, TheChartMenuListsTheNotesOfTheChartsElementsCutTo80Characters) {
    chart->CurrentObject = tasks[1];
    CNote* shown = chart->AddNoteTo(*tasks[1], 0, 20);
    CNote* hidden = chart->AddNoteTo(*tasks[2], 0, 20);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    shown->Text = std::wstring(100, L'x');
    hidden->Hidden = true;
    CMenuNode menu = CMenuNode::Popup(L"chart");
    chart->AdjustContextMenu(menu);
    const CMenuNode* notes = PopupNamed(menu, LoadResString(34630));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->Count(), 1) << "the hidden note is left out";
    EXPECT_EQ(notes->Items[0].Id, 25000 + sample->Notes.IndexOf(shown));
    EXPECT_EQ(notes->Items[0].Text, std::wstring(80, L'x'));
    // In a chart of another data type the task notes are not listed.
    part.DataType = DataType::Resource;
    menu = CMenuNode::Popup(L"chart");
    chart->AdjustContextMenu(menu);
    EXPECT_EQ(PopupNamed(menu, LoadResString(34630)), nullptr);
    // A note past the list, or a hidden one, shows nothing.
    EXPECT_FALSE(chart->ShowNoteProperties(sample->Notes.GetSize()));
    EXPECT_FALSE(chart->ShowNoteProperties(sample->Notes.IndexOf(hidden)));
}

}  // namespace

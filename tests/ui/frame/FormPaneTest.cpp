// The form pane: a floating rectangle is kept on the screen, and the pane
// shown for places lists the places' outline with each floor's tasks under
// it and a table of the places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "model/schedule/places/Place.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/panes/FormPanel.h"
#include "views/grid/VexoGrid.h"

namespace lumora::test {
namespace {

using FormPaneTest = FrameWithSample;

TEST(FormPaneRect, AFloatingRectangleIsMovedOntoTheScreen) {
    struct Case {
        const char* what;
        wxRect in, out;
    };
    const wxSize screen(1600, 1000);
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"off the left and top", {-50, -20, 400, 300}, {0, 0, 400, 300}},
        {"past the right and bottom", {1500, 900, 400, 300}, {1200, 700, 400, 300}},
        {"wholly past the right", {2000, 100, 400, 300}, {1200, 100, 400, 300}},
        {"drawn backwards", {500, 400, -400, -300}, {100, 100, 400, 300}},
        {"wider than the screen", {-10, 0, 1800, 300}, {0, 0, 1800, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(CFormPanel::KeepOnScreen(c.in, screen), c.out) << c.what;
}

std::vector<std::wstring> Children(wxTreeCtrl* tree, wxTreeItemId item) {
    std::vector<std::wstring> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextSibling(c))
        out.push_back(tree->GetItemText(c).ToStdWstring());
    return out;
}

wxTreeItemId ChildNamed(wxTreeCtrl* tree, wxTreeItemId item, const std::wstring& part) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextSibling(c))
        if (tree->GetItemText(c).ToStdWstring().find(part) != std::wstring::npos) return c;
    return {};
}

TEST_F(FormPaneTest, ThePlacesPaneListsTheOutlineWithEachFloorsTasksAndTheirTable) {
    frame->OnCommand(34091, 0);
    auto* pane = dynamic_cast<CFormPanel*>(frame->GetFormPanel());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->DataType, 7);
    ASSERT_TRUE(frame->IsPaneShown(CMainFrame::Pane::Form));
    pane->RunCommand(CFormPanel::kToggleTree);
    ASSERT_TRUE(pane->TreeVisible);
    wxTreeCtrl* tree = pane->Tree();
    ASSERT_TRUE(tree->GetRootItem().IsOk()) << "the tree is filled";
    EXPECT_EQ(pane->ShownCollection(), static_cast<CBaseArray*>(&doc->GetPlaceArray()));
    const std::vector<std::wstring> buildings = Children(tree, tree->GetRootItem());
    ASSERT_EQ(buildings.size(), 2u);
    const wxTreeItemId a = ChildNamed(tree, tree->GetRootItem(), L"Building A");
    ASSERT_TRUE(a.IsOk());
    EXPECT_EQ(Children(tree, a).size(), 3u) << "its floors";
    const wxTreeItemId floor = ChildNamed(tree, a, L"Floor 1");
    ASSERT_TRUE(floor.IsOk());
    const std::vector<std::wstring> tasks = Children(tree, floor);
    ASSERT_EQ(tasks.size(), 3u) << "the floor's formwork, reinforcement and concrete";
    for (const std::wstring& t : tasks) EXPECT_NE(t.find(L"A1"), std::wstring::npos) << t;
    // The table holds the places; an item chosen is its current row.
    CVexoGrid* table = pane->Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount() >= 8, true);
    tree->SelectItem(ChildNamed(tree, tree->GetRootItem(), L"Building B"));
    auto* current = dynamic_cast<CPlace*>(table->GetCurrentObject());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Name, L"Building B");
    // With the tree hidden the table starts at x 2 and a choice moves nothing.
    pane->RunCommand(CFormPanel::kToggleTree);
    EXPECT_EQ(pane->Part()->GetPosition().x, 2);
}

}  // namespace
}  // namespace lumora::test

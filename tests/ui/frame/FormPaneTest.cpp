// The form pane: a floating rectangle is kept on the screen, and the pane
// shown for places lists the places' outline with each floor's tasks under
// it and a table of the places; its form shows the pane's own copy of the
// document's forms with the table's current place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "model/schedule/places/Place.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/panes/FormPanel.h"
#include "views/form/Form.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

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

// A field control of the places' forms on page 0.
std::unique_ptr<CVexoFormControl> PlaceControl(int field, float y) {
    auto c = std::make_unique<CVexoFormControl>(0, field);
    c->ControlKind = CVexoFormControl::FieldControl;
    c->DataType = 7;
    c->X = 10, c->Y = y, c->Width = 200, c->Height = 22;
    return c;
}

TEST_F(FormPaneTest, ItsFormShowsACopyOfTheDocumentsFormsAndWritesTheCurrentPlaceInOneStep) {
    doc->FormControls.push_back(PlaceControl(CPlace::NameField, 20));
    doc->FormTabNames[7] = {L"Place"};
    frame->OnCommand(34091, 0);
    auto* pane = dynamic_cast<CFormPanel*>(frame->GetFormPanel());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->Table(), nullptr);
    EXPECT_EQ(pane->Form(), nullptr) << "the form shows on its button";
    pane->RunCommand(CFormPanel::kToggleForm);
    CVexoForm* form = pane->Form();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsShown());
    EXPECT_EQ(pane->Part()->GetViewKind(), 2);
    // Its set is the pane's, a copy of the document's.
    EXPECT_EQ(form->GetControls(), &pane->OwnControls());
    ASSERT_EQ(pane->OwnControls().size(), 1u);
    EXPECT_NE(pane->OwnControls()[0].get(), doc->FormControls[0].get());
    EXPECT_EQ(*pane->OwnControls()[0], *doc->FormControls[0]);
    ASSERT_NE(form->GetPages(), nullptr);
    EXPECT_EQ(*form->GetPages(), std::vector<std::wstring>{L"Place"});
    // Beside the table, in the pane.
    const wxRect table = pane->Table()->GetScreenRect(), shown = form->GetScreenRect();
    EXPECT_GE(shown.x, table.GetRight() - 2);
    EXPECT_TRUE(pane->GetScreenRect().Contains(shown.GetTopLeft()));

    // The table's current place shows; a name typed is one step of it.
    CVexoGrid* places = pane->Table();
    int row = -1;
    for (int r = 0; r < places->GetRowCount() && row < 0; ++r)
        if (auto* p = dynamic_cast<CPlace*>(places->GetRowObject(r)); p && p->Name == L"Building B") row = r;
    ASSERT_GE(row, 0);
    places->SetCurrentRow(row);
    form->FillControls(nullptr, false);
    EXPECT_EQ(pane->OwnControls()[0]->ValueText, L"Building B");
    auto* place = dynamic_cast<CPlace*>(places->GetRowObject(row));
    const size_t steps = doc->UndoCaptions().size();
    ASSERT_TRUE(form->WriteText(CPlace::NameField, L"Building Z"));
    EXPECT_EQ(place->Name, L"Building Z");
    EXPECT_EQ(doc->UndoCaptions().size(), steps + 1);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(place->Name, L"Building B");
    // The form follows the undo once the gesture is over, the pane's own
    // table being the frame's target or not.
    wxYield();
    EXPECT_EQ(pane->OwnControls()[0]->ValueText, L"Building B");

    // Nothing of the pane's set is designed: no page, no design mode, no
    // step, and the document's forms stay.
    struct Case {
        const char* what;
        int command;
    } refused[] = {{"design mode", CVexoForm::IdDesignMode}, {"insert page", CVexoForm::IdInsertPage},
                   {"insert text", CVexoForm::IdInsertText}, {"delete page", CVexoForm::IdDeletePage}};
    const size_t before = doc->UndoCaptions().size();
    for (const Case& c : refused) {
        bool enabled = true, checked = false;
        EXPECT_TRUE(form->OnUpdateFormCommand(c.command, enabled, checked)) << c.what;
        EXPECT_FALSE(enabled) << c.what;
        form->OnFormCommand(c.command);
        EXPECT_FALSE(form->DesignMode) << c.what;
        EXPECT_EQ(form->GetPages()->size(), 1u) << c.what;
        EXPECT_EQ(pane->OwnControls().size(), 1u) << c.what;
    }
    EXPECT_EQ(doc->UndoCaptions().size(), before);
    EXPECT_EQ(doc->FormControls.size(), 1u);

    // A change of the document's forms reaches the copy when the pane
    // follows the table next; the same forms are not copied again.
    doc->FormControls.push_back(PlaceControl(CPlace::NameField, 60));
    doc->FormControls.back()->Caption = L"Again";
    pane->ShowElement(grid, 0, doc, true);
    ASSERT_EQ(pane->OwnControls().size(), 2u);
    EXPECT_EQ(pane->OwnControls()[1]->Caption, L"Again");
    const CVexoFormControl* kept = pane->OwnControls()[0].get();
    EXPECT_FALSE(pane->FollowDocumentForms(doc));
    EXPECT_EQ(pane->OwnControls()[0].get(), kept);

    // Off again: the part shows its table alone.
    pane->RunCommand(CFormPanel::kToggleForm);
    EXPECT_EQ(pane->Form(), nullptr);
    EXPECT_NE(pane->Part()->GetViewKind(), 2);
}

}  // namespace
}  // namespace lumora::test

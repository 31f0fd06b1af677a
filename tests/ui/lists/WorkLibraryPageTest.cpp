// The work-content library page and palette on a real frame: checked items
// become a task with its sub-tasks and the crew's assignments in one undo
// step; the palette links one item to the selected tasks, keeping their
// names, and warns once about another unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>

#include "model/core/Time.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "ui/dialogs/InsertRATUTaskDlg.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/VexoRATUList.h"
#include "views/CommandIds.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/records/EditCommit.h"

namespace lumora::test {
namespace {

std::string Line(int level, const std::string& code, const std::string& crew, const std::string& unit) {
    return std::to_string(level) + "\tKL\t\t\t\t\t\t" + code + "\tWork " + code + "\t0,5\t\t" + crew + "\t" + unit +
           "\tKL-" + code + "\thttps://example.org/" + code;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

struct WorkLibraryPage : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        // The scheduled state a step's undo comes back to.
        doc->RefreshAfterChange(0, nullptr, 0);
        doc->ClearUndoStack();
        page = frame->WorkLibraryPage();
        ASSERT_NE(page, nullptr);
        Fill(*page);
    }
    static void Fill(CVexoRATUList& tree) {
        const std::string text = Line(1, "40", "", "") + "\r" + Line(2, "40 1", "2+1", "m2") + "\r" +
                                 Line(2, "40 2", "1+0", "m2") + "\r" + Line(2, "40 3", "0+2", "m3") + "\r" +
                                 Line(1, "50", "1+1", "pcs");
        ASSERT_TRUE(tree.Library().ReadText(Wide(text)));
        tree.FillTree();
    }
    wxTreeListItem Item(const std::wstring& code) {
        for (CBaseData* d : page->Library())
            if (auto* item = static_cast<CRATU*>(d); item->RATUCode == code) return page->FindItem(item);
        return {};
    }
    CVexoRATUList* page = nullptr;
};

TEST_F(WorkLibraryPage, AParentAndTwoChildrenBecomeOneTaskWithTwoSubTasksInOneStep) {
    CProject& p = *doc->GetProject(0);
    const int before = p.Tasks.GetSize();
    grid->SetCurrentRow(0);
    const int row = grid->CurrentRow;
    // The project's image: the table's current row and scroll are the
    // window's, kept in the views and not taken back by an undo.
    auto projectImage = [&] {
        std::vector<uint8_t> out;
        TIME::SetFixedNow(TIME::MakeTime(2024, 1, 15, 12, 0));
        doc->SaveToMemory(out, doc->GetProject(0));
        TIME::SetFixedNow(0);
        return out;
    };
    const std::vector<uint8_t> image = projectImage();
    for (const wchar_t* code : {L"40", L"40 1", L"40 2"}) page->CheckItem(Item(code), wxCHK_CHECKED);
    page->Activate(Item(L"40"));

    ASSERT_EQ(p.Tasks.GetSize(), before + 3) << "the children are not inserted again on their own";
    CTask* parent = nullptr;
    for (CBaseData* d : p.Tasks)
        if (auto* t = static_cast<CTask*>(d); t->Code == L"40") parent = t;
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Parent, nullptr);
    std::vector<std::wstring> children;
    parent->ForEachChild([&](CTask* c) { children.push_back(c->Code); });
    EXPECT_EQ(children, (std::vector<std::wstring>{L"40 1", L"40 2"}));
    CTask* first = parent->GetFirstChildTask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->CountAssignments(), 2) << "2 RAM and 1 RM";
    EXPECT_EQ(grid->CurrentRow, row + 3) << "past the three new rows";
    EXPECT_FALSE(doc->LockedHours) << "the option is given back";
    ASSERT_EQ(doc->UndoCaptions().size(), 1u);

    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), before);
    view->GetActiveViewPart()->RefreshGrid();
    EXPECT_EQ(projectImage(), image) << "one Ctrl+Z gives the document back";
}

TEST_F(WorkLibraryPage, NothingCheckedOnlyOpensTheItem) {
    CProject& p = *doc->GetProject(0);
    const int before = p.Tasks.GetSize();
    const wxTreeListItem parent = Item(L"40");
    ASSERT_FALSE(page->IsExpanded(parent));
    page->Activate(parent);
    EXPECT_TRUE(page->IsExpanded(parent));
    EXPECT_EQ(p.Tasks.GetSize(), before);
    EXPECT_TRUE(doc->UndoCaptions().empty());
}

TEST_F(WorkLibraryPage, ThePaletteLinksOneItemToTheSelectedTasksAndWarnsOnce) {
    frame->ToggleWorkLibraryPalette();
    CInsertRATUTaskDlg* palette = frame->WorkLibraryPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->IsShown());
    CVexoRATUList* tree = palette->Tree();
    Fill(*tree);
    // Three leaf tasks of the sample on three rows one after another.
    std::vector<CTask*> tasks;
    int first = -1;
    for (int r = 0; r + 2 < grid->GetRowCount() && first < 0; ++r) {
        tasks.clear();
        for (int k = 0; k < 3; ++k)
            if (auto* t = dynamic_cast<CTask*>(grid->GetRowObject(r + k)); t && !t->HasChildren()) tasks.push_back(t);
        if (tasks.size() == 3) first = r;
    }
    ASSERT_GE(first, 0);
    tasks[0]->ExtraForWrite().Unit = L"m3";
    tasks[1]->ExtraForWrite().Unit = L"M2";
    tasks[2]->ExtraForWrite().Unit = L"pcs";
    tasks[1]->Plan.Amount = 10;
    tasks[2]->Plan.Amount = 0;
    ASSERT_TRUE(tasks[2]->SetPlanHours(12));
    const double work = tasks[2]->Plan.Hour;
    std::vector<std::wstring> names;
    for (CTask* t : tasks) names.push_back(t->Name);

    auto find = [&](const wchar_t* code) {
        for (CBaseData* d : tree->Library())
            if (auto* item = static_cast<CRATU*>(d); item->RATUCode == code) return tree->FindItem(item);
        return wxTreeListItem();
    };
    // Two checked items, or one with children: no link.
    tree->CheckItem(find(L"40 1"), wxCHK_CHECKED);
    tree->CheckItem(find(L"40 2"), wxCHK_CHECKED);
    palette->UpdateSelection();
    EXPECT_FALSE(palette->Button(CInsertRATUTaskDlg::IdLink)->IsEnabled());
    palette->OnUncheckAll();
    tree->CheckItem(find(L"40"), wxCHK_CHECKED);
    palette->UpdateSelection();
    EXPECT_FALSE(palette->Button(CInsertRATUTaskDlg::IdLink)->IsEnabled());
    palette->OnUncheckAll();

    tree->CheckItem(find(L"40 1"), wxCHK_CHECKED);
    grid->Selection = {1, first, 1, first + 2};
    palette->UpdateSelection();
    EXPECT_TRUE(palette->Button(CInsertRATUTaskDlg::IdLink)->IsEnabled());
    const size_t shown = messages.shown.size();
    messages.Push(Msg::IdOk);
    EXPECT_EQ(palette->OnLinkToTasks(), 3);
    EXPECT_EQ(messages.shown.size(), shown + 1) << "one warning for two tasks of other units";
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(tasks[k]->Name, names[k]);
        EXPECT_EQ(tasks[k]->Code, L"40 1");
        EXPECT_EQ(tasks[k]->Extra().Unit, L"m2");
        EXPECT_EQ(tasks[k]->Extra().RATU, L"KL-40 1");
        EXPECT_EQ(tasks[k]->CountAssignments(), 2);
    }
    EXPECT_DOUBLE_EQ(tasks[1]->Plan.Hour, 5.0) << "half an hour for each of ten units";
    EXPECT_DOUBLE_EQ(tasks[2]->Plan.Hour, work) << "no quantity: the work stays";
    EXPECT_EQ(doc->UndoCaptions().size(), 1u);
    // The linked task's library page can be opened; another task has none.
    grid->SetCurrentRow(grid->FindRowOfObject(tasks[0]));
    EXPECT_TRUE(frame->CommandState(34229).Enabled);
    for (int r = 0; r < grid->GetRowCount(); ++r)
        if (auto* t = dynamic_cast<CTask*>(grid->GetRowObject(r)); t && t->Extra().RATU.empty()) {
            grid->SetCurrentRow(r);
            break;
        }
    EXPECT_FALSE(frame->CommandState(34229).Enabled);
    frame->ToggleWorkLibraryPalette();
    EXPECT_FALSE(palette->IsShown());
}

TEST_F(WorkLibraryPage, TheTaskTablesCommandShowsAndHidesThePalette) {
    CCmdUI ui;
    ASSERT_TRUE(grid->OnUpdateTableCommand(Cmd::InsertWorkContent, ui));
    EXPECT_TRUE(ui.Enabled);
    grid->OnTableCommand(Cmd::InsertWorkContent);
    CInsertRATUTaskDlg* palette = frame->WorkLibraryPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_FALSE(palette->LinkMode());
    grid->OnTableCommand(Cmd::InsertWorkContent);
    EXPECT_FALSE(palette->IsShown());
    EXPECT_TRUE(doc->UndoCaptions().empty());
}

TEST_F(WorkLibraryPage, InReturnModeTheDialogHandsBackTheChosenItems) {
    CInsertRATUTaskDlg dialog(frame, CInsertRATUTaskDlg::Host{}, false, true);
    CVexoRATUList* tree = dialog.Tree();
    Fill(*tree);
    dialog.UpdateSelection();
    EXPECT_TRUE(dialog.Button(CInsertRATUTaskDlg::IdInsert)->IsEnabled()) << "without a table too";
    auto find = [&](const wchar_t* code) {
        for (CBaseData* d : tree->Library())
            if (auto* item = static_cast<CRATU*>(d); item->RATUCode == code) return item;
        return static_cast<CRATU*>(nullptr);
    };
    // The task pool dialog's choice: the selected item.
    dialog.SinglePick = true;
    tree->Select(tree->FindItem(find(L"40 2")));
    dialog.OnInsert();
    EXPECT_EQ(dialog.Returned, (std::vector<CRATU*>{find(L"40 2")}));
    // Otherwise the checked items in tree order.
    dialog.SinglePick = false;
    tree->CheckItem(tree->FindItem(find(L"50")), wxCHK_CHECKED);
    tree->CheckItem(tree->FindItem(find(L"40 1")), wxCHK_CHECKED);
    dialog.OnInsert();
    EXPECT_EQ(dialog.Returned, (std::vector<CRATU*>{find(L"40 1"), find(L"50")}));
    EXPECT_TRUE(doc->UndoCaptions().empty()) << "nothing is inserted in return mode";
}

}  // namespace
}  // namespace lumora::test

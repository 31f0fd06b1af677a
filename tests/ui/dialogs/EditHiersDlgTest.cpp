// The hierarchy editor on the sample's tasks: the tree's keys by their rules
// (placeholders stay last, moves carry subtrees, deletes take the subtree's
// elements), and OK as one step that renames, adds, removes with links and
// rebuilds the outline; a looping outline changes nothing and leaves the
// undo list as it was; bad input (long names, deep outlines, an empty tree)
// is one step without a fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "document/DocumentMemo.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "ui/dialogs/EditHiersDlg.h"
#include "ui/dialogs/HierTree.h"

namespace lumora::test {
namespace {

// Message boxes answered OK and counted.
class CountedMessages : public IMessageHost {
public:
    CountedMessages() : m_before(&MessageHost()) { SetMessageHost(this); }
    ~CountedMessages() override { SetMessageHost(m_before); }
    MessageReply Show(const MessageRequest& request) override {
        texts.push_back(request.text);
        return MessageReply{};
    }
    std::vector<std::wstring> texts;

private:
    IMessageHost* m_before;
};

struct EditHiers : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        doc.RecalcAll();
        Reopen();
    }
    void TearDown() override { dlg->Destroy(); }
    // A dialog anew on the document as it is, with no steps yet.
    void Reopen() {
        if (dlg) dlg->Destroy();
        doc.ClearUndoStack();
        dlg = new CEditHiersDlg(nullptr, &doc, &Tasks());
        tree = dlg->Tree();
    }
    CTaskArray& Tasks() { return doc.GetProject(0)->Tasks; }
    CTask* Named(const std::wstring& name) {
        for (CBaseData* d : Tasks())
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        return nullptr;
    }
    wxTreeItemId ItemNamed(const std::wstring& text, wxTreeItemId under = wxTreeItemId()) {
        if (!under.IsOk()) under = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(under, cookie); c.IsOk(); c = tree->GetNextChild(under, cookie)) {
            if (tree->GetItemText(c) == text) return c;
            if (wxTreeItemId f = ItemNamed(text, c); f.IsOk()) return f;
        }
        return {};
    }
    // The texts of an item's children, placeholders as "+".
    std::vector<std::wstring> Children(const wxTreeItemId& item) {
        std::vector<std::wstring> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
            out.push_back(tree->GetItemText(c).ToStdWstring());
        return out;
    }
    int LinksOf(CTask* t) {
        int n = 0;
        for (CBaseData* d : doc.GetProject(0)->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred == t || l->Succ == t) ++n;
        }
        return n;
    }
    CVexoDoc doc;
    CEditHiersDlg* dlg = nullptr;
    CHierTree* tree = nullptr;
};

TEST_F(EditHiers, TheTreeHoldsEveryTaskWithPlaceholdersLast) {
    const wxTreeItemId root = tree->GetRootItem();
    const std::vector<std::wstring> top = Children(root);
    ASSERT_EQ(top.size(), static_cast<size_t>(Tasks().GetSize()) + 1);
    EXPECT_EQ(top.back(), L"+");
    EXPECT_EQ(Children(ItemNamed(L"Formwork A1")), std::vector<std::wstring>{L"+"});
}

TEST_F(EditHiers, KeyCasesOfTheTree) {
    struct Case {
        const char* what;
        std::function<void(EditHiers&)> run;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Down above the level's placeholder does nothing",
         [](EditHiers& t) {
             const std::vector<std::wstring> top = t.Children(t.tree->GetRootItem());
             t.tree->SelectItem(t.ItemNamed(top[top.size() - 2]));
             EXPECT_TRUE(t.tree->HandleKey(WXK_DOWN, true));
             EXPECT_EQ(t.Children(t.tree->GetRootItem()), top);
         }},
        {"Ctrl+Up on the first item does nothing, on the second exchanges",
         [](EditHiers& t) {
             const std::vector<std::wstring> top = t.Children(t.tree->GetRootItem());
             t.tree->SelectItem(t.ItemNamed(top[0]));
             t.tree->HandleKey(WXK_UP, true);
             EXPECT_EQ(t.Children(t.tree->GetRootItem()), top);
             t.tree->SelectItem(t.ItemNamed(top[1]));
             t.tree->HandleKey(WXK_UP, true);
             EXPECT_EQ(t.Children(t.tree->GetRootItem())[0], top[1]);
             EXPECT_EQ(t.tree->GetItemText(t.tree->GetSelection()), top[1]);
         }},
        {"Ctrl+Left on an item right under the root does nothing",
         [](EditHiers& t) {
             const std::vector<std::wstring> top = t.Children(t.tree->GetRootItem());
             t.tree->SelectItem(t.ItemNamed(top[2]));
             t.tree->HandleKey(WXK_LEFT, true);
             EXPECT_EQ(t.Children(t.tree->GetRootItem()), top);
         }},
        {"Ctrl+Right goes last under the previous item, before its placeholder; Ctrl+Left back after it",
         [](EditHiers& t) {
             t.tree->SelectItem(t.ItemNamed(L"Reinforcement A1"));
             t.tree->HandleKey(WXK_RIGHT, true);
             t.tree->SelectItem(t.ItemNamed(L"Concrete A1"));
             t.tree->HandleKey(WXK_RIGHT, true);
             EXPECT_EQ(t.Children(t.ItemNamed(L"Formwork A1")),
                       (std::vector<std::wstring>{L"Reinforcement A1", L"Concrete A1", L"+"}));
             t.tree->HandleKey(WXK_LEFT, true);
             EXPECT_EQ(t.Children(t.ItemNamed(L"Formwork A1")), (std::vector<std::wstring>{L"Reinforcement A1", L"+"}));
             EXPECT_EQ(t.Children(t.tree->GetRootItem())[1], L"Concrete A1");
         }},
        {"typing a letter on a placeholder starts one new item with that letter",
         [](EditHiers& t) {
             const wxTreeItemId holder = t.tree->GetLastChild(t.tree->GetRootItem());
             ASSERT_TRUE(t.tree->IsPlaceholder(holder));
             const size_t before = t.Children(t.tree->GetRootItem()).size();
             t.tree->SelectItem(holder);
             EXPECT_TRUE(t.tree->HandleKey('K', false));
             EXPECT_EQ(t.Children(t.tree->GetRootItem()).size(), before + 1) << "a placeholder after it";
             EXPECT_EQ(t.Children(holder), std::vector<std::wstring>{L"+"});
             if (wxTextCtrl* edit = t.tree->GetEditControl()) {
                 EXPECT_EQ(edit->GetValue(), L"K");
                 t.tree->EndEditLabel(holder, true);
             }
         }},
        {"Delete takes the subtree's elements; the root stays",
         [](EditHiers& t) {
             t.tree->SelectItem(t.ItemNamed(L"Reinforcement A1"));
             t.tree->HandleKey(WXK_RIGHT, true);
             t.tree->SelectItem(t.ItemNamed(L"Formwork A1"));
             EXPECT_TRUE(t.tree->HandleKey(WXK_DELETE, false));
             EXPECT_EQ(t.tree->Deleted.size(), 2u);
             t.tree->SelectItem(t.tree->GetRootItem());
             t.tree->HandleKey(WXK_DELETE, false);
             EXPECT_TRUE(t.tree->GetRootItem().IsOk());
             EXPECT_EQ(t.tree->Deleted.size(), 2u);
         }},
        {"Ctrl+1 shows the top level only, Ctrl+2 one more",
         [](EditHiers& t) {
             t.tree->SelectItem(t.ItemNamed(L"Reinforcement A1"));
             t.tree->HandleKey(WXK_RIGHT, true);
             t.tree->HandleKey('1', true);
             EXPECT_TRUE(t.tree->IsExpanded(t.tree->GetRootItem()));
             EXPECT_FALSE(t.tree->IsExpanded(t.ItemNamed(L"Formwork A1")));
             t.tree->HandleKey('2', true);
             EXPECT_TRUE(t.tree->IsExpanded(t.ItemNamed(L"Formwork A1")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        c.run(*this);
    }
}

TEST_F(EditHiers, OkRenamesAddsRemovesWithLinksAndRebuildsTheOutlineInOneStep) {
    CTask* formwork = Named(L"Formwork A1");
    CTask* reinforcement = Named(L"Reinforcement A1");
    CTask* concrete = Named(L"Concrete A1");
    ASSERT_GT(LinksOf(reinforcement), 0);
    const int tasks = Tasks().GetSize();
    const int links = doc.GetProject(0)->Links.GetSize();
    // Two tasks under Formwork A1, which is deleted; another renamed and a
    // new one typed at the end.
    tree->SelectItem(ItemNamed(L"Reinforcement A1"));
    tree->Indent();
    tree->SelectItem(ItemNamed(L"Concrete A1"));
    tree->Indent();
    tree->SelectItem(ItemNamed(L"Formwork A1"));
    tree->DeleteSelected();
    tree->SetItemText(ItemNamed(L"Formwork A2"), L"Shuttering A2");
    const wxTreeItemId holder = tree->GetLastChild(tree->GetRootItem());
    tree->StartNewItem(holder, 'N');
    if (tree->GetEditControl()) tree->EndEditLabel(holder, true);
    tree->SetItemText(holder, L"New task");
    ASSERT_TRUE(dlg->ApplyTree());
    EXPECT_EQ(Tasks().GetSize(), tasks - 3 + 1);
    EXPECT_EQ(Named(L"Formwork A1"), nullptr);
    EXPECT_EQ(Named(L"Reinforcement A1"), nullptr);
    EXPECT_EQ(Named(L"Concrete A1"), nullptr);
    ASSERT_NE(Named(L"Shuttering A2"), nullptr);
    CTask* made = Named(L"New task");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->OutlineNumber, std::to_wstring(tasks - 3 + 1));
    EXPECT_EQ(Named(L"Shuttering A2")->OutlineNumber, L"1");
    EXPECT_LT(doc.GetProject(0)->Links.GetSize(), links) << "the removed tasks' links went";
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        EXPECT_TRUE(l->Pred != formwork && l->Succ != formwork && l->Pred != concrete && l->Succ != concrete);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    doc.Undo();
    EXPECT_EQ(Tasks().GetSize(), tasks);
    EXPECT_EQ(doc.GetProject(0)->Links.GetSize(), links);
    ASSERT_NE(Named(L"Formwork A1"), nullptr);
    EXPECT_EQ(Named(L"Formwork A2")->OutlineNumber, L"4");
}

TEST_F(EditHiers, ALoopingOutlineIsRefusedOnceAndLeavesTheUndoListAsItWas) {
    // Two links run from Formwork A1: indenting both successors under it
    // puts a linked pair in one parent chain twice over.
    {
        // A step already on the list, which the refusal must leave there.
        CEditCommit commit(&doc);
        commit.Settings();
        SetDocumentMemo(doc, L"Check the links first");
        commit.Push(-1, Refresh::NoRecalc);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    const size_t steps = doc.UndoStack.size();
    const std::wstring before = Named(L"Reinforcement A1")->OutlineNumber;
    CTask* formwork = Named(L"Formwork A1");
    int from = 0;
    for (CBaseData* d : doc.GetProject(0)->Links)
        if (static_cast<CLink*>(d)->Pred == formwork) ++from;
    ASSERT_GE(from, 1);
    tree->SelectItem(ItemNamed(L"Reinforcement A1"));
    tree->Indent();
    tree->SelectItem(ItemNamed(L"Concrete A1"));
    tree->Indent();
    CountedMessages messages;
    EXPECT_FALSE(dlg->ApplyTree());
    EXPECT_EQ(messages.texts.size(), 1u) << "one message";
    EXPECT_EQ(doc.UndoStack.size(), steps) << "not one step shorter";
    EXPECT_EQ(Named(L"Reinforcement A1")->OutlineNumber, before);
    EXPECT_EQ(Named(L"Reinforcement A1")->Parent, nullptr);
}

TEST_F(EditHiers, BadInputIsOneStepWithoutAFault) {
    // A name of 10,000 characters.
    tree->SetItemText(ItemNamed(L"Formwork A1"), wxString(std::wstring(10000, L'x')));
    EXPECT_TRUE(dlg->ApplyTree());
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    // An outline 40 levels deep: each top item under the one before.
    Reopen();
    const wxTreeItemId root = tree->GetRootItem();
    wxTreeItemId parent = root;
    for (int k = 0; k < 40; ++k) {
        const wxTreeItemId item = tree->AppendItemFor(parent, L"deep " + std::to_wstring(k), nullptr);
        parent = item;
    }
    EXPECT_TRUE(dlg->ApplyTree());
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_NE(Named(L"deep 39"), nullptr);
    // Every item deleted: an empty tree on OK removes them all.
    Reopen();
    while (tree->GetChildrenCount(tree->GetRootItem(), false) > 1) {
        wxTreeItemIdValue cookie;
        tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
        if (!tree->DeleteSelected()) break;
    }
    EXPECT_TRUE(dlg->ApplyTree());
    EXPECT_EQ(Tasks().GetSize(), 0);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

}  // namespace
}  // namespace lumora::test

// The dialogs that make and chain tasks over places, driven through their
// lists and buttons: what each OK leaves in the model, that it is one undo
// step (none when it changes nothing), and the create-places dialog's one
// step from its first generation, which Cancel puts back.
#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/choice.h>

#include <algorithm>

#include "GuiTestEnvironment.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "ui/dialogs/PlaceDialogs.h"
#include "views/controls/VexoCheckListBox.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

struct PlaceDialogsTest : ::testing::Test {
    std::unique_ptr<CVexoDoc> doc;
    CProject* project = nullptr;

    void SetUp() override {
        doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->CreateDefaultProject();
        project = doc->GetProject(-1);
    }
    CPlace* NewPlace(const std::wstring& name, CPlace* parent = nullptr) {
        CPlaceArray& places = doc->GetPlaceArray();
        auto* p = static_cast<CPlace*>(places.NewElement());
        p->Code = name;
        p->Name = name;
        p->Parent = parent;
        places.Insert(p, nullptr, nullptr, false);
        places.RenumberOutline();
        places.UpdatePlaceTexts();
        return p;
    }
    CTaskPool* NewPool(const std::wstring& name) {
        auto* pool = static_cast<CTaskPool*>(doc->TaskPools().NewElement());
        pool->Code = name;
        pool->Name = name;
        doc->TaskPools().AppendRoot(pool);
        return pool;
    }
    CTask* NewTask(const std::wstring& name, CTaskPool* pool, CPlace* place, int day = 0) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->SetText(TaskField::Name, name);
        if (pool) t->SetTaskPool(pool);
        if (place) t->SetPlace(place, false);
        t->PlaceType = 1;
        if (day) t->SetDateValue(34, project->GetStart() + day * 86400);
        return t;
    }
    void Settle() {
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        doc->ClearUndoStack();
    }
    int Steps() const { return static_cast<int>(doc->UndoStack.size()); }
    CPlaceDialogRequest Request() {
        CPlaceDialogRequest r;
        r.Document = doc.get();
        return r;
    }
    // The links among the tasks, as name pairs.
    std::vector<std::pair<std::wstring, std::wstring>> Links() {
        std::vector<std::pair<std::wstring, std::wstring>> out;
        for (CBaseData* d : project->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred && l->Succ && l->IsActive()) out.emplace_back(l->Pred->Name, l->Succ->Name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::wstring> Labels(wxListBox* list) {
        std::vector<std::wstring> out;
        for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).ToStdWstring());
        return out;
    }
    std::vector<std::wstring> PlaceNames() {
        std::vector<std::wstring> out;
        doc->GetPlaceArray().ForEachInOutline([&](CBaseHier* h) { out.push_back(static_cast<CPlace*>(h)->Name); });
        return out;
    }
    static void Select(wxListBox* list, const std::wstring& label) {
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->GetString(i).ToStdWstring() == label) list->SetSelection(static_cast<int>(i));
    }
    static void SetRow(CCreatePlacesDlg& dlg, int k, const std::wstring& prefix, int style, const std::wstring& count) {
        dlg.Rows[k].Prefix->ChangeValue(prefix);
        dlg.Rows[k].Numbering->SetSelection(style);
        dlg.Rows[k].Count->ChangeValue(count);
    }
};

TEST_F(PlaceDialogsTest, ThePoolsPlacesInTheChosenOrderGetOneChainedTaskEach) {
    NewPlace(L"A");
    NewPlace(L"B");
    NewPlace(L"C");
    CTaskPool* pool = NewPool(L"P");
    Settle();
    CPlaceDialogRequest r = Request();
    r.Pool = pool;
    CPlaceDlg dlg(nullptr, r);
    ASSERT_FALSE(dlg.MultiMode());
    EXPECT_EQ(Labels(dlg.Available), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_FALSE(dlg.FindWindow(ListId::CreatePlaces)->IsEnabled()) << "the document has places";
    for (const wchar_t* name : {L"C", L"A", L"B"}) {
        Select(dlg.Available, name);
        dlg.RunCommand(ListId::MoveOn);
        dlg.Chosen->SetSelection(wxNOT_FOUND);
    }
    EXPECT_EQ(Labels(dlg.Chosen), (std::vector<std::wstring>{L"C", L"A", L"B"}));
    // Nothing changes before OK.
    EXPECT_EQ(project->Tasks.GetSize(), 0);
    ASSERT_TRUE(dlg.Apply());
    ASSERT_EQ(project->Tasks.GetSize(), 3);
    std::vector<std::wstring> placesInOrder;
    for (CBaseData* d : project->Tasks) placesInOrder.push_back(static_cast<CTask*>(d)->GetPlace()->Name);
    EXPECT_EQ(placesInOrder, (std::vector<std::wstring>{L"C", L"A", L"B"}));
    auto* first = static_cast<CTask*>(project->Tasks.GetAt(0));
    auto* second = static_cast<CTask*>(project->Tasks.GetAt(1));
    auto* third = static_cast<CTask*>(project->Tasks.GetAt(2));
    int chained = 0;
    for (CBaseData* d : project->Links) {
        auto* l = static_cast<CLink*>(d);
        chained += (l->Pred == first && l->Succ == second) || (l->Pred == second && l->Succ == third);
    }
    EXPECT_EQ(chained, 2) << "C to A to B";
    EXPECT_EQ(Steps(), 1);
    doc->Undo();
    EXPECT_EQ(project->Tasks.GetSize(), 0);
}

TEST_F(PlaceDialogsTest, MultiModeListsASharedPlaceOnceWhereItIsFirstReached) {
    CPlace* a = NewPlace(L"A");
    CPlace* b = NewPlace(L"B");
    CPlace* c = NewPlace(L"C");
    NewPlace(L"D");
    CTaskPool* p = NewPool(L"P");
    CTaskPool* q = NewPool(L"Q");
    NewTask(L"P on B", p, b, 2);
    NewTask(L"P on A", p, a, 1);
    NewTask(L"Q on C", q, c, 1);
    NewTask(L"Q on B", q, b, 3);
    Settle();
    CPlaceDialogRequest r = Request();
    r.Pool = p;
    r.Pools = {p, q};
    CPlaceDlg dlg(nullptr, r);
    ASSERT_TRUE(dlg.MultiMode());
    EXPECT_EQ(dlg.Chosen->GetCount(), 3u) << "A, B, C, each once";
    EXPECT_EQ(Labels(dlg.Available), (std::vector<std::wstring>{L"D"}));
    const size_t before = project->Tasks.GetSize();
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(static_cast<size_t>(project->Tasks.GetSize()), before) << "multi mode makes no task";
}

TEST_F(PlaceDialogsTest, ThePoolsTasksInListOrderAreLinkedOneAfterAnother) {
    CTaskPool* p = NewPool(L"P");
    CTask* a = NewTask(L"A", p, nullptr, 1);
    CTask* b = NewTask(L"B", p, nullptr, 2);
    CTask* c = NewTask(L"C", p, nullptr, 3);
    auto* old = static_cast<CLink*>(project->Links.NewElement());
    old->Pred = a;
    old->Succ = c;
    ASSERT_TRUE(project->AddLink(old));
    Settle();
    CPlaceDialogRequest r = Request();
    r.Pool = p;
    CTaskPoolTasksDlg dlg(nullptr, r);
    ASSERT_EQ(dlg.Tasks->GetCount(), 3u);
    ASSERT_TRUE(dlg.Apply());
    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(Links(), (std::vector<Pair>{{L"A", L"B"}, {L"B", L"C"}}));
    (void)b;
    EXPECT_EQ(Steps(), 1);
}

TEST_F(PlaceDialogsTest, APlacesChainShowsInItsOrderAndOkKeepsIt) {
    CPlace* x = NewPlace(L"X");
    CTask* a = NewTask(L"A", nullptr, x);
    CTask* b = NewTask(L"B", nullptr, x);
    CTask* c = NewTask(L"C", nullptr, x);
    Settle();
    // The chain B, A, C.
    for (CTask* t : {a, b, c}) t->PlacePred = t->PlaceSucc = nullptr;
    b->PlaceSucc = a;
    a->PlacePred = b;
    a->PlaceSucc = c;
    c->PlacePred = a;
    CPlaceDialogRequest r = Request();
    r.Places = {x};
    CPlaceTasksDlg dlg(nullptr, r);
    ASSERT_FALSE(dlg.MultiMode());
    std::vector<std::wstring> shown;
    for (CBaseData* e : CListDlg::Elements(dlg.Order)) shown.push_back(static_cast<CTask*>(e)->Name);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"B", L"A", L"C"}));
    EXPECT_EQ(dlg.Free->GetCount(), 0u);
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(b->PlaceSucc, a);
    EXPECT_EQ(a->PlacePred, b);
    EXPECT_EQ(a->PlaceSucc, c);
    EXPECT_EQ(c->PlacePred, a);
    EXPECT_EQ(b->PlacePred, nullptr);
    EXPECT_EQ(c->PlaceSucc, nullptr);
}

TEST_F(PlaceDialogsTest, NothingChosenRecordsNoStepAndUndoStillWorks) {
    CPlace* x = NewPlace(L"X");
    CTaskPool* p = NewPool(L"P");
    CTask* t = NewTask(L"T", p, x);
    Settle();
    {
        CPlaceTasksDlg dlg(nullptr, Request());
        EXPECT_EQ(dlg.Free->GetCount() + dlg.Order->GetCount(), 0u) << "no selected row: empty lists";
        EXPECT_TRUE(dlg.Apply());
    }
    {
        CPlaceDialogRequest r = Request();
        r.Pool = p;
        CPlaceDlg dlg(nullptr, r);
        dlg.RunCommand(ListId::AllBack);
        EXPECT_EQ(dlg.Chosen->GetCount(), 0u);
        EXPECT_TRUE(dlg.Apply());
    }
    {
        CInsertTasksDlg dlg(nullptr, Request());
        EXPECT_EQ(dlg.Pools->GetCount(), 1u);
        EXPECT_FALSE(dlg.Pools->IsChecked(0)) << "no pool chosen";
        EXPECT_TRUE(dlg.Apply());
    }
    EXPECT_EQ(Steps(), 0) << "no step for nothing done";
    EXPECT_EQ(project->Tasks.GetSize(), 1);
    // Undo goes on as before.
    CEditCommit commit(doc.get());
    commit.Field(t, TaskField::Name);
    t->SetText(TaskField::Name, L"Renamed");
    commit.Push();
    ASSERT_EQ(Steps(), 1);
    doc->Undo();
    EXPECT_EQ(static_cast<CTask*>(project->Tasks.GetAt(0))->Name, L"T");
}

TEST_F(PlaceDialogsTest, InsertTasksMakesOneChainPerPoolOverTheCheckedPlaces) {
    NewPlace(L"A");
    NewPlace(L"B");
    NewPlace(L"C");
    CTaskPool* p = NewPool(L"P");
    CTaskPool* q = NewPool(L"Q");
    Settle();
    CPlaceDialogRequest r = Request();
    r.Pools = {p, q};
    CInsertTasksDlg dlg(nullptr, r);
    ASSERT_EQ(dlg.Places->GetCount(), 4u) << "the no-place item and three leaves";
    EXPECT_FALSE(dlg.Places->IsChecked(0)) << "the document has places";
    EXPECT_TRUE(dlg.Places->IsChecked(1) && dlg.Places->IsChecked(3));
    EXPECT_TRUE(dlg.Pools->IsChecked(0) && dlg.Pools->IsChecked(1)) << "the table's pools";
    EXPECT_FALSE(dlg.FindWindow(ListId::CreatePlaces)->IsEnabled()) << "create only without places";
    EXPECT_FALSE(dlg.FindWindow(ListId::ImportPools)->IsEnabled()) << "no import hook";
    // C to the top of the places: the chains run C, A, B.
    dlg.Places->SetSelection(3);
    dlg.RunCommand(ListId::MoveBack);
    dlg.RunCommand(ListId::MoveBack);
    EXPECT_TRUE(dlg.Places->IsChecked(1)) << "a move keeps the check";
    ASSERT_TRUE(dlg.Apply());
    ASSERT_EQ(project->Tasks.GetSize(), 6);
    std::vector<std::wstring> order;
    for (CBaseData* d : project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        order.push_back(t->TaskPool->Name + L" " + t->GetPlace()->Name);
        t->SetText(TaskField::Name, order.back());
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"P C", L"P A", L"P B", L"Q C", L"Q A", L"Q B"}));
    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(Links(), (std::vector<Pair>{{L"P A", L"P B"}, {L"P C", L"P A"}, {L"Q A", L"Q B"}, {L"Q C", L"Q A"}}));
    EXPECT_EQ(Steps(), 1);
    doc->Undo();
    EXPECT_EQ(project->Tasks.GetSize(), 0);
}

TEST_F(PlaceDialogsTest, WithoutPlacesOnlyTheNoPlaceItemShowsChecked) {
    NewPool(L"P");
    Settle();
    CInsertTasksDlg dlg(nullptr, Request());
    ASSERT_EQ(dlg.Places->GetCount(), 1u);
    EXPECT_TRUE(dlg.Places->IsChecked(0));
    EXPECT_TRUE(dlg.FindWindow(ListId::CreatePlaces)->IsEnabled());
    dlg.Pools->Check(0, true);
    ASSERT_TRUE(dlg.Apply());
    ASSERT_EQ(project->Tasks.GetSize(), 1);
    EXPECT_EQ(static_cast<CTask*>(project->Tasks.GetAt(0))->GetPlace(), nullptr);
}

TEST_F(PlaceDialogsTest, CreatePlacesBuildsEveryLevelUnderEachPlaceOfTheLevelAbove) {
    Settle();
    CCreatePlacesDlg dlg(nullptr, doc.get());
    SetRow(dlg, 0, L"F", 0, L"3");
    SetRow(dlg, 1, L" S", 1, L"2");
    SetRow(dlg, 2, L"X", 0, L"0");
    SetRow(dlg, 3, L"Y", 0, L"4");
    ASSERT_TRUE(dlg.Generate());
    ASSERT_TRUE(dlg.Generate()) << "twice gives one tree";
    ASSERT_TRUE(dlg.Apply());
    EXPECT_EQ(PlaceNames(), (std::vector<std::wstring>{L"F1", L" SA", L" SB", L"F2", L" SA", L" SB", L"F3", L" SA",
                                                        L" SB"}))
        << "a count of 0 stops its level and those below";
    auto* child = static_cast<CPlace*>(doc->GetPlaceArray().FirstRoot->FirstChild);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->Code, L"SA") << "the code without the blank, the name as typed";
    EXPECT_EQ(Steps(), 1);
}

TEST_F(PlaceDialogsTest, CancelAfterGeneratingAndUndoAfterOkGiveTheOldTreeBack) {
    CPlace* old = NewPlace(L"Old");
    CTask* t = NewTask(L"T", nullptr, old);
    Settle();
    {
        CCreatePlacesDlg dlg(nullptr, doc.get());
        SetRow(dlg, 0, L"F", 0, L"3");
        ASSERT_TRUE(dlg.Generate());
        EXPECT_EQ(PlaceNames(), (std::vector<std::wstring>{L"F1", L"F2", L"F3"})) << "shown while the dialog is open";
        EXPECT_EQ(static_cast<CTask*>(project->Tasks.GetAt(0))->GetPlace(), nullptr) << "off the deleted place";
        dlg.CancelGeneration();
    }
    EXPECT_EQ(PlaceNames(), (std::vector<std::wstring>{L"Old"}));
    t = static_cast<CTask*>(project->Tasks.GetAt(0));
    ASSERT_TRUE(t->GetPlace());
    EXPECT_EQ(t->GetPlace()->Name, L"Old");
    EXPECT_EQ(Steps(), 0);
    {
        CCreatePlacesDlg dlg(nullptr, doc.get());
        SetRow(dlg, 0, L"F", 0, L"2");
        ASSERT_TRUE(dlg.Apply());
    }
    EXPECT_EQ(PlaceNames(), (std::vector<std::wstring>{L"F1", L"F2"}));
    EXPECT_EQ(Steps(), 1);
    doc->Undo();
    EXPECT_EQ(PlaceNames(), (std::vector<std::wstring>{L"Old"}));
    t = static_cast<CTask*>(project->Tasks.GetAt(0));
    ASSERT_TRUE(t->GetPlace());
    EXPECT_EQ(t->GetPlace()->Name, L"Old");
}

TEST_F(PlaceDialogsTest, BadCountsAreHeldToTheirRangeAndALongPrefixIsKept) {
    struct Case {
        const wchar_t* text;
        int count;
    };
    for (const Case& c : {Case{L"-5", 0}, Case{L"abc", 0}, Case{L"1e9", 100}, Case{L"7", 7}, Case{L" 12 ", 12},
                          Case{L"", 0}, Case{L"2.9", 2}, Case{L"nan", 0}})
        EXPECT_EQ(CCreatePlacesDlg::ReadCount(c.text), c.count) << c.text;
    EXPECT_EQ(CCreatePlacesDlg::NumberText(1, 26), std::wstring(1, L'Z' + 1)) << "past Z: the next character";
    Settle();
    CCreatePlacesDlg dlg(nullptr, doc.get());
    const std::wstring prefix(300, L'p');
    SetRow(dlg, 0, prefix, 0, L"abc");
    SetRow(dlg, 1, L"S", 0, L"-5");
    ASSERT_TRUE(dlg.Generate());
    EXPECT_TRUE(PlaceNames().empty()) << "counts of 0";
    SetRow(dlg, 0, prefix, 0, L"1");
    ASSERT_TRUE(dlg.Apply());
    ASSERT_EQ(PlaceNames().size(), 1u);
    EXPECT_EQ(PlaceNames()[0], prefix + L"1");
    // Counts that multiply past what a tree holds build nothing.
    CCreatePlacesDlg big(nullptr, doc.get());
    for (int k = 0; k < CCreatePlacesDlg::kLevels; ++k) SetRow(big, k, L"L", 0, L"1e9");
    EXPECT_FALSE(big.Generate());
    EXPECT_EQ(PlaceNames().size(), 1u);
}

}  // namespace
}  // namespace lumora::test

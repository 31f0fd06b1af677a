// A new document takes the base document's tasks, settings, pools, lists,
// forms and views; taking them twice holds each of them once.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

struct NumberView : CDocView {
    explicit NumberView(int32_t number = 0) : value(number) {}
    void SerializeView(CVexoArchive& ar) override {
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
    int32_t value;
};

template <class T>
T* Add(CHierArray& list, const std::wstring& name) {
    auto* e = static_cast<T*>(list.NewElement());
    e->Name = name;
    list.Insert(e, nullptr, nullptr, false);
    return e;
}

// A base with one of everything a new document takes.
void FillBase(CVexoDoc& base) {
    CProject& p = *base.GetProject(0);
    p.DefaultTask.Name = L"New work";
    p.DefaultTask.Plan.Dur = 3 * 28800;
    p.SummaryTask.Name = L"Site summary";
    Add<CTaskPool>(base.TaskPools(), L"Formwork");
    Add<CTaskPool>(base.TaskPools(), L"Rebar");
    Add<CResourcePool>(base.ResourcePools(), L"Carpenters");
    Add<CSupplyPool>(base.SupplyPools(), L"Concrete");
    Add<CWeekTaskPool>(base.WeekTaskPools(), L"Cleaning");
    base.Calendars().GetCalendar(0)->Name = L"Site week";
    base.TaskPools().InitValueLists();
    base.TaskPools().ValueLists[4] = {L"North", L"South"};
    base.GetPlaceArray().InitValueLists();
    base.GetPlaceArray().ValueLists[0] = {L"Floor"};
    base.FormTabNames[1] = {L"Main", L"Dates"};
}

TEST(NewFromBase, ANewDocumentHoldsTheBasesElementsOnceAfterAnyNumberOfCopies) {
    CVexoDoc base;
    FillBase(base);
    CVexoDoc doc;
    doc.OnNewDocument();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doc.CopyFromBaseDocument(&base);
        CProject& p = *doc.GetProject(0);
        EXPECT_EQ(p.DefaultTask.Name, L"New work");
        EXPECT_EQ(p.DefaultTask.Plan.Dur, 3 * 28800);
        EXPECT_EQ(p.SummaryTask.Name, L"Site summary");
        // The embedded tasks stay the document's own.
        EXPECT_EQ(p.DefaultTask.pArray, &p.Tasks);
        EXPECT_EQ(p.SummaryTask.pArray, &p.Tasks);
        ASSERT_EQ(doc.TaskPools().GetSize(), 2);
        EXPECT_EQ(static_cast<CTaskPool*>(doc.TaskPools().GetAt(1))->Name, L"Rebar");
        EXPECT_NE(doc.TaskPools().GetAt(0), base.TaskPools().GetAt(0));
        EXPECT_EQ(doc.ResourcePools().GetSize(), 1);
        EXPECT_EQ(doc.SupplyPools().GetSize(), 1);
        EXPECT_EQ(doc.WeekTaskPools().GetSize(), 1);
        EXPECT_EQ(doc.Calendars().GetSize(), base.Calendars().GetSize());
        EXPECT_EQ(doc.Calendars().GetCalendar(0)->Name, L"Site week");
        ASSERT_NE(doc.TaskPools().GetValueList(4), nullptr);
        EXPECT_EQ(*doc.TaskPools().GetValueList(4), (std::vector<std::wstring>{L"North", L"South"}));
        ASSERT_NE(doc.GetPlaceArray().GetValueList(0), nullptr);
        EXPECT_EQ(*doc.GetPlaceArray().GetValueList(0), std::vector<std::wstring>{L"Floor"});
        EXPECT_EQ(doc.FormTabNames[1], base.FormTabNames[1]);
    }
    // The project finds its calendar among the copies.
    EXPECT_EQ(doc.GetProject(0)->GetCalendar(), doc.Calendars().GetCalendar(0));
}

TEST(NewFromBase, TheBasesViewsAreCopiedInOrderOrNothingChanges) {
    CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<NumberView>(); });
    CVexoDoc base;
    for (int32_t v : {11, 22, 33}) base.Views.push_back(std::make_unique<NumberView>(v));
    CVexoDoc doc;
    doc.Views.push_back(std::make_unique<NumberView>(7));
    ASSERT_TRUE(doc.CopyViewsFrom(base));
    ASSERT_EQ(doc.Views.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(static_cast<NumberView*>(doc.Views[k].get())->value, static_cast<int32_t>(11 * (k + 1)));
        EXPECT_NE(doc.Views[k].get(), base.Views[k].get());
    }
    // A base without views, or no maker of views: the document keeps its own.
    CVexoDoc empty;
    EXPECT_FALSE(doc.CopyViewsFrom(empty));
    CVexoDoc::SetViewFactory(nullptr);
    EXPECT_FALSE(doc.CopyViewsFrom(base));
    EXPECT_EQ(doc.Views.size(), 3u);
}

TEST(NewFromBase, RestoringStatesKeepsTheKeptViewFirstAndMakesTheRest) {
    CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<NumberView>(); });
    NumberView a(1), b(2), c(3);
    CVexoDoc doc;
    doc.Views.push_back(std::make_unique<NumberView>(7));
    doc.Views.push_back(std::make_unique<NumberView>(8));
    CDocView* keep = doc.Views[1].get();
    ASSERT_TRUE(doc.RestoreViews(keep, {&a, &b, &c}));
    ASSERT_EQ(doc.Views.size(), 3u);
    EXPECT_EQ(doc.Views[0].get(), keep);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(static_cast<NumberView*>(doc.Views[k].get())->value, static_cast<int32_t>(k + 1));
    EXPECT_NE(doc.Views[1].get(), &b);
    // A view not in the list is no kept view: every state is a new view.
    NumberView stranger(9);
    ASSERT_TRUE(doc.RestoreViews(&stranger, {&c}));
    ASSERT_EQ(doc.Views.size(), 1u);
    EXPECT_NE(doc.Views[0].get(), &stranger);
    EXPECT_EQ(stranger.value, 9);
    // No states, a missing state or no maker of views: nothing changes.
    CDocView* only = doc.Views[0].get();
    EXPECT_FALSE(doc.RestoreViews(only, {}));
    EXPECT_FALSE(doc.RestoreViews(only, {&a, nullptr}));
    CVexoDoc::SetViewFactory(nullptr);
    EXPECT_FALSE(doc.RestoreViews(only, {&a}));
    ASSERT_EQ(doc.Views.size(), 1u);
    EXPECT_EQ(doc.Views[0].get(), only);
    EXPECT_EQ(static_cast<NumberView*>(only)->value, 3);
}

}  // namespace
}  // namespace lumora::test

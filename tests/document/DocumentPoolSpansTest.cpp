// The document's place recalculation widens each task pool's span by its
// tasks, the parents of a pool ending no earlier than the pool.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class DocumentPoolSpansTest : public DocumentTest {
protected:
    CTaskPool* AddPool(CVexoDoc& doc, const std::wstring& name, const std::wstring& number) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Code = name;
        p->Name = name;
        p->OutlineNumber = number;
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        return p;
    }
    CTask* AddTask(CVexoDoc& doc, CTaskPool* pool, TimeValue start, TimeValue finish) {
        CProject* project = doc.GetProject(0);
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Name = L"Task";
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->TaskPool = pool;
        t->Plan.Start = start;
        t->Plan.Finish = finish;
        return t;
    }
};

TEST_F(DocumentPoolSpansTest, PoolsAndTheirParentsTakeTheSpanOfTheirTasks) {
    CVexoDoc doc;
    CTaskPool* top = AddPool(doc, L"Top", L"1");
    CTaskPool* mid = AddPool(doc, L"Mid", L"1.1");
    CTaskPool* leaf = AddPool(doc, L"Leaf", L"1.1.1");
    doc.TaskPools().RebuildFromOutlineNumbers();
    ASSERT_EQ(leaf->Parent, mid);
    top->EarlyFinish = 5000;
    AddTask(doc, leaf, 1000, 3000);
    AddTask(doc, leaf, 500, 2000);
    doc.RecalcPlaces();
    EXPECT_EQ(leaf->EarlyStart, 500);
    EXPECT_EQ(leaf->EarlyFinish, 3000);
    EXPECT_EQ(leaf->GetStart(), 500);
    EXPECT_EQ(leaf->GetFinish(), 3000);
    // The middle pool is raised; the top pool already ends later.
    EXPECT_EQ(mid->EarlyFinish, 3000);
    EXPECT_EQ(top->EarlyFinish, 5000);
    // The stored plan block is the pool's own.
    EXPECT_EQ(leaf->Plan.Start, 0);
    EXPECT_EQ(leaf->Plan.Finish, 0);
}

TEST_F(DocumentPoolSpansTest, RaisingAFinishRaisesTheParentsThatEndEarlier) {
    CVexoDoc doc;
    CTaskPool* top = AddPool(doc, L"Top", L"1");
    CTaskPool* mid = AddPool(doc, L"Mid", L"1.1");
    CTaskPool* leaf = AddPool(doc, L"Leaf", L"1.1.1");
    doc.TaskPools().RebuildFromOutlineNumbers();
    struct Case {
        TimeValue top, mid, leaf, raise;
        TimeValue topAfter, midAfter, leafAfter;
    } cases[] = {
        {100, 100, 100, 200, 200, 200, 200},
        {300, 100, 100, 200, 300, 200, 200},
        // The parent ends later: it keeps its finish, and so does the top.
        {100, 300, 100, 200, 100, 300, 200},
        // The pool's own finish is set even when it was later.
        {0, 0, 900, 200, 200, 200, 200},
    };
    for (const Case& c : cases) {
        top->EarlyFinish = c.top;
        mid->EarlyFinish = c.mid;
        leaf->EarlyFinish = c.leaf;
        leaf->Modified = false;
        leaf->RaiseEarlyFinish(c.raise);
        EXPECT_EQ(top->EarlyFinish, c.topAfter) << c.top << " " << c.mid;
        EXPECT_EQ(mid->EarlyFinish, c.midAfter) << c.top << " " << c.mid;
        EXPECT_EQ(leaf->EarlyFinish, c.leafAfter);
        EXPECT_TRUE(leaf->Modified);
    }
}

}  // namespace
}  // namespace lumora::test

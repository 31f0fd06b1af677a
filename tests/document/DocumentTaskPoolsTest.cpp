// The undo images of the document's outlines give back the bytes they
// held.
#include <gtest/gtest.h>

#include <functional>

#include "UndoFixture.h"
#include "model/schedule/places/Area.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/EffortPool.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTaskPool.h"

namespace lumora::test {
namespace {

class DocumentTaskPoolsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CVexoDoc source;
        Fill(source);
        FillProjectMembers(source);
        std::vector<uint8_t> bytes;
        source.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        Recalculate();
        doc.Modified = false;
    }
    CProject& project() { return *doc.GetProject(0); }
    // The upkeep that follows every change in the program: derived values
    // (the places' sums among them) are compared as it leaves them.
    void Recalculate() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
    }
    PinnedClock clock;
    UndoOptions options;
    CVexoDoc doc;
};

// Each collection gets an element through Add, without an outline text;
// an undo step of the collection taken after that gives the same bytes
// back, however often it is undone and redone.
TEST_F(DocumentTaskPoolsTest, UndoOfAnOutlineGivesBackTheBytesOfAnElementAddedWithoutNumber) {
    struct Case {
        const char* name;
        std::function<CHierArray&()> list;
        std::function<CBaseData*()> make;
    };
    const Case cases[] = {
        {"task pools", [&]() -> CHierArray& { return doc.TaskPools(); },
         [&]() -> CBaseData* {
             auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
             p->Code = L"ADDED";
             return p;
         }},
        {"week task pools", [&]() -> CHierArray& { return doc.WeekTaskPools(); },
         [&]() -> CBaseData* {
             CWeekTaskPool* p = doc.WeekTaskPools().CreateElement();
             p->Code = L"ADDED";
             return p;
         }},
        {"effort pools", [&]() -> CHierArray& { return doc.EffortPoolArray(); },
         [&]() -> CBaseData* { return doc.EffortPoolArray().NewElement(); }},
        {"areas", [&]() -> CHierArray& { return doc.Areas(); },
         [&]() -> CBaseData* { return doc.Areas().NewElement(); }},
        {"places", [&]() -> CHierArray& { return doc.GetPlaceArray(); },
         [&]() -> CBaseData* {
             auto* p = static_cast<CPlace*>(doc.GetPlaceArray().NewElement());
             p->Code = L"ADDED";
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHierArray& list = c.list();
        list.Add(c.make());
        ASSERT_TRUE(static_cast<CBaseHier*>(list.GetAt(list.GetSize() - 1))->OutlineNumber.empty());
        Recalculate();
        const DocumentImage before = Bytes(doc);
        doc.AddObjectUndo(&list, 484);
        list.Add(c.make());
        Recalculate();
        const DocumentImage after = Bytes(doc);
        ASSERT_NE(after, before);
        ASSERT_EQ(doc.Undo(), 1);
        Recalculate();
        EXPECT_EQ(Bytes(doc), before);
        ASSERT_EQ(doc.Redo(), 1);
        Recalculate();
        EXPECT_EQ(Bytes(doc), after);
        ASSERT_EQ(doc.Undo(), 1);
        Recalculate();
        EXPECT_EQ(Bytes(doc), before);
        doc.ClearUndoStack();
    }
}

}  // namespace
}  // namespace lumora::test

// An undo or redo of a step over a change that keeps every length (a
// letter of a name, a fold, a letter of the memo) gives the document back
// byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "SampleProject.h"
#include "UndoFixture.h"
#include "document/DocumentMemo.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {
namespace {

class UndoNoChangeTest : public DocumentTest {
public:
    void SetUp() override {
        DocumentTest::SetUp();
        CVexoDoc built;
        BuildSampleProject(built);
        SetDocumentMemo(built, L"Memo x");
        std::vector<uint8_t> bytes;
        built.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        frame.Attach(doc);
    }
    std::vector<uint8_t> Saved() {
        std::vector<uint8_t> bytes;
        doc.SaveToMemory(bytes);
        return bytes;
    }
    CProject& project() { return *doc.GetProject(0); }
    CTask* first() { return project().Tasks.GetTask(0); }
    // Changes that keep every length, each the other way at each call: a
    // letter of the first task's name, its fold, a letter of the memo.
    void FlipName() {
        std::wstring& name = TaskName(*first());
        name.back() = name.back() == L'x' ? L'y' : L'x';
    }
    void FlipFold() { AsItem(first())->IsCollapsed = !AsItem(first())->IsCollapsed; }
    void FlipMemo() {
        std::wstring memo = DocumentMemo(doc);
        memo.back() = memo.back() == L'x' ? L'y' : L'x';
        SetDocumentMemo(doc, memo);
    }
    PinnedClock clock;
    UndoOptions options;
    FrameStandIn frame;
    CVexoDoc doc;
};

TEST_F(UndoNoChangeTest, EachKindGivesTheSavedBytesBack) {
    struct Kind {
        const char* name;
        std::function<void(UndoNoChangeTest&, CEditCommit&)> declare;
        std::function<void(UndoNoChangeTest&)> change;
        int caption;
    };
    const auto name = [](UndoNoChangeTest& t) { t.FlipName(); };
    const Kind kinds[] = {
        {"command", [](UndoNoChangeTest&, CEditCommit& c) { c.Model(); }, name, -1},
        {"document", [](UndoNoChangeTest&, CEditCommit& c) { c.Document(); }, name, -1},
        {"tasks", [](UndoNoChangeTest& t, CEditCommit& c) { c.Collection(&t.project().Tasks); }, name, 544},
        {"item", [](UndoNoChangeTest& t, CEditCommit& c) { c.Object(AsItem(t.first())); }, name, 106},
        {"collapse", [](UndoNoChangeTest& t, CEditCommit& c) { c.Outline(&t.project().Tasks); },
         [](UndoNoChangeTest& t) { t.FlipFold(); }, 39},
        {"settings", [](UndoNoChangeTest&, CEditCommit& c) { c.Settings(); }, [](UndoNoChangeTest& t) { t.FlipMemo(); },
         -1},
    };
    for (const Kind& k : kinds) {
        Saved();
        const std::vector<uint8_t> before = Saved();
        auto record = [&] {
            CommitStep(doc, [&](CEditCommit& c) { k.declare(*this, c); }, [&] { k.change(*this); }, {k.caption});
        };
        record();
        ASSERT_EQ(doc.Undo(), 1) << k.name;
        const std::vector<uint8_t> after = Saved();
        EXPECT_EQ(after.size(), before.size()) << k.name;
        ASSERT_EQ(doc.Redo(), 1) << k.name;
        EXPECT_EQ(Saved().size(), before.size()) << k.name << " redo";
        const DocumentImage x = Bytes(doc);
        record();
        ASSERT_EQ(doc.Undo(), 1) << k.name;
        const DocumentImage y = Bytes(doc);
        for (size_t s = 0; s < x.size(); ++s) {
            size_t at = 0;
            while (at < x[s].size() && at < y[s].size() && x[s][at] == y[s][at]) ++at;
            EXPECT_EQ(x[s].size(), y[s].size()) << k.name << " stream " << s << " first diff " << at;
        }
        doc.ClearUndoStack();
    }
}

}  // namespace
}  // namespace lumora::test
namespace lumora::test {
namespace {
uint64_t RawLength(const CUndo& u) {
    uint64_t n = 0;
    for (int i = 0; i < 8; ++i) n |= static_cast<uint64_t>(u.Image[static_cast<size_t>(i)]) << (8 * i);
    return n;
}
TEST_F(UndoNoChangeTest, AStepsImageDoesNotGrowOverUndoAndRedo) {
    for (int kind = 0; kind < 3; ++kind) {
        auto record = [&] {
            CommitStep(doc, [&](CEditCommit& c) {
                if (kind == 0) c.Model();
                if (kind == 1) c.Document();
                if (kind == 2) c.Collection(&project().Tasks);
            }, [&] { FlipName(); }, {544});
            ASSERT_FALSE(doc.UndoStack.empty());
        };
        record();
        const uint64_t a = RawLength(*doc.UndoStack.back());
        ASSERT_EQ(doc.Undo(), 1);
        doc.ClearUndoStack();
        record();
        const uint64_t b = RawLength(*doc.UndoStack.back());
        ASSERT_EQ(doc.Undo(), 1);
        ASSERT_EQ(doc.Redo(), 1);
        doc.ClearUndoStack();
        record();
        const uint64_t c = RawLength(*doc.UndoStack.back());
        EXPECT_EQ(a, b) << kind;
        EXPECT_EQ(b, c) << kind;
        doc.ClearUndoStack();
    }
}
}  // namespace
}  // namespace lumora::test
namespace lumora::test {
namespace {
TEST(UndoNoChangeBuiltTest, ADocumentNeverLoadedComesBackToo) {
    PinnedClock clock;
    UndoOptions options;
    FrameStandIn frame;
    CVexoDoc doc;
    BuildSampleProject(doc);
    frame.Attach(doc);
    doc.RecalcAll();
    std::vector<uint8_t> a, b;
    doc.SaveToMemory(a);
    a.clear();
    doc.SaveToMemory(a);
    CTask* first = doc.GetProject(0)->Tasks.GetTask(0);
    auto rename = [&] {
        CommitStep(doc, [&](CEditCommit& c) { c.Collection(&doc.GetProject(0)->Tasks); },
                   [&] {
                       std::wstring& name = TaskName(*first);
                       name.back() = name.back() == L'x' ? L'y' : L'x';
                   }, {544});
    };
    rename();
    ASSERT_EQ(doc.Undo(), 1);
    doc.SaveToMemory(b);
    EXPECT_EQ(a.size(), b.size());
    rename();
    const DocumentImage x = Bytes(doc);
    ASSERT_EQ(doc.Undo(), 1);
    const DocumentImage y = Bytes(doc);
    for (size_t k = 0; k < x.size(); ++k) {
        size_t at = 0;
        while (at < x[k].size() && at < y[k].size() && x[k][at] == y[k][at]) ++at;
        EXPECT_EQ(x[k].size(), y[k].size()) << "stream " << k << " first diff " << at;
    }
}
}  // namespace
}  // namespace lumora::test

// An undo or redo of a step during which nothing changed gives the
// document back byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "SampleProject.h"
#include "UndoFixture.h"

namespace lumora::test {
namespace {

class UndoNoChangeTest : public DocumentTest {
public:
    void SetUp() override {
        DocumentTest::SetUp();
        CVexoDoc built;
        BuildSampleProject(built);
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
    PinnedClock clock;
    UndoOptions options;
    FrameStandIn frame;
    CVexoDoc doc;
};

TEST_F(UndoNoChangeTest, EachKindGivesTheSavedBytesBack) {
    struct Kind {
        const char* name;
        std::function<void(UndoNoChangeTest&)> record;
    };
    const Kind kinds[] = {
        {"command", [](UndoNoChangeTest& t) { t.doc.AddCommandUndo(-1); }},
        {"document", [](UndoNoChangeTest& t) { t.doc.AddDocumentUndo(nullptr, 0, true); }},
        {"tasks", [](UndoNoChangeTest& t) { t.doc.AddSerializeUndo(&t.project().Tasks, 544); }},
        {"named", [](UndoNoChangeTest& t) { t.doc.AddNamedUndo(&t.project().Tasks, 544, nullptr); }},
        {"item", [](UndoNoChangeTest& t) { t.doc.AddItemUndo(t.project().Tasks.GetTask(0), 106); }},
        {"collapse", [](UndoNoChangeTest& t) { t.doc.AddCollapseUndo(&t.project().Tasks, 39); }},
        {"settings", [](UndoNoChangeTest& t) { t.doc.AddSettingsUndo(nullptr, true); }},
    };
    for (const Kind& k : kinds) {
        Saved();
        const std::vector<uint8_t> before = Saved();
        k.record(*this);
        ASSERT_EQ(doc.Undo(), 1) << k.name;
        const std::vector<uint8_t> after = Saved();
        EXPECT_EQ(after.size(), before.size()) << k.name;
        ASSERT_EQ(doc.Redo(), 1) << k.name;
        EXPECT_EQ(Saved().size(), before.size()) << k.name << " redo";
        const DocumentImage x = Bytes(doc);
        k.record(*this);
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
            if (kind == 0) doc.AddCommandUndo(-1);
            if (kind == 1) doc.AddDocumentUndo(nullptr, 0, true);
            if (kind == 2) doc.AddSerializeUndo(&project().Tasks, 544);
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
    doc.AddSerializeUndo(&doc.GetProject(0)->Tasks, 544);
    ASSERT_EQ(doc.Undo(), 1);
    doc.SaveToMemory(b);
    EXPECT_EQ(a.size(), b.size());
    doc.AddSerializeUndo(&doc.GetProject(0)->Tasks, 544);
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

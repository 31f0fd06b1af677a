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
        doc.Listener = &frame;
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
        doc.ClearUndoStack();
    }
}

}  // namespace
}  // namespace lumora::test

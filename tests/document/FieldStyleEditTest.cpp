// A style field edited in its editor is one undo step of the element that
// holds it (and of the tasks a place pool passes it to); Cancel and a locked
// element change nothing; a week task copies its styles from another element.
#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "model/records/StyleEdit.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/StyleEditor.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

constexpr Argb kPicked = 0xFF3366CCu;

class FieldStyleEditTest : public DocumentTest {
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
        doc.Modified = false;
    }
    CProject& project() { return *doc.GetProject(0); }
    CWeekTask& week() { return *static_cast<CWeekTask*>(project().WeekTasks.GetAt(0)); }
    // An editor that gives any style kind the picked colour.
    static bool Pick(CDrawing& style) {
        if (auto* fill = dynamic_cast<CFill*>(&style)) fill->SetColor(kPicked);
        else if (auto* text = dynamic_cast<CText*>(&style)) text->Color = kPicked;
        else if (auto* line = dynamic_cast<CLine*>(&style)) line->Color = kPicked;
        else if (auto* symbol = dynamic_cast<CDrawingSymbol*>(&style)) symbol->Color = kPicked;
        else return false;
        return true;
    }
    void Recalculate() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
    }
    // The images' saves log the time to the minute: two of them taken
    // across a minute's turn differ.
    PinnedClock clock;
    CVexoDoc doc;
};

TEST_F(FieldStyleEditTest, EachStyleFieldOfAWeekTaskIsOneStepThatUndoGivesBack) {
    struct Case {
        int field;
        std::function<Argb(CWeekTask&)> colour;
    };
    const std::vector<Case> cases = {
        {8, [](CWeekTask& w) { return w.Fill().Color2; }},
        {28, [](CWeekTask& w) { return w.Font.Color; }},
        {29, [](CWeekTask& w) { return w.Bar.Color2; }},
        {138, [](CWeekTask& w) { return w.Line.Color; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        Recalculate();
        const DocumentImage before = Canonical(doc);
        const size_t steps = doc.UndoCaptions().size();
        ASSERT_NE(k.colour(week()), kPicked);
        ASSERT_TRUE(week().EditFieldStyle(k.field, Pick));
        EXPECT_EQ(k.colour(week()), kPicked);
        EXPECT_EQ(doc.UndoCaptions().size(), steps + 1);
        ASSERT_EQ(doc.Undo(), 1);
        Recalculate();
        EXPECT_NE(k.colour(week()), kPicked);
        EXPECT_EQ(Canonical(doc), before);
    }
}

TEST_F(FieldStyleEditTest, CancelALockedElementOrAFieldWithoutStyleMakesNoStep) {
    Recalculate();
    const DocumentImage before = Canonical(doc);
    EXPECT_FALSE(week().EditFieldStyle(29, [](CDrawing&) { return false; }));
    EXPECT_FALSE(week().EditFieldStyle(17, Pick)) << "the plan duration is no style";
    EXPECT_FALSE(week().EditFieldStyle(9999, Pick));
    week().Flags |= CBaseData::FlagLocked;
    EXPECT_FALSE(week().EditFieldStyle(29, Pick));
    week().Flags &= ~CBaseData::FlagLocked;
    EXPECT_TRUE(doc.UndoStack.empty());
    Recalculate();
    EXPECT_EQ(Canonical(doc), before);
}

// The model asks for a style through the editor the desktop installs: a
// link's fill (8) and line (16), a task's, a task pool's and a project's fill each one
// step that undo takes back; a cancelling editor, or
// none, changes nothing and records nothing.
TEST_F(FieldStyleEditTest, TheInstalledEditorEditsEachElementsStyleAsOneStep) {
    struct Case {
        const char* what;
        std::function<CBaseData*()> element;
        int field;
        std::function<Argb(CBaseData&)> colour;
    };
    auto fillColour = [](CBaseData& e) { return e.Fill().Color2; };
    const std::vector<Case> cases = {
        {"link fill", [this] { return project().Links.GetAt(0); }, 8, fillColour},
        {"link line", [this] { return project().Links.GetAt(0); }, 16,
         [](CBaseData& e) { return static_cast<CLink&>(e).ReadLineStyle()->Color; }},
        {"task fill", [this] { return project().Tasks.GetTask(0); }, 8, fillColour},
        {"task pool fill", [this] { return doc.TaskPools().GetAt(0); }, 8, fillColour},
        {"project fill", [this] { return &project(); }, 8, fillColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.element(), nullptr);
        Recalculate();
        const DocumentImage before = Canonical(doc);
        const size_t steps = doc.UndoCaptions().size();
        EXPECT_FALSE(EditFieldStyleOf(*c.element(), c.field)) << "no editor installed";
        int asked = 0;
        const StyleEditorFunction outer = SetStyleEditor([&asked](CObject&) {
            ++asked;
            return false;
        });
        EXPECT_FALSE(EditFieldStyleOf(*c.element(), c.field));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(doc.UndoCaptions().size(), steps);
        SetStyleEditor([](CObject& style) {
            auto* drawing = dynamic_cast<CDrawing*>(&style);
            return drawing && Pick(*drawing);
        });
        ASSERT_TRUE(EditFieldStyleOf(*c.element(), c.field));
        EXPECT_EQ(c.colour(*c.element()), kPicked);
        EXPECT_EQ(doc.UndoCaptions().size(), steps + 1);
        SetStyleEditor(outer);
        ASSERT_EQ(doc.Undo(), 1);
        Recalculate();
        EXPECT_NE(c.colour(*c.element()), kPicked);
        EXPECT_EQ(Canonical(doc), before);
    }
}

// The stubs of supplies and pole spaces edited nothing.
TEST_F(FieldStyleEditTest, SupplySymbolAndPoleSpaceLineAreEdited) {
    CSupply supply;
    ASSERT_TRUE(supply.EditFieldStyle(23, Pick, false));
    EXPECT_EQ(supply.Symbol.Color, kPicked);
    CPoleSpace space;
    ASSERT_TRUE(space.EditFieldStyle(20, Pick, false));
    EXPECT_EQ(space.Line.Color, kPicked);
}

TEST_F(FieldStyleEditTest, APlacePoolsBarGoesToItsPlaceTasksAndBackInOneStep) {
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(0));
    ASSERT_TRUE(pool);
    CTask* task = project().Tasks.GetTask(0);
    ASSERT_TRUE(task);
    pool->SetPlacePool();
    task->IsPlace = 1;
    pool->Tasks.Append(task);
    const Argb old = task->ReadFillStyle()->Color2;
    ASSERT_TRUE(pool->EditFieldStyle(18, Pick));
    EXPECT_EQ(pool->Bar.Color2, kPicked);
    EXPECT_EQ(task->ReadFillStyle()->Color2, kPicked) << "the place task takes the pool's bar";
    ASSERT_EQ(doc.Undo(), 1);
    task = project().Tasks.GetTask(0);
    EXPECT_EQ(task->ReadFillStyle()->Color2, old) << "and undo gives it back";
}

TEST_F(FieldStyleEditTest, AWeekTaskCopiesItsStylesFromATask) {
    CTask* task = project().Tasks.GetTask(0);
    task->FillForWrite().SetColor(0xFF010203u);
    task->ExtraForWrite().Font.Color = 0xFF040506u;
    task->ExtraForWrite().Bar.Color1 = 0xFF070809u;
    task->ExtraForWrite().Line.Color = 0xFF0A0B0Cu;
    for (int field : {8, 28, 29, 138}) EXPECT_TRUE(week().CopyStyleFrom(task, field));
    EXPECT_EQ(week().Fill().Color2, 0xFF010203u);
    EXPECT_EQ(week().Font.Color, 0xFF040506u);
    EXPECT_EQ(week().Bar.Color1, 0xFF070809u);
    EXPECT_EQ(week().Line.Color, 0xFF0A0B0Cu);
    // A link has no text style: the week task's stays.
    CLink link;
    EXPECT_TRUE(week().CopyStyleFrom(&link, 28));
    EXPECT_EQ(week().Font.Color, 0xFF040506u);
    // Copying from a task without its block reads the defaults and makes none.
    CTask bare;
    EXPECT_TRUE(week().CopyStyleFrom(&bare, 138));
    EXPECT_FALSE(bare.HasExtra());
}

}  // namespace
}  // namespace lumora::test

// The undo stack, its recording operations and the apply of each kind of
// step: depth and position, captions, field and outline steps, item and
// state images, views, whole-document steps, gone targets and failed loads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "UndoFixture.h"
#include "model/core/Time.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "platform/Resources.h"
#include "platform/SlabPool.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

class UndoTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The document as a file gives it: relinked and calculated.
        CVexoDoc source;
        Fill(source);
        FillProjectMembers(source);
        std::vector<uint8_t> bytes;
        source.SaveToMemory(bytes);
        doc.LoadFromMemory(bytes);
        ASSERT_TRUE(doc.LoadAccepted);
        ASSERT_EQ(project().Tasks.GetSize(), 2);
        ASSERT_TRUE(doc.UndoStack.empty());
        frame.Attach(doc);
    }
    CProject& project() { return *doc.GetProject(0); }
    // An archive as a step's image is written.
    void PrepareImage(CVexoArchive& ar) {
        ar.Version.SetCurrent();
        ar.LinkAllToSelf();
        ar.UndoImageFlag = 1;
        ar.Document = &doc;
    }
    CTask* task(int i) { return project().Tasks.GetTask(i); }
    // Two documents of this one's bytes.
    void LoadTwins(CVexoDoc& a, CVexoDoc& b) {
        std::vector<uint8_t> bytes;
        doc.SaveToMemory(bytes);
        for (CVexoDoc* d : {&a, &b}) {
            d->LoadFromMemory(bytes);
            ASSERT_TRUE(d->LoadAccepted);
        }
    }
    CLink* link() { return static_cast<CLink*>(project().Links.GetAt(0)); }
    // A cheap step: the outline of the task list, its first task folded or
    // unfolded.
    CUndo* Step(const std::wstring& caption = L"Fold") {
        return CommitStep(doc, [&](CEditCommit& c) { c.Outline(&project().Tasks); },
                       [&] { task(0)->IsCollapsed = !task(0)->IsCollapsed; }, {-1, &caption});
    }
    // A rename of the first task under a step of the whole task list.
    CUndo* RenameInList(const std::wstring& name, int captionId = -1) {
        return CommitStep(doc, [&](CEditCommit& c) { c.Collection(&project().Tasks); }, [&] { task(0)->Name = name; },
                       {captionId});
    }
    // A new text of a field under a step of that field.
    CUndo* SetField(CBaseData* element, int field, std::wstring text) {
        return CommitStep(doc, [&](CEditCommit& c) { c.Field(element, field); },
                       [&] { element->SetFieldText(field, text); });
    }
    // The central refresh that ends a command.
    void Settle() {
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        // The first save of a read project adds its entry to the save log.
        Bytes(doc);
    }

    PinnedClock clock;
    UndoOptions options;
    FrameStandIn frame;
    CVexoDoc doc;
};

TEST_F(UndoTest, TheDepthBoundsTheStack) {
    struct Case {
        int depth, steps;
        size_t kept;
        int position;
    } cases[] = {{30, 32, 31, 30}, {30, 5, 5, 4}, {1, 5, 2, 1}, {0, 3, 0, -1}, {-2, 3, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        doc.ClearUndoStack();
        Options().UndoDepth = c.depth;
        CUndo* last = nullptr;
        for (int i = 0; i < c.steps; ++i) last = Step();
        EXPECT_EQ(doc.UndoStack.size(), c.kept);
        EXPECT_EQ(doc.UndoPosition, c.position);
        if (c.kept == 0) {
            EXPECT_EQ(last, nullptr);
        } else {
            // The position denotes the newest step.
            EXPECT_EQ(doc.UndoStack[static_cast<size_t>(doc.UndoPosition)].get(), last);
        }
    }
}

// The change mark follows the undo position of the state the file holds:
// back at it the document is unchanged; a step that replaces the redo steps
// it lay among, the oldest step going off a full stack, or a change that no
// step holds put it out of reach.
TEST_F(UndoTest, UndoBackToTheSavedStateLeavesTheDocumentUnchanged) {
    const std::function<void()> step = [&] { Step(); };
    const std::function<void()> undo = [&] { doc.Undo(); };
    const std::function<void()> redo = [&] { doc.Redo(); };
    const std::function<void()> save = [&] { doc.MarkUnchanged(); };
    const std::function<void()> outside = [&] { doc.SetModifiedFlag(); };
    struct Case {
        const char* name;
        int depth;
        std::vector<std::function<void()>> actions;
        bool modified;
    } cases[] = {
        {"undo to the opened state", 30, {step, undo}, false},
        {"redo past it", 30, {step, undo, redo}, true},
        {"undo past the saved state", 30, {step, save, undo}, true},
        {"redo back to it", 30, {step, save, undo, redo}, false},
        {"two steps undone", 30, {step, step, undo, undo}, false},
        {"a new step over the saved one", 30, {step, save, undo, step, undo}, true},
        {"the oldest step gone", 1, {step, step, undo, undo}, true},
        {"a change no step holds", 30, {step, outside, undo}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options().UndoDepth = c.depth;
        doc.ClearUndoStack();
        doc.MarkUnchanged();
        for (const auto& action : c.actions) action();
        EXPECT_EQ(doc.Modified, c.modified);
    }
}

TEST_F(UndoTest, NothingIsRecordedWhileUndoIsOffOrSuppressed) {
    Options().DisableUndo = true;
    EXPECT_EQ(Step(), nullptr);
    EXPECT_EQ(RenameInList(L"Excavate", 484), nullptr);
    EXPECT_EQ(SetField(link(), 15, L"off"), nullptr);
    EXPECT_TRUE(doc.UndoStack.empty());
    Options().DisableUndo = false;
    doc.UndoSuppressed = true;
    EXPECT_EQ(CommitStep(doc, [](CEditCommit& c) { c.Model(); }, [&] { task(0)->Name = L"Trench"; }), nullptr);
    EXPECT_TRUE(doc.UndoStack.empty());
    doc.UndoSuppressed = false;
    // A field of an element outside any collection has no caption to take:
    // it records nothing; the element itself is recorded under the caption
    // given.
    CTask loose;
    EXPECT_EQ(CommitStep(doc, [&](CEditCommit& c) { c.Field(&loose, TaskField::Name); }, [&] { loose.Name = L"Loose"; }),
              nullptr);
    EXPECT_TRUE(doc.UndoStack.empty());
    const std::wstring caption = L"Rename";
    EXPECT_NE(CommitStep(doc, [&](CEditCommit& c) { c.Object(&loose); }, [&] { loose.Name = L"Free"; }, {-1, &caption}),
              nullptr);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoStack[0]->Caption, L"Rename");
}

TEST_F(UndoTest, UndoAndRedoWithNothingToApplyChangeNothing) {
    EXPECT_EQ(doc.Undo(), 0);
    EXPECT_EQ(doc.Redo(), 0);
    EXPECT_EQ(frame.refreshes, 0);
    Step();
    const int refreshes = frame.refreshes;
    EXPECT_EQ(doc.Redo(), 0);
    EXPECT_EQ(doc.UndoPosition, 0);
    EXPECT_EQ(frame.refreshes, refreshes);
}

TEST_F(UndoTest, ANewStepDropsTheStepsThatRedoWouldApply) {
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(doc.Undo(2), 2);
    EXPECT_EQ(frame.redo.size(), 2u);
    CUndo* fresh = Step();
    EXPECT_EQ(doc.UndoStack.size(), 3u);
    EXPECT_EQ(doc.UndoPosition, 2);
    EXPECT_EQ(doc.UndoStack.back().get(), fresh);
    EXPECT_TRUE(frame.redo.empty());
    EXPECT_EQ(frame.undo.size(), 3u);
}

TEST_F(UndoTest, CaptionsNameTheStepAndItsTarget) {
    RenameInList(L"Trench", 484);
    RenameInList(L"Excavate", 544);
    const std::wstring named = LoadResString(544) + L" Dig";
    CommitStep(doc, [&](CEditCommit& c) { c.Collection(&project().Tasks); }, [&] { task(0)->Name = L"Dig"; },
            {-1, &named});
    CommitStep(doc, [](CEditCommit& c) { c.Model(); });
    SetField(link(), 13, L"2");
    CFieldDef lag;
    project().Links.GetFieldDef(13, &lag);
    // A collection's step is named by its element kind, not its code name;
    // the model's step without a caption says what it holds.
    const std::vector<std::wstring> expected = {lag.GetCaption(), L"Edit model", LoadResString(544) + L" Dig",
                                                LoadResString(544) + L" tasks", LoadResString(484) + L" tasks"};
    EXPECT_EQ(frame.undo, expected);
    EXPECT_EQ(doc.UndoCaptions(), expected);
}

TEST_F(UndoTest, AFieldStepAlternatesItsText) {
    CLink* l = link();
    std::wstring name = L"before";
    l->SetFieldText(15, name);
    SetField(l, 15, L"after");
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    CUndo& step = *doc.UndoStack[0];
    EXPECT_EQ(step.OldText, L"before");
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(l->FieldText(15), L"before");
    EXPECT_EQ(step.OldText, L"after");
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(l->FieldText(15), L"after");
    EXPECT_EQ(step.OldText, L"before");
    EXPECT_EQ(doc.UndoPosition, 0);
}

TEST_F(UndoTest, AFieldStepKeepsTheExactValue) {
    // A date with seconds in another century, and a number with more
    // digits than the old text keeps.
    auto* actual = static_cast<CActuals*>(project().Actuals.NewElement());
    actual->ActualOwnerKind = CActuals::KindTask;
    actual->TaskID = task(0)->Id;
    project().Actuals.Add(actual);
    const TimeValue old = TIME::MakeTime(1999, 3, 5, 10, 20, 30);
    actual->ActStartDate = old;
    CommitStep(doc, [&](CEditCommit& c) { c.Field(actual, 13); },
            [&] { actual->ActStartDate = TIME::MakeTime(2026, 1, 1); });
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoStack[0]->OldText, L"05.03.99 10:20");

    const double value = 1.2345678901234567;
    actual->Value.Value = value;
    CommitStep(doc, [&](CEditCommit& c) { c.Field(actual, 18); }, [&] { actual->Value.Value = 7; });
    ASSERT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_EQ(doc.UndoStack[1]->OldText, L"1.234568");

    ASSERT_EQ(doc.Undo(2), 2);
    EXPECT_EQ(actual->Value.Value, value);
    EXPECT_EQ(actual->ActStartDate, old);
    ASSERT_EQ(doc.Redo(2), 2);
    EXPECT_EQ(actual->ActStartDate, TIME::MakeTime(2026, 1, 1));
    EXPECT_EQ(actual->Value.Value, 7);
}

TEST_F(UndoTest, AnOutlineStepHoldsCodesAndCollapsedFlags) {
    task(0)->OutlineNumber = L"1.2";
    task(0)->IsCollapsed = true;
    task(1)->OutlineNumber = L"1.3";
    task(1)->IsCollapsed = false;
    CUndo* step = CommitStep(doc, [&](CEditCommit& c) { c.Outline(&project().Tasks); },
                          [&] { task(1)->IsCollapsed = true; });
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Outline, (std::vector<std::wstring>{L"+1.2", L"1.3"}));
    EXPECT_FALSE(step->HasImage());
}

TEST_F(UndoTest, AnOutlineStepRestoresTheOutlineAndSortsByIt) {
    CTaskArray& tasks = project().Tasks;
    tasks.RenumberOutline();
    CTask* dig = task(0);
    CTask* pour = task(1);
    ASSERT_EQ(dig->OutlineNumber, L"1");
    ASSERT_EQ(pour->OutlineNumber, L"2");
    bool parented = false;
    CommitStep(doc, [&](CEditCommit& c) { c.Outline(&tasks); }, [&] {
        parented = tasks.SetParent(dig, pour, true);
        dig->IsCollapsed = true;
    });
    ASSERT_TRUE(parented);
    ASSERT_EQ(pour->OutlineNumber, L"1.1");

    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(dig->OutlineNumber, L"1");
    EXPECT_EQ(pour->OutlineNumber, L"2");
    EXPECT_FALSE(dig->IsCollapsed);
    EXPECT_EQ(pour->ParentTask(), nullptr);
    EXPECT_FALSE(dig->HasChildren());
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(pour->ParentTask(), dig);
    EXPECT_TRUE(dig->IsCollapsed);
}

TEST_F(UndoTest, UndoingThreeStepsRefreshesOnce) {
    CLink* l = link();
    for (const wchar_t* name : {L"a", L"b", L"c"}) SetField(l, 15, name);
    frame.refreshes = 0;
    ASSERT_EQ(doc.Undo(3), 3);
    EXPECT_EQ(frame.refreshes, 1);
    EXPECT_EQ(frame.lastFlags, 0x800);
    EXPECT_EQ(doc.UndoPosition, -1);
    EXPECT_EQ(l->FieldText(15), L"");
    EXPECT_EQ(frame.redo.size(), 3u);
    frame.refreshes = 0;
    ASSERT_EQ(doc.Redo(3), 3);
    EXPECT_EQ(frame.refreshes, 1);
    EXPECT_EQ(l->FieldText(15), L"c");
}

TEST_F(UndoTest, OnAFullStackEachApplyDropsTheOldestStep) {
    Options().UndoDepth = 3;
    std::vector<CUndo*> steps;
    for (int i = 0; i < 4; ++i) steps.push_back(RenameInList(Format(L"name %d", i), 484));
    ASSERT_EQ(steps[3], doc.UndoStack.back().get());
    ASSERT_EQ(doc.UndoStack.size(), 4u);
    ASSERT_EQ(doc.Undo(), 1);
    // The oldest went; the next undo applies the step before the one undone.
    ASSERT_EQ(doc.UndoStack.size(), 3u);
    EXPECT_EQ(doc.UndoStack[0].get(), steps[1]);
    EXPECT_EQ(doc.UndoPosition, 1);
    EXPECT_EQ(task(0)->Name, L"name 2");
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(task(0)->Name, L"name 1");
    EXPECT_EQ(doc.UndoStack.size(), 3u);
}

TEST_F(UndoTest, AtPositionZeroAFullStackKeepsEveryStep) {
    Options().UndoDepth = 30;
    for (int i = 0; i < 4; ++i) RenameInList(Format(L"name %d", i), 484);
    ASSERT_EQ(doc.Undo(3), 3);
    ASSERT_EQ(doc.UndoPosition, 0);
    // The stack is full once the depth comes down to it.
    Options().UndoDepth = 3;
    CUndo* first = doc.UndoStack[0].get();
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(doc.UndoStack.size(), 4u);
    EXPECT_EQ(task(0)->Name, L"Dig");
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(doc.UndoStack.size(), 4u);
    EXPECT_EQ(doc.UndoStack[0].get(), first);
    EXPECT_EQ(task(0)->Name, L"name 0");
}

TEST_F(UndoTest, AStepWhoseTargetIsGoneIsDropped) {
    // An item step and a field step on a task that goes afterwards without
    // a step of its own.
    CTask* pour = task(1);
    std::wstring caption = L"Move Pour";
    CommitStep(doc, [&](CEditCommit& c) { c.Object(pour); }, [&] { pour->Name = L"Pour slab"; }, {-1, &caption});
    SetField(link(), 15, L"wet");
    RenameInList(L"Excavate");
    ASSERT_EQ(doc.UndoStack.size(), 3u);
    const std::wstring before = Describe(doc);
    {
        ValueGuard<bool> quiet(doc.UndoSuppressed, true);
        project().Tasks.DeleteTask(pour, false);
    }
    // The list step brings the task back; the link went with the task.
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(project().Links.GetSize(), 1);
    frame.bar.clear();
    // The field step names a link with the id it had, which is back.
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_TRUE(frame.bar.empty());
    // Delete the task again: the item step is dropped with a message.
    {
        ValueGuard<bool> quiet(doc.UndoSuppressed, true);
        project().Tasks.DeleteTask(task(1), false);
    }
    Settle();
    const std::wstring without = Describe(doc);
    EXPECT_EQ(doc.Undo(), 0);
    EXPECT_EQ(doc.UndoPosition, -1);
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    ASSERT_EQ(frame.bar.size(), 1u);
    EXPECT_NE(frame.bar[0].find(L"Move Pour"), std::wstring::npos);
    EXPECT_EQ(Describe(doc), without);
    EXPECT_NE(before, without);
}

TEST_F(UndoTest, AStepThatFailsToLoadLeavesTheDocumentAsItWas) {
    for (int kind : {UndoKind::State, UndoKind::Model}) {
        SCOPED_TRACE(kind);
        doc.ClearUndoStack();
        CUndo* step = CommitStep(doc, [&](CEditCommit& c) {
            if (kind == UndoKind::State) c.Collection(&project().Tasks);
            else c.Model();
        }, [&] { task(0)->Name = L"changed"; });
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->Kind, kind);
        Settle();
        // Damage the image: a valid stream that ends too soon.
        std::vector<uint8_t> state;
        ASSERT_TRUE(CUndo::Unpack(step->Image, state, 1u << 30));
        state.resize(state.size() / 2);
        step->Image = CUndo::Pack(state, 1);
        const std::vector<uint8_t> image = step->Image;
        const DocumentImage before = Bytes(doc);
        const DocumentImage read = Canonical(doc);
        const std::wstring d0 = Describe(doc);
        frame.bar.clear();
        // The load stops half-way; the capture taken before it goes back.
        EXPECT_EQ(doc.Undo(), 0);
        EXPECT_TRUE(Canonical(doc) == read);
        EXPECT_EQ(Describe(doc), d0);
        EXPECT_EQ(task(0)->Name, L"changed");
        EXPECT_EQ(doc.UndoPosition, 0);
        ASSERT_EQ(doc.UndoStack.size(), 1u);
        EXPECT_EQ(doc.UndoStack[0]->Image, image);
        EXPECT_EQ(frame.bar.size(), 1u);
        // A stream that does not inflate is refused before anything changes.
        Settle();
        const DocumentImage now = Bytes(doc);
        step->Image.back() ^= 0xFF;
        EXPECT_EQ(doc.Undo(), 0);
        EXPECT_TRUE(Bytes(doc) == now);
        EXPECT_EQ(frame.bar.size(), 2u);
        EXPECT_EQ(doc.UndoPosition, 0);
    }
}

// A whole-model apply keeps the old tasks' slots for the new ones while it
// reads, and only then: once it is over, as it loaded or as it failed and
// loaded its capture back, tasks deleted give their blocks back again.
TEST_F(UndoTest, AWholeModelApplyHoldsThePoolsOnlyWhileItReads) {
    if (!kSlabPooled) GTEST_SKIP() << "objects come from the ordinary heap";
    CSlabPool* pool = CSlabPool::ForClass(typeid(CTask));
    ASSERT_NE(pool, nullptr);
    std::vector<uint8_t> small;
    doc.SaveToMemory(small);
    const size_t blocksBefore = pool->Blocks();
    const int extra = static_cast<int>(pool->SlotsPerBlock()) * 3;
    const std::wstring name = task(0)->Name;
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        doc.ClearUndoStack();
        for (int i = 0; i < extra; ++i) {
            auto* t = static_cast<CTask*>(project().Tasks.NewElement());
            project().Tasks.AppendRoot(t);
        }
        CUndo* step = CommitStep(doc, [](CEditCommit& c) { c.Model(); }, [&] { task(0)->Name = L"changed"; });
        ASSERT_NE(step, nullptr);
        if (damaged) {
            std::vector<uint8_t> state;
            ASSERT_TRUE(CUndo::Unpack(step->Image, state, 1u << 30));
            state.resize(state.size() - state.size() / 4);
            step->Image = CUndo::Pack(state, 1);
        }
        EXPECT_EQ(doc.Undo(), damaged ? 0 : 1);
        EXPECT_EQ(task(0)->Name, damaged ? L"changed" : name);
        EXPECT_GE(pool->Blocks(), blocksBefore + 3);
        doc.ClearUndoStack();
        doc.LoadFromMemory(small);
        ASSERT_EQ(project().Tasks.GetSize(), 2);
        EXPECT_LE(pool->Blocks(), blocksBefore + 1);
    }
}

// The values a whole-model apply leaves, as its refresh made them.
std::vector<std::wstring> ModelValues(CVexoDoc& doc) {
    std::vector<std::wstring> values;
    CProject& p = *doc.GetProject(0);
    values.push_back(std::to_wstring(p.Tasks.GetSize()) + L" " + std::to_wstring(p.Links.GetSize()) + L" " +
                     std::to_wstring(p.Assignments.GetSize()));
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        values.push_back(std::to_wstring(t->Id) + L" " + t->Name + L" " + std::to_wstring(t->GetStart()) + L" " +
                         std::to_wstring(t->GetFinish()) + L" " + t->FieldText(TaskField::PlanDur));
    }
    return values;
}

// Undo and redo of a whole-model step back and forth, with what may come
// between them: from the second apply on, an apply takes the image that
// the apply before it read as its capture, unless the document may have
// changed since; every state then equals that of a document that writes
// each capture anew, and a change between two applies is in the capture.
TEST_F(UndoTest, AWholeModelApplyTakesTheImageTheApplyBeforeReadWhileNothingChanged) {
    // `kept` may take the image before as a capture, `fresh` never does.
    CVexoDoc kept, fresh;
    LoadTwins(kept, fresh);
    // Each with its save log entry.
    ASSERT_EQ(Bytes(kept), Bytes(fresh));
    auto first = [](CVexoDoc& d) { return d.GetProject(0)->Tasks.GetTask(0); };
    const std::wstring name = first(kept)->Name;
    for (CVexoDoc* d : {&kept, &fresh}) {
        CTask* t = first(*d);
        ASSERT_NE(CommitStep(*d, [](CEditCommit& c) { c.Model(); }, [&] {
            t->Name = L"changed";
            std::wstring days = L"7";
            t->SetFieldText(TaskField::PlanDur, days);
        }), nullptr);
        d->SetRecalcFlag();
        d->RefreshAfterChange(0, nullptr, 0);
    }
    // Between applies: nothing, a save, a change with its refresh.
    enum Between { nothing, save, change };
    const Between between[] = {nothing, nothing, nothing, save, nothing, change, nothing, nothing};
    uint64_t taken = 0;
    for (size_t k = 0; k < std::size(between); ++k) {
        SCOPED_TRACE(k);
        const bool undo = k % 2 == 0;
        for (CVexoDoc* d : {&kept, &fresh}) {
            if (d == &fresh) d->ForgetAppliedImage();
            ASSERT_EQ(undo ? d->Undo() : d->Redo(), 1);
        }
        // A capture that is the image before it: not at the first apply,
        // nor after a save or a change.
        if (k > 0 && between[k - 1] == nothing) ++taken;
        EXPECT_EQ(kept.KeptCaptures(), taken);
        EXPECT_EQ(fresh.KeptCaptures(), 0u);
        EXPECT_EQ(ModelValues(kept), ModelValues(fresh));
        // The name typed after a redo comes back with the next redo.
        const bool typed = k > 5 && !undo;
        EXPECT_EQ(first(kept)->Name, undo ? name : (typed ? L"typed" : L"changed"));
        for (CVexoDoc* d : {&kept, &fresh}) {
            if (between[k] == save) {
                std::vector<uint8_t> ignored;
                d->SaveToMemory(ignored);
            } else if (between[k] == change) {
                first(*d)->Name = L"typed";
                d->SetRecalcFlag();
                d->RefreshAfterChange(0, nullptr, 0);
            }
        }
    }
    EXPECT_EQ(Bytes(kept), Bytes(fresh));
}

// Several whole-model steps undone or redone at once: each apply after the
// first takes the image that the one before it read, and the model ends as
// that of a document that applies them one at a time, writing every capture.
TEST_F(UndoTest, WholeModelStepsAppliedTogetherTakeTheImagesTheyRead) {
    CVexoDoc kept, fresh;
    LoadTwins(kept, fresh);
    const std::wstring name = kept.GetProject(0)->Tasks.GetTask(0)->Name;
    const std::wstring names[] = {L"one", L"two", L"three"};
    for (CVexoDoc* d : {&kept, &fresh}) {
        for (const std::wstring& n : names) {
            CTask* t = d->GetProject(0)->Tasks.GetTask(0);
            ASSERT_NE(CommitStep(*d, [](CEditCommit& c) { c.Model(); }, [&] { t->Name = n; }), nullptr);
        }
        d->SetRecalcFlag();
        d->RefreshAfterChange(0, nullptr, 0);
    }
    uint64_t taken = 0;
    for (bool undo : {true, false, true}) {
        SCOPED_TRACE(undo);
        ASSERT_EQ(undo ? kept.Undo(3) : kept.Redo(3), 3);
        for (int k = 0; k < 3; ++k) {
            fresh.ForgetAppliedImage();
            ASSERT_EQ(undo ? fresh.Undo() : fresh.Redo(), 1);
        }
        // Every apply but the very first takes the image before it.
        taken += taken == 0 ? 2 : 3;
        EXPECT_EQ(kept.KeptCaptures(), taken);
        EXPECT_EQ(fresh.KeptCaptures(), 0u);
        EXPECT_EQ(kept.GetProject(0)->Tasks.GetTask(0)->Name, undo ? name : L"three");
        EXPECT_EQ(ModelValues(kept), ModelValues(fresh));
    }
    // One at a time the steps come back as they went.
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(kept.Redo(), 1);
        EXPECT_EQ(kept.GetProject(0)->Tasks.GetTask(0)->Name, names[k]);
    }
    for (int k = 0; k < 3; ++k) ASSERT_EQ(fresh.Redo(), 1);
    EXPECT_EQ(Bytes(kept), Bytes(fresh));
}

TEST_F(UndoTest, TheImageIsTheRawLengthAndAZlibStream) {
    CUndo* step = RenameInList(L"Excavate");
    ASSERT_NE(step, nullptr);
    ASSERT_GT(step->Image.size(), 8u);
    uint64_t raw = 0;
    for (int k = 0; k < 8; ++k) raw |= static_cast<uint64_t>(step->Image[static_cast<size_t>(k)]) << (8 * k);
    std::vector<uint8_t> state(raw);
    uLongf made = static_cast<uLongf>(raw);
    ASSERT_EQ(uncompress(state.data(), &made, step->Image.data() + 8, static_cast<uLong>(step->Image.size() - 8)), Z_OK);
    EXPECT_EQ(made, raw);
    // A raw length beyond the limit is refused before anything is made.
    std::vector<uint8_t> out;
    EXPECT_FALSE(CUndo::Unpack(step->Image, out, raw - 1));
}

TEST_F(UndoTest, OneGestureIsOneStep) {
    CTaskArray& tasks = project().Tasks;
    {
        CEditCommit gesture(&doc);
        gesture.Collection(&tasks);
        ASSERT_TRUE(gesture.IsOpen());
        // Operations that record their own steps when called alone.
        for (const wchar_t* name : {L"Frame", L"Roof"}) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Name = name;
            tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), true, false);
        }
        {
            // A commit inside joins the gesture: its push makes no step.
            CEditCommit inner(&doc);
            inner.Collection(&tasks);
            tasks.DeleteTask(task(0), true);
            inner.Push(484);
        }
        EXPECT_TRUE(doc.UndoStack.empty());
        gesture.Push(544);
    }
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_FALSE(doc.UndoSuppressed);
    EXPECT_EQ(tasks.GetSize(), 3);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(tasks.GetSize(), 2);
    EXPECT_EQ(task(0)->Name, L"Dig");
    // After the gesture steps are recorded again.
    RenameInList(L"Excavate", 484);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_EQ(doc.UndoPosition, 0);
}

TEST_F(UndoTest, AnItemStepPutsTheTaskWithItsItemsBack) {
    CTask* dig = task(0);
    CRes* crane = dig->FirstRes;
    ASSERT_NE(crane, nullptr);
    ASSERT_EQ(dig->Links.size(), 1u);
    Settle();
    const std::wstring before = Describe(doc);
    CommitStep(doc, [&](CEditCommit& c) { c.Object(dig); }, [&] {
        dig->Name = L"Excavate";
        dig->Plan.Dur = 3 * 28800;
        crane->Name = L"Digger";
        dig->Links[0]->SetLag(7200);
    });
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(dig->Name, L"Dig");
    EXPECT_EQ(crane->Name, L"Crane");
    EXPECT_EQ(dig->Links[0]->GetLag().Seconds, 0);
    EXPECT_EQ(Describe(doc), before);
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(dig->Name, L"Excavate");
    EXPECT_EQ(crane->Name, L"Digger");

    // A task whose items changed without a step is refused whole.
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Redo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    auto* extra = static_cast<CRes*>(project().Assignments.NewElement());
    extra->Name = L"Pump";
    project().Assignments.Add(extra);
    dig->AttachAssignment(extra);
    Settle();
    const DocumentImage now = Bytes(doc);
    frame.bar.clear();
    EXPECT_EQ(doc.Redo(), 0);
    EXPECT_EQ(Bytes(doc), now);
    EXPECT_EQ(frame.bar.size(), 1u);
}

TEST_F(UndoTest, TheStateImageOfATaskReplacesItsItems) {
    CTask* dig = task(0);
    CProject& p = project();
    // Three assignments, no effort, one supply.
    for (const wchar_t* name : {L"Pump", L"Truck"}) {
        auto* r = static_cast<CRes*>(p.Assignments.NewElement());
        r->Name = name;
        p.Assignments.Add(r);
        dig->AttachAssignment(r);
    }
    auto* supply = static_cast<CSupply*>(p.Supplies.NewElement());
    supply->Code = L"S1";
    supply->Task = dig;
    supply->TaskId = dig->Id;
    p.Supplies.Add(supply);
    dig->Supplies.push_back(supply);

    CVexoArchive out;
    PrepareImage(out);
    dig->SerializeState(out);
    CVexoArchive counts(out.Bytes());
    int32_t n = 0;
    counts >> n;
    EXPECT_EQ(n, 3);

    std::vector<int> ids;
    dig->ForEachAssignment([&](CRes* r) { ids.push_back(r->Id); });
    const int supplyId = supply->Id;
    const int assignments = p.Assignments.GetSize();
    const int supplies = p.Supplies.GetSize();
    // The edit removes one assignment and the supply.
    CommitStep(doc, [&](CEditCommit& c) { c.Collection(dig); }, [&] {
        CRes* truck = nullptr;
        dig->ForEachAssignment([&](CRes* r) {
            if (r->Name == L"Truck") truck = r;
        });
        dig->DetachAssignment(truck);
        p.Assignments.Remove(truck);
        delete truck;
        p.Supplies.Remove(supply);
        delete supply;
        dig->Supplies.clear();
    });
    ASSERT_EQ(doc.UndoStack.size(), 1u);

    ASSERT_EQ(doc.Undo(), 1);
    std::vector<int> back;
    std::vector<std::wstring> names;
    dig->ForEachAssignment([&](CRes* r) {
        back.push_back(r->Id);
        names.push_back(r->Name);
    });
    // The same items under the same ids, each once.
    EXPECT_EQ(back, ids);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Crane", L"Pump", L"Truck"}));
    EXPECT_EQ(p.Assignments.GetSize(), assignments);
    EXPECT_EQ(p.Supplies.GetSize(), supplies);
    ASSERT_EQ(dig->Supplies.size(), 1u);
    EXPECT_EQ(dig->Supplies[0]->Id, supplyId);
    EXPECT_EQ(static_cast<CSupply*>(dig->Supplies[0])->Task, dig);
}

TEST_F(UndoTest, AnAssignmentChainEndsAtASelfLink) {
    CTask* dig = task(0);
    CRes* crane = dig->FirstRes;
    crane->Next = crane;
    CVexoArchive out;
    PrepareImage(out);
    dig->SerializeState(out);
    CVexoArchive in(out.Bytes());
    int32_t n = 0;
    in >> n;
    EXPECT_EQ(n, 1);
    crane->Next = nullptr;
}

// --- Views ---

class FakePart : public CDocViewPart {
public:
    void Serialize(CVexoArchive& ar) override {
        if (ar.IsStoring()) ar << Value;
        else ar >> Value;
    }
    void AfterStateRestored() override { ++restored; }
    int32_t Value = 0;
    int restored = 0;
};

class FakeView : public CDocView {
public:
    FakeView() {
        for (auto& p : parts) p = std::make_unique<FakePart>();
    }
    void SerializeView(CVexoArchive& ar) override {
        if (ar.IsStoring()) ar << Name;
        else Name = ar.ReadString();
        for (auto& p : parts) p->Serialize(ar);
    }
    std::wstring GetViewName() const override { return Name; }
    int GetPartCount() override { return 2; }
    CDocViewPart* GetPart(int i) override { return i >= 0 && i < 2 ? parts[static_cast<size_t>(i)].get() : nullptr; }
    void AfterStateRestored() override { ++restored; }
    FakePart& Part(int i) { return *parts[static_cast<size_t>(i)]; }
    std::wstring Name;
    int restored = 0;
    std::array<std::unique_ptr<FakePart>, 2> parts;
};

class UndoViewsTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        CVexoDoc::SetViewFactory([](CVexoDoc&) { return std::make_unique<FakeView>(); });
        for (const wchar_t* name : {L"Gantt", L"Table"}) {
            auto v = std::make_unique<FakeView>();
            v->Name = name;
            doc.Views.push_back(std::move(v));
        }
    }
    void TearDown() override {
        CVexoDoc::SetViewFactory(nullptr);
        UndoTest::TearDown();
    }
    FakeView& View(int i) { return *static_cast<FakeView*>(doc.Views[static_cast<size_t>(i)].get()); }
    std::wstring Names() {
        std::wstring all;
        for (auto& v : doc.Views) all += v->GetViewName() + L";";
        return all;
    }
};

TEST_F(UndoViewsTest, TheViewSetComesBackWithItsTab) {
    frame.activeTab = 1;
    CommitStep(doc, [](CEditCommit& c) { c.Views(); }, [&] {
        auto v = std::make_unique<FakeView>();
        v->Name = L"Diagram";
        doc.Views.push_back(std::move(v));
        View(0).Name = L"Chart";
    });
    frame.activeTab = 0;
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Names(), L"Gantt;Table;");
    EXPECT_EQ(frame.restoredTabs, std::vector<int>{1});
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(Names(), L"Chart;Table;Diagram;");
    // Redo returns to the tab that the step was recorded on, too.
    EXPECT_EQ(frame.restoredTabs, (std::vector<int>{1, 1}));
}

// A view that shows on screen stays the object the document holds: the
// view set and the whole document read back into the views they find,
// which then lay themselves out again.
TEST_F(UndoViewsTest, StepsOfAllViewsReadBackIntoTheViewsThatAreThere) {
    CDocView* first = doc.Views[0].get();
    struct Case {
        const char* name;
        std::function<void(CEditCommit&)> declare;
    };
    const Case cases[] = {
        {"view set", [](CEditCommit& c) { c.Views(); }},
        {"whole document", [](CEditCommit& c) { c.Document(); }},
    };
    int restored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(CommitStep(doc, c.declare, [&] {
            View(0).Name = L"Chart";
            View(0).Part(1).Value = 4;
        }), nullptr);
        ASSERT_EQ(doc.Undo(), 1);
        ASSERT_EQ(doc.Views.size(), 2u);
        EXPECT_EQ(doc.Views[0].get(), first);
        EXPECT_EQ(View(0).Name, L"Gantt");
        EXPECT_EQ(View(0).Part(1).Value, 0);
        EXPECT_EQ(View(0).restored, ++restored);
        ASSERT_EQ(doc.Redo(), 1);
        EXPECT_EQ(doc.Views[0].get(), first);
        EXPECT_EQ(View(0).Name, L"Chart");
        EXPECT_EQ(View(0).restored, ++restored);
        View(0).Name = L"Gantt";
        View(0).Part(1).Value = 0;
    }
}

TEST_F(UndoViewsTest, OneViewAndOnePartAreFoundByTheirIndexes) {
    std::wstring caption = L"Layout";
    CommitStep(doc, [](CEditCommit& c) { c.View(1); }, [&] { View(1).Name = L"Costs"; }, {-1, &caption});
    CommitStep(doc, [](CEditCommit& c) { c.ViewPart(0, 1); }, [&] { View(0).Part(1).Value = 9; }, {-1, &caption});
    ASSERT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_EQ(doc.UndoStack[1]->Caption, caption);
    // A view index not in the list, and a part index not in the view (or
    // of a view not in the list), declare nothing.
    struct Stray {
        int view, part;  // part -1: the whole view
    } strays[] = {{2, -1}, {-1, -1}, {1, 2}, {0, -2}, {5, 0}};
    for (const Stray& at : strays) {
        SCOPED_TRACE(testing::Message() << at.view << " " << at.part);
        CommitStep(doc, [&](CEditCommit& c) {
            if (at.part == -1) c.View(at.view);
            else c.ViewPart(at.view, at.part);
            EXPECT_EQ(doc.CommitParts(), 0u);
        });
    }
    EXPECT_EQ(doc.UndoStack.size(), 2u);

    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(View(0).Part(1).Value, 0);
    EXPECT_EQ(View(0).Part(1).restored, 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(View(1).Name, L"Table");
    EXPECT_EQ(View(1).restored, 1);
    ASSERT_EQ(doc.Redo(2), 2);
    EXPECT_EQ(View(1).Name, L"Costs");
    EXPECT_EQ(View(0).Part(1).Value, 9);

    // Views replaced by a whole-view step are found again by index; a view
    // index that no longer exists drops the step.
    ASSERT_EQ(doc.Undo(), 1);
    doc.Views.pop_back();
    frame.bar.clear();
    EXPECT_EQ(doc.Undo(), 0);
    EXPECT_EQ(frame.bar.size(), 1u);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
}

TEST_F(UndoViewsTest, AWholeDocumentStepReturnsToItsTab) {
    frame.activeTab = 1;
    CommitStep(doc, [](CEditCommit& c) { c.Document(); }, [&] {
        task(0)->Name = L"Excavate";
        View(0).Name = L"Chart";
        doc.Views.pop_back();
    });
    frame.activeTab = 0;
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Names(), L"Gantt;Table;");
    EXPECT_EQ(task(0)->Name, L"Dig");
    // The step now holds the tab that was active before the undo.
    ASSERT_EQ(doc.Redo(), 1);
    EXPECT_EQ(Names(), L"Chart;");
    EXPECT_EQ(task(0)->Name, L"Excavate");
    EXPECT_EQ(frame.restoredTabs, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace lumora::test

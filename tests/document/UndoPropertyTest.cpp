// Seeded sequences of edits, each recorded as the command that makes it
// would record it, on the sample project and on a generated one: undoing
// them all gives the document's bytes from before the edits, and redoing
// them all the bytes from after them.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "SampleProject.h"
#include "UndoFixture.h"
#include "model/GeneratedProject.h"
#include "model/schedule/resources/Res.h"
#include "model/records/archive/StoreThreads.h"
#include "platform/Deflate.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

class UndoSequence {
public:
    UndoSequence(CVexoDoc& doc, uint32_t seed) : m_doc(doc), m_random(seed) {}

    static constexpr int kKinds = 11;
    // One edit of the kind (random for -1); answers its name. A gesture
    // that changed nothing (a value picked equal to the old one, a refused
    // link) pushes no step: another is picked.
    std::string Edit(int kind = -1) {
        for (int tries = 0;; ++tries) {
            const CUndo* top = m_doc.UndoStack.empty() ? nullptr : m_doc.UndoStack.back().get();
            const size_t steps = m_doc.UndoStack.size();
            std::string name = EditOnce(kind);
            const CUndo* now = m_doc.UndoStack.empty() ? nullptr : m_doc.UndoStack.back().get();
            if (now != top || m_doc.UndoStack.size() != steps || tries == 20) return name;
        }
    }
    std::string EditOnce(int kind) {
        CProject& p = *m_doc.GetProject(0);
        CTaskArray& tasks = p.Tasks;
        if (kind < 0) kind = Pick(kKinds);
        std::string name;
        switch (kind) {
            case 0: {
                name = "link field";
                if (p.Links.IsEmpty()) return Edit();
                auto* l = static_cast<CLink*>(p.Links.GetAt(Pick(p.Links.GetSize())));
                const int field = Pick(2) ? 15 : 13;
                CEditCommit gesture(&m_doc);
                gesture.Field(l, field);
                std::wstring text = field == 15 ? Format(L"link %d", Pick(1000)) : Format(L"%d", Pick(5));
                l->SetFieldText(field, text);
                gesture.Push();
                break;
            }
            case 1: {
                name = "resource field";
                auto* r = static_cast<CResourcePool*>(m_doc.ResourcePools().GetAt(Pick(m_doc.ResourcePools().GetSize())));
                CEditCommit gesture(&m_doc);
                gesture.Field(r, 94);
                std::wstring text = Format(L"%d.%d", Pick(100), Pick(1000));
                r->SetFieldText(94, text);
                gesture.Push();
                break;
            }
            case 2: {
                name = "task insert";
                CEditCommit gesture(&m_doc);
                gesture.Collection(&tasks);
                auto* t = static_cast<CTask*>(tasks.NewElement());
                t->Name = Format(L"New %d", Pick(1000));
                t->Plan.Dur = 28800 * (1 + Pick(4));
                tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), true, true);
                tasks.RenumberOutline();
                gesture.Push(544);
                break;
            }
            case 3: {
                name = "task delete";
                if (tasks.GetSize() < 3) return Edit();
                CEditCommit gesture(&m_doc);
                gesture.Collection(&tasks);
                tasks.DeleteTask(tasks.GetTask(Pick(tasks.GetSize())), true);
                tasks.RenumberOutline();
                gesture.Push(484);
                break;
            }
            case 4: {
                name = "item";
                CTask* t = tasks.GetTask(Pick(tasks.GetSize()));
                CEditCommit gesture(&m_doc);
                gesture.Object(t);
                t->Name += L"*";
                t->Plan.Dur += 28800;
                if (CRes* r = t->FirstRes) r->Name += L"+";
                gesture.Push(106);
                break;
            }
            case 5: {
                name = "outline";
                CEditCommit gesture(&m_doc);
                gesture.Outline(&tasks);
                CTask* t = tasks.GetTask(Pick(tasks.GetSize()));
                auto* before = static_cast<CTask*>(tasks.FindPrevious(t));
                // An indent drops the links between the task and its new
                // parent, which an outline step does not hold: a command
                // that may drop them records the task list instead.
                const bool linked = before && std::any_of(t->Links.begin(), t->Links.end(), [&](CLink* l) {
                    return l->Pred == before || l->Succ == before;
                });
                if (before && !linked && Pick(2)) tasks.SetParent(before, t, true);
                else t->IsCollapsed = !t->IsCollapsed;
                gesture.Push(39);
                break;
            }
            case 6: {
                name = "link";
                if (tasks.GetSize() < 2) return Edit();
                const int a = Pick(tasks.GetSize() - 1);
                const int b = a + 1 + Pick(tasks.GetSize() - a - 1);
                auto* l = static_cast<CLink*>(p.Links.NewElement());
                l->Pred = tasks.GetTask(a);
                l->Succ = tasks.GetTask(b);
                l->Type = LinkType::FinishStart;
                CEditCommit gesture(&m_doc);
                gesture.Collection(&tasks);
                // A refused link is deleted by AddLink.
                p.AddLink(l, true);
                gesture.Push(544);
                break;
            }
            case 7: {
                name = "settings";
                CEditCommit gesture(&m_doc);
                gesture.Settings();
                m_doc.UserBarsSetting = Pick(5);
                m_doc.SecondUserBarsSetting = Pick(5) - 1;
                gesture.Push();
                break;
            }
            case 8: {
                name = "model";
                CEditCommit gesture(&m_doc);
                gesture.Model();
                auto* pool = static_cast<CTaskPool*>(m_doc.TaskPools().NewElement());
                pool->Code = Format(L"P%d", Pick(1000));
                pool->Name = L"Imported";
                m_doc.TaskPools().Add(pool);
                m_doc.TaskPools().RenumberOutline();
                auto* r = static_cast<CResourcePool*>(m_doc.ResourcePools().GetAt(0));
                r->Name += L"'";
                tasks.GetTask(Pick(tasks.GetSize()))->Name += L"!";
                gesture.Push();
                break;
            }
            case 9: {
                name = "document";
                CEditCommit gesture(&m_doc);
                gesture.Document();
                m_doc.KeyText += L"k";
                const TimeValue day = TIME::MakeTime(2026, 6, 1 + Pick(28));
                m_doc.AddMilestoneSpan(day, day + 86400);
                tasks.GetTask(Pick(tasks.GetSize()))->Plan.Dur += 3600;
                gesture.Push();
                break;
            }
            case 10: {
                name = "task list";
                CEditCommit gesture(&m_doc);
                gesture.Collection(&tasks);
                CTask* t = tasks.GetTask(Pick(tasks.GetSize()));
                t->ExtraForWrite().TaskMemo = Format(L"memo %d", Pick(100));
                t->ExtraForWrite().Unit = L"m2";
                gesture.Push(484);
                break;
            }
        }
        // Each push ran the central refresh that ends every command.
        return name;
    }

    int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

private:
    CVexoDoc& m_doc;
    std::mt19937 m_random;
};

// The document as its file gives it back.
void LoadInto(CVexoDoc& doc, CVexoDoc& built) {
    std::vector<uint8_t> bytes;
    built.SaveToMemory(bytes);
    doc.LoadFromMemory(bytes);
    ASSERT_TRUE(doc.LoadAccepted);
}

// The refresh that follows an undo (the places and pools relinked, then
// the recalculation), and a first save: it writes the entry of the save
// log that every later save holds.
void Settle(CVexoDoc& doc) {
    // A stored plan has its outline numbered.
    for (CBaseData* d : doc.Projects()) static_cast<CProject*>(d)->Tasks.RenumberOutline();
    doc.RelinkData(0);
    doc.RecalcPlaces();
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, 0);
    Bytes(doc);
}

// Resource pools R0, R1, ... for the assignments of a generated project.
void AddCrews(CVexoDoc& doc, int count) {
    for (int r = 0; r < count; ++r) {
        auto* pool = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        pool->Code = Format(L"R%d", r);
        pool->Name = Format(L"Crew %d", r);
        doc.ResourcePools().Add(pool);
    }
}

class UndoPropertyTest : public DocumentTest {
protected:
    // Runs the edits, then undoes and redoes them in batches of random
    // sizes; after each batch the document is the one of the state that the
    // batch returns to, as its file reads back.
    void Check(CVexoDoc& doc, uint32_t seed, int edits) {
        FrameStandIn frame;
        frame.Attach(doc);
        doc.ClearUndoStack();
        Settle(doc);
        UndoSequence sequence(doc, seed);
        std::vector<DocumentImage> states = {Canonical(doc)};
        std::vector<std::string> names = {"start"};
        for (int i = 0; i < edits; ++i) {
            names.push_back(sequence.Edit());
            states.push_back(Canonical(doc));
        }
        std::string all;
        for (const auto& n : names) all += n + ", ";
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + all);
        ASSERT_EQ(static_cast<int>(doc.UndoStack.size()), edits);
        int at = edits;
        while (at > 0) {
            const int n = std::min(at, 1 + sequence.Pick(4));
            ASSERT_EQ(doc.Undo(n), n) << "undo at " << at;
            at -= n;
            ASSERT_TRUE(Canonical(doc) == states[static_cast<size_t>(at)]) << "undo back to state " << at;
        }
        while (at < edits) {
            const int n = std::min(edits - at, 1 + sequence.Pick(4));
            ASSERT_EQ(doc.Redo(n), n) << "redo at " << at;
            at += n;
            ASSERT_TRUE(Canonical(doc) == states[static_cast<size_t>(at)]) << "redo up to state " << at;
        }
        // No step was dropped or refused.
        const std::wstring dropped = LoadResString(62150).substr(0, 8);
        for (const std::wstring& text : frame.bar) EXPECT_NE(text.substr(0, 8), dropped) << ToUtf8(text);
        frame.Detach(doc);
    }
    // A step of the model and one of the task list, each recorded, undone
    // and redone over many edits; then damaged in its middle block, which the
    // read finds only part-way: the document stays as it was.
    void ThroughDamagedSteps(CVexoDoc& doc) {
        FrameStandIn frame;
        frame.Attach(doc);
        for (int kind : {UndoKind::Model, UndoKind::State}) {
            SCOPED_TRACE(kind);
            doc.ClearUndoStack();
            Settle(doc);
            const DocumentImage before = Canonical(doc);
            CTaskArray& tasks = doc.GetProject(0)->Tasks;
            CUndo* step = CommitStep(doc, [&](CEditCommit& c) {
                if (kind == UndoKind::Model) c.Model();
                else c.Collection(&tasks);
            }, [&] {
                for (int i = 0; i < tasks.GetSize(); i += 3) {
                    CTask* t = tasks.GetTask(i);
                    t->Name += L" changed";
                    t->Plan.Dur += 28800;
                }
                tasks.DeleteTask(tasks.GetTask(tasks.GetSize() / 2), false);
                tasks.RenumberOutline();
            });
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->Kind, kind);
            uint64_t raw = 0;
            for (int k = 0; k < 8; ++k) raw |= static_cast<uint64_t>(step->Image[static_cast<size_t>(k)]) << (8 * k);
            ASSERT_GT(raw, CZlibStreamWriter::kBlockBytes);
            Settle(doc);
            ASSERT_EQ(doc.UndoStack.size(), 1u);
            const DocumentImage after = Canonical(doc);
            ASSERT_EQ(doc.Undo(), 1);
            EXPECT_TRUE(Canonical(doc) == before);
            ASSERT_EQ(doc.Redo(), 1);
            EXPECT_TRUE(Canonical(doc) == after);

            // Damage in the middle block: where the inflated garbage ends the
            // read decides what it changed first, the texts it offered to the
            // document's shared choice lists among them.
            CUndo& held = *doc.UndoStack[0];
            const std::vector<uint8_t> whole = held.Image;
            for (size_t offset : {0, 100, 3000}) {
                SCOPED_TRACE(offset);
                held.Image = whole;
                for (size_t k = 0; k < 64; ++k) held.Image[held.Image.size() / 2 + offset + k] ^= 0x5A;
                std::vector<uint8_t> state;
                ASSERT_FALSE(CUndo::Unpack(held.Image, state, 1ull << 32));
                frame.bar.clear();
                EXPECT_EQ(doc.Undo(), 0);
                EXPECT_TRUE(Canonical(doc) == after);
                EXPECT_EQ(frame.bar.size(), 1u);
                EXPECT_EQ(doc.UndoPosition, 0);
            }
        }
        frame.Detach(doc);
    }
    PinnedClock clock;
    UndoOptions options;
};

// Each kind of edit on its own gives back the very bytes: nothing of the
// document's history is left to tidy.
TEST_F(UndoPropertyTest, EachKindOfEditComesBackAlone) {
    CVexoDoc built, doc;
    BuildSampleProject(built);
    LoadInto(doc, built);
    FrameStandIn frame;
    frame.Attach(doc);
    UndoSequence sequence(doc, 7);
    for (int kind = 0; kind < UndoSequence::kKinds; ++kind) {
        doc.ClearUndoStack();
        Settle(doc);
        const DocumentImage before = Bytes(doc);
        Settle(doc);
        ASSERT_TRUE(Bytes(doc) == before) << "a refresh changes the document";
        const std::string name = sequence.Edit(kind);
        SCOPED_TRACE(name);
        ASSERT_EQ(doc.UndoStack.size(), 1u);
        const DocumentImage after = Bytes(doc);
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_TRUE(Bytes(doc) == before);
        ASSERT_EQ(doc.Redo(), 1);
        EXPECT_TRUE(Bytes(doc) == after);
        // The redone document hangs together: every link a task holds is
        // in the project's list and joins two of its tasks, and the
        // outline and the place chains name only tasks of the list.
        CProject& p = *doc.GetProject(0);
        const std::set<CBaseData*> links(p.Links.begin(), p.Links.end()), tasks(p.Tasks.begin(), p.Tasks.end());
        for (CBaseData* d : p.Tasks) {
            auto* t = static_cast<CTask*>(d);
            for (CLink* l : t->Links) EXPECT_TRUE(links.count(l)) << "a task holds a link the project lost";
            for (CBaseHier* h : {t->Parent, t->Next, t->FirstChild})
                EXPECT_TRUE(!h || tasks.count(h)) << "the outline names a task the project lost";
            for (CTask* n : {t->PlacePred, t->PlaceSucc})
                EXPECT_TRUE(!n || tasks.count(n)) << "a place chain names a task the project lost";
        }
        for (CBaseData* d : p.Links) {
            auto* l = static_cast<CLink*>(d);
            EXPECT_TRUE(tasks.count(l->Pred) && tasks.count(l->Succ)) << "a link joins a task the project lost";
        }
    }
    frame.Detach(doc);
}

TEST_F(UndoPropertyTest, TheSampleComesBackByteForByte) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        CVexoDoc built, doc;
        BuildSampleProject(built);
        LoadInto(doc, built);
        Check(doc, seed, 16);
    }
}

TEST_F(UndoPropertyTest, AGeneratedProjectComesBackByteForByte) {
    for (uint32_t seed : {11u}) {
        GeneratedProject g(300, std::make_unique<CVexoDoc>());
        auto& built = static_cast<CVexoDoc&>(*g.doc);
        AddCrews(built, 3);
        CVexoDoc doc;
        LoadInto(doc, built);
        Check(doc, seed, 16);
    }
}

// Lists of steps are stored in ranges and read back side by side from as
// few elements as a range holds.
class RangedLists {
public:
    RangedLists() {
        StoreThreads::ElementsPerWriter = 256;
        StoreThreads::ReadWorkers = 3;
    }
    ~RangedLists() {
        StoreThreads::ElementsPerWriter = m_grain;
        StoreThreads::ReadWorkers = m_workers;
    }
    RangedLists(const RangedLists&) = delete;
    RangedLists& operator=(const RangedLists&) = delete;

private:
    int m_grain = StoreThreads::ElementsPerWriter;
    int m_workers = StoreThreads::ReadWorkers;
};

// The ranges of a step read side by side give what reading the records one
// after the other gives: the assignments find their tasks, the texts enter
// the shared choice lists, and a damaged range leaves the document as it was.
TEST_F(UndoPropertyTest, StepsReadInRangesComeBackByteForByte) {
    const RangedLists ranged;
    GeneratedProject g(2600, std::make_unique<CVexoDoc>());
    auto& built = static_cast<CVexoDoc&>(*g.doc);
    AddCrews(built, 4);
    CProject& p = *g.project;
    for (int i = 0; i < p.Tasks.GetSize(); ++i) {
        CTask* t = p.Tasks.GetTask(i);
        t->ExtraForWrite().Text[0] = Format(L"Zone %d", i % 13);
        for (int k = 0; k < 1 + i % 2; ++k) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Id = p.Assignments.GetSize() + 1;
            a->Code = Format(L"R%d", (i + k) % 4);
            a->Text[0] = Format(L"Shift %d", (i + k) % 3);
            p.Assignments.Add(a);
            t->AttachAssignment(a);
        }
    }
    CVexoDoc doc;
    LoadInto(doc, built);
    ASSERT_GT(doc.GetProject(0)->Assignments.GetSize(), 2 * 1024);
    Check(doc, 5u, 8);

    ThroughDamagedSteps(doc);
}

// A large step is deflated block by block on several threads and inflated
// while it is read: the bytes come back the same, and damage inside the
// stream, found only while the state is read, leaves the document as it was.
TEST_F(UndoPropertyTest, ImagesOfManyBlocksComeBackWhole) {
    GeneratedProject g(1500, std::make_unique<CVexoDoc>());
    CVexoDoc doc;
    LoadInto(doc, static_cast<CVexoDoc&>(*g.doc));
    ThroughDamagedSteps(doc);
}

}  // namespace
}  // namespace lumora::test

// Snapshots: adding, switching, deleting and restoring, the undo history a
// restore ends, the record's revision forms, and damaged images that a
// restore refuses with the document left as it was.
#include <gtest/gtest.h>
#include <zlib.h>

#include "UndoFixture.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

class SnapshotTest : public DocumentTest {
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
        frame.Attach(doc);
    }
    CTask* first() { return doc.GetProject(0)->Tasks.GetTask(0); }
    // Adds a snapshot named `name` (the question answered OK with it).
    void Add(const std::wstring& name) {
        host.PushText(Msg::IdOk, name);
        ASSERT_TRUE(doc.AddSnapshot());
    }
    // Snapshots "s0", "s1", ... each taken with the first task named as the
    // snapshot; the document then shows the last.
    void AddNamed(int n) {
        for (int i = 0; i < n; ++i) {
            first()->Name = Format(L"s%d", i);
            Add(Format(L"s%d", i));
        }
    }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> out;
        for (auto& s : doc.Snapshots) out.push_back(s->Name);
        return out;
    }

    PinnedClock clock{TIME::MakeTime(2024, 12, 13, 22, 18)};
    UndoOptions options;
    ScriptedMessageHost host;
    FrameStandIn frame;
    CVexoDoc doc;
};

TEST_F(SnapshotTest, TheNameQuestionOffersTheTimeAndCancelChangesNothing) {
    host.Push(Msg::IdCancel);
    EXPECT_FALSE(doc.AddSnapshot());
    ASSERT_FALSE(host.shown.empty());
    EXPECT_TRUE(host.shown.back().textEntry);
    EXPECT_EQ(host.shown.back().entryText, L"(13.12.24 22:18)");
    EXPECT_TRUE(doc.Snapshots.empty());
    EXPECT_EQ(doc.CurrentSnapshot, 0);

    // OK without a change takes the offered name.
    ASSERT_TRUE(doc.AddSnapshot());
    ASSERT_EQ(doc.Snapshots.size(), 1u);
    EXPECT_EQ(doc.Snapshots[0]->Name, L"(13.12.24 22:18)");
    EXPECT_EQ(doc.Snapshots[0]->Time, TIME::MakeTime(2024, 12, 13, 22, 18));
    EXPECT_FALSE(doc.Snapshots[0]->MainImage.Bytes.empty());
}

TEST_F(SnapshotTest, AddSelectAndDelete) {
    struct Case {
        const char* what;
        int snapshots;  // added first, "s0" ... ; the last is current
        std::function<void(CVexoDoc&)> act;
        std::vector<std::wstring> names;  // the list afterwards
        int current;
        std::wstring shown;  // the first task's name afterwards
    };
    const std::vector<Case> cases = {
        {"add to two", 2, [this](CVexoDoc&) { first()->Name = L"s2"; Add(L"s2"); }, {L"s0", L"s1", L"s2"}, 2, L"s2"},
        {"select another", 2, [](CVexoDoc& d) { d.SelectSnapshot(0); }, {L"s0", L"s1"}, 0, L"s0"},
        {"delete the current of three", 3, [](CVexoDoc& d) { d.SelectSnapshot(1); d.DeleteSnapshot(1); },
         {L"s0", L"s2"}, 1, L"s2"},
        {"delete the last while current", 2, [](CVexoDoc& d) { d.DeleteSnapshot(1); }, {L"s0"}, 0, L"s0"},
        {"delete the only", 1, [this](CVexoDoc& d) { first()->Name = L"edited"; d.DeleteSnapshot(0); }, {}, -1,
         L"edited"},
        {"delete one before the current", 3, [](CVexoDoc& d) { d.DeleteSnapshot(0); }, {L"s1", L"s2"}, 1, L"s2"},
        {"indexes out of range", 2, [](CVexoDoc& d) { d.DeleteSnapshot(2); d.DeleteSnapshot(-1); d.SelectSnapshot(5); },
         {L"s0", L"s1"}, 1, L"s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Snapshots.clear();
        doc.CurrentSnapshot = 0;
        AddNamed(c.snapshots);
        c.act(doc);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(doc.CurrentSnapshot, c.current);
        EXPECT_EQ(first()->Name, c.shown);
    }
}

TEST_F(SnapshotTest, SwitchingKeepsTheEditsOfEachSnapshot) {
    AddNamed(2);
    doc.SelectSnapshot(0);
    first()->Name = L"edited in 0";
    doc.SelectSnapshot(1);
    EXPECT_EQ(first()->Name, L"s1");
    doc.SelectSnapshot(0);
    EXPECT_EQ(first()->Name, L"edited in 0");
    // Selecting the current one again restores it without storing.
    first()->Name = L"dropped";
    doc.SelectSnapshot(0);
    EXPECT_EQ(first()->Name, L"edited in 0");

    // After deleting snapshot 0 while 2 is current, a switch stores into
    // that same snapshot (now index 1) and no other.
    doc.Snapshots.clear();
    AddNamed(3);
    doc.DeleteSnapshot(0);
    ASSERT_EQ(doc.CurrentSnapshot, 1);
    first()->Name = L"later";
    doc.SelectSnapshot(0);
    EXPECT_EQ(first()->Name, L"s1");
    doc.SelectSnapshot(1);
    EXPECT_EQ(first()->Name, L"later");
    doc.SelectSnapshot(0);
    EXPECT_EQ(first()->Name, L"s1");
}

TEST_F(SnapshotTest, ARestoreEndsTheUndoHistory) {
    AddNamed(2);
    CommitStep(doc, [&](CEditCommit& c) { c.Field(first(), TaskField::Name); }, [&] { first()->Name = L"x"; });
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_FALSE(frame.undo.empty());
    doc.SelectSnapshot(0);
    EXPECT_TRUE(doc.UndoStack.empty());
    EXPECT_TRUE(frame.undo.empty());
    EXPECT_TRUE(frame.redo.empty());
}

TEST_F(SnapshotTest, NothingHappensInAMultiProjectDocument) {
    AddNamed(1);
    doc.MultiProject = true;
    host.PushText(Msg::IdOk, L"more");
    EXPECT_FALSE(doc.AddSnapshot());
    first()->Name = L"kept";
    EXPECT_FALSE(doc.SelectSnapshot(0));
    doc.DeleteSnapshot(0);
    EXPECT_EQ(doc.Snapshots.size(), 1u);
    EXPECT_EQ(first()->Name, L"kept");
    doc.MultiProject = false;
}

TEST_F(SnapshotTest, TheRecordHoldsTheRevision275ImageFromThatRevisionOn) {
    AddNamed(1);
    CVexoSnapShot& s = *doc.Snapshots[0];
    // The tag goes at the end of the A275 image: it is never empty.
    ASSERT_FALSE(s.RevisionImages[CVexoArchive::Rev275].Bytes.empty());
    for (int revision : {274, 275}) {
        SCOPED_TRACE(revision);
        auto out = CVexoArchiveSet::ForSave(revision);
        s.Serialize(out->Main());
        std::array<std::optional<std::vector<uint8_t>>, CVexoArchive::kLinkCount> streams;
        for (int k = 0; k < CVexoArchive::kLinkCount; ++k) streams[static_cast<size_t>(k)] = out->Stream(k).Bytes();
        EXPECT_EQ(out->Stream(CVexoArchive::Rev275).Bytes().empty(), revision < 275);
        auto in = CVexoArchiveSet::ForLoad(out->Main().Bytes(), streams, revision);
        CVexoSnapShot back;
        back.Serialize(in->Main());
        EXPECT_EQ(back.Name, s.Name);
        EXPECT_EQ(back.MainImage, s.MainImage);
        EXPECT_EQ(back.RevisionImages[CVexoArchive::Rev256], s.RevisionImages[CVexoArchive::Rev256]);
        EXPECT_EQ(back.RevisionImages[CVexoArchive::Rev275].Bytes.empty(), revision < 275);
    }
}

TEST_F(SnapshotTest, ADamagedImageIsRefusedAndTheDocumentStaysAsItWas) {
    AddNamed(2);
    first()->Name = L"present";
    const CVexoSnapShot::Image pristineMain = doc.Snapshots[0]->MainImage;
    const auto pristineStreams = doc.Snapshots[0]->RevisionImages;
    // The first save of a read project adds its entry to the save log.
    std::vector<uint8_t> first;
    doc.SaveToMemory(first);
    const std::wstring refused = LoadResString(62152).substr(0, 12);
    auto image = [](CVexoSnapShot& s, int k) -> CVexoSnapShot::Image& {
        return k == 7 ? s.MainImage : s.RevisionImages[static_cast<size_t>(k)];
    };
    for (int k = 0; k < 8; ++k) {
        // An empty stream is stored as no bytes: all it can lose is its
        // length, which then promises bytes it does not have.
        const bool empty = image(*doc.Snapshots[0], k).Bytes.empty();
        for (int damage = 0; damage < 4; ++damage) {
            if (empty && damage != 2) continue;
            SCOPED_TRACE("image " + std::to_string(k) + " damage " + std::to_string(damage));
            doc.Snapshots[0]->MainImage = pristineMain;
            doc.Snapshots[0]->RevisionImages = pristineStreams;
            CVexoSnapShot::Image& im = image(*doc.Snapshots[0], k);
            if (damage == 0) for (size_t b = im.Bytes.size() / 3; b < im.Bytes.size(); b += 7) im.Bytes[b] ^= 0x5A;
            else if (damage == 1) im.Bytes.resize(im.Bytes.size() / 2);
            else if (damage == 2) im.RawLength += 1;
            else {
                // Whole as a zlib stream, damaged as a document: the load
                // itself fails.
                std::vector<uint8_t> raw(4096);
                for (size_t b = 0; b < raw.size(); ++b) raw[b] = static_cast<uint8_t>(b * 131 + 7);
                uLongf packed = compressBound(static_cast<uLong>(raw.size()));
                im.Bytes.assign(packed, 0);
                ASSERT_EQ(compress(im.Bytes.data(), &packed, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
                im.Bytes.resize(packed);
                im.RawLength = static_cast<uint32_t>(raw.size());
            }
            // The document's bytes with the damaged snapshot in its list.
            std::vector<uint8_t> before;
            doc.SaveToMemory(before);
            frame.bar.clear();
            EXPECT_FALSE(doc.RestoreSnapshot(0));
            EXPECT_EQ(doc.CurrentSnapshot, 1);
            ASSERT_EQ(doc.Snapshots.size(), 2u);
            ASSERT_FALSE(frame.bar.empty());
            EXPECT_EQ(frame.bar.back().substr(0, 12), refused);
            std::vector<uint8_t> after;
            doc.SaveToMemory(after);
            EXPECT_TRUE(after == before);
        }
    }
}

}  // namespace
}  // namespace lumora::test

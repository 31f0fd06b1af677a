// Large collections are stored in ranges on several threads; the streams
// must hold exactly the bytes of the same pass on one thread.
#include <gtest/gtest.h>
#include <omp.h>

#include "DocumentFixture.h"
#include "model/GeneratedProject.h"
#include "model/records/archive/StoreThreads.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

// The program's parallel-loop setting for the lifetime of the guard.
struct ThreadSetting {
    explicit ThreadSetting(int threads) : saved(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~ThreadSetting() { omp_set_num_threads(saved); }
    int saved;
};

// Three projects: the generated one, large enough for several ranges;
// a second one of hand-made tasks, also several ranges; a third one of a
// few tasks. Some tasks have assignments, some extension fields of every
// kind, some properties of their own besides.
void Build(CVexoDoc& doc, GeneratedProject& g) {
    CResourcePoolArray& resources = doc.ResourcePools();
    for (int r = 0; r < 3; ++r) {
        auto* pool = static_cast<CResourcePool*>(resources.NewElement());
        pool->Code = Format(L"R%d", r);
        pool->Name = Format(L"Crew %d", r);
        resources.Add(pool);
    }
    auto decorate = [&](CProject& p, CTask& t, int i) {
        if (i % 3 == 0) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Id = p.Assignments.GetSize() + 1;
            a->Code = Format(L"R%d", i % 3);
            a->Name = a->Code;
            a->Resource = resources.FindByCode(a->Code);
            a->CostStyle = i % 2;
            a->Plan.UnitIncome = 0.125 * i;
            p.Assignments.Add(a);
            t.AttachAssignment(a);
        }
        if (i % 7 == 0) {
            t.IsPlace = 1;
            t.ExtraForWrite().MapText = L"map ä";
            t.CreatedBy = L"planner";
            t.ChangedBy = Format(L"user %d", i);
            t.PctBuffer.Value = 12.5;
            t.StartBuffer.Seconds = 3600;
            t.VertPos.Value = 0.25;
            t.PlaceBarHgt.Value = 1.0 / 3.0;
            t.SetTextPos(0, 1.5f);
            t.SetTextPos(1, 1e-9f);
            t.ProgLine = i;
        }
        if (i % 11 == 0) t.SetProperty(L"Note", Format(L"own %d", i));
    };
    CProject& first = *g.project;
    for (int i = 0; i < first.Tasks.GetSize(); ++i) decorate(first, *first.Tasks.GetTask(i), i);
    for (int tasks : {2300, 5}) {
        auto* p = new CProject;
        doc.AddProject(p);
        p->Code = Format(L"P%d", tasks);
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Id = i + 1;
            t->Code = Format(L"T%d", i);
            t->Name = Format(L"Task %d of %d", i, tasks);
            t->Plan.Start = 1700000000 + 86400 * i;
            t->Plan.Finish = t->Plan.Start + 86400;
            p->Tasks.Add(t);
            decorate(*p, *t, i);
        }
    }
}

// Collects what an archive passes on, in pieces of the size it is given.
struct CollectingSink : CArchiveSink {
    void Take(std::vector<uint8_t>& bytes, size_t size) override {
        EXPECT_LE(size, bytes.size());
        all.insert(all.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
    }
    std::vector<uint8_t> all;
};

// Fails once it has been given more than `limit` bytes, as a full disk would.
struct FailingSink : CArchiveSink {
    explicit FailingSink(size_t limit) : limit(limit) {}
    void Take(std::vector<uint8_t>&, size_t size) override {
        given += size;
        if (given > limit) throw CFileException(CFileException::diskFull);
    }
    size_t limit, given = 0;
};

// The eight streams of a save pass over the document; with a piece size,
// the archives pass their bytes on in pieces of that size as they are
// written, as a save into a file does.
std::vector<std::vector<uint8_t>> StoredStreams(CVexoDoc& doc, int threads, size_t pieceBytes = 0) {
    ThreadSetting setting(threads);
    auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    set->SetDocument(&doc);
    std::vector<CVexoArchive*> archives{&set->Main()};
    for (int k = 0; k < CVexoArchive::kLinkCount; ++k) archives.push_back(&set->Stream(k));
    std::vector<CollectingSink> sinks(archives.size());
    for (size_t k = 0; k < archives.size(); ++k) {
        archives[k]->UndoImageFlag = 1;
        if (pieceBytes) archives[k]->SetSink(&sinks[k], pieceBytes);
    }
    doc.SerializeDocument(set->Main());
    std::vector<std::vector<uint8_t>> streams;
    for (size_t k = 0; k < archives.size(); ++k) {
        archives[k]->Flush();
        streams.push_back(pieceBytes ? sinks[k].all : archives[k]->Bytes());
        archives[k]->SetSink(nullptr, 0);
    }
    return streams;
}

constexpr size_t kNone = static_cast<size_t>(-1);

// Where two images first differ; kNone when they are equal.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (m.first == a.end() && m.second == b.end()) return kNone;
    return static_cast<size_t>(m.first - a.begin());
}

// Lists of a few thousand elements are written in ranges, as large ones are.
class DocumentSaveThreadsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        StoreThreads::ElementsPerWriter = 1024;
    }
    void TearDown() override {
        StoreThreads::ElementsPerWriter = m_grain;
        DocumentTest::TearDown();
    }

private:
    int m_grain = StoreThreads::ElementsPerWriter;
};

TEST_F(DocumentSaveThreadsTest, SeveralThreadsWriteTheBytesOfOneThread) {
    // One document throughout: its elements carry the times they were made.
    GeneratedProject g(5000, std::make_unique<CVexoDoc>());
    auto& doc = static_cast<CVexoDoc&>(*g.doc);
    Build(doc, g);

    // The first pass builds the property records of every element on the
    // threads, the later ones set them where they stand: all give the bytes
    // of one thread, kept whole or passed on in pieces that end anywhere in
    // a record.
    const auto first = StoredStreams(doc, 8);
    const auto serial = StoredStreams(doc, 1);
    EXPECT_GT(serial[0].size(), 3000000u);
    for (const auto& [threads, piece] : {std::pair<int, size_t>{8, 0}, {8, 4093}, {3, 4093}, {1, 4093}}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << piece);
        const auto again = threads == 8 && piece == 0 ? first : StoredStreams(doc, threads, piece);
        ASSERT_EQ(again.size(), serial.size());
        for (size_t k = 0; k < serial.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(again[k].size(), serial[k].size());
            EXPECT_EQ(FirstDifference(again[k], serial[k]), kNone);
        }
    }
}

// A failure while the ranges are written or appended ends the pass with
// that failure; the document stays as it was and is stored again whole.
TEST_F(DocumentSaveThreadsTest, AFailureAmidTheRangesEndsThePassAndLeavesTheDocument) {
    GeneratedProject g(5000, std::make_unique<CVexoDoc>());
    auto& doc = static_cast<CVexoDoc&>(*g.doc);
    Build(doc, g);
    const auto before = StoredStreams(doc, 1);
    // Before the tasks, amid them, amid the assignments.
    for (size_t limit : {size_t(0), before[0].size() / 4, before[0].size() / 2}) {
        SCOPED_TRACE(limit);
        ThreadSetting setting(8);
        auto set = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
        set->SetDocument(&doc);
        set->Main().UndoImageFlag = 1;
        FailingSink sink(limit);
        set->Main().SetSink(&sink, 4096);
        EXPECT_THROW(doc.SerializeDocument(set->Main()), CFileException);
        set->Main().SetSink(nullptr, 0);
    }
    EXPECT_TRUE(StoredStreams(doc, 8) == before);
}

// glibc marks a block that a thread's own heap handed out, rather than
// the heap of the program's first thread.
bool FromAnotherThreadsHeap(const void* block) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    constexpr size_t kNonMainArena = 4;
    return (reinterpret_cast<const size_t*>(block)[-1] & kNonMainArena) != 0;
#else
    (void)block;
    return false;
#endif
}

// The records a first store adds to the elements are made by the thread
// that frees them with the document, whose heap a later load reuses; made
// by the writers, they would stay in the writers' heaps.
TEST_F(DocumentSaveThreadsTest, AFirstStoreMakesThePropertyRecordsInTheCallersHeap) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "reads the C library's block headers";
#endif
    GeneratedProject g(5000, std::make_unique<CVexoDoc>());
    auto& doc = static_cast<CVexoDoc&>(*g.doc);
    Build(doc, g);
    CProject& p = *g.project;
    StoredStreams(doc, 8);
    int tasks = 0, assignments = 0;
    for (CBaseData* d : p.Tasks) {
        ASSERT_GE(d->Properties.size(), 21u);
        if (FromAnotherThreadsHeap(d->Properties.data())) ++tasks;
    }
    for (CBaseData* d : p.Assignments) {
        ASSERT_FALSE(d->Properties.empty());
        if (FromAnotherThreadsHeap(d->Properties.data())) ++assignments;
    }
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(assignments, 0);
}

}  // namespace
}  // namespace lumora::test

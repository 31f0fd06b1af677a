// The load of a large file shows how far it is through the message host and
// can be stopped there; a stopped load leaves the open document, its path,
// its title and its locks as they were, and reports nothing.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "platform/FileLock.h"
#include "platform/Progress.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

using namespace std::chrono_literals;

class DocumentLoadProgressTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Every read of a piece moves the meter, from the first on.
        CProgressMeter::DefaultTiming = {0ms, 0ms};
    }
    void TearDown() override {
        CProgressMeter::DefaultTiming = m_timing;
        CVexoLockList::Instance().ReleaseAll();
        DocumentTest::TearDown();
    }

    // A filled document with `tasks` more tasks in its project, saved as
    // `name`; with `projectFile`, a document whose project is read from
    // that file.
    std::wstring Saved(const std::string& name, int tasks, const std::wstring& projectFile = L"") {
        CVexoDoc doc;
        Fill(doc);
        CProject* p = doc.GetProject(0);
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(p->Tasks.NewElement());
            t->Name = Format(L"Task %d of a long list", i);
            t->Plan.Start = 1700000000 + int64_t{i} * 3600;
            t->Plan.Dur = 8 * 3600;
            p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
        }
        p->File = projectFile;
        const std::wstring path = dir.File(name);
        doc.PathName = path;
        EXPECT_EQ(doc.SaveToStorage(), 1);
        return path;
    }

    // What the meter reached in an open of `path` into a new document.
    uint64_t TotalOf(const std::wstring& path) {
        CVexoDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path));
        doc.OnCloseDocument();
        EXPECT_FALSE(host.progressMoves.empty());
        const uint64_t total = host.progressMoves.empty() ? 0 : host.progressMoves.back().second;
        host.progressMoves.clear();
        host.progressTexts.clear();
        host.progressEnded = 0;
        return total;
    }

    // The images are read in small pieces, as large ones are.
    InflateLayout m_streamed{kStreamedTiny};
    CProgressMeter::Timing m_timing = CProgressMeter::DefaultTiming;
};

TEST_F(DocumentLoadProgressTest, ALoadMovesForwardOverItsImagesAndEndsTheDisplay) {
    const std::wstring big = Saved("big.vxd", 400);
    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(big)) << ToUtf8(doc.LastLoadError);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 400);
    EXPECT_TRUE(host.shown.empty());
    ASSERT_EQ(host.progressTexts.size(), 1u);
    EXPECT_EQ(host.progressTexts[0], Format(LoadResString(35645), L"big.vxd"));
    EXPECT_EQ(host.progressEnded, 1);
    ASSERT_GT(host.progressMoves.size(), 20u) << "a move for every piece read";
    const uint64_t total = host.progressMoves[0].second;
    EXPECT_GT(total, 100000u);
    uint64_t previous = 0;
    for (const auto& [done, t] : host.progressMoves) {
        EXPECT_EQ(t, total);
        EXPECT_GE(done, previous);
        EXPECT_LE(done, total);
        previous = done;
    }
    EXPECT_GT(previous, total / 2) << "the moves reach the images' ends";
    doc.OnCloseDocument();

    // A load that ends before the display's delay shows nothing.
    CProgressMeter::DefaultTiming = m_timing;
    host.progressTexts.clear();
    host.progressMoves.clear();
    CVexoDoc quick;
    ASSERT_TRUE(quick.OnOpenDocument(big));
    EXPECT_TRUE(host.progressTexts.empty());
    EXPECT_TRUE(host.progressMoves.empty());
}

TEST_F(DocumentLoadProgressTest, AStoppedLoadLeavesTheDocumentAsItWas) {
    const std::wstring good = Saved("good.vxd", 3);
    const std::wstring big = Saved("big.vxd", 400);
    const auto bigBytes = ReadBytes(big);
    for (double stopAt : {0.0, 0.5, 0.95}) {
        for (bool loaded : {false, true}) {
            SCOPED_TRACE(testing::Message() << "stopped at " << stopAt << (loaded ? ", loaded document" : ", new document"));
            CVexoDoc doc;
            if (loaded) {
                ASSERT_TRUE(doc.OnOpenDocument(good));
            }
            const std::wstring content = Describe(doc), path = doc.PathName, title = doc.Title;
            const bool readOnly = doc.ReadOnly;
            host.shown.clear();
            host.progressTexts.clear();
            host.progressMoves.clear();
            host.progressEnded = 0;
            size_t askedAtStop = 0;
            host.progressAnswer = [&](uint64_t done, uint64_t total) {
                if (static_cast<double>(done) < stopAt * static_cast<double>(total)) return true;
                if (!askedAtStop) askedAtStop = host.progressMoves.size();
                return false;
            };
            EXPECT_FALSE(doc.OnOpenDocument(big));
            host.progressAnswer = nullptr;
            EXPECT_TRUE(doc.LoadCancelled);
            EXPECT_TRUE(host.shown.empty()) << "a stop is no failure to report";
            EXPECT_EQ(host.progressMoves.size(), askedAtStop) << "after the stop the load asks nothing";
            EXPECT_EQ(host.progressEnded, 1);
            EXPECT_EQ(Describe(doc), content);
            EXPECT_EQ(doc.PathName, path);
            EXPECT_EQ(doc.Title, title);
            EXPECT_EQ(doc.ReadOnly, readOnly);
            EXPECT_EQ(CVexoLockList::Instance().Holds(good), loaded);
            EXPECT_FALSE(CVexoLockList::Instance().Holds(big));
            EXPECT_EQ(ReadBytes(big), bigBytes);

            // The next open of the same file goes to its end.
            ASSERT_TRUE(doc.OnOpenDocument(big));
            EXPECT_FALSE(doc.LoadCancelled);
            EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 400);
            EXPECT_EQ(doc.PathName, big);
            doc.OnCloseDocument();
        }
    }
}

// A project read from a file of its own moves the same meter; stopping
// there stops the whole load.
TEST_F(DocumentLoadProgressTest, StoppingInAProjectsOwnFileStopsTheWholeLoad) {
    const std::wstring good = Saved("good.vxd", 3);
    const std::wstring part = Saved("part.vxd", 400);
    const std::wstring site = Saved("site.vxd", 0, part);
    const uint64_t partTotal = TotalOf(part);
    const uint64_t siteTotal = TotalOf(site);
    EXPECT_GT(siteTotal, partTotal) << "the project's file is counted with the document's own images";

    CVexoDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(good));
    const std::wstring content = Describe(doc);
    host.progressTexts.clear();
    host.progressEnded = 0;
    // Stopped once the project's file is being read: its images have joined
    // the total.
    host.progressAnswer = [&](uint64_t, uint64_t total) { return total <= partTotal; };
    EXPECT_FALSE(doc.OnOpenDocument(site));
    host.progressAnswer = nullptr;
    EXPECT_TRUE(doc.LoadCancelled);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(host.progressTexts.size(), 1u) << "one display for the document and its project files";
    EXPECT_EQ(host.progressEnded, 1);
    EXPECT_EQ(Describe(doc), content);
    EXPECT_EQ(doc.PathName, good);
    EXPECT_TRUE(CVexoLockList::Instance().Holds(good));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(site));
    EXPECT_FALSE(CVexoLockList::Instance().Holds(part));
}

}  // namespace
}  // namespace lumora::test

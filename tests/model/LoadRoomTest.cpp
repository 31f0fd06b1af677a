// Reading many tasks and links sets their room aside and has helper
// threads fault it in ahead of the reading: every element arrives as
// stored, and a read that breaks off leaves neither room nor helpers behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "ArchiveFixture.h"
#include "GeneratedProject.h"
#include "ThreadCount.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Exceptions.h"
#include "platform/SlabPool.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

void ReadLists(CProject& p, CVexoArchive& ar) {
    p.Tasks.SerializeAll(ar);
    p.Links.SerializeAll(ar);
}

}  // namespace

TEST(LoadRoomTest, ManyElementsArriveAndBrokenReadsLeaveNothingBehind) {
    // Enough tasks and links for room to be set aside for both.
    GeneratedProject source(10000);
    const int links = source.project->Links.GetSize();
    ASSERT_GT(static_cast<size_t>(links) * sizeof(CLink), CSlotReservation::kMinBytes);
    const Image img = SaveImage(406, [&](CVexoArchive& ar) { ReadLists(*source.project, ar); });
    CSlabPool& taskPool = SlabPoolOf<CTask>();
    CSlabPool& linkPool = SlabPoolOf<CLink>();
    const size_t tasksBefore = taskPool.LiveSlots(), linksBefore = linkPool.LiveSlots();

    {
        GeneratedProject whole(0);
        LoadImage(img, [&](CVexoArchive& ar) { ReadLists(*whole.project, ar); });
        ASSERT_EQ(whole.project->Tasks.GetSize(), 10000);
        ASSERT_EQ(whole.project->Links.GetSize(), links);
        for (int i = 0; i < 10000; i += 997) {
            const auto* a = static_cast<CTask*>(source.project->Tasks.GetAt(i));
            const auto* b = static_cast<CTask*>(whole.project->Tasks.GetAt(i));
            EXPECT_EQ(b->Id, a->Id);
            EXPECT_EQ(b->Plan.Dur, a->Plan.Dur);
        }
        EXPECT_EQ(taskPool.SpareBlocks(), 0u);
        EXPECT_EQ(linkPool.SpareBlocks(), 0u);
    }
    const size_t threads = ThreadsNamed("prefault");

    struct Damage {
        const char* what;
        double keep;       // fraction of the image kept
        int32_t count;     // >0: the stored task count becomes this
    };
    const Damage damages[] = {
        {"cut in the tasks", 0.3, 0},
        {"cut in the links", 0.97, 0},
        {"a task count far above the tasks stored", 1.0, 1 << 20},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Image damaged = img;
        damaged.main.resize(static_cast<size_t>(static_cast<double>(damaged.main.size()) * d.keep));
        if (d.count > 0) {
            // The list's record count leads its image.
            int32_t stored = 0;
            std::memcpy(&stored, damaged.main.data(), sizeof stored);
            ASSERT_EQ(stored, 10000);
            std::memcpy(damaged.main.data(), &d.count, sizeof d.count);
        }
        {
            GeneratedProject target(0);
            bool raised = false;
            try {
                LoadImage(damaged, [&](CVexoArchive& ar) { ReadLists(*target.project, ar); }, false, false);
            } catch (const CArchiveException&) {
                raised = true;
            } catch (const CFileException&) {
                raised = true;
            }
            EXPECT_TRUE(raised);
            EXPECT_EQ(taskPool.SpareBlocks(), 0u);
            EXPECT_EQ(linkPool.SpareBlocks(), 0u);
            EXPECT_EQ(ThreadsNamedSettled("prefault", threads), threads);
        }
        EXPECT_EQ(taskPool.LiveSlots(), tasksBefore);
        EXPECT_EQ(linkPool.LiveSlots(), linksBefore);
    }
}

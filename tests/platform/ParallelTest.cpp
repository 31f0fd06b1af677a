// The program's parallel loops: how they split the work, how many threads
// they wake, what happens to errors, nested and concurrent loops, and that
// idle threads give their cores back.
#include "platform/Parallel.h"
#include "platform/ParallelScope.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ThreadCount.h"
#include "WaitUntil.h"

namespace lumora {
namespace {

class ThreadSetting {
public:
    explicit ThreadSetting(int threads) : m_saved(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~ThreadSetting() { omp_set_num_threads(m_saved); }

private:
    int m_saved;
};

struct Range {
    int begin, end;
    std::thread::id thread;
};

std::vector<Range> RangesOf(int n, int grain) {
    std::mutex lock;
    std::vector<Range> ranges;
    ParallelRanges(n, grain, [&](int begin, int end) {
        std::lock_guard<std::mutex> hold(lock);
        ranges.push_back({begin, end, std::this_thread::get_id()});
    });
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    return ranges;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(ParallelTest, RangesCoverTheLoopInOrderWithATeamThatFitsTheWork) {
    struct Case {
        int limit, n, grain, threads;
    } cases[] = {
        {8, 0, 10, 0},       {8, 1, 10, 1},      {8, 19, 10, 1},   // below two grains: the caller alone
        {8, 20, 10, 2},      {8, 35, 10, 3},      {8, 1000, 10, 8},  // as many threads as grains, at most the limit
        {3, 1000, 1, 3},     {1, 1000, 1, 1},     {8, 7, 0, 7},     // a grain of 0 counts as 1
        {5, 1000003, 1, 5},
    };
    for (const Case& c : cases) {
        ThreadSetting setting(c.limit);
        EXPECT_EQ(ParallelThreadLimit(), c.limit);
        const std::vector<Range> ranges = RangesOf(c.n, c.grain);
        ASSERT_EQ(static_cast<int>(ranges.size()), c.threads) << c.n << " by " << c.grain << " on " << c.limit;
        std::set<std::thread::id> threads;
        for (size_t k = 0; k < ranges.size(); ++k) {
            const int t = c.threads;
            // The split depends on n and the team's size alone.
            EXPECT_EQ(ranges[k].begin, static_cast<int>(static_cast<int64_t>(c.n) * k / t));
            EXPECT_EQ(ranges[k].end, static_cast<int>(static_cast<int64_t>(c.n) * (k + 1) / t));
            threads.insert(ranges[k].thread);
        }
        EXPECT_EQ(threads.size(), ranges.size()) << "each range on a thread of its own";
        if (ranges.size() == 1) {
            EXPECT_EQ(ranges[0].thread, std::this_thread::get_id());
        }
        if (!ranges.empty()) {
            EXPECT_EQ(ranges[0].thread, std::this_thread::get_id()) << "the caller takes the first range";
        }
    }
}

// A cap holds the calling thread's loops to its threads while it lives, a
// cap inside it narrows it and never widens it, and each end gives the
// setting back; another thread keeps its own.
TEST(ParallelTest, ACapHoldsTheCallersLoopsWhileItLives) {
    ThreadSetting setting(8);
    // What another thread's loops get: its own setting, no cap.
    auto onAnotherThread = [] {
        int limit = 0;
        std::thread([&] { limit = ParallelThreadLimit(); }).join();
        return limit;
    };
    const int another = onAnotherThread();
    struct Case {
        int outer, inner, inOuter, inInner;
    } cases[] = {
        {1, 0, 1, 1}, {3, 0, 3, 3}, {0, 0, 8, 8}, {-1, 2, 8, 2},  // none, or one alone
        {2, 5, 2, 2}, {5, 2, 5, 2}, {12, 0, 8, 8},                // the narrower holds; never above the setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << c.outer << " and " << c.inner);
        {
            const ParallelScope outer({.threadCap = c.outer});
            EXPECT_EQ(ParallelThreadLimit(), c.inOuter);
            {
                const ParallelScope inner({.threadCap = c.inner});
                EXPECT_EQ(ParallelThreadLimit(), c.inInner);
                EXPECT_EQ(static_cast<int>(RangesOf(1000, 10).size()), c.inInner);
                EXPECT_EQ(onAnotherThread(), another) << "another thread's loops are not held";
            }
            EXPECT_EQ(ParallelThreadLimit(), c.inOuter);
            EXPECT_EQ(static_cast<int>(RangesOf(1000, 10).size()), c.inOuter);
        }
        EXPECT_EQ(ParallelThreadLimit(), 8);
    }
}

// A caller's width from its work: alone below its least work, the whole
// setting from it on; a scope's least work stands for the caller's, inside
// a cap, and both come back when the scope ends, by an exception too.
TEST(ParallelTest, AScopesLeastWorkChoosesTheWidthOfACallersWork) {
    ThreadSetting setting(8);
    struct Case {
        int64_t scopeMinWork;
        int cap;
        int64_t work, callerMinWork;
        int width;
    } cases[] = {
        {-1, 0, 39999, 40000, 1}, {-1, 0, 40000, 40000, 8}, {-1, 0, 0, 40000, 1}, {-1, 0, 5, 0, 8},  // the caller's own
        {0, 0, 1, 40000, 8},      {100, 0, 99, 40000, 1},   {100, 0, 100, 1, 8},                     // the scope's instead
        {0, 3, 1, 40000, 3},      {-1, 2, 50000, 40000, 2}, {-1, 12, 50000, 40000, 8},               // under a cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "least work " << c.scopeMinWork << " cap " << c.cap << " work " << c.work);
        {
            const ParallelScope scope({.threadCap = c.cap, .teamMinWork = c.scopeMinWork});
            EXPECT_EQ(ParallelWidthFor(c.work, c.callerMinWork), c.width);
            int another = 0, anotherLimit = 0;
            std::thread([&] {
                another = ParallelWidthFor(c.work, c.callerMinWork);
                anotherLimit = ParallelThreadLimit();
            }).join();
            EXPECT_EQ(another, c.work < c.callerMinWork ? 1 : anotherLimit) << "another thread keeps its own";
        }
        EXPECT_EQ(ParallelWidthFor(c.work, c.callerMinWork), c.work < c.callerMinWork ? 1 : 8);
        EXPECT_EQ(ParallelThreadLimit(), 8);
    }
    try {
        const ParallelScope outer({.threadCap = 4, .teamMinWork = 10});
        const ParallelScope inner({.threadCap = 2, .teamMinWork = 1000});
        EXPECT_EQ(ParallelWidthFor(999, 1), 1);
        throw std::runtime_error("leaves both");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ParallelThreadLimit(), 8);
    EXPECT_EQ(ParallelWidthFor(999, 1), 8);
    EXPECT_EQ(ParallelWidthFor(999, 1000), 1);
}

TEST(ParallelTest, EveryElementIsVisitedOnceWhateverTheThreads) {
    for (int limit : {1, 2, 3, 4, 8}) {
        ThreadSetting setting(limit);
        std::vector<int> visits(100000, 0);
        ParallelFor(static_cast<int>(visits.size()), 1000, [&](int i) { visits[static_cast<size_t>(i)] += i % 7 + 1; });
        for (size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i], static_cast<int>(i % 7 + 1)) << i;
    }
}

std::vector<Range> ChunksOf(int n, int grain, int chunk) {
    std::mutex lock;
    std::vector<Range> ranges;
    ParallelChunks(n, grain, chunk, [&](int begin, int end) {
        std::lock_guard<std::mutex> hold(lock);
        ranges.push_back({begin, end, std::this_thread::get_id()});
    });
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    return ranges;
}

TEST(ParallelTest, ChunksCoverTheLoopOnceInRangesOfTheChunkOnATeamThatFitsTheWork) {
    struct Case {
        int limit, n, grain, chunk, threads;
    } cases[] = {
        {8, 0, 10, 0, 0},      {8, 19, 10, 3, 1},     // below two grains: the caller alone, in one range
        {8, 20, 10, 3, 2},     {8, 1000, 10, 7, 8},   {3, 1000, 1, 1, 3},   {1, 1000, 1, 10, 1},
        {8, 100003, 1000, 0, 8}, {5, 100003, 1, 0, 5},  {8, 64, 1, 1000, 8},  // a chunk longer than the loop
    };
    for (const Case& c : cases) {
        ThreadSetting setting(c.limit);
        const std::vector<Range> ranges = ChunksOf(c.n, c.grain, c.chunk);
        const std::string what = std::to_string(c.n) + " by " + std::to_string(c.chunk) + " on " + std::to_string(c.limit);
        if (c.threads <= 1) {
            ASSERT_EQ(ranges.size(), c.n > 0 ? 1u : 0u) << what;
            if (c.n > 0) {
                EXPECT_EQ(ranges[0].begin, 0);
                EXPECT_EQ(ranges[0].end, c.n);
                EXPECT_EQ(ranges[0].thread, std::this_thread::get_id());
            }
            continue;
        }
        // Without a chunk, a team's thread has kChunksPerThread of them.
        const int chunk = c.chunk > 0 ? c.chunk : (c.n + c.threads * kChunksPerThread - 1) / (c.threads * kChunksPerThread);
        ASSERT_EQ(static_cast<int>(ranges.size()), (c.n + chunk - 1) / chunk) << what;
        std::set<std::thread::id> threads;
        for (size_t k = 0; k < ranges.size(); ++k) {
            EXPECT_EQ(ranges[k].begin, static_cast<int>(k) * chunk) << what;
            EXPECT_EQ(ranges[k].end, std::min(c.n, static_cast<int>(k + 1) * chunk)) << what;
            threads.insert(ranges[k].thread);
        }
        EXPECT_LE(static_cast<int>(threads.size()), c.threads) << what;
    }
}

// A thread held up in one chunk does not hold the loop: the others take
// every other chunk. Fixed ranges would leave the held thread's own share
// undone until it comes free, and it comes free only when the rest is done.
TEST(ParallelTest, AHeldThreadLeavesTheRestOfTheChunksToTheOthers) {
    ThreadSetting setting(4);
    constexpr int kChunks = 64;
    std::mutex lock;
    std::condition_variable changed;
    int done = 0;
    bool released = false;
    ParallelChunks(kChunks, 1, 1, [&](int begin, int) {
        std::unique_lock<std::mutex> hold(lock);
        if (begin == 0) {
            released = changed.wait_for(hold, std::chrono::seconds(20), [&] { return done == kChunks - 1; });
        } else {
            ++done;
            changed.notify_all();
        }
    });
    EXPECT_TRUE(released) << "only " << done << " of the other chunks were done while the first was held";
    EXPECT_EQ(done, kChunks - 1);
}

// Short chunked loops, whose caller is often done before its helpers wake,
// back to back with fixed ones: a helper that comes late to a chunked loop
// stays out of it and still takes its range of the next loop.
TEST(ParallelTest, LateHelpersOfChunkedLoopsLeaveTheNextLoopsWhole) {
    ThreadSetting setting(8);
    for (int round = 0; round < 3000; ++round) {
        std::atomic<int> chunked{0}, fixed{0};
        std::vector<int> seen(64, 0);
        ParallelChunks(64, 1, 1 + round % 3, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) ++seen[static_cast<size_t>(i)];
            chunked.fetch_add(end - begin, std::memory_order_relaxed);
        });
        ASSERT_EQ(chunked.load(), 64) << "round " << round;
        ASSERT_TRUE(std::all_of(seen.begin(), seen.end(), [](int v) { return v == 1; })) << "round " << round;
        const std::vector<Range> ranges = RangesOf(64, 8);
        ASSERT_EQ(ranges.size(), 8u) << "round " << round;
        for (size_t k = 0; k < ranges.size(); ++k) fixed += ranges[k].end - ranges[k].begin;
        ASSERT_EQ(fixed.load(), 64) << "round " << round;
    }
}

TEST(ParallelTest, AnErrorInAChunkReachesTheCallerAndEndsTheLoop) {
    constexpr int kChunks = 4000;
    std::atomic<int> ran{0};
    for (int limit : {1, 4}) {
        ThreadSetting setting(limit);
        ran = 0;
        try {
            ParallelChunks(kChunks, 1, 1, [&](int begin, int) {
                ran.fetch_add(1);
                if (begin == 0) throw std::runtime_error("chunk 0");
            });
            FAIL() << "the error was lost on " << limit;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "chunk 0");
        }
        // In the caller alone the error ends the loop where it was thrown.
        if (limit == 1) {
            EXPECT_EQ(ran.load(), 1);
        }
    }
    // The team is whole after it.
    ThreadSetting again(4);
    EXPECT_EQ(RangesOf(4000, 1000).size(), 4u);
    std::atomic<int> all{0};
    ParallelChunks(kChunks, 1, 1, [&](int, int) { all.fetch_add(1); });
    EXPECT_EQ(all.load(), kChunks);
}

TEST(ParallelTest, AnErrorInARangeReachesTheCallerAfterEveryRangeEnded) {
    ThreadSetting setting(4);
    std::atomic<int> ended{0}, thrown{0};
    try {
        ParallelRanges(4000, 1000, [&](int begin, int) {
            if (begin >= 2000) {
                ended.fetch_add(1);
                thrown.fetch_add(1);
                throw std::runtime_error("range " + std::to_string(begin));
            }
            // The other ranges end only after both errors are out.
            EXPECT_TRUE(test::WaitUntil([&] { return thrown.load() == 2; }, std::chrono::seconds(30),
                                        std::chrono::milliseconds(1)))
                << "the failing ranges ran";
            ended.fetch_add(1);
        });
        FAIL() << "the error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(ended.load(), 4) << "the caller went on before every range ended";
        EXPECT_EQ(std::string(e.what()).substr(0, 6), "range ");
    }
    // The team is whole after it.
    EXPECT_EQ(RangesOf(4000, 1000).size(), 4u);
}

TEST(ParallelTest, NestedAndConcurrentLoopsRunToTheEnd) {
    ThreadSetting setting(4);
    // A loop inside a loop's body runs in that body's thread.
    std::atomic<long> sum{0};
    ParallelFor(8, 1, [&](int) {
        const std::thread::id outer = std::this_thread::get_id();
        ParallelRanges(10000, 1, [&](int begin, int end) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            sum.fetch_add(end - begin);
        });
    });
    EXPECT_EQ(sum.load(), 4 * 10000L * 2);
    // So does a chunked one, every chunk of it.
    std::atomic<long> chunked{0};
    ParallelFor(8, 1, [&](int) {
        const std::thread::id outer = std::this_thread::get_id();
        ParallelChunks(10000, 1, 7, [&](int begin, int end) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            chunked.fetch_add(end - begin);
        });
    });
    EXPECT_EQ(chunked.load(), 8 * 10000L);

    // Loops started side by side from several threads each cover their own work.
    std::vector<std::thread> callers;
    std::vector<long> totals(6, 0);
    for (size_t c = 0; c < totals.size(); ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 200; ++round) {
                std::vector<int> v(5000, 0);
                ParallelFor(5000, 100, [&](int i) { v[static_cast<size_t>(i)] = 1; });
                for (int x : v) totals[c] += x;
            }
        });
    }
    for (auto& t : callers) t.join();
    for (long t : totals) EXPECT_EQ(t, 200L * 5000);
}

// Threads that wait for the next loop must not hold their cores: a helper
// thread or another program gets them at once.
TEST(ParallelTest, IdleThreadsSleep) {
    ThreadSetting setting(8);
    for (int round = 0; round < 50; ++round) ParallelFor(80000, 10000, [](int) {});
    ASSERT_GE(ParallelThreadsStarted(), 7);
    // Their short spin after the last loop is over once each is blocked.
    ASSERT_TRUE(test::WaitUntil([] { return test::OtherThreadsAsleep(); }, std::chrono::seconds(30),
                                std::chrono::milliseconds(1)))
        << "the idle threads block";
    const double before = ProcessCpuSeconds();
    // The span measured, not a wait: what the blocked threads spend in it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double spent = ProcessCpuSeconds() - before;
    EXPECT_LT(spent, 0.02) << "seven idle threads took " << spent << " s of processor time in 0.2 s";
}

// A child process has none of its parent's threads; its loops still end.
TEST(ParallelTest, LoopsRunInAChildProcess) {
    ThreadSetting setting(4);
    ParallelFor(40000, 1000, [](int) {});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        std::vector<int> v(40000, 0);
        ParallelFor(40000, 1000, [&](int i) { v[static_cast<size_t>(i)] = 1; });
        long total = 0;
        for (int x : v) total += x;
        _exit(total == 40000 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child's loop did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lumora

#include "platform/Prefault.h"
#include "ThreadCount.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Memory.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr size_t kMB = size_t{1} << 20;

size_t Threads() { return ThreadsNamed("prefault"); }

// A loaded machine can be slow to schedule the helpers.
bool WaitFor(const std::function<bool()>& done) {
    return WaitUntil(done, std::chrono::seconds(30), std::chrono::milliseconds(2));
}

struct Mapping {
    explicit Mapping(size_t n) : size(n) {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    }
    ~Mapping() {
        if (data) ::munmap(data, size);
    }
    // Pages of [from, from + n) in memory.
    size_t Resident(size_t from, size_t n) const {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> in(n / page);
        if (::mincore(data + from, n, in.data()) != 0) return 0;
        size_t count = 0;
        for (unsigned char c : in) count += c & 1;
        return count * page;
    }
    char* data;
    size_t size;
};

}  // namespace

// Pages are faulted in without changing what they hold, paced when asked,
// and the helpers are gone once stopped.
TEST(PrefaultTest, FaultsRangesInAsPacedAndStops) {
    if (!CPrefaulter::Available()) GTEST_SKIP() << "the system cannot fault memory in on request";
    // A first thread, so that threads of the runtime (a checker's) exist.
    std::thread([] {}).join();
    const size_t threads = Threads();
    Mapping m(24 * kMB);
    ASSERT_TRUE(m.data);
    // Written before: must survive.
    std::memset(m.data + 3 * kMB, 0x5A, kMB);
    {
        CPrefaulter ahead;
        ahead.Pace(8 * kMB);
        ahead.Add(m.data, m.size);
        EXPECT_GT(Threads(), threads);
        ASSERT_TRUE(WaitFor([&] { return ahead.Done() >= 8 * kMB; }));
        // Once every helper waits, none is on its way past the pace.
        ASSERT_TRUE(WaitFor([] { return OtherThreadsAsleep("prefault"); })) << "the helpers wait at the pace";
        EXPECT_EQ(ahead.Done(), 8 * kMB) << "ran past its pace";
        EXPECT_EQ(m.Resident(0, 8 * kMB), 8 * kMB);
        EXPECT_EQ(m.Resident(16 * kMB, 8 * kMB), 0u);
        ahead.Allow(16 * kMB);
        ASSERT_TRUE(WaitFor([&] { return ahead.Done() == 24 * kMB; }));
        EXPECT_EQ(m.Resident(0, m.size), m.size);
        ahead.Stop();
        EXPECT_EQ(ThreadsNamedSettled("prefault", threads), threads);
        // A stopped one takes nothing more.
        ahead.Add(m.data, m.size);
        EXPECT_EQ(Threads(), threads);
    }
    for (size_t i = 0; i < m.size; i += 4096) {
        const char expected = i >= 3 * kMB && i < 4 * kMB ? 0x5A : 0;
        ASSERT_EQ(m.data[i], expected) << i;
    }
}

// Room the heap grows by while the helpers follow it is faulted in.
TEST(PrefaultTest, FollowsTheHeapAsItGrows) {
    if (!CPrefaulter::Available() || !CPrefaulter::OnHeapThread())
        GTEST_SKIP() << "no heap to follow here";
    std::vector<void*> blocks;
    {
        CPrefaulter ahead;
        ahead.FollowHeap();
        const size_t before = ahead.Done();
        // Small blocks come from the heap, which grows as they are made.
        for (int i = 0; i < 1024; ++i) blocks.push_back(std::malloc(64 * 1024));
        EXPECT_TRUE(WaitFor([&] { return ahead.Done() >= before + 32 * kMB; })) << ahead.Done();
    }
    for (void* b : blocks) std::free(b);
}

// Faulting fresh memory in on helper threads, ahead of the thread that is
// about to write it. On this kind of system the first write to a page of
// fresh memory costs more than the work done in it: the kernel clears the
// page, and under a hypervisor the host may have to back it first. A load
// that knows how many objects it is about to make hands their memory here,
// and the reading thread then finds most of it ready.
//
// Faulting in never changes what memory holds, so the helpers may race the
// thread that writes the same pages.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace lumora {

class CPrefaulter {
public:
    // Starts up to `threads` helpers on the first range given; none where the
    // system cannot fault memory in on request.
    explicit CPrefaulter(int threads = 2);
    // Stops and joins the helpers.
    ~CPrefaulter();
    CPrefaulter(const CPrefaulter&) = delete;
    CPrefaulter& operator=(const CPrefaulter&) = delete;

    // Queues the pages of a range, faulted in in the order given. The range
    // must stay mapped until Stop returns.
    void Add(void* data, size_t size);
    // Paced work: the helpers fault in no more than `lead` bytes, and `Allow`
    // lets them go further as the writing thread moves on. Memory asked for
    // by a damaged count is then never faulted in far beyond what is used.
    void Pace(size_t lead);
    void Allow(size_t bytes);
    // Also faults in, as it appears, the room by which the allocator grows
    // the heap of the program's first thread, from the free room at its top
    // on. Only where OnHeapThread.
    void FollowHeap();
    // The helpers stop at their next page and are joined; what they did not
    // reach is left as it is.
    void Stop();

    // Whether this system faults memory in on request.
    static bool Available();
    // Whether the calling thread allocates from the heap that FollowHeap
    // follows: the program's first thread, with the C library's allocator.
    static bool OnHeapThread();
    // Bytes faulted in by the helpers so far.
    size_t Done() const;

    // The unit of work: one huge page.
    static constexpr size_t kUnit = size_t{2} << 20;

private:
    struct Range {
        uintptr_t begin, end;
    };
    void StartHelpers();
    void Run();
    // Takes the next unit of work, under the lock.
    bool NextUnit(Range& unit);

    int m_wanted;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Range> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
    size_t m_done = 0;
    size_t m_issued = 0;  // bytes handed to helpers
    size_t m_allowed = SIZE_MAX;
    bool m_followHeap = false;
    uintptr_t m_heapDone = 0;  // the heap is faulted in below this
};

}  // namespace lumora

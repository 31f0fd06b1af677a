#include "platform/Prefault.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace lumora {

namespace {

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // the kernel's number since 5.14
#endif

// How often idle helpers look whether the heap grew.
constexpr auto kHeapPoll = std::chrono::microseconds(200);

// The end of the heap as the C library last set it; asking the system
// instead would take the lock that every mapping change waits for.
uintptr_t HeapEnd() { return reinterpret_cast<uintptr_t>(::sbrk(0)); }

uintptr_t PageSize() {
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

bool CPrefaulter::OnHeapThread() {
#ifdef __GLIBC__
    // A sanitizer's allocator keeps no heap of this kind.
    return !kSanitized && ::gettid() == ::getpid();
#else
    return false;
#endif
}

bool CPrefaulter::Available() {
    static const bool available = [] {
        const size_t page = PageSize();
        void* p = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        const bool ok = ::madvise(p, page, kPopulateWrite) == 0;
        ::munmap(p, page);
        return ok;
    }();
    return available;
}

CPrefaulter::CPrefaulter(int threads) : m_wanted(Available() ? std::max(threads, 0) : 0) {}

CPrefaulter::~CPrefaulter() { Stop(); }

void CPrefaulter::Add(void* data, size_t size) {
    if (m_wanted == 0 || !data || size == 0) return;
    const uintptr_t page = PageSize();
    const auto begin = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size + page - 1) & ~(page - 1);
    {
        std::lock_guard lock(m_mutex);
        if (m_stop) return;
        m_queue.push_back({begin, end});
    }
    m_wake.notify_all();
    StartHelpers();
}

void CPrefaulter::StartHelpers() {
    while (static_cast<int>(m_threads.size()) < m_wanted) {
        try {
            m_threads.emplace_back([this] { Run(); });
            // Named, so that a look at the process's threads tells them apart.
            pthread_setname_np(m_threads.back().native_handle(), "prefault");
        } catch (const std::system_error&) {
            // Fewer helpers only leave more faults to the writing thread.
            m_wanted = static_cast<int>(m_threads.size());
        }
    }
}

void CPrefaulter::FollowHeap() {
    if (m_wanted == 0) return;
    const uintptr_t page = PageSize();
    // The free room at the top of the heap may not have been written yet.
    const uintptr_t end = HeapEnd();
    const size_t top = ::mallinfo2().keepcost;
    {
        std::lock_guard lock(m_mutex);
        if (m_stop || m_followHeap) return;
        m_followHeap = true;
        m_heapDone = (top < end ? end - top : end) & ~(page - 1);
    }
    m_wake.notify_all();
    StartHelpers();
}

bool CPrefaulter::NextUnit(Range& unit) {
    const auto endOfUnit = [](uintptr_t at) { return (at + kUnit) & ~(uintptr_t{kUnit} - 1); };
    if (m_followHeap) {
        const uintptr_t end = HeapEnd();
        if (end > m_heapDone) {
            unit = {m_heapDone, std::min(end, endOfUnit(m_heapDone))};
            m_heapDone = unit.end;
            return true;
        }
        // The heap was trimmed: what grows again is new.
        m_heapDone = end & ~(PageSize() - 1);
    }
    if (m_queue.empty() || m_issued >= m_allowed) return false;
    Range& front = m_queue.front();
    // Never past the pace, in whole pages.
    const uintptr_t page = PageSize();
    const uintptr_t allowed = std::max<uintptr_t>(page, (m_allowed - m_issued) & ~(page - 1));
    unit = {front.begin, std::min(front.end, endOfUnit(front.begin))};
    if (unit.end - unit.begin > allowed) unit.end = unit.begin + allowed;
    m_issued += unit.end - unit.begin;
    front.begin = unit.end;
    if (front.begin >= front.end) m_queue.pop_front();
    return true;
}

void CPrefaulter::Run() {
    for (;;) {
        Range unit{};
        {
            std::unique_lock lock(m_mutex);
            while (!m_stop && !NextUnit(unit)) {
                if (m_followHeap)
                    m_wake.wait_for(lock, kHeapPoll);
                else
                    m_wake.wait(lock);
            }
            if (m_stop) return;
        }
        // A refusal (memory short, range gone) leaves the pages to whoever
        // writes them first.
        if (::madvise(reinterpret_cast<void*>(unit.begin), unit.end - unit.begin, kPopulateWrite) == 0) {
            std::lock_guard lock(m_mutex);
            m_done += unit.end - unit.begin;
        }
    }
}

void CPrefaulter::Pace(size_t lead) {
    std::lock_guard lock(m_mutex);
    m_allowed = m_issued + lead;
}

void CPrefaulter::Allow(size_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_allowed = m_allowed > SIZE_MAX - bytes ? SIZE_MAX : m_allowed + bytes;
    }
    m_wake.notify_all();
}

void CPrefaulter::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
}

size_t CPrefaulter::Done() const {
    std::lock_guard lock(m_mutex);
    return m_done;
}

}  // namespace lumora

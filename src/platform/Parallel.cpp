#include "platform/Parallel.h"
#include "platform/ParallelScope.h"

#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumora {

namespace {

// How long an idle thread keeps looking for its next range before it
// sleeps: long enough to catch the next of a run's back-to-back loops, short
// enough that a waiting thread costs nothing that matters to anyone else.
constexpr auto kSpin = std::chrono::microseconds(50);
constexpr int kMaxThreads = 256;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until `value` differs from `old` and answers it.
template <class T>
T WaitWhileEqual(const std::atomic<T>& value, T old) {
    T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int k = 1;; ++k) {
        Relax();
        now = value.load(std::memory_order_acquire);
        if (now != old) return now;
        if ((k & 63) == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    for (;;) {
        value.wait(old, std::memory_order_acquire);
        now = value.load(std::memory_order_acquire);
        if (now != old) return now;
    }
}

thread_local bool t_inLoop = false;
// The calling thread's ParallelScope settings.
thread_local ParallelSettings t_settings;

class Team {
public:
    // A slot's go is the loop's number times 2, plus 1 for a loop whose
    // helpers may stay out (see Run).
    struct alignas(64) Slot {
        std::atomic<uint32_t> go{0};
        int begin = 0, end = 0;
    };

    std::mutex busy;  // held by the caller of the loop that runs

    // Starts threads until there are `count`; answers how many there are.
    int Grow(int count) {
        count = std::min(count, kMaxThreads);
        while (static_cast<int>(m_slots.size()) < count) {
            auto slot = std::make_unique<Slot>();
            Slot* s = slot.get();
            try {
                std::thread(&Team::Work, this, s).detach();
            } catch (const std::system_error&) {
                break;
            }
            m_slots.push_back(std::move(slot));
            m_started.fetch_add(1, std::memory_order_relaxed);
        }
        return static_cast<int>(m_slots.size());
    }

    // Runs the ranges of a loop. A loop whose helpers may stay out is one
    // whose caller's own range does whatever the helpers leave: a helper
    // that wakes only after the caller is done stays out, and the caller
    // waits only for the helpers that came in.
    void Run(int n, int threads, detail::RangeFn fn, void* body, bool helpersMayStayOut) {
        m_fn = fn;
        m_body = body;
        m_error = nullptr;
        const int helpers = threads - 1;
        m_loop += 2;
        m_loops.fetch_add(1, std::memory_order_relaxed);
        const uint32_t go = m_loop + (helpersMayStayOut ? 1 : 0);
        if (helpersMayStayOut) {
            m_gate.store(uint64_t{go} << 32, std::memory_order_relaxed);
        } else {
            m_pending.store(helpers, std::memory_order_relaxed);
        }
        for (int k = 1; k < threads; ++k) {
            Slot& s = *m_slots[static_cast<size_t>(k - 1)];
            s.begin = RangeStart(n, threads, k);
            s.end = RangeStart(n, threads, k + 1);
            s.go.store(go, std::memory_order_release);
            s.go.notify_one();
        }
        try {
            fn(body, 0, RangeStart(n, threads, 1));
        } catch (...) {
            Fail(std::current_exception());
        }
        if (helpersMayStayOut) {
            // Closed: from now on a helper stays out; those in are waited for.
            for (uint64_t g = m_gate.fetch_or(kClosed, std::memory_order_acq_rel) | kClosed; (g & kInside) != 0;)
                g = WaitWhileEqual(m_gate, g);
        } else {
            for (int left = m_pending.load(std::memory_order_acquire); left != 0;)
                left = WaitWhileEqual(m_pending, left);
        }
        if (m_error) std::rethrow_exception(m_error);
    }

    int Started() const { return m_started.load(std::memory_order_relaxed); }
    int64_t Loops() const { return m_loops.load(std::memory_order_relaxed); }

private:
    static int RangeStart(int n, int threads, int k) {
        return static_cast<int>(static_cast<int64_t>(n) * k / threads);
    }

    void Fail(std::exception_ptr e) {
        std::lock_guard<std::mutex> hold(m_errorLock);
        if (!m_error) m_error = std::move(e);
    }

    void Work(Slot* s) {
        t_inLoop = true;
        uint32_t seen = 0;
        for (;;) {
            seen = WaitWhileEqual(s->go, seen);
            const bool mayStayOut = (seen & 1) != 0;
            // A helper of such a loop comes in only while it is open, and
            // only to the loop it was woken for: a later loop has another
            // number, and its caller set the gate anew.
            if (mayStayOut && !Enter(seen)) continue;
            try {
                m_fn(m_body, s->begin, s->end);
            } catch (...) {
                Fail(std::current_exception());
            }
            if (mayStayOut) {
                if (m_gate.fetch_sub(1, std::memory_order_acq_rel) == (uint64_t{seen} << 32 | kClosed | 1)) m_gate.notify_one();
            } else if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                m_pending.notify_one();
            }
        }
    }

    bool Enter(uint32_t go) {
        uint64_t g = m_gate.load(std::memory_order_acquire);
        while ((g >> 32) == go && (g & kClosed) == 0) {
            if (m_gate.compare_exchange_weak(g, g + 1, std::memory_order_acq_rel)) return true;
        }
        return false;
    }

    // The gate of a loop whose helpers may stay out: the loop's go in the
    // high half, whether it is closed, and how many helpers are inside.
    static constexpr uint64_t kClosed = uint64_t{1} << 31, kInside = kClosed - 1;

    std::vector<std::unique_ptr<Slot>> m_slots;
    detail::RangeFn m_fn = nullptr;
    void* m_body = nullptr;
    std::mutex m_errorLock;
    std::exception_ptr m_error;
    alignas(64) std::atomic<int> m_pending{0};
    alignas(64) std::atomic<uint64_t> m_gate{0};
    uint32_t m_loop = 0;
    std::atomic<int> m_started{0};
    std::atomic<int64_t> m_loops{0};
};

// The team lives as long as the process: its threads sleep between loops
// and end with it. A child process starts a team of its own, since the
// parent's threads are not in it.
std::atomic<Team*> g_team{nullptr};

void ForgetTeamInChild() { g_team.store(nullptr, std::memory_order_relaxed); }

Team& TheTeam() {
    Team* team = g_team.load(std::memory_order_acquire);
    if (team) return *team;
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, ForgetTeamInChild); });
    auto* made = new Team;
    if (g_team.compare_exchange_strong(team, made, std::memory_order_acq_rel)) return *made;
    delete made;
    return *team;
}

}  // namespace

int ParallelThreadLimit() {
    const int limit = std::clamp(omp_get_max_threads(), 1, kMaxThreads);
    return t_settings.threadCap > 0 ? std::min(limit, t_settings.threadCap) : limit;
}

ParallelScope::ParallelScope(const ParallelSettings& settings) : saved_(t_settings) {
    const int cap = saved_.threadCap;
    if (settings.threadCap > 0) t_settings.threadCap = cap > 0 ? std::min(cap, settings.threadCap) : settings.threadCap;
    if (settings.teamMinWork >= 0) t_settings.teamMinWork = settings.teamMinWork;
}

ParallelScope::~ParallelScope() { t_settings = saved_; }

int ParallelWidthFor(int64_t work, int64_t minWork) {
    if (t_settings.teamMinWork >= 0) minWork = t_settings.teamMinWork;
    return work < minWork ? 1 : ParallelThreadLimit();
}

int ParallelTeamSize(int n, int grain) {
    grain = std::max(grain, 1);
    if (n < 2 * grain) return 1;
    return std::min(ParallelThreadLimit(), n / grain);
}

int ParallelThreadsStarted() {
    Team* team = g_team.load(std::memory_order_acquire);
    return team ? team->Started() : 0;
}

int64_t ParallelTeamLoops() {
    Team* team = g_team.load(std::memory_order_acquire);
    return team ? team->Loops() : 0;
}

namespace detail {

void RunRanges(int n, int threads, RangeFn fn, void* body, bool helpersMayStayOut) {
    if (t_inLoop) {
        fn(body, 0, n);
        return;
    }
    Team& team = TheTeam();
    std::unique_lock<std::mutex> hold(team.busy, std::try_to_lock);
    if (!hold.owns_lock()) {
        fn(body, 0, n);
        return;
    }
    threads = std::min(threads, team.Grow(threads - 1) + 1);
    if (threads <= 1) {
        hold.unlock();
        fn(body, 0, n);
        return;
    }
    t_inLoop = true;
    struct Leave {
        ~Leave() { t_inLoop = false; }
    } leave;
    team.Run(n, threads, fn, body, helpersMayStayOut);
}

}  // namespace detail

}  // namespace lumora

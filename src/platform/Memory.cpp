#include "platform/Memory.h"

#include <malloc.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace lumora {

void AdviseHugePages(void* data, size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    if (!data || size < 2 * kHuge) return;
    // Only the whole huge pages inside the buffer are advised.
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
    if (end <= begin) return;
    // A refusal only leaves the buffer on ordinary pages.
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

namespace {

constexpr char kHeapTunable[] = "glibc.malloc.hugetlb";
// Set in the restarted process, which takes both names out of its
// environment again so that programs it starts see what it was given.
constexpr char kRestartMark[] = "LUMORA_HEAP_RESTARTED";
constexpr char kTunablesName[] = "GLIBC_TUNABLES";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Puts back the setting text the user gave ("-": none) and drops the mark.
void RestoreTunables(const std::string& before) {
    if (before == "-")
        ::unsetenv(kTunablesName);
    else
        ::setenv(kTunablesName, before.c_str(), 1);
    ::unsetenv(kRestartMark);
}

}  // namespace

namespace {

// The allocator's own step and its largest automatic thresholds on 64-bit
// systems.
constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kMapThreshold = 32 << 20;
constexpr int kTrimThreshold = 2 * kMapThreshold;

std::mutex& HeapGrowthMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
int g_heapGrowthDepth = 0;
bool g_heapThresholdsFixed = false;

}  // namespace

bool CHeapGrowth::OnHeapThread() {
#ifdef __GLIBC__
    return !kSanitized && ::gettid() == ::getpid();
#else
    return false;
#endif
}

CHeapGrowth::CHeapGrowth() : m_active(OnHeapThread()) {
#ifdef __GLIBC__
    if (!m_active) return;
    std::lock_guard lock(HeapGrowthMutex());
    if (!g_heapThresholdsFixed) {
        g_heapThresholdsFixed = true;
        (void)::mallopt(M_MMAP_THRESHOLD, kMapThreshold);
        (void)::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    }
    if (g_heapGrowthDepth++ == 0) (void)::mallopt(M_TOP_PAD, static_cast<int>(kStep));
#endif
}

CHeapGrowth::~CHeapGrowth() {
#ifdef __GLIBC__
    if (!m_active) return;
    std::lock_guard lock(HeapGrowthMutex());
    if (--g_heapGrowthDepth == 0) (void)::mallopt(M_TOP_PAD, kDefaultTopPad);
#endif
}

std::string HugePageHeapTunables(const char* tunables, const std::string& thpMode, bool secure) {
    if (secure) return {};
    // "always" already backs the heap; "[never]" or no file: nothing to ask.
    if (thpMode.find("[madvise]") == std::string::npos) return {};
    const std::string current = tunables ? tunables : "";
    // Whatever the user set for the heap stands, also a 0.
    std::istringstream items(current);
    std::string item;
    while (std::getline(items, item, ':')) {
        if (item.compare(0, sizeof kHeapTunable - 1, kHeapTunable) == 0 &&
            (item.size() == sizeof kHeapTunable - 1 || item[sizeof kHeapTunable - 1] == '='))
            return {};
    }
    std::string next = current;
    if (!next.empty()) next += ':';
    next += kHeapTunable;
    next += "=1";
    return next;
}

void UseHugePageHeap(char** argv) {
#ifdef __GLIBC__
    if (const char* before = std::getenv(kRestartMark)) {
        // The setting was read at start; programs started from here get the
        // environment the user gave.
        RestoreTunables(before);
        return;
    }
    if (kSanitized || !argv || !argv[0]) return;
    // Under an instrumenting runner the restarted program would run without it.
    if (const char* preload = std::getenv("LD_PRELOAD"); preload && std::strstr(preload, "vgpreload")) return;
    std::string mode;
    {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::getline(in, mode);
    }
    const char* tunables = std::getenv(kTunablesName);
    const std::string next = HugePageHeapTunables(tunables, mode, ::getauxval(AT_SECURE) != 0);
    if (next.empty()) return;
    const std::string before = tunables ? tunables : "-";
    if (::setenv(kRestartMark, before.c_str(), 1) != 0) return;
    if (::setenv(kTunablesName, next.c_str(), 1) == 0) ::execv("/proc/self/exe", argv);
    // No restart: run on ordinary pages with the environment as it was.
    RestoreTunables(before);
#else
    (void)argv;
#endif
}

}  // namespace lumora

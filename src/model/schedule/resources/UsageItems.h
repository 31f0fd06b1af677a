// The count of assignments and week tasks destroyed.
#pragma once

#include <atomic>
#include <cstdint>

namespace lumora {

// The resources' lists of assignments and week tasks are trusted only while
// this count stands where it stood when they were built; the items' own
// destructors raise it, nothing else does.
class CUsageItems {
public:
    static uint64_t Destroyed() { return s_destroyed.load(); }
    static void NoteDestroyed() { ++s_destroyed; }

private:
    static inline std::atomic<uint64_t> s_destroyed{0};
};

}  // namespace lumora

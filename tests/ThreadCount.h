// Counting threads of one name in this process: threads of other tests and
// of the runtime come and go, and a joined thread can stay listed for a
// moment after the join returns.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace lumora::test {

inline size_t ThreadsNamed(const std::string& name) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(entry.path() / "comm");
        std::string got;
        std::getline(comm, got);
        if (got == name) ++n;
    }
    return n;
}

// The count once it has fallen to `expected`, or what it is after a second.
inline size_t ThreadsNamedSettled(const std::string& name, size_t expected) {
    size_t n = ThreadsNamed(name);
    for (int i = 0; i < 500 && n > expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        n = ThreadsNamed(name);
    }
    return n;
}

}  // namespace lumora::test

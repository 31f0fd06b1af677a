// Counting threads of one name in this process: threads of other tests and
// of the runtime come and go, and a joined thread can stay listed for a
// moment after the join returns.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "WaitUntil.h"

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

// The count once it has fallen to `expected`, or what it is after ten
// seconds (a loaded machine is slow to reap a joined thread).
inline size_t ThreadsNamedSettled(const std::string& name, size_t expected) {
    size_t n = 0;
    WaitUntil([&] { return (n = ThreadsNamed(name)) <= expected; }, std::chrono::seconds(10),
              std::chrono::milliseconds(2));
    return n;
}

// Whether every thread of this process but the calling one is asleep
// (blocked, not running or waiting for a core); with a name, every thread
// of that name.
inline bool OtherThreadsAsleep(const std::string& name = {}) {
    const std::string self = std::to_string(::gettid());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        if (entry.path().filename() == self) continue;
        if (!name.empty()) {
            std::ifstream comm(entry.path() / "comm");
            std::string got;
            std::getline(comm, got);
            if (got != name) continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "tid (comm) S ...": the state follows the name's closing bracket.
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) continue;  // ended meanwhile
        const char state = line[close + 2];
        if (state != 'S' && state != 'D') return false;
    }
    return true;
}

}  // namespace lumora::test

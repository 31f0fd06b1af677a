// The one way a test waits: for what can be seen to have happened, asked
// again and again up to a bound generous enough for a machine loaded on
// every core, never for a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace lumora::test {

// Waits until `met` answers true, asking it again every `every`; false
// when `timeout` passes first.
inline bool WaitUntil(const std::function<bool()>& met, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                      std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!met()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

}  // namespace lumora::test

// The process's time zone set for the life of the guard and put back after:
// times of other zones are read as the wall clock of the pinned one.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

namespace lumora::test {

class PinnedZone {
public:
    explicit PinnedZone(const char* zone = "Europe/Helsinki") {
        if (const char* tz = ::getenv("TZ")) {
            m_had = true;
            m_old = tz;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~PinnedZone() {
        if (m_had) ::setenv("TZ", m_old.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    PinnedZone(const PinnedZone&) = delete;
    PinnedZone& operator=(const PinnedZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

}  // namespace lumora::test

// The progress of one long pass (the load of a large file), shown through the
// message host. A pass that ends quickly shows nothing; once shown, the
// display moves at most every so often, and each move asks whether the user
// wants the pass stopped. A stop raises CCancelled, which the pass lets
// through to the caller that made the meter; what it changed is put back
// there as for a refused file.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/Archive.h"

namespace lumora {

class IMessageHost;

// The user stopped a pass. Not a std::exception: the handlers of damaged
// input must not take it for damage.
struct CCancelled {};

class CProgressMeter {
public:
    struct Timing {
        std::chrono::milliseconds showAfter;  // nothing is shown before
        std::chrono::milliseconds every;      // between two moves
    };
    static Timing DefaultTiming;  // tests make it zero

    explicit CProgressMeter(std::wstring text, const Timing& timing = DefaultTiming);
    // Hides a shown display.
    ~CProgressMeter();
    CProgressMeter(const CProgressMeter&) = delete;
    CProgressMeter& operator=(const CProgressMeter&) = delete;

    // More work to do (a stream whose length is known).
    void AddTotal(uint64_t units) { m_total += units; }
    // Work done. Raises CCancelled when the user asks to stop; counts only on
    // other threads than the one that made the meter.
    void Advance(uint64_t units);
    // Work done, without showing or asking (on the way out of a pass).
    void Count(uint64_t units);
    // Asks without moving.
    void Poll() { Advance(0); }

    uint64_t Done() const { return m_done; }
    uint64_t Total() const { return m_total; }
    bool Shown() const { return m_host != nullptr; }
    bool Cancelled() const { return m_cancelled; }

private:
    std::wstring m_text;
    Timing m_timing;
    std::thread::id m_thread;
    std::chrono::steady_clock::time_point m_start, m_last;
    uint64_t m_done = 0, m_total = 0;
    IMessageHost* m_host = nullptr;  // the host shown to, until the end
    bool m_cancelled = false;
};

// A source whose reads move a meter by the bytes read: its length is added to
// the meter's total, and each run asked for counts the bytes before it.
class CMeteredSource : public CArchiveSource {
public:
    CMeteredSource(std::unique_ptr<CArchiveSource> inner, CProgressMeter& meter);
    uint64_t Size() const override { return m_inner->Size(); }
    const uint8_t* Next(uint64_t position, size_t& count) override;
    void Finish(uint64_t readTo) override;

private:
    std::unique_ptr<CArchiveSource> m_inner;
    CProgressMeter& m_meter;
    uint64_t m_counted = 0;
};

}  // namespace lumora

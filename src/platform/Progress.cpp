#include "platform/Progress.h"

#include <algorithm>

#include "platform/Messages.h"

namespace lumora {

CProgressMeter::Timing CProgressMeter::DefaultTiming = {std::chrono::milliseconds(400), std::chrono::milliseconds(100)};

CProgressMeter::CProgressMeter(std::wstring text, const Timing& timing)
    : m_text(std::move(text)), m_timing(timing), m_thread(std::this_thread::get_id()),
      m_start(std::chrono::steady_clock::now()) {}

CProgressMeter::~CProgressMeter() {
    if (m_host) m_host->EndProgress();
}

void CProgressMeter::Count(uint64_t units) { m_done = std::min(m_total, m_done + units); }

void CProgressMeter::Advance(uint64_t units) {
    Count(units);
    // The host's windows belong to the thread of the pass; after a stop the
    // pass is on its way out and is not asked again.
    if (m_cancelled || std::this_thread::get_id() != m_thread) return;
    const auto now = std::chrono::steady_clock::now();
    if (!m_host) {
        if (now - m_start < m_timing.showAfter) return;
        m_host = &MessageHost();
        m_host->BeginProgress(m_text);
    } else if (now - m_last < m_timing.every) {
        return;
    }
    m_last = now;
    if (m_host->UpdateProgress(m_done, m_total)) return;
    m_cancelled = true;
    throw CCancelled();
}

CMeteredSource::CMeteredSource(std::unique_ptr<CArchiveSource> inner, CProgressMeter& meter)
    : m_inner(std::move(inner)), m_meter(meter) {
    m_meter.AddTotal(m_inner->Size());
}

const uint8_t* CMeteredSource::Next(uint64_t position, size_t& count) {
    if (position > m_counted) {
        const uint64_t read = position - m_counted;
        m_counted = position;
        m_meter.Advance(read);
    }
    return m_inner->Next(position, count);
}

void CMeteredSource::Finish(uint64_t readTo) {
    if (readTo > m_counted) m_meter.Count(readTo - m_counted);
    m_counted = std::max(m_counted, readTo);
    m_inner->Finish(readTo);
}

}  // namespace lumora

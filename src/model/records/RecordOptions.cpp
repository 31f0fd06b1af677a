#include "model/records/RecordOptions.h"

#include <atomic>

namespace lumora {

namespace {
std::atomic<const CRecordOptions*> g_recordOptions{nullptr};
}

const CRecordOptions& RecordOptions() {
    static const CRecordOptions defaults;
    const CRecordOptions* current = g_recordOptions.load(std::memory_order_acquire);
    return current ? *current : defaults;
}

void SetRecordOptions(const CRecordOptions* options) { g_recordOptions.store(options, std::memory_order_release); }

}  // namespace lumora

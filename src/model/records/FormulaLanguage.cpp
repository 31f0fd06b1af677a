#include "model/records/FormulaLanguage.h"

#include <atomic>

namespace lumora {

namespace {
std::atomic<const IFormulaLanguage*> g_language{nullptr};
}

const IFormulaLanguage* RecordFormulas() { return g_language.load(std::memory_order_acquire); }

void SetRecordFormulas(const IFormulaLanguage* language) { g_language.store(language, std::memory_order_release); }

}  // namespace lumora

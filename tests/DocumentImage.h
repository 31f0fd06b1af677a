// A document's saved image made at one pinned second. A save stamps the
// project with the time it runs, so two images of the same content made a
// moment apart would differ in that stamp alone. Tests that pin the clock
// themselves save directly.
#pragma once

#include <cstdint>
#include <vector>

#include "model/core/Time.h"

namespace lumora::test {

template <class Doc>
void SaveImage(Doc& doc, std::vector<uint8_t>& out) {
    TIME::SetFixedNow(TIME::MakeTime(2024, 1, 15, 12, 0));
    doc.SaveToMemory(out);
    TIME::SetFixedNow(0);
}

}  // namespace lumora::test

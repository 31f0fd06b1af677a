// Hints to the system about large buffers of short life.
#pragma once

#include <cstddef>
#include <string>

namespace lumora {

// Asks that the pages of a large buffer, not yet touched, be backed by huge
// pages where the system offers them: a load of hundreds of megabytes then
// takes a few hundred page faults instead of a hundred thousand. Small
// buffers and systems without the facility are left alone.
void AdviseHugePages(void* data, size_t size);

}  // namespace lumora

// The zlib stream's check value over inflated bytes, computed with the
// processor's vector unit where it has one: zlib's own loop takes about as
// long as inflating a large image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

// adler32(adler, bytes, size) as zlib computes it; 1 starts a stream.
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size);

}  // namespace lumora

#include "platform/Adler32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lumora {

namespace {

constexpr uint32_t kBase = 65521;

#if defined(__x86_64__)

__attribute__((target("avx2"))) uint64_t LaneSum(__m256i v) {
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    uint64_t total = 0;
    for (uint32_t l : lanes) total += l;
    return total;
}

// 32 bytes at a time: s1 gains the bytes' sum, s2 thirty-two times s1 as it
// stood before the block plus the bytes weighted 32 down to 1. The sums are
// taken modulo the base every kBlocks blocks, before a lane can overflow.
__attribute__((target("avx2"))) uint32_t Adler32Wide(uint32_t adler, const uint8_t* p, size_t n) {
    uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    constexpr size_t kBlocks = 160;
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15,
                                             14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    while (n >= 32) {
        const size_t blocks = n / 32 < kBlocks ? n / 32 : kBlocks;
        __m256i bytes = zero, before = zero, weighted = zero;
        for (size_t b = 0; b < blocks; ++b) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            before = _mm256_add_epi32(before, bytes);
            bytes = _mm256_add_epi32(bytes, _mm256_sad_epu8(d, zero));
            weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(d, weights), ones));
            p += 32;
        }
        s2 += 32 * s1 * blocks + 32 * LaneSum(before) + LaneSum(weighted);
        s1 += LaneSum(bytes);
        s1 %= kBase;
        s2 %= kBase;
        n -= blocks * 32;
    }
    while (n--) {
        s1 += *p++;
        s2 += s1;
    }
    return static_cast<uint32_t>((s2 % kBase) << 16 | (s1 % kBase));
}

bool HasWide() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
#if defined(__x86_64__)
    if (HasWide() && size >= 64) return Adler32Wide(adler, bytes, size);
#endif
    uLong a = adler;
    // zlib takes 32-bit lengths.
    while (size > 0) {
        const uInt part = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
        a = adler32(a, bytes, part);
        bytes += part;
        size -= part;
    }
    return static_cast<uint32_t>(a);
}

}  // namespace lumora

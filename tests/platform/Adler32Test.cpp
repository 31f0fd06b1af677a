#include "platform/Adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace lumora {
namespace {

uint32_t ZlibAdler(uint32_t start, const std::vector<uint8_t>& bytes, size_t from, size_t size) {
    return static_cast<uint32_t>(adler32(start, bytes.data() + from, static_cast<uInt>(size)));
}

// Against zlib over lengths around the vector width and the stretch after
// which the sums are reduced, from any start value and alignment, and over
// the bytes that make the sums largest.
TEST(Adler32Test, GivesWhatZlibGives) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(300000), full(300000, 0xFF);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    const size_t sizes[] = {0, 1, 31, 32, 33, 63, 64, 65, 5119, 5120, 5121, 5552, 5553, 65536, 299000};
    for (const auto* bytes : {&noise, &full}) {
        for (size_t size : sizes) {
            for (size_t from : {size_t{0}, size_t{3}, size_t{17}}) {
                for (uint32_t start : {1u, 0xFFF0FFF0u, 0x1234ABCDu % (65521u << 16)}) {
                    SCOPED_TRACE(testing::Message() << "size " << size << " from " << from << " start " << start);
                    EXPECT_EQ(Adler32(start, bytes->data() + from, size), ZlibAdler(start, *bytes, from, size));
                }
            }
        }
    }
    // A stream checked part by part gives the value of the whole.
    uint32_t pieces = 1;
    for (size_t at = 0; at < noise.size(); at += 4099) pieces = Adler32(pieces, noise.data() + at, std::min<size_t>(4099, noise.size() - at));
    EXPECT_EQ(pieces, ZlibAdler(1, noise, 0, noise.size()));
}

}  // namespace
}  // namespace lumora

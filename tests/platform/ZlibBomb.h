// A sound zlib stream of some bytes followed by billions of zero bytes,
// made in a fraction of a second: deflating the zeros would take many
// seconds. A piece of zeros deflated after other zeros refers to nothing but
// zeros, so once made it can be repeated as often as wanted.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace lumora::test {

inline std::vector<uint8_t> ZlibOfBytesAndZeros(const std::vector<uint8_t>& bytes, uint64_t zeros) {
    constexpr size_t kPiece = 16u << 20;
    const std::vector<uint8_t> nothing(kPiece, 0);
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    auto run = [&z](const uint8_t* data, size_t n, int flush) {
        std::vector<uint8_t> out;
        uint8_t room[65536];
        z.next_in = const_cast<uint8_t*>(data);
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = room;
            z.avail_out = sizeof room;
            deflate(&z, flush);
            out.insert(out.end(), room, room + (sizeof room - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
        return out;
    };
    auto append = [](std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    std::vector<uint8_t> out = {0x78, 0xDA};
    append(out, run(bytes.data(), bytes.size(), Z_SYNC_FLUSH));
    // Zeros enough to fill the window, then a piece that only they feed.
    const uint64_t lead = std::min<uint64_t>(zeros, kPiece);
    append(out, run(nothing.data(), static_cast<size_t>(lead), Z_SYNC_FLUSH));
    uint64_t left = zeros - lead;
    if (left >= kPiece) {
        const std::vector<uint8_t> piece = run(nothing.data(), kPiece, Z_SYNC_FLUSH);
        for (; left >= kPiece; left -= kPiece) append(out, piece);
    }
    append(out, run(nothing.data(), static_cast<size_t>(left), Z_FINISH));
    deflateEnd(&z);
    // Of n zeros, the sum of the bytes stays 1 and the sum of the sums is n.
    const uLong zerosCheck = static_cast<uLong>((zeros % 65521) << 16 | 1);
    const uLong check = adler32_combine64(adler32(1, bytes.data(), static_cast<uInt>(bytes.size())), zerosCheck,
                                          static_cast<z_off64_t>(zeros));
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(check >> shift));
    return out;
}

}  // namespace lumora::test

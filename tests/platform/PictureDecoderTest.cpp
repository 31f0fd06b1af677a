// The checked picture decoder: each kind read, frames past the limits and
// damaged bytes refused, and a loop of mutated pictures that must end each
// case without a crash, a sanitizer report or a picture past the limits.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <random>

#include <jpeglib.h>

#include "FuzzCases.h"
#include "ThreadCpuTime.h"
#include "platform/PictureDecoder.h"

using namespace lumora;

namespace {

struct Frame {
    int w, h;
    // Palette indexes, w x h of them; empty writes no pixels at all.
    std::vector<uint8_t> pixels;
};

// Codes of `width` bits, least significant first, in sub-blocks.
struct GifBits {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int used = 0;
    void Put(int code, int width) {
        acc |= static_cast<uint32_t>(code) << used;
        used += width;
        while (used >= 8) {
            bytes.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            used -= 8;
        }
    }
};

// A GIF with a two-colour palette (black, white) and the frames given; its
// codes are plain literals with a clear code every second one, so that the
// code width never grows.
std::vector<uint8_t> Gif(int screenW, int screenH, const std::vector<Frame>& frames) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&](int v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    le16(screenW);
    le16(screenH);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    for (const Frame& f : frames) {
        b.push_back(0x2C);
        le16(0);
        le16(0);
        le16(f.w);
        le16(f.h);
        b.push_back(0);
        b.push_back(2);  // the least code size
        GifBits bits;
        bits.Put(4, 3);
        int count = 0;
        for (uint8_t p : f.pixels) {
            bits.Put(p, 3);
            if (++count == 2) {
                bits.Put(4, 3);
                count = 0;
            }
        }
        bits.Put(5, 3);
        if (bits.used > 0) bits.bytes.push_back(static_cast<uint8_t>(bits.acc));
        for (size_t at = 0; at < bits.bytes.size(); at += 255) {
            const size_t n = std::min<size_t>(255, bits.bytes.size() - at);
            b.push_back(static_cast<uint8_t>(n));
            b.insert(b.end(), bits.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bits.bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        b.push_back(0);
    }
    b.push_back(0x3B);
    return b;
}

std::vector<uint8_t> Png(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = static_cast<uint8_t>(i);
        rgba[i + 2] = 10;
        rgba[i + 3] = i == 0 ? 0 : 255;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<uint8_t> Jpeg(int w, int h, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 0);
    for (size_t x = 0; x < row.size(); x += 3) row[x] = 255;
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&info);
    std::free(mem);
    return out;
}

// An uncompressed BMP of 24 bits, or of 8 with a grey palette.
std::vector<uint8_t> Bmp(int w, int h, int bits) {
    const int colours = bits == 8 ? 256 : 0;
    const int stride = (w * bits + 31) / 32 * 4;
    const uint32_t dataAt = 54 + colours * 4, size = dataAt + static_cast<uint32_t>(stride * h);
    std::vector<uint8_t> b(size, 0);
    auto le = [&](size_t at, uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    b[0] = 'B', b[1] = 'M';
    le(2, size, 4);
    le(10, dataAt, 4);
    le(14, 40, 4);
    le(18, static_cast<uint32_t>(w), 4);
    le(22, static_cast<uint32_t>(h), 4);
    le(26, 1, 2);
    le(28, static_cast<uint32_t>(bits), 2);
    for (int c = 0; c < colours; ++c) b[54 + 4 * c] = b[55 + 4 * c] = b[56 + 4 * c] = static_cast<uint8_t>(c);
    // The bottom row (stored first) is blue at its first pixel.
    if (bits == 24) b[dataAt] = 255;
    else b[dataAt] = 77;
    return b;
}

TEST(PictureDecoder, EveryKindReadsItsFirstFrame) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int w, h;
        bool alpha;
        size_t probe;  // a byte of the RGB image
        int value;     // -1: any
    } cases[] = {
        {"gif", Gif(3, 2, {{3, 2, {1, 0, 1, 0, 1, 0}}}), 3, 2, false, 0, 255},
        {"gif second pixel", Gif(3, 2, {{3, 2, {1, 0, 1, 0, 1, 0}}}), 3, 2, false, 3, 0},
        {"gif of two frames", Gif(2, 1, {{2, 1, {0, 1}}, {2, 1, {1, 1}}}), 2, 1, false, 3, 255},
        {"png", Png(5, 4), 5, 4, true, 3, 200},
        {"jpeg", Jpeg(16, 8, false), 16, 8, false, 0, -1},
        {"progressive jpeg", Jpeg(16, 8, true), 16, 8, false, 0, -1},
        {"bmp 24", Bmp(3, 2, 24), 3, 2, false, 3 * 3 + 2, 255},
        {"bmp 8", Bmp(3, 2, 8), 3, 2, false, 3 * 3, 77},
    };
    for (const Case& c : cases) {
        DecodedPicture p;
        ASSERT_TRUE(DecodePicture(c.bytes, PictureLimits(), p)) << c.name;
        EXPECT_EQ(p.Width, c.w) << c.name;
        EXPECT_EQ(p.Height, c.h) << c.name;
        EXPECT_EQ(p.Rgb.size(), static_cast<size_t>(c.w * c.h * 3)) << c.name;
        EXPECT_EQ(!p.Alpha.empty(), c.alpha) << c.name;
        if (c.value >= 0) {
            EXPECT_EQ(p.Rgb[c.probe], c.value) << c.name;
        }
    }
    DecodedPicture p;
    ASSERT_TRUE(DecodePicture(Jpeg(16, 8, false), PictureLimits(), p));
    EXPECT_GT(p.Rgb[0], 200) << "red";
    EXPECT_LT(p.Rgb[1], 60);
}

TEST(PictureDecoder, FramesPastTheLimitsAndDamageAreRefused) {
    PictureLimits limits;
    limits.MaxSide = 1000;
    limits.MaxPixels = 100000;
    const std::vector<uint8_t> gif = Gif(2, 2, {{2, 2, {0, 1, 1, 0}}});
    const std::vector<uint8_t> png = Png(6, 6), jpeg = Jpeg(16, 16, false), bmp = Bmp(4, 4, 24);
    auto cut = [](std::vector<uint8_t> b, size_t keep) {
        b.resize(std::min(keep, b.size()));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        // The logical screen is small; the frame is not.
        {"gif frame 20000 x 20000 behind a 10 x 10 screen", Gif(10, 10, {{20000, 20000, {}}})},
        {"gif frame 1001 wide", Gif(10, 10, {{1001, 1, {}}})},
        {"gif frame of 100001 pixels", Gif(10, 10, {{400, 251, {}}})},
        {"gif frame 0 wide", Gif(10, 10, {{0, 5, {}}})},
        {"gif second frame past the limits", Gif(2, 2, {{2, 2, {0, 1, 1, 0}}, {20000, 20000, {}}})},
        {"gif frame without its pixels", Gif(2, 2, {{2, 2, {}}})},
        {"gif cut in its header", cut(gif, 12)},
        {"gif cut in its frame", cut(gif, 24)},
        {"png cut", cut(png, png.size() / 2)},
        {"jpeg cut in its header", cut(jpeg, 30)},
        {"bmp cut", cut(bmp, bmp.size() - 4)},
        {"bmp 20000 wide", Bmp(20000, 1, 24)},
        {"nothing", {}},
        {"text", {'G', 'I', 'F', ' ', 'n', 'o'}},
    };
    for (const Case& c : cases) {
        DecodedPicture p;
        p.Width = 7;
        EXPECT_FALSE(DecodePicture(c.bytes, limits, p)) << c.name;
        EXPECT_EQ(p.Width, 0) << c.name;
        EXPECT_TRUE(p.Rgb.empty()) << c.name;
    }
    // A GIF without its trailer still shows its first frame.
    DecodedPicture p;
    EXPECT_TRUE(DecodePicture(cut(gif, gif.size() - 1), limits, p));
}

// The mutations of one loop: flipped, overwritten, inserted, removed and
// cut bytes, several per case, from the case's own seed.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& random) {
    std::vector<uint8_t> b = seed;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        const size_t at = random() % b.size();
        switch (random() % 6) {
            case 0: b[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
            case 1: b[at] = static_cast<uint8_t>(random()); break;
            case 2: b[at] = random() % 2 ? 0xFF : 0x00; break;
            case 3: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
            case 4: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 5: b.resize(at); break;
        }
    }
    return b;
}

// LUMORA_FUZZ_ITERATIONS cases (else 400) over the seeds of every kind;
// tools/fuzz.sh runs 20,000 under the sanitizers.
TEST(PictureFuzz, DamagedPictures) {
    const std::vector<std::vector<uint8_t>> seeds = {
        Gif(4, 3, {{4, 3, {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1}}, {2, 2, {1, 1, 0, 0}}}),
        Png(7, 5),
        Jpeg(24, 16, false),
        Jpeg(24, 16, true),
        Bmp(5, 3, 24),
        Bmp(5, 3, 8),
    };
    PictureLimits limits;
    limits.MaxSide = 4096;
    limits.MaxPixels = 4096 * 1024;
    const int first = test::FuzzFirstCase(), count = test::FuzzIterations(400);
    int refused = 0, read = 0;
    double slowest = 0;
    for (int i = first; i < first + count; ++i) {
        std::mt19937 random(static_cast<uint32_t>(i) * 2654435761u);
        // The seeds themselves first, then their mutations.
        const std::vector<uint8_t>& seed = seeds[static_cast<size_t>(i) % seeds.size()];
        const std::vector<uint8_t> bytes = i < static_cast<int>(seeds.size()) ? seed : Mutate(seed, random);
        DecodedPicture p;
        // The thread's CPU time: the machine's load does not count.
        const double start = test::ThreadCpuSeconds();
        const bool ok = DecodePicture(bytes, limits, p);
        const double seconds = test::ThreadCpuSeconds() - start;
        slowest = std::max(slowest, seconds);
        if (ok) {
            ++read;
            ASSERT_TRUE(PictureSizeWithin(p.Width, p.Height, limits)) << "case " << i;
            ASSERT_EQ(p.Rgb.size(), static_cast<size_t>(p.Width) * p.Height * 3) << "case " << i;
        } else {
            ++refused;
            ASSERT_TRUE(p.Rgb.empty()) << "case " << i;
        }
        ASSERT_LT(seconds, 1.0) << "case " << i;
    }
    std::printf("pictures: %d cases, %d refused, %d read, slowest case %.4f s CPU\n", count, refused, read, slowest);
}

}  // namespace

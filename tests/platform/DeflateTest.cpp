#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "platform/Archive.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"

using namespace lumora;

namespace {

using Bytes = std::vector<uint8_t>;

// Records that repeat with small differences, as the images of a document
// do, with stretches of noise that do not shrink.
Bytes Sample(size_t n, uint32_t seed = 7) {
    Bytes b(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        const size_t inRecord = i % 577;
        b[i] = inRecord < 40 ? static_cast<uint8_t>(x >> 24) : inRecord < 60 ? static_cast<uint8_t>(i / 577) : 0;
    }
    return b;
}

Bytes Compress2(const Bytes& raw, int level) {
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), level), Z_OK);
    out.resize(n);
    return out;
}

Bytes Inflated(const Bytes& stream, size_t rawSize) {
    Bytes out(rawSize + 1);
    uLongf n = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(n);
    return out;
}

Bytes Streamed(const Bytes& raw, int level, CCompressThreads* threads, size_t block) {
    CZlibStreamWriter w(level, threads, block);
    w.Add(raw.data(), raw.size());
    EXPECT_EQ(w.RawLength(), raw.size());
    return w.Finish();
}

// Remembers the sizes of the pieces an archive hands on, and their bytes.
struct PieceLog : CArchiveSink {
    std::vector<size_t> sizes;
    Bytes all;
    void Take(std::vector<uint8_t>& bytes, size_t size) override {
        sizes.push_back(size);
        all.insert(all.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
    }
};

}  // namespace

TEST(Deflate, OneBlockIsTheBytesOfCompress2) {
    for (int level : {Z_DEFAULT_COMPRESSION, 1, 5, 9}) {
        for (size_t n : {size_t(0), size_t(1), size_t(5000), size_t(65536)}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << n << " bytes");
            const Bytes raw = Sample(n);
            EXPECT_EQ(Streamed(raw, level, nullptr, 65536), Compress2(raw, level));
        }
    }
}

TEST(Deflate, BlocksJoinIntoOneStreamWhateverTheThreads) {
    const size_t block = 4096;
    CCompressThreads four(4);
    for (size_t n : {block + 1, 2 * block, 5 * block + 7, size_t(200000)}) {
        SCOPED_TRACE(n);
        const Bytes raw = Sample(n, static_cast<uint32_t>(n));
        const Bytes alone = Streamed(raw, Z_DEFAULT_COMPRESSION, nullptr, block);
        EXPECT_EQ(Inflated(alone, n), raw);
        EXPECT_EQ(Streamed(raw, Z_DEFAULT_COMPRESSION, &four, block), alone);
        // The window carried across blocks keeps the stream near the size of
        // one made at once: a block end costs a new code table at most.
        EXPECT_LT(alone.size(), Compress2(raw, Z_DEFAULT_COMPRESSION).size() + (n / block + 1) * 100);
    }
}

TEST(Deflate, SeveralStreamsShareTheThreads) {
    CCompressThreads threads(3);
    std::vector<std::unique_ptr<CZlibStreamWriter>> writers;
    std::vector<Bytes> raws;
    for (int k = 0; k < 5; ++k) {
        writers.push_back(std::make_unique<CZlibStreamWriter>(9, &threads, 1000));
        raws.push_back(Sample(3000 + 1700 * static_cast<size_t>(k), static_cast<uint32_t>(k)));
    }
    // Interleaved, as the archives of one pass are written.
    for (size_t at = 0; at < 12000; at += 1000) {
        for (size_t k = 0; k < raws.size(); ++k) {
            if (at < raws[k].size()) writers[k]->Add(raws[k].data() + at, std::min<size_t>(1000, raws[k].size() - at));
        }
    }
    for (size_t k = 0; k < raws.size(); ++k) EXPECT_EQ(Inflated(writers[k]->Finish(), raws[k].size()), raws[k]);
}

TEST(Deflate, AnArchiveHandsOnPiecesOfExactlyTheSinkSize) {
    PieceLog log;
    CArchive ar;
    ar.SetSink(&log, 10);
    Bytes expected;
    // Writes of every size, one of them larger than three pieces.
    for (int k = 0; k < 9; ++k) {
        const Bytes part = Sample(static_cast<size_t>(k * 5 + 1), static_cast<uint32_t>(k));
        ar.Write(part.data(), part.size());
        expected.insert(expected.end(), part.begin(), part.end());
    }
    ar << std::wstring(L"some text") << int32_t(5);
    {
        CArchive text;
        text << std::wstring(L"some text") << int32_t(5);
        expected.insert(expected.end(), text.Bytes().begin(), text.Bytes().end());
    }
    EXPECT_EQ(ar.Size(), expected.size());
    const size_t held = expected.size() % 10;
    EXPECT_EQ(ar.Bytes().size(), held);
    ar.Flush();
    ASSERT_FALSE(log.sizes.empty());
    for (size_t i = 0; i + 1 < log.sizes.size(); ++i) EXPECT_EQ(log.sizes[i], 10u);
    EXPECT_EQ(log.sizes.back(), held ? held : 10u);
    EXPECT_EQ(log.all, expected);
    EXPECT_EQ(ar.Size(), expected.size());

    // Pieces count from the first byte: a sink comes before any write.
    CArchive late;
    late << int32_t(1);
    EXPECT_THROW(late.SetSink(&log, 10), CArchiveException);
    CArchive loading(Bytes{1, 2, 3});
    EXPECT_THROW(loading.SetSink(&log, 10), CArchiveException);
}

TEST(Deflate, AnArchiveWithoutASinkKeepsEveryByte) {
    CArchive ar;
    ar.SetGrowth(16);
    Bytes expected;
    for (int k = 0; k < 200; ++k) {
        const Bytes part = Sample(static_cast<size_t>(k % 37), static_cast<uint32_t>(k));
        ar.Write(part.data(), part.size());
        expected.insert(expected.end(), part.begin(), part.end());
        if (k == 100) {
            EXPECT_EQ(ar.Bytes().size(), ar.Size());
        }
    }
    EXPECT_EQ(ar.Size(), expected.size());
    EXPECT_EQ(ar.Bytes(), expected);
    EXPECT_EQ(ar.TakeBytes(), expected);
    EXPECT_EQ(ar.Size(), 0u);
}

// Loading archives over zlib streams inflated while they are read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/Archive.h"
#include "platform/Deflate.h"
#include "platform/Exceptions.h"
#include "platform/ZlibBomb.h"

using namespace lumora;

namespace {

using Bytes = std::vector<uint8_t>;
using Layout = CZlibStreamReader::Layout;

// Records of an archive: texts of every length form (some longer than the
// pieces of a small ring), numbers and counts.
struct Image {
    Bytes raw;
    std::vector<std::wstring> texts;
};

Image MakeImage(int records) {
    Image image;
    CArchive out;
    for (int i = 0; i < records; ++i) {
        std::wstring text = L"Task " + std::to_wstring(i);
        text.append(static_cast<size_t>((i * 37) % 700), static_cast<wchar_t>(L'a' + i % 26));
        if (i % 50 == 7) text += L"\U0001F600";  // a pair of surrogates
        out << text << int32_t(i) << double(i) * 0.5;
        out.WriteCount(static_cast<uint64_t>(i) * 977);
        image.texts.push_back(text);
    }
    image.raw = out.TakeBytes();
    return image;
}

Bytes Deflated(const Bytes& raw) {
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 6), Z_OK);
    out.resize(n);
    return out;
}

std::unique_ptr<CArchive> Over(const Bytes& stream, uint64_t raw, const Layout& layout) {
    // The stream behind a few bytes that are not its own.
    Bytes input = {1, 2, 3};
    input.insert(input.end(), stream.begin(), stream.end());
    return std::make_unique<CArchive>(
        std::make_unique<CZlibStreamReader>(std::move(input), 3, stream.size(), raw, L"image", layout));
}

const Layout kLayouts[] = {
    {UINT64_MAX, 1u << 20, 8},  // inflated at once
    {0, 1u << 20, 8},           // by a worker, whole in its ring
    {0, 4096, 3},               // through a ring of three pieces of 4 KiB
    {0, 7, 2},                  // pieces of 7 bytes: most reads span two
};

TEST(Inflate, ArchivesGiveBackEveryValueWhateverTheLayout) {
    const Image image = MakeImage(120);
    const Bytes stream = Deflated(image.raw);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.pieceBytes);
        auto in = Over(stream, image.raw.size(), layout);
        EXPECT_EQ(in->Size(), image.raw.size());
        EXPECT_EQ(in->Remaining(), image.raw.size());
        for (int i = 0; i < 120; ++i) {
            std::wstring text;
            int32_t n = 0;
            double d = 0;
            *in >> text >> n >> d;
            ASSERT_EQ(text, image.texts[static_cast<size_t>(i)]) << i;
            ASSERT_EQ(n, i);
            ASSERT_EQ(d, double(i) * 0.5);
            ASSERT_EQ(in->ReadCount(), static_cast<uint64_t>(i) * 977);
        }
        EXPECT_EQ(in->Remaining(), 0u);
        EXPECT_NO_THROW(in->FinishLoad());
        uint8_t more = 0;
        EXPECT_THROW(in->Read(&more, 1), CArchiveException);

        // Reads and skips of every size give the bytes in order.
        auto bytes = Over(stream, image.raw.size(), layout);
        Bytes seen;
        for (size_t step = 1; bytes->Remaining(); step = step * 3 % 1001) {
            const size_t n = std::min(step, bytes->Remaining());
            Bytes part(n);
            if (step % 2) {
                bytes->Read(part.data(), n);
            } else {
                bytes->Skip(n);
                std::copy_n(image.raw.begin() + static_cast<ptrdiff_t>(seen.size()), n, part.begin());
            }
            seen.insert(seen.end(), part.begin(), part.end());
            EXPECT_EQ(bytes->Position(), seen.size());
        }
        EXPECT_EQ(seen, image.raw);
        EXPECT_NO_THROW(bytes->FinishLoad());
    }
}

TEST(Inflate, CountsAreCheckedAgainstTheRawLengthBeforeTheBytesAreThere) {
    const Image image = MakeImage(2000);
    const Bytes stream = Deflated(image.raw);
    const size_t raw = image.raw.size();
    auto in = Over(stream, raw, {0, 64, 3});
    EXPECT_NO_THROW(in->CheckCount(static_cast<int64_t>(raw / 8), 8));
    EXPECT_THROW(in->CheckCount(static_cast<int64_t>(raw / 8 + 1), 8), CFileException);
    // A text whose length runs past the end is refused without reading it.
    std::wstring text;
    *in >> text;
    in->Skip(in->Remaining() - 8);
    EXPECT_THROW(in->Skip(9), CArchiveException);
    EXPECT_EQ(in->Remaining(), 0u);
}

TEST(Inflate, DamagedStreamsAreRefusedAsDamagedFiles) {
    const Image image = MakeImage(40);
    const Bytes good = Deflated(image.raw);
    struct Case {
        const char* what;
        std::function<void(Bytes&, uint64_t&)> damage;
    };
    const Case cases[] = {
        {"bytes changed in the middle", [](Bytes& s, uint64_t&) { for (size_t i = 0; i < 6; ++i) s[s.size() / 2 + i] ^= 0x5A; }},
        {"the stream cut short", [](Bytes& s, uint64_t&) { s.resize(s.size() - 9); }},
        {"a raw length above what the stream gives", [](Bytes&, uint64_t& raw) { raw += 1; }},
        {"a raw length below what the stream gives", [](Bytes&, uint64_t& raw) { raw -= 1; }},
        {"a raw length of 0", [](Bytes&, uint64_t& raw) { raw = 0; }},
        {"a wrong check value", [](Bytes& s, uint64_t&) { s.back() ^= 0x10; }},
        {"no zlib stream at all", [](Bytes& s, uint64_t&) { s.assign(s.size(), 0x33); }},
    };
    for (const Layout& layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(layout.pieceBytes);
            Bytes stream = good;
            uint64_t raw = image.raw.size();
            c.damage(stream, raw);
            std::string error = "none";
            try {
                auto in = Over(stream, raw, layout);
                in->Skip(in->Remaining());
                in->FinishLoad();
            } catch (const CFileException& e) {
                error = e.GetCause() == CFileException::invalidFile && e.GetPath() == L"image" ? "damaged" : e.what();
            } catch (const CException& e) {
                error = e.what();
            }
            EXPECT_EQ(error, "damaged");
        }
    }
}

TEST(Inflate, TheWorkerEndsWithItsReaderAtAnyPoint) {
    const Image image = MakeImage(6000);
    ASSERT_GT(image.raw.size(), 3u << 20);
    const Bytes stream = Deflated(image.raw);
    Bytes badEnd = stream;
    badEnd.back() ^= 1;
    for (size_t stop : {size_t(0), size_t(10), image.raw.size() / 2}) {
        // Left while the worker waits for room in its ring.
        {
            auto in = Over(stream, image.raw.size(), {0, 512, 2});
            in->Skip(stop);
        }
        // Finishing far from the end makes nothing of what was not read: the
        // archive ends where its reader stopped, and damage behind it is not
        // met.
        auto in = Over(stream, image.raw.size(), {0, 512, 2});
        in->Skip(stop);
        EXPECT_NO_THROW(in->FinishLoad());
        EXPECT_EQ(in->Position(), stop);
        EXPECT_EQ(in->Remaining(), 0u);
        uint8_t more = 0;
        EXPECT_THROW(in->Read(&more, 1), CArchiveException);
        auto bad = Over(badEnd, image.raw.size(), {0, 512, 2});
        bad->Skip(stop);
        EXPECT_NO_THROW(bad->FinishLoad());
    }
    // Read to its end or near it, the stream is checked whole.
    for (size_t stop : {image.raw.size(), image.raw.size() - 100}) {
        auto bad = Over(badEnd, image.raw.size(), {0, 512, 2});
        bad->Skip(stop);
        EXPECT_THROW(bad->FinishLoad(), CFileException);
    }
}

// Records followed by nearly 4 GiB of zeros in 4 MB of stream: the reader
// reads the records, and the zeros behind them are never inflated.
TEST(Inflate, ZerosBehindTheRecordsAreNeverInflated) {
    const Image image = MakeImage(200);
    {
        // The same kind of stream, small, read whole: it is sound.
        const uint64_t zeros = (40u << 20) + 12345;
        auto whole = Over(test::ZlibOfBytesAndZeros(image.raw, zeros), image.raw.size() + zeros, {0, 1u << 20, 4});
        Bytes head(image.raw.size());
        whole->Read(head.data(), head.size());
        EXPECT_EQ(head, image.raw);
        Bytes rest(static_cast<size_t>(zeros), 1);
        whole->Read(rest.data(), rest.size());
        EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), static_cast<ptrdiff_t>(zeros));
        EXPECT_NO_THROW(whole->FinishLoad());
    }
    const uint64_t raw = 0xFFFFFFF0ull;
    const Bytes stream = test::ZlibOfBytesAndZeros(image.raw, raw - image.raw.size());
    ASSERT_LT(stream.size(), raw / 1000);
    const auto start = std::chrono::steady_clock::now();
    auto in = Over(stream, raw, CZlibStreamReader::DefaultLayout);
    for (int i = 0; i < 200; ++i) {
        std::wstring text;
        int32_t n = 0;
        double d = 0;
        *in >> text >> n >> d;
        ASSERT_EQ(text, image.texts[static_cast<size_t>(i)]) << i;
        in->ReadCount();
    }
    EXPECT_NO_THROW(in->FinishLoad());
    in.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST(Inflate, ArchivesOverAStreamHoldNoImageToHandOut) {
    const Image image = MakeImage(10);
    auto in = Over(Deflated(image.raw), image.raw.size(), {0, 64, 3});
    EXPECT_THROW(in->Bytes(), CArchiveException);
    EXPECT_THROW(in->TakeBytes(), CArchiveException);
    EXPECT_EQ(in->Remaining(), image.raw.size());
}

}  // namespace

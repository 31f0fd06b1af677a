// Damaged document files: random byte changes, cuts and length changes of a
// saved file and of its streams must end in a refused file that leaves the
// open document as it was, or in a load that completes, never in a crash.
// The sanitizer build runs many more rounds (LUMORA_FUZZ_ITERATIONS); a long
// run of the damaged records is split into shards by LUMORA_FUZZ_FIRST.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "DocumentFixture.h"
#include "FuzzCases.h"
#include "ThreadCpuTime.h"
#include "platform/CompoundFile.h"
#include "platform/Exceptions.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

int Iterations() { return FuzzIterations(150); }

// The index of the first damaged-records case of this run.
int FirstCase() { return FuzzFirstCase(); }

class DocumentFuzz : public DocumentTest {
protected:
    void DamageRounds(int rounds);
};

TEST_F(DocumentFuzz, RandomDamageNeverCrashesOrChangesTheOpenDocument) { DamageRounds(Iterations()); }

// The same with every image inflated while the pass reads it, where the
// damage of an image may be found only late in the pass.
TEST_F(DocumentFuzz, RandomDamageOfImagesInflatedWhileTheyAreRead) {
    InflateLayout streamed({0, 16384, 2});
    DamageRounds(Iterations());
}

void DocumentFuzz::DamageRounds(int rounds) {
    CVexoDoc source;
    Fill(source);
    std::vector<uint8_t> good;
    test::SaveImage(source, good);
    std::vector<std::pair<std::wstring, std::vector<uint8_t>>> streams;
    {
        auto r = CCompoundReader::OpenMemory(good);
        for (const auto& name : r->ListNames()) streams.emplace_back(name, *r->ReadStream(name, 1 << 30));
    }

    auto makeOpen = [](CVexoDoc& doc) {
        Fill(doc);
        doc.KeyText = L"the open document";
    };

    std::mt19937 rng(20261215);
    int refused = 0, loaded = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<uint8_t> bytes;
        const int kind = round % 4;
        if (kind == 0 || kind == 1) {
            // The compound file itself: a few bytes changed, or cut.
            bytes = good;
            if (kind == 0) {
                const int changes = 1 + static_cast<int>(rng() % 8);
                for (int c = 0; c < changes; ++c) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
            } else {
                bytes.resize(rng() % bytes.size());
            }
        } else {
            // One stream changed inside a sound container: its lengths,
            // its record or its compressed bytes.
            auto copy = streams;
            auto& s = copy[rng() % copy.size()].second;
            if (kind == 2 && !s.empty()) {
                const size_t at = rng() % std::min<size_t>(s.size(), 96);
                s[at] ^= static_cast<uint8_t>(1 + rng() % 255);
            } else if (!s.empty()) {
                if (rng() % 2) s.resize(rng() % s.size());
                else s[rng() % s.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
            }
            CCompoundWriter w;
            for (const auto& [name, data] : copy) w.SetStream(name, data);
            bytes = w.ToBytes();
        }
        const std::wstring path = dir.File("damaged.vxd");
        WriteBytes(path, bytes);
        CVexoDoc open;
        makeOpen(open);
        const std::wstring before = Describe(open);
        open.PathName = path;
        host.shown.clear();
        try {
            open.LoadFromStorage();
        } catch (const CFileException&) {
            ++refused;
            ASSERT_EQ(Describe(open), before) << "round " << round;
            continue;
        }
        if (!open.LoadAccepted || Describe(open) == before) {
            // A record that is not the program's, or of a revision that is
            // refused: the document stays as it was.
            ASSERT_EQ(Describe(open), before) << "round " << round;
            ++refused;
            continue;
        }
        // The damage missed everything that is read (slack of the
        // container): the file loads as it was saved.
        ++loaded;
        ASSERT_EQ(Describe(open), Describe(source)) << "round " << round << " kind " << kind << " revision " << open.Version.Revision << " compressed " << int(open.Version.Compressed) << " partial " << open.PartialLoad << " error " << ToUtf8(open.LastLoadError);
    }
    EXPECT_GT(refused, rounds / 2);
}


// Damage inside the records. Each case inflates one stream's image, changes
// its records (bytes, counts, cuts, insertions, repeats) and deflates them
// again, so that the container and the image are sound and only the records
// are not; the open, its relinking and the run after it must end in a
// refusal that leaves the document as it was, or in a load, each within a
// time of its own. Seeded from the sample file and a generated document.
TEST_F(DocumentFuzz, DamagedRecordsOpenOrAreRefusedInTime) {
    struct Seed {
        std::string name;
        std::vector<uint8_t> file;
        std::vector<std::pair<std::wstring, std::vector<uint8_t>>> streams;
        double openSeconds = 0;
        std::wstring loaded;  // what the undamaged file loads as
    };
    std::vector<Seed> seeds;
    if (const char* source = std::getenv("LUMORA_SOURCE_DIR")) {
        Seed sample{"sample", ReadBytes(FromUtf8(std::string(source) + "/samples/Sample.vxd")), {}, 0, {}};
        seeds.push_back(std::move(sample));
    }
    {
        CVexoDoc generated;
        Fill(generated);
        FillProjectMembers(generated);
        Seed g{"generated", {}, {}, 0, {}};
        generated.SaveToMemory(g.file);
        seeds.push_back(std::move(g));
    }
    const std::wstring path = dir.File("records.vxd");
    for (Seed& seed : seeds) {
        ASSERT_FALSE(seed.file.empty()) << seed.name;
        auto r = CCompoundReader::OpenMemory(seed.file);
        for (const auto& name : r->ListNames()) seed.streams.emplace_back(name, *r->ReadStream(name, 1 << 30));
        WriteBytes(path, seed.file);
        CVexoDoc doc;
        doc.PathName = path;
        const double start = ProcessCpuSeconds();
        doc.LoadFromStorage();
        seed.openSeconds = ProcessCpuSeconds() - start;
        ASSERT_TRUE(doc.LoadAccepted) << seed.name;
        seed.loaded = Describe(doc);
    }

    // The image of a stream: the raw records, and where the image starts.
    auto inflate = [](const std::vector<uint8_t>& stream, size_t at, std::vector<uint8_t>& raw) {
        if (stream.size() < at + 16) return false;
        uint64_t rawSize = 0, packed = 0;
        for (int i = 7; i >= 0; --i) {
            rawSize = rawSize << 8 | stream[at + static_cast<size_t>(i)];
            packed = packed << 8 | stream[at + 8 + static_cast<size_t>(i)];
        }
        if (rawSize == 0 || rawSize > (64u << 20) || packed > stream.size() - at - 16) return false;
        raw.resize(static_cast<size_t>(rawSize));
        uLongf n = static_cast<uLongf>(rawSize);
        return uncompress(raw.data(), &n, stream.data() + at + 16, static_cast<uLong>(packed)) == Z_OK && n == rawSize;
    };
    auto deflateInto = [](std::vector<uint8_t>& stream, size_t at, const std::vector<uint8_t>& raw) {
        uLongf packed = compressBound(static_cast<uLong>(raw.size()));
        std::vector<uint8_t> body(packed);
        compress2(body.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 1);
        stream.resize(at);
        for (uint64_t v : {static_cast<uint64_t>(raw.size()), static_cast<uint64_t>(packed)})
            for (int i = 0; i < 8; ++i) stream.push_back(static_cast<uint8_t>(v >> (8 * i)));
        stream.insert(stream.end(), body.begin(), body.begin() + static_cast<ptrdiff_t>(packed));
    };

    const int first = FirstCase();
    const int end = first + std::min(Iterations(), INT_MAX / 2);
    int tried = 0, refused = 0, unchanged = 0, changed = 0, slowestCase = -1;
    double slowest = 0;
    for (int c = first; c < end; ++c) {
        std::seed_seq caseSeed{20261216, c};
        std::mt19937 rng(caseSeed);
        const Seed& seed = seeds[static_cast<size_t>(c) % seeds.size()];
        auto streams = seed.streams;
        // The main stream holds most records: it is chosen half the time.
        size_t pick = rng() % streams.size();
        if (rng() % 2) {
            for (size_t k = 0; k < streams.size(); ++k)
                if (streams[k].first == L"Contents") pick = k;
        }
        auto& [name, stream] = streams[pick];
        size_t at = 0;
        if (name == L"Contents") {
            CVexoArchive head(stream);
            CVexoVersion v;
            v.Serialize(head);
            at = head.Position();
        }
        std::vector<uint8_t> raw;
        if (!inflate(stream, at, raw)) continue;
        ++tried;
        const int kind = static_cast<int>(rng() % 5);
        const size_t where = rng() % raw.size();
        switch (kind) {
            case 0:  // a few bytes changed
                for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) raw[rng() % raw.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
                break;
            case 1: {  // a count or length of a record made huge or negative
                static const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1u << 20, 0xFFFFu, 0xFFFEu};
                const uint32_t v = values[rng() % std::size(values)];
                for (size_t i = 0; i < 4 && where + i < raw.size(); ++i) raw[where + i] = static_cast<uint8_t>(v >> (8 * i));
                break;
            }
            case 2:  // the records cut short
                raw.resize(where);
                break;
            case 3: {  // bytes put in
                std::vector<uint8_t> extra(1 + rng() % 16);
                for (auto& b : extra) b = static_cast<uint8_t>(rng());
                raw.insert(raw.begin() + static_cast<ptrdiff_t>(where), extra.begin(), extra.end());
                break;
            }
            default: {  // a span of records repeated
                const size_t from = rng() % raw.size();
                const size_t n = std::min<size_t>(8 + rng() % 120, raw.size() - from);
                std::vector<uint8_t> span(raw.begin() + static_cast<ptrdiff_t>(from), raw.begin() + static_cast<ptrdiff_t>(from + n));
                raw.insert(raw.begin() + static_cast<ptrdiff_t>(where), span.begin(), span.end());
                break;
            }
        }
        if (raw.empty()) raw.push_back(0);
        deflateInto(stream, at, raw);
        CCompoundWriter w;
        for (const auto& [n, data] : streams) w.SetStream(n, data);
        WriteBytes(path, w.ToBytes());

        CVexoDoc open;
        Fill(open);
        open.KeyText = L"the open document";
        const std::wstring before = Describe(open);
        open.PathName = path;
        // CPU time, so that the machine's load does not fail a case.
        const double start = ProcessCpuSeconds();
        bool threw = false;
        try {
            open.LoadFromStorage();
        } catch (const CFileException&) {
            threw = true;
        }
        const double seconds = ProcessCpuSeconds() - start;
        if (seconds > slowest) {
            slowest = seconds;
            slowestCase = c;
        }
        ASSERT_LT(seconds, 1.0 + 4 * seed.openSeconds) << seed.name << " case " << c << " kind " << kind;
        const std::wstring after = Describe(open);
        if (threw || !open.LoadAccepted || after == before) {
            ASSERT_EQ(after, before) << seed.name << " case " << c << " kind " << kind;
            ++refused;
        } else if (after == seed.loaded) {
            ++unchanged;
        } else {
            ++changed;
        }
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::printf("record damage: cases %d..%d, %d tried, %d refused, %d accepted unchanged, %d accepted changed, "
                "slowest %.3f s (case %d), peak %ld MB\n",
                first, end - 1, tried, refused, unchanged, changed, slowest, slowestCase, use.ru_maxrss / 1024);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace lumora::test

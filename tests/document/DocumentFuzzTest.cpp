// Damaged document files: random byte changes, cuts and length changes of a
// saved file and of its streams must end in a refused file that leaves the
// open document as it was, or in a load that completes, never in a crash.
// The sanitizer build runs many more rounds (LUMORA_FUZZ_ITERATIONS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "DocumentFixture.h"
#include "platform/CompoundFile.h"
#include "platform/Exceptions.h"

namespace lumora::test {
namespace {

int Iterations() {
    if (const char* s = std::getenv("LUMORA_FUZZ_ITERATIONS")) {
        const int n = std::atoi(s);
        if (n > 0) return n;
    }
    return 150;
}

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
    source.SaveToMemory(good);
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

}  // namespace
}  // namespace lumora::test

// The damaged-file loops' shared parts: seeds read from the repository,
// one mutator over bytes with a format's own tokens, and a tally per format
// that times every case and prints one summary line. Each case is seeded by
// its own index (FuzzCases.h), so shards run disjoint slices of one
// sequence and a failing case can be run again alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCases.h"
#include "ThreadCpuTime.h"

namespace lumora::test {

// The limit of one case, in the sanitizer build too.
constexpr double kFuzzCaseSeconds = 1.0;

// The repository's files under `folder` (relative to LUMORA_SOURCE_DIR)
// whose names end in `ending`, sorted by name so that case numbers stay put.
inline std::vector<std::string> SourceFiles(const std::string& folder, const std::string& ending) {
    const char* root = std::getenv("LUMORA_SOURCE_DIR");
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(root ? root : ".") / folder;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> out;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        out.push_back(s.str());
    }
    return out;
}

// The seed of case `index`, unchanged for the first cases (each seed once)
// and then mutated: bytes changed, inserted, cut or repeated, the format's
// tokens put in or doubled, numbers swapped for extreme ones, the text
// truncated. Repeats of a span up to thousands of times reach the sizes at
// which a quadratic step shows.
inline std::string MutatedCase(const std::vector<std::string>& seeds, int index, const std::vector<std::string>& tokens) {
    const std::string& seed = seeds[static_cast<size_t>(index) % seeds.size()];
    if (index < static_cast<int>(seeds.size())) return seed;
    std::mt19937 rng(static_cast<uint32_t>(index) * 2654435761u + 12345u);
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    static const char* const numbers[] = {"0", "-1", "2147483647", "-2147483648", "4294967296", "9223372036854775807",
                                          "-9223372036854775808", "1e308", "-1e308", "nan", "inf", "1e-320",
                                          "99999999999999999999999999999", "0.5", "-0", "2099-12-31", "1899-12-30",
                                          "9999-99-99T99:99:99", "0000-00-00", "PT999999999H"};
    std::string s = seed;
    const int edits = 1 + static_cast<int>(pick(6));
    for (int k = 0; k < edits; ++k) {
        const size_t at = pick(s.size() + 1);
        switch (pick(10)) {
            case 0: if (!s.empty() && at < s.size()) s[at] = static_cast<char>(rng()); break;
            case 1: s.insert(at, 1, static_cast<char>(rng())); break;
            case 2: s.erase(at, 1 + pick(60)); break;
            case 3: {
                // A span repeated, now and then many times.
                const size_t from = pick(s.size()), length = 1 + pick(200);
                const std::string span = s.substr(from, length);
                const size_t times = pick(8) == 0 ? 500 + pick(3000) : 1 + pick(4);
                std::string repeated;
                for (size_t t = 0; t < times && repeated.size() < (4u << 20); ++t) repeated += span;
                s.insert(at, repeated);
                break;
            }
            case 4: if (!tokens.empty()) s.insert(at, tokens[pick(tokens.size())]); break;
            case 5: {
                // A run of digits becomes an extreme number.
                size_t d = s.find_first_of("0123456789", at);
                if (d == std::string::npos) break;
                size_t e = s.find_first_not_of("0123456789.-:T", d);
                s.replace(d, (e == std::string::npos ? s.size() : e) - d, numbers[pick(std::size(numbers))]);
                break;
            }
            case 6: s.resize(at); break;
            case 7: if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << pick(8))); break;
            case 8: {
                // Two spans swapped.
                if (s.size() < 4) break;
                const size_t a = pick(s.size() / 2), b = s.size() / 2 + pick(s.size() / 2), n = 1 + pick(40);
                if (a + n <= b && b + n <= s.size()) std::swap_ranges(s.begin() + a, s.begin() + a + n, s.begin() + b);
                break;
            }
            default: if (!s.empty()) s.insert(at, s.substr(pick(s.size()), 1 + pick(500))); break;
        }
    }
    return s;
}

// Counts the cases of one format and times each by its thread's CPU time,
// which the load of a shared machine does not swell; the wall time is kept
// beside it. In a run at length (LUMORA_FUZZ_ITERATIONS set) cases over the
// limit are listed and fail the loop at its end, so that one run finds them
// all; the short run of the ordinary suite only shows its slowest.
class FuzzTally {
public:
    explicit FuzzTally(const char* name) : m_name(name) {}
    ~FuzzTally() {
        std::printf("%s: %d cases, %d refused, %d read, over %.0f s %zu, slowest case %d (%zu bytes) %.4f s CPU, "
                    "slowest wall %.4f s (case %d), over %.0f s wall %d\n",
                    m_name, m_cases, m_refused, m_read, kFuzzCaseSeconds, m_over.size(), m_slowestCase, m_slowestBytes,
                    m_slowest, m_slowestWall, m_slowestWallCase, kFuzzCaseSeconds, m_overWall);
        std::fflush(stdout);
        if (!std::getenv("LUMORA_FUZZ_ITERATIONS")) return;
        for (int c : m_over) ADD_FAILURE() << m_name << " case " << c << " took over " << kFuzzCaseSeconds << " s of CPU";
    }
    FuzzTally(const FuzzTally&) = delete;
    FuzzTally& operator=(const FuzzTally&) = delete;

    void Start() {
        m_start = std::chrono::steady_clock::now();
        m_startCpu = ThreadCpuSeconds();
    }
    // Ends the case started last: read or refused.
    void End(int index, size_t bytes, bool read) {
        const double seconds = ThreadCpuSeconds() - m_startCpu;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        ++m_cases;
        ++(read ? m_read : m_refused);
        if (seconds > m_slowest) {
            m_slowest = seconds;
            m_slowestCase = index;
            m_slowestBytes = bytes;
        }
        if (wall > m_slowestWall) {
            m_slowestWall = wall;
            m_slowestWallCase = index;
        }
        if (seconds > kFuzzCaseSeconds) m_over.push_back(index);
        if (wall > kFuzzCaseSeconds) ++m_overWall;
    }

private:
    const char* m_name;
    std::chrono::steady_clock::time_point m_start;
    double m_startCpu = 0;
    int m_cases = 0, m_refused = 0, m_read = 0, m_slowestCase = 0, m_slowestWallCase = 0, m_overWall = 0;
    size_t m_slowestBytes = 0;
    double m_slowest = 0, m_slowestWall = 0;
    std::vector<int> m_over;
};

}  // namespace lumora::test

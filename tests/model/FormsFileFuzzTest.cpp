// Damaged forms files: the files made from the shipped form tables, and
// the tables' own text, with bytes, counts and numbers changed. Every read
// ends in time; a whole read is taken or refused, the controls it gives
// have finite places within the bounds, and the per-type read of the same
// bytes never appends more than the whole read found. tools/fuzz.sh runs
// this at length under the sanitizers, in shards given by
// LUMORA_FUZZ_FIRST and LUMORA_FUZZ_ITERATIONS.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "FuzzMutate.h"
#include "model/records/FormControl.h"
#include "model/records/FormEdit.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

bool Placed(const CVexoFormControl& c) {
    for (float v : {c.X, c.Y, c.Width, c.Height}) {
        if (!std::isfinite(v) || std::fabs(v) > 1e6f) return false;
    }
    return true;
}

TEST(FormsFileFuzz, DamagedFormsFiles) {
    const std::vector<std::string> tables = SourceFiles("resources/forms", ".txt");
    ASSERT_FALSE(tables.empty());
    // Each table's file, then all in one, as the program ships them.
    std::vector<std::string> seeds;
    FormControlList all;
    FormPageLists allPages;
    for (const std::string& text : tables) {
        FormControlList controls;
        FormPageLists pages;
        try {
            ParseFormTable(FromUtf8(text), controls, pages);
            ParseFormTable(FromUtf8(text), all, allPages);
        } catch (const std::invalid_argument&) {
            continue;  // the field lists in that folder are no form tables
        }
        const std::vector<uint8_t> bytes = FormsFileBytes(controls, pages);
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    const std::vector<uint8_t> whole = FormsFileBytes(all, allPages);
    seeds.emplace_back(whole.begin(), whole.end());
    ASSERT_GE(seeds.size(), 2u);
    const std::vector<std::string> tokens = {std::string("\xFF\xFF\xFF\x7F", 4), std::string("\0\0\0\x80", 4),
                                             std::string("\xFF\xFE\xFF", 3), std::string("\x00\x00\xC0\x7F", 4),
                                             std::string("\x00\x00\x80\x7F", 4), std::string("\xF9\x02\x15\x50", 4),
                                             std::string(8, '\0'), std::string("\xFF\xFF\xFF\xFF", 4)};
    const int first = FuzzFirstCase(), count = FuzzIterations(60);
    FuzzTally tally("forms file");
    for (int i = first; i < first + count; ++i) {
        const std::string damaged = MutatedCase(seeds, i, tokens);
        const std::vector<uint8_t> bytes(damaged.begin(), damaged.end());
        tally.Start();
        CVexoArchive ar(bytes);
        FormControlList read;
        FormPageLists pages;
        const bool ok = ReadFormsFile(ar, read, pages);
        CVexoArchive again(bytes);
        FormControlList one;
        std::vector<std::wstring> onePages;
        const size_t appended = ReadFormsInto(again, one, onePages, static_cast<int>(i % 22));
        FormControlList held;
        FormPageLists heldPages;
        if (ok) ReplaceFormsFromFile(read, pages, held, heldPages, L"General");
        tally.End(i, bytes.size(), ok);
        ASSERT_EQ(appended, one.size()) << "case " << i;
        for (const auto& c : one) ASSERT_TRUE(Placed(*c)) << "case " << i;
        if (ok) {
            ASSERT_LE(appended, held.size()) << "case " << i;
            for (const auto& c : held) ASSERT_TRUE(Placed(*c)) << "case " << i;
        }
    }
}

// The form tables' text: each line reads or raises invalid_argument.
TEST(FormsFileFuzz, DamagedFormTables) {
    std::vector<std::string> seeds;
    for (const std::string& text : SourceFiles("resources/forms", ".txt")) {
        FormControlList controls;
        FormPageLists pages;
        try {
            ParseFormTable(FromUtf8(text), controls, pages);
            seeds.push_back(text);
        } catch (const std::invalid_argument&) {
        }
    }
    ASSERT_FALSE(seeds.empty());
    const std::vector<std::string> tokens = {";", "\n", "type;", "page;", "field;0;11;1e39;nan;-1e9;inf\n", "#",
                                             "text;9999999999;0;0;1;1;x\n", "box;-1;1;2;3;4\n", "type;99\n", "\r\n"};
    const int first = FuzzFirstCase(), count = FuzzIterations(60);
    FuzzTally tally("form table");
    for (int i = first; i < first + count; ++i) {
        const std::string text = MutatedCase(seeds, i, tokens);
        FormControlList controls;
        FormPageLists pages;
        tally.Start();
        bool ok = true;
        try {
            ParseFormTable(FromUtf8(text), controls, pages);
        } catch (const std::invalid_argument& e) {
            ok = false;
            ASSERT_NE(std::string(e.what()), "") << "case " << i;
        }
        tally.End(i, text.size(), ok);
        if (!ok) continue;
        // What the table gave goes through a file and back whole.
        const std::vector<uint8_t> bytes = FormsFileBytes(controls, pages);
        CVexoArchive ar(bytes);
        FormControlList read;
        FormPageLists readPages;
        ASSERT_TRUE(ReadFormsFile(ar, read, readPages)) << "case " << i;
    }
}

}  // namespace
}  // namespace lumora::test

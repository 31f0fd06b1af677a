// Names of property entries: the program's own names share one text, any
// other name is held by its entry, and either kind reads, copies, assigns
// and stores as the plain text it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/archive/VexoArchive.h"

using namespace lumora;

namespace {

struct NameCase {
    std::wstring name;
    bool shared;
};

std::vector<NameCase> NameCases() {
    return {
        {L"", true},
        {L"IsPlace", true},
        {L"ProgLine", true},
        {L"TaskCal", true},
        {L"Place5", true},
        {L"isplace", false},
        {L"IsPlaceX", false},
        {L"IsPlac", false},
        {L"X", false},
        {std::wstring(L"Is\0Place", 8), false},
        {std::wstring(300, L'n'), false},
    };
}

}  // namespace

TEST(PropertyName, SharedOnlyForTheProgramsOwnNames) {
    for (const NameCase& c : NameCases()) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        const CPropertyName n(c.name);
        EXPECT_EQ(n.Str(), c.name);
        EXPECT_EQ(n.Shared(), c.shared);
        EXPECT_TRUE(n == c.name);
        CPropertyName copy(n);
        EXPECT_EQ(copy.Str(), c.name);
        EXPECT_TRUE(copy == n);
        // A shared name is one text; a held one is copied.
        EXPECT_EQ(copy.data() == n.data(), c.shared);
        CPropertyName moved(std::move(copy));
        EXPECT_EQ(moved.Str(), c.name);
        EXPECT_TRUE(copy.empty());
    }
}

TEST(PropertyName, AssignsBetweenEveryKind) {
    const std::vector<NameCase> cases = NameCases();
    for (const NameCase& from : cases) {
        for (const NameCase& to : cases) {
            SCOPED_TRACE(testing::PrintToString(from.name) + " := " + testing::PrintToString(to.name));
            CPropertyName n(from.name);
            n.assign(to.name);
            EXPECT_EQ(n.Str(), to.name);
            EXPECT_EQ(n.Shared(), to.shared);
            CPropertyName m(from.name);
            const CPropertyName source(to.name);
            m = source;
            EXPECT_EQ(m.Str(), to.name);
            EXPECT_EQ(m.Shared(), to.shared);
            EXPECT_EQ(source.Str(), to.name);
            CPropertyName k(from.name);
            k = CPropertyName(to.name);
            EXPECT_EQ(k.Str(), to.name);
        }
    }
    // A held name assigned from a part of itself.
    CPropertyName self(L"abcdef");
    self.assign(self.View().substr(2));
    EXPECT_EQ(self.Str(), L"cdef");
}

// Entries read from an archive, over entries that held other names before,
// come back with their names and write the same bytes again.
TEST(PropertyName, EntriesReadAndStoreTheirNames) {
    const std::vector<NameCase> cases = NameCases();
    CVexoArchive out;
    for (const NameCase& c : cases) {
        StringData s(c.name, L"v" + c.name);
        s.Serialize(out);
    }
    const std::vector<uint8_t> bytes = out.Bytes();
    CVexoArchive in(bytes);
    std::vector<StringData> read;
    for (size_t k = 0; k < cases.size(); ++k) read.emplace_back(cases[cases.size() - 1 - k].name, L"old");
    for (StringData& s : read) s.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    CVexoArchive again;
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(testing::PrintToString(cases[k].name));
        EXPECT_EQ(read[k].Name.Str(), cases[k].name);
        EXPECT_EQ(read[k].Name.Shared(), cases[k].shared);
        EXPECT_EQ(read[k].Value, L"v" + cases[k].name);
        read[k].Serialize(again);
    }
    EXPECT_EQ(again.Bytes(), bytes);
}

// Names that come in the order a record writes them, again and again, with
// a name in the longer length form and one that differs only in its length
// among them, read as what they store.
TEST(PropertyName, NamesInTheirUsualOrderAndInOtherForms) {
    const std::vector<std::wstring> order = {L"IsPlace", L"Buffered", L"StartBuffer", L"Inherit", L"TaskCal"};
    CVexoArchive out;
    std::vector<std::wstring> want;
    auto put = [&](const std::wstring& name) {
        StringData s(name, L"1");
        s.Serialize(out);
        want.push_back(name);
    };
    for (int round = 0; round < 3; ++round) {
        for (const std::wstring& n : order) put(n);
        if (round == 1) put(L"Buffered2");
    }
    // "Buffered" with its length in three bytes, then a name the table has
    // not, where "StartBuffer" would be expected next.
    for (uint8_t b : {0xFF, 0xFE, 0xFF, 0xFF, 0x08, 0x00}) out << b;
    for (wchar_t c : std::wstring(L"Buffered")) out << static_cast<uint16_t>(c);
    out << std::wstring(L"1");
    want.push_back(L"Buffered");
    put(L"StartBufferX");
    put(L"IsPlace");
    const std::vector<uint8_t> bytes = out.Bytes();
    CVexoArchive in(bytes);
    for (const std::wstring& name : want) {
        SCOPED_TRACE(testing::PrintToString(name));
        StringData s(L"Held before, a name of its own", L"x");
        s.Serialize(in);
        EXPECT_EQ(s.Name.Str(), name);
        EXPECT_EQ(s.Name.Shared(), CPropertyName::FindShared(name) != nullptr);
        EXPECT_EQ(s.Value, L"1");
    }
    EXPECT_EQ(in.Remaining(), 0u);
}

// The work-content library: its file, its outline, its fields, and the
// files it refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "model/records/FieldDef.h"
#include "model/schedule/pools/RATU.h"

namespace lumora::test {
namespace {

// One library line: level, column 1, five ignored columns, then code, name,
// hours, output, crew, unit, reference, address.
std::string Line(int level, const std::string& code, const std::string& hours = "", const std::string& output = "",
                 const std::string& crew = "", const std::string& unit = "m2") {
    return std::to_string(level) + "\tx\t\t\t\t\t\t" + code + "\tWork " + code + "\t" + hours + "\t" + output + "\t" +
           crew + "\t" + unit + "\tREF-" + code + "\thttps://example.org/" + code;
}

std::string Packed(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

class WorkLibraryTest : public ::testing::Test {
protected:
    // Writes the library file of the list path and answers the list path.
    std::wstring Write(const std::string& bytes) {
        std::ofstream(folder.path / "KarvoLumora-RATU.DAT", std::ios::binary) << bytes;
        return folder.File("KarvoLumora-RATU.txt");
    }
    bool Read(const std::string& text) { return library.ReadDatFile(Write(Packed(text)), &error); }
    CRATU* At(int k) { return static_cast<CRATU*>(library[k]); }
    std::wstring Text(int k, int field) {
        std::wstring t;
        At(k)->GetFieldText(field, t);
        return t;
    }

    TempFolder folder{"lumora_worklib"};
    CRATUArray library;
    std::wstring error;
};

TEST_F(WorkLibraryTest, OutlineFollowsTheLevelsLineByLine) {
    struct Case {
        const char* what;
        std::vector<int> levels;
        // Parent index (-1: a root, -2: outside the outline) and level after
        // the pass, per line.
        std::vector<int> parents;
        std::vector<int> adjusted;
    };
    const Case cases[] = {
        {"1, 3, 3, 3", {1, 3, 3, 3}, {-1, 0, 1, 1}, {1, 2, 3, 3}},
        {"1 after 1, 2, 3", {1, 2, 3, 1}, {-1, 0, 1, -1}, {1, 2, 3, 1}},
        {"a smaller level nobody had", {2, 3, 1}, {-1, 0, -2}, {2, 3, 1}},
        {"siblings under two parents", {1, 2, 1, 2, 2}, {-1, 0, -1, 2, 2}, {1, 2, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (size_t k = 0; k < c.levels.size(); ++k)
            text += (k ? "\r\n" : "") + Line(c.levels[k], "41 " + std::to_string(k));
        ASSERT_TRUE(Read(text)) << error;
        ASSERT_EQ(library.GetSize(), static_cast<int>(c.levels.size()));
        std::vector<CRATU*> reachable;
        for (CRATU* root : library.Roots()) {
            reachable.push_back(root);
            for (CRATU* d : root->Descendants()) reachable.push_back(d);
        }
        for (size_t k = 0; k < c.levels.size(); ++k) {
            CRATU* item = At(static_cast<int>(k));
            EXPECT_EQ(item->Level, c.adjusted[k]) << "line " << k;
            const int parent = c.parents[k];
            EXPECT_EQ(item->Parent, parent >= 0 ? library[parent] : nullptr) << "line " << k;
            EXPECT_EQ(std::count(reachable.begin(), reachable.end(), item), parent == -2 ? 0 : 1) << "line " << k;
        }
    }
    // 1, 3, 3, 3: the fourth follows the third as its sibling.
    ASSERT_TRUE(Read(Line(1, "a") + "\r" + Line(3, "b") + "\r" + Line(3, "c") + "\r" + Line(3, "d")));
    EXPECT_EQ(At(2)->NextSibling(), At(3));
    // 1 after 1, 2, 3: the next sibling of the first.
    ASSERT_TRUE(Read(Line(1, "a") + "\r" + Line(2, "b") + "\r" + Line(3, "c") + "\r" + Line(1, "d")));
    EXPECT_EQ(At(0)->NextSibling(), At(3));
}

TEST_F(WorkLibraryTest, ColumnsCrewAndOutputAsTheFileGivesThem) {
    struct Case {
        const char* crew;
        const char* hours;
        const char* output;
        const wchar_t* field9;
        double crewSize;
        double dayOutput;
    };
    const Case cases[] = {
        {"2+0", "", "5", L"2 RAM", 2, 5},
        {"0+3", "", "5", L"3 RM", 3, 5},
        {"0+0", "2", "5", L"", 0, 0},
        {"2 + 1", "", "5", L"2 RAM;1 RM", 3, 5},
        {"2", "4", "5", L"2", 0, 5},
        {"2+", "4", "5", L"2+", 0, 5},
        {"3+1", "4", "99", L"3 RAM;1 RM", 4, 8},
        {"1+1", "0", "7", L"1 RAM;1 RM", 2, 7},
    };
    std::string text;
    for (const Case& c : cases) text += Line(1, "41 2 1", c.hours, c.output, c.crew) + "\r\n";
    ASSERT_TRUE(Read(text)) << error;
    // The trailing line break gives one empty item more.
    ASSERT_EQ(library.GetSize(), static_cast<int>(std::size(cases)) + 1);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].crew);
        CRATU* item = At(static_cast<int>(k));
        EXPECT_EQ(item->RATURes, cases[k].field9);
        EXPECT_DOUBLE_EQ(item->CrewSize, cases[k].crewSize);
        EXPECT_DOUBLE_EQ(item->DayCapac.Value, cases[k].dayOutput);
    }
    CRATU* first = At(0);
    EXPECT_EQ(first->OutlineNumber, L"41.2.1");
    EXPECT_EQ(first->RATUCode, L"41 2 1");
    EXPECT_EQ(first->Name, L"Work 41 2 1");
    EXPECT_EQ(first->Unit, L"m2");
    EXPECT_EQ(first->RATU, L"REF-41 2 1");
    EXPECT_EQ(first->Www, L"https://example.org/41 2 1");
    EXPECT_EQ(first->Column2Text, L"x");
    // The empty last item has level 0; no earlier line has it, so it belongs
    // to no tree.
    CRATU* last = At(library.GetSize() - 1);
    EXPECT_EQ(last->Level, 0);
    EXPECT_TRUE(last->RATUCode.empty());
    const auto roots = library.Roots();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), last), 0);
}

TEST_F(WorkLibraryTest, LeadingBlanksSixteenColumnsAndCp1252) {
    std::string line = Line(1, " 41 2", "1,5");
    line += "\tsixteenth\tseventeenth";
    const std::string name = "1\t\t\t\t\t\t\tX\t\xC4lyk\xE4s \x80";
    ASSERT_TRUE(Read(line + "\r" + name)) << error;
    CRATU* item = At(0);
    EXPECT_EQ(item->OutlineNumber, L".41.2");
    EXPECT_EQ(item->RATUCode, L" 41 2");
    EXPECT_EQ(item->Www, L"https://example.org/ 41 2");
    EXPECT_EQ(At(1)->Name, L"\u00C4lyk\u00E4s \u20AC");
    // Ids from 1 in an empty collection.
    EXPECT_EQ(item->Id, 1);
    EXPECT_EQ(At(1)->Id, 2);
}

TEST_F(WorkLibraryTest, FieldInterfaceAndCatalogue) {
    ASSERT_TRUE(Read(Line(1, "41 2", "0.5", "12", "", "m2") + "\r" + Line(2, "41 2 1")));
    CRATU* item = At(0);
    item->IsCollapsed = false;
    EXPECT_EQ(Text(0, 2), L"- 41.2");
    item->IsCollapsed = true;
    EXPECT_EQ(Text(0, 2), L"+ 41.2");
    EXPECT_EQ(Text(1, 2), L"41.2.1");
    EXPECT_EQ(Text(0, 4), L"41 2");
    EXPECT_EQ(Text(0, 5), L"Work 41 2");
    EXPECT_EQ(Text(0, 8), L"12.000");
    EXPECT_EQ(Text(0, 0), L"");
    EXPECT_EQ(Text(0, 12), L"");
    std::wstring display = L"kept";
    EXPECT_EQ(item->GetDisplayText(display, 0), L"41 2  Work 41 2 (m2)");
    display = L"kept";
    EXPECT_EQ(item->GetDisplayText(display, 1), L"kept (m2)");

    std::wstring typed = L"abc";
    EXPECT_TRUE(item->SetFieldText(8, typed));
    EXPECT_EQ(item->DayCapac.Value, 0.0);
    typed = L"7";
    EXPECT_TRUE(item->SetFieldText(7, typed));
    EXPECT_EQ(item->UnitHour.Value, 7.0);
    typed = L"changed";
    EXPECT_FALSE(item->SetFieldText(2, typed));
    EXPECT_EQ(item->OutlineNumber, L"41.2");
    EXPECT_STREQ(item->GetXmlName(), L"RATU");

    EXPECT_EQ(library.GetFieldCount(), 12);
    CFieldDef def;
    library.GetFieldDef(5, &def);
    EXPECT_EQ(def.CodeName, L"RATUName");
    EXPECT_EQ(def.CaptionId, 57645);
    EXPECT_EQ(def.ProjectXmlName, L"Name");
    library.GetFieldDef(7, &def);
    EXPECT_EQ(def.Decimals, 3);
    EXPECT_EQ(def.Flags & ~FieldBit::Shown, 0x14000206u & ~FieldBit::Shown);
    library.GetFieldDef(11, &def);
    EXPECT_EQ(def.CodeName, L"www");
    EXPECT_EQ(def.GetCaption(), L"RATU");
    library.GetFieldDef(3, &def);
    EXPECT_TRUE(def.CodeName.empty());
    std::vector<DefaultColumn> columns;
    library.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 13u);
    EXPECT_EQ(columns[12].field, 11);
    EXPECT_EQ(columns[12].width, 40);
}

TEST_F(WorkLibraryTest, DamagedFilesAreRefusedAndTheLibraryStays) {
    ASSERT_TRUE(Read(Line(1, "41") + "\r" + Line(2, "41 1")));
    ASSERT_EQ(library.GetSize(), 2);
    CRATU* kept = At(0);

    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const std::string whole = Packed(std::string(200000, 'a') + "\r" + Line(1, "42"));

    // 1 GB of zeros, deflated in pieces.
    std::string bomb;
    {
        z_stream z{};
        deflateInit(&z, 9);
        std::vector<Bytef> zeros(1 << 20, 0), out(1 << 16);
        for (int k = 0; k < 1024; ++k) {
            z.next_in = zeros.data();
            z.avail_in = static_cast<uInt>(zeros.size());
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, k == 1023 ? Z_FINISH : Z_NO_FLUSH);
                bomb.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    std::string deep;
    for (int k = 1; k <= 100000; ++k) deep += std::to_string(k) + "\t\t\t\t\t\t\tc\r";

    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"random bytes", noise},
        {"a stream cut in half", whole.substr(0, whole.size() / 2)},
        {"a stream without its last bytes", whole.substr(0, whole.size() - 3)},
        {"1 GB of zeros", bomb},
        {"100,000 lines each one level deeper", Packed(deep)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        error.clear();
        EXPECT_FALSE(library.ReadDatFile(Write(f.bytes), &error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(library.GetSize(), 2);
        EXPECT_EQ(At(0), kept);
        EXPECT_EQ(library.Roots().size(), 1u);
        EXPECT_EQ(kept->FirstChild, At(1));
    }
    // A missing or empty file says nothing and changes nothing.
    std::filesystem::remove(folder.path / "KarvoLumora-RATU.DAT");
    EXPECT_TRUE(library.ReadDatFile(folder.File("KarvoLumora-RATU.txt"), &error));
    EXPECT_TRUE(library.ReadDatFile(Write(""), &error));
    EXPECT_EQ(library.GetSize(), 2);
    // A sound file after them replaces the items.
    EXPECT_TRUE(Read(Line(1, "43")));
    EXPECT_EQ(library.GetSize(), 1);
    EXPECT_EQ(At(0)->RATUCode, L"43");
}

TEST_F(WorkLibraryTest, TheListPathNamesTheDatFile) {
    EXPECT_EQ(CRATUArray::DatPath(L"/data/KarvoLumora-RATU.txt"), L"/data/KarvoLumora-RATU.DAT");
    EXPECT_EQ(CRATUArray::DatPath(L"/data/lib"), L"/data/lib.DAT");
}

}  // namespace
}  // namespace lumora::test

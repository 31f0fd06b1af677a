#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("lumora-settings-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = TextOf(m_dir / "Settings.bin");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(PathOf(m_path), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(PathOf(m_path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_dir;
    std::wstring m_path;
};

// A file image built entry by entry.
struct FileImage {
    std::vector<uint8_t> bytes;
    FileImage& U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    FileImage& U32(uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
        return *this;
    }
    FileImage& Head(uint16_t count) { return U32(CSettingsTable::kMagic).U16(count); }
    // An entry with the given key length, shared length and rest.
    FileImage& Entry(uint16_t length, uint16_t shared, const std::u16string& rest, std::vector<uint8_t> value) {
        U16(length).U16(shared);
        for (char16_t u : rest) U16(static_cast<uint16_t>(u));
        U32(static_cast<uint32_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    FileImage& End() { return U32(CSettingsTable::kEndMark); }
};

TEST_F(SettingsFileTest, EveryValueKindSurvivesASaveAndALoad) {
    const std::vector<uint8_t> blob = {0, 1, 2, 0xFF, 0x80, 7};
    {
        CSettingsTable table(m_path);
        CLocalSettingsStore store(table);
        ASSERT_TRUE(store.CreateKey(L"Software\\Karvo\\Karvo Lumora"));
        ASSERT_TRUE(store.Write(L"Number", 0xFFFFFFFEu));
        ASSERT_TRUE(store.Write(L"Text", std::wstring_view(L"Päivä \u00e4 \U0001F600")));
        ASSERT_TRUE(store.Write(L"Empty", std::wstring_view(L"")));
        ASSERT_TRUE(store.Write(L"Bytes", blob.data(), blob.size()));
        ASSERT_TRUE(store.CreateKey(L"Software\\Karvo\\Karvo Lumora\\Recent File List"));
        ASSERT_TRUE(store.Write(L"File1", std::wstring_view(L"/tmp/a.vxd")));
    }
    CSettingsTable table(m_path);
    CLocalSettingsStore store(table);
    ASSERT_TRUE(store.Open(L"software\\karvo\\karvo lumora\\"));
    uint32_t number = 0;
    std::wstring text;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(store.Read(L"NUMBER", number));
    EXPECT_EQ(number, 0xFFFFFFFEu);
    EXPECT_TRUE(store.Read(L"text", text));
    EXPECT_EQ(text, L"Päivä \u00e4 \U0001F600");
    EXPECT_TRUE(store.Read(L"Empty", text));
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(store.Read(L"Bytes", bytes));
    EXPECT_EQ(bytes, blob);
    ASSERT_TRUE(store.Open(L"Software\\Karvo\\Karvo Lumora\\Recent File List"));
    EXPECT_TRUE(store.Read(L"File1", text));
    EXPECT_EQ(text, L"/tmp/a.vxd");
    EXPECT_FALSE(table.Changed());
}

TEST_F(SettingsFileTest, TheWrittenFileHasTheDocumentedLayout) {
    {
        CSettingsTable table(m_path);
        CLocalSettingsStore store(table);
        store.CreateKey(L"A");
        store.Write(L"B", 5u);
    }
    const std::vector<uint8_t> expected = FileImage()
                                              .Head(2)
                                              .Entry(2, 0, u"a\\", {})
                                              .Entry(3, 0, u"a\\b", {5, 0, 0, 0})
                                              .End()
                                              .bytes;
    EXPECT_EQ(FileBytes(), expected);
}

struct DecodeCase {
    const char* what;
    std::vector<uint8_t> file;
    bool accepted;
    std::map<std::u16string, std::vector<uint8_t>> values;
};

TEST(SettingsDecode, FileImagesAreTakenOrRefusedWhole) {
    const std::vector<DecodeCase> cases = {
        {"count 0", FileImage().Head(0).End().bytes, true, {}},
        {"later duplicate wins after lower-casing",
         FileImage().Head(2).Entry(1, 0, u"K", {1}).Entry(1, 0, u"k", {2}).End().bytes, true, {{u"k", {2}}}},
        {"shared units come from the previous key",
         FileImage().Head(2).Entry(4, 0, u"abcd", {1}).Entry(5, 3, u"xy", {2}).End().bytes, true,
         {{u"abcd", {1}}, {u"abcxy", {2}}}},
        {"shared units beyond the previous key are zero",
         FileImage().Head(2).Entry(1, 0, u"a", {1}).Entry(3, 2, u"z", {}).End().bytes, true,
         {{u"a", {1}}, {std::u16string(u"a\0z", 3), {}}}},
        {"key length 0", FileImage().Head(1).Entry(0, 0, u"", {}).End().bytes, false, {}},
        {"shared length equal to key length", FileImage().Head(2).Entry(1, 0, u"a", {}).Entry(1, 1, u"", {}).End().bytes,
         false, {}},
        {"key length 1025", FileImage().Head(1).Entry(1025, 0, std::u16string(1025, u'a'), {}).End().bytes, false, {}},
        {"value of 131073 bytes", FileImage().Head(1).Entry(1, 0, u"a", std::vector<uint8_t>(131073)).End().bytes, false,
         {}},
        {"bad magic", FileImage().U32(0xE0F00002u).U16(0).End().bytes, false, {}},
        {"bad end mark", FileImage().Head(0).U32(0x9F71).bytes, false, {}},
        {"count larger than the entries", FileImage().Head(2).Entry(1, 0, u"a", {}).End().bytes, false, {}},
        {"cut inside a value", [] {
             auto b = FileImage().Head(1).Entry(1, 0, u"a", {1, 2, 3, 4}).End().bytes;
             b.resize(b.size() - 6);
             return b;
         }(), false, {}},
        {"empty file", {}, false, {}},
    };
    for (const DecodeCase& c : cases) {
        std::map<std::u16string, std::vector<uint8_t>> values;
        EXPECT_EQ(CSettingsTable::Decode(c.file, values), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(values, c.values) << c.what;
        }
    }
}

TEST_F(SettingsFileTest, ReadsCheckTheKindOfTheStoredValue) {
    CSettingsTable table(m_path);
    CLocalSettingsStore store(table);
    store.CreateKey(L"K");
    const uint8_t odd[] = {'a', 0, 0};
    const uint8_t unterminated[] = {'a', 0, 'b', 0};
    const uint8_t fourZeroEnd[] = {'x', 0, 0, 0};
    store.Write(L"Odd", odd, 3);
    store.Write(L"Unterminated", unterminated, 4);
    store.Write(L"FourZeroEnd", fourZeroEnd, 4);
    store.Write(L"OneChar", std::wstring_view(L"A"));
    std::wstring text;
    std::vector<uint8_t> bytes;
    uint32_t number = 0;
    EXPECT_FALSE(store.Read(L"Odd", text));
    EXPECT_TRUE(store.Read(L"Odd", bytes));
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_FALSE(store.Read(L"Unterminated", text));
    EXPECT_FALSE(store.Read(L"Unterminated\\", bytes));
    EXPECT_TRUE(store.Read(L"FourZeroEnd", text));
    EXPECT_EQ(text, L"x");
    EXPECT_TRUE(store.Read(L"OneChar", number));
    EXPECT_EQ(number, 0x41u);
    EXPECT_FALSE(store.Read(L"", number));
    EXPECT_FALSE(store.Read(L"Missing", number));
}

TEST_F(SettingsFileTest, KeysAndValuesAreRemovedOnlyWhenTheyExist) {
    CSettingsTable table(m_path);
    CLocalSettingsStore store(table);
    store.CreateKey(L"Root\\Sub");
    store.Write(L"V", 1u);
    store.CreateKey(L"Root\\Subx");
    store.Write(L"W", 2u);
    // Values under a path without a key entry of its own.
    table.Values()[u"orphan\\v"] = {1, 0, 0, 0};
    store.Close();
    EXPECT_FALSE(store.DeleteKey(L"Orphan"));
    EXPECT_TRUE(table.Values().count(u"orphan\\v"));
    EXPECT_TRUE(store.DeleteKey(L"ROOT\\SUB"));
    EXPECT_FALSE(table.Values().count(u"root\\sub\\v"));
    EXPECT_TRUE(table.Values().count(u"root\\subx\\w")) << "a sibling whose name begins alike stays";
    ASSERT_TRUE(store.Open(L"Root\\Subx"));
    EXPECT_FALSE(store.DeleteKey(L"root\\subx")) << "the current path is not removed";
    EXPECT_FALSE(store.DeleteValue(L"Nothing"));
    EXPECT_TRUE(store.DeleteValue(L"w"));
    EXPECT_FALSE(store.Open(L""));
    EXPECT_FALSE(store.Write(L"Long", std::vector<uint8_t>(131073).data(), 131073));
}

TEST_F(SettingsFileTest, ADamagedFileGivesDefaultsAndStaysAsItWas) {
    const std::vector<uint8_t> damaged = FileImage().Head(1).Entry(0, 0, u"", {}).End().bytes;
    WriteFile(damaged);
    CSettingsTable table(m_path);
    {
        CLocalSettingsStore store(table);
        EXPECT_TRUE(table.Values().empty());
        uint32_t n = 0;
        EXPECT_FALSE(store.Open(L"a") && store.Read(L"b", n));
    }
    EXPECT_EQ(FileBytes(), damaged);
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFileAndTriesAgainLater) {
    {
        CSettingsTable table(m_path);
        CLocalSettingsStore store(table);
        store.CreateKey(L"K");
        store.Write(L"V", 1u);
    }
    const std::vector<uint8_t> before = FileBytes();
    // The interim file cannot be made while a folder has its name.
    fs::create_directory(PathOf(m_path + L".tmp"));
    CSettingsTable table(m_path);
    {
        CLocalSettingsStore store(table);
        store.Open(L"K");
        store.Write(L"V", 2u);
    }
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(table.Changed());
    fs::remove(PathOf(m_path + L".tmp"));
    { CLocalSettingsStore later(table); }
    EXPECT_FALSE(table.Changed());
    CSettingsTable reread(m_path);
    CLocalSettingsStore store(reread);
    uint32_t v = 0;
    ASSERT_TRUE(store.Open(L"K") && store.Read(L"V", v));
    EXPECT_EQ(v, 2u);
}

TEST_F(SettingsFileTest, AnotherStoreDoesNotDropTheUnsavedChangesOfAnEarlierOne) {
    CSettingsTable table(m_path);
    auto first = std::make_unique<CLocalSettingsStore>(table);
    first->CreateKey(L"K");
    first->Write(L"V", 7u);
    { CLocalSettingsStore second(table); }
    CSettingsTable reread(m_path);
    CLocalSettingsStore check(reread);
    uint32_t v = 0;
    EXPECT_TRUE(check.Open(L"K") && check.Read(L"V", v));
    EXPECT_EQ(v, 7u);
}

TEST_F(SettingsFileTest, AReadOnlyTableKeepsItsChangesInMemory) {
    {
        CSettingsTable table(m_path);
        CLocalSettingsStore store(table);
        store.CreateKey(L"K");
        store.Write(L"V", 1u);
    }
    const std::vector<uint8_t> before = FileBytes();
    CSettingsTable defaults(m_path, true);
    {
        CLocalSettingsStore store(defaults);
        store.Open(L"K");
        store.Write(L"V", 9u);
    }
    uint32_t v = 0;
    CLocalSettingsStore store(defaults);
    EXPECT_TRUE(store.Open(L"K") && store.Read(L"V", v));
    EXPECT_EQ(v, 9u);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(SettingsFileTest, TheProfileServesFromTheChosenStoreAndReadsMachineValues) {
    const std::wstring user = TextOf(m_dir / "user" / "Settings.bin");
    const std::wstring defaults = TextOf(m_dir / "Settings.bin");
    const std::wstring machine = TextOf(m_dir / "machine.bin");
    {
        CSettingsTable table(machine);
        CLocalSettingsStore store(table);
        store.CreateKey(CFileProfile::kProductKey);
        store.Write(L"UserLevel", 0u);
        store.Write(L"MapFile", std::wstring_view(L"/maps/site.html"));
        store.Write(L"ConnStr", std::wstring_view(std::wstring(600, L'x')));
    }
    {
        CSettingsTable table(defaults);
        CLocalSettingsStore store(table);
        store.CreateKey(CFileProfile::kProductKey);
        store.Write(L"Skin", 3u);
    }
    CFileProfile profile(user, defaults, machine);
    EXPECT_FALSE(profile.UserKeyExists());
    EXPECT_EQ(profile.GetInt(L"Skin", -1), -1);
    {
        ProfileStoreScope scope(profile, IProfile::Store::Defaults);
        EXPECT_EQ(profile.GetInt(L"Skin", -1), 3);
    }
    EXPECT_EQ(profile.CurrentStore(), IProfile::Store::User);
    profile.WriteString(L"Recent File List", L"File1", L"/x.vxd");
    EXPECT_TRUE(profile.UserKeyExists());
    EXPECT_EQ(profile.GetString(L"Recent File List", L"file1", L""), L"/x.vxd");
    EXPECT_TRUE(fs::exists(PathOf(user)));

    int level = -1;
    EXPECT_TRUE(profile.ReadMachineInt(L"UserLevel", level));
    EXPECT_EQ(level, 0);
    std::wstring map = L"mine";
    EXPECT_TRUE(profile.ReadMachineString(L"MapFile", map));
    EXPECT_EQ(map, L"/maps/site.html");
    std::wstring conn = L"kept";
    EXPECT_FALSE(profile.ReadMachineString(L"ConnStr", conn)) << "longer than 1024 bytes";
    EXPECT_EQ(conn, L"kept");
}

}  // namespace
}  // namespace lumora

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/AppFixture.h"
#include "app/Languages.h"
#include "model/core/Globals.h"
#include "model/core/LanguageFormats.h"
#include "platform/Resources.h"

namespace lumora::test {
namespace {

constexpr int kFinnish = 33310, kEnglish = 33311, kNorwegian = 34392, kDanish = 34394;

// An application whose program folder has a Finnish table that names one
// text, and a filter file with an English and a Finnish section.
struct LanguageApp : StubApp {
    LanguageApp() {
        TempFolders::WriteText(folders.Folders.ProgramFolder + L"lang/Fin/strings.txt", "# Finnish\n110\tOletus\n");
        TempFolders::WriteText(folders.Folders.ProgramFolder + L"lang/Dan/strings.txt", "# Danish\n");
        TempFolders::WriteText(folders.Common() + L"Filters_3_5.txt", "[Eng]\nLate;a\n[Fin]\nMyohassa;b\n");
        Options().ConfigFolder = folders.Common();
    }
    ~LanguageApp() {
        ResetStringTable();
        ApplyLanguageFormat(LanguageFormatOf(L"Eng"));
    }
    std::vector<std::wstring> FilterNames() {
        std::vector<std::wstring> names;
        for (const CStringData3& f : Options().Filters)
            if (!f.Text2.empty()) names.push_back(f.Text1);
        return names;
    }
    std::vector<int> Checked() {
        std::vector<int> ids;
        for (const CLanguageRow& row : Languages()) {
            CCmdUI ui;
            EXPECT_TRUE(app->AppCommands()->OnUpdateCommand(row.Command, ui));
            EXPECT_TRUE(ui.Enabled);
            if (ui.Checked) ids.push_back(row.Command);
        }
        return ids;
    }
};

TEST(Language, ASwitchLoadsTheTablesFileNamesAndSectionsOfTheLanguage) {
    LanguageApp a;
    const std::wstring english = LoadResString(110);
    ASSERT_TRUE(a.app->AppCommands()->OnCommand(kFinnish));
    EXPECT_EQ(LoadResString(110), L"Oletus");
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Fin]");
    EXPECT_EQ(a.app->m_strBaseDoc, L"BaseFin_3_5.vxd");
    EXPECT_EQ(a.app->m_strSupplyBaseDoc, L"BaseSupplyFin_Qumo_3_5.vxd");
    EXPECT_EQ(Options().LanguageLibrary, L"Fin");
    EXPECT_EQ(a.FilterNames(), std::vector<std::wstring>{L"Myohassa"}) << ToUtf8(a.FilterNames().front());
    EXPECT_EQ(a.Checked(), std::vector<int>{kFinnish});
    // Numbers and "%x" dates as Finnish writes them, whatever locales the
    // machine has.
    EXPECT_EQ(LanguageDecimalMark, L',');
    EXPECT_EQ(LanguageDatePattern, L"%d.%m.%Y");

    // The same language again changes nothing visible.
    a.app->SwitchLanguage(kFinnish);
    EXPECT_EQ(LoadResString(110), L"Oletus");
    EXPECT_EQ(a.FilterNames(), std::vector<std::wstring>{L"Myohassa"});

    // English is built in and drops the Finnish texts.
    a.app->SwitchLanguage(kEnglish);
    EXPECT_EQ(LoadResString(110), english);
    EXPECT_EQ(a.FilterNames(), std::vector<std::wstring>{L"Late"});
    EXPECT_EQ(a.Checked(), std::vector<int>{kEnglish});
    EXPECT_EQ(LanguageDecimalMark, L'.');
    EXPECT_EQ(LanguageDatePattern, L"%m/%d/%y");
}

TEST(Language, ALanguageWithoutTablesKeepsTheOneInUse) {
    LanguageApp a;
    a.app->SwitchLanguage(kFinnish);
    a.app->SwitchLanguage(kNorwegian);
    EXPECT_EQ(LoadResString(110), L"Oletus");
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Fin]");
    EXPECT_EQ(a.app->m_strBaseDoc, L"BaseFin_3_5.vxd");
    EXPECT_EQ(a.Checked(), std::vector<int>{kFinnish});
    EXPECT_EQ(LanguageDecimalMark, L',');
}

TEST(Language, AnEmptyTableFallsBackToEnglishTexts) {
    LanguageApp a;
    a.app->SwitchLanguage(kDanish);
    EXPECT_EQ(a.app->m_strBaseDoc, L"BaseDan_3_5.vxd");
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Dan]");
    EXPECT_FALSE(LoadResString(110).empty());
    EXPECT_EQ(LanguageDatePattern, L"%d-%m-%Y");
}

TEST(Language, StartUpLoadsTheLanguageTheOptionsName) {
    LanguageApp a;
    Options().LanguageLibrary = L"fin";
    ASSERT_TRUE(a.app->InitInstance());
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Fin]");
    EXPECT_EQ(Options().LanguageTag, L"[Fin]");
    EXPECT_EQ(LoadResString(110), L"Oletus");
    EXPECT_EQ(LanguageDecimalMark, L',');
    a.app->ExitInstance();
}

std::string FileText(const std::wstring& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Language, WithWriteTextsASwitchExportsEveryTextAndMenuItem) {
    LanguageApp a;
    TempFolders::WriteText(a.folders.Folders.ProgramFolder + L"lang/Fin/strings.txt",
                           "110\tOletus\n111\tKaksi\\nrivia\n");
    // A menu with a top-level item, its submenu, and a submenu known only
    // by a deeper one.
    TempFolders::WriteText(a.folders.Folders.ProgramFolder + L"lang/Fin/menus.txt",
                           "300\t-\t0\t0\tTiedosto\n300\t-\t1\t0\n300\t0\t0\t100\tAvaa\n"
                           "300\t0\t1\t0\tViimeiset\n300\t0/1\t0\t101\tEka\n300\t1/2\t0\t102\tSyva\n");
    a.app->m_strCommonFolder = a.folders.Common();
    const std::wstring base = a.folders.Common() + L"Fin";
    a.app->SwitchLanguage(kFinnish);
    EXPECT_FALSE(std::filesystem::exists(PathOf(base + L".TXT"))) << "no export unless asked";
    a.profile.WriteInt(L"WriteTexts", 1);
    a.app->SwitchLanguage(kFinnish);
    const std::string strings = FileText(base + L".TXT");
    EXPECT_NE(strings.find("110\tOletus\r\r\n"), std::string::npos);
    EXPECT_NE(strings.find("111\tKaksi@@rivia\r\r\n"), std::string::npos);
    // English texts the Finnish table lacks are the texts in use.
    EXPECT_NE(strings.find("608\t" + ToUtf8(LoadResString(608)) + "\r\r\n"), std::string::npos);
    EXPECT_EQ(strings.find("\n0\t"), std::string::npos) << "empty texts are left out";
    const std::string menus = FileText(base + L".MNU");
    const std::string expected = "300\tTiedosto\r\r\n100\tAvaa\r\r\n-1\tViimeiset\r\r\n101\tEka\r\r\n102\tSyva\r\r\n";
    EXPECT_NE(menus.find(expected), std::string::npos) << menus.substr(0, 400);
}

// A text id has one text in a language: the tables of a folder are read in
// name order and a later line would silently replace the earlier one.
TEST(LanguageTables, NoIdHasTwoTextsInOneLanguage) {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const std::filesystem::path root =
        (source ? std::filesystem::path(source) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path()) /
        "resources" / "lang";
    size_t read = 0;
    for (const auto& language : std::filesystem::directory_iterator(root)) {
        std::map<int, std::pair<std::string, std::string>> texts;  // id: text, file
        for (const auto& entry : std::filesystem::directory_iterator(language.path())) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("strings") || !name.ends_with(".txt")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const size_t tab = line.find('\t');
                if (line.empty() || line[0] == '#' || tab == 0 || tab == std::string::npos) continue;
                if (line.find_first_not_of("0123456789") != tab) continue;
                ++read;
                const int id = std::stoi(line.substr(0, tab));
                const std::string text = line.substr(tab + 1);
                auto [it, fresh] = texts.emplace(id, std::make_pair(text, name));
                if (!fresh) {
                    EXPECT_EQ(it->second.first, text)
                        << language.path().filename() << " id " << id << " in " << it->second.second << " and " << name;
                }
            }
        }
    }
    EXPECT_GT(read, 1000u) << "the tables were found";
}

}  // namespace
}  // namespace lumora::test

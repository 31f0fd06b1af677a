#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/Languages.h"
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
    ~LanguageApp() { ResetStringTable(); }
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

    // The same language again changes nothing visible.
    a.app->SwitchLanguage(kFinnish);
    EXPECT_EQ(LoadResString(110), L"Oletus");
    EXPECT_EQ(a.FilterNames(), std::vector<std::wstring>{L"Myohassa"});

    // English is built in and drops the Finnish texts.
    a.app->SwitchLanguage(kEnglish);
    EXPECT_EQ(LoadResString(110), english);
    EXPECT_EQ(a.FilterNames(), std::vector<std::wstring>{L"Late"});
    EXPECT_EQ(a.Checked(), std::vector<int>{kEnglish});
}

TEST(Language, ALanguageWithoutTablesKeepsTheOneInUse) {
    LanguageApp a;
    a.app->SwitchLanguage(kFinnish);
    a.app->SwitchLanguage(kNorwegian);
    EXPECT_EQ(LoadResString(110), L"Oletus");
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Fin]");
    EXPECT_EQ(a.app->m_strBaseDoc, L"BaseFin_3_5.vxd");
    EXPECT_EQ(a.Checked(), std::vector<int>{kFinnish});
}

TEST(Language, AnEmptyTableFallsBackToEnglishTexts) {
    LanguageApp a;
    a.app->SwitchLanguage(kDanish);
    EXPECT_EQ(a.app->m_strBaseDoc, L"BaseDan_3_5.vxd");
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Dan]");
    EXPECT_FALSE(LoadResString(110).empty());
}

TEST(Language, StartUpLoadsTheLanguageTheOptionsName) {
    LanguageApp a;
    Options().LanguageLibrary = L"fin";
    ASSERT_TRUE(a.app->InitInstance());
    EXPECT_EQ(a.app->m_strLanguageTag, L"[Fin]");
    EXPECT_EQ(Options().LanguageTag, L"[Fin]");
    EXPECT_EQ(LoadResString(110), L"Oletus");
    a.app->ExitInstance();
}

}  // namespace
}  // namespace lumora::test

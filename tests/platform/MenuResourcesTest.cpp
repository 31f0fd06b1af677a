#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "platform/Resources.h"

using namespace lumora;

TEST(MenuResources, SubmenusByPathWithSeparatorsAndOtherLanguages) {
    auto items = LoadMenuItems(188, "0/4");
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[8].Position, 8);
    EXPECT_TRUE(items[8].IsSeparator());
    EXPECT_EQ(items[9].Command, 34543);
    EXPECT_FALSE(items[9].Text.empty());
    EXPECT_EQ(items[10].Command, 33007);
    std::wstring text = L"kept";
    EXPECT_FALSE(GetMenuString(188, "0/4", 11, text));
    EXPECT_FALSE(GetMenuString(9999, "-", 0, text));
    EXPECT_EQ(text, L"kept");
    EXPECT_TRUE(LoadMenuItems(188, "7/7").empty());

    // A loaded language replaces a menu it names as a whole; lines that do
    // not read are skipped.
    lumora::test::TempFolder folder("lumora_menus");
    ASSERT_FALSE(folder.path.empty());
    const auto path = folder.path / "menus.txt";
    {
        std::ofstream out(path);
        out << "# test\n188\t0/4\t1\t32976\tVuodet\n188\tbad line\n215\t-\t0\t0\tTop\n";
    }
    ASSERT_TRUE(LoadMenuTable(path.string()));
    ASSERT_TRUE(GetMenuString(188, "0/4", 1, text));
    EXPECT_EQ(text, L"Vuodet");
    EXPECT_FALSE(GetMenuString(188, "0/4", 9, text));
    EXPECT_TRUE(GetMenuString(215, "-", 0, text));
    EXPECT_EQ(text, L"Top");
    ResetMenuTable();
    EXPECT_EQ(LoadMenuItems(188, "0/4").size(), 11u);
    std::filesystem::remove(path);
    EXPECT_FALSE(LoadMenuTable(path.string()));
}

TEST(MenuResources, PathsOfAMenuNameEveryLevelThatHoldsItems) {
    lumora::test::TempFolder folder("lumora_menu_paths");
    ASSERT_FALSE(folder.path.empty());
    const auto path = folder.path / "menus.txt";
    {
        std::ofstream out(path);
        out << "300\t-\t0\t0\tFile\n300\t0\t0\t100\tOpen\n300\t0/1\t0\t101\tRecent\n";
    }
    ASSERT_TRUE(LoadMenuTable(path.string()));
    EXPECT_EQ(LoadMenuPaths(300), (std::vector<std::string>{"-", "0", "0/1"}));
    // A menu the loaded table lacks comes from the English one.
    EXPECT_EQ(LoadMenuPaths(188), (std::vector<std::string>{"-", "0", "0/0", "0/0/2", "0/1", "0/10", "0/11", "0/12",
                                                             "0/13", "0/14", "0/2", "0/4", "0/5"}));
    EXPECT_TRUE(LoadMenuPaths(9999).empty());
    ResetMenuTable();
    EXPECT_TRUE(LoadMenuPaths(300).empty());
}

TEST(StringResources, AWindowShowsAnUnknownIdentifierAsItsNumber) {
    EXPECT_EQ(LoadResText(608), LoadResString(608));
    EXPECT_FALSE(LoadResText(608).empty());
    EXPECT_EQ(LoadResString(65001), L"") << "the plain lookup stays empty for its callers";
    EXPECT_EQ(LoadResText(65001), L"65001");
    SetResString(65001, L"Now known");
    EXPECT_EQ(LoadResText(65001), L"Now known");
    ResetStringTable();
}

// The About box's version line, its buttons and its link, and the program's
// printer orientation.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include "GuiTestEnvironment.h"
#include "ui/dialogs/AboutDlg.h"
#include "views/docview/PrintSetup.h"

namespace lumora::test {
namespace {

TEST(AboutDlg, TheVersionLineTakesTheBuildAndRelease) {
    struct Case {
        uint32_t ms, ls;
        const wchar_t* line;
    } cases[] = {
        // 1.0.279.0: a minor version of 0 stands for release 1.
        {(1u << 16) | 0u, (279u << 16) | 0u, L"Karvo Lumora 64-bit ver. 3.5.279.1 rev. 408 64-bit"},
        {(1u << 16) | 2u, (279u << 16) | 7u, L"Karvo Lumora 64-bit ver. 3.5.279.7 rev. 408 64-bit"},
        {(3u << 16) | 5u, 0u, L"Karvo Lumora 64-bit ver. 3.5.0.0 rev. 408 64-bit"},
    };
    for (const Case& c : cases) EXPECT_EQ(AboutVersionLine(c.ms, c.ls), c.line);
}

TEST(AboutDlg, OnlyWebAddressesAreOpened) {
    for (const wchar_t* yes : {L"https://www.karvo.example/lumora", L"HTTP://x.example"}) EXPECT_TRUE(IsWebAddress(yes)) << yes;
    for (const wchar_t* no : {L"file:///etc/passwd", L"javascript:alert(1)", L"", L" https://x", L"ftp://x"})
        EXPECT_FALSE(IsWebAddress(no)) << no;
}

TEST(AboutDlg, ItShowsTheGivenLanguagesAndTheirButtonsAndTheUserLevelAnswer) {
    std::vector<int> pressed;
    int levels = 0;
    CAboutDlg dialog(nullptr, L"the line", L"https://www.karvo.example/lumora", {{33310, L"Fin"}, {33311, L"Eng"}},
                     [&](int c) { pressed.push_back(c); }, [&] { ++levels; });
    auto* line = dynamic_cast<wxStaticText*>(dialog.FindWindow(1085));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLabel(), "the line");
    EXPECT_NE(dialog.FindWindow("language33310"), nullptr);
    EXPECT_NE(dialog.FindWindow("language33311"), nullptr);
    EXPECT_EQ(dialog.FindWindow("language33391"), nullptr);
    for (wxWindow* button : {dialog.FindWindow("language33310"), dialog.FindWindow(CAboutDlg::kUserLevel)}) {
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(pressed, std::vector<int>{33310});
    EXPECT_EQ(levels, 1);
    dialog.FollowLink(L"javascript:alert(1)");
    EXPECT_EQ(dialog.Opened, L"");
}

TEST(PrintSetup, TheOrientationIsTheProgramsOneSetting) {
    SetPrinterOrientation(true);
    EXPECT_TRUE(IsPrinterLandscape());
    SetPrinterOrientation(false);
    EXPECT_FALSE(IsPrinterLandscape());
}

}  // namespace
}  // namespace lumora::test

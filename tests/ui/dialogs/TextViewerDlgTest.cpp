// The text viewer: the given text or the licence file, the caption, and
// links opened only on a left-button release, by the desktop's opener.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "platform/Text.h"
#include "ui/dialogs/TextViewerDlg.h"

namespace lumora::test {
namespace {

TEST(TextViewerDlg, ItShowsTheGivenTextOrTheLicenceFile) {
    TempFolder folder{"lumora_viewer"};
    const std::string folderPath = ToUtf8(folder.File(""));
    // 8-bit text: the byte 0xE4 is one character; the file is cut at 1 MiB.
    {
        std::ofstream out(folderPath + "/LICENCE.TXT", std::ios::binary);
        out << "Licence \xE4\n" << std::string(CVexoLicence::kMaxFile, 'x');
    }
    struct Case {
        const char* name;
        std::wstring text, caption, folder;
        bool licenceWhenEmpty;
        std::wstring start;  // what the shown text starts with
        size_t size;         // 0: text.size()
        wxString title;
    } cases[] = {
        {"a text and a caption", L"T1: Added\r\nT2: Removed\r\n", L"Changes", FromUtf8(folderPath), true, L"T1: Added", 0, "Changes"},
        {"no text: the licence", L"", L"", FromUtf8(folderPath), true, L"Licence \u00e4\n", CVexoLicence::kMaxFile, "Karvo Lumora"},
        {"no text, no file", L"", L"", FromUtf8(folderPath + "/none"), true, L"", 0, "Karvo Lumora"},
        {"an empty report stays empty", L"", L"Changes", FromUtf8(folderPath), false, L"", 0, "Changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoLicence dialog(nullptr, c.text, c.caption, c.folder, c.licenceWhenEmpty);
        const std::wstring shown = dialog.Text();
        EXPECT_EQ(shown.substr(0, c.start.size()), c.start);
        if (c.size) {
            EXPECT_EQ(shown.size(), c.size);
        }
        EXPECT_EQ(dialog.GetTitle(), c.title);
        auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CVexoLicence::kTextId));
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->IsEditable());
        EXPECT_TRUE(text->IsMultiLine());
    }
}

// A left release on a link hands its text to the opener as one argument; a
// right release does nothing.
TEST(TextViewerDlg, ALeftReleaseOnALinkOpensIt) {
    TempFolder folder{"lumora_viewer"};
    const std::string bin = ToUtf8(folder.File("bin")), record = ToUtf8(folder.File("opened.txt"));
    ::mkdir(bin.c_str(), 0755);
    {
        std::ofstream stub(bin + "/xdg-open");
        stub << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << record << ".new' && mv '" << record << ".new' '" << record << "'\n";
    }
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    const std::wstring text = L"See https://www.karvo.example/a?b=1 for more.\r\n";
    CVexoLicence dialog(nullptr, text, L"");
    auto* ctrl = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CVexoLicence::kTextId));
    ASSERT_NE(ctrl, nullptr);
    const long start = 4, end = 4 + static_cast<long>(std::wstring(L"https://www.karvo.example/a?b=1").size());
    auto send = [&](wxEventType type) {
        wxMouseEvent mouse(type);
        wxTextUrlEvent url(ctrl->GetId(), mouse, start, end);
        url.SetEventObject(ctrl);
        ctrl->GetEventHandler()->ProcessEvent(url);
    };
    send(wxEVT_RIGHT_UP);
    EXPECT_EQ(dialog.Opened, L"");
    send(wxEVT_LEFT_UP);
    EXPECT_EQ(dialog.Opened, L"https://www.karvo.example/a?b=1");
    // The opener ran with the address as its only argument.
    std::string got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, got);
        if (got.empty()) wxMilliSleep(25);
    }
    EXPECT_EQ(got, "https://www.karvo.example/a?b=1|");
    ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace lumora::test

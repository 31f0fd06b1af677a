// The password, user-level and autosave dialogs, driven through their
// controls: when OK may be pressed, what comes back, that nothing typed is
// left in the edits, the restart notice's rule, and which autosaved files
// the list shows and deletes (never through a link or a path).
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "platform/FilePath.h"
#include "platform/Text.h"
#include "ui/dialogs/AutoSaveDlg.h"
#include "ui/dialogs/PasswordDialogs.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

void Click(wxWindow& dialog, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(e);
}

void Type(CPasswordEdit& edit, const std::wstring& text) { edit.Shown()->SetValue(wxString(text.c_str())); }

TEST(PasswordEditDlg, OkOnlyWhileBothTextsAreEqualWithCase) {
    struct Case {
        const char* what;
        std::wstring given, typed, repeated;
        bool okAtStart, okAfter;
    };
    const std::wstring longPassword(4096, L'k');
    const Case cases[] = {
        {"no password: OK at once, none set", L"", L"", L"", true, true},
        {"the given one must be repeated", L"Secret", L"Secret", L"Secret", false, true},
        {"a letter's case differs", L"Secret", L"Secret", L"secret", false, false},
        {"a new one typed twice", L"old", L"n3w pass", L"n3w pass", false, true},
        {"4,096 characters", L"", longPassword, longPassword, true, true},
    };
    for (const Case& c : cases) {
        CPasswordEditDlg dialog(nullptr, c.given);
        EXPECT_EQ(dialog.OkEnabled(), c.okAtStart) << c.what;
        EXPECT_TRUE(dialog.Edit->IsMasked()) << c.what;
        EXPECT_TRUE(dialog.Edit->Masked->HasFlag(wxTE_PASSWORD)) << c.what;
        Type(*dialog.Edit, c.typed);
        Type(*dialog.Repeat, c.repeated);
        EXPECT_EQ(dialog.OkEnabled(), c.okAfter) << c.what;
        Click(dialog, wxID_OK);
        if (c.okAfter) {
            EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.what;
            EXPECT_TRUE(dialog.Password == c.typed) << c.what;
            // Nothing typed is left in the dialog's edits.
            for (wxTextCtrl* box : {dialog.Edit->Masked, dialog.Edit->Plain, dialog.Repeat->Masked, dialog.Repeat->Plain})
                EXPECT_TRUE(box->IsEmpty()) << c.what;
        } else {
            EXPECT_NE(dialog.GetReturnCode(), wxID_OK) << c.what;
            EXPECT_EQ(dialog.Password, c.given) << c.what;
        }
    }
}

TEST(PasswordEditDlg, ShowCharactersUnmasksBothEditsAndKeepsTheTexts) {
    CPasswordEditDlg dialog(nullptr, L"");
    Type(*dialog.Edit, L"abc");
    Type(*dialog.Repeat, L"ab");
    dialog.ShowBox->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, CPasswordEditDlg::IdShow);
    tick.SetInt(1);
    dialog.ShowBox->GetEventHandler()->ProcessEvent(tick);
    EXPECT_FALSE(dialog.Edit->IsMasked());
    EXPECT_FALSE(dialog.Repeat->IsMasked());
    EXPECT_EQ(dialog.Edit->Plain->GetValue(), "abc");
    // Typed in plain text: the compare follows.
    Type(*dialog.Repeat, L"abc");
    EXPECT_TRUE(dialog.OkEnabled());
    dialog.ShowCharacters(false);
    EXPECT_TRUE(dialog.Edit->IsMasked());
    EXPECT_EQ(dialog.Repeat->Masked->GetValue(), "abc");
    EXPECT_TRUE(dialog.OkEnabled());
}

TEST(EnterPasswordEditDlg, CaptionAndAnswer) {
    {
        CEnterPasswordEditDlg dialog(nullptr, L"", L"");
        EXPECT_EQ(dialog.GetTitle(), "Password");
    }
    CEnterPasswordEditDlg dialog(nullptr, L"P1 Depot", L"");
    EXPECT_EQ(dialog.GetTitle(), "P1 Depot");
    EXPECT_TRUE(dialog.Edit->IsMasked());
    Type(*dialog.Edit, L"Tr0ub4dor");
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog.Password, L"Tr0ub4dor");
    EXPECT_TRUE(dialog.Edit->Masked->IsEmpty());
    EXPECT_TRUE(dialog.Edit->Plain->IsEmpty());
}

TEST(UserLevelDlg, SelectsTheCurrentLevelAndTheNoticeFollowsItsRule) {
    struct Notice {
        bool firstStart;
        int chosen, current;
        bool due;
    };
    const Notice notices[] = {
        {true, 0, -1, false}, {true, 2, -1, true}, {true, 0, 2, false},
        {false, 1, 1, false}, {false, 0, 1, true}, {false, 2, -1, true},
    };
    for (const Notice& n : notices)
        EXPECT_EQ(CUserLevelDlg::NoticeDue(n.firstStart, n.chosen, n.current), n.due)
            << n.firstStart << " " << n.chosen << " " << n.current;

    const std::vector<std::wstring> names = {L"Expert", L"Basic", L"Novice"};
    {
        CUserLevelDlg dialog(nullptr, names, 1, false);
        EXPECT_EQ(dialog.List->GetCount(), 3u);
        EXPECT_EQ(dialog.List->GetSelection(), 1);
        dialog.List->SetSelection(2);
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.Chosen, 2);
    }
    {
        // No level yet: the first entry.
        CUserLevelDlg dialog(nullptr, names, -1, true);
        EXPECT_EQ(dialog.List->GetSelection(), 0);
        // OK without a choice only closes.
        dialog.List->SetSelection(wxNOT_FOUND);
        Click(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog.Chosen, -1);
    }
}

struct AutosaveFolder : ::testing::Test {
    TempFolder temp;
    std::wstring folder;
    fs::path outside;
    void SetUp() override {
        folder = TextOf(temp.path / "AutoSave") + L"/";
        fs::create_directories(PathOf(folder));
        for (const char* name : {"A.vxd", "B.vxd", "notes.txt"}) std::ofstream(PathOf(folder) / name) << "x";
        fs::create_directories(PathOf(folder) / "Folder.vxd");
        outside = temp.path / "Elsewhere.vxd";
        std::ofstream(outside) << "keep";
        fs::create_symlink(outside, PathOf(folder) / "x.vxd");
    }
    std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(AutosaveFolder, OnlyPlainCopiesAreListedAndDeleted) {
    EXPECT_EQ(Sorted(ListAutosaveCopies(folder)), (std::vector<std::wstring>{L"A.vxd", L"B.vxd"}));
    EXPECT_TRUE(ListAutosaveCopies(TextOf(temp.path / "missing") + L"/").empty());
    // The link, a folder, a path and a name outside the pattern stay.
    for (const wchar_t* name : {L"x.vxd", L"Folder.vxd", L"../Elsewhere.vxd", L"notes.txt", L".vxd", L""})
        EXPECT_FALSE(DeleteAutosaveCopy(folder, name)) << ToUtf8(name);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(PathOf(folder) / "x.vxd"));
    EXPECT_TRUE(DeleteAutosaveCopy(folder, L"A.vxd"));
    EXPECT_FALSE(fs::exists(PathOf(folder) / "A.vxd"));
    EXPECT_FALSE(DeleteAutosaveCopy(folder, L"A.vxd"));
}

TEST_F(AutosaveFolder, TheDialogDeletesAndChooses) {
    CAutoSaveDlg dialog(nullptr, folder);
    EXPECT_EQ(dialog.GetTitle(), "AutoSave");
    ASSERT_EQ(dialog.List->GetCount(), 2u);
    // Delete removes the selected file and its entry.
    const int a = dialog.List->FindString("A.vxd");
    dialog.List->SetSelection(a);
    Click(dialog, CAutoSaveDlg::IdDelete);
    EXPECT_EQ(dialog.List->GetCount(), 1u);
    EXPECT_FALSE(fs::exists(PathOf(folder) / "A.vxd"));
    // OK with nothing selected: an empty result.
    dialog.List->SetSelection(wxNOT_FOUND);
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_TRUE(dialog.Result.empty());
    dialog.List->SetSelection(0);
    Click(dialog, wxID_OK);
    EXPECT_EQ(dialog.Result, folder + L"B.vxd");
}

TEST_F(AutosaveFolder, DeleteAllKeepsTheEntriesWhoseFileCannotGo) {
    CAutoSaveDlg dialog(nullptr, folder);
    ASSERT_EQ(dialog.List->GetCount(), 2u);
    // One file goes away beside the dialog and turns into a folder: it
    // cannot be deleted as a copy.
    fs::remove(PathOf(folder) / "B.vxd");
    fs::create_directories(PathOf(folder) / "B.vxd");
    Click(dialog, CAutoSaveDlg::IdDeleteAll);
    ASSERT_EQ(dialog.List->GetCount(), 1u);
    EXPECT_EQ(dialog.List->GetString(0), "B.vxd");
    EXPECT_FALSE(fs::exists(PathOf(folder) / "A.vxd"));
    EXPECT_TRUE(fs::exists(outside));
}

}  // namespace
}  // namespace lumora::test

// The ERP service's login and list dialogs, run modally with their gestures
// scripted while the modal loop runs.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "GuiTestEnvironment.h"
#include "ui/dialogs/ServiceDialogs.h"

namespace lumora::test {
namespace {

TEST(MirvoLoginDlg, OpensWithThePasswordSelectedAndShowsItOnlyWhenAsked) {
    CMirvoLoginDlg dialog(nullptr, L"", L"planner", L"stored pass");
    EXPECT_EQ(dialog.GetTitle(), "Log in to Mirvo");
    EXPECT_EQ(dialog.GetBackgroundColour(), wxColour(206, 222, 238));
    EXPECT_EQ(dialog.UserBox->GetValue(), "planner");
    EXPECT_TRUE(dialog.PasswordBox->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(dialog.PasswordShown());
    long from = 0, to = 0;
    dialog.PasswordBox->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, static_cast<long>(std::wstring(L"stored pass").size()));

    dialog.ShowBox->SetValue(true);
    SendCommand(wxEVT_CHECKBOX, CMirvoLoginDlg::IdShowPassword, dialog.ShowBox, 1);
    EXPECT_TRUE(dialog.PasswordShown());
    EXPECT_EQ(dialog.PlainBox->GetValue(), "stored pass");
    EXPECT_FALSE(dialog.PlainBox->HasFlag(wxTE_PASSWORD));
    // Typed in plain text, masked again: the same text.
    dialog.PlainBox->ChangeValue("new pass");
    dialog.ShowBox->SetValue(false);
    SendCommand(wxEVT_CHECKBOX, CMirvoLoginDlg::IdShowPassword, dialog.ShowBox, 0);
    EXPECT_FALSE(dialog.PasswordShown());
    EXPECT_EQ(dialog.PasswordBox->GetValue(), "new pass");
    EXPECT_EQ(dialog.Password(), L"new pass");
}

TEST(MirvoLoginDlg, OkGivesTheTextsAndCancelKeepsTheCallersOnes) {
    CWxServiceDialogs dialogs;
    std::wstring user = L"planner", password = L"old";
    // The next dialog to open is answered while its modal loop runs; the
    // password it opened with is selected then.
    long selectedTo = -1;
    auto answer = [&selectedTo](int button, const wxString& typed) {
        wxTheApp->CallAfter([button, typed, &selectedTo] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<CMirvoLoginDlg*>(w);
                if (!d || !d->IsModal()) continue;
                long from = -1;
                d->PasswordBox->GetSelection(&from, &selectedTo);
                if (from != 0) selectedTo = -1;
                d->PasswordBox->ChangeValue(typed);
                d->EndModal(button);
            }
        });
    };
    answer(wxID_CANCEL, "typed");
    EXPECT_FALSE(dialogs.Login(L"", user, password));
    EXPECT_EQ(password, L"old");
    EXPECT_EQ(selectedTo, 3);
    answer(wxID_OK, "typed");
    EXPECT_TRUE(dialogs.Login(L"", user, password));
    EXPECT_EQ(user, L"planner");
    EXPECT_EQ(password, L"typed");
}

TEST(MirvoProjectsDlg, KeepsTheCallersOrderAndAnswersTheChosenRow) {
    const std::vector<std::wstring> names = {L"Harbour office", L"Depot extension", L"Annex"};
    {
        CMirvoProjectsDlg dialog(nullptr, L"Choose a tenant", names);
        EXPECT_EQ(dialog.GetTitle(), "Choose a tenant");
        ASSERT_EQ(dialog.List->GetCount(), 3u);
        EXPECT_EQ(dialog.List->GetString(0), "Harbour office");
        EXPECT_EQ(dialog.List->GetString(2), "Annex");
        EXPECT_EQ(dialog.Selection(), -1);
    }
    // OK without a row: OK, and no row.
    {
        CMirvoProjectsDlg dialog(nullptr, L"", names);
        EXPECT_EQ(dialog.GetTitle(), "Choose a project");
        dialog.CallAfter([&] { SendCommand(wxEVT_BUTTON, wxID_OK, dialog.FindWindow(wxID_OK)); });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.Selection(), -1);
    }
    // A double click on a row closes the dialog with that row.
    {
        CMirvoProjectsDlg dialog(nullptr, L"", names);
        dialog.CallAfter([&] {
            dialog.List->SetSelection(1);
            SendCommand(wxEVT_LISTBOX_DCLICK, CMirvoProjectsDlg::IdList, dialog.List, 1);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.Selection(), 1);
    }
    // An empty list: a double click does nothing; Cancel ends.
    {
        CMirvoProjectsDlg dialog(nullptr, L"", {});
        dialog.CallAfter([&] {
            SendCommand(wxEVT_LISTBOX_DCLICK, CMirvoProjectsDlg::IdList, dialog.List, -1);
            EXPECT_TRUE(dialog.IsModal());
            dialog.EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(dialog.Selection(), -1);
    }
    // Through the seam: the chosen row, -1 for Cancel.
    CWxServiceDialogs dialogs;
    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<CMirvoProjectsDlg*>(w);
            if (!d || !d->IsModal()) continue;
            d->List->SetSelection(2);
            SendCommand(wxEVT_BUTTON, wxID_OK, d->FindWindow(wxID_OK));
        }
    });
    EXPECT_EQ(dialogs.ChooseRow(L"", names, {L"1", L"2", L"3"}), 2);
}

}  // namespace
}  // namespace lumora::test

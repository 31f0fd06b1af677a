// The procurement login and site picker, driven through their controls.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "GuiTestEnvironment.h"
#include "ui/dialogs/PasswordDialogs.h"
#include "ui/dialogs/ProcurementDialogs.h"

namespace lumora::test {
namespace {

void Press(wxWindow& dialog, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(e);
}

void Tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
}

TEST(LoginDlg, ThePasswordIsMaskedTheConnectionWidensAndOkGivesTheEditsBack) {
    CLoginDlg dialog(nullptr, L"Procurement database");
    dialog.Password = L"hunter2";
    dialog.Login = L"site";
    dialog.Connection = L"Driver={FreeTDS}\r\nServer=db1";
    dialog.Fill();
    EXPECT_EQ(dialog.GetTitle(), "Procurement database");
    EXPECT_TRUE(dialog.PasswordEdit->IsMasked());
    EXPECT_TRUE(dialog.PasswordEdit->Masked->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog.PasswordEdit->Value(), L"hunter2");
    EXPECT_EQ(dialog.LoginEdit->GetValue(), "site");
    EXPECT_FALSE(dialog.ConnectionEdit->IsShown()) << "the connection shows only on request";

    Tick(dialog.ShowBox, true);
    EXPECT_FALSE(dialog.PasswordEdit->IsMasked()) << "the box shows the password in clear";
    EXPECT_EQ(dialog.PasswordEdit->Plain->GetValue(), "hunter2");
    Tick(dialog.ShowBox, false);
    EXPECT_TRUE(dialog.PasswordEdit->IsMasked());

    const int narrow = dialog.GetSize().GetWidth();
    Tick(dialog.WidenBox, true);
    EXPECT_TRUE(dialog.ConnectionEdit->IsShown());
    EXPECT_GE(dialog.GetSize().GetWidth(), narrow + static_cast<int>(CLoginDlg::kWiden * dialog.GetDPIScaleFactor()));
    Tick(dialog.WidenBox, false);
    EXPECT_FALSE(dialog.ConnectionEdit->IsShown());
    EXPECT_EQ(dialog.GetSize().GetWidth(), narrow) << "the size comes back";

    dialog.LoginEdit->SetValue("buyer");
    dialog.PasswordEdit->Shown()->SetValue("s3cret");
    dialog.ConnectionEdit->SetValue("Driver={FreeTDS}\r\nServer=db2");
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog.Login, L"buyer");
    EXPECT_EQ(dialog.Password, L"s3cret");
    EXPECT_EQ(dialog.Connection, L"Driver={FreeTDS}\r\nServer=db2");
}

TEST(LoginDlg, CancelLeavesTheFields) {
    CLoginDlg dialog(nullptr, L"");
    dialog.Login = L"site";
    dialog.Password = L"pw";
    dialog.Fill();
    dialog.LoginEdit->SetValue("other");
    Press(dialog, wxID_CANCEL);
    EXPECT_EQ(dialog.Login, L"site");
    EXPECT_EQ(dialog.Password, L"pw");
}

TEST(KelvatoriProjDlg, OkTakesThePickedIdUpToItsTab) {
    CKelvatoriProjDlg dialog(nullptr, {{L"101", L"Harbour"}, {L"102", L"Hill"}});
    ASSERT_EQ(dialog.List->GetCount(), 2u);
    EXPECT_EQ(dialog.List->GetString(1), "102\t Hill");
    dialog.ChosenId = L"kept";
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog.ChosenId, L"kept") << "nothing picked leaves the id";
    dialog.List->SetSelection(1);
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog.ChosenId, L"102");
}

}  // namespace
}  // namespace lumora::test

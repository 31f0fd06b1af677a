// The window host's progress of a long pass: a dialog that moves with the
// pass and whose stop button makes the next move answer "stop".
#include <wx/button.h>
#include <wx/progdlg.h>

#include "GuiTestEnvironment.h"
#include "platform/gui/WxMessageHost.h"

namespace lumora::test {
namespace {

wxGenericProgressDialog* OpenProgressDialog() {
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<wxGenericProgressDialog*>(w)) return d;
    }
    return nullptr;
}

TEST(WxMessageHostProgress, TheDialogMovesWithThePassAndItsStopButtonStopsIt) {
    CWxMessageHost host;
    host.BeginProgress(L"Opening big.vxd\u2026");
    wxGenericProgressDialog* dialog = OpenProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMessage(), wxString(L"Opening big.vxd\u2026"));
    EXPECT_TRUE(host.UpdateProgress(250, 1000));
    EXPECT_EQ(dialog->GetValue(), 250);
    // The end of the pass leaves the dialog open with its stop button: the
    // dialog closes only when the pass ends.
    EXPECT_TRUE(host.UpdateProgress(1000, 1000));
    EXPECT_LT(dialog->GetValue(), dialog->GetRange());
    EXPECT_TRUE(host.UpdateProgress(5, 0)) << "a pass of no length";

    auto* stop = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_NE(stop, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(stop);
    stop->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(host.UpdateProgress(600, 1000));

    host.EndProgress();
    EXPECT_EQ(OpenProgressDialog(), nullptr);
    EXPECT_TRUE(host.UpdateProgress(700, 1000)) << "no dialog: nothing asks to stop";
}

}  // namespace
}  // namespace lumora::test

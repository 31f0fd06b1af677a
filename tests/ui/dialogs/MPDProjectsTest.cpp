// The project picker of the project database import, run modally with its
// gestures scripted while the modal loop runs: the entries in the
// database's order, a double click or OK choosing, OK without a row and
// Cancel choosing nothing.
#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "ui/dialogs/MPDProjects.h"

namespace lumora::test {
namespace {

TEST(MPDProjects, ListsTheProjectsInTheirOrderAndADoubleClickOrOkChooses) {
    const std::vector<exchange::ProjectEntry> entries{{L"Quay wall", 3}, {L"Depot", 9}, {L"Annex", 0}};
    struct Case {
        const char* what;
        int select;  // -1: no row
        bool doubleClick, cancel;
        bool picked;
        int32_t chosen;
    };
    const Case cases[] = {
        {"a double click on the second row", 1, true, false, true, 9},
        {"OK on a project of id 0", 2, false, false, true, 0},
        {"OK with no row", -1, false, false, true, -1},
        {"Cancel after a selection", 0, false, true, false, -1},
    };
    CWxProjectPicker picker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> shown;
        wxTheApp->CallAfter([&] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<CMPDProjects*>(w);
                if (!d || !d->IsModal()) continue;
                for (unsigned i = 0; i < d->List->GetCount(); ++i) shown.push_back(d->List->GetString(i).ToStdWstring());
                d->List->SetSelection(c.select >= 0 ? c.select : wxNOT_FOUND);
                if (c.cancel) d->EndModal(wxID_CANCEL);
                else if (c.doubleClick) SendCommand(wxEVT_LISTBOX_DCLICK, CMPDProjects::IdList, d->List, c.select);
                else SendCommand(wxEVT_BUTTON, wxID_OK, d->FindWindow(wxID_OK));
            }
        });
        int32_t chosen = -1;
        EXPECT_EQ(picker.PickProject(entries, false, chosen), c.picked);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"Quay wall", L"Depot", L"Annex"})) << "never sorted";
    }
}

}  // namespace
}  // namespace lumora::test

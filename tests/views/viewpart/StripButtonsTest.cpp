// The view part's left strip buttons: picture buttons on the strip's fill,
// the picture inset, the data type's and the link's pictures, and a click
// on the link button that runs the link command.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "views/MouseEvents.h"
#include "views/ViewStandIns.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/controls/VexoImageBtn.h"
#include "views/grid/GridTableFixture.h"
#include "views/paint/DataTypeIcons.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

// The part's child window of that name and class.
CVexoImageBtn* Child(wxWindow& part, const wchar_t* name) {
    for (wxWindow* child : part.GetChildren())
        if (child->GetName() == name) return dynamic_cast<CVexoImageBtn*>(child);
    return nullptr;
}

TEST(StripButtons, ThePartsTwoButtonsDrawTheirPicturesOnTheStripsFillAndTheLinkButtonRunsItsCommand) {
    TableSettingsGuard settings;
    SetScreenScaleFactor(1.0f);
    ValueGuard<CFill> stripFill(Options().ElementNameFill, CFill());
    Options().ElementNameFill.SetColor(0xFF20A040u);
    CVexoDoc doc;
    BuildSampleProject(doc);
    FakeView view;
    view.Doc = &doc;
    view.Start = TIME::MakeTime(2026, 1, 1);
    view.End = TIME::MakeTime(2026, 7, 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "part", wxDefaultPosition, wxSize(1000, 520));
    auto* part = new CVexoViewPart;
    ASSERT_TRUE(part->Create(frame, &view, 0, wxPoint(0, 0), wxSize(980, 480)));
    frame->Show();
    wxYield();

    struct Case {
        const wchar_t* name;
        CVexoImageBtn* member;
        int command, picture;
        const char* tip;
    };
    const Case cases[] = {
        {L"DataTypeButton", part->DataTypeButton, 32844, DataTypeImageId(part->DataType), "Choose the data type"},
        {L"LinkButton", part->LinkButton, 33370, 589, "Follow the part above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.name).ToStdString());
        // The part holds the very button its window tree shows by the name.
        CVexoImageBtn* b = c.member;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Child(*part, c.name), b);
        EXPECT_EQ(b->GetHelpStringId(), c.command);
        EXPECT_EQ(b->BackgroundFill, &Options().ElementNameFill);
        EXPECT_EQ(b->GetIconResource(), c.picture);
        EXPECT_EQ(b->GetImage().GetSize(), wxSize(32, 32));
        EXPECT_EQ(b->GetSize(), wxSize(40, 42));
        EXPECT_EQ(b->wxWindow::GetToolTipText(), c.tip);
        // The fill round the picture, the picture from (3, 5) on: the
        // image's own top-left pixel.
        wxBitmap bitmap(40, 42, 24);
        {
            wxMemoryDC dc(bitmap);
            b->DrawItem(dc, wxRect(0, 0, 40, 42), 0);
        }
        const wxImage painted = bitmap.ConvertToImage();
        const wxImage picture = b->GetImage().ConvertToImage();
        EXPECT_TRUE(NearColour(painted, 1, 20, 0xFF20A040u));
        EXPECT_TRUE(NearColour(painted, 20, 2, 0xFF20A040u));
        const uint32_t corner = 0xFF000000u | (picture.GetRed(0, 0) << 16) | (picture.GetGreen(0, 0) << 8) |
                                picture.GetBlue(0, 0);
        EXPECT_TRUE(NearColour(painted, 3, 5, corner));
    }

    // A part following the one above: the link picture is "on"; a click
    // on the button lets it go and the picture is "off" again.
    part->Linked = true;
    part->UpdateLinkIcon();
    CVexoImageBtn* link = part->LinkButton;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetIconResource(), 590);
    link->Enable();
    link->Show();
    SendMouse(link, wxEVT_MOTION, 20, 20, false);
    SendMouse(link, wxEVT_LEFT_DOWN, 20, 20, true);
    SendMouse(link, wxEVT_LEFT_UP, 20, 20, false);
    EXPECT_FALSE(part->Linked);
    EXPECT_EQ(link->GetIconResource(), 589);

    frame->Destroy();
    wxYield();
}

}  // namespace
}  // namespace lumora::test

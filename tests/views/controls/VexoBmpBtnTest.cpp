// The bitmap button: which of its four pictures a paint shows as the
// pointer passes, presses and leaves, how a white-transparent one differs,
// and its tooltip.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "GuiTestEnvironment.h"
#include "views/MouseEvents.h"
#include "views/controls/VexoBmpBtn.h"

namespace lumora::test {
namespace {

constexpr uint32_t kNormal = 0xFFFF0000u, kSelected = 0xFF00FF00u, kFocus = 0xFF0000FFu, kDisabled = 0xFFFFFF00u;

// A 10 x 10 picture of one colour with a white left half-column strip.
wxBitmap Solid(uint32_t argb) {
    wxImage image(10, 10);
    image.SetRGB(wxRect(0, 0, 10, 10), (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    image.SetRGB(wxRect(0, 0, 3, 10), 255, 255, 255);
    return wxBitmap(image);
}

struct BmpBtn : ::testing::Test {
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(200, 120));
        frame->Show();
        button = new CVexoBmpBtn(frame, 193, wxPoint(10, 10), wxSize(40, 20));
        button->LoadBitmaps(Solid(kNormal), Solid(kSelected), Solid(kFocus), Solid(kDisabled));
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    }
    void TearDown() override { frame->Destroy(); }
    // The button's paint with its present states, on a black ground.
    wxImage Painted() {
        wxBitmap bitmap(40, 20, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            button->DrawItem(dc, wxRect(0, 0, 40, 20), button->CurrentItemState());
        }
        return bitmap.ConvertToImage();
    }
    void Mouse(wxEventType type, int x, int y, bool held) { SendMouse(button, type, x, y, held); }
    wxFrame* frame = nullptr;
    CVexoBmpBtn* button = nullptr;
    std::vector<int> clicks;
};

TEST_F(BmpBtn, TheHoverStateRunsOverPressAndReleaseAndChoosesTheOpaquePicture) {
    // Each step: a mouse event, then the hover state and the colour painted
    // in the picture's right part (the bitmap is stretched over 40 x 20).
    struct Step {
        const char* what;
        wxEventType type;
        int x, y;
        bool held;
        int hover;
        uint32_t opaque, transparent;
    };
    const Step steps[] = {
        {"over an idle button: hot", wxEVT_MOTION, 20, 10, false, CVexoBmpBtn::Hot, kFocus, kNormal},
        {"pressed", wxEVT_LEFT_DOWN, 20, 10, true, CVexoBmpBtn::Pressed, kNormal, kSelected},
        {"held and moved off", wxEVT_MOTION, 60, 10, true, CVexoBmpBtn::Normal, kNormal, kNormal},
        {"held and back on: hot again", wxEVT_MOTION, 20, 10, true, CVexoBmpBtn::Hot, kFocus, kSelected},
        {"released on it: hot", wxEVT_LEFT_UP, 20, 10, false, CVexoBmpBtn::Hot, kFocus, kNormal},
        {"left", wxEVT_LEAVE_WINDOW, 60, 10, false, CVexoBmpBtn::Normal, kNormal, kNormal},
    };
    for (long transparency : {CVexoBmpBtn::kNoTransparency, CVexoBmpBtn::kWhite}) {
        button->TransparentColour = transparency;
        button->Hover = CVexoBmpBtn::Normal;
        button->Tracking = 0;
        clicks.clear();
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.what) + (transparency == CVexoBmpBtn::kWhite ? " (transparent)" : " (opaque)"));
            Mouse(s.type, s.x, s.y, s.held);
            EXPECT_EQ(button->Hover, s.hover);
            const wxImage image = Painted();
            EXPECT_TRUE(NearColour(image, 30, 10, transparency == CVexoBmpBtn::kWhite ? s.transparent : s.opaque));
        }
        EXPECT_EQ(clicks, std::vector<int>{193}) << "one click, with the button's id";
    }
}

TEST_F(BmpBtn, WhiteIsTransparentOnlyWhenTheColourIsSetAndAReleaseOffTheButtonClicksNothing) {
    // Stretched by 4: the white strip covers the left 12 columns.
    EXPECT_TRUE(NearColour(Painted(), 4, 10, 0xFFFFFFFFu)) << "opaque: white is drawn";
    button->TransparentColour = CVexoBmpBtn::kWhite;
    EXPECT_TRUE(NearColour(Painted(), 4, 10, 0xFF000000u)) << "transparent: the ground shows";
    EXPECT_TRUE(NearColour(Painted(), 30, 10, kNormal));
    // Disabled: the disabled picture, by the item state.
    button->Disable();
    EXPECT_TRUE(NearColour(Painted(), 30, 10, kDisabled));
    button->Enable();
    // Unstretched: drawn once at the corner, clipped to the rectangle.
    button->TransparentColour = CVexoBmpBtn::kNoTransparency;
    button->Stretch = false;
    const wxImage corner = Painted();
    EXPECT_TRUE(NearColour(corner, 8, 5, kNormal));
    EXPECT_TRUE(NearColour(corner, 30, 10, 0xFF000000u)) << "nothing right of the picture";

    Mouse(wxEVT_LEFT_DOWN, 20, 10, true);
    Mouse(wxEVT_MOTION, 90, 10, true);
    Mouse(wxEVT_LEFT_UP, 90, 10, false);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(button->Hover, CVexoBmpBtn::Normal) << "let go outside, the button is left";
}

TEST_F(BmpBtn, AButtonWithoutHelpAnswersForItsOwnWindowOnlyWithNoHelpDefined) {
    wxString text = "untouched";
    EXPECT_FALSE(button->GetToolTipText(frame, text));
    EXPECT_EQ(text, "untouched");
    ASSERT_TRUE(button->GetToolTipText(button, text));
    EXPECT_EQ(text, "No help defined!");
    EXPECT_EQ(button->GetHelpText(), "No help defined!") << "kept";
    EXPECT_EQ(button->wxWindow::GetToolTipText(), "No help defined!");
    button->SetHelpText("Table layout", 39);
    ASSERT_TRUE(button->GetToolTipText(button, text));
    EXPECT_EQ(text, "Table layout");
    EXPECT_EQ(button->GetHelpStringId(), 39);
    EXPECT_EQ(button->wxWindow::GetToolTipText(), "Table layout");
}

}  // namespace
}  // namespace lumora::test

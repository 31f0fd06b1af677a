// The picture button of the view part's strip: its fill ground, the
// picture at its offset, the hot, pressed and disabled looks, the icon size
// it asks for, and its tooltip.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "GuiTestEnvironment.h"
#include "views/MouseEvents.h"
#include "model/records/Styles.h"
#include "views/ViewGlobals.h"
#include "views/controls/VexoImageBtn.h"

namespace lumora::test {
namespace {

constexpr uint32_t kGround = 0xFFCC2020u, kPicture = 0xFF2040C0u, kHot = 0xFF3399FFu, kPressed = 0xFF404040u;

wxBitmap Square(int size, uint32_t argb) {
    wxImage image(size, size);
    image.SetRGB(wxRect(0, 0, size, size), (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return wxBitmap(image);
}

struct ImageBtn : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        fill.SetColor(kGround);
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(200, 120));
        frame->Show();
        button = new CVexoImageBtn(frame, 4001, wxPoint(10, 10), wxSize(40, 42));
        button->BackgroundFill = &fill;
        button->ImageOffsetX = 3;
        button->ImageOffsetY = 5;
        button->SetImage(Square(20, kPicture));
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    }
    void TearDown() override {
        // The fill goes with the test; the window may paint once more.
        button->BackgroundFill = nullptr;
        frame->Destroy();
        wxYield();
    }
    wxImage Painted() {
        wxBitmap bitmap(40, 42, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            button->DrawItem(dc, wxRect(0, 0, 40, 42), button->CurrentItemState());
        }
        return bitmap.ConvertToImage();
    }
    void Mouse(wxEventType type, int x, int y, bool held) { SendMouse(button, type, x, y, held); }
    CFill fill;
    wxFrame* frame = nullptr;
    CVexoImageBtn* button = nullptr;
    std::vector<int> clicks;
};

TEST_F(ImageBtn, TheGroundThePictureAndEachStatesLookFollowThePointer) {
    // Each step: a mouse event (or disabling), then what stands on the
    // button's left edge, at the picture's first pixel and one further in.
    struct Step {
        const char* what;
        wxEventType type;
        int x, y;
        bool held;
        bool enabled;
        uint32_t edge, corner, inside;
    };
    const Step steps[] = {
        {"idle: the fill all round", wxEVT_NULL, 0, 0, false, true, kGround, kPicture, kPicture},
        {"hot: a frame round the edge", wxEVT_MOTION, 20, 20, false, true, kHot, kPicture, kPicture},
        {"pressed: a dark frame, the picture a pixel lower", wxEVT_LEFT_DOWN, 20, 20, true, true, kPressed,
         kGround, kPicture},
        {"held off the button: idle", wxEVT_MOTION, 80, 20, true, true, kGround, kPicture, kPicture},
        {"back on and released: hot", wxEVT_LEFT_UP, 20, 20, false, true, kHot, kPicture, kPicture},
        {"left", wxEVT_LEAVE_WINDOW, 80, 20, false, true, kGround, kPicture, kPicture},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.type != wxEVT_NULL) Mouse(s.type, s.x, s.y, s.held);
        const wxImage image = Painted();
        EXPECT_TRUE(NearColour(image, 0, 20, s.edge));
        EXPECT_TRUE(NearColour(image, 3, 5, s.corner));
        EXPECT_TRUE(NearColour(image, 4, 6, s.inside));
        EXPECT_TRUE(NearColour(image, 2, 20, kGround)) << "left of the picture";
        EXPECT_TRUE(NearColour(image, 30, 30, kGround)) << "below and right of the picture";
    }
    EXPECT_EQ(clicks, std::vector<int>{4001}) << "one click, released back on the button";

    // Disabled, even hot: no frame, the picture in grey.
    button->Disable();
    const wxImage disabled = Painted();
    EXPECT_TRUE(NearColour(disabled, 0, 20, kGround));
    const int r = disabled.GetRed(10, 10), g = disabled.GetGreen(10, 10), b = disabled.GetBlue(10, 10);
    EXPECT_LE(std::abs(r - b), 3) << "grey, not blue";
    EXPECT_LE(std::abs(r - g), 3);
    EXPECT_FALSE(NearColour(disabled, 10, 10, kGround));
}

TEST_F(ImageBtn, WithoutAFillTheParentsColourIsTheGround) {
    frame->SetBackgroundColour(wxColour(0x10, 0x80, 0x10));
    button->BackgroundFill = nullptr;
    EXPECT_TRUE(NearColour(Painted(), 30, 30, 0xFF108010u));
}

TEST_F(ImageBtn, TheIconIsLoadedAtTheStandardSizeAt96DotsAndAtTheClientsSizeOtherwise) {
    struct Case {
        int dpi;
        wxSize client, icon;
    };
    const Case cases[] = {
        {96, {40, 42}, {32, 32}},  {96, {60, 62}, {32, 32}}, {120, {40, 42}, {32, 32}},
        {120, {50, 52}, {50, 52}}, {144, {60, 62}, {60, 62}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVexoImageBtn::IconSizeFor(c.dpi, c.client), c.icon) << c.dpi << " " << c.client.x;

    // The picture shown before comes back; the new one is the id's.
    const wxBitmap before = button->GetImage();
    const wxBitmap previous = button->SetIconResource(588);
    EXPECT_EQ(previous.GetSize(), before.GetSize());
    EXPECT_EQ(button->GetIconResource(), 588);
    EXPECT_EQ(button->GetImage().GetSize(), wxSize(32, 32));
    EXPECT_EQ(button->SetIconResource(589).GetSize(), wxSize(32, 32));
    EXPECT_EQ(button->GetIconResource(), 589);
}

TEST_F(ImageBtn, ATooltipNeverSetReadsNoHelpDefined) {
    wxString text;
    EXPECT_FALSE(button->GetToolTipText(frame, text));
    ASSERT_TRUE(button->GetToolTipText(button, text));
    EXPECT_EQ(text, "No help defined!");
    EXPECT_EQ(button->wxWindow::GetToolTipText(), "No help defined!");
    button->SetHelpText("Choose the data type", 32844);
    EXPECT_EQ(button->wxWindow::GetToolTipText(), "Choose the data type");
}

}  // namespace
}  // namespace lumora::test

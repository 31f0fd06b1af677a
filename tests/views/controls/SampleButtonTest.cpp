// A dialog's sample button paints the owner-drawn face: raised, sunk while
// held down, framed with the focus, and its sample inside the bevel.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "../../GuiTestEnvironment.h"
#include "../MouseEvents.h"
#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"
#include "views/controls/SampleButton.h"

namespace lumora::test {
namespace {

TEST(SampleButton, TheFaceIsTheButtonFrameAndTheSampleSitsInsideItsBevel) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "samples", wxDefaultPosition, wxSize(300, 120));
    CFill red;
    red.SetColor(0xFFFF0000u);
    red.Outline.Width = 0;
    auto* button = new CSampleButton(frame, 1003, wxSize(120, 26), [&red](BaseGraphics& g, const RectF& r) {
        red.FillRectF(g, r);
    });
    button->SetSize(120, 26);
    frame->Show();
    // The face covers the client area, whatever size the toolkit gave it.
    const int W = button->GetClientSize().x, H = button->GetClientSize().y, mid = H / 2;
    ASSERT_GT(W, 20);
    ASSERT_GT(H, 12);
    auto paint = [&](bool focused, bool pressed) {
        wxBitmap bitmap(W, H, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLUE_BRUSH);
            dc.Clear();
            button->PaintFace(dc, focused, pressed);
        }
        return bitmap.ConvertToImage();
    };
    struct Case {
        bool focused, pressed;
        uint32_t left, right;  // the bevel's first columns inside the edge
        uint32_t corner;       // the rectangle's own corner pixel
    };
    const Case cases[] = {
        {false, false, 0xFFFFFFFFu, 0xFF808080u, 0},
        {false, true, 0xFF808080u, 0xFFFFFFFFu, 0},
        {true, false, 0xFFFFFFFFu, 0xFF808080u, 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focused << c.pressed);
        const wxImage face = paint(c.focused, c.pressed);
        EXPECT_TRUE(NearColour(face, 1, mid, c.left));
        EXPECT_TRUE(NearColour(face, 2, mid, c.left));
        EXPECT_TRUE(NearColour(face, c.pressed ? W - 1 : W - 2, mid, c.right));
        if (c.corner) {
            EXPECT_TRUE(NearColour(face, 0, mid, c.corner)) << "the focus frame";
        }
        // The sample inside the bevel and two pixels off it.
        EXPECT_TRUE(NearColour(face, W / 2, mid, 0xFFFF0000u));
        EXPECT_TRUE(NearColour(face, 5, mid, 0xFFFF0000u));
        EXPECT_FALSE(NearColour(face, 3, mid, 0xFFFF0000u));
        EXPECT_FALSE(NearColour(face, W - 4, mid, 0xFFFF0000u));
    }
    // Held down by the mouse: the paint the window makes is the sunk one.
    EXPECT_FALSE(button->IsHeldDown());
    SendMouse(button, wxEVT_LEFT_DOWN, 10, 10, true);
    EXPECT_TRUE(button->IsHeldDown());
    SendMouse(button, wxEVT_LEAVE_WINDOW, 200, 10, true);
    EXPECT_FALSE(button->IsHeldDown());
    frame->Destroy();
}

// The desktop draws the button itself: the sample stands on it as its
// picture, and a refresh after the style changed draws the picture anew.
TEST(SampleButton, TheSampleIsTheButtonsPictureAndARefreshDrawsItAgain) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "samples", wxDefaultPosition, wxSize(300, 120));
    CFill fill;
    fill.SetColor(0xFFFF0000u);
    fill.Outline.Width = 0;
    auto* button = new CSampleButton(frame, 1003, wxSize(120, 26), [&fill](BaseGraphics& g, const RectF& r) {
        fill.DeleteBrush();
        fill.FillRectF(g, r);
    });
    frame->Show();
    auto centre = [&] {
        const wxBitmap picture = button->GetBitmap();
        EXPECT_TRUE(picture.IsOk());
        if (!picture.IsOk()) return wxImage();
        return picture.ConvertToImage();
    };
    wxImage shown = centre();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(NearColour(shown, shown.GetWidth() / 2, shown.GetHeight() / 2, 0xFFFF0000u));
    fill.SetColor(0xFF0000FFu);
    button->Refresh();
    shown = centre();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(NearColour(shown, shown.GetWidth() / 2, shown.GetHeight() / 2, 0xFF0000FFu)) << "drawn again";
    frame->Destroy();
}

}  // namespace
}  // namespace lumora::test

// The owner-drawn button frame's bevel pixels, and the table's tool
// controls along its bottom edge.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "GuiTestEnvironment.h"
#include "views/grid/GridTable.h"
#include "views/paint/ButtonFrame.h"

namespace lumora::test {
namespace {

struct Pixel {
    int x, y;
    unsigned char grey;  // 0x80 gray, 0xFF white
};

wxImage Paint(bool focused, bool pressed, wxRect& rect) {
    wxBitmap bitmap(40, 30, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0, 0, 255)));
        dc.Clear();
        DrawButtonFrame(dc, rect, focused, pressed);
    }
    return bitmap.ConvertToImage();
}

TEST(ButtonFrame, BevelPixelsAndTheShrunkRectangle) {
    // L, T = 5, 4; R, B (outside) = 35, 24.
    struct Case {
        bool focused, pressed;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        // Raised: white left and top, gray right and bottom.
        {false, false, {{6, 14, 0xFF}, {7, 14, 0xFF}, {20, 5, 0xFF}, {20, 6, 0xFF}, {33, 14, 0x80}, {32, 14, 0x80},
                        {20, 22, 0x80}, {20, 21, 0x80}}},
        // Pressed without focus: gray left and top, white right, no bottom.
        {false, true, {{6, 14, 0x80}, {7, 14, 0x80}, {20, 5, 0x80}, {20, 6, 0x80}, {34, 14, 0xFF}, {33, 14, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        wxRect rect(5, 4, 30, 20);
        const wxImage image = Paint(c.focused, c.pressed, rect);
        for (const Pixel& p : c.pixels) {
            EXPECT_EQ(image.GetRed(p.x, p.y), p.grey) << p.x << "," << p.y;
            EXPECT_EQ(image.GetBlue(p.x, p.y), p.grey) << p.x << "," << p.y;
        }
        EXPECT_EQ(rect, wxRect(7, 6, 26, 16)) << "4 narrower and 4 lower";
        if (c.pressed) {
            EXPECT_EQ(image.GetRed(20, 22), image.GetRed(20, 12)) << "no bottom edge: the face";
        }
    }
    // With the focus a black frame stands on the rectangle's edge.
    wxRect focused(5, 4, 30, 20);
    const wxImage withFocus = Paint(true, false, focused);
    EXPECT_EQ(withFocus.GetRed(5, 14), 0);
    EXPECT_EQ(withFocus.GetBlue(5, 14), 0);
    EXPECT_EQ(withFocus.GetBlue(4, 14), 255) << "nothing outside it";
}

TEST(GridToolControls, ButtonsAlongTheBottomShownByTheBandAndTheUserLevel) {
    const bool all[3] = {true, true, true}, noFilter[3] = {true, false, true};
    GridToolLayout l = LayoutToolControls(400, 300, 1.0f, true, false, true, all);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(l.buttons[k].shown) << k;
        EXPECT_EQ(l.buttons[k].y, 282);
        EXPECT_EQ(l.buttons[k].w, 21);
        EXPECT_EQ(l.buttons[k].h, 20);
    }
    EXPECT_EQ(l.buttons[1].x, 22);
    EXPECT_EQ(l.buttons[2].x, 43);
    EXPECT_EQ(l.zoomLabel.x, 62);
    EXPECT_EQ(l.zoomSlider.x, 100);
    EXPECT_EQ(l.zoomSlider.w, 300);
    EXPECT_FALSE(l.resetZoom);
    // "ElementInfo" off hides all three, whatever the user level shows.
    l = LayoutToolControls(400, 300, 1.0f, false, false, true, all);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(l.buttons[k].shown) << k;
    EXPECT_FALSE(l.zoomSlider.shown);
    // The layout's own switch, and a key the user level hides.
    l = LayoutToolControls(400, 300, 1.0f, true, true, true, all);
    EXPECT_FALSE(l.buttons[0].shown);
    l = LayoutToolControls(400, 300, 1.0f, true, false, true, noFilter);
    EXPECT_TRUE(l.buttons[0].shown);
    EXPECT_FALSE(l.buttons[1].shown);
    // Scaled by 1.5 and truncated; "GridZoom" off: the zoom goes back.
    l = LayoutToolControls(400, 300, 1.5f, true, false, false, all);
    EXPECT_EQ(l.buttons[1].x, 33);
    EXPECT_EQ(l.buttons[2].x, 64);
    EXPECT_EQ(l.buttons[0].w, 31);
    EXPECT_EQ(l.buttons[0].y, 272);
    EXPECT_TRUE(l.resetZoom);
    EXPECT_FALSE(l.placeZoom);
}

}  // namespace
}  // namespace lumora::test

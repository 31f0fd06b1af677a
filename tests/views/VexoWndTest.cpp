#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "GuiTestEnvironment.h"
#include "views/ViewStandIns.h"
#include "views/ViewGlobals.h"
#include "views/VexoWnd.h"
#include "views/paint/StylePaint.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A view that paints a vertical red line at x 0 and counts its paints.
class LineWindow : public CVexoWnd {
public:
    int Draws = 0;
    int Overlays = 0;
    void Draw(BaseGraphics& g) override {
        CVexoWnd::Draw(g);
        ++Draws;
        CLine line;
        line.Color = 0xFFFF0000u;
        line.Width = 1;
        line.DrawLine(g, 0, 0, 0, 100);
    }
    void DrawOverlay(BaseGraphics& g) override {
        ++Overlays;
        CLine mark;
        mark.Color = 0xFF0000FFu;
        mark.DrawLine(g, 10, 50, 30, 50);
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(400, 300));
        wnd = new LineWindow;
        // A panel between, so that the frame does not stretch the window.
        auto* panel = new wxPanel(frame);
        ASSERT_TRUE(wnd->Create(panel, wxID_ANY, wxPoint(0, 0), wxSize(200, 100)));
        wnd->SetSize(200, 100);
    }
    void TearDown() override {
        SetRightToLeft(false);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxImage Paint(const wxRect& invalid) {
        wxBitmap target(200, 100, 24);
        {
            wxMemoryDC dc(target);
            wnd->PaintView(dc, invalid);
        }
        return target.ConvertToImage();
    }
    wxFrame* frame = nullptr;
    LineWindow* wnd = nullptr;
};

TEST_F(WindowTest, PartialPaintsOnlyForStripsNarrowerThanTheWindow) {
    wnd->PaintMode = 2;
    Paint(wxRect(0, 0, 200, 100));
    EXPECT_EQ(wnd->GetLastPaintPath(), CVexoWnd::PaintPath::Buffered);
    EXPECT_FALSE(wnd->PartialPaint);
    wnd->Refresh();
    wxImage strip = Paint(wxRect(0, 0, 50, 100));
    EXPECT_EQ(wnd->GetLastPaintPath(), CVexoWnd::PaintPath::Partial);
    EXPECT_TRUE(wnd->PartialPaint);
    // The kept picture fills what the strip did not repaint.
    EXPECT_TRUE(NearColour(strip, 0, 20, 0xFFFF0000u, 2));
    EXPECT_TRUE(NearColour(strip, 20, 50, 0xFF0000FFu, 2));
    wnd->PaintMode = 1;
    Paint(wxRect(0, 0, 50, 100));
    EXPECT_EQ(wnd->GetLastPaintPath(), CVexoWnd::PaintPath::Direct);
}

TEST_F(WindowTest, OverlayMarksRepaintWithoutDrawingTheContent) {
    Paint(wxRect(0, 0, 200, 100));
    int draws = wnd->Draws;
    wnd->RefreshOverlay();
    wxImage img = Paint(wxRect(0, 0, 200, 100));
    EXPECT_EQ(wnd->GetLastPaintPath(), CVexoWnd::PaintPath::OverlayOnly);
    EXPECT_EQ(wnd->Draws, draws);
    EXPECT_TRUE(NearColour(img, 20, 50, 0xFF0000FFu, 2));
    EXPECT_TRUE(NearColour(img, 0, 20, 0xFFFF0000u, 2));
    // A content refresh after the overlay request draws the content again.
    wnd->RefreshOverlay();
    wnd->Refresh();
    Paint(wxRect(0, 0, 200, 100));
    EXPECT_EQ(wnd->Draws, draws + 1);
}

TEST_F(WindowTest, RightToLeftShowsALineAtXZeroAtTheRightEdge) {
    SetRightToLeft(true);
    frame->Show();
    wxImage img = wnd->Snapshot().ConvertToImage();
    KeepScreenshot(img, "window-right-to-left");
    EXPECT_TRUE(NearColour(img, 199, 20, 0xFFFF0000u, 2));
    EXPECT_TRUE(NearColour(img, 0, 20, 0xFFFFFFFFu, 0));
    // The overlay mirrors with the content.
    EXPECT_TRUE(NearColour(img, 180, 50, 0xFF0000FFu, 2));
    SetRightToLeft(false);
    img = wnd->Snapshot().ConvertToImage();
    EXPECT_TRUE(NearColour(img, 0, 20, 0xFFFF0000u, 2));
}

TEST_F(WindowTest, OwnersAndCursors) {
    EXPECT_EQ(wnd->GetView(), nullptr);
    EXPECT_EQ(wnd->GetDocument(), nullptr);
    FakeView view;
    FakeViewPart part;
    part.View = &view;
    part.DataType = 7;
    wnd->ViewPart = &part;
    EXPECT_EQ(wnd->GetView(), &view);
    EXPECT_EQ(wnd->GetDataType(), 7);
    FakeView own;
    wnd->View = &own;
    EXPECT_EQ(wnd->GetView(), &own);

    EXPECT_EQ(wnd->GetViewCursorId(), wxCURSOR_ARROW);
    wnd->SetViewCursor(wxCURSOR_SIZEWE);
    EXPECT_EQ(wnd->GetViewCursorId(), wxCURSOR_SIZEWE);
    wnd->CreateViewFont();
    EXPECT_TRUE(wnd->ViewFont.IsOk());
    EXPECT_EQ(wnd->BackgroundFill.Kind, 3);
    EXPECT_EQ(wnd->BackgroundFill.Color2, 0xFFADD8E6u);
}

}  // namespace

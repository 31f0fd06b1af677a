// A dialog's sample button shows its style's sample as the button's picture.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "GuiTestEnvironment.h"
#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"
#include "views/controls/SampleButton.h"

namespace lumora::test {
namespace {

// The desktop draws the button itself: the sample stands on it as its
// picture, the whole picture given to the sample and the picture inside the
// button's face, and a refresh after the style or the size changed draws
// the picture anew.
TEST(SampleButton, TheSampleIsTheButtonsPictureAndARefreshDrawsItAgain) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "samples", wxDefaultPosition, wxSize(300, 120));
    CFill fill;
    fill.SetColor(0xFFFF0000u);
    fill.Outline.Width = 0;
    RectF given{};
    auto* button = new CSampleButton(frame, 1003, wxSize(120, 26), [&](BaseGraphics& g, const RectF& r) {
        given = r;
        fill.DeleteBrush();
        fill.FillRectF(g, r);
    });
    frame->Show();
    EXPECT_EQ(button->GetName(), "1003");
    auto picture = [&] {
        const wxBitmap bitmap = button->GetBitmap();
        EXPECT_TRUE(bitmap.IsOk());
        if (!bitmap.IsOk()) return wxImage();
        return bitmap.ConvertToImage();
    };
    wxImage shown = picture();
    ASSERT_TRUE(shown.IsOk());
    const int W = shown.GetWidth(), H = shown.GetHeight(), mid = H / 2;
    // Inside the face, whatever size the toolkit gave the button.
    EXPECT_LT(W, button->GetSize().x);
    EXPECT_LT(H, button->GetSize().y);
    EXPECT_FLOAT_EQ(given.X, 0);
    EXPECT_FLOAT_EQ(given.Width, static_cast<float>(W));
    EXPECT_FLOAT_EQ(given.Height, static_cast<float>(H));
    // The sample covers the picture from edge to edge; no text stands
    // beside it.
    for (int x : {1, W / 2, W - 2}) EXPECT_TRUE(NearColour(shown, x, mid, 0xFFFF0000u)) << x;
    EXPECT_TRUE(button->GetLabel().Trim().IsEmpty());
    fill.SetColor(0xFF0000FFu);
    button->Refresh();
    shown = picture();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(NearColour(shown, W / 2, mid, 0xFF0000FFu)) << "drawn again";
    button->SetSize(180, 30);
    button->Refresh();
    shown = picture();
    ASSERT_TRUE(shown.IsOk());
    EXPECT_GT(shown.GetWidth(), W) << "the picture follows the button's size";
    EXPECT_TRUE(NearColour(shown, shown.GetWidth() - 2, shown.GetHeight() / 2, 0xFF0000FFu));
    frame->Destroy();
}

}  // namespace
}  // namespace lumora::test

// The style combo's entries by sample kind, painted into a bitmap, and its
// text list.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "GuiTestEnvironment.h"
#include "views/MouseEvents.h"
#include "model/records/Styles.h"
#include "views/ViewGlobals.h"
#include "views/controls/VexoCombo.h"

namespace lumora::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kGround = 0xFF000000u;

struct Combo : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        frame = new wxFrame(nullptr, wxID_ANY, "combo", wxDefaultPosition, wxSize(300, 120));
        combo = new CVexoCombo(frame, wxID_ANY, 0);
        red.Color = 0xFFFF0000u;
        red.Width = 1.0f;
        blue.Kind = 3;
        blue.Color1 = blue.Color2 = 0xFF0000FFu;
        blue.Outline.Width = 0;
    }
    void TearDown() override {
        SetScreenScaleFactor(1.0f);
        frame->Destroy();
    }
    // Entry `item` in a 100 x 24 item on a black ground.
    wxImage Entry(int item) {
        wxBitmap bitmap(100, 24, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            combo->DrawEntry(dc, wxRect(0, 0, 100, 24), item, false, false);
        }
        return bitmap.ConvertToImage();
    }
    static int Count(const wxImage& image, uint32_t argb, int tolerance = 40) {
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (NearColour(image, x, y, argb, tolerance)) ++n;
        return n;
    }
    wxFrame* frame = nullptr;
    CVexoCombo* combo = nullptr;
    CLine red;
    CFill blue;
};

TEST_F(Combo, ALineSampleCrossesTheWholeItemAtItsMiddle) {
    combo->SetStyles(CVexoCombo::Line, {&red});
    const wxImage image = Entry(0);
    for (int x : {1, 50, 98}) EXPECT_TRUE(NearColour(image, x, 12, 0xFFFF0000u, 40)) << x;
    for (int y : {2, 9, 15, 21}) EXPECT_TRUE(NearColour(image, 50, y, kWhite)) << y;
}

TEST_F(Combo, FillAndBarKindsDrawTheSameSampleAndAnEntryWithoutAStyleIsEmptyWhite) {
    combo->SetStyles(CVexoCombo::Fill, {&blue, nullptr});
    const wxImage fill = Entry(0);
    EXPECT_TRUE(NearColour(fill, 50, 12, 0xFF0000FFu));
    EXPECT_TRUE(NearColour(fill, 1, 1, 0xFF0000FFu)) << "the whole item";
    combo->SetStyles(CVexoCombo::Bar, {&blue, nullptr});
    const wxImage bar = Entry(0);
    EXPECT_EQ(Count(bar, 0xFF0000FFu, 3), Count(fill, 0xFF0000FFu, 3));
    EXPECT_TRUE(NearColour(bar, 1, 1, 0xFF0000FFu));
    CText style;
    CDrawingSymbol marker;
    for (int kind : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        combo->SetStyles(kind, {nullptr});
        EXPECT_EQ(Count(Entry(0), kWhite, 3), 100 * 24);
    }
    // Past the entries nothing is drawn, not even the white item.
    EXPECT_EQ(Count(Entry(5), kGround, 3), 100 * 24);
    // A marker and a text style do draw something of their own.
    marker.Color = 0xFF00A000u;
    combo->SetStyles(CVexoCombo::Marker, {&marker});
    EXPECT_GT(Count(Entry(0), 0xFF00A000u), 0);
    style.Color = 0xFF000000u;
    combo->SetStyles(CVexoCombo::TextStyle, {&style});
    EXPECT_GT(Count(Entry(0), 0xFF000000u, 90), 0);
}

TEST_F(Combo, ATextEntryIsWrittenFromTheLeftCentredAndEveryItemIs24TimesTheScaleHigh) {
    combo->SampleKind = CVexoCombo::Text;
    combo->Append("Abc");
    const wxImage image = Entry(0);
    int left = 100, top = 24, bottom = -1;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 100; ++x)
            if (!NearColour(image, x, y, kWhite, 60)) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "the text is drawn";
    EXPECT_LT(left, 10) << "near alignment";
    EXPECT_LE(std::abs((top + bottom) - 23), 6) << "centred vertically: " << top << ".." << bottom;
    EXPECT_EQ(CVexoCombo::ItemHeight(), 24);
    SetScreenScaleFactor(1.5f);
    EXPECT_EQ(CVexoCombo::ItemHeight(), 36);
}

TEST_F(Combo, TheCurrentTextIsTheSelectedEntrysUntilTypingChangesTheField) {
    combo->Append("Floor");
    combo->Append("Roof");
    wxString text;
    combo->SetSelection(wxNOT_FOUND);
    combo->SetValue("typed");
    ASSERT_TRUE(combo->GetCurrentText(text));
    EXPECT_EQ(text, "typed");
    combo->SetSelection(1);
    ASSERT_TRUE(combo->GetCurrentText(text));
    EXPECT_EQ(text, "Roof");
    // Typing after the selected entry's text: the field's text.
    ASSERT_NE(combo->GetTextCtrl(), nullptr);
    combo->GetTextCtrl()->SetInsertionPointEnd();
    combo->GetTextCtrl()->WriteText("top");
    ASSERT_TRUE(combo->GetCurrentText(text));
    EXPECT_EQ(text, "Rooftop");
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    auto* readOnly = new CVexoCombo(frame, wxID_ANY);
    text = "kept";
    EXPECT_FALSE(readOnly->GetCurrentText(text)) << "no edit field, nothing selected";
    EXPECT_EQ(text, "kept");
}

// The toolkit turns a quick second click into a double click alone: it
// opens the list as the click would.
TEST_F(Combo, ADoubleClickOpensTheListAsAClickDoes) {
    auto* list = new CVexoCombo(frame, wxID_ANY, wxCB_READONLY, wxSize(200, -1));
    list->Append("Floor");
    list->Append("Roof");
    frame->Show();
    wxYield();
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}) {
        SCOPED_TRACE(type == wxEVT_LEFT_DOWN ? "click" : "double click");
        ASSERT_FALSE(list->IsPopupShown());
        SendMouse(list, type, 20, 10, true);
        SendMouse(list, wxEVT_LEFT_UP, 20, 10, false);
        wxYield();
        EXPECT_TRUE(list->IsPopupShown());
        list->Dismiss();
        wxYield();
    }
}

}  // namespace
}  // namespace lumora::test

// Pictures of the view's windows: the windows painted in their places of
// an area, the clipboard's bitmap, and a picture saved by the chosen
// filter's encoder, with no file left when the save fails.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GuiTestEnvironment.h"
#include "platform/Text.h"
#include "views/VexoWnd.h"
#include "views/WindowPicture.h"
#include "views/paint/StylePaint.h"

using namespace lumora;
using namespace lumora::test;
namespace fs = std::filesystem;

namespace {

// A window that fills itself with one colour.
class FillWindow : public CVexoWnd {
public:
    explicit FillWindow(uint32_t colour) : m_colour(colour) {}
    void Draw(BaseGraphics& g) override {
        CFill fill;
        fill.SetColor(m_colour);
        fill.FillRectF(g, RectF{0, 0, 400, 400});
    }

private:
    uint32_t m_colour;
};

class WindowPicture : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "pictures", wxDefaultPosition, wxSize(400, 300));
        // A panel between, so that the frame does not stretch the area.
        auto* outer = new wxPanel(frame);
        area = new wxPanel(outer, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        area->SetBackgroundColour(*wxWHITE);
        red = new FillWindow(0xFFFF0000u);
        blue = new FillWindow(0xFF0000FFu);
        ASSERT_TRUE(red->Create(area, wxID_ANY, wxPoint(10, 20), wxSize(100, 50)));
        ASSERT_TRUE(blue->Create(area, wxID_ANY, wxPoint(150, 100), wxSize(60, 40)));
        frame->Show();
        wxYield();
        dir = fs::temp_directory_path() / ("lumora-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        fs::remove_all(dir);
    }
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    wxFrame* frame = nullptr;
    wxPanel* area = nullptr;
    FillWindow* red = nullptr;
    FillWindow* blue = nullptr;
    fs::path dir;
};

TEST_F(WindowPicture, TheWindowsStandInTheirPlacesOfTheArea) {
    const wxImage image = AreaPicture(area, {red, blue, nullptr}).ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 300);
    ASSERT_EQ(image.GetHeight(), 200);
    KeepScreenshot(image, "window-picture-area");
    struct Probe {
        int x, y;
        unsigned char r, g, b;
    } probes[] = {{15, 25, 255, 0, 0}, {105, 65, 255, 0, 0}, {155, 105, 0, 0, 255}, {205, 135, 0, 0, 255},
                  {5, 5, 255, 255, 255}, {130, 90, 255, 255, 255}, {250, 180, 255, 255, 255}};
    for (const Probe& p : probes) {
        EXPECT_EQ(image.GetRed(p.x, p.y), p.r) << p.x << "," << p.y;
        EXPECT_EQ(image.GetGreen(p.x, p.y), p.g) << p.x << "," << p.y;
        EXPECT_EQ(image.GetBlue(p.x, p.y), p.b) << p.x << "," << p.y;
    }
    // A window hidden is not in the picture; the screen's scale enlarges it.
    blue->Hide();
    const wxImage scaled = AreaPicture(area, {red, blue}, 1.5).ConvertToImage();
    EXPECT_EQ(scaled.GetWidth(), 450);
    EXPECT_EQ(scaled.GetHeight(), 300);
    EXPECT_EQ(scaled.GetBlue(270, 180), 255);
    EXPECT_EQ(scaled.GetRed(270, 180), 255) << "white where the hidden window was";

    ASSERT_TRUE(PutPictureOnClipboard(AreaPicture(area, {red})));
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject data;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(data.GetBitmap().GetWidth(), 300);
    EXPECT_FALSE(PutPictureOnClipboard(wxBitmap()));
}

TEST_F(WindowPicture, TheFiltersIndexChoosesTheEncoderAndAFailedSaveLeavesNoFile) {
    const wxBitmap picture = AreaPicture(area, {red, blue});
    struct Case {
        int filter;
        const char* name;
        std::string magic;
    } cases[] = {{0, "a.jpg", "\xFF\xD8\xFF"}, {1, "b.jpg", "\x89PNG"}, {2, "c.bmp", "BM"}, {3, "d.gif", "GIF8"}};
    for (const Case& c : cases) {
        std::wstring error;
        ASSERT_TRUE(SavePictureAs(picture, FromUtf8((dir / c.name).string()), c.filter, error)) << ToUtf8(error);
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(Bytes(dir / c.name).substr(0, c.magic.size()), c.magic) << c.name;
        EXPECT_FALSE(fs::exists(dir / (std::string(c.name) + ".part")));
    }
    // Into a "folder" that is a file: told, nothing written.
    std::ofstream(dir / "plain") << "x";
    std::wstring error;
    EXPECT_FALSE(SavePictureAs(picture, FromUtf8((dir / "plain" / "e.png").string()), 1, error));
    EXPECT_NE(error.find(L"cannot be written"), std::wstring::npos) << ToUtf8(error);
    EXPECT_EQ(Bytes(dir / "plain"), "x");
    // A filter outside the list saves nothing.
    EXPECT_FALSE(SavePictureAs(picture, FromUtf8((dir / "f.png").string()), 4, error));
    EXPECT_FALSE(fs::exists(dir / "f.png"));
}

}  // namespace

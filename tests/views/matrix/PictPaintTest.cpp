// The picture view's painting: the picture at its place, faded by its
// gamma, and the sprites of shown elements over it, filtered by the state
// switches and the table's selection, each drawn sprite recorded in order.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "SpriteSamples.h"
#include "views/ViewStandIns.h"
#include "views/matrix/Pict.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

struct PictPaint : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "picture", wxDefaultPosition, wxSize(700, 500));
        pict = new CPICT;
        ASSERT_TRUE(pict->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 400)));
        pict->SetSize(600, 400);
        pict->Sprites.Document = &doc;
        a = doc.GetProject(0)->Tasks.GetTask(0);
        b = doc.GetProject(0)->Tasks.GetTask(1);
        a->EditAct().Start = a->EditAct().Finish = 0;
        b->EditAct().Start = b->Plan.Start;
        b->EditAct().Finish = 0;
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    void GivePicture(int width, int height) {
        pict->Picture.Present = true;
        pict->Picture.Bytes = Jpeg(width, height);
        pict->Picture.Width = width;
        pict->Picture.Height = height;
        pict->PictureRect = {0, 0, width, height};
    }
    static void Solid(CSprite* s, Argb color) {
        s->ShapeFill.SetColor(color);
        s->ShapeFill.Outline.Width = 0;
    }
    wxImage Paint(const char* shot = nullptr) {
        wxImage img = pict->Snapshot().ConvertToImage();
        if (shot) KeepScreenshot(img, shot);
        return img;
    }
    static bool Near(const wxImage& img, int x, int y, Argb c) {
        auto close = [](int p, int q) { return std::abs(p - q) < 40; };
        return close(img.GetRed(x, y), (c >> 16) & 0xFF) && close(img.GetGreen(x, y), (c >> 8) & 0xFF) &&
               close(img.GetBlue(x, y), c & 0xFF);
    }
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CPICT* pict = nullptr;
    CTask* a = nullptr;
    CTask* b = nullptr;
};

constexpr Argb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// A rectangle on the unstarted task and a polygon on the started one show
// over the picture; with only "show finished" and "show started" on, the
// unstarted task's sprite hides and leaves the drawn list.
TEST_F(PictPaint, SpritesOfShownElementsDrawOverThePictureAtItsScale) {
    GivePicture(400, 200);
    CSprite* rect = AddSprite(*pict, CSprite::Rectangle, a, {{0.1f, 0.1f}, {0.3f, 0.5f}});
    CSprite* poly = AddSprite(*pict, CSprite::Polygon, b, {{0.5f, 0.2f}, {0.9f, 0.2f}, {0.7f, 0.8f}});
    CSprite* unbound = AddSprite(*pict, CSprite::Rectangle, nullptr, {{0.0f, 0.8f}, {0.1f, 0.9f}});
    Solid(rect, kRed);
    Solid(poly, kBlue);
    Solid(unbound, kRed);
    wxImage img = Paint("picture-sprites");
    // Fractions of the picture's 400 x 200 pixels.
    EXPECT_TRUE(Near(img, 80, 60, kRed)) << "the rectangle of A";
    EXPECT_TRUE(Near(img, 280, 80, kBlue)) << "the polygon of B";
    EXPECT_FALSE(Near(img, 20, 170, kRed)) << "a sprite bound to nothing";
    EXPECT_EQ(pict->DrawnSprites, (std::vector<CSprite*>{rect, poly}));

    pict->Data.NotStarted = 0;
    img = Paint("picture-sprites-started");
    EXPECT_FALSE(Near(img, 80, 60, kRed)) << "unstarted A hides";
    EXPECT_TRUE(Near(img, 280, 80, kBlue));
    EXPECT_EQ(pict->DrawnSprites, (std::vector<CSprite*>{poly}));
    pict->Data.Started = 0;
    Paint();
    EXPECT_TRUE(pict->DrawnSprites.empty()) << "B has started, not finished";
    b->EditAct().Finish = b->Plan.Finish;
    Paint();
    EXPECT_EQ(pict->DrawnSprites, (std::vector<CSprite*>{poly})) << "finished B shows again";

    // A label draws inside its sprite's box; an empty one draws nothing.
    pict->Zoom = 1.0f;
    auto darkIn = [&](const wxImage& im) {
        int dark = 0;
        for (int x = 40; x < 120; ++x)
            for (int y = 20; y < 100; ++y)
                if (im.GetRed(x, y) < 80 && im.GetGreen(x, y) < 80 && im.GetBlue(x, y) < 80) ++dark;
        return dark;
    };
    pict->Data.NotStarted = pict->Data.Started = 1;
    EXPECT_EQ(darkIn(Paint()), 0);
    rect->Name = L"WWWW";
    rect->TextStyle.Color = 0xFF000000u;
    EXPECT_GT(darkIn(Paint("picture-label")), 10) << "the label in the rectangle";
    rect->Name.clear();

    // Zoom and scroll move the sprites with the picture.
    pict->Data.NotStarted = pict->Data.Started = 1;
    pict->Zoom = 2.0f;
    pict->ScrollX = -100;
    img = Paint();
    EXPECT_TRUE(Near(img, 2 * 80 - 100, 2 * 60, kRed));
}

// Without a picture the points are fractions of the window; a rectangle
// of one point draws no shape but is still recorded, and the fade brightens
// the picture by its gamma.
TEST_F(PictPaint, WithoutPictureTheWindowScalesAndTheFadeIsTheGamma) {
    CSprite* rect = AddSprite(*pict, CSprite::Rectangle, a, {{0.5f, 0.5f}, {0.75f, 0.75f}});
    CSprite* lone = AddSprite(*pict, CSprite::Rectangle, a, {{0.1f, 0.1f}});
    Solid(rect, kRed);
    Solid(lone, kBlue);
    const wxSize client = pict->GetClientSize();
    wxImage img = Paint("picture-no-picture");
    EXPECT_TRUE(Near(img, client.x * 5 / 8, client.y * 5 / 8, kRed));
    EXPECT_EQ(pict->DrawnSprites, (std::vector<CSprite*>{rect, lone}));

    pict->Sprites.RemoveAll();
    GivePicture(200, 100);
    const wxImage plain = Paint();
    pict->PictureFade = 50;
    const wxImage faded = Paint("picture-faded");
    int brighter = 0, compared = 0;
    for (int x = 10; x < 190; x += 20)
        for (int y = 10; y < 90; y += 20, ++compared)
            if (faded.GetRed(x, y) + faded.GetGreen(x, y) + faded.GetBlue(x, y) >
                plain.GetRed(x, y) + plain.GetGreen(x, y) + plain.GetBlue(x, y) + 20)
                ++brighter;
    EXPECT_GT(brighter, compared / 2) << "gamma 0.5 lifts the darker pixels";
    // Bytes that are no picture draw nothing, without a message.
    pict->Picture.Bytes.assign(64, 0x41);
    const wxImage broken = Paint();
    EXPECT_TRUE(Near(broken, 100, 50, 0xFFFFFFFFu));
}

// Following the selection, only the sprites of the table's selected rows
// draw; none with nothing selected.
TEST_F(PictPaint, FollowingTheSelectionDrawsTheSelectedRowsSpritesOnly) {
    FakeTable table;
    table.Objects = {a, b};
    table.Selected = {false, true};
    pict->Table = &table;
    CSprite* first = AddSprite(*pict, CSprite::Ellipse, a, {{0.1f, 0.1f}, {0.3f, 0.3f}});
    CSprite* second = AddSprite(*pict, CSprite::Polyline, b, {{0.5f, 0.5f}, {0.9f, 0.9f}});
    pict->SetFollowSelection(1);
    Paint();
    EXPECT_EQ(pict->DrawnSprites, (std::vector<CSprite*>{second}));
    table.Selected = {false, false};
    Paint();
    EXPECT_TRUE(pict->DrawnSprites.empty());
    pict->SetFollowSelection(0);
    Paint();
    EXPECT_EQ(pict->DrawnSprites, (std::vector<CSprite*>{first, second}));
    pict->Table = nullptr;
}

}  // namespace
}  // namespace lumora::test

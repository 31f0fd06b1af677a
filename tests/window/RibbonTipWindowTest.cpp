// The ribbon's tip under the real pointer: resting on the application button
// shows, after the delay, a tip whose picture is the frame's picture of the
// button's command, pixel for pixel on the screen; resting on a ribbon
// button shows its label without a picture. Moving away, a click and a key
// each take the tip away.
#include <gtest/gtest.h>

#include <sstream>

#include "AppMenuFiles.h"
#include "WindowHarness.h"

namespace lumora::test::window {
namespace {

struct TipSeen {
    bool shown = false;
    int id = 0;
    Rect rect, picture;
    // The frame's picture: width, height and RRGGBBAA per pixel.
    int width = 0, height = 0;
    std::string pixels;
};

TipSeen AskTip(Program& lumora) {
    TipSeen t;
    for (const std::string& line : lumora.Ask("ribbontip")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "tip") {
            t.shown = true;
            in >> t.id >> t.rect.x >> t.rect.y >> t.rect.w >> t.rect.h >> t.picture.x >> t.picture.y >> t.picture.w >>
                t.picture.h;
        } else if (word == "pixels") {
            in >> t.width >> t.height >> t.pixels;
        }
    }
    return t;
}

// How many of the picture's opaque pixels the screen shows at the tip's
// picture rectangle, and how many opaque ones it has.
std::pair<int, int> PictureOnScreen(const Image& screen, const TipSeen& tip) {
    int same = 0, opaque = 0;
    for (int y = 0; y < tip.height; ++y)
        for (int x = 0; x < tip.width; ++x) {
            const size_t at = static_cast<size_t>(y * tip.width + x) * 8;
            if (at + 8 > tip.pixels.size() || tip.pixels.compare(at + 6, 2, "ff") != 0) continue;
            ++opaque;
            const Rgb want{static_cast<uint8_t>(std::stoi(tip.pixels.substr(at, 2), nullptr, 16)),
                           static_cast<uint8_t>(std::stoi(tip.pixels.substr(at + 2, 2), nullptr, 16)),
                           static_cast<uint8_t>(std::stoi(tip.pixels.substr(at + 4, 2), nullptr, 16))};
            if (screen.At(tip.picture.x + x, tip.picture.y + y).DistanceTo(want) <= 30) ++same;
        }
    return {same, opaque};
}

bool ShownOnScreen(Screen& screen, const Rect& r) {
    for (const Rect& p : screen.Popups())
        if (p.Overlaps(r)) return true;
    return false;
}

TEST(RibbonTipWindow, TheTipShowsTheCommandsPictureAfterTheDelayAndGoesOnLeaveClickAndKey) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-tip");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    auto app = WaitForButton(lumora, L"ApplicationButton");
    ASSERT_TRUE(app);
    // A button of the Home category beside the application button's.
    RibbonElement button;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "button" && e.id > 0 && e.rect.w > 0) {
            button = e;
            break;
        }
    ASSERT_GT(button.id, 0) << "a ribbon button";
    const Point away{lumora.MainWindow().x + 300, lumora.MainWindow().Bottom() - 200};

    struct Case {
        const char* what;
        Rect element;
        int id;
        bool picture;
        const char* leave;  // "move", "click" (the middle button), "key"
    };
    const Case cases[] = {
        {"application button", app->rect, 33066, true, "move"},
        {"ribbon button", button.rect, button.id, false, "move"},
        {"application button, then a key", app->rect, 33066, true, "key"},
        {"ribbon button, then a click", button.rect, button.id, false, "click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumora.MoveTo(away);
        ASSERT_TRUE(WaitUntil([&] { return !AskTip(lumora).shown; }));
        // Onto the element in steps, as a hand moves.
        const Point centre = c.element.Centre();
        for (int step = 3; step >= 0; --step) lumora.MoveTo({centre.x + step * 3, centre.y + step * 2});
        TipSeen tip;
        ASSERT_TRUE(WaitUntil([&] { return (tip = AskTip(lumora)).shown; })) << "the tip comes after the delay";
        EXPECT_EQ(tip.id, c.id);
        EXPECT_GE(tip.rect.y, c.element.Bottom()) << "below the element";
        ASSERT_TRUE(WaitUntil([&] { return ShownOnScreen(screen, tip.rect); })) << "the tip is on the screen";
        lumora.Sync();
        const Image shot = lumora.Screenshot(std::string("ribbon-tip-") + std::to_string(&c - cases));
        if (c.picture) {
            ASSERT_GT(tip.picture.w, 0) << "room for the picture";
            EXPECT_TRUE(tip.picture.Inside(tip.rect));
            ASSERT_EQ(tip.width, tip.picture.w);
            ASSERT_EQ(tip.height, tip.picture.h);
            const auto [same, opaque] = PictureOnScreen(shot, tip);
            EXPECT_GT(opaque, tip.width * tip.height / 4) << "a picture with something to see";
            EXPECT_GE(same, opaque * 95 / 100) << "the screen shows the frame's picture";
        } else {
            EXPECT_EQ(tip.picture.w, 0) << "no picture, no room for one";
            EXPECT_TRUE(tip.pixels.empty());
        }
        if (std::string(c.leave) == "move") lumora.MoveTo(away);
        else if (std::string(c.leave) == "key") lumora.Key("Shift_L");
        else lumora.Click(centre, 2);
        ASSERT_TRUE(WaitUntil([&] { return !AskTip(lumora).shown; })) << "the tip goes";
        ASSERT_TRUE(WaitUntil([&] { return !ShownOnScreen(screen, tip.rect); })) << "and leaves the screen";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

// The view part's data-type button in the real program, as the pointer
// passes over it, presses it and lets go: a hot frame, a pressed frame with
// the picture a pixel lower, nothing left once the pointer leaves, and the
// menu only for a release on the button.
#include <gtest/gtest.h>

#include <chrono>

#include "WindowHarness.h"

namespace lumora::test::window {
namespace {

constexpr Rgb kHotFrame{0x33, 0x99, 0xFF}, kPressedFrame{0x40, 0x40, 0x40};

TEST(StripButtonWindow, TheDataTypeButtonShowsHotAndPressedAndOpensItsMenuOnlyForAReleaseOnIt) {
    Screen screen(1600, 1000);
    Program lumora(screen, "strip-button");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    const auto button = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(button) << "the data-type button";
    const Rect r = button->rect;
    ASSERT_GE(r.w, 30);
    // The right edge's middle, and a pixel inside the picture's top-left.
    const Point edge{r.Right() - 1, r.y + r.h / 2};
    const Point away{part.grid.x + part.grid.w / 2, part.grid.y + part.grid.h / 2};
    lumora.MoveTo(away);
    const Image idle = lumora.Screenshot("strip-button-idle");
    const Rgb ground = idle.At(edge.x, edge.y);
    EXPECT_GT(ground.DistanceTo(kHotFrame), 60) << "no frame while the pointer is away";
    const int steps = lumora.State().undo;
    const int type = part.type;

    lumora.MoveTo(r.Centre());
    const Image hot = lumora.Screenshot("strip-button-hot");
    EXPECT_LE(hot.At(edge.x, edge.y).DistanceTo(kHotFrame), 12) << "hot";

    lumora.TheScreen().Press();
    lumora.TheScreen().Flush();
    lumora.Sync();
    const Image pressed = lumora.Screenshot("strip-button-pressed");
    EXPECT_LE(pressed.At(edge.x, edge.y).DistanceTo(kPressedFrame), 12) << "pressed";
    // The picture sinks by one pixel: the pressed face is the idle face
    // moved right and down.
    const Rect face{r.x + 6, r.y + 8, r.w - 14, r.h - 16};
    int same = 0, moved = 0;
    for (int y = face.y; y < face.y + face.h; ++y)
        for (int x = face.x; x < face.x + face.w; ++x) {
            if (pressed.At(x, y).DistanceTo(idle.At(x, y)) <= 12) ++same;
            if (pressed.At(x, y).DistanceTo(idle.At(x - 1, y - 1)) <= 12) ++moved;
        }
    EXPECT_GT(moved, face.w * face.h * 9 / 10) << "moved " << moved << ", in place " << same;
    EXPECT_LT(same, moved);

    // Held, the pointer leaves: the face is as idle, and a release there
    // opens nothing.
    for (int k = 1; k <= 4; ++k) lumora.MoveTo({r.Centre().x + k * (away.x - r.Centre().x) / 4, r.Centre().y});
    const Image left = lumora.Screenshot("strip-button-held-away");
    EXPECT_EQ(left.CountDifferent(idle, r, 12), 0) << "the button as idle";
    lumora.TheScreen().Release();
    lumora.TheScreen().Flush();
    lumora.Sync();
    EXPECT_FALSE(lumora.WaitForMenu(std::chrono::milliseconds(0))) << "no menu for a release off the button";

    // A click on it opens the data-type menu; Escape leaves the part as it
    // was, with no step.
    lumora.Click(r.Centre());
    ASSERT_TRUE(lumora.WaitForMenu()) << "the data-type menu";
    lumora.Screenshot("strip-button-menu");
    lumora.Key("Escape");
    lumora.Sync();
    EXPECT_EQ(lumora.Part(0).type, type);
    EXPECT_EQ(lumora.State().undo, steps);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

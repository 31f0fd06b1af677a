// Moving through time with the real mouse: the thumb of a part's time
// scroll bar moves the visible range by months for a short drag, not by
// decades: the bar holds sixteen years, and a start after 2025 stands in
// the middle of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "WindowHarness.h"
#include "model/core/Time.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kYear = 365LL * 86400;

// The time scroll bar under the chart of the part, and the x of its thumb's
// middle as the screen shows it (the thumb is the darker stretch).
struct TimeBar {
    Rect rect;
    int thumb = -1;
};

TimeBar FindTimeBar(Program& lumora, int partIndex, const std::string& shot) {
    TimeBar out;
    const PartInfo part = lumora.Part(partIndex);
    auto bar = lumora.FindWindow("wxScrollBar", {}, [&](const WindowInfo& w) {
        return w.rect.w > w.rect.h && w.rect.Inside(part.rect) && w.rect.x >= part.chart.x - 40;
    });
    if (!bar) return out;
    out.rect = bar->rect;
    const Image still = lumora.Screenshot(shot);
    const int y = bar->rect.y + bar->rect.h / 2;
    auto brightness = [&](int x) {
        const Rgb c = still.At(x, y);
        return c.r + c.g + c.b;
    };
    // The arrows at both ends are left out: they are as dark as the thumb.
    const int from = bar->rect.x + bar->rect.h, to = bar->rect.Right() - bar->rect.h;
    int darkest = 3 * 255, lightest = 0;
    for (int x = from; x < to; ++x) {
        darkest = std::min(darkest, brightness(x));
        lightest = std::max(lightest, brightness(x));
    }
    if (lightest - darkest < 30) return out;
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
        if (brightness(x) < (darkest + lightest) / 2) {
            if (first < 0) first = x;
            last = x;
        }
    if (first >= 0) out.thumb = (first + last) / 2;
    return out;
}

TEST(TimeNavigationWindow, TheTimeScrollBarsThumbSpansSixteenYears) {
    Screen screen(1600, 1000);
    Program lumora(screen, "time-scroll-bar");
    ASSERT_TRUE(lumora.Start());
    const Program::Range opened = lumora.ViewRange();
    ASSERT_GT(opened.Span(), 0);

    struct Case {
        const char* what;
        int dx;  // 0: onto the bar's left end
    };
    const Case cases[] = {
        {"thirty pixels to the left", -30},
        {"ten pixels to the left", -10},
        {"onto the left end", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeBar bar = FindTimeBar(lumora, 0, std::string("time-bar-before-") + std::to_string(c.dx));
        ASSERT_GT(bar.rect.w, 0) << "the time scroll bar";
        ASSERT_GE(bar.thumb, 0) << "the thumb of the time scroll bar";
        const Program::Range before = lumora.ViewRange();
        const int y = bar.rect.y + bar.rect.h / 2;
        const int to = c.dx ? bar.thumb + c.dx : bar.rect.x + 1;
        lumora.Drag({bar.thumb, y}, {to, y}, 6);
        lumora.Sync();
        const Program::Range after = lumora.ViewRange();
        lumora.Screenshot(std::string("time-bar-after-") + std::to_string(c.dx));
        EXPECT_EQ(after.Span(), before.Span()) << "the thumb keeps the span";
        if (c.dx) {
            // The bar holds sixteen years: a drag across its track (the bar
            // less its arrows and the thumb) moves that much.
            const int track = bar.rect.w - 3 * bar.rect.h;
            ASSERT_GT(track, 0);
            const int64_t most = static_cast<int64_t>(-c.dx) * 18 * kYear / track;
            EXPECT_LT(after.start, before.start) << "the range went back";
            EXPECT_LE(before.start - after.start, most)
                << "moved " << (before.start - after.start) / 86400 << " days for " << -c.dx << " px, track " << track;
        } else {
            TIME::Fields f;
            TIME::Split(after.start, f);
            // The opening start in December 2026 stands in the middle.
            EXPECT_EQ(f.year, TIME::GetYear(opened.start) - 8) << "the left end of the bar";
            EXPECT_EQ(f.mon, 0);
        }
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

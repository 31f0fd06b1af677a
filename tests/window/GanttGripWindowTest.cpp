// A bar's end grip in the Gantt chart, with the real mouse: the bar under
// the pointer is framed (the mark of the hovered element) and the frame
// goes when the pointer leaves it; a drag that starts a few pixels inside
// the bar's end lengthens the task in one undo step.
#include <gtest/gtest.h>

#include <cmath>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

// The mark's colour, RGB(250, 120, 5).
bool IsMarkPixel(Rgb p) { return std::abs(p.r - 250) < 30 && std::abs(p.g - 120) < 40 && p.b < 60; }

// Mark pixels in the bar's row, a few pixels either side of its ends.
int MarkPixels(const Image& shot, const Bar& bar) {
    int n = 0;
    for (int y = static_cast<int>(bar.y); y < static_cast<int>(bar.y + bar.h); ++y)
        for (int x = static_cast<int>(bar.x0) - 6; x <= static_cast<int>(bar.x1) + 6; ++x) n += IsMarkPixel(shot.At(x, y));
    return n;
}

TEST(GanttGripWindow, TheHoveredBarIsFramedAndItsEndDraggedLengthensItInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-grip");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::wstring task = L"Formwork B1";
    const PartInfo part = lumora.Part(0);
    const Bar bar = lumora.BarOf(task);
    ASSERT_GT(bar.x1 - bar.x0, 12.0f) << "a bar wide enough to have thirds";
    // Empty chart below the rows.
    const Point away{static_cast<int>(bar.x0 + bar.x1) / 2, part.rows.back().y + part.rows.back().h * 4};
    ASSERT_TRUE(part.chart.Contains(away));
    lumora.MoveTo(away);
    lumora.Sync();
    const int before = MarkPixels(lumora.Screenshot("gantt-grip-before"), bar);

    // The finish grip: three pixels inside the bar's end.
    const Point grip{static_cast<int>(std::lround(bar.x1)) - 3, bar.MidY()};
    lumora.MoveTo(grip);
    int hovered = 0;
    EXPECT_TRUE(WaitUntil([&] {
        hovered = MarkPixels(lumora.Screenshot("gantt-grip-hovered"), bar);
        return hovered >= before + 2 * static_cast<int>(bar.h);
    })) << "the hovered bar is framed: " << before << " -> " << hovered;
    lumora.MoveTo(away);
    int left = 0;
    EXPECT_TRUE(WaitUntil([&] {
        left = MarkPixels(lumora.Screenshot("gantt-grip-left"), bar);
        return left <= before;
    })) << "the frame goes with the pointer: " << left;

    // A drag from the grip: the finish follows, one step, undone by Ctrl+Z.
    const int steps = lumora.State().undo;
    lumora.Drag(grip, {grip.x + 60, grip.y}, 6);
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the drag is one step";
    const Bar longer = lumora.BarOf(task);
    EXPECT_GT(longer.finish, bar.finish) << "the finish moved";
    EXPECT_EQ(longer.start, bar.start) << "the start stayed";
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return lumora.BarOf(task).finish == bar.finish; })) << "undo gives the finish back";
    lumora.Kill();
}

// A press on a bar makes its row the table's current row, so that the
// table's current cell and commands follow the bar; a click moves nothing.
TEST(GanttGripWindow, APressOnABarMakesItsRowTheTablesCurrentRow) {
    Screen screen(1600, 1000);
    Program lumora(screen, "gantt-current-row");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    auto rowOf = [&](const std::wstring& name) {
        for (const Row& r : lumora.Part(0).rows)
            if (r.name == name) return r.index;
        return -1;
    };
    for (const wchar_t* name : {L"Concrete B3", L"Formwork A2", L"Reinforcement B1"}) {
        SCOPED_TRACE(ToUtf8(name));
        const int row = rowOf(name);
        ASSERT_GE(row, 0);
        ASSERT_NE(lumora.Part(0).currentRow, row) << "another row is current before the press";
        const Bar bar = lumora.BarOf(name);
        lumora.Click({static_cast<int>(std::lround((bar.x0 + bar.x1) / 2)), bar.MidY()});
        EXPECT_TRUE(WaitUntil([&] { return lumora.Part(0).currentRow == row; })) << "the bar's row is current";
        EXPECT_EQ(lumora.BarOf(name).start, bar.start) << "a click moves no bar";
    }
    EXPECT_EQ(lumora.State().undo, steps) << "clicks make no step";
    lumora.Screenshot("gantt-current-row");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

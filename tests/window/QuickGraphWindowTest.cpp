// The table's quick graph in the real program: Alt+click on a number
// cell of the sample's task table opens one floating graph inside the main
// window, a second Alt+click reuses it, and the name column's header tip
// shows in the message bar on one line.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kNameField = 14;

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    return WaitUntil(done, timeout);
}

const Column* ColumnOf(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return &c;
    return nullptr;
}

int QuickGraphs(Program& lumora) {
    int n = 0;
    for (const WindowInfo& w : lumora.Windows())
        if (w.depth == 0 && w.name == L"TableQuickGraph" && w.rect.w > 0) ++n;
    return n;
}

TEST(QuickGraphWindow, AltClickOnANumberCellOpensOneQuickGraphInsideTheWindow) {
    Screen screen(1600, 1000);
    Program lumora(screen, "quick-graph");
    const fs::path file = lumora.CopyOfSample();
    std::vector<bool> numbers;
    {
        // The name field gets a description of two lines.
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTaskArray& tasks = doc->GetProject(0)->Tasks;
        tasks.GetDescriptionRef(kNameField) = L"What the task is called\non its bar";
        ASSERT_TRUE(SaveDocument(*doc, file));
        auto back = ReadDocument(file);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->GetProject(0)->Tasks.GetDescriptionRef(kNameField), L"What the task is called\non its bar");
        for (int f = 0; f < tasks.GetFieldCount(); ++f) { const CFieldDefBits* bits = tasks.GetFieldBits(f); numbers.push_back(bits && (*bits & 0x4) != 0); }
    }
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    // The table leads with names, places and dates: the split gives it
    // most of the chart's room, so that its number columns come into sight.
    const Point from{part.chart.x - 2, part.chart.Bottom() - 60};
    lumora.Drag(from, {from.x + part.chart.w * 3 / 4, from.y}, 10);
    part = lumora.Part(0);
    // The first number column in sight.
    const Column* number = nullptr;
    for (const Column& c : part.columns)
        if (c.index > 0 && c.field > 0 && c.field < static_cast<int>(numbers.size()) && numbers[static_cast<size_t>(c.field)] &&
            c.x >= part.grid.x && c.x + c.w <= part.grid.x + part.grid.w) {
            number = &c;
            break;
        }
    ASSERT_NE(number, nullptr) << "a number column in sight";
    const Column* name = ColumnOf(part, kNameField);
    ASSERT_NE(name, nullptr);
    ASSERT_GE(part.rows.size(), 4u);
    EXPECT_EQ(QuickGraphs(lumora), 0);

    lumora.ClickWith("Alt_L", {number->x + number->w / 2, part.rows[2].MidY()});
    const bool opened = WaitFor([&] { return QuickGraphs(lumora) == 1; });
    lumora.Screenshot("quick-graph");
    ASSERT_TRUE(opened) << "the quick graph opens";
    const Rect main = lumora.MainWindow();
    for (const WindowInfo& w : lumora.Windows()) {
        if (w.depth != 0 || w.name != L"TableQuickGraph") continue;
        EXPECT_GE(w.rect.x, main.x);
        EXPECT_GE(w.rect.y, main.y);
        EXPECT_LE(w.rect.x + w.rect.w, main.x + main.w);
        EXPECT_LE(w.rect.y + w.rect.h, main.y + main.h);
    }
    EXPECT_EQ(lumora.State().undo, 0) << "opening a graph changes nothing";

    // From the first row, above the graph, the same window comes.
    lumora.ClickWith("Alt_L", {number->x + number->w / 2, part.rows[0].MidY()});
    lumora.Sync();
    EXPECT_EQ(QuickGraphs(lumora), 1);

    // The name header's tip is echoed in the message bar on one line.
    lumora.MoveTo({name->x + name->w / 2, part.grid.y + 6});
    EXPECT_TRUE(WaitFor([&] { return lumora.State().message == L"What the task is called on its bar"; }))
        << ToUtf8(lumora.State().message);
    EXPECT_EQ(lumora.Close(), 0) << "the open quick graph does not hold the program";
}

}  // namespace
}  // namespace lumora::test::window

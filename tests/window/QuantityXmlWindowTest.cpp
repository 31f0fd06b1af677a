// A planner reads a take-off product's quantity file in the real program:
// the application menu's Open list, Quantity XML, the file dialog, Yes to
// the question whether the open plan is replaced; the file's summary task,
// schedule task and its two timings stand in the table with bars in the
// chart as one step, and one Ctrl+Z gives the sample back. A file whose two
// summary tasks name each other is refused with its reason and leaves the
// plan as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

fs::path SourceDir() {
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return source ? fs::path(source) : fs::current_path() / "..";
}

int RowsNamed(const PartInfo& p, const std::wstring& name) {
    int n = 0;
    for (const Row& r : p.rows) n += r.name == name;
    return n;
}

// The button of a shown message whose label is `label` (with or without
// its mnemonic mark).
std::optional<WindowInfo> MessageButton(Program& lumora, const std::wstring& label) {
    auto message = lumora.FindWindow("MessageDialog");
    if (!message) return std::nullopt;
    return lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
        return w.rect.Inside(message->rect) && (w.label == label || w.label == L"&" + label || w.label == L"_" + label);
    });
}

// The Open list's Quantity XML with the file, and Yes to the question
// whether the saved sample is replaced.
void OpenQuantityFile(Program& lumora, const fs::path& file, const std::string& shot) {
    ChooseFromMenu(lumora, L"Open", L"Quantity XML");
    ChooseFile(lumora, file, false, shot + "-dialog", false);
    std::optional<WindowInfo> yes;
    ASSERT_TRUE(WaitUntil([&] { return (yes = MessageButton(lumora, L"Yes")).has_value(); })) << "the replace question";
    lumora.Screenshot(shot + "-question");
    lumora.Click(yes->rect.Centre());
}

TEST(QuantityXmlWindow, ATakeOffFileReplacesThePlanInOneStepAndARefusedOneChangesNothing) {
    Screen screen(1600, 1000);
    Program lumora(screen, "quantity-xml");
    const fs::path sample = lumora.CopyOfSample();
    const fs::path takeOff = lumora.Root() / "take-off.xml";
    fs::copy_file(SourceDir() / "tests/exchange/fixtures/quantities.xml", takeOff);
    const fs::path loop = lumora.Root() / "loop.xml";
    {
        std::ofstream out(loop, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ModelSchedule>\n"
               "<SummaryTask ID=\"A\" ParentSummaryTaskID=\"B\"/>\n<SummaryTask ID=\"B\" ParentSummaryTaskID=\"A\"/>\n"
               "</ModelSchedule>\n";
    }
    ASSERT_TRUE(lumora.Start(sample));
    const int undoBefore = lumora.State().undo;
    const int rowsBefore = lumora.Part(0).rowCount;
    ASSERT_GT(rowsBefore, 4);

    // A refused file: its reason, and the plan as it was.
    OpenQuantityFile(lumora, loop, "quantity-xml-loop");
    std::optional<WindowInfo> ok;
    ASSERT_TRUE(WaitUntil([&] { return !MessageButton(lumora, L"Yes") && (ok = MessageButton(lumora, L"OK")).has_value(); }))
        << "the refusal";
    lumora.Sync();
    lumora.Screenshot("quantity-xml-refused");
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); })) << "the message goes";
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore) << "no step";
    EXPECT_EQ(lumora.Part(0).rowCount, rowsBefore);

    // The take-off: its four tasks, one step.
    OpenQuantityFile(lumora, takeOff, "quantity-xml-open");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore + 1; })) << "one step";
    // The sample's task pools went with its project: the upkeep asks
    // whether to make the one the schedule task names, over the new rows.
    std::optional<WindowInfo> no;
    ASSERT_TRUE(WaitUntil([&] { return (no = MessageButton(lumora, L"No")).has_value(); })) << "the pools question";
    EXPECT_EQ(RowsNamed(lumora.Part(0), L"Walls"), 3) << "the rows behind the question are the new ones";
    lumora.Screenshot("quantity-xml-pools-question");
    lumora.Click(no->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); })) << "the question goes";
    auto barsOfWalls = [&](const PartInfo& part) {
        int bars = 0;
        for (const Row& r : part.rows) {
            if (r.name != L"Walls") continue;
            for (const Bar& b : part.bars)
                if (b.row == r.index && b.x1 > part.chart.x && b.x0 < part.chart.x + part.chart.w) ++bars;
        }
        return bars;
    };
    // The chart fits its range to the new rows: a bar of each in sight.
    EXPECT_TRUE(WaitUntil([&] { return barsOfWalls(lumora.Part(0)) == 3; })) << "a bar on the chart for each";
    lumora.Sync();
    const PartInfo part = lumora.Part(0);
    lumora.Screenshot("quantity-xml-imported");
    EXPECT_EQ(part.rowCount, 4);
    EXPECT_EQ(RowsNamed(part, L"Frame"), 1) << "the summary task";
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "still one step";

    // One Ctrl+Z: the sample's tasks again.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undoBefore; }));
    ASSERT_TRUE(WaitUntil([&] { return lumora.Part(0).rowCount == rowsBefore; })) << "the sample's rows";
    lumora.Sync();
    lumora.Screenshot("quantity-xml-undone");
    EXPECT_EQ(RowsNamed(lumora.Part(0), L"Walls"), 0);
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(sample);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(0)->Tasks.GetSize(), 18);
}

}  // namespace
}  // namespace lumora::test::window

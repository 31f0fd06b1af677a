// The ProgLine of selected tasks from the Edit tab's "Set Field" box: a
// text of its list typed and Enter gives the three selected task rows that
// entry in one step, which one Ctrl+Z takes back; a text of no entry, the
// same entry again, or a place table leave no step.
#include <gtest/gtest.h>

#include <optional>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test::window {
namespace {

constexpr int kSetField = 34961;

std::vector<int> ProgLines(const fs::path& file) {
    std::vector<int> out;
    auto doc = ReadDocument(file);
    if (!doc) return out;
    for (CBaseData* d : doc->GetProject(0)->Tasks) out.push_back(static_cast<CTask*>(d)->ProgLine);
    return out;
}

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return part.columns.empty() ? -1 : part.columns.back().x + 10;
}

// The box's text replaced by `text`, then Enter.
void TypeIntoSetField(Program& lumora, const std::string& text) {
    std::optional<RibbonElement> box;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "combo" && e.id == kSetField) box = e;
    ASSERT_TRUE(box) << "the Set Field box on the Edit tab";
    lumora.Click({box->rect.x + 10, box->rect.Centre().y});
    lumora.Key("ctrl+a");
    lumora.Type(text);
    lumora.Key("Return");
    lumora.Sync();
}

TEST(ProgLineWindow, TheSetFieldBoxGivesTheSelectedTasksTheirLineInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "progline");
    const fs::path file = lumora.CopyOfSample();
    PrepareTwoPartSample(file, nullptr);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::vector<int> before = ProgLines(file);
    ASSERT_GE(before.size(), 5u);
    const std::vector<uint8_t> bytes = Bytes(file);
    const int steps = lumora.State().undo;

    // Rows 2 to 4 of the task table.
    const PartInfo tasks = lumora.Part(0);
    const int x = NameX(tasks);
    ASSERT_GE(tasks.rows.size(), 5u);
    lumora.Click({x, tasks.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {x, tasks.rows[3].MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());

    ASSERT_NO_FATAL_FAILURE(TypeIntoSetField(lumora, "No such line"));
    EXPECT_EQ(lumora.State().undo, steps) << "a text of no entry is no step";
    // The list's second entry, typed in other letters.
    ASSERT_NO_FATAL_FAILURE(TypeIntoSetField(lumora, "latest PROGRESS"));
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step for the three rows";
    lumora.Screenshot("progline-set");
    ASSERT_TRUE(lumora.Save());
    std::vector<int> expected = before;
    for (size_t i = 1; i <= 3; ++i) expected[i] = 1;
    EXPECT_EQ(ProgLines(file), expected) << "the list's second entry on rows 2 to 4 only";
    ASSERT_NO_FATAL_FAILURE(TypeIntoSetField(lumora, "Latest progress"));
    EXPECT_EQ(lumora.State().undo, steps + 1) << "tasks that hold it already: no step";

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps)) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(ProgLines(file), before);
    EXPECT_EQ(Bytes(file), bytes) << "the undo gives the saved document back";

    // The place table below takes nothing.
    PartInfo places;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 7) places = p;
    ASSERT_EQ(places.type, 7) << "the place table";
    ASSERT_GE(places.rows.size(), 3u);
    const int px = NameX(places);
    lumora.Click({px, places.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Shift_L", {px, places.rows[2].MidY()});
    lumora.Key("Escape");
    ASSERT_NO_FATAL_FAILURE(TypeIntoSetField(lumora, "Current time"));
    lumora.Screenshot("progline-places");
    EXPECT_EQ(lumora.State().undo, steps) << "a place table changes nothing";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Bytes(file), bytes);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

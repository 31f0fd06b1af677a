// The form pane in the real program: the Project tab's Forms button shows
// it floating with the places of the plan in its table; its tree button
// shows the places' outline beside the table, a click on an item makes that
// place the table's current row, and a row inserted from its tool row is one
// undo step that the saved file holds and one Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <thread>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::vector<TreeItem> FormTree(Program& lumora) { return lumora.TreeItems("treectrls FormTree"); }

int PlaceCount(const fs::path& file) {
    auto doc = ReadDocument(file);
    return doc ? doc->GetPlaceArray().GetSize() : -1;
}

TEST(FormPaneWindow, TheFormsButtonShowsThePlacesOutlineAndTableAndItsInsertIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-pane");
    const fs::path file = lumora.CopyOfSample();
    const int places = PlaceCount(file);
    ASSERT_GT(places, 0) << "the sample has places";
    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    lumora.Click(lumora.RibbonButton(34091).rect.Centre());
    std::optional<WindowInfo> toggle;
    ASSERT_TRUE(WaitUntil([&] {
        toggle = lumora.FindWindow("wxBitmapButton", {}, [](const WindowInfo& w) { return w.name == L"1079"; });
        return toggle.has_value();
    })) << "the pane's tool row shows";
    lumora.Screenshot("form-pane-1-shown");
    lumora.Click(toggle->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return FormTree(lumora).size() >= 2; })) << "the outline shows";
    lumora.Sync();
    lumora.Screenshot("form-pane-2-tree");
    auto placeTable = [&]() -> std::optional<PartInfo> {
        for (const PartInfo& p : lumora.DialogParts())
            if (p.type == 7) return p;
        return std::nullopt;
    };
    auto table = placeTable();
    ASSERT_TRUE(table) << "the pane's table of places";
    ASSERT_EQ(table->currentRow, 0);
    int buildingB = -1;
    for (const Row& r : table->rows)
        if (r.name == L"Building B") buildingB = r.index;
    ASSERT_GT(buildingB, 0);
    std::optional<TreeItem> item;
    for (const TreeItem& t : FormTree(lumora))
        if (t.depth == 0 && t.text.find(L"Building B") != std::wstring::npos) item = t;
    ASSERT_TRUE(item) << "the place's item";
    // Apart from the button's click, so that no double click opens it.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    lumora.Click({item->rect.x + std::min(30, item->rect.w / 2), item->rect.y + item->rect.h / 2});
    ASSERT_TRUE(WaitUntil([&] {
        auto now = placeTable();
        return now && now->currentRow == buildingB;
    })) << "the item's place is the table's current row";
    lumora.Screenshot("form-pane-3-chosen");

    // The tool row's insert: one step, one place more in the file.
    const int undo = lumora.State().undo;
    auto insert = lumora.FindWindow("wxBitmapButton", {}, [](const WindowInfo& w) { return w.name == L"33806"; });
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert->enabled);
    lumora.Click(insert->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    lumora.Sync();
    lumora.Screenshot("form-pane-4-inserted");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceCount(file), places + 1);
    lumora.Click({lumora.MainWindow().x + 700, lumora.MainWindow().y + 600});
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; })) << "one Ctrl+Z";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(PlaceCount(file), places);
    lumora.Screenshot("form-pane-5-undone");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

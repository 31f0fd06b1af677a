// A task put on a place by typing the place's path into its Place cell of
// a new document, or into the properties pane: the path takes, with or
// without blanks about its separators, as one undo step; a path that names
// no place is refused with a message and the task keeps its place. F2 on
// the cell edits its text (the list is a click's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeWaits.h"
#include "SiteByInput.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kName = 14, kPlace = 27;

// The Place cell of the first task row as shown.
std::wstring PlaceCell(Program& lumora) {
    const TableCells cells = lumora.Cells(0);
    const int column = cells.ColumnCaptioned(L"Place");
    for (const Cell& c : cells.cells)
        if (c.row == 0 && c.column == column) return c.text;
    return L"?";
}

// Types a name into the empty row under the table's last row.
void TypeNewRow(Program& lumora, const std::string& name) {
    const PartInfo part = lumora.Part(0);
    const int rowHeight = part.rows.empty() ? 18 : part.rows.back().h;
    const int y = part.rows.empty() ? part.grid.y + 40 + rowHeight / 2 : part.rows.back().MidY() + rowHeight;
    lumora.Click({ColumnX(part, kName), y});
    lumora.Type(name);
    lumora.Key("Return");
    lumora.Sync();
}

TEST(PlacePathWindow, ATypedPathPutsTheTaskOnItsPlaceAndAnUnknownOneIsRefused) {
    Screen screen(1600, 1000);
    Program lumora(screen, "place-path");
    ASSERT_TRUE(lumora.Start());
    // Block C with Level 1 under it, from the place table.
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 9, 7));
    TypeNewRow(lumora, "Block C");
    TypeNewRow(lumora, "Level 1");
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.rows.size(), 2u);
    lumora.Click({ColumnX(part, kName), part.rows.back().MidY()});
    lumora.Key("Escape");
    lumora.Key("alt+shift+Right");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Cells(0).cells.size() > 0 && lumora.Part(0).rows.size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(ShowDataType(lumora, 2, 1));
    TypeNewRow(lumora, "Walls");
    part = lumora.Part(0);
    ASSERT_GT(ColumnX(part, kPlace), 0) << "the new document's task table shows the place";
    lumora.Key("Up");
    lumora.Key("Right");

    struct Case {
        const char* typed;
        std::wstring shown;  // the cell afterwards
        bool step;           // one undo step, or none and a message
    };
    const std::vector<Case> cases = {
        {"Block C>Level 1", L"Block C>Level 1", true},
        {"Block C", L"Block C", true},
        {"block c > level 1", L"Block C>Level 1", true},
        {"Block D>Level 9", L"Block C>Level 1", false},
        {"Level 1 > Block C", L"Block C>Level 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int steps = lumora.State().undo;
        lumora.Type(c.typed);
        lumora.Key("Return");
        lumora.Key("Up");
        EXPECT_TRUE(WaitUntil([&] { return PlaceCell(lumora) == c.shown; })) << ToUtf8(PlaceCell(lumora));
        EXPECT_EQ(lumora.State().undo, steps + (c.step ? 1 : 0));
        if (!c.step) {
            const std::wstring message = lumora.State().message;
            EXPECT_NE(message.find(Trim(FromUtf8(c.typed))), std::wstring::npos) << ToUtf8(message);
        }
    }
    lumora.Screenshot("place-path-typed");
    // The last path that took is one step: undo gives "Block C" back.
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitUntil([&] { return PlaceCell(lumora) == L"Block C"; })) << ToUtf8(PlaceCell(lumora));

    // F2 edits the cell's text; the path typed over it takes.
    lumora.Key("F2");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().focus.rfind(L"CCellEdit", 0) == 0; })) << ToUtf8(lumora.State().focus);
    EXPECT_TRUE(lumora.TreeItems().empty()) << "F2 opens no list";
    lumora.Key("ctrl+a");
    lumora.Type("Block C>Level 1");
    lumora.Key("Return");
    lumora.Key("Up");
    EXPECT_TRUE(WaitUntil([&] { return PlaceCell(lumora) == L"Block C>Level 1"; })) << ToUtf8(PlaceCell(lumora));

    // The properties pane refuses an unknown place the same way.
    const int steps = lumora.State().undo;
    auto row = PaneRowOf(lumora, kPlace);
    ASSERT_TRUE(row);
    lumora.Click(row->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("Block E");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message.find(L"Block E") != std::wstring::npos; }))
        << ToUtf8(lumora.State().message);
    lumora.Screenshot("place-path-pane-refused");
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(PlaceCell(lumora), L"Block C>Level 1");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

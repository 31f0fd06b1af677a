// Entries of named lists (the table's columns in its cell menu, the
// document's calendars in the ribbon's drop-down) tell in the message bar
// what picking them does with the element they name.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

using namespace std::chrono_literals;

std::string Seen(const std::vector<std::wstring>& seen) {
    std::string out;
    for (const std::wstring& m : seen) out += "[" + ToUtf8(m) + "] ";
    return out;
}

TEST(NamedEntriesWindow, AColumnOfTheCellMenuAndACalendarOfTheRibbonTellWhatPickingThemDoes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "named-entries");
    const fs::path file = lumora.CopyOfSample();
    std::wstring calendar;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        ASSERT_GT(doc->Calendars().GetSize(), 0);
        calendar = doc->Calendars().GetCalendar(0)->Name;
    }
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    int x = -1;
    size_t nameAt = 0;
    for (size_t k = 0; k < part.columns.size(); ++k)
        if (part.columns[k].field == 14) {
            x = part.columns[k].x + part.columns[k].w / 2;
            nameAt = k;
        }
    ASSERT_GT(x, 0);
    const TableCells cells = lumora.Cells(0);
    ASSERT_GT(cells.headers.size(), nameAt);
    const std::wstring header = cells.headers[nameAt];
    const Row row = lumora.RowOf(L"Formwork A1");
    lumora.Click({x, row.MidY()});
    lumora.Key("Escape");
    const std::wstring idle = lumora.State().message;

    lumora.Click({x, row.MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    std::vector<std::wstring> seen;
    EXPECT_TRUE(HighlightByMessage(lumora, L"Sets the values of all rows from the column " + header, seen))
        << Seen(seen);
    lumora.Screenshot("named-entries-column");
    for (int k = 0; k < 3 && lumora.State().message != idle; ++k) lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message == idle; }, 5s)) << ToUtf8(lumora.State().message);

    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    const RibbonElement calendars = lumora.RibbonButton(13000);
    ASSERT_GT(calendars.rect.w, 0);
    lumora.Click({calendars.rect.Right() - 4, calendars.rect.Bottom() - 4});
    ASSERT_TRUE(lumora.WaitForMenu(5s)) << "the calendars' drop-down";
    seen.clear();
    EXPECT_TRUE(HighlightByMessage(lumora, L"Gives the selected tasks the calendar " + calendar, seen)) << Seen(seen);
    lumora.Screenshot("named-entries-calendar");
    lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message == idle; }, 5s)) << ToUtf8(lumora.State().message);
    EXPECT_EQ(lumora.State().undo, steps) << "highlighting records nothing";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

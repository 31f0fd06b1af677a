// Sorting, grouping, text styles and the date format of the sample's task
// table in the real program: a date column's header menu groups the rows by
// month, the name column's sorts them Z to A, Ctrl+B makes two tasks bold
// in one step that Ctrl+Z takes back, and the layout button's menu gives
// the dates a slash and a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kNameField = 14;

int CentreOfField(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// The first column whose data cells are all dates of the default format.
int DateColumn(const TableCells& cells) {
    static const std::wregex date(LR"(\d\d\.\d\d\.\d\d)");
    for (size_t c = 1; c < cells.headers.size(); ++c) {
        const std::vector<std::wstring> texts = cells.Column(static_cast<int>(c));
        if (!texts.empty() && std::all_of(texts.begin(), texts.end(),
                                          [](const std::wstring& t) { return std::regex_match(t, date); }))
            return static_cast<int>(c);
    }
    return -1;
}

// Opens a column's header menu at its header and waits for it.
void HeaderMenu(Program& lumora, const PartInfo& part, const Column& column) {
    lumora.Click({column.x + column.w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
}

int BoldTasks(const fs::path& file) {
    auto doc = ReadDocument(file);
    int n = 0;
    if (!doc) return -1;
    for (CBaseData* d : doc->GetProject(0)->Tasks)
        if (CText* text = d->GetTextStyle(); text && (text->StyleBits & 1)) ++n;
    return n;
}

TEST(TableSortWindow, GroupSortBoldAndDateFormatFromTheMenusAndKeys) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-sort");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    ASSERT_EQ(BoldTasks(file), 0);
    PartInfo part = lumora.Part(0);
    TableCells cells = lumora.Cells(0);
    ASSERT_EQ(cells.HeadingRows(), 0);
    const int dateColumn = DateColumn(cells);
    ASSERT_GT(dateColumn, 0) << "a column of dates";
    ASSERT_LT(static_cast<size_t>(dateColumn), part.columns.size());

    // The date column lies past the table's width: the arrow keys bring it
    // into sight.
    const int nameX = CentreOfField(part, kNameField);
    ASSERT_GT(nameX, 0);
    int nameIndex = 0;
    for (const Column& c : part.columns)
        if (c.field == kNameField) nameIndex = c.index;
    lumora.Click({nameX, part.rows[0].MidY()});
    lumora.Key("Escape");
    for (int k = nameIndex; k < dateColumn; ++k) lumora.Key("Right");
    part = lumora.Part(0);
    const Column dateCell = part.columns[static_cast<size_t>(dateColumn)];
    ASSERT_GT(dateCell.x, part.grid.x);
    ASSERT_LT(dateCell.x + dateCell.w / 2, part.grid.Right()) << "the date column is in sight";

    // The date column's header menu: Sort, Group by month.
    HeaderMenu(lumora, part, dateCell);
    lumora.Screenshot("table-sort-header-menu");
    lumora.Key("o");
    lumora.Screenshot("table-sort-sort-menu");
    lumora.Key("m");
    cells = lumora.Cells(0);
    lumora.Screenshot("table-sort-grouped-by-month");
    EXPECT_GT(cells.HeadingRows(), 0) << "heading rows per month";
    const int rowsGrouped = lumora.Part(0).rowCount;
    EXPECT_GT(rowsGrouped, part.rowCount);

    // Clear the keys, then the name column Z to A.
    part = lumora.Part(0);
    HeaderMenu(lumora, part, part.columns[static_cast<size_t>(dateColumn)]);
    lumora.Key("o");
    lumora.Key("c");
    lumora.Key("Home");
    EXPECT_EQ(lumora.Cells(0).HeadingRows(), 0);
    part = lumora.Part(0);
    Column nameColumn;
    for (const Column& c : part.columns)
        if (c.field == kNameField) nameColumn = c;
    HeaderMenu(lumora, part, nameColumn);
    lumora.Key("o");
    lumora.Key("z");
    part = lumora.Part(0);
    lumora.Screenshot("table-sort-names-descending");
    std::vector<std::wstring> names;
    for (const Row& r : part.rows)
        if (!r.name.empty()) names.push_back(r.name);
    ASSERT_GE(names.size(), 3u);
    std::vector<std::wstring> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::wstring& a, const std::wstring& b) {
        return ToLower(a) > ToLower(b);
    });
    EXPECT_EQ(names, sorted) << "Z to A";

    // Ctrl+B on two rows: one step; Ctrl+Z takes the bold back.
    const int steps = lumora.State().undo;
    lumora.Click({CentreOfField(part, kNameField), part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Down");
    lumora.Key("ctrl+b");
    EXPECT_EQ(lumora.State().undo, steps + 1);
    lumora.Screenshot("table-sort-bold");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(BoldTasks(file), 2);
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(BoldTasks(file), 0);

    // The layout button's date formats: the slash, then hours and minutes.
    auto button = lumora.FindWindow("CVexoBmpBtn", {}, [](const WindowInfo& w) { return w.id == 193; });
    ASSERT_TRUE(button) << "the layout button";
    for (const char* keys : {"sl", "tm"}) {
        lumora.Click(button->rect.Centre());
        ASSERT_TRUE(lumora.WaitForMenu());
        // Date formats come just before the base document's tables.
        lumora.Key("Up");
        lumora.Key("Up");
        lumora.Key("Right");
        lumora.Screenshot(std::string("table-sort-date-menu-") + keys);
        lumora.Key(std::string(1, keys[0]));
        lumora.Key(std::string(1, keys[1]));
    }
    cells = lumora.Cells(0);
    lumora.Screenshot("table-sort-date-format");
    static const std::wregex slashed(LR"(\d\d/\d\d/\d\d \d\d:\d\d)");
    const std::vector<std::wstring> dates = cells.Column(dateColumn);
    ASSERT_FALSE(dates.empty());
    for (const std::wstring& d : dates) EXPECT_TRUE(std::regex_match(d, slashed)) << ToUtf8(d);
    EXPECT_EQ(lumora.Close(), 0);
}

// The Format tab's highlight dialog opens over the table and its Cancel
// leaves the document and the undo list as they were.
TEST(TableSortWindow, TheHighlightDialogOpensFromTheRibbonAndCancelChangesNothing) {
    // Wide enough for the Format tab's last panel.
    Screen screen(2600, 1000);
    Program lumora(screen, "table-highlight");
    lumora.SetSetting(L"ShowHighlightDialogOnRibbon", 1);
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo part = lumora.Part(0);
    lumora.Click({CentreOfField(part, kNameField), part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonTab(L"Format").rect.Centre());
    const RibbonElement highlight = lumora.RibbonButton(34932);
    ASSERT_TRUE(highlight.enabled);
    lumora.Screenshot("table-highlight-ribbon");
    lumora.Click(highlight.rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CVexoHighlightDlg")) << "the highlight dialog";
    lumora.Screenshot("table-highlight-dialog");
    auto cancel = lumora.FindControl("CVexoHighlightDlg", 5101);
    ASSERT_TRUE(cancel);
    lumora.Click(cancel->rect.Centre());
    EXPECT_FALSE(lumora.FindWindow("CVexoHighlightDlg"));
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_FALSE(lumora.State().modified);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window

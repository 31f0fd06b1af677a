// The sample as a planner first sees it at 1280 by 800: the properties
// pane shows the current row before anything is clicked, the Format
// category's boxes are filled, the first bars' names stand whole, and the
// map fills its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "WaitUntil.h"
#include "document/VexoDoc.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int kWidth = 1280, kHeight = 800;

// The window the probe lists under that name (a ribbon box is named by its
// command).
std::optional<WindowInfo> Named(Program& lumora, const std::wstring& name) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.name == name) return w;
    return std::nullopt;
}

bool Dark(Rgb c) { return c.r + c.g + c.b < 200; }

// The columns of `band` in [x0, x1) that hold ink which the same columns
// of `empty` (a row without a bar) do not: the lines across all rows
// cancel.
std::vector<int> InkColumns(const Image& shot, Rect band, Rect empty, int x0, int x1) {
    std::vector<int> columns;
    for (int x = x0; x < x1; ++x) {
        bool ink = false, line = false;
        for (int y = band.y; y < band.Bottom() && !ink; ++y) ink = shot.Has(x, y) && Dark(shot.At(x, y));
        for (int y = empty.y; y < empty.Bottom() && !line; ++y) line = shot.Has(x, y) && Dark(shot.At(x, y));
        if (ink && !line) columns.push_back(x);
    }
    return columns;
}

// The ribbon's box of that caption.
std::optional<WindowInfo> Box(Program& lumora, const std::wstring& caption) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls.find("ComboBox") != std::string::npos && ToLower(w.name) == ToLower(caption)) return w;
    return std::nullopt;
}

// The sample's window, its Format category shown.
void ShowFormat(Program& lumora, const fs::path& file) {
    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Format").rect.Centre());
    lumora.Sync();
}

TEST(FirstViewWindow, ThePropertiesPaneShowsTheCurrentRowBeforeAnyClick) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-properties");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    const std::wstring current = part.rows[static_cast<size_t>(std::max(0, part.currentRow))].name;
    std::wstring shown;
    EXPECT_TRUE(WaitUntil([&] {
        for (const PropertyRow& r : lumora.Properties())
            if (r.field == TaskField::Name) shown = r.value;
        return !shown.empty();
    })) << "the pane lists no name";
    EXPECT_EQ(shown, current);
    lumora.Screenshot("first-view");
    EXPECT_EQ(lumora.Close(), 0);
}

// The Format category's text style boxes show the current row's face and
// size.
TEST(FirstViewWindow, TheFormatCategorysTextStyleBoxesShowTheCurrentRow) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-format");
    ShowFormat(lumora, lumora.CopyOfSample());
    lumora.Screenshot("first-view-format");
    for (const wchar_t* box : {L"33800", L"33809"}) {
        auto w = Named(lumora, box);
        ASSERT_TRUE(w) << "the box " << ToUtf8(box);
        EXPECT_FALSE(w->value.empty()) << "the box " << ToUtf8(box) << " stands empty";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// The text style's boxes stand in one row over its toolbar, as a font
// group has them: beside it they took the room that left the Line Style
// group's boxes off the screen at 1280 pixels.
TEST(FirstViewWindow, TheFormatCategorysTextBoxesStandOverTheirToolbar) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-format-groups");
    ShowFormat(lumora, lumora.CopyOfSample());
    lumora.Screenshot("first-view-format-groups");
    const auto face = Named(lumora, L"33800"), size = Named(lumora, L"33809"), tools = Named(lumora, L"ToolBar577");
    ASSERT_TRUE(face && size && tools);
    EXPECT_LE(std::max(face->rect.Bottom(), size->rect.Bottom()), tools->rect.y) << "the toolbar is under the boxes";
    EXPECT_LT(tools->rect.x, size->rect.Right()) << "and not beside them";
    // The boxes of the groups after it come on the screen whole.
    for (const wchar_t* caption : {L"Transparency", L"Bar Type", L"Bar Text", L"Width", L"Line Kind"}) {
        const std::optional<WindowInfo> w = Box(lumora, caption);
        ASSERT_TRUE(w) << ToUtf8(caption);
        EXPECT_LE(w->rect.Right(), kWidth) << "the box " << ToUtf8(caption) << " is cut";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// Every group of the Format category stands whole on a screen of 1280
// pixels, unfolded: the Line Style group's last box and the Highlight
// group came past its right edge.
TEST(FirstViewWindow, EveryGroupOfTheFormatCategoryStandsWholeOnTheScreen) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-format-whole");
    ShowFormat(lumora, lumora.CopyOfSample());
    lumora.Screenshot("first-view-Format");
    for (const wchar_t* caption : {L"Transparency", L"Bar Type", L"Bar Text", L"Width", L"Line Kind", L"Line End"}) {
        const std::optional<WindowInfo> w = Box(lumora, caption);
        ASSERT_TRUE(w) << ToUtf8(caption);
        EXPECT_GE(w->rect.x, 0) << ToUtf8(caption);
        EXPECT_LE(w->rect.Right(), kWidth) << "the box " << ToUtf8(caption) << " is cut";
    }
    // The groups' buttons, each under its own group's caption.
    std::set<std::wstring> groups;
    for (const RibbonElement& e : lumora.Ribbon()) {
        if (e.kind != "button" || e.group.empty()) continue;
        groups.insert(e.group);
        EXPECT_LE(e.rect.Right(), kWidth) << ToUtf8(e.group) << ": " << ToUtf8(e.label) << " is cut";
        // Its commands have no picture that says them: squeezed to
        // pictures, the group reads as two squares.
        if (e.group == L"Highlight") {
            EXPECT_GT(e.rect.w, 2 * e.rect.h) << ToUtf8(e.label) << " shows no caption";
        }
    }
    for (const wchar_t* group : {L"Text Style", L"Bar Style", L"Line Style", L"Highlight"})
        EXPECT_TRUE(groups.count(group)) << "no button of " << ToUtf8(group) << " shows";
    EXPECT_EQ(lumora.Close(), 0);
}

// The bar's and the line's boxes show the current row's transparency,
// bar type, bar text switch and line width, as the document holds them:
// the bar text box read "Summary" for a plain task whose bar shows texts.
TEST(FirstViewWindow, TheFormatCategorysBarAndLineBoxesShowTheCurrentRow) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-format-boxes");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    const std::wstring current = part.rows[static_cast<size_t>(std::max(0, part.currentRow))].name;
    lumora.Click(lumora.RibbonTab(L"Format").rect.Centre());
    lumora.Sync();
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CTask* task = TaskNamed(*doc, current);
    ASSERT_NE(task, nullptr) << ToUtf8(current);
    ASSERT_NE(task->GetFillStyle(), nullptr);
    ASSERT_NE(task->GetLineStyle(), nullptr);
    char number[32];
    std::snprintf(number, sizeof number, "%g", std::round((1.0 - task->GetFillStyle()->Opacity) * 100.0));
    const std::wstring transparency = FromUtf8(number);
    std::snprintf(number, sizeof number, "%g", static_cast<double>(task->GetLineStyle()->Width));
    const std::wstring width = FromUtf8(number);
    const struct {
        const wchar_t* caption;
        std::wstring value;
    } boxes[] = {{L"Transparency", transparency},
                 {L"Bar Type", CTask::GetBarTypeText(task->BarType)},
                 {L"Bar Text", task->BarText ? L"Yes" : L"No"},
                 {L"Width", width}};
    lumora.Screenshot("first-view-format-boxes");
    for (const auto& b : boxes) {
        const std::optional<WindowInfo> w = Box(lumora, b.caption);
        ASSERT_TRUE(w) << "the box " << ToUtf8(b.caption);
        EXPECT_EQ(w->value, b.value) << "the box " << ToUtf8(b.caption) << " for " << ToUtf8(current);
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// The names left of the bars: one that the chart's left edge would cut
// is drawn whole, none touches the edge.
TEST(FirstViewWindow, TheFirstBarsNamesStandWholeAtTheChartsLeftEdge) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-names");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    lumora.Sync();
    const PartInfo part = lumora.Part(0);
    ASSERT_GE(part.bars.size(), 4u);
    std::vector<Bar> bars = part.bars;
    std::sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.x0 < b.x0; });
    // A row below the tasks shows the lines the bars' rows share.
    const Row& last = part.rows.back();
    const Rect empty{part.chart.x, last.y + last.h + 5, part.chart.w, last.h - 6};
    ASSERT_LE(empty.Bottom(), part.chart.Bottom()) << "a row without a bar in sight";
    const Image shot = screen.Grab();
    lumora.Screenshot("first-view-names");
    // The four bars nearest the edge: their names are the ones it cut.
    for (size_t k = 0; k < 4; ++k) {
        const Bar& bar = bars[k];
        ASSERT_LT(static_cast<size_t>(bar.row), part.rows.size());
        const std::wstring name = part.rows[static_cast<size_t>(bar.row)].name;
        ASSERT_FALSE(name.empty());
        // The middle of the row: the lines at its edges are no text.
        const Rect band{part.chart.x, static_cast<int>(bar.y) + 3, part.chart.w, static_cast<int>(bar.h) - 6};
        std::vector<int> ink;
        for (int x : InkColumns(shot, band, empty, part.chart.x, part.chart.Right()))
            if (x < static_cast<int>(bar.x0) - 1 || x > static_cast<int>(bar.x1) + 1) ink.push_back(x);
        ASSERT_FALSE(ink.empty()) << "no name beside the bar of \"" << ToUtf8(name) << "\"";
        EXPECT_GT(ink.front(), part.chart.x + 1) << "the name \"" << ToUtf8(name) << "\" touches the chart's edge";
        // A few pixels a letter at the least: the sample's names read at about six.
        EXPECT_GE(ink.size(), 3 * name.size()) << "\"" << ToUtf8(name) << "\" is cut";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// The status bar's boxes show their texts whole: the project's code
// "SAMPLE" read "SAMPL" in its box of 60 pixels.
TEST(FirstViewWindow, TheStatusBarsBoxesShowTheirTextsWhole) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-status");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    lumora.Sync();
    lumora.Screenshot("first-view-status");
    bool code = false;
    for (const std::string& line : lumora.Ask("statusboxes")) {
        std::istringstream in(line);
        std::string word, value;
        int text = 0, room = 0;
        in >> word >> std::quoted(value) >> text >> room;
        if (word != "statusbox") continue;
        code = code || value == "SAMPLE";
        EXPECT_LE(text, room) << "the box of \"" << value << "\"";
    }
    EXPECT_TRUE(code) << "no box shows the project's code";
    EXPECT_EQ(lumora.Close(), 0);
}

// The sample's places and tasks carry geometry: the map's page draws them
// over its width or height, not in a corner of it.
TEST(FirstViewWindow, TheSamplesMapFillsItsPage) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-map");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    std::optional<WindowInfo> tab;
    const PartInfo part = lumora.Part(0);
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls.ends_with("PartTab") && w.id == 6 && w.rect.Inside(part.rect)) tab = w;
    ASSERT_TRUE(tab) << "the map's tab";
    lumora.Click(tab->rect.Centre());
    Rect map;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const std::string& line : lumora.Ask("map 0")) {
                std::istringstream in(line);
                std::string word;
                in >> word;
                if (word != "map" || line.find("loaded=1") == std::string::npos) continue;
                // The window's rect ends the line.
                std::string field;
                std::vector<std::string> fields;
                while (in >> field) fields.push_back(field);
                if (fields.size() < 4) continue;
                const size_t n = fields.size();
                map = {std::stoi(fields[n - 4]), std::stoi(fields[n - 3]), std::stoi(fields[n - 2]), std::stoi(fields[n - 1])};
                return true;
            }
            return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(200)))
        << "the map's page";
    // Where the page drew the places: pixels of their fill, above the
    // legend's row. The page fits them keeping their shape: they reach
    // across its width or its height.
    const Rgb place{0xe4, 0xe0, 0xd6};
    // Rows and columns that hold a stretch of it (a scroll bar's thin
    // column of a like grey is none).
    int rows = 0, columns = 0;
    const int height = map.h - 24;
    auto measure = [&] {
        const Image shot = screen.Grab();
        std::vector<int> perColumn(static_cast<size_t>(std::max(0, map.w)), 0);
        rows = columns = 0;
        for (int y = map.y; y < map.y + height; ++y) {
            int inRow = 0;
            for (int x = map.x; x < map.Right(); ++x)
                if (shot.Has(x, y) && shot.At(x, y).DistanceTo(place) < 12) {
                    ++inRow;
                    ++perColumn[static_cast<size_t>(x - map.x)];
                }
            rows += inRow >= 20 ? 1 : 0;
        }
        for (int n : perColumn) columns += n >= 20 ? 1 : 0;
        return columns * 10 >= map.w * 8 || rows * 10 >= height * 8;
    };
    EXPECT_TRUE(WaitUntil(measure, std::chrono::seconds(20), std::chrono::milliseconds(200)))
        << "the places take " << columns << " columns and " << rows << " rows of " << map.w << " by " << height;
    lumora.Screenshot("first-view-map");
    EXPECT_EQ(lumora.Close(), 0);
}

// The Home, Edit and View categories of the sample's window, as pictures.
TEST(FirstViewWindow, TheHomeEditAndViewCategoriesArePictured) {
    Screen screen(kWidth, kHeight);
    Program lumora(screen, "first-view-categories");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    for (const wchar_t* label : {L"Home", L"Edit", L"View"}) {
        lumora.Click(lumora.RibbonTab(label).rect.Centre());
        EXPECT_TRUE(WaitUntil([&] {
            for (const RibbonElement& e : lumora.Ribbon())
                if (e.kind == "page" && e.label == label) return true;
            return false;
        })) << ToUtf8(label);
        lumora.Sync();
        lumora.Screenshot("first-view-" + ToUtf8(label));
    }
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window

// The window probe's days of a month control: the same bounds as hit-testing
// every point of the lattice, from a few lines of points, on grids laid out
// as a month control lays its days: a heading, maybe a week-number column,
// seven columns and six rows, the days around the month shown or not.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "app/WindowProbe.h"

namespace lumora::test {
namespace {

struct Grid {
    const char* name;
    wxSize size;
    int left, top, colWidth, rowHeight;
    // The column of the month's first day and the month's length.
    int firstColumn, length;
    bool surrounding;
    // False where the middle of the control misses the grid.
    bool fewPoints = true;

    // Days counted from 1000, the month's first day 1001.
    std::optional<long> Hit(wxPoint p) const {
        if (p.x < left || p.y < top) return std::nullopt;
        const int col = (p.x - left) / colWidth, row = (p.y - top) / rowHeight;
        if (col > 6 || row > 5) return std::nullopt;
        const int day = 7 * row + col - firstColumn + 1;
        if (!surrounding && (day < 1 || day > length)) return std::nullopt;
        return 1000 + day;
    }
    bool InMonth(long day) const { return day >= 1001 && day <= 1000 + length; }
};

void PrintTo(const Grid& grid, std::ostream* out) { *out << grid.name; }

const Grid kGrids[] = {
    {"the calendar pane's month", {210, 160}, 3, 40, 29, 19, 2, 31, true},
    {"a week-number column", {230, 170}, 30, 44, 28, 20, 0, 30, true},
    {"no days around the month", {210, 160}, 3, 40, 29, 19, 6, 31, false},
    {"a February from Monday", {200, 150}, 4, 30, 27, 19, 0, 28, false},
    {"a February from Sunday", {200, 150}, 4, 30, 27, 19, 6, 28, false},
    {"odd sizes", {213, 161}, 5, 37, 29, 21, 3, 30, false},
    {"a grid off the middle", {600, 160}, 0, 40, 20, 19, 1, 31, true, false},
};

class MonthDayBoundsTest : public ::testing::TestWithParam<Grid> {};

TEST_P(MonthDayBoundsTest, GivesEachPointsDayWithFewHits) {
    const Grid& grid = GetParam();
    std::map<long, wxRect> every;
    for (int y = 0; y < grid.size.y; y += 2)
        for (int x = 0; x < grid.size.x; x += 2)
            if (const std::optional<long> day = grid.Hit({x, y})) {
                wxRect& r = every[*day];
                r = r.IsEmpty() ? wxRect(x, y, 1, 1) : r.Union(wxRect(x, y, 1, 1));
            }
    int hits = 0;
    std::map<long, wxRect> bounds = MonthDayBounds(grid.size, [&](wxPoint p) {
        ++hits;
        return grid.Hit(p);
    });
    // The days around the month are the caller's to drop where the grid
    // leaves them out.
    if (!grid.surrounding) std::erase_if(bounds, [&](const auto& day) { return !grid.InMonth(day.first); });
    EXPECT_EQ(bounds.size(), every.size());
    for (const auto& [day, r] : every) {
        ASSERT_TRUE(bounds.count(day)) << "day " << day - 1000;
        EXPECT_EQ(bounds[day], r) << "day " << day - 1000;
    }
    // A line of points down the middle, one across, two down the side
    // columns at most: never every point of the lattice.
    const int columns = (grid.size.x + 1) / 2, rows = (grid.size.y + 1) / 2;
    if (grid.fewPoints) {
        EXPECT_LE(hits, columns + 3 * rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, MonthDayBoundsTest, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<Grid>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST(MonthDayBounds, AnEmptyControlHasNoDays) {
    int hits = 0;
    const auto hit = [&](wxPoint) -> std::optional<long> {
        ++hits;
        return 1001;
    };
    EXPECT_TRUE(MonthDayBounds({0, 0}, hit).empty());
    EXPECT_TRUE(MonthDayBounds({100, 100}, [](wxPoint) { return std::optional<long>(); }).empty());
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace lumora::test

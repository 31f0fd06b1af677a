// The pages of a printed table.
#include <gtest/gtest.h>

#include <set>

#include "views/grid/PageTable.h"

namespace lumora::test {
namespace {

PageTableInput Rows(int count, float height, float available, std::set<int> breaks = {}) {
    PageTableInput in;
    in.RowCount = count;
    in.RowTop = [height](int i) { return height * static_cast<float>(i); };
    in.RowHeight = [height](int) { return height; };
    if (!breaks.empty()) in.BreakBefore = [breaks](int i) { return breaks.count(i) > 0; };
    in.Available = available;
    in.RowsPerPage = static_cast<int>(available / height);
    return in;
}

std::vector<std::pair<int, int>> Pages(const PageTableInput& in) {
    const auto table = BuildPageTable(in);
    std::vector<std::pair<int, int>> pages;
    for (int p = 1; p <= PageTableCount(table); ++p) {
        int first = 0, last = 0;
        EXPECT_TRUE(PageTableRows(table, p, in.RowCount, first, last));
        pages.emplace_back(first, last);
    }
    return pages;
}

using P = std::vector<std::pair<int, int>>;

TEST(PageTable, EveryRowIsPrintedOnceInOrder) {
    struct Case {
        int rows;
        float available;
        std::set<int> breaks;
        P pages;
    } cases[] = {
        {5, 100, {}, {{0, 4}}},
        {25, 100, {}, {{0, 9}, {10, 19}, {20, 24}}},
        {11, 100, {}, {{0, 9}, {10, 10}}},
        {11, 105, {}, {{0, 9}, {10, 10}}},
        {6, 100, {0}, {{0, -1}, {0, 5}}},            // a break on row 0: an empty first page
        {6, 100, {2, 3}, {{0, 1}, {2, 2}, {3, 5}}},  // adjacent breaks: a page of one row
        {0, 100, {}, {{0, -1}}},
        {3, 5, {}, {{0, 0}, {1, 1}, {2, 2}}},  // rows taller than a page: one a page, none empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pages(Rows(c.rows, 10, c.available, c.breaks)), c.pages) << c.rows << " rows in " << c.available;
    }
}

TEST(PageTable, OwnRowHeightsAndScaleMeasureThePage) {
    PageTableInput in;
    const float heights[] = {10, 50, 10, 10, 30, 20};
    in.RowCount = 6;
    in.RowHeight = [&](int i) { return heights[i]; };
    in.RowTop = [&](int i) {
        float t = 0;
        for (int k = 0; k < i; ++k) t += heights[k];
        return t;
    };
    in.Available = 120;
    in.Scale = 2.0f;  // 60 unscaled
    EXPECT_EQ(Pages(in), (P{{0, 1}, {2, 4}, {5, 5}}));
    // A page beyond the last gives the last page's rows; no table, no rows.
    const auto table = BuildPageTable(in);
    int first = 0, last = 0;
    ASSERT_TRUE(PageTableRows(table, 9, 6, first, last));
    EXPECT_EQ(first, 5);
    EXPECT_FALSE(PageTableRows({}, 1, 6, first, last));
    in.SinglePage = true;
    in.RowsPerPage = 6;
    EXPECT_EQ(PageTableCount(BuildPageTable(in)), 1);
}

}  // namespace
}  // namespace lumora::test

// The pages of a printed table: which rows each page holds. The table is
// measured row by row against the printable height; a page ends before
// the row that no longer fits, or before a row that starts a page of its
// own. The page table holds 0, then the last row of each page, then an
// estimate for the last page (a page of rows per page beyond the last
// break); it has one page fewer than entries. A break on row 0 stores -1
// as an unsigned entry, which the next page reads back as row 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora {

struct PageTableInput {
    int RowCount = 0;
    // Row i's top, measured from row 0's top, and its height (unscaled).
    std::function<float(int)> RowTop, RowHeight;
    // The row starts a new page (null: no row does).
    std::function<bool(int)> BreakBefore;
    // Scale of the rows on the page and the height there is for them (the
    // band's height less the header and bottom bands).
    float Scale = 1.0f;
    float Available = 0;
    int RowsPerPage = 0;
    // The table prints as one page of rows per page.
    bool SinglePage = false;
};

std::vector<uint32_t> BuildPageTable(const PageTableInput& in);

// The number of pages of a page table (at least 1).
int PageTableCount(const std::vector<uint32_t>& table);

// The rows of page `page` (from 1): first and last, both inclusive; last is
// first - 1 for an empty page. A page beyond the table gives the rows of
// the last page; false when the table has no entries.
bool PageTableRows(const std::vector<uint32_t>& table, int page, int rowCount, int& first, int& last);

}  // namespace lumora

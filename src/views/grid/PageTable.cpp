#include "views/grid/PageTable.h"

#include <algorithm>

namespace lumora {

std::vector<uint32_t> BuildPageTable(const PageTableInput& in) {
    std::vector<uint32_t> table{0};
    if (in.SinglePage) {
        table.push_back(static_cast<uint32_t>(std::max(0, in.RowsPerPage)));
        return table;
    }
    int top = 0;
    int last = 0;
    auto endPageBefore = [&](int i) {
        last = i - 1;
        table.push_back(static_cast<uint32_t>(last));
        top = i;
    };
    for (int i = 0; i < in.RowCount; ++i) {
        if (in.BreakBefore && in.BreakBefore(i)) {
            endPageBefore(i);
            continue;
        }
        // Measured from the page's first row; a row taller than a page
        // stands on a page of its own rather than leaving one empty.
        const float h = (in.RowTop(i) - in.RowTop(top) + in.RowHeight(i)) * in.Scale;
        if (h > in.Available && i > top) endPageBefore(i);
    }
    // The last page holds every row after the last break.
    table.push_back(static_cast<uint32_t>(std::max(last + std::max(0, in.RowsPerPage), in.RowCount - 1)));
    return table;
}

int PageTableCount(const std::vector<uint32_t>& table) {
    return std::max(1, static_cast<int>(table.size()) - 1);
}

bool PageTableRows(const std::vector<uint32_t>& table, int page, int rowCount, int& first, int& last) {
    if (table.size() < 2) return false;
    const int p = std::clamp(page, 1, static_cast<int>(table.size()) - 1);
    const int previous = static_cast<int>(table[static_cast<size_t>(p - 1)]);
    first = p >= 2 ? previous + 1 : previous;
    last = std::min(static_cast<int>(table[static_cast<size_t>(p)]), rowCount - 1);
    first = std::max(0, first);
    return true;
}

}  // namespace lumora

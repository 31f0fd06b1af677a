// The rows of a part's table grouped by month through the header menu of
// its first column of dates: the name cell made current, the keys walk to
// the date column, and the menu's grouping entry by month is taken.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test::window {

inline void GroupRowsByMonth(Program& lumora, int part) {
    const TableCells before = lumora.Cells(part);
    ASSERT_EQ(before.HeadingRows(), 0);
    int dateColumn = -1;
    for (size_t c = 1; c < before.headers.size() && dateColumn < 0; ++c) {
        const std::vector<std::wstring> texts = before.Column(static_cast<int>(c));
        if (!texts.empty() && std::all_of(texts.begin(), texts.end(), [](const std::wstring& t) {
                return t.size() == 8 && t[2] == L'.' && t[5] == L'.';
            }))
            dateColumn = static_cast<int>(c);
    }
    ASSERT_GT(dateColumn, 0) << "a column of dates";
    PartInfo info = lumora.Part(part);
    int nameIndex = -1;
    for (const Column& c : info.columns)
        if (c.field == TaskField::Name) nameIndex = c.index;
    ASSERT_GE(nameIndex, 0);
    lumora.Click({info.columns[static_cast<size_t>(nameIndex)].x + 10, info.rows[0].MidY()});
    lumora.Key("Escape");
    for (int k = nameIndex; k < dateColumn; ++k) lumora.Key("Right");
    info = lumora.Part(part);
    const Column date = info.columns[static_cast<size_t>(dateColumn)];
    ASSERT_LT(date.x + 10, info.grid.Right()) << "the date column is in sight";
    lumora.Click({std::min(date.x + date.w / 2, info.grid.Right() - 5), info.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("o");
    lumora.Key("m");
    lumora.Sync();
}

}  // namespace lumora::test::window

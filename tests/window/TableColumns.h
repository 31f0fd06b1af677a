// The task table's columns found by their fields, wherever the table's
// layout puts them: a column past the table's edge is brought into sight by
// the arrow keys, as a planner would reach it.
#pragma once

#include <optional>
#include <string>

#include "WindowHarness.h"

namespace lumora::test::window {

// The column of `field` in the part; none when the table has no such column.
inline std::optional<Column> ColumnOfField(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c;
    return std::nullopt;
}

// Whether the column starts inside the table's grid and its middle, where
// the tests click, is inside too: the table scrolls by whole columns and may
// leave the last one a few pixels short.
inline bool ColumnInSight(const PartInfo& part, const Column& c) {
    return c.w > 0 && c.x >= part.grid.x && c.x + c.w / 2 + 4 <= part.grid.Right();
}

// The middle of a task's cell in the column of `field`, made the current
// cell and in sight: a click on the row's first cell in sight, then the
// arrows over to the column (the table scrolls to show its current cell).
// None when the table has no such column or it does not come into sight.
inline std::optional<Point> CellInSight(Program& lumora, const std::wstring& task, int field, int partIndex = 0) {
    PartInfo part = lumora.Part(partIndex);
    std::optional<Column> target = ColumnOfField(part, field);
    if (!target) return std::nullopt;
    std::optional<Column> from;
    for (const Column& c : part.columns)
        if (c.index > 0 && ColumnInSight(part, c) && (!from || c.index < from->index)) from = c;
    if (!from) return std::nullopt;
    // Escape closes what a click on a current cell opens.
    lumora.Click({from->x + from->w / 2, lumora.RowOf(task, partIndex).MidY()});
    lumora.Key("Escape");
    for (int k = from->index; k < target->index; ++k) lumora.Key("Right");
    for (int k = target->index; k < from->index; ++k) lumora.Key("Left");
    part = lumora.Part(partIndex);
    target = ColumnOfField(part, field);
    if (!target || !ColumnInSight(part, *target)) return std::nullopt;
    return Point{target->x + target->w / 2, lumora.RowOf(task, partIndex).MidY()};
}

// As CellInSight, the current cell then one column to the left, so that a
// double click on the cell is not a click on the current cell (which opens
// its editor or list first).
inline std::optional<Point> CellInSightNotCurrent(Program& lumora, const std::wstring& task, int field,
                                                  int partIndex = 0) {
    if (!CellInSight(lumora, task, field, partIndex)) return std::nullopt;
    lumora.Key("Left");
    const PartInfo part = lumora.Part(partIndex);
    const std::optional<Column> target = ColumnOfField(part, field);
    if (!target || !ColumnInSight(part, *target)) return std::nullopt;
    lumora.TheScreen().WaitPastDoubleClick();
    return Point{target->x + target->w / 2, lumora.RowOf(task, partIndex).MidY()};
}

}  // namespace lumora::test::window

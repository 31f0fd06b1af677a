// A table's row filters: quick filters by date range and by text on a
// column, filters and marks by a listed cell value or by a range of two
// values, the selected elements, the current task's chain and subtasks,
// the cell values of the selected rows, the list of the active conditions
// (as a message and as the filter button's tip), and a filter set read
// from a file. Each filter goes into the view part's filter set, which the
// part applies when it builds the rows again; none is an undo step, since
// the set belongs to the view, not to the document's data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CCommandTable;
class CGridTable;
class CQFilter;
class CQFilterArray;
struct CMenuNode;

namespace FilterCmd {
enum : int {
    Today = 32938, Tomorrow = 32939, Yesterday = 32940,
    ThisWeek = 32942, NextWeek = 32943, LastWeek = 32944,
    ThisMonth = 32946, NextMonth = 32947, LastMonth = 32948,
    ThisQuarter = 32950, NextQuarter = 32951, LastQuarter = 32952,
    ThisYear = 32954, NextYear = 32955, LastYear = 32956,
    VisiblePeriod = 32959, OutsideVisiblePeriod = 32960, FirstHalfOfView = 32961, SecondHalfOfView = 32962,
    BeginsWith = 32932, Contains = 32934, EndsWith = 32936,
    MarkBeginsWith = 34810, MarkContains = 34812, MarkEndsWith = 34814,
    RemoveAll = 32963, RemoveColumn = 34446,
    SelectedOnly = 33820, LinkedTasks = 33855, Subtasks = 33857,
    Between = 32930, MarkBetween = 34842, ShowConditions = 32865, LoadSet = 33980,
    BySelectedValues = 34016, UpToCellValue = 34017, FromCellValue = 34018,
    // The view-filter button's menu: condition j removed, and the part's
    // switches.
    RemoveConditionFirst = 9700, RemoveConditionLast = 9999 - 1,
    ClearTreeRestriction = 34846, ClearTimeRange = 34847, ShowSubtasks = 33908, ShowSummaryTasks = 33909,
    // The header popup's listed values: four submenus of n entries each.
    FilterValueFirst = 11200, MarkValueFirst = 13200,
};
// The first and last id of the header popup's entry states.
constexpr int kHeaderEntriesFirst = 32922, kHeaderEntriesLast = 32963;
}  // namespace FilterCmd

// The most entries a value submenu lists ("..." and the empty entry
// included): four submenus of more would reach the ids that follow them.
constexpr int kMaxListedValues = 250;

// The period of a quick date filter: `now` is the local wall clock, the
// view's visible period bounds the view's ranges. Every range ends at its
// last second. False for an id that is no date filter.
bool QuickDateRange(int command, TimeValue now, TimeValue viewStart, TimeValue viewEnd, TimeValue& from,
                    TimeValue& to);

// The table's filter commands and their states, rows of its command table.
void AddFilterCommands(CGridTable& t, CCommandTable& table);

// The column the filter commands work on: the header menu's column while
// one is open over a data column, else the current column.
int FilterColumn(CGridTable& t);
// A condition on the column's field with the operator and a value text,
// its kind and value forms from the field's kind: a date read with the
// table's date format, a number (a yes/no field too, as 1 or 0) or a text.
std::unique_ptr<CQFilter> MakeValueCondition(CGridTable& t, int column, int op, const std::wstring& value);

// Fills a value submenu of the column: "...", an empty entry, then the
// column's distinct values of every project's collection (numbers in
// numeric order, texts without case, dates as their times), as items
// first + k. The entries go into the table's menu value list; `count` is
// their number. At most kMaxListedValues entries; the rest through "...".
bool FillValueMenu(CGridTable& t, CMenuNode& menu, int column, int firstId, int& count);

// A listed value's id: filtered (a toggle: the same condition again goes),
// or the rows it matches marked. False when the id lists no value.
bool FilterOnListedValue(CGridTable& t, int id);
bool MarkListedValue(CGridTable& t, int id);
// The check mark of a listed value: the part filters the column by it.
bool IsListedValueFiltered(CGridTable& t, int id);

// The rows whose elements pass the set get their selection marks; marks
// already set stay.
void MarkPassingRows(CGridTable& t, CQFilterArray& set);

// The conditions as lines "field:text", then the time-range filter and
// (withTree) the item tree's restriction; empty when nothing filters.
std::wstring FilterConditionsText(CGridTable& t, bool withTree);
// The filter button's tip: the conditions, or "No filters".
std::wstring FilterButtonTip(CGridTable& t);

// Reads a filter set from a file into the part's set, which a bad file
// leaves as it was (false, and the user is told).
bool LoadFilterSet(CGridTable& t, const std::wstring& path);
// A filter file's set read in full into `into`; false, with `into` as it
// was, when the bytes are cut short, hold a count past their length, or a
// condition of an unknown kind or operator.
bool ReadFilterFile(const std::vector<uint8_t>& bytes, CQFilterArray& into);

// The view-filter button's menu (the conditions, the part's switches).
CMenuNode BuildViewFilterMenu(CGridTable& t);

}  // namespace lumora

// The options record of the matrix: value fields, key-level fields, state
// options, header and cell styles and the data-set choice. The matrix and
// the picture view carry the same record; each adds its own members and
// lays the record's pieces into its own stored form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/records/Styles.h"
#include "views/timescale/TimeTableData.h"

namespace lumora {

class CCommandTable;
class CGANTT;
class CVexoArchive;

struct CMatrixOptions {
    static constexpr int kLevelCount = 6;
    static constexpr int kLevelTypes = 22;
    // Rows and data types of LevelFields that the stored form carries in line.
    static constexpr int kStoredLevels = 3;
    static constexpr int kStoredTypes = 17;

    // The options object's defaults.
    CMatrixOptions();
    virtual ~CMatrixOptions() = default;

    // The value fields, the key levels, the eleven state ints, the styles,
    // the key switches, the level count and the column order; not the data
    // set, the progress bars or anything of a paint.
    void CopyOptions(const CMatrixOptions& source);
    // LevelFields rows 0 .. 2 of types 0 .. 16, level by level.
    void SerializeStoredLevels(CVexoArchive& ar);
    // StateMeasure, ClickPercent, the five click switches and the four
    // reserved ints.
    void SerializeStateInts(CVexoArchive& ar);
    // HeaderText, HeaderFill, HeaderLine, GridLine, CellText.
    void SerializeStyles(CVexoArchive& ar);

    CGraphData GraphData;
    int32_t CurrentField = -1;
    std::array<std::array<int32_t, kLevelTypes>, kLevelCount> LevelFields{};
    int32_t StateMeasure = 0;
    int32_t ClickPercent = 0;
    std::array<int32_t, 5> ClickSet{};
    int32_t Reserved1 = 0;
    std::array<int32_t, 3> Reserved3{1, 1, 1};
    CText HeaderText;
    CFill HeaderFill;
    CLine HeaderLine;
    CLine GridLine;
    CText CellText;
    bool ShowEmptyKeys = false;
    bool StateColors4 = true;
    bool StateColors3 = false;
    int32_t LevelCount = 0;
    int32_t ColumnOrder = 0;
    bool ShowProgressBars = false;
    int32_t DataSet = 0;
    int32_t DataSetIndex = 0;
};

// The option commands that every view carrying the options record answers
// alike (period unit, decimals, running sums, Gantt overlay, text
// alignment, tolerance, storing the defaults, the further fill). They act
// on the chart and the record given; `stale` runs where the cell values
// must be built again, after the record is marked for it.
void AddSharedOptionCommands(CCommandTable& table, CGANTT& chart, CMatrixOptions& options,
                             std::function<void()> stale);
// The comparison tolerance in seconds, with item `item` of the ribbon's
// tolerance box following.
void SetSharedTolerance(CGANTT& chart, int seconds, int item);
// The values' decimals, with the ribbon's decimals box following.
void SetSharedDecimals(CMatrixOptions& options, int n);
// The record's graph settings and the chart's styles become the options'
// defaults.
void StoreSharedDefaultStyles(const CGANTT& chart, const CMatrixOptions& options);
// The item of the ribbon's tolerance box that shows `seconds`; -1 none.
int ToleranceItemOf(int seconds);
inline constexpr int kToleranceSeconds[9] = {0, 3600, 7200, 14400, 86400, 172800, 604800, 1209600, 2592000};

// The chart's three state filters (finished, started, not started) and
// its comparison tolerance, as the options record stores them.
void SerializeStateFilters(CVexoArchive& ar, CGANTT& chart);

}  // namespace lumora

// The options record of the matrix: value fields, key-level fields, state
// options, header and cell styles and the data-set choice. The matrix and
// the picture view carry the same record; each adds its own members and
// lays the record's pieces into its own stored form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/records/Styles.h"
#include "views/timescale/TimeTableData.h"

namespace lumora {

class CBaseArray;
class CBaseData;
class CCommandTable;
class CGANTT;
class CProject;
class CVexoArchive;
class CVexoDoc;
class CVexoViewPart;
class IViewPartHost;
struct CMenuNode;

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
// on the chart and the record given, each change of the view one undo step;
// `stale` runs where the cell values must be built again, after the record
// is marked for it.
void AddSharedOptionCommands(CCommandTable& table, CGANTT& chart, CMatrixOptions& options,
                             std::function<void()> stale);
// What a view carrying the options record does around the record's
// commands: the matrix drops its kept cells and lays its value-field
// buttons out again; the picture view keeps neither.
struct OptionRecordHooks {
    // The cell values are to be built again (after the record is marked).
    std::function<void()> Stale;
    // Before the value-field list or a field's place in it changes: no
    // button or pane may keep a field.
    std::function<void()> FieldsChanging;
    // After a value field's look or the list changed.
    std::function<void()> Layout;
};
// The record's own commands that the matrix and the picture view answer
// alike: the state measure, the Ctrl+click percentage and switches, the
// header and cell styles, empty keys, comparison colours, progress bars,
// the column orders 33492, 33493 and 33747, the default styles and the
// current value field's switches, kind, styles, colour and place. Each
// change of the document's view is one undo step; a style dialog left with
// Cancel changes nothing.
void AddOptionRecordCommands(CCommandTable& table, CGANTT& chart, CMatrixOptions& options, OptionRecordHooks hooks);
// The options' default graph settings, background and header styles
// become the view's; the value fields are the defaults' copies.
void TakeSharedDefaultStyles(CGANTT& chart, CMatrixOptions& options);
// The current value field's fill, or while comparison colours show, the
// options' comparison colour that CurrentField names (0 on time, 1 ahead,
// 2 behind, 3 no target): true when one changed. The field's fill is one
// undo step; the colours are the application's, no step.
bool EditSharedFieldColour(CGANTT& chart, CMatrixOptions& options);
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

// The value fields a preset (14201 ...) adds for a part's data type, with
// an assignment data set or not; none for the other presets and types.
std::vector<int> PresetFields(int id, int partType, bool assignmentSet);
// The presets a part's data type offers: id and caption.
std::vector<std::pair<int, int>> PresetEntries(int partType);
// A data-set command's data type and register index (the index stays for
// a set without registers); false for other ids.
bool DataSetOfCommand(int id, int& set, int& index);
// The data sets' menu, the document's registers among them where the user
// level shows them; `all` adds the links and week tasks.
CMenuNode DataSetMenu(CVexoDoc* doc, int dataSet, int dataSetIndex, bool checks, bool all, int caption);
// The value fields take the numbers their names have in `now`; a field
// `now` lacks (or any, without both collections) goes.
void RemapOptionFields(CMatrixOptions& options, CBaseArray* old, CBaseArray* now);
std::unique_ptr<CGraphField> NewValueField(const CGraphData& data, int field);
// The view parts of a data type in a document's views, five of each view
// at most, and their menu of ids first .. last.
std::vector<CVexoViewPart*> SameTypeParts(CVexoDoc* doc, int type);
CMenuNode SameTypeMenu(CVexoDoc* doc, int type, int first, int last, int caption);
// The collection of a data type for a project (null: the first); the
// collection whose fields a data set of the part names.
CBaseArray* OptionsDataArray(CVexoDoc* doc, IViewPartHost* part, CProject* project, int type, int index);
CBaseArray* OptionsElementArray(CVexoDoc* doc, IViewPartHost* part, CProject* project, int requested);

// The ribbon's boxes of the record: the tolerance (7000), the state
// measure (7001), the decimals (7003) and the four comparison colours
// (7004). Sync shows the record's settings in them (the view took the
// focus); Take reads the box that changed into the record as one undo step
// and is false when the id is none of them or the ribbon has no such box.
bool IsSharedRibbonControl(unsigned id);
void SyncSharedRibbon(const CGANTT& chart, const CMatrixOptions& options);
bool TakeSharedRibbonControl(CGANTT& chart, CMatrixOptions& options, unsigned id);
// Their rows: enabled, 7004 checked by the four colours.
void AddSharedRibbonControls(CCommandTable& table, CMatrixOptions& options);

// The value texts' alignment, which the graph settings' stored form has
// no room for, kept in the chart record's properties; a record without
// them (older files) gives the default, centred.
void PutTextAlignment(CBaseData& record, const CGraphData& data);
void TakeTextAlignment(const CBaseData& record, CGraphData& data);

// The chart's three state filters (finished, started, not started) and
// its comparison tolerance, as the options record stores them.
void SerializeStateFilters(CVexoArchive& ar, CGANTT& chart);

}  // namespace lumora

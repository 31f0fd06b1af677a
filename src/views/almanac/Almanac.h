// The almanac: the elements of a view part's rows against days and hours,
// as an appointment calendar shows them. In the band layouts (tasks,
// assignments, task pools, resources, places, task registers) every task
// is drawn as blocks at the hours its calendar works, inside each row's
// band, and the mouse moves and stretches them; week tasks show their
// recorded actuals; every other data type gets a calendar sheet of day
// columns and hour rows, where a press records an actual for the current
// element. It is the Gantt chart with its drawing replaced.
//
// A paint fills Areas (the drawn blocks), which the mouse reads; tasks are
// indexed by place once per paint, and only blocks that meet the window
// are laid out.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "views/gantt/Gantt.h"
#include "views/timescale/TimeTableData.h"
#include "model/schedule/resources/Actuals.h"

class wxChoice;

namespace lumora {

class CActuals;
class CCellEdit;
enum class GridKey;
class CRes;
class CTask;

// One drawn block: its rectangle and its element (not owned).
struct CAlmanacArea {
    RectF Rect;
    CBaseData* Element = nullptr;
};

class CAlmanac : public CGANTT {
public:
    enum : int {
        IdSecondButton = 192,
        IdSelectedOnlyButton = 196,
        IdResourceCombo = 250,
        IdCellEdit = 102,
        IdAddFieldBase = 10000,
        IdChangeFieldBase = 10600,
    };
    // The snap commands and their units in seconds.
    static constexpr std::pair<int, int> kSlotLengths[] = {
        {34765, 300}, {34766, 600}, {34767, 900}, {34768, 1200}, {34769, 1800}};
    static constexpr int kSettingsCaption = 716;
    static constexpr int kDragCaption = 539;
    static constexpr int kActualCaption = 837;

    CAlmanac();
    ~CAlmanac() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    // Stores or loads the Gantt settings and then the almanac's; a load that
    // fails raises the archive's error and leaves both as they were.
    void SerializeSettings(CVexoArchive& ar) override;
    bool RepaintForRowChange(int) override { return true; }
    void PositionToolButtons() override;
    void BuildChartCommands(CCommandTable& table) override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;

    // --- Range model ---
    // The bands' vertical range from the unit and the visible span.
    void SetRangeFromUnit();
    // The time at a point of a band: the day (week, month) at its x and the
    // time of day (weekday, day of month) at its y, as the blocks are laid
    // out; the visible start outside any band.
    TimeValue PointToTime(wxPoint point);
    // The period of the unit (2 year, 3 quarter, 4 month, 6 week) that
    // holds t, its end exclusive; other units leave the outputs.
    void GetPeriodBounds(TimeValue t, TimeValue& start, TimeValue& end);
    // The layout of the part's data type: 0 band, 1 week tasks, 2 sheet.
    int LayoutKind() const;
    bool BandLayout() const { return LayoutKind() == 0; }

    // --- Drawing ---
    // The band of a row (its top and height), or the chart below the header
    // when bands span the whole chart.
    void GetBand(int row, float& top, float& height);
    void DrawTimeRuler(BaseGraphics& g, float top, float height);
    void DrawTaskBlocks(BaseGraphics& g, CTask& task, float top, float height);
    // An assignment's blocks in a band: its own dates and calendar, its
    // bar style.
    void DrawAssignmentBandBlocks(BaseGraphics& g, CRes& assignment, float top, float height);
    void DrawWeekTaskBlocks(BaseGraphics& g, CBaseData& weekTask, float top, float height);
    void DrawCalendarSheet(BaseGraphics& g);
    // The hour grid's blocks of an element's assignments (only the chosen
    // resource's when the box names one), at the element's position in the
    // list; false when none was drawn.
    bool DrawAssignmentBlocks(BaseGraphics& g, CBaseData& element, int position, const CFill& inUse, const CLine& grid,
                              TimeValue sheetEnd);
    // The chart rectangle without the table's header.
    RectF BodyRect();
    void FillResourceCombo();
    // The selected resource of the combo; null for "all".
    CBaseData* SelectedResource();

    // --- Input ---
    // The block under a point: its area's index; -1 none.
    int AreaAt(wxPoint point) const;
    // Hover: the element and the drag kind (1 top edge, 2 bottom edge,
    // 3 the whole block).
    void Hover(wxPoint point);
    // One step of a drag of the hovered block to a point; the first step
    // opens the gesture's commit.
    void DragTo(wxPoint point);
    void EndDrag();
    // A press in the sheet: a new actual from the hour at the point for the
    // table's current element; the release adds it, one undo step.
    bool PressInSheet(wxPoint point);
    // The sheet's day under a point (its midnight) and its column.
    bool SheetDayAt(wxPoint point, TimeValue& day, int& column) const;
    // The period under a point: on the project sheet, which draws no time
    // axis, that of the sheet's day there; else that of the axis time.
    bool PeriodAt(wxPoint point, TimeValue& start, TimeValue& finish, int& column);
    bool ReleaseInSheet();
    void SetSlotLength(int seconds);
    void ToggleSelectedOnly();
    CMenuNode BuildContextMenu();
    CMenuNode BuildSettingsMenu();
    bool OnAlmanacCommand(int id);
    // The field-period commands on the project row under the last press.
    bool FieldPeriodCommand(int id);
    // The project row and field band under a point, as the field-period
    // commands take them (the bands counted from the last field): the row,
    // the field's index and the band's top and height. False off them.
    bool ProjectBandAt(wxPoint at, int& row, int& index, float& top, float& height);
    // The editor over the period of the project's field band under the
    // point (a double click in the sheet), holding the period's value.
    bool OpenCellEditor(wxPoint at);
    // A field command's index: the legend entry under the last press.
    int FieldAtClick() const;
    // Enter of the open editor: its number goes into the budget field and
    // period of the edited project row, one step.
    void HandleEditKey(int key) override;
    // False when the editor's text is not a number (told; nothing stored).
    bool StoreEditorText();
    // The keys the editor hands over: Enter stores, then Enter and the
    // arrows close it.
    void OnEditorKey(GridKey key);
    void CloseCellEditor();

    // --- Members ---
    TimeValue DragTime = 0;
    int AlmanacDrag = 0;
    CBaseData* HitElement = nullptr;
    std::unique_ptr<CActuals> NewActual;
    CTimeTableData Settings;
    wxBitmapButton* SelectedOnlyButton = nullptr;
    wxBitmapButton* SecondButton = nullptr;
    wxChoice* ResourceCombo = nullptr;
    CCellEdit* CellEdit = nullptr;
    bool F2Down = false;
    int EditRow = 0;
    TimeValue EditStart = 0, EditFinish = 0;
    int EditField = 0;
    bool CellEditOpen = false;
    int CurrentField = 0;
    TimeValue FirstDay = 0;
    int DaysPerRow = 0;
    float ColumnWidth = 0, HourHeight = 0, WeekRowHeight = 0, StripWidth = 0;
    bool SelectedOnly = false;
    int RangeStart = 28800, RangeEnd = 57600;
    int WorkFrom = 0, WorkTo = 0;
    int RulerStep = 3600;
    int RangeMode = 0;
    std::vector<CAlmanacArea> Areas;
    std::vector<RectF> DrawnRects;
    bool RowBands = true;
    // Resource rows show tasks (0) or assignments (1).
    int ItemSwitch = 0;
    // A dragged time rounded to the snap unit, then onto working time.
    TimeValue SnapDragTime(TimeValue t, const CCalendar* calendar) const;
    // The sheet's week rows of the last paint.
    int WeekRows = 1;
    // The texts of the resource combo, "all" first.
    std::vector<std::wstring> ComboTexts;

protected:
    bool HandleViewMouse(wxMouseEvent& event) override;

private:
    class SettingsState;
    void RecordSettingsUndo(const std::function<void()>& change);
    CVexoDoc* Doc() const;
    CProject* CurrentProject() const;
    // The tasks of each place of the current project, built once a paint.
    std::unordered_map<const CBaseData*, std::vector<CTask*>> m_tasksByPlace;
    void IndexTasksByPlace();
    // What the blocks of one element are cut from: the days of [From, To],
    // each working period held to [StartLimit, FinishLimit].
    struct WorkSpan {
        TimeValue From = 0, To = 0, StartLimit = 0, FinishLimit = 0;
        const CCalendar* Calendar = nullptr;
        CFill Fill;
    };
    void DrawWorkBlocks(BaseGraphics& g, CBaseData& element, WorkSpan& span, float top, float height);
    bool m_dragging = false;
    SettingsState* m_state = nullptr;
};

}  // namespace lumora

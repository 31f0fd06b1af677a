// The window base of every time-based view (the Gantt chart and the views
// built on it, the place diagram, the form view). It maps times to x
// positions and back through the document calendar, so that non-working
// time takes no width; lays out the header band that lines up with the
// table's column header, the chart rectangle and the element-info band;
// takes its rows' geometry from the table window beside it; and fits the
// visible range to the rows.
//
// The span (working seconds of the visible range) and the chart rectangle
// are refreshed at the start of every paint; TimeToX and XToTime between
// paints use the values of the last one, except that printing recomputes the
// span on every call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/core/Types.h"
#include "model/core/Values.h"
#include "views/CommandTable.h"
#include "views/MenuModel.h"
#include "views/timescale/SettingsTreeItem.h"
#include "views/VexoWnd.h"

class wxMenu;

namespace lumora {

class CBaseData;
class CCalendar;
class CDrawing;
class CHoliday;
class CGraphField;
class CPeriodItem;
class CPeriodList;
class CProject;
class CResourcePool;
class CTimeTableData;
class CWorkWeek;
class CTimeScaleData;
class CTask;
class CVexoArchive;
class CEditCommit;
class TimeScaleRow;

// Whether the main window's ribbon shows an element of a command id; the
// application installs the answer (none: no element).
void SetRibbonElementQuery(std::function<bool(int)> query);

// A named set of day and month texts for the axis labels.
struct CVexoTimeNames {
    std::wstring SetName;
    std::wstring DayNames[7];     // Monday first
    std::wstring MonthNames[12];  // January first
    int AbbreviationLength = 3;
};

// One cell of an axis row: its span, the x positions of its ends and its
// label.
struct AxisCell {
    TimeValue Start = 0, End = 0;
    float X0 = 0, X1 = 0;
    std::wstring Text;
};

// The cells of an axis row and the rule that fits their labels.
struct AxisRowLayout {
    int Unit = 0;
    int Format = 0;
    // The row draws cells (false: skipped at this scale, empty, or drawn by
    // the calendar marks).
    bool HasCells = false;
    // 0 none, 1 rule A, 2 rule B, 3 the size rule: size = SizeValue when
    // SizeValue <= SizeFactor x size.
    int Fit = 0;
    float SizeValue = 0, SizeFactor = 0;
    float MinLabelWidth = 3;
    float WeekWidth = 0, DayWidth = 0;
    std::vector<AxisCell> Cells;
};

// One entry of the option list of the axis rows: its unit, its label
// format (-1 keeps the row's) and the option index the row stores.
struct AxisEntry {
    int Unit, Format, Option;
};
// Entries 0 to 24 are the list's; 25 stands for the document holidays.
constexpr int kAxisHolidayEntry = 25;
const AxisEntry& AxisListEntry(int entry);
// The command of an entry for a row (0 to 5); 0 for none.
int AxisCommandId(int row, int entry);
bool DecodeAxisCommand(int id, int& row, int& entry);
// The entry shows checked for the row.
bool IsAxisEntryChecked(const TimeScaleRow& row, int entry);
void SetAxisEntry(TimeScaleRow& row, int entry);
// A date format with its codes as readable names, and back.
std::wstring DateFormatToNames(const std::wstring& format);
std::wstring DateNamesToFormat(const std::wstring& text);

class CTimeScale : public CVexoWnd {
public:
    CTimeScale();
    ~CTimeScale() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Virtual operations ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    // The view settings of the window: from revision 408 on its fill, date
    // format, period names, scroll flag, last painted range, progress
    // measure and shown calendar id in the 400 stream (derived views write
    // their records after these).
    virtual void SerializeSettings(CVexoArchive& ar);
    // The members SerializeSettings keeps, taken from another window.
    void TakeWindowSettings(const CTimeScale& from);
    // The settings record; null in the base.
    virtual CTimeScaleData* GetTimeScaleData() { return nullptr; }
    // Repaints the axis rows outside a paint.
    virtual void RedrawTimeAxis(bool);
    virtual int GetScrollFlags() { return ScrollFlag ? 0x10000 : 0x10001; }
    // Derived views drop their computed content here.
    virtual void InvalidateContent() {}
    virtual void GetChartRect(RectF& rect);
    virtual void UpdateView() { Redraw(); }
    virtual void PositionToolButtons() {}
    virtual void DrawSelectionOverlay() {}
    virtual void DrawHoverMark() {}
    virtual void ClearHoverMark() {}
    virtual void EndEdit() {}
    // The elements are about to be destroyed: no mark, drag or hover keeps
    // one.
    virtual void ForgetElements(const std::unordered_set<const CBaseData*>& doomed);
    // True when a change of the row must repaint the whole window.
    virtual bool RepaintForRowChange(int /*row*/) { return false; }
    virtual void AddViewMenuItems(wxMenu* /*menu*/) {}
    virtual void OnViewMenuCommand(int /*command*/) {}
    // Deletes an object handed to the window.
    virtual void DeleteItem(CBaseData* object);
    // Repaints the chart below the header band.
    virtual void InvalidateChart();
    // Adds the window's items to the settings tree (SettingsItems).
    virtual void FillSettingsTree() {}
    // The free days the window's month calendar shows bold: the states of
    // `months` months from the first day shown (see CCalendarPart); none
    // for a window that has no calendar to tell.
    virtual std::vector<uint32_t> MonthDayStates(TimeValue /*firstVisible*/, int /*months*/) const { return {}; }
    // --- What the view part asks of the chart it shows ---
    // The part names no chart: each kind answers these in its own room.
    // The rows under the chart were rebuilt: a kept row layout is stale.
    virtual void InvalidateRowLayout() {}
    // The part's current element changed while the chart is shown.
    virtual void ShowCurrentElement() { Redraw(); }
    // The part's rows were rebuilt while the chart is shown.
    virtual void FollowPartRows() {}
    // The chart became the part's shown kind.
    virtual void FollowPartKind() {}
    // The part's data type changed: the value fields of the old type go.
    virtual void ResetValueFields() {}
    // A command of the shown chart's own (the form's page and edit
    // commands): run or answered here when it takes it.
    virtual bool RunShownCommand(int /*id*/) { return false; }
    virtual bool UpdateShownCommand(int /*id*/, bool& /*enabled*/, bool& /*checked*/) { return false; }
    // A base document's look of the chart's kind, for a part that read none.
    virtual void TakeBaseDocumentLook() {}
    // The map's address search and its elements on the map.
    virtual void GeocodeAddress(const std::wstring& /*address*/) {}
    virtual void ShowElementsOnMap() {}
    // The clipboard of a chart with cells of its own (the time table): the
    // selected cell copied or pasted as asked; false when the chart has none.
    virtual bool CellClipboardCommand(bool /*copy*/, bool /*paste*/) { return false; }
    // Whether a paste goes into the selected cell; false when no cell.
    virtual bool CellPasteEnabled(bool& /*enabled*/) { return false; }
    // The settings of another window of the same kind (the part's picture
    // view on a duplicated part), and the picture it shows.
    virtual void CopyPartSettings(const CTimeScale& /*from*/) {}
    virtual void TakePictureOf(const CTimeScale& /*from*/) {}
    // The value picked in a graph (the master part's, which filters its
    // slaves); null in other charts and without a pick.
    virtual const CPeriodItem* PickedValue() const { return nullptr; }
    // --- The settings tree (SettingsTree.cpp) ---
    // The items as the window stands: the flags, the view's own, the
    // milestones, the current project's snapshots, the shown calendar's
    // exceptions.
    void BuildSettingsTree();
    // The item at a path of indexes from the top; null when none.
    SettingsTreeItem* SettingsItemAt(const std::vector<int>& path);
    // A box checked or unchecked: the item's command runs, or its object's
    // mark flips; the items are built again.
    bool ToggleSettingsItem(const std::vector<int>& path);
    void ShowSettingsItemProperties(const std::vector<int>& path);
    // A style item opened (double click, Enter): its style's editor.
    bool OpenSettingsItem(const std::vector<int>& path);
    // Command 576: the tree beside the pointer.
    void ShowSettingsTree();
    bool IsSettingsTreeShown() const;
    // The three filter settings of the view (finished, started, not started);
    // 1 in the base.
    virtual int GetOptionFinished() { return 1; }
    virtual int GetOptionStarted() { return 1; }
    virtual int GetOptionNotStarted() { return 1; }

    // --- Commands on the table's chosen rows and on the chart's options ---
    // The elements of the selected data rows of the table beside the chart.
    std::vector<CBaseData*> SelectedRowElements();
    // To the status date (Ctrl: the progress follows it instead), one undo
    // step; false when nothing was there to change.
    bool OnToTimeNow(bool ctrl);
    // 34187: the progress of the chosen tasks (summaries too) from the
    // status date, then the same must-start rule, one undo step.
    bool SetProgressFromStatusDate();
    // The same for one task (a chart without a table: its current task).
    bool SetProgressFromStatusDate(CTask& task);
    // The chosen rows' elements and the table's current row's.
    std::vector<CBaseData*> SelectedRowsAndCurrent();
    // The chosen rows' tasks of a task view (summaries with the flag).
    std::vector<CTask*> SelectedTasks(bool summaries);
    // Each chosen task's progress against its project's status date, then
    // the status tail, in one step.
    bool ProgressToStatus(bool summaries, const std::function<void(CTask&, TimeValue)>& progress);
    bool ProgressToStatus(const std::vector<CTask*>& tasks, const std::function<void(CTask&, TimeValue)>& progress);
    // The six date constraints of the chosen tasks (of a project's summary
    // task for project rows) cleared, one undo step.
    bool OnClearConstraints();
    // Progress k/10 of command 33594 + k (Ctrl with several rows: the tasks
    // are moved to the status date instead), one undo step.
    bool OnSetProgress(int id, bool ctrl);
    // Inverts a bit of the settings' option word in a chart step (caption
    // 39) and repaints; false without settings.
    bool ToggleOptionBit(uint32_t bit);

    // --- Display commands (DisplayCommands.cpp) ---
    void BuildDisplayCommands(CCommandTable& table);
    // One view step around a change of the settings, then the repaint;
    // false without settings or in a read-only document.
    bool ChangeDisplay(int captionId, const std::function<void(CTimeScaleData&)>& change);
    // The display flag of a toggle command.
    bool ToggleDisplayFlag(int id);
    // Entry 0 to 24 of the option list (25: holidays) into an axis row.
    bool SetAxisRowEntry(int row, int entry);
    // The axis rows from preset text i of the options, one step.
    bool ApplyAxisPreset(int index);
    // A format, separator, weekday or time-part command.
    bool SetDateFormatPart(int id);
    // The format typed with readable names; Cancel changes nothing.
    bool EditCustomDateFormat();
    // 20200 the standard names, 20201 + i set i of the options.
    bool ApplyTimeNames(int id);
    void RebuildDateFormat();
    // The style dialogs of the display commands; tests answer in their
    // place (null: the dialogs).
    static void SetStyleQuestion(std::function<bool(CDrawing&)> question);
    bool AskStyle(CDrawing& style);
    // 709, 33686, 33687: one of the program's link lines, which the Gantt
    // chart and the place diagram paint, in its editor; the program's
    // style, so no step of the document.
    bool EditProgramLinkLine(int id);
    void AddProgramLinkLineCommands(CCommandTable& table);
    // 33843 .. 33846: the decimals of the current project's link fields 13
    // and 14, one step of the links' field settings.
    bool SetLinkDecimals(int decimals);
    int LinkDecimals();
    void AddLinkDecimalCommands(CCommandTable& table);
    // A style field of the settings in its editor; OK is one view step,
    // Cancel none.
    bool EditSettingsStyle(int field);

    // --- Range and geometry ---
    // The window's own range when it keeps one, else its view's shared range.
    TimeValue GetRangeStart() const;
    TimeValue GetRangeEnd() const;
    float GetHeaderHeight() const;
    void GetLegendBandRect(RectF& rect) const;
    // The top and height of a row of the table.
    void GetRowPosition(int row, float& top, float& height) const;
    void InvalidateRow(int row);
    // Shows or hides the selected part of the time axis (an overlay mark).
    void InvertTimeSelection();
    bool IsTimeSelectionShown() const { return m_timeSelectionShown; }
    float TimeToX(TimeValue t);
    TimeValue XToTime(float x);
    // The working seconds of a view's shared range (30 days for a range
    // that is not set).
    static int64_t GetVisibleSpan(IViewHost* view);
    // Fits the range to the rows (the selected ones only, or the document).
    void FitTimeRange(bool selectedOnly, bool wholeDocument);
    // The range's start and end in the period dialog; OK takes them when the
    // start lies before the end.
    void EditTimeRange();
    // Command 33014: the range in the period dialog; while the view prints
    // or has a companion and its second range is set, that range instead.
    void OnPeriodDialog();
    // Refreshes the span and the chart rectangle: what every paint does first.
    void PrepareGeometry();
    // The calendar that maps times: the document's.
    CCalendar* GetDocCalendar() const;
    // The document of the owning view.
    CVexoDoc* GetViewDocument() const;

    // --- Time axis ---
    // The cells and labels of axis row `rowIndex` (or of `row` when given)
    // over the rectangle.
    AxisRowLayout GetAxisRow(int rowIndex, const RectF& rect, const TimeScaleRow* row = nullptr);
    void DrawTimeAxis(BaseGraphics& g, int rowIndex, const RectF& rect, const TimeScaleRow* row = nullptr);
    // The same turned by a quarter for the matrix view's time column.
    void DrawVerticalTimeAxis(BaseGraphics& g, int rowIndex, const RectF& rect, const TimeScaleRow* row = nullptr);
    // The unit an automatic row takes at the width of a working day.
    int ResolveAxisUnit(int rowIndex, float dayWidth);
    float TimeToY(TimeValue t);
    // Row i of n in a header band of height h: y = i h / n, height h / n, in
    // whole pixels.
    static RectF GetAxisRowRect(int i, int n, int headerHeight, float width);
    // The text style of the axis labels, scaled to the window.
    CText GetAxisTextStyle(float rowHeight);

    // --- Calendar marks ---
    // Grid lines, present and project lines, free days, exceptions,
    // milestones and holidays over the rectangle; override flags replace the
    // settings' line, exception, milestone, holiday and name-hiding bits.
    void DrawCalendarMarks(BaseGraphics& g, const RectF& rect, uint32_t overrideFlags = 0);
    // The rotated labels of the milestones, drawn after a view's bars.
    void DrawMilestoneLabels(BaseGraphics& g, const RectF& rect);
    bool GetMilestoneRect(RectF& out, const RectF& rect, CHoliday& milestone);
    bool IsWorkDay(TimeValue t) const;
    bool IsWorkingTime(TimeValue t) const;
    static uint32_t GetAutoLineFlags(float pixelsPerDay);
    // The project start that the start line marks: the summary task's actual
    // start, else its effective fixed start.
    static TimeValue GetSummaryStart(CProject* project);
    // The shown calendar, looked up by its id (the first calendar when the id
    // is gone; the id follows).
    CCalendar* ResolveShownCalendar();
    // The document's current project, else its first.
    CProject* GetCurrentProject() const;
    // Project i of a document (negative: the first); null past the end.
    // Unlike the document's own look-up it changes nothing, so painters use
    // it.
    static CProject* ProjectAt(CVexoDoc* doc, int index);
    // The project an element belongs to (itself for a project); null for an
    // element outside the collections.
    static CProject* ProjectOf(CBaseData* element);

    // --- Progress and snapshot lines ---
    // A line that steps, row by row, from the status date to the time each
    // row's element has reached (straight: one vertical line at the date).
    void DrawProgressLine(BaseGraphics& g, TimeValue date, const CLine& line, bool straight, bool previous);
    void DrawTargetProgressLine(BaseGraphics& g, TimeValue date, const CLine& line, bool straight, bool previous);
    // A progress snapshot of the project (by its index in the project's
    // snapshot list) as a stepped line, with its first or second times.
    void DrawSnapshotLine(BaseGraphics& g, CProject* project, int index);
    void DrawSnapshotSecondLine(BaseGraphics& g, CProject* project, int index);
    // The status date of the previous progress report, 0 when none.
    static TimeValue GetPreviousStatusDate(CProject* project);

    // --- Row contents ---
    // The elements a grouped row stands for (a summary's or project's leaf
    // tasks, a place's tasks, a pool's or register's tasks or assignments).
    void CollectRowElements(int row, std::vector<CBaseData*>& out);
    // Gives each element a lane so that bars overlapping in working time do
    // not cover each other; answers the height the row needs and the lane
    // count (not written without lanes).
    float CalcRowLanes(int row, int& laneCount, const std::vector<CBaseData*>& elements, std::vector<int>& lanes);
    virtual bool IsElementShown(CBaseData* element);
    virtual bool IsElementInMasterSelection(CBaseData* element);
    // The element passes the view part's filters (no conditions, the date
    // window applied).
    bool PassesViewFilter(CBaseData* element) const;

    // --- Period lists ---
    // Cuts the range into periods of the unit (2 year .. 8 hour, 9 and 17
    // the spans between milestones, 14 half years, 15 two months, 16 four
    // months); a start or end of 0 stands for the document's range. With a
    // work week, day periods are its working intervals.
    void BuildTimeValues(CPeriodList& list, int unit, TimeValue start, TimeValue end, int reserved = 0,
                         const CWorkWeek* week = nullptr);

    // --- Period values ---
    // Adds the values of one table row (its element, or the elements under
    // a heading row) to one period, or to every period but the closing one
    // for -1; minimum and maximum widen to the shown values. A series' filters
    // apply to its resource and week-task rows.
    void CalcRowPeriodValues(CPeriodList& list, int row, CTimeTableData& settings, int field, double& minimum,
                             double& maximum, int period = -1, bool reserved = false,
                             const CGraphField* series = nullptr);
    // Adds the values of the whole view (or of the elements after the first
    // of a list) to every period but the closing one, each element counted
    // once per period.
    void CalcGraphSeries(CPeriodList& list, int reserved, CTimeTableData& settings, int field, double& minimum,
                         double& maximum, bool selectedRowsOnly, CGraphField* series,
                         const std::vector<CBaseData*>* elements = nullptr, uint8_t reserved2 = 0);
    // Clears the count marks of what a series may count, one project per
    // thread.
    void ClearCountMarks();

protected:
    struct PeriodField;
    PeriodField DescribePeriodField(int field, int type);
    bool PassesItemTree(CBaseData* element);
    bool PassesProgressState(TimeValue actualStart, TimeValue actualFinish);
    void AddElementValue(CBaseData& element, const PeriodField& field, CPeriodItem& period, double& value,
                         double& second);
    void AddResourceValue(CResourcePool& resource, const PeriodField& field, CPeriodItem& period,
                          const CTimeTableData& settings, const CGraphField* series, bool ownLists, double& value,
                          double& second);
    static double ProratedTaskSum(CProject& project, int field, const CPeriodItem& period);

public:
    // --- Snapping, current object, tooltip ---
    // Rounds a dragged time to the snap step (up: to the period's end), then
    // onto the calendar's working time when one is given.
    TimeValue SnapTime(TimeValue& out, TimeValue t, bool up, const CCalendar* calendar) const;
    // The current object; null when none or marked deleted.
    CBaseData* GetCurrentObject() const;
    // Makes the object current (the hover and selection marks follow);
    // answers GetCurrentObject.
    CBaseData* SetCurrentObject(CBaseData* object);
    // Repaints the window when the ribbon shows an element of the command.
    virtual void InvalidateCommand(unsigned id);
    virtual const std::wstring& GetToolTipText() const;

    // --- Undo steps of view edits ---
    // One undo step of the view (its parts' settings included) around a
    // change, with the caption string; no document: the change alone.
    void RecordUndo(unsigned captionId, const std::function<void()>& change);
    void RecordViewListUndo(unsigned captionId, const std::function<void()>& change);
    // A step of the window's date format and period names, which the view's
    // record does not hold.
    void RecordWindowUndo(unsigned captionId, const std::function<void()>& change);
    // The window's document takes edits (it exists and is not read-only).
    bool IsDocumentEditable() const;

    // --- Mouse ---
    // The key and button flags of the handlers.
    enum MouseFlag : int { MouseLeft = 0x1, MouseRight = 0x2, MouseShift = 0x4, MouseControl = 0x8, MouseMiddle = 0x10 };
    // The drag modes of the base (TimeDragMode).
    enum TimeDrag : int {
        TimeDragNone = 0,
        TimeDragHeader = 3,
        TimeDragSplitter = 8,
        TimeDragExceptionStart = 13,
        TimeDragExceptionFinish = 14,
        TimeDragMilestoneStart = 15,
        TimeDragMilestoneFinish = 16,
        // A drag that a derived view owns: the base does not pan.
        TimeDragOwned = 17,
    };
    // The handlers in client coordinates. The window's events come here
    // after the derived view's HandleViewMouse declined them; tests call
    // them directly.
    void OnLButtonDown(int flags, wxPoint point);
    // The view's range step is off while a button is held; the release
    // (OnLButtonUp) or a lost capture gives it back.
    void PauseRangeUnit();
    void OnMouseMove(int flags, wxPoint point);
    void OnLButtonUp(int flags, wxPoint point);
    void OnLButtonDblClk(int flags, wxPoint point);
    void OnRButtonDown(int flags, wxPoint point);
    void OnRButtonUp(int flags, wxPoint point);
    // The derived view's own handling of a mouse event; true when it took
    // it (the base then does nothing with it).
    virtual bool HandleViewMouse(wxMouseEvent& /*event*/) { return false; }
    // The wheel over the window (screen point); true.
    bool HandleMouseWheel(int keyFlags, int delta, wxPoint screenPoint) override;
    // The horizontal wheel: the zoom slider with Ctrl, else time scrolling.
    void OnMouseHWheel(int flags, int delta);
    // Button 1 back, 2 forward.
    void OnXButtonDown(int flags, int button);
    // Ctrl going down or up refreshes the hover at the pointer.
    void OnKeyDown(int key, bool down);
    // A key the chart answers itself, before the default handling; true
    // when it took the key.
    virtual bool OnChartKey(int /*key*/, bool /*ctrl*/, bool /*alt*/, bool /*shift*/) { return false; }
    // Scroll codes 0 line back, 1 line forward, 2 and 3 a page (Part
    // ScrollTime's codes).
    void OnHScroll(int code, int position);
    // A pinch: begin remembers its start; later steps zoom the rows or move
    // the range end.
    void OnZoomGesture(bool begin, int64_t distance, wxPoint screen);
    // Zooms the range around a client x by 1/q of the working time on each
    // side (delta >= 0 in, else out).
    void ZoomAroundX(float x, int delta, int q);
    // The period of the axis row under a point of the header band; false
    // when the row's unit has none (the times are left as they were).
    bool GetPeriodAt(wxPoint point, TimeValue& start, TimeValue& end);
    // Earliest start and latest finish of the selected rows' elements.
    void GetSelectionSpan(TimeValue& start, TimeValue& finish);
    // The first counted axis row of unit 11, 12 or 13; -1 none.
    int FindExceptionAxisRow();
    int FindMilestoneAxisRow();
    int FindHolidayAxisRow();
    void GetAxisRowBounds(int row, float& top, float& bottom);
    int CountAxisRows();
    // Time runs downwards (the matrix view's periods down the side).
    bool IsVerticalTime() const;
    // The clock of the long press (milliseconds); tests set their
    // own.
    static std::function<int64_t()> TickSource;
    static int64_t PressTime;
    static constexpr int64_t kLongPress = 1000;

    // --- Menus ---
    // The chart's, the time axis's and a picked range's menus as data (the
    // chart's with its run-time entries, before the user level filters it).
    CMenuNode BuildChartMenu();
    CMenuNode BuildTimeAxisMenu();
    CMenuNode BuildTimeRangeMenu();
    void ShowChartMenu(wxPoint point);
    void ShowTimeAxisMenu(wxPoint point);
    // Carries out a command of the time-range menu over the days s ... f.
    void RunTimeRangeCommand(int id, TimeValue s, TimeValue f);
    // Shows a menu at a client point and answers the chosen command (0:
    // none); tests answer in its place.
    virtual int TrackPopup(const CMenuNode& menu, wxPoint client);
    // Hears the item under the pointer while TrackPopup's menu is open;
    // empty: nobody.
    std::function<void(int)> MenuHighlight;
    // Derived views add or remove their entries of the chart's menu.
    virtual void AdjustContextMenu(CMenuNode& /*menu*/) {}
    // Removes a submenu entry whose user-level key is hidden.
    virtual void FilterContextMenu(CMenuNode& menu, int position);
    // Every entry's state from the window's commands (greyed without a
    // handler), the user level's hidden entries removed.
    void UpdateMenuStates(CMenuNode& menu);
    // The window's commands (the range, the calendar, the milestones);
    // derived views add theirs in BuildChartCommands.
    bool RunChartCommand(int id);
    bool UpdateChartCommand(int id, CCmdUI& ui);
    // The state an entry of the window's menus shows; false when no row of
    // its commands carries the id.
    bool ChartMenuState(int id, CCmdUI& ui);
    CCommandTable& ChartCommands();
    virtual void BuildChartCommands(CCommandTable& table);
    // The questions of the range menu's dialogs: a milestone's name and the
    // working times of a calendar copy (with an exception chosen, -1 none);
    // false for Cancel. Tests set their own answers (null: the dialogs).
    static void SetNameQuestion(std::function<bool(std::wstring&)> question);
    static void SetCalendarTimesQuestion(std::function<bool(CCalendar&, int)> question);
    // Centres the range on a time, keeping its length.
    void GoToDate(TimeValue t);

    // --- Rows ---
    // The element of a row of the view's table; null outside the rows.
    CBaseData* GetRowObject(int row) const;
    // The current object when it is a live task of a task, task-pool or
    // place view; else null.
    CBaseData* GetCurrentTask() const;

    // --- Range commands ---
    // 33259 and 33260: the shared span doubled or halved, the end held
    // inside 1980 ... 2100 and at least an hour after the start.
    void OnZoomOut();
    void OnZoomIn();
    static TimeValue BoundZoomEnd(TimeValue start, TimeValue end);
    // The visible range one span later or earlier, of the same length.
    void ShiftViewForward();
    void ShiftViewBack();
    void ShiftViewBySpan(int direction);
    // Stores a new range (or end): the own range when the window keeps one,
    // else the shared range, where a value below 1 keeps the old one.
    void StoreRange(TimeValue start, TimeValue end);
    void StoreRangeEnd(TimeValue end);

public:
    // --- Members ---
    int ProgressMeasure = 2;
    std::wstring ToolTipText;
    ITableRows* Table = nullptr;
    TimeValue TimeSelectionStart = 0, TimeSelectionEnd = 0;
    int DragMode = 0;
    // The element a drag moves; cleared when settings load.
    CBaseData* DragElement = nullptr;
    wxPoint LastPoint{0, 0};
    wxPoint PressPoint{0, 0};
    bool Moved = false;
    int TimeSelectionFlag = 0;
    CCalendar* ShownCalendar = nullptr;
    int ShownCalendarId = -1;
    int HoveredException = -1, HoveredMilestone = -1, HoveredHoliday = -1;
    CDateFmt DateFormat;
    // Working seconds to which dragged times are rounded; also the tolerance
    // of the target-deviation codes of the bars.
    int SnapStep = 28800;
    int64_t Span = 0;
    RectF ChartRect;
    int ContextMenuResource = 188;
    CBaseData* CurrentObject = nullptr;
    bool ScrollFlag = false;
    TimeValue LastPaintedStart = 0, LastPaintedEnd = 0;
    bool RightDragged = false, DeferredInvalidate = false;
    bool PlainBars = true;
    bool ExceptionUndo = false, DoubleClicked = false;
    bool Selecting = false;
    bool DragRowFlag = false, PressStarted = false;
    int SettingsTreeWidth = 200, SettingsTreeHeight = 300;
    // What the floating settings tree shows: its top-level items.
    std::vector<SettingsTreeItem> SettingsItems;
    bool ElementMenu = false;
    // The window keeps a range of its own instead of sharing its view's.
    bool OwnRange = false;
    TimeValue OwnRangeStart = 0, OwnRangeEnd = 0;
    CVexoTimeNames TimeNames;

    // The base's drag mode (TimeDrag); a derived view sets TimeDragOwned
    // while it owns a drag.
    int TimeDragMode = 0;
    // The view's range unit while the left button is down (0 none).
    int SavedRangeUnit = 0;
    // Where the context menu was opened (client coordinates).
    wxPoint ContextPoint{0, 0};
    // The document holiday outlined under the mouse (its x span), drawn
    // over the kept picture.
    bool HolidayOutlined = false;
    float HolidayOutlineX0 = 0, HolidayOutlineX1 = 0, HolidayOutlineBottom = 0;


private:
    void DispatchMouse(wxMouseEvent& event);
    // Where the last press or move came: a release elsewhere brings the
    // move the toolkit folded into it first.
    wxPoint m_lastEventPoint{0, 0};
    // The button pressed in this window and not yet released: 0 none.
    int m_pressedButton = 0;
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    // The drag of an exception's or a milestone's edge: one step from its
    // first change to the release.
    void DragExceptionEdge(int x);
    void DragMilestoneEdge(int x);
    void EndEdgeDrag();
    // The hover tests of the chart's element lists.
    void HoverExceptions(int flags, wxPoint p);
    bool HoverMilestones(int flags, wxPoint p);
    void HoverHolidays(wxPoint p);
    // The zooms and pans of a move with a button down; false when the move
    // ended the handler.
    bool DragRange(int flags, wxPoint p);
    void HandleTimeAxisRelease(int flags, wxPoint point);
    void ResetTimeAxisSelection();
    bool AskName(std::wstring& name);
    bool AskCalendarTimes(CCalendar& calendar, int preselected);
    void ChooseShownCalendar(int index);
    // The context point's day: exception days, milestones, note areas.
    void EditContextDay(int id);
    void EditShownCalendarTimes();
    // 33919: the hovered milestone in the properties pane.
    void ShowHoveredMilestoneProperties();
    CCommandTable m_commands;
    bool m_commandsBuilt = false;
    std::unique_ptr<CEditCommit> m_edgeCommit;
    CHoliday* m_edgeException = nullptr;
    bool m_splitterHover = false;
    // The rotated name of an exception or milestone over x0..x1, top..bottom.
    void DrawRotatedLabel(BaseGraphics& g, const CHoliday& h, float x0, float x1, float top, float bottom);
    // The milestones of the document in list order.
    std::vector<CHoliday*> CollectMilestones();
    std::wstring AxisLabel(int unit, int format, TimeValue a);
    // The spans of the cells of a unit across the range.
    std::vector<std::pair<TimeValue, TimeValue>> AxisSpans(int unit, TimeValue s, TimeValue e) const;
    void DrawSteppedLine(BaseGraphics& g, TimeValue date, const CLine& line, bool target, bool previous);
    void DrawSnapshot(BaseGraphics& g, CProject* project, int index, bool second);
    void DrawPeriodBands(BaseGraphics& g, float top, float bottom);
    void DrawRowLines(BaseGraphics& g, float right);
    TimeValue ProjectOrigin(int unit, int format);

    bool m_timeSelectionShown = false;
    // What a window step holds: the date format and the period names.
    class WindowState;
    WindowState* m_windowState = nullptr;
    void ReleaseWindowState();
    wxWindow* m_settingsTree = nullptr;
    TimeValue m_originCache[2] = {0, 0};
};

// Where a calendar view drew an element, for the mouse's hit tests.
struct CTaskAreas {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    CBaseData* Element = nullptr;
};

// The object's type code is 1, an ordinary task's.
bool IsPlainTask(CBaseData* object);
// The window's rectangle on the screen (with the flag) or its client
// rectangle; empty without a window.
wxRect GetWindowOrClientRect(wxWindow* window, bool screen);

// Widens (start, finish) by the element's dates: a start that is set and
// earlier, a later finish.
void WidenTimeRange(CBaseData* element, TimeValue& start, TimeValue& finish);

}  // namespace lumora

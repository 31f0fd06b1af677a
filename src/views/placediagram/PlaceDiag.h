// The place diagram: the location-based flowline chart. The places of the
// site run down the rows of the table beside it, time runs across, and every
// task is a line or band through the rows of its place between its start and
// its finish.
//
// Painting reads the model and never writes it: a level line's fraction is
// clamped when read, the marks that draw each element once are a set of the
// paint, and the date format goes to the painters. What a paint leaves behind
// is the window's own state: the drawn elements (the only ones hit tests and
// drags see), the place legend cells, the legend areas and FastEnough.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/core/Values.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/GanttData.h"
#include "views/timescale/TimeScale.h"

class wxAnyButton;
class wxSizeEvent;

namespace lumora {

struct BarTextChoice;
class CCalendar;
class CEditCommit;
class CObject;
class CLink;
class CNote;
class CPlace;
class CProject;
class CRes;
class CTask;
class CTaskPool;
class CVexoGrid;
class CWeekTask;

// One place legend cell of the last paint: its rectangle, its place and the
// frame line it is outlined with.
struct CPlaceRect {
    RectI Rect;
    CPlace* Place = nullptr;
    CLine Line;
};

// A mark kept over the picture, in the kinds of the XOR shapes: Line is a
// plain line; 0 to 2 two lines beside a segment, 3 a rectangle outline, 4 a
// level arrow.
struct PlaceXorShape {
    enum : int { Line = -1 };
    PointF P1, P2;
    Argb Colour = 0;
    float Width = 1;
    int Kind = Line;
    bool operator==(const PlaceXorShape& other) const;
};

// The hit kinds of the place diagram.
enum PlaceHitKind : int {
    PlaceHitNone = 0,
    PlaceHitStartThird = 1,
    PlaceHitMiddle = 2,
    PlaceHitFinishThird = 3,
    PlaceHitStartEnd = 4,
    PlaceHitFinishEnd = 5,
    PlaceHitConstraint = 6,
    PlaceHitProgress = 7,
    PlaceHitLabelStart = 9,
    PlaceHitLabelEnd = 10,
};

// A task's hit region: four corners, filled by the alternate rule.
using PlaceRegion = std::array<PointF, 4>;
// Whether a point lies inside a polygon (alternate rule).
bool PolygonContains(const PointF* points, size_t count, float x, float y);
// Width and height made non-negative, the origin moved to the upper left.
void NormalizeRectF(RectF& r);
// The text of a named setting: "%g", or the trimmed fixed-point form when
// that has an exponent.
std::wstring PlaceSettingText(double value);

class CPlaceDiag : public CTimeScale {
public:
    // Command ids of the window's buttons.
    enum : int {
        IdMenuButton = 194,
        IdSelectedOnlyButton = 195,
        IdFormPaneButton = 34086,
        IdNotStartedButton = 33457,
        IdStartedButton = 33458,
        IdFinishedButton = 33459,
        IdTaskPoolButton = 9899,
    };
    static constexpr float kPlaceLegendColumnWidth = 30.0f;

    CPlaceDiag();
    ~CPlaceDiag() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    CTimeScaleData* GetTimeScaleData() override { return &Data; }
    // The five named settings, the time-scale part and the record.
    void SerializeSettings(CVexoArchive& ar) override;
    // A new table selection shows at once while only selected rows draw.
    void InvalidateContent() override;
    void PositionToolButtons() override;
    bool IsElementShown(CBaseData* element) override;
    bool IsWeekTaskShown(CWeekTask* weekTask);
    int GetOptionFinished() override { return Data.Finished; }
    int GetOptionStarted() override { return Data.Started; }
    int GetOptionNotStarted() override { return Data.NotStarted; }
    // Over the kept picture: the selected places' legend cells inverted,
    // the current element's mark and the drag feedback.
    void DrawOverlay(BaseGraphics& g) override;
    // The current element's mark: shown by the first, taken away by the
    // second.
    void DrawSelectionOverlay() override;
    void DrawHoverMark() override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    // Takes the old mark away, makes the element current and marks it.
    void SetCurrentObject(CBaseData* element);

    // --- Settings by their meaning here ---
    bool PlannedLinesShown() const { return Data.ShowBar0 && BarSize(Data.BarPos[0]) / 100 > 0; }
    bool BuffersShown() const { return Data.ShowBar3 && BarSize(Data.BarPos[3]) / 100 > 0; }
    bool ActualLinesShown() const { return Data.ShowBar1 && BarSize(Data.BarPos[1]) / 100 > 0; }
    bool TargetLinesShown() const { return Data.ShowBar2 && BarSize(Data.BarPos[2]) / 100 > 0; }
    bool PeriodValuesShown() const { return Data.ShowBar6 && BarSize(Data.BarPos[6]) / 100 > 0; }
    const CBarPos& PlannedBarPos() const { return Data.BarPos[0]; }
    const CBarPos& BufferBarPos() const { return Data.BarPos[3]; }
    uint8_t& LinkFilter() { return Data.LinkShowBits; }
    uint8_t& ColourLinksByState() { return Data.MarkLinkConflicts; }
    uint8_t& ShowLinkLag() { return Data.ExtraByte; }
    int32_t& LegendLayout() { return Data.SecondTextValue1; }
    // The label text style and the legend's.
    CText& LabelFont() { return Data.BarTextStyle; }
    CText& LegendTextStyle() { return Data.SecondTextStyle; }

    // The look a new document's place view opens with: lines and legend in
    // the colours of the task pools, every link, actual and target lines
    // shown, and the task's name along its line.
    void TakePlannerLook();

    // --- Accessors ---
    CBaseData* GetHoverElement() const { return HoverElement; }
    void SetHoverElement(CBaseData* element) { HoverElement = element; }
    CTask* GetCurrentTask();
    // A double click: in the legend band, the time axis or on a note it
    // opens no element; else the link, or the task, under the point opens
    // its dialog in one undo step. False when it took nothing.
    bool OpenTaskDialogAt(float x, float y);
    // The chart's own gestures take the mouse first (a double click on a
    // task opens its dialog); the rest goes on to the time scale.
    bool HandleViewMouse(wxMouseEvent& event) override;
    CLink* GetCurrentLink();
    CBaseData* GetCurrentAssignment();
    CProject* GetCurrentProjectObject();
    int HitTestRow(float y);
    // The toggle buttons' settings: stored, the button shows it, repainted.
    void SetSelectedOnly(bool on);
    void SetShowFinished(bool on);
    void SetShowStarted(bool on);
    void SetShowNotStarted(bool on);

    // --- Geometry ---
    // The band of a place: its own row and the rows of its shown
    // descendants, kept below the table header; y and height -1 when none.
    // False when no row shows the place.
    bool GetPlaceBand(CPlace* place, RectF& rect);
    // The band of a row's place, else the table's rectangle of the row.
    void GetRowRect(RectF& rect, int row);
    void GetPositionRange(CPlace* place, double& low, double& high);
    // 0 when the element is not drawn.
    int GetElementRect(CBaseData* element, RectF& rect);
    // The start and end points of a task's line (0 for PlaceType 0).
    int GetTaskLine(CTask& task, PointF& p1, PointF& p2, TimeValue start = 0, TimeValue finish = 0);
    // The ends of a rising or falling task's actual line, from its actual
    // start to its progress moment; false when none is drawn there.
    bool GetActualLine(CTask& task, PointF& from, PointF& to);
    // How far the actual line climbs, in percent of the task's band.
    double ActualShare(CTask& task);
    int GetTaskRegion(CTask& task, PlaceRegion& region);
    bool IsLinkShown(CLink* link);
    int GetLinkPoints(CLink& link, PointF& p1, PointF& p2);
    CLink* HitTestLink(float x, float y, bool& hit);
    void DrawLink(BaseGraphics& g, CLink& link, const CLine* style = nullptr);
    // The fraction of a level line, clamped into 0 .. 1 (no value: 0).
    static double TaskFraction(const CTask& task);

    // --- Flowlines ---
    void DrawTaskLine(BaseGraphics& g, int row, CTask& task, const RectF* band = nullptr);
    void BuildTaskPolyline(BaseGraphics& g, CTask& task, std::vector<PointF>& points, int64_t shift = 0,
                           TimeValue start = 0, TimeValue finish = 0);
    void DrawWorkTimeLine(BaseGraphics& g, const RectF& r, const CLine& line, bool upward, CCalendar* calendar,
                          TimeValue start, TimeValue finish);
    void AddLineSegment(BaseGraphics& g, const RectF& r, const CLine& line, bool upward,
                        std::vector<PointF>* points);
    void DrawBufferBand(BaseGraphics& g, CTask& task, const RectF& r, int64_t startShift, int64_t endShift);
    void DrawBar(BaseGraphics& g, const RectF& r, const CFill& fill, const CBarPos& pos);
    // The line and fill the legend mode gives a task; false when nothing is
    // drawn (an area in a mode without fills).
    const CLine& TaskLineStyle(CTask& task, CLine& scratch);
    // A pool's line in the pool colouring: its own, or, while it is still
    // the plain black of a new pool, a colour of its own by its place in
    // the pool list, so that a new site's pools tell apart at a glance.
    const CLine& PoolLine(CTaskPool& pool, CLine& scratch);
    bool TaskFillStyle(CTask& task, CBar& out, CBarPos& pos);
    // The planned and actual amounts per period, the actual line, the
    // snapshot curve and the target line of a task in its rectangle.
    void DrawProgressLines(BaseGraphics& g, CTask& task, const RectF& r, int placeType);
    void DrawSnapshotProgress(BaseGraphics& g, CTask& task, const RectF& r, int placeType);
    void DrawAmountLines(BaseGraphics& g, CTask& task, int field, const CLine& line);
    // A level line at the task's height from x1 to x2, with its head.
    void DrawArrowLine(BaseGraphics& g, const RectF& r, const CLine& line, double fraction, float x1, float x2);
    void DrawConstraintMarks(BaseGraphics& g, CTask& task, const std::vector<PointF>& polyline);
    void DrawLabels(BaseGraphics& g, CTask& task, const RectF& r, int placeType, const std::vector<PointF>& polyline);
    // A free label of the last paint: its origin and its extent along the
    // text.
    struct LabelGeometry {
        PointF Origin, Extent;
    };
    bool GetLabelGeometry(const CTask* task, LabelGeometry& out) const {
        auto it = m_labels.find(task);
        if (it == m_labels.end()) return false;
        out = it->second;
        return true;
    }

    // --- Task loops of the rows ---
    // The week tasks, or the given tasks (those without a place or on a
    // place with sub-places), over the rows they span.
    void DrawUnplacedTasks(BaseGraphics& g, const std::vector<CTask*>& spanning);
    void DrawPlaceTasks(BaseGraphics& g, int row, CPlace& place);
    void DrawTaskPoolTasks(BaseGraphics& g, int row, CTaskPool* pool);
    void DrawProjectTasks(BaseGraphics& g, CProject& project);
    void DrawCalendarExceptions(BaseGraphics& g, int row, CCalendar& calendar);
    // One week task: its planned line or area and its actual progress.
    void DrawWeekTaskLine(BaseGraphics& g, int row, CWeekTask& weekTask, const RectF* band = nullptr);
    // The projects whose elements the view draws.
    std::vector<CProject*> ShownProjects();

    // --- Notes ---
    // A note of the diagram beside its element's rectangle; its box goes to
    // NoteAreas.
    void DrawNote(BaseGraphics& g, const RectF& element, CNote& note);
    void DrawNotes(BaseGraphics& g);

    // --- Legend, place columns, station scales ---
    void DrawLegend(BaseGraphics& g, const RectF& band);
    void DrawPlaceLegend(BaseGraphics& g, bool right);
    void DrawPlaceScale(BaseGraphics& g, const RectF& rect, CPlace& place, int row);
    // The station scale of a project row over the chart below the axis.
    void DrawProjectScale(BaseGraphics& g, const RectF& chart, CProject& project);
    // The project's first and last station (its summary's positions).
    static bool ProjectStations(CProject& project, double& first, double& last);
    // The width of one side's place legend: (deepest level + 1) columns.
    float PlaceLegendWidth();
    // An entry of the legend band other than a pool's or resource's box, in
    // painting order: a level row of the outline-level colouring, or one of
    // the fixed entries (0 planned, 1 targets, 2 actuals, 3 period values)
    // with its sample line of the options and its switch.
    struct PlaceLegendEntry {
        int Level = -1;
        int Index = -1;
        CLine* Line = nullptr;
        int Caption = 0;
        uint8_t* Switch = nullptr;
        bool On = false;
    };
    std::vector<PlaceLegendEntry> LegendEntries();
    // The level rows of the outline-level legend: one per level the tasks
    // reach, at most the ten level styles.
    int LegendLevelCount();
    // The number of the entry whose cell of the band holds the point; -1.
    int LegendEntryAt(float x, float y);
    // Keeps the entry under the point for the legend's commands (its level
    // row, or its number, sample line and switch); false when none.
    bool PickLegendEntry(float x, float y);
    // The right release on the band: the entry's menu (a level's or a
    // line's), else the pool legend's; false when nothing there has one.
    bool ShowLegendMenu(wxPoint point);
    // A double click on the band: the entry's style or the pool's dialog.
    bool OpenLegendAt(float x, float y);
    // The legend's commands on the picked entry: its switch (a view step),
    // its layer in the element's own colour (a view step), its sample line
    // (program-wide: no step), a level's area, text or row fill (a step of
    // the first project). False when there is nothing to change.
    bool ToggleLegendSwitch();
    bool ToggleLegendOwnColour();
    bool EditLegendStyle();
    bool EditLevelStyle(int id);
    void BuildLegendCommands(CCommandTable& table);
    // The band of the level row the legend picked (null: none picked or not
    // the level colouring), and a change of it as a step of the first
    // project.
    CBarPos* PickedLevelBarPos();
    bool ChangeLevelBarPos(const std::function<void()>& change);
    CLine* LegendStyle = nullptr;
    uint8_t* LegendFlag = nullptr;

    // --- Marks over the picture ---
    // Drag feedback: drawing the same line or shape again takes it away.
    void DrawXorLine(PointF p1, PointF p2, float width);
    void DrawXorShape(PointF p1, PointF p2, Argb colour, float width, int kind);
    void DrawLinkXor(CLink& link, float width = 1);
    void ClearXorFeedback();
    // The shapes that mark the current element in this picture.
    std::vector<PlaceXorShape> CurrentMarkShapes(BaseGraphics& g);

    // --- Hit test ---
    // The id of the element under a point (-1: none); kind and element set.
    int HitTest(float x, float y, int& kind, CBaseData*& element);
    // What the mouse finds under a point, in the order the mouse code asks:
    // nothing during an Alt range or below the chart, a note box, nothing
    // in the time-axis band, a link, then the element test.
    struct PointHit {
        enum Target { Nothing, Note, Link, Element } What = Nothing;
        CBaseData* Object = nullptr;
        int Kind = PlaceHitNone;
        int Id = -1;
    };
    PointHit HitTestPoint(float x, float y);

    // --- Mouse editing (PlaceMouse.cpp) ---
    // What the next move of a press does.
    enum PlaceDrag : int {
        PlaceDragNone = 0,
        PlaceDragStart = 1,
        PlaceDragFinish = 2,
        PlaceDragProgress = 3,
        PlaceDragMove = 4,
        PlaceDragLinkFromStart = 6,
        PlaceDragLinkFromFinish = 7,
        PlaceDragLag = 8,
        PlaceDragConstraint = 9,
        PlaceDragStartPos = 11,
        PlaceDragEndPos = 12,
        PlaceDragBothPos = 13,
        PlaceDragLabelOffset = 14,
        PlaceDragLabelAlong = 15,
        PlaceDragNoteMove = 16,
        PlaceDragNoteLast = 22,
        PlaceDragRange = 23,
    };
    // The handlers in client coordinates; the window's events call them,
    // tests script them. Down answers whether the chart took the press.
    void MouseHover(float x, float y);
    bool MouseDown(float x, float y);
    void MouseMove(float x, float y, bool held);
    // The hover again where it last was, as Ctrl goes down or up: the
    // insertion band and the link cursor follow the key at once.
    void RefreshHover();
    void MouseUp(float x, float y);
    // A right press while the left button drags: everything the drag
    // changed goes back, no step stays and the right release opens no menu.
    // False when no drag was going on.
    bool CancelDrag();
    // A dragged time: snapped down (up: to the step's end) to the snap
    // step, then onto the working time of the calendar.
    TimeValue SnapDragTime(float x, CCalendar* calendar, bool up = false);
    // The share a progress drag gives: the working time done over the
    // planned duration, 1 for a task planned with none.
    static double ProgressShare(int64_t done, int64_t planned);
    // The place whose legend cell holds the point (null: none).
    CPlace* PlaceLabelAt(float x, float y);
    // The release on a place's legend cell: the place alone selected (with
    // Shift added or taken away) and current; its cell shows inverted.
    bool PickPlaceLabel(float x, float y);
    // A press on a task pool's box of the bottom legend makes the pool
    // current and shows it in the properties pane (null: no pool there).
    CTaskPool* PickLegendPool(float x, float y);
    void FillSettingsTree() override;
    // The task-pool legend's menu: the entries' labels, and the tasks of the
    // pool whose box was clicked deleted, unlinked, chained with a lag of a
    // share of each predecessor, or freed of their dates; each one step.
    enum PoolLegendChoice {
        PoolLayoutCode = 1,
        PoolLayoutName = 2,
        PoolLayoutBoth = 3,
        PoolTasksUp = 5,    // a pool task split over the selected places, last first
        PoolTasksDown = 6,  // the same from the first place down
        PoolReverse = 7,
        PoolStartDate = 8,
        PoolDeleteTasks = 9,
        PoolUnlink = 10,
        PoolLinkFirst = 11,  // lag -50 %, each next one 10 % more
        PoolLinkLast = 21,
        PoolFinishDate = 23,
        PoolOrderDialog = 22,
        PoolShowInPanel = 24,
        PoolClearDates = 25,
        PoolDeletePool = 26,
    };
    CTaskPool* LegendPoolAt(float x, float y);
    CMenuNode BuildPoolLegendMenu();
    bool RunPoolLegendChoice(int choice, CTaskPool* pool);
    bool ShowPoolLegendMenu(wxPoint point);
    // The places a pool choice works on: the part's selected places in row
    // order, else every place row.
    std::vector<CPlace*> PoolChoicePlaces();

    // --- Notes by mouse and menu (PlaceNoteMouse.cpp) ---
    bool NotesShown() const;
    CProject* NoteProject(CNote& note);
    // A new note on the element in the commit's step (the notes switched
    // on with it): from the pointer, on the side of the element the point
    // lies on; else as the add-note command makes it. Null without a
    // project.
    CNote* HangNote(CBaseData& element, CEditCommit& commit, float x, float y, bool fromPointer);
    // The add-note command: a note on the current element, one step; false
    // (the notes only switched on) without one.
    bool AddNoteToCurrent();
    // The note drag a point of the note's box gives: 16 inside, 17 to 22
    // its edges and corners; 0 outside.
    int NoteDragModeAt(CNote& note, float x, float y);
    void HoverNote(CNote& note, float x, float y);
    // An Alt press on the current task hangs a note there and drags it.
    bool StartNoteWithAlt(float x, float y);
    void DragNote(CNote& note, float x, float y);
    bool DeleteNote(CNote& note);
    // The note's menu; its choice is one step.
    bool ShowNoteMenu(CNote& note, wxPoint point);
    // While the note menu's pointer rests on a note or text style, the note
    // shows in that look over the picture; nothing of the note changes.
    void PreviewNoteItem(CNote* note, int item);
    bool DrawNotePreview(BaseGraphics& g);
    CNote* PreviewNote = nullptr;
    int PreviewItem = 0;

    // --- Commands (PlaceCommands.cpp) ---
    // The first command of the place choices of the task menu.
    static constexpr int kFirstPlaceChoice = 16500, kFirstResourceChoice = 16000, kFirstPoolChoice = 18000;
    // The resource choices of the assignment menu, up to AssignMenuIdEnd.
    static constexpr int kFirstAssignChoice = 15000;
    int AssignMenuIdEnd = kFirstAssignChoice;
    // The right release over an assignment part's line: the row's
    // assignment of that task becomes current and its menu opens; a
    // resource chosen there is the assignment's, one step.
    CMenuNode BuildAssignmentMenu(CRes& assignment);
    bool ShowAssignmentMenu(wxPoint point);
    bool SetAssignmentResource(int index);
    void BuildChartCommands(CCommandTable& table) override;
    // The switch of a drawing layer (0 planned, 1 actual, 2 target, 3
    // buffers, 4 and 5 unused here, 6 period values) and whether it shows.
    uint8_t& LayerSwitch(int layer);
    bool LayerShown(int layer);
    // The ribbon's actuals (0) and targets (1) as the charts share them: a
    // step of the view; a layer switched on without a height gets one.
    bool IsPercentOptionOn(int option);
    bool TogglePercentOption(int option);
    // A change of how the chart draws, a step of the view when asked; a
    // repaint.
    void ChangeView(bool step, const std::function<void()>& change);
    // A change of the current task (link) in one undo step of its own
    // project; false when there is none to change.
    bool ChangeCurrentTask(int caption, const std::function<void(CTask&)>& change, bool recalculate = true);
    // Opens the current task's fill (an area) or line in the style dialog;
    // OK is one step.
    bool EditCurrentTaskStyle();
    // The current task's entry in its project's current target, from its
    // plan or cleared; one step with the targets. False without a target.
    bool SetCurrentTaskTarget(bool clear);
    bool ChangeCurrentLink(int caption, const std::function<void(CLink&, CProject&)>& change);
    // The current link's line in the style dialog, on a copy: OK is one step.
    bool EditCurrentLinkStyle();
    // A change of the current assignment of an assignment part (its task
    // follows it) in one undo step; false when there is none to change.
    bool ChangeCurrentAssignment(int caption, const std::function<void(CRes&)>& change, bool recalculate);
    // The current assignment's bar in the style dialog, on a copy: OK is one
    // step.
    bool EditCurrentAssignmentStyle();
    // The part's selected elements (else its current one) deleted in one
    // step; false without a part that deletes.
    bool DeleteSelectedElements();
    // The current task split at the share; with Ctrl the second piece is
    // linked to the first instead of fixed at the split time.
    bool SplitCurrentTask(double fraction, bool ctrl);
    // The right release's menu of the task or link under the point, which
    // becomes current; false when none is there.
    CMenuNode BuildElementMenu(CBaseData& element);
    bool ShowElementMenu(wxPoint point);
    // The chart's own menu ends with the notes hanging on tasks (25000 ..).
    void AdjustContextMenu(CMenuNode& menu) override;
    // The element's dialog (a task or a link), one step on OK.
    bool OpenElementDialogOf(CBaseData& element);
    // The current task's sub-tasks over the sub-places of its place (over
    // the top places when it has none), one step; false when there are none.
    bool SplitCurrentTaskToSubPlaces();
    // The current task replicated on leaf places chosen in the frame's
    // edit panel (its OK is the step); false when the panel does not open.
    bool ReplicateCurrentTaskOnPlaces();
    // The table of places the choice works on; null when the part shows
    // no places.
    CVexoGrid* ReplicationTable();
    // The menu button's menu: the chart's layout, the date formats, the
    // part's rows by place and the week tasks.
    CMenuNode BuildLayoutMenu();
    void ShowLayoutMenu();
    // A new task of the pool at the time of the chart menu's point, on the
    // place of the row there, in one step with the scheduling run.
    CTask* NewPoolTaskAtMenuPoint(int pool);
    // Tests answer the menus in the window's place (null: the real menu).
    std::function<int(const CMenuNode&)> PopupAnswer;
    // The label texts' dialog (33180): the font, the three fields (of the
    // week tasks in that mode) and the repeat flags; no step. Tests answer
    // it in the dialog's place.
    bool EditLabelTexts();
    std::function<bool(BarTextChoice&)> LabelTextAnswer;
    // The place diagrams of the open documents' parts of this part's data
    // type (this one left out), and their settings and window fill copied
    // into this one as a step of the view.
    static constexpr int kFirstOtherDiagram = 17000, kLastOtherDiagram = 17050;
    struct OtherDiagram {
        std::wstring Label;
        CPlaceDiag* Diagram = nullptr;
    };
    std::vector<OtherDiagram> OtherDiagrams();
    bool TakeOtherDiagramSettings(int index);
    // The program's bar styles (33009): program-wide, no step. Tests answer
    // the dialog in its place.
    bool EditBarStyles();
    std::function<bool(std::array<CBar, 7>&)> BarStylesAnswer;
    int TrackPopup(const CMenuNode& menu, wxPoint client) override;
    // The menu's states set, shown at the point and its choice run; the
    // choice (0: none).
    int RunMenu(CMenuNode& menu, wxPoint point);
    // A Ctrl press on a place row inserts tasks there (see PlaceInsert.cpp)
    // and goes on as a drag of the new task's finish; false when the row
    // takes none.
    bool InsertTasksAt(float x, float y);
    // The release of a finish drag with Alt over other rows: the task
    // without a place becomes one task per row; false when nothing split.
    bool SplitOverRows(CTask& task, float y);
    // The release of an Alt range selection.
    void ApplyRange();
    // The element is the window's to edit: the document takes edits and
    // the part lets the element be changed.
    bool CanDrag(CBaseData* element);
    // The grid row of an Alt range selection (-1 none) and its times.
    int RangeEndRow = -1;
    TimeValue RangeStartTime = 0, RangeEndTime = 0;
    int HitResult = -1, HitKind = PlaceHitNone, HitRow = -1;
    float GrabOffset = 0, GrabOffsetY = 0;
    TimeValue DragOrigin = 0, PressSnapTime = 0;
    bool UndoRecorded = false, PressPending = false, ButtonPressed = false, SkipNextRightClick = false;
    // The link being drawn: the chart's own until the release hands it to
    // its project (never a link a project holds).
    CLink* NewLink = nullptr;
    // The task a link drag starts from, the row a move drag started on.
    CTask* LinkFrom = nullptr;
    int PressRow = -1;

    // --- Members ---
    CGANTTData Data;
    bool ShowWeekTasks = false;
    bool SelectedOnly = false;
    bool Painting = false;
    bool FastEnough = true;
    // The elements the last paint drew, in drawing order.
    std::vector<CBaseData*> ShownElements;
    std::vector<CPlace*> SelectedPlaces;
    std::vector<CPlaceRect> PlaceRects;
    std::vector<CLegendArea> LegendAreas;
    std::vector<CLegendArea> NoteAreas;
    CBaseData* HoverElement = nullptr;
    // The element whose mark shows, and the feedback shapes of a drag.
    CBaseData* MarkedObject = nullptr;
    std::vector<PlaceXorShape> XorFeedback;
    // The constraint a Shift hit names, on the hit task.
    DateMark ConstraintTarget = DateMark::None;
    CTask* ConstraintTask = nullptr;
    int LegendRowIndex = -1, LegendIndex = -1;
    // The first row of a running Alt range selection (-1: none).
    int AltRangeFirstRow = -1;
    TimeValue ClickTime = 0;
    // The limit of an interactive paint, in milliseconds.
    int InteractiveTimeLimit = 500;
    // The button windows (null before Create).
    wxAnyButton* MenuButton = nullptr;
    // Where the last hover inside the window was; x < 0 after it left.
    wxPoint m_hoverPoint{-1, -1};
    wxAnyButton* SelectedOnlyButton = nullptr;
    wxAnyButton* FormPaneButton = nullptr;
    wxAnyButton* NotStartedButton = nullptr;
    wxAnyButton* StartedButton = nullptr;
    wxAnyButton* FinishedButton = nullptr;
    wxAnyButton* TaskPoolButton = nullptr;

protected:
    // The drag's commit, opened on its first step (before any change) and
    // pushed at the release; a cancel reverts it.
    std::unique_ptr<CEditCommit> m_dragCommit;
    std::wstring m_dragCaption;
    void BeginChange(CObject* what, int captionId, bool object = false);
    void EndChange(bool recalculate);
    // The task the drag edits: the current element, else the one held.
    CTask* DraggedTask();
    void DragStart(CTask& task, float x);
    void DragFinish(CTask& task, float x);
    void DragProgress(CTask& task, float x);
    void DragMove(CTask& task, float x, float y);
    void DragConstraint(CTask& task, float x);
    void DragPositions(CTask& task, float y);
    void DragLabel(CTask& task, float x, float y);
    void DragLag(CLink& link, float x);
    // A link from the task begins; each move retargets it; the release
    // hands it to its project in one step, or drops it.
    bool StartNewLink(CTask& from);
    void TrackNewLink(float x, float y);
    void CommitNewLink();
    void ToggleRubberBand();
    // Shift creates a missing constraint at the dragged time; true when the
    // step did that.
    bool CreateConstraintWithShift(CTask& task, TimeValue t, bool startEdge);
    // The live model after a step: the project's run when it is small, a
    // repaint.
    void AfterStep(CTask& task, bool recalculate);
    void ResetDrag();
    // After a paint outside a press: the current, hovered and marked
    // elements that the picture no longer holds (an undo gave the model new
    // objects) are let go, never read again.
    void DropStaleElements();
    // The line kind a Ctrl click gives by where it lies in its row: 2 a
    // falling line (top third), 3 an area, 4 a level line, 1 a rising line.
    int LineKindAt(int row, float y);
    CTask* MakeTask(CProject& project, CPlace* place, int placeType, int64_t duration);
    // The press's commit over the project's tasks and links and the
    // places, with its caption (it joins a drag's commit already open).
    void OpenInsertCommit(CProject& project, int captionId);
    bool m_menuCancelled = false;
    PointF m_bandFrom{0, 0}, m_bandTo{0, 0};
    bool m_bandShown = false;
    int64_t m_lagAtPress = 0;
    bool m_labelPressed = false;
    // Where the last step of a note drag was.
    PointF m_noteLast{0, 0};
    // The snapped time under the press of a move drag.
    TimeValue m_moveAnchor = 0;
    TimeValue m_lagPressTime = 0;

    void OnSize(wxSizeEvent& event);
    // The place of a row's element, when it is a place.
    CPlace* RowPlace(int row);
    bool IsOnPlaceOrAncestor(CTask& task, CPlace* rowPlace);
    bool PassesProgressFilter(CTask& task) const;
    // The rectangle of a task's flowline in this paint (its band, its
    // positions on the place and its dates) and the PlaceType it is drawn
    // as; false when it has no band.
    bool TaskRect(int row, CTask& task, const RectF* band, RectF& r, int& placeType);
    void DrawMilestone(BaseGraphics& g, CTask& task, const RectF& r);
    void DrawPlanned(BaseGraphics& g, CTask& task, const RectF& r, int placeType);
    void DrawLevelLine(BaseGraphics& g, const RectF& r, const CLine& line, double fraction);
    void ClassifyHit(CTask& task, float x, float y, bool endPoints, bool ownPass, int& kind, bool& ends);
    void UpdateButtonLabel(wxAnyButton* button, bool on);
    void ToggleXorShape(const PlaceXorShape& shape);
    void PaintXorShape(BaseGraphics& g, const PlaceXorShape& shape);
    void ShowElementInMessageBar(CBaseData& element);

    // The bands of the places, from one pass over the rows; rebuilt by
    // every paint and whenever the rows change.
    void RebuildBands();
    void EnsureBands();
    std::array<int64_t, 3> BandKey();
    std::unordered_map<const CPlace*, std::pair<float, float>> m_bands, m_unions;
    std::array<int64_t, 3> m_bandKey{};
    bool m_bandsValid = false;
    // The tasks of the shown projects by their place, in list order (one
    // paint).
    std::unordered_map<const CPlace*, std::vector<CTask*>> m_tasksByPlace;

    // The elements drawn once per paint, and the lookup of ShownElements.
    std::unordered_set<const CBaseData*> m_marks;
    std::unordered_set<const CBaseData*> m_shown;
    std::unordered_map<const CTask*, LabelGeometry> m_labels;
};

}  // namespace lumora

// The Gantt chart: one band per row of the table beside it, with the bars
// of the row's elements over the shared time scale, the links between bars,
// notes, the time axis and the element-info band. It is also the base of the
// other chart views, which switch parts of its pipeline off.
//
// Painting reads the model and never writes it. What the paint works out
// per row (cascade offsets, lanes, the rows that show an object, the tasks
// whose bars span rows) lives in the chart's row layout, rebuilt when the
// table's rows or the model change.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <wx/image.h>
#include <vector>

#include "model/core/Values.h"
#include "views/BarStyleDialogs.h"
#include "views/MenuModel.h"
#include "views/timescale/GanttData.h"
#include "views/gantt/GanttRowLayout.h"
#include "views/timescale/TimeScale.h"

class wxBitmapButton;
class wxHelpEvent;

namespace lumora {

class CCalendar;
class CActuals;
class CEffort;
class CNote;
class CResProgressItem;
class CResourcePool;
class CSupply;
class CTaskProgressItem;
class CWeekTask;
class CLink;
class CPlace;
class CProject;
class CRes;
class CTask;
class CTaskPool;
class CEditCommit;
class CVexoViewPart;

// The part of an element under a point.
enum GanttHitPart : int {
    HitNone = 0,
    HitStart = 1,        // the first third of a bar
    HitMiddle = 2,       // the middle third (a bar of no width left of its end)
    HitFinish = 3,       // the last third
    HitLinkBefore = 4,   // the link handle before a bar's start
    HitLinkAfter = 5,    // the link handle after its finish
    HitDateMark = 6,     // a constraint, an extra start date or a supply's date
    HitProgress = 7,     // a task's progress mark
    HitRowOnly = 8,      // a task row, but none of its zones
};

// The modes of a drag with the left button.
enum GanttDragMode : int {
    DragNone = 0,
    DragStart = 1,
    DragFinish = 2,
    DragProgress = 3,
    DragMove = 4,
    DragVertical = 5,
    DragLinkFromStart = 6,
    DragLinkFromFinish = 7,
    DragLinkLag = 8,
    DragDateMark = 9,
    DragSplit = 10,
    // A note's box: moved by its inside, sized by an edge or a corner.
    DragNoteMove = 16,
    DragNoteRight = 17,
    DragNoteBottom = 18,
    DragNoteLeft = 19,
    DragNoteTop = 20,
    DragNoteBottomRight = 21,
    DragNoteTopLeft = 22,
};

// The date a date mark stands for.
enum class DateMark : int { None, StartNoEarlier, StartNoLater, FinishNoEarlier, FinishNoLater, UserDate };

// A painted element and its rectangle, for hit tests.
struct CLegendArea {
    RectF Rect;
    CBaseData* Object = nullptr;
    int Row = -1;
};

// The chart's own cursors: the open hand over nothing to edit, the chain
// link of a link being drawn (broken with Ctrl), the plus sign of a
// Ctrl-click and the arrow with a percent sign of a progress drag.
enum class GanttCursor : int { Hand, Link, BrokenLink, Plus, Progress };
// The view cursor id of one, registered at first use.
int GanttCursorId(GanttCursor cursor);
// Its 32 x 32 picture (white and black on a transparent ground) with the
// hot spot in the image's cursor options.
wxImage GanttCursorImage(GanttCursor cursor);

// The span of an element's bar: a task's constraint-drawn dates, another
// element's start and finish.
void ElementBarSpan(CBaseData* element, TimeValue& start, TimeValue& finish);

// The pixel size a picture file's header gives (PNG, GIF, BMP, JPEG);
// false for any other file.
bool PictureSize(const std::vector<uint8_t>& bytes, int64_t& width, int64_t& height);

// The pictures of the filter buttons: kind 0 not started, 1 started, 2
// finished; `down` the pressed picture.
wxBitmap GanttFilterBitmap(int kind, bool down);
wxBitmap GanttPaletteBitmap(bool down);
// The help topic of a chart by the data type its part shows; 0: none.
int GanttHelpTopic(int dataType);

class CGANTT : public CTimeScale {
public:
    // What the view part asks of its chart (TimeScale.h).
    void InvalidateRowLayout() override;
    void TakeBaseDocumentLook() override;
    CGANTT();
    ~CGANTT() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    CTimeScaleData* GetTimeScaleData() override { return &Data; }
    // The time-scale part, the settings record and the snap step; an old
    // snap step in calendar seconds loads in working seconds.
    void SerializeSettings(CVexoArchive& ar) override;
    void FillSettingsTree() override;
    // The model or the rows changed: what the chart keeps per row is rebuilt
    // at the next paint.
    void InvalidateContent() override { m_layout.Invalidate(); }
    int GetOptionFinished() override { return Data.Finished; }
    int GetOptionStarted() override { return Data.Started; }
    int GetOptionNotStarted() override { return Data.NotStarted; }
    virtual void ResetColourMode() { Data.LegendMode = 0; }
    bool OnChartKey(int key, bool ctrl, bool alt, bool shift) override;
    // Command 33955: separate or combined bars.
    void OnBarsDontCrash();
    void BuildChartCommands(CCommandTable& table) override;

    // --- Bars (painters shared by every row painter) ---
    // The bar box of a layer in its row (or lane), filled and outlined;
    // `gradient` lays the brush over a larger rectangle.
    void DrawBarRect(BaseGraphics& g, const RectF& row, const CBar& style, const CBarPos& pos,
                     const RectF* gradient = nullptr);
    // The bar cut at non-working time between start and finish when the
    // options ask for it.
    void DrawBarInWorkingTime(BaseGraphics& g, const RectF& row, const CBar& style, const CBarPos& pos,
                              CCalendar* calendar, TimeValue start, TimeValue finish);
    // The style the colour mode chooses for a task (from its style source)
    // or an assignment.
    const CBar& ChooseTaskBarStyle(CTask& task, CBar& scratch);
    const CBar& ChooseAssignmentBarStyle(CRes& assignment, CBar& scratch);
    void GetTaskBarStyle(CTask& task, CFill& out);
    void GetAssignmentBarStyle(CRes& assignment, CFill& out);
    // The target-deviation style: start and finish codes as colours.
    CBar TargetDeviationStyle(int startCode, int finishCode) const;
    void DrawProgressBar(BaseGraphics& g, int row, CTask& task, const RectF* rect = nullptr);

    // --- Tasks ---
    void DrawTask(BaseGraphics& g, int row, CTask& task, bool child, int offset, CTask* styleSource);
    void DrawSummaryMarkers(BaseGraphics& g, CTask& task, int row);
    void DrawBarTexts(BaseGraphics& g, CTask& task, int row, bool child);
    // The three bar texts of any other element over its span.
    void DrawElementTexts(BaseGraphics& g, CBaseData& object, int row, float x1, float x2, const RectF& rowRect,
                          const CBarPos* layer, bool numericTest, float symbolShift = 0);

    // --- Period values ---
    // Moves the cursor to the next period of the kind (1 automatic .. 7 day)
    // and answers it, clipped at the limit. Kinds without a step leave the
    // cursor: callers end their loops then.
    TimeValue NextPeriodBoundary(int kind, TimeValue& cursor, TimeValue limit);
    // The value of a field of a row object over [start, end] (0, 0: whole).
    double GetPeriodValue(int field, CBaseData& object, TimeValue start, TimeValue end);

    // --- Elements and rows ---
    // The bar rectangle of an element in a row (-1: any row), narrowed to
    // a layer's band when one is given.
    bool GetElementRect(CBaseData* element, RectF& out, const CBarPos* pos = nullptr, int row = -1);
    // The cell rectangle of a row: its y and height, the chart's width.
    RectF GetRowCellRect(int row);
    // The rows the last paint visited (-1 outside a screen paint).
    int FirstDrawnRow = -1, LastDrawnRow = -1;
    // The rows of the table that show an object, the kept lanes and offsets.
    CGanttRowLayout& RowLayout() { return m_layout; }
    // The cascade offset of an element in its row (0 when none).
    int GetOffset(CBaseData* element) const;

    // --- Painters of other rows (filled by the row painters) ---
    virtual void DrawAssignment(BaseGraphics& g, int row, CRes& assignment, int offset, bool texts);
    virtual void DrawEffort(BaseGraphics& g, int row, CEffort& effort, bool perEntry, int offset);
    virtual void DrawWeekTask(BaseGraphics& g, int row, CWeekTask& weekTask);
    void DrawTaskProgressItem(BaseGraphics& g, int row, CTaskProgressItem& item);
    void DrawResProgressItem(BaseGraphics& g, int row, CResProgressItem& item);
    void DrawActuals(BaseGraphics& g, int row, CActuals& actual);
    void DrawSupply(BaseGraphics& g, int row, CSupply& supply);
    void DrawCalendarExceptions(BaseGraphics& g, int row, CCalendar& calendar);
    // The load style of an overload over one period: under, none, over.
    static const CBar& OverloadStyle(double hours);
    const CBar& ChooseWeekTaskBarStyle(CWeekTask& weekTask, CBar& scratch);
    // The grouped rows: every element of a project, register, pool or place
    // in the row, cascaded, or in lanes with combined bars.
    void DrawProjectRow(BaseGraphics& g, int row, CProject& project);
    void DrawTaskRegisterRow(BaseGraphics& g, int row, CBaseData& item);
    void DrawResourceRegisterRow(BaseGraphics& g, int row, CBaseData& item);
    void DrawResourcePoolRow(BaseGraphics& g, int row, CResourcePool& pool);
    void DrawTaskPoolRow(BaseGraphics& g, int row, CTaskPool& pool);
    void DrawPlaceRow(BaseGraphics& g, int row, CBaseData& place);
    // The projects a grouped row searches: the master part's current project
    // when the part is linked to a project list, else all of them.
    std::vector<CProject*> SearchedProjects();
    // A note beside its object's bar A; its box goes to NoteAreas.
    void DrawNote(BaseGraphics& g, const RectF& anchor, CNote& note);
    virtual void DrawRowElements(BaseGraphics& g, int row, const std::vector<CBaseData*>& elements);
    virtual void DrawRowOfType(BaseGraphics& g, int row, int dataType, CBaseData& object);
    virtual void DrawLinks(BaseGraphics& g);
    virtual void DrawNotes(BaseGraphics& g, int first, int last);
    // The element-info band: its background and, with entries, the colour
    // legend.
    virtual void DrawColourLegend(BaseGraphics& g, const RectF& band, bool entries);
    // One entry of the colour legend: a list entry (place, pool), a colour
    // of the colour mode, or a bar kind whose label is underlined while the
    // kind is shown.
    struct LegendEntry {
        enum : int { List, Plain, Underlined };
        CBar Style;
        std::wstring Label;
        int Kind = Plain;
        bool On = false;
        // What a right click on the entry picks: a bar position of the
        // settings, the program's style or colour the entry shows, a
        // project level (legend mode 1); -1 or null none.
        int Position = -1;
        CBar* Fill = nullptr;
        Argb* Colour = nullptr;
        int Level = -1;
    };
    // The entries the legend shows under the colour mode, in order.
    std::vector<LegendEntry> ColourLegendEntries();
    // Where the legend puts an entry it shows: its swatch, its label's x
    // and width, and the room the label has up to the next swatch or the
    // band's end. Entries past the band's end are not among them.
    struct LegendSlot {
        size_t Entry = 0;
        RectF Swatch;
        float LabelX = 0, LabelWidth = 0, Room = 0;
    };
    // The slots of the band at the window's bottom, as the paint lays them.
    std::vector<LegendSlot> LegendSlots();

    // --- Links ---
    // The link passes the link filter (and links are shown at all).
    bool IsLinkShown(CLink* link);
    // The route of a link from the predecessor's bar to the successor's:
    // the line's points, its last one the head's tip, then the head's two
    // base corners. The count; 0 when the link has no route.
    int GetLinkPath(CLink& link, std::vector<PointF>& points);
    // One link's arrow (in its own line without a style), with its lag
    // text; `record` adds it to DrawnLinks.
    void DrawLink(BaseGraphics& g, CLink& link, const CLine* style, bool record, int row);
    // The first drawn link within 10 pixels of the point, and its project.
    CLink* HitTestLink(float x, float y, CProject*& project, bool& found);
    // Outlines a link's route over the kept picture (null: none).
    void OutlineLink(CLink* link);
    CLink* OutlinedLink = nullptr;

    // --- Hit test ---
    // The id of the element under a point of the client area (-1: none),
    // its row (also HitRow), the part hit and the element. Reads the model
    // only; sets the hit members below.
    int HitTestElement(float x, float y, int& row, GanttHitPart& part, CBaseData*& element);
    // The id of a sub-task of the task (depth first) under the point, or -1.
    int HitTestChildTask(float x, float y, CTask& task, GanttHitPart& part, CBaseData*& element);
    // The table row at a client y; -1 when none.
    int HitTestRowAt(float y);
    // The time of the date mark last hit on an element.
    TimeValue DateMarkTime(CBaseData* element) const;
    int HitRow = -1;
    DateMark DragDateField = DateMark::None;
    // The field of a hit extra date (401.., 201.., 211..); 0 for a constraint.
    int DragDateFieldId = 0;
    CBaseData* DragTask = nullptr;
    // The assignment a drag in a resource view moves between resources.
    CRes* DragRes = nullptr;
    CCalendar* HitCalendar = nullptr;
    int HitCalendarRow = -1;
    // The exception of HitCalendar and the effort split hit; -1 none.
    int HitException = -1;
    int DragEffortSplit = -1;
    // The link being drawn with the mouse; the chart owns it until the
    // release adds it to its project or drops it.
    CLink* NewLink = nullptr;
    // The lag of the dragged link at the press, and the snapped time of the
    // press that each move measures from.
    int64_t LagAtStart = 0;
    TimeValue LagPressTime = 0;
    // A right press cancelled the drag: moves are ignored until the left
    // button is let go, and the next right release opens no menu.
    bool MovesSuspended = false;
    // Puts the dragged element back as it was at the press, drops a link
    // being drawn and suspends the moves (a right press during a drag).
    // False when no drag was going on.
    bool CancelDrag();
    // The rubber band of the link being drawn: from the predecessor's edge
    // to the successor's, or to the mouse while it is over none.
    bool GetRubberBand(std::vector<PointF>& points);

    // --- Mouse editing ---
    // The button handlers in client coordinates; the window's mouse events
    // call them, tests script them.
    void MouseDown(float x, float y);
    void MouseMove(float x, float y, bool buttonHeld);
    void MouseUp(float x, float y);
    // The pending mode of a point (DragMode) and its cursor.
    void OnHover(float x, float y);
    // The task dialog of a task, in one undo step; true for OK.
    bool OpenTaskDialog(CTask* task);
    // What a double click at a point opens, asked in this order: a
    // calendar row's working times, a legend cell's style, the time axis,
    // a note's text, a link, an assignment of no duration, a task; else
    // the chart's own double click. `element` is what it opens.
    enum class DoubleClickTarget { Calendar, Legend, Header, Note, Link, Assignment, Task, Project, Base };
    DoubleClickTarget FindDoubleClickTarget(float x, float y, CBaseData*& element);
    // Opens what the target names (the release of the double click); true
    // when something opened.
    bool OpenDoubleClickTarget(DoubleClickTarget target, CBaseData* element);
    // A time snapped to the snap step: a start forward into working time,
    // an end back into it.
    TimeValue SnapTime(TimeValue t, CCalendar* calendar, bool end) const;
    // The element's calendar, else the document's.
    CCalendar* CalendarOf(CBaseData* element);
    int HitId = -1;
    bool Pressed = false, DragStarted = false, SkipFirstMove = false;
    // A Ctrl-press cut the split under the mouse: the first move drags the
    // new part.
    bool SplitJustCreated = false;
    // An assignment's lead, start and finish at the first change of its
    // move, which each move measures from.
    int64_t KeptLead = 0;
    TimeValue KeptStart = 0, KeptFinish = 0;
    float DownX = 0, DownY = 0, GrabOffsetX = 0;
    TimeValue OrigTime = 0, LastDragTime = 0;
    int DraggedRow = -1;
    // The dragged element's dates while the options show them: a frame over
    // the chart's height between them, the dates beside it under the row.
    bool DragDatesShown = false;
    TimeValue DragDateFrom = 0, DragDateTo = 0;
    int DragDatesRow = -1;
    void ShowDragDates(CBaseData& element);
    // The message bar during a drag: the dragged date field's name and
    // value, else the element's type and text.
    void ShowDragMessage(CBaseData& element);
    // Past the chart's right edge the range scrolls forward, left of the
    // window back.
    void ScrollWhileOutside(float x);
    void DrawDragDates(BaseGraphics& g);

    // The current object when it is an assignment (in assignment and
    // resource views) or a link; else null.
    CRes* GetCurrentAssignment();
    CLink* GetCurrentLink();
    // Supplies are hit in task rows, or the part shows supplies.
    bool AreSuppliesShown();

    // --- Selection mark ---
    // Marks the current object in the row last hit (not while a drag mode is
    // set) and names it in the message bar; DrawHoverMark takes the mark
    // away. Both are overlay state over the kept picture.
    void DrawSelectionOverlay() override;
    void DrawHoverMark() override;
    // Forgets the element under the mouse.
    void ClearHoverMark() override { m_hoverElement = nullptr; }
    // The element whose hover mark shows; null when none.
    CBaseData* HoverElement() const { return m_hoverElement; }
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    // The frames of the mark: four pixels of RGB(250, 120, 5) round the bar,
    // from one pixel outside it.
    std::vector<RectF> GetSelectionFrames();
    // The frames of a marked link's segments, each a pixel outside the line;
    // in views of tasks by resource, place or project also the predecessor's
    // bar (empty when none), which is framed in red.
    std::vector<RectF> GetLinkFrames(RectF* predecessor = nullptr);
    int MarkedRow = -1;
    CBaseData* MarkedObject = nullptr;
    // Frames the hovered element in its row (null: none) without naming it.
    void MarkHovered(CBaseData* element, int row);

    // --- Focus frame ---
    // Frames an element's bar in a row with a dotted line, or takes the
    // frame away when that element and row are framed already; drawn over
    // the kept picture of the chart, which stays as it was.
    void DrawFocusMark(int row, CBaseData* element);
    // The frame in whole pixels: the element's start to finish over the
    // row's cell with separate bars, else its bar rectangle in the row.
    bool GetFocusRect(int row, CBaseData* element, RectF& out);
    void DrawOverlay(BaseGraphics& g) override;
    // The note menu's style items previewed on the chart while highlighted:
    // the note painted in the item's style over the chart, nothing stored.
    void PreviewNoteItem(CNote* note, int item);
    void DrawNotePreview(BaseGraphics& g);
    // The box of a note whose element lies at `anchor`.
    RectF NoteBox(const RectF& anchor, const CNote& note, PointF& element) const;

    // --- Commands of the chart's menus (GanttCommands.cpp) ---
    // The tasks (assignments) a command acts on: those of the chosen rows
    // when the current one is among them or none is current, else the
    // current one; only those the part lets be edited.
    std::vector<CTask*> CommandTasks();
    std::vector<CRes*> CommandAssignments();
    // Changes each of them in one step; false when there was none.
    bool ChangeTasks(int caption, int flags, const std::function<void(CTask&)>& change);
    bool ChangeAssignments(int caption, int flags, const std::function<void(CRes&)>& change);
    // Commands 33986 ... 33994: the tasks split at the share, in one step.
    bool SplitCommandTasks(double fraction, bool mustStart);
    // Commands 33573 and 33574: the target set from the plan, or cleared.
    bool SetTaskTargets(bool clear);
    // The current link: its type (refused when it closes a loop), deleted,
    // reversed; the links of the command's tasks removed.
    bool SetLinkType(int type);
    bool DeleteCurrentLink();
    bool ReverseCurrentLink();
    bool RemoveTaskLinks();
    // A note of the element at (x, y) from its anchor, in one step.
    CNote* AddNoteTo(CBaseData& owner, float x, float y);
    bool ChangeCurrentSupply(int caption, const std::function<bool(CSupply&, CProject&)>& change);
    // The type the link commands give a new link (2 finish-to-start).
    int NewLinkType = 2;

    // --- Element menus (GanttMenus.cpp) ---
    // The right release's menu of the element under the point (a note, a
    // link, a supply, a task, an assignment, a project row), which becomes
    // current; false when none is there (the time scale's menu then).
    bool ShowElementMenu(wxPoint point);
    CMenuNode BuildElementMenu(CBaseData& element);
    CMenuNode BuildNoteMenu(CNote& note);
    // The note menu of any chart that shows notes; greyed when the
    // document takes no edits.
    static CMenuNode NoteMenu(const CNote& note, bool editable);
    // A choice of the note menu, in one step; false when nothing changed.
    bool RunNoteCommand(CNote& note, int id);
    // A choice of the note menu but its deletion, in one step of the
    // note's project (dialogs over `parent`); false when nothing changed.
    static bool ApplyNoteCommand(wxWindow* parent, CVexoDoc& doc, CProject& project, CNote& note, int id);
    // The note leaves its project, and nothing of the chart points at it.
    bool DeleteNote(CNote& note);
    // A picture file into the note: refused (with the reason) when it is
    // none or claims a size beyond what a note decodes.
    static bool LoadNotePicture(CNote& note, const std::wstring& path, std::wstring& error);
    // The pool and resource choices of the menus (15000 .., 16000 ..).
    void BuildPopupCommands(CCommandTable& table);
    // --- The palette menu and the run-time entries (GanttPalette.cpp) ---
    // The base document's view parts of this chart's data type, in the
    // order of its views (at most five parts each), with their labels.
    struct BaseChart {
        std::wstring Label;
        CVexoViewPart* Part = nullptr;
    };
    std::vector<BaseChart> BaseDocumentCharts();
    // The window style and chart settings of the index-th of them; false
    // (nothing changed) when there is none.
    bool ApplyBaseDocumentSettings(size_t index = 0);
    CMenuNode BuildPaletteMenu();
    void ShowPaletteMenu();
    // The places a task of a chart of another data type moves to
    // (16500 ..), its own ticked.
    CMenuNode PlaceMenu(CTask& task);
    // The current project's notes by index; null where a note is hidden,
    // free or hangs on an element of another type than the chart's.
    std::vector<CNote*> MenuNotes();
    // The chart menu's notes (25000 ..), under the note caption.
    void AppendNoteEntries(CMenuNode& menu);
    bool MoveTaskToPlace(int index);
    bool ShowNoteProperties(int index);
    void BuildPaletteCommands(CCommandTable& table);
    // The chart's menu in task-pool and resource rows offers the task pools
    // (15000 ..), whose command makes a task of the pool there.
    void AdjustContextMenu(CMenuNode& menu) override;
    // A new task of the pool at the time of the menu's point, for the
    // resource of the row there in a resource view, in one step.
    CTask* NewPoolTaskAtMenuPoint(int pool);

    // --- Tool buttons ---
    // The palette button in the chart's left margin and the three filter
    // buttons in the element-info band, which show or hide the not-started,
    // started and finished tasks.
    enum : int { IdPaletteButton = 194, IdNotStartedButton = 33457, IdStartedButton = 33458, IdFinishedButton = 33459 };
    void PositionToolButtons() override;
    // The buttons are allowed: the element-info band is shown.
    bool ToolButtonsAllowed() const { return ElementInfoBandShown(); }
    // Flips the setting of a filter button (its control id) in a view
    // step, with its pictures, and repaints.
    bool ToggleFilter(int buttonId);
    wxBitmapButton* PaletteButton = nullptr;
    wxBitmapButton* FilterButtons[3] = {};
    // The two lines over and under the table's current row while a single
    // cell is selected; drawn with the overlay marks.
    void DrawCurrentRowMarker(BaseGraphics& g);
    // The rows of the marker (top + 1 and bottom - 1); false without one.
    bool GetCurrentRowMarker(float& top, float& bottom);

    // --- Percent options: an on/off layer paired with its size in percent
    // (0 the progress layer, 1 the target layer, 2 the remaining layer, 3
    // the alarm layer) ---
    bool IsPercentOptionOn(int option);
    // Off when it is on with a size above 0, else on (a size of 0 becomes
    // 10), in one chart step; false for an unknown option.
    bool TogglePercentOption(int option);

    // --- Display commands (GanttDisplayCommands.cpp) ---
    void BuildGanttDisplayCommands(CCommandTable& table);
    // The time-axis unit of a snap step's lines and snapping: 14, 11, 9, 8
    // by the fixed steps, 0 for any other.
    static int SnapAxisUnit(int step);
    int GetSnapAxisUnit() const { return SnapAxisUnit(SnapStep); }
    // Bar position 0 to 6, or 7 the user bar, and its shown flag.
    CBarPos& BarPosition(int position);
    uint8_t& BarShownFlag(int position);
    // A change of the chart's settings in a view step (caption -1: none),
    // then the repaint; false in a read-only document.
    bool ChangeChart(int captionId, const std::function<void()>& change);
    // A layer's switch (33178, 32972, 32973, 33117, 34565).
    bool ToggleBarShown(int id);
    // Size 10 n percent of a bar position, shown when n is not 0.
    bool SetBarPositionSize(int position, int n);
    // The picked legend entry's size and place, else bar position 0; the
    // pick is used once.
    bool SetPickedBarSize(int n);
    bool SetPickedBarPlace(float place);
    bool SetSnapStep(int step);
    // The snap step typed in minutes (a minute to 366 days); anything else
    // is told and changes nothing.
    bool AskSnapStep();
    // The document's user bar of the legend pick; null when none.
    CUserDefBar* PickedUserBarRecord();

    // --- Style dialogs and defaults (GanttStyleCommands.cpp) ---
    void BuildGanttStyleCommands(CCommandTable& table);
    // The chart's window style in the area dialog, one view step on OK.
    bool EditWindowStyle();
    // The program's bar styles in their dialog (one view step on OK; the
    // styles belong to the options, which every chart paints from).
    bool EditProgramBarStyles();
    // The bar texts: style, the three fields, the repeat, one step on OK.
    bool EditBarTextSettings();
    // The options' default time-scale settings and window style into the
    // chart, or the chart's into the options.
    bool TakeDefaultLook();
    bool MakeDefaultLook();
    // The properties pane on the current task, else on the chart's settings.
    bool ShowChartProperties();
    // The project level style of the legend's picked user bar: 33294 its
    // fill, 33295 its text, 33296 its second fill; one step of the project.
    bool EditPickedLevelStyle(int id);
    CProject* LevelStyleProject();
    // The current project's bar and symbol styles from the base document's
    // first project, one step.
    bool CopyProjectStylesFromBase();
    // The dialogs answer here in tests.
    static std::function<bool(ProgramBars&)>& ProgramBarsQuestion();
    static std::function<bool(BarTextChoice&)>& BarTextQuestion();
    // The legend entry a right click picked: a bar position of the settings
    // or a user bar of the document (-1 none).
    CBarPos* PickedBarPos = nullptr;
    int PickedUserBar = -1;
    CBar* PickedFill = nullptr;
    Argb* PickedColour = nullptr;
    // The legend entry under x picks its bar position, style, colour or
    // level; false when the cell holds none.
    bool PickLegendEntry(float x);
    // The right release in the legend band: the menu of the entry there.
    bool ShowLegendMenu(wxPoint point);
    // The picked style in its dialog, or the picked colour in the colour
    // dialog, in a chart step; the pick is used once.
    bool EditPickedLegendStyle();
    static std::function<bool(Argb&)>& ColourQuestion();

    // --- Members ---
    int FilterButtonX;
    int LegendIndent;
    CGANTTData Data;
    bool ShowElementInfo = true;
    bool EraseBackground = true;
    std::vector<CLink*> DrawnLinks;
    std::vector<CBaseData*> DrawnElements;
    int DragRow = -1;
    std::vector<CBaseData*> DragElements;
    std::vector<CLegendArea> NoteAreas;
    std::vector<CLegendArea> BarAreas;

protected:
    bool CanDrag(CBaseData* element);
    // Opens the drag's commit, declaring the element, before its first
    // change; the release pushes it (one undo step, one refresh).
    void BeginChange(CBaseData& element, int captionId, bool itemState);
    // Pushes the drag's commit, if any: the scheduling run after a drag of
    // dates, the refresh without one after any other.
    void EndChange(bool recalculate);
    void LiveUpdate(CBaseData& element);
    bool CreateConstraintWithShift(CTask& task, TimeValue time, bool startEdge);
    void MoveTaskBy(CTask& task, int64_t work);
    void DragTaskMove(CTask& task, float x);
    void DragExceptionMove(float x);
    void DragAssignment(CRes& assignment, float x);
    void DragEffort(CEffort& effort, float x);
    // A bar dragged up or down moves its element's row to the row under
    // the mouse (tasks and efforts), in the drag's one step.
    void DragRows(float y);
    // The data types whose rows a bar is dragged between.
    static bool MovesBetweenRows(int type);
    void DragOwnRows(CBaseData* element, int target);
    void DragToGroupRow(int type, CBaseData* element, CBaseData* group);
    void DragToResourceRow(CBaseData* element, CBaseData* group);
    void RedrawDraggedRows();
    void DragSupply(CSupply& supply, float x);
    // The pending mode over an assignment in an assignment view, by its
    // amount mode and the part hit.
    void HoverAssignment(CRes& assignment, GanttHitPart part, int& cursor);
    // Cuts the effort's split under the mouse at the mouse time; the second
    // part becomes the dragged split.
    bool CutEffortSplit(CEffort& effort, float x);
    // A Ctrl-press in a task row: the task is split at the mouse time (on
    // its bar) or gets a sub-task starting there, in one step, and the press
    // goes on as a move of the new piece or a drag of its finish. False when
    // the press creates nothing here.
    bool CreateByCtrlClick(float x, float y);
    // The creation branches of other rows: a task for the selected
    // resources, a chain of tasks on the master part's selected places, a
    // project's start pinned, a new element in an empty row. Each opens the
    // press's one step; the drag that follows sets the new element's finish.
    bool CreateForResources(int row, float x);
    bool CreateOnMasterPlaces(int row, float x);
    bool PinProjectByCtrlClick(int row, float x);
    // The row a Ctrl-click creates in: a row, or the row count for the
    // empty row after the last; -1 none.
    int CreationRowAt(float y);
    bool InsertByCtrlClick(int row, float x);
    // Opens the press's commit, which the caller declares on, and ends a
    // creation: the new element current, its finish dragged next.
    CEditCommit* BeginCreation(int captionId);
    void EndCreation(CBaseData* made);
    // A Ctrl-press in a calendar row: an exception day at the mouse, whose
    // finish the drag then sets, all one step.
    bool CreateExceptionByCtrlClick(float x, float y);
    // At release: the dragged split takes in the first other split it
    // overlaps with working time.
    void MergeDraggedSplit(CEffort& effort);
    // The chart's own elements take the mouse first; the rest goes on to
    // the time scale.
    bool HandleViewMouse(wxMouseEvent& event) override;
    void CreateToolButtons();
    void OnHelp(wxHelpEvent& event);
    int HitTestTaskBar(CTask& task, float x, GanttHitPart& part, CBaseData*& element, bool rowItem,
                       bool finishNoLater);
    bool HitConstraintMarks(CTask& task, float x, float s, float f, float tol, bool finishNoLater);
    bool HitProgressMark(CTask& task, float x, float tol, bool inclusive);
    bool IsVisibleByProgress(CTask& task) const;
    // Adds an element to the drawn list once.
    void AddDrawn(CBaseData* element);
    void DrawConstraintMarkers(BaseGraphics& g, CTask& task, int row, const RectF& r);
    void DrawBuffers(BaseGraphics& g, CTask& task, int row, const RectF& r);
    void DrawTaskSymbols(BaseGraphics& g, CTask& task, const RectF& r, bool milestone);
    void DrawGroupHeading(BaseGraphics& g, int row);
    void DrawBottomAxis(BaseGraphics& g);
    bool ElementInfoBandShown() const;
    void DrawAssignmentRow(BaseGraphics& g, int row, bool (*counts)(CBaseData*, CBaseData*));
    void DrawSupplyPoolRow(BaseGraphics& g, int row);
    // One walk over the searched projects puts each element into the rows
    // it belongs to.
    void BuildRowCandidates();
    const std::vector<CBaseData*>& RowCandidates(int row);
    // The elements of a row in lanes (combined bars).
    void CollectGroupedElements(int row, std::vector<CBaseData*>& out);
    const std::vector<int>& RowOffsets(int row, const std::vector<CBaseData*>& list,
                                       bool (*counts)(CBaseData*, CBaseData*), bool stopRule);
    // Whether any of the element's bar lies near the window.
    bool IsSpanInView(CBaseData* element);
    bool IsDrawn(CBaseData* element) const { return m_drawn.count(element) != 0; }
    void DrawAssignmentIn(BaseGraphics& g, int row, CRes& assignment, int offset, bool texts, const CBar* ownStyle);
    RectF SpanBox(const RectF& row, TimeValue start, TimeValue finish);
    void DrawValueBox(BaseGraphics& g, int row, CBaseData& item, TimeValue start, TimeValue finish, int layer,
                      const CBar& style, bool texts, bool numericTest);
    // The cascade offset of the element at position i of the candidates;
    // `stop` ends cascading for the rest of the row.
    int CascadeOffset(const std::vector<CBaseData*>& candidates, size_t i, const std::vector<int>& offsets,
                      bool (*counts)(CBaseData*, CBaseData*), CBaseData* rowObject, bool& stopped, bool stopRule);
    void DrawDateText(BaseGraphics& g, TimeValue t, float x, const RectF& r, bool far);
    // Lays the legend's entries along the band, drawing them when asked.
    std::vector<LegendSlot> LayOutLegend(BaseGraphics& g, const RectF& band, const std::vector<LegendEntry>& list,
                                         bool draw);
    // Where the date texts of the task being painted stand (left and right
    // x): its name beside the bar steps aside for them.
    std::vector<std::pair<float, float>> m_dateTexts;
    void DrawLinkOutline(BaseGraphics& g);

    CGanttRowLayout m_layout;
    CBaseData* m_hoverElement = nullptr;
    // The press created tasks by Ctrl.
    bool m_created = false;
    // The tasks one Ctrl-press made on several places: the drag gives them
    // all the dragged duration.
    std::vector<CTask*> m_newTasks;
    // The painted link under the mouse that a press drags the lag of.
    CLink* m_hoverLink = nullptr;
    // A right press cancelled a drag: the next right release opens no menu.
    bool m_menuCancelled = false;
    // Where the mouse is while a link is drawn.
    PointF m_bandEnd{0, 0};
    // The drawn link's successor and type follow the point.
    void TrackNewLink(float x, float y);
    // The release of a drawn link: added to its project in one step, or
    // dropped.
    void CommitNewLink();
    void DragLinkLagTo(float x);
    // A link from the task begins (the band shows it); a press on a
    // painted link begins its lag drag.
    bool StartNewLink(CTask& predecessor);
    bool StartLagDrag(CLink& link, float x, float y);
    void DrawRubberBand(BaseGraphics& g);
    // The painted note under the point (the last painted first) with the
    // handle it offers; false when none is there.
    bool HoverNote(float x, float y);
    // An Alt drag of a bar hangs a new note on its element where the mouse
    // is, the drag's one step, and goes on moving it.
    bool StartNoteWithAlt(float x, float y);
    void DragNoteTo(CNote& note, float x, float y);
    CNote* m_hoverNote = nullptr;
    // The note whose look a highlighted style item of its menu previews,
    // and that item (0: none).
    CNote* m_previewNote = nullptr;
    int m_previewItem = 0;
    PointF m_noteLast{0, 0};
    // The task a double click pressed on, and where: its release opens the
    // task's dialog.
    CBaseData* m_dialogElement = nullptr;
    DoubleClickTarget m_dialogTarget = DoubleClickTarget::Base;
    std::pair<float, float> m_dialogPress{0.0f, 0.0f};
    // The drag's commit, from its first change to the release, and the
    // caption it is pushed with.
    std::unique_ptr<CEditCommit> m_dragCommit;
    int m_dragCaption = -1;
    // A caption of two strings, for a commit whose id is -1.
    std::wstring m_dragCaptionText;
    int m_focusRow = -1;
    CBaseData* m_focusElement = nullptr;
    // Cascade offsets of the children drawn in their summary's row, per
    // paint.
    std::unordered_map<CBaseData*, int> m_offsets;
    std::unordered_set<CBaseData*> m_drawn;
};

}  // namespace lumora

// The state and rules of a table window apart from the window itself: the
// layout and rows, the binding to a document and collection, the geometry
// that charts align their rows with, the cell texts and the header
// captions. CVexoGrid adds the window, its controls, painting and input;
// tests and benchmarks use this part without a display.
//
// Geometry keeps the rows' tops from the last row layout, so that a scroll
// step, a hit test and a page of rows cost the same for any row count: the
// layout runs again only when the rows, their heights or the size change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/Styles.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRow.h"

class wxWindow;

namespace lumora {

class BaseGraphics;
class CCommandTable;
struct CCmdUI;
class CDrawing;
class CEditCommit;
struct CMenuNode;
class CBaseArray;
class CBaseData;
class CObject;
class CBaseHier;
class CPlace;
class CProject;
class CTask;
class CTaskPool;
class CVexoArchive;
class CVexoDoc;
class CVexoValueFormat;
class CText;
struct DateRangeViews;

struct GridRectF {
    float x = 0, y = 0, width = 0, height = 0;
    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
};

struct GridPoint {
    float x = 0, y = 0;
};

// A memo cell painted by the last paint.
struct CMemoArea {
    GridRectF Rect;
    std::wstring Text;
    CBaseData* Object = nullptr;
};

// The keys the table binds, apart from any window library.
enum class GridKey {
    None, Enter, Escape, Tab, Left, Right, Up, Down, Home, End, PageUp, PageDown, Insert, Delete, Back, Space,
    F2, F3, F7, F9, Add, Subtract, Control,
    // Letters and digits by their upper-case character: GridKeyOf('C').
    First = 0x100,
};
constexpr GridKey GridKeyOf(wchar_t ch) { return static_cast<GridKey>(0x100 + static_cast<int>(ch)); }

struct GridMods {
    bool shift = false, ctrl = false, alt = false;
};

// The in-place editor over the current cell: an edit box of the window,
// a stand-in in tests.
class IGridCellEditor {
public:
    virtual ~IGridCellEditor() = default;
    // Shown over the rectangle, emptied and focused.
    virtual void OpenAt(int left, int top, int right, int bottom) = 0;
    virtual void CloseEditor() = 0;
    virtual void SetEditorText(const std::wstring& text) = 0;
    virtual std::wstring GetEditorText() = 0;
    virtual long GetCaret() = 0;
    virtual bool HasSelectedText() = 0;
    virtual void SelectAllText() {}
};

// What a double click on a body cell does, in the order of the tests: a
// new element on the empty last row, the cell's link, the outline column's
// fold, a yes/no cell flipped, a date cell's calendar; else the element's
// own editors (Other).
enum class GridDoubleClick { None, InsertElement, OpenLink, ToggleOutline, FlipYesNo, Calendar, Other };

// Where a resize puts the table's tool controls along its bottom edge:
// the palette, filter and group buttons, the zoom label and the slider.
struct GridToolRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool shown = false;
};
struct GridToolLayout {
    GridToolRect buttons[3];
    GridToolRect zoomLabel, zoomSlider;
    // The zoom controls get a place (else they are hidden). Without one the
    // zoom would go back to 100 %; the table keeps the zoom that the frame's
    // slider gave it.
    bool placeZoom = false;
    bool resetZoom = false;
};
// cx, cy: the client size; s: the screen scale; keys: the user level shows
// the palette, filter and group buttons.
GridToolLayout LayoutToolControls(int cx, int cy, float s, bool elementInfo, bool hideFlag, bool gridZoom,
                                  const bool (&keys)[3]);

// The table commands that keys reach; the part maps them to the routed
// command ids and carries out those the table does not.
enum GridCommand : int {
    CmdCopy = 1, CmdPaste, CmdCut, CmdSelectAll, CmdFind, CmdReplace, CmdLinkTasks, CmdFreezeColumns,
    CmdDeleteElements, CmdBold, CmdItalic, CmdUnderline, CmdDuplicate, CmdIncreaseDecimals, CmdDecreaseDecimals,
    CmdFitSplitter, CmdOpenElement, CmdIndent, CmdOutdent, CmdInsertRow, CmdAutoFit, CmdCyclePane,
    CmdDeleteComments, CmdCellComment, CmdMoveRowUp, CmdMoveRowDown, CmdShiftEarlier, CmdShiftLater,
    CmdRedoTaskDates,
};
// Where the pointer is over a table: a column's right border, a column's
// header, the header's bottom in the row header, a row's bottom in the row
// header, a row's header.
enum class GridMouseZone { None, ColumnBorder, ColumnHeader, HeaderBorder, RowBorder, RowHeader };

// What a click on the current cell opens.
enum class GridDropDown { None, CheckTree, Tree, StyleList, ChoiceList, Calendar };

// Whether the command changes the model (refused on a read-only document).
bool IsModelCommand(int command);

// Dates and times in full while a collection's texts are edited and
// stored (a cell, the properties pane); the collection's own format comes
// back at the end.
class CEditDateFormatScope {
public:
    explicit CEditDateFormatScope(CBaseArray* collection, bool active = true);
    ~CEditDateFormatScope();
    CEditDateFormatScope(const CEditDateFormatScope&) = delete;
    CEditDateFormatScope& operator=(const CEditDateFormatScope&) = delete;

private:
    CBaseArray* m_array;
    std::wstring m_saved;
};

class CGridTable : public IGridLayoutOwner {
public:
    CGridTable();
    ~CGridTable() override;
    CGridTable(const CGridTable&) = delete;
    CGridTable& operator=(const CGridTable&) = delete;

    // --- Binding ---
    IGridViewPart* Part = nullptr;
    IGridCompanion* Companion = nullptr;
    CVexoDoc* ExplicitDocument = nullptr;
    uint8_t ExplicitArrayFlag = 0;
    CBaseArray* ExplicitArray = nullptr;
    // The table is not in a view part's window (a dialog table).
    bool Standalone = false;
    // Shows an explicit collection of a document (a dialog or pane table).
    void BindArray(CBaseArray* collection, CVexoDoc* doc = nullptr);

    CVexoDoc* GetDocument();
    int GetDataType();
    CBaseArray* GetDataArray();
    CGridLayout& GetLayout() { return *m_layout; }
    const CGridLayout& GetLayout() const { return *m_layout; }
    // The current project for the table's collections.
    CProject* GetCurrentProject();
    // Flags the document for recalculation and runs the central refresh.
    void SetDocumentChanged(bool changed);
    bool IsRowDataRow(int row) const;
    CBaseData* GetRowObject(int row) const;
    CGridRow* GetRow(int row) const { return m_rows.GetAt(row); }
    int GetRowCount() const { return m_rows.GetSize(); }
    CGridRowArray& Rows() { return m_rows; }
    // New whenever the rows are built again, sorted, filtered, folded,
    // moved or changed (see RowsChanged): what a chart keeps per row holds
    // while it stays.
    uint64_t GetRowsVersion() const { return m_rows.Version(); }
    // The data object of the current row; null for headings and fillers.
    CBaseData* GetCurrentObject() const;
    // The objects of the selected rows: the selection rectangle's rows, the
    // marked rows and the current row, each once, in row order.
    void GetSelectedObjects(std::vector<CBaseData*>& out);
    // The data rows' span: the earliest start and the latest finish; false
    // when no row has dates.
    bool GetRowsTimeRange(TimeValue& start, TimeValue& finish) const;
    // The row that shows the object; -1 when none does.
    int FindRowOfObject(const CBaseData* object) const;
    // Deletes every row.
    void DeleteRows();
    // Appends a row of the object (a filler without one); rows appended
    // after the last layout make it stale.
    CGridRow* AddRow(CBaseData* object);
    // The rows changed: the next geometry query lays them out again.
    void RowsChanged() {
        m_rows.Touch();
        m_layoutDirty = true;
        InvalidateColumnSums();
    }

    // --- Columns ---
    CGridColumnArray& GetColumns(int type = -1, int set = -1);
    int GetColumnCount();
    int GetColumnFieldId(int column);
    int GetColumnSubField(int column);
    CGridColumnArray& FieldListColumns() { return m_fieldListColumns; }

    // --- Layouts and settings ---
    void PrepareDataType(bool clearKeys);
    void LoadDefaultLayout() override;
    // The current sheet takes the collection's default columns again.
    void ResetSheetToDefaults();
    // A new sheet of the current type, named, with the collection's
    // default columns, inserted at a position of the type's sheet list.
    void InsertDefaultSheet(int position, const std::wstring& name);
    CBaseArray* GetLayoutDataArray() override { return GetDataArray(); }
    CBaseArray* GetLayoutDataArrayOf(int type) override;
    void SheetsRenamed() override;
    // Background fill, the two fills, then the layout.
    void SerializeSettings(CVexoArchive& ar);
    // A ".tbl" file into the layout (all data types); false when it cannot
    // be read, which leaves the layout as it was.
    bool LoadLayoutFile(const std::wstring& path, std::wstring* error = nullptr);
    void SaveLayout(const std::wstring& path);
    // The layout's date settings as a strftime pattern.
    void PickDisplayFormat();
    const std::wstring& GetDateFormat() const { return m_dateFormat; }
    // The default layout files of the user folder (task pools, resource
    // pools, places) live here; empty: none.
    static std::wstring UserFolder;

    // --- Geometry ---
    float GetZoom();
    float GetPartZoom();
    bool IsLocationView();
    // The rows follow the chart or have their own heights.
    bool UsesOwnHeights();
    float GetRowHeight(int row);
    float GetRowY(int row);
    void GetRowRect(GridRectF& rect, int row, bool headerAdjust, bool applyZoom);
    void GetCellRect(float& x, float& y, float& width, float& height, int column, int row);
    // The cell under a client point; answers the row.
    int HitTestRow(GridPoint point, int* column, int* row, bool* corner);
    int CalcPageRows(bool compute, float factor, float height);
    // The page table of the printed table: its rows measured against a
    // printable height (the band's, in the table's own units) with the
    // header and the bottom bands taken off (see PageTable.h).
    std::vector<uint32_t> BuildPageTable(float printableHeight);
    // While a page prints: the last row it holds (-1: the rows that fit);
    // the table and the charts beside it draw no row after it.
    int PageLastRow = -1;
    // Lays the rows out (own heights and tops); on screen also the page rows
    // and the part's scroll bars.
    void UpdateScrollBars(int rows = -1);
    void DistributePlaceHeight(CPlace* place, float height);
    // The ordered selection, -2 ends resolved.
    void GetSelectionRect(int& left, int& top, int& right, int& bottom);
    bool GetSelectionBounds(int& firstColumn, int& firstRow, int& lastColumn, int& lastRow) const;
    void SetRowMarked(int row, bool marked);
    void UnmarkAllRows();
    void ClearSelection(bool unmark);
    void UpdateSelectionSummary(bool noDependentRefresh);
    // Refreshes every column's x (frozen and scrolled-in columns; -1000 out).
    void UpdateColumnPositions();
    // The table's drawing area: the client rectangle, or the print rectangle.
    virtual GridRectF GetClientRectF() const { return m_clientRect; }
    void SetClientRectF(const GridRectF& r);
    GridRectF PrintRect;
    float WindowScale = 1.0f;

    // --- Cell text and captions ---
    bool GetCellText(int column, int row, std::wstring& text, uint32_t* colour = nullptr, int set = -1);
    std::wstring CellText(int column, int row) {
        std::wstring t;
        GetCellText(column, row, t);
        return t;
    }
    void GetColumnHeaderText(int column, std::wstring& text);
    // The caption that the header paints, tokens expanded.
    void GetHeaderCaption(int column, std::wstring& text, bool bottomRow = false);
    // Expands "{period}", "{name}", "{sum}", "{year}" and "{user}".
    void ExpandHeaderTokens(int column, std::wstring& text);
    // The column's "{sum}": kept per column until the rows or a cell change.
    double GetColumnSum(int column);
    // The kept column sums and heat ranges go (rows or cells changed).
    void InvalidateColumnSums();

    // --- Column field flags ---
    // The flag word of a column's field: for a related-object column, when
    // asked, that of its sub-field in the related collection.
    CFieldDefBits GetColumnFieldBits(int column, bool relatedAware);
    // Query n of the flag table (GetColumnFieldFlag2 .. 24).
    bool GetColumnFieldFlag(int n, int column);
    bool GetColumnFieldFlag2(int c) { return GetColumnFieldFlag(2, c); }
    bool GetColumnFieldFlag3(int c) { return GetColumnFieldFlag(3, c); }
    bool GetColumnFieldFlag4(int c) { return GetColumnFieldFlag(4, c); }
    bool GetColumnFieldFlag5(int c) { return GetColumnFieldFlag(5, c); }
    bool GetColumnFieldFlag8(int c) { return GetColumnFieldFlag(8, c); }
    bool GetColumnFieldFlag9(int c) { return GetColumnFieldFlag(9, c); }
    bool GetColumnFieldFlag11(int c) { return GetColumnFieldFlag(11, c); }
    bool GetColumnFieldFlag12(int c) { return GetColumnFieldFlag(12, c); }
    bool GetColumnFieldFlag15(int c) { return GetColumnFieldFlag(15, c); }
    bool GetColumnFieldFlag17(int c) { return GetColumnFieldFlag(17, c); }
    bool GetColumnFieldFlag18(int c) { return GetColumnFieldFlag(18, c); }
    bool GetColumnFieldFlag19(int c) { return GetColumnFieldFlag(19, c); }
    bool GetColumnFieldFlag21(int c) { return GetColumnFieldFlag(21, c); }
    bool GetColumnFieldFlag24(int c) { return GetColumnFieldFlag(24, c); }
    bool GetColumnFieldFlag23(int c);
    bool GetColumnFieldFlag25(int c);
    bool GetColumnDefFlag10(int c);
    int GetColumnDecimals(int c);
    bool IsColumnSummed(int c);
    bool HasColumnFormula(int c);

    // --- Current cell and selection ---
    // The current column, clamped (and stored) to the last column when it
    // is 0 or less or past the last.
    int GetCurrentColumn();
    // Both corners equal and neither first value below -1: a single cell or
    // no selection.
    bool IsSelectionCollapsed() const;
    bool IsWholeTableSelected() const { return Selection == std::array<int32_t, 4>{-2, -2, -2, -2}; }
    bool IsRowSelected(int row) const;
    bool IsCellSelected(int column, int row) const;
    // Makes a row current without scrolling and tells the chart and the
    // other parts.
    void SetCurrentRow(int row);
    // Makes a row current and scrolls it into view.
    void SetCurrentCell(int row, bool repaintCells, int unused = 0, bool flag = false);
    // Makes a column current and scrolls horizontally; past the last column
    // it wraps to column 1 of the next row.
    void MoveCurrentCell(int column, bool repaintCells);
    // Makes a cell current, drops the rectangle and scrolls when needed.
    void GoToCell(int column, int row);
    // The Tab steps: the next (previous) column, the rectangle dropped.
    void MoveToNextColumn();
    void MoveToPreviousColumn();
    // After every move: Shift extends the rectangle from the old cell, and
    // the old and new cells are repainted.
    void UpdateAfterCellMove(int oldColumn, int oldRow, bool repaintOld, bool flag);
    int FindDataRowAbove(int row, int* before, int* after);
    int GetLastVisibleColumn();
    // Whether Shift is held for the move being handled (the key handler
    // sets it from the event).
    bool ShiftHeld = false;

    // --- Cell values ---
    bool CanEditCell(int column, int row);
    // Stores a text into a cell: one step of the document's commit, whose
    // push asks for the run and the central refresh. Inside a range's
    // gesture (commit false, an open commit) the store joins that gesture.
    void SetCellValue(int column, int row, std::wstring text, bool commit);
    // The document refuses every change (read-only or locked for editing).
    bool IsDocumentReadOnly();
    // Clears the selected cells (or the current one) in one undo step.
    void ClearSelectedCells();

    // --- In-place editing ---
    IGridCellEditor* Editor = nullptr;
    uint8_t EditorOpen = 0;
    uint8_t F2Edit = 0;
    // Opens the editor with a typed character, or (0) with the cell's text.
    void BeginCellEdit(wchar_t typed);
    // Closes the editor on a key; false when the key stays with the editor
    // or was Escape.
    bool EndCellEdit(GridKey key);
    // A text into the current cell (on the row under the last element, its
    // new element first) or, unless `single`, every cell of the selected
    // rectangle as one step.
    void StoreTextAtSelection(const std::wstring& text, bool filledWithText, bool single);
    // Whether a text typed into a task's Place cell names no place: then
    // the message bar says so and the text is not stored.
    bool RefusesPlaceText(const std::wstring& text);
    // The row under the last element, where a stored text makes one.
    bool IsNewElementRow(int row);
    // Enter, Escape, the arrows while editing, and F2.
    void HandleEditKey(GridKey key);
    // A character that reached the table.
    void OnChar(wchar_t ch, GridMods mods);

    // --- Keys, scrolling and wheel ---
    // Answers false where the window's default handling follows.
    bool OnKeyDown(GridKey key, GridMods mods);
    void OnSysKeyDown(GridKey key, GridMods mods);
    void OnVScroll(int code, int position);
    void OnHScroll(int code, int position);
    // One notch of the wheel (delta > 0 away from the user) at a client
    // point.
    bool HandleWheel(GridMods mods, int delta, GridPoint point, int linesPerNotch = 3);
    // Sets the zoom (0.1 .. 8.0) and lays the page out again.
    void SetZoomValue(float zoom);
    // The combo boxes of the cell are dropped down.
    virtual bool IsComboDropped() { return false; }
    // The in-place combo that a cell's choices fill; null without a window.
    virtual IChoiceCombo* GetInPlaceCombo() { return nullptr; }
    enum ScrollCode { LineUp = 0, LineDown = 1, PageUpCode = 2, PageDownCode = 3, ThumbPosition = 4, ThumbTrack = 5 };
    // Steps the current column's value of every selected row (Alt+Page Up
    // and Down).
    void StepSelectedValues(bool up, bool shift);
    // Runs a table command; a model-changing one is refused on a read-only
    // document.
    bool RunCommand(int command);

    // --- Sort and grouping keys, decimals, columns (GridLayoutCommands.cpp) ---
    // A change of the layout (keys, frozen columns, widths, flags, date
    // settings) as one undo step of the view's settings, recorded before
    // `change` runs; nothing is recorded when the layout reads the same
    // after it, or while the table keeps no history.
    void ChangeLayout(int captionId, const std::function<void()>& change);
    // The layout's state in a step that changes elements as well (a fill
    // given to rows also turns the rows' fills on); nothing without history.
    void DeclareLayout(CEditCommit& step);
    // The header column's key: the first key in use on the header column's
    // field, else the first free key (kGridKeys when all ten are in use).
    int HeaderColumnKey();
    // The first free key: the number of keys in use.
    int FirstFreeKey() const;
    // The header column's key takes its field, the direction and the
    // sort-only flag (the interval code stays); one layout step when asked.
    // False when no key is left or the column has no field.
    bool SetHeaderColumnKey(bool descending, bool sortOnly, bool recordStep);
    // The first free key groups the header column by an interval code
    // (0 by value); false when all ten keys are in use.
    bool GroupHeaderColumnBy(int interval);
    // Every key unused (field -1, ascending, not sort-only; intervals kept).
    void ClearSortKeys();
    // The rows are built again from the keys and the part repaints.
    void RebuildRowsFromKeys();
    // The part's reverse order switched (32896).
    void ToggleReverseOrder();
    // The fields of the selected columns get one decimal more or fewer.
    bool StepDecimals(int step);
    // The unit code of a group-by-period command; 0 for other ids.
    static int PeriodUnitOfCommand(int id);
    // Groups by the period of the command: key 0 is 1000 + the unit.
    void GroupByPeriod(int id);
    // Columns 0 .. current - 1 stay in place (the current column is
    // clamped first); unfreezing keeps only the row header.
    void FreezeColumns();
    void UnfreezeColumns();
    // Zoom 1.0, the slider at 100.
    void ResetZoom();
    // The selected columns one place left (step -1) or right (+1); false
    // when they cannot move.
    bool MoveSelectedColumns(int step);
    // The widths of the selected columns (or of every column) from their
    // contents: 8 pixels more than the widest text, 10 .. 1200; without the
    // header text while `noHeaders` (Shift held).
    bool FitColumnWidths(bool all, bool noHeaders);
    // The drawn width of a cell's text (row 0 also measures the header
    // text, unless `noHeaders`: 5 then); a window measures with its fonts.
    virtual float MeasureCellWidth(int column, int row, bool noHeaders);
    // Bit 0 of the current column's flag word switched, the selection's
    // columns taking the current column's new value.
    bool ToggleColumnFlag();
    int FindColumnByField(int field);
    bool IsCurrentColumnFlagSet();
    bool IsCurrentColumnSortKey();
    // The frame's sort command on the current column (32897, 32898, 32900).
    // The current column (the last one when it is none) becomes the column
    // of the header menu's operations; both are -1 without columns.
    void SetMenuColumnToCurrent();
    void RunCurrentColumnSort(int id);
    // The current column's settings in the frame's properties pane (32785,
    // 32852); nothing without a frame.
    void ShowColumnProperties();
    // The grouping dialog (32904 full, 32905 sort keys only); the window
    // shows it, then the scroll range and the repaint follow.
    virtual bool ShowGroupDialog(bool /*full*/) { return false; }
    void AfterGroupDialog();

    // --- Element styles and table styles (GridTextStyles.cpp) ---
    // The style commands on the selected elements' text styles (33371 ..
    // 33373, 33795 toggle a bit, 33788 plain, 33377 and 33378 one pixel
    // larger or smaller, not below 1.0), one undo step each.
    bool ToggleTextStyleBit(int bit);
    bool ClearTextStyleBits();
    bool StepTextSize(float step);
    // The ribbon's values: size in points, a face, a colour, a line colour;
    // one undo step each.
    bool SetTextSizePoints(float points);
    bool SetTextFace(const std::wstring& face);
    bool SetTextColour(uint32_t argb);
    bool SetLineColour(uint32_t argb);
    // The current element's text style; null when it has none.
    const CText* CurrentTextStyle();
    // The size the ribbon's size box shows for the current element (0:
    // none).
    int CurrentTextPoints();
    // The display options (33291 level styles, 33292 wrap, 33293 row
    // fills, 34713 odd rows), each one layout step.
    void ToggleDisplayOption(int id);
    // The table's own fill and the layout's styles in their dialogs
    // (33083, 33084, 33087, 33290, 33298 .. 33301); false on Cancel.
    bool EditTableStyle(int id);
    // A style in the installed editor (the frame's dialogs, a test's
    // answer); false on Cancel or without an editor.
    virtual bool EditStyle(CDrawing& style);
    // The table and the window beside it repaint (33302).
    void RedrawWithCompanion();

    // --- Date display format (GridDateFormat.cpp) ---
    // Builds the pattern from the four choices and stores it in the layout
    // and the shown collection; false (nothing changed) for a combination
    // outside the table.
    bool SetDateFormat(int style, int separator, int weekday, int time, bool redraw);
    // The choice commands (33503 .. 33535, 34435, 34733, 34700), one layout
    // step; the typed pattern (34414).
    bool OnDateFormatCommand(int id);
    bool AskDatePattern();
    // A pattern with its codes as readable names and back.
    static std::wstring PatternToNames(const std::wstring& pattern);
    static std::wstring NamesToPattern(const std::wstring& text);
    // The table's layout and palette menu (193).
    CMenuNode BuildLayoutMenu();

    // --- Actuals, values down the outline, value formats (GridValueCommands.cpp) ---
    // The current column's value of each selected row as recorded actuals
    // per period of the command (34354 .. 34364), or their removal (34365).
    bool RecordActualsByPeriod(int id);
    static int ActualsUnitOfCommand(int id);
    // The current column's text of each selected task into every task below
    // it.
    bool CopyValueToSubtasks();
    // A value format (491 symbol, 38 text, 35 fill) for the current cell's
    // text; the removal of its formats (34411; with Ctrl all of them).
    bool EditValueFormat(int id);
    bool RemoveValueFormats(bool all);
    // The hierarchy editor on the table's collection (34684); the window
    // shows it.
    virtual bool ShowHierarchyEditor() { return false; }
    bool CanEditHierarchy();
    // The highlight dialog; the window shows it.
    virtual bool ShowHighlightDialog() { return false; }

    // --- Routed commands ---
    // A command id sent to the table (a context menu, a child control with
    // its notification code, the frame's forwarded commands), in a fixed
    // order: the ids decoded from list positions (base layouts, set values,
    // targets, the chart's range, field columns, listed values), the tool
    // buttons and lists, the outline commands of the part, then the table's
    // command table. True when the table took the id (carried out or
    // refused by its state), false when nothing here handles it.
    bool OnTableCommand(int id, int code = 0);
    // Notification code of a list's final choice.
    static constexpr int kListChosen = 9;
    // Entries per value submenu of the last value menu built (0: none, so
    // that no id is read as a listed value).
    int32_t MenuValueCount = 0;
    // The values of the last value menu filled: entry k is the value of
    // the submenu's k-th id.
    std::vector<std::wstring> MenuValues;
    // The filter button's tip follows the part's conditions (the window
    // shows it; without one nothing).
    virtual void SetFilterButtonTip(const std::wstring& /*tip*/) {}
    // Shows a menu built as data at the last menu point, owned by the
    // table; the chosen id, 0 for none. Without a window nothing shows.
    virtual int PopupCommandMenu(const CMenuNode& /*menu*/) { return 0; }
    // The filter menu (or the sort menu) of the header column, shown at the
    // menu point; the chosen command goes to the table, then to its part.
    void ShowHeaderColumnMenu(bool filter);
    // The filter button's menu of the part's conditions and switches; the
    // part carries its commands out.
    void ShowViewFilterMenu();
    // Stores the choice of the open cell-editor list; false when none is
    // open.
    virtual bool CommitListChoice() { return false; }
    // The window a question of the table is shown over (null: none).
    virtual wxWindow* QuestionParent() { return nullptr; }
    GridDoubleClick ClassifyDoubleClick(int column, int row);
    // Carries out the cases up to the calendar (which the window opens);
    // false for the others.
    bool RunDoubleClick(GridDoubleClick action, int column, int row);
    // The program's find (or replace) dialog over this table; nothing while
    // one is open anywhere.
    virtual void OpenFindDialog(bool /*replace*/) {}
    // The state of a command the table carries out; false when it has no
    // row for the id.
    bool OnUpdateTableCommand(int id, CCmdUI& ui);
    bool HasTableCommand(int id);
    // The column of the last header menu (-1: none) and the client point of
    // the last context menu.
    int32_t MenuColumn = -1;
    GridPoint MenuPoint;

    // --- Painting ---
    // The whole table onto a surface: the screen draws no separators of data
    // rows and shows marked elements.
    void PaintTable(BaseGraphics& g, bool onScreen);
    void PaintCell(BaseGraphics& g, int column, int row, const CText* rowStyle, bool paintBackground, bool onScreen);
    // The current-cell frame, the range and the marked rows over the content.
    void PaintOverlay(BaseGraphics& g);
    // Where the overlay marks lie now: the current cell's frame or the
    // range; false when they reach across the table (marked rows, guide
    // lines) or there are none to bound.
    bool GetOverlayBounds(GridRectF& bounds);
    // The background of a row as the table and the charts beside it paint it.
    bool GetRowFill(int row, CFill& fill, bool keepNone = false);
    // Heat-shaded number column; its range (always holding 0), kept until
    // the rows or a cell change.
    bool IsHeatColumn(int column);
    bool GetHeatRange(int column, double& minimum, double& maximum);
    // The level of the nearest heading row above a row; -1 when none.
    int HeadingLevelAbove(int row);
    // The layout's level styles are on for a type that has them.
    bool LevelStylesApply();
    // The outline level whose styles a data row takes while level styles
    // are on (0 .. 9; a column of the tasks-by-location table may fix it);
    // -1 when the row keeps its own styles.
    int GetRowStyleLevel(int row, int column);
    // The top project's text style of that level; null when none applies.
    const CText* GetLevelTextStyle(int row, int column);
    // The style a row's cells start from: a heading's key style, the level
    // style, or the object's own; null when none of them applies.
    const CText* GetRowTextStyle(int row, int column);
    // The level fill of the master (else the first) project for the row.
    bool GetLevelFill(int row, CFill& fill);
    // The fill object colours give a row: by level while level styles are
    // on (levelBranch tells), else the object's own; false when none.
    bool GetObjectRowFill(int row, CFill& fill, bool& levelBranch);
    // The first of the document's value formats of a kind (0 text style,
    // 1 symbol, 2 fill, 3 line) that applies to a cell text of the column.
    const CVexoValueFormat* FindValueFormat(int kind, int column, const std::wstring& text);
    // The column's condition holds for the row's object.
    bool MeetsConditionalFormat(int column, int row);
    // A user number of a summary task that none of its subtasks carries.
    bool HasUncarriedSummaryValue(int column, int row);
    // A second header row stands above the bottom band (the chart beside
    // the table shows one at its bottom).
    bool HasBottomHeaderRow();
    // The memo mark under a point of the last paint; null when none.
    const CMemoArea* MemoAreaAt(GridPoint point) const;

    // --- Mouse zones and drags ---
    // The zone under a client point; index is the column or row it names.
    GridMouseZone HitMouseZone(GridPoint point, int* index);
    // The header's height follows the pointer: y over the zoom, 10 .. 200.
    void DragHeaderHeight(float y);
    // Rows grow by dy: the selected rows' (or the row's) own heights when
    // rows have their own heights, else the layout's row height.
    void DragRowHeight(int row, float dy);
    // The row height steps (Ctrl+Up and Down, the ribbon): by 2 up or
    // down. The rows' own heights change (every selected row's, else the
    // current row's) when the rows have their own heights, else the
    // layout's height shown (stored times the window's scale), its second
    // height in the tasks-by-location mode, as one layout step. Every
    // height is held to 5 .. "GridMaxRowHeight". False when nothing changed.
    bool StepRowHeight(bool up);
    bool ChangeRowHeightBy(float step);
    // The row height dialog (854): the layout's height as text, OK sets it
    // (a text that is no number is told and changes nothing).
    bool OnRowHeight();
    std::wstring RowHeightText();
    bool SetRowHeightFromText(const std::wstring& text);
    static float ClampRowHeight(float height);
    // The Select submenu's date ranges (34816 .. 34840): the rows whose
    // header-menu column's date lies in the range are marked, the marks of
    // the others kept; false for other ids.
    bool OnSelectByDateRange(int id);
    // The visible time of the table's view and of its part's view.
    virtual void GetDateRangeViews(DateRangeViews& views);
    // Documents stored before version 364: the element columns of the
    // current set are built again from its modes and the cross-table mode.
    void ConvertOldColumns();
    // The splitter between table and chart to the current column's right
    // edge; at that edge already, to the next column's (the previous with
    // Shift), which becomes current (34763, Ctrl+F9).
    bool FitSplitterToColumn();
    // Moves the view's splitter; false without a view.
    virtual bool MoveSplitterBy(int /*dx*/) { return false; }
    // A moved column takes the place of the column under the pointer.
    bool DragColumnTo(int from, int to);
    // A range drag: the range's last corner follows the pointer; a pointer
    // below the page scrolls one line down, above the top row one line up.
    // Answers whether the rows scrolled.
    bool DragRangeTo(GridPoint point);
    // Panning (the right button, or the left with Scroll Lock): more than 5
    // pixels sideways scrolls the columns a step against the move, else the
    // rows follow the vertical move, one line per row height moved. `last`
    // moves on when something scrolled; answers whether it did.
    bool PanTo(GridPoint& last, GridPoint point);
    // The right button: the column under the point becomes current; a
    // cell outside the selection becomes the selection (inside, the
    // selection stays for the context menu).
    void OnRightPress(GridPoint point);
    // The frame's painters on release: the selected tasks take the held
    // task's assignments, the selected elements the held style record, each
    // in one undo step; the frame forgets what was applied. Nothing on a
    // read-only document (the painter stays held). Answers whether one
    // applied.
    bool ApplyPainters();
    // The tooltip of a cell: its comment with references and placeholders
    // expanded; empty without one.
    std::wstring GetCellTip(int column, int row);
    // A column header's tip: the collection's description of its field.
    std::wstring GetHeaderTip(int column);
    // Whether the cell shows a clickable field (definition flag 0x4000)
    // on a data row.
    bool IsClickableCell(int column, int row);

    // --- Hyperlinks ---
    // A release at the press point more than 0.7 s after the press opens
    // the cell's hyperlink; answers whether it was handed on.
    bool OpenLinkOnRelease(GridPoint press, GridPoint release, int64_t heldMs);
    // Web and mail links and existing files that are not programs: the
    // handler's argument vector; false for anything else.
    static bool CheckLinkTarget(const std::wstring& link, std::vector<std::wstring>& argv);

    // --- Values chosen outside the cell editor ---
    // A choice field opens its list (a tree for tree fields), a date field
    // the month calendar; None for other cells and cells that may not change.
    GridDropDown GetCellDropDown(int column, int row);
    // The day the calendar opens on: the cell's date, else the element's
    // start (start fields) or finish, else today.
    TimeValue GetDropDownDay(int column, int row);
    // The selectable values of the cell's field.
    void GetCellChoices(int column, int row, std::vector<std::wstring>& out);
    // A value picked in a list: stored as one edit; false when refused.
    bool StoreChosenValue(int column, int row, const std::wstring& text);
    // --- The Format category's values on the selected rows, one undo step
    // each; false when nothing could take them ---
    // The line width (0 .. the largest pen width) of every selected element
    // with a line.
    bool SetLineWidth(float width);
    // The bar fill's opacity (100 - transparency) / 100, the transparency
    // held to 0 .. 100.
    bool SetBarTransparency(double transparency);
    // The bar fill's front (second) or back (first) colour, opaque.
    bool SetBarColor(bool front, Argb color);
    // The case of every cell of the selection rectangle (the current cell
    // without one): 0 sentence, 1 title, 2 lower, 3 upper, 4 swapped.
    bool ChangeCaseOfSelection(int mode);
    // One step over the selected elements (`rowsOnly`: the data rows'
    // objects, else every selected row's element) that `change` changes.
    bool ChangeSelectedElements(bool rowsOnly, const std::function<bool(CBaseData&)>& change);

    // A style field's list: the options' palette of its kind in palette
    // order. The answer is the kind of sample an entry shows (1 text, 2
    // fill, 3 line, 4 bar, 5 symbol), 0 when the cell offers no styles.
    int GetCellStyleChoices(int column, int row, std::vector<const CDrawing*>& out);
    // A palette entry picked for a style cell: the element takes it in one
    // undo step; false when refused.
    bool StoreChosenStyle(int column, int row, const CDrawing& style);
    // A style cell's style in its style dialog (EditStyle); OK gives it to
    // the element as one undo step. False when the cell holds no style.
    bool EditCellStyle(int column, int row);
    // A day picked in the drop-down month calendar.
    void OnCalendarDatePicked(TimeValue t);
    // The days of `months` months from (year, month) without work in the
    // current element's calendar (the document's first calendar without
    // one): one bit per day (bit 0 = the 1st), one word per month.
    std::vector<uint32_t> GetFreeDayStates(int year, int month, int months);

    // --- Members ---
    std::array<int32_t, 4> Selection{0, 0, 0, 0};
    // The element chosen in the table's open tree of elements (null: no
    // such tree, or nothing chosen in it). While the selection is one cell,
    // the row of that element is the selected one; TreeSuspended (set while
    // the selected objects are collected) makes the queries ignore it.
    const CBaseData* TreeElement = nullptr;
    mutable uint8_t TreeSuspended = 0;
    int32_t CurrentColumn = 1;
    int32_t CurrentRow = 0;
    int32_t FrozenRight = 0;
    int32_t PageRows = 0;
    uint8_t PercentBars = 1;
    uint8_t NoUndo = 0;
    int32_t MemoField = -1;
    // The field that exports treat as an outline code, and the field whose
    // cells edit a row's linked object; set by the row builder.
    int32_t CodeField = -1;
    // The field whose cells edit a row's text reference.
    int32_t TextRefField = -1;
    int32_t LinkedField = -1;
    uint8_t MarkInversion = 1;
    uint8_t OverlayEnabled = 1;
    uint8_t SuppressMarks = 0;
    uint8_t OwnRowHeights = 0;
    int32_t SheetToSelect = 0;
    int32_t HotColumn = -1, HotRow = -1;
    float Zoom = 1.0f;
    int32_t RelatedType = 3;
    int32_t RelatedField = 53;
    // Related-column captions: the related object's name, and its second text.
    uint8_t RelatedShowName = 1;
    uint8_t RelatedSecondText = 0;
    uint8_t PlaceTaskMode = 0;
    int32_t PlaceTaskColumns = 0;
    int32_t PlaceTaskLastRow = 0;
    int32_t PlaceTaskWidth = 100;
    CTask* PlaceTaskOwner = nullptr;
    CFill Fill1;
    CFill Fill2;
    CFill Background;
    std::vector<CMemoArea> MemoAreas, MemoAreas2;

protected:
    // Window hooks of CVexoGrid.
    virtual CFill& WindowBackground() { return Background; }
    virtual void RedrawTable() {}
    virtual void OnSelectionOverlayChanged() {}
    virtual void HideMonthCalendar() {}
    // Copy, cut or paste while the in-place editor is open act on its text;
    // false when no editor takes them.
    virtual bool EditorClipboard(int /*command*/) { return false; }
public:
    // The picture a copy puts beside the text: the table as PNG bytes
    // without its selection marks, framed; empty without a window.
    virtual std::vector<uint8_t> ClipboardPicture() { return {}; }
    // The overlay marks (current cell, range) are painted anew.
    virtual void DrawSelection() {}
    // Invalidates and repaints the table and its chart at once.
    virtual void RepaintNow() { RedrawTable(); }
    // The current row changed: the chart's time axis and the other parts.
    virtual void OnCurrentRowMoved() {
        if (Part) Part->CurrentElementChanged();
    }
    // The cells of the old and the new current cell repaint.
    virtual void RepaintCells(int /*oldColumn*/, int /*oldRow*/) {}
    // The zoom slider follows the zoom.
    virtual void OnZoomChanged() {}
    // The rows took other heights: what draws beside them follows.
    virtual void OnRowHeightsChanged() {}

protected:

    // The collection's default columns for a sheet.
    void AddDefaultColumns(CGridColumnArray& set, CBaseArray* collection, int sheet);
    // Creates the type's default sheets (named string 726 + " %d").
    void CreateDefaultSheets(int type, int count);
    // Gives a type's sheets their collection and the linked collections of
    // task and assignment tables.
    void BindTypeSheets(int type, CBaseArray* collection);

public:
    // The layout of the base document's first table of this table's data
    // type. With a set: that set takes the model's first set of the type.
    // Without: the model's look and all its sets of the type. Then the sets
    // are relinked and the current set takes its element columns. False
    // when there is no model, or it has no set of the type (the set given
    // stays as it was).
    bool CopyLayoutFrom(CGridColumnArray* set = nullptr);
    // The k-th base-document table of this table's data type (menu entry
    // 17000 + k): its look and sets, as one layout step; false when there
    // is none.
    bool ApplyBaseLayout(int k);

private:
    // The model's fills, display settings and sets of the type, relinked.
    void TakeModelLook(CGridTable& model, int type);
    // The current set's element columns its options ask for.
    void AppendModelElementColumns();
    void LayoutRows();
    void EnsureLayout();
    float RowTop(int row);
    // The first row whose bottom lies below y (row tops from the layout).
    int RowAtY(float y);
    bool CellTextOfGroup(CGridRow& row, CGridColumn& column, std::wstring& text);
    // A value of a related object's column (a negative field number).
    void StoreRelatedValue(CGridRow& row, const CGridColumn& column, std::wstring text);
    // The related columns whose values a row's store changes.
    bool StoresRelatedValues();
    // The collection whose step a related store records (the project's
    // tasks for the pools on places); null for the row's own collection.
    CObject* RelatedUndoTarget(CGridRow& row, const CGridColumn& column, int& caption);
    CTask* MakePoolTaskOnPlace(CProject& project, CTaskPool* pool, CPlace* place);
    void AfterPoolTaskMade(CProject& project, CTask* task);
    void CellTextOfHierarchySum(CGridRow& row, CGridColumn& column, std::wstring& text);
    void CellTextOfRelated(CGridRow& row, CGridColumn& column, std::wstring& text, uint32_t* colour);
    void CellTextOfFieldList(int column, int row, std::wstring& text);
    void CellTextOfPlaceTask(int column, int row, std::wstring& text);
    CBaseArray* RelatedCollectionOf(CGridColumnArray& set, int* kind);

    CCommandTable& Commands();
    bool RowHeightTargetsRows();
    std::vector<CBaseData*> RowHeightObjects();
    bool ApplyRowHeight(const std::function<float(float)>& height);
    void BuildTableCommands(CCommandTable& t);
    void BuildLayoutCommands(CCommandTable& t);
    void BuildStyleCommands(CCommandTable& t);
    void BuildValueCommands(CCommandTable& t);
    bool InsertFieldColumn(int field, bool replace);
public:
    // The frame's palette of this table's fields, resources or task pools
    // shown (bound to this table) or hidden.
    void TogglePalette(IGridFrame::Palette which);
    void ToggleInsertFieldDialog();
private:
    bool HideSelectedColumns();
    // Asks for a new name of the current column's field and gives it to
    // the field in the collection, one step; false when nothing changed.
    bool RenameColumnField();

    // What a layout step holds: the layout; it outlives the table as an
    // orphan that reads and writes nothing.
    class LayoutState;
    LayoutState* m_layoutState = nullptr;
    void AfterLayoutRestored();
    void ReleaseLayoutState();
    std::unique_ptr<CGridLayout> m_layout;
    std::unique_ptr<CCommandTable> m_commands;
    CGridRowArray m_rows;
    CGridColumnArray m_fieldListColumns;
    std::wstring m_dateFormat = L"%d.%m.%y";
    GridRectF m_clientRect;
    bool m_layoutDirty = true;
    float m_layoutHeight = -1;  // the row height the layout used
    std::vector<std::pair<int, double>> m_columnSums;
    struct HeatRange {
        int column;
        double minimum, maximum;
    };
    std::vector<HeatRange> m_heatRanges;
    // The level of the nearest heading above each row (-1: none).
    std::vector<int> m_headingAbove;
    uint64_t m_headingVersion = 0;
};

// The range of a Select command (34816 .. 34840) at local time `now`;
// false for other ids. 34838 asks for the rows outside the range.
struct DateRangeViews {
    TimeValue start = 0, end = 0;          // the table's own view
    TimeValue partStart = 0, partEnd = 0;  // the part's view
};
bool DateRangeOf(int id, TimeValue now, const DateRangeViews& views, TimeValue& from, TimeValue& to, bool& negate);
// The local wall-clock time of a UTC instant by the zone in force then: the
// date ranges read the clock each time, so that a change of the clock since
// the start counts.
TimeValue LocalTimeOf(int64_t utcSeconds);

// Profile values of tables.
int GridMaxRowHeight();

// The data types whose rows take the styles of their outline levels.
bool HasLevelStyles(int dataType);
// The widest line the style controls offer.
constexpr float kLargestLineWidth = 10.0f;
// A text in the case of ChangeCaseOfSelection's mode.
std::wstring ChangeTextCase(const std::wstring& text, int mode);
// The memo (long note) of a task, place or resource pool; empty for others.
std::wstring MemoTextOf(CBaseData* object);

// A number or date whose drawn width exceeds the cell less 4 pixels shows
// as one "#" per character; other texts are clipped instead.
void FitCellText(std::wstring& text, CFieldDefBits bits, float textWidth, float cellWidth);

}  // namespace lumora

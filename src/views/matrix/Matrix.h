// The matrix view: a cross table to the right of its part's table. Its rows
// are the table's rows; its columns are keys built either from chosen fields
// of the rows' own elements (one field per header level) or from the leaf
// elements of another collection (the data set); each cell sums, for every
// value field, the elements that fall into its row and column.
//
// A paint builds the columns and the cell values of the visible rows and
// keeps them while the document, the settings, the rows and the range stay
// as they were, so a repaint only draws. The header and cell painters can
// also hand their texts to a list (the CSV export and the copy).
#pragma once

#include <wx/bitmap.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/ChangeNotice.h"
#include "model/records/FieldDef.h"
#include "views/MenuModel.h"
#include "model/core/Types.h"
#include "views/gantt/Gantt.h"
#include "views/matrix/MatrixOptions.h"
#include "views/timescale/TimeTableData.h"

class wxButton;
class wxFrame;

namespace lumora {

class CCellEdit;
class CBaseArray;
class CGraph;
class CMatrix;
class CRes;
class CTask;
class CProject;
class CVexoViewPart;

// One column key: a text per header level and the element that produced it
// (null in own mode).
struct CMatrixXScaleValue {
    static constexpr int kLevels = 10;
    std::array<std::wstring, kLevels> Keys;
    CBaseData* Element = nullptr;  // not owned
    // Texts 0 .. n equal, case-sensitively; true for n < 0.
    bool KeysEqualUpTo(const CMatrixXScaleValue& other, int n) const;
};

// One cell: per value field the shown value, the done part and the plain
// total, the progress state, the dates and the elements that fell into it.
struct CMatrixValue {
    std::vector<double> Sums, WeightedSums, Weights;
    int32_t State = -1;  // -1 nothing measured, 0 none done, 1 partly, 2 all
    int32_t Count = 0;
    TimeValue MaxDate0 = 0, MaxDate5 = 0, MaxDate1 = 0, MaxDate6 = 0;
    TimeValue MinDate11 = kOpenEnd, MaxDate11 = 0;
    bool Late = false;
    std::vector<CBaseData*> Elements;  // not owned
    static constexpr TimeValue kOpenEnd = 32535244799;
    void Reset(size_t fields);
};

// The button of one value field: its swatch and its caption.
class CMatrixFieldBtn : public wxWindow {
public:
    CMatrixFieldBtn(CMatrix* matrix, int id, const wxRect& rect);
    CGraphField* Field = nullptr;  // not owned
    std::wstring Label;

private:
    void OnPaint(wxPaintEvent& event);
    CMatrix* m_matrix;
};

class CMatrix : public CGANTT, public CMatrixOptions {
public:
    void ResetValueFields() override;
    enum : int {
        IdFollowSelectionButton = 195,
        IdAddFieldButton = 9899,
        IdFieldButtonBase = 9900,
        IdAddFieldBase = 10000,
        IdPresetFirst = 14201,
        IdPresetLast = 14205,
        IdChangeFieldBase = 16000,
        IdExportCsv = 33773,
        IdCopy = 57634,
        IdCellEdit = 102,
        IdBadValue = 39980,
        IdClickPercentFirst = 33434,
        IdClickPercentLast = 33444,
        IdClickSetFirst = 33446,
        IdSetProgressFirst = 33594,
        IdSetProgressLast = 33604,
        IdHideColumns = 33862,
        IdHideOtherColumns = 34286,
        IdHideEmptyColumns = 33899,
        IdShowAllColumns = 33863,
    };
    using CMatrixOptions::kLevelCount;
    using CMatrixOptions::kLevelTypes;

    CMatrix();
    ~CMatrix() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Slots ---
    void Draw(BaseGraphics& g) override;
    void SerializeSettings(CVexoArchive& ar) override;
    bool RepaintForRowChange(int) override { return true; }
    void InvalidateContent() override;
    void PositionToolButtons() override;
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;
    void OnButtonMenuCommand(int id) override { OnMatrixCommand(id); }
    bool HandleViewMouse(wxMouseEvent& event) override;

    // --- Settings ---
    // The key field of a level for a data type; types outside the table
    // have none and a write to them is dropped.
    int LevelField(int level, int type) const;
    void SetLevelField(int level, int type, int field);
    void CopySettings(const CMatrix& source);
    // The base document's matrix of the same data type; false without one.
    bool ApplyBaseDocumentSettings();

    // --- Value fields ---
    void AddValueField(int field);
    void ClearValueFields();
    int CountShownFields() const;
    // The index of the k-th value field shown in the cells; -1 none.
    int GetShownField(int k) const;
    void LayoutFieldButtons();
    std::wstring FieldName(int fieldNo);

    // --- Collections ---
    // The collection behind the part's own data type for a project (the
    // requested type picks assignments, progress rows or progress where
    // the part's type offers them); null project: the first.
    CBaseArray* GetElementArray(CProject* project, int requested);
    // The model collection of a data type for a project.
    CBaseArray* GetDataArray(CProject* project, int type, int index);
    CVexoDoc* Doc();
    int PartType();

    // --- Columns ---
    void BuildColumns();
    void SortColumns();
    int FindHiddenColumn(const CMatrixXScaleValue& key) const;
    // The column under a client x; -1 outside the columns.
    int ColumnAtX(int x);
    int GetColumnSpan(int column, int& left, int& right);
    // Sets LevelCount for the part's data type (a data set: 1, the level
    // fields of the type cleared).
    void DecideLevelCount();
    bool SameKey(const CMatrixXScaleValue& a, const CMatrixXScaleValue& b) const;

    // --- Values ---
    void BuildValues();
    void AddElement(CMatrixValue& v, CBaseData* e, CBaseArray* c, TimeValue from, TimeValue to, double weight);
    int FindColumn(const CMatrixXScaleValue& key, bool byElement) const;
    RectF GetSubCellRect(int count, int index, const RectF& cell);
    int SubCellAtPoint(const RectF& cell, PointF point, int count);
    CMatrixValue* ValueAt(int row, int column);

    // --- Painting ---
    // With a list the painters hand over their texts: a line per header
    // level or per shown value field, a text per header cell or column.
    using TextLines = std::vector<std::vector<std::wstring>>;
    void DrawColumnHeaders(BaseGraphics& g, RectF& rect, bool rebuild, TextLines* texts);
    void DrawRowCells(BaseGraphics& g, int row, CBaseData* element, TextLines* texts);
    void DrawLegend(BaseGraphics& g);
    // The texts of a header and of value fields as the painters give them.
    std::wstring ValueText(int row, int column, int field, CBaseData* element, CBaseArray* c);
    // The band's height in client pixels.
    float HeaderBandHeight();

    // --- Value graph ---
    // The rounded value range of the graph: a step of the range's leading
    // digit, one step of room above (and below a negative low end) and the
    // divisor of the bar labels. Not valid for an empty range.
    struct GraphScale {
        double Min = 0, Max = 0, Step = 0, AxisMin = 0, AxisMax = 0, Span = 0, Divisor = 1;
        int Digits = 0;
        bool Valid = false;
    };
    static GraphScale ComputeScale(double low, double high);
    // The axis ticks over a height, none above the top margin; labels with
    // 2 decimals under a range of 1, 1 under 10, else none.
    struct AxisTick {
        double Value = 0;
        float Y = 0;
        int Decimals = 0;
    };
    static std::vector<AxisTick> ComputeAxisTicks(const GraphScale& scale, float height, float margin);
    // The cell takes part in the graph's totals and the value rows.
    bool IsCellCounted(int row, const CMatrixValue& v);
    // The values of the cell's elements not met before in `seen`; summary
    // elements only for fields that do not roll up.
    double ElementSum(const CMatrixValue& v, int fieldNo, std::unordered_set<const CBaseData*>& seen);
    // ValueMin and ValueMax of the graph settings from the column totals.
    void ComputeValueRange();
    void ColumnTotal(int f, int column, std::unordered_set<const CBaseData*>& seen, double& sum, double& weight,
                     bool& any);
    // Series, value axis, Gantt overlay and value rows over the chart
    // rectangle (already shortened by the value rows).
    void DrawGraph(BaseGraphics& g, const RectF& chart);
    void DrawRowSeries(BaseGraphics& g, int f, int column, float x, float w, double& stack, PointF& p,
                       const std::function<float(double)>& y, float zeroY, int rows);
    void DrawValueAxis(BaseGraphics& g, const RectF& axis, const GraphScale& scale);
    void DrawValueRows(BaseGraphics& g, const RectF& chart);
    CBaseArray* GraphFieldArray();
    // What the last paint's graph drew: a mark per column total (row -1)
    // or per row of a per-row series, with its box and value.
    struct GraphMark {
        int Field = -1, Column = -1, Row = -1, Kind = 0;
        RectF Box;
        double Value = 0;
    };
    struct GraphLabel {
        std::wstring Text;
        int Column = -1, Field = -1;
        bool Axis = false;
    };
    std::vector<GraphMark> GraphMarks;
    std::vector<GraphLabel> AxisLabels;

    // --- Text out ---
    // The matrix as lines of fields: for the CSV file the table's texts in
    // front, for the copy without them.
    TextLines CollectLines(bool withTable);
    // The CSV text: RFC 4180 fields on ";", cells a spreadsheet would run
    // as formulas guarded.
    std::wstring CsvText();
    // The copy's text: fields by TAB, lines by LF.
    std::wstring CopyText();
    // Writes the CSV file beside the target and renames it; false with the
    // reason.
    bool ExportCsv(const std::wstring& path, std::wstring& error);
    // The file the export command writes: the user's data folder, named
    // after the document.
    std::wstring CsvPath();
    void OnExportCsv();
    void OnCopy();
    // Values for every row (the text out), not only the visible ones.
    bool AllRows = false;
    // Every row's values for the length of a scope; the next paint builds
    // the visible rows' again.
    struct AllRowsScope {
        CMatrix& m;
        explicit AllRowsScope(CMatrix& matrix) : m(matrix) {
            m.AllRows = true;
            m.BuildValues();
        }
        ~AllRowsScope() {
            m.AllRows = false;
            m.GraphData.Rebuild = 1;
        }
    };

    // --- Cell and column commands ---
    // The record of the cell under a client point; null outside the cells
    // or on a group heading row.
    CMatrixValue* GetCellAt(wxPoint point);
    // The header level under a client point.
    int HeaderLevelAt(wxPoint point);
    // Sets the quantities the switches choose of the tasks and assignments
    // to the fraction, as one step; false (and no step) when nothing
    // changed.
    bool ApplyProgress(const std::vector<CBaseData*>& elements, double fraction);
    // A Ctrl+click on a filled cell: elements below the percentage reach
    // it, the others are done; one step, none when nothing changed.
    bool ApplyClickProgress(const std::vector<CBaseData*>& elements, int percent, bool tasksOnly);
    bool OnCtrlClick(wxPoint point);
    // 33594 .. 33604 on the cell under the last right click.
    bool OnSetProgress(int id);
    // 33862, or with `others` 34286: a dragged range or a header cell's
    // group of columns hidden, or all but them.
    void OnHideColumns(bool others);
    void OnHideEmptyColumns();
    void OnShowAllColumns();
    int32_t MenuLevel = -1;
    // 34285: the table rows with entries in the selected columns open.
    void OnExpandColumnRows();

    // --- Menus ---
    // What an item of a key field or value field does: kept with the menu.
    struct MenuAction {
        enum Kind { KeyField, AddField, ChangeField } What = KeyField;
        int Level = 0, Field = 0;
    };
    std::map<int, MenuAction> MenuActions;
    // The header's menu: data sets, the key fields of six levels, the
    // order and the column items.
    CMenuNode BuildHeaderMenu(wxPoint point);
    // The strip's: a legend colour, or the value fields to add and change.
    CMenuNode BuildStripMenu(int index);
    CMenuNode BuildBodyMenu(wxPoint point);
    CMenuNode BuildFieldMenu(int field);
    CMenuNode BuildSameTypeMenu();
    // The view parts of this part's data type in a document's views, at
    // most five of each view.
    std::vector<CVexoViewPart*> SameTypeParts(CVexoDoc* doc);
    // The legend cell or value-field button under a client x of the strip
    // (legend cells first); -1 none.
    int StripIndexAt(int x);
    void AppendFieldGroups(CMenuNode& into, CBaseArray* c, int base, int limit, CFieldDefBits mask, int checked,
                           MenuAction::Kind kind, int level);
    void StartMenu();
    // States from the commands, then shown; answers the chosen id.
    int ShowMatrixMenu(CMenuNode menu, wxPoint at);
    // A chosen item: its action from the menu's table, else the command.
    void RunMenuChoice(int chosen, bool ctrl);
    // The right button's release in client coordinates.
    bool OnMatrixRightUp(wxPoint at);
    // The last menu shown, with its states.
    CMenuNode LastMenu;

    // --- Settings commands ---
    void SetKeyField(int level, int field);
    void AddValueFieldCommand(int field);
    void ChangeValueField(int field);
    bool CopySettingsFromPart(int n);
    void DeleteCurrentField();
    CGraphField* CurrentValueField();
    void SetFollowSelection(int on);
    // The comparison tolerance, the decimals and the state measure, with
    // the ribbon's boxes following.
    void SetTolerance(int seconds, int item);
    void SetDecimals(int n);
    void SetStateMeasure(int n);
    // The ribbon's boxes show this matrix's settings (on focus).
    void SyncRibbon();
    void MakeDocumentCurrent();
    void InvalidateCommand(unsigned id) override;
    void BuildChartCommands(CCommandTable& table) override;
    void ReleasePropertiesField();

    // --- Selection, creation and header drags by the mouse ---
    // What a plain click takes: the elements of a cell, or of every cell
    // of a header cell's columns.
    struct CellSelection {
        std::vector<CBaseData*> Elements;  // not owned
        bool Header = false;
        bool Hit = false;  // the click met a cell or a header column
        int FirstColumn = -1, LastColumn = -1;
    };
    CellSelection SelectionAt(wxPoint point);
    // Shows the selection in the part that follows this one and its sums
    // (or its one element) in the properties pane; `withPlaces` lists the
    // columns' places first in a place part below.
    void ShowSelection(const CellSelection& s, bool withPlaces);
    // The elements the part below lists for a selection, a null entry
    // first: a task gives its assignments to an assignment part, an
    // assignment brings its task.
    std::vector<CBaseData*> DependentList(const CellSelection& s, int dependentType, bool withPlaces);
    // The sums of the selected tasks, or of the assignments once one is
    // met; the properties pane shows them as one element.
    CBaseData* Accumulate(const std::vector<CBaseData*>& elements);
    // The table row under a client y; -1 none (the line below the rows
    // gives the row count when `below`).
    int RowAtY(int y, bool below = false);
    // A task made for a cell that holds none (or the line below the rows),
    // carrying the column's keys or element; null when the part makes
    // none. `element` stands for the row's (another selected pool row);
    // `typed` refuses every named row of an unchanged server copy, not
    // only task rows. The caller's commit holds the project.
    CTask* NewTaskForCell(int row, int column, CBaseData* element = nullptr, bool typed = false);
    // One step that makes the cell's task and writes the typed text (null:
    // none) into the cursor's field; false, with no step, when no task is
    // made or the field refuses the text. A Ctrl+click in a pool part
    // makes one task for each selected pool row.
    bool CreateInCell(int row, int column, const std::wstring* text);
    // The header level boundary within 3 pixels of a client y; 0 none.
    int LevelBoundaryAt(float y) const;
    // The message bar's text of a header column: its keys down to the
    // level, or its element's label.
    std::wstring ColumnText(int column, int level);
    void OnMatrixMotion(wxMouseEvent& event);
    // Alt+click: the floating graph of the cell under the point; false
    // when there is none (no shown value field, no cell).
    bool ShowCellGraph(wxPoint point);
    void CloseCellGraph();
    wxFrame* CellGraphFrame = nullptr;
    CGraph* CellGraph = nullptr;  // a child of the frame
    wxSize CellGraphSize{0, 0};
    std::unique_ptr<CTask> ScratchTask;
    std::unique_ptr<CRes> ScratchRes;
    int32_t DragLevel = 0;
    bool RightDragShown = false;
    // The element the properties pane was last given.
    CBaseData* PaneElement = nullptr;  // not owned
    // The last cell or header column selected (header, column, row).
    std::array<int, 3> LastSelection{-1, -1, -1};

    // --- Cell cursor and in-place editing ---
    // The cursor's row and shown-field index; false without a cursor.
    bool CurrentCell(int& row, int& k) const;
    void SetCursorAt(wxPoint point);
    // Right and left step through the columns, wrapping to the next or the
    // previous sub-row; down and up through the sub-rows.
    void MoveCursor(int dx, int dy);
    RectF CursorRect();
    void DrawOverlay(BaseGraphics& g) override;
    void CreateCellEditor();
    void OpenCellEditor(const std::wstring& text, bool selectAll);
    void CloseCellEditor();
    // Writes the text into the field of the cell's elements that belong to
    // the value field's collection, one step; false (no step) when nothing
    // changed, with a message when an element refused the text.
    bool CommitText(const std::wstring& text);
    // Enter and the arrows: an open editor commits, then the cursor moves
    // (Enter to the right).
    void EditKey(int key);
    // The clipboard's text into the current sub-cell; `thenRight` moves
    // the cursor on afterwards.
    bool PasteIntoCell(bool thenRight);
    // F2 and 33982: the editor over the cursor's sub-cell.
    void OnEditCell();
    // The keys of the closed editor; false for keys the matrix leaves.
    bool OnMatrixKey(wxKeyEvent& event);
    // A key the open editor hands over (a window-library key code): Enter
    // and the arrows commit and move, Escape drops; others stay typing.
    void OnEditorKey(int key);
    CCellEdit* CellEdit = nullptr;
    bool EditorOpen = false;

    // --- Commands ---
    // The matrix's own commands (194, 195, 9899, 9900 + i, data sets,
    // presets, value-field changes); false for others.
    bool OnMatrixCommand(int id, bool ctrl = false);
    bool OnDataSetCommand(int id);
    void RemapValueFields(CBaseArray* old);
    CMenuNode BuildToolMenu();
    CMenuNode BuildDataSetMenu(bool checks, bool all);
    void AppendPresetMenu(CMenuNode& menu);
    void ApplyPreset(int id, bool ctrl);

    // --- Members ---
    // The options record is CMatrixOptions'.
    uint8_t SubCells = 0;
    std::vector<CMatrixValue> Values;
    std::vector<CMatrixXScaleValue> Columns, AllColumns;
    int32_t PrevLevelCount = -1;
    int32_t ButtonsRight = 0;
    std::vector<CMatrixXScaleValue> HiddenColumns;
    int32_t MenuColumn = -1;
    int32_t DragFirstColumn = -1, DragLastColumn = -1;
    std::array<float, 7> LevelTops{-1.0f, 0, 0, 0, 0, 0, 0};
    std::array<bool, kLevelCount> Verticals{};
    std::vector<uint8_t> EmptyColumns;
    int32_t EditField = -1;
    int32_t EditColumn = -1, EditSubRow = -1;
    int32_t SubCellCount = 0, SubCellColumns = 1;
    int32_t SubCols = 2;
    int32_t ValueSlots = 1;
    bool LayoutPending = false;

    wxButton* AddFieldButton = nullptr;
    wxBitmapButton* FollowSelectionButton = nullptr;

    // What the last paint drew, for the probe and for checks.
    struct DrawnText {
        std::wstring Text;
        RectF Rect;
        int Level = -1;  // header level, -1 for a cell
        int Row = -1, Column = -1;
    };
    std::vector<DrawnText> Drawn;
    // The value rows' texts of the last paint (level -2, row = field).
    std::vector<DrawnText> ValueRowTexts;
    // How many times the columns and values were built.
    int Builds = 0;
    // The rows whose values the last build holds: first to last, inclusive.
    int FirstRow = 0, LastRow = -1;

private:
    std::string ContentKey();
    // What the picture of a paint depends on besides the content.
    std::string PictureKey();
    void DrawContent(BaseGraphics& g, const RectF& chart, const RectF& whole, const std::string& key, bool rebuild);
    void UpdateFollowFace();
    // The row range of a paint (last may equal the row count).
    void VisibleRows(int& first, int& last);

    int m_nextOwnItem = 0;
    bool m_fieldInProperties = false;
    // Off while a task whose pool name differs from its pool row's is added.
    bool m_poolNameOk = true;
    std::string m_contentKey;
    wxPoint m_lastMouse{0, 0}, m_menuPoint{-1, -1};
    // A left press in the strip under the chart that opened nothing; its
    // release there opens the strip's menu.
    bool m_stripPress = false;
    std::string m_pictureKey;
    wxBitmap m_picture;
    int m_builtLevelCount = 1;
    uint64_t m_changeCount = 0;
    // The kept drawing is keyed on the document's changes.
    CChangeSubscription m_changes{[this](CVexoDoc&, const CChangeNotice& notice) {
        if (IsChange(notice.Kind)) ++m_changeCount;
    }};
    std::vector<CMatrixFieldBtn*> m_fieldButtons;
};

}  // namespace lumora

// The table window: a view window that shows the rows of one collection in
// the columns of a layout sheet, with its in-place editors and pop-ups (an
// edit box, two combo boxes, a month calendar, a choice tree), three tool
// buttons and a zoom slider. The rules of the table live in CGridTable;
// this class adds the window, its controls and the chart beside it.
#pragma once

#include <wx/window.h>

#include <memory>

#include "views/ViewHosts.h"
#include "views/VexoWnd.h"
#include "views/grid/CellEdit.h"
#include "views/grid/GridTable.h"
#include "views/grid/GridTreeCtrl.h"

class wxBitmapButton;
class wxButton;
class wxControl;
class wxComboBox;
class wxGenericCalendarCtrl;
class wxPopupTransientWindow;
class wxSlider;
class wxTextCtrl;

namespace lumora {

class CGridStyleCombo;
class CTimeScale;
class CVexoGrid;
class CFloatingGraphFrame;

// The drop-down month calendar: a pop-up with a calendar of week numbers
// whose free days are bold; a picked day goes to the table.
class CGridMonth {
public:
    explicit CGridMonth(CVexoGrid& grid);
    ~CGridMonth();
    bool Create(wxWindow* parent);
    void ShowAt(const wxPoint& screen, TimeValue day);
    void Hide();
    bool IsShown() const;
    // Marks the free days of the month shown.
    void MarkFreeDays();
    // Made on first use, as when the month first drops down.
    wxGenericCalendarCtrl* Calendar();
    wxPopupTransientWindow* Popup() const { return m_popup; }
    // The calendar's day as a time value (00:00).
    TimeValue PickedDay() const;

private:
    void Make();
    CVexoGrid& m_grid;
    wxWindow* m_parent = nullptr;
    wxPopupTransientWindow* m_popup = nullptr;
    wxGenericCalendarCtrl* m_calendar = nullptr;
};

class CVexoGrid : public CVexoWnd, public CGridTable, public ITableRows {
public:
    // Child ids of the member controls.
    enum : int {
        IdCellEdit = 102,
        IdCombo = 250,
        IdMenuButton = 193,
        IdFilterButton = 179,
        IdGroupButton = 178,
        IdZoomSlider = 666,
    };

    CVexoGrid();
    ~CVexoGrid() override;

    // Creates the window and its member controls, then prepares the data
    // type (and, without an explicit collection, clears the selection).
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // The chart window of the view part beside the table.
    void SetChart(CTimeScale* chart);
    CTimeScale* GetChart() const { return m_chart; }
    // Places the tool buttons, the zoom slider and the zoom button.
    void PositionToolButtons();
    void SetFilterButtonTip(const std::wstring& tip) override;
    // The two header buttons, the sort menu's (199) and the filter menu's
    // (198): one of each for all tables, made a child of the table that
    // asks, which shows them over the header column under the pointer.
    wxBitmapButton* AdoptSortButton();
    wxBitmapButton* AdoptFilterButton();
    // Over a header column (above 0) the buttons show at its right end;
    // any other column hides them.
    void ShowHeaderButtons(int column);
    // A header button's menu for its column, at the button's foot.
    void OnHeaderButton(int id, wxWindow* button);
    void SerializeWindowSettings(CVexoArchive& ar) { SerializeSettings(ar); }

    // --- Painting and input ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    bool HandleMouseWheel(int keyFlags, int delta, wxPoint point) override;
    bool IsComboDropped() override;
    IChoiceCombo* GetInPlaceCombo() override { return &m_listChoices; }
    bool MoveSplitterBy(int dx) override;
    // Opens the cell's choice list, tree or month calendar; false when the
    // cell has none (a click then goes on as usual).
    bool OpenCellDropDown(int column, int row);
    // Alt+click on a number cell: the main window's floating graph of the
    // column's field; false when the cell takes none.
    bool ShowQuickGraph(int column, int row);
    // The quick graph's own work, in the graph's room (TableQuickGraph.cpp),
    // which registers them as the chart services.
    bool OpenQuickGraph(int column, int row);
    void CloseQuickGraph();
    CFloatingGraphFrame* GetQuickGraph() const;
    // The cell of a clickable field under the pointer; -1, -1 when none.
    int HotColumn() const { return m_hotColumn; }
    int HotRow() const { return m_hotRow; }
    // The cell that the open list or tree edits.
    int DropColumn() const { return m_dropColumn; }
    int DropRow() const { return m_dropRow; }
    // The list's or the tree's choice is stored (tests call it directly).
    void CommitChoice(const std::wstring& text);
    void CommitCheckedTreeItems();

    // --- ITableRows ---
    float GetLayoutHeaderHeight() override { return GetLayout().HeaderHeight; }
    float GetTableScaleFactor() override { return WindowScale; }
    float GetZoom() override { return CGridTable::GetZoom(); }
    float GetPartZoom() override { return CGridTable::GetPartZoom(); }
    bool HidesElementInfoBand() override { return GetLayout().NoElementInfo != 0; }
    int GetRowCount() override { return CGridTable::GetRowCount(); }
    void GetRowRect(int row, float& y, float& height) override;
    CBaseData* GetRowObject(int row) override { return CGridTable::GetRowObject(row); }
    void MakeRowCurrent(int row) override { SetCurrentRow(row); }
    int GetCurrentRowIndex() override { return CurrentRow; }
    bool GetFirstSelectionBlock(int& first, int& last) override;
    void GoToRow(int row) override;
    bool IsDataRow(int row) override { return IsRowDataRow(row); }
    CBaseData* GetRowLinkedObject(int row) override {
        CGridRow* r = row >= 0 && row < CGridTable::GetRowCount() ? GetRow(row) : nullptr;
        return r ? r->Linked : nullptr;
    }
    const std::vector<CBaseData*>* GetRowChildren(int row) override;
    bool IsRowSelected(int row) override;
    // The rows IsRowSelected takes, in order; empty while the selection is
    // the current cell alone.
    std::vector<int> GetSelectedRows() override;
    int GetSingleCellRow() override {
        const auto& s = Selection;
        return s[0] == s[2] && s[1] == s[3] && s[0] >= 0 && s[1] >= 0 ? s[1] : -1;
    }
    int GetFirstVisibleRow() override { return GetLayout().TopRow; }
    float GetRowHeight(int row) override { return CGridTable::GetRowHeight(row); }
    int CalcPageRows() override { return CGridTable::CalcPageRows(true, 1.0f, 0); }
    CBaseData* GetCurrentObject() override { return CGridTable::GetCurrentObject(); }
    int FindRowOfObject(CBaseData* object) override { return CGridTable::FindRowOfObject(object); }
    void Redraw() override { CVexoWnd::Redraw(); }
    void DragHeaderHeight(float y) override { CGridTable::DragHeaderHeight(y); }
    void StepChartRowHeight(int step) override;
    void SetFirstVisibleRow(int row) override;
    bool GetRowFill(int row, CFill& fill) override { return CGridTable::GetRowFill(row, fill, false); }
    uint64_t GetRowsVersion() override { return CGridTable::GetRowsVersion(); }
    using CGridTable::CalcPageRows;
    using CGridTable::GetDataType;
    using CGridTable::GetDocument;
    using CGridTable::GetRowRect;

    // --- Member controls ---
    CCellEdit* CellEdit = nullptr;
    wxComboBox* ListCombo = nullptr;
    wxComboBox* EditCombo = nullptr;
    // The list of a style field's palette.
    CGridStyleCombo* StyleCombo = nullptr;
    std::unique_ptr<CGridMonth> Month;
    wxPopupTransientWindow* TreePopup = nullptr;
    // The tree in the popup: with check boxes for fields that take several
    // choices, without for fields that take one.
    CGridChoiceTree* Tree = nullptr;
    // The tool buttons (palette, view filter, grouping), drawn by the table.
    wxControl* MenuButton = nullptr;
    wxControl* FilterButton = nullptr;
    wxControl* GroupButton = nullptr;
    wxSlider* ZoomSlider = nullptr;
    wxButton* ZoomButton = nullptr;
    wxFont GridFont;

protected:
    void RedrawTable() override { Redraw(); }
    void DrawSelection() override;
    void RepaintNow() override;
    void OnRowHeightsChanged() override;
    void OnZoomChanged() override;
    void HideMonthCalendar() override;
    CFill& WindowBackground() override { return BackgroundFill; }
    bool EditorClipboard(int command) override;
    int PopupCommandMenu(const CMenuNode& menu) override;
    bool CommitListChoice() override;
    wxWindow* QuestionParent() override { return this; }
    // The desktop's font and colour dialogs, unless a style editor is set.
    bool EditStyle(CDrawing& style) override;
    bool ShowGroupDialog(bool full) override;
    bool ShowHierarchyEditor() override;
    bool ShowHighlightDialog() override;
    void OpenFindDialog(bool replace) override;
public:
    std::vector<uint8_t> ClipboardPicture() override;
protected:

    void OnSize(wxSizeEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnZoomSlider(wxCommandEvent& event);

private:
    // The chart's side of what the table asks of it.
    class ChartAdapter : public IGridCompanion {
    public:
        explicit ChartAdapter(CVexoGrid& grid) : m_grid(grid) {}
        bool ShowsMembersInRow() override;
        bool HasBottomHeader() override;
        float GetChartHeight() override;
        void RedrawChart() override;
        // From the table: the chart's range fitted to the rows, or moved by
        // one span (at the table these ids move the range, not zoom it).
        bool RunChartCommand(int id) override;

    private:
        CVexoGrid& m_grid;
    };
    void CreateControls();
    void BindInput();
    // Help, the mouse's extra buttons and the touch gestures.
    void BindExtraInput();
    // The header or cell menu at a client point (the current cell's from
    // the context-menu key); the chosen command goes to the table.
    void BindContextMenu();
    void BindToolCommands();
    void ShowContextMenu(wxPoint client, bool fromKey);
    // A right-button drag panned the rows: its release opens no menu.
    bool m_rightPanned = false;
    void OnKeyDownEvent(wxKeyEvent& event);
    void OnCharEvent(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    // Ends a column move, header, row or resize drag where it stands.
    void EndPointerDrags();
    void OnLeftDClick(wxMouseEvent& event);
    // A double click on a link's row, or on a task's row outside its
    // assignments, opens the element's dialog; false when it opens none.
    bool OpenElementDialogAt(int column, int row);
    void OnMotion(wxMouseEvent& event);
    // The column whose right edge lies under x in the header; -1 when none.
    int ColumnEdgeAt(int x);

    // The edit box as the table's in-place editor.
    class CellEditor : public IGridCellEditor {
    public:
        explicit CellEditor(CVexoGrid& grid) : m_grid(grid) {}
        void OpenAt(int left, int top, int right, int bottom) override;
        void CloseEditor() override;
        void SetEditorText(const std::wstring& text) override;
        std::wstring GetEditorText() override;
        long GetCaret() override;
        bool HasSelectedText() override;
        void SelectAllText() override;

    private:
        CVexoGrid& m_grid;
    };
    CellEditor m_editor{*this};
    bool m_dragging = false;
    wxPoint m_pressPoint;
    wxLongLong m_pressTime = 0;
    int m_resizeColumn = -1;
    int m_dropColumn = -1, m_dropRow = -1;
    // The view part filled the open tree (its items carry elements).
    bool m_partTree = false;
    // Carries out the choice of the tree's selected item (the one a double
    // click or Enter activates) and closes the tree.
    void ChooseTreeItem();
    // An item's box was switched: the part carries the choice out at once.
    void OnTreeItemToggled(const wxTreeItemId& item);
    // The in-place list as the field choices see it.
    class ListChoices : public IChoiceCombo {
    public:
        explicit ListChoices(CVexoGrid& grid) : m_grid(grid) {}
        bool HasWindow() override;
        void SetStyleKind(int kind) override { StyleKind = kind; }
        void ResetContent() override;
        void AddItem(const std::wstring& text, uintptr_t data) override;
        int GetCount() override;
        std::wstring GetItemText(int index) override;
        void SetCurSel(int index) override;
        int StyleKind = 0;
        std::vector<const CDrawing*> Styles;

    private:
        CVexoGrid& m_grid;
    };
    ListChoices m_listChoices{*this};
    void CloseTree();
    // The drags of the header and row-header zones.
    int m_moveColumn = -1;
    bool m_headerDrag = false;
    int m_rowDrag = -1;
    int m_lastDragY = 0;
    int m_resizeStartX = 0;
    int m_resizeStartWidth = 0;
    bool m_panning = false;
    GridPoint m_panLast;

    CTimeScale* m_chart = nullptr;
    int m_hotColumn = -1, m_hotRow = -1;
    // The tip shown last, echoed in the message bar once per change.
    wxString m_echoedTip;
    // The quick graph this table filled goes with the table.
    void DropQuickGraph();
    void EchoTip(const wxString& tip);
    ChartAdapter m_chartAdapter{*this};
    // The header column the header buttons stand over; -1 none.
    int m_headerButtonColumn = -1;

    wxDECLARE_EVENT_TABLE();
};

// The program's find dialog forgets a table that goes.
void ForgetFindDialog(CVexoGrid* grid);

}  // namespace lumora

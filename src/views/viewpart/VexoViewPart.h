// The view part window: its table on the left, the chart of its view kind
// on the right, the view-kind tabs and the time scroll bar under the chart,
// the column scroll bar under the table, and one row scroll bar for both.
// The table is made with the part; every chart is made on first use and
// only hidden afterwards. The rules of the part live in CViewPartCore.
#pragma once

#include <wx/window.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "views/MenuModel.h"
#include "views/VexoWnd.h"
#include "views/ViewHosts.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/PartLayout.h"
#include "views/viewpart/ViewKindTabs.h"
#include "views/viewpart/ViewPartCore.h"

class wxScrollBar;
class wxScrollEvent;
class wxButton;
class wxCheckBox;
class wxTreeItemId;

namespace lumora {

class CGANTT;
class CVexoImageBtn;
class CGANTTData;
class CCalendarPart;
class CVexoWeb;
class CGraph;
class CMatrix;
class CPICT;
class CTimeTable;
class CBudget;
class CAlmanac;
class CPlaceDiag;
class CTimeScale;
class CVexoForm;
class CVexoGrid;
class CGridTable;
class CVexoArchive;
class CVexoViewPartTree;
class CPartTabStrip;

class CVexoViewPart : public CVexoWnd, public CViewPartCore, public IViewPartHost {
public:
    // Child ids are the part index plus these.
    enum : int {
        IdViewKindTabs = 102,
        IdColumnScrollBar = 110,
        IdTimeScrollBar = 111,
        IdRowScrollBar = 126,
        IdGrid = 150,
        IdGantt = 160,
        IdPlaceDiag = 170,
        IdGraph = 180,
        IdMatrix = 190,
        IdWebView = 192,
        IdCalendar = 196,
        IdTimeTable = 185,
        IdBudget = 187,
        IdAlmanac = 195,
        IdForm = 175,
        IdPictureView = 205,
    };
    // The view kinds by their tab: 1 Gantt, 2 form, 3 time table, 4 graph,
    // 5 matrix, 6 map, and the last tab the place diagram (kind 8).
    static constexpr int kViewKinds = 7;
    // The view kind of tab k (0 based).
    static int TabViewKind(int k) { return k == kViewKinds - 1 ? 8 : k + 1; }

    CVexoViewPart();
    ~CVexoViewPart() override;

    // Creates the window with its table, tabs and scroll bars and shows the
    // view kind held in ViewKind.
    bool Create(wxWindow* parent, IViewHost* view, int partIndex = 0, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // --- Windows ---
    CVexoGrid* Grid = nullptr;
    // The chart of `kind`, made on first use through the kind's maker (null
    // when no linked room registered the kind).
    CTimeScale* MakeChart(ChartKind kind);
    // The chart of `kind` when made; null before.
    CTimeScale* ChartIfMade(ChartKind kind) const {
        return kind == ChartKind::Picture ? (m_pictureMade ? m_picture.get() : nullptr)
                                          : m_charts[static_cast<size_t>(kind)];
    }
    // The typed charts: a caller that names the type includes its header,
    // and the cast is checked there.
    template <class W = CGANTT>
    W* GetGantt() { return static_cast<W*>(MakeChart(ChartKind::Gantt)); }
    template <class W = CPlaceDiag>
    W* GetPlaceDiag() { return static_cast<W*>(MakeChart(ChartKind::PlaceDiag)); }
    // The graph of view kind 4, made on first use.
    template <class W = CGraph>
    W* GetGraph() { return static_cast<W*>(MakeChart(ChartKind::Graph)); }
    // The graph when it was made; null before.
    template <class W = CGraph>
    W* GraphIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Graph)); }
    // The part's graph settings into `into` (its window's, else what was
    // read for it; a part that holds only defaults leaves `into` as it
    // is): the graph definition that another part's graph adopts. Defined
    // in the graph's room (GraphKind.cpp), as the matrix's and the time
    // table's are in theirs.
    void ReadGraphSettings(CGraph& into);
    // The look of the part's Gantt chart: its window's, else what was read
    // for it, else a new chart's.
    void ReadGanttSettings(CGANTTData& data, CFill& windowFill);
    // The part's chart of `kind` takes the settings of `from`: its window
    // when made, else the settings kept for it until it is.
    void KeepChartSettings(ChartKind kind, CTimeScale& from);
    // The settings read for the chart of `kind` into `into`, when the part
    // holds any that are not a window's defaults.
    bool ReadKeptSettings(ChartKind kind, CTimeScale& into);
    template <class W>
    void KeepGraphSettings(W& from) { KeepChartSettings(ChartKind::Graph, from); }
    // The matrix of view kind 5, made on first use.
    template <class W = CMatrix>
    W* GetMatrix() { return static_cast<W*>(MakeChart(ChartKind::Matrix)); }
    template <class W = CMatrix>
    W* MatrixIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Matrix)); }
    // The part's matrix options and styles into `into` (its window's, else
    // what was read for it); false when it holds only defaults.
    bool ReadMatrixSettings(CMatrix& into);
    // The part's matrix, place diagram (how a base document gets its place
    // view's look), Gantt chart and time table take the settings of `from`,
    // as the graph's do.
    template <class W>
    void KeepMatrixSettings(W& from) { KeepChartSettings(ChartKind::Matrix, from); }
    template <class W>
    void KeepPlaceDiagSettings(W& from) { KeepChartSettings(ChartKind::PlaceDiag, from); }
    template <class W>
    void KeepGanttSettings(W& from) { KeepChartSettings(ChartKind::Gantt, from); }
    template <class W>
    void KeepTimeTableSettings(W& from) { KeepChartSettings(ChartKind::TimeTable, from); }
    // The part's time table settings into `into` (its window's, else what
    // was read for it); false when it holds only defaults.
    bool ReadTimeTableSettings(CTimeTable& into);
    // The part's table takes the layout and look of `from`, as the graph's
    // do: how a base document gets its model tables without windows.
    void KeepTableSettings(CGridTable& from);
    // The part's table settings into `into` (its window's, else what was
    // read for it); false when it holds only defaults.
    bool ReadTableSettings(CGridTable& into);
    // The picture view, held with the part: its settings, picture and
    // sprites travel with the part's record whether or not its window is
    // made.
    template <class W = CPICT>
    W& GetPicture() { return static_cast<W&>(*m_picture); }
    // The picture view's window, made on first use; no view kind shows it.
    template <class W = CPICT>
    W* GetPictureView() { return static_cast<W*>(MakeChart(ChartKind::Picture)); }
    template <class W = CPICT>
    W* PictureViewIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Picture)); }
    // The picture view in the chart's place until the next view kind.
    void ShowPictureView();
    // The part's state of another part (its duplicate), the picture view's
    // options and styles among it.
    void CopyFrom(CVexoViewPart& other);
    // The calendar view of kind 9 (calendars only), made on first use.
    template <class W = CCalendarPart>
    W* GetCalendarView() { return static_cast<W*>(MakeChart(ChartKind::Calendar)); }
    template <class W = CCalendarPart>
    W* CalendarViewIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Calendar)); }
    // The range flag: the part's calendar view keeps the days it showed in
    // the views as a range of its own (34381). While the focused part has
    // it, the preview's print period follows the visible range.
    bool RangeFlag() const;
    // The map view of kind 6, made on first use.
    template <class W = CVexoWeb>
    W* GetWebView() { return static_cast<W*>(MakeChart(ChartKind::Map)); }
    template <class W = CVexoWeb>
    W* WebViewIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Map)); }
    // The time table of view kind 3, made on first use.
    template <class W = CTimeTable>
    W* GetTimeTable() { return static_cast<W*>(MakeChart(ChartKind::TimeTable)); }
    template <class W = CTimeTable>
    W* TimeTableIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::TimeTable)); }
    // The budget view, made on first use bound to this part and its table
    // like the other charts; no view kind shows it.
    template <class W = CBudget>
    W* GetBudget() { return static_cast<W*>(MakeChart(ChartKind::Budget)); }
    template <class W = CBudget>
    W* BudgetIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Budget)); }
    // The budget view in the chart's place until the next view kind.
    void ShowBudget();
    // The almanac of view kind 9 for data types other than calendars.
    template <class W = CAlmanac>
    W* GetAlmanac() { return static_cast<W*>(MakeChart(ChartKind::Almanac)); }
    template <class W = CAlmanac>
    W* AlmanacIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Almanac)); }
    // The form of view kind 2, made on first use.
    template <class W = CVexoForm>
    W* GetForm() { return static_cast<W*>(MakeChart(ChartKind::Form)); }
    template <class W = CVexoForm>
    W* FormIfMade() const { return static_cast<W*>(ChartIfMade(ChartKind::Form)); }
    // The shown form takes its commands (the page commands share their ids
    // with the table's sheets, the edit commands in design mode).
    bool RunWindowCommand(int id) override;
    bool UpdateWindowCommand(int id, bool& enabled, bool& checked) override;
    // The time-scale windows the part has made so far (none is made here).
    std::vector<CTimeScale*> TimeWindows() const;
    CVexoWnd* ActiveWindow = nullptr;
    wxScrollBar* RowScrollBar = nullptr;
    wxScrollBar* ColumnScrollBar = nullptr;
    wxScrollBar* TimeScrollBar = nullptr;
    // The view-kind tabs under the chart, those of the part's data type that
    // show; each tab's data is its kind.
    CPartTabStrip* KindTabStrip = nullptr;
    // Fills the strip with the data type's tabs again (on a data-type
    // change, a language switch and command 157).
    void RefreshKindTabs();
    // The split between table and chart: the table's width from its left
    // edge (the view's, shared by its parts).
    int SplitterPos = 400;
    // The left strip's buttons: the data-type menu (32844) at the top, the
    // link to the part above (33370) at the bottom.
    CVexoImageBtn* DataTypeButton = nullptr;
    CVexoImageBtn* LinkButton = nullptr;
    // The strip is shown ("ElementName" and the part's own switch).
    bool IsElementNameVisible() const;
    // The sheet strip's width as the layout takes it.
    int GetSheetTabWidth() const;
    // What the layout computes from: sizes, switches and the view's split.
    PartLayoutInput LayoutInput();
    // The data type's picture on the data-type button, the link's on the
    // link button.
    void UpdateTypeIcon();
    void UpdateLinkIcon();
    // Table only, chart only, both (the F9 key of the table).
    void CyclePaneMode();
    // Command 157 and the view after an options change: the strip, the
    // tool buttons and the layout again.
    void ApplySettings();
    // Command 33370: the part follows the part above it, or no longer.
    void OnToggleMasterLink();
    // Commands 34522 (table only), 34523 (chart only), 34524 (both).
    void SetPaneMode(int command);

    // --- Menus ---
    // The element-name menu (a right click on the strip): menu 354 and the
    // part's switches, in the states the part's update handlers give them.
    CMenuNode BuildElementNameMenu();
    void ShowElementNameMenu(wxPoint at);
    // The sheet tabs' popup (menu 355), with the sheets other parts offer
    // (the base document's views from 17000, this document's from 18000).
    void ShowSheetMenu(wxPoint at);
    CMenuNode BuildSheetMenu();
    // A sheet a takeover offers: in the views of a document, in order,
    // their parts (at most five) that show this part's data type, and of
    // each its sheets of that type.
    struct SheetOffer {
        int View = 0;
        std::wstring ViewName, Text;
        CVexoViewPart* Part = nullptr;
        int Sheet = 0;
    };
    std::vector<SheetOffer> SheetOffers(CVexoDoc* doc);
    // Offer n of the document's into the current sheet, one layout step of
    // this part; false when there is no such offer.
    bool TakeOverOffer(CVexoDoc* from, int n);
    // The base document whose views the models list offers; null when none.
    CVexoDoc* SheetModelDocument();
    // The sheets of a type as the part's table holds them, or as the
    // settings kept for a table not made yet hold them.
    std::vector<std::unique_ptr<CGridColumnArray>> CopyTableSheets(int type);
    bool AskSheetName(std::wstring& name) override;
    // Runs the part's update handler of every entry (submenus too); entries
    // the user level hides go.
    void ApplyMenuStates(CMenuNode& menu);
    // The parts the view shows (1 to 5).
    int PartsInView();
    // Marks: the key of an element (its id's low half over its project's
    // number plus 1), the marked elements, marking the selected rows.
    uint32_t MarkKey(CBaseData* element);
    bool IsMarkedElement(CBaseData* object) override;
    void MarkSelection(bool mark);

    // Shows a view kind; a kind whose chart this part cannot show leaves
    // the part on its kind and answers false.
    bool SetViewKind(int kind);
    // Kind 9, the calendar view, shows calendars only.
    static bool CanShowViewKind(int kind) {
        return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 9;
    }
    // Places the children (table, chart, tabs, scroll bars).
    void RecalcLayout();
    // The time scroll bar in minutes from 1980 to 2100 with the view's start.
    void UpdateTimeScrollBar();
    // The row scroll bar follows the table's top row and page.
    void UpdateRowScrollBar();
    // Rebuilds the rows and repaints the table and the chart.
    void RefreshGrid() override;
    void RefreshPartRows() override { RefreshGrid(); }
    std::vector<CBaseData*> GetSelectedElements() override;
    void ExpandOnlyRows(int first, int last) override;
    bool ExpandElements(const std::vector<CBaseData*>& elements) override;
    // Set while a refresh that repaints the parts at its end rebuilds the
    // rows: the rebuild only marks table and chart for painting, so that
    // they paint once.
    bool RepaintLater = false;
    void Redraw() override;
    // After an undo or redo of the main window.
    void AfterUndo();
    // The controls' captions again from the language resources (the
    // view-kind tabs, the sheet tabs).
    void UpdateCaptions();
    // The sheet tabs: one per sheet of the data type and a last "+" that
    // adds one; select < 0 rebuilds them, else marks that sheet's tab.
    void FillTableTabs(int select) override;

    // --- IViewPartHost ---
    CVexoDoc* GetDocument() override;
    int GetDataType() override { return DataType; }
    int GetViewKind() override { return ViewKind; }
    IViewHost* GetView() override { return View; }
    bool IsLocationTaskView() override { return CViewPartCore::IsLocationTaskView(); }
    int GetRegisterIndex() override { return RegisterIndex; }
    CViewPartQuery* GetQuery() override { return this; }
    IGridViewPart* GetGridPart() override { return this; }
    CBaseArray* GetFieldArray() override { return CViewPartCore::GetFieldArray(nullptr); }
    CProject* GetMasterProject() override { return CViewPartCore::GetMasterProject(); }
    bool CanEdit(CBaseData* object) override { return CViewPartCore::CanEdit(object); }
    IViewPartHost* GetMasterPart() override { return dynamic_cast<IViewPartHost*>(MasterPart); }
    CBaseData* InsertElementAtRow(int row) override { return InsertElement(row, true, true, true); }
    bool HasRangeDependentRows() override { return LimitToVisibleTime; }
    void SetRangeDependentRows(bool on) override { LimitToVisibleTime = on; }
    bool GetDiagramRowSwitch() override { return PlaceDiagramShown; }
    void SetDiagramRowSwitch(bool on) override;
    bool RunTableCommand(int command) override;
    int MoveRow(int from, int to) override { return CanMoveElements(nullptr) ? MoveElement(from, to, true) : -1; }
    // The part's rows and lists, and its charts' marks.
    void ForgetElements(const std::unordered_set<const CBaseData*>& doomed) override;

    // --- IGridViewPart ---
    void UpdatePartScrollBars() override { UpdateRowScrollBar(); }
    void SetGridScrollRange(int columns) override;
    int GetPrintMode() override { return View ? View->GetPrintMode() : 0; }
    void CurrentElementChanged() override;
    bool FetchGeocodes(const std::wstring& address) override;
    bool HasMapView() override { return CanShowViewKind(6); }
    bool ShowElementsOnMap() override;
    bool GeocodeCurrentCell() override;

    // --- Item tree ---
    CVexoViewPartTree* ItemTree = nullptr;
    wxButton* TreeClearButton = nullptr;
    // The check boxes 34101 (invert), 33909 (summary tasks), 33908 (tasks)
    // and 34930 (charts only), in this order.
    std::array<wxCheckBox*, 4> TreeButtons{};
    static constexpr std::array<int, 4> kTreeButtonIds{34101, 33909, 33908, 34930};
    // Builds the tree from the document by TreeField and checks the
    // entries of the item array.
    void FillItemTree() override;
    void SyncTreeChecks();
    // Command 34010: no tree checks, conditions, ids or row switches.
    void ClearItemTree();
    void ClearTreeChecks() override;
    // Command 34387: the pane of the item trees on or off.
    void ToggleItemTreePane();
    bool IsItemTreeShown();
    int GetTreePaneWidth();
    // An object's item and, below it, its outline children.
    void InsertTreeElement(CBaseData* object, const wxTreeItemId& parent);
    // A check box of the tree was clicked: the entries again, the rows.
    void OnTreeChecksChanged();
    // The tree menu's register entries (850+i, 900+i, 950+i, 980+i) of the
    // registers that hold entries, with their captions.
    std::vector<std::pair<int, std::wstring>> RegisterTreeEntries();
    void RunTreeMenuCommand(int id);
    // A register's collection when it holds entries, else null.
    CBaseArray* RegisterArray(int type, int index);
    // The check boxes of the pane: invert, summary tasks, tasks, charts only.
    void ToggleTreeOption(int id);

    // --- Filter files and the part clipboard ---
    // The filter file of the part's conditions: a count and the records.
    std::vector<uint8_t> FilterFileBytes();
    // Writes it (beside the file, then renamed over it); false with a
    // message when it cannot be written.
    bool SaveFilterFile(const std::wstring& path);
    // Command 33981: the save dialog, then the file.
    void OnSaveFilterFile();
    // Command 34104: the part's conditions kept as a named filter of the
    // document under the name asked (the conditions' texts proposed), one
    // step; Cancel, or a set the document already keeps, keeps nothing.
    void SaveNamedFilter();
    // The set 34104 would keep: each condition tied to the part's data type
    // and collection, named by its text; the set named by their texts.
    std::unique_ptr<CQFilterArray> NamedFilterOfConditions();
    // Whether the item tree lists the document's named filters (the
    // "FilterList" setting).
    static bool ShowNamedFilters;
    // Commands 1278 and 1276: the part's whole record to the clipboard, and
    // a record from it, read whole, as one step of the view.
    void OnCopyElement();
    void OnPasteElement();
    bool CanPasteElement();

    // --- Stored configuration ---
    // The record's window settings in its order, and its common tail; the
    // view writes the head (type, kind, geometry, flag byte) before them.
    void SerializeWindows(CVexoArchive& ar);
    void SerializeTail(CVexoArchive& ar);
    // The picture view's record, in the revision-300 archive.
    void SerializePicture(CVexoArchive& ar);
    // The record's windows: the table, then the charts in stored order.
    enum SettingsSlot : int {
        SlotTable,
        SlotGantt,
        SlotTimeTable,
        SlotGraph,
        SlotForm,
        SlotMatrix,
        SlotBudget,
        SlotPlaceDiag,
        SlotAlmanac,
        SlotMap,
        kSettingsSlots
    };
    // The record's slot of a chart kind; -1 for the kinds it does not hold
    // (the calendar view, and the picture view, which has a record of its own).
    static int SlotOfChart(ChartKind kind);
    // Whether settings read for a window not made yet wait for it.
    bool HasKeptSettings(int slot) const {
        return !m_keptSettings[static_cast<size_t>(slot)].empty() && !m_keptDefaults[static_cast<size_t>(slot)];
    }

protected:
    bool HasWindowHandle() override { return GetHandle() != nullptr; }
    void RedrawPart() override { Redraw(); }
    void ShowDataTypeMenu() override;
    CBaseData* GetDialogTask() override;
    void OpenTaskDialog(CBaseData* task) override;
    bool ChangeViewKind(int kind) override { return SetViewKind(kind); }
    void StepViewKindTab(int step) override;
    void ElementsGoing(const std::vector<CBaseData*>& doomed) override { DropObjectReferences(doomed); }
    bool DeleteSelectedElements() override {
        if (!Table) return false;
        OnDeleteElements();
        return true;
    }
    void SwapDisplayRecords(int from, int to) override;
    void ResetChartFields() override;
    int ViewStepCaption() override;
    void AfterRowsRebuilt() override;
    void GetVisibleRange(TimeValue& start, TimeValue& end) override;
    bool FieldGroupMatches(int field, const std::wstring& text) override;
    void PrepareItemTree() override;

    // The part's own surface: the divider between the table and the chart.
    void Draw(BaseGraphics& g) override;

private:
    void OnSize(wxSizeEvent& event);
    // The strip's dividers (the item tree's edge, the view-kind strip's
    // end, the table/chart split, the sheet strip's end): the sizing cursor
    // near one, and a drag from there moves it.
    void OnDividerMouse(wxMouseEvent& event);
    int m_dividerMode = 0;
    bool m_dividerDrag = false;
    // The minutes that the time scroll bar's ends stand for, and whether its
    // thumb is being dragged.
    TimeValue m_timeScrollFirst = 0, m_timeScrollLast = 0;
    bool m_timeThumbHeld = false;
    // The size the part was last laid out for.
    wxSize m_laidOutSize;
    // The strip: its fill, the caption read upwards, the two bars.
    void DrawHeader(BaseGraphics& g);
    void BuildStripCommands();
    void BuildMenuCommands();
    void OnRowScroll(wxScrollEvent& event);
    void OnColumnScroll(wxScrollEvent& event);
    void OnTimeScroll(wxScrollEvent& event);
    void ShowOnly(CVexoWnd* window);
    // A chart no view kind shows, in the chart's place until the next kind.
    void ShowInChartPlace(CTimeScale* chart);

    template <class W>
    void SerializeSlot(int slot, W* made, CVexoArchive& ar, const std::function<void(W&)>& bind);
    // The same for a chart's slot; the scratch window comes from its maker.
    void SerializeChartSlot(int slot, ChartKind kind, CVexoArchive& ar);
    // A window just made takes the settings read for it.
    template <class W>
    void TakeKeptSettings(int slot, W& window);
    // The window's settings become those of `from`: the made window's, else
    // the ones kept for it.
    template <class W>
    void KeepSettings(int slot, W* made, W& from);
    std::array<std::vector<uint8_t>, kSettingsSlots> m_keptSettings;
    // The kept image is the defaults of a window not made, not read ones.
    std::array<bool, kSettingsSlots> m_keptDefaults{};
    int m_storedSheet = 0;
    // The data type's tabs as the strip was last filled.
    ViewKindTabRow m_kindTabs{};
    int m_kindTabsType = -1;

    bool CreateItemTree();
    // No checked entries, the tree listing `field` (register `index`).
    void RestartItemTree(int field, int index);
    void BuildTreeButtons();
    // Without a view that keeps the setting the part keeps its own.
    bool m_ownTreeShown = false;
    // The periods the tree's period items stand for, one list per level.
    std::array<std::vector<std::unique_ptr<CTimeValue>>, 4> m_treePeriodLists;

    // The charts made so far, by kind (the picture view's is m_picture).
    std::array<CTimeScale*, static_cast<size_t>(ChartKind::Count)> m_charts{};
    // A chart of the kind when made and shown.
    CTimeScale* ShownChart(ChartKind kind) const;
    std::unique_ptr<CTimeScale> m_picture;
    // The picture view's window is made: the part's children own it then.
    bool m_pictureMade = false;

public:
    // The Gantt settings of each data type the part has shown and left,
    // by data-type code; not stored with the document.
    std::array<std::unique_ptr<CGANTTData>, 47> DisplayRecords;

public:
    // The sheet tabs under the table: each tab's data is its sheet, and a
    // last "+" (data -1) adds one.
    CPartTabStrip* SheetTabStrip = nullptr;
    // The width the sheet tabs may take under the table.
    int SheetTabWidth = 500;
};

}  // namespace lumora

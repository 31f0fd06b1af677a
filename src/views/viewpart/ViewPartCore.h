// The state and rules of a view part apart from its windows: the data type
// and view kind, the collections behind each data type, the collapsed
// elements, filters and hidden groups, and the rebuilding of its table's
// rows (building, sorting, group headings, the refresh around them).
// CVexoViewPart adds the windows; tests and benchmarks use this part
// without a display.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/DocumentSettings.h"
#include "model/records/BaseArray.h"
#include "model/records/Filter.h"
#include "model/records/TimeValue.h"
#include "model/records/ViewPartQuery.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRow.h"

namespace lumora {

class CArrayOfGridColumnArrays;
class CGridColumnArray;
class CBaseHier;
class CGridLayout;
class CPlace;
class CPoleSpace;
class CGridTable;
class CProject;
class CEditCommit;
class CQGroup;
class CTask;
class CTimeValue;
class CVexoDoc;


// A new task takes its project's defaults from the summary task, keeping
// its own code, plan, actuals, remainder and finish constraints.
void TakeProjectDefaults(CTask& task, CTask& summary);

// The period starts of a unit (2 years .. 8 hours) over [start, end] (both
// starts included when they fall on a period start), and the start after the
// last.
std::vector<TimeValue> PeriodStarts(int unit, TimeValue start, TimeValue end);

// One row of a place split by its pole spaces: the space and its share of
// the place's span (0 when the place spans nothing).
struct PlaceSplitRow {
    CPoleSpace* Entry = nullptr;
    float Share = 0;
};
// The rows a place splits into while the part's row option is on, outside a
// dialog's table; empty when the place keeps one row. The pole spaces are
// built when the place has none.
std::vector<PlaceSplitRow> PlaceSplitRows(CPlace& place, bool rowOption, bool dialogTable);

// What an item of the part's item tree stands for (the tree's item data): a
// group node, a field group (Code the field), a none-entry (Code 1001 ..
// 1046), a period, a named condition of the options, a named filter of the
// document, or a model object.
struct TreeItemData {
    enum Kind : uint8_t { Group, Field, NoneEntry, Period, Condition, NamedFilter, Object };
    Kind What = Group;
    int Code = 0;
    CBaseData* Element = nullptr;      // Object, Period
    CStringData3* Record = nullptr;    // Condition
    CQFilterArray* Named = nullptr;    // NamedFilter
    bool operator==(const TreeItemData&) const = default;
};

// One entry of the data-type menu: the command that switches to it, the
// data type (with the register index for registers), the caption's string id
// (register entries: the register field's name as text) and its check mark.
struct DataTypeChoice {
    int Command = 0;
    int DataType = 0;
    int Register = -1;
    int Caption = 0;
    std::wstring Text;
    bool Checked = false;
};

class CViewPartCore : public IGridViewPart, public CViewPartQuery {
public:
    CViewPartCore();
    ~CViewPartCore() override;
    CViewPartCore(const CViewPartCore&) = delete;
    CViewPartCore& operator=(const CViewPartCore&) = delete;

    // --- The table and the document ---
    // The table whose rows the part builds.
    CGridTable* Table = nullptr;
    CGridTable* GetGrid() { return Table; }
    // The document shown; a part outside a view may be given one.
    CVexoDoc* Document = nullptr;
    virtual CVexoDoc* GetDocument() { return Document; }
    // A collection given to the part in place of its data type's (a host
    // pane's list); the rules of the data type still apply.
    CBaseArray* ExplicitArray = nullptr;

    // --- Collections (the per-data-type tables) ---
    // The project rule: the given project, else the master part's current
    // project when the master shows projects, else the document's first.
    CProject* ResolveProject(CProject* project = nullptr);
    CBaseArray* GetDataArray(CProject* project = nullptr, int type = 0, int index = -1);
    CBaseArray* GetFieldArray(CProject* project = nullptr);
    int GetFieldDataType() const;
    // Loads the data type's caption into text (unchanged for codes without
    // one) and answers it.
    std::wstring& GetDataTypeCaption(std::wstring& text);
    static bool HasTableForType(int type);
    static bool HasLevelStyles(int type);
    bool ShowsOutlineButtons() const { return HasLevelStyles(DataType); }

    // --- Data type and view kind ---
    // Stores the chart's display settings as the record of the type shown,
    // gives the chart the record stored for the new type, and switches;
    // answers code.
    int SetDataType(int code);
    bool IsLocationTask() const { return (DataType == 7 || DataType == 9) && TasksByLocation && ViewKind == 8; }
    // The data type of a part added below a part of this type.
    static int GetDetailDataType(int type);
    // Copies the switches, the layout and the type of another part.
    void CopyFrom(CViewPartCore& other);

    // --- Collapsed elements ---
    // The key of an element in the collapsed list: a task's id and its
    // project together, any other element's id.
    static uint64_t ElementKey(const CBaseData* element);
    bool ContainsElementId(const CBaseData* element) override;
    bool IsOutlineVisible(const CBaseData* element);
    void AddCollapsed(const CBaseData* element);
    void NoteCollapsed(CBaseData* element, bool collapsed) override {
        if (collapsed) AddCollapsed(element);
        else RemoveCollapsed(element);
    }
    void RemoveCollapsed(const CBaseData* element);
    void ClearCollapsed();
    // The outline shows down to the level (0: the roots alone): elements of
    // that level or deeper fold; the rows are rebuilt. A grouped table with
    // `groupsOnly` (or Shift held) folds its headings of that level or
    // deeper instead.
    void CollapseToLevel(int level) override;
    void CollapseToLevel(int level, bool groupsOnly);
    // Command 32867: every element of the type open again (a grouped table
    // with Shift held: every heading).
    void OnExpandAll();
    // One row's element or heading folded or opened; whether the row (a
    // heading) or the current row's element is folded.
    void CollapseRow(int row);
    void ExpandRow(int row);
    bool IsRowCollapsed(int row);
    // Commands 32800 and 32799: the current heading, else the selected
    // rows' elements.
    void FoldSelectedRows(bool collapse);
    // The table shows group headings.
    bool IsGrouped();
    // The collections the level commands fold: every project's tasks, or
    // the document's places, resource pools, task pools or supply pools.
    std::vector<CBaseArray*> FoldedCollections();
    // The foldable element of a data row; null for others.
    CBaseHier* FoldedElementAt(int row);
    const std::vector<uint64_t>& CollapsedKeys() const { return m_idList; }
    // The collapsed elements as the stored record keeps them: a task's id
    // in the high 16 bits and its project's number in the low 16, any other
    // element's id.
    std::vector<uint32_t> StoredCollapsedKeys();

    // --- Rows ---
    // Rebuilds the table's rows for the data type through filters, groups
    // and options; the table defaults to the part's own.
    void RefreshGrid(CGridTable* table = nullptr, CBaseData* restrictTo = nullptr, bool keepItemTree = false);
    // Row rebuilds so far; a large table pays for each one.
    unsigned RowRebuilds = 0;
    void BuildRows(CProject* project, CGridTable* table = nullptr, CBaseData* restrictTo = nullptr);
    void AddRow(CGridTable& table, CBaseData* element, bool withStyle);
    void SortRows(const CQGroup* keys, int keyCount);
    // The stable merge sort of row pointers.
    void MergeSortRows(std::vector<CGridRow*>& rows, const CQGroup* keys, int keyCount, bool outline);
    // Writes every row's later descendants directly after it, depth first
    // in sorted order.
    static void KeepOutlineWriteBack(std::vector<CGridRow*>& sorted);
    // The sorted order as indexes into rows.
    std::vector<uint32_t> SortOrder(const std::vector<CGridRow*>& rows, const CQGroup* keys, int keyCount, bool outline);
    int CompareRows(const CGridRow* a, const CGridRow* b, const CQGroup* key, int keyCount, bool outline);
    void InsertGroupRows(const CQGroup* keys, int keyCount);
    // 0 when a and b fall into the same group under the unit; the caption
    // of the group of a when they do.
    int CompareGroupValues(const std::wstring& a, const std::wstring& b, int unit, CFieldDefBits bits,
                           std::wstring& caption);
    // The part's row filter for one element.
    bool PassesFilter(CBaseData* element);
    bool IsFiltered() const { return !Filters.IsEmpty() || TreeFiltering || !TreeChecked.empty(); }
    bool HasSortKeys();

    // --- Switches (commands 34302, 34227, 1025, 34542) ---
    void OnToggleOwnRowHeights();
    void OnToggleColumnMode();
    void OnToggleElementInfo();
    void OnToggleRowOption();
    // The routing's side: runs a switch (a disabled one is refused and
    // counts as handled); false for commands the part does not handle.
    bool RunPartCommand(int id);
    bool UpdatePartCommand(int id, bool& enabled, bool& checked);
    // The shown window's own commands (the form's), asked first.
    virtual bool RunWindowCommand(int /*id*/) { return false; }
    virtual bool UpdateWindowCommand(int /*id*/, bool& /*enabled*/, bool& /*checked*/) { return false; }
    // The part's commands, one table: its switches and the data types.
    CCommandTable& PartCommands() { return m_commands; }
    // After the data type changed: a type shown for the first time takes
    // its default table layout (with applyDefaults).
    void ResetChartsForDataType(bool applyDefaults);

    // --- Data-type menu (command 32844) ---
    // The entries in menu order, each only where the user level shows it
    // (null: every one); register entries only with `withRegisters` and
    // only for registers whose value list holds a value.
    std::vector<DataTypeChoice> GetDataTypeChoices(const std::function<bool(const std::wstring&)>& visible,
                                                   bool withRegisters);
    // A switch command of the menu: one view undo step, the first sheet,
    // the Gantt kind (calendars: the calendar kind), the type, the rows
    // rebuilt. False for other commands and on a read-only document.
    bool OnSelectDataType(int command);
    // A change of what the part shows is one step of the document's views;
    // its caption: the view's where the part stands in a view, else the
    // layout step's.
    virtual int ViewStepCaption();
    static bool IsDataTypeCommand(int command);

    // --- Sheets ---
    int GetSheetCount();
    // The sheets of the part's data type; null without a table.
    CArrayOfGridColumnArrays* Sheets();
    // Commands 33111 to 33116, each one layout step: a sheet of default
    // columns or a copy of the current one in front of it, the current one
    // removed (never the last), moved a place left or right, renamed.
    void OnAddSheet();
    void OnDuplicateSheet();
    bool CanRemoveSheet();
    void OnRemoveSheet();
    void OnMoveSheet(int step);
    // A sheet moved from one place of the list to another, one step (a
    // dragged tab).
    void MoveSheet(int from, int to);
    // Moves the sheet so that it ends at `to` (clamped to the list); false
    // for a sheet outside the list, which changes nothing.
    bool MoveTableLayout(int from, int to);
    // An empty name is refused with a message and the name kept.
    bool RenameSheet(const std::wstring& name);
    // The source's name and columns into the current sheet, one layout
    // step of this part whatever document the source belongs to.
    bool TakeOverSheet(const CGridColumnArray& source);
    void OnRenameSheet();
    // The name question of the rename (the window's dialog; tests script
    // it); false for Cancel.
    virtual bool AskSheetName(std::wstring& name);
    std::function<bool(std::wstring&)> SheetNameQuestion;
    // Makes a sheet of the data type current; the index past the last
    // sheet (the add tab) first makes a sheet of default columns there.
    void SelectTableLayout(int sheet) override;

    // --- IGridViewPart ---
    CVexoDoc* GetPartDocument() override { return GetDocument(); }
    int GetPartDataType() override { return DataType; }
    int GetRegisterIndex() override { return RegisterIndex; }
    int GetSubMode() override { return ViewKind; }
    bool IsFieldListMode() override { return FieldRowsMode; }
    bool IsLocationTaskView() override;
    bool HasOwnRowHeights() override { return OwnRowHeights; }
    bool SplitsPlaceRows() override { return RowOption; }
    bool HasPartWindow() override { return HasWindowHandle() || Standalone; }
    bool IsPartStandalone() override { return Standalone; }
    bool IsLinkedToMaster() override { return MasterPart != nullptr; }
    CBaseArray* GetPeriods() override { return &Periods; }
    CProject* GetMasterProject() override;
    void RefreshPartRows() override {
        RefreshGrid();
        RedrawPart();
    }
    bool IsReverseOrder() override { return ReverseRows; }
    void SetReverseOrder(bool on) override { ReverseRows = on; }
    int GetDefaultSheetCount() override { return DataType == 7 ? 2 : 1; }

    // --- Row filters ---
    CQFilterArray* GetFilterSet() override { return &Filters; }
    void RefreshFilteredRows() override;
    // The picked ids: the selected rows' elements with their projects'
    // numbers, in row order.
    void PickSelectedElements() override;
    void ClearPickedElements() override;
    void RemoveAllFilters() override;
    bool IsTimeRangeFiltered() override { return LimitToVisibleTime; }
    bool HasTreeRestriction() override { return TreeFiltering || !TreeChecked.empty() || !TreeItems.empty(); }
    // The item tree's checked entries go (the window unchecks its items).
    virtual void ClearTreeChecks() {
        TreeChecked.clear();
        TreeItems.clear();
    }
    void GetVisiblePeriod(TimeValue& start, TimeValue& end) override { GetVisibleRange(start, end); }
    // The start of the visible period plus half its length.
    TimeValue GetVisibleMiddle();
    CBaseArray* GetFilterFieldArray() override { return GetDataArray(); }
    CBaseArray* GetPartDataArray(CProject* project) override { return project ? GetDataArray(project) : nullptr; }

    // --- CViewPartQuery ---
    const std::vector<int>* MarkedIds() override { return &FilterIds; }
    const std::vector<int>* MarkedProjectNumbers() override { return &FilterProjects; }
    const std::vector<CBaseData*>* ExplicitElements() override { return &ElementList; }
    bool HasWindow() override { return HasWindowHandle() || Standalone; }
    // A master rule that took the master's element leaves the elements
    // unrelated to it; several selected rows relate every element to all.
    const std::vector<CBaseData*>* RelatedElements() override {
        return m_masterRule && MasterSelection.size() <= 1 ? nullptr : &MasterSelection;
    }

    // --- Members ---
    int32_t DataType = 1;
    int32_t ViewKind = 1;
    int32_t PartIndex = 0;
    CViewPartCore* MasterPart = nullptr;
    CGroupHideArray GroupHides;
    CQFilterArray Filters;
    bool Standalone = false;
    bool Initialising = false;
    bool Updating = false;
    bool BatchFlag = false;
    std::vector<int> FilterIds, FilterProjects;
    std::vector<int> MarkedKeys;
    bool ImportCollapsed = false;
    int32_t RegisterIndex = 0;
    bool LayoutDirty = true;
    bool ShowInPreview = true;
    bool ShowSubTasks = true;
    bool ShowPredSucc = false;
    CBaseData* RegisterDefinition = nullptr;
    bool Subtasks = false;
    bool Sumtasks = false;
    std::vector<CBaseData*> ElementList;
    bool Linked = false;
    bool ReverseRows = false;
    bool FieldRowsMode = false;
    int32_t TreeField = 22;
    int32_t TreeRegisterIndex = -1;
    bool SuppressTreeFill = false;
    // The item tree is filled and has checked items.
    bool TreeFiltering = false;
    int32_t SplitMode = 0;
    bool TasksByLocation = false;
    bool PlaceDiagramShown = false;
    std::vector<CBaseData*> MasterSelection;
    bool OwnRowHeights = false;
    // The pane modes (stored in the record's flag byte): the table takes
    // the whole width (A), or the chart does (B).
    bool PaneModeA = false, PaneModeB = false;
    // Members that only the stored record keeps: an option byte, two
    // integers and the place-diagram option toggled from the table.
    uint8_t StoredOptionByte = 0;
    int32_t StoredValue1 = 0, StoredValue2 = 0;
    bool TablePlaceDiagramOption = false;
    // The table's percent bars (command 33873) of a part without a table.
    bool StoredPercentBars = true;
    // The item tree's register index, option bits (1 invert, 2 charts
    // only) and the checked entries described without pointers.
    int32_t TreeOptions = 0;
    std::vector<CVexoViewPartTreeItem> TreeItems;
    // The item data of every checked tree item, in tree order.
    std::vector<TreeItemData> TreeChecked;
    // --- Item tree filter ---
    // Whether the element passes the checked entries: AND across groups
    // (data types, fields, registers), OR within one. `strict` filters
    // pools and places by periods and by the other kinds; `byIdentity`
    // takes a checked task as that task alone.
    bool ItemTreePasses(CBaseData* element, bool strict, bool byIdentity);
    // The entry of the item array that describes the data (shown with that
    // caption in the tree); -1 for none.
    int FindTreeItem(const TreeItemData& data, const std::wstring& caption);
    // Appends the entry that describes the data unless one does already.
    void DescribeTreeItem(const TreeItemData& data, const std::wstring& caption);
    // The entries of the item array taken back to what they stand for in
    // the document, as the checked data (without a tree to check).
    void ResolveTreeItems();
    // Every element, period and condition entry the data stands for; the
    // caption an object's tree item shows.
    static std::wstring TreeCaption(CBaseData* element);
    // --- CViewPartQuery ---
    bool TreeApplies() override { return !TreeChecked.empty() || !TreeItems.empty(); }
    int TreeModeFlags() override { return TreeOptions; }
    bool TreePassesFilter(CBaseData* element) override { return ItemTreePasses(element, true, false); }
    CPeriodArray Periods;
    bool LibraryInsert = false;
    bool RowOption = true;
    bool ElementNameOn = true;
    std::array<bool, 47> TypeSeen{};
    int32_t LoadedCode = 0;
    // Rows of data rows whose elements fall outside [start, end] go when the
    // chart limits its rows to the visible time.
    bool LimitToVisibleTime = false;

    // --- New elements ---
    // The element of the first data row at or after a row, and of the last
    // one before it; null when there is none.
    CBaseHier* GetNextElement(int row);
    CBaseHier* GetPrevElement(int row);
    // Makes an element of the data type at the table's current row (tasks,
    // pools, resources, places, areas, supply pools); answers it, null when
    // none was made. Unless BatchFlag is set the new row becomes current
    // and the central refresh runs.
    CBaseData* OnInsertElement();
    // The same for the table, which stores into the element and refreshes
    // itself: the current row stays.
    bool InsertElementAtCurrentRow() override { return MakeElementAtCurrentRow() != nullptr; }
    CBaseData* MakeElementAtCurrentRow() override;
    std::vector<CBaseData*> MakeElementsAtCurrentRow(int count) override;
    void ForgetElements(const std::vector<CBaseData*>& doomed) override { DropObjectReferences(doomed); }

    // Makes an element of the data type at a row (below 0: the current
    // row): a task, or without `create` an empty row before the element at
    // the row (a task is made all the same in a table without rows, and
    // past the last row); the other types as OnInsertElement. One undo
    // step. Answers the element made (null for an empty row or nothing).
    CBaseData* InsertElement(int row, bool create, bool update, bool redraw);

    // --- Edit permissions ---
    // The document refuses changes (read-only, or protected without its
    // password).
    bool IsReadOnly();
    // Whether the element (null: the table's current object) may be edited.
    bool CanEdit(CBaseData* element);
    bool CanEditPart() override { return !IsReadOnly(); }
    // Whether an element may be inserted (project null: the part's).
    bool CanInsertElement() override { return CanInsertElement(nullptr); }
    bool CanInsertElement(CProject* project);
    // Whether the selected elements may be deleted (project null: the
    // current object's).
    bool CanDeleteElement(CProject* project = nullptr);
    // Whether the outline may be restructured (indent, outdent, moves).
    bool IsHierarchical();
    // Whether elements may be moved up or down.
    bool CanMoveElements(CProject* project = nullptr);
    // The document is editable, the part shows tasks and no selected task
    // belongs to the project server.
    bool CanChangeSelectedTasks();
    // The project whose collection the current object belongs to, else the
    // part's.
    CProject* CurrentProject();
    // The lock word of the data type's collection for a project.
    int LockBits(CProject* project);

    // --- Indent and outdent ---
    bool CanIndent();
    bool CanOutdent();
    // Each refuses a change that would break the structure with message
    // 34224, changing nothing; one undo step otherwise.
    void OnIndent();
    void OnOutdent();

    // --- Moving ---
    // Moves the element of row `from` to row `to` (see the rules of each
    // data type); answers the row where it stands afterwards, -1 when it is
    // not shown, `to` for equal or negative rows. Records nothing: callers
    // open the commit.
    int MoveElement(int from, int to, bool notify);
    // The table's move-row commands: the current row's element one row up
    // or down in one undo step; false when nothing moved.
    bool MoveCurrentRow(int step);
    // Declares what a move of the element touches.
    void DeclareMove(CEditCommit& commit, CBaseData* element);

    // --- Deleting ---
    // Deletes what the selection covers, else the current element (or the
    // empty row, or the tasks of a group row); one undo step.
    void OnDeleteElements();
    void DeleteSelectedRows();
    void DeleteTasks(const std::vector<CTask*>& tasks);
    // Every part of the document forgets the elements about to go: rows,
    // item lists, chart selections, hover and current elements.
    void DropObjectReferences(const std::vector<CBaseData*>& doomed);
    // This part's side of it; the window part adds its charts.
    virtual void ForgetElements(const std::unordered_set<const CBaseData*>& doomed);

    // --- Commands of the table and of the frame ---
    bool RunTableCommand(int command) override;
    bool UpdateTableCommand(int id, bool& enabled) override { return UpdateRowCommand(id, enabled); }
    bool RunPartCommandId(int id) override { return m_commands.OnCommand(id); }
    bool UpdatePartCommandId(int id, bool& enabled, bool& checked) override;
    // The frame's ids of the row commands, with their update state; false
    // for other ids.
    bool UpdateRowCommand(int id, bool& enabled);
    bool RunRowCommand(int id);
    // The data rows the selection covers (the current row, marked rows,
    // the selection's rows), in row order.
    std::vector<int> SelectedDataRows();
    // A refused structure change tells the user; tests count them.
    virtual void ShowRefusal(int message);
    // A yes/no question of the language resources; tests answer it.
    virtual int AskQuestion(int message);
    int Refusals = 0;

    // --- Choice lists and choice trees of table cells, forms and dialogs ---
    std::vector<std::wstring>* GetFieldValueList(int field) override;
    bool FillFieldChoices(int field, const std::wstring& current, IChoiceCombo* combo, int dataType = 0,
                          CBaseArray* collection = nullptr) override;
    bool HasCheckTree(int field) override;
    // --- Element columns (108, 34609, 34610, 34611, 34433) ---
    // The mode group a command switches for the part's data type; -1 none.
    int ElementColumnMode(int id) const;
    bool IsElementColumnModeOn(int id);
    void OnElementColumns(int id);
    void RebuildElementColumns() override;
    // The chosen fields of the mode that is on, in the frame's edit panel;
    // false when no mode names fields or the frame has no panel.
    bool ChooseElementColumnFields();
    void AddElementColumnCommands();
    bool FillChoiceTree(int field, CBaseData* element, std::vector<ChoiceTreeItem>& items) override;
    bool ApplyTreeChoice(int field, CBaseData* element, CBaseData* chosen, bool checked, bool mayInsert,
                         bool* uncheck = nullptr) override;
    // Set while a choice tree is filled: the tree's notices then change
    // nothing.
    static bool TreeFilling;

protected:
    // --- Window hooks of CVexoViewPart ---
    virtual bool HasWindowHandle() { return false; }
    // The visible range of the owner view.
    virtual void GetVisibleRange(TimeValue& start, TimeValue& end);
    // The chart's display settings are stored as the record of data type
    // `from`; the record stored for `to`, if any, becomes the chart's.
    virtual void SwapDisplayRecords(int /*from*/, int /*to*/) {}
    // The data type changed: the charts that list series of the old type's
    // fields empty their lists and take the new type's from an open view.
    virtual void ResetChartFields() {}
    // Rows rebuilt: scroll bars, icons, tree, companion windows.
    virtual void AfterRowsRebuilt() {}
    virtual void FillItemTree() {}
    // Before rows are built: checked data for stored entries not shown in a
    // tree yet (the tree's fill, or without a tree the document's objects).
    virtual void PrepareItemTree() { ResolveTreeItems(); }
    // A field group's test: the checked value entries under the tree's item
    // for the field (or that item itself) against the element's text.
    virtual bool FieldGroupMatches(int /*field*/, const std::wstring& /*text*/) { return false; }
    virtual void RedrawPart() {}
    // Pops up the data-type menu at the pointer.
    virtual void ShowDataTypeMenu() {}
    // The task that command 32803 opens (the chart's current task, else the
    // table's), and its dialog; none without a window.
    virtual CBaseData* GetDialogTask() { return nullptr; }
    virtual void OpenTaskDialog(CBaseData* /*task*/) {}
    // The table's place and pool dialogs (462, 34145, 34292, 34288); each
    // dialog makes its own step.
    void OnChangeOrder();
    void OnInsertTasksDialog(bool placesChecked);
    void OnCreatePlaces();
    // Shows the view kind's window; false when the kind has none here.
    virtual bool ChangeViewKind(int kind) {
        ViewKind = kind;
        return true;
    }

private:
    // Rule of week tasks: a new one on the Monday of the visible range's
    // first working week (or the master task's span), or in a table that
    // does not show the outline's order a copy of the current one.
    CBaseData* InsertWeekTask(CEditCommit& commit, CBaseData* at, CBaseData* master);
    // An empty text at the row of the register's value list; pushes the
    // commit.
    void InsertRegisterText(CEditCommit& commit, int row);
    int m_insertCaption = 544;
    // An assignment moved within its task's chain (see MoveElement).
    bool MoveAssignment(int from, int to);
    // The register's value texts; null for other types.
    std::vector<std::wstring>* RegisterValues();
    static bool IsRegisterType(int type);
    // The texts of the selected rows leave the register's value list.
    void DeleteRegisterTexts();
    void BuildPartCommands();
    // The filter button's commands and the filters that the part's table
    // carries out (ViewPartFilters.cpp).
    void AddFilterCommands();
    void AddSheetCommands();
    // One layout step around a change of the sheet list, then the rows and
    // the tabs again.
    void ChangeSheets(const std::function<void(CArrayOfGridColumnArrays&, CGridLayout&)>& change);
    void BuildTaskRows(CGridTable& table, CBaseArray* tasks, bool outlineKept);
    void BuildPoolRows(CGridTable& table, CBaseArray* pools, bool outlineKept);
    void BuildPlaceRows(CGridTable& table, CBaseArray* places, bool outlineKept);
    // A place's rows: one per pole space while the place splits, else one.
    void AddPlaceRows(CGridTable& table, CBaseData* place, bool withStyle);
    void BuildPeriodRows(CGridTable& table);
    bool IsRelated(CBaseHier* element);
    // The rows a master part (or the element the refresh restricts to)
    // decides; false when no rule of the pair applies and the data type's
    // own walk builds them.
    bool BuildMasterRows(CGridTable& table, CBaseArray* a, CBaseData* restrictTo);
    CGridRow* MasterCurrentRow();

    CCommandTable m_commands;
    // Set while a master rule builds the rows.
    bool m_masterRule = false;

    // Every part that exists, so that a deletion reaches them all (the
    // user interface's thread only).
    static std::vector<CViewPartCore*>& LiveParts();

    // The periods that resolved period entries stand for.
    std::vector<std::unique_ptr<CTimeValue>> m_treePeriods;
    std::vector<uint64_t> m_idList;
    std::unordered_set<uint64_t> m_idSet;
    // The part's conditions as the model's filter test takes them.
    std::vector<CQFilter*> m_conditions;
    // The field flags of each sort key, read once per sort (empty outside
    // a sort).
    std::vector<CFieldDefBits> m_keyFlags;
};

}  // namespace lumora

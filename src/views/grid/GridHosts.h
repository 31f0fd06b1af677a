// What a table asks of the panes around it: the view part whose data type
// it shows (and through it the document view), the chart beside it, and the
// main frame that shows the selection summary. The view part, the charts
// and the frame implement these; tests implement them with stand-ins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CGridTable;
class CObject;
class CBaseData;
class CProject;
class CQFilterArray;
class CTask;
class CVexoDoc;
class CVexoForm;
class CVexoUIntArray;
struct CStyleRecord;

// One item of a cell's choice tree, in tree order: its depth under the
// top, its text and the element it stands for (null for a heading).
struct ChoiceTreeItem {
    int Depth = 0;
    std::wstring Text;
    CBaseData* Element = nullptr;
    bool Checked = false;
    bool Selected = false;
    // The item shows its children.
    bool Expanded = true;
    // The tree scrolls so that the item shows.
    bool EnsureVisible = false;
};

// A drop-down list that a field's choices fill: the table's in-place
// combo, a form's or a dialog's. Style entries carry the address of the
// style to draw (their text empty); other entries an index or nothing.
class IChoiceCombo {
public:
    virtual ~IChoiceCombo() = default;
    // False for a combo without a window: nothing is filled.
    virtual bool HasWindow() { return true; }
    // 0 plain text, 1 text style, 2 fill, 3 line, 4 bar, 5 symbol.
    virtual void SetStyleKind(int kind) = 0;
    virtual void ResetContent() = 0;
    virtual void AddItem(const std::wstring& text, uintptr_t data) = 0;
    virtual int GetCount() = 0;
    virtual std::wstring GetItemText(int index) = 0;
    // -1: no item selected.
    virtual void SetCurSel(int index) = 0;
};

// The plain list behind a combo: what a window copies into its control,
// and what tests read.
struct CChoiceList : IChoiceCombo {
    struct Entry {
        std::wstring Text;
        uintptr_t Data = 0;
    };
    int StyleKind = 0;
    std::vector<Entry> Items;
    int Selected = -1;
    void SetStyleKind(int kind) override { StyleKind = kind; }
    void ResetContent() override {
        Items.clear();
        Selected = -1;
    }
    void AddItem(const std::wstring& text, uintptr_t data) override { Items.push_back({text, data}); }
    int GetCount() override { return static_cast<int>(Items.size()); }
    std::wstring GetItemText(int index) override {
        return index >= 0 && index < GetCount() ? Items[static_cast<size_t>(index)].Text : std::wstring();
    }
    void SetCurSel(int index) override { Selected = index; }
};

class IGridViewPart {
public:
    virtual ~IGridViewPart() = default;
    // --- The part ---
    virtual CVexoDoc* GetPartDocument() = 0;
    virtual int GetPartDataType() = 0;
    // The register shown for the register data types.
    virtual int GetRegisterIndex() { return 0; }
    // The view kind: 1 Gantt, 2 form, 3 time table, 4 graph, 5 matrix,
    // 6 map, 8 place diagram, 9 calendar.
    virtual int GetSubMode() { return 1; }
    // The part lists the fields of its collection, one row per field.
    virtual bool IsFieldListMode() { return false; }
    // Places or projects shown as tasks by location (the part stores the
    // answer in the table layout's location flag).
    virtual bool IsLocationTaskView() { return false; }
    // Every row takes its own height.
    virtual bool HasOwnRowHeights() { return false; }
    // A place with split sizes takes one row per split entry.
    virtual bool SplitsPlaceRows() { return true; }
    // The part has a window, or stands alone in a dialog or pane.
    virtual bool HasPartWindow() { return true; }
    virtual bool IsPartStandalone() { return false; }
    // The part shows what another part has selected.
    virtual bool IsLinkedToMaster() { return false; }
    // The part's own period list (data type 20).
    virtual CBaseArray* GetPeriods() { return nullptr; }
    // The project of the master part's current element when the master
    // shows projects; null otherwise.
    virtual CProject* GetMasterProject() { return nullptr; }
    // The rows a printed page shows (-1 when unset).
    virtual void GetPrintRowRange(int& first, int& last) { first = last = -1; }
    virtual int GetDefaultSheetCount() { return GetPartDataType() == 7 ? 2 : 1; }
    // The merged-value display of the tasks-by-location table.
    virtual bool MergesValues() { return true; }

    // --- Notices from the table ---
    virtual void FillTableTabs(int /*select*/) {}
    virtual void SelectTableLayout(int /*sheet*/) {}
    virtual void SetGridScrollRange(int /*columns*/) {}
    // The rows are built again (sort and grouping keys) and the part
    // repaints.
    virtual void RefreshPartRows() {}
    // The part lists the rows in reverse order.
    virtual bool IsReverseOrder() { return false; }
    virtual void SetReverseOrder(bool /*on*/) {}
    virtual void UpdatePartScrollBars() {}
    virtual void FillViewKinds() {}
    virtual void RefreshForm() {}
    virtual void RefreshFilterBar() {}
    virtual void ClearSelectionLists() {}
    // All parts of the view refresh (after a data-type switch).
    virtual void UpdateViewParts() {}
    // Inserts an element at the current row; false when none was made.
    virtual bool InsertElementAtCurrentRow() { return false; }
    // The same, answering the element made (null: none).
    virtual CBaseData* MakeElementAtCurrentRow() { return nullptr; }
    // Count new elements at the current row in one pass, in row order (a
    // paste of many records); empty when the part makes them one by one.
    virtual std::vector<CBaseData*> MakeElementsAtCurrentRow(int /*count*/) { return {}; }
    // Elements about to go again (a paste put back): no part keeps them.
    virtual void ForgetElements(const std::vector<CBaseData*>& /*doomed*/) {}
    // Fills a combo (null: the table's in-place combo) with the values of a
    // field of a data type (0: the part's own); `collection` stands in for
    // the part's collection where a link field asks for choices. False
    // when the part has no rule of its own and the caller lists the
    // field's values itself.
    virtual bool FillFieldChoices(int /*field*/, const std::wstring& /*current*/, IChoiceCombo* /*combo*/,
                                  int /*dataType*/ = 0, CBaseArray* /*collection*/ = nullptr) {
        return false;
    }
    // The list of allowed values of a field of the part's collection; null
    // when the field takes none.
    virtual std::vector<std::wstring>* GetFieldValueList(int /*field*/) { return nullptr; }
    // The part edits the field in a tree with check boxes (a field that
    // takes several elements of an outline).
    virtual bool HasCheckTree(int /*field*/) { return false; }
    // The choice tree of a cell whose field chooses an element of an
    // outline (a task's place or task pool): false when the part has none
    // for the field, and the table lists the field's choices itself.
    virtual bool FillChoiceTree(int /*field*/, CBaseData* /*element*/, std::vector<ChoiceTreeItem>& /*items*/) {
        return false;
    }
    // Carries out the choice of a tree item for the cell (its element may
    // be null: with `mayInsert` a new element is made first); false when
    // the part does nothing for the field.
    // `uncheck` is set when the tree must take the item's check mark back
    // (a link that was refused).
    virtual bool ApplyTreeChoice(int /*field*/, CBaseData* /*element*/, CBaseData* /*chosen*/, bool /*checked*/,
                                 bool /*mayInsert*/, bool* /*uncheck*/ = nullptr) {
        return false;
    }
    // The current element of the table moved: the other parts follow it.
    virtual void CurrentElementChanged() {}
    // The table stored a cell's value (a dialog's table reloads its dialog).
    virtual void CellValueStored(CBaseData* /*object*/) {}
    // The part refuses edits; it may not insert an element here.
    virtual bool CanEditPart() { return true; }
    virtual bool CanInsertElement() { return true; }
    // The undo target of a range edit (null: the table's collection).
    virtual CObject* GetUndoTarget() { return nullptr; }
    // A table command that the part or the frame carries out (copy, paste,
    // indent, link tasks ...); false when nothing handled it.
    virtual bool RunTableCommand(int /*command*/) { return false; }
    // The state of a row command the part decides (insert, delete, indent,
    // outdent, move); false when the part has no rule for the id.
    virtual bool UpdateTableCommand(int /*id*/, bool& /*enabled*/) { return false; }
    // A routed command id of the part's own command table (its switches and
    // row commands), and its state; false when the part has no row for it.
    virtual bool RunPartCommandId(int /*id*/) { return false; }
    virtual bool UpdatePartCommandId(int /*id*/, bool& /*enabled*/, bool& /*checked*/) { return false; }
    virtual void CollapseToLevel(int /*level*/) {}
    // The element columns of the mode that is on, built again from its
    // chosen fields (inside the caller's layout step).
    virtual void RebuildElementColumns() {}
    // An address double-clicked in the table goes to the part's map page,
    // while the part shows its map; false when it does not.
    virtual bool FetchGeocodes(const std::wstring& /*address*/) { return false; }
    // The map commands of the table: the part's map with its elements, and
    // the current cell's text looked up there; false without a map.
    virtual bool HasMapView() { return false; }
    // The part's list of collapsed elements follows an element's flag.
    virtual void NoteCollapsed(CBaseData* /*element*/, bool /*collapsed*/) {}
    virtual bool ShowElementsOnMap() { return false; }
    virtual bool GeocodeCurrentCell() { return false; }
    // The object is in the part's marked-element list: a printed page
    // starts at its row.
    virtual bool IsMarkedElement(CBaseData* /*object*/) { return false; }
    // A filter of the part reads the column's field.
    virtual bool HasColumnFilter(int /*field*/, int /*column*/) { return false; }
    // The part whose master this part is repaints its table.
    virtual void RedrawDependentPart() {}

    // --- Row filters ---
    // The part's filter set; null when the part filters nothing.
    virtual CQFilterArray* GetFilterSet() { return nullptr; }
    // The rows are built again through the filters and the part repaints.
    virtual void RefreshFilteredRows() {}
    // The ids of the picked elements (the selected-elements condition):
    // taken from the table's selected rows, or let go.
    virtual void PickSelectedElements() {}
    virtual void ClearPickedElements() {}
    // Every filter goes: the set, the picked elements, the item tree's
    // restriction and the part's filter switches.
    virtual void RemoveAllFilters() {}
    // The chart's time-range filter is on; the item tree restricts rows.
    virtual bool IsTimeRangeFiltered() { return false; }
    virtual bool HasTreeRestriction() { return false; }
    // The visible period of the part's view (0, 0 without one).
    virtual void GetVisiblePeriod(TimeValue& start, TimeValue& end) { start = end = 0; }
    // The collection whose field names the conditions show.
    virtual CBaseArray* GetFilterFieldArray() { return nullptr; }
    // The collection of the part's data type in a project (null: none).
    virtual CBaseArray* GetPartDataArray(CProject* /*project*/) { return nullptr; }

    // --- The document view ---
    // 0 on the screen, 1 print or preview, 2 a page scaled by the page zoom.
    virtual int GetPrintMode() { return 0; }
    virtual int GetRowsPerPage() { return -1; }
    virtual float GetPageZoomPercent() { return 100.0f; }
    virtual float GetPageScale() { return 1.0f; }
    // The part has the focus in its view.
    virtual bool IsFocusedPart() { return true; }
};

// The chart beside a table.
class IGridCompanion {
public:
    virtual ~IGridCompanion() = default;
    // The chart draws a row's members on that row's line (the in-row switch).
    virtual bool ShowsMembersInRow() { return true; }
    // The chart reserves a second table header at its bottom.
    virtual bool HasBottomHeader() { return false; }
    // The height of the chart's drawing area.
    virtual float GetChartHeight() { return 0.0f; }
    // The number of lines a row needs in the chart (above 1: taller rows).
    virtual int GetRowLines(int /*row*/) { return 1; }
    virtual void RedrawChart() {}
    // A command of the chart's time range (fit, one span later or earlier);
    // false when the chart does not carry it out.
    virtual bool RunChartCommand(int /*id*/) { return false; }
};

// The main frame's side of a table: the summary of the selected cells, the
// current cell's text and the document it makes current.
class IGridFrame {
public:
    virtual ~IGridFrame() = default;
    virtual void ShowSelectionSummary(const std::wstring& sum, const std::wstring& count, const std::wstring* average) = 0;
    virtual void ShowCellValue(const std::wstring& text) = 0;
    virtual void MakeDocumentCurrent(CVexoDoc* /*doc*/) {}
    virtual void ResetPropertyList() {}
    // An element is about to be deleted: no view keeps it.
    virtual void RemoveObjectFromViews(CBaseData* /*element*/) {}
    // The table's current element (null: none) for the properties pane;
    // `rebuild` builds its rows anew, `fieldMask` lists only the fields
    // sharing a flag bit with it.
    virtual void FillPropertyList(CBaseData* /*element*/, CGridTable* /*table*/, bool /*rebuild*/,
                                  uint32_t /*fieldMask*/) {}
    // Shows the properties pane in its element mode.
    virtual void ResetSelection() {}
    // Lists a task's recorded actuals of a field in the properties pane.
    virtual void ShowActuals(CTask* /*task*/, int /*field*/, CGridTable* /*table*/) {}
    virtual void SelectionChanged() {}
    // A table goes: the frame forgets it as its active table.
    virtual void TableDestroyed(void* /*table*/) {}
    // A table shows another kind of data: a pane that shows its element
    // lets it go; one that shows another table's keeps it.
    virtual void TableRetyped(void* /*table*/) {}
    // The painters held for the next release over a table: a task whose
    // assignments the selected tasks copy, and a style record the selected
    // elements take. Each applies once and is then forgotten.
    virtual CTask* GetAssignmentSource() { return nullptr; }
    virtual void ForgetAssignmentSource() {}
    virtual CStyleRecord* GetStyleRecord() { return nullptr; }
    virtual void ForgetStyleRecord() {}
    // The table that element commands act on (the one that last had the
    // focus, else the active part's); null when none.
    virtual CGridTable* GetActiveEditTable() { return nullptr; }
    // The frame's floating insert palettes: shown and bound to the table,
    // or hidden when shown.
    enum class Palette { Fields, Resources, Tasks, WorkContent };
    virtual void ToggleInsertPalette(Palette /*which*/, CGridTable* /*table*/) {}
    // The table got the focus, or its current cell moved: the shown
    // palettes follow it.
    virtual void PalettesFollowTable(CGridTable* /*table*/) {}
    // The field palette for a form: shown and bound to it, or hidden when
    // shown; a shown palette follows a form that got the focus or changed
    // its controls, and forgets one that goes.
    virtual void ToggleFormFieldPalette(CVexoForm* /*form*/) {}
    virtual void PalettesFollowForm(CVexoForm* /*form*/) {}
    virtual void FormDestroyed(void* /*form*/) {}
    // Opens the frame's comment editor on an element's comment of a field;
    // false when the frame has none.
    virtual bool EditCellComment(CBaseData* /*element*/, int /*field*/, const std::wstring& /*text*/) { return false; }
    // The help of the menu item under the pointer in the status bar; an
    // empty text takes it away.
    virtual void ShowMenuHelp(const std::wstring& /*text*/) {}
    // Opens the frame's floating text panel on a text field of an element,
    // over a rectangle of the screen, captioned by a string id (0 keeps the
    // panel's caption); false when the frame has none.
    virtual bool EditElementText(CBaseData* /*element*/, int /*field*/, const std::wstring& /*text*/, int /*x*/,
                                 int /*y*/, int /*width*/, int /*height*/, int /*captionId*/ = 0) {
        return false;
    }
    // Opens the frame's formula editor on a field of the collection; false
    // when the frame has none.
    virtual bool EditColumnFormula(CBaseArray* /*collection*/, int /*field*/) { return false; }
    // The frame's edit panel on a table: the fields of the element columns
    // (the set's lists, rewritten on OK) and the places of the current task;
    // false when the frame has none.
    virtual bool ChooseElementColumnFields(CGridTable* /*table*/, CBaseArray* /*fieldsOf*/, CVexoUIntArray* /*offered*/,
                                           CVexoUIntArray* /*chosen*/) {
        return false;
    }
    virtual bool ChooseTaskPlaces(CGridTable* /*table*/) { return false; }
};

// The frame of the running program; null without one.
IGridFrame* GetGridFrame();
void SetGridFrame(IGridFrame* frame);

}  // namespace lumora

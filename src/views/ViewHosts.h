// What a view window asks of the panes that own it: the document view that
// stacks the view parts over one shared time range, the view part whose
// data type the window shows, and the table window whose rows a chart
// draws. The document view, the view part and the table implement these;
// tests implement them with small stand-ins.
#pragma once

#include <cstdint>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CBaseArray;
class CBaseData;
class CFill;
class CProject;
class CViewPartQuery;
class IGridViewPart;
class CVexoDoc;
class CVexoWnd;

class IViewHost {
public:
    virtual ~IViewHost() = default;
    // The shared visible range: the start rounded down to the range unit.
    virtual TimeValue GetViewStart() = 0;
    virtual TimeValue GetViewEnd() = 0;
    // Sets the stored start or end of the shared range.
    virtual void SetViewStart(TimeValue start) = 0;
    virtual void SetViewEnd(TimeValue end) = 0;
    // Recomputes the range and the zoom slider from the shared range.
    virtual void UpdateTimeSlider() {}
    // 0 on the screen, 1 while a print preview renders, 2 while printing.
    virtual int GetPrintMode() const { return 0; }
    // The window invalidated together with a view window, or null.
    virtual CVexoWnd* GetCompanionWindow() { return nullptr; }
    // The second range (the print period); a start below 1 is not set.
    virtual TimeValue GetSecondStart() { return 0; }
    virtual TimeValue GetSecondEnd() { return 0; }
    virtual void SetSecondRange(TimeValue /*start*/, TimeValue /*end*/) {}
    // The range unit (2 year .. 7 day, 0 none); suspended while dragging.
    virtual int GetRangeUnit() const { return 0; }
    virtual void SetRangeUnit(int /*unit*/) {}
    // The scale of the y positions of rotated labels.
    virtual float GetVerticalScale() const { return 1.0f; }
    virtual CVexoDoc* GetViewDocument() = 0;
    // The caption of the step of the host's whole configuration (the
    // document's views) that a change of one of its parts makes; -1 when
    // the host keeps none.
    virtual int ViewStepCaption() { return -1; }
    // Scrolls the shared range: 0 a line back, 1 a line forward, 2 and 3 a
    // page, 4 and 5 the thumb at `position` minutes.
    virtual void ScrollTime(int /*code*/, int /*position*/) {}
    // Moves the split between the tables and the charts by `dx` pixels
    // (the chart's left edge dragged); false when the host has no split.
    virtual bool MoveSplitterBy(int /*dx*/) { return false; }
    // The document calendar's working times in their dialog, one step on
    // OK; a visible-time preset of the options applied to them, one step.
    virtual void EditDocumentWorkingTimes() {}
    virtual void ApplyVisibleTimePreset(int /*index*/) {}
    // Gives every time view of the host the settings of `source` (a
    // CTimeScaleData), one step of the views.
    virtual void ApplyTimeScaleToAll(const CBaseData& /*source*/) {}
    // Whether the parts show their item trees, and the trees' width; false
    // and 0 for a host that keeps no such pane (the part then keeps its own).
    virtual bool HasItemTreeSetting() { return false; }
    virtual bool ShowsItemTrees() { return false; }
    virtual void SetShowsItemTrees(bool /*on*/) {}
    virtual int ItemTreeWidth() { return 0; }
    virtual void SetItemTreeWidth(int /*width*/) {}
    // Lays the parts out again.
    virtual void LayoutParts() {}
    // A part's stored record alone, every revision's fields in line (the
    // part clipboard); empty for a host that stores none.
    virtual std::vector<uint8_t> PartRecord(int /*index*/) { return {}; }
    // Gives part `index` a record read whole, as one step of the host's
    // configuration; false (with a message) when the record does not read
    // whole, which changes nothing.
    virtual bool PastePartRecord(int /*index*/, const std::vector<uint8_t>& /*record*/) { return false; }
    // The width of the parts' view-kind tab strips.
    virtual int ViewTabWidth() { return 560; }
    virtual void SetViewTabWidth(int /*width*/) {}
    // The parts the host shows, and the index of its active one (-1: none).
    virtual int PartCount() { return 1; }
    virtual int GetActivePartIndex() { return -1; }
    // The part operations of the element-name menu, each one step of the
    // host's configuration; nothing for a host without parts.
    virtual void AddPartBelow() {}
    virtual void RemovePartAt(int /*index*/) {}
    virtual void SwapParts(int /*a*/, int /*b*/) {}
    virtual void DuplicatePart(int /*index*/) {}
    // The part's master is the part above it (on) or none.
    virtual void LinkPart(int /*index*/, bool /*on*/) {}
};

class IViewPartHost {
public:
    virtual ~IViewPartHost() = default;
    // The document whose data the part shows; may be null.
    virtual CVexoDoc* GetDocument() = 0;
    virtual int GetDataType() = 0;
    // 1 Gantt, 2 form, 3 time table, 4 graph, 5 matrix, 6 map, 8 place
    // diagram, 9 calendar.
    virtual int GetViewKind() = 0;
    virtual IViewHost* GetView() = 0;
    // The part shows places or projects as tasks by location.
    virtual bool IsLocationTaskView() { return false; }
    // The matrix view's mode (7: periods down the side).
    virtual int GetMatrixMode() { return 0; }
    // The rows depend on the visible range (or the part shows week tasks):
    // a change of the range rebuilds them.
    virtual bool HasRangeDependentRows() { return false; }
    // Switches the rows limited to the visible range on or off (the caller
    // rebuilds the rows).
    virtual void SetRangeDependentRows(bool /*on*/) {}
    // The place diagram's switch of its rows (tasks by location); the part
    // takes its table's layout again when it is set.
    virtual bool GetDiagramRowSwitch() { return false; }
    virtual void SetDiagramRowSwitch(bool /*on*/) {}
    // Rebuilds the rows of the part's table.
    virtual void RefreshGrid() {}
    // The register index (0 to 29) of register data types.
    virtual int GetRegisterIndex() { return 0; }
    // What the model asks of the part when it filters elements; null for a
    // part that restricts nothing.
    virtual CViewPartQuery* GetQuery() { return nullptr; }
    // The part as its table sees it (the field choices); null when none.
    virtual IGridViewPart* GetGridPart() { return nullptr; }
    // While set, the table works on the whole collection and the chart
    // paints nothing.
    virtual bool IsChartSwitchSet() { return false; }
    // The single row being repainted (both -1 otherwise).
    virtual void GetRepaintRange(int& first, int& last) { first = last = -1; }
    // The place views' position switch (tasks span the place rows they
    // cover).
    virtual bool GetPositionSwitch() { return false; }
    // Stations run the other way in the place views.
    virtual bool GetStationsReversed() { return false; }
    // The collection whose field catalogue and date format the part uses.
    virtual CBaseArray* GetFieldArray() { return nullptr; }
    // The master part the part is linked to, or null.
    virtual IViewPartHost* GetMasterPart() { return nullptr; }
    // A new element of the part's type made at a table row (an empty row
    // or past the last element), inside any open gesture; null when none.
    virtual CBaseData* InsertElementAtRow(int /*row*/) { return nullptr; }
    // The elements of the part's selected data rows, in row order.
    virtual std::vector<CBaseData*> GetSelectedElements() { return {}; }
    // Every row with sub-rows collapsed, but those from first to last,
    // which are expanded.
    virtual void ExpandOnlyRows(int /*first*/, int /*last*/) {}
    // The rows of these elements open (their child rows shown), the rows
    // rebuilt once; false when none was folded.
    virtual bool ExpandElements(const std::vector<CBaseData*>& /*elements*/) { return false; }
    // The current project of a master part that lists projects; null when
    // the part has no such master.
    virtual CProject* GetMasterProject() { return nullptr; }
    // Whether the part lets the user edit the object (read-only documents,
    // locks and the part's own rules say no).
    virtual bool CanEdit(CBaseData* /*object*/) { return true; }
    // Moves the element of one table row to another (the chart's row
    // drags); answers its row afterwards, -1 when the part refuses.
    virtual int MoveRow(int /*from*/, int /*to*/) { return -1; }
    // The view-kind tab before (-1) or after (1) the active one becomes
    // active; nothing past the first or the last.
    virtual void StepViewKindTab(int /*step*/) {}
    // Elements about to be deleted by a window of the part: no part of any
    // view (trees, hover marks, painters) keeps them.
    virtual void ElementsGoing(const std::vector<CBaseData*>& /*doomed*/) {}
    // Deletes the selected elements (else the current one) in one undo
    // step; false when the part has no table to delete from.
    virtual bool DeleteSelectedElements() { return false; }
};

// The rows of the table window beside a chart and the geometry they share.
class ITableRows {
public:
    virtual ~ITableRows() = default;
    // The layout's header height in unscaled pixels.
    virtual float GetLayoutHeaderHeight() = 0;
    // The table window's own scale factor (1.0).
    virtual float GetTableScaleFactor() { return 1.0f; }
    // The drawing scale: the screen scale times the table zoom on the
    // screen, the table zoom alone while pages render.
    virtual float GetZoom() = 0;
    // The same without the table zoom while the part shows tasks by
    // location.
    virtual float GetPartZoom() = 0;
    // The layout hides the element-info band.
    virtual bool HidesElementInfoBand() { return false; }
    virtual int GetRowCount() = 0;
    // The y and height of a row in view coordinates (header included).
    virtual void GetRowRect(int row, float& y, float& height) = 0;
    // The row's object (null for a group heading row).
    virtual CBaseData* GetRowObject(int row) = 0;
    // The row holds an object that is not marked deleted.
    virtual bool IsDataRow(int row) = 0;
    // The second object of a row (a place row's stretch of stations); null
    // for most rows.
    virtual CBaseData* GetRowLinkedObject(int /*row*/) { return nullptr; }
    // The elements under a group heading row; null for other rows.
    virtual const std::vector<CBaseData*>* GetRowChildren(int row) = 0;
    // A table without any selection counts every row as selected.
    virtual bool IsRowSelected(int row) = 0;
    // The rows the user selected, in order; empty when none is.
    virtual std::vector<int> GetSelectedRows() { return {}; }
    // The current row while the selection is one cell (neither a whole row
    // nor a whole column); -1 otherwise.
    virtual int GetSingleCellRow() { return -1; }
    // The first row shown at the top of the table.
    virtual int GetFirstVisibleRow() { return 0; }
    // A row's height before the part zoom: its own height when the table
    // keeps row heights of their own, else the layout's row height times the
    // table's scale factor.
    virtual float GetRowHeight(int row) {
        float y = 0, h = 0;
        GetRowRect(row, y, h);
        return h;
    }
    // The number of rows that fit the table's client height.
    virtual int CalcPageRows() { return GetRowCount(); }
    // The object of the current row; null for none or a heading row.
    virtual CBaseData* GetCurrentObject() { return nullptr; }
    // The row that shows the object; -1 when none does.
    virtual int FindRowOfObject(CBaseData* /*object*/) { return -1; }
    // The layout's row height (or its alternative row height) times the
    // table's scale factor.
    virtual float GetLayoutRowHeight() { return 18.0f * GetTableScaleFactor(); }
    // Whether the row is filled, with the fill to use (a heading row takes
    // its grouping key's fill).
    virtual bool GetRowFill(int /*row*/, CFill& /*fill*/) { return false; }
    // The grouping key of a heading row: its kind and fill; false for other
    // rows.
    virtual bool GetGroupKey(int /*row*/, int& /*kind*/, CFill& /*fill*/) { return false; }
    // Changes whenever the rows are rebuilt, so that charts rebuild what
    // they keep per row.
    virtual uint64_t GetRowsVersion() { return 0; }
    // Invalidates the table and the companion window of its view.
    virtual void Redraw() {}
    // The header band dragged to a client y: the layout's header height
    // becomes y over the zoom, held within 10 ... 200.
    virtual void DragHeaderHeight(float /*y*/) {}
    // The row height one pixel higher (step 1) or lower (-1), held within 5
    // and the largest row height; in the tasks-by-location layout its
    // second row height, unbounded.
    virtual void StepChartRowHeight(int /*step*/) {}
    // Scrolls the rows so that `row` is at the top.
    virtual void SetFirstVisibleRow(int /*row*/) {}
    // Makes the row the table's current row.
    virtual void MakeRowCurrent(int /*row*/) {}
    // The current row's index; -1 when the table keeps none.
    virtual int GetCurrentRowIndex() { return -1; }
    // The rows of the first selection block (the selection rectangle);
    // false when nothing is selected beyond the current cell.
    virtual bool GetFirstSelectionBlock(int& /*first*/, int& /*last*/) { return false; }
    // Makes the row current and scrolls it into view.
    virtual void GoToRow(int row) { MakeRowCurrent(row); }
};

}  // namespace lumora

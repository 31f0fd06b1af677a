// Small stand-ins for the document view, the view part and the table window
// that the view windows ask for their range, document and rows.
#pragma once

#include <functional>

#include <algorithm>
#include <vector>

#include "document/VexoDoc.h"
#include "views/ViewHosts.h"
#include "views/VexoWnd.h"

namespace lumora::test {

class FakeView : public IViewHost {
public:
    TimeValue Start = 0, End = 0;
    int PrintMode = 0;
    int SliderUpdates = 0;
    CVexoDoc* Doc = nullptr;
    CVexoWnd* Companion = nullptr;
    TimeValue GetViewStart() override { return Start; }
    TimeValue GetViewEnd() override { return End; }
    void SetViewStart(TimeValue s) override { Start = s; }
    void SetViewEnd(TimeValue e) override { End = e; }
    void UpdateTimeSlider() override { ++SliderUpdates; }
    int GetPrintMode() const override { return PrintMode; }
    CVexoWnd* GetCompanionWindow() override { return Companion; }
    TimeValue SecondStart = 0, SecondEnd = 0;
    TimeValue GetSecondStart() override { return SecondStart; }
    TimeValue GetSecondEnd() override { return SecondEnd; }
    void SetSecondRange(TimeValue s, TimeValue e) override {
        SecondStart = s;
        SecondEnd = e;
    }
    CVexoDoc* GetViewDocument() override { return Doc; }
    // The scroll codes asked for, in order.
    std::vector<int> Scrolls;
    void ScrollTime(int code, int) override { Scrolls.push_back(code); }
};

class FakeViewPart : public IViewPartHost {
public:
    CVexoDoc* Doc = nullptr;
    IViewHost* View = nullptr;
    int DataType = 1;
    int ViewKind = 1;
    bool LocationTasks = false;
    CVexoDoc* GetDocument() override { return Doc; }
    int GetDataType() override { return DataType; }
    int GetViewKind() override { return ViewKind; }
    IViewHost* GetView() override { return View; }
    bool IsLocationTaskView() override { return LocationTasks; }
    bool ReadOnly = false;
    bool CanEdit(CBaseData*) override { return !ReadOnly; }
    int RegisterIndex = 0;
    int GetRegisterIndex() override { return RegisterIndex; }
    CProject* MasterProject = nullptr;
    CProject* GetMasterProject() override { return MasterProject; }
    IViewPartHost* Master = nullptr;
    IViewPartHost* GetMasterPart() override { return Master; }
    std::vector<CBaseData*> Selection;
    std::vector<CBaseData*> GetSelectedElements() override { return Selection; }
    // What the part's insertion at a row makes; null: nothing.
    std::function<CBaseData*(int)> Insert;
    CBaseData* InsertElementAtRow(int row) override { return Insert ? Insert(row) : nullptr; }
    // The part's table side (its insert rule); null: none asked.
    IGridViewPart* Grid = nullptr;
    IGridViewPart* GetGridPart() override { return Grid; }
    // The row switches and how often the rows were built again.
    bool RangeRows = false, DiagramRows = false;
    int Rebuilds = 0;
    bool HasRangeDependentRows() override { return RangeRows; }
    void SetRangeDependentRows(bool on) override { RangeRows = on; }
    bool GetDiagramRowSwitch() override { return DiagramRows; }
    void SetDiagramRowSwitch(bool on) override { DiagramRows = on; }
    void RefreshGrid() override { ++Rebuilds; }
};

// Rows of equal height below a header, each showing one object.
class FakeTable : public ITableRows {
public:
    float HeaderHeight = 40;
    float RowHeight = 20;
    float Zoom = 1;
    bool HideBand = false;
    std::vector<CBaseData*> Objects;
    std::vector<bool> Selected;  // empty: no selection
    int SingleCellRow = -1;
    int GetSingleCellRow() override { return SingleCellRow; }
    std::vector<std::vector<CBaseData*>> Children;

    float GetLayoutHeaderHeight() override { return HeaderHeight; }
    float GetZoom() override { return Zoom; }
    float PartZoom = 1;
    float GetPartZoom() override { return PartZoom; }
    bool HidesElementInfoBand() override { return HideBand; }
    int GetRowCount() override { return static_cast<int>(Objects.size()); }
    void GetRowRect(int row, float& y, float& h) override {
        y = HeaderHeight * Zoom + row * RowHeight * Zoom;
        h = RowHeight * Zoom;
    }
    CBaseData* GetRowObject(int row) override { return Objects[static_cast<size_t>(row)]; }
    bool IsDataRow(int row) override { return Objects[static_cast<size_t>(row)] != nullptr; }
    const std::vector<CBaseData*>* GetRowChildren(int row) override {
        if (static_cast<size_t>(row) < Children.size() && !Children[static_cast<size_t>(row)].empty())
            return &Children[static_cast<size_t>(row)];
        return nullptr;
    }
    std::vector<int> GetSelectedRows() override {
        std::vector<int> rows;
        for (size_t i = 0; i < Selected.size(); ++i)
            if (Selected[i]) rows.push_back(static_cast<int>(i));
        return rows;
    }
    uint64_t Version = 0;
    uint64_t GetRowsVersion() override { return Version; }
    // The layout's edits of the chart's drags, as the table makes them.
    void DragHeaderHeight(float y) override { HeaderHeight = std::clamp(y / Zoom, 10.0f, 200.0f); }
    void StepChartRowHeight(int step) override { RowHeight = std::clamp(RowHeight + static_cast<float>(step), 5.0f, 400.0f); }
    int TopRow = 0;
    int GetFirstVisibleRow() override { return TopRow; }
    void SetFirstVisibleRow(int row) override { TopRow = row; }
    bool IsRowSelected(int row) override {
        return Selected.empty() || (static_cast<size_t>(row) < Selected.size() && Selected[static_cast<size_t>(row)]);
    }
};

}  // namespace lumora::test

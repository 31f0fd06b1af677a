// A view part stand-in for table tests, and helpers that bind a table to a
// collection and build its rows.
#pragma once

#include <gtest/gtest.h>

#include "document/VexoDoc.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"

namespace lumora::test {

// A clipboard that holds one text.
struct TextClipboard : IGridClipboard {
    bool Open() override { return true; }
    void Close() override {}
    bool SetText(const std::wstring& t) override {
        text = t;
        return true;
    }
    bool GetText(std::wstring& t) override {
        t = text;
        return !text.empty();
    }
    std::wstring text;
};

class FakeGridPart : public IGridViewPart {
public:
    CVexoDoc* GetPartDocument() override { return doc; }
    int GetPartDataType() override { return type; }
    int GetRegisterIndex() override { return registerIndex; }
    int GetSubMode() override { return viewKind; }
    bool IsFieldListMode() override { return fieldList; }
    bool IsLocationTaskView() override { return location; }
    bool HasOwnRowHeights() override { return ownHeights; }
    bool HasPartWindow() override { return hasWindow; }
    bool IsLinkedToMaster() override { return linked; }
    CBaseArray* GetPeriods() override { return periods; }
    CProject* GetMasterProject() override { return masterProject; }
    int GetPrintMode() override { return printMode; }
    int GetRowsPerPage() override { return rowsPerPage; }
    void SetGridScrollRange(int) override { ++scrollRangeUpdates; }
    bool InsertElementAtCurrentRow() override { return insert ? insert() : false; }
    bool HasMapView() override { return hasMap; }
    bool ShowElementsOnMap() override { return ++mapShows, hasMap; }
    bool GeocodeCurrentCell() override { return ++geocodes, hasMap; }

    CVexoDoc* doc = nullptr;
    int type = 1;
    int registerIndex = 0;
    int viewKind = 1;
    bool fieldList = false;
    bool location = false;
    bool ownHeights = false;
    bool hasWindow = true;
    bool linked = false;
    bool hasMap = false;
    int mapShows = 0, geocodes = 0;
    CBaseArray* periods = nullptr;
    CProject* masterProject = nullptr;
    int printMode = 0;
    int rowsPerPage = -1;
    int scrollRangeUpdates = 0;
    std::function<bool()> insert;
};

class FakeCompanion : public IGridCompanion {
public:
    bool ShowsMembersInRow() override { return inRow; }
    bool HasBottomHeader() override { return bottomHeader; }
    float GetChartHeight() override { return chartHeight; }
    int GetRowLines(int row) override { return row < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(row)] : 1; }
    bool inRow = true;
    bool bottomHeader = false;
    float chartHeight = 0;
    std::vector<int> lines;
};

// Settings reset around each test.
struct TableSettingsGuard {
    TableSettingsGuard() : saved(TableSettings()), elementInfo(IsElementInfoShown()) {
        TableSettings() = GridSettings();
        SetElementInfoShown(false);
    }
    ~TableSettingsGuard() {
        TableSettings() = saved;
        SetElementInfoShown(elementInfo);
    }
    GridSettings saved;
    bool elementInfo;
};

// A table on a part of a document, prepared for the part's data type.
struct BoundTable {
    explicit BoundTable(CVexoDoc& d, int type) {
        part.doc = &d;
        part.type = type;
        table.Part = &part;
        table.SetClientRectF({0, 0, 800, 400});
        table.PrepareDataType(false);
    }
    // One row per element of the collection, in collection order.
    void AddAllRows() {
        for (CBaseData* d : *table.GetDataArray()) table.AddRow(d);
    }
    FakeGridPart part;
    CGridTable table;
};

}  // namespace lumora::test

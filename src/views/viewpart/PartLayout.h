// Where a view part puts its children: the left strip with the data-type
// and link buttons, the item tree and its buttons, the table with the sheet
// tabs and the column scroll bar under it, the chart with the view-kind tabs
// and the time scroll bar under it, and the row scroll bar at the right.
// A pure computation from sizes and switches, so that the geometry is
// tested without a display; the part applies it to its windows.
#pragma once

#include <array>

namespace lumora {

struct PartRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PartRect&) const = default;
};

struct PartLayoutInput {
    // The part's client size and the screen scale.
    int W = 0, H = 0;
    float s = 1.0f;
    // The left strip is shown ("ElementName" and the part's own switch).
    bool ElementName = true;
    // The tab strips are shown ("ElementTabs").
    bool ElementTabs = true;
    int PartIndex = 0;
    // The view's split between table and chart (negative: not set yet), its
    // view-kind strip width and its client width.
    int Splitter = -1;
    int ViewTabWidth = 300;
    int ViewClientWidth = 0;
    // The view shows item trees, of this width; the part has made its tree.
    bool TreeShown = false;
    bool TreeMade = false;
    int TreeWidth = 0;
    int SplitMode = 0;
    bool PaneModeA = false, PaneModeB = false;
    int SheetTabWidth = 500;
    int ViewKind = 1;
    bool FormTabs = false;
};

struct PartLayout {
    PartRect Table, SheetTabs, ColumnScroll, Active, ViewKindTabs, TimeScroll, RowScroll;
    // Kind 2: the form's page tabs over the form.
    bool FormTabsShown = false;
    PartRect FormTabs;
    bool TreeShown = false;
    PartRect Tree;
    std::array<PartRect, 5> TreeButtons{};
    bool TabsShown = true;
    bool LinkEnabled = false, LinkShown = false;
    // The row scroll bar is placed (not in the first layout of a view).
    bool RowScrollPlaced = true;
    // The first layout of a view sets its split: the value, else -1.
    int SetSplitter = -1;
    // The table's left edge and the chart column's.
    int TableLeft = 0, ChartLeft = 0;
};

// The sheet strip's width: 0 without tab strips, else the part's width held
// to at most the split minus 30 and at least 5.
int ClampedSheetTabWidth(bool elementTabs, int sheetTabWidth, int splitter);
// The view-kind strip's width: 0 without tab strips, else the view's held
// to at most the view's width minus the split minus 100 and at least 5.
int ClampedViewTabWidth(bool elementTabs, int viewTabWidth, int viewClientWidth, int splitter);
PartLayout ComputePartLayout(const PartLayoutInput& in);

// The pane modes step: both panes, table only, chart only, both again.
void StepPaneMode(bool& tableOnly, bool& chartOnly);
// Commands 88 and 89 on the split mode (0 both, 1 table only, 2 chart only).
int StepSplitMode(int mode, int command);

// The left strip's dividers that a drag moves (0 none): the item tree's
// right edge (9), the end of the view-kind strip (7), the table/chart split
// (8) and the end of the sheet strip (1).
struct PartDividers {
    float s = 1.0f;
    bool ElementName = true;
    int TreeWidth = 0;  // 0 when the view shows no item trees
    int Splitter = 0;
    int ViewTabWidth = 0;  // as the layout clamps it
    int SheetTabWidth = 0;  // as the layout clamps it
};
// The divider within 6 pixels of x; later ones in the order 9, 7, 8, 1 win.
int DividerModeAt(const PartDividers& d, int x);

}  // namespace lumora

#include "views/viewpart/PartLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumora {

namespace {
// Pixel sizes times the screen scale, cut to whole pixels.
int Scaled(int px, float s) { return static_cast<int>(std::trunc(static_cast<float>(px) * s)); }
}  // namespace

int ClampedSheetTabWidth(bool elementTabs, int sheetTabWidth, int splitter) {
    if (!elementTabs) return 0;
    return std::max(std::min(sheetTabWidth, splitter - 30), 5);
}

int ClampedViewTabWidth(bool elementTabs, int viewTabWidth, int viewClientWidth, int splitter) {
    if (!elementTabs) return 0;
    return std::max(std::min(viewTabWidth, viewClientWidth - splitter - 100), 5);
}

PartLayout ComputePartLayout(const PartLayoutInput& in) {
    PartLayout out;
    const float s = in.s;
    const int S40 = Scaled(40, s), S19 = Scaled(19, s), S17 = Scaled(17, s), S16 = Scaled(16, s);
    out.LinkEnabled = in.PartIndex != 0;
    out.LinkShown = in.PartIndex != 0 && in.ElementName;
    // Without the strip its room goes to the table.
    int x0 = in.ElementName ? 0 : -S40;
    int A = in.W - S40 - x0 - 1;
    const int Y = in.H - S19;
    out.TabsShown = in.ElementTabs;
    if (in.Splitter < 0) {
        // The first layout of a view splits the room in halves.
        out.SetSplitter = A / 2;
        const int left = x0 + S40;
        out.TableLeft = left;
        out.Table = {left, 0, A / 2 - 2, Y};
        const int tabs = std::max(A / 2 - 4, 4) / 2;
        out.SheetTabs = {left + 2, Y, tabs, S17};
        out.ColumnScroll = {tabs, Y - 4, tabs, S17 + 4};
        out.ChartLeft = left + A / 2 + 2;
        out.Active = {out.ChartLeft, 0, A / 2 - S17 - 2, Y};
        out.RowScrollPlaced = false;
        return out;
    }
    int T = in.Splitter;
    const int K = ClampedViewTabWidth(in.ElementTabs, in.ViewTabWidth, in.ViewClientWidth, in.Splitter);
    if (in.SplitMode == 2) T = 0;
    if (in.SplitMode == 1) T = in.W - S40 - x0 - 1;
    if (in.TreeMade && in.TreeShown) {
        const int P = in.TreeWidth;
        for (size_t k = 0; k < out.TreeButtons.size(); ++k)
            out.TreeButtons[k] = {x0 + S40, S16 * static_cast<int>(k), P - 3, S16};
        const int S80 = Scaled(80, s);
        out.Tree = {x0 + S40, S80, P - 3, in.H - S80};
        out.TreeShown = true;
        x0 += P;
        A -= P;
    }
    if (in.PaneModeA) T = in.W - S40 - x0 - 1;
    if (in.PaneModeB) T = 0;
    const int L = x0 + S40;
    out.TableLeft = L;
    out.Table = {L, 0, A - T < S17 ? A - S17 : T - 2, Y + 2};
    const int sheet = ClampedSheetTabWidth(in.ElementTabs, in.SheetTabWidth, in.Splitter);
    out.SheetTabs = {L, Y - 2, sheet - 5, S19 + 2};
    out.ColumnScroll = {L + sheet + 5, Y, T - sheet - 5, S19};
    const int C = L + T + 2;
    out.ChartLeft = C;
    if (in.ViewKind == 2 && in.FormTabs) {
        out.FormTabsShown = true;
        out.FormTabs = {C, 0, A - T - 2 - S17, Y};
        out.Active = {C, Scaled(24, s), A - T - S17 - 2, Y - Scaled(22, s)};
    } else {
        out.Active = {C, 0, A - T - S17 - 2, Y + 2};
    }
    out.ViewKindTabs = {L + T + 2, Y - 2, K - 5, S19 + 2};
    out.TimeScroll = {L + T + 5 + K, Y, in.W - K - (L + T) - S17, S19};
    out.RowScroll = {in.W - S17, 0, S17, in.H - S17};
    return out;
}

void StepPaneMode(bool& tableOnly, bool& chartOnly) {
    if (!tableOnly && !chartOnly) {
        tableOnly = true;
    } else if (tableOnly && !chartOnly) {
        tableOnly = false;
        chartOnly = true;
    } else {
        tableOnly = chartOnly = false;
    }
}

int StepSplitMode(int mode, int command) {
    if (command == 88) return mode == 0 ? 2 : mode == 1 ? 0 : mode;
    if (command == 89) return mode == 0 ? 1 : mode == 2 ? 0 : mode;
    return mode;
}

int DividerModeAt(const PartDividers& d, int x) {
    const int strip = d.ElementName ? Scaled(40, d.s) : 0;
    const int T = d.TreeWidth;
    int mode = 0;
    auto hit = [&](int position, int m) {
        if (std::abs(x - position) <= 6) mode = m;
    };
    // The tree's edge only while a tree is shown: it would shadow the
    // strip's edge otherwise.
    if (T > 0) hit(T + strip, 9);
    hit(d.Splitter + strip + d.ViewTabWidth + T, 7);
    hit(d.Splitter + strip + T, 8);
    if (d.SheetTabWidth > 0) hit(d.SheetTabWidth + strip + T, 1);
    return mode;
}

}  // namespace lumora

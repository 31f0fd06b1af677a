// The arithmetic of the page preview, apart from its window: zoom states,
// page arrangements, where pages lie on the screen, the page lines under
// the pointer and what a drag of one sets, and the print periods of the
// period menu.
#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "model/core/Types.h"
#include "platform/gui/BaseGraphics.h"
#include "views/docview/PageModel.h"

namespace lumora {

namespace Preview {
constexpr int MaxZoom = 5;
// Commands 32771 to 32776: pages across x down.
constexpr std::array<std::pair<int, int>, 6> Arrangements{{{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 3}}};
// The print zoom list of the zoom box.
constexpr std::array<int, 18> ZoomList{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 200, 300, 400};
}  // namespace Preview

// The scale of a page at a zoom state (0 whole pages ... 5 largest) from
// the fraction that fits it into its cell.
double ZoomScale(int state, double fit);

// The screen rectangles of the shown pages: the cells of across x down
// pages (state 0) or one page at the state's scale, each page of the size
// `page` (screen pixels at scale 1) fitted into its cell, 8 pixels apart.
struct PreviewPlacement {
    std::vector<RectF> Pages;
    // The whole drawing (for scrolling in the larger states).
    float Width = 0, Height = 0;
    double Scale = 1.0;
};
PreviewPlacement PlacePreviewPages(float clientWidth, float clientHeight, float pageWidth, float pageHeight,
                                   int state, int across, int down);

// A page line: 1 the table/chart split, 2 a part's lower edge (Part = its
// number from 1), 3 a page edge (Edge 1 left, 2 top, 3 right, 4 bottom
// margin, 5 header band line, 6 footer band line).
struct PageLine {
    int Mode = 0;
    int Part = 0;
    int Edge = 0;
    bool Vertical() const { return Mode == 1 || (Mode == 3 && (Edge == 1 || Edge == 3)); }
};
// The line within `tolerance` page units of the point, in the order the
// split, left margin, header line, top margin, right margin, footer line,
// bottom margin, part edges are tested; Mode 0 when none.
PageLine PageLineAt(const PageComposition& page, float x, float y, float tolerance = 15.0f);

// The guide lines of a preview page (page units): the four margins, the
// header and footer band lines, each printed part's lower edge and the
// table/chart split; each lies where PageLineAt finds the line it drags.
struct GuideLine {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    PageLine Line;
};
std::vector<GuideLine> PageGuideLines(const PageComposition& page);

// The page settings a line drag changes.
struct PageLineValues {
    std::array<float, 4> Margins{};
    float HeaderHeight = 0, FooterHeight = 0;
    float PrintSplitterPos = 0;
    std::array<float, 5> Edges{};
};
// The values after the line is dragged to the point (page units); none
// below 0.
void DragPageLine(const PageLine& line, const PageComposition& page, float x, float y, PageLineValues& v);

// The print zoom that fits the printed rows onto `pages` pages: the
// largest zoom of 10 to 400 percent whose page count (`pagesAt`, which
// only grows with the zoom) is at most `pages`. A table whose rows are
// stretched onto one page at any zoom (`onePageAlways`) fits at 100 %:
// more would only enlarge the text and push columns off the page. 0 when
// no zoom fits (forced page breaks make more pages) or `pages` is below 1.
float FitZoom(int pages, const std::function<int(float zoom)>& pagesAt, bool onePageAlways);

// The print period of a choice of the period menu (34053 to 34068, 34461 to
// 34469); the document's range [s, e] and now. False for other choices.
bool PrintPeriodOf(int command, TimeValue now, TimeValue s, TimeValue e, TimeValue& start, TimeValue& end);

}  // namespace lumora

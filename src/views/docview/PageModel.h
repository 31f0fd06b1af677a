// The geometry of a printed page of the document view, apart from any
// device: page units, the content box inside the margins, the header and
// footer note bands, one band per printed view part (table left, chart
// right of one split), the frame; and the order in which a job prints its
// pages and the sheet a poster page shows. The view fills the inputs from
// its settings and draws into the rectangles; the preview and the exports
// draw the same pages from the same model.
//
// Page units are hundredths of an inch on a printer (device pixels div
// (dots per inch div 100)); a device below 100 dots per inch takes units of
// two pixels.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/gui/BaseGraphics.h"

namespace lumora {

struct PageDevice {
    // The drawing area in device pixels (a poster job: all its sheets).
    int Width = 0, Height = 0;
    int DpiX = 0, DpiY = 0;
    // Left and top physical offsets of the printable area, device pixels.
    int OffsetX = 0, OffsetY = 0;
};

struct PageUnits {
    int PageWidth = 0, PageHeight = 0;
    // Device pixels per page unit.
    float S = 1.0f;
    float TwipsX = 15.0f, TwipsY = 15.0f;
};
PageUnits MeasurePage(const PageDevice& device);

// One view part that the page may show, in slot order.
struct PagePartInput {
    int Slot = 0;
    bool Printed = true;
    // Stored height in the stack (screen pixels, taken as page units when
    // the page has no band layout yet).
    float StoredHeight = 0;
    bool TableOnly = false, ChartOnly = false;
};

struct PageSetupInput {
    std::array<float, 4> Margins{};  // left, top, right, bottom
    bool HeaderOn = false, FooterOn = false;
    float HeaderHeight = 40, FooterHeight = 40;
    float PrintZoom = 100.0f;
    // The split from the left margin; -1 takes the screen split.
    float PrintSplitterPos = -1.0f;
    float ScreenSplitterPos = 400.0f;
    float ScreenScale = 1.0f;
    // [0] the header band's height, [j + 1] the bottom of band j from the
    // top margin; one entry more than the stored five, so that a fifth
    // printed part has its band too.
    std::array<float, 6> Edges{};
    bool PageSetupLoaded = false;
    bool LayoutReset = false;
    bool PosterMode = false;
};

struct PageBand {
    int Slot = 0;
    bool DrawTable = true, DrawChart = true;
    // Page units.
    float Top = 0, Height = 0;
    RectF TableClip, ChartClip;
    // The drawing scale of the band's table and chart (the print zoom, and
    // vertically the last band's stretch).
    float ScaleX = 1.0f, ScaleY = 1.0f;
    // The band's size in the part's own drawing units (its client size
    // while it draws).
    float TableWidth() const { return TableClip.Width / ScaleX; }
    float ChartWidth() const { return ChartClip.Width / ScaleX; }
    float DrawHeight() const { return Height / ScaleY; }
};

struct PageComposition {
    PageUnits Units;
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    float HeaderHeight = 0, FooterHeight = 0;
    // Background rectangles of the note bands and the rectangles the notes
    // are laid out in (empty when the band is not printed).
    RectF HeaderBand, FooterBand, HeaderNotes, FooterNotes;
    std::vector<PageBand> Bands;
    RectF Frame;
    // y of the separator lines under the header and over the footer; < 0
    // when the band is not printed.
    float HeaderLineY = -1, FooterLineY = -1;
    float LastBandStretch = 1.0f;
    // The layout's values after the drawing (the view keeps them).
    std::array<float, 6> Edges{};
    float PrintSplitterPos = 0;
};

// Composes the printer page. The bands follow the printed parts in slot
// order; every printed part has a band. One printed part fills the page
// between the note bands; with several, the last band reaches down to the
// footer band, its drawing stretched to it.
PageComposition ComposePrinterPage(const PageDevice& device, const PageSetupInput& setup,
                                   const std::vector<PagePartInput>& parts);

// The pages a job prints, in order: from and to clamped into the pages
// there are, descending when to is below from. `maximum` is asked again
// after each page of an ascending job (drawing a page may lower it); `print`
// answers false to stop the job (an error or a cancel).
struct PageRunResult {
    std::vector<int> Printed;
    bool Stopped = false;
};
PageRunResult RunPages(int from, int to, int minPage, int maxPage, const std::function<int()>& maximum,
                       const std::function<bool(int page)>& print);

// The sheet of a poster page (from 1): column and row of its tile. Outside
// poster mode every page is one whole sheet.
struct PosterTile {
    int Column = 0, Row = 0;
};
PosterTile PosterTileOf(int page, int across, bool posterMode);

}  // namespace lumora

#include "views/docview/PageModel.h"

#include <algorithm>

namespace lumora {

PageUnits MeasurePage(const PageDevice& device) {
    PageUnits u;
    const int dpiX = device.DpiX > 0 ? device.DpiX : 96;
    const int dpiY = device.DpiY > 0 ? device.DpiY : 96;
    u.PageWidth = dpiX >= 100 ? device.Width / (dpiX / 100) : device.Width / 2;
    u.PageHeight = dpiY >= 100 ? device.Height / (dpiY / 100) : device.Height / 2;
    u.S = u.PageWidth != 0 ? static_cast<float>(device.Width) / static_cast<float>(u.PageWidth) : 1.0f;
    u.TwipsX = 1440.0f / static_cast<float>(dpiX);
    u.TwipsY = 1440.0f / static_cast<float>(dpiY);
    return u;
}

PageComposition ComposePrinterPage(const PageDevice& device, const PageSetupInput& setup,
                                   const std::vector<PagePartInput>& parts) {
    PageComposition page;
    page.Units = MeasurePage(device);
    const PageUnits& u = page.Units;
    const float pw = static_cast<float>(u.PageWidth), ph = static_cast<float>(u.PageHeight);
    const float offX = static_cast<float>(device.OffsetX) / u.S;
    const float offY = static_cast<float>(device.OffsetY) / u.S;
    const auto& m = setup.Margins;
    page.Left = offX + m[0];
    page.Top = offY + m[1];
    page.Right = pw - m[2] - offX;
    page.Bottom = ph - m[3] - offY;
    const float hH = setup.HeaderOn ? setup.HeaderHeight : 0.0f;
    const float fH = setup.FooterOn ? setup.FooterHeight : 0.0f;
    page.HeaderHeight = hH;
    page.FooterHeight = fH;

    std::vector<const PagePartInput*> printed;
    for (const PagePartInput& p : parts)
        if (p.Printed) printed.push_back(&p);
    // A view with no printed part prints its first.
    if (printed.empty() && !parts.empty()) printed.push_back(&parts.front());
    const int n = std::min(static_cast<int>(printed.size()), static_cast<int>(page.Edges.size()) - 1);

    // Band layout: the parts' stack heights until the page has a layout of
    // its own, or even bands after a reset.
    auto& edges = page.Edges;
    edges = setup.Edges;
    edges[0] = hH;
    float split = setup.PrintSplitterPos;
    // A stored layout that leaves a printed part no height (a view stored
    // before its pages were ever laid out holds zeros) is no layout.
    bool usable = setup.PageSetupLoaded;
    for (int j = 0; usable && j < n; ++j) usable = setup.Edges[j + 1] > (j == 0 ? hH : setup.Edges[j]);
    auto even = [&] {
        const float a = ph - m[3] - m[1] - hH - fH;
        for (int j = 0; j <= n; ++j) edges[j] = static_cast<float>(j) * a / static_cast<float>(n) + hH;
    };
    if (split != -1.0f && setup.PageSetupLoaded && setup.LayoutReset) {
        split = std::max(0.0f, static_cast<float>(u.PageWidth / 2));
        even();
    } else if (split == -1.0f || !usable) {
        if (split == -1.0f)
            split = std::max(0.0f, setup.ScreenSplitterPos / (setup.ScreenScale > 0 ? setup.ScreenScale : 1.0f));
        // A part without a height in the stack gets an even share instead.
        bool sized = true;
        for (int j = 0; j < n; ++j) sized = sized && printed[j]->StoredHeight > 0;
        if (sized) {
            for (int j = 0; j < n; ++j) edges[j + 1] = edges[j] + printed[j]->StoredHeight;
        } else {
            even();
        }
    }
    for (size_t k = 1; k < edges.size(); ++k) edges[k] = std::max(edges[k], edges[k - 1]);
    page.PrintSplitterPos = split;

    const float zoom = setup.PrintZoom / 100.0f;
    const float floor = page.Bottom - fH;
    const float contentWidth = std::max(0.0f, page.Right - page.Left);
    float y = page.Top + edges[0];
    for (int j = 0; j < n; ++j) {
        const PagePartInput& part = *printed[j];
        float bh = edges[j + 1] - edges[j];
        float stretch = 1.0f;
        if (n == 1) {
            bh = floor - y;
        } else if (j == n - 1) {
            const float r = floor - y;
            if (edges[1] - edges[0] != 0 && r > 0 && !setup.PosterMode && bh > 0) {
                stretch = r / bh;
                bh = r;
            }
        }
        // Nothing is drawn over the footer band.
        bh = std::max(0.0f, std::min(bh, floor - y));
        float tw = part.TableOnly ? contentWidth : part.ChartOnly ? 0.0f : split;
        tw = std::clamp(tw, 0.0f, contentWidth);
        PageBand band;
        band.Slot = part.Slot;
        band.DrawTable = !part.ChartOnly;
        band.DrawChart = !part.TableOnly;
        band.Top = y;
        band.Height = bh;
        band.TableClip = {page.Left, y, tw, bh};
        band.ChartClip = {page.Left + tw, y, contentWidth - tw, bh};
        band.ScaleX = zoom > 0 ? zoom : 1.0f;
        band.ScaleY = band.ScaleX * stretch;
        if (j == n - 1) page.LastBandStretch = stretch;
        page.Bands.push_back(band);
        y += bh;
    }

    if (hH != 0) {
        page.HeaderBand = {page.Left, page.Top, contentWidth, setup.HeaderHeight};
        page.HeaderNotes = {page.Left + 2, page.Top + 2, std::max(0.0f, contentWidth - 4), setup.HeaderHeight - 2};
    }
    if (fH != 0) {
        page.FooterBand = {page.Left, page.Bottom - setup.FooterHeight, contentWidth, setup.FooterHeight};
        page.FooterNotes = {page.Left + 2, page.Bottom - setup.FooterHeight + 2, std::max(0.0f, contentWidth - 4),
                            setup.FooterHeight - 4};
    }
    page.Frame = {page.Left + 1, page.Top + 1, contentWidth - 2, page.Bottom - page.Top - 2};
    if (hH != 0) page.HeaderLineY = page.Top + hH;
    if (fH != 0) page.FooterLineY = page.Top + 1 + page.Frame.Height - fH;
    return page;
}

PageRunResult RunPages(int from, int to, int minPage, int maxPage, const std::function<int()>& maximum,
                       const std::function<bool(int page)>& print) {
    PageRunResult result;
    if (maxPage < minPage) return result;
    const int end = std::clamp(to, minPage, maxPage);
    const int start = std::clamp(from, minPage, maxPage);
    const int step = end < start ? -1 : 1;
    int stop = end == 65535 ? 65535 : end + step;
    // The test is an order, not an inequality: a maximum lowered below the
    // page just printed ends the job instead of running past its stop.
    for (int page = start; step > 0 ? page < stop : page > stop; page += step) {
        if (!print(page)) {
            result.Stopped = true;
            break;
        }
        result.Printed.push_back(page);
        if (step > 0 && maximum) stop = std::min(stop, maximum() + 1);
    }
    return result;
}

PosterTile PosterTileOf(int page, int across, bool posterMode) {
    if (!posterMode) return {};
    const int a = std::max(1, across);
    const int k = std::max(0, page - 1);
    return {k % a, k / a};
}

}  // namespace lumora

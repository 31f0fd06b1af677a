#include "views/docview/PreviewLayout.h"

#include <algorithm>
#include <cmath>

#include "model/core/Time.h"
#include "views/docview/VisiblePeriods.h"
#include "views/CommandIds.h"

namespace lumora {

double ZoomScale(int state, double fit) {
    switch (state) {
        case 1: return fit < 1.0 ? (fit + 1.0) / 2.0 : (3.0 * fit - 1.0) / 2.0;
        case 2: return fit >= 1.0 ? 2.0 * fit - 1.0 : 1.0;
        case 3: return 1.5;
        case 4: return 2.5;
        case 5: return 4.0;
        default: return fit;
    }
}

float FitZoom(int pages, const std::function<int(float zoom)>& pagesAt, bool onePageAlways) {
    constexpr float kLowest = 10.0f, kHighest = 400.0f;
    if (pages < 1 || !pagesAt) return 0;
    if (onePageAlways) return pagesAt(100.0f) <= pages ? 100.0f : 0.0f;
    if (pagesAt(kHighest) <= pages) return kHighest;
    if (pagesAt(kLowest) > pages) return 0;
    // Fewer rows go on a page as the zoom grows, so the count only grows
    // with it: the last zoom that fits lies between lo and hi.
    float lo = kLowest, hi = kHighest;
    while (hi - lo > 0.01f) {
        const float mid = (lo + hi) / 2;
        (pagesAt(mid) <= pages ? lo : hi) = mid;
    }
    return lo;
}

PreviewPlacement PlacePreviewPages(float cw, float ch, float pw, float ph, int state, int across, int down) {
    PreviewPlacement out;
    if (pw <= 0 || ph <= 0) return out;
    constexpr float gap = 8.0f;
    if (state > 0) {
        across = down = 1;
    }
    across = std::max(1, across);
    down = std::max(1, down);
    const float cellW = std::max(1.0f, (cw - gap * static_cast<float>(across + 1)) / static_cast<float>(across));
    const float cellH = std::max(1.0f, (ch - gap * static_cast<float>(down + 1)) / static_cast<float>(down));
    const double fit = std::min(cellW / pw, cellH / ph);
    out.Scale = ZoomScale(std::clamp(state, 0, Preview::MaxZoom), fit);
    const float w = static_cast<float>(pw * out.Scale), h = static_cast<float>(ph * out.Scale);
    if (state > 0) {
        // One page; centred while it is smaller than the window.
        out.Width = w + 2 * gap;
        out.Height = h + 2 * gap;
        const float x = std::max(gap, (cw - w) / 2), y = std::max(gap, (ch - h) / 2);
        out.Pages.push_back({x, y, w, h});
        return out;
    }
    out.Width = cw;
    out.Height = ch;
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            const float x = gap + static_cast<float>(c) * (cellW + gap) + (cellW - w) / 2;
            const float y = gap + static_cast<float>(r) * (cellH + gap) + (cellH - h) / 2;
            out.Pages.push_back({x, y, w, h});
        }
    return out;
}

PageLine PageLineAt(const PageComposition& page, float x, float y, float tol) {
    auto near = [tol](float a, float b) { return std::fabs(a - b) <= tol; };
    PageLine l;
    if (!page.Bands.empty() && near(x, page.Left + page.PrintSplitterPos)) return {1, 0, 0};
    if (near(x, page.Left)) return {3, 0, 1};
    if (page.HeaderHeight > 0 && near(y, page.Top + page.HeaderHeight)) return {3, 0, 5};
    if (near(y, page.Top)) return {3, 0, 2};
    if (near(x, page.Right)) return {3, 0, 3};
    if (page.FooterHeight > 0 && near(y, page.Bottom - page.FooterHeight)) return {3, 0, 6};
    if (near(y, page.Bottom)) return {3, 0, 4};
    for (size_t k = 1; k <= page.Bands.size() && k < page.Edges.size(); ++k)
        if (near(y, page.Top + page.Edges[k])) return {2, static_cast<int>(k), 0};
    return l;
}

std::vector<GuideLine> PageGuideLines(const PageComposition& page) {
    std::vector<GuideLine> out;
    const float l = page.Left, t = page.Top, r = page.Right, b = page.Bottom;
    auto across = [&](float y, PageLine line) { out.push_back({l, y, r, y, line}); };
    auto down = [&](float x, PageLine line) { out.push_back({x, t, x, b, line}); };
    down(l, {3, 0, 1});
    across(t, {3, 0, 2});
    down(r, {3, 0, 3});
    across(b, {3, 0, 4});
    if (page.HeaderHeight > 0) across(t + page.HeaderHeight, {3, 0, 5});
    if (page.FooterHeight > 0) across(b - page.FooterHeight, {3, 0, 6});
    for (size_t k = 1; k <= page.Bands.size() && k < page.Edges.size(); ++k)
        across(t + page.Edges[k], {2, static_cast<int>(k), 0});
    if (!page.Bands.empty()) out.push_back({l + page.PrintSplitterPos, t + page.HeaderHeight, l + page.PrintSplitterPos,
                                            b - page.FooterHeight, {1, 0, 0}});
    return out;
}

void DragPageLine(const PageLine& line, const PageComposition& page, float x, float y, PageLineValues& v) {
    const float pw = static_cast<float>(page.Units.PageWidth), ph = static_cast<float>(page.Units.PageHeight);
    auto pos = [](float f) { return std::max(0.0f, f); };
    // The page edges of the printable area (the margins start there).
    const float ox = page.Left - v.Margins[0];
    const float oy = page.Top - v.Margins[1];
    if (line.Mode == 1) {
        v.PrintSplitterPos = pos(x - page.Left);
    } else if (line.Mode == 2 && line.Part >= 1 && line.Part <= 5) {
        v.Edges[static_cast<size_t>(line.Part - 1)] = pos(y - page.Top);
    } else if (line.Mode == 3) {
        switch (line.Edge) {
            case 1: v.Margins[0] = pos(x - ox); break;
            case 2: v.Margins[1] = pos(y - oy); break;
            case 3: v.Margins[2] = pos(pw - ox - x); break;
            case 4: v.Margins[3] = pos(ph - oy - y); break;
            case 5: v.HeaderHeight = std::trunc(pos(y - page.Top)); break;
            case 6: v.FooterHeight = std::trunc(pos(page.Bottom - y)); break;
            default: break;
        }
    }
}

bool PrintPeriodOf(int command, TimeValue now, TimeValue s, TimeValue e, TimeValue& start, TimeValue& end) {
    if (e <= s) e = s + 604800;
    const TimeValue span = e - s;
    auto range = [&](TimeValue a, TimeValue b) {
        start = a;
        end = b;
        return true;
    };
    switch (command) {
        case Cmd::PeriodWholeProject: return range(s - span / 10, e + span / 10);
        case Cmd::PeriodPreviousYear: case Cmd::PeriodThisYear: case Cmd::PeriodNextYear:
        case Cmd::PeriodPreviousQuarter: case Cmd::PeriodThisQuarter: case Cmd::PeriodNextQuarter:
        case Cmd::PeriodPreviousMonth: case Cmd::PeriodThisMonth: case Cmd::PeriodNextMonth:
        case Cmd::PeriodPreviousWeek: case Cmd::PeriodThisWeek: case Cmd::PeriodNextWeek: case Cmd::PeriodYesterday:
        case Cmd::PeriodToday: case Cmd::PeriodTomorrow: {
            int unit = 0, offset = 0;
            FixedPeriodOf(command, unit, offset);
            const TimeValue a = PeriodStart(unit, now, offset);
            return range(a, PeriodEnd(unit, a));
        }
        case Cmd::PeriodFirstHalf: return range(s, s + span / 2);
        case Cmd::PeriodSecondHalf: return range(e - span / 2, e);
        case Cmd::PeriodFirstThird: return range(s, s + span / 3);
        case Cmd::PeriodSecondThird: return range(s + span / 3, e - span / 3);
        case Cmd::PeriodLastThird: return range(e - span / 3, e);
        case Cmd::PeriodFirstQuarter: return range(s, s + span / 4);
        case Cmd::PeriodSecondQuarter: return range(s + span / 4, e - 2 * (span / 4));
        case Cmd::PeriodThirdQuarter: return range(s + 2 * (span / 4), e - span / 4);
        case Cmd::PeriodLastQuarter: return range(e - span / 4, e);
        default: return false;
    }
}

}  // namespace lumora

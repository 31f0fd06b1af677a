#include "views/paint/GraphScale.h"

#include <algorithm>
#include <cmath>

#include "model/core/TextUtil.h"
#include "model/core/Types.h"
#include "platform/Text.h"

namespace lumora {

namespace {
double OrZero(double v) { return v == NoValue || !std::isfinite(v) ? 0.0 : v; }
}  // namespace

GraphScale RoundGraphScale(double valueMin, double valueMax, bool fixed, double scaleMin, double scaleMax) {
    GraphScale s;
    const double range = valueMax - valueMin;
    if (range > 0 && std::isfinite(range)) {
        s.Exponent = static_cast<int>(std::floor(std::log10(range)));
        if (valueMin >= 0) ++s.Exponent;
        s.Step = std::pow(10.0, s.Exponent - 1);
    }
    if (valueMin == 0) s.Lo = 0;
    else if (valueMin > 0) s.Lo = (std::floor(valueMin / s.Step) - 1) * s.Step;
    else s.Lo = (std::ceil(valueMin / s.Step) - 1) * s.Step;
    s.Hi = (std::floor(valueMax / s.Step) + 1) * s.Step;
    if (s.Exponent < 4) s.Divisor = 1;
    else if (s.Exponent < 7) s.Divisor = 1000;
    else s.Divisor = std::pow(10.0, 3 * (s.Exponent / 3));
    if (fixed) {
        s.Lo = OrZero(scaleMin);
        s.Hi = OrZero(scaleMax);
    }
    s.Span = s.Hi - s.Lo;
    return s;
}

GraphGrid GraphGridInterval(const GraphScale& scale, double valueMin, double valueMax, double pixels, bool fixed,
                            double scaleStep, int graphStyle) {
    GraphGrid grid;
    const double range = valueMax - valueMin;
    const double step = scale.Step;
    grid.Interval = step;
    if (range != 0 && step != 0) {
        const double p = pixels * step / range;
        if (p <= 10) grid.Interval = 5 * step;
        else if (p <= 20) grid.Interval = 2 * step;
        else if (p <= 200) grid.Interval = 0.5 * step;
        else if (p <= 1000) grid.Interval = step / 10;
        else if (p <= 2000) {
            grid.Interval = step / 20;
            grid.Decimals = 1;
        }
    }
    if (range < 1) grid.Decimals = 2;
    else if (range < 10) grid.Decimals = 1;
    if (fixed) {
        grid.Interval = scaleStep;
        grid.Decimals = ClampGraphDecimals(graphStyle);
        if (!(grid.Interval > 0) || !std::isfinite(grid.Interval)) grid.Interval = (scale.Hi - scale.Lo) / 10;
    }
    return grid;
}

std::vector<double> GraphGridValues(const GraphScale& scale, double interval, double usableHeight) {
    std::vector<double> out;
    if (!(scale.Span > 0) || !(usableHeight > 0) || !std::isfinite(scale.Span)) return out;
    // One line per 2 pixels at most.
    interval = std::max(interval, scale.Span * 2 / usableHeight);
    if (!(interval > 0) || !std::isfinite(interval)) return out;
    for (int k = 0;; ++k) {
        const double v = scale.Lo + k * interval;
        if (!(v < scale.Hi)) break;
        if ((v - scale.Lo) * usableHeight / scale.Span > usableHeight) break;
        out.push_back(v);
    }
    return out;
}

int GraphLabelDecimals(double shown) { return shown < 1 ? 2 : shown < 10 ? 1 : 0; }

std::wstring GraphBarLabel(double value, double divisor) {
    const double shown = value / divisor;
    return Format(L"%.*lf", GraphLabelDecimals(shown), shown);
}

std::wstring GraphValuesRowText(double value, double divisor) {
    if (divisor == 1000) return Format(L"%.*lf", 0, value);
    return GraphBarLabel(value, divisor);
}

int ClampGraphDecimals(int decimals) { return std::clamp(decimals, 0, 10); }

std::wstring GraphFixedText(double value, int decimals) {
    return Format(L"%.*lf", ClampGraphDecimals(decimals), value);
}

RectI GraphAreaRect(const CGraphArea& a) {
    return RectI{static_cast<int>(a.Rect.X), static_cast<int>(a.Rect.Y), static_cast<int>(a.Rect.X + a.Rect.Width),
                 static_cast<int>(a.Rect.Y + a.Rect.Height)};
}

bool HitGraphArea(const CGraphArea& a, float x, float y) {
    const RectI r = GraphAreaRect(a);
    if (!a.IsSegment) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        return px >= r.Left && px < r.Right && py >= r.Top && py < r.Bottom;
    }
    double segment = 0, line = 0;
    SegmentGeometry(CPointD{x, y}, CPointD{static_cast<double>(r.Left), static_cast<double>(r.Top)},
                    CPointD{static_cast<double>(r.Right), static_cast<double>(r.Bottom)}, segment, line);
    return segment < 5.0;
}

}  // namespace lumora

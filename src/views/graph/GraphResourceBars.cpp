// The graph's legend band (its entries only while printing: on screen the
// field buttons name the series) and the resource bar mode: one horizontal
// bar per series in every resource row, as long as the resource's value, on
// a common value axis drawn over the time axis's header row.
#include <algorithm>
#include <cmath>

#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "views/ViewGlobals.h"
#include "views/graph/Graph.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

std::wstring FormatValue(double v, int decimals) {
    std::wstring text;
    CNumber(v).Format(text, decimals, false, true);
    return text;
}

}  // namespace

bool CGraph::RoundResourceScale(double& lo, double& hi, double& interval, float width) {
    const double range = hi - lo;
    if (!(range > 0) || !std::isfinite(range)) return false;
    int e = static_cast<int>(std::floor(std::log10(range)));
    if (lo >= 0) ++e;
    const double step = std::pow(10.0, e - 1);
    interval = step;
    const double p = width * step / range;
    if (p < 10) interval = 5 * step;
    else if (p < 20) interval = 2 * step;
    lo = lo == 0 ? 0 : (std::floor(lo / step) - 1) * step;
    hi = (std::floor(hi / step) + 1) * step;
    return hi > lo;
}

float CGraph::ValueToX(double value) {
    const double range = GraphData.ValueMax - GraphData.ValueMin;
    if (!(range > 0) || !std::isfinite(range)) return 0;
    IViewHost* view = GetView();
    const float W = view && view->GetPrintMode() != 0 && OutputRect.Right > OutputRect.Left
                        ? static_cast<float>(OutputRect.Right)
                        : static_cast<float>(GetClientSize().x);
    return static_cast<float>((value - GraphData.ValueMin) * W / range);
}

void CGraph::DrawLegend(BaseGraphics& g) {
    if (Table && Table->HidesElementInfoBand()) return;
    const float s = GetScreenScaleFactor(), z = ScaleFactor;
    RectF C;
    GetChartRect(C);
    int rows = 0;
    for (const auto& f : GraphData.Fields)
        if (f->Flag14) ++rows;
    const float y = C.Y + C.Height + 16 * s * z * static_cast<float>(rows) + (GraphData.UnitAxis ? 16 * s * z : 0);
    if (CTimeScaleData* data = GetTimeScaleData()) data->LegendBackground.FillRectF(g, RectF{0, y, C.Width, 20 * s * z});
    IViewHost* view = GetView();
    if (!(view && view->GetPrintMode() != 0)) return;
    float x = 110 * s;
    const float ty = y + 4 * s;
    for (const auto& fp : GraphData.Fields) {
        CGraphField& f = *fp;
        const RectF swatch{x - 20 * s, ty, 18 * s, 10 * s};
        f.Fill.Outline.DrawRectF(g, swatch);
        f.Fill.FillRectF(g, swatch);
        std::wstring name;
        if (CBaseArray* fields = FieldNames()) fields->GetFieldName(f.FieldNo, name);
        std::wstring text = name;
        if (!f.FieldFilters.empty()) {
            std::wstring prefix;
            for (const CVexoFieldFilter& filter : f.FieldFilters) prefix += filter.Text + L" ";
            text = prefix + L" " + name;
        }
        CText t = f.Text;
        t.StyleBits = f.Flag11 ? (t.StyleBits | 4) : (t.StyleBits & ~4);
        t.Font.Reset();
        t.DrawStringAt(g, PointF{x, ty}, text);
        x += 22 * s + MeasureStringWidth(t, g, text);
    }
}

void CGraph::DrawResourceAxis(BaseGraphics& g, const RectF& header) {
    const float s = GetScreenScaleFactor(), z = ScaleFactor;
    RectF A;
    GetChartRect(A);
    CFill band;
    band.Kind = 0;
    band.SetColor(0xFFC0C000u);
    band.FillRectF(g, header);
    CLine frame;
    frame.Color = 0xFF000000u;
    frame.Width = 1.0f;
    frame.DrawRectangle(g, header.X, header.Y, header.Width, header.Height, 0);
    double lo = GraphData.ValueMin, hi = GraphData.ValueMax, interval = 0;
    if (RoundResourceScale(lo, hi, interval, A.Width)) {
        GraphData.ValueMin = lo;
        GraphData.ValueMax = hi;
        CText text = GraphData.GraphText;
        text.ScaleSize(z * s * (Table ? Table->GetPartZoom() : 1.0f));
        // At most one grid line every two pixels.
        const double span = hi - lo;
        if (interval * A.Width / span < 2) interval = span * 2 / std::max(A.Width, 1.0f);
        for (double v = lo; v <= hi + interval * 1e-9; v += interval) {
            const float x = ValueToX(v);
            GraphData.GraphLine.DrawLine(g, x, header.Y, x, header.Y + header.Height);
            const std::wstring label = FormatValue(v, 0);
            if (!label.empty()) text.DrawStringAt(g, PointF{x + 2, header.Y}, label);
        }
    }
    int rows = 0;
    for (const auto& f : GraphData.Fields)
        if (f->Flag14) ++rows;
    float x = 64;
    const float y = A.Height + 16 * s * z * static_cast<float>(rows) + 6;
    for (const auto& fp : GraphData.Fields) {
        CGraphField& f = *fp;
        const RectF swatch{x - 20, y, 18, 10 * s * z};
        f.Fill.Outline.DrawRectF(g, swatch);
        f.Fill.FillRectF(g, swatch);
        std::wstring name;
        if (CBaseArray* fields = FieldNames()) fields->GetFieldName(f.FieldNo, name);
        f.Text.DrawStringAt(g, PointF{x, y}, name);
        x += 100 * s;
    }
}

void CGraph::DrawResourceRow(BaseGraphics& g, int row, CBaseData& element) {
    if (GraphData.Fields.empty()) return;
    RectF cell = GetRowCellRect(row);
    cell.Height -= 1;
    const float right = static_cast<float>(GetClientSize().x);
    double base = 0;
    for (size_t i = 0; i < GraphData.Fields.size(); ++i) {
        CGraphField& f = *GraphData.Fields[i];
        double v = 0;
        element.GetFieldValue(f.FieldNo, &v);
        if (!std::isfinite(v)) v = 0;
        const float x0 = ValueToX(base), x1 = ValueToX(base + v);
        const RectF bar{std::min(x0, x1), cell.Y, std::abs(x1 - x0), cell.Height};
        f.Fill.Outline.DrawRectF(g, bar);
        f.Fill.FillRectF(g, bar);
        ResourceBars.push_back(DrawnBar{row, static_cast<int>(i), x0, x1});
        CText t = f.Text;
        t.LineAlignment = CText::Center;
        t.DrawString(g, FormatValue(v, 2), RectF{x1 + 2, cell.Y, std::max(0.0f, right - x1 - 2), cell.Height});
        if (f.Flag12) base += v;
    }
}

void CGraph::DrawResourceBars(BaseGraphics& g) {
    ResourceBars.clear();
    GraphData.ValueMin = GraphData.ValueMax = 0;
    const bool resources = ViewPart && ViewPart->GetDataType() == DataType::Resource;
    const int n = Table ? Table->GetRowCount() : 0;
    const int first = Table ? std::max(0, Table->GetFirstVisibleRow()) : 0;
    if (resources)
        for (int r = first; r < n; ++r) {
            CBaseData* e = Table->IsDataRow(r) ? Table->GetRowObject(r) : nullptr;
            if (!e) continue;
            double base = 0;
            for (const auto& f : GraphData.Fields) {
                double v = 0;
                e->GetFieldValue(f->FieldNo, &v);
                if (!std::isfinite(v)) continue;
                // The stacked ends widen the scale too.
                const double end = f->Flag12 ? base + v : v;
                if (f->Flag12) base += v;
                GraphData.ValueMax = std::max({GraphData.ValueMax, v, end});
                GraphData.ValueMin = std::min({GraphData.ValueMin, v, end});
            }
        }
    RectF area;
    GetChartRect(area);
    const float hr = GetHeaderHeight();
    DrawResourceAxis(g, RectF{0, 0, area.X + area.Width, hr});
    // A zero range draws no bars.
    if (!resources || !(GraphData.ValueMax > GraphData.ValueMin)) return;
    for (int r = first; r < n; ++r) {
        CBaseData* e = Table->IsDataRow(r) ? Table->GetRowObject(r) : nullptr;
        if (e) DrawResourceRow(g, r, *e);
    }
}

}  // namespace lumora

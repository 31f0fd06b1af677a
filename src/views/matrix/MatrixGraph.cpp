// The matrix's value graph over its cells: per column and value field a
// bar, a step or an area, of the column total or one series per table row,
// then the value axis at the left edge, the Gantt chart over it on request
// and the value rows under the chart, each a strip of column totals.
//
// Distinct elements are counted through a set of the paint rather than the
// elements' mark byte: a paint leaves the model as it was.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <unordered_set>

#include "model/core/Values.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/records/FieldDef.h"
#include "model/records/StyleKind.h"
#include "views/ViewGlobals.h"
#include "views/matrix/Matrix.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

constexpr CFieldDefBits kNeverDrawn = 0x8;
constexpr CFieldDefBits kValueRowAllowed = 0x4;
constexpr CFieldDefBits kPercentBit = 0x8000;
constexpr CFieldDefBits kWeighted = 0x4000000;
constexpr double kNoValue = -9.123e19;

CFieldDefBits FieldBitsOf(CBaseArray* c, int field) {
    if (!c || field < 0 || field >= c->GetFieldCount()) return 0;
    const CFieldDefBits* b = c->GetFieldBits(field);
    return b ? *b : 0;
}

std::wstring FormatFixed(double v, int decimals, bool percent) {
    wchar_t buffer[96];
    std::swprintf(buffer, 96, percent ? L"%.*lf%%" : L"%.*lf", std::clamp(decimals, 0, 15), v);
    return buffer;
}

}  // namespace

CMatrix::GraphScale CMatrix::ComputeScale(double low, double high) {
    GraphScale s;
    s.Min = low;
    s.Max = high;
    const double range = high - low;
    // An empty range (all totals 0) has no step: no series and no labels.
    if (!(range > 0) || !std::isfinite(range)) return s;
    s.Digits = static_cast<int>(std::floor(std::log10(range))) + 1;
    s.Step = std::pow(10.0, s.Digits - 1);
    s.AxisMin = low == 0 ? 0 : (std::floor(low / s.Step) - 1) * s.Step;
    s.AxisMax = (std::floor(high / s.Step) + 1) * s.Step;
    s.Span = s.AxisMax - s.AxisMin;
    if (s.Digits < 4) s.Divisor = 1;
    else if (s.Digits < 7) s.Divisor = 1000;
    else s.Divisor = std::pow(10.0, 3 * (s.Digits / 3));
    s.Valid = s.Span > 0;
    return s;
}

std::vector<CMatrix::AxisTick> CMatrix::ComputeAxisTicks(const GraphScale& scale, float height, float margin) {
    std::vector<AxisTick> out;
    if (!scale.Valid) return out;
    const double range = scale.Max - scale.Min;
    const int decimals = range < 1 ? 2 : range < 10 ? 1 : 0;
    double v = scale.AxisMin;
    if (v == kNoValue) v = 0;
    // The count guards against a step lost in the rounding of huge values.
    for (int guard = 0; v < scale.AxisMax && guard < 1000; ++guard, v += scale.Step) {
        const float y = static_cast<float>(height - (v - scale.AxisMin) * (height - margin) / scale.Span);
        if (y < margin) break;
        out.push_back(AxisTick{v, y, decimals});
    }
    return out;
}

CBaseArray* CMatrix::GraphFieldArray() { return GetElementArray(nullptr, DataSet); }

bool CMatrix::IsCellCounted(int row, const CMatrixValue& v) {
    if (GraphData.SelectionOnly) {
        if (row < 0 || !Table || !Table->IsRowSelected(row)) return false;
        // A table without a selection counts every row as selected; the
        // matrix follows only a selection the user made.
        const std::vector<int> chosen = Table->GetSelectedRows();
        const int current = Table->GetCurrentRowIndex();
        if (row != current && std::find(chosen.begin(), chosen.end(), row) == chosen.end()) return false;
    }
    if (v.State == 0 && GetOptionNotStarted() == 0) return false;
    if (v.State == 1 && GetOptionStarted() == 0) return false;
    if (v.State == 2 && GetOptionFinished() == 0) return false;
    return v.Count != 0;
}

double CMatrix::ElementSum(const CMatrixValue& v, int fieldNo, std::unordered_set<const CBaseData*>& seen) {
    double sum = 0;
    for (CBaseData* e : v.Elements) {
        if (!e || seen.count(e)) continue;
        auto* h = dynamic_cast<CBaseHier*>(e);
        CBaseArray* owner = e->GetFieldArray();
        const bool leaf = !h || !h->HasChildren();
        if (!leaf && owner && owner->GetMasterFieldSetting(fieldNo) != 0) continue;
        seen.insert(e);
        sum += e->GetFieldValue(fieldNo);
    }
    return sum;
}

void CMatrix::ComputeValueRange() {
    GraphData.ValueMin = GraphData.ValueMax = 0;
    CBaseArray* c = GraphFieldArray();
    const int rows = Table ? Table->GetRowCount() : 0;
    const int n = static_cast<int>(Columns.size());
    for (size_t f = 0; f < GraphData.Fields.size(); ++f) {
        const CGraphField& field = *GraphData.Fields[f];
        if (!field.Flag11 && !field.Flag14) continue;
        const CFieldDefBits bits = FieldBitsOf(c, field.FieldNo);
        if (bits & kNeverDrawn) continue;
        std::unordered_set<const CBaseData*> seen;
        for (int col = 0; col < n; ++col) {
            double t = 0;
            for (int r = 0; r < rows; ++r) {
                const CMatrixValue* v = ValueAt(r, col);
                if (!v || f >= v->Sums.size() || !IsCellCounted(r, *v)) continue;
                if (bits & kWeighted) {
                    t = field.Flag12 ? v->Sums[f] : t + v->Sums[f];
                } else {
                    t += std::max(ElementSum(*v, field.FieldNo, seen), v->Sums[f]);
                }
                GraphData.ValueMax = std::max(GraphData.ValueMax, t);
                GraphData.ValueMin = std::min(GraphData.ValueMin, t);
            }
        }
    }
}

void CMatrix::ColumnTotal(int f, int column, std::unordered_set<const CBaseData*>& seen, double& sum, double& weight,
                          bool& any) {
    sum = weight = 0;
    any = false;
    const CGraphField& field = *GraphData.Fields[static_cast<size_t>(f)];
    const bool weighted = (FieldBitsOf(GraphFieldArray(), field.FieldNo) & kWeighted) != 0;
    const int rows = Table ? Table->GetRowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        const CMatrixValue* v = ValueAt(r, column);
        if (!v || static_cast<size_t>(f) >= v->Sums.size() || !IsCellCounted(r, *v)) continue;
        any = true;
        if (weighted) {
            sum += v->Sums[static_cast<size_t>(f)];
            weight += v->Weights[static_cast<size_t>(f)];
        } else {
            sum += ElementSum(*v, field.FieldNo, seen);
        }
    }
}

void CMatrix::DrawGraph(BaseGraphics& g, const RectF& R) {
    GraphMarks.clear();
    AxisLabels.clear();
    ValueRowTexts.clear();
    const size_t fieldCount = GraphData.Fields.size();
    const int n = static_cast<int>(Columns.size());
    CBaseArray* c = GraphFieldArray();
    ComputeValueRange();
    const GraphScale scale = ComputeScale(GraphData.ValueMin, GraphData.ValueMax);
    const float rowH = Table ? Table->GetLayoutRowHeight() * Table->GetZoom() : 0;
    const float H = R.Height, W = R.Width;
    const float GH = H - rowH;
    auto y = [&](double v) { return static_cast<float>(H - (v - scale.AxisMin) * GH / scale.Span); };
    const int rows = Table ? Table->GetRowCount() : 0;
    if (scale.Valid && n > 0) {
        const float zeroY = y(0);
        const float w = W / static_cast<float>(n);
        std::vector<PointF> P(fieldCount, PointF{-1, -1}), Q(fieldCount, PointF{0, 0});
        auto unset = [](const PointF& p) { return p.X == -1 && p.Y == -1; };
        for (int col = 0; col < n; ++col) {
            const float x = static_cast<float>(col) * W / static_cast<float>(n);
            double s = 0;
            bool stackedBefore = false;
            for (size_t fi = 0; fi < fieldCount; ++fi) {
                CGraphField& field = *GraphData.Fields[fi];
                const CFieldDefBits bits = FieldBitsOf(c, field.FieldNo);
                const bool weighted = (bits & kWeighted) != 0;
                const bool last = col == n - 1;
                if (field.Flag11 && !(bits & kNeverDrawn) && !field.Flag13) {
                    std::unordered_set<const CBaseData*> seen;
                    double S = 0, Wt = 0;
                    bool any = false;
                    ColumnTotal(static_cast<int>(fi), col, seen, S, Wt, any);
                    if (any) {
                        const double v = Wt != 0 ? S / Wt : S;
                        const double base = field.Flag12 ? s : 0;
                        const double top = base + v;
                        if (field.Flag12) s = top;
                        const float topY = y(top), baseY = field.Flag12 ? y(base) : zeroY;
                        float h = baseY - topY;
                        // The label: a weighted field's quotient, else the column's sum.
                        const double L = weighted ? (Wt != 0 ? S / Wt : 0) : S;
                        GraphMarks.push_back(GraphMark{static_cast<int>(fi), col, -1, field.Kind,
                                                       RectF{x, std::min(topY, baseY), w, std::fabs(h)}, v});
                        switch (field.Kind) {
                            case 0: {
                                float top0 = topY;
                                if (h < 0) {
                                    top0 += h;
                                    h = -h;
                                }
                                if (field.Fill.Kind != 4) field.Fill.FillRectF(g, RectF{x, top0, w, h});
                                field.Fill.Outline.DrawRectangle(g, x, top0, w, h, field.Fill.CornerRadius);
                                break;
                            }
                            case 1: {
                                const CLine& line = field.Fill.Outline;
                                if (unset(P[fi])) line.DrawLine(g, x, topY, x, baseY);
                                else line.DrawLine(g, x, P[fi].Y, x, topY);
                                line.DrawLine(g, x, topY, x + w, topY);
                                P[fi] = PointF{x, topY};
                                // The series closes down to the zero line after the last column.
                                if (last) line.DrawLine(g, x + w, topY, x + w, zeroY);
                                break;
                            }
                            case 2: {
                                const CLine& line = field.Fill.Outline;
                                const float mid = x + w / 2;
                                if (Q[fi].Y == 0) Q[fi] = PointF{x, zeroY};
                                std::vector<PointF> quad;
                                if (field.Flag12 && stackedBefore) {
                                    const float B = fi > 0 && Q[fi - 1].Y > -1 ? Q[fi - 1].Y : baseY;
                                    quad = {Q[fi], PointF{mid, topY}, PointF{mid, baseY}, PointF{P[fi].X, B}};
                                } else {
                                    quad = {Q[fi], PointF{mid, topY}, PointF{mid, baseY}, PointF{Q[fi].X, baseY}};
                                }
                                if (mid > 0 || P[fi].X > 0) {
                                    if (!field.Fill.Brush.object) field.Fill.CreateBrush(&R);
                                    if (const BrushSpec* brush = GetBrush(field.Fill)) g.FillPolygon(*brush, quad);
                                }
                                line.DrawLine(g, Q[fi].X, Q[fi].Y, mid, topY);
                                if (unset(P[fi])) line.DrawLine(g, mid, topY, mid, baseY);
                                else line.DrawLine(g, P[fi].X, P[fi].Y, mid, topY);
                                P[fi] = PointF{mid, topY};
                                if (last) {
                                    line.DrawLine(g, mid, topY, x + w, topY);
                                    line.DrawLine(g, x + w, topY, x + w, zeroY);
                                    const std::vector<PointF> end{PointF{mid, topY}, PointF{x + w, topY},
                                                                  PointF{x + w, zeroY}, PointF{mid, zeroY}};
                                    if (const BrushSpec* brush = GetBrush(field.Fill)) g.FillPolygon(*brush, end);
                                }
                                break;
                            }
                            default: break;
                        }
                        if (GraphData.ChartMode != 0 && L != 0) {
                            CText text = field.Text;
                            const std::wstring label = FormatFixed(L / scale.Divisor, GraphData.DisplayMode, false);
                            if (GraphData.ChartMode == 2) {
                                text.Alignment = CText::Far;
                                text.LineAlignment = CText::Center;
                                text.DrawRotatedStringAt(g, label, PointF{x + w / 2, topY}, -90.0f, 1.0f, 1.0f,
                                                         PointF{0, 0});
                            } else {
                                text.Alignment = CText::Center;
                                const float width = MeasureStringWidth(text, g, label);
                                const PointF at = L < 0 ? PointF{x + w / 2, baseY} : PointF{x + w / 2, topY - 12};
                                text.Alignment = CText::Near;
                                text.DrawStringAt(g, PointF{at.X - width / 2, at.Y}, label);
                            }
                            AxisLabels.push_back(GraphLabel{label, col, static_cast<int>(fi), false});
                        }
                    }
                } else if (field.Flag11 && !(bits & kNeverDrawn)) {
                    DrawRowSeries(g, static_cast<int>(fi), col, x, w, s, P[fi], y, zeroY, rows);
                }
                if (field.Flag12) stackedBefore = true;
            }
            Q = P;
        }
    }
    DrawValueAxis(g, RectF{0, rowH, 60 * GetScreenScaleFactor(), H - rowH}, scale);
    if (GraphData.LayoutMode == 2) {
        const bool erase = EraseBackground;
        EraseBackground = false;
        try {
            CGANTT::Draw(g);
        } catch (...) {
            EraseBackground = erase;
            throw;
        }
        EraseBackground = erase;
    }
    DrawValueRows(g, R);
}

void CMatrix::DrawRowSeries(BaseGraphics& g, int f, int column, float x, float w, double& stack, PointF& p,
                            const std::function<float(double)>& y, float zeroY, int rows) {
    CGraphField& field = *GraphData.Fields[static_cast<size_t>(f)];
    const bool weighted = (FieldBitsOf(GraphFieldArray(), field.FieldNo) & kWeighted) != 0;
    const bool stacked = field.Flag12 != 0;
    const size_t fs = static_cast<size_t>(f);
    auto valueOf = [&](const CMatrixValue& v, double& into) {
        if (fs >= v.Sums.size()) return;
        double x0 = v.Sums[fs];
        if (weighted) {
            if (v.Weights[fs] == 0) return;
            x0 = v.Sums[fs] / v.Weights[fs];
        }
        into = stacked ? into + x0 : x0;
    };
    const double lower = stacked ? stack : 0;
    double cur = lower, prev = 0;
    for (int r = 0; r < rows; ++r) {
        CMatrixValue* v = ValueAt(r, column);
        if (!v || !IsCellCounted(r, *v)) continue;
        CFill style;
        if (Table->IsDataRow(r)) {
            if (CBaseData* e = Table->GetRowObject(r)) e->GetStyleOf(StyleKind::Bar, style);
        } else {
            style = field.Fill;
        }
        float prevLow = zeroY, prevHigh = zeroY;
        if (column > 0) {
            prevLow = y(prev);
            if (const CMatrixValue* before = ValueAt(r, column - 1)) valueOf(*before, prev);
            prevHigh = y(prev);
        }
        const double base = stacked ? cur : 0;
        const float lowY = y(cur);
        valueOf(*v, cur);
        const float topY = y(cur);
        const float h = y(base) - topY;
        GraphMarks.push_back(GraphMark{f, column, r, field.Kind, RectF{x, std::min(topY, topY + h), w, std::fabs(h)}, cur});
        switch (field.Kind) {
            case 0:
                if (style.Kind != 4) style.FillRectF(g, RectF{x, topY, w, h});
                style.Outline.DrawRectangle(g, x, topY, w, h, style.CornerRadius);
                break;
            case 1:
                if (p.X == -1 && p.Y == -1) style.Outline.DrawLine(g, x, topY, x, y(base));
                else style.Outline.DrawLine(g, x, p.Y, x, topY);
                style.Outline.DrawLine(g, x, topY, x + w, topY);
                p = PointF{x, topY};
                break;
            case 2: {
                const float mid = x + w / 2;
                const std::vector<PointF> quad{PointF{p.X, prevLow}, PointF{mid, lowY}, PointF{mid, topY},
                                               PointF{p.X, prevHigh}};
                if (mid > 0 || p.X > 0)
                    if (const BrushSpec* brush = GetBrush(style)) g.FillPolygon(*brush, quad);
                if (p.X == -1 && p.Y == -1) style.Outline.DrawLine(g, mid, topY, mid, y(base));
                else style.Outline.DrawLine(g, p.X, prevHigh, mid, topY);
                p.Y = topY;
                break;
            }
            default: break;
        }
    }
    p = PointF{x + w / 2, zeroY};
    if (stacked) stack = cur;
}

void CMatrix::DrawValueAxis(BaseGraphics& g, const RectF& A, const GraphScale& scale) {
    bool any = false;
    for (const auto& f : GraphData.Fields) any = any || f->Flag11 != 0;
    if (!any || !Table) return;
    const float s = GetScreenScaleFactor();
    RectF chart;
    GetChartRect(chart);
    for (const auto& f : GraphData.Fields)
        if (f->Flag14) chart.Height -= 16 * s;
    CLine line = GraphData.GraphLine;
    CText text = GraphData.GraphText;
    text.Color = GraphData.GraphText.Color;
    const float m = Table->GetLayoutRowHeight() * Table->GetZoom() * Table->GetPartZoom();
    for (const AxisTick& t : ComputeAxisTicks(scale, chart.Height, m)) {
        line.DrawLine(g, A.X, t.Y, chart.X, t.Y);
        std::wstring label;
        CNumber(t.Value).Format(label, t.Decimals);
        if (label.empty()) continue;
        text.DrawStringAt(g, PointF{A.X, t.Y - 10 * s}, label);
        AxisLabels.push_back(GraphLabel{label, -1, -1, true});
    }
}

void CMatrix::DrawValueRows(BaseGraphics& g, const RectF& R) {
    if (GraphData.GraphOption == 0) return;
    const float s = GetScreenScaleFactor();
    const float strip = 16 * s;
    RectF R2;
    GetChartRect(R2);
    const float bottom = R2.Y + R2.Height;
    CBaseArray* c = GraphFieldArray();
    std::vector<int> shown;
    for (size_t f = 0; f < GraphData.Fields.size(); ++f)
        if (GraphData.Fields[f]->Flag14 && (FieldBitsOf(c, GraphData.Fields[f]->FieldNo) & kValueRowAllowed))
            shown.push_back(static_cast<int>(f));
    const int n = static_cast<int>(Columns.size());
    const float W = R.Width;
    int index = static_cast<int>(shown.size());
    for (int f : shown) {
        CGraphField& field = *GraphData.Fields[static_cast<size_t>(f)];
        const CFieldDefBits bits = FieldBitsOf(c, field.FieldNo);
        const float y = bottom - static_cast<float>(index--) * strip;
        CText text = field.Text;
        text.ScaleSize(s);
        std::unordered_set<const CBaseData*> seen;
        field.Fill.FillRectF(g, RectF{0, y, strip, strip});
        BackgroundFill.FillRectF(g, RectF{0, y, R2.X + R2.Width, strip});
        GraphData.GraphLine.DrawLine(g, 0, y, W, y);
        for (int col = 0; col < n; ++col) {
            const float x = static_cast<float>(col) * W / static_cast<float>(n);
            const float w = W / static_cast<float>(n);
            const float ty = y + 2;
            double S = 0, Wt = 0;
            bool any = false;
            const int rows = Table ? Table->GetRowCount() : 0;
            for (int r = 0; r < rows; ++r) {
                const CMatrixValue* v = ValueAt(r, col);
                if (!v || static_cast<size_t>(f) >= v->Sums.size() || !IsCellCounted(r, *v)) continue;
                any = true;
                if (bits & kWeighted) {
                    S += v->Sums[static_cast<size_t>(f)];
                    Wt += v->Weights[static_cast<size_t>(f)];
                } else {
                    S += ElementSum(*v, field.FieldNo, seen);
                }
            }
            (void)any;
            const bool percent = (bits & kPercentBit) != 0;
            double value = S;
            if (bits & kWeighted) value = Wt == 0 ? 0 : (percent ? S * 100 / Wt : S / Wt);
            GraphData.GraphLine.DrawLine(g, x, ty, x, ty + strip);
            if (value == 0) continue;
            const std::wstring label = FormatFixed(value, GraphData.DisplayMode, percent);
            const float measured = MeasureStringWidth(text, g, label);
            if (measured > w && measured > 0) text.SetSize(text.Size * w / measured);
            const RectF box{std::trunc(x), std::trunc(ty), std::trunc(x + w) - std::trunc(x),
                            std::trunc(ty + strip) - std::trunc(ty)};
            text.DrawString(g, label, box);
            ValueRowTexts.push_back(DrawnText{label, box, -2, f, col});
        }
    }
}

}  // namespace lumora

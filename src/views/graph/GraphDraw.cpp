// One paint of the graph view: background, row bands, the time axis, the
// series per period with their scale and labels, the values rows and the
// header band again over them.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/options/VexoData.h"
#include "model/records/StyleKind.h"
#include "platform/Exceptions.h"
#include "views/ViewGlobals.h"
#include "views/gantt/GanttSupport.h"
#include "views/graph/Graph.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

double ValueAt(const CPeriodList& list, int p) { return list[p].ShownValue(); }

void Widen(double v, double& lo, double& hi) {
    if (v > hi) hi = v;
    if (v < lo) lo = v;
}

// The state a paint changes for its own length and gives back.
struct CumulativeGuard {
    CTimeTableData& d;
    int32_t kept;
    explicit CumulativeGuard(CTimeTableData& data) : d(data), kept(data.CumulativeMode) {}
    ~CumulativeGuard() { d.CumulativeMode = kept; }
};

}  // namespace

void CGraph::GetChartRect(RectF& rect) {
    CTimeScale::GetChartRect(rect);
    const float s = GetScreenScaleFactor();
    IViewHost* view = GetView();
    if (!(view && view->GetPrintMode() != 0)) {
        const wxSize client = GetClientSize();
        const bool legend = IsElementInfoShown() && !(Table && Table->HidesElementInfoBand());
        rect = RectF{0, 0, static_cast<float>(client.x), static_cast<float>(client.y) - (legend ? 20 * s : 0)};
        if ((Data.DisplayFlags & TimeScaleFlag::BottomAxis) && Table) rect.Height -= GetHeaderHeight();
    }
    const float strip = 16 * s * ScaleFactor;
    for (const auto& f : GraphData.Fields)
        if (f->Flag14) rect.Height -= strip;
    if (GraphData.UnitAxis) rect.Height -= strip;
}

std::vector<int> CGraph::ShownRows(int row) {
    std::vector<int> rows;
    const int n = Table ? Table->GetRowCount() : 0;
    for (int r = 0; r < n; ++r) {
        if (row != -1 && r != row) continue;
        if (!Table->GetRowObject(r)) continue;
        if (GraphData.SelectionOnly && !Table->IsRowSelected(r)) continue;
        rows.push_back(r);
    }
    return rows;
}

bool CGraph::RowsOverlap(const std::vector<int>& rows) {
    std::unordered_set<CBaseData*> shown;
    for (int r : rows) shown.insert(Table->GetRowObject(r));
    for (int r : rows) {
        auto* h = dynamic_cast<CBaseHier*>(Table->GetRowObject(r));
        int guard = 0;
        for (CBaseHier* p = h ? h->Parent : nullptr; p && p != h && guard < 100000; p = p->Parent, ++guard) {
            if (shown.count(p)) return true;
            if (p->Parent == p) break;
        }
    }
    return false;
}

std::string CGraph::SeriesKey() {
    std::string key;
    auto add = [&key](int64_t v) {
        key += std::to_string(v);
        key += ',';
    };
    add(static_cast<int64_t>(m_changeCount));
    add(Table ? static_cast<int64_t>(Table->GetRowsVersion()) : 0);
    add(Table ? Table->GetRowCount() : 0);
    TimeValue docStart = 0, docEnd = 0;
    if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) doc->GetTimeRange(docStart, docEnd);
    add(docStart);
    add(docEnd);
    add(ViewPart ? ViewPart->GetDataType() : 0);
    add(GraphData.PeriodUnit);
    add(GraphData.CumulativeMode);
    add(GraphData.ValuesMode);
    add(GraphData.UnitAxis);
    add(GetOptionFinished() * 4 + GetOptionStarted() * 2 + GetOptionNotStarted());
    add(ElementSubsetInUse ? static_cast<int64_t>(ElementSubset.size()) : -1);
    for (const auto& f : GraphData.Fields) {
        add(f->FieldNo);
        add(f->Flag11 * 8 + f->Flag12 * 4 + f->Flag13 * 2 + f->Flag14);
        add(f->Target);
        add(static_cast<int64_t>(f->FieldFilters.size()));
        add(static_cast<int64_t>(f->Conditions.size()));
        add(f->Scheduling);
    }
    return key;
}

void CGraph::AttachSeriesFilters(CGraphField& f, CPeriodList& list) {
    m_seriesFilters.Conditions = f.Conditions;
    m_seriesFilters.ValueFilters = f.FieldFilters;
    const bool any = m_seriesFilters.HasConditions() || m_seriesFilters.HasValueFilters();
    for (int k = 0; k < list.GetSize(); ++k) list[k].Series = any ? &m_seriesFilters : nullptr;
}

void CGraph::BuildFieldSeries(CGraphField& f, int row, double& vmin, double& vmax) {
    const TimeValue start = GraphData.UnitAxis ? m_template[0].Start : 0;
    const TimeValue end = GraphData.UnitAxis ? m_template[m_template.GetSize() - 1].Start : 0;
    BuildTimeValues(f.Values, GraphData.PeriodUnit, start, end);
    double mn = 0, mx = 0;
    // A number that the part's collection does not have gives no values.
    CBaseArray* fields = FieldNames();
    if (!fields)
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument())
            fields = doc->GetDataArray(ViewPart ? ViewPart->GetDataType() : 0, -1);
    if (f.FieldNo <= 0 || (fields && f.FieldNo >= fields->GetFieldCount())) {
        ++SeriesBuilds;
        return;
    }
    AttachSeriesFilters(f, f.Values);
    if (row == -1)
        CalcGraphSeries(f.Values, 0, GraphData, f.FieldNo, mn, mx, GraphData.SelectionOnly != 0, &f,
                        ElementSubsetInUse ? &ElementSubset : nullptr);
    else
        CalcRowPeriodValues(f.Values, row, GraphData, f.FieldNo, mn, mx, -1, false, &f);
    for (int k = 0; k < f.Values.GetSize(); ++k) f.Values[k].Series = nullptr;
    ++SeriesBuilds;
    (void)vmin;
    (void)vmax;
}

void CGraph::DrawGraph(BaseGraphics& g, const RectF& R, int r, bool final) {
    const float s = GetScreenScaleFactor();
    const float z = ScaleFactor;
    const float header = GetHeaderHeight();
    const float B = R.Height + (r != -1 ? R.Y : 0);
    const int F = GraphData.FieldCount();
    const int N = Table ? Table->GetRowCount() : 0;
    CGraphData& d = GraphData;

    // The periods: whole calendar years on the year axis, else the
    // document's range.
    TimeValue start = 0, end = 0;
    if (d.UnitAxis)
        if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) {
            doc->GetTimeRange(start, end);
            start = TIME::StartOfYear(start);
            end = TIME::EndOfYear(end);
        }
    if (d.SelectionOnly || d.OnEachRow || r != -1) d.Rebuild = 1;
    d.ValueMin = 0;
    d.ValueMax = 0;
    BuildTimeValues(m_template, d.PeriodUnit, start, end);
    const int n = m_template.GetSize();
    std::vector<double> sums(static_cast<size_t>(std::max(n, 0)), 0.0);
    // The shown rows matter to split fields alone; the other fields sum the
    // rows without a walk over them here.
    bool splitShown = false;
    for (const auto& fp : d.Fields) splitShown = splitShown || (fp->Flag13 && (fp->Flag11 || fp->Flag14));
    const std::vector<int> rows = splitShown ? ShownRows(r) : std::vector<int>();
    const bool overlap = splitShown && RowsOverlap(rows);
    // The rows' series of each split field, for the shapes.
    std::vector<std::vector<std::unique_ptr<CPeriodList>>> split(static_cast<size_t>(F));
    const std::string key = SeriesKey();
    const bool keep = !d.Rebuild && r == -1 && key == m_seriesKey;

    if (F != 0 && N != 0) {
        for (int i = 0; i < F; ++i) {
            CGraphField& f = *d.Fields[static_cast<size_t>(i)];
            f.Number1 = f.Number2 = 0;
            if (!f.Flag11 && !f.Flag14) continue;
            const bool stackedShown = f.Flag12 && f.Flag11;
            if (f.Flag13 && !overlap) {
                auto& mine = split[static_cast<size_t>(i)];
                for (size_t k = 0; k < rows.size(); ++k) {
                    auto list = std::make_unique<CPeriodList>();
                    BuildTimeValues(*list, d.PeriodUnit, start, end);
                    double mn = 0, mx = 0;
                    AttachSeriesFilters(f, *list);
                    CalcRowPeriodValues(*list, rows[k], d, f.FieldNo, mn, mx, -1, false, &f);
                    for (int q = 0; q < list->GetSize(); ++q) (*list)[q].Series = nullptr;
                    if (list->GetSize() != n) throw CInvalidArgException("graph series length");
                    if (k > 0 && f.Flag12)
                        for (int p = 0; p + 1 < n; ++p) (*list)[p].Value += ValueAt(*mine.back(), p);
                    for (int p = 0; p + 1 < n; ++p) Widen(ValueAt(*list, p), d.ValueMin, d.ValueMax);
                    mine.push_back(std::move(list));
                }
                if (!mine.empty())
                    for (int p = 0; p + 1 < n; ++p) {
                        sums[static_cast<size_t>(p)] += ValueAt(*mine.back(), p);
                        f.Number2 = std::max(f.Number2, sums[static_cast<size_t>(p)]);
                    }
                // The field's own series are periods without values.
                BuildTimeValues(f.Values, d.PeriodUnit, start, end);
                f.Mark = 0;
                continue;
            }
            const bool rebuilt = !keep || f.Values.IsEmpty();
            if (rebuilt) BuildFieldSeries(f, r, d.ValueMin, d.ValueMax);
            if (f.Values.GetSize() != n) throw CInvalidArgException("graph series length");
            for (int p = 0; p + 1 < n; ++p) {
                const double v = ValueAt(f.Values, p);
                if (f.WidensRange) Widen(v, d.ValueMin, d.ValueMax);
                if (stackedShown) {
                    sums[static_cast<size_t>(p)] += v;
                    f.Number2 = std::max(f.Number2, sums[static_cast<size_t>(p)]);
                }
            }
            if (rebuilt) {
                f.Mark = 0;
                for (int p = 0; p < n; ++p)
                    if (ValueAt(f.Values, p) != 0) f.Mark = 1;
            }
        }
        // A split field's own series holds no values: never kept.
        bool anySplit = false;
        for (const auto& rowsOf : split) anySplit = anySplit || !rowsOf.empty();
        if (r == -1) m_seriesKey = anySplit ? std::string() : key;
    }
    d.Rebuild = 0;
    for (double v : sums) d.ValueMax = std::max(d.ValueMax, v);
    for (int p = 0; p + 1 < n; ++p) {
        double running = 0;
        for (const auto& fp : d.Fields) {
            const CGraphField& f = *fp;
            if (!f.Flag11 || f.Values.GetSize() != n) continue;
            const double v = ValueAt(f.Values, p);
            running = f.Flag12 && !d.SideBySide ? running + v : v;
            Widen(running, d.ValueMin, d.ValueMax);
            Widen(v, d.ValueMin, d.ValueMax);
        }
    }
    if (d.ValueMax < 0) d.ValueMax = 0;
    if (d.ValueMin > 0) d.ValueMin = 0;
    if (d.FixedScale) {
        d.ValueMin = d.ScaleMin == NoValue ? 0 : d.ScaleMin;
        d.ValueMax = d.ScaleMax == NoValue ? 0 : d.ScaleMax;
    }
    const bool empty = d.ValueMax == d.ValueMin;
    const GraphScale scale = RoundGraphScale(d.ValueMin, d.ValueMax, d.FixedScale != 0, d.ScaleMin, d.ScaleMax);
    if (empty || F == 0 || N == 0) {
        if (d.LayoutMode == 2) {
            EraseBackground = false;
            CGANTT::Draw(g);
            EraseBackground = true;
        }
        return;
    }
    const float H = r == -1 ? R.Height - header : R.Height;
    auto yOf = [&](double v) { return static_cast<float>(B - (v - scale.Lo) * H / scale.Span); };
    const float y0 = yOf(0);

    if (!final) {
        DrawValueScale(g, r == -1 ? RectF{0, header, 60 * s, H} : RectF{0, R.Y, 60 * s, R.Height}, r);
        std::vector<PointF> previous(static_cast<size_t>(F));
        std::vector<char> hasPrevious(static_cast<size_t>(F), 0);
        for (int p = 0; p + 1 < n; ++p) {
            double running = 0;
            float x0 = TimeToX(m_template[p].Start), x1 = TimeToX(m_template[p + 1].Start);
            CFill yearFill;
            std::wstring year;
            const bool slotted = d.UnitAxis && GetUnitAxisSlot(p, m_template, x0, x1, year, &yearFill);
            for (int i = 0; i < F; ++i) {
                CGraphField& f = *d.Fields[static_cast<size_t>(i)];
                if (!f.Flag11) continue;
                float x = x0, w = x1 - x0;
                if (d.SideBySide) {
                    w = (x1 - x0) / static_cast<float>(F);
                    x = x0 + static_cast<float>(i) * w;
                }
                auto& rowsOf = split[static_cast<size_t>(i)];
                if (!rowsOf.empty()) {
                    // One segment per row, each in its row element's colours.
                    double total = f.Flag12 ? running : 0;
                    double previousRow = 0;
                    for (size_t k = 0; k < rowsOf.size(); ++k) {
                        const double cumulative = ValueAt(*rowsOf[k], p);
                        const double own = f.Flag12 ? cumulative - previousRow : cumulative;
                        previousRow = cumulative;
                        const double lower = total, upper = total + own;
                        total = upper;
                        CFill fill = f.Fill;
                        if (CBaseData* e = Table->GetRowObject(rows[k])) {
                            CBar bar;
                            e->GetStyleOf(StyleKind::Bar, bar);
                            fill = bar;
                        }
                        const float top = yOf(upper), height = yOf(lower) - top;
                        PointF prev = previous[static_cast<size_t>(i)];
                        bool has = hasPrevious[static_cast<size_t>(i)] != 0;
                        DrawShape(g, f, f.Kind, x, w, top, height, y0, prev, has, p == n - 2, fill);
                        Areas.push_back(CGraphArea{RectF{x, top, w, height}, lower, upper, f.Kind == 2});
                        if (d.ChartMode != 0 && f.Kind == 0 && own != 0) {
                            const std::wstring text = GraphBarLabel(own, scale.Divisor);
                            RectF cell{x, top, w, height};
                            if (own < 0) cell.Y += height;
                            CText t = f.Text;
                            t.ScaleSize(s);
                            t.Alignment = CText::Center;
                            t.LineAlignment = CText::Center;
                            t.DrawString(g, text, cell);
                            Labels.push_back(DrawnLabel{text, x + w / 2, cell.Y});
                        }
                    }
                    running = f.Flag12 ? total : running;
                    previous[static_cast<size_t>(i)] = PointF{x, y0};
                    continue;
                }
                double v = ValueAt(f.Values, p);
                if ((d.ValueFlags & 1) && v < 0) {
                    f.Values[p].Value = 0;
                    f.Values[p].SecondValue = 0;
                    v = 0;
                }
                double lower = 0, upper = v;
                if (d.SideBySide) running = v;
                else if (f.Flag12) {
                    lower = running;
                    upper = running + v;
                    running = upper;
                } else {
                    running = v;
                }
                const float top = yOf(upper), height = yOf(lower) - top;
                PointF& prev = previous[static_cast<size_t>(i)];
                bool has = hasPrevious[static_cast<size_t>(i)] != 0;
                const PointF before = has ? prev : PointF{x, y0};
                CFill fill = f.Fill;
                if (slotted) fill.Opacity = yearFill.Opacity;
                DrawShape(g, f, f.Kind, x, w, top, height, y0, prev, has, p == n - 2, fill);
                TipRects.push_back(TipRect{i, p, RectF{x, top, w, height}});
                hasPrevious[static_cast<size_t>(i)] = has ? 1 : 0;
                RectF rect{x, top, w, height};
                if (f.Kind == 2) rect = RectF{before.X, before.Y, x + w / 2 - before.X, top - before.Y};
                if (f.Kind >= 0 && f.Kind <= 2) Areas.push_back(CGraphArea{rect, lower, upper, f.Kind == 2});
                if ((d.ChartMode == 1 || d.ChartMode == 2) && v != 0 && f.Kind >= 0 && f.Kind <= 2) {
                    std::wstring text = GraphBarLabel(v, scale.Divisor);
                    if (d.ValueFlags & 2) {
                        CBaseArray* fields = FieldNames();
                        const int decimals =
                            fields ? fields->GetFieldDecimals(f.FieldNo) : GraphLabelDecimals(v / scale.Divisor);
                        NumberToTextFixed(v, decimals, text);
                    }
                    CText t = f.Text;
                    t.ScaleSize(s);
                    float ly = top;
                    if (d.ChartMode == 1) {
                        if (v < 0) ly = top + height;
                        else if (!f.Flag12) ly = top - 12 * s;
                        t.Alignment = CText::Center;
                        t.DrawString(g, text, RectF{x, ly, w, 12 * s + 4});
                    } else {
                        t.FormatFlags |= 2;
                        t.Alignment = CText::Far;
                        t.DrawRotatedStringAt(g, text, PointF{x + w / 2, top}, -90, 1, 1, PointF{0, 0});
                    }
                    Labels.push_back(DrawnLabel{text, x + w / 2, ly});
                }
            }
        }
        if (d.LayoutMode == 2) {
            EraseBackground = false;
            CGANTT::Draw(g);
            EraseBackground = true;
        }
    }
    if (d.GraphOption != 0 || final) DrawValuesRows(g, s, z, scale.Divisor);
}

void CGraph::DrawShape(BaseGraphics& g, CGraphField& f, int kind, float x, float w, float top, float height,
                       float y0, PointF& previous, bool& hasPrevious, bool lastPeriod, const CFill& fill) {
    (void)f;
    switch (kind) {
        case 0: {
            RectF r{x, top, w, height};
            if (r.Height < 0) {
                r.Y += r.Height;
                r.Height = -r.Height;
            }
            fill.FillRectF(g, r);
            fill.Outline.DrawRectF(g, r);
            hasPrevious = true;
            previous = PointF{x, top};
            return;
        }
        case 1: {
            if (!hasPrevious) fill.Outline.DrawLine(g, x, top, x, top + height);
            else fill.Outline.DrawLine(g, x, previous.Y, x, top);
            fill.Outline.DrawLine(g, x, top, x + w, top);
            previous = PointF{x, top};
            hasPrevious = true;
            return;
        }
        case 2: {
            const float m = x + w / 2;
            const PointF before = hasPrevious ? previous : PointF{x, y0};
            const std::vector<PointF> quad{before, PointF{m, top}, PointF{m, y0}, PointF{before.X, y0}};
            if (const BrushSpec* brush = GetBrush(fill)) g.FillPolygon(*brush, quad);
            fill.Outline.DrawLine(g, before.X, before.Y, m, top);
            if (lastPeriod) fill.Outline.DrawLine(g, m, top, m, y0);
            previous = PointF{m, top};
            hasPrevious = true;
            return;
        }
        default: return;
    }
}

void CGraph::DrawValueScale(BaseGraphics& g, const RectF& L, int r) {
    RectF C;
    GetChartRect(C);
    const float s = GetScreenScaleFactor(), z = ScaleFactor;
    const float header = GetHeaderHeight();
    CGraphData& d = GraphData;
    const float bottom = r == -1 ? C.Height : L.Y + L.Height;
    const float usable = r == -1 ? C.Height - header : L.Height;
    if (d.FixedScale) {
        d.ValueMin = d.ScaleMin;
        d.ValueMax = d.ScaleMax;
    }
    CText text = d.GraphText;
    text.ScaleSize(z * (Table ? Table->GetPartZoom() : 1.0f));
    const CLine line = d.GraphLine;
    const GraphScale scale = RoundGraphScale(d.ValueMin, d.ValueMax, d.FixedScale != 0, d.ScaleMin, d.ScaleMax);
    const GraphGrid grid = GraphGridInterval(scale, d.ValueMin, d.ValueMax, r == -1 ? C.Height : L.Height,
                                             d.FixedScale != 0, d.ScaleStep, d.GraphStyle);
    GridValues = GraphGridValues(scale, grid.Interval, usable);
    for (double v : GridValues) {
        const float y = static_cast<float>(bottom - (v - scale.Lo) * usable / scale.Span);
        line.DrawLine(g, L.X, y, C.Width, y);
        std::wstring label;
        CNumber(v).Format(label, grid.Decimals, false, true);
        text.DrawStringAt(g, PointF{L.X, y - 10 * s * z - 2}, label);
        const float width = MeasureStringWidth(text, g, label);
        text.DrawStringAt(g, PointF{C.X + C.Width - width - 2, y - 10 * s * z - 2}, label);
    }
}

void CGraph::DrawValuesRows(BaseGraphics& g, float s, float z, double divisor) {
    RectF base;
    CTimeScale::GetChartRect(base);
    const float cb = base.Y + base.Height;
    const float strip = 16 * s * z;
    const int n = m_template.GetSize();
    int k = 0;
    for (const auto& fp : GraphData.Fields) {
        CGraphField& f = *fp;
        if (!f.Flag14) continue;
        ++k;
        const float y = cb - strip * static_cast<float>(k);
        BackgroundFill.FillRectF(g, RectF{0, y, base.Width, strip});
        f.Fill.FillRectF(g, RectF{0, y, 16 * s, strip});
        GraphData.GraphLine.DrawLine(g, 0, y, base.Width, y);
        if (f.Values.GetSize() != n) continue;
        for (int p = 0; p + 1 < n; ++p) {
            const float x0 = TimeToX(m_template[p].Start), x1 = TimeToX(m_template[p + 1].Start);
            GraphData.GraphLine.DrawLine(g, x0, y + 2, x0, y + 2 + strip);
            const double v = ValueAt(f.Values, p);
            if (v == 0) continue;
            std::wstring text = GraphValuesRowText(v, divisor);
            if (GraphData.ValueFlags & 2) {
                CBaseArray* fields = FieldNames();
                NumberToTextFixed(v, fields ? fields->GetFieldDecimals(f.FieldNo) : 2, text);
            }
            CText t = f.Text;
            t.ScaleSize(s);
            t.Alignment = CText::Center;
            t.FormatFlags |= 0x1000;
            const float width = MeasureStringWidth(t, g, text);
            if (width > x1 - x0 && width > 0) t.ScaleSize((x1 - x0) / width);
            t.DrawString(g, text, RectF{x0, y + 2, x1 - x0, strip});
        }
    }
}

void CGraph::DrawHeaderBand(BaseGraphics& g) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return;
    const RectI paint = GetPaintRect();
    const float right = static_cast<float>(paint.Right);
    const int H = static_cast<int>(GetHeaderHeight());
    data->AxisBackground.FillRectF(g, RectF{static_cast<float>(paint.Left), static_cast<float>(paint.Top), right,
                                            static_cast<float>(H)});
    data->AxisFrameLine.DrawRectangle(g, static_cast<float>(paint.Left), static_cast<float>(paint.Top), right - 1,
                                      static_cast<float>(H - 1), 0);
    data->AxisFrameLine.DrawLine(g, 0, static_cast<float>(H), right, static_cast<float>(H));
    const int n = data->CountAxisRows();
    int drawn = 0;
    for (int i = 0; i < CTimeScaleData::kRowCount && drawn < n; ++i) {
        if (data->Rows[i].Unit == 0) continue;
        DrawTimeAxis(g, i, GetAxisRowRect(drawn, n, H, right));
        ++drawn;
    }
}

std::vector<CBaseData*> CGraph::ReferenceElements(CVexoDoc& reference) {
    // A subset leads with the row it stands for; these stand for no row.
    std::vector<CBaseData*> out{nullptr};
    CBaseArray* there = reference.GetDataArray(ViewPart ? ViewPart->GetDataType() : 0, 0);
    if (!there) return out;
    std::vector<CBaseData*> here;
    if (ElementSubsetInUse) here.assign(ElementSubset.begin() + std::min<size_t>(1, ElementSubset.size()), ElementSubset.end());
    else
        for (int r : ShownRows(-1)) here.push_back(Table->GetRowObject(r));
    for (CBaseData* e : here)
        if (CBaseData* same = e ? there->FindById(e->Id) : nullptr) out.push_back(same);
    return out;
}

void CGraph::DrawReferencePass(BaseGraphics& g, const RectF& chart) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    CVexoDoc* reference = doc ? doc->ReferenceDocument : nullptr;
    if (!reference || reference == doc) return;
    // The same elements of the reference document take the rows' place for
    // one more body; the subset and the series are put back after it, also
    // when the body throws.
    struct Restore {
        CGraph& Graph;
        std::vector<CBaseData*> Subset;
        bool InUse;
        ~Restore() {
            Graph.ElementSubset = std::move(Subset);
            Graph.ElementSubsetInUse = InUse;
            Graph.GraphData.Rebuild = 1;
            Graph.m_seriesKey.clear();
        }
    } restore{*this, ElementSubset, ElementSubsetInUse};
    ElementSubset = ReferenceElements(*reference);
    ElementSubsetInUse = true;
    GraphData.Rebuild = 1;
    m_seriesKey.clear();
    DrawGraph(g, chart, -1, false);
}

void CGraph::Draw(BaseGraphics& g) {
    m_changes.Follow(GetDocument() ? GetDocument() : GetViewDocument());
    CumulativeGuard cumulative(GraphData);
    if (GraphData.UnitAxis) {
        GraphData.Rebuild = 1;
        GraphData.CumulativeMode = 0;
    }
    Areas.clear();
    TipRects.clear();
    ResourceBars.clear();
    BarAreas.clear();
    DrawnElements.clear();
    Labels.clear();
    GridValues.clear();
    if (GraphData.PendingRefresh) {
        GraphData.PendingRefresh = 0;
        LayoutFieldButtons();
    }
    const RectI client = GetPaintRect();
    const float right = static_cast<float>(client.Right);
    FillRectSolid(g, RectF{0, 0, right, static_cast<float>(client.Bottom)}, 0xFFFFFFFFu);
    if (EraseBackground) BackgroundFill.FillRect(g, client.Left, client.Top, client.Right, client.Bottom);
    RectF chart;
    GetChartRect(chart);
    try {
        const uint32_t flags = Data.DisplayFlags;
        // The resource bars stand alone: no row bands, time axis or Gantt
        // bars under them.
        const bool bars = GraphData.GraphOption == 0;
        if (bars) PrepareGeometry();
        if (!bars && EraseBackground && (flags & TimeScaleFlag::RowBackgrounds) && Table)
            FillRowBands(*this, g, Table->GetFirstVisibleRow(), Table->CalcPageRows(), right);
        if (!bars && GraphData.LayoutMode == 1) {
            EraseBackground = false;
            CGANTT::Draw(g);
            EraseBackground = true;
        }
        // The time axis and background: the progress line goes over them.
        Data.DisplayFlags &= ~TimeScaleFlag::ProgressLine;
        if (!bars) CTimeScale::Draw(g);
        Data.DisplayFlags = flags;
        if (!bars && (flags & TimeScaleFlag::ProgressLine))
            if (CProject* p = GetCurrentProject())
                DrawProgressLine(g, p->StatusTime, Options().ProgressLine, false, false);
        GetChartRect(chart);
        if (GraphData.GraphOption == 0) {
            // The resource bars are drawn after the header band below.
        } else if (GraphData.GraphMode == 0 && !GraphData.OnEachRow) {
            DrawGraph(g, chart, -1, false);
        } else if (Table) {
            for (int row = std::max(0, Table->GetFirstVisibleRow()); row < Table->GetRowCount(); ++row) {
                GraphData.ValueMin = GraphData.ValueMax = 0;
                RectF band = GetRowCellRect(row);
                band.X = 0;
                band.Width = right;
                if (band.Y > chart.Y + chart.Height) break;
                DrawGraph(g, band, row, false);
            }
            DrawGraph(g, chart, -1, true);
        }
        if (GraphData.GraphOption != 0) DrawReferencePass(g, chart);
    } catch (const std::exception&) {
        // A series of another length than the periods ends the paint.
        GraphData.Rebuild = 1;
        m_seriesKey.clear();
    }
    DrawHeaderBand(g);
    try {
        // Over the header band: the resource axis and the year axis's
        // labels stay visible; over the legend band's strip, the resource
        // legend.
        if (IsElementInfoShown()) DrawLegend(g);
        if (GraphData.GraphOption == 0) DrawResourceBars(g);
        else if (GraphData.UnitAxis) DrawUnitAxis(g);
    } catch (const std::exception&) {
        GraphData.Rebuild = 1;
    }
    HoverShown = false;
    HoverArea = -1;
}

void CGraph::DrawOverlay(BaseGraphics& g) {
    CGANTT::DrawOverlay(g);
    if (HoverArea < 0 || HoverArea >= static_cast<int>(Areas.size())) return;
    const CGraphArea& a = Areas[static_cast<size_t>(HoverArea)];
    const RectI r = GraphAreaRect(a);
    const int left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
    const int top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
    CLine dotted;
    dotted.DashStyle = 2;
    dotted.Color = 0xFF000000u;
    dotted.DrawRectangle(g, static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                         static_cast<float>(bottom - top));
    dotted.DrawRectangle(g, 0, static_cast<float>(top), static_cast<float>(GetClientSize().x),
                         static_cast<float>(bottom - top));
    CText text;
    std::wstring upper, lower;
    CNumber(a.UpperValue).Format(upper, 2, false, true);
    CNumber(a.LowerValue).Format(lower, 2, false, true);
    text.DrawStringAt(g, PointF{static_cast<float>(left + 4), static_cast<float>(top - 16)}, upper);
    text.DrawStringAt(g, PointF{static_cast<float>(left + 4), static_cast<float>(bottom)}, lower);
}

bool CGraph::HoverAt(float x, float y) {
    if (!Options().Option75) return false;
    const int before = HoverArea;
    HoverShown = false;
    for (size_t k = 0; k < Areas.size(); ++k)
        if (HitGraphArea(Areas[k], x, y)) {
            HoverArea = static_cast<int>(k);
            HoverShown = true;
            return HoverArea != before;
        }
    if (HoverArea >= 0 && HoverArea < static_cast<int>(Areas.size())) HoverArea = -1;
    return HoverArea != before;
}

}  // namespace lumora

// One paint of the matrix: the header band with its merged key cells, the
// cells of the visible rows and the legend strip. The columns and values are
// built again only when what they depend on changed.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <unordered_map>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/matrix/Matrix.h"
#include "views/paint/StylePaint.h"

#include <wx/dcmemory.h>

namespace lumora {

namespace {

CFieldDefBits BitsOf(CBaseArray* c, int field) {
    if (!c || field < 0 || field >= c->GetFieldCount()) return 0;
    const CFieldDefBits* b = c->GetFieldBits(field);
    return b ? *b : 0;
}

bool IsPlainWhite(const CFill& f) { return f.Kind == 3 && f.Color1 == 0xFFFFFFFFu && f.Color2 == 0xFFFFFFFFu; }

CFill Uniform(Argb colour) {
    CFill f;
    f.Kind = 1;
    f.GradientMode = 0;
    f.Color1 = f.Color2 = colour;
    return f;
}

constexpr CFieldDefBits kPercent = 0x8000;
constexpr CFieldDefBits kAverage = 1ull << 26;
constexpr CFieldDefBits kNoBar = 1ull << 32;

}  // namespace

float CMatrix::HeaderBandHeight() {
    if (!Table) return 0;
    IViewHost* view = GetView();
    const bool printing = view && view->GetPrintMode() != 0;
    return printing ? Table->GetLayoutHeaderHeight() : Table->GetLayoutHeaderHeight() * Table->GetZoom();
}

std::string CMatrix::ContentKey() {
    std::string key;
    auto add = [&key](int64_t v) {
        key += std::to_string(v);
        key += ',';
    };
    add(static_cast<int64_t>(m_changeCount));
    add(Table ? static_cast<int64_t>(Table->GetRowsVersion()) : 0);
    add(Table ? Table->GetRowCount() : 0);
    int first = 0, last = 0;
    VisibleRows(first, last);
    add(first);
    add(last);
    if (IViewHost* view = GetView()) {
        add(view->GetViewStart());
        add(view->GetViewEnd());
        add(view->GetPrintMode());
    }
    const int t = PartType();
    add(t);
    add(ViewPart ? ViewPart->GetRegisterIndex() : 0);
    for (int L = 0; L < kLevelCount; ++L) add(LevelField(L, t));
    add(LevelCount);
    add(DataSet);
    add(DataSetIndex);
    add(ShowEmptyKeys);
    add(ColumnOrder);
    add(StateMeasure);
    add(SnapStep);
    add(ValueSlots);
    add(static_cast<int64_t>(HiddenColumns.size()));
    for (const CMatrixXScaleValue& h : HiddenColumns)
        for (const std::wstring& k : h.Keys) key += std::string(k.begin(), k.end()) + ";";
    for (const auto& f : GraphData.Fields) {
        add(f->FieldNo);
        add(f->Option);
    }
    return key;
}

std::string CMatrix::PictureKey() {
    std::wstring key;
    auto add = [&key](int64_t v) {
        key += std::to_wstring(v);
        key += L',';
    };
    add(StateColors3);
    add(StateColors4);
    add(ShowProgressBars);
    add(StateMeasure);
    add(SubCells);
    add(SubCols);
    add(LevelCount);
    for (bool v : Verticals) add(v);
    for (float t : LevelTops) add(static_cast<int64_t>(std::lround(t * 64)));
    add(GraphData.DisplayMode);
    key += DateFormat.Pattern + L"|";
    add(GraphData.MatrixOption1);
    add(GraphData.MatrixOption2);
    for (const auto& f : GraphData.Fields) {
        key += f->Fill.ToString(true) + L"|" + f->Text.ToString() + L"|";
        for (int32_t v : {f->Flag11, f->Flag12, f->Flag13, f->Flag14, f->Kind}) add(v);
    }
    for (int32_t v : {GraphData.LayoutMode, GraphData.ChartMode, GraphData.GraphOption, GraphData.SelectionOnly})
        add(v);
    key += GraphData.GraphLine.ToString() + GraphData.GraphText.ToString();
    key += HeaderText.ToString() + HeaderFill.ToString(true) + HeaderLine.ToString() + GridLine.ToString() +
           BackgroundFill.ToString(true) + Data.LegendBackground.ToString(true);
    add(EraseBackground);
    add(GetOptionFinished() * 4 + GetOptionStarted() * 2 + GetOptionNotStarted());
    const CVexoData& o = Options();
    for (Argb c : {o.MatrixColor1, o.MatrixColor2, o.MatrixColor3, o.MatrixColor4}) add(c);
    key += o.MatrixScaleFill2.ToString(true);
    add(o.HideNullValues);
    add(PercentSign);
    add(IsElementInfoShown() && !(Table && Table->HidesElementInfoBand()));
    if (Table) {
        add(static_cast<int64_t>(std::lround(Table->GetZoom() * 1000)));
        add(static_cast<int64_t>(std::lround(Table->GetPartZoom() * 1000)));
        add(static_cast<int64_t>(std::lround(Table->GetLayoutHeaderHeight() * 16)));
        int first = 0, last = 0;
        VisibleRows(first, last);
        for (int r : {first, last - 1}) {
            if (r < 0 || r >= Table->GetRowCount()) continue;
            float y = 0, h = 0;
            Table->GetRowRect(r, y, h);
            add(static_cast<int64_t>(std::lround(y * 16)));
            add(static_cast<int64_t>(std::lround(h * 16)));
        }
    }
    if (GetHandle()) {
        add(GetClientSize().x);
        add(GetClientSize().y);
    }
    return m_contentKey + std::string(key.begin(), key.end());
}

void CMatrix::Draw(BaseGraphics& g) {
    m_changes.Follow(Doc());
    RectF chart;
    GetChartRect(chart);
    const wxSize client = GetHandle() ? GetClientSize() : wxSize(static_cast<int>(chart.Width), static_cast<int>(chart.Height));
    const RectF whole{0, 0, static_cast<float>(client.x), static_cast<float>(client.y)};
    IViewHost* view = GetView();
    if (view) {
        CVexoDoc* doc = Doc();
        const TimeValue a = view->GetViewStart(), b = view->GetViewEnd();
        Span = doc ? doc->DocCalendar.GetWorkTime(a, b) : b - a;
    }
    DecideLevelCount();
    // The key is taken before the build, which may raise LevelCount; kept
    // columns keep the count they were built with.
    const std::string key = ContentKey();
    const bool rebuild = key != m_contentKey || GraphData.Rebuild != 0;
    if (!rebuild) LevelCount = m_builtLevelCount;
    // On the screen a paint of unchanged content and looks shows the picture
    // of the last one: the texts of a large matrix cost more than the cells.
    const bool screen = !(view && view->GetPrintMode() != 0) && client.x > 0 && client.y > 0;
    if (screen && !rebuild && m_picture.IsOk() && PictureKey() == m_pictureKey) {
        g.DrawImage(m_picture, whole);
        return;
    }
    if (!screen) {
        DrawContent(g, chart, whole, key, rebuild);
        return;
    }
    wxBitmap picture(client.x, client.y, 24);
    {
        wxMemoryDC dc(picture);
        BaseGraphics pg(dc);
        DrawContent(pg, chart, whole, key, rebuild);
    }
    m_picture = picture;
    m_pictureKey = PictureKey();
    g.DrawImage(m_picture, whole);
}

void CMatrix::DrawContent(BaseGraphics& g, const RectF& chart, const RectF& whole, const std::string& key, bool rebuild) {
    Drawn.clear();
    FillRectSolid(g, whole, 0xFFFFFFFFu);
    if (EraseBackground && !IsPlainWhite(BackgroundFill)) BackgroundFill.FillRectF(g, whole);
    if (LevelCount < 1 && DataSet == 0) return;
    RectF rect = chart;
    DrawColumnHeaders(g, rect, rebuild, nullptr);
    if (rebuild) {
        BuildValues();
        ++Builds;
        m_contentKey = key;
        m_builtLevelCount = LevelCount;
        GraphData.Rebuild = 0;
    }
    const int rows = Table ? Table->GetRowCount() : 0;
    for (int r = FirstRow; r <= LastRow && r < rows; ++r) {
        if (!Table->IsDataRow(r) && !Table->GetRowChildren(r)) continue;
        DrawRowCells(g, r, Table->GetRowObject(r), nullptr);
    }
    // The graph's room ends above the value rows.
    RectF graph = chart;
    const float s = GetScreenScaleFactor();
    for (const auto& f : GraphData.Fields)
        if (f->Flag14) graph.Height -= 16 * s;
    DrawGraph(g, graph);
    if (IsElementInfoShown() && !(Table && Table->HidesElementInfoBand())) DrawLegend(g);
}

void CMatrix::DrawColumnHeaders(BaseGraphics& g, RectF& rect, bool rebuild, TextLines* texts) {
    if (rebuild) BuildColumns();
    const float lineBottom = rect.Height;
    const float right = GetHandle() ? static_cast<float>(GetClientSize().x) : rect.X + rect.Width;
    const size_t n = Columns.size();
    IViewHost* view = GetView();
    const bool printing = view && view->GetPrintMode() != 0;
    const float s = GetScreenScaleFactor();
    const float H = printing ? (Table ? Table->GetLayoutHeaderHeight() : 0) * s : HeaderBandHeight();
    const float d = printing ? s : 1.0f;
    const int levels = std::clamp(LevelCount, 0, static_cast<int>(LevelTops.size()) - 1);
    if (texts) texts->assign(static_cast<size_t>(std::max(0, LevelCount)), {});
    EmptyColumns.assign(n, 1);
    HeaderFill.FillRectF(g, RectF{0, 0, right, std::trunc(H / d)});
    HeaderLine.DrawLine(g, 0, H / d, right, H / d);
    rect.Y = 0;
    rect.Height = H;
    if (levels < 1) return;
    if (LevelTops[0] == -1.0f)
        for (int k = 0; k < levels; ++k) LevelTops[static_cast<size_t>(k)] = static_cast<float>(k) * H / static_cast<float>(levels);
    LevelTops[static_cast<size_t>(levels)] = H;
    const float zoom = Table ? Table->GetPartZoom() : 1.0f;
    for (int k = 0; k < levels; ++k) {
        const float y = LevelTops[static_cast<size_t>(k)] / d;
        const float height = (LevelTops[static_cast<size_t>(k) + 1] - LevelTops[static_cast<size_t>(k)]) / d;
        CText style = HeaderText;
        style.ScaleSize(zoom);
        style.Alignment = CText::Center;
        style.LineAlignment = CText::Center;
        for (size_t j = 0; j < n; ++j) {
            const double x = static_cast<double>(right) * static_cast<double>(j) / static_cast<double>(n);
            double width = static_cast<double>(right) / static_cast<double>(n);
            const size_t from = j;
            // Neighbours that agree on this level and all above share a cell.
            while (j + 1 < n) {
                bool same = true;
                for (int i = 0; i <= k && same; ++i)
                    same = EqualsNoCase(Columns[j + 1].Keys[static_cast<size_t>(i)], Columns[from].Keys[static_cast<size_t>(i)]);
                if (!same) break;
                width += static_cast<double>(right) / static_cast<double>(n);
                ++j;
            }
            const std::wstring& text = Columns[from].Keys[static_cast<size_t>(k)];
            const RectF cell{static_cast<float>(x), y, static_cast<float>(width), height};
            if (k < kLevelCount && Verticals[static_cast<size_t>(k)]) {
                const float scale = ScaleFactor;
                style.DrawRotatedString(g, text, RectF{cell.X * scale, (cell.Y + cell.Height) * scale, cell.Height, cell.Width},
                                        -90.0f, 1.0f, 1.0f);
            } else {
                style.DrawString(g, text, RectFromRectF(cell));
            }
            Drawn.push_back(DrawnText{text, cell, k, -1, static_cast<int>(from)});
            if (texts) (*texts)[static_cast<size_t>(k)].push_back(text);
            HeaderLine.DrawRectF(g, cell);
            if (GridLine.Width != 0) GridLine.DrawLine(g, cell.X, cell.Y + cell.Height, cell.X, lineBottom);
            rect = cell;
        }
    }
}

std::wstring CMatrix::ValueText(int row, int column, int field, CBaseData* element, CBaseArray* c) {
    CMatrixValue* rec = ValueAt(row, column);
    const CGraphField* f = GraphData.GetField(field);
    if (!rec || static_cast<size_t>(field) >= rec->Sums.size()) return {};
    const CFieldDefBits bits = BitsOf(c, f->FieldNo);
    const int t = PartType();
    double v = rec->Sums[static_cast<size_t>(field)];
    if ((bits & (FieldBit::Number | FieldBit::Date)) || t == 20) {
        if (v != 0 && static_cast<size_t>(column) < EmptyColumns.size()) EmptyColumns[static_cast<size_t>(column)] = 0;
        const double w = rec->Weights[static_cast<size_t>(field)];
        const bool percent = (bits & kPercent) != 0;
        if (percent || (bits & kAverage)) {
            if (w == 0) v = 0;
            else if (bits & kAverage) v = (percent ? 100.0 : 1.0) * rec->Sums[static_cast<size_t>(field)] / w;
            else v = 100.0 * rec->WeightedSums[static_cast<size_t>(field)] / w;
        }
        const int p = std::clamp(static_cast<int>(GraphData.DisplayMode), 0, 15);
        if ((bits & FieldBit::Number) || t == 20) {
            if (percent) {
                if (Options().HideNullValues && v == 0) return {};
                const float clamped = static_cast<float>(std::clamp(v, -100.0, 100.0));
                wchar_t buffer[64];
                std::swprintf(buffer, 64, L"%.*lf %lc", p, static_cast<double>(clamped),
                              static_cast<wint_t>(PercentSign ? PercentSign : L' '));
                std::wstring text = buffer;
                if (!PercentSign) text.pop_back();
                return PercentSign ? text : text + L" ";
            }
            std::wstring text;
            CNumber(v).Format(text, p);
            return text;
        }
        // Dates in the view's format, the collection's while the view has none.
        if (v > 0) return TIME::Format(static_cast<TimeValue>(v), !DateFormat.Pattern.empty() ? DateFormat.Pattern
                                                                   : c ? c->DateFormat : std::wstring());
        return {};
    }
    std::wstring text;
    if (element) {
        element->GetFieldText(f->FieldNo, text);
        if (!text.empty() && static_cast<size_t>(column) < EmptyColumns.size()) EmptyColumns[static_cast<size_t>(column)] = 0;
    }
    return text;
}

void CMatrix::DrawRowCells(BaseGraphics& g, int row, CBaseData* element, TextLines* texts) {
    const float right = GetHandle() ? static_cast<float>(GetClientSize().x) : 0;
    const size_t n = Columns.size();
    const int m = CountShownFields();
    if (m == 0) return;
    if (texts) texts->assign(static_cast<size_t>(m), {});
    const CVexoData& o = Options();
    CBaseArray* c = nullptr;
    CProject* project = nullptr;
    if (PartType() == 9) project = dynamic_cast<CProject*>(element);
    else if (element) project = element->Proj();
    if (project) c = GetElementArray(project, DataSet);
    if (!c && ViewPart) c = ViewPart->GetFieldArray();
    float rowY = 0, rowH = 0;
    if (Table) Table->GetRowRect(row, rowY, rowH);
    CVexoDoc* doc = Doc();
    CProject* current = doc ? doc->GetProject(0) : nullptr;
    const TimeValue now = current ? current->StatusTime : 0;
    CCalendar* calendar = current ? current->GetCalendar() : nullptr;
    const float zoom = Table ? Table->GetPartZoom() : 1.0f;
    const int tolerance = SnapStep;
    auto compare = [&](TimeValue actual, TimeValue target) {
        if (target == 0) return o.MatrixColor4;
        const int32_t diff = static_cast<int32_t>(static_cast<uint32_t>(actual) - static_cast<uint32_t>(target));
        if (std::abs(static_cast<int64_t>(diff)) > tolerance) return target < actual ? o.MatrixColor2 : o.MatrixColor3;
        return o.MatrixColor1;
    };
    // One style per shown field for the row, its font made once; a cell
    // whose text must shrink takes a copy.
    // (Copies of a text style keep neither alignment: they are held apart.)
    std::vector<CText> styles, atPoint;
    std::vector<int> alignH, alignV;
    std::vector<float> lineHeights;
    std::vector<std::unordered_map<std::wstring, float>> widths(static_cast<size_t>(m));
    struct ShrunkFace {
        CText At;
        float LineHeight = 0;
        std::unordered_map<std::wstring, float> Widths;
    };
    std::vector<std::map<float, ShrunkFace>> shrunkFaces(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) {
        CText style = GraphData.Fields[static_cast<size_t>(GetShownField(k))]->Text;
        style.ScaleSize(zoom);
        const int h = GraphData.MatrixOption1, v = GraphData.MatrixOption2;
        if (h >= 0 && h <= 2) style.Alignment = h;
        if (v >= 0 && v <= 2) style.LineAlignment = v;
        CText at = style;
        at.Alignment = at.LineAlignment = CText::Near;
        at.Font.Reset();
        lineHeights.push_back(style.MeasureHeight(g, L"0"));
        alignH.push_back(style.Alignment);
        alignV.push_back(style.LineAlignment);
        styles.push_back(style);
        atPoint.push_back(at);
    }
    for (size_t j = 0; j < n; ++j) {
        CMatrixValue* rec = ValueAt(row, static_cast<int>(j));
        const float x = right * static_cast<float>(j) / static_cast<float>(n);
        const RectF cell{x, rowY + 1, right * static_cast<float>(j + 1) / static_cast<float>(n) - x, rowH};
        bool shows = rec && rec->Count != 0;
        if (shows) {
            if (rec->State == 0) shows = GetOptionNotStarted() != 0;
            else if (rec->State == 1) shows = GetOptionStarted() != 0;
            else if (rec->State == 2) shows = GetOptionFinished() != 0;
        }
        if (!shows) {
            if (texts)
                for (auto& line : *texts) line.emplace_back();
            GridLine.DrawRectF(g, cell);
            continue;
        }
        float fontLimit = 12;
        for (int k = 0; k < m; ++k) {
            const int fi = GetShownField(k);
            CGraphField& f = *GraphData.Fields[static_cast<size_t>(fi)];
            const std::wstring text = ValueText(row, static_cast<int>(j), fi, element, c);
            RectF prepared{cell.X, cell.Y + static_cast<float>(k) * cell.Height / static_cast<float>(m), cell.Width,
                           cell.Height / static_cast<float>(m)};
            const RectF sub = m < 2 ? prepared : GetSubCellRect(m, k, cell);
            fontLimit = std::min(fontLimit, cell.Height / static_cast<float>(m));
            const CText& style = styles[static_cast<size_t>(k)];
            // The background: a comparison colour or the field's fill.
            if (StateColors3) {
                const int64_t d = calendar ? calendar->GetWorkTime(rec->MaxDate11, now) : now - rec->MaxDate11;
                Argb colour = rec->MinDate11 <= 0                 ? o.MatrixColor3
                              : std::abs(d) <= tolerance          ? o.MatrixColor1
                              : rec->MaxDate11 >= now             ? o.MatrixColor3
                                                                  : o.MatrixColor2;
                if (rec->Late) colour = o.MatrixColor2;
                Uniform(colour).FillRectF(g, sub);
            } else if (StateColors4) {
                const Argb from = compare(rec->MaxDate0, rec->MaxDate5), to = compare(rec->MaxDate1, rec->MaxDate6);
                if (from == to) {
                    FillRectSolid(g, sub, from);
                } else {
                    CFill fill;
                    fill.Kind = 1;
                    fill.GradientMode = 0;
                    fill.Color1 = from;
                    fill.Color2 = to;
                    fill.FillRectF(g, sub);
                }
            } else {
                f.Fill.FillRectF(g, sub);
            }
            const CFieldDefBits bits = BitsOf(c, f.FieldNo);
            const size_t fs = static_cast<size_t>(fi);
            if (ShowProgressBars && !(bits & kNoBar) && fs < rec->Weights.size() && rec->WeightedSums[fs] != 0 &&
                rec->Weights[fs] != 0) {
                const float share = static_cast<float>(std::min(1.0, rec->WeightedSums[fs] / rec->Weights[fs]));
                o.MatrixScaleFill2.FillRectF(g, RectF{sub.X, sub.Y, share * sub.Width, sub.Height});
            }
            // A text wider than its sub-cell shrinks, and so do the later ones.
            auto known = widths[static_cast<size_t>(k)].find(text);
            const float measured = known != widths[static_cast<size_t>(k)].end()
                                       ? known->second
                                       : (widths[static_cast<size_t>(k)][text] = MeasureStringWidth(style, g, text));
            const int ah = alignH[static_cast<size_t>(k)], av = alignV[static_cast<size_t>(k)];
            // Texts are set at a point the cell's measures give, which spares
            // the layout of each one.
            auto drawAt = [&](const CText& at, float width, float lineH) {
                const RectI box = RectFromRectF(sub);
                const float w = static_cast<float>(box.Width()), h = static_cast<float>(box.Height());
                float x = static_cast<float>(box.Left), y = static_cast<float>(box.Top);
                if (ah == CText::Center) x += (w - width) * 0.5f;
                else if (ah == CText::Far) x += w - width;
                if (av == CText::Center) y += (h - lineH) * 0.5f;
                else if (av == CText::Far) y += h - lineH;
                at.DrawStringAt(g, PointF{x, y}, text);
            };
            if (measured > sub.Width && measured > 0) {
                fontLimit *= sub.Width / measured;
                // Cells of equal texts shrink to equal sizes: their font and
                // measures are made once for the row.
                auto& sizes = shrunkFaces[static_cast<size_t>(k)];
                auto found = sizes.find(fontLimit);
                if (found == sizes.end()) {
                    found = sizes.emplace(fontLimit, ShrunkFace{}).first;
                    CText& at = found->second.At;
                    at = atPoint[static_cast<size_t>(k)];
                    at.Alignment = at.LineAlignment = CText::Near;
                    at.SetSize(fontLimit);
                    found->second.LineHeight = at.MeasureHeight(g, L"0");
                }
                ShrunkFace& face = found->second;
                auto w = face.Widths.find(text);
                const float width = w != face.Widths.end() ? w->second
                                                           : (face.Widths[text] = MeasureStringWidth(face.At, g, text));
                drawAt(face.At, width, face.LineHeight);
            } else if (!text.empty()) {
                drawAt(atPoint[static_cast<size_t>(k)], measured, lineHeights[static_cast<size_t>(k)]);
            }
            Drawn.push_back(DrawnText{text, sub, -1, row, static_cast<int>(j)});
            if (texts) (*texts)[static_cast<size_t>(k)].push_back(text);
        }
        if (StateMeasure > 0) {
            if (rec->State >= 1) GridLine.DrawLine(g, cell.X, cell.Y + cell.Height, cell.X + cell.Width, cell.Y);
            if (rec->State >= 2) GridLine.DrawLine(g, cell.X, cell.Y, cell.X + cell.Width, cell.Y + cell.Height);
        }
        GridLine.DrawRectF(g, cell);
    }
}

void CMatrix::DrawLegend(BaseGraphics& g) {
    const float s = GetScreenScaleFactor();
    IViewHost* view = GetView();
    const bool printing = view && view->GetPrintMode() != 0;
    const float p = printing ? 1.0f : s;
    RectF chart;
    GetChartRect(chart);
    const float bottom = chart.Y + chart.Height;
    Data.LegendBackground.FillRectF(g, RectF{0, bottom, chart.Width, 20 * s});
    if (!StateColors3 && !StateColors4) return;
    const CVexoData& o = Options();
    const std::pair<Argb, int> items[] = {
        {o.MatrixColor1, 105}, {o.MatrixColor3, 129}, {o.MatrixColor2, 130}, {o.MatrixColor4, 708}};
    float x = printing ? 24 : 132 * s;
    const float y = bottom + 4 * p;
    CText text(10 * s, L"Arial");
    CLine outline;
    outline.Width = 1;
    outline.Color = 0xFF000000u;
    for (int k = 0; k < (StateColors3 ? 3 : 4); ++k) {
        const RectF box{x - 20 * p, y, 18 * p, 10 * s};
        outline.DrawRectF(g, box);
        FillRectSolid(g, box, items[k].first);
        text.DrawStringAt(g, PointF{x, y - 2 * s}, LoadResString(items[k].second));
        x += 100 * s;
    }
}

}  // namespace lumora

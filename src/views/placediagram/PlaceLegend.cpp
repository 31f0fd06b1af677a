// The annotations round the place diagram's elements: the legend band, the
// place legend columns and the station scales of place rows.
#include <algorithm>
#include <cmath>

#include <wx/anybutton.h>

#include "document/VexoDoc.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/timescale/ChartOptions.h"
#include "views/paint/StylePaint.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

bool IsTaskLike(int type) {
    return type == DataType::Task || type == DataType::TaskPool || type == DataType::Place ||
           type == DataType::Project || type == DataType::TaskRegister;
}

bool IsResourceLike(int type) {
    return type == DataType::Assignment || type == DataType::Resource || type == DataType::ResourceRegister ||
           type == DataType::Effort || type == DataType::CalculationRow;
}

// The sample of a legend entry: a short line rising to the right.
void DrawSample(BaseGraphics& g, const CLine& line, float x, float y, float h) {
    if (line.Width == 0 && !g.IsPdf()) return;
    line.DrawLine(g, x, y + h, x + 18, y);
}

// The label of a pool: its code, the code and the name, or the name as the
// table shows it (one space of indent per outline level).
std::wstring EntryText(const CBaseHier& element, const std::wstring& code, const std::wstring& name, int layout) {
    const std::wstring shown = std::wstring(static_cast<size_t>(std::max(0, element.Level)), L' ') + name;
    if (layout == 1) return code;
    if (layout == 3) return code + L" " + shown;
    return shown;
}

// Decimals of station labels by the range they cover.
int StationDecimals(double range) {
    range = std::fabs(range);
    return range < 1 ? 2 : range < 10 ? 1 : 0;
}

// Where the first entry's sample is drawn; its caption follows 20 on.
float LegendSampleX(float s) { return 156 * s - 20; }

}  // namespace

void CPlaceDiag::DrawLegend(BaseGraphics& g, const RectF& b) {
    if (Table && Table->HidesElementInfoBand()) return;
    const float s = GetScreenScaleFactor();
    CText text = LegendTextStyle();
    text.SetSize(text.Size * s);
    float S = LegendSampleX(s), T = S + 20;
    const float Y = b.Y + 4, H = 10 * s;
    Data.LegendBackground.FillRectF(g, b);
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    const int layout = LegendLayout();
    const float step = (layout == 1 ? 50 : 70) * s;
    auto resetStyle = [&] {
        text.StyleBits = 0;
        text.Font.Reset();
    };
    if (Data.LegendMode == 5 && IsTaskLike(type)) {
        LegendAreas.clear();
        if (doc) {
            CTaskPoolArray& pools = doc->TaskPools();
            for (CBaseHier* h = pools.FirstRoot; h; h = h->GetNextInOutline()) {
                auto* pool = dynamic_cast<CTaskPool*>(h);
                if (!pool || !pool->InUse) continue;
                CLine own;
                DrawSample(g, PoolLine(*pool, own), S, Y, H);
                CText box = text;
                box.LineAlignment = CText::Center;
                box.DrawString(g, EntryText(*pool, pool->Code, pool->Name, layout),
                               RectF{std::trunc(T), std::trunc(b.Y), std::trunc(50 * s), std::trunc(b.Height)});
                LegendAreas.push_back(CLegendArea{RectF{S, b.Y, 50 * s + 18, b.Height}, pool, -1});
                resetStyle();
                T += step;
                S += step;
            }
        }
        if (TaskPoolButton) {
            TaskPoolButton->SetSize(static_cast<int>(S), static_cast<int>(b.Y), static_cast<int>(60 * s),
                                    static_cast<int>(18 * s));
            TaskPoolButton->Show(!(Table && Table->HidesElementInfoBand()));
        }
        return;
    }
    if (Data.LegendMode == 5 && IsResourceLike(type) && doc && doc->ResourcePools().GetSize() > 0) {
        T -= 40 * s;
        S -= 40 * s;
        LegendAreas.clear();
        for (CBaseHier* h = doc->ResourcePools().FirstRoot; h; h = h->GetNextInOutline()) {
            auto* r = dynamic_cast<CResourcePool*>(h);
            if (!r) continue;
            DrawSample(g, r->Line, S, Y, H);
            CText box = text;
            box.LineAlignment = CText::Center;
            box.DrawString(g, EntryText(*r, r->Code, r->Name, layout),
                           RectF{std::trunc(T), std::trunc(b.Y), 50, std::trunc(b.Height)});
            resetStyle();
            T += step;
            S += step;
        }
        return;
    }
    if (TaskPoolButton) TaskPoolButton->Hide();
    CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
    for (const PlaceLegendEntry& e : LegendEntries()) {
        if (e.Level >= 0 && first) {
            // A level's area and its line, as its tasks are drawn.
            const auto level = static_cast<size_t>(e.Level);
            first->Bars[level].FillRectF(g, RectF{S, Y, 18, H});
            DrawSample(g, first->Bars[level].Outline, S, Y, H);
        } else if (e.Line) {
            DrawSample(g, *e.Line, S, Y, H);
        }
        if (e.Switch && e.On) text.StyleBits |= 4;
        else text.StyleBits &= ~4;
        text.Font.Reset();
        const std::wstring caption =
            e.Level >= 0 ? Format(LoadResString(e.Caption), e.Level + 1) : LoadResString(e.Caption);
        text.DrawStringAt(g, PointF{T, Y}, caption);
        resetStyle();
        T += 100 * s;
        S += 100 * s;
    }
}

int CPlaceDiag::LegendLevelCount() {
    int deepest = -1;
    for (CProject* p : ShownProjects())
        for (int i = 0; i < p->Tasks.GetSize(); ++i)
            if (CTask* t = p->Tasks.GetTask(i)) deepest = std::max(deepest, t->Level);
    return std::min(deepest + 1, CProject::kBarPositions);
}

std::vector<CPlaceDiag::PlaceLegendEntry> CPlaceDiag::LegendEntries() {
    std::vector<PlaceLegendEntry> out;
    const int type = ViewPart ? ViewPart->GetDataType() : 0;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    // The pool and resource legends have boxes of their own.
    if (Data.LegendMode == 5 && IsTaskLike(type)) return out;
    if (Data.LegendMode == 5 && IsResourceLike(type) && doc && doc->ResourcePools().GetSize() > 0) return out;
    if (Data.LegendMode == 1)
        for (int level = 0; level < LegendLevelCount(); ++level) out.push_back({level, -1, nullptr, 104, nullptr, false});
    CChartOptions& o = ChartOptions();
    if (Data.LegendMode == 0) out.push_back({-1, 0, &o.PlannedLine, 702, &Data.ShowBar0, PlannedLinesShown()});
    out.push_back({-1, 1, &o.TargetLine, 114, &Data.ShowBar2, TargetLinesShown()});
    out.push_back({-1, 2, &o.ActualLine, 112, &Data.ShowBar1, ActualLinesShown()});
    if (type == DataType::Task || type == DataType::Place)
        out.push_back({-1, 3, &o.PeriodValueLine, 34327, &Data.ShowBar6, PeriodValuesShown()});
    return out;
}

int CPlaceDiag::LegendEntryAt(float x, float y) {
    RectF chart;
    GetChartRect(chart);
    if (y < chart.Y + chart.Height || (Table && Table->HidesElementInfoBand())) return -1;
    // Each entry owns the 100 pixels from its sample on, its caption in
    // them, as DrawLegend places them.
    const float s = GetScreenScaleFactor();
    const float first = LegendSampleX(s);
    if (x < first) return -1;
    const auto k = static_cast<size_t>((x - first) / (100 * s));
    return k < LegendEntries().size() ? static_cast<int>(k) : -1;
}

bool CPlaceDiag::PickLegendEntry(float x, float y) {
    LegendIndex = LegendRowIndex = -1;
    LegendStyle = nullptr;
    LegendFlag = nullptr;
    const int k = LegendEntryAt(x, y);
    if (k < 0) return false;
    const PlaceLegendEntry e = LegendEntries()[static_cast<size_t>(k)];
    if (e.Level >= 0) {
        LegendRowIndex = e.Level;
        return true;
    }
    LegendIndex = e.Index;
    LegendStyle = e.Line;
    LegendFlag = e.Switch;
    return true;
}

void CPlaceDiag::DrawPlaceLegend(BaseGraphics& g, bool right) {
    if (!Table) return;
    RectF chart;
    GetChartRect(chart);
    const float W = kPlaceLegendColumnWidth;
    const float chartRight = chart.X + chart.Width;
    auto cellX = [&](int level) {
        return right ? (chartRight - W) - static_cast<float>(level) * W : static_cast<float>(level) * W;
    };
    IViewHost* view = GetView();
    const float zoom = Table->GetZoom();
    const float textScale = SecondScaleFactor;
    const float stretch = view ? view->GetVerticalScale() : 1.0f;
    auto paintCell = [&](CPlace& p, const RectF& cell) {
        if (const CFill* fill = p.ReadFillStyle()) fill->FillRectF(g, cell);
        CText font = p.Font;
        font.SetSize(font.Size * zoom);
        font.Alignment = CText::Center;
        font.LineAlignment = CText::Center;
        font.DrawRotatedString(g, p.Name.empty() ? p.Code : p.Name, cell, 270, textScale, stretch * textScale);
        CPlaceRect r;
        r.Rect = RectFromRectF(cell);
        r.Place = &p;
        r.Line = p.Line;
        PlaceRects.push_back(r);
    };
    std::unordered_set<const CPlace*> marked;
    const bool byLocation = ViewPart && ViewPart->IsLocationTaskView();
    for (int row = std::max(0, Table->GetFirstVisibleRow()); row < Table->GetRowCount(); ++row) {
        CPlace* p = RowPlace(row);
        if (!p) continue;
        RectF cell;
        GetRowRect(cell, row);
        cell.X = cellX(p->Level);
        cell.Width = W;
        paintCell(*p, cell);
        if (!byLocation) continue;
        for (CBaseHier* a = p->Parent; a; a = a->Parent) {
            auto* ap = dynamic_cast<CPlace*>(a);
            if (!ap || !marked.insert(ap).second) continue;
            RectF band;
            if (!GetPlaceBand(ap, band)) continue;
            band.X = cellX(ap->Level);
            band.Width = W;
            paintCell(*ap, band);
        }
    }
}

void CPlaceDiag::DrawPlaceScale(BaseGraphics& g, const RectF& rect, CPlace& place, int row) {
    RectF chart;
    GetChartRect(chart);
    RectF R = row >= 0 ? rect : chart;
    const float clip = chart.Y + chart.Height;
    const float s = GetScreenScaleFactor();
    IViewHost* view = GetView();
    const float zoom = view && view->GetPrintMode() != 0 ? ScaleFactor : 1.0f;
    const float gridZoom = Table ? Table->GetZoom() : 1.0f;
    CLine line = Data.RowLine;
    CText font(11.0f * zoom * gridZoom, L"Arial");
    const float lift = 10 * s * zoom;
    const double a = ValueOrZero(place.StartPos.GetValue()), b = ValueOrZero(place.EndPos.GetValue());
    const int decimals = StationDecimals(b - a);
    std::wstring label;
    if (row >= 0 && Table) {
        if (auto* stretch = dynamic_cast<CPoleSpace*>(Table->GetRowLinkedObject(row))) {
            float y = 0, h = 0;
            Table->GetRowRect(row, y, h);
            if (!(ViewPart && ViewPart->IsLocationTaskView())) {
                y *= Table->GetPartZoom();
                h *= Table->GetPartZoom();
            }
            const bool reversed = ViewPart && ViewPart->GetStationsReversed();
            const double v = ValueOrZero(reversed ? stretch->EndPos.GetValue() : stretch->StartPos.GetValue());
            if (y < clip) {
                line.DrawLine(g, R.X, y, R.X + R.Width, y);
                CNumber(v).Format(label, decimals);
                font.DrawStringAt(g, PointF{R.X, y - lift}, label);
            }
            return;
        }
    }
    if (a == b) return;
    double step = std::fabs(ValueOrZero(place.PoleStep.GetValue()));
    if (step == 0 || !std::isfinite(step)) step = std::fabs((b - a) / 10);
    // At most one line per pixel of the band, whatever step is stored.
    const double perPixel = std::fabs(b - a) / std::max(1.0, std::fabs(static_cast<double>(R.Height)));
    step = std::max(step, perPixel);
    const double dir = a <= b ? 1 : -1;
    for (int i = 0;; ++i) {
        const double v = a + dir * step * i;
        if (dir > 0 ? !(v < b) : !(v > b)) break;
        const float y = static_cast<float>(R.Y + (v - a) * R.Height / (b - a));
        if (y >= clip) continue;
        line.DrawLine(g, R.X, y, R.X + R.Width, y);
        CNumber(v).Format(label, decimals);
        font.DrawStringAt(g, PointF{R.X, y - lift}, label);
    }
}

void CPlaceDiag::DrawProjectScale(BaseGraphics& g, const RectF& R, CProject& project) {
    double a = 0, b = 0;
    ProjectStations(project, a, b);
    const double low = std::min(a, b), high = std::max(a, b), range = high - low;
    if (range == 0 || !std::isfinite(range)) return;
    const float s = GetScreenScaleFactor();
    IViewHost* view = GetView();
    const float zoom = view && view->GetPrintMode() != 0 ? ScaleFactor : 1.0f;
    CText font(11.0f * zoom * (Table ? Table->GetZoom() : 1.0f), L"Arial");
    const float lift = 10 * s * zoom;
    const float header = GetHeaderHeight();
    const float top = R.Y + header, height = R.Height - header;
    // At most one line per pixel of the band.
    const double step = std::max(std::fabs(range / 10), range / std::max(1.0, std::fabs(static_cast<double>(height))));
    const int decimals = StationDecimals(range);
    std::wstring label;
    for (int i = 0;; ++i) {
        const double v = low + step * i;
        if (!(v < high)) break;
        // The first station at the top: values grow downwards when it is
        // the smaller one, upwards from the bottom otherwise.
        const float y = static_cast<float>(top + (v - a) / (b - a) * height);
        Data.RowLine.DrawLine(g, R.X, y, R.X + R.Width, y);
        CNumber(v).Format(label, decimals);
        font.DrawStringAt(g, PointF{R.X, y - lift}, label);
    }
}

}  // namespace lumora

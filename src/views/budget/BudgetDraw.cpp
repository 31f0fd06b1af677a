// One paint of the budget view: white, the time axis or the Gantt layer,
// the rows' bands of period cells, the Gantt layer over them when asked,
// and the legend band. Only the rows in the window are painted, and of a
// band only the periods up to the right edge (those before the left edge
// only for running totals); every value is read from the project afresh.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/records/BaseArray.h"
#include "model/schedule/project/Project.h"
#include "views/ViewGlobals.h"
#include "views/budget/Budget.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

int AlignOf(int option) { return option == 1 ? CText::Center : option == 2 ? CText::Far : CText::Near; }

constexpr Argb kGreen = 0xFF008000u, kRed = 0xFFFF0000u, kBlack = 0xFF000000u;

}  // namespace

void CBudget::DrawBands(BaseGraphics& g, int row, bool group,
                        const std::function<double(int, TimeValue, TimeValue, int&, bool&)>& valueOf) {
    if (Settings.Fields.empty() || !Table) return;
    float y = 0, h = 0;
    GetRowPosition(row, y, h);
    const float right = static_cast<float>(GetPaintRect().Right);
    const CLine line = Settings.Line;
    const int n = ShownFieldCount();
    std::vector<std::pair<TimeValue, TimeValue>> periods;
    BuildPeriods(Settings.PeriodUnit, GetRangeStart(), GetRangeEnd(), periods);
    const bool cumulative = Settings.CumulativeMode != 0;
    const bool valueTest = Settings.PeriodUnit == 3 || Settings.PeriodUnit == 4;
    float limit = 12.0f;
    int k = 0;
    for (int i = Settings.FieldCount() - 1; i >= 0 && n > 0; --i) {
        CGraphField& f = *Settings.Fields[static_cast<size_t>(i)];
        if (!f.Flag11) continue;
        const float b = h / static_cast<float>(n);
        const float t = y + b * static_cast<float>(k);
        limit = std::min(limit, b);
        const int band = k++;
        CText text = f.Text;
        if (text.Size > limit) text.SetSize(limit);
        text.Alignment = AlignOf(Settings.MatrixOption1);
        text.LineAlignment = AlignOf(Settings.MatrixOption2);
        text.FormatFlags |= StringFormat::NoWrap;
        text.Font.Reset();
        CFill fill = f.Fill;
        fill.DeleteBrush();
        double running = 0;
        for (const auto& [p, q] : periods) {
            const float x1 = TimeToX(p), x2 = TimeToX(q);
            if (x1 > right) break;
            const bool visible = x2 >= 0;
            // Periods left of the window count only for running totals.
            if (!visible && !cumulative) continue;
            int origin = 0;
            bool money = true;
            double v = valueOf(f.FieldNo, p, q, origin, money);
            if (!std::isfinite(v)) v = 0;
            const double shown = cumulative ? running + v : v;
            if (cumulative) running += v;
            if (!visible) continue;
            const RectF cell{x1 + 2, t, x2 - x1 - 2, b};
            line.DrawLine(g, x1, t, x1, t + b);
            fill.FillRectF(g, cell);
            line.DrawRectF(g, cell);
            std::wstring s;
            if (valueTest ? origin != 0 : shown != 0) {
                s = CellText(shown, money);
                const Argb colour = origin == 2 ? kGreen : origin == 3 ? kRed : kBlack;
                if (text.Color != colour) {
                    text.Color = colour;
                    text.Font.Reset();
                }
                // A text that surely fits is not measured.
                const bool fits = static_cast<float>(s.size()) * text.Size * 0.75f < cell.Width;
                const float width = fits ? 0 : MeasureStringWidth(text, g, s);
                if (width > cell.Width && width > 0 && cell.Width > 0) {
                    limit = limit * cell.Width / width;
                    text.SetSize(limit);
                    text.Font.Reset();
                }
                text.DrawString(g, s, RectI{static_cast<int>(cell.X), static_cast<int>(cell.Y),
                                            static_cast<int>(cell.X + cell.Width), static_cast<int>(cell.Y + cell.Height)});
            }
            Cells.push_back(DrawnCell{row, band, f.FieldNo, p, q, cell, shown, origin, s, group});
        }
    }
    line.DrawLine(g, 0, y, right, y);
    line.DrawLine(g, 0, y + h, right, y + h);
}

void CBudget::DrawProjectRow(BaseGraphics& g, int row, CProject& project) {
    DrawBands(g, row, false, [&](int field, TimeValue p, TimeValue q, int& origin, bool& money) {
        double v = 0;
        project.SumFieldInPeriod(field, v, p, q, origin, money);
        return v;
    });
}

void CBudget::DrawGroupRow(BaseGraphics& g, int row) {
    const std::vector<CBaseData*>* children = Table ? Table->GetRowChildren(row) : nullptr;
    if (!children) return;
    std::vector<CProject*> projects;
    for (CBaseData* d : *children)
        if (auto* p = dynamic_cast<CProject*>(d)) projects.push_back(p);
    // Each project's value of its own; one origin and money flag for all.
    DrawBands(g, row, true, [&](int field, TimeValue p, TimeValue q, int& origin, bool& money) {
        double sum = 0;
        for (CProject* project : projects) {
            double one = 0;
            project->SumFieldInPeriod(field, one, p, q, origin, money);
            if (std::isfinite(one)) sum += one;
        }
        return sum;
    });
}

void CBudget::DrawLegend(BaseGraphics& g) {
    const float s = GetScreenScaleFactor();
    RectF chart;
    GetChartRect(chart);
    const float top = chart.Height;
    CFill band = Data.LegendBackground;
    band.DeleteBrush();
    band.FillRectF(g, RectF{0, top, chart.Width, 20 * s});
    CBaseArray* fields = FieldArray();
    for (int i = 0; i < Settings.FieldCount(); ++i) {
        CGraphField& f = *Settings.Fields[static_cast<size_t>(i)];
        const float x = 84 * s + 100 * s * static_cast<float>(i);
        CText text = f.Text;
        if (!f.Flag11) text.StyleBits |= 8;
        text.Alignment = CText::Near;
        text.Font.Reset();
        const RectF swatch{x - 20, top + 6, 18, 10 * s};
        CFill fill = f.Fill;
        fill.DeleteBrush();
        fill.Outline.DrawRectF(g, swatch);
        fill.FillRectF(g, swatch);
        std::wstring name;
        if (fields && f.FieldNo > 0 && f.FieldNo < fields->GetFieldCount()) fields->GetFieldName(f.FieldNo, name);
        LegendLabels.push_back(name);
        if (!name.empty()) text.DrawStringAt(g, PointF{x, top + 6}, name);
    }
}

void CBudget::Draw(BaseGraphics& g) {
    Cells.clear();
    LegendLabels.clear();
    const RectI client = GetPaintRect();
    FillRectSolid(g, RectF{0, 0, static_cast<float>(client.Right), static_cast<float>(client.Bottom)}, 0xFFFFFFFFu);
    const bool erase = EraseBackground;
    try {
        // The surface is white already.
        EraseBackground = false;
        if (Settings.LayoutMode == 1) CGANTT::Draw(g);
        else CTimeScale::Draw(g);
        const int rowCount = Table ? Table->GetRowCount() : 0;
        const int first = Table ? std::clamp(Table->GetFirstVisibleRow(), 0, rowCount) : 0;
        // The rows in the window: those that start above its bottom.
        int last = first;
        const float bottom = static_cast<float>(client.Bottom);
        for (; last < rowCount; ++last) {
            float top = 0, height = 0;
            GetRowPosition(last, top, height);
            if (top > bottom) break;
        }
        FirstDrawnRow = first;
        LastDrawnRow = last - 1;
        const bool projects = ViewPart && ViewPart->GetDataType() == DataType::Project;
        for (int i = first; i < last; ++i) {
            if (Table->IsDataRow(i)) {
                auto* project = projects ? dynamic_cast<CProject*>(Table->GetRowObject(i)) : nullptr;
                if (project) DrawProjectRow(g, i, *project);
            } else if (Table->GetRowChildren(i)) {
                DrawGroupRow(g, i);
            }
        }
        if (Settings.LayoutMode == 2) CGANTT::Draw(g);
        DrawLegend(g);
    } catch (const std::exception&) {
        // An index gone astray ends this paint; what was painted stays.
    }
    EraseBackground = erase;
}

RectF CBudget::CursorRect() {
    const int n = ShownFieldCount();
    if (n < 1 || SelectedBand < 0 || !Table) return {};
    const int row = SelectedBand / n, k = SelectedBand % n;
    if (row >= Table->GetRowCount()) return {};
    TimeValue p = 0, q = 0;
    if (!GetCellPeriod(SelectedTime, p, q)) return {};
    float y = 0, h = 0;
    GetRowPosition(row, y, h);
    const float band = h / static_cast<float>(n);
    const float top = std::trunc(y + band * static_cast<float>(k));
    const float bottom = std::trunc(y + band * static_cast<float>(k + 1));
    if (top < GetHeaderHeight()) return {};
    const float x1 = std::trunc(TimeToX(p)), x2 = std::trunc(TimeToX(q));
    return RectF{x1, top, x2 - x1, bottom - top};
}

void CBudget::DrawOverlay(BaseGraphics& g) {
    CGANTT::DrawOverlay(g);
    const RectF r = CursorRect();
    if (r.Width <= 0 || r.Height <= 2) return;
    CLine frame;
    frame.Width = 1;
    frame.Color = 0xFF000000u;
    for (int j = 0; j < 3; ++j) {
        const float fj = static_cast<float>(j);
        frame.DrawRectF(g, RectF{r.X + fj, r.Y + 1, r.Width - 2 * fj, r.Height - 2});
    }
}

}  // namespace lumora

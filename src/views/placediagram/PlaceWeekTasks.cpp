// Week tasks in the place diagram: the week-by-week plan of a task on its
// place, as a line or area over its planned span with its actual progress
// spread over the periods in which the work was done.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "views/timescale/ChartOptions.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {

namespace {

constexpr int kActualDurationEntry = 18;

// Actual over planned duration in per cent, 0 without a plan, at most 100.
double WeekTaskProgress(const CWeekTask& w) {
    if (w.PlanDuration.Seconds <= 0) return 0;
    return std::min(100.0, 100.0 * static_cast<double>(w.ActDuration.Seconds) /
                               static_cast<double>(w.PlanDuration.Seconds));
}

}  // namespace

void CPlaceDiag::DrawWeekTaskLine(BaseGraphics& g, int row, CWeekTask& w, const RectF* band) {
    if (w.Type == 1 || w.PlaceType == 0 || !IsWeekTaskShown(&w)) return;
    RectF R;
    R.X = TimeToX(w.EarlyStart);
    R.Width = TimeToX(w.EarlyFinish) - R.X;
    if (row >= 0) {
        RectF r;
        GetRowRect(r, row);
        R.Y = r.Y;
        R.Height = r.Height;
    } else if (band) {
        R.Y = band->Y;
        R.Height = band->Height;
    } else {
        RectF chart;
        GetChartRect(chart);
        R.Y = chart.Y + GetHeaderHeight();
        R.Height = chart.Height - GetHeaderHeight();
    }
    if (CPlace* place = w.GetPlace()) {
        RectF b = R;
        if (GetPlaceBand(place, b)) {
            R.Y = b.Y;
            R.Height = b.Height;
        }
    }
    CCalendar* cal = w.GetCalendar();
    CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    const double fraction = w.Task ? TaskFraction(*w.Task) : 0.5;
    if (PlannedLinesShown()) {
        const CLine* line = &w.Line;
        const CFill* fill = nullptr;
        CBarPos pos = PlannedBarPos();
        const size_t level = static_cast<size_t>(std::clamp(w.Level, 0, 9));
        switch (Data.LegendMode) {
            case 0: fill = &w.Bar; break;
            case 1:
                if (CProject* first = ProjectAt(doc, -1)) {
                    line = &first->Bars[level].Outline;
                    fill = &first->Bars[level];
                    pos = first->BarPositions[level];
                }
                break;
            case 4:
                if (CProject* p = ProjectOf(&w)) {
                    if (const CLine* own = p->ReadLineStyle()) line = own;
                    fill = p->ReadFillStyle();
                }
                break;
            case 5:
                if (w.WeekTaskPool) {
                    line = &w.WeekTaskPool->Line;
                    fill = &w.WeekTaskPool->Bar;
                }
                break;
            default: break;
        }
        switch (w.PlaceType) {
            case 1:
            case 2: DrawWorkTimeLine(g, R, *line, w.PlaceType == 1, cal, w.EarlyStart, w.EarlyFinish); break;
            case 3:
                if (fill) DrawBar(g, R, *fill, pos);
                break;
            case 4: DrawArrowLine(g, R, *line, fraction, R.X, R.X + R.Width); break;
            default: break;
        }
    }
    if (!ActualLinesShown()) return;
    CLine line = ChartOptions().ActualLine;
    if (Data.UseTaskColor & 2) line.Color = w.Line.Color;
    const double pct = WeekTaskProgress(w);
    std::vector<CActuals*> periods;
    for (CActuals* a : w.CActualsList)
        if (a && a->Field == kActualDurationEntry) periods.push_back(a);
    if (!periods.empty()) {
        const int n = static_cast<int>(periods.size());
        const float H = static_cast<float>(R.Height * pct / 100), step = H / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            CActuals& a = *periods[static_cast<size_t>(i)];
            const float x = TimeToX(a.ActStartDate), wdt = TimeToX(a.ActFinishDate) - x;
            switch (w.PlaceType) {
                case 1: {
                    const int k = step < 0 ? i : n - 1 - i;
                    RectF r{x, R.Y + (R.Height - H) + static_cast<float>(k) * step, wdt, step};
                    DrawWorkTimeLine(g, r, line, true, cal, a.ActStartDate, a.ActFinishDate);
                    break;
                }
                case 2: {
                    const int k = step > 0 ? i : n - 1 - i;
                    RectF r{x, R.Y + static_cast<float>(k) * step, wdt, step};
                    DrawWorkTimeLine(g, r, line, false, cal, a.ActStartDate, a.ActFinishDate);
                    break;
                }
                case 3: DrawBar(g, RectF{x, R.Y + static_cast<float>(i) * step, wdt, step}, w.Bar, PlannedBarPos()); break;
                default: break;
            }
        }
        return;
    }
    if (w.ActStart <= 0 || w.ActMoment <= 0) return;
    const CChartOptions& o = ChartOptions();
    double share = pct;
    CCalendar* docCal = doc ? &doc->DocCalendar : nullptr;
    const int64_t planned = docCal ? docCal->GetWorkTime(w.EarlyStart, w.EarlyFinish) : 0;
    if (!o.CutBarsAtExceptions && !o.CutBarsAtNonWorkingTime && planned > 0)
        share = 100.0 * static_cast<double>(docCal->GetWorkTime(w.ActStart, w.ActMoment)) / static_cast<double>(planned);
    const float xa = TimeToX(w.ActStart), xm = TimeToX(w.ActMoment);
    const float h = static_cast<float>(R.Height * share / 100);
    switch (w.PlaceType) {
        case 1: DrawWorkTimeLine(g, RectF{xa, R.Y + R.Height - h, xm - xa, h}, line, true, cal, w.ActStart, w.ActMoment); break;
        case 2: DrawWorkTimeLine(g, RectF{xa, R.Y, xm - xa, h}, line, false, cal, w.ActStart, w.ActMoment); break;
        case 3: {
            CBarPos top;
            SetBarSize(top, 100);
            top.Height = 0;
            DrawBar(g, RectF{xa, R.Y, xm - xa, R.Height}, w.Bar, top);
            break;
        }
        case 4: DrawArrowLine(g, R, line, fraction, xa, xm); break;
        default: break;
    }
}

}  // namespace lumora

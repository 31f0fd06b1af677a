// Bars: the box of a layer in its row, bars cut at non-working time, the
// style the colour mode chooses, and the progress bar.
#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/options/VexoData.h"
#include "views/gantt/Gantt.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/ChartOptions.h"
#include "views/gantt/TargetDeviation.h"

namespace lumora {

namespace {

constexpr int64_t kCap = 0x7FFFFFFF;
const TimeValue kCalendarLimit = TIME::MakeTime(2100, 1, 1);

}  // namespace

void CGANTT::DrawBarRect(BaseGraphics& g, const RectF& row, const CBar& style, const CBarPos& pos, const RectF* gradient) {
    RectF box = BarBand(row, pos);
    float H = GetHeaderHeight();
    // Bars never paint over the header band.
    if (!(box.Y >= H && box.Y + box.Height >= H)) return;
    style.FillRectF(g, box, gradient, false);
    style.DrawOutlineF(g, box);
}

void CGANTT::DrawBarInWorkingTime(BaseGraphics& g, const RectF& row, const CBar& style, const CBarPos& pos,
                                  CCalendar* cal, TimeValue start, TimeValue finish) {
    const CChartOptions& opt = ChartOptions();
    bool cutExceptions = opt.CutBarsAtExceptions, cutAll = opt.CutBarsAtNonWorkingTime;
    if ((!cutExceptions && !cutAll) || !cal) {
        DrawBarRect(g, row, style, pos);
        return;
    }
    int64_t w = std::min<int64_t>(cal->GetWorkTime(start, finish), kCap);
    if (w == 0 || w == finish - start) {
        DrawBarRect(g, row, style, pos);
        return;
    }
    TimeValue t = 0, from = start;
    cal->GetNextWorkStart(t, from, cutExceptions, cutAll);
    if (t >= finish) return;
    for (int guard = 0; guard < 100000; ++guard) {
        TimeValue e = 0, at = t;
        cal->GetWorkEnd(e, at, cutExceptions, cutAll);
        if (e == t) {
            TimeValue after = t;
            cal->GetNextWorkStart(e, after, cutExceptions, cutAll);
        }
        if (e > finish || e == t) e = finish;
        if (e > t) {
            RectF segment = row;
            segment.X = TimeToX(t);
            segment.Width = TimeToX(e) - segment.X;
            DrawBarRect(g, segment, style, pos, &row);
        }
        if (e >= finish) return;
        TimeValue next = cal->AddWorkTime(e, 0);
        if (next >= finish || next == e || next == kCalendarLimit) return;
        t = next;
    }
}

CBar CGANTT::TargetDeviationStyle(int startCode, int finishCode) const {
    const CChartOptions& opt = ChartOptions();
    if (startCode == 0) return opt.DefaultBar1;
    auto colour = [&](int code) {
        switch (code) {
            case 1: return opt.ChartColor1;
            case 2: return opt.ChartColor2;
            case 3: return opt.ChartColor3;
            default: return 0xFF000000u;
        }
    };
    CBar bar;
    bar.Kind = 1;
    bar.GradientMode = 0;
    bar.Color2 = colour(startCode);
    bar.Color1 = colour(finishCode);
    return bar;
}

const CBar& CGANTT::ChooseTaskBarStyle(CTask& task, CBar& scratch) {
    const CChartOptions& opt = ChartOptions();
    switch (Data.LegendMode) {
        case 1: {
            CProject* top = task.GetTopProject();
            int level = std::clamp(task.Level, 0, CProject::kBarPositions - 1);
            if (top) return top->Bars[static_cast<size_t>(level)];
            return task.Extra().Bar;
        }
        case 2:
            scratch = TargetDeviationStyle(TargetStartDeviation(task, SnapStep), TargetFinishDeviation(task, SnapStep));
            return scratch;
        case 3:
            return task.IsCritical() ? opt.CriticalBar : opt.NonCriticalBar;
        case 4:
            if (CProject* p = OwnerProject(&task)) return p->GetSummaryTask()->Extra().Bar;
            return task.Extra().Bar;
        case 5: return task.TaskPool ? task.TaskPool->Bar : task.Extra().Bar;
        case 6:
            if (CPlace* place = task.GetPlace()) return place->Bar;
            return task.Extra().Bar;
        case 7:
            if (CRes* first = task.GetFirstRes()) return first->Bar;
            return task.Extra().Bar;
        default: return task.Extra().Bar;
    }
}

const CBar& CGANTT::ChooseAssignmentBarStyle(CRes& a, CBar& scratch) {
    const CChartOptions& opt = ChartOptions();
    switch (Data.LegendMode) {
        case 1: {
            CProject* top = a.Task ? a.Task->GetTopProject() : nullptr;
            if (!a.Task || !top) return a.Bar;
            int level = std::clamp(a.Task->Level, 0, CProject::kBarPositions - 1);
            return top->Bars[static_cast<size_t>(level)];
        }
        case 2:
            scratch = TargetDeviationStyle(TargetStartDeviation(a, SnapStep), TargetFinishDeviation(a, SnapStep));
            return scratch;
        case 3:
            return opt.CriticalBar;
        case 4:
            if (CProject* p = OwnerProject(&a)) return p->GetSummaryTask()->Extra().Bar;
            return a.Bar;
        case 5:
            return a.Resource ? a.Resource->Bar : a.Bar;
        case 6: return a.Task ? a.Task->Extra().Bar : a.Bar;
        default:
            return a.Bar;
    }
}

void CGANTT::GetTaskBarStyle(CTask& task, CFill& out) {
    CBar scratch;
    out = ChooseTaskBarStyle(task, scratch);
    out.DeleteBrush();
}

void CGANTT::GetAssignmentBarStyle(CRes& a, CFill& out) {
    CBar scratch;
    out = ChooseAssignmentBarStyle(a, scratch);
    out.DeleteBrush();
}

namespace {

double Percent(const CNumber& n) {
    double v = n.Value;
    return v == NoValue ? 0 : v;
}

}  // namespace

void CGANTT::DrawProgressBar(BaseGraphics& g, int row, CTask& task, const RectF* rect) {
    if (task.HasChildren() && task.BarSubRows && task.Type != 5 && task.Type != 6) {
        for (CBaseHier* c = task.FirstChild; c; c = c->NextSibling())
            if (auto* t = dynamic_cast<CTask*>(c)) DrawProgressBar(g, row, *t, rect);
        return;
    }
    CCalendar* cal = task.GetCalendar();
    TimeValue scheduledStart = task.GetStartConstraintTime();
    TimeValue scheduledFinish = task.GetFinishConstraintTime();
    RectF r = rect ? *rect : GetRowCellRect(row);
    if (Data.IsLayerShown(BarLayer::Progress)) {
        // A finished task's progress reaches its actual finish; the stored
        // moment is read, never written.
        TimeValue end = task.ReadAct().Finish > 0 ? task.ReadAct().Finish : task.ActMoment;
        int64_t d = std::min<int64_t>(task.Plan.Dur, kCap);
        CBaseArray* array = task.pArray;
        bool masterDuration = array && array->GetMasterFieldSetting(56) != 0 && array->GetMasterFieldSetting(95) != 0;
        if (task.HasChildren() && !masterDuration && cal)
            d = std::min<int64_t>(cal->GetWorkTime(scheduledStart, task.GetFinish()), kCap);
        TimeValue start = task.ReadAct().Start > 0 ? task.ReadAct().Start : scheduledStart;
        double pct = -1;
        switch (ProgressMeasure) {
            case 1: pct = Percent(task.ActAmountPct); break;
            case 2: pct = Percent(task.ActDurPct); break;
            case 3: pct = Percent(task.ActHourPct); break;
            case 4: pct = Percent(task.ActCostPct); break;
            case 5: pct = Percent(task.ActIncomePct); break;
            default: break;
        }
        if (pct >= 0 && !(ProgressMeasure == 2 && task.IsProjectSummary)) {
            int64_t w = static_cast<int64_t>(pct * static_cast<double>(d) / 100);
            end = cal ? cal->AddWorkTime(start, w) : start + w;
        }
        if (end > scheduledFinish) end = task.GetFinish();
        if (start > 0 && end > 0) {
            RectF bar = r;
            bar.X = TimeToX(start);
            bar.Width = TimeToX(end) - bar.X;
            DrawBarInWorkingTime(g, bar, ChartOptions().ActualBar, Data.BarPos[BarLayer::Progress], cal, start, end);
        }
    }
    if (Data.TargetProgressShown()) {
        TimeValue start = task.Tgt().Start;
        if (start <= 0) return;
        TimeValue end = task.Tgt().Finish;
        double pct = -1;
        switch (ProgressMeasure) {
            case 1: pct = Percent(task.ActAmountPct); break;
            case 2: pct = Percent(task.ActDurPct); break;
            case 3: pct = Percent(task.ActHourPct); break;
            case 4: pct = Percent(task.ActCostPct); break;
            case 5: pct = Percent(task.ActIncomePct); break;
            default: break;
        }
        if (pct >= 0) {
            int64_t w = static_cast<int64_t>(pct * static_cast<double>(std::min<int64_t>(task.Tgt().Dur, kCap)) / 100);
            end = cal ? cal->AddWorkTime(start, w) : start + w;
        }
        if (end > 0) {
            RectF bar = r;
            bar.X = TimeToX(start);
            bar.Width = TimeToX(end) - bar.X;
            DrawBarInWorkingTime(g, bar, ChartOptions().ActualBar, Data.BarPos[BarLayer::Target], cal, start, end);
        }
    }
}

}  // namespace lumora

// The flowline of a task: its rectangle in its place's band, the planned
// line, area or level line, the buffer band and the milestone symbol; the
// working-time walk that keeps a line flat while its calendar rests; and the
// task loops of the rows.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "views/timescale/ChartOptions.h"
#include "views/paint/StylePaint.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr int64_t kLengthCap = 0x7FFFFFFF;

int64_t WorkLength(CCalendar* cal, TimeValue a, TimeValue b) {
    int64_t w = cal ? cal->GetWorkTime(a, b) : b - a;
    return std::min(w, kLengthCap);
}

bool ExceptionBreaks() { return ChartOptions().CutBarsAtExceptions; }
bool WorkWeekBreaks() { return ChartOptions().CutBarsAtNonWorkingTime; }

// The colour of a target deviation code; black outside 1 .. 3.
Argb DeviationColour(int code) {
    const CChartOptions& o = ChartOptions();
    switch (code) {
        case 1: return o.ChartColor1;
        case 2: return o.ChartColor2;
        case 3: return o.ChartColor3;
        default: return ArgbBlack;
    }
}

// The outline level of a task as an index of the ten level styles; deeper
// levels take the last.
size_t LevelIndex(const CTask& task) { return static_cast<size_t>(std::clamp(task.Level, 0, 9)); }

}  // namespace

bool CPlaceDiag::PassesProgressFilter(CTask& task) const {
    if (task.ReadAct().Start == 0 && !Data.NotStarted) return false;
    if (task.ReadAct().Start > 0 && task.ReadAct().Finish == 0 && !Data.Started) return false;
    if (task.ReadAct().Finish > 0 && !Data.Finished) return false;
    return true;
}

const CLine& CPlaceDiag::TaskLineStyle(CTask& task, CLine& scratch) {
    const CChartOptions& o = ChartOptions();
    switch (Data.LegendMode) {
        case 1: {
            CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
            if (CProject* first = doc ? ProjectAt(doc, -1) : nullptr) return first->Bars[LevelIndex(task)].Outline;
            return task.Extra().Line;
        }
        case 2: {
            if (task.Tgt().Start == 0) return o.DefaultBar1.Outline;
            scratch = CLine();
            scratch.Width = 1;
            scratch.Color = DeviationColour(task.GetTargetStartDeviation(SnapStep));
            return scratch;
        }
        case 3: return task.IsCritical() ? o.CriticalBar.Outline : o.NonCriticalBar.Outline;
        case 4: {
            CProject* p = ProjectOf(&task);
            const CLine* l = p ? p->ReadLineStyle() : nullptr;
            return l ? *l : task.Extra().Line;
        }
        case 5: return task.TaskPool ? PoolLine(*task.TaskPool, scratch) : task.Extra().Line;
        default: return task.Extra().Line;
    }
}

const CLine& CPlaceDiag::PoolLine(CTaskPool& pool, CLine& scratch) {
    const CLine plain;
    if (pool.Line.Color != plain.Color || pool.Line.DashStyle != plain.DashStyle || pool.Line.Width > 1.0f)
        return pool.Line;
    static constexpr Argb kPalette[] = {0xFF1F5FBFu, 0xFFE07B00u, 0xFF2E9E3Eu, 0xFF9B3FB5u, 0xFF00A0B0u,
                                        0xFFC0392Bu, 0xFF8C6D1Fu, 0xFFD63C9Au, 0xFF5A6E00u, 0xFF3F3F9Fu};
    int index = 0;
    if (auto* pools = dynamic_cast<CTaskPoolArray*>(pool.pArray)) {
        for (CBaseHier* h = pools->FirstRoot; h && h != &pool; h = h->GetNextInOutline()) ++index;
    }
    scratch = pool.Line;
    scratch.Color = kPalette[static_cast<size_t>(index) % std::size(kPalette)];
    scratch.Width = 2.0f;
    return scratch;
}

bool CPlaceDiag::TaskFillStyle(CTask& task, CBar& out, CBarPos& pos) {
    const CChartOptions& o = ChartOptions();
    pos = PlannedBarPos();
    switch (Data.LegendMode) {
        case 0: out = task.Extra().Bar; return true;
        case 1: {
            CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
            CProject* first = doc ? ProjectAt(doc, -1) : nullptr;
            if (!first) {
                out = task.Extra().Bar;
                return true;
            }
            out = first->Bars[LevelIndex(task)];
            pos = first->BarPositions[LevelIndex(task)];
            return true;
        }
        case 2:
            if (task.Tgt().Start == 0) {
                out = o.DefaultBar1;
                return true;
            }
            out = CBar();
            out.Kind = 1;
            out.Color1 = DeviationColour(task.GetTargetFinishDeviation(SnapStep));
            out.Color2 = DeviationColour(task.GetTargetStartDeviation(SnapStep));
            return true;
        case 3: out = task.IsCritical() ? o.CriticalBar : o.NonCriticalBar; return true;
        case 4: {
            CProject* p = ProjectOf(&task);
            const CFill* f = p ? p->ReadFillStyle() : nullptr;
            if (f) {
                out = CBar();
                static_cast<CFill&>(out) = *f;
            } else {
                out = task.Extra().Bar;
            }
            return true;
        }
        case 5: out = task.TaskPool ? task.TaskPool->Bar : task.Extra().Bar; return true;
        default: return false;
    }
}

bool CPlaceDiag::TaskRect(int row, CTask& task, const RectF* band, RectF& r, int& placeType) {
    placeType = task.PlaceType;
    const TimeValue s = task.GetStartConstraintTime(), f = task.GetFinishConstraintTime();
    r.X = TimeToX(s);
    r.Width = TimeToX(f) - r.X;
    if (row >= 0) {
        GetRowRect(r, row);
    } else if (band) {
        r.Y = band->Y;
        r.Height = band->Height;
    } else {
        RectF chart;
        GetChartRect(chart);
        const float rh = GetHeaderHeight();
        r.Y = chart.Y + rh;
        r.Height = chart.Height - rh;
    }
    // Rows that show no places (task pools, resources) keep their own band.
    CPlace* place = task.GetPlace();
    if (place) {
        RectF b = r;
        if (GetPlaceBand(place, b)) {
            r.Y = b.Y;
            r.Height = b.Height;
        }
    }
    if (ViewPart && ViewPart->GetPositionSwitch() && place && ViewPart->GetDataType() == DataType::Place &&
        task.HasPositionsOnPlace()) {
        double lo = 0, hi = 0;
        GetPositionRange(place, lo, hi);
        // An empty range has no scale: the task is drawn over the whole band.
        if (hi != lo) {
            const double y = r.Y, h = r.Height;
            const double y1 = (ValueOrZero(task.StartPos.GetValue()) - lo) * h / (hi - lo) + y;
            const double y2 = (ValueOrZero(task.EndPos.GetValue()) - lo) * h / (hi - lo) + y;
            r.Y = static_cast<float>(y1);
            r.Height = static_cast<float>(y2 - y1);
            if (placeType == 1 && y2 > y1) placeType = 2;
            else if (placeType == 2 && y1 > y2) placeType = 1;
        }
    } else if (ViewPart && ViewPart->GetPositionSwitch() && ViewPart->GetDataType() == DataType::Project) {
        CProject* project = ProjectOf(&task);
        const double a = ValueOrZero(task.StartPos.GetValue()), b = ValueOrZero(task.EndPos.GetValue());
        double lo = 0, hi = 0;
        if (project && (a != 0 || b != 0) && ProjectStations(*project, lo, hi) && hi != lo) {
            const double y = r.Y, h = r.Height;
            const double y1 = (a - lo) * h / (hi - lo) + y, y2 = (b - lo) * h / (hi - lo) + y;
            r.Y = static_cast<float>(y1);
            r.Height = static_cast<float>(y2 - y1);
        }
    }
    return true;
}

bool CPlaceDiag::ProjectStations(CProject& project, double& first, double& last) {
    CTask* summary = project.GetSummaryTask();
    first = ValueOrZero(summary->StartPos.GetValue());
    last = ValueOrZero(summary->EndPos.GetValue());
    return true;
}

void CPlaceDiag::DrawTaskLine(BaseGraphics& g, int row, CTask& task, const RectF* band) {
    if (!IsElementShown(&task) || !PassesProgressFilter(task) || task.PlaceType == 0) return;
    RectF r;
    int placeType = 0;
    if (!TaskRect(row, task, band, r, placeType)) return;
    DrawMilestone(g, task, r);
    if (PlannedLinesShown()) DrawPlanned(g, task, r, placeType);
    DrawProgressLines(g, task, r, placeType);
    if (Data.ThreeWayOption != 0 || task.PlaceText != 0) {
        std::vector<PointF> polyline;
        BuildTaskPolyline(g, task, polyline);
        DrawConstraintMarks(g, task, polyline);
        DrawLabels(g, task, r, placeType, polyline);
    }
    if (m_shown.insert(&task).second) ShownElements.push_back(&task);
}

void CPlaceDiag::DrawMilestone(BaseGraphics& g, CTask& task, const RectF& r) {
    const TimeValue s = task.GetStartConstraintTime();
    if (task.Plan.Dur != 0 || s <= 0) return;
    const float w = static_cast<float>(task.Extra().Symbol.Size), h = static_cast<float>(task.Extra().Symbol.Size);
    const float yv = static_cast<float>(r.Y + r.Height - r.Height * TaskFraction(task));
    const float x = TimeToX(s);
    task.Extra().Symbol.Draw(g, x - std::trunc(w / 2), yv - h, w, h);
}

void CPlaceDiag::DrawPlanned(BaseGraphics& g, CTask& task, const RectF& r, int placeType) {
    CLine scratch;
    switch (placeType) {
        case 1:
        case 2: {
            const CLine& line = TaskLineStyle(task, scratch);
            if (BuffersShown() && (task.StartBuffer.Seconds != 0 || task.EndBuffer.Seconds != 0 ||
                                   ValueOrZero(task.PctBuffer.GetValue()) != 0))
                DrawBufferBand(g, task, r, task.StartBuffer.Seconds, task.EndBuffer.Seconds);
            DrawWorkTimeLine(g, r, line, placeType == 1, task.GetCalendar(), task.GetStartConstraintTime(),
                             task.GetFinishConstraintTime());
            return;
        }
        case 3: {
            CBar fill;
            CBarPos pos;
            if (!TaskFillStyle(task, fill, pos)) return;
            RectF a = r;
            a.Y = static_cast<float>(a.Y + a.Height * ValueOrZero(task.PlaceBarPos.GetValue()));
            a.Height = static_cast<float>(a.Height * ValueOrZero(task.PlaceBarHgt.GetValue()));
            DrawBar(g, a, fill, pos);
            return;
        }
        case 4: DrawLevelLine(g, r, TaskLineStyle(task, scratch), TaskFraction(task)); return;
        default: return;
    }
}

void CPlaceDiag::DrawLevelLine(BaseGraphics& g, const RectF& r, const CLine& line, double fraction) {
    RectF n = r;
    NormalizeRectF(n);
    const float yv = static_cast<float>(r.Y + r.Height - r.Height * fraction);
    const float s = std::min(10.0f, n.Height);
    const float x2 = n.X + n.Width;
    line.DrawLine(g, n.X, yv, x2, yv);
    line.DrawLine(g, x2, yv, x2 - s / 2, yv - s / 2);
    line.DrawLine(g, x2, yv, x2 - s / 2, yv + s / 2);
}

void CPlaceDiag::DrawWorkTimeLine(BaseGraphics& g, const RectF& r, const CLine& line, bool upward,
                                  CCalendar* calendar, TimeValue start, TimeValue finish) {
    const bool exceptions = ExceptionBreaks(), week = WorkWeekBreaks();
    const bool up = upward && r.Height >= 0;
    auto straight = [&] {
        if (up) line.DrawLine(g, r.X, r.Y + r.Height, r.X + r.Width, r.Y);
        else line.DrawLine(g, r.X, r.Y, r.X + r.Width, r.Y + r.Height);
    };
    if ((!exceptions && !week) || !calendar) {
        straight();
        return;
    }
    const int64_t total = WorkLength(calendar, start, finish);
    if (total <= 0) {
        straight();
        return;
    }
    const double k = r.Height / static_cast<double>(total);
    double yb = r.Y + r.Height, yt = r.Y;
    TimeValue t = start;
    // Every pass moves t forward; the count only guards against a calendar
    // that never does.
    for (int guard = 0; t < finish && guard < 100000; ++guard) {
        TimeValue at = t, n = 0;
        calendar->GetWorkEnd(n, at, exceptions, week);
        if (n > finish || n == t) n = finish;
        if (n > t) {
            const double d = static_cast<double>(WorkLength(calendar, t, n)) * k;
            const float x0 = TimeToX(t), x1 = TimeToX(n);
            if (up) {
                line.DrawLine(g, x0, static_cast<float>(yb), x1, static_cast<float>(yb - d));
                yb -= d;
            } else {
                line.DrawLine(g, x0, static_cast<float>(yt), x1, static_cast<float>(yt + d));
                yt += d;
            }
        }
        if (n >= finish) break;
        TimeValue from = n, m = 0;
        calendar->GetNextWorkStart(m, from, exceptions, week);
        if (m > finish || m >= OpenEndTime) m = finish;
        if (m > n) {
            const float level = static_cast<float>(up ? yb : yt);
            line.DrawLine(g, TimeToX(n), level, TimeToX(m), level);
        }
        if (m <= t) break;
        t = m;
    }
}

void CPlaceDiag::AddLineSegment(BaseGraphics& g, const RectF& r, const CLine& line, bool upward,
                                std::vector<PointF>* points) {
    const bool up = upward && r.Height >= 0;
    PointF a = up ? PointF{r.X, r.Y + r.Height} : PointF{r.X, r.Y};
    PointF b = up ? PointF{r.X + r.Width, r.Y} : PointF{r.X + r.Width, r.Y + r.Height};
    if (points) {
        points->push_back(a);
        points->push_back(b);
    } else {
        line.DrawLine(g, a.X, a.Y, b.X, b.Y);
    }
}

void CPlaceDiag::BuildTaskPolyline(BaseGraphics& g, CTask& task, std::vector<PointF>& points, int64_t shift,
                                   TimeValue start, TimeValue finish) {
    if (!IsElementShown(&task) || task.PlaceType == 0) return;
    TimeValue s = start > 0 ? start : task.GetStartConstraintTime();
    TimeValue f = finish > 0 ? finish : task.GetFinishConstraintTime();
    CCalendar* cal = task.GetCalendar();
    if (shift != 0 && cal) {
        s = cal->AddWorkTime(s, shift);
        f = cal->AddWorkTime(f, shift);
    }
    PointF p0, p1;
    GetTaskLine(task, p0, p1, s, f);
    const bool up = p1.Y < p0.Y;
    RectF r{p0.X, p0.Y, p1.X - p0.X, p1.Y - p0.Y};
    if (shift != 0) r.X = TimeToX(s);
    static const CLine kNoLine;
    const bool exceptions = ExceptionBreaks(), week = WorkWeekBreaks();
    const int64_t total = (exceptions || week) && cal ? WorkLength(cal, s, f) : 0;
    if (total <= 0) {
        AddLineSegment(g, r, kNoLine, up, &points);
        return;
    }
    double y = r.Y;
    TimeValue t = s;
    for (int guard = 0; t < f && guard < 100000; ++guard) {
        TimeValue at = t, n = 0;
        cal->GetWorkEnd(n, at, exceptions, week);
        if (n > f || n == t) n = f;
        if (n > t) {
            const double d = static_cast<double>(WorkLength(cal, t, n)) * r.Height / static_cast<double>(total);
            const float x0 = TimeToX(t);
            AddLineSegment(g, RectF{x0, static_cast<float>(y), TimeToX(n) - x0, static_cast<float>(d)}, kNoLine, up,
                           &points);
            y += d;
        }
        if (n >= f) break;
        TimeValue m = cal->AddWorkTime(n, 0);
        if (m > f || m == n || m >= OpenEndTime) m = f;
        if (m > n) {
            const float xn = TimeToX(n);
            AddLineSegment(g, RectF{xn, static_cast<float>(y), TimeToX(m) - xn, 0}, kNoLine, up, &points);
        }
        if (m <= t) break;
        t = m;
    }
}

void CPlaceDiag::DrawBar(BaseGraphics& g, const RectF& r, const CFill& fill, const CBarPos& pos) {
    RectF n = r;
    NormalizeRectF(n);
    const float p = BarSize(pos) / 100;
    const float h = n.Height;
    n.Height = h * p;
    if (BarPlace(pos) == 50) n.Y += (h - h * p) * 0.5f;
    else if (BarPlace(pos) == 100) n.Y += h - h * p;
    fill.FillRectF(g, n);
    fill.Outline.DrawRectangle(g, n.X, n.Y, n.Width, n.Height);
}

void CPlaceDiag::DrawBufferBand(BaseGraphics& g, CTask& task, const RectF& r, int64_t startShift,
                                int64_t endShift) {
    CFill fill = task.Extra().Bar;
    fill.Opacity = 0.3f;
    const BrushSpec* brush = GetBrush(fill);
    if (!brush) return;
    std::vector<PointF> a, b;
    BuildTaskPolyline(g, task, a, -startShift);
    BuildTaskPolyline(g, task, b, std::min(endShift, kLengthCap));
    if (a.empty() || b.empty()) return;
    const bool up = !(a.back().Y > a.front().Y);
    std::vector<PointF> poly = a;
    poly.insert(poly.end(), b.rbegin(), b.rend());
    g.FillPolygon(*brush, poly);
    const double pct = ValueOrZero(task.PctBuffer.GetValue());
    if (pct == 0) return;
    // A duration-less kind of task counts no duration here; the task keeps
    // what it stores.
    const int64_t d = task.Type == 6 ? 0 : std::min(task.Plan.Dur, kLengthCap);
    const int64_t bd = std::min(static_cast<int64_t>(static_cast<double>(d) * pct), kLengthCap);
    CCalendar* cal = task.GetCalendar();
    const TimeValue s = task.GetStart(false);
    const TimeValue t2 = cal ? cal->AddWorkTime(s, endShift) : s + endShift;
    const TimeValue t1 = cal ? cal->AddWorkTime(s, endShift + bd) : s + endShift + bd;
    const float y0 = a.front().Y;
    const float H = std::fabs(r.Height);
    const float x1 = TimeToX(t1), x2 = TimeToX(t2);
    std::vector<PointF> shape;
    if (pct > 1) {
        const float y = up ? y0 - H : y0 + r.Height;
        shape = {{x2, y0}, {r.X + r.Width, y}, {x1, y}, {x1, y0}, {x2, y0}};
    } else {
        const float f = static_cast<float>(std::clamp(pct, 0.0, 1.0));
        shape = {{x2, y0}, {x1, up ? y0 - H * f : y0 + r.Height * f}, {x1, y0}, {x2, y0}};
    }
    g.FillPolygon(*brush, shape);
}

// --- Task loops ---

std::vector<CProject*> CPlaceDiag::ShownProjects() {
    std::vector<CProject*> out;
    // A part linked to a list of projects shows the master's current one.
    if (ViewPart)
        if (CProject* master = ViewPart->GetMasterProject()) {
            out.push_back(master);
            return out;
        }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return out;
    for (int i = 0;; ++i) {
        CProject* p = ProjectAt(doc, i);
        if (!p) break;
        out.push_back(p);
    }
    return out;
}

void CPlaceDiag::DrawUnplacedTasks(BaseGraphics& g, const std::vector<CTask*>& spanning) {
    if (ShowWeekTasks) {
        for (CProject* project : ShownProjects())
            for (CBaseData* d : project->WeekTasks) {
                auto* w = static_cast<CWeekTask*>(d);
                CPlace* place = w->GetPlace();
                if (place && !place->HasSubPlaces()) continue;
                RectF band;
                GetElementRect(w, band);
                DrawWeekTaskLine(g, -1, *w, &band);
            }
        return;
    }
    for (CTask* t : spanning) {
        RectF band;
        GetElementRect(t, band);
        DrawTaskLine(g, -1, *t, &band);
    }
}

void CPlaceDiag::DrawPlaceTasks(BaseGraphics& g, int row, CPlace& place) {
    if (ShowWeekTasks) {
        // Only the week tasks of the row's own place.
        for (CProject* project : ShownProjects())
            for (CBaseData* d : project->WeekTasks) {
                auto* w = static_cast<CWeekTask*>(d);
                if (w->GetPlace() == &place) DrawWeekTaskLine(g, row, *w);
            }
        return;
    }
    // The tasks of the row's place and of its ancestors, each once a paint.
    std::vector<CTask*> tasks;
    for (CBaseHier* a = &place; a; a = a->Parent) {
        auto it = m_tasksByPlace.find(static_cast<CPlace*>(a));
        if (it == m_tasksByPlace.end()) continue;
        for (CTask* t : it->second)
            if (!t->DeletedMark && m_marks.insert(t).second) tasks.push_back(t);
    }
    for (CTask* t : tasks) DrawTaskLine(g, row, *t);
}

void CPlaceDiag::DrawTaskPoolTasks(BaseGraphics& g, int row, CTaskPool* pool) {
    if (!pool) return;
    for (CProject* project : ShownProjects()) {
        for (int i = 0; i < project->Tasks.GetSize(); ++i) {
            CTask* t = project->Tasks.GetTask(i);
            if (t && t->TaskPool && pool->IsAncestorOf(t->TaskPool)) DrawTaskLine(g, row, *t);
        }
    }
}

void CPlaceDiag::DrawProjectTasks(BaseGraphics& g, CProject& project) {
    for (int i = 0; i < project.Tasks.GetSize(); ++i)
        if (CTask* t = project.Tasks.GetTask(i)) DrawTaskLine(g, -1, *t);
}

}  // namespace lumora

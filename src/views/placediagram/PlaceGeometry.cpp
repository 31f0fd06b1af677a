// Where the place diagram puts things: place bands, element rectangles,
// task lines and hit regions, links.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/WeekTask.h"
#include "views/timescale/ChartOptions.h"
#include "views/gantt/GanttSupport.h"
#include "views/paint/StylePaint.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

// The element is the place or lies under it, by the parent links.
bool IsUnder(const CBaseHier* element, const CPlace* place) {
    for (const CBaseHier* p = element; p; p = p->Parent)
        if (p == place || p->Id == place->Id) return true;
    return false;
}

float DistanceToSegment(float px, float py, PointF a, PointF b) {
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.X + t * dx - px, ey = a.Y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

bool PolygonContains(const PointF* p, size_t n, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((p[i].Y > y) != (p[j].Y > y) && x < (p[j].X - p[i].X) * (y - p[i].Y) / (p[j].Y - p[i].Y) + p[i].X)
            inside = !inside;
    }
    return inside;
}

void NormalizeRectF(RectF& r) {
    if (r.Width < 0) {
        r.X += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height < 0) {
        r.Y += r.Height;
        r.Height = -r.Height;
    }
}

double CPlaceDiag::TaskFraction(const CTask& task) {
    double f = ValueOrZero(task.VertPos.GetValue());
    return std::clamp(f, 0.0, 1.0);
}

CPlace* CPlaceDiag::RowPlace(int row) {
    if (!Table || row < 0 || row >= Table->GetRowCount() || !Table->IsDataRow(row)) return nullptr;
    return dynamic_cast<CPlace*>(Table->GetRowObject(row));
}

bool CPlaceDiag::IsOnPlaceOrAncestor(CTask& task, CPlace* rowPlace) {
    CPlace* own = task.GetPlace();
    if (!own || !rowPlace) return false;
    return IsUnder(rowPlace, own);
}

void CPlaceDiag::RebuildBands() {
    m_bands.clear();
    m_unions.clear();
    if (!Table) return;
    const int count = Table->GetRowCount();
    const int first = std::max(0, Table->GetFirstVisibleRow());
    // The bands from the top displayed row: every row widens the band of its
    // place and of the place's ancestors.
    for (int row = first; row < count; ++row) {
        CPlace* p = RowPlace(row);
        if (!p) continue;
        float y = 0, h = 0;
        Table->GetRowRect(row, y, h);
        for (CBaseHier* a = p; a; a = a->Parent) {
            auto* ap = dynamic_cast<CPlace*>(a);
            if (!ap) break;
            auto [it, fresh] = m_bands.try_emplace(ap, std::pair<float, float>{y, y + h});
            if (!fresh) it->second.second = y + h;
        }
    }
    // The bands are ready for the row rectangles below.
    m_bandKey = BandKey();
    m_bandsValid = true;
    // The unions of the row rectangles of every row (from row 0) under a
    // place, which a task on a place with sub-places covers.
    for (int row = 0; row < count; ++row) {
        CPlace* p = RowPlace(row);
        if (!p) continue;
        RectF r;
        GetRowRect(r, row);
        for (CBaseHier* a = p; a; a = a->Parent) {
            auto* ap = dynamic_cast<CPlace*>(a);
            if (!ap) break;
            auto [it, fresh] = m_unions.try_emplace(ap, std::pair<float, float>{r.Y, r.Y + r.Height});
            if (!fresh) it->second.second = r.Y + r.Height;
        }
    }
}

std::array<int64_t, 3> CPlaceDiag::BandKey() {
    if (!Table) return {0, 0, 0};
    return {static_cast<int64_t>(Table->GetRowsVersion()), Table->GetFirstVisibleRow(), Table->GetRowCount()};
}

void CPlaceDiag::EnsureBands() {
    if (!m_bandsValid || m_bandKey != BandKey()) RebuildBands();
}

bool CPlaceDiag::GetPlaceBand(CPlace* place, RectF& rect) {
    rect.Y = -1;
    rect.Height = -1;
    if (!place) return false;
    EnsureBands();
    auto it = m_bands.find(place);
    const bool found = it != m_bands.end();
    if (found) {
        rect.Y = it->second.first;
        rect.Height = it->second.second - it->second.first;
    }
    const float header = GetHeaderHeight();
    if (header > rect.Y) rect.Y = header;
    return found;
}

void CPlaceDiag::GetRowRect(RectF& rect, int row) {
    if (CPlace* p = RowPlace(row)) {
        GetPlaceBand(p, rect);
        return;
    }
    if (Table && row >= 0 && row < Table->GetRowCount()) Table->GetRowRect(row, rect.Y, rect.Height);
}

void CPlaceDiag::GetPositionRange(CPlace* place, double& low, double& high) {
    const bool reversed = ViewPart && ViewPart->GetStationsReversed();
    double a = ValueOrZero(place->StartPos.GetValue()), b = ValueOrZero(place->EndPos.GetValue());
    if (reversed) std::swap(a, b);
    const bool down = a > b;
    low = down ? -1e12 : 1e12;
    high = down ? 1e12 : -1e12;
    bool any = false;
    if (Table) {
        for (int row = std::max(0, Table->GetFirstVisibleRow()); row < Table->GetRowCount(); ++row) {
            if (!Table->IsDataRow(row) || Table->GetRowObject(row) != place) continue;
            auto* stretch = dynamic_cast<CPoleSpace*>(Table->GetRowLinkedObject(row));
            if (!stretch) continue;
            double s = ValueOrZero(stretch->StartPos.GetValue()), e = ValueOrZero(stretch->EndPos.GetValue());
            if (reversed) std::swap(s, e);
            if (down) {
                low = std::max(low, s);
                high = std::min(high, e);
            } else {
                low = std::min(low, s);
                high = std::max(high, e);
            }
            any = true;
        }
    }
    // A place shown without rows of its stretches spans its own stations.
    if (!any) {
        low = a;
        high = b;
    }
}

int CPlaceDiag::GetElementRect(CBaseData* element, RectF& rect) {
    if (auto* task = dynamic_cast<CTask*>(element)) {
        if (task->PlaceType == 0 || !IsElementShown(task)) return 0;
        const TimeValue s = task->GetStartConstraintTime(), f = task->GetFinishConstraintTime();
        CPlace* place = task->GetPlace();
        if (!place) {
            RectF chart;
            GetChartRect(chart);
            const float rh = GetHeaderHeight();
            rect.Y = chart.Y + rh;
            rect.Height = chart.Height - rh;
            rect.X = TimeToX(s);
            rect.Width = TimeToX(f) - rect.X;
            return 1;
        }
        EnsureBands();
        auto u = m_unions.find(place);
        if (u == m_unions.end()) return 0;
        if (place->HasSubPlaces()) {
            rect.Y = u->second.first;
            rect.Height = u->second.second - u->second.first;
        } else {
            GetPlaceBand(place, rect);
        }
        rect.X = TimeToX(s);
        rect.Width = TimeToX(f) - rect.X;
        const bool positions = ViewPart && ViewPart->GetPositionSwitch() && task->HasPositionsOnPlace();
        if (!positions) {
            if (task->PlaceType == 4) {
                const double fr = TaskFraction(*task);
                const float d = std::min(10.0f, rect.Height);
                rect.Y = static_cast<float>(rect.Y + rect.Height - rect.Height * fr - d / 2);
                rect.Height = d;
            } else if (task->PlaceType == 3) {
                rect.Y = static_cast<float>(rect.Y + rect.Height * ValueOrZero(task->PlaceBarPos.GetValue()));
                rect.Height = static_cast<float>(rect.Height * ValueOrZero(task->PlaceBarHgt.GetValue()));
            }
        } else {
            double low = 0, high = 0;
            GetPositionRange(place, low, high);
            // An empty station range has no scale: the task keeps the band.
            if (high != low) {
                const double y0 = rect.Y, h = rect.Height;
                const double y1 = (ValueOrZero(task->StartPos.GetValue()) - low) * h / (high - low) + y0;
                const double y2 = (ValueOrZero(task->EndPos.GetValue()) - low) * h / (high - low) + y0;
                rect.Y = static_cast<float>(y1);
                rect.Height = static_cast<float>(y2 - y1);
            }
        }
        return 1;
    }
    if (auto* w = dynamic_cast<CWeekTask*>(element)) {
        if (w->PlaceType == 0 || !IsWeekTaskShown(w)) return 0;
        CPlace* place = w->GetPlace();
        rect.X = TimeToX(w->EarlyStart);
        rect.Width = TimeToX(w->EarlyFinish) - rect.X;
        if (!place) {
            RectF chart;
            GetChartRect(chart);
            const float rh = GetHeaderHeight();
            rect.Y = chart.Y + rh;
            rect.Height = chart.Height - rh;
        } else {
            EnsureBands();
            auto u = m_unions.find(place);
            if (u == m_unions.end()) return 0;
            if (place->HasSubPlaces()) {
                rect.Y = u->second.first;
                rect.Height = u->second.second - u->second.first;
            } else {
                GetPlaceBand(place, rect);
            }
        }
        if (w->PlaceType == 1) {
            rect.Y += rect.Height;
            rect.Height = -rect.Height;
        } else if (w->PlaceType == 4) {
            // A week task lies at its task's level.
            const double fr = w->Task ? TaskFraction(*w->Task) : 0.5;
            const float d = std::min(10.0f, rect.Height);
            rect.Y = static_cast<float>(rect.Y + rect.Height - rect.Height * fr - d / 2);
            rect.Height = d;
        }
        return 1;
    }
    return 0;
}

int CPlaceDiag::GetTaskLine(CTask& task, PointF& p1, PointF& p2, TimeValue start, TimeValue finish) {
    if (task.PlaceType == 0) return 0;
    RectF r;
    GetElementRect(&task, r);
    const TimeValue s = start >= 1 ? start : task.GetStartConstraintTime();
    const TimeValue f = finish >= 1 ? finish : task.GetFinishConstraintTime();
    const float x1 = std::trunc(TimeToX(s)), x2 = std::trunc(TimeToX(f));
    const double fr = TaskFraction(task);
    p1.X = x1;
    p2.X = x2;
    if (ViewPart && ViewPart->GetPositionSwitch() && task.HasPositionsOnPlace()) {
        if (task.PlaceType == 4) {
            p1.Y = p2.Y = std::trunc(static_cast<float>(r.Y + r.Height - r.Height * fr));
        } else if (task.PlaceType == 3) {
            p1.Y = p2.Y = std::trunc(r.Y + r.Height / 2);
        } else {
            p1.Y = std::trunc(r.Y);
            p2.Y = std::trunc(r.Y + r.Height);
        }
        return 1;
    }
    switch (task.PlaceType) {
        case 1:
            p1.Y = std::trunc(r.Y + r.Height);
            p2.Y = std::trunc(r.Y);
            break;
        case 2:
            p1.Y = std::trunc(r.Y);
            p2.Y = std::trunc(r.Y + r.Height);
            break;
        case 4:
            // The element rectangle is the thin band centred on the drawn
            // line, so the line is its middle.
            if (r.Height < 0) {
                r.Y += r.Height;
                r.Height = -r.Height;
            }
            p1.Y = p2.Y = std::trunc(r.Y + r.Height / 2);
            break;
        default:
            p1.Y = p2.Y = std::trunc(r.Y + r.Height / 2);
            break;
    }
    return 1;
}

int CPlaceDiag::GetTaskRegion(CTask& task, PlaceRegion& q) {
    RectF r;
    GetElementRect(&task, r);
    const float x1 = std::trunc(TimeToX(task.GetStartConstraintTime()));
    const float x2 = std::trunc(TimeToX(task.GetFinishConstraintTime()));
    const float k = r.Height > 0 ? (x2 - x1) / r.Height : 1;
    float m = std::trunc(20 * k);
    if (m == 0) m = 5;
    const float top = std::trunc(r.Y), bottom = std::trunc(r.Y + r.Height);
    q = {PointF{x1 - m, top}, PointF{x2 + m, top}, PointF{x2 + m, bottom}, PointF{x1 - m, bottom}};
    const bool positions = ViewPart && ViewPart->GetPositionSwitch() && task.HasPositionsOnPlace();
    const int type = positions ? 2 : task.PlaceType;
    if (type == 1) {
        q = {PointF{x1 - m, bottom}, PointF{x1 + m, bottom}, PointF{x2 + m, top}, PointF{x2 - m, top}};
    } else if (type == 2) {
        q = {PointF{x1 - m, top}, PointF{x1 + m, top}, PointF{x2 + m, bottom}, PointF{x2 - m, bottom}};
    } else if (type == 4) {
        // The thin band of a level line is centred on the drawn line.
        const double a = r.Y + r.Height / 2;
        const float d = std::min(10.0f, r.Height);
        const float t = std::trunc(static_cast<float>(a - d / 2)), b = std::trunc(static_cast<float>(a + d + 2));
        q = {PointF{x1 - m, t}, PointF{x1 + m, t}, PointF{x2 + m, b}, PointF{x2 - m, b}};
    }
    return 1;
}

// --- Links ---

bool CPlaceDiag::IsLinkShown(CLink* link) {
    if (!Data.ShowLinks) return false;
    if (!link) return true;
    if (!link->IsActive() || !IsElementShown(link->Pred) || !IsElementShown(link->Succ)) return false;
    const bool c = LinkHasStoredConflict(*link);
    // The free float the run stored: a paint computes nothing into the link.
    const bool z = link->LinkFloat.Seconds == 0;
    const uint8_t bits = LinkFilter();
    return ((bits & 4) && c) || ((bits & 2) && z && !c) || ((bits & 1) && !c && !z);
}

namespace {

bool IsDrawableLink(const CLink& l) {
    return !l.DeletedMark && l.Type != 0 && l.Pred && l.Succ && l.Pred->PlaceType != 0 && l.Succ->PlaceType != 0;
}

}  // namespace

int CPlaceDiag::GetLinkPoints(CLink& link, PointF& p1, PointF& p2) {
    if (!link.IsActive() || !IsLinkShown(&link) || !IsDrawableLink(link)) return 0;
    PointF a1, a2, b1, b2;
    GetTaskLine(*link.Pred, a1, a2);
    GetTaskLine(*link.Succ, b1, b2);
    switch (link.Type) {
        case 1: p1 = a1; p2 = b1; break;
        case 2: p1 = a2; p2 = b1; break;
        case 3: p1 = a1; p2 = b2; break;
        default: p1 = a2; p2 = b2; break;
    }
    return 2;
}

CLink* CPlaceDiag::HitTestLink(float x, float y, bool& hit) {
    hit = false;
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return nullptr;
    for (int i = 0;; ++i) {
        CProject* project = ProjectAt(doc, i);
        if (!project) break;
        for (int k = 0; k < project->Links.GetSize(); ++k) {
            auto* l = dynamic_cast<CLink*>(project->Links.GetAt(k));
            if (!l || !IsDrawableLink(*l)) continue;
            PointF a, b;
            if (!GetLinkPoints(*l, a, b)) continue;
            if (DistanceToSegment(x, y, a, b) < 10) {
                hit = true;
                return l;
            }
        }
    }
    return nullptr;
}

void CPlaceDiag::DrawLink(BaseGraphics& g, CLink& link, const CLine* style) {
    if (!IsDrawableLink(link)) return;
    RectF ra, rb;
    if (!GetElementRect(link.Pred, ra) || !GetElementRect(link.Succ, rb)) return;
    PointF a, b;
    if (!GetLinkPoints(link, a, b)) return;
    const CLine& line = style ? *style : link.Extra().Line;
    line.DrawLine(g, a.X, a.Y, b.X, b.Y);
    g.DrawEllipse(GetPen(line), RectF{a.X - 3, a.Y - 3, 6, 6});
    g.FillEllipse(BrushSpec::SolidOf(line.Color), RectF{b.X - 3, b.Y - 3, 6, 6});
    if (ShowLinkLag() && link.Lag.Seconds != 0) {
        std::wstring text;
        link.Lag.FormatIn(text, 0, 0, link.GetCalendar());
        CText font = LabelFont();
        font.Alignment = CText::Near;
        font.LineAlignment = CText::Far;
        font.DrawString(g, text, RectF{b.X + 5, b.Y - 14, 200, 14});
    }
}

}  // namespace lumora

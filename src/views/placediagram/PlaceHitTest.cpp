// What lies under a point of the place diagram: a task and the part of it
// hit. The test sees only what the last paint drew and writes nothing into
// the model.
#include <algorithm>
#include <cmath>

#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Task.h"
#include "platform/gui/KeyboardState.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {

namespace {

bool OnHorizontalLine(const PointF& a, const PointF& b, float y) { return a.Y == b.Y && std::fabs(a.Y - y) <= 3; }

float Distance(float x, float y, const PointF& p) { return std::hypot(x - p.X, y - p.Y); }

}  // namespace

void CPlaceDiag::ClassifyHit(CTask& t, float x, float y, bool endPoints, bool ownPass, int& kind, bool& ends) {
    ends = false;
    const float xs = TimeToX(t.GetStartConstraintTime()), xf = TimeToX(t.GetFinishConstraintTime());
    const float w = xf - xs;
    const float tol = std::clamp(w / 3, 5.0f, 15.0f);
    IKeyboardState& keys = KeyboardState();
    const bool shift = keys.IsShiftDown(), ctrl = keys.IsControlDown();
    const bool progressOffered = BarSize(Data.BarPos[1]) / 100 > 0 && ctrl;
    auto progress = [&]() {
        if (!progressOffered) return false;
        TimeValue moment = t.ReadAct().Finish > 0 ? t.ReadAct().Finish : t.ActMoment;
        if (moment <= 0) moment = t.Plan.Start;
        if (std::fabs(TimeToX(moment) - x) < tol) {
            kind = PlaceHitProgress;
            return true;
        }
        return false;
    };
    auto thirds = [&]() {
        if (x < xs + w / 3) kind = PlaceHitStartThird;
        else if (x <= xf - w / 3) kind = PlaceHitMiddle;
        else kind = PlaceHitFinishThird;
    };
    if (shift) {
        // Constraint marks: a set constraint under the point, else the edge.
        CPlace* place = t.GetPlace();
        const bool leafPlace = place && !place->HasSubPlaces();
        const bool leafTask = !t.GetFirstChildTask();
        struct Mark {
            DateMark code;
            TimeValue own, ofPlace;
        };
        const Mark marks[] = {
            {DateMark::StartNoEarlier, t.StartNoEarlier, place ? place->StartNoEarlier : 0},
            {DateMark::StartNoLater, t.StartNoLater, place ? place->StartNoLater : 0},
            {DateMark::FinishNoEarlier, t.FinishNoEarlier, place ? place->FinishNoEarlier : 0},
            {DateMark::FinishNoLater, t.FinishNoLater, place ? place->FinishNoLater : 0},
        };
        for (const Mark& m : marks) {
            TimeValue at = 0;
            if (m.ofPlace > 0 && leafPlace) at = m.ofPlace;
            else if (m.own > 0 && leafTask) at = m.own;
            if (at > 0 && std::fabs(TimeToX(at) - x) < tol) {
                kind = PlaceHitConstraint;
                ConstraintTarget = m.code;
                ConstraintTask = &t;
                return;
            }
        }
        if (xs - tol < x && x < xs + tol) {
            kind = PlaceHitConstraint;
            ConstraintTarget = x >= xs ? DateMark::StartNoLater : DateMark::StartNoEarlier;
            ConstraintTask = &t;
        } else if (xf - tol <= x && x <= xf + tol) {
            kind = PlaceHitConstraint;
            ConstraintTarget = x >= xf ? DateMark::FinishNoLater : DateMark::FinishNoEarlier;
            ConstraintTask = &t;
        }
        return;
    }
    if (ownPass) {
        PointF p1, p2;
        if (endPoints && GetTaskLine(t, p1, p2)) {
            if (Distance(x, y, p1) < 5) {
                kind = PlaceHitStartEnd;
                ends = true;
                return;
            }
            if (Distance(x, y, p2) < 5) {
                kind = PlaceHitFinishEnd;
                ends = true;
                return;
            }
        }
        if (x < xs - tol || x > xf + tol) return;
        if (progress()) {
            ends = true;
            return;
        }
        ends = true;
        if (w != 0 && !ctrl) {
            if (x < xs + w / 10) {
                kind = PlaceHitStartEnd;
                return;
            }
            if (x > xf - w / 10) {
                kind = PlaceHitFinishEnd;
                return;
            }
        }
        thirds();
        return;
    }
    // Tasks without a place: their ends reach beyond the body.
    ends = true;
    if (w != 0 && !ctrl) {
        if (x < xs + w / 10) {
            kind = PlaceHitStartEnd;
            return;
        }
        if (x > xf - w / 10) {
            kind = PlaceHitFinishEnd;
            return;
        }
    }
    if (xs - 2 * tol < x && x < xs - tol) {
        kind = PlaceHitStartEnd;
        return;
    }
    if (xf + tol <= x && x <= xf + 2 * tol) {
        kind = PlaceHitFinishEnd;
        return;
    }
    if (x < xs - tol || x > xf + tol) {
        ends = false;
        return;
    }
    if (progress()) return;
    thirds();
}

int CPlaceDiag::HitTest(float x, float y, int& kind, CBaseData*& element) {
    kind = PlaceHitNone;
    element = nullptr;
    ConstraintTarget = DateMark::None;
    ConstraintTask = nullptr;
    const int row = HitTestRow(y);
    if (row >= 0 && Table && Table->IsDataRow(row)) element = Table->GetRowObject(row);
    if (ViewPart && element && !ViewPart->CanEdit(element)) {
        element = nullptr;
        return -1;
    }
    auto* rowPlace = dynamic_cast<CPlace*>(element);
    if (!element || ShowWeekTasks) return element ? element->Id : -1;
    element = nullptr;

    auto onRow = [&](CTask& t) { return IsOnPlaceOrAncestor(t, rowPlace); };
    auto usable = [](CTask& t) { return t.PlaceType != 0 && !t.DeletedMark; };
    auto regionHit = [&](CTask& t, bool horizontalToo) {
        PlaceRegion q;
        GetTaskRegion(t, q);
        if (PolygonContains(q.data(), q.size(), x, y)) return true;
        if (!horizontalToo) return false;
        PointF p1, p2;
        return GetTaskLine(t, p1, p2) && OnHorizontalLine(p1, p2, y);
    };
    std::vector<CTask*> tasks;
    tasks.reserve(ShownElements.size());
    for (CBaseData* e : ShownElements)
        if (auto* t = dynamic_cast<CTask*>(e)) tasks.push_back(t);

    // Free labels first: a label band hit names its task and the end of
    // the label nearer the point.
    for (CTask* t : tasks) {
        PlaceRegion q;
        if (!GetTaskRegion(*t, q)) continue;
        const bool free = t->PlaceText == 4;
        if (!regionHit(*t, true) && !free) continue;
        if (!usable(*t)) continue;
        if (!onRow(*t) && !free) continue;
        LabelGeometry label;
        if (!free || !GetLabelGeometry(t, label)) continue;
        const PointF o = label.Origin, e{label.Origin.X + label.Extent.X, label.Origin.Y + label.Extent.Y};
        const PointF band[4] = {{std::trunc(o.X), std::trunc(o.Y)},
                                {std::trunc(o.X), std::trunc(o.Y - 12)},
                                {std::trunc(e.X), std::trunc(e.Y - 12)},
                                {std::trunc(e.X), std::trunc(e.Y)}};
        if (!PolygonContains(band, 4, x, y)) continue;
        element = t;
        kind = std::hypot(x - e.X, y - e.Y) < std::hypot(x - o.X, y - o.Y) ? PlaceHitLabelEnd : PlaceHitLabelStart;
        return t->Id;
    }
    // A line under the point; areas never are the candidate.
    CTask* candidate = nullptr;
    for (CTask* t : tasks)
        if (t->PlaceType != 3 && usable(*t) && onRow(*t) && regionHit(*t, false)) candidate = t;

    CTask* found = nullptr;
    int foundKind = PlaceHitNone;
    auto classify = [&](CTask& t, bool endPoints, bool ownPass) {
        int k = PlaceHitNone;
        bool ends = false;
        ClassifyHit(t, x, y, endPoints, ownPass, k, ends);
        if (k == PlaceHitNone) return false;
        found = &t;
        foundKind = k;
        // A constraint mark goes on: a later task may take its place.
        return k != PlaceHitConstraint && ends;
    };
    bool done = false;
    if (!tasks.empty()) {
        if (candidate) done = classify(*candidate, true, true);
        // The slanted regions of neighbouring lines overlap: a candidate
        // whose span does not reach the point leaves it to the others.
        if (!found) {
            for (CTask* t : tasks) {
                if (t == candidate || !usable(*t) || !onRow(*t) || !regionHit(*t, true)) continue;
                if (classify(*t, true, true)) {
                    done = true;
                    break;
                }
            }
        }
    }
    if (!done) {
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
            CTask& t = **it;
            if (t.DeletedMark || t.GetPlace() || t.PlaceType == 0 || !regionHit(t, false)) continue;
            if (classify(t, false, false)) break;
        }
    }
    if (!found) return -1;
    kind = foundKind;
    element = found;
    if (kind != PlaceHitConstraint) {
        ConstraintTarget = DateMark::None;
        ConstraintTask = nullptr;
    }
    return found->Id;
}

CPlaceDiag::PointHit CPlaceDiag::HitTestPoint(float x, float y) {
    PointHit hit;
    if (AltRangeFirstRow >= 0) return hit;
    RectF chart;
    GetChartRect(chart);
    if (y >= chart.Y + chart.Height) return hit;
    // Note boxes, the last drawn first, grown by 3 pixels each way.
    for (auto it = NoteAreas.rbegin(); it != NoteAreas.rend(); ++it) {
        if (!dynamic_cast<CNote*>(it->Object)) continue;
        const RectF& r = it->Rect;
        if (x >= r.X - 3 && x <= r.X + r.Width + 3 && y >= r.Y - 3 && y <= r.Y + r.Height + 3) {
            hit.What = PointHit::Note;
            hit.Object = it->Object;
            hit.Id = it->Object->Id;
            return hit;
        }
    }
    if (y <= GetHeaderHeight()) return hit;
    const int type = GetDataType();
    if ((type == DataType::Task || type == DataType::Place) && LinkFilter() != 0 && Data.ShowLinks) {
        bool onLink = false;
        if (CLink* link = HitTestLink(x, y, onLink); link && onLink) {
            hit.What = PointHit::Link;
            hit.Object = link;
            hit.Id = link->Id;
            return hit;
        }
    }
    CBaseData* element = nullptr;
    int kind = PlaceHitNone;
    hit.Id = HitTest(x, y, kind, element);
    hit.Kind = kind;
    hit.Object = element;
    if (element) hit.What = PointHit::Element;
    return hit;
}

}  // namespace lumora

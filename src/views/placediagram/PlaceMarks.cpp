// The marks the place diagram keeps over its picture: the inverted legend
// cells of the selected places, the mark of the current element and the
// feedback shapes of a drag. They are overlay state, painted last over the
// kept picture, so that changing one never paints the chart again.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/places/Place.h"

namespace lumora {

namespace {

constexpr Argb kMarkColour = 0xFFFA7805u;  // RGB(250, 120, 5)
constexpr Argb kFeedbackColour = 0xFFFFFF00u;

bool SamePoint(const PointF& a, const PointF& b) { return a.X == b.X && a.Y == b.Y; }

// The element is live: set and not deleted.
bool IsLive(CBaseData* o) {
    if (!o) return false;
    if (auto* t = dynamic_cast<CTask*>(o)) return !t->DeletedMark;
    if (auto* l = dynamic_cast<CLink*>(o)) return !l->DeletedMark;
    return true;
}

}  // namespace

bool PlaceXorShape::operator==(const PlaceXorShape& o) const {
    return SamePoint(P1, o.P1) && SamePoint(P2, o.P2) && Colour == o.Colour && Width == o.Width && Kind == o.Kind;
}

void CPlaceDiag::ToggleXorShape(const PlaceXorShape& shape) {
    // Drawing the same shape a second time takes it away again.
    auto it = std::find(XorFeedback.begin(), XorFeedback.end(), shape);
    if (it != XorFeedback.end()) XorFeedback.erase(it);
    else XorFeedback.push_back(shape);
    if (GetHandle()) RefreshOverlay();
}

void CPlaceDiag::DrawXorLine(PointF p1, PointF p2, float width) {
    ToggleXorShape(PlaceXorShape{p1, p2, kFeedbackColour, std::trunc(width), PlaceXorShape::Line});
}

void CPlaceDiag::DrawXorShape(PointF p1, PointF p2, Argb colour, float width, int kind) {
    ToggleXorShape(PlaceXorShape{p1, p2, colour, width, kind});
}

void CPlaceDiag::DrawLinkXor(CLink& link, float width) {
    PointF p1, p2;
    if (GetLinkPoints(link, p1, p2) == 2) DrawXorLine(p1, p2, width);
}

void CPlaceDiag::ClearXorFeedback() {
    if (XorFeedback.empty()) return;
    XorFeedback.clear();
    if (GetHandle()) RefreshOverlay();
}

void CPlaceDiag::PaintXorShape(BaseGraphics& g, const PlaceXorShape& s) {
    PenSpec pen;
    pen.Color = s.Colour;
    const PointF a = s.P1, b = s.P2;
    switch (s.Kind) {
        case PlaceXorShape::Line:
            pen.Width = std::max(1.0f, s.Width);
            g.DrawLine(pen, a.X, a.Y, b.X, b.Y);
            return;
        case 0:
        case 1:
        case 2: {
            pen.Width = std::max(1.0f, std::trunc(s.Width / 2));
            const float h = s.Width / 2;
            const float y1 = s.Kind == 2 ? b.Y : a.Y, y2 = s.Kind == 2 ? a.Y : b.Y;
            g.DrawLine(pen, a.X - h, y1, b.X - h, y2);
            g.DrawLine(pen, a.X + h, y1, b.X + h, y2);
            return;
        }
        case 3:
            pen.Width = std::max(1.0f, std::trunc(s.Width / 2));
            g.DrawLines(pen, {a, PointF{a.X, b.Y}, b, PointF{b.X, a.Y}, a});
            return;
        case 4: {
            pen.Width = std::max(1.0f, std::trunc(s.Width / 2));
            const float ym = (a.Y + b.Y) / 2;
            const float head = std::min(10.0f, a.Y - b.Y) / 2;
            g.DrawLine(pen, a.X, ym, b.X, ym);
            g.DrawLine(pen, b.X - head, ym - head, b.X, ym);
            g.DrawLine(pen, b.X, ym, b.X - head, ym + head);
            return;
        }
        default: return;
    }
}

std::vector<PlaceXorShape> CPlaceDiag::CurrentMarkShapes(BaseGraphics& g) {
    std::vector<PlaceXorShape> shapes;
    CBaseData* o = MarkedObject;
    if (!IsLive(o) || o != CurrentObject) return shapes;
    const int type = GetDataType();
    // A rectangle outlined four times, a pixel further out each time.
    auto frame = [&](const RectF& r) {
        for (int i = 0; i < 4; ++i) {
            const float d = static_cast<float>(i);
            shapes.push_back(PlaceXorShape{PointF{r.X - d, r.Y - d}, PointF{r.X + r.Width + d, r.Y + r.Height + d},
                                           kMarkColour, 2, 3});
        }
    };
    if (type == DataType::Assignment) {
        auto* a = dynamic_cast<CRes*>(o);
        RectF r, chart;
        GetChartRect(chart);
        if (a && a->Task && GetElementRect(a->Task, r) && r.Y + r.Height < chart.Y + chart.Height) frame(r);
        return shapes;
    }
    if (auto* link = dynamic_cast<CLink*>(o)) {
        PointF p1, p2;
        if ((type == DataType::Task || type == DataType::Place) && GetLinkPoints(*link, p1, p2) == 2)
            shapes.push_back(PlaceXorShape{p1, p2, kMarkColour, 5, 0});
        return shapes;
    }
    auto* task = dynamic_cast<CTask*>(o);
    if (!task || !IsElementShown(task)) return shapes;
    if (task->PlaceType == 3 || task->PlaceType == 4) {
        RectF r;
        if (GetElementRect(task, r)) {
            NormalizeRectF(r);
            frame(r);
        }
        return shapes;
    }
    std::vector<PointF> points;
    BuildTaskPolyline(g, *task, points);
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        shapes.push_back(PlaceXorShape{points[i], points[i + 1], kMarkColour, 10, 0});
    return shapes;
}

void CPlaceDiag::SetCurrentObject(CBaseData* element) {
    DrawHoverMark();
    CurrentObject = element;
    DrawSelectionOverlay();
}

void CPlaceDiag::DrawSelectionOverlay() {
    MarkedObject = IsLive(CurrentObject) ? CurrentObject : nullptr;
    if (GetHandle()) RefreshOverlay();
    if (!MarkedObject) return;
    ShowElementInMessageBar(*MarkedObject);
}

void CPlaceDiag::DrawHoverMark() {
    CBaseData* old = MarkedObject;
    MarkedObject = nullptr;
    if (GetHandle()) RefreshOverlay();
    if (IsLive(old) && dynamic_cast<CLink*>(old)) ShowElementInMessageBar(*old);
}

void CPlaceDiag::ShowElementInMessageBar(CBaseData& element) {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc) return;
    std::wstring type, label;
    element.GetTypeCode(&type);
    element.GetLabel(label, 10);
    doc->ShowMessageBar(type + L" " + label);
}

void CPlaceDiag::DrawOverlay(BaseGraphics& g) {
    CTimeScale::DrawOverlay(g);
    for (const CPlaceRect& r : PlaceRects) {
        if (std::find(SelectedPlaces.begin(), SelectedPlaces.end(), r.Place) == SelectedPlaces.end()) continue;
        g.FillInverted(RectF{static_cast<float>(r.Rect.Left), static_cast<float>(r.Rect.Top),
                             static_cast<float>(r.Rect.Width()), static_cast<float>(r.Rect.Height())});
    }
    DrawNotePreview(g);
    for (const PlaceXorShape& s : CurrentMarkShapes(g)) PaintXorShape(g, s);
    for (const PlaceXorShape& s : XorFeedback) PaintXorShape(g, s);
}

void CPlaceDiag::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CTimeScale::ForgetElements(doomed);
    ShownElements.erase(std::remove_if(ShownElements.begin(), ShownElements.end(),
                                       [&](CBaseData* d) { return doomed.count(d) != 0; }),
                        ShownElements.end());
    SelectedPlaces.erase(std::remove_if(SelectedPlaces.begin(), SelectedPlaces.end(),
                                        [&](CPlace* p) { return doomed.count(p) != 0; }),
                         SelectedPlaces.end());
    if (doomed.count(HoverElement)) HoverElement = nullptr;
    if (doomed.count(MarkedObject)) MarkedObject = nullptr;
    if (doomed.count(PreviewNote)) PreviewNote = nullptr;
    for (const CBaseData* d : doomed) {
        m_marks.erase(d);
        m_shown.erase(d);
    }
    m_tasksByPlace.clear();
    m_labels.clear();
}

}  // namespace lumora

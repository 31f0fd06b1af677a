// The links of the Gantt chart: which are shown, their routes between the
// bars, their arrows with heads and lag texts, and the hit test.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"
#include "views/gantt/GanttSupport.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

bool FinishBasedPred(int type) { return type == LinkType::FinishStart || type == LinkType::FinishFinish; }
bool FinishBasedSucc(int type) { return type == LinkType::StartFinish || type == LinkType::FinishFinish; }

// The link has what a route needs: it is live, typed and has both tasks.
bool IsRoutable(const CLink& l) { return l.IsActive() && !l.Hidden && l.Type != 0 && l.Pred && l.Succ; }

}  // namespace

bool CGANTT::IsLinkShown(CLink* link) {
    if (!Data.MainBarsShown() || !Data.ShowLinks) return false;
    if (!link) return true;
    // The float the run stored: painting computes nothing into the link.
    const bool c = LinkHasStoredConflict(*link);
    const bool f = link->LinkFloat.Seconds == 0;
    const uint8_t bits = Data.LinkShowBits;
    return ((bits & 4) && c) || ((bits & 2) && f && !c) || ((bits & 1) && !c && !f);
}

int CGANTT::GetLinkPath(CLink& link, std::vector<PointF>& points) {
    points.clear();
    if (!IsRoutable(link) || !IsLinkShown(&link)) return 0;
    const CBarPos& main = Data.BarPos[BarLayer::Main];
    RectF P, S;
    if (!GetElementRect(link.Pred, P, &main, -1) || !GetElementRect(link.Succ, S, &main, -1)) return 0;
    const int type = link.Type;
    const TimeValue d1 = FinishBasedPred(type) ? link.Pred->GetFinishConstraintTime() : link.Pred->GetStartConstraintTime();
    const TimeValue d2 = FinishBasedSucc(type) ? link.Succ->GetFinishConstraintTime() : link.Succ->GetStartConstraintTime();
    const float X1 = TimeToX(d1), X2 = TimeToX(d2);
    const float y1 = P.Y, h1 = P.Height, y2 = S.Y, h2 = S.Height;
    float A1 = -1, A2 = -1;
    if (link.Pred->BarType == 1) A1 = FinishBasedPred(type) ? y1 : y1 + h1;
    else if (link.Pred->BarType == 2) A1 = FinishBasedPred(type) ? y1 + h1 : y1;
    if (link.Succ->BarType == 1) A2 = FinishBasedSucc(type) ? y2 : y2 + h2;
    else if (link.Succ->BarType == 2) A2 = FinishBasedSucc(type) ? y2 + h2 : y2;
    auto add = [&](float x, float y) { points.push_back(PointF{x, y}); };
    if (y1 == y2) {
        const float m1 = y1 + h1 / 2;
        add(X1, m1);
        add(X2, m1);
        add(X2 - 5, m1 - 5);
        add(X2 - 5, m1 + 5);
    } else if (y2 > y1) {
        if (X1 > X2 || type == LinkType::StartStart || type == LinkType::StartFinish || type == LinkType::FinishFinish) {
            add(X1, y1 + h1);
            add(X2, y1 + h1);
            add(X2, y2);
            add(X2 - 5, y2 - 5);
            add(X2 + 5, y2 - 5);
        } else {
            const float a1 = A1 > -1 ? A1 : y1 + h1 / 2;
            const float a2 = A2 > -1 ? A2 : y2;
            add(X1, a1);
            add(X2, a1);
            add(X2, a2);
            add(X2 - 5, a2 - 5);
            add(X2 + 5, a2 - 5);
        }
    } else {
        const float m1 = y1 + h1 / 2, m2 = y2 + h2 / 2, b2 = y2 + h2;
        if (X1 > X2) {
            add(X1, y1);
            add(X1, y1);
            add(X2, y1);
            add(X2, b2);
            add(X2 - 5, b2 + 5);
            add(X2 + 5, b2 + 5);
        } else if (X2 > X1 && (type == LinkType::StartStart || type == LinkType::FinishStart)) {
            add(X1, y1);
            add(X1, m2);
            add(X2, m2);
            add(X2 - 5, m2 - 5);
            add(X2 - 5, m2 + 5);
        } else if (X2 > X1 && type == LinkType::StartFinish) {
            add(X1, y1);
            add(X1, y1);
            add(X2, y1);
            add(X2, b2);
            add(X2 - 5, b2 - 5);
            add(X2 - 5, b2 + 5);
        } else {
            add(X1, m1);
            add(X2, m1);
            add(X2, b2);
            add(X2 - 5, b2 + 5);
            add(X2 + 5, b2 + 5);
        }
    }
    const float header = GetHeaderHeight();
    for (PointF& p : points)
        if (p.Y < header) p.Y = header;
    return static_cast<int>(points.size());
}

void CGANTT::DrawLink(BaseGraphics& g, CLink& link, const CLine* style, bool record, int /*row*/) {
    if (!IsRoutable(link) || !IsLinkShown(&link) || DrawnElements.empty()) return;
    if (!IsDrawn(link.Pred) && !IsDrawn(link.Succ)) return;
    std::vector<PointF> points;
    if (GetLinkPath(link, points) < 4) return;
    const CLine& line = style ? *style : link.Extra().Line;
    PenSpec pen = GetPen(line);
    pen.EndCap = CapFlat;
    g.DrawLines(pen, points);
    if (record) DrawnLinks.push_back(&link);
    if (Data.ExtraByte && link.Lag.Seconds != 0) {
        std::wstring text;
        const int decimals = link.pArray ? link.pArray->GetFieldDecimals(13) : 0;
        if (link.DurPct != 0) link.GetFieldText(18, text);
        else link.Lag.FormatIn(text, decimals, 0, link.GetCalendar());
        const PointF tip = points[points.size() - 3];
        const float s = link.Lag.Seconds < 0 ? 1.0f : GetScreenScaleFactor();
        RectF box{tip.X + 5 * s, tip.Y - 14 * s, 200 * GetScreenScaleFactor(), 14 * GetScreenScaleFactor()};
        if (box.Y >= GetHeaderHeight()) {
            CText font = Data.BarTextStyle;
            font.SetSize(font.Size * (Table ? Table->GetZoom() : 1.0f));
            font.Alignment = CText::Near;
            font.LineAlignment = CText::Far;
            font.DrawString(g, text, box);
        }
    }
    if (points.back().Y != points.front().Y) {
        std::vector<PointF> head(points.end() - 3, points.end());
        g.FillPolygon(BrushSpec::SolidOf(line.Color), head);
    }
}

void CGANTT::DrawLinks(BaseGraphics& g) {
    const CChartOptions& o = ChartOptions();
    std::unordered_set<const CLink*> drawn;
    // The list grows while links are drawn: walk a copy.
    const std::vector<CBaseData*> elements = DrawnElements;
    for (CBaseData* e : elements) {
        auto* t = dynamic_cast<CTask*>(e);
        if (!t) continue;
        for (CLink* l : t->Links) {
            if (!l || !drawn.insert(l).second || !IsLinkShown(l)) continue;
            const CLine* line = &l->Extra().Line;
            if (Data.MarkLinkConflicts) {
                if (LinkHasStoredConflict(*l)) line = &o.CriticalLinkLine;
                else if (l->LinkFloat.Seconds == 0) line = &o.AdjustingLinkLine;
                else line = &o.NonCriticalLinkLine;
            }
            DrawLink(g, *l, line, true, -1);
        }
    }
}

CLink* CGANTT::HitTestLink(float x, float y, CProject*& project, bool& found) {
    found = false;
    std::vector<PointF> points;
    for (CLink* l : DrawnLinks) {
        if (!l || !l->IsActive() || !IsLinkShown(l) || l->Type == 0) continue;
        if (GetLinkPath(*l, points) < 2) continue;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const PointF a = points[i], b = points[i + 1];
            int left = static_cast<int>(std::min(a.X, b.X)), right = static_cast<int>(std::max(a.X, b.X));
            int top = static_cast<int>(std::min(a.Y, b.Y)), bottom = static_cast<int>(std::max(a.Y, b.Y));
            if (a.Y != b.Y) {
                left -= 10;
                right += 10;
            }
            if (a.X != b.X) {
                top -= 10;
                bottom += 10;
            }
            if (x >= left && x < right && y >= top && y < bottom) {
                found = true;
                project = ProjectOf(l);
                return l;
            }
        }
    }
    return nullptr;
}

void CGANTT::OutlineLink(CLink* link) {
    OutlinedLink = link;
    if (GetHandle()) RefreshOverlay();
}

void CGANTT::DrawLinkOutline(BaseGraphics& g) {
    if (!OutlinedLink || !IsRoutable(*OutlinedLink)) return;
    std::vector<PointF> points;
    if (GetLinkPath(*OutlinedLink, points) < 2) return;
    for (PointF& p : points) {
        p.X = std::trunc(p.X);
        p.Y = std::trunc(p.Y);
    }
    PenSpec pen;
    pen.Color = 0xFFFAA005u;
    pen.Width = 2;
    g.DrawLines(pen, points);
}

}  // namespace lumora

// The graph's mouse: a drag in the header band sets the shared visible
// range, the pointer over a period value shows the elements behind it, the
// double clicks, and the right button's menus by zone. The rest goes to the
// time scale (panning, zooming) or, while the Gantt bars lie over the
// graph, to the Gantt chart.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/graph/Graph.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The number of elements a period's tooltip names.
constexpr int kTipElements = 50;

// The parts that follow the graph's part rebuild, reading its picked value.
void RefreshFollowers(IViewPartHost* viewPart) {
    auto* part = dynamic_cast<CVexoViewPart*>(viewPart);
    auto* view = part ? dynamic_cast<CVexoView*>(part->GetView()) : nullptr;
    if (view && view->FindDependentViewPart(part)) view->RefreshViewParts(part);
}
}  // namespace

int CGraph::FieldButtonAt(wxPoint point) {
    for (size_t i = 0; i < m_fieldButtons.size() && i < GraphData.Fields.size(); ++i) {
        CVexoFieldBtn* b = m_fieldButtons[i];
        if (b && b->IsShown() && b->GetRect().Contains(point)) return static_cast<int>(i);
    }
    return -1;
}

bool CGraph::FindTipAt(wxPoint point) {
    CurrentField = -1;
    TipItem = -1;
    TipText.clear();
    const float x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    int field = -1, period = -1;
    for (const TipRect& t : TipRects) {
        const RectF r{std::floor(t.Rect.X), std::floor(std::min(t.Rect.Y, t.Rect.Y + t.Rect.Height)),
                      std::floor(t.Rect.Width), std::floor(std::abs(t.Rect.Height))};
        if (x < r.X || x >= r.X + r.Width || y < r.Y || y >= r.Y + r.Height) continue;
        // The last field with a hit wins; within it the first period.
        if (t.Field > field) {
            field = t.Field;
            period = t.Period;
        }
    }
    if (field < 0 || field >= GraphData.FieldCount()) return false;
    const CPeriodList& values = GraphData.Fields[static_cast<size_t>(field)]->Values;
    if (period < 0 || period >= values.GetSize()) return false;
    const CPeriodItem& p = values[period];
    // An element that gave the period several parts of its value is named
    // once.
    std::vector<const CBaseData*> named;
    for (int k = 0; k < p.GetSize() && static_cast<int>(named.size()) < kTipElements; ++k) {
        CBaseData* e = p.GetAt(k);
        if (!e || std::find(named.begin(), named.end(), e) != named.end()) continue;
        named.push_back(e);
        std::wstring label;
        e->GetLabel(label, 12);
        TipText += label + L"\n\r";
    }
    CurrentField = field;
    TipItem = period;
    return true;
}

void CGraph::ShowRightButtonMenu(wxPoint point) {
    if (GetHandle() && HasCapture()) ReleaseMouse();
    ContextPoint = point;
    const float s = GetScreenScaleFactor();
    const bool band = point.y > GetClientSize().y - static_cast<int>(20 * s);
    if (band && CurrentGraphField()) ShowGraphMenu(BuildFieldBandMenu(), point);
    else ShowGraphMenu(BuildGeneralMenu(), point);
}

bool CGraph::HandleViewMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxPoint p = event.GetPosition();
    const float H = GetHeaderHeight();
    const bool header = static_cast<float>(p.y) < H - 3;
    const float s = GetScreenScaleFactor();
    const bool band = p.y > GetClientSize().y - static_cast<int>(20 * s);
    // The ribbon's view controls act on the chart last pressed.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) NoteRibbonViewFocus(this);

    if (type == wxEVT_LEFT_DCLICK) {
        if (band) {
            EditFieldFill();
        } else if (header) {
            GraphData.ValueMin = 0;
            GraphData.ValueMax = 100;
            Redraw();
        }
        m_headerDrag = false;
        return false;
    }
    if (type == wxEVT_LEFT_DOWN && header) {
        m_headerDrag = true;
        m_dragStart = m_dragEnd = XToTime(static_cast<float>(p.x));
        if (GetHandle() && IsShownOnScreen() && !HasCapture()) CaptureMouse();
        return true;
    }
    if (m_headerDrag && type == wxEVT_MOTION) {
        m_dragEnd = XToTime(static_cast<float>(p.x));
        return true;
    }
    if (m_headerDrag && type == wxEVT_LEFT_UP) {
        m_headerDrag = false;
        m_dragEnd = XToTime(static_cast<float>(p.x));
        if (GetHandle() && HasCapture()) ReleaseMouse();
        if (m_dragStart != m_dragEnd) {
            StoreRange(std::min(m_dragStart, m_dragEnd), std::max(m_dragStart, m_dragEnd));
            if (IViewHost* view = GetView()) view->UpdateTimeSlider();
            m_dragStart = m_dragEnd = 0;
            Redraw();
        }
        CurrentField = -1;
        TipItem = -1;
        ShowReleaseProperties();
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        // The value under the release is picked while the parts that follow
        // this one rebuild, so they show its elements; a release elsewhere
        // gives them their own rows back.
        if (!header && GraphData.LayoutMode != 2) FindTipAt(p);
        RefreshFollowers(ViewPart);
        CurrentField = -1;
        TipItem = -1;
        // The pane shows the current element, else the chart's settings.
        ShowReleaseProperties();
    }
    if (type == wxEVT_RIGHT_DOWN) {
        CurrentField = band ? FieldButtonAt(p) : -1;
        return GraphData.LayoutMode == 2 && !header ? CGANTT::HandleViewMouse(event) : false;
    }
    if (type == wxEVT_RIGHT_UP) {
        if (static_cast<float>(p.y) < H || RightDragged) return false;
        ShowRightButtonMenu(p);
        return true;
    }
    if (type == wxEVT_MOTION && !event.LeftIsDown() && !event.RightIsDown()) {
        if (HoverAt(static_cast<float>(p.x), static_cast<float>(p.y)) && GetHandle()) RefreshOverlay();
        const std::wstring before = TipText;
        FindTipAt(p);
        if (GetHandle() && TipText != before) {
            if (TipText.empty()) UnsetToolTip();
            else {
                // The desktop breaks the line at the carriage return too.
                std::wstring shown = TipText;
                std::erase(shown, L'\r');
                SetToolTip(wxString(shown.c_str()));
            }
        }
    }
    // The Gantt's element editing is not the graph's unless its bars lie
    // over the graph: the time scale takes the rest.
    if (GraphData.LayoutMode == 2 && !header) return CGANTT::HandleViewMouse(event);
    return false;
}

}  // namespace lumora

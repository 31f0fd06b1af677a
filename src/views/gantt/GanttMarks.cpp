// The mark of the current element: a frame round its bar, kept as overlay
// state over the chart's picture and named in the message bar.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "platform/gui/BaseGraphics.h"
#include "views/gantt/Gantt.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

constexpr Argb kMarkColour = 0xFFFA7805u;  // RGB(250, 120, 5)
constexpr int kChartNote = 37;

}  // namespace

std::vector<RectF> CGANTT::GetSelectionFrames() {
    std::vector<RectF> frames;
    CBaseData* o = MarkedObject;
    if (!o || o->GetTypeCode() == kChartNote || !Table) return frames;
    int d = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    RectF chart;
    GetChartRect(chart);
    float chartBottom = chart.Y + chart.Height;
    auto frameOf = [&](CBaseData* element, int row, const CBarPos* pos) {
        RectF r;
        if (!GetElementRect(element, r, pos, row)) return;
        float left = std::trunc(r.X), top = std::trunc(r.Y);
        float right = std::trunc(r.X + r.Width), bottom = std::trunc(r.Y + r.Height);
        // Below the chart (in the legend band) a bar gets no frame.
        if (bottom >= chartBottom) return;
        frames.push_back(RectF{left, top, right - left, bottom - top});
    };
    if (o->GetTypeCode() == DataType::Link) return frames;
    if (d == DataType::Task || d == DataType::TaskPool) {
        auto* t = o->GetTypeCode() == DataType::Task ? static_cast<CTask*>(o) : nullptr;
        if (t && t->BarType != 0) frameOf(t, MarkedRow, &Data.BarPos[BarLayer::Main]);
    } else if (d == DataType::Assignment) {
        if (o->GetTypeCode() == DataType::Assignment) frameOf(o, MarkedRow, &Data.BarPos[BarLayer::Main]);
    } else if (d == DataType::Resource || d == DataType::Place || d == DataType::Project ||
               d == DataType::TaskRegister || d == DataType::ProjectRegister || d == DataType::PlaceRegister) {
        // Without the members on one line a task can stand in several rows:
        // each gets its frame.
        if (o->GetTypeCode() == DataType::Task && !Data.SeparateBars)
            for (int r = 0; r < Table->GetRowCount(); ++r) frameOf(o, r, nullptr);
    }
    return frames;
}

std::vector<RectF> CGANTT::GetLinkFrames(RectF* predecessor) {
    std::vector<RectF> frames;
    auto* l = MarkedObject && MarkedObject->GetTypeCode() == DataType::Link ? static_cast<CLink*>(MarkedObject) : nullptr;
    if (!l || l->DeletedMark) return frames;
    RectF chart;
    GetChartRect(chart);
    const float chartBottom = chart.Y + chart.Height;
    std::vector<PointF> pts;
    const int n = GetLinkPath(*l, pts);
    // The line's segments; the head is not framed.
    for (int i = 1; i <= n - 3; ++i) {
        const PointF a = pts[static_cast<size_t>(i - 1)], b = pts[static_cast<size_t>(i)];
        // In whole pixels, as the line's pixels lie.
        const float left = std::trunc(std::min(a.X, b.X)) - 1, top = std::trunc(std::min(a.Y, b.Y)) - 1;
        const float right = std::trunc(std::max(a.X, b.X)) + 1, bottom = std::trunc(std::max(a.Y, b.Y)) + 1;
        if (bottom >= chartBottom) continue;
        frames.push_back(RectF{left, top, right - left + 1, bottom - top + 1});
    }
    // In the views that show tasks by their resources, places or projects
    // the predecessor's bar is framed too.
    const int d = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    const bool byOwner = d == DataType::Resource || d == DataType::Place || d == DataType::Project ||
                         d == DataType::TaskRegister || d == DataType::ProjectRegister || d == DataType::PlaceRegister;
    if (predecessor) {
        *predecessor = RectF{};
        RectF r;
        if (byOwner && l->Pred && GetElementRect(l->Pred, r, nullptr, MarkedRow)) {
            const float left = std::trunc(r.X), top = std::trunc(r.Y);
            *predecessor = RectF{left, top, std::trunc(r.X + r.Width) - left, std::trunc(r.Y + r.Height) - top};
        }
    }
    return frames;
}

void CGANTT::DrawSelectionOverlay() {
    if (DragMode != 0) return;
    MarkedRow = HitRow;
    // A note has no frame; not keeping it lets an undo that takes the note
    // away leave nothing that points at it.
    MarkedObject = dynamic_cast<CNote*>(CurrentObject) ? nullptr : CurrentObject;
    CBaseData* o = CurrentObject;
    if (GetHandle()) RefreshOverlay();
    if (!o || o->GetTypeCode() == kChartNote) return;
    int d = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if ((d == DataType::Task || d == DataType::TaskPool) && o->GetTypeCode() != DataType::Link &&
        (o->GetTypeCode() != DataType::Task || static_cast<CTask*>(o)->BarType == 0))
        return;
    if (d == DataType::Assignment && o->GetTypeCode() != DataType::Assignment) return;
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    std::wstring type, label;
    o->GetTypeCode(&type);
    o->GetLabel(label, 10);
    doc->ShowMessageBar(type + L" " + label);
}

void CGANTT::MarkHovered(CBaseData* element, int row) {
    if (element && element->GetTypeCode() == kChartNote) element = nullptr;
    if (element == MarkedObject && (!element || row == MarkedRow)) return;
    MarkedObject = element;
    MarkedRow = row;
    if (GetHandle()) RefreshOverlay();
}

void CGANTT::DrawHoverMark() {
    MarkedObject = nullptr;
    if (GetHandle()) RefreshOverlay();
}

void CGANTT::DrawDragDates(BaseGraphics& g) {
    if (!DragDatesShown) return;
    RectF chart;
    GetChartRect(chart);
    // Whole pixels, so that the frame's sides are crisp lines.
    const float x1 = std::floor(TimeToX(DragDateFrom)), x2 = std::floor(TimeToX(DragDateTo));
    PenSpec pen;
    pen.Color = kMarkColour;
    g.DrawRectangle(pen, RectF{x1, chart.Y, x2 - x1, chart.Height - 1});
    float top = 0, height = 0;
    GetRowPosition(DragDatesRow, top, height);
    CText style;
    if (CBaseData* o = CurrentObject; o && o->ReadTextStyle()) style = *o->ReadTextStyle();
    if (Table) style.SetSize(style.Size * Table->GetZoom());
    style.LineAlignment = CText::Near;
    style.FormatFlags |= StringFormat::NoWrap;
    const float h = style.Size * 2 + 4;
    style.Alignment = CText::Far;
    style.DrawString(g, TIME::Format(DragDateFrom, L"%d.%m.%y %H:%M"), RectF{x1 - 300, top + height, 300, h});
    style.Alignment = CText::Near;
    style.DrawString(g, TIME::Format(DragDateTo, L"%d.%m.%y %H:%M"), RectF{x2, top + height, 300, h});
}

void CGANTT::DrawOverlay(BaseGraphics& g) {
    CTimeScale::DrawOverlay(g);
    DrawCurrentRowMarker(g);
    DrawDragDates(g);
    DrawLinkOutline(g);
    DrawRubberBand(g);
    DrawNotePreview(g);
    RectF r;
    if (m_focusElement && GetFocusRect(m_focusRow, m_focusElement, r)) {
        CLine frame;
        frame.Color = 0xFF000000u;
        frame.DashStyle = 2;  // dotted
        frame.DrawRectF(g, r);
    }
    BrushSpec mark = BrushSpec::SolidOf(kMarkColour);
    RectF predecessor;
    PenSpec thin;
    thin.Color = kMarkColour;
    for (const RectF& f : GetLinkFrames(&predecessor))
        g.DrawRectangle(thin, RectF{f.X, f.Y, f.Width - 1, f.Height - 1});
    std::vector<std::pair<RectF, Argb>> bars;
    for (const RectF& f : GetSelectionFrames()) bars.push_back({f, kMarkColour});
    if (predecessor.Width > 0 || predecessor.Height > 0) bars.push_back({predecessor, 0xFFFF0000u});
    for (const auto& [f, colour] : bars) {
        mark = BrushSpec::SolidOf(colour);
        // Four one-pixel outlines, each a pixel further out: the columns
        // left - 4 .. left - 1 and right + 1 .. right + 4, the same rows.
        float l = f.X, t = f.Y, r = f.X + f.Width, b = f.Y + f.Height;
        g.FillRectangle(mark, RectF{l - 4, t - 4, r - l + 9, 4});
        g.FillRectangle(mark, RectF{l - 4, b + 1, r - l + 9, 4});
        g.FillRectangle(mark, RectF{l - 4, t, 4, b - t + 1});
        g.FillRectangle(mark, RectF{r + 1, t, 4, b - t + 1});
    }
}

void CGANTT::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    CTimeScale::ForgetElements(doomed);
    auto drop = [&](std::vector<CBaseData*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](CBaseData* d) { return doomed.count(d) != 0; }),
                   list.end());
    };
    drop(DrawnElements);
    drop(DragElements);
    if (doomed.count(DragTask)) DragTask = nullptr;
    if (DragRes && doomed.count(static_cast<const CBaseData*>(DragRes))) DragRes = nullptr;
    if (doomed.count(MarkedObject)) {
        MarkedObject = nullptr;
        MarkedRow = -1;
    }
    if (doomed.count(m_hoverElement)) m_hoverElement = nullptr;
    if (doomed.count(m_hoverLink)) m_hoverLink = nullptr;
    if (m_hoverNote && doomed.count(static_cast<const CBaseData*>(m_hoverNote))) m_hoverNote = nullptr;
    if (m_previewNote && doomed.count(static_cast<const CBaseData*>(m_previewNote))) PreviewNoteItem(nullptr, 0);
    if (doomed.count(OutlinedLink)) OutlinedLink = nullptr;
    if (NewLink && (doomed.count(NewLink->Pred) || doomed.count(NewLink->Succ))) {
        delete NewLink;
        NewLink = nullptr;
    }
    auto dropAreas = [&](std::vector<CLegendArea>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const CLegendArea& a) { return doomed.count(a.Object) != 0; }),
                   list.end());
    };
    dropAreas(NoteAreas);
    m_layout.ForgetNotes();
    dropAreas(BarAreas);
    if (doomed.count(m_focusElement)) {
        m_focusElement = nullptr;
        m_focusRow = -1;
    }
    for (const CBaseData* d : doomed) {
        m_offsets.erase(const_cast<CBaseData*>(d));
        m_drawn.erase(const_cast<CBaseData*>(d));
    }
    DrawnLinks.erase(std::remove_if(DrawnLinks.begin(), DrawnLinks.end(),
                                    [&](CLink* l) { return doomed.count(l) != 0; }),
                     DrawnLinks.end());
}

}  // namespace lumora

#include "views/docview/VexoView.h"

#include <algorithm>
#include <cmath>

#include <wx/calctrl.h>
#include <wx/dialog.h>
#include <wx/generic/calctrlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "model/Project.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
constexpr TimeValue kOpenEnd = 32535244799LL;
constexpr TimeValue kHalfYear = 15768000;
constexpr TimeValue kYear = 31536000;
constexpr int kBottomExtension = 26;
constexpr int kCmdUndo = 57643, kCmdRedo = 57644;

bool EvenWeek(TimeValue t) { return TIME::GetWeekNumber(t) % 2 == 0; }
}  // namespace

int64_t CVexoView::UnitLength(int unit) {
    switch (unit) {
        case 2: return 31622400;
        case 3: return 7948800;
        case 4: return 2678400;
        case 5: return 1209600;
        case 6: return 604800;
        case 7: return 86400;
        default: return 0;
    }
}

CVexoView::CVexoView() {
    for (int i = 0; i < kMaxParts; ++i) {
        auto* part = new CVexoViewPart;
        part->PartIndex = i;
        m_parts[static_cast<size_t>(i)] = part;
    }
}

CVexoView::~CVexoView() {
    // Parts with windows go with this window; the spare ones are ours.
    for (CVexoViewPart*& part : m_parts)
        if (part && !part->GetHandle()) delete part;
}

bool CVexoView::Create(wxWindow* parent, CVexoDoc* doc, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    m_doc = doc;
    if (!wxWindow::Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)) return false;
    Bind(wxEVT_SIZE, &CVexoView::OnSize, this);
    Bind(wxEVT_MOTION, &CVexoView::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CVexoView::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CVexoView::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CVexoView::OnMouse, this);
    Bind(wxEVT_SHOW, &CVexoView::OnShow, this);
    InitViewParts();
    // A view made for a loaded document settles before its first paint.
    SettleFirstShow();
    return true;
}

CVexoViewPart* CVexoView::GetActiveViewPart() const {
    if (ActivePartIndex < kMaxParts && ActivePartIndex < ViewPartCount) return m_parts[static_cast<size_t>(ActivePartIndex)];
    return m_parts[0];
}

void CVexoView::InitViewParts() {
    Refreshing = true;
    const wxSize client = GetClientSize();
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) {
            part->Document = m_doc;
            part->SplitterPos = SplitterPos;
            part->Create(this, this, i);
        }
        if (PartHeight[static_cast<size_t>(i)] == 0) PartHeight[static_cast<size_t>(i)] = client.y / std::max(1, ViewPartCount);
    }
    Refreshing = false;
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::RecalcLayout(float ratio) {
    if (!LayoutDirty) return;
    LayoutDirty = false;
    if (!m_parts[0]->GetHandle()) return;
    const wxSize client = GetClientSize();
    const float scale = GetScreenScaleFactor();
    int top = kPartGap;
    if (ShowHeaderNotes) top = HeaderHeight + kPartGap;
    int bottom = client.y;
    if (ShowFooterNotes) bottom = client.y - FooterHeight;
    if (ViewPartCount == kMaxParts) {
        top = 0;
        bottom += kPartGap;
    }
    for (int i = 0; i < kMaxParts; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (i >= ViewPartCount || !part->GetHandle()) {
            if (part->GetHandle()) part->Hide();
            continue;
        }
        int& height = PartHeight[static_cast<size_t>(i)];
        int h = static_cast<int>(std::trunc(static_cast<float>(height - kPartGap) * ratio));
        const bool last = i == ViewPartCount - 1;
        if (last || top + kPartGap + h > bottom) {
            const float extra = NoBottomExtension ? 0.0f : kBottomExtension * scale;
            h = static_cast<int>(std::trunc(static_cast<float>(bottom - top - kPartGap) + extra));
        }
        part->SetSize(0, top, client.x - 1, std::max(0, h));
        part->Show();
        PartTop[static_cast<size_t>(i)] = std::max(top, 0);
        height = h + kPartGap;
        part->RecalcLayout();
        top += height;
    }
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->Redraw();
}

int CVexoView::SetSplitterPos(int x) {
    if (x == SplitterPos) return x;
    SplitterPos = x;
    for (CVexoViewPart* part : m_parts) {
        if (!part->GetHandle()) continue;
        part->SplitterPos = x;
        if (!Printing) part->RecalcLayout();
    }
    return x;
}

void CVexoView::RefreshPartIndexes() {
    for (int i = 0; i < ViewPartCount; ++i) m_parts[static_cast<size_t>(i)]->PartIndex = i;
}

void CVexoView::AddViewPart() {
    if (ViewPartCount >= kMaxParts) return;
    if (m_doc) m_doc->AddViewUndo(nullptr, true, -1);
    const int n = ViewPartCount;
    CVexoViewPart* part = m_parts[static_cast<size_t>(n)];
    CVexoViewPart* above = m_parts[static_cast<size_t>(n - 1)];
    part->ViewKind = 1;
    part->DataType = above->DataType;
    if (!part->GetHandle()) {
        part->Document = m_doc;
        part->SplitterPos = SplitterPos;
        part->Create(this, this, n);
    }
    // The part above gives half its height.
    const int h = PartHeight[static_cast<size_t>(n - 1)] / 2;
    PartTop[static_cast<size_t>(n)] = std::max(0, (PartHeight[static_cast<size_t>(n - 1)] - 15) +
                                                      (PartTop[static_cast<size_t>(n - 1)] - h));
    PartHeight[static_cast<size_t>(n - 1)] = PartHeight[static_cast<size_t>(n)] = std::max(h, 0);
    part->Show();
    if (h > 0) part->RefreshGrid();
    ++ViewPartCount;
    RefreshPartIndexes();
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::RemoveViewPart(int i) {
    if (ViewPartCount < 2 || i < 0 || i >= ViewPartCount) return;
    if (m_doc) m_doc->AddViewUndo(nullptr, true, -1);
    CVexoViewPart* removed = m_parts[static_cast<size_t>(i)];
    removed->SetSize(0, 0, 0, 0);
    removed->Hide();
    for (int k = i; k < ViewPartCount - 1; ++k) {
        m_parts[static_cast<size_t>(k)] = m_parts[static_cast<size_t>(k + 1)];
        PartTop[static_cast<size_t>(k)] = PartTop[static_cast<size_t>(k + 1)];
        PartHeight[static_cast<size_t>(k)] = PartHeight[static_cast<size_t>(k + 1)];
        if (m_parts[static_cast<size_t>(k)]->MasterPart == removed) m_parts[static_cast<size_t>(k)]->MasterPart = nullptr;
    }
    --ViewPartCount;
    m_parts[static_cast<size_t>(ViewPartCount)] = removed;
    PartTop[static_cast<size_t>(ViewPartCount)] = PartHeight[static_cast<size_t>(ViewPartCount)] = 0;
    RefreshPartIndexes();
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::RemoveLastViewPart() {
    if (ViewPartCount >= 2) RemoveViewPart(ViewPartCount - 1);
}

void CVexoView::SwapViewParts(int i, int j) {
    if (i < 0 || j < 0 || i >= ViewPartCount || j >= ViewPartCount || i == j) return;
    if (m_doc) m_doc->AddViewUndo(nullptr, true, -1);
    std::swap(m_parts[static_cast<size_t>(i)], m_parts[static_cast<size_t>(j)]);
    m_parts[static_cast<size_t>(i)]->MasterPart = nullptr;
    m_parts[static_cast<size_t>(j)]->MasterPart = nullptr;
    RefreshPartIndexes();
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::EqualPartHeights() {
    if (ViewPartCount < 1) return;
    const float scale = GetScreenScaleFactor();
    const int h = static_cast<int>(std::trunc(GetClientSize().y - kBottomExtension * scale - kPartGap)) / ViewPartCount;
    for (int k = 0; k < ViewPartCount; ++k) {
        PartTop[static_cast<size_t>(k)] = std::max(0, k * h);
        PartHeight[static_cast<size_t>(k)] = h;
    }
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::ResetLayout() {
    if (m_doc) m_doc->AddViewUndo(nullptr, true, -1);
    SetSplitterPos(GetClientSize().x / 2);
    EqualPartHeights();
}

// --- Dividers ---

int CVexoView::DividerAt(int y) const {
    int bottom = ShowHeaderNotes ? HeaderHeight : 0;
    for (int i = 0; i < ViewPartCount; ++i) {
        bottom += PartHeight[static_cast<size_t>(i)];
        if (std::abs(bottom - y) <= kPartGap) return i;
    }
    return -1;
}

void CVexoView::BeginDividerDrag(int part) { DividerDragPart = part; }

void CVexoView::DragDivider(int y) {
    const int i = DividerDragPart;
    if (i < 0 || i >= ViewPartCount) return;
    const float scale = GetScreenScaleFactor();
    const int closing = static_cast<int>(kClosingHeight * scale);
    PartHeight[static_cast<size_t>(i)] = std::max(0, std::min(y, GetClientSize().y) - PartTop[static_cast<size_t>(i)]);
    if (PartHeight[static_cast<size_t>(i)] < closing) PendingClose = i;
    if (i == 0 && ViewPartCount >= 2 && PartHeight[0] < closing + 20) PendingClose = 0;
    if (i == ViewPartCount - 2 && i < 4 && PartHeight[static_cast<size_t>(i + 1)] < closing) PendingClose = i + 1;
    LayoutDirty = true;
    RecalcLayout(1.0f);
}

void CVexoView::EndDividerDrag() {
    const int i = DividerDragPart;
    if (PendingClose >= 0 && i >= 0) {
        const float scale = GetScreenScaleFactor();
        const int closing = static_cast<int>(kClosingHeight * scale);
        int close = -1;
        if (i == 0 && ViewPartCount >= 2) close = PartHeight[0] < closing + 20 ? 0 : -1;
        if (i == ViewPartCount - 2 && i < 4) close = PartHeight[static_cast<size_t>(i + 1)] < closing ? i + 1 : -1;
        if (i < ViewPartCount) close = PartHeight[static_cast<size_t>(i)] < closing ? i : close;
        if (close >= 0) RemoveViewPart(close);
    }
    DividerDragPart = -1;
    PendingClose = -1;
}

// --- Refresh fan-out ---

void CVexoView::RefreshViewParts(CVexoViewPart* sender) {
    if (Refreshing) return;
    Refreshing = true;
    LastFanOut = 0;
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (part == sender || !part->GetHandle()) continue;
        // Only the parts that follow the sender rebuild for its element.
        if (sender && part->MasterPart != sender) continue;
        const int before = part->Grid ? part->Grid->CGridTable::GetRowCount() : 0;
        part->CViewPartCore::RefreshGrid(nullptr, nullptr, false);
        const int after = part->Grid ? part->Grid->CGridTable::GetRowCount() : 0;
        if (before == 0 && after == 0) continue;
        part->Redraw();
        ++LastFanOut;
    }
    Refreshing = false;
}

void CVexoView::RedrawViewParts() {
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->Redraw();
}

void CVexoView::OnDocumentChanged() {
    if (Refreshing) return;
    Refreshing = true;
    const bool rebuild = !m_doc || m_doc->RecalcNeeded || m_doc->Recalculated || m_doc->RefreshNeeded;
    LastFanOut = 0;
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        if (rebuild) part->RefreshGrid();
        else part->Redraw();
        ++LastFanOut;
    }
    Refreshing = false;
}

void CVexoView::ApplySettingsToViewParts() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        part->SplitterPos = SplitterPos;
        part->RecalcLayout();
    }
}

// --- Time range ---

TimeValue CVexoView::GetViewStart() {
    const bool fromPrint = Printing && PrintStart >= 1;
    TimeValue s = fromPrint ? PrintStart : ViewStart;
    if (TimeUnit < 1) return s;
    switch (TimeUnit) {
        case 2: s = TIME::StartOfYear(s); break;
        case 3: s = TIME::StartOfQuarter(s); break;
        case 4: s = TIME::StartOfMonth(s); break;
        case 5:
            // Two-week periods begin in odd weeks.
            s = TIME::StartOfWeek(s) - (EvenWeek(s) ? 604800 : 0);
            break;
        case 6: s = TIME::StartOfWeek(s); break;
        case 7: s = TIME::DayStart(s); break;
        default: break;
    }
    // The rounded value goes back where it came from, so that printing
    // never moves the screen's range.
    (fromPrint ? PrintStart : ViewStart) = s;
    return s;
}

TimeValue CVexoView::GetViewEnd() {
    const bool fromPrint = Printing && PrintEnd >= 1;
    TimeValue e = fromPrint ? PrintEnd : ViewEnd;
    if (TimeUnit < 1) return e;
    switch (TimeUnit) {
        case 2: e = TIME::MakeTime(TIME::GetYear(e), 12, 31, 23, 59, 59); break;
        case 3: {
            const TimeValue q = TIME::StartOfQuarter(e);
            TIME::Fields f;
            TIME::Split(q, f);
            e = TIME::MakeTime(f.year + (f.mon + 3) / 12, (f.mon + 3) % 12 + 1, 1) - 1;
            break;
        }
        case 4: {
            TIME::Fields f;
            TIME::Split(e, f);
            e = TIME::MakeTime(f.year, f.mon + 1, TIME::DaysInMonth(f.year, f.mon + 1), 23, 59, 59);
            break;
        }
        case 5: e = TIME::StartOfWeek(e) - (EvenWeek(e) ? 604800 : 0) + 1209599; break;
        case 6: e = TIME::StartOfWeek(e) + 604799; break;
        case 7: e = TIME::DayStart(e) + 86399; break;
        default: break;
    }
    (fromPrint ? PrintEnd : ViewEnd) = e;
    return e;
}

void CVexoView::MoveBothEnds(int64_t clockStep) {
    ViewStart += clockStep;
    ViewEnd += clockStep;
}

void CVexoView::AfterTimeChange() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part->GetHandle()) continue;
        part->UpdateTimeScrollBar();
        if (part->ActiveWindow) part->ActiveWindow->Redraw();
    }
}

void CVexoView::ScrollTime(int code, int position) {
    const TimeValue start = GetViewStart(), end = GetViewEnd();
    const CCalendar* calendar = m_doc ? &m_doc->DocCalendar : nullptr;
    const int64_t span = calendar ? calendar->GetWorkTime(start, end) : end - start;
    switch (code) {
        case 0:
        case 1: {
            const int64_t tenth = span / 10;
            if (TimeUnit < 1) {
                if (calendar) {
                    ViewStart = code == 0 ? calendar->SubtractWorkTime(ViewStart, tenth) : calendar->AddWorkTime(ViewStart, tenth);
                    ViewEnd = code == 0 ? calendar->SubtractWorkTime(ViewEnd, tenth) : calendar->AddWorkTime(ViewEnd, tenth);
                } else {
                    MoveBothEnds(code == 0 ? -tenth : tenth);
                }
            } else {
                const int64_t step = UnitLength(TimeUnit) ? UnitLength(TimeUnit) : tenth;
                MoveBothEnds(code == 0 ? -step : step);
            }
            break;
        }
        case 2:
        case 3: {
            TimeValue& s = Printing ? PrintStart : ViewStart;
            TimeValue& e = Printing ? PrintEnd : ViewEnd;
            if (Printing) {
                s = start;
                e = end;
            }
            if (calendar) {
                s = code == 2 ? calendar->SubtractWorkTime(s, span) : calendar->AddWorkTime(s, span);
                e = code == 2 ? calendar->SubtractWorkTime(e, span) : calendar->AddWorkTime(e, span);
            } else {
                s += code == 2 ? -span : span;
                e += code == 2 ? -span : span;
            }
            break;
        }
        case 4:
        case 5:
            ViewStart = static_cast<TimeValue>(position) * 60;
            ViewEnd = calendar ? calendar->AddWorkTime(ViewStart, span) : ViewStart + span;
            break;
        default: return;
    }
    AfterTimeChange();
}

void CVexoView::ShiftTime(int64_t d) {
    if (d == 0) return;
    if (TimeUnit >= 1) {
        const int64_t step = UnitLength(TimeUnit) ? UnitLength(TimeUnit) : std::llabs(d);
        MoveBothEnds(d > 0 ? step : -step);
    } else if (m_doc) {
        ViewStart = m_doc->DocCalendar.AddWorkTime(ViewStart, d);
        ViewEnd = m_doc->DocCalendar.AddWorkTime(ViewEnd, d);
    } else {
        MoveBothEnds(d);
    }
    AfterTimeChange();
}

void CVexoView::DoubleSpan() {
    const TimeValue s = GetViewStart(), e = GetViewEnd();
    if (e + (e - s) > 0) ViewEnd = e + (e - s);
    UpdateTimeSlider();
    Refresh();
}

void CVexoView::HalveSpan() {
    const TimeValue s = GetViewStart(), e = GetViewEnd();
    if (s + (e - s) / 2 > 0) ViewEnd = s + (e - s) / 2;
    UpdateTimeSlider();
    Refresh();
}

bool CVexoView::RangeOfRows(TimeValue& start, TimeValue& end) {
    start = kOpenEnd;
    end = 0;
    CVexoViewPart* part = m_parts[0];
    CVexoGrid* grid = part->Grid;
    if (grid) {
        const int n = grid->CGridTable::GetRowCount();
        for (int r = 0; r < n; ++r) {
            CBaseData* o = grid->CGridTable::GetRowObject(r);
            if (!o || !grid->IsRowDataRow(r)) continue;
            const TimeValue s = o->GetStart(), f = o->GetFinish();
            if (s != 0) start = std::min(start, s);
            end = std::max(end, f);
        }
    }
    return end != 0 && start != kOpenEnd;
}

void CVexoView::GetProjectTimeRange(TimeValue& start, TimeValue& end) {
    if (RangeOfRows(start, end)) return;
    CProject* p = m_doc ? m_doc->GetProject(0) : nullptr;
    if (p) {
        start = p->GetStart();
        end = p->GetFinish();
    }
}

namespace {
void SliderBounds(CVexoView& view, TimeValue& a, TimeValue& b, TimeValue minimum) {
    view.GetProjectTimeRange(a, b);
    if (b == 0 || a == kOpenEnd) {
        a = view.GetViewStart();
        b = view.GetViewEnd();
    }
    if (b - a < minimum) b = a + minimum;
}
}  // namespace

void CVexoView::UpdateTimeSlider() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (part->GetHandle() && part->ActiveWindow) part->ActiveWindow->Redraw();
    }
}

int CVexoView::TimeSliderPosition(int maximum) {
    TimeValue a, b;
    SliderBounds(*this, a, b, kHalfYear);
    const double total = 2.0 * static_cast<double>(b - a);
    if (total <= 0) return maximum;
    return maximum - static_cast<int>(std::trunc(static_cast<double>(GetViewEnd() - GetViewStart()) * maximum / total));
}

void CVexoView::OnTimeSliderMoved(int p, int m) {
    // A slider without a range says nothing about the span.
    if (m == 0) return;
    TimeValue a, b;
    SliderBounds(*this, a, b, kHalfYear);
    const TimeValue end = GetViewStart() + static_cast<int64_t>(m - p + 1) * 2 * (b - a) / m;
    if (end >= 1) ViewEnd = end;
    UpdateTimeSlider();
}

void CVexoView::OnTimeSliderReleased(int p, int m) {
    if (m == 0) return;
    const TimeValue span = GetViewEnd() - GetViewStart();
    TimeValue a, b;
    SliderBounds(*this, a, b, kYear);
    const int64_t margin = 2 * (b - a) / 10;
    const TimeValue lower = a - margin;
    const TimeValue start = lower + ((2 * (b - a) + 2 * margin) * static_cast<int64_t>(m - p)) / m;
    if (start > 0) ViewStart = start;
    const TimeValue end = GetViewStart() + span;
    if (end > 0) ViewEnd = end;
    Refresh();
}

void CVexoView::SettleFirstShow() {
    if (m_settled) return;
    m_settled = true;
    for (int i = 0; i < ViewPartCount; ++i)
        if (m_parts[static_cast<size_t>(i)]->GetHandle()) m_parts[static_cast<size_t>(i)]->RefreshGrid();
    if (!KeepTimeRange) {
        TimeValue a, b;
        GetProjectTimeRange(a, b);
        if (b > a && a != kOpenEnd) {
            // A margin of a twentieth on both sides.
            const TimeValue margin = (b - a) / 20;
            ViewStart = a - margin;
            ViewEnd = b + margin;
        }
    }
    AfterTimeChange();
}

// --- Events ---

void CVexoView::OnSize(wxSizeEvent& event) {
    const wxSize size = event.GetSize();
    const int cy = GetClientSize().y;
    const float ratio = cy != 0 && LastClientHeight != 0 ? static_cast<float>(cy) / static_cast<float>(LastClientHeight) : 1.0f;
    LayoutDirty = true;
    if (size.x != 0 && cy != 0) {
        RecalcLayout(ratio);
        LastClientHeight = cy;
    }
    event.Skip();
}

void CVexoView::OnShow(wxShowEvent& event) {
    if (event.IsShown()) SettleFirstShow();
    event.Skip();
}

void CVexoView::OnMouse(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    if (event.LeftDClick()) {
        if (DividerAt(p.y) >= 0) EqualPartHeights();
        return;
    }
    if (event.LeftDown()) {
        const int divider = DividerAt(p.y);
        if (divider >= 0) {
            BeginDividerDrag(divider);
            CaptureMouse();
        }
        return;
    }
    if (event.LeftUp()) {
        if (HasCapture()) ReleaseMouse();
        EndDividerDrag();
        return;
    }
    if (event.Dragging() && DividerDragPart >= 0) {
        DragDivider(p.y);
        return;
    }
    SetCursor(wxCursor(DividerAt(p.y) >= 0 ? wxCURSOR_SIZENS : wxCURSOR_ARROW));
    event.Skip();
}

void CVexoView::UpdatePartLink(int i, bool on) {
    if (i < 1 || i >= kMaxParts) return;
    CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
    if (!on) {
        part->Linked = false;
        part->MasterPart = nullptr;
        return;
    }
    const int t = part->DataType;
    for (int k = i - 1; k >= 0; --k) {
        const int u = m_parts[static_cast<size_t>(k)]->DataType;
        const bool passOver = (u == 17 && t == 2) || (t == 17 && u == 2) || (u == 19 && t == 2) || (t == 19 && u == 2) ||
                              (t == 2 && u == 2);
        // The part chooses its master itself.
        if (!passOver) {
            part->Linked = true;
            return;
        }
    }
    part->MasterPart = nullptr;
    part->Linked = false;
}

void CVexoView::UpdatePartLinks() {
    for (int i = 0; i < ViewPartCount; ++i) UpdatePartLink(i, m_parts[static_cast<size_t>(i)]->Linked);
}

CVexoGrid* CVexoView::GetCommandTarget() const {
    CVexoViewPart* part = GetActiveViewPart();
    return part ? part->Grid : nullptr;
}

void CVexoView::RefreshPartCaptions() {
    for (int i = 0; i < ViewPartCount; ++i) {
        CVexoViewPart* part = m_parts[static_cast<size_t>(i)];
        if (!part || !part->GetHandle()) continue;
        part->UpdateCaptions();
        part->Redraw();
    }
}

void CVexoView::AfterUndo() {
    for (int i = 0; i < ViewPartCount; ++i)
        if (CVexoViewPart* part = m_parts[static_cast<size_t>(i)]; part && part->GetHandle()) part->AfterUndo();
}

namespace {
CVexoView::DateQuestion& DateQuestionSlot() {
    static CVexoView::DateQuestion question;
    return question;
}

// The view's own date dialog: a month calendar with OK and Cancel.
bool AskDate(wxWindow* parent, TimeValue& date, bool start) {
    wxDialog dialog(parent, wxID_ANY, wxString(LoadResString(start ? 33818 : 33819).c_str()));
    auto* calendar = new wxGenericCalendarCtrl(&dialog, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                               wxCAL_MONDAY_FIRST | wxCAL_SHOW_WEEK_NUMBERS);
    TIME::Fields f;
    if (date > 0 && TIME::Split(date, f))
        calendar->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.mday), static_cast<wxDateTime::Month>(f.mon), f.year));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(calendar, 1, wxEXPAND | wxALL, 6);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizerAndFit(sizer);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxDateTime d = calendar->GetDate();
    date = TIME::MakeTime(d.GetYear(), static_cast<int>(d.GetMonth()) + 1, d.GetDay());
    return true;
}
}  // namespace

void CVexoView::SetDateQuestion(DateQuestion question) { DateQuestionSlot() = std::move(question); }

void CVexoView::ChooseStartDate() {
    TimeValue date = GetViewStart();
    const bool ok = DateQuestionSlot() ? DateQuestionSlot()(date, true) : AskDate(this, date, true);
    if (!ok || date < 1) return;
    if (date < GetViewEnd()) ViewStart = date;
    UpdateTimeSlider();
    Refresh();
}

void CVexoView::ChooseEndDate() {
    TimeValue date = GetViewEnd();
    const bool ok = DateQuestionSlot() ? DateQuestionSlot()(date, false) : AskDate(this, date, false);
    if (!ok || date < 1) return;
    if (date > GetViewStart()) ViewEnd = date;
    UpdateTimeSlider();
    Refresh();
}

bool CVexoView::RunViewCommand(int id) {
    switch (id) {
        case 33259: DoubleSpan(); return true;
        case 33260: HalveSpan(); return true;
        case 33818: ChooseStartDate(); return true;
        case 33819: ChooseEndDate(); return true;
        case kCmdUndo: EditUndo(false); return true;
        case kCmdRedo: EditUndo(true); return true;
        default: return false;
    }
}

bool CVexoView::UpdateViewCommand(int id, bool& enabled) {
    if (id != kCmdUndo && id != kCmdRedo) return false;
    const CVexoGrid* grid = GetCommandTarget();
    if (grid && grid->EditorOpen) enabled = true;
    else enabled = m_doc && !m_doc->ReadOnly && (id == kCmdUndo ? m_doc->CanUndo() : m_doc->CanRedo());
    return true;
}

bool CVexoView::EditUndo(bool redo, int steps) {
    if (CVexoGrid* grid = GetCommandTarget(); grid && grid->EditorOpen && grid->CellEdit) {
        if (redo) grid->CellEdit->Redo();
        else grid->CellEdit->Undo();
        return false;
    }
    if (!m_doc || m_doc->ReadOnly || steps < 1) return false;
    const int applied = redo ? m_doc->Redo(steps) : m_doc->Undo(steps);
    // The parts' windows may have been rebuilt by the refresh: their tool
    // buttons go back in place.
    AfterUndo();
    return applied > 0;
}

}  // namespace lumora

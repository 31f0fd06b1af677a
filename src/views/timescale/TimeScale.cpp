#include "views/timescale/TimeScale.h"

#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/records/BaseData.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScaleData.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

CTimeScale::CTimeScale() = default;

CTimeScale::~CTimeScale() { ReleaseWindowState(); }

bool CTimeScale::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    float s = GetScreenScaleFactor();
    SettingsTreeWidth = static_cast<int>(300 * s);
    SettingsTreeHeight = static_cast<int>(500 * s);
    if (!CVexoWnd::Create(parent, id, pos, size, style)) return false;
    CreateViewFont();
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                            wxEVT_MOTION, wxEVT_AUX1_DOWN, wxEVT_AUX2_DOWN})
        Bind(type, &CTimeScale::DispatchMouse, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (e.GetWheelAxis() != wxMOUSE_WHEEL_HORIZONTAL) {
            e.Skip();
            return;
        }
        OnMouseHWheel(e.ControlDown() ? MouseControl : 0, e.GetWheelRotation());
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CTimeScale::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CTimeScale::OnKeyEvent, this);
    Bind(wxEVT_KEY_UP, &CTimeScale::OnKeyEvent, this);
    EnableTouchEvents(wxTOUCH_ZOOM_GESTURE | wxTOUCH_PRESS_GESTURES);
    Bind(wxEVT_GESTURE_ZOOM, [this](wxZoomGestureEvent& e) {
        OnZoomGesture(e.IsGestureStart(), static_cast<int64_t>(e.GetZoomFactor() * 300.0), ClientToScreen(e.GetPosition()));
    });
    // A two-finger tap and a press-and-tap act as a right click.
    auto rightClick = [this](wxPoint at) {
        OnRButtonDown(MouseRight, at);
        OnRButtonUp(0, at);
    };
    Bind(wxEVT_TWO_FINGER_TAP, [rightClick](wxTwoFingerTapEvent& e) { rightClick(e.GetPosition()); });
    Bind(wxEVT_PRESS_AND_TAP, [rightClick](wxPressAndTapEvent& e) { rightClick(e.GetPosition()); });
    return true;
}

void CTimeScale::SerializeSettings(CVexoArchive& ar) {
    // Files before 408 kept none of these: the derived views' records come
    // first in the main archive, so the window's own go to the 400 stream.
    CVexoArchive* a = ar.LinkAbove(CVexoArchive::Rev400, 407);
    if (!a) return;
    BackgroundFill.SerializeStyle(*a);
    if (a->IsLoading()) BackgroundFill.DeleteBrush();
    DateFormat.Serialize(*a);
    a->Io(TimeNames.SetName);
    for (std::wstring& d : TimeNames.DayNames) a->Io(d);
    for (std::wstring& m : TimeNames.MonthNames) a->Io(m);
    int32_t abbreviation = TimeNames.AbbreviationLength;
    bool scroll = ScrollFlag;
    int64_t paintedStart = LastPaintedStart, paintedEnd = LastPaintedEnd;
    int32_t measure = ProgressMeasure, calendar = ShownCalendarId;
    a->Io(abbreviation).Io(scroll).Io(paintedStart).Io(paintedEnd).Io(measure).Io(calendar);
    if (a->IsStoring()) return;
    TimeNames.AbbreviationLength = abbreviation;
    ScrollFlag = scroll;
    LastPaintedStart = paintedStart;
    LastPaintedEnd = paintedEnd;
    // A damaged measure falls back to the default one.
    ProgressMeasure = measure >= 1 && measure <= 5 ? measure : 2;
    // The pointer follows the id at the next paint.
    ShownCalendarId = calendar;
    ShownCalendar = nullptr;
}

void CTimeScale::TakeWindowSettings(const CTimeScale& from) {
    BackgroundFill = from.BackgroundFill;
    BackgroundFill.DeleteBrush();
    DateFormat = from.DateFormat;
    TimeNames = from.TimeNames;
    ScrollFlag = from.ScrollFlag;
    LastPaintedStart = from.LastPaintedStart;
    LastPaintedEnd = from.LastPaintedEnd;
    ProgressMeasure = from.ProgressMeasure;
    ShownCalendarId = from.ShownCalendarId;
    ShownCalendar = nullptr;
}

void CTimeScale::DeleteItem(CBaseData* object) { delete object; }

TimeValue CTimeScale::GetRangeStart() const {
    if (OwnRange) return OwnRangeStart;
    IViewHost* view = GetView();
    return view ? view->GetViewStart() : 0;
}

TimeValue CTimeScale::GetRangeEnd() const {
    if (OwnRange) return OwnRangeEnd;
    IViewHost* view = GetView();
    return view ? view->GetViewEnd() : 0;
}

CVexoDoc* CTimeScale::GetViewDocument() const {
    IViewHost* view = GetView();
    return view ? view->GetViewDocument() : nullptr;
}

CCalendar* CTimeScale::GetDocCalendar() const {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    return doc ? &doc->DocCalendar : nullptr;
}

float CTimeScale::GetHeaderHeight() const {
    if (!Table) return 0;
    return Table->GetLayoutHeaderHeight() * Table->GetTableScaleFactor() * Table->GetZoom();
}

void CTimeScale::GetLegendBandRect(RectF& rect) const {
    float b = 0;
    if (IsElementInfoShown() && !(Table && Table->HidesElementInfoBand())) b = 20 * GetScreenScaleFactor();
    IViewHost* view = GetView();
    RectI area;
    if (view && view->GetPrintMode() != 0) {
        area = OutputRect;
        b *= ScaleFactor;
    } else {
        wxSize s = GetClientSize();
        area = RectI{0, 0, s.x, s.y};
    }
    rect = RectF{0, static_cast<float>(area.Bottom) - b, static_cast<float>(area.Right), b};
}

void CTimeScale::GetChartRect(RectF& rect) {
    RectF band;
    GetLegendBandRect(band);
    IViewHost* view = GetView();
    RectI area;
    if (view && view->GetPrintMode() != 0) {
        area = OutputRect;
    } else {
        wxSize s = GetClientSize();
        area = RectI{0, 0, s.x, s.y};
    }
    rect = RectF{0, 0, static_cast<float>(area.Right), static_cast<float>(area.Bottom) - band.Height};
    CTimeScaleData* data = GetTimeScaleData();
    if (data && (data->DisplayFlags & TimeScaleFlag::BottomAxis) && Table)
        rect.Height -= Table->GetLayoutHeaderHeight() * Table->GetTableScaleFactor() * Table->GetZoom();
}

void CTimeScale::GetRowPosition(int row, float& top, float& height) const {
    top = height = 0;
    if (!Table) return;
    float y = 0, h = 0;
    Table->GetRowRect(row, y, h);
    float z = Table->GetPartZoom();
    top = y * z;
    height = h * z;
}

void CTimeScale::PrepareGeometry() {
    GetChartRect(ChartRect);
    CCalendar* cal = GetDocCalendar();
    TimeValue s = GetRangeStart(), e = GetRangeEnd();
    Span = cal ? cal->GetWorkTime(s, e) : e - s;
}

float CTimeScale::TimeToX(TimeValue t) {
    TimeValue s = GetRangeStart();
    CCalendar* cal = GetDocCalendar();
    int64_t d = cal ? cal->GetWorkTime(s, t) : t - s;
    IViewHost* view = GetView();
    if (view && view->GetPrintMode() == 2) Span = cal ? cal->GetWorkTime(s, GetRangeEnd()) : GetRangeEnd() - s;
    // An empty range has no positions but its start.
    if (Span == 0) return 0;
    return (ChartRect.X + ChartRect.Width) * static_cast<float>(d) / static_cast<float>(Span);
}

TimeValue CTimeScale::XToTime(float x) {
    TimeValue s = GetRangeStart();
    if (ChartRect.Width == 0) return s;
    int64_t w = static_cast<int64_t>(static_cast<float>(Span) * x / ChartRect.Width);
    CCalendar* cal = GetDocCalendar();
    return cal ? cal->AddWorkTime(s, w) : s + w;
}

int64_t CTimeScale::GetVisibleSpan(IViewHost* view) {
    if (!view) return 2592000;
    TimeValue s = view->GetViewStart(), e = view->GetViewEnd();
    if (s < 1 || e < 1 || e <= s) return 2592000;
    CVexoDoc* doc = view->GetViewDocument();
    return doc ? doc->DocCalendar.GetWorkTime(s, e) : e - s;
}

void WidenTimeRange(CBaseData* element, TimeValue& start, TimeValue& finish) {
    if (!element) return;
    TimeValue s = element->GetStart();
    if (s != 0 && s < start) start = s;
    TimeValue f = element->GetFinish();
    if (f > finish) finish = f;
}

void CTimeScale::FitTimeRange(bool selectedOnly, bool wholeDocument) {
    TimeValue start = OpenEndTime, finish = 0;
    int n = Table ? Table->GetRowCount() : 0;
    bool useDocument = wholeDocument || n == 0;
    if (ViewPart) {
        if (ViewPart->IsLocationTaskView()) useDocument = true;
        if (ViewPart->GetDataType() == 20 && ViewPart->GetViewKind() == 5 && ViewPart->GetMatrixMode() == 7)
            useDocument = true;
    }
    if (!useDocument) {
        for (int i = 0; i < n; ++i) {
            bool chosen = !selectedOnly || Table->IsRowSelected(i);
            if (!chosen) continue;
            if (Table->IsDataRow(i)) WidenTimeRange(Table->GetRowObject(i), start, finish);
            if (const auto* children = Table->GetRowChildren(i))
                for (CBaseData* c : *children) WidenTimeRange(c, start, finish);
        }
        if (start == OpenEndTime) {
            if (finish == 0) useDocument = true;
            else return;
        }
    }
    if (useDocument) {
        CVexoDoc* doc = GetDocument();
        if (!doc) doc = GetViewDocument();
        if (doc) {
            doc->GetTimeRange(start, finish);
            CProject* first = ProjectAt(doc, -1);
            bool hasTasks = first && first->Tasks.GetSize() > 0;
            if (!(start < finish && hasTasks)) finish = start + 1814400;
        }
        if (start == OpenEndTime) return;
    }
    if (finish == 0) return;
    if (start >= finish) finish = start + 86400;
    TimeValue margin = (finish - start) / 10;
    TimeValue newStart = start - margin, newEnd = finish + margin;
    if (OwnRange) {
        OwnRangeStart = newStart;
        OwnRangeEnd = newEnd;
    } else if (IViewHost* view = GetView()) {
        if (newStart > 0) view->SetViewStart(newStart);
        if (newEnd > 0) view->SetViewEnd(newEnd);
    }
    if (IViewHost* view = GetView()) view->UpdateTimeSlider();
}

void CTimeScale::EditTimeRange() {
    TimeValue start = GetRangeStart(), end = GetRangeEnd();
    if (!AskPeriod(this, start, end) || start < 1 || end <= start) return;
    StoreRange(start, end);
    if (IViewHost* view = GetView()) view->UpdateTimeSlider();
    else Redraw();
}

void CTimeScale::OnPeriodDialog() {
    IViewHost* view = GetView();
    const bool second = view && (view->GetPrintMode() != 0 || view->GetCompanionWindow()) && view->GetSecondStart() > 0;
    TimeValue start = second ? view->GetSecondStart() : GetRangeStart();
    TimeValue end = second ? view->GetSecondEnd() : GetRangeEnd();
    if (!AskPeriod(this, start, end)) return;
    // An end not after the start would leave no time to draw: the range stays.
    if (start >= 1 && end > start) {
        if (second) {
            view->SetSecondRange(start, end);
            DeferredInvalidate = true;
        } else {
            StoreRange(start, end);
        }
    }
    if (view) view->UpdateTimeSlider();
    Redraw();
}

void CTimeScale::InvalidateRow(int row) {
    if (ViewPart && ViewPart->GetViewKind() == 6) return;
    if (RepaintForRowChange(row)) {
        if (Table) Table->Redraw();
        Redraw();
        return;
    }
    if (!Table || row < 0 || row >= Table->GetRowCount()) return;
    float y = 0, h = 0;
    Table->GetRowRect(row, y, h);
    int top = static_cast<int>(y), bottom = static_cast<int>(y + h);
    wxSize s = GetClientSize();
    if (!GetHandle()) return;
    wxRect rect(0, top, s.x, std::max(0, bottom - top));
    Refresh(true, &rect);
    Update();
    PaintMode = 0;
}

void CTimeScale::InvalidateChart() {
    if (ViewPart && ViewPart->GetViewKind() == 6) return;
    if (!GetHandle()) return;
    RectF r;
    GetChartRect(r);
    int left = static_cast<int>(r.X), right = static_cast<int>(r.X + r.Width);
    int top = Table ? static_cast<int>(Table->GetLayoutHeaderHeight() * Table->GetTableScaleFactor() *
                                       Table->GetPartZoom())
                    : static_cast<int>(r.Y);
    int bottom = static_cast<int>(r.Y + r.Height) + 2;
    wxRect rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    Refresh(true, &rect);
}

void CTimeScale::InvertTimeSelection() {
    m_timeSelectionShown = !m_timeSelectionShown;
    if (GetHandle()) RefreshOverlay();
}

void CTimeScale::DrawOverlay(BaseGraphics& g) {
    if (HolidayOutlined) {
        // The hovered document holiday's outline, red.
        PenSpec red;
        red.Color = 0xFFFF0000u;
        const float H = static_cast<float>(static_cast<int>(GetHeaderHeight()));
        g.DrawRectangle(red, RectF{HolidayOutlineX0, H, HolidayOutlineX1 - HolidayOutlineX0, HolidayOutlineBottom - H});
    }
    if (m_timeSelectionShown) {
        float a = TimeToX(TimeSelectionStart), b = TimeToX(TimeSelectionEnd);
        float x0 = static_cast<float>(static_cast<int>(std::min(a, b)));
        float x1 = static_cast<float>(static_cast<int>(std::max(a, b)));
        g.FillInverted(RectF{x0, 0, x1 - x0, static_cast<float>(static_cast<int>(GetHeaderHeight()))});
    }
}

void CTimeScale::ForgetElements(const std::unordered_set<const CBaseData*>& doomed) {
    if (doomed.count(DragElement)) DragElement = nullptr;
    if (doomed.count(CurrentObject)) CurrentObject = nullptr;
    // A chart that shows its time through a deleted calendar goes back to
    // the first one.
    if (ShownCalendar && doomed.count(static_cast<const CBaseData*>(ShownCalendar))) {
        ShownCalendar = nullptr;
        ShownCalendarId = -1;
    }
}

}  // namespace lumora

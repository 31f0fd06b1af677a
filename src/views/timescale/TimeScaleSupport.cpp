// Small services that the chart views share: snapping a dragged time to the
// snap step, the current object, the tooltip text, the repaint hook of a
// ribbon command, the two view-step recorders and the zooms by two.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/Resources.h"
#include "views/ReleasedHolders.h"
#include "views/timescale/TimeScale.h"

namespace lumora {

namespace {

// A step of the views alone: the window has repainted itself, and a view
// setting leaves the document's modified mark as it is.
constexpr int kViewStepRefresh = Refresh::NoPanels | Refresh::NoProperties | Refresh::NoDateButtons |
                                 Refresh::NoViews | Refresh::NoWaitCursor | Refresh::NotModified;

TimeValue FloorTo(TimeValue t, int64_t n) { return t - ((t % n) + n) % n; }

std::function<bool(int)>& RibbonQuery() {
    static std::function<bool(int)> query;
    return query;
}

}  // namespace

TimeValue CTimeScale::SnapTime(TimeValue& out, TimeValue t, bool up, const CCalendar* calendar) const {
    const int s = SnapStep;
    TimeValue r = t;
    switch (s) {
        case 0: out = t; return out;
        case 28800: r = up ? FloorTo(t, 86400) + 86399 : FloorTo(t, 86400); break;
        case 57600: r = up ? FloorTo(t, 172800) + 172799 : FloorTo(t, 172800); break;
        case 144000: r = up ? TIME::StartOfWeek(t) + 604799 : TIME::StartOfWeek(t); break;
        case 288000: {
            TimeValue w = TIME::StartOfWeek(t);
            // Two-week periods begin in odd-numbered weeks.
            if (TIME::GetWeekNumber(w) % 2 == 0) w -= 604800;
            r = up ? w + 1209599 : w;
            break;
        }
        case 576000: r = up ? TIME::EndOfMonth(t) : TIME::StartOfMonth(t); break;
        default:
            if (s < 0) {
                out = t;
                return out;
            }
            // A sub-day step rounded up goes to the next boundary even from
            // one.
            r = up ? FloorTo(t, s) + s : FloorTo(t, s);
            break;
    }
    if (calendar) r = up ? calendar->SubtractWorkTime(r, 0) : calendar->AddWorkTime(r, 0);
    out = r;
    return out;
}

CBaseData* CTimeScale::GetCurrentObject() const {
    if (!CurrentObject || CurrentObject->Hidden != 0) return nullptr;
    return CurrentObject;
}

CBaseData* CTimeScale::SetCurrentObject(CBaseData* object) {
    if (object != GetCurrentObject()) {
        DrawHoverMark();
        CurrentObject = object;
        DrawSelectionOverlay();
    }
    return GetCurrentObject();
}

void SetRibbonElementQuery(std::function<bool(int)> query) { RibbonQuery() = std::move(query); }

void CTimeScale::InvalidateCommand(unsigned id) {
    const auto& query = RibbonQuery();
    if (!query || !query(static_cast<int>(id))) return;
    Invalidate();
}

const std::wstring& CTimeScale::GetToolTipText() const { return ToolTipText; }

CBaseData* CTimeScale::GetRowObject(int row) const {
    if (!Table || row < 0 || row >= Table->GetRowCount()) return nullptr;
    return Table->GetRowObject(row);
}

CBaseData* CTimeScale::GetCurrentTask() const {
    CBaseData* o = GetCurrentObject();
    const int type = GetDataType();
    if (!o || o->Hidden != 0 || !(type == 1 || type == 3 || type == 7)) return nullptr;
    return AsTask(o) ? o : nullptr;
}

bool IsPlainTask(CBaseData* object) { return object && object->GetTypeCode() == 1; }

wxRect GetWindowOrClientRect(wxWindow* window, bool screen) {
    if (!window) return wxRect();
    return screen ? window->GetScreenRect() : window->GetClientRect();
}

bool CTimeScale::IsDocumentEditable() const {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    return doc && !doc->ReadOnly;
}

// What a step holds of the window that its view's record leaves out: the
// date format and the period names. A step may outlive the window: the
// holder then stays, reading and writing nothing.
class CTimeScale::WindowState : public CBaseData {
public:
    explicit WindowState(CTimeScale* owner) : Owner(owner) {}
    void SerializeState(CVexoArchive& ar) override {
        if (!Owner) return;
        Owner->DateFormat.Serialize(ar);
        CVexoTimeNames& n = Owner->TimeNames;
        ar.Io(n.SetName);
        for (std::wstring& d : n.DayNames) ar.Io(d);
        for (std::wstring& m : n.MonthNames) ar.Io(m);
        int32_t length = n.AbbreviationLength;
        ar.Io(length);
        n.AbbreviationLength = length;
        // The part's time filter is no field of its record.
        if (IViewPartHost* part = Owner->ViewPart) {
            bool filter = part->HasRangeDependentRows();
            ar.Io(filter);
            if (ar.IsLoading() && filter != part->HasRangeDependentRows()) {
                part->SetRangeDependentRows(filter);
                part->RefreshGrid();
            }
        }
        if (ar.IsLoading()) {
            Owner->InvalidateContent();
            if (Owner->GetHandle()) Owner->Refresh();
        }
    }
    CTimeScale* Owner;
};

void CTimeScale::ReleaseWindowState() { ReleaseStepHolder(m_windowState); }

void CTimeScale::RecordUndo(unsigned captionId, const std::function<void()>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc) {
        // No document, no step: the view changes all the same.
        if (change) change();
        return;
    }
    CEditCommit step(doc);
    // The view part's settings are part of the document's views.
    step.Views();
    if (change) change();
    step.Push(LoadResString(static_cast<int>(captionId)), kViewStepRefresh);
}

void CTimeScale::RecordWindowUndo(unsigned captionId, const std::function<void()>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc) doc = GetViewDocument();
    if (!doc) {
        if (change) change();
        return;
    }
    CEditCommit step(doc);
    if (!m_windowState) m_windowState = new WindowState(this);
    step.ViewSettings(m_windowState);
    if (change) change();
    step.Push(LoadResString(static_cast<int>(captionId)), kViewStepRefresh);
}

void CTimeScale::RecordViewListUndo(unsigned captionId, const std::function<void()>& change) {
    RecordUndo(captionId, change);
}

namespace {
// Zooms hold the visible range inside these years.
const TimeValue kEarliestShown = TIME::MakeTime(1980, 1, 1);
const TimeValue kLatestShown = TIME::MakeTime(2100, 12, 31, 23, 59, 59);
}  // namespace

TimeValue CTimeScale::BoundZoomEnd(TimeValue start, TimeValue end) {
    if (end > kLatestShown) end = kLatestShown;
    if (end < kEarliestShown) end = kEarliestShown;
    if (end < start + 3600) end = start + 3600;
    return end;
}

void CTimeScale::OnZoomOut() {
    IViewHost* view = GetView();
    if (!view) return;
    const TimeValue s = view->GetViewStart(), e = view->GetViewEnd();
    const TimeValue end = BoundZoomEnd(s, e + (e - s));
    if (end >= 1) view->SetViewEnd(end);
    view->UpdateTimeSlider();
    Redraw();
}

void CTimeScale::OnZoomIn() {
    IViewHost* view = GetView();
    if (!view) return;
    const TimeValue s = view->GetViewStart(), e = view->GetViewEnd();
    const TimeValue end = BoundZoomEnd(s, s + (e - s) / 2);
    if (end >= 1) view->SetViewEnd(end);
    view->UpdateTimeSlider();
    Redraw();
}

void CTimeScale::ShiftViewForward() { ShiftViewBySpan(1); }

void CTimeScale::ShiftViewBack() { ShiftViewBySpan(-1); }

void CTimeScale::ShiftViewBySpan(int direction) {
    IViewHost* view = GetView();
    if (!view) return;
    const TimeValue s = view->GetViewStart(), e = view->GetViewEnd();
    const TimeValue span = e - s;
    const TimeValue start = s + direction * span;
    // A range before the first time value is not moved to.
    if (span <= 0 || start <= 0) return;
    view->SetViewStart(start);
    view->SetViewEnd(start + span);
    view->UpdateTimeSlider();
    Redraw();
}

void CTimeScale::StoreRange(TimeValue start, TimeValue end) {
    if (OwnRange) {
        OwnRangeStart = start;
        OwnRangeEnd = end;
        return;
    }
    IViewHost* view = GetView();
    if (!view) return;
    if (start > 0) view->SetViewStart(start);
    if (end > 0) view->SetViewEnd(end);
}

void CTimeScale::StoreRangeEnd(TimeValue end) {
    if (OwnRange) {
        OwnRangeEnd = end;
        return;
    }
    if (IViewHost* view = GetView(); view && end > 0) view->SetViewEnd(end);
}

}  // namespace lumora

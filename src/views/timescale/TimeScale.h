// The window base of every time-based view (the Gantt chart and the views
// built on it, the place diagram, the form view). It maps times to x
// positions and back through the document calendar, so that non-working
// time takes no width; lays out the header band that lines up with the
// table's column header, the chart rectangle and the element-info band;
// takes its rows' geometry from the table window beside it; and fits the
// visible range to the rows.
//
// The span (working seconds of the visible range) and the chart rectangle
// are refreshed at the start of every paint; TimeToX and XToTime between
// paints use the values of the last one, except that printing recomputes the
// span on every call.
#pragma once

#include <string>
#include <vector>

#include "model/Types.h"
#include "model/Values.h"
#include "views/VexoWnd.h"

class wxMenu;

namespace lumora {

class CBaseData;
class CCalendar;
class CTimeScaleData;
class CVexoArchive;

class CTimeScale : public CVexoWnd {
public:
    CTimeScale();
    ~CTimeScale() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // --- Virtual operations ---
    void Draw(BaseGraphics& g) override;
    void DrawOverlay(BaseGraphics& g) override;
    // The view settings of the window.
    virtual void SerializeSettings(CVexoArchive& ar);
    // The settings record; null in the base.
    virtual CTimeScaleData* GetTimeScaleData() { return nullptr; }
    // Repaints the axis rows outside a paint.
    virtual void RedrawTimeAxis(bool);
    virtual int GetScrollFlags() { return ScrollFlag ? 0x10000 : 0x10001; }
    // Derived views drop their computed content here.
    virtual void InvalidateContent() {}
    virtual void GetChartRect(RectF& rect);
    virtual void UpdateView() { Redraw(); }
    virtual void PositionToolButtons() {}
    virtual void DrawSelectionOverlay() {}
    virtual void DrawHoverMark() {}
    virtual void ClearHoverMark() {}
    virtual void EndEdit() {}
    // True when a change of the row must repaint the whole window.
    virtual bool RepaintForRowChange(int /*row*/) { return false; }
    virtual void AddViewMenuItems(wxMenu* /*menu*/) {}
    virtual void OnViewMenuCommand(int /*command*/) {}
    virtual void AdjustContextMenu(wxMenu* /*menu*/) {}
    // Deletes an object handed to the window.
    virtual void DeleteItem(CBaseData* object);
    // Repaints the chart below the header band.
    virtual void InvalidateChart();
    virtual void FillSettingsTree() {}
    // The three filter settings of the view (finished, started, not started);
    // 1 in the base.
    virtual int GetOptionFinished() { return 1; }
    virtual int GetOptionStarted() { return 1; }
    virtual int GetOptionNotStarted() { return 1; }

    // --- Range and geometry ---
    // The window's own range when it keeps one, else its view's shared range.
    TimeValue GetRangeStart() const;
    TimeValue GetRangeEnd() const;
    float GetHeaderHeight() const;
    void GetLegendBandRect(RectF& rect) const;
    // The top and height of a row of the table.
    void GetRowPosition(int row, float& top, float& height) const;
    void InvalidateRow(int row);
    // Shows or hides the selected part of the time axis (an overlay mark).
    void InvertTimeSelection();
    bool IsTimeSelectionShown() const { return m_timeSelectionShown; }
    float TimeToX(TimeValue t);
    TimeValue XToTime(float x);
    // The working seconds of a view's shared range (30 days for a range
    // that is not set).
    static int64_t GetVisibleSpan(IViewHost* view);
    // Fits the range to the rows (the selected ones only, or the document).
    void FitTimeRange(bool selectedOnly, bool wholeDocument);
    // Refreshes the span and the chart rectangle: what every paint does first.
    void PrepareGeometry();
    // The calendar that maps times: the document's.
    CCalendar* GetDocCalendar() const;
    // The document of the owning view.
    CVexoDoc* GetViewDocument() const;
    // Runs the document's central refresh, asking for a recalculation or not.
    void RefreshDocument(bool recalculate);

    // --- Members ---
    int ProgressMeasure = 2;
    std::wstring ToolTipText;
    ITableRows* Table = nullptr;
    TimeValue TimeSelectionStart = 0, TimeSelectionEnd = 0;
    int DragMode = 0;
    wxPoint LastPoint{0, 0};
    wxPoint PressPoint{0, 0};
    bool Moved = false;
    int TimeSelectionFlag = 0;
    CCalendar* ShownCalendar = nullptr;
    int ShownCalendarId = -1;
    int HoveredException = -1, HoveredMilestone = -1, HoveredHoliday = -1;
    CDateFmt DateFormat;
    // Working seconds to which dragged times are rounded; also the tolerance
    // of the target-deviation codes of the bars.
    int SnapStep = 28800;
    int64_t Span = 0;
    RectF ChartRect;
    int ContextMenuResource = 188;
    CBaseData* CurrentObject = nullptr;
    bool ScrollFlag = false;
    TimeValue LastPaintedStart = 0, LastPaintedEnd = 0;
    bool RightDragged = false, DeferredInvalidate = false;
    bool PlainBars = true;
    bool ExceptionUndo = false, DoubleClicked = false;
    bool Selecting = false;
    bool DragRowFlag = false, PressStarted = false;
    int SettingsTreeWidth = 200, SettingsTreeHeight = 300;
    bool ElementMenu = false;
    // The window keeps a range of its own instead of sharing its view's.
    bool OwnRange = false;
    TimeValue OwnRangeStart = 0, OwnRangeEnd = 0;

private:
    bool m_timeSelectionShown = false;
};

// Widens (start, finish) by the element's dates: a start that is set and
// earlier, a later finish.
void WidenTimeRange(CBaseData* element, TimeValue& start, TimeValue& finish);

}  // namespace lumora

// The background of every time-based view: header band and axis rows,
// period bands, row lines, calendar marks, progress and snapshot lines.
// Painting reads the model and writes only the window's own view state.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

constexpr TimeValue kDay = 86400;

}  // namespace

void CTimeScale::DrawPeriodBands(BaseGraphics& g, float top, float bottom) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data || data->BandMode < 1 || data->BandMode > 5) return;
    const CFill& fill = Options().PeriodBandFill;
    TimeValue rs = GetRangeStart(), re = GetRangeEnd();
    auto band = [&](TimeValue a, TimeValue b) {
        float x = TimeToX(a);
        fill.FillRectF(g, RectF{x, top, TimeToX(b) - x, bottom - top});
    };
    switch (data->BandMode) {
        case 1:
            for (TimeValue d = DayStartOf(rs); d <= DayStartOf(re); d += kDay) {
                TIME::Fields f;
                TIME::Split(d, f);
                if (f.mday % 2 == 0) band(d, d + kDay - 1);
            }
            break;
        case 2:
            for (TimeValue w = TIME::StartOfWeek(rs); w <= TIME::StartOfWeek(re); w += 7 * kDay)
                if (TIME::GetWeekNumber(w) % 2 == 0) band(w, w + 7 * kDay - 1);
            break;
        case 3:
            for (TimeValue m = TIME::StartOfMonth(rs); m <= re; m = TIME::EndOfMonth(m) + 1)
                if (TIME::GetMonth(m) % 2 == 1) band(m, TIME::EndOfMonth(m));
            break;
        case 4:
            for (TimeValue q = TIME::StartOfQuarter(rs); q <= re; q = TIME::EndOfQuarter(q) + 1)
                if ((TIME::GetMonth(q) / 3) % 2 == 1) band(q, TIME::EndOfQuarter(q));
            break;
        case 5:
            for (int y = TIME::GetYear(rs); y <= TIME::GetYear(re); ++y)
                if (y % 2 == 0) band(TIME::MakeTime(y, 1, 1), TIME::EndOfMonthOf(y, 12));
            break;
    }
}

void CTimeScale::DrawRowLines(BaseGraphics& g, float right) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data || data->RowLineInterval <= 0 || !Table) return;
    int N = data->RowLineInterval;
    int last = Table->GetFirstVisibleRow() + Table->CalcPageRows() + N;
    int n = Table->GetRowCount();
    float bottom = ChartRect.Y + ChartRect.Height;
    for (int r = N; r <= last && r < n; r += N) {
        float y = 0, h = 0;
        Table->GetRowRect(r, y, h);
        if (y < bottom) data->RowLine.DrawLine(g, 0, y, right, y);
    }
}

void CTimeScale::Draw(BaseGraphics& g) {
    CTimeScaleData* data = GetTimeScaleData();
    IViewHost* view = GetView();
    int printMode = view ? view->GetPrintMode() : 0;
    TimeValue rs = GetRangeStart(), re = GetRangeEnd();
    if (rs >= re && re > 0 && printMode == 0) FitTimeRange(false, false);
    if (DeferredInvalidate) {
        DeferredInvalidate = false;
        if (GetHandle()) Refresh();
    }
    ResolveShownCalendar();
    CVexoWnd::Draw(g);
    rs = GetRangeStart();
    re = GetRangeEnd();
    if (ViewPart && (ViewPart->HasRangeDependentRows() || ViewPart->GetDataType() == DataType::WeekTask) &&
        (rs != LastPaintedStart || re != LastPaintedEnd)) {
        ViewPart->RefreshGrid();
        if (Table) Table->Redraw();
        LastPaintedStart = rs;
        LastPaintedEnd = re;
        if (GetHandle()) Refresh();
        return;
    }
    PrepareGeometry();
    RectI paint = GetPaintRect();
    float right = static_cast<float>(paint.Right);
    if (!data) return;
    int H = static_cast<int>(GetHeaderHeight());
    RectF band{static_cast<float>(paint.Left), static_cast<float>(paint.Top), right, static_cast<float>(H)};
    data->AxisBackground.FillRectF(g, band);
    data->AxisFrameLine.DrawRectangle(g, static_cast<float>(paint.Left), static_cast<float>(paint.Top), right - 1,
                                      static_cast<float>(H - 1), 0);
    data->AxisFrameLine.DrawLine(g, 0, static_cast<float>(H), right, static_cast<float>(H));
    int n = data->CountAxisRows();
    int drawn = 0;
    for (int i = 0; i < CTimeScaleData::kRowCount && drawn < n; ++i) {
        if (data->Rows[i].Unit == 0) continue;
        DrawTimeAxis(g, i, GetAxisRowRect(drawn, n, H, right));
        ++drawn;
    }
    DrawPeriodBands(g, static_cast<float>(H), ChartRect.Y + ChartRect.Height);
    DrawRowLines(g, right);
    DrawCalendarMarks(g, ChartRect, 0);
    const CVexoData& opt = Options();
    CProject* current = GetCurrentProject();
    CProject* first = nullptr;
    if (CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument()) first = ProjectAt(doc, -1);
    TimeValue status = current ? current->StatusTime : 0;
    TimeValue previous = GetPreviousStatusDate(first);
    if (data->DisplayFlags & TimeScaleFlag::ProgressLine) {
        DrawProgressLine(g, status, opt.ProgressLine, false, false);
        if (previous > 0) DrawProgressLine(g, previous, opt.PrevProgressLine, false, true);
    }
    if (data->DisplayFlags & TimeScaleFlag::TargetProgressLine) {
        DrawTargetProgressLine(g, status, opt.TgtProgressLine, false, false);
        if (previous > 0) DrawTargetProgressLine(g, previous, opt.PrevProgressLine, false, true);
    }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (doc && (data->DisplayFlags & (TimeScaleFlag::SnapshotLines | TimeScaleFlag::SnapshotSecondLines))) {
        for (int p = 0;; ++p) {
            CProject* project = ProjectAt(doc, p);
            if (!project) break;
            for (int k = 0; k < project->Progress.GetSize(); ++k) {
                if (data->DisplayFlags & TimeScaleFlag::SnapshotLines) DrawSnapshotLine(g, project, k);
                if (data->DisplayFlags & TimeScaleFlag::SnapshotSecondLines) DrawSnapshotSecondLine(g, project, k);
            }
        }
    }
}

void CTimeScale::RedrawTimeAxis(bool) {
    if (DeferredInvalidate) {
        DeferredInvalidate = false;
        if (GetHandle()) Refresh();
    }
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return;
    int n = data->CountAxisRows();
    bool periodRow = false;
    for (int i = 0; i < CTimeScaleData::kRowCount; ++i)
        if (data->Rows[i].Unit == 18) periodRow = true;
    if (n < 1 || !periodRow || !GetHandle()) return;
    // The period-value row follows the table's current row: repaint the
    // header band.
    int H = static_cast<int>(GetHeaderHeight());
    wxRect rect(0, 0, GetClientSize().x, H);
    Refresh(false, &rect);
}

}  // namespace lumora

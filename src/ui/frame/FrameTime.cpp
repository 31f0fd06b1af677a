// The visible time's commands of the ribbon: the fixed periods around now,
// the fractions of the rows' range, the period dialog, the fit and its lock,
// the status date's periods and the two period menus. Each works on the
// view of the active table; without one nothing happens.
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "ui/frame/MainFrame.h"
#include "views/docview/VexoView.h"
#include "views/docview/VisiblePeriods.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/PeriodMenu.h"
#include "views/timescale/TimeScale.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
constexpr int kPeriodDialog = 34052, kFitWhole = 34053, kFitLock = 34735;
constexpr int kStatusDatePeriod = 33014, kStartPeriodMenu = 34530, kEndPeriodMenu = 34531;

// The period of `unit` that holds t (moved by offset) on the view: the
// start stored first and rounded by the view's own unit, the end computed
// from the rounded start; values below 1 keep the old ones.
void ShowPeriod(IViewHost& view, int unit, TimeValue t, int offset) {
    const TimeValue start = PeriodStart(unit, t, offset);
    if (start >= 1) view.SetViewStart(start);
    const TimeValue rounded = view.GetViewStart();
    const TimeValue end = PeriodEnd(unit, rounded);
    if (end >= 1) view.SetViewEnd(end);
    view.UpdateTimeSlider();
}

// The new range of a fraction command over [s, e]; false for other ids.
bool FractionOf(int id, TimeValue s, TimeValue e, TimeValue& a, TimeValue& b) {
    const TimeValue h = (e - s) / 2, t = (e - s) / 3, q = (e - s) / 4;
    switch (id) {
        case Cmd::PeriodFirstHalf: a = s, b = s + h; return true;
        case Cmd::PeriodSecondHalf: a = e - h, b = e; return true;
        case Cmd::PeriodFirstThird: a = s, b = s + t; return true;
        case Cmd::PeriodSecondThird: a = s + t, b = e - t; return true;
        case Cmd::PeriodLastThird: a = e - t, b = e; return true;
        case Cmd::PeriodFirstQuarter: a = s, b = s + q; return true;
        case Cmd::PeriodSecondQuarter: a = s + q, b = e - 2 * q; return true;
        case Cmd::PeriodThirdQuarter: a = s + 2 * q, b = e - q; return true;
        case Cmd::PeriodLastQuarter: a = e - q, b = e; return true;
        default: return false;
    }
}
}  // namespace

void CMainFrame::SetupTimeCommands() {
    CCommandTable& t = m_frameCommands;
    auto periodState = [this](int id, CCmdUI& ui) {
        ui.Enabled = true;
        if (id != kFitLock) return;
        CVexoGrid* grid = GetActiveEditTarget();
        auto* view = grid ? dynamic_cast<CVexoView*>(grid->GetView()) : nullptr;
        ui.Checked = view && view->KeepTimeRange;
    };
    t.OnRange(kPeriodDialog, 34068, [this](int id) { OnPeriodCommand(id); }, periodState);
    t.OnRange(34461, 34469, [this](int id) { OnPeriodCommand(id); }, periodState);
    t.OnRange(kFitLock, kFitLock, [this](int id) { OnPeriodCommand(id); }, periodState);
    auto always = [](CCmdUI& ui) { ui.Enabled = true; };
    t.On(kStatusDatePeriod, [this] { OnStatusDatePeriod(StatusDatePeriodKind); }, always);
    t.On(kStartPeriodMenu, [this] { OnPeriodMenu(false); }, always);
    t.On(kEndPeriodMenu, [this] { OnPeriodMenu(true); }, [this](CCmdUI& ui) {
        // The end menu lists the periods of a task table's chart.
        CVexoGrid* grid = GetActiveEditTarget();
        ui.Enabled = grid && grid->GetDataType() == 1;
    });
}

void CMainFrame::OnPeriodCommand(int id) {
    CVexoGrid* grid = GetActiveEditTarget();
    if (!grid) return;
    CTimeScale* chart = grid->GetChart();
    if (id == kPeriodDialog || id == kFitWhole) {
        if (!chart) return;
        if (id == kPeriodDialog) chart->EditTimeRange();
        else chart->FitTimeRange(false, true);
        return;
    }
    IViewHost* host = grid->GetView();
    if (!host) return;
    auto* view = dynamic_cast<CVexoView*>(host);
    if (id == kFitLock) {
        if (!view) return;
        // The lock is kept with the view's configuration: a view step.
        CEditCommit step(GetActiveDocument());
        view->DeclareViewStep(step);
        view->KeepTimeRange = !view->KeepTimeRange;
        view->PushViewStep(step);
        return;
    }
    int unit = 0, offset = 0;
    if (FixedPeriodOf(id, unit, offset)) {
        ShowPeriod(*host, unit, TIME::Now(), offset);
        return;
    }
    if (!view) return;
    TimeValue s = 0, e = 0, a = 0, b = 0;
    view->GetRowsTimeRange(s, e);
    if (!FractionOf(id, s, e, a, b)) return;
    if (a >= 1) view->SetViewStart(a);
    if (b >= 1) view->SetViewEnd(b);
    view->UpdateTimeSlider();
}

void CMainFrame::OnStatusDatePeriod(int kind) {
    CVexoGrid* grid = GetActiveEditTarget();
    CVexoDoc* doc = GetActiveDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!grid || !project) return;
    if (kind == 0 || kind == 1) {
        if (CTimeScale* chart = grid->GetChart()) chart->FitTimeRange(kind == 1, kind == 0);
        return;
    }
    if (kind < 2 || kind > 9) return;
    IViewHost* view = grid->GetView();
    if (!view) return;
    static constexpr int kUnits[] = {PeriodUnit::Year, PeriodUnit::Quarter, PeriodUnit::Month, PeriodUnit::Week};
    ShowPeriod(*view, kUnits[(kind - 2) / 2], project->StatusTime, (kind - 2) % 2);
}

void CMainFrame::OnPeriodMenu(bool end) {
    CVexoGrid* grid = GetActiveEditTarget();
    CTimeScale* chart = grid ? grid->GetChart() : nullptr;
    if (!chart) return;
    CPeriodMenu menu(*chart, end);
    menu.Track();
}

}  // namespace lumora

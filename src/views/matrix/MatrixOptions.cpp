#include "views/matrix/MatrixOptions.h"

#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
#include "views/CommandTable.h"
#include "views/StyleDialogs.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"

namespace lumora {

CMatrixOptions::CMatrixOptions() {
    const CVexoData& o = Options();
    if (auto* defaults = dynamic_cast<CTimeTableData*>(o.MatrixTableData.Record.get()))
        static_cast<CTimeTableData&>(GraphData) = *defaults;
    LevelFields[0][1] = 207;
    LevelFields[0][2] = 75;
    LevelFields[1][1] = 208;
    LevelFields[1][2] = 76;
    HeaderFill = o.MatrixScaleFill;
    HeaderLine = o.MatrixScaleLine;
    HeaderText = o.MatrixScaleText;
    GridLine.Width = 1.0f;
    GridLine.Color = 0xFF000000u;
}

void CMatrixOptions::CopyOptions(const CMatrixOptions& s) {
    if (&s == this) return;
    GraphData.GraphFill = s.GraphData.GraphFill;
    static_cast<CTimeTableData&>(GraphData) = s.GraphData;
    LevelFields = s.LevelFields;
    StateMeasure = s.StateMeasure;
    ClickPercent = s.ClickPercent;
    ClickSet = s.ClickSet;
    Reserved1 = s.Reserved1;
    Reserved3 = s.Reserved3;
    HeaderText = s.HeaderText;
    HeaderFill = s.HeaderFill;
    HeaderLine = s.HeaderLine;
    GridLine = s.GridLine;
    CellText = s.CellText;
    ShowEmptyKeys = s.ShowEmptyKeys;
    StateColors4 = s.StateColors4;
    StateColors3 = s.StateColors3;
    LevelCount = s.LevelCount;
    ColumnOrder = s.ColumnOrder;
    // The copied fields belong to no button of this view yet.
    for (auto& f : GraphData.Fields) f->Button = nullptr;
    CurrentField = -1;
}

void CMatrixOptions::SerializeStoredLevels(CVexoArchive& ar) {
    for (int L = 0; L < kStoredLevels; ++L)
        for (int T = 0; T < kStoredTypes; ++T) ar.Io(LevelFields[static_cast<size_t>(L)][static_cast<size_t>(T)]);
}

void CMatrixOptions::SerializeStateInts(CVexoArchive& ar) {
    ar.Io(StateMeasure).Io(ClickPercent);
    for (int32_t& c : ClickSet) ar.Io(c);
    ar.Io(Reserved1);
    for (int32_t& r : Reserved3) ar.Io(r);
}

void CMatrixOptions::SerializeStyles(CVexoArchive& ar) {
    HeaderText.SerializeStyle(ar);
    HeaderFill.SerializeStyle(ar);
    HeaderLine.SerializeStyle(ar);
    GridLine.SerializeStyle(ar);
    CellText.SerializeStyle(ar);
}

int ToleranceItemOf(int seconds) {
    for (int k = 0; k < 9; ++k)
        if (kToleranceSeconds[k] == seconds) return k;
    return -1;
}

void SetSharedTolerance(CGANTT& chart, int seconds, int item) {
    chart.SnapStep = seconds;
    SelectRibbonItem(7000, item);
}

void SetSharedDecimals(CMatrixOptions& options, int n) {
    options.GraphData.DisplayMode = n;
    SelectRibbonItem(7003, n);
}

void StoreSharedDefaultStyles(const CGANTT& chart, const CMatrixOptions& options) {
    CVexoData& o = Options();
    if (!o.MatrixTableData.Record) o.MatrixTableData.Record = std::make_unique<CTimeTableData>();
    if (auto* defaults = dynamic_cast<CTimeTableData*>(o.MatrixTableData.Record.get())) *defaults = options.GraphData;
    o.MatrixFill = chart.BackgroundFill;
    o.MatrixScaleFill = chart.Data.AxisBackground;
    o.MatrixScaleLine = chart.Data.AxisFrameLine;
    o.MatrixScaleText = chart.Data.AxisText;
}

void AddSharedOptionCommands(CCommandTable& t, CGANTT& chart, CMatrixOptions& options, std::function<void()> stale) {
    CGANTT* view = &chart;
    CMatrixOptions* record = &options;
    // A view that was never made a window (the picture view) has nothing
    // to repaint.
    auto redraw = [view] {
        if (view->GetHandle()) view->Redraw();
    };
    auto rebuild = [record, stale, redraw] {
        record->GraphData.Rebuild = 1;
        if (stale) stale();
        redraw();
    };
    auto enabled = [](CCmdUI& ui) { ui.Enabled = true; };
    auto choice = [&](int id, int32_t& member, int value, bool content, bool checks) {
        int32_t* m = &member;
        t.On(id, [m, value, content, rebuild, redraw] {
            *m = value;
            if (content) rebuild();
            else redraw();
        }, checks ? std::function<void(CCmdUI&)>([m, value](CCmdUI& ui) { ui.Checked = *m == value; })
                  : std::function<void(CCmdUI&)>(enabled));
    };
    CGraphData& g = options.GraphData;
    for (int k = 0; k < 6; ++k) choice(32813 + k, g.PeriodUnit, 2 + k, true, false);
    for (int k = 0; k < 4; ++k) {
        t.On(32859 + k, [record, k, redraw] {
            SetSharedDecimals(*record, k);
            redraw();
        }, enabled);
        t.On(33452 + k, [record, k, redraw] {
            SetSharedDecimals(*record, k);
            redraw();
        }, [record, k](CCmdUI& ui) { ui.Checked = record->GraphData.DisplayMode == k; });
    }
    choice(32883, g.CumulativeMode, 0, true, false);
    choice(32879, g.CumulativeMode, 1, true, true);
    choice(32885, g.CumulativeMode, 2, true, true);
    t.On(32884, [record, redraw] {
        int32_t& mode = record->GraphData.LayoutMode;
        mode = mode == 0 ? 1 : 0;
        redraw();
    }, [record](CCmdUI& ui) { ui.Checked = record->GraphData.LayoutMode != 0; });
    for (int k = 0; k < 3; ++k) {
        choice(33244 + k, g.MatrixOption1, k, false, true);
        choice(33460 + k, g.MatrixOption1, k, false, true);
        choice(33247 + k, g.MatrixOption2, k, false, true);
        choice(33463 + k, g.MatrixOption2, k, false, true);
    }
    constexpr int kToleranceItems[9] = {33548, 33417, 33418, 33419, 33420, 33421, 33422, 33423, 33424};
    for (int k = 0; k < 9; ++k) {
        const int seconds = kToleranceSeconds[k];
        t.On(kToleranceItems[k], [view, seconds, k, redraw] {
            SetSharedTolerance(*view, seconds, k);
            redraw();
        }, [view, seconds](CCmdUI& ui) { ui.Checked = view->SnapStep == seconds; });
    }
    t.On(33540, [view, record] { StoreSharedDefaultStyles(*view, *record); }, enabled);
    t.On(33874, [view, redraw] {
        if (EditAreaStyle(view->GetHandle() ? view : nullptr, Options().MatrixScaleFill2)) redraw();
    }, enabled);
}

void SerializeStateFilters(CVexoArchive& ar, CGANTT& chart) {
    ar.Io(chart.Data.Finished).Io(chart.Data.Started).Io(chart.Data.NotStarted);
    int32_t tolerance = chart.SnapStep;
    ar.Io(tolerance);
    chart.SnapStep = tolerance;
}

}  // namespace lumora

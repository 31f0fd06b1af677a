#include "views/matrix/MatrixOptions.h"

#include "model/options/VexoData.h"
#include "model/records/archive/VexoArchive.h"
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

void SerializeStateFilters(CVexoArchive& ar, CGANTT& chart) {
    ar.Io(chart.Data.Finished).Io(chart.Data.Started).Io(chart.Data.NotStarted);
    int32_t tolerance = chart.SnapStep;
    ar.Io(tolerance);
    chart.SnapStep = tolerance;
}

}  // namespace lumora

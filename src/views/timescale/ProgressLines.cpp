// Progress lines and progress-snapshot lines: stepped lines that run down
// the chart and, in each row, jump to the time the row's element reached.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "platform/Exceptions.h"
#include "views/paint/StylePaint.h"
#include "views/timescale/TimeScale.h"

namespace lumora {

TimeValue CTimeScale::GetPreviousStatusDate(CProject* project) {
    // The line is drawn only while the previous progress is kept.
    return project && Options().PreviousProgress ? project->PreviousStatusTime() : 0;
}

void CTimeScale::DrawSteppedLine(BaseGraphics& g, TimeValue date, const CLine& line, bool target, bool previous) {
    CProject* current = GetCurrentProject();
    TimeValue reference = current ? current->StatusTime : date;
    if (previous) reference = GetPreviousStatusDate(GetCurrentProject());
    float x0 = TimeToX(reference);
    float y = GetHeaderHeight();
    GetChartRect(ChartRect);
    float bottom = ChartRect.Y + ChartRect.Height;
    if (!Table) return;
    float zoom = Table->GetPartZoom();
    bool resetDone = false;
    int n = Table->GetRowCount();
    for (int r = Table->GetFirstVisibleRow(); r < n; ++r) {
        float h = Table->GetRowHeight(r) * zoom;
        if (bottom >= y + h) {
            if (Table->IsDataRow(r)) {
                CBaseData* e = Table->GetRowObject(r);
                CProject* project = ProjectOf(e);
                TimeValue d = (!target && project) ? project->StatusTime : date;
                TimeValue p = 0;
                if (e) {
                    if (target) e->GetTargetPoint(p, d, ProgressMeasure, previous ? 1 : 0);
                    else e->GetProgressPoint(p, d, ProgressMeasure, previous ? 1 : 0);
                }
                if (p > 0) {
                    if (project && !resetDone) {
                        resetDone = true;
                        x0 = TimeToX(reference);
                    }
                    float x = TimeToX(p);
                    line.DrawLine(g, x0, y, x, y);
                    line.DrawLine(g, x, y, x, y + h);
                    x0 = x;
                }
            } else {
                float x = TimeToX(date);
                line.DrawLine(g, x0, y, x, y);
                line.DrawLine(g, x, y, x, y + h);
                x0 = x;
            }
        }
        y += h;
    }
}

void CTimeScale::DrawProgressLine(BaseGraphics& g, TimeValue date, const CLine& line, bool straight, bool previous) {
    if (straight) {
        GetChartRect(ChartRect);
        float x = TimeToX(date);
        line.DrawLine(g, x, GetHeaderHeight(), x, ChartRect.Y + ChartRect.Height);
        return;
    }
    DrawSteppedLine(g, date, line, false, previous);
}

void CTimeScale::DrawTargetProgressLine(BaseGraphics& g, TimeValue date, const CLine& line, bool, bool previous) {
    DrawSteppedLine(g, date, line, true, previous);
}

namespace {

// The snapshot time of a task item that the progress measure picks.
TimeValue PickTime(const CTaskExtraProgressInfo& info, int measure) {
    switch (measure) {
        case 1: return info.AmountDate;
        case 2: return info.DurationDate;
        case 3: return info.HourDate;
        case 4: return info.CostDate;
        case 5: return info.IncomeDate;
        default: return 0;
    }
}

}  // namespace

void CTimeScale::DrawSnapshot(BaseGraphics& g, CProject* project, int index, bool second) {
    if (!project) return;
    CProgressArray& list = project->Progress;
    if (index < 0 || index >= list.GetSize()) throw CInvalidArgException("snapshot index");
    CProgressInfo* info = list.GetSnapshot(index);
    CLine line = second ? info->TgtLine : info->Line;
    TimeValue date = info->Start;
    if (date <= 0) {
        CProject* current = GetCurrentProject();
        date = current ? current->StatusTime : 0;
    }
    float x = TimeToX(date);
    float y = GetHeaderHeight();
    if (!info->Visible || !Table) return;
    GetChartRect(ChartRect);
    float bottom = ChartRect.Y + ChartRect.Height;
    float zoom = Table->GetPartZoom();
    int first = Table->GetFirstVisibleRow(), n = Table->GetRowCount();
    for (int r = first; r < n; ++r) {
        float hr = Table->GetRowHeight(r) * zoom;
        if (!(y + hr < bottom)) break;
        bool heading = !Table->IsDataRow(r) && Table->GetRowChildren(r);
        float xt = 0;
        bool draw = false, taskRow = false;
        if (heading) {
            xt = TimeToX(date);
            draw = true;
        } else if (CBaseData* e = Table->GetRowObject(r)) {
            CProject* p = ProjectOf(e);
            if (p && e->GetTypeCode() == DataType::Task) {
                for (int k = 0; k < p->Progress.TaskItems.GetSize(); ++k) {
                    auto* item = static_cast<CTaskProgressItem*>(p->Progress.TaskItems.GetAt(k));
                    if (item->ProgId != info->Id || item->TaskId != e->Id) continue;
                    TimeValue t = PickTime(second ? item->Tgt : item->Plan, ProgressMeasure);
                    if (t > 0) {
                        xt = TimeToX(t);
                        draw = taskRow = true;
                    }
                    break;
                }
            } else if (p && e->GetTypeCode() == DataType::Assignment) {
                for (int k = 0; k < p->Progress.ResItems.GetSize(); ++k) {
                    auto* item = static_cast<CResProgressItem*>(p->Progress.ResItems.GetAt(k));
                    if (item->ProgId != info->Id || item->ResId != e->Id) continue;
                    xt = TimeToX(item->Moment);
                    draw = true;
                    break;
                }
            }
        }
        if (draw) {
            bool label = !second && (info->DisplayFlags & 0x1) && r == first && (heading || taskRow);
            auto writeLabel = [&](float at) {
                CText style = info->Font;
                PointF point{at + 5, y};
                if (info->DisplayFlags & 0x2) {
                    style.Alignment = CText::Far;
                    style.LineAlignment = CText::Near;
                    style.DrawRotatedStringAt(g, info->Name, point, 270, SecondScaleFactor, SecondScaleFactor,
                                              PointF{TextOffsetX, TextOffsetY});
                } else {
                    style.DrawStringAt(g, point, info->Name);
                }
            };
            if (label && heading) writeLabel(x);
            line.DrawLine(g, x, y, xt, y);
            line.DrawLine(g, xt, y, xt, y + hr);
            if (label && taskRow) writeLabel(xt);
            x = xt;
        }
        y += hr;
    }
}

void CTimeScale::DrawSnapshotLine(BaseGraphics& g, CProject* project, int index) { DrawSnapshot(g, project, index, false); }

void CTimeScale::DrawSnapshotSecondLine(BaseGraphics& g, CProject* project, int index) {
    DrawSnapshot(g, project, index, true);
}

}  // namespace lumora

#include "views/gantt/GanttSupport.h"

#include <algorithm>

#include "model/schedule/tasks/Link.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"
#include "views/gantt/Gantt.h"

namespace lumora {

void DivideRect(RectI& r, float sx, float sy) {
    if (sx == 0 || sy == 0) return;
    r.Left = static_cast<int>(r.Left / sx);
    r.Right = static_cast<int>(r.Right / sx);
    r.Top = static_cast<int>(r.Top / sy);
    r.Bottom = static_cast<int>(r.Bottom / sy);
}

bool AddUniqueObject(std::vector<CBaseData*>& list, CBaseData* object) {
    if (std::find(list.begin(), list.end(), object) != list.end()) return false;
    list.push_back(object);
    return true;
}

CRes* CGANTT::GetCurrentAssignment() {
    int type = ViewPart ? ViewPart->GetDataType() : 0;
    if (type != DataType::Assignment && type != DataType::Resource) return nullptr;
    return dynamic_cast<CRes*>(CurrentObject);
}

CLink* CGANTT::GetCurrentLink() { return dynamic_cast<CLink*>(CurrentObject); }

bool CGANTT::AreSuppliesShown() {
    return (Data.SupplyBits & 1) || (ViewPart && ViewPart->GetDataType() == DataType::Supply);
}

bool LinkHasStoredConflict(CLink& link) {
    CTask* succ = link.Succ;
    const bool toStart = link.Type == LinkType::StartStart || link.Type == LinkType::FinishStart;
    if (link.Pred && succ) {
        // A successor end fixed by an actual or must date is not driven.
        if (toStart ? succ->ReadAct().Start > 0 || succ->GetMustStart() > 0 : succ->ReadAct().Finish > 0 || succ->GetMustFinish() > 0)
            return false;
    }
    int64_t total = link.LinkFloat.Seconds;
    if (link.Pred && succ) {
        const CCalendar* cal = link.GetCalendar();
        const int64_t slack = toStart ? WorkBetween(cal, succ->Plan.Start, schedule::LateSideStart(succ))
                                      : WorkBetween(cal, succ->Plan.Finish, schedule::LateSideFinish(succ));
        total = std::clamp<int64_t>(std::min<int64_t>(total, MaxDuration) + std::min<int64_t>(slack, MaxDuration),
                                    -MaxDuration, MaxDuration);
    }
    return total < 1;
}

void FillRowBands(CGANTT& chart, BaseGraphics& g, int first, int page, float right) {
    ITableRows* table = chart.Table;
    if (!table) return;
    const int rows = table->GetRowCount();
    for (int row = first; row <= first + page && row < rows; ++row) {
        RectF r = chart.GetRowCellRect(row);
        r.X = 0;
        r.Width = right;
        CFill fill;
        if (table->IsDataRow(row))
            if (CBaseData* o = table->GetRowObject(row)) fill = o->Fill();
        if (table->GetRowFill(row, fill)) fill.FillRectF(g, r);
    }
}

}  // namespace lumora

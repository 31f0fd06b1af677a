// A task's assignment hours within a time window.
#include "model/records/BaseArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

// The hour field of each value block, for the task and for an assignment.
constexpr int kTaskHourFields[4] = {TaskField::PlanHour, TaskField::ActHour, TaskField::RemHour, TaskField::TgtHour};
constexpr int kResHourFields[4] = {24, 37, 50, 63};

}  // namespace

double CTask::GetHoursInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector) {
    out = 0;
    int block = -1;
    for (int k = 0; k < 4; ++k) {
        if (kTaskHourFields[k] == field) block = k;
    }
    if (block < 0) return out;
    // Only the hours that the task itself totals count.
    ForEachAssignment([&](CRes* r) {
        if (r->CalcHours != HourMode::SumHoursToTask) return;
        double h = 0;
        r->GetValueInPeriod(kResHourFields[block], h, from, to, nullptr);
        h = ValueOrZero(h);
        if (h == 0) return;
        out += h;
        if (collector) collector->Append(r);
    });
    return out;
}

}  // namespace lumora

#include "model/PlaceTask.h"

#include <cmath>

#include "model/DocumentBase.h"
#include "model/Place.h"
#include "model/SerializeDetail.h"
#include "model/Task.h"
#include "model/VexoArchive.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CPlaceTask, CBaseData)

int CPlaceTask::GetTypeCode(std::wstring* name) {
    if (name) *name = L"PlaceTask";
    return DataType::PlaceTask;
}

void CPlaceTask::Serialize(CVexoArchive& ar) {
    IoNumber(ar, PlanAmount);
    IoNumber(ar, ActAmount);
    IoPeriod(ar, PlanDur);
    IoPeriod(ar, ActDur);
    IoNumber(ar, PlanHours);
    IoNumber(ar, ActHours);
    IoNumber(ar, PlanCost);
    IoNumber(ar, ActCost);
    ar.Io(EarlyStart);
    ar.Io(ActMoment);
    ar.Io(EarlyFinish);
    ar.Io(LocationID);
    if (ar.IsStoring()) return;
    Place = nullptr;
    CVexoDocBase* doc = Task ? Task->GetDoc() : nullptr;
    if (!doc) doc = ar.Document;
    if (doc && LocationID >= 0) Place = doc->GetPlaceArray().FindPlaceById(LocationID);
}

namespace {
double Share(double share, double value) {
    const double v = share * value;
    return std::isnan(v) || v == NoValue ? 0.0 : v;
}
}  // namespace

void CPlaceTask::SpreadTaskValues(CTask& task) {
    double sum = 0;
    for (const auto& p : task.PlaceTasks) sum += static_cast<CPlaceTask*>(p.get())->PlanAmount.Value;
    if (sum == 0 || task.Plan.Amount == 0 || std::isnan(sum)) return;
    for (const auto& p : task.PlaceTasks) {
        auto* pt = static_cast<CPlaceTask*>(p.get());
        const double share = pt->PlanAmount.Value / sum;
        pt->PlanDur.Seconds = CapSeconds(share * static_cast<double>(task.Plan.Dur));
        pt->ActDur.Seconds = CapSeconds(share * static_cast<double>(task.Act.Dur));
        pt->PlanAmount.Value = Share(share, task.Plan.Amount);
        pt->ActAmount.Value = Share(share, task.Act.Amount);
        pt->PlanHours.Value = Share(share, task.Plan.Hour);
        pt->ActHours.Value = Share(share, task.Act.Hour);
        pt->PlanCost.Value = Share(share, task.Plan.CostAll);
        pt->ActCost.Value = Share(share, task.Act.CostAll);
    }
}

}  // namespace lumora

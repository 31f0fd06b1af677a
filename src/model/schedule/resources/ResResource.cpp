// What an assignment takes from its resource, and how the resource learns of
// the assignment's changes.
#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

inline double V0(double v) { return ValueOrZero(v); }

}  // namespace

// The resource that the assignment has joined keeps it in its lists and
// those of its ancestors; both resources are rolled up again.
void CRes::ResourceRecalcTotals(CResourcePool* resource) {
    if (!resource) return;
    // Under a roll-up batch the lists are made again with the totals when
    // it ends: looking this one up in a crew's list of thousands for each
    // assignment added would cost n x n.
    if (CResourcePoolArray* pool = resource->Pool(); pool && pool->DeferRollUp()) return;
    if (resource == Resource) {
        int steps = 0;
        for (CBaseHier* h = resource; h && steps < (1 << 20); h = h->Parent == h ? nullptr : h->Parent, ++steps) {
            auto* r = dynamic_cast<CResourcePool*>(h);
            if (r && !r->Assignments.Contains(this)) r->Assignments.Append(this);
        }
    }
    resource->RollUp();
}

bool CRes::BelongsToResource(CResourcePool* resource) { return resource && resource->ContainsAssignment(this); }

void CRes::TakeResourceRates(const CResourcePool& r) {
    const double hour = V0(r.DefHourCost.Value), unit = V0(r.DefUnitCost.Value);
    if (hour != 0 && unit != 0) {
        if (Plan.Amount != 0) {
            Plan.UnitCost = unit;
            Plan.HourCost = 0;
        } else {
            Plan.HourCost = hour;
            Plan.UnitCost = 0;
        }
    } else if (hour != 0) {
        Plan.HourCost = hour;
        Plan.UnitCost = 0;
    } else if (unit != 0) {
        Plan.UnitCost = unit;
        Plan.HourCost = 0;
    }
}

void CRes::TakeResourceKinds(const CResourcePool& r) {
    Type = r.Type;
    TaskCalendar = r.TaskCalendar;
    CostStyle = r.CostStyle;
    IncomeStyle = r.IncomeStyle;
    Plan.HourIncome = V0(r.Plan.HourIncome);
    Plan.UnitIncome = V0(r.Plan.UnitIncome);
}

void CRes::TakeResourceLocksAndModes(const CResourcePool& r) {
    SolidHours = r.SolidHours;
    SolidAmount = r.SolidAmount;
    SolidDur = r.SolidDur;
    SolidCost = r.SolidCost;
    CalcDur = r.CalcDur;
    CalcHours = r.CalcHours;
    if (CalcHours == HourMode::NoHours) Plan.Hour = 0;
}

void CRes::TakeResourceStyles(const CResourcePool& r) {
    Bar = r.Bar;
    Font = r.Font;
    SetFill(r.Fill());
    Symbol = r.Symbol;
}

void CRes::SetResource(CResourcePool* resource) {
    if (!resource) {
        SetResourceLink(nullptr);
        Code.clear();
        TaskRecalcFromAssignments();
        return;
    }
    if (!Resource && Name.empty()) {
        ApplyResource(resource);
        PlanHoursFollowDuration();
        CalcCost();
        CalcIncome();
        TaskRecalcFromAssignments();
        return;
    }
    const CResourcePool& r = *resource;
    if (Resource && EqualsNoCase(Resource->Name, Name)) Name = r.Name;
    else if (Name.empty() || r.Name.empty()) Name = r.Name;

    SetResourceLink(resource);
    Code = Trim(r.Code);
    CostType = r.CostType;
    IncomeType = r.IncomeType;
    TakeResourceKinds(r);
    if (!IsCostLocked()) TakeResourceRates(r);

    TakeResourceLocksAndModes(r);
    BarText = r.BarText;
    TakeResourceStyles(r);
    if (MapData.empty()) MapData = r.MapData;
    if (Address1.empty()) Address1 = r.Address1;
    if (Address2.empty()) Address2 = r.Address2;
    for (int i = 0; i < kUserFields; ++i) {
        if (Text[i].empty()) Text[i] = r.Text[static_cast<size_t>(i)];
    }

    const CVexoDocBase* doc = Doc();
    if (LockOverride()) {
        CalcCost();
    } else if (SolidCost || (doc && doc->LockedCosts)) {
        DeriveUnitCosts();
        DeriveHourCosts();
    } else {
        CalcCost();
    }
    CalcIncome();
    CalcRemaining();
    NotifyChanged(true);
    TaskRecalcFromAssignments();
}

void CRes::ApplyResource(CResourcePool* resource) {
    if (!resource) return;
    const CResourcePool& r = *resource;
    if (!Resource) {
        if (Name.empty()) Name = r.Name;
    } else if (Name.empty() || EqualsNoCase(Name, Resource->Name)) {
        Name = r.Name;
    }

    SetResourceLink(resource);
    Code = Trim(r.Code);
    // A resource without a unit leaves the assignment's.
    if (!r.Unit.empty()) Unit = Trim(r.Unit);
    DurationUnit = r.DurationUnit;
    CalendarId = r.CalendarId;
    CalendarCache.store(nullptr);
    CostType = r.CostType;
    IncomeType = r.IncomeType;
    Plan.HourCost = V0(r.DefHourCost.Value);
    Plan.UnitCost = V0(r.DefUnitCost.Value);
    BarText = r.BarText;

    Plan.Pct = V0(r.PlanPct.Value);
    Plan.Hour = V0(Plan.Hour * Plan.Pct / 100.0);

    TakeResourceKinds(r);
    Inherit = r.Inherit;
    Plan.AmountPerTask = V0(r.Plan.AmountPerTask);
    TakeResourceLocksAndModes(r);
    Plan.HourCost = V0(r.DefHourCost.Value);
    Plan.UnitCost = V0(r.DefUnitCost.Value);
    TakeResourceStyles(r);

    if (MapData.empty()) MapData = r.MapData;
    Address1 = r.Address1;
    Address2 = r.Address2;
    for (int i = 0; i < kUserFields; ++i) {
        if (Text[i].empty()) Text[i] = r.Text[static_cast<size_t>(i)];
        Bool[i] = r.Bool[static_cast<size_t>(i)];
    }

    Plan.SetDur(Plan.Start != 0 && Plan.Finish != 0 ? WorkBetween(Plan.Start, Plan.Finish) : 0);
    PlanHoursFollowDuration();
    NotifyChanged(true);
    if (Plan.AmountPerTask != 0) CalcAmountPerTask();
    else Plan.Amount = 0;
    CalcUnitHours();

    const CVexoDocBase* doc = Doc();
    if ((!Task || !LockOverride()) && (SolidCost || (doc && doc->LockedCosts))) {
        DeriveUnitCosts();
        DeriveHourCosts();
    } else {
        CalcCost();
    }
    CalcIncome();
    RefreshCost();
    RefreshIncome();
    CalcRemaining();
}

}  // namespace lumora

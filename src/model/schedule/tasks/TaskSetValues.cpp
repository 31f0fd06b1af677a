// A task's setters for numbers, time values and drawing styles by field
// number: loaders, importers, the time table and the text setter write a
// field through them without a text. Scheduling fields go through the task's
// own operations, so that dates, durations and amounts stay consistent.
#include <algorithm>
#include <cmath>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskRowText.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kBlockBases[4] = {TaskField::EarlyStart, TaskField::ActStart, TaskField::RemStart, TaskField::TgtStart};

// A value that set on a duration field means more than this many seconds
// leaves the duration as it was.
constexpr double kMaxTypedDuration = 288000000.0;

bool TransferMode() { return TextMode->Storage; }

bool In(int f, int a, int b) { return f >= a && f <= b; }

// The number member of a plan, actual, remaining or target field; null for
// the dates, the duration and fields outside the blocks.
double* BlockNumber(CTask& t, int field) {
    BASECALC* blocks[4] = {&t.Plan, nullptr, &t.Rem, nullptr};
    for (int k = 0; k < 4; ++k) {
        if (field < kBlockBases[k]) continue;
        const int offset = field - kBlockBases[k];
        if (offset < 0 || offset >= BASECALC::kFieldCount) continue;
        BASECALC* b = k == 3 ? &t.TgtForWrite() : k == 1 ? &t.EditAct() : blocks[k];
        return b->NumberForWrite(offset);
    }
    return nullptr;
}

bool IsCostTypeField(int f) {
    return In(f, TaskField::PlanCostType1, TaskField::PlanCostType10) ||
           In(f, TaskField::ActCostType1, TaskField::ActCostType10) ||
           In(f, TaskField::RemCostType1, TaskField::RemCostType10) ||
           In(f, TaskField::TgtCostType1, TaskField::TgtCostType10);
}

// The fields whose number is stored as it is given.
bool IsPlainNumberField(int f) {
    switch (f) {
        case TaskField::DirectUnitCost:
        case TaskField::PlanDayCapac:
        case TaskField::PlanHourCapac:
        case TaskField::PlanUnitCost:
        case TaskField::ActUnitCost:
        case TaskField::ActHour:
        case TaskField::ActUnitHour: return true;
        default: break;
    }
    return In(f, TaskField::PlanCostAll, TaskField::PlanCostRes) ||
           In(f, TaskField::PlanIncomeAll, TaskField::PlanIncomeRes) ||
           In(f, TaskField::ActAmount, TaskField::ActHourCapac) ||
           In(f, TaskField::ActCostAll, TaskField::ActCostRes) ||
           In(f, TaskField::ActIncomeAll, TaskField::ActIncomeRes);
}

}  // namespace

void CTask::StampChange() {
    if (ServerOpenMode || StampSuspended || CTaskRowText::DeferStamp(*this)) return;
    SetModifiedTime(TIME::Now());
}

double CTask::DurationUnitSeconds() {
    // The unit the field values are read in: a task of unit 0 follows its
    // project, so that a value read and written back keeps its duration.
    CCalendar* cal = GetCalendar();
    const int unit = GetDurationUnit();
    const double seconds = CPeriod::FormatDivisor(unit, cal);
    return seconds != 0 ? seconds : CPeriod::FormatDivisor(unit, nullptr);
}

void CTask::ApplySpanAsDuration(TimeValue start, TimeValue finish) {
    CCalendar* cal = GetCalendar();
    const int64_t work = WorkBetween(cal, start, finish);
    SetDuration(CPeriod(CapSeconds(work)), true, true);
}

void CTask::SetUserNumber(int field, double value, bool clearAncestors) {
    const int k = TaskField::NumberIndex(field);
    if (k < 0) return;
    CNumber& n = k < kTaskUserFields ? ExtraForWrite().Number[static_cast<size_t>(k)]
                                     : ExtraForWrite().Number2[static_cast<size_t>(k - kTaskUserFields)];
    n.SetValue(value);
    if (!clearAncestors || !TaskField::IsNumberLow(field)) return;
    CBaseArray* c = GetFieldCollection();
    if (!c || c->GetMasterFieldSetting(field) == 0) return;
    // The ancestors sum this number again at the next roll-up.
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 20);
    int steps = 0;
    for (CTask* p = ParentTask(); p && steps < cap; p = p->ParentTask(), ++steps)
        if (p->HasExtra()) p->ExtraForWrite().Number[static_cast<size_t>(k)].SetValue(0);
}

bool CTask::SetFieldValue(int field, double value) {
    if (IsLocked()) return false;
    StampChange();
    const double v = ValueOrZero(value);
    if (TaskField::IsNumber(field)) {
        SetUserNumber(field, v, true);
        return true;
    }
    if (IsCostTypeField(field) || IsPlainNumberField(field)) {
        if (field == TaskField::DirectUnitCost) DirectUnitCost.Value = v;
        else if (double* n = BlockNumber(*this, field)) *n = v;
        return true;
    }
    if (TaskField::IsUserDate(field)) {
        // A spreadsheet day number, counted from 30 December 1899.
        ExtraForWrite().UserDates[static_cast<size_t>(field - TaskField::Start1)] =
            v == 0 ? 0 : static_cast<TimeValue>(std::trunc((v - 25569.0) * 86400.0));
        return true;
    }
    auto whole = [&] { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
    switch (field) {
        case TaskField::ID: {
            const int id = whole();
            if (TransferMode() && pArray && !pArray->IsFieldValueUnique(this, TaskField::ID, Format(L"%d", id))) break;
            Id = id;
            break;
        }
        case TaskField::Hier: OutlineNumber = Format(L"%d", whole()); break;
        case TaskField::HierLevel:
            Level = static_cast<int32_t>(std::clamp(std::trunc(v - 1), -2147483648.0, 2147483647.0));
            break;
        case TaskField::BarSubRows: BarSubRows = v != 0 ? 1 : 0; break;
        case TaskField::LateStart:
        case TaskField::LateFinish:
        case TaskField::MustStart:
        case TaskField::MustFinish:
        case TaskField::StartAlarm:
        case TaskField::FinishAlarm:
        case TaskField::EarlyStart:
        case TaskField::EarlyFinish:
            SetDateValue(field, static_cast<TimeValue>(std::clamp(std::trunc(v), -9.2e18, 9.2e18)));
            break;
        case TaskField::ActDurPct:
            if (IsLeaf() && (!TransferMode() || TextMode->ProjectXml)) SetProgress(v / 100.0, !TextMode->ProjectXml);
            break;
        case TaskField::PlanAmount: SetAmount(v, 1, false); break;
        case TaskField::PlanHour:
            if (!TextMode->ProjectXml) SetPlanHours(v);
            break;
        case TaskField::PlanUnitHour:
            if (Plan.Amount != 0) SetPlanHours(v * Plan.Amount);
            break;
        case TaskField::PlanDur:
        case TaskField::ActDur:
        case TaskField::RemDuration: {
            const double product = v * DurationUnitSeconds();
            int64_t seconds = 0;
            if (product > kMaxTypedDuration || std::isnan(product)) {
                seconds = CapSeconds(static_cast<int64_t>(GetStoredBlockValue(field)));
            } else {
                seconds = CapSeconds(product);
            }
            if (field == TaskField::PlanDur) SetDuration(CPeriod(seconds), true, true);
            else if (field == TaskField::ActDur) ApplyActualDuration(CPeriod(seconds), false);
            else SetRemainingDuration(CPeriod(seconds));
            if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
            if (!ParentTask()) CalcDates(0);
            break;
        }
        default: break;
    }
    return true;
}

bool CTask::SetDateValue(int field, TimeValue t) {
    if (IsLocked()) return false;
    StampChange();
    if (TaskField::IsUserDate(field)) {
        ExtraForWrite().UserDates[static_cast<size_t>(field - TaskField::Start1)] = t;
        return true;
    }
    CCalendar* cal = GetCalendar();
    CProject* project = OwnerProject(this);
    const bool suspended = project && project->CalcSuspended;
    auto clearProgress = [&] {
        SetAct(&BASECALC::Start, 0);
        SetAct(&BASECALC::Finish, 0);
        ActMoment = 0;
        SetAct(&BASECALC::Dur, 0);
    };
    switch (field) {
        case TaskField::PrevProgress: PrevProgress = t; break;
        case TaskField::ActMoment:
            if (t == 0) clearProgress();
            else if (t > 0) SetProgressMoment(t, false);
            break;
        case TaskField::LateStart:
        case TaskField::EarlyStart:
            if (ImportMode) break;
            [[fallthrough]];
        case TaskField::MustStart:
            if (t == 0 || ReadAct().Start >= 1) ClearMustStart();
            else SetMustStart(t, true);
            if (suspended) break;
            CalcDates(0);
            if (IsLeaf() && GetMustFinish() >= 1) ApplySpanAsDuration(GetStart(), GetFinish());
            break;
        case TaskField::LateFinish:
        case TaskField::EarlyFinish: {
            const TimeValue start = GetStart();
            if (start >= 1 && t >= start) ApplySpanAsDuration(start, t);
            break;
        }
        case TaskField::MustFinish: {
            if (t != 0) SetMustFinish(t, true);
            else MustFinish = 0;
            if (suspended) break;
            if (ReadAct().Start < 1) {
                // Without progress only a fixed start keeps the finish a span.
                CPlace* place = GetPlace();
                const bool fixed = place && !place->HasSubPlaces() && place->MustStart >= 1
                                       ? true
                                       : IsLeaf() && MustStart >= 1;
                if (!fixed) break;
            }
            if (IsLeaf()) ApplySpanAsDuration(GetStart(), GetFinish());
            break;
        }
        case TaskField::StartNoEarlier:
        case TaskField::StartNoLater:
        case TaskField::FinishNoEarlier:
        case TaskField::FinishNoLater: {
            const TimeValue stored = t > 0 ? AddWork(cal, t, 0) : t;
            if (field == TaskField::StartNoEarlier) StartNoEarlier = stored;
            else if (field == TaskField::StartNoLater) StartNoLater = stored;
            else if (field == TaskField::FinishNoEarlier) FinishNoEarlier = stored;
            else FinishNoLater = stored;
            break;
        }
        case TaskField::StartAlarm: StartAlarm = t; break;
        case TaskField::FinishAlarm: FinishAlarm = t; break;
        case TaskField::ActStart:
            if (t == 0) {
                clearProgress();
            } else if (t > 0) {
                const TimeValue start = AddWork(cal, t, 0);
                MoveActualStart(start);
                LateStart = start;
                Plan.Start = start;
                ClearMustStart();
            }
            break;
        case TaskField::ActFinish: FinishAt(t); break;
        case TaskField::TgtStart:
            TgtForWrite().Start = t;
            Mark = 1;
            break;
        case TaskField::TgtFinish: TgtForWrite().Finish = t; break;
        default: break;
    }
    return true;
}

void CTask::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    StampChange();
    switch (field) {
        case TaskField::BGStyle: CBaseHier::SetStyleOf(field, style); break;
        case TaskField::Bar: TakeBarStyle(ExtraForWrite().Bar, style); break;
        case TaskField::Font: TakeTextStyle(ExtraForWrite().Font, style); break;
        case TaskField::Line: TakeLineStyle(ExtraForWrite().Line, style); break;
        case TaskField::Symbol: TakeSymbolStyle(ExtraForWrite().Symbol, style); break;
        default: break;
    }
}

}  // namespace lumora

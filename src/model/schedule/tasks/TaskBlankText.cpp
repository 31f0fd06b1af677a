// Which field texts an exchange leaves out, told from the stored values
// without formatting them: most of a task's several hundred fields are
// empty or zero, and the exports ask for every one of every task.
#include "model/core/Globals.h"
#include "model/records/BaseArray.h"
#include "model/records/BlockPos.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora {

namespace {

constexpr int kBlockBases[5] = {TaskField::EarlyStart, TaskField::ActStart, TaskField::RemStart, TaskField::TgtStart,
                                TaskField::EffortStart};

constexpr int kUnknown = 0, kEmpty = 1, kZero = 2;

int ZeroOr(double v) { return v == 0 ? kZero : kUnknown; }

}  // namespace

CBaseArray* CTask::OwnTextCollection() {
    CBaseArray* c = GetTextCollection();
    return c && c == GetFieldCollection() ? c : nullptr;
}

bool CTask::HasOwnTextIn(CBaseArray& c, int f) {
    // Where GetFieldText would answer before the task's own member: a
    // mapped, conditional, summed or computed field.
    if (f < 0 || f >= TaskField::Count || f >= c.GetFieldCount()) return false;
    return c.GetOrderIndex(f) < 0 && !c.HasFieldConditions(f) && c.GetMasterFieldSetting(f) == 0 && !c.HasFieldText(f);
}

bool CTask::HasOwnFieldText(int f) {
    CBaseArray* c = OwnTextCollection();
    return c && HasOwnTextIn(*c, f) && !IsInIdList(f);
}

int CTask::BlankOwnFieldText(int f) {
    // Recorded actuals are summed, not read.
    if (IsInIdList(f)) return kUnknown;
    // The value blocks, matched as GetOwnFieldText matches them.
    for (int k = 0; k < 5; ++k) {
        if (f < kBlockBases[k]) continue;
        const int o = f - kBlockBases[k];
        if (o < 0 || o >= BASECALC::kFieldCount) continue;
        const bool effort = k == 4;
        if (effort && (o == BlockPos::Dur || (o >= 10 && o <= 19) || (o >= 24 && o <= 33))) return kEmpty;
        auto blank = [o](const BASECALC& b) {
            switch (o) {
                case BlockPos::Start: return b.Start > 0 ? kUnknown : kEmpty;
                case BlockPos::Finish: return b.Finish > 0 ? kUnknown : kEmpty;
                case BlockPos::Amount: return ZeroOr(b.Amount);
                case BlockPos::DayCapac: return ZeroOr(b.DayCapac);
                case BlockPos::HourCapac: return ZeroOr(b.HourCapac);
                // A duration of 0 is written.
                case BlockPos::Dur: return kUnknown;
                case BlockPos::UnitCost: return ZeroOr(b.UnitCost);
                case BlockPos::HourCost: return ZeroOr(b.HourCost);
                case BlockPos::Hour: return ZeroOr(b.Hour);
                case BlockPos::UnitHour: return ZeroOr(b.UnitHour);
                default: break;
            }
            const double* n = b.NumberAt(o);
            return n ? ZeroOr(*n) : kEmpty;
        };
        if (!effort) return blank(k == 0 ? Plan : k == 1 ? ReadAct() : k == 2 ? Rem : Tgt());
        BASECALC scratch;
        return blank(ReadEffort(scratch));
    }
    if (TaskField::IsText(f)) return Extra().Text[static_cast<size_t>(f - TaskField::Text1)].empty() ? kEmpty : kUnknown;
    if (TaskField::IsNumber(f)) {
        const int k = TaskField::NumberIndex(f);
        return ZeroOr(k < kTaskUserFields ? Extra().Number[static_cast<size_t>(k)].Value
                                          : Extra().Number2[static_cast<size_t>(k - kTaskUserFields)].Value);
    }
    if (TaskField::IsUserDate(f)) return Extra().UserDates[static_cast<size_t>(f - TaskField::Start1)] > 0 ? kUnknown : kEmpty;
    return kUnknown;
}

}  // namespace lumora

// Which of an assignment's field texts an exchange leaves out, told from
// the stored values without formatting them.
#include "model/core/Globals.h"
#include "model/records/BaseArray.h"
#include "model/records/BlockPos.h"
#include "model/schedule/resources/Res.h"

namespace lumora {

namespace {

constexpr int kUnknown = 0, kEmpty = 1, kZero = 2;
constexpr int kBlockBase[4] = {23, 36, 49, 62};

int ZeroOr(double v) { return v == 0 ? kZero : kUnknown; }

}  // namespace

CBaseArray* CRes::OwnTextCollection() { return pArray && GetFieldArray() == pArray ? pArray : nullptr; }

bool CRes::HasOwnTextIn(CBaseArray& c, int f) {
    // Mapped and computed fields answer before the assignment's members.
    return f >= 0 && f < c.GetFieldCount() && c.GetOrderIndex(f) < 0 && !c.HasFieldText(f);
}

int CRes::BlankOwnFieldText(int f) {
    if (IsInIdList(f)) return kUnknown;
    // The blocks, matched as GetFieldText matches them.
    for (int k = 3; k >= 0; --k) {
        if (f < kBlockBase[k] || f > kBlockBase[k] + 12) continue;
        const BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
        const BASECALC_RES& b = *blocks[k];
        switch (f - kBlockBase[k]) {
            case ResBlockPos::Pcs: return ZeroOr(b.Pcs);
            case ResBlockPos::Hour: return ZeroOr(b.Hour);
            case ResBlockPos::Amount: return ZeroOr(b.Amount);
            case ResBlockPos::UnitHour: return ZeroOr(b.UnitHour);
            case ResBlockPos::AmountPerTask: return ZeroOr(b.AmountPerTask);
            case ResBlockPos::Cost: return ZeroOr(b.Cost);
            case ResBlockPos::Income: return ZeroOr(b.Income);
            case ResBlockPos::Profit: return ZeroOr(b.Profit);
            case ResBlockPos::UnitCost: return ZeroOr(b.UnitCost);
            case ResBlockPos::HourCost: return ZeroOr(b.HourCost);
            case ResBlockPos::Start: return b.Start < 1 ? kEmpty : kUnknown;
            case ResBlockPos::Finish: return b.Finish < 1 ? kEmpty : kUnknown;
            default: return kUnknown;
        }
    }
    if (f >= 239 && f <= 246) {
        const BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
        const BASECALC_RES& b = *blocks[(f - 239) / 2];
        return ZeroOr((f - 239) % 2 == 0 ? b.DayCapac : b.HourCapac);
    }
    if (f >= 75 && f <= 104) return Text[f - 75].empty() ? kEmpty : kUnknown;
    if (f >= 105 && f <= 134) return ZeroOr(Number[f - 105].Value);
    return kUnknown;
}

}  // namespace lumora

#include "model/TimeValue.h"

#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CTimeValue, CBaseHier)

bool PassesFieldFilters(const std::vector<CVexoFieldFilter>& filters, int kind, const std::wstring* texts, int count) {
    // Each text index named by a filter of the kind needs one matching text.
    for (const CVexoFieldFilter& f : filters) {
        if (f.Kind != kind) continue;
        bool match = false;
        for (const CVexoFieldFilter& g : filters) {
            if (g.Kind != kind || g.TextIndex != f.TextIndex) continue;
            const bool valid = g.TextIndex >= 0 && g.TextIndex < count;
            if (valid && EqualsNoCase(texts[g.TextIndex], g.Text)) {
                match = true;
                break;
            }
        }
        if (!match) return false;
    }
    return true;
}

int CTimeValue::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34327);
    return 0;
}

int CTimeValue::GetFieldText(int field, std::wstring& text) {
    text.clear();
    if (!pArray) return 1;
    switch (field) {
        case 0: text = std::to_wstring(Id); break;
        case 1: text = TIME::Format(Start, pArray->DateFormat); break;
        case 2: text = TIME::Format(Finish, pArray->DateFormat); break;
        default: break;
    }
    return 1;
}

bool CTimeValue::IsRelatedTo(int, CBaseData* other, int, int) {
    if (!other) return false;
    return other->GetStart() <= Finish && other->GetFinish() >= Start;
}

const CSeriesFilters* CTimeValue::FiltersOf(const CBaseDataList* cell) {
    const auto* t = dynamic_cast<const CTimeValue*>(cell);
    return t ? t->Series : nullptr;
}

}  // namespace lumora

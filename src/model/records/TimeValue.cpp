#include "model/records/TimeValue.h"

#include "model/records/FieldDef.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CTimeValue, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CPeriodArray, CHierArray)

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

// --- The list of periods ---

CPeriodArray::CPeriodArray() : CHierArray(CTimeValue::kFieldCount) {
    TypeName = L"PERIOD";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

void CPeriodArray::GetGridColumns(std::vector<DefaultColumn>& columns, bool brief) {
    columns.clear();
    columns.push_back({0, 40});
    if (brief) return;
    for (int field : {0, 1, 2}) columns.push_back({field, 40});
}

void CPeriodArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    const int decimals = GetFieldDecimals(field);
    def->Decimals = static_cast<uint8_t>(decimals < 0 ? 0 : decimals > 16 ? 16 : decimals);
    if (field == 1 || field == 2) {
        def->CodeName = field == 1 ? L"Start" : L"Finish";
        def->CaptionId = field == 1 ? 42 : 43;
        def->Flags = field == 1 ? 0x1020020b : 0x1040020b;
        def->Group = 3;
        def->TextLength = 255;
    }
    // Every field of a period is shown.
    def->Flags |= FieldBit::Shown;
}

CBaseData* CPeriodArray::NewElement() {
    auto* p = new CTimeValue;
    p->pArray = this;
    return p;
}

void CPeriodArray::GetClassName(std::wstring& text) { text = LoadResString(758); }

}  // namespace lumora

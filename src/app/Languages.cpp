#include "app/Languages.h"

#include "platform/Text.h"

namespace lumora {

namespace {

const CLanguageRow kLanguages[] = {
    {33310, L"Fin", L"[Fin]", L"BaseFin_3_5.forms", L"BaseFin_3_5.vxd", L"BaseFin_Qumo_3_5.vxd", L"BaseSupplyFin_Qumo_3_5.vxd"},
    {33311, L"Eng", L"[Eng]", L"BaseEng_3_5.forms", L"BaseEng_3_5.vxd", L"BaseEng_Qumo_3_5.vxd", L"BaseSupplyEng_Qumo_3_5.vxd"},
    {33391, L"Sve", L"[Sve]", L"BaseSve_3_5.forms", L"BaseSve_3_5.vxd", L"BaseSve_Qumo_3_5.vxd", L"BaseSupplySve_Qumo_3_5.vxd"},
    {34112, L"Ger", L"[Ger]", L"BaseGer_3_5.forms", L"BaseGer_3_5.vxd", L"BaseGer_Qumo_3_5.vxd", L"BaseSupplyGer_Qumo_3_5.vxd"},
    {34325, L"Rus", L"[Rus]", L"BaseRus_3_5.forms", L"BaseRus_3_5.vxd", L"BaseRus_Qumo_3_5.vxd", L"BaseSupplyRus_Qumo_3_5.vxd"},
    {34392, L"Nor", L"[Nor]", L"BaseNor_3_5.forms", L"BaseNor_3_5.vxd", L"BaseNor_Qumo_3_5.vxd", L"BaseSupplyNor_Qumo_3_5.vxd"},
    {34394, L"Dan", L"[Dan]", L"BaseDan_3_5.forms", L"BaseDan_3_5.vxd", L"BaseDan_Qumo_3_5.vxd", L"BaseSupplyDan_Qumo_3_5.vxd"},
};

}  // namespace

std::span<const CLanguageRow> Languages() { return kLanguages; }

const CLanguageRow* FindLanguage(int command) {
    for (const CLanguageRow& row : kLanguages)
        if (row.Command == command) return &row;
    return nullptr;
}

const CLanguageRow* FindLanguage(const std::wstring& code) {
    for (const CLanguageRow& row : kLanguages)
        if (EqualsNoCase(code, row.Code)) return &row;
    return nullptr;
}

}  // namespace lumora

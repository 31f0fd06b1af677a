#include "model/Calendar.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CCalendar, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CCalArray, CHierArray)

int CCalendar::GetTypeCode(std::wstring* name) {
    if (name) *name = L"Calendar";
    return DataType::Calendar;
}

int CCalendar::GetFieldText(int field, std::wstring& text) {
    if (field == 9) {
        text = Name;
        return 1;
    }
    return CBaseHier::GetFieldText(field, text);
}

int64_t CCalendar::GetWorkTime(TimeValue from, TimeValue to) const { return to > from ? to - from : 0; }

CCalArray::CCalArray() { TypeName = L"Calendar"; }

CBaseData* CCalArray::NewElement() {
    auto* c = new CCalendar;
    c->pArray = this;
    return c;
}

}  // namespace lumora

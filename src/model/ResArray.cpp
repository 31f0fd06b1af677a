#include "model/ResArray.h"

#include "model/Res.h"
#include "platform/Resources.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CResArray, CHierArray)

CResArray::CResArray() : CHierArray(kFieldCount) {
    TypeName = L"Res";
    DateFormat = L"%d.%m.%y";
}

void CResArray::GetClassName(std::wstring& text) { text = LoadResString(107); }

CBaseData* CResArray::NewElement() {
    auto* r = new CRes;
    r->pArray = this;
    return r;
}

CRes* CResArray::GetRes(int index) const { return static_cast<CRes*>(GetAt(index)); }

}  // namespace lumora

#include "model/BaseHier.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CBaseHier, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CHierArray, CBaseArray)

CBaseHier* CHierArray::FirstRoot() const {
    for (CBaseData* d : *this) {
        auto* h = dynamic_cast<CBaseHier*>(d);
        if (h && h->Parent == nullptr) return h;
    }
    return nullptr;
}

CBaseHier* CHierArray::NextInOutline(const CBaseHier* item) {
    if (!item) return nullptr;
    if (item->HasChildren()) return item->FirstChild;
    for (const CBaseHier* h = item; h; h = h->Parent) {
        if (CBaseHier* n = h->NextSibling()) return n;
    }
    return nullptr;
}

}  // namespace lumora

#include "model/records/UniqueNames.h"

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/ListSearchSteps.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

CUniqueNames::CUniqueNames(const CBaseArray& list) {
    AddListSearchSteps(static_cast<uint64_t>(list.GetSize()));
    m_taken.reserve(static_cast<size_t>(list.GetSize()));
    for (CBaseData* d : list)
        if (d) m_taken.insert(ToLower(d->FieldText(10)));
}

std::wstring CUniqueNames::Take(const std::wstring& name) {
    if (!name.empty() && m_taken.insert(ToLower(name)).second) return name;
    const std::wstring base = name.empty() ? LoadResString(729) : name;
    // A number tried counts as a step of the search.
    for (int& k = m_next.try_emplace(ToLower(base), 1).first->second;; ++k) {
        AddListSearchSteps(1);
        std::wstring candidate = Format(L"%s (%d)", base, k);
        if (m_taken.insert(ToLower(candidate)).second) {
            ++k;
            return candidate;
        }
    }
}

}  // namespace lumora

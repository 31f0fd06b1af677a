#include "model/schedule/project/BulkEdit.h"

#include "model/schedule/project/DocumentBase.h"

namespace lumora {

CBulkEditScope::CBulkEditScope(CVexoDocBase& doc, bool runFollows)
    : m_doc(doc), m_wasSuspended(doc.CalcSuspended), m_resources(&doc.ResourcePools()) {
    if (runFollows) m_doc.CalcSuspended = true;
}

CBulkEditScope::~CBulkEditScope() { m_doc.CalcSuspended = m_wasSuspended; }

}  // namespace lumora

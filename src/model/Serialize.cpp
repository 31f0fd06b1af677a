// Archive layouts of the model foundation.
#include "model/BaseArray.h"
#include "model/BaseData.h"
#include "model/FieldDef.h"
#include "model/Styles.h"

namespace lumora {

void CHyperLink::Serialize(CVexoArchive&) {}
void CComment::Serialize(CVexoArchive&) {}
void StringData::Serialize(CVexoArchive&) {}
void CStringData3::Serialize(CVexoArchive&) {}
void CBaseData::Serialize(CVexoArchive&) {}
void CFieldDef::Serialize(CVexoArchive&) {}
void CBaseArray::SerializeAll(CVexoArchive&) {}
void CBaseArray::SerializeItems(CVexoArchive&, const std::vector<int>*) {}

}  // namespace lumora

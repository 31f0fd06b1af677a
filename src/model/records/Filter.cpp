#include "model/records/Filter.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CQFilter, CBaseData)

}  // namespace lumora

#include "model/Values.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CPeriod, CObject)

}  // namespace lumora

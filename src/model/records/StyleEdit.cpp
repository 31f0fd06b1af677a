#include "model/records/StyleEdit.h"

#include "model/records/BaseData.h"
#include "model/records/Styles.h"
#include "platform/StyleEditor.h"

namespace lumora {

bool EditDrawing(CDrawing& style) { return RunStyleEditor(style); }

bool EditFieldStyleOf(CBaseData& element, int field, bool record) {
    if (!HasStyleEditor()) return false;
    return element.EditFieldStyle(field, [](CDrawing& style) { return EditDrawing(style); }, record);
}

}  // namespace lumora

// The editor of a drawing style, the one window the model's styles ask for.
// The desktop installs its style dialogs; tests install a script. With none
// installed every edit answers as a Cancel, so the model runs without a
// display.
#pragma once

#include <functional>

namespace lumora {

class CObject;

// True when the style was edited and confirmed; the editor changes the
// object it is given only then.
using StyleEditorFunction = std::function<bool(CObject& style)>;
// Installs the editor (an empty one removes it) and answers the one before.
StyleEditorFunction SetStyleEditor(StyleEditorFunction editor);
bool HasStyleEditor();
bool RunStyleEditor(CObject& style);

}  // namespace lumora

// A test's answer in place of the style dialogs while it stands: the editor
// that the model, the tables and the frame ask for a style. The editor
// installed before comes back when it ends.
#pragma once

#include <functional>
#include <utility>

#include "model/records/Styles.h"
#include "platform/StyleEditor.h"

namespace lumora::test {

class ScriptedStyleEditor {
public:
    explicit ScriptedStyleEditor(std::function<bool(CDrawing&)> answer)
        : m_before(SetStyleEditor([answer = std::move(answer)](CObject& style) {
              auto* drawing = dynamic_cast<CDrawing*>(&style);
              return drawing && answer(*drawing);
          })) {}
    ~ScriptedStyleEditor() { SetStyleEditor(std::move(m_before)); }
    ScriptedStyleEditor(const ScriptedStyleEditor&) = delete;
    ScriptedStyleEditor& operator=(const ScriptedStyleEditor&) = delete;

private:
    StyleEditorFunction m_before;
};

}  // namespace lumora::test

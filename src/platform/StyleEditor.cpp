#include "platform/StyleEditor.h"

#include <utility>

namespace lumora {

namespace {
StyleEditorFunction& Installed() {
    static StyleEditorFunction editor;
    return editor;
}
}  // namespace

StyleEditorFunction SetStyleEditor(StyleEditorFunction editor) { return std::exchange(Installed(), std::move(editor)); }

bool HasStyleEditor() { return static_cast<bool>(Installed()); }

bool RunStyleEditor(CObject& style) {
    // A copy: the editor may install another while it runs.
    const StyleEditorFunction editor = Installed();
    return editor && editor(style);
}

}  // namespace lumora

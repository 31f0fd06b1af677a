// A drawing style edited in the editor the desktop installed (the line,
// area and symbol dialogs, the font dialog for a text), so that the model
// asks for a style without knowing any window.
#pragma once

namespace lumora {

class CBaseData;
class CDrawing;

// True when the style was edited and confirmed; false on Cancel, and when
// no editor is installed.
bool EditDrawing(CDrawing& style);
// The element's style field in that editor on a copy; OK takes it back as
// one undo step of the element (none when `record` is false).
bool EditFieldStyleOf(CBaseData& element, int field, bool record = true);

}  // namespace lumora

// The desktop's dialogs on a drawing style: the font dialog on a text
// style (face, size, bits, colour), the colour dialog on the colour of a
// fill, line or symbol. Each answers false on Cancel and then leaves the
// style as it was.
#pragma once

class wxWindow;

namespace lumora {

class CDrawing;
class CText;

bool AskTextStyle(wxWindow* parent, CText& text);
// A text style in the font dialog, any other style in the colour dialog.
bool AskDrawingStyle(wxWindow* parent, CDrawing& style);

}  // namespace lumora

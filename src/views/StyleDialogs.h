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

namespace lumora {

class CFill;
class CLine;

// --- The conventions of the style dialogs, without a window ---
// The transparency a dialog shows for an opacity (100 - opacity x 100, to
// the nearest whole number so that 0.7 shows 30), and the opacity it reads
// back.
int TransparencyOfOpacity(float opacity);
float OpacityOfTransparency(int transparency);
// A fill and a line held to what the dialogs offer: an unknown kind,
// pattern, gradient or texture becomes entry 0, widths 0 .. 10, corner
// rounding 0 .. 50, opacity 0 .. 1.
void ClampFillForDialog(CFill& fill);
void ClampLineForDialog(CLine& line);

// The line style dialog and the area style dialog (ids as the dialog
// templates name them); false for Cancel, which leaves the style as it came.
bool EditLineStyle(wxWindow* parent, CLine& line);
bool EditAreaStyle(wxWindow* parent, CFill& fill);

}  // namespace lumora

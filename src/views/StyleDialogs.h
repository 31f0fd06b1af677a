// The desktop's dialogs on a drawing style: the font dialog on a text
// style (face, size, bits, colour), the colour dialog on the colour of a
// fill, line or symbol. Each answers false on Cancel and then leaves the
// style as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "model/records/Styles.h"

class wxDC;
class wxDialog;
class wxSizer;
class wxRect;
class wxWindow;

namespace lumora {

class CDrawing;
class CText;

// The caption of a fill's transparency, in the area dialog and the
// ribbon's number box (string 34076 names the picture editor's lightening).
constexpr int kTransparencyCaption = 190040;

// The font dialog on a text style: its size in pixels shown in points, a
// screen of twice the dots (or more) doubling it for the dialog; `effects`
// offers colour, underline and strike-out. A colour left as it was keeps
// its transparency; a chosen one is opaque.
bool AskTextStyle(wxWindow* parent, CText& text, bool effects = true);
// The style's own editor, by its class: lines in the line dialog, fills and
// a bar's fill part in the area dialog, texts and symbol fonts in the font
// dialog, markers in the colour dialog. A note style has none and answers
// true; a plain style or a bar's end symbol answers false.
bool EditDrawingStyle(wxWindow* parent, CDrawing& style, bool effects);
// The point sizes the font dialog shows for a style's pixel size, and back,
// with k the screen scale truncated (at least 1).
double DialogPointSize(float pixels, int k);
float PixelSizeOfDialog(double points, int k);
// The colour a confirmed font dialog leaves: the old one, transparency and
// all, when its red, green and blue were kept; else the chosen one opaque.
Argb ColourAfterFontDialog(Argb old, Argb chosenRgb);
// A colour sample: a GDI-like solid rectangle of the colour (a COLORREF),
// white with a white border for 0xFFFFFF.
void FillColorSample(wxDC& dc, const wxRect& rect, uint32_t colorref);
// The colour dialog on a colour; a chosen colour is opaque.
bool AskColour(wxWindow* parent, Argb& colour);
// A text style in the font dialog, lines, fills and markers in their own
// dialogs.
bool AskDrawingStyle(wxWindow* parent, CDrawing& style);
// The installed style editor (the frame's dialogs, a test's answer), else,
// with none installed, the style's dialog over `parent`.
bool EditStyleOrAsk(wxWindow* parent, CDrawing& style);

}  // namespace lumora

namespace lumora {

class CDrawingSymbol;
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
// A marker held to the symbol dialog's ranges: shape 0 .. 847 (else 0), line
// width 0 .. 10, size 2 .. 30.
void ClampSymbolForDialog(CDrawingSymbol& symbol);

// OK and Cancel at the foot of a style dialog, with Restore before them when
// it is given.
void AddStyleDialogButtons(wxDialog& dialog, wxSizer* sizer, std::function<void()> restore);

// The line style dialog and the area style dialog (ids as the dialog
// templates name them); false for Cancel, which leaves the style as it came.
bool EditLineStyle(wxWindow* parent, CLine& line);
bool EditAreaStyle(wxWindow* parent, CFill& fill);
// The symbol style dialog on a marker: shape, colour, line width and size.
bool EditSymbolStyle(wxWindow* parent, CDrawingSymbol& symbol);

}  // namespace lumora

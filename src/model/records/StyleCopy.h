// One style of another element copied onto an element's own, for the
// elements whose styles are plain members named by field numbers.
#pragma once

namespace lumora {

class CBar;
class CBaseData;
class CDrawingSymbol;
class CFill;
class CLine;
class CText;

// An element's own styles with the field numbers that name them; a style it
// lacks has a null member and no field.
struct CStyleFields {
    int fillField = -1;
    CFill* fill = nullptr;
    int barField = -1;
    CBar* bar = nullptr;
    int fontField = -1;
    CText* font = nullptr;
    int lineField = -1;
    CLine* line = nullptr;
    int symbolField = -1;
    CDrawingSymbol* symbol = nullptr;
};

// The style of the field taken from another element onto the element's own:
// its fill, bar, text, line or symbol; nothing when the other has none of
// that kind. Cached brushes and pens are dropped.
void CopyStyleField(CBaseData& other, int field, const CStyleFields& own);

class CDrawing;
// A style into another of its kind (a fill into a bar keeps the bar's own
// parts); cached pens, brushes and fonts dropped. False for another kind.
bool AssignStyle(CDrawing& to, const CDrawing& from);

}  // namespace lumora

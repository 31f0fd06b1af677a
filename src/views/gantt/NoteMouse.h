// A note's box under the mouse, shared by the charts that show notes: which
// handle of the painted box a point takes, its cursor, and the move or
// resize a drag of that handle makes.
#pragma once

#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CNote;
class CProject;
class CVexoDoc;

// What a drag of a note does; the values are the charts' drag modes.
enum NoteHandle : int {
    NoteHandleNone = 0,
    NoteHandleMove = 16,
    NoteHandleRight = 17,
    NoteHandleBottom = 18,
    NoteHandleLeft = 19,
    NoteHandleTop = 20,
    NoteHandleBottomRight = 21,
    NoteHandleTopLeft = 22,
};

inline bool IsNoteHandle(int mode) { return mode >= NoteHandleMove && mode <= NoteHandleTopLeft; }

// The handle of a point over a box painted at `painted` (window pixels):
// the box in whole pixels grown by 3 on every side, corners before edges,
// edges within 5 pixels, else its inside; none outside.
int NoteHandleAt(const RectF& painted, float x, float y);
// The size cursor of a handle (wxStockCursor).
int NoteHandleCursor(int handle);
// Moves or sizes the note's box by (dx, dy) units; Shift on the right, the
// bottom and the bottom-right handle keeps the width to the height. The
// box is never below 10 x 10. False for no handle.
bool DragNoteBox(CNote& note, int handle, float dx, float dy, bool keepAspect);
// The project whose note list holds the note; a note read back by an undo
// does not know its list.
CProject* NoteProject(CVexoDoc* doc, CNote& note);

}  // namespace lumora

#include "views/gantt/NoteMouse.h"

#include <algorithm>
#include <cmath>

#include <wx/cursor.h>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"

namespace lumora {

namespace {
constexpr float kGrow = 3, kEdge = 6, kSmallest = 10;
}  // namespace

int NoteHandleAt(const RectF& painted, float x, float y) {
    const float L = std::trunc(painted.X) - kGrow, T = std::trunc(painted.Y) - kGrow;
    const float R = std::trunc(painted.X + painted.Width) + kGrow, B = std::trunc(painted.Y + painted.Height) + kGrow;
    if (x < L || x > R || y < T || y > B) return NoteHandleNone;
    const bool left = std::fabs(x - L) < kEdge, right = std::fabs(x - R) < kEdge;
    const bool top = std::fabs(y - T) < kEdge, bottom = std::fabs(y - B) < kEdge;
    if (left && top) return NoteHandleTopLeft;
    if (right && bottom) return NoteHandleBottomRight;
    if (right) return NoteHandleRight;
    if (bottom) return NoteHandleBottom;
    if (left) return NoteHandleLeft;
    if (top) return NoteHandleTop;
    return NoteHandleMove;
}

int NoteHandleCursor(int handle) {
    switch (handle) {
        case NoteHandleTopLeft:
        case NoteHandleBottomRight: return wxCURSOR_SIZENWSE;
        case NoteHandleRight:
        case NoteHandleLeft: return wxCURSOR_SIZEWE;
        case NoteHandleBottom:
        case NoteHandleTop: return wxCURSOR_SIZENS;
        default: return wxCURSOR_SIZING;
    }
}

bool DragNoteBox(CNote& note, int handle, float dx, float dy, bool keepAspect) {
    float& X = note.BoxX;
    float& Y = note.BoxY;
    float& W = note.BoxWidth;
    float& H = note.BoxHeight;
    const float w0 = W, h0 = H;
    switch (handle) {
        case NoteHandleMove: X += dx, Y += dy; break;
        case NoteHandleRight:
            W += dx;
            if (keepAspect && w0 != 0 && dx != 0) H += h0 / w0 * dx;
            break;
        case NoteHandleBottom:
            H += dy;
            if (keepAspect && h0 != 0 && dy != 0) W += w0 / h0 * dy;
            break;
        case NoteHandleLeft: X += dx, W -= dx; break;
        case NoteHandleTop: Y += dy, H -= dy; break;
        case NoteHandleBottomRight:
            H += dy;
            if (keepAspect && h0 != 0) W += w0 / h0 * dy;
            else W += dx;
            break;
        case NoteHandleTopLeft: X += dx, Y += dy, W -= dx, H -= dy; break;
        default: return false;
    }
    W = std::max(W, kSmallest);
    H = std::max(H, kSmallest);
    return true;
}

CProject* NoteProject(CVexoDoc* doc, CNote& note) {
    for (int i = 0; doc && doc->GetProject(i); ++i)
        if (doc->GetProject(i)->Notes.IndexOf(&note) >= 0) return doc->GetProject(i);
    return nullptr;
}

}  // namespace lumora

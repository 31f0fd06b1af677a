// Notes by mouse in the Gantt chart: the painted notes take the mouse before
// the bars under them; a note's box moves by its inside and sizes by its
// edges and two corners, and an Alt drag of a bar hangs a new note on its
// element where the mouse is. Each drag is one step of the note's project
// that needs no scheduling run.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/gantt/Gantt.h"
#include "views/gantt/NoteMouse.h"

namespace lumora {

namespace {

constexpr int kCaptionNote = 34630, kNoteText = 714;
constexpr uint32_t kNoteFill = 0xFFFFFF00u;

}  // namespace

bool CGANTT::HoverNote(float x, float y) {
    m_hoverNote = nullptr;
    if (!(Data.DisplayFlags & TimeScaleFlag::Notes)) return false;
    CVexoDoc* doc = GetDocument();
    for (auto it = NoteAreas.rbegin(); it != NoteAreas.rend(); ++it) {
        auto* note = static_cast<CNote*>(it->Object);
        const int handle = NoteHandleAt(it->Rect, x, y);
        // A box painted before an undo took its note away is passed by.
        if (handle == NoteHandleNone || !note || !NoteProject(doc, *note)) continue;
        m_hoverNote = note;
        m_hoverElement = nullptr;
        DragMode = handle;
        if (GetHandle()) SetViewCursor(NoteHandleCursor(handle));
        return true;
    }
    return false;
}

bool CGANTT::StartNoteWithAlt(float x, float y) {
    CBaseData* element = CurrentObject;
    if (!element || dynamic_cast<CNote*>(element) || !(Data.DisplayFlags & TimeScaleFlag::Notes) ||
        !CanDrag(element))
        return false;
    CVexoDoc* doc = GetDocument();
    CProject* project = ProjectOf(element);
    RectF bar;
    if (!doc || !project || !GetElementRect(element, bar, &Data.BarPos[BarLayer::Main], HitRow)) return false;
    // The note is the drag's step: made now, moved by the moves after.
    DragStarted = true;
    m_dragCommit = std::make_unique<CEditCommit>(doc);
    m_dragCaption = kCaptionNote;
    m_dragCommit->Collection(&project->Notes);
    auto* note = static_cast<CNote*>(project->Notes.NewElement());
    note->Text = LoadResString(kNoteText);
    note->FillForWrite().SetColor(kNoteFill);
    // Measured from the start, the middle or the finish of the bar, by the
    // third the mouse is over; its corner at the mouse.
    note->Anchor = 1;
    if (bar.Width > 0) note->Anchor = std::min(3, 1 + static_cast<int>(std::trunc(3 * (x - bar.X) / bar.Width)));
    const float anchorX = note->Anchor == 2 ? bar.X + bar.Width / 2 : note->Anchor == 3 ? bar.X + bar.Width : bar.X;
    const float z = Table && Table->GetPartZoom() > 0 ? Table->GetPartZoom() : 1.0f;
    note->BoxX = (x - anchorX) / z;
    note->BoxY = (y - bar.Y) / z;
    note->BoxWidth = note->BoxHeight = 100;
    note->Attached = element;
    note->AttachType = element->GetTypeCode();
    note->AttachId = element->Id;
    project->Notes.Add(note);
    m_hoverElement = nullptr;
    CurrentObject = note;
    DragTask = nullptr;
    DragMode = DragNoteMove;
    m_noteLast = PointF{x, y};
    if (GetHandle()) Redraw();
    return true;
}

void CGANTT::DragNoteTo(CNote& note, float x, float y) {
    const float z = Table && Table->GetPartZoom() > 0 ? Table->GetPartZoom() : 1.0f;
    const float dx = (x - m_noteLast.X) / z, dy = (y - m_noteLast.Y) / z;
    m_noteLast = PointF{x, y};
    if (dx == 0 && dy == 0) return;
    if (!m_dragCommit) {
        CVexoDoc* doc = GetDocument();
        CProject* project = NoteProject(doc, note);
        if (!doc || !project) return;
        DragStarted = true;
        m_dragCommit = std::make_unique<CEditCommit>(doc);
        m_dragCaption = kCaptionNote;
        m_dragCommit->Collection(&project->Notes);
    }
    if (!DragNoteBox(note, DragMode, dx, dy, KeyboardState().IsShiftDown())) return;
    if (GetHandle()) Redraw();
}

}  // namespace lumora

// Notes of the place diagram: boxes beside the elements the paint drew,
// joined to a task's flowline at its start, middle or end.
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/TaskReads.h"
#include "views/gantt/NotePaint.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {

void CPlaceDiag::DrawNote(BaseGraphics& g, const RectF& R, CNote& note) {
    if (!note.InPlaceDiagram || note.Hidden || !(Data.DisplayFlags & TimeScaleFlag::Notes)) return;
    const float z = Table ? Table->GetPartZoom() : 1.0f;
    float ax = R.X;
    if (note.Anchor == 2) ax = R.X + R.Width / 2;
    else if (note.Anchor == 3) ax = R.X + R.Width;
    const RectF B{note.BoxX * z + ax, note.BoxY * z + R.Y, note.BoxWidth * z, note.BoxHeight * z};
    PointF e{ax, R.Y + R.Height / 2};
    PointF p1, p2;
    auto* task = AsTask(note.Attached);
    if (task && GetTaskLine(*task, p1, p2)) {
        if (note.Anchor == 2) e.Y = (p1.Y + p2.Y) / 2;
        else if (note.Anchor == 3) e.Y = p2.Y;
        else e.Y = p1.Y;
    }
    PaintNote(g, note, B, note.Anchor > 0, e, Table ? Table->GetZoom() : 1.0f);
    NoteAreas.push_back(CLegendArea{B, &note, -1});
}

void CPlaceDiag::DrawNotes(BaseGraphics& g) {
    CVexoDoc* doc = ViewPart ? ViewPart->GetDocument() : nullptr;
    for (int i = 0; CProject* p = ProjectAt(doc, i); ++i) {
        for (int k = 0; k < p->Notes.GetSize(); ++k) {
            CNote* note = p->Notes.GetNote(k);
            if (!note || !note->Attached || !IsElementShown(note->Attached)) continue;
            RectF r;
            if (GetElementRect(note->Attached, r)) DrawNote(g, r, *note);
        }
    }
}

void CPlaceDiag::PreviewNoteItem(CNote* note, int item) {
    if (note == PreviewNote && item == PreviewItem) return;
    PreviewNote = note;
    PreviewItem = note ? item : 0;
    if (GetHandle()) RefreshOverlay();
}

bool CPlaceDiag::DrawNotePreview(BaseGraphics& g) {
    CNote* note = PreviewNote;
    if (!note || !note->Attached || note->Hidden || !NotesShown()) return false;
    CFill fill;
    CText font;
    if (!NoteLookOfItem(*note, PreviewItem, fill, font)) return false;
    RectF r;
    if (!GetElementRect(note->Attached, r)) return false;
    // A copy in the item's look: a paint never writes the note, and the
    // boxes the mouse knows stay the last full paint's.
    CNote look;
    look.CopyFrom(*note);
    look.SetFill(fill);
    look.Font = font;
    look.Font.Font.Reset();
    const size_t areas = NoteAreas.size();
    DrawNote(g, r, look);
    NoteAreas.resize(areas);
    return true;
}

}  // namespace lumora

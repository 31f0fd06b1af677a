// Notes of the place diagram by mouse and menu: an Alt drag from an element
// hangs a new note on it and moves the note on; a note's box is moved by
// its inside and sized by its edges and corners; the add-note command and
// the note's own menu. Each is one step of the note's project that needs no
// scheduling run.
#include <algorithm>
#include <cmath>

#include <wx/cursor.h>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/gantt/NoteMouse.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {

namespace {

constexpr int kCaptionNote = 34630, kNoteText = 714;
constexpr uint32_t kNoteFill = 0xFFFFFF00u;
constexpr uint32_t kNotesFlag = 0x8000000;

// A new note with the look a note gets when nothing else is asked.
void DefaultNote(CNote& note) {
    note.Text = LoadResString(kNoteText);
    note.FillForWrite().SetColor(kNoteFill);
    note.BoxWidth = note.BoxHeight = 100;
    note.Connector = 1;
    note.TextHAlign = note.TextVAlign = 1;
}

}  // namespace

CProject* CPlaceDiag::NoteProject(CNote& note) { return lumora::NoteProject(GetDocument(), note); }

bool CPlaceDiag::NotesShown() const { return (Data.DisplayFlags & kNotesFlag) != 0; }

CNote* CPlaceDiag::HangNote(CBaseData& element, CEditCommit& commit, float x, float y, bool fromPointer) {
    CProject* project = ProjectOf(&element);
    if (!project) return nullptr;
    commit.Collection(&project->Notes);
    // The notes switch goes back with the step when it was off.
    if (!NotesShown()) {
        commit.Views();
        Data.DisplayFlags |= kNotesFlag;
    }
    auto* note = static_cast<CNote*>(project->Notes.NewElement());
    CVexoDoc* doc = GetDocument();
    CProject* first = doc ? doc->GetProject(0) : nullptr;
    // A single note of the first project is the pattern of the next one.
    if (!fromPointer && first && first->Notes.GetSize() == 1 && first->Notes.GetNote(0)) {
        note->CopyFrom(*first->Notes.GetNote(0));
    } else {
        DefaultNote(*note);
        note->Anchor = 2;
        note->BoxX = 0;
        note->BoxY = 20;
    }
    if (fromPointer) {
        RectF r;
        GetElementRect(&element, r);
        note->Anchor = 1;
        if (r.Width > 0) note->Anchor = std::min(3, 1 + static_cast<int>(std::trunc(3 * (x - r.X) / r.Width)));
        const float a = note->Anchor == 2 ? r.X + r.Width / 2 : note->Anchor == 3 ? r.X + r.Width : r.X;
        const float z = Table ? Table->GetPartZoom() : 1.0f;
        note->BoxX = (x - a) / (z > 0 ? z : 1);
        note->BoxY = (y - r.Y) / (z > 0 ? z : 1);
    }
    note->Hidden = false;
    note->InPlaceDiagram = true;
    note->Attached = &element;
    note->AttachType = element.GetTypeCode();
    note->AttachId = element.Id;
    project->Notes.Add(note);
    return note;
}

bool CPlaceDiag::AddNoteToCurrent() {
    CBaseData* element = GetCurrentObject();
    if (auto* task = dynamic_cast<CTask*>(element); task && task->DeletedMark) element = nullptr;
    CVexoDoc* doc = GetDocument();
    if (!element || dynamic_cast<CNote*>(element) || !doc || !IsDocumentEditable() || !CanDrag(element)) {
        // Nothing to hang a note on: the notes show all the same.
        if (!NotesShown()) ChangeView(true, [this] { Data.DisplayFlags |= kNotesFlag; });
        return false;
    }
    CEditCommit commit(doc);
    if (!HangNote(*element, commit, 0, 0, false)) {
        commit.Revert();
        return false;
    }
    commit.Push(kCaptionNote, Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

int CPlaceDiag::NoteDragModeAt(CNote& note, float x, float y) {
    for (auto it = NoteAreas.rbegin(); it != NoteAreas.rend(); ++it)
        if (it->Object == &note) return NoteHandleAt(it->Rect, x, y);
    return PlaceDragNone;
}

void CPlaceDiag::HoverNote(CNote& note, float x, float y) {
    CurrentObject = &note;
    DragMode = NoteDragModeAt(note, x, y);
    if (GetHandle()) SetViewCursor(NoteHandleCursor(DragMode));
}

bool CPlaceDiag::StartNoteWithAlt(float x, float y) {
    CBaseData* element = GetCurrentObject();
    if (!element || dynamic_cast<CNote*>(element) || !NotesShown() || !CanDrag(element)) return false;
    if (auto* task = dynamic_cast<CTask*>(element); !task || task->DeletedMark) return false;
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    // The note is the drag's step: made now, moved by the moves after.
    UndoRecorded = true;
    m_dragCommit = std::make_unique<CEditCommit>(doc);
    m_dragCaption = LoadResString(kCaptionNote);
    CNote* note = HangNote(*element, *m_dragCommit, x, y, true);
    if (!note) {
        std::unique_ptr<CEditCommit> commit = std::move(m_dragCommit);
        commit->Revert();
        UndoRecorded = false;
        return false;
    }
    HoverElement = nullptr;
    CurrentObject = note;
    DragMode = PlaceDragNoteMove;
    m_noteLast = PointF{x, y};
    if (GetHandle()) Redraw();
    return true;
}

void CPlaceDiag::DragNote(CNote& note, float x, float y) {
    const float s = Table && Table->GetPartZoom() > 0 ? Table->GetPartZoom() : 1.0f;
    const float dx = (x - m_noteLast.X) / s, dy = (y - m_noteLast.Y) / s;
    m_noteLast = PointF{x, y};
    if (dx == 0 && dy == 0) return;
    if (!m_dragCommit) {
        CProject* p = NoteProject(note);
        if (!p) return;
        UndoRecorded = false;
        BeginChange(&p->Notes, kCaptionNote);
        if (!m_dragCommit) return;
    }
    if (!DragNoteBox(note, DragMode, dx, dy, KeyboardState().IsShiftDown())) return;
    if (GetHandle()) Redraw();
}

bool CPlaceDiag::DeleteNote(CNote& note) {
    CVexoDoc* doc = GetDocument();
    CProject* project = NoteProject(note);
    if (!doc || !project) return false;
    const int at = project->Notes.IndexOf(&note);
    if (at < 0) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Notes);
    // Nothing points at the note once it is gone, here or in other views.
    if (ViewPart) ViewPart->ElementsGoing({&note});
    ForgetElements({&note});
    if (CurrentObject == &note) CurrentObject = nullptr;
    project->Notes.RemoveAt(at);
    delete &note;
    commit.Push(kCaptionNote, Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CPlaceDiag::ShowNoteMenu(CNote& note, wxPoint point) {
    CurrentObject = &note;
    // A style item under the pointer shows the note in its look.
    MenuHighlight = [this, &note](int item) { PreviewNoteItem(&note, item); };
    const int chosen = TrackPopup(CGANTT::NoteMenu(note, IsDocumentEditable()), point);
    MenuHighlight = nullptr;
    PreviewNoteItem(nullptr, 0);
    CVexoDoc* doc = GetDocument();
    CProject* project = NoteProject(note);
    if (chosen <= 0 || !doc || !project || !IsDocumentEditable()) {
        if (GetHandle()) Redraw();
        return true;
    }
    if (chosen == 34636) return DeleteNote(note) || true;
    if (CGANTT::ApplyNoteCommand(this, *doc, *project, note, chosen) && GetHandle()) Redraw();
    return true;
}

}  // namespace lumora

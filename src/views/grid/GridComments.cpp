// Cell comments: edited and changed in the frame's common panel, pasted
// from the clipboard's text and deleted from the cell or the selection.
// Each change is one step.
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "views/CommandTable.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kCommentCaption = 34844;

using CommentCell = CurrentDataCell;

CommentCell CurrentCommentCell(CGridTable& t) { return CurrentCellOf(t); }

bool CanChangeComments(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    return doc && !doc->MultiProject && !t.IsDocumentReadOnly();
}

bool HasComment(const CommentCell& c) { return c.object && c.object->FindComment(c.field) >= 0; }

std::wstring CommentText(const CommentCell& c) {
    CComment comment;
    if (!c.object || c.object->FindComment(c.field, &comment) < 0) return std::wstring();
    if (CBaseArray* a = c.object->GetFieldArray()) a->ExpandFormulaRefs(comment.Text, 0);
    return comment.Text;
}

// The cells of the selection that hold a comment.
std::vector<CommentCell> CommentedCells(CGridTable& t) {
    std::vector<CommentCell> out;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!t.GetSelectionBounds(c0, r0, c1, r1) || (c1 <= c0 && r1 <= r0)) {
        if (const CommentCell c = CurrentCommentCell(t); HasComment(c)) out.push_back(c);
        return out;
    }
    for (int r = std::max(r0, 0); r <= r1 && r < t.GetRowCount(); ++r) {
        if (!t.IsRowDataRow(r)) continue;
        CBaseData* object = t.GetRowObject(r);
        for (int c = std::max(c0, 0); object && c <= c1 && c < t.GetColumnCount(); ++c) {
            const CommentCell cell{object, t.GetColumnFieldId(c)};
            if (HasComment(cell)) out.push_back(cell);
        }
    }
    return out;
}

bool OpenCommentEditor(CGridTable& t, const CommentCell& c) {
    IGridFrame* frame = GetGridFrame();
    if (!c.object || !frame) return false;
    const bool shown = frame->EditCellComment(c.object, c.field, CommentText(c));
    t.RepaintNow();
    return shown;
}
}  // namespace

bool EditCellComment(CGridTable& t) {
    if (!CanChangeComments(t)) return false;
    return OpenCommentEditor(t, CurrentCommentCell(t));
}

bool ChangeCellComment(CGridTable& t) {
    const CommentCell c = CurrentCommentCell(t);
    if (!CanChangeComments(t) || !HasComment(c)) {
        t.RepaintNow();
        return false;
    }
    return OpenCommentEditor(t, c);
}

bool DeleteCellComments(CGridTable& t) {
    if (!CanChangeComments(t)) return false;
    const std::vector<CommentCell> cells = CommentedCells(t);
    if (cells.empty()) return false;
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    for (const CommentCell& c : cells) step.Object(c.object);
    for (const CommentCell& c : cells) c.object->RemoveComment(c.field);
    step.Push(kCommentCaption, Refresh::NoRecalc);
    t.RedrawWithCompanion();
    return true;
}

bool PasteCellComment(CGridTable& t) {
    IGridClipboard* clipboard = GetGridClipboard();
    if (!CanChangeComments(t) || !clipboard || !clipboard->Open()) return false;
    std::wstring text;
    const bool got = clipboard->GetText(text);
    clipboard->Close();
    if (!got || text.empty()) return false;
    // On the empty row past the last one the comment makes its element.
    if (t.CurrentRow >= 0 && (t.CurrentRow >= t.GetRowCount() || !t.IsRowDataRow(t.CurrentRow)) && t.Part)
        t.Part->InsertElementAtCurrentRow();
    const CommentCell c = CurrentCommentCell(t);
    if (!c.object) return false;
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Object(c.object);
    c.object->SetComment(CComment(c.field, text));
    step.Push(kCommentCaption, Refresh::NoRecalc);
    t.RedrawWithCompanion();
    return true;
}

void AddCommentCommands(CGridTable& t, CCommandTable& c) {
    CGridTable* g = &t;
    auto onCell = [g](CCmdUI& ui) { ui.Enabled = CanChangeComments(*g) && CurrentCommentCell(*g).field >= 0; };
    c.On(34280, [g] { EditCellComment(*g); }, onCell);
    c.On(34282, [g] { PasteCellComment(*g); }, onCell);
    c.On(34281, [g] { ChangeCellComment(*g); },
         [g](CCmdUI& ui) { ui.Enabled = CanChangeComments(*g) && HasComment(CurrentCommentCell(*g)); });
    c.On(34283, [g] { DeleteCellComments(*g); },
         [g](CCmdUI& ui) { ui.Enabled = CanChangeComments(*g) && !CommentedCells(*g).empty(); });
}

}  // namespace lumora

// The document view's commands that reach past the time range: task moves
// of the table's chosen rows, outline levels of the active part, the
// clipboard to whichever control has the focus, and the keys and wheel the
// view passes on.
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "document/VexoDoc.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "model/schedule/tasks/TaskReads.h"
#include "views/VexoWnd.h"
#include "views/WindowPicture.h"
#include "views/docview/PreviewView.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/TaskMoves.h"
#include "views/docview/VexoView.h"
#include "views/docview/ViewMenu.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
constexpr int kCopy = 57634, kCut = 57635, kPaste = 57637;
constexpr int kCopyViewPicture = 32825, kSaveViewPicture = 34478;
constexpr int kLevelFirst = 32868, kLevelLast = 32872;
constexpr int kNoteRowGrows = 33678, kNoteRowShrinks = 33679;
constexpr int kHeaderRow = 33649, kFooterRow = 33650;

// A window of the program that edits text on its own (a cell editor, a
// note, a box of a bar).
wxTextEntryBase* TextEntryOf(wxWindow* w) { return dynamic_cast<wxTextEntryBase*>(w); }
}  // namespace

bool CVexoView::MoveSelectedTasks(int id) {
    CVexoGrid* grid = GetCommandTarget();
    if (!m_doc || !grid || !grid->GetHandle() || grid->GetDataType() != DataType::Task) return false;
    std::vector<int> rows;
    GetSelectedRowIndexes(*grid, rows);
    // Without a marked range the current row is the selection.
    if (rows.empty() && grid->IsRowDataRow(grid->CurrentRow)) rows.push_back(grid->CurrentRow);
    std::vector<CTask*> tasks;
    for (int row : rows)
        if (auto* task = AsTask(grid->GetRowObject(row))) tasks.push_back(task);
    return MoveTasks(*m_doc, tasks, id);
}

wxTextEntryBase* CVexoView::FocusedTextEntry() {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || focus == GetCommandTarget()) return nullptr;
    // Only the view's own boxes (its notes, a cell's editor): a box of
    // another window keeps its keys.
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (w == this) return TextEntryOf(focus);
    return nullptr;
}

namespace {
constexpr wchar_t kUserLevelKey[] = L"UserLevel";
}  // namespace

int CVexoView::GetUserLevel() const {
    for (const auto& [key, value] : ViewStrings)
        if (key == kUserLevelKey) return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
    return -1;
}

void CVexoView::SetUserLevel(int level) {
    std::erase_if(ViewStrings, [](const auto& e) { return e.first == kUserLevelKey; });
    if (level != -1) ViewStrings.emplace_back(kUserLevelKey, std::to_wstring(level));
}

bool CVexoView::ClipboardCommand(int id) {
    // The preview copies its pages.
    if (Preview) return id == kCopy && Preview->CopyPages();
    CVexoGrid* grid = GetCommandTarget();
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && focus != grid) {
        if (wxTextEntryBase* entry = TextEntryOf(focus)) {
            if (id == kCopy) entry->Copy();
            else if (id == kCut) entry->Cut();
            else entry->Paste();
            return true;
        }
    }
    // The time table copies and pastes the value of its selected cell.
    if (id != kCut && ClipboardCommandOfCells(id)) return true;
    if (!grid || !grid->GetHandle()) return false;
    if (id == kCopy) return CopyTableToClipboard(*grid);
    if (id == kCut) return CutTableToClipboard(*grid);
    return PasteClipboardIntoTable(*grid, wxGetKeyState(WXK_SHIFT));
}

bool CVexoView::ClipboardCommandOfCells(int id) {
    auto* chart = dynamic_cast<CTimeScale*>(wxWindow::FindFocus());
    // A chart with cells takes every clipboard command; only copy and paste
    // do something there.
    return chart && chart->CellClipboardCommand(id == kCopy, id == kPaste);
}

bool CVexoView::CopyPicture() { return PutPictureOnClipboard(AreaPicture(this, ShownPartWindows())); }

bool CVexoView::SavePicture() {
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, "Karvo.jpg", wxString(kPictureFilters),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return false;
    const std::wstring path = dialog.GetPath().ToStdWstring();
    std::wstring error;
    if (!SavePictureAs(AreaPicture(this, ShownPartWindows()), path, dialog.GetFilterIndex(), error)) {
        ShowMessage(error, Msg::Ok | Msg::IconError);
        return false;
    }
    // Ctrl held at the end of the save opens the file.
    if (KeyboardState().IsControlDown()) OpenTarget(path);
    return true;
}

std::vector<CVexoWnd*> CVexoView::ShownPartWindows() {
    std::vector<CVexoWnd*> windows;
    for (int k = 0; k < ViewPartCount; ++k)
        if (CVexoViewPart* part = GetViewPart(k); part && part->GetHandle() && part->IsShown()) {
            windows.push_back(part->Grid);
            windows.push_back(part->ActiveWindow);
        }
    return windows;
}

void CVexoView::BuildEditCommands() {
    CCommandTable& t = m_commands;
    auto hasCurrent = [this](int, CCmdUI& ui) {
        CVexoGrid* grid = GetCommandTarget();
        ui.Enabled = grid && grid->IsRowDataRow(grid->CurrentRow) && grid->GetRowObject(grid->CurrentRow) && m_doc &&
                     !m_doc->ReadOnly;
    };
    auto move = [this](int id) { MoveSelectedTasks(id); };
    t.OnRange(TaskMove::First, TaskMove::Last, move, hasCurrent);
    t.OnRange(TaskMove::WeekStart, TaskMove::MonthStart, move, hasCurrent);
    t.OnRange(kLevelFirst, kLevelLast, [this](int id) {
        if (CVexoViewPart* part = GetActiveViewPart(); part && part->GetHandle()) part->CollapseToLevel(id - kLevelFirst);
    });
    auto clip = [this](int id) { ClipboardCommand(id); };
    t.OnRange(kCopy, kCopy, clip, [this](int, CCmdUI& ui) { ui.Enabled = Preview || GetCommandTarget() != nullptr; });
    t.On(kCopyViewPicture, [this] { CopyPicture(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(kSaveViewPicture, [this] { SavePicture(); }, [](CCmdUI& ui) { ui.Enabled = true; });
    auto editable = [this](int, CCmdUI& ui) {
        ui.Enabled = GetCommandTarget() != nullptr && m_doc && !m_doc->ReadOnly;
    };
    t.OnRange(kCut, kCut, clip, editable);
    // Text formats: the focused note's.
    for (int id : {NoteFormat::Bold, NoteFormat::Italic, NoteFormat::Underline, NoteFormat::Larger, NoteFormat::Smaller})
        t.OnRange(id, id, [this](int command) { FormatFocusedNote(command); });
    // The note rows: checked while the row shows on screen.
    auto noteRow = [this](bool header, CCmdUI& ui) {
        ui.Enabled = m_doc && !Preview;
        ui.Checked = header ? HeaderRowShown(*this) : FooterRowShown(*this);
    };
    t.On(kHeaderRow, [this] { ToggleNoteRow(*this, true); }, [noteRow](CCmdUI& ui) { noteRow(true, ui); });
    t.On(kFooterRow, [this] { ToggleNoteRow(*this, false); }, [noteRow](CCmdUI& ui) { noteRow(false, ui); });
    t.On(kNoteRowGrows, [this] { ChangeNoteRow(10); }, [this](CCmdUI& ui) { ui.Enabled = FocusedNote != nullptr; });
    t.On(kNoteRowShrinks, [this] { ChangeNoteRow(-10); }, [this](CCmdUI& ui) { ui.Enabled = FocusedNote != nullptr; });
    t.On(Cmd::FilePrintPreview, [this] {
        if (Preview) EndPrintPreview();
        else BeginPrintPreview();
    });
    // Paste into a focused note or text box; else the table's own (its
    // update, which does not ask the desktop's clipboard on every update
    // of the bar).
    t.OnRange(kPaste, kPaste, [this](int id) {
        if (wxTextEntryBase* entry = FocusedTextEntry()) {
            if (entry->IsEditable()) entry->Paste();
            return;
        }
        if (ClipboardCommandOfCells(id)) return;
        if (CVexoGrid* grid = GetCommandTarget(); grid && grid->GetHandle()) grid->OnTableCommand(id);
    }, [this](int id, CCmdUI& ui) {
        if (wxTextEntryBase* entry = FocusedTextEntry()) {
            ui.Enabled = entry->IsEditable() && m_doc && !m_doc->ReadOnly;
            return;
        }
        if (auto* chart = dynamic_cast<CTimeScale*>(wxWindow::FindFocus()))
            if (bool enabled = false; chart->CellPasteEnabled(enabled)) {
                ui.Enabled = enabled;
                return;
            }
        CVexoGrid* grid = GetCommandTarget();
        ui.Enabled = false;
        if (grid && grid->GetHandle()) grid->OnUpdateTableCommand(id, ui);
    });
}

void CVexoView::OnCharHook(wxKeyEvent& event) {
    // F11 with a table to work in: the main window fills the screen or
    // gives it back.
    if (event.GetKeyCode() == WXK_F11 && GetCommandTarget()) {
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this)))
            top->ShowFullScreen(!top->IsFullScreen());
        return;
    }
    event.Skip();
}

void CVexoView::OnWheel(wxMouseEvent& event) {
    // Over the gaps and dividers: the child window under the pointer
    // scrolls, when it is one of the view's.
    const wxPoint screen = ClientToScreen(event.GetPosition());
    wxWindow* under = wxFindWindowAtPoint(screen);
    for (wxWindow* w = under; w && w != this; w = w->GetParent()) {
        if (auto* wnd = dynamic_cast<CVexoWnd*>(w)) {
            int flags = 0;
            if (event.ControlDown()) flags |= CVexoWnd::kWheelControl;
            if (event.ShiftDown()) flags |= CVexoWnd::kWheelShift;
            if (wnd->HandleMouseWheel(flags, event.GetWheelRotation(), screen)) return;
            break;
        }
    }
    event.Skip();
}

void CVexoView::OnFocus(wxFocusEvent& event) {
    // The view itself takes no typing: the active part's table does.
    CVexoViewPart* part = GetActiveViewPart();
    if (part && part->GetHandle() && part->Grid && part->Grid->GetHandle()) {
        part->Grid->SetFocus();
        return;
    }
    event.Skip();
}

std::wstring CVexoView::ToolTipText(int id) { return id > 0 ? LoadResString(id & 0xFFFF) : std::wstring(); }

}  // namespace lumora

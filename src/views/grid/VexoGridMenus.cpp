// The table window's context menus: the menu built as data by the table's
// rules, shown as a pop-up menu owned by the table, the chosen command sent
// to the table and then to its part.
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <vector>

#include "document/DocumentSettings.h"
#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "views/ElementDialogs.h"
#include "views/PopupMenus.h"
#include "views/StyleDialogs.h"
#include "views/grid/GridMenus.h"
#include "views/grid/TableExchange.h"
#include "views/grid/VexoGrid.h"

#include <algorithm>

namespace lumora {

void CVexoGrid::BindContextMenu() {
    // A release without a panning drag opens the menu; so does the
    // context-menu key (its event carries no point).
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
        const bool panned = m_rightPanned;
        m_rightPanned = false;
        m_panning = false;
        if (!panned) ShowContextMenu(e.GetPosition(), false);
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        if (e.GetPosition() == wxDefaultPosition) ShowContextMenu(wxPoint(-1, -1), true);
    });
}

void CVexoGrid::BindToolCommands() {
    // The tool buttons send their ids to the table's dispatch, as its menus
    // do.
    for (wxControl* button : {MenuButton, FilterButton, GroupButton})
        if (button)
            button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
                const wxPoint at = ScreenToClient(wxGetMousePosition());
                MenuPoint = {static_cast<float>(at.x), static_cast<float>(at.y)};
                OnTableCommand(e.GetId());
            });
}

int CVexoGrid::PopupCommandMenu(const CMenuNode& menu) {
    return ShowPopupMenu(*this, menu, wxPoint(static_cast<int>(MenuPoint.x), static_cast<int>(MenuPoint.y)), nullptr,
                         nullptr, [this](int command, const std::wstring& label) {
                             return TableEntryPrompt(*this, command, label);
                         });
}

bool CVexoGrid::CommitListChoice() {
    if (!ListCombo || !ListCombo->IsShown()) return false;
    CommitChoice(ListCombo->GetStringSelection().ToStdWstring());
    ListCombo->Hide();
    SetFocus();
    return true;
}

void CVexoGrid::ShowContextMenu(wxPoint client, bool fromKey) {
    if (Part && Part->GetPrintMode() == 1) return;
    if (EditorOpen) EndCellEdit(GridKey::Enter);
    CMenuNode menu = BuildContextMenu(*this, static_cast<float>(client.x), static_cast<float>(client.y), fromKey);
    if (menu.Items.empty()) return;
    InitMenuStates(*this, menu);
    const int chosen = PopupCommandMenu(menu);
    if (chosen <= 0) return;
    // The table's XML export is reached from here only (its id is also the
    // frame's project export).
    if (chosen == TableFileCmd::ExportXml) {
        RunTableFileCommand(*this, chosen);
        return;
    }
    if (!OnTableCommand(chosen) && Part) Part->RunPartCommandId(chosen);
}

bool CVexoGrid::EditorClipboard(int command) {
    if (!EditorOpen || !CellEdit || !CellEdit->IsShown()) return false;
    switch (command) {
        case CmdCopy: CellEdit->Copy(); return true;
        case CmdCut: CellEdit->Cut(); return true;
        case CmdPaste: CellEdit->Paste(); return true;
        default: return false;
    }
}

bool CVexoGrid::ShowGroupDialog(bool full) {
    IElementDialogs* dialogs = ElementDialogs();
    return dialogs && dialogs->EditGrouping(this, *this, full);
}

bool CVexoGrid::ShowHierarchyEditor() {
    IElementDialogs* dialogs = ElementDialogs();
    auto* outline = dynamic_cast<CHierArray*>(GetDataArray());
    if (!dialogs || !outline || !CanEditHierarchy()) return false;
    return dialogs->EditOutline(this, GetDocument(), outline);
}

bool CVexoGrid::ShowHighlightDialog() {
    IElementDialogs* dialogs = ElementDialogs();
    CVexoDoc* doc = GetDocument();
    if (!dialogs || !doc || IsDocumentReadOnly()) return false;
    // The dialog edits the rules in place and both OK and Cancel keep its
    // edits: the session is one step of the settings when it changed a rule.
    const std::vector<CVexoValueFormat> before = doc->ValueFormats;
    const bool ok = dialogs->EditHighlights(this, doc);
    std::vector<CVexoValueFormat> edited = std::move(doc->ValueFormats);
    doc->ValueFormats = before;
    auto same = [](const CVexoValueFormat& a, const CVexoValueFormat& b) {
        return a.SameRule(b) && SameStyle(a.Symbol, b.Symbol) && SameStyle(a.Fill, b.Fill) && SameStyle(a.Line, b.Line) &&
               SameStyle(a.SecondLine, b.SecondLine) && SameStyle(a.Text, b.Text);
    };
    if (std::equal(before.begin(), before.end(), edited.begin(), edited.end(), same)) return ok;
    CEditCommit step(doc, !NoUndo);
    step.Settings();
    doc->ValueFormats = std::move(edited);
    step.Push(34932, Refresh::NoRecalc);
    return true;
}

bool CVexoGrid::EditStyle(CDrawing& style) { return EditStyleOrAsk(this, style); }

}  // namespace lumora

#include "ui/panes/PaneTree.h"

#include <wx/dataobj.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace lumora {

namespace {

wxDataViewItem ViewItem(wxTreeListItem item) { return wxDataViewItem(item.GetID()); }
wxTreeListItem TreeItem(const wxDataViewItem& item) {
    return wxTreeListItem(static_cast<wxTreeListModelNode*>(item.GetID()));
}

}  // namespace

void SetTreeFont(wxTreeListCtrl& tree, const wxFont& font) {
    tree.SetFont(font);
    if (wxDataViewCtrl* view = tree.GetDataView()) view->SetFont(font);
    // The column measures its items again.
    for (unsigned k = 0; k < tree.GetColumnCount(); ++k) tree.SetColumnWidth(k, wxCOL_WIDTH_AUTOSIZE);
}

CPaneTreeEdits::CPaneTreeEdits(wxTreeListCtrl* tree) : m_tree(tree) {
    wxDataViewCtrl* view = tree->GetDataView();
    view->EnableDragSource(wxDF_UNICODETEXT);
    view->EnableDropTarget(wxDF_UNICODETEXT);
    view->Bind(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, [this](wxDataViewEvent& event) {
        const wxTreeListItem item = TreeItem(event.GetItem());
        if (m_box || !item.IsOk() || !CanDrag || !CanDrag(item)) {
            event.Veto();
            return;
        }
        m_dragged = item;
        // The text goes nowhere but back into this tree: the item is kept.
        event.SetDataObject(new wxTextDataObject(m_tree->GetItemText(item)));
        event.SetDragFlags(wxDrag_DefaultMove);
    });
    // The row under the pointer: the toolkit names a neighbour of an open
    // parent's row, or the parent of a last row, for a drop on that row.
    auto under = [view] {
        wxDataViewItem item;
        wxDataViewColumn* column = nullptr;
        view->HitTest(view->ScreenToClient(wxGetMousePosition()), item, column);
        return TreeItem(item);
    };
    // Any row may take the drop, which decides: a drop refused over the
    // row of an open parent leaves the toolkit's drag without an end.
    view->Bind(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, [this](wxDataViewEvent& event) {
        if (!m_dragged.IsOk()) event.Veto();
    });
    view->Bind(wxEVT_DATAVIEW_ITEM_DROP, [this, under](wxDataViewEvent&) {
        const wxTreeListItem source = m_dragged, target = under();
        m_dragged = wxTreeListItem();
        // A drop that changes nothing is no failed one: refused, the
        // toolkit's drag over the row of an open parent never ends.
        if (!source.IsOk() || !target.IsOk() || !CanDrop || !CanDrop(source, target)) return;
        // The tree is rebuilt by the drop: not while the toolkit's drag is
        // still on its rows.
        m_tree->CallAfter([this, source, target] {
            if (Drop) Drop(source, target);
        });
    });
}

bool CPaneTreeEdits::StartRename() {
    const wxTreeListItem item = m_tree->GetSelection();
    if (m_box || !item.IsOk() || !RenameText) return false;
    const std::optional<std::wstring> text = RenameText(item);
    if (!text) return false;
    wxDataViewCtrl* view = m_tree->GetDataView();
    view->EnsureVisible(ViewItem(item));
    wxRect rect = view->GetItemRect(ViewItem(item), view->GetColumn(0));
    if (rect.IsEmpty()) return false;
    // At least as wide as a name, within the tree.
    rect.width = std::max(rect.width, std::min(160, view->GetClientSize().x - rect.x));
    m_renamed = item;
    m_prior = *text;
    // A child of the tree list over its view: the view itself is the
    // toolkit's and takes no child windows of ours.
    m_box = new wxTextCtrl(m_tree, wxID_ANY, wxString(text->c_str()), rect.GetPosition() + view->GetPosition(),
                           rect.GetSize(), wxTE_PROCESS_ENTER);
    m_box->Raise();
    m_box->SetName("PaneTreeRename");
    m_box->SelectAll();
    // Ended after the key's event: the box goes away.
    m_box->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { m_tree->CallAfter([this] { EndRename(true); }); });
    m_box->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            m_tree->CallAfter([this] { EndRename(false); });
            return;
        }
        event.Skip();
    });
    m_box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // Not inside the focus change itself: the box goes away.
        m_tree->CallAfter([this] {
            if (m_box) EndRename(true);
        });
    });
    m_box->SetFocus();
    // The toolkit gives the focus back to the view when the F2 has gone
    // by: take it again after.
    m_tree->CallAfter([this] {
        if (m_box) m_box->SetFocus();
    });
    return true;
}

void CPaneTreeEdits::EndRename(bool keep) {
    if (!m_box) return;
    const std::wstring text = m_box->GetValue().ToStdWstring();
    wxTextCtrl* box = m_box;
    m_box = nullptr;
    const wxTreeListItem item = m_renamed;
    m_renamed = wxTreeListItem();
    box->Hide();
    box->Destroy();
    m_tree->GetDataView()->SetFocus();
    if (keep && !text.empty() && text != m_prior && Rename) Rename(item, text);
}

}  // namespace lumora

// What a pane's tree list adds to the toolkit's: F2 renames the selected
// item in a text box of our own laid on the item (Enter takes the text,
// Escape drops it, leaving the box keeps a changed text), and an item can
// be dragged onto another. The pane says which items take part and does
// the change itself, through its document's commit.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <wx/treelist.h>

class wxFont;
class wxTextCtrl;

namespace lumora {

// Gives a pane's tree the pane's font. The toolkit draws the items in the
// font the pane hands down to it but gives each item the room its text
// takes in the tree's own font; where the two differ the items are cut.
void SetTreeFont(wxTreeListCtrl& tree, const wxFont& font);

class CPaneTreeEdits {
public:
    explicit CPaneTreeEdits(wxTreeListCtrl* tree);

    // The text an item's rename starts from; none: the item keeps its name.
    std::function<std::optional<std::wstring>(wxTreeListItem item)> RenameText;
    // The new name, changed and not empty.
    std::function<void(wxTreeListItem item, const std::wstring& text)> Rename;
    // Whether an item can be dragged, and whether a dragged item can fall
    // on another.
    std::function<bool(wxTreeListItem item)> CanDrag;
    std::function<bool(wxTreeListItem source, wxTreeListItem target)> CanDrop;
    std::function<void(wxTreeListItem source, wxTreeListItem target)> Drop;

    // F2: the selected item in the text box; false when it takes no rename.
    bool StartRename();
    bool Renaming() const { return m_box != nullptr; }
    // Ends a rename, keeping the typed text or not.
    void EndRename(bool keep);

private:
    wxTreeListCtrl* m_tree;
    wxTextCtrl* m_box = nullptr;
    wxTreeListItem m_renamed, m_dragged;
    std::wstring m_prior;
};

}  // namespace lumora

// The outline-editing tree of the hierarchy editor: one item per element
// of a hierarchical collection (its data the element), "+" placeholders
// (no element) last on every level and under every item, and keys that
// reshape the tree: Ctrl+arrows move an item with its subtree, Ctrl+1 .. 9
// show the outline to a depth, Delete removes an item with its subtree,
// Insert and typing on a placeholder start a new item, F2 renames. The tree
// changes only itself; its owner applies it to the model.
#pragma once

#include <wx/treectrl.h>

#include <string>
#include <vector>

namespace lumora {

class CBaseHier;

class CHierTree : public wxTreeCtrl {
public:
    static constexpr const wchar_t* kPlaceholder = L"+";

    CHierTree(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

    // The element an item stands for; null for a placeholder or a new item.
    CBaseHier* ElementOf(const wxTreeItemId& item) const;
    bool IsPlaceholder(const wxTreeItemId& item) const;
    wxTreeItemId AppendItemFor(const wxTreeItemId& parent, const std::wstring& text, CBaseHier* element);
    wxTreeItemId AddPlaceholder(const wxTreeItemId& parent);
    // Every placeholder goes, on every level.
    void RemovePlaceholders(const wxTreeItemId& under);
    // Depth of an item: the number of its ancestors below the tree's root.
    int DepthOf(const wxTreeItemId& item) const;

    // --- The commands on the selected item; false when it does nothing ---
    bool MoveUp();
    bool MoveDown();
    // Under the previous sibling, before its placeholder.
    bool Indent();
    // To the grandparent's level, after the former parent.
    bool Outdent();
    void ExpandToDepth(int depth);
    bool DeleteSelected();
    bool InsertBeforeSelected();
    // A placeholder becomes a new item whose edit starts (with a typed
    // first character when given).
    bool StartNewItem(const wxTreeItemId& placeholder, wchar_t typed = 0);
    // A key of the tree: true when a command took it.
    bool HandleKey(int keyCode, bool ctrl);
    // The children of an item in reverse order (its placeholder stays
    // last); with `deep`, on every level below it.
    void ReverseChildren(const wxTreeItemId& item, bool deep);

    // The elements of the items removed with Delete, each item's subtree
    // with it, in order of removal.
    std::vector<CBaseHier*> Deleted;

private:
    // The selected item exchanged with its previous or next sibling.
    bool MoveAmongSiblings(bool up);
    wxTreeItemId CopySubtree(const wxTreeItemId& source, const wxTreeItemId& parent, const wxTreeItemId& after);
    // Where a copy goes: after `after` under parent (first when null).
    wxTreeItemId InsertCopy(const wxTreeItemId& source, const wxTreeItemId& parent, const wxTreeItemId& after);
    wxTreeItemId LastChild(const wxTreeItemId& item) const;
    void CollectElements(const wxTreeItemId& item, std::vector<CBaseHier*>& out) const;
    void OnKeyDown(wxKeyEvent& event);
    void OnActivated(wxTreeEvent& event);
    wxTreeItemId m_editing;
};

}  // namespace lumora

#include "ui/dialogs/HierTree.h"

#include <wx/textctrl.h>

namespace lumora {

namespace {
// An item's element; the tree owns the record, not the element.
class ElementData : public wxTreeItemData {
public:
    explicit ElementData(CBaseHier* element) : Element(element) {}
    CBaseHier* Element;
};
}  // namespace

CHierTree::CHierTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_SUNKEN) {
    Bind(wxEVT_KEY_DOWN, &CHierTree::OnKeyDown, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CHierTree::OnActivated, this);
    // Items move by the keys only.
    Bind(wxEVT_TREE_BEGIN_DRAG, [](wxTreeEvent& e) { e.Veto(); });
}

CBaseHier* CHierTree::ElementOf(const wxTreeItemId& item) const {
    if (!item.IsOk()) return nullptr;
    auto* data = dynamic_cast<ElementData*>(GetItemData(item));
    return data ? data->Element : nullptr;
}

bool CHierTree::IsPlaceholder(const wxTreeItemId& item) const {
    return item.IsOk() && !ElementOf(item) && GetItemText(item) == kPlaceholder;
}

wxTreeItemId CHierTree::AppendItemFor(const wxTreeItemId& parent, const std::wstring& text, CBaseHier* element) {
    return AppendItem(parent, wxString(text.c_str()), -1, -1, element ? new ElementData(element) : nullptr);
}

wxTreeItemId CHierTree::AddPlaceholder(const wxTreeItemId& parent) { return AppendItemFor(parent, kPlaceholder, nullptr); }

void CHierTree::RemovePlaceholders(const wxTreeItemId& under) {
    std::vector<wxTreeItemId> doomed;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(under, cookie); c.IsOk(); c = GetNextChild(under, cookie)) {
        if (IsPlaceholder(c)) doomed.push_back(c);
        else RemovePlaceholders(c);
    }
    for (const wxTreeItemId& c : doomed) Delete(c);
}

int CHierTree::DepthOf(const wxTreeItemId& item) const {
    int depth = 0;
    for (wxTreeItemId p = GetItemParent(item); p.IsOk(); p = GetItemParent(p)) ++depth;
    return depth;
}

wxTreeItemId CHierTree::LastChild(const wxTreeItemId& item) const { return GetLastChild(item); }

wxTreeItemId CHierTree::InsertCopy(const wxTreeItemId& source, const wxTreeItemId& parent, const wxTreeItemId& after) {
    CBaseHier* element = ElementOf(source);
    wxTreeItemData* data = element ? new ElementData(element) : nullptr;
    const wxString text = GetItemText(source);
    if (!after.IsOk()) return InsertItem(parent, 0, text, -1, -1, data);
    return InsertItem(parent, after, text, -1, -1, data);
}

wxTreeItemId CHierTree::CopySubtree(const wxTreeItemId& source, const wxTreeItemId& parent, const wxTreeItemId& after) {
    const wxTreeItemId copy = InsertCopy(source, parent, after);
    wxTreeItemIdValue cookie;
    wxTreeItemId last;
    for (wxTreeItemId c = GetFirstChild(source, cookie); c.IsOk(); c = GetNextChild(source, cookie))
        last = CopySubtree(c, copy, last);
    // The copy keeps the item's expansion; its descendants start collapsed.
    if (IsExpanded(source) && ItemHasChildren(copy)) Expand(copy);
    return copy;
}

bool CHierTree::MoveUp() { return MoveAmongSiblings(true); }

bool CHierTree::MoveDown() { return MoveAmongSiblings(false); }

bool CHierTree::MoveAmongSiblings(bool up) {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk() || IsPlaceholder(item)) return false;
    wxTreeItemId after;
    if (up) {
        const wxTreeItemId prev = GetPrevSibling(item);
        if (!prev.IsOk()) return false;
        after = GetPrevSibling(prev);
    } else {
        // Nothing goes below the level's placeholder.
        after = GetNextSibling(item);
        if (!after.IsOk() || !GetNextSibling(after).IsOk()) return false;
    }
    const wxTreeItemId copy = CopySubtree(item, GetItemParent(item), after);
    Delete(item);
    SelectItem(copy);
    return true;
}

bool CHierTree::Indent() {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk() || IsPlaceholder(item)) return false;
    const wxTreeItemId prev = GetPrevSibling(item);
    if (!prev.IsOk() || IsPlaceholder(prev)) return false;
    // The new parent's placeholders go, the item comes last, a fresh
    // placeholder after it.
    std::vector<wxTreeItemId> holders;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(prev, cookie); c.IsOk(); c = GetNextChild(prev, cookie))
        if (IsPlaceholder(c)) holders.push_back(c);
    for (const wxTreeItemId& c : holders) Delete(c);
    const wxTreeItemId copy = CopySubtree(item, prev, LastChild(prev));
    AddPlaceholder(prev);
    Expand(prev);
    Delete(item);
    SelectItem(copy);
    return true;
}

bool CHierTree::Outdent() {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk() || IsPlaceholder(item)) return false;
    const wxTreeItemId parent = GetItemParent(item);
    const wxTreeItemId grand = parent.IsOk() ? GetItemParent(parent) : wxTreeItemId();
    if (!grand.IsOk()) return false;
    const wxTreeItemId copy = CopySubtree(item, grand, parent);
    Delete(item);
    // The old parent keeps a placeholder of its own.
    if (!ItemHasChildren(parent)) AddPlaceholder(parent);
    SelectItem(copy);
    return true;
}

void CHierTree::ExpandToDepth(int depth) {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk()) return;
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (ItemHasChildren(item)) {
            if (DepthOf(item) < depth) Expand(item);
            else Collapse(item);
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie)) stack.push_back(c);
    }
}

void CHierTree::CollectElements(const wxTreeItemId& item, std::vector<CBaseHier*>& out) const {
    if (CBaseHier* e = ElementOf(item)) out.push_back(e);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
        CollectElements(c, out);
}

bool CHierTree::DeleteSelected() {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk() || !GetItemParent(item).IsOk() || IsPlaceholder(item)) return false;
    // The whole subtree goes, as the tree shows it: every element in it.
    CollectElements(item, Deleted);
    const wxTreeItemId parent = GetItemParent(item);
    Delete(item);
    if (!ItemHasChildren(parent)) AddPlaceholder(parent);
    return true;
}

bool CHierTree::InsertBeforeSelected() {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk() || !GetItemParent(item).IsOk() || IsPlaceholder(item)) return false;
    const wxTreeItemId prev = GetPrevSibling(item);
    const wxTreeItemId parent = GetItemParent(item);
    const wxTreeItemId made = prev.IsOk() ? InsertItem(parent, prev, wxString()) : InsertItem(parent, 0, wxString());
    AddPlaceholder(made);
    SelectItem(made);
    return true;
}

bool CHierTree::StartNewItem(const wxTreeItemId& placeholder, wchar_t typed) {
    if (!IsPlaceholder(placeholder)) return false;
    const wxTreeItemId parent = GetItemParent(placeholder);
    AddPlaceholder(placeholder);
    if (parent.IsOk()) AddPlaceholder(parent);
    SelectItem(placeholder);
    m_editing = placeholder;
    wxTextCtrl* edit = EditLabel(placeholder);
    if (edit) {
        if (typed) edit->SetValue(wxString(typed));
        else edit->SetValue(wxString());
        edit->SetInsertionPointEnd();
    }
    return true;
}

void CHierTree::ReverseChildren(const wxTreeItemId& item, bool deep) {
    if (!item.IsOk()) return;
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
        if (!IsPlaceholder(c)) children.push_back(c);
    // Each child in turn becomes the first: the last one ends first.
    for (const wxTreeItemId& c : children) {
        const wxTreeItemId copy = CopySubtree(c, item, wxTreeItemId());
        if (GetSelection() == c) SelectItem(copy);
        Delete(c);
    }
    if (!deep) return;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
        ReverseChildren(c, true);
}

bool CHierTree::HandleKey(int keyCode, bool ctrl) {
    if (ctrl) {
        // The depth keys need no selected item.
        int digit = -1;
        if (keyCode >= '1' && keyCode <= '9') digit = keyCode - '0';
        else if (keyCode >= WXK_NUMPAD1 && keyCode <= WXK_NUMPAD9) digit = keyCode - WXK_NUMPAD0;
        if (digit > 0) {
            ExpandToDepth(digit);
            return true;
        }
    }
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk()) return false;
    if (ctrl) {
        switch (keyCode) {
            case WXK_UP: return MoveUp() || true;
            case WXK_DOWN: return MoveDown() || true;
            case WXK_RIGHT: return Indent() || true;
            case WXK_LEFT: return Outdent() || true;
            default: break;
        }
        return false;
    }
    switch (keyCode) {
        case WXK_DELETE: return DeleteSelected() || true;
        case WXK_INSERT: return InsertBeforeSelected() || true;
        case WXK_F2:
            if (IsPlaceholder(item)) return StartNewItem(item);
            m_editing = item;
            EditLabel(item);
            return true;
        default: break;
    }
    // Typing on a placeholder starts a new item with that character.
    if (IsPlaceholder(item) && keyCode >= 0x30 && keyCode < WXK_START)
        return StartNewItem(item, static_cast<wchar_t>(keyCode));
    return false;
}

void CHierTree::OnKeyDown(wxKeyEvent& event) {
    if (!HandleKey(event.GetKeyCode(), event.ControlDown())) event.Skip();
}

void CHierTree::OnActivated(wxTreeEvent& event) {
    // A double click never toggles: on a placeholder it starts a new item.
    if (IsPlaceholder(event.GetItem())) StartNewItem(event.GetItem());
}

}  // namespace lumora

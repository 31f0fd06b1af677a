#include "views/grid/GridTreeCtrl.h"

namespace lumora {

bool CGridTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!wxTreeCtrl::Create(parent, id, pos, size, style)) return false;
    Bind(wxEVT_SIZE, &CGridTreeCtrl::OnSize, this);
    return true;
}

void CGridTreeCtrl::RememberSize(const wxSize& size) {
    if (size.y < 37 || size.x < 33) return;
    RememberedWidth = size.x;
    RememberedHeight = size.y;
}

void CGridTreeCtrl::OnSize(wxSizeEvent& event) {
    event.Skip();
    RememberSize(GetSize());
}

int CGridTreeCtrl::GetChildItems(const wxTreeItemId& item, std::vector<wxTreeItemId>& out) const {
    if (item.IsOk()) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie)) out.push_back(c);
    }
    return static_cast<int>(out.size());
}

void CGridTreeCtrl::RemovePlaceholderChildren(const wxTreeItemId& item, const wxString& text, bool recursive) {
    std::vector<wxTreeItemId> children;
    GetChildItems(item, children);
    for (const wxTreeItemId& c : children) {
        if (GetItemText(c) == text) Delete(c);
        else if (recursive) RemovePlaceholderChildren(c, text, true);
    }
}

bool CGridTreeCtrl::IsWithin(const wxTreeItemId& item, const wxTreeItemId& ancestor) const {
    for (wxTreeItemId p = item; p.IsOk(); p = GetItemParent(p))
        if (p == ancestor) return true;
    return false;
}

wxTreeItemId CGridTreeCtrl::CopyItem(const wxTreeItemId& item, const wxTreeItemId& parent) {
    auto* data = dynamic_cast<CGridTreeItemData*>(GetItemData(item));
    const wxTreeItemId copy = AppendItem(parent, wxString(), GetItemImage(item, wxTreeItemIcon_Normal),
                                         GetItemImage(item, wxTreeItemIcon_Selected), data ? data->Clone() : nullptr);
    // The state image (the check box) goes along; selection and folding do not.
    SetItemState(copy, GetItemState(item));
    SetItemBold(copy, IsBold(item));
    SetItemText(copy, GetItemText(item));
    return copy;
}

wxTreeItemId CGridTreeCtrl::CopySubtree(const wxTreeItemId& item, const wxTreeItemId& parent) {
    if (!item.IsOk() || !parent.IsOk()) return wxTreeItemId();
    if (item == parent || GetItemParent(item) == parent) return item;
    if (IsWithin(parent, item)) return wxTreeItemId();
    const wxTreeItemId copy = CopyItem(item, parent);
    std::vector<wxTreeItemId> children;
    GetChildItems(item, children);
    for (const wxTreeItemId& c : children) CopySubtree(c, copy);
    return copy;
}

bool CGridTreeCtrl::ReverseChildren(const wxTreeItemId& item, bool recursive) {
    if (!item.IsOk() || !ItemHasChildren(item) || GetChildrenCount(item, false) == 0) return false;
    RemovePlaceholderChildren(item, kPlaceholder, false);
    std::vector<wxTreeItemId> children;
    const int n = GetChildItems(item, children);
    for (int i = n - 1; i >= 0; --i) {
        const wxTreeItemId copy = CopyItem(children[static_cast<size_t>(i)], item);
        std::vector<wxTreeItemId> grandchildren;
        GetChildItems(children[static_cast<size_t>(i)], grandchildren);
        for (const wxTreeItemId& g : grandchildren) CopySubtree(g, copy);
    }
    for (const wxTreeItemId& c : children) Delete(c);
    if (recursive) {
        std::vector<wxTreeItemId> now;
        GetChildItems(item, now);
        for (int i = 0; i < n && i < static_cast<int>(now.size()); ++i) ReverseChildren(now[static_cast<size_t>(i)], true);
    }
    AppendItem(item, kPlaceholder);
    return true;
}

}  // namespace lumora

#include "views/grid/GridTreeCtrl.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

#include <algorithm>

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

wxImageList* CGridTreeCtrl::MakeCheckImages(wxWindow* window) {
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    auto* images = new wxImageList(size.x, size.y, true);
    for (int flags : {0, static_cast<int>(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), flags);
        }
        images->Add(bitmap);
    }
    return images;
}

bool CGridChoiceTree::Create(wxWindow* parent) {
    if (!CGridTreeCtrl::Create(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 400),
                               wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_NONE))
        return false;
    AssignStateImageList(MakeCheckImages(this));
    AddRoot(wxString());
    Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& e) {
        const wxTreeItemId item = e.GetItem();
        if (!item.IsOk() || !m_checks) return;
        SetChecked(item, !IsChecked(item));
        if (OnToggled) OnToggled(item);
    });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
        if (e.GetItem().IsOk() && OnActivated) OnActivated(e.GetItem());
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        const wxTreeItemId item = GetSelection();
        if (e.GetKeyCode() == WXK_SPACE && m_checks && item.IsOk()) {
            SetChecked(item, !IsChecked(item));
            if (OnToggled) OnToggled(item);
            return;
        }
        e.Skip();
    });
    return true;
}

wxTreeItemId CGridChoiceTree::AddItem(const wxTreeItemId& parent, const std::wstring& text, void* element) {
    const wxTreeItemId under = parent.IsOk() ? parent : GetRootItem();
    const wxTreeItemId item =
        AppendItem(under, wxString(text.c_str()), -1, -1, element ? new CChoiceItemData(element) : nullptr);
    SetItemState(item, m_checks ? kUnchecked : wxTREE_ITEMSTATE_NONE);
    return item;
}

bool CGridChoiceTree::IsChecked(const wxTreeItemId& item) const {
    return item.IsOk() && GetItemState(item) == kChecked;
}

void CGridChoiceTree::SetChecked(const wxTreeItemId& item, bool checked) {
    if (item.IsOk() && m_checks) SetItemState(item, checked ? kChecked : kUnchecked);
}

void* CGridChoiceTree::ElementOf(const wxTreeItemId& item) const {
    auto* d = item.IsOk() ? dynamic_cast<CChoiceItemData*>(GetItemData(item)) : nullptr;
    return d ? d->Element : nullptr;
}

std::vector<wxTreeItemId> CGridTreeCtrl::AllItems() const {
    std::vector<wxTreeItemId> out, stack;
    GetChildItems(GetRootItem(), stack);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        out.push_back(item);
        std::vector<wxTreeItemId> children;
        GetChildItems(item, children);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

}  // namespace lumora

#include "views/viewpart/VexoViewPartTree.h"

#include "views/PopupMenus.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/renderer.h>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

constexpr int kUnchecked = 0, kChecked = 1;

}  // namespace

bool CVexoViewPartTree::Create(CVexoViewPart* owner, wxWindow* parent) {
    Owner = owner;
    if (!CGridTreeCtrl::Create(parent, kId, wxDefaultPosition, wxDefaultSize,
                               wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_THEME))
        return false;
    AssignStateImageList(MakeCheckImages(this));
    AddRoot(wxString());
    Bind(wxEVT_TREE_STATE_IMAGE_CLICK, &CVexoViewPartTree::OnStateClick, this);
    Bind(wxEVT_RIGHT_UP, &CVexoViewPartTree::OnRightUp, this);
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    Bind(wxEVT_KEY_DOWN, &CVexoViewPartTree::OnKey, this);
    return true;
}

wxTreeItemId CVexoViewPartTree::AddItem(const wxTreeItemId& parent, const std::wstring& caption,
                                        const TreeItemData& data) {
    const wxTreeItemId under = parent.IsOk() ? parent : GetRootItem();
    const wxTreeItemId item = AppendItem(under, wxString(caption.c_str()), -1, -1, new CPartTreeItemData(data));
    SetItemState(item, kUnchecked);
    return item;
}

const TreeItemData* CVexoViewPartTree::DataOf(const wxTreeItemId& item) const {
    auto* d = item.IsOk() ? dynamic_cast<CPartTreeItemData*>(GetItemData(item)) : nullptr;
    return d ? &d->Data : nullptr;
}

bool CVexoViewPartTree::IsChecked(const wxTreeItemId& item) const {
    return item.IsOk() && GetItemState(item) == kChecked;
}

void CVexoViewPartTree::SetChecked(const wxTreeItemId& item, bool checked) {
    if (item.IsOk()) SetItemState(item, checked ? kChecked : kUnchecked);
}

void CVexoViewPartTree::CollectCheckedItems(const wxTreeItemId& parent) {
    if (!Owner) return;
    wxTreeItemId start = parent;
    if (!start.IsOk()) {
        Owner->TreeChecked.clear();
        Owner->TreeItems.clear();
        start = GetRootItem();
    }
    std::vector<wxTreeItemId> children;
    GetChildItems(start, children);
    for (const wxTreeItemId& item : children) {
        const TreeItemData* data = DataOf(item);
        if (data && IsChecked(item)) {
            Owner->TreeChecked.push_back(*data);
            Owner->DescribeTreeItem(*data, GetItemText(item).ToStdWstring());
        }
        CollectCheckedItems(item);
    }
}

int CVexoViewPartTree::FindItem(const wxTreeItemId& item) {
    const TreeItemData* data = DataOf(item);
    return data && Owner ? Owner->FindTreeItem(*data, GetItemText(item).ToStdWstring()) : -1;
}

wxTreeItemId CVexoViewPartTree::FindItemByData(const TreeItemData& data) const {
    for (const wxTreeItemId& item : AllItems())
        if (const TreeItemData* d = DataOf(item); d && *d == data) return item;
    return wxTreeItemId();
}

void CVexoViewPartTree::RefreshItemTexts() {
    for (const wxTreeItemId& item : AllItems())
        if (const TreeItemData* d = DataOf(item); d && d->What == TreeItemData::Object && d->Element)
            SetItemText(item, wxString(CViewPartCore::TreeCaption(d->Element).c_str()));
}

void CVexoViewPartTree::Refresh() {
    if (!Owner) return;
    Owner->FillItemTree();
    if (GetCount() > 0) {
        Owner->SyncTreeChecks();
        Owner->RefreshGrid();
        Owner->Redraw();
    }
}

void CVexoViewPartTree::CheckDescendants(const wxTreeItemId& item, bool checked) {
    std::vector<wxTreeItemId> children;
    GetChildItems(item, children);
    for (const wxTreeItemId& c : children) {
        SetChecked(c, checked);
        CheckDescendants(c, checked);
    }
}

void CVexoViewPartTree::OnStateClick(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || Busy) return;
    const bool checked = !IsChecked(item);
    SetChecked(item, checked);
    // With Ctrl the whole branch follows.
    if (wxGetKeyState(WXK_CONTROL)) CheckDescendants(item, checked);
    if (Owner) CallAfter([this] { Owner->OnTreeChecksChanged(); });
}

std::vector<std::pair<int, std::wstring>> CVexoViewPartTree::MenuEntries() {
    std::vector<std::pair<int, std::wstring>> out;
    out.emplace_back(1, LoadResText(34260));
    out.emplace_back(2, LoadResText(34010));
    out.emplace_back(403, LoadResText(106));
    out.emplace_back(404, LoadResText(108));
    out.emplace_back(402, LoadResText(109));
    out.emplace_back(543, LoadResText(71));
    if (Owner)
        for (const auto& [id, caption] : Owner->RegisterTreeEntries()) out.emplace_back(id, caption);
    out.emplace_back(2000, LoadResText(34141));
    if (!Options().Filters.empty()) out.emplace_back(2002, LoadResText(40));
    out.emplace_back(0, std::wstring());
    out.emplace_back(506, LoadResText(506));
    return out;
}

void CVexoViewPartTree::RunMenuCommand(int id) {
    if (Owner) Owner->RunTreeMenuCommand(id);
}

void CVexoViewPartTree::OnRightUp(wxMouseEvent& event) {
    wxMenu menu;
    for (const auto& [id, caption] : MenuEntries()) {
        if (id == 0) menu.AppendSeparator();
        else menu.Append(id, wxString(caption.c_str()));
    }
    CVexoDoc* doc = Owner ? Owner->GetDocument() : nullptr;
    if (doc && !doc->TreeItemSets.empty()) {
        auto* apply = new wxMenu;
        auto* remove = new wxMenu;
        for (size_t k = 0; k < doc->TreeItemSets.size(); ++k) {
            apply->Append(4000 + static_cast<int>(k), wxString(doc->TreeItemSets[k].Name.c_str()));
            remove->Append(8000 + static_cast<int>(k), wxString(doc->TreeItemSets[k].Name.c_str()));
        }
        menu.AppendSubMenu(apply, wxString(LoadResText(485).c_str()));
        menu.AppendSubMenu(remove, wxString(LoadResText(484).c_str()));
    }
    if (const int chosen = ShowPopupMenu(*this, menu, event.GetPosition())) RunMenuCommand(chosen);
}

void CVexoViewPartTree::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F5) {
        Refresh();
        return;
    }
    // Space checks the selected item as a click on its box does.
    if (event.GetKeyCode() == WXK_SPACE && GetSelection().IsOk() && !Busy) {
        const wxTreeItemId item = GetSelection();
        const bool checked = !IsChecked(item);
        SetChecked(item, checked);
        if (event.ControlDown()) CheckDescendants(item, checked);
        if (Owner) CallAfter([this] { Owner->OnTreeChecksChanged(); });
        return;
    }
    event.Skip();
}

}  // namespace lumora

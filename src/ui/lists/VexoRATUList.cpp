#include "ui/lists/VexoRATUList.h"

#include <utility>

#include <wx/dataview.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "platform/gui/KeyboardState.h"

namespace lumora {

namespace {

struct RatuData : wxClientData {
    explicit RatuData(CRATU* item) : Item(item) {}
    CRATU* Item;
};

}  // namespace

CVexoRATUList::CVexoRATUList(wxWindow* parent, wxWindowID id, bool checkBoxes)
    : wxTreeListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                     wxTL_SINGLE | (checkBoxes ? wxTL_CHECKBOX : 0) | wxTL_NO_HEADER) {
    AppendColumn(wxString("RATU"), wxCOL_WIDTH_AUTOSIZE);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_TREELIST_ITEM_CHECKED, &CVexoRATUList::OnChecked, this);
    Bind(wxEVT_TREELIST_ITEM_ACTIVATED, &CVexoRATUList::OnActivated, this);
    Bind(wxEVT_TREELIST_SELECTION_CHANGED, &CVexoRATUList::OnSelected, this);
    // No context menu: the right button does nothing here.
    Bind(wxEVT_TREELIST_ITEM_CONTEXT_MENU, [](wxTreeListEvent&) {});
}

void CVexoRATUList::LoadList(const std::wstring& listPath) {
    // A refused file leaves the library as it was; the tree shows it anew
    // all the same, so that it never keeps items of a library it lost.
    m_library.ReadDatFile(listPath);
    FillTree();
}

void CVexoRATUList::FillTree() {
    Freeze();
    DeleteAllItems();
    // A work list, not recursion: the outline may be deep.
    std::vector<std::pair<CRATU*, wxTreeListItem>> stack;
    const std::vector<CRATU*> roots = m_library.Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, GetRootItem()});
    std::vector<CRATU*> children;
    std::wstring text;
    while (!stack.empty()) {
        auto [item, parent] = stack.back();
        stack.pop_back();
        text.clear();
        item->GetDisplayText(text, 0);
        const wxTreeListItem shown = AppendItem(parent, wxString(text.c_str()), -1, -1, new RatuData(item));
        children.clear();
        item->ForEachChild([&](CRATU* c) { children.push_back(c); });
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, shown});
    }
    Thaw();
}

CRATU* CVexoRATUList::ItemOf(const wxTreeListItem& item) const {
    if (!item.IsOk()) return nullptr;
    auto* data = static_cast<RatuData*>(GetItemData(item));
    return data ? data->Item : nullptr;
}

CRATU* CVexoRATUList::SelectedItem() const { return ItemOf(GetSelection()); }

wxTreeListItem CVexoRATUList::FindItem(const CRATU* wanted) const {
    for (wxTreeListItem i = GetFirstItem(); i.IsOk(); i = GetNextItem(i))
        if (ItemOf(i) == wanted) return i;
    return {};
}

int CVexoRATUList::CollectChecked(std::vector<CRATU*>& out) {
    if (Busy) return 0;
    int count = 0;
    // GetNextItem walks depth first in tree order.
    for (wxTreeListItem i = GetFirstItem(); i.IsOk(); i = GetNextItem(i)) {
        CRATU* item = ItemOf(i);
        if (!item) continue;
        item->Checked = HasFlag(wxTL_CHECKBOX) && GetCheckedState(i) == wxCHK_CHECKED;
        if (!item->Checked) continue;
        out.push_back(item);
        ++count;
    }
    return count;
}

void CVexoRATUList::UncheckAll() {
    if (!HasFlag(wxTL_CHECKBOX)) return;
    for (wxTreeListItem i = GetFirstItem(); i.IsOk(); i = GetNextItem(i)) CheckItem(i, wxCHK_UNCHECKED);
}

void CVexoRATUList::SetCheckRecursive(const wxTreeListItem& item, bool checked) {
    if (item.IsOk() && HasFlag(wxTL_CHECKBOX)) CheckItemRecursively(item, checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void CVexoRATUList::OnChecked(wxTreeListEvent& event) {
    const wxTreeListItem item = event.GetItem();
    if (KeyboardState().IsControlDown()) SetCheckRecursive(item, GetCheckedState(item) == wxCHK_CHECKED);
    if (StateChanged) StateChanged();
}

void CVexoRATUList::OnSelected(wxTreeListEvent& event) {
    event.Skip();
    // The native tree takes a click with Ctrl for the selection and leaves
    // the check box alone: a Ctrl-click on a check box sets its subtree here.
    if (HasFlag(wxTL_CHECKBOX) && KeyboardState().IsControlDown()) {
        wxDataViewCtrl* view = GetDataView();
        const wxPoint at = view->ScreenToClient(wxGetMousePosition());
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        view->HitTest(at, hit, column);
        if (hit.IsOk()) {
            const wxRect cell = view->GetItemRect(hit, view->GetColumn(0));
            const int box = wxRendererNative::Get().GetCheckBoxSize(view).x + 6;
            if (at.x >= cell.x && at.x < cell.x + box) {
                const wxTreeListItem item(static_cast<wxTreeListModelNode*>(hit.GetID()));
                SetCheckRecursive(item, GetCheckedState(item) != wxCHK_CHECKED);
            }
        }
    }
    if (ItemSelected) ItemSelected(SelectedItem());
    if (StateChanged) StateChanged();
}

void CVexoRATUList::OnActivated(wxTreeListEvent& event) { Activate(event.GetItem()); }

void CVexoRATUList::Activate(const wxTreeListItem& item) {
    if (Pick) {
        if (LinkItems) LinkItems();
    } else if (!Busy) {
        std::vector<CRATU*> items;
        CollectChecked(items);
        Busy = true;
        if (!items.empty() && InsertItems) InsertItems(items);
        Busy = false;
    }
    // Then the double click opens or closes the item, as in any tree.
    if (item.IsOk() && GetFirstChild(item).IsOk()) {
        if (IsExpanded(item)) Collapse(item);
        else Expand(item);
    }
}

}  // namespace lumora

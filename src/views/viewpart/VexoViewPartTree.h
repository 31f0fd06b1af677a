// The item tree beside a view part's table: check boxes on periods, pools,
// places, projects, tasks and register entries by which the part's rows are
// filtered. The checked entries live in the part (TreeChecked, TreeItems);
// the tree shows them and collects them again when the user checks an item.
#pragma once

#include "views/grid/GridTreeCtrl.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

class CVexoViewPart;

// The item data of one tree item.
class CPartTreeItemData : public CGridTreeItemData {
public:
    explicit CPartTreeItemData(const TreeItemData& data) : Data(data) {}
    CPartTreeItemData* Clone() const override { return new CPartTreeItemData(*this); }
    TreeItemData Data;
};

class CVexoViewPartTree : public CGridTreeCtrl {
public:
    static constexpr int kId = 278;
    bool Create(CVexoViewPart* owner, wxWindow* parent);

    CVexoViewPart* Owner = nullptr;
    // Set while program code sets checks or the entries are collected.
    bool Busy = false;

    // Items: appended under parent (the hidden root when not given).
    wxTreeItemId AddItem(const wxTreeItemId& parent, const std::wstring& caption, const TreeItemData& data);
    const TreeItemData* DataOf(const wxTreeItemId& item) const;
    bool IsChecked(const wxTreeItemId& item) const;
    void SetChecked(const wxTreeItemId& item, bool checked);

    // Rebuilds the part's checked data and item array from the check marks
    // (a null parent starts at the root and empties both first).
    void CollectCheckedItems(const wxTreeItemId& parent = wxTreeItemId());
    // The entry of the part's item array for the item; -1 for none.
    int FindItem(const wxTreeItemId& item);
    // The first item (pre-order) with the data; null when none.
    wxTreeItemId FindItemByData(const TreeItemData& data) const;
    // The captions of model objects again from their labels.
    void RefreshItemTexts();
    // The part fills the tree again, re-checks and rebuilds its rows.
    void Refresh();
    // The context menu's entries as (id, caption) and the chosen one run.
    std::vector<std::pair<int, std::wstring>> MenuEntries();
    void RunMenuCommand(int id);

private:
    void OnStateClick(wxTreeEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void CheckDescendants(const wxTreeItemId& item, bool checked);
};

}  // namespace lumora

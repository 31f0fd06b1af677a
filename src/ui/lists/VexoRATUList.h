// The work-content library as a tree with a check box per item. It owns its
// own library, read from the library file. A double click hands the checked
// items to its owner to be made into tasks, task pools or chains over
// places; in a picking tree (the link mode of the insert palette) it links
// instead. Ctrl with a check box checks or clears the whole subtree.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/treelist.h>

#include "model/schedule/pools/RATU.h"

namespace lumora {

class CVexoRATUList : public wxTreeListCtrl {
public:
    enum : int { IdTree = 923, kIdleCommand = 33961 };
    CVexoRATUList(wxWindow* parent, wxWindowID id, bool checkBoxes);

    // Reads the library file of the list path and fills the tree. A file
    // that cannot be read leaves the library and the tree as they were.
    void LoadList(const std::wstring& listPath);
    // Fills the tree anew from the library.
    void FillTree();
    // Stores every item's check box in its mark and appends the checked
    // items in tree order; answers how many. Nothing while busy.
    int CollectChecked(std::vector<CRATU*>& out);
    void UncheckAll();
    void SetCheckRecursive(const wxTreeListItem& item, bool checked);
    // The library item an item of the tree shows (null for none).
    CRATU* ItemOf(const wxTreeListItem& item) const;
    CRATU* SelectedItem() const;
    // The tree item that shows the library item.
    wxTreeListItem FindItem(const CRATU* item) const;
    // A double click, by the owner's rules (tests call it directly).
    void Activate(const wxTreeListItem& item);

    CRATUArray& Library() { return m_library; }
    bool HasItems() const { return m_library.GetSize() > 0; }

    // A picking tree links on a double click.
    bool Pick = false;
    // Set while a double click's insertion runs.
    bool Busy = false;

    // What the tree asks of its owner.
    std::function<void(std::vector<CRATU*>& items)> InsertItems;
    std::function<void()> LinkItems;
    std::function<void(CRATU* item)> ItemSelected;
    // A check box or the selection changed.
    std::function<void()> StateChanged;

private:
    void OnChecked(wxTreeListEvent& event);
    void OnActivated(wxTreeListEvent& event);
    void OnSelected(wxTreeListEvent& event);

    CRATUArray m_library;
};

}  // namespace lumora

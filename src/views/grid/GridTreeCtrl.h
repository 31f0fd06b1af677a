// The tree control every tree of the program derives from: the platform's
// tree with the size it had last (so that a drop-down opens again as the user
// sized it) and operations on one item's children.
#pragma once

#include <wx/treectrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

// The data the owning window keeps with an item; copies of items copy it.
class CGridTreeItemData : public wxTreeItemData {
public:
    explicit CGridTreeItemData(uint64_t value = 0) : Value(value) {}
    virtual CGridTreeItemData* Clone() const { return new CGridTreeItemData(*this); }
    uint64_t Value = 0;
};

class CGridTreeCtrl : public wxTreeCtrl {
public:
    CGridTreeCtrl() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE);

    // The last size at least 33 wide and 37 high.
    int RememberedWidth = 200;
    int RememberedHeight = 300;
    // Takes a size as the remembered one when it is large enough.
    void RememberSize(const wxSize& size);

    // Every item in tree order (pre-order, the hidden root left out).
    std::vector<wxTreeItemId> AllItems() const;
    // Appends the item's children in tree order; answers the list's count.
    int GetChildItems(const wxTreeItemId& item, std::vector<wxTreeItemId>& out) const;
    // Deletes every child whose text is `text`; with `recursive` the same
    // below every child that stays.
    void RemovePlaceholderChildren(const wxTreeItemId& item, const wxString& text, bool recursive);
    // Appends a copy of the item and its subtree as the last child of
    // `parent`: null when either is null or `parent` lies in the item's
    // subtree; the item itself when it is `parent` or already its child.
    wxTreeItemId CopySubtree(const wxTreeItemId& item, const wxTreeItemId& parent);
    // Reverses the order of the item's children (at every level below with
    // `recursive`) and ends the list with one "+" placeholder; false for an
    // item without children.
    bool ReverseChildren(const wxTreeItemId& item, bool recursive);

    static constexpr const wchar_t* kPlaceholder = L"+";

    // The state images of trees with check boxes: an empty and a checked
    // box, drawn by the desktop's renderer.
    static wxImageList* MakeCheckImages(wxWindow* window);
    static constexpr int kUnchecked = 0, kChecked = 1;

private:
    // One item's text, images, state and data as the last child of parent.
    wxTreeItemId CopyItem(const wxTreeItemId& item, const wxTreeItemId& parent);
    bool IsWithin(const wxTreeItemId& item, const wxTreeItemId& ancestor) const;
    void OnSize(wxSizeEvent& event);
};

}  // namespace lumora

namespace lumora {

// The element a choice tree's item stands for (null for a heading).
class CChoiceItemData : public wxTreeItemData {
public:
    explicit CChoiceItemData(void* element) : Element(element) {}
    void* Element;
};

// The drop-down tree of a table cell: the choices of an outline, with
// check boxes (state images) for fields that take several choices.
class CGridChoiceTree : public CGridTreeCtrl {
public:
    bool Create(wxWindow* parent);
    // Check boxes on the items appended from now on.
    void SetChecks(bool on) { m_checks = on; }
    bool HasChecks() const { return m_checks; }
    wxTreeItemId AddItem(const wxTreeItemId& parent, const std::wstring& text, void* element);
    bool IsChecked(const wxTreeItemId& item) const;
    void SetChecked(const wxTreeItemId& item, bool checked);
    void* ElementOf(const wxTreeItemId& item) const;
    // The box of an item was clicked, or Space pressed on the selected one:
    // the mark is switched first.
    std::function<void(const wxTreeItemId&)> OnToggled;
    // A double click or Enter on an item.
    std::function<void(const wxTreeItemId&)> OnActivated;

private:
    bool m_checks = false;
};

}  // namespace lumora

// The row of view tabs above the client view: one tab per view and a last
// "+" tab that adds one. A tab can be hidden and given its own background
// (a view above the user's level).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/control.h>

class wxTextCtrl;

namespace lumora {

class CVexoMainTabCtrl : public wxControl {
public:
    struct Tab {
        std::wstring Label;
        int64_t Background = -1;  // -1: the default
        bool Shown = true;
    };
    // The row's own background, which shows where no tab is.
    static constexpr uint32_t kRowColour = 0xD6DEE8;
    static constexpr uint32_t kTabColour = 0xF4F6F9;
    static constexpr uint32_t kActiveTabColour = 0xFFFFFF;

    CVexoMainTabCtrl(wxWindow* parent, int id);

    // The row's height for the screen's scale factor.
    static int RowHeight(double scale) { return static_cast<int>(36 + 4 * scale); }

    void InsertTab(int position, const std::wstring& label);
    void RemoveTab(int position);
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const Tab& GetTab(int position) const { return m_tabs[static_cast<size_t>(position)]; }
    void SetTabBackground(int position, int64_t colour);
    void ShowTab(int position, bool show);
    int GetActiveTab() const { return m_active; }
    void SetActiveTab(int position);
    // The rectangle of a shown tab; empty for a hidden one.
    wxRect TabRect(int position) const;
    // Called when the user picks a tab.
    std::function<void(int position)> TabSelected;
    // The right button released over the row (client coordinates).
    std::function<void(const wxPoint& at)> ContextMenu;
    // A double click on a tab (not the last one) opens an edit box over it;
    // Enter gives its text to this (false keeps the tab as it was), Escape
    // or leaving it drops the text.
    std::function<bool(int position, const std::wstring& text)> RenameTab;
    void BeginRename(int position);
    // The edit box while a tab is renamed in place; null otherwise.
    wxWindow* RenameBox() const;
    void RemoveAllTabs();

    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void EndRename(bool commit);
    std::vector<Tab> m_tabs;
    wxTextCtrl* m_renameBox = nullptr;
    int m_renaming = -1;
    int m_active = 0;
};

}  // namespace lumora

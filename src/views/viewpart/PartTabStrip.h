// A row of tabs on the toolkit's tab control, without pages: each tab holds
// a number of its owner's (a view kind, a sheet) and the owner decides what
// a click, a right click or a drag does. Each tab is drawn whole; arrows
// scroll the row when it has less room than its tabs. Tabs from PinnedFrom on stay where
// they are: nothing is dragged onto or past them.
#pragma once

#include <wx/aui/auibook.h>

#include <functional>
#include <string>
#include <vector>

namespace lumora {

class CPartTabStrip : public wxAuiTabCtrl {
public:
    struct Tab {
        std::wstring Label;
        int Data = 0;
        bool operator==(const Tab&) const = default;
    };

    CPartTabStrip(wxWindow* parent, int id, bool bottom);
    ~CPartTabStrip() override;

    // The tabs in this order; a row equal to the one shown keeps its tabs.
    void SetTabs(const std::vector<Tab>& tabs);
    const std::vector<Tab>& Tabs() const { return m_tabs; }
    int TabCount() const { return static_cast<int>(m_tabs.size()); }
    std::wstring TabLabel(int i) const;
    void SetTabLabel(int i, const std::wstring& label);
    int TabData(int i) const;
    // The first tab holding data, or -1.
    int FindData(int data) const;
    // The marked tab, -1 when none is.
    int Selected() const { return GetActivePage(); }
    void Select(int i);
    // Where a tab stands in the strip's client area; empty when it does
    // not fit.
    wxRect TabRect(int i);
    // The tab under a point of the strip's client area, or -1.
    int TabAt(const wxPoint& at) const;
    int PinnedFrom = -1;
    // Whether the strip shows its scroll arrows (its tabs need more room
    // than it has), and where one of them stands.
    bool ScrollsTabs() const;
    wxRect ScrollButtonRect(bool right) const;
    // The width of a tab's name in the font it is drawn in.
    int TabTextWidth(int i);

    // A left press on a tab that is not the marked one.
    std::function<void(int tab)> Clicked;
    // A right release over a tab, at a point of the strip.
    std::function<void(int tab, const wxPoint& at)> RightClicked;
    // A tab dragged and let go over another one it may take the place of.
    std::function<void(int from, int to)> Dropped;

protected:
    void Render(wxDC* dc, wxWindow* wnd) override;

private:
    void OnPageChanging(wxAuiNotebookEvent& event);
    void OnEndDrag(wxAuiNotebookEvent& event);
    void OnTabRightUp(wxAuiNotebookEvent& event);
    // The tab font at the largest size whose letters, descenders too, fit
    // the strip's height: the owner's layout gives less height than the
    // toolkit's tabs take at the desktop's font.
    void FitFontToHeight(int height);
    int m_fontHeight = -1;
    std::vector<Tab> m_tabs;
    std::vector<wxWindow*> m_keys;
};

}  // namespace lumora

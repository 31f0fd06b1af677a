// The main frame's ribbon: the categories of a RibbonLayout on wxRibbonBar,
// and what wxRibbonBar lacks, made here: the application button at the left
// of the tab row opening the application menu, the quick-access strip beside
// it, the tab-row buttons on the right, key tips on Alt and undo and redo
// buttons that list the undo captions. Every element sends its command to
// the frame and takes its state from the frame's update rules.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/ribbon/bar.h>

#include "ui/ribbon/CommandRouter.h"
#include "ui/ribbon/RibbonLayout.h"
#include "ui/ribbon/RibbonTip.h"
#include "ui/ribbon/StyleGalleryWindow.h"

class wxButton;
class wxMenu;
class wxComboBox;
class wxSizer;
class wxEventFilter;
class wxRibbonButtonBar;
class wxRibbonToolBar;
class wxStaticText;
class wxWindow;

namespace lumora {

class CMainFrame;
class CVexoRibbonEdit;

class CVexoRibbon : public wxRibbonBar {
    int m_undoCount[2] = {1, 1};

public:
    CVexoRibbon(wxWindow* parent, int id);
    ~CVexoRibbon() override;

    // Tooltips over the elements ("ShowToolTips"), with the description
    // under the label ("bShowToolTipDescr"); read by the next build.
    bool ShowTooltips = true, TooltipDescriptions = true;
    // The tooltip of an element: its label, and its description (the
    // string of the command's id) when that differs.
    std::wstring TooltipOf(const RibbonItem& item) const;
    // The same as the tip's title (the label) and description: both empty
    // while tooltips are off, the description while descriptions are.
    std::pair<std::wstring, std::wstring> TipTexts(const RibbonItem& item) const;
    // The tip of the elements: buttons, tools, galleries, the application
    // button and the tab row's buttons (our popup, with the frame's picture
    // of the command); the boxes keep the toolkit's text tips.
    CRibbonTip& HoverTip() { return *m_hoverTip; }
    const CRibbonTip& HoverTip() const { return *m_hoverTip; }
    // The frame the ribbon serves (not owned).
    CMainFrame* m_pFrame = nullptr;
    // What the elements ask of the frame.
    std::function<void(int id)> Command;
    std::function<CCmdUI(int id)> State;
    std::function<std::vector<std::wstring>(bool redo)> UndoList;
    // The undo (redo) button's list: choosing its k-th caption gives the
    // button a count of k steps and sends the button's command once; the
    // command takes the count, which goes back to one step.
    void ChooseUndoSteps(bool redo, int steps);
    int UndoCount(bool redo) const { return m_undoCount[redo ? 1 : 0]; }
    int TakeUndoCount(bool redo);
    // The recent files as they are now, newest first: the application menu
    // lists them each time it opens.
    std::function<std::vector<std::wstring>()> RecentFiles;

    // Builds the ribbon from a layout, with the quick-access strip's
    // commands: every tab, but only the first category's panels; the others
    // get theirs when first shown (a window opened per file would otherwise
    // build six categories it mostly never shows).
    void Build(const RibbonLayout& layout, const std::vector<int>& quickAccess);
    // Fills a category's panels if they are not yet built.
    void EnsurePage(size_t page);
    bool PageBuilt(size_t page) const { return page < m_built.size() && m_built[page]; }
    // Told after a category's panels were built later than the ribbon, so
    // that the frame gives its boxes the state they missed.
    std::function<void(size_t page)> PageFilled;
    // Showing a category builds it first; a click on a tab does the same.
    bool SetActivePage(size_t page);
    bool SetActivePage(wxRibbonPage* page);
    // Shows the category of a name ("Format"); false when there is none.
    bool ShowCategory(const std::wstring& name);
    const RibbonLayout& Layout() const { return m_layout; }
    // The quick-access strip's commands; a right click on an element adds it,
    // on the strip removes it.
    const std::vector<int>& QuickAccess() const { return m_quick; }
    void AddQuickAccess(int id);
    void RemoveQuickAccess(int id);

    // The category strips as the build drew them (name, small, large).
    struct Strips {
        std::wstring Name;
        wxImage Small, Large;
    };
    const std::vector<Strips>& ImageStrips() const { return m_strips; }
    // Writes "<Name>Big.bmp" and "<Name>Small.bmp" for each category into
    // the folder; a failed write is passed over.
    void SaveImageStrips(const std::wstring& folder) const;

    // The application menu (a popup under the application button).
    void ShowApplicationMenu();
    wxWindow* ApplicationButton() const { return m_appButton; }

    // Key tips: Alt shows them over the tabs and the strips, a letter then
    // opens what it names (a tab shows its elements' tips); Escape ends.
    void ShowKeyTips(bool show);
    bool KeyTipsShown() const { return !m_tips.empty(); }
    // A key while the tips show; true when it was taken.
    bool OnKeyTip(int key);

    // Every element of the shown categories with its screen rectangle,
    // state and label (for the window probe), and the tabs.
    struct ElementInfo {
        std::string Kind;
        int Id = -1;
        std::wstring Label;
        bool Enabled = true, Checked = false;
        wxRect Rect;
        // A button's panel and its small picture as a number.
        std::wstring Group;
        uint64_t Picture = 0;
    };
    std::vector<ElementInfo> Elements();
    // The drop-down items of a button, rebuilt from the document (the
    // calendar, target, snapshot and progress buttons); false when the
    // ribbon has no such button.
    bool SetItemMenu(int id, std::vector<RibbonItem> items);
    // True when the button of the command has drop-down items.
    bool HasItemMenu(int id) const;
    // The combo box of a command in the built categories; null when none.
    // A box that only offers choices takes the width of its longest one
    // again after its choices changed, and its page is laid out anew.
    void FitChoiceBox(wxComboBox* box);
    wxComboBox* FindCombo(int id) const;
    // Whether a button of the command stands in the ribbon (built or not).
    bool HasButton(int id) const;
    // A combo box's selected item (-1 none) and a new selection, also for a
    // box whose category is not built yet: that one takes it when built.
    // False when the ribbon has no such box.
    bool ComboSelection(int id, int& selected) const;
    bool SelectComboItem(int id, int item);

    // --- The Format category's style controls ---
    // What the galleries tell (the frame previews and applies); their
    // models keep the preview and the sample colours across rebuilds.
    CGalleryHandlers GalleryHandlers;
    CStyleGalleryModel& GalleryModel(GalleryKind kind) { return *m_models[static_cast<size_t>(kind)]; }
    // The gallery window of a kind in the shown ribbon; null when none.
    CStyleRibbonGallery* FindGallery(GalleryKind kind) const;
    // Every gallery of the kinds whose palette changed draws its items
    // again (both fill galleries share one palette).
    void RebuildGalleries(GalleryKind kind);
    // Opens the popup of every item of a gallery (the line styles' button
    // drops its eight down so).
    void ShowGalleryPopup(GalleryKind kind);
    // The colour a colour button holds (33810, 33847, 33848, 33849), and a
    // new one, which the button shows.
    wxColour ButtonColour(int id) const;
    void SetButtonColour(int id, const wxColour& colour);
    // Told each new colour of a colour button.
    std::function<void(int id, const wxColour& colour)> ColourChanged;
    // Opens a colour button's colour groups; a colour chosen goes into the
    // button and its command is sent.
    void ShowColorPopup(int id, wxWindow* under, wxPoint at);

    // Fills the font combo box from the installed fonts, listed on a thread
    // of their own; a rebuild before the list arrives drops it. Started when
    // the box is built.
    void StartFontList();

    // --- The print preview's category ---
    // Builds the category once, as the last page with its tab hidden, and
    // answers its page; a second call answers the page built.
    int AddPrintPreviewCategory();
    // While the preview shows, its category stands alone in the ribbon; the
    // other pages come back when it closes.
    void ShowPrintPreview(bool shown);
    bool PrintPreviewShown() const { return m_previewShown; }
    // The text of an edit or combo box of a command (empty when none), and
    // a text for it.
    std::wstring BoxText(int id) const;
    void SetBoxText(int id, const std::wstring& text);

    // The minimize button's label: "v" while only the tabs show.
    void UpdateMinimizeLabel();

    // Draws image `index` of a strip of `size` pixels (our own pictures:
    // each index keeps its look in every strip).
    static wxImage DrawStripImage(int index, int size);
    // The program's own drawing of a command (bar, place, pool, resource,
    // calendar, target, outline, the links and progress steps, the charts'
    // layers, the desktop's panes, texts, lines and pages); an invalid
    // bitmap for a command that has none (the theme draws the common ones).
    static wxBitmap OwnCommandPicture(int id, int size);
    // The picture a command's button shows: the theme's, else the program's
    // own; invalid when it has neither.
    static wxBitmap CommandPictureOf(int id, int size);
    // The commands of the built categories and of the quick-access strip
    // that have no picture that says them and show a strip's tile, each
    // with its group ("Quick Access" for the strip).
    std::vector<std::pair<int, std::wstring>> TiledCommands() const;
    // The small picture a built button or tool of a command shows, as a
    // number; 0 when none is built.
    uint64_t ButtonPicture(int id) const;

protected:
    wxSize DoGetBestSize() const override;

private:
    // The height the bar was built at: a category built on its first
    // showing lays itself out in it.
    int m_builtHeight = -1;
    // An empty page with its tab, and the panels of a page.
    void MakePage(const RibbonCategory& category);
    void FillPage(size_t page);
    // A page wider than the bar: its groups' buttons fall to their pictures
    // alone, the right-most group first, as far as it takes to fit; a wider
    // bar gives them their labels back.
    void FitPage(size_t page);
    int m_fittedWidth = -1;
    // The item of a command in a category whose panels are not built.
    const RibbonItem* UnbuiltItem(int id) const;
    // A tool of a panel's toolbar, the toolbar made when `tools` is null.
    void AddTool(wxWindow* panel, wxSizer* sizer, wxRibbonToolBar*& tools, const RibbonItem& item, bool oneRow = false);
    // The screen rectangle of a button or tool of a command; empty when
    // none shows.
    wxRect ElementRect(int id) const;
    void BuildTabRow();
    void PlaceMarginWindows();
    void OnButton(wxCommandEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event);
    void OnRightClick(int id, wxWindow* where, wxPoint at);
    void ShowItemMenu(const RibbonItem& item, wxWindow* under, wxPoint at);
    // `top`: the menu whose borrowed ids the items take (none: `menu`).
    void FillItemMenu(wxMenu& menu, const std::vector<RibbonItem>& items, wxMenu* top = nullptr);
    void OnSize(wxSizeEvent& event);
    void ClearTips();
    void TipAt(const std::wstring& text, wxPoint screen, std::function<void()> run);
    void ShowPageTips();
    // The tip of a window that is one element as a whole.
    void TipOnWindow(wxWindow* window, int id, const std::wstring& title, const std::wstring& description);
    void HoverButtonBar(wxRibbonButtonBar* bar, wxPoint at);
    void HoverToolBar(wxRibbonToolBar* tools, wxPoint at);

    RibbonLayout m_layout;
    // Per page: its panels stand.
    std::vector<bool> m_built;
    // The installed fonts once listed, for a font box built later.
    std::vector<std::wstring> m_fontNames;
    std::vector<int> m_quick;
    std::vector<Strips> m_strips;
    struct Picture {
        uint64_t hash = 0;
        std::wstring group;
        bool tile = false;
    };
    // Each button's picture and panel, as built.
    std::map<int, Picture> m_pictures;
    void NotePicture(ElementInfo& e) const;
    std::vector<wxRibbonButtonBar*> m_bars;
    std::vector<wxRibbonToolBar*> m_toolbars;
    std::vector<CStyleRibbonGallery*> m_galleries;
    std::vector<std::unique_ptr<CStyleGalleryModel>> m_models;
    std::map<int, wxColour> m_colours;
    std::vector<std::pair<int, wxComboBox*>> m_combos;
    std::vector<CVexoRibbonEdit*> m_edits;
    int m_previewPage = -1;
    int m_pageBeforePreview = 0;
    bool m_previewShown = false;
    std::vector<wxWindow*> m_marginWindows;
    wxWindow* m_appButton = nullptr;
    std::vector<wxWindow*> m_quickButtons;
    std::vector<int> m_quickTiles;
    std::vector<wxWindow*> m_tabButtons;
    struct Tip {
        wxStaticText* Label = nullptr;
        std::wstring Text;
        std::function<void()> Run;
    };
    std::vector<Tip> m_tips;
    std::unique_ptr<CRibbonTip> m_hoverTip;
    // The tip's texts of each button and tool, as built.
    std::map<int, std::pair<std::wstring, std::wstring>> m_tipTexts;
    std::wstring m_typed;
    std::unique_ptr<wxEventFilter> m_altFilter;
    int m_leftMargin = 0, m_rightMargin = 0;
    // The build a font list belongs to, and whether the ribbon still stands
    // when it arrives.
    unsigned m_fontGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace lumora

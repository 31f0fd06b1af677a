// What the ribbon holds, as data: the application menu, the categories with
// their panels and elements, the tab row and the quick-access strip. The
// frame's BuildRibbon turns this into windows; building it touches no window,
// so the rules (panels switched by the user level, empty categories dropped,
// menus mirroring the files on disk) are tested without a display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "views/CommandIds.h"

namespace lumora {

class CMenuNode;

// The view-menu button of View > Elements: the items of the active view
// window (ids from 14201 on) are put under it while the program runs.
constexpr int kViewMenuButton = 34526;

// One element of a panel, a drop-down menu or the application menu.
struct RibbonItem {
    enum class Kind { Button, Check, Combo, Label, Separator, Header, Gallery, Edit };
    Kind Type = Kind::Button;
    int Id = -1;
    std::wstring Label;
    // A drop-down entry's help text in the message bar (empty: the
    // command's own); the entries of named lists tell by their name.
    std::wstring Prompt;
    // Indexes into the category's small and large strips; -1 none.
    int Small = -1, Large = -1;
    // Undo and redo: the button and a list of the undo captions.
    bool Hybrid = false;
    // The key tip the Parts give (others are made from the label).
    std::wstring KeyTip;
    // A drop-down menu, or the application menu's list on the right. An
    // item with a menu and id -1 is a submenu.
    std::vector<RibbonItem> Menu;
    // The button only opens its menu (it sends no command of its own).
    bool DropDownOnly = false;
    // A style gallery (Kind::Gallery), or a button that drops a gallery's
    // items down: the GalleryKind's number; -1 none.
    int Gallery = -1;
    // A colour button: the hybrid button shows its colour, its arrow opens
    // the colour groups.
    bool Color = false;
    // A tool of the panel's small toolbar (consecutive tools share one).
    bool Tool = false;
    // Never drawn large: it stands in a column of three with its bar, so
    // that the category fits a narrow window in every language.
    bool MediumOnly = false;
    // Never drawn with its caption: a colour button whose picture says it,
    // two to a column.
    bool SmallOnly = false;
    // Combo boxes: their items and the one selected; editable ones take a
    // typed text on Enter.
    std::vector<std::wstring> Choices;
    int Selected = -1;
    // Edit boxes with spin buttons (and combo boxes): their width in
    // pixels (0: the default), the first text and the whole numbers they
    // take.
    int Width = 0;
    std::wstring Text;
    int Min = 0, Max = 0;
};

// A menu of the language resources or of a view as drop-down items
// (submenus nest).
std::vector<RibbonItem> RibbonMenuItems(const CMenuNode& node);

struct RibbonPanel {
    std::wstring Key;  // the user-level key that switches it
    std::wstring Label;
    std::wstring KeyTip;
    std::vector<RibbonItem> Items;
    // The boxes stand in one row above the toolbar, as a font group has
    // them, rather than beside it.
    bool BoxesOverTools = false;
    // The boxes stand three to a column, each caption beside its box.
    bool StackedBoxes = false;
};

struct RibbonCategory {
    std::wstring Name;   // "Home": names its image files
    std::wstring Label;  // the tab's text
    std::wstring KeyTip;
    std::vector<RibbonPanel> Panels;
    // How many images the category's strips hold (every index of its items
    // is below this).
    int ImageCount = 0;
    bool HasVisibleElement() const;
};

// What the layout reads from outside the ribbon.
struct RibbonInputs {
    // The user-level gate of a panel or menu key.
    std::function<bool(const std::wstring& key)> IsVisible;
    bool EnableXmlUpdate = false;
    bool ProblemReport = false;
    bool ShowHighlightDialog = false;
    // The file names (with extension) of the model folder's "*.vx?" and the
    // template folder's "*.ptr", in the order the folder lists them.
    std::vector<std::wstring> Models, Templates;
    // The lines of "Help.txt".
    std::vector<std::wstring> HelpLines;
    // The recent files, newest first.
    std::vector<std::wstring> RecentFiles;
    // The commands of the languages whose resources are installed.
    std::vector<int> Languages;
    // The options' user levels and the application's element list.
    int UserLevelCount = 0;
    std::vector<std::wstring> Elements;
};

struct RibbonLayout {
    // The application menu: the left column (items with their lists), the
    // recent files on the right and the bottom row.
    std::vector<RibbonItem> AppMenu;
    std::vector<RibbonItem> Recent;
    std::vector<RibbonItem> AppBottom;
    std::vector<RibbonCategory> Categories;
    // Right of the tabs: minimize, desktop menu, skin menu, help.
    std::vector<RibbonItem> TabRow;
};

// The layout for the inputs, with the empty categories removed.
RibbonLayout BuildRibbonLayout(const RibbonInputs& in);
// The application menu's entries of the recent files (newest first), at
// most sixteen.
std::vector<RibbonItem> RecentFileItems(const std::vector<std::wstring>& files);

// The category the ribbon shows in place of the others while the page
// preview is open: print, zoom, pages, the page's switches, PDF and mail,
// the pictures and the poster's sheets.
RibbonCategory PrintPreviewCategory();

// The application menu's help list from the lines of "Help.txt": two parts
// give a button 9800 + line, one part a header, others a separator.
std::vector<RibbonItem> HelpListItems(const std::vector<std::wstring>& lines);

// The quick-access strip: the first build's commands, else those it holds.
std::vector<int> QuickAccessCommands(bool reset, const std::vector<int>& current);

// Every command id that an item of the layout sends, menus included.
std::vector<int> LayoutCommands(const RibbonLayout& layout);
// The item that sends a command (first in layout order); null when none.
const RibbonItem* FindLayoutItem(const RibbonLayout& layout, int id);

// The text of a label string: the language's, else our English text.
std::wstring RibbonText(int id, const wchar_t* english);
// The text ids of the ribbon's own labels (resources/lang/*/strings-ribbon.txt):
// a label whose command id's English text names another thing is
// translated by the id whose English text is the label; 0 when none is.
constexpr int kFirstOwnRibbonText = 36201, kLastOwnRibbonText = 36999;
int OwnRibbonTextId(const std::wstring& english);

}  // namespace lumora

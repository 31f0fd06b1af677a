// A pop-up menu as data: built from the language resources' menus, changed
// by the menu builders (items inserted, removed, states set) and only then
// turned into a window menu. Builders and their tests need no display.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumora {

class BaseGraphics;
struct RectF;

struct CMenuNode {
    // 0 for a separator and for a submenu entry.
    int Id = 0;
    std::wstring Text;
    bool Enabled = true;
    bool Checked = false;
    bool Separator = false;
    // The item starts a new column of its menu.
    bool Break = false;
    // A submenu entry: the items of its submenu (it may be empty).
    bool Submenu = false;
    std::vector<CMenuNode> Items;
    // A style's sample drawn as the item's picture; empty: none.
    std::function<void(BaseGraphics&, const RectF&)> Sample;

    static CMenuNode Item(int id, std::wstring text, bool enabled = true);
    static CMenuNode Popup(std::wstring text, std::vector<CMenuNode> items = {});
    static CMenuNode Line();

    int Count() const { return static_cast<int>(Items.size()); }
    // The submenu at a position; null when the position holds none.
    CMenuNode* SubmenuAt(int position);
    // Inserts at a position (past the end: appended).
    void InsertAt(int position, CMenuNode node);
    void Append(CMenuNode node) { Items.push_back(std::move(node)); }
    bool RemoveAt(int position);
    // Removes the items of that id at this level; answers how many.
    int RemoveId(int id);
    // The first item of that id at any depth; null when none.
    CMenuNode* Find(int id);
    // The first command id of a submenu (what names its group); 0 when its
    // first item is a separator or a submenu, -1 when it has none.
    int FirstId() const;
};

// Submenu `path` ("0" the template's first submenu) of a menu of the
// language resources, with its submenus; empty when the menu has none.
CMenuNode LoadResMenu(int menu, const std::string& path = "0");
bool HasResMenu(int menu);

}  // namespace lumora

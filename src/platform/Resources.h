// The language resources: string tables addressed by numeric identifier.
// English is built in; another language's table is loaded at start-up from
// resources/lang/<language>/strings.txt and takes precedence.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lumora {

// The text of a string identifier; empty when no table has it.
std::wstring LoadResString(int id);
// The text as a window shows it: the identifier's number when no table has
// a text for it, so that a missing text is found and not an empty label.
std::wstring LoadResText(int id);
bool HasResString(int id);
// The built-in English text of an identifier, whatever table is loaded.
std::wstring LoadEnglishResString(int id);

// Loads a table file ("id<TAB>text" lines, "#" comments, \n \t \\ escapes)
// over the built-in English one; answers false when the file cannot be read.
bool LoadStringTable(const std::string& path);
// Drops a loaded table: only the built-in English texts remain.
void ResetStringTable();
// Sets or replaces one text (tests and configuration overrides).
void SetResString(int id, const std::wstring& text);

// The menus of the language resources. Each item is a line
// "menu<TAB>path<TAB>position<TAB>command<TAB>text": the path names the
// submenu by the positions of the submenus from the menu's top ("0/4" is
// the fifth submenu of the first one, "-" the top level itself), the
// position is the item's place in it, command 0 marks a submenu and an
// empty text a separator.
struct MenuResItem {
    int Position = 0;
    int Command = 0;
    std::wstring Text;
    bool IsSeparator() const { return Text.empty(); }
};
// The items of a submenu in position order; empty when the menu or the
// submenu has none.
std::vector<MenuResItem> LoadMenuItems(int menu, const std::string& path);
// The submenu paths of a menu that hold items ("-" for the top level).
std::vector<std::string> LoadMenuPaths(int menu);
// The text of an item by position; false when there is no such item.
bool GetMenuString(int menu, const std::string& path, int position, std::wstring& text);
// Loads a menu file of another language over the built-in English menus
// (a menu it names replaces the English one whole).
bool LoadMenuTable(const std::string& path);
void ResetMenuTable();

// The table files of a language folder whose names start with `prefix`
// ("strings", "menus") and end in ".txt", in name order: the order in which
// they are loaded, later files over earlier ones. Empty without the folder.
std::vector<std::string> LanguageTableFiles(const std::string& folder, const std::string& prefix);

// One table file as it reads, without the English texts under it: the
// language check compares each language's files with the English ones.
bool ReadStringTableFile(const std::string& path, std::map<int, std::wstring>& out);
struct MenuFileItem {
    int Menu = 0;
    std::string Path;  // "" for the top level
    MenuResItem Item;
};
bool ReadMenuTableFile(const std::string& path, std::vector<MenuFileItem>& out);

}  // namespace lumora

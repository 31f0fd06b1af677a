// A menu built as data, turned into the window library's pop-up menu.
#pragma once

#include <functional>
#include <span>
#include <string>

#include <wx/gdicmn.h>

#include "views/MenuModel.h"

class wxBitmap;
class wxMenu;
class wxWindow;

namespace lumora {

// The picture of a style sample in a menu item: 120 x 24 times the screen
// scale, white behind the sample.
wxBitmap MenuSampleBitmap(const std::function<void(BaseGraphics&, const RectF&)>& sample);

// Appends the node's items to the menu: a separator never leads, an empty
// submenu is greyed (it cannot open), checked items are check items.
// Commands from 0x7fff on go in under ids the toolkit lends for the menu's
// life; MenuCommand turns an item id of such a menu back into its command.
void FillWxMenu(wxMenu& into, const CMenuNode& node);
int MenuCommand(wxMenu& menu, int itemId);
// The same, each item taking the picture `picture` gives its command (a
// bitmap that is not ok: the item's sample, if any). The desktop shows no
// picture on a checked item.
using MenuPicture = std::function<wxBitmap(int command)>;
void FillWxMenu(wxMenu& into, const CMenuNode& node, const MenuPicture& picture);
// The item id that stands for `command` in the menu whose top is `top`:
// the toolkit takes ids below 0x7fff only, so a larger command borrows one
// for the menu's life (MenuCommand and ShowPopupMenu give the command back).
int MenuItemId(wxMenu& top, int command);

// Menu help: the prompt of command N is string N + this, or the part of the
// command's own string before a line break; empty when it has none.
constexpr int kMenuPromptBase = 100000;
std::wstring MenuPrompt(int command);

// A family of named entries: the commands `first` to `last` are told by
// the string `text`, which takes the entry's label.
struct PromptFamily {
    int first, last, text;
};
// The text of the family `command` belongs to, with the label; empty
// outside every family.
std::wstring FamilyPrompt(std::span<const PromptFamily> families, int command, const std::wstring& label);

// The help text of an entry of a named list that the views' menus build in
// code (a field, a target set, a column, a base table, a bar): its
// family's text with the entry's name; empty when the command is none.
std::wstring NamedEntryPrompt(int command, const std::wstring& label);
// The command's own help text, else the named entry's.
std::wstring EntryPrompt(int command, const std::wstring& label);

// What the message bar shows for an entry: given its command and label,
// the entries of a named list (fields, values, targets ...) are told by
// their name instead of the command's own help text.
using MenuPromptOf = std::function<std::wstring(int command, const std::wstring& label)>;

// The views' one way to show a context menu: the menu, owned by `owner`,
// at a point of the owner (the default: the pointer); the chosen command
// is answered to the owner's caller, 0 when none was chosen. The menu shows
// no tool tips; the frame's status bar shows the prompt of the entry under
// the pointer, which `highlight` also hears. Given `picture`, the items
// have pictures of their own, as FillWxMenu gives them.
int ShowPopupMenu(wxWindow& owner, const CMenuNode& menu, wxPoint client = wxDefaultPosition,
                  const std::function<void(int)>& highlight = nullptr, const MenuPicture& picture = nullptr,
                  const MenuPromptOf& prompt = nullptr);
int ShowPopupMenu(wxWindow& owner, wxMenu& menu, wxPoint client = wxDefaultPosition,
                  const std::function<void(int)>& highlight = nullptr, const MenuPromptOf& prompt = nullptr);

}  // namespace lumora

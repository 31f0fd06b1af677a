// One item of a chart's settings tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumora {

class CBaseData;

// Its text, the command its check box sends (0 none), whether it is ticked,
// and its children (shown expanded); an object's item has the object's name
// and the object, whose own mark the box switches.
struct SettingsTreeItem {
    SettingsTreeItem(int textId = 0, int command = 0, bool checked = false, std::vector<SettingsTreeItem> children = {})
        : TextId(textId), Command(command), Checked(checked), Children(std::move(children)) {}
    int TextId = 0;
    int Command = 0;
    bool Checked = false;
    std::vector<SettingsTreeItem> Children;
    std::wstring Text;
    CBaseData* Object = nullptr;
    // A style field of the view's settings: no box, opening it edits the
    // style.
    int StyleField = 0;
};

}  // namespace lumora

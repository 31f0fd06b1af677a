// One item of a chart's settings tree.
#pragma once

#include <vector>

namespace lumora {

// Its text, the command its check box sends (0 none), whether it is ticked,
// and its children (shown expanded).
struct SettingsTreeItem {
    int TextId = 0;
    int Command = 0;
    bool Checked = false;
    std::vector<SettingsTreeItem> Children;
};

}  // namespace lumora

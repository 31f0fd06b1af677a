// Every command of the charts' menus (the time scale's chart menus of the
// Gantt chart and the place diagram, the time range menu, the calendar's
// menus, the Gantt chart's own, the graph's and the matrix's) tells in the
// message bar what it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "views/MenuModel.h"
#include "views/PopupMenus.h"

namespace lumora::test {
namespace {

TEST(MenuPrompts, EveryCommandOfTheChartsMenusHasItsHelpText) {
    // The entries filled in at run time stand behind a placeholder id.
    const std::vector<int> placeholders = {12000, 20000};
    for (int menu : {188, 1201, 134, 630, 631, 422, 430, 435, 191, 359, 447, 491, 448, 488, 489, 492}) {
        SCOPED_TRACE(menu);
        const CMenuNode root = LoadResMenu(menu, "0");
        ASSERT_FALSE(root.Items.empty());
        int commands = 0;
        std::function<void(const CMenuNode&)> walk = [&](const CMenuNode& node) {
            for (const CMenuNode& item : node.Items) {
                if (item.Submenu) {
                    walk(item);
                    continue;
                }
                if (item.Separator || item.Id <= 0 ||
                    std::find(placeholders.begin(), placeholders.end(), item.Id) != placeholders.end())
                    continue;
                ++commands;
                EXPECT_FALSE(MenuPrompt(item.Id).empty()) << item.Id;
            }
        };
        walk(root);
        EXPECT_GT(commands, 0);
    }
}

}  // namespace
}  // namespace lumora::test

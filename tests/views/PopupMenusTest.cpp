// Menus built as data keep every command, also those past the toolkit's
// item id range, without a toolkit assertion (the environment fails the
// test on one).
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <set>
#include <vector>

#include "GuiTestEnvironment.h"
#include "views/PopupMenus.h"

using namespace lumora;

namespace {

// The commands of the menu's items, submenus included, in order.
void Commands(wxMenu& top, wxMenu& menu, std::vector<int>& out, std::set<int>& ids) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (wxMenu* sub = item->GetSubMenu()) {
            Commands(top, *sub, out, ids);
            continue;
        }
        const int id = item->GetId();
        EXPECT_TRUE((id >= 0 && id < 0x7fff) || (id >= wxID_AUTO_LOWEST && id <= wxID_AUTO_HIGHEST)) << id;
        EXPECT_TRUE(ids.insert(id).second) << "item ids are distinct: " << id;
        out.push_back(MenuCommand(top, id));
    }
}

TEST(PopupMenus, CommandsPastTheToolkitsIdRangeComeBackAsThemselves) {
    const std::vector<int> commands{1, 100, 0x7ffe, 0x7fff, 33748, 34924, 34925, 49999};
    CMenuNode node;
    std::vector<CMenuNode> inner;
    for (size_t k = 0; k < commands.size(); ++k) {
        CMenuNode item = CMenuNode::Item(commands[k], L"entry");
        item.Checked = k % 3 == 0;
        if (k < commands.size() / 2) node.Items.push_back(item);
        else inner.push_back(item);
    }
    node.Items.push_back(CMenuNode::Line());
    node.Items.push_back(CMenuNode::Popup(L"more", inner));
    for (int round = 0; round < 2; ++round) {
        wxMenu menu;
        FillWxMenu(menu, node);
        std::vector<int> got;
        std::set<int> ids;
        Commands(menu, menu, got, ids);
        EXPECT_EQ(got, commands) << "round " << round;
    }
}

}  // namespace

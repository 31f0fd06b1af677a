// Every command of the charts' menus (the time scale's chart menus of the
// Gantt chart and the place diagram, the time range menu, the calendar's
// menus, the Gantt chart's own, the graph's and the matrix's), of the
// table's menus and of the other views' menus tells in the message bar what
// it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "views/MenuModel.h"
#include "views/PopupMenus.h"

namespace lumora::test {
namespace {

// Walks the menu's commands, leaving out separators and the placeholders
// that stand for entries filled in at run time; answers how many it met.
int ExpectPrompts(const CMenuNode& root, const std::vector<int>& placeholders) {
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
            EXPECT_FALSE(MenuPrompt(item.Id).empty()) << item.Id << " " << std::string(item.Text.begin(), item.Text.end());
        }
    };
    walk(root);
    return commands;
}

TEST(MenuPrompts, EveryCommandOfTheChartsMenusHasItsHelpText) {
    // The entries filled in at run time stand behind a placeholder id.
    const std::vector<int> placeholders = {12000, 20000};
    for (int menu : {188, 1201, 134, 630, 631, 422, 430, 435, 434, 446, 495, 496, 497, 498, 1202, 191, 359, 447, 491,
                     448, 488, 489, 492}) {
        SCOPED_TRACE(menu);
        const CMenuNode root = LoadResMenu(menu, "0");
        ASSERT_FALSE(root.Items.empty());
        EXPECT_GT(ExpectPrompts(root, placeholders), 0);
    }
}

TEST(MenuPrompts, EveryCommandOfTheTablesMenusHasItsHelpText) {
    // The header and cell menus of each data type, the sort, select and
    // filter menus by field kind, the layout menu and its date formats. The
    // value submenus are filled with the column's values when they open.
    const std::vector<int> placeholders = {11200, 11201, 11202, 11203, 13200, 13201, 13202, 13203};
    for (int menu : {182, 133, 358, 357, 1203, 356, 379, 523, 1204, 1205, 179, 197, 198, 199, 211, 212, 213, 208,
                     209, 210, 189, 433, 493}) {
        SCOPED_TRACE(menu);
        const CMenuNode root = LoadResMenu(menu, "0");
        ASSERT_FALSE(root.Items.empty());
        EXPECT_GT(ExpectPrompts(root, placeholders), 0);
    }
}

TEST(MenuPrompts, EveryCommandOfTheOtherViewsMenusHasItsHelpText) {
    // The view part's element-name and sheet menus, the view tabs', the
    // map's, the desktop's layouts and default styles, the page preview's
    // and the form's.
    for (int menu : {354, 355, 142, 423, 421, 632, 524, 130, 131, 477, 187, 478}) {
        SCOPED_TRACE(menu);
        const CMenuNode root = LoadResMenu(menu, "0");
        ASSERT_FALSE(root.Items.empty());
        EXPECT_GT(ExpectPrompts(root, {}), 0);
    }
}

// The entries of named lists built in code tell what picking them does,
// with the entry's name; a command next to a family is none of it.
TEST(MenuPrompts, EachNamedListFamilyTellsWhatPickingAnEntryDoes) {
    struct Case {
        int command;
        const wchar_t* says;  // empty: no text of a named entry
    } cases[] = {
        {10000, L"Adds the field Name"},
        {10598, L"Adds the field Name"},
        {10600, L"Puts the field Name in place of this one"},
        {11198, L"Puts the field Name in place of this one"},
        {12300, L"Makes Name the current target set"},
        {12600, L"Deletes the target set Name"},
        {12950, L"Renames the target set Name"},
        {15100, L"Sets the values of all rows from the column Name"},
        {15400, L"Sets the values of the selected rows from the column Name"},
        {17000, L"Takes the layout of the base document's table Name"},
        {45000, L"Draws this field's values with the bar Name"},
        {10599, L""},
        {12351, L""},
        {17051, L""},
        {33009, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(NamedEntryPrompt(c.command, L"Name"), c.says) << c.command;
    // A command's own text comes first; a name with a percent sign is shown
    // as it is.
    EXPECT_EQ(EntryPrompt(33009, L"Name"), MenuPrompt(33009));
    EXPECT_EQ(NamedEntryPrompt(10001, L"100 %s"), L"Adds the field 100 %s");
}

}  // namespace
}  // namespace lumora::test

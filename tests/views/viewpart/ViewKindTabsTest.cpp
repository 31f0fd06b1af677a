// Which view-kind tabs a part's data type and the user level show, and the
// kind behind each.
#include <set>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "views/viewpart/ViewKindTabs.h"

namespace lumora::test {
namespace {

std::set<int> ShownTabs(const ViewKindTabRow& row) {
    std::set<int> out;
    for (size_t k = 0; k < row.size(); ++k)
        if (row[k].Shown) out.insert(static_cast<int>(k));
    return out;
}

TEST(ViewKindTabs, EachDataTypeShowsItsOwnTabs) {
    struct Case {
        int dataType;
        std::set<int> shown;
        int lastKind;  // the kind of the seventh tab
    };
    const Case cases[] = {
        {1, {0, 1, 2, 3, 4, 5, 6}, 8},  // tasks
        {4, {0, 1, 2, 3, 4, 5, 6}, 8},  // resources
        {7, {0, 1, 2, 3, 4, 5, 6}, 8},  // places
        {11, {0, 6}, 9},                // calendars: the calendar
        {44, {0}, 8},                   // milestones
        {40, {0, 2, 3, 5}, 8},          // week tasks
        {26, {0, 1}, 8},                // progress
        {8, {0, 1}, 8},                 // links
        {15, {0}, 8},                   // period values
        {23, {0}, 8},                   // supply pools
        {24, {0}, 8},                   // supplies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        const ViewKindTabRow row = ViewKindTabsFor(c.dataType, nullptr);
        EXPECT_EQ(ShownTabs(row), c.shown);
        EXPECT_EQ(row[6].Kind, c.lastKind);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(row[static_cast<size_t>(k)].Kind, k + 1);
        for (int k : c.shown) EXPECT_EQ(ShownTabOfKind(row, row[static_cast<size_t>(k)].Kind), k);
    }
}

TEST(ViewKindTabs, AUserLevelKeyHidesItsTabAndTheGanttTabAlwaysShows) {
    std::set<std::wstring> hidden;
    auto shown = [&](const wchar_t* key) { return hidden.count(key) == 0; };
    struct Case {
        const wchar_t* key;
        int dataType, tab;
    };
    const Case cases[] = {
        {L"ShowTimeScaleOptionForm", 1, 1},      {L"ShowTimeScaleOptionTimeTable", 1, 2},
        {L"ShowTimeScaleOptionGraph", 1, 3},     {L"ShowTimeScaleOptionMatrix", 1, 4},
        {L"ShowTimeScaleOptionMap", 1, 5},       {L"ShowTimeScaleOptionPlaceDiag", 7, 6},
        {L"ShowTimeScaleOptionPlaceDiag", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key, c.key + std::wcslen(c.key)));
        hidden = {c.key};
        const ViewKindTabRow row = ViewKindTabsFor(c.dataType, shown);
        EXPECT_FALSE(row[static_cast<size_t>(c.tab)].Shown);
        EXPECT_EQ(ShownTabs(row).size(), 6u);
        EXPECT_EQ(ShownTabOfKind(row, row[static_cast<size_t>(c.tab)].Kind), -1);
    }
    // Every key off: the Gantt tab stays, and a calendar keeps its calendar.
    hidden = {L"ShowTimeScaleOptionForm",   L"ShowTimeScaleOptionTimeTable", L"ShowTimeScaleOptionGraph",
              L"ShowTimeScaleOptionMatrix", L"ShowTimeScaleOptionMap",       L"ShowTimeScaleOptionPlaceDiag"};
    EXPECT_EQ(ShownTabs(ViewKindTabsFor(7, shown)), std::set<int>{0});
    EXPECT_EQ(ShownTabs(ViewKindTabsFor(1, shown)), std::set<int>{0});
    EXPECT_EQ(ShownTabs(ViewKindTabsFor(11, shown)), (std::set<int>{0, 6}));
}

}  // namespace
}  // namespace lumora::test

#include "views/viewpart/ViewKindTabs.h"

#include <algorithm>
#include <initializer_list>

namespace lumora {

namespace {

struct KindTab {
    int Kind, Caption;
    const wchar_t* Key;  // hides the tab when its user level does not show it
};
constexpr KindTab kKindTabs[6] = {
    {1, 720, nullptr},
    {2, 464, L"ShowTimeScaleOptionForm"},
    {3, 716, L"ShowTimeScaleOptionTimeTable"},
    {4, 717, L"ShowTimeScaleOptionGraph"},
    {5, 718, L"ShowTimeScaleOptionMatrix"},
    {6, 657, L"ShowTimeScaleOptionMap"},
};

// Types whose rows fit only some of the kinds; every other type shows all
// of its tabs.
bool TabFitsType(int dataType, int tab) {
    auto only = [tab](std::initializer_list<int> tabs) { return std::find(tabs.begin(), tabs.end(), tab) != tabs.end(); };
    switch (dataType) {
    case 44:  // milestones
    case 15:  // period values
    case 23:  // supply pools
    case 24:  // supplies
        return tab == 0;
    case 40: return only({0, 2, 3, 5});  // week tasks
    case 26:                             // progress
    case 8: return only({0, 1});         // links
    case 11: return only({0, 6});        // calendars
    default: return true;
    }
}

}  // namespace

ViewKindTabRow ViewKindTabsFor(int dataType, const std::function<bool(const wchar_t*)>& keyShown) {
    ViewKindTabRow row{};
    for (int k = 0; k < 6; ++k) {
        const KindTab& t = kKindTabs[k];
        row[static_cast<size_t>(k)] = {t.Kind, t.Caption,
                                       TabFitsType(dataType, k) && (!t.Key || !keyShown || keyShown(t.Key))};
    }
    if (dataType == 11)
        row[6] = {9, 729, true};
    else
        row[6] = {8, 71, TabFitsType(dataType, 6) && (!keyShown || keyShown(L"ShowTimeScaleOptionPlaceDiag"))};
    return row;
}

int ShownTabOfKind(const ViewKindTabRow& tabs, int kind) {
    for (size_t k = 0; k < tabs.size(); ++k)
        if (tabs[k].Shown && tabs[k].Kind == kind) return static_cast<int>(k);
    return -1;
}

}  // namespace lumora

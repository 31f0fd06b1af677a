// The view-kind tabs under a part's chart: which of them a data type shows,
// the kind each stands for and its caption. The last tab is the calendar for
// calendars and the place diagram for every other type that shows it (task
// parts too: the sample's first view opens its floors from there).
#pragma once

#include <array>
#include <functional>

namespace lumora {

struct ViewKindTab {
    int Kind = 0;     // 0: no tab in this place
    int Caption = 0;  // string id
    bool Shown = false;
};

constexpr int kViewKindTabCount = 7;
using ViewKindTabRow = std::array<ViewKindTab, kViewKindTabCount>;

// The tabs of a part of dataType; keyShown answers a user-level key.
ViewKindTabRow ViewKindTabsFor(int dataType, const std::function<bool(const wchar_t*)>& keyShown);

// The tab that shows kind, or -1 when no shown tab does.
int ShownTabOfKind(const ViewKindTabRow& tabs, int kind);

}  // namespace lumora

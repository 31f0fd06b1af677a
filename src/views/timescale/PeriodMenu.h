// The start and end period menus of a chart: the years, quarters, months
// and weeks of the document's range, each previewed on the chart while the
// pointer rests on it. A choice keeps the previewed range; closing the menu
// without one puts the range back as it was.
#pragma once

#include <array>

#include "model/core/Types.h"
#include "views/MenuModel.h"
#include "views/timescale/PeriodList.h"

namespace lumora {

class CTimeScale;

class CPeriodMenu {
public:
    // The period lists of the chart (the end menu only lists periods from
    // the view's current start on). Remembers the range to put back.
    CPeriodMenu(CTimeScale& chart, bool endMenu);
    // Four submenus: years, quarters, months, weeks. Item ids: the start
    // menu (k + 1) * 1000 + i, the end menu 5000 + k * 1000 + i, where i is
    // the period's place in its whole list.
    const CMenuNode& Menu() const { return m_menu; }
    // The pointer on an item: its period previewed (the end menu sets the
    // end only). The last period of a list previews nothing.
    void OnMenuSelect(int id);
    // The menu closed: without a choice the remembered range comes back.
    void OnClosed(bool chosen);
    // Shows the menu at the pointer; answers the chosen id (0: none).
    int Track();

private:
    void SetRange(TimeValue start, TimeValue end);
    CTimeScale& m_chart;
    bool m_end;
    std::array<CPeriodList, 4> m_lists;
    CMenuNode m_menu;
    TimeValue m_keptStart = 0, m_keptEnd = 0;
};

}  // namespace lumora

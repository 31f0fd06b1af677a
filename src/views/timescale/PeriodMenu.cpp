#include "views/timescale/PeriodMenu.h"

#include <wx/menu.h>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "views/PopupMenus.h"
#include "views/ViewHosts.h"
#include "views/timescale/TimeScale.h"

namespace lumora {

namespace {
constexpr TimeValue kOpenEnd = 32535244799LL;
constexpr int kUnits[4] = {2, 3, 4, 6};
constexpr int kCaptions[4] = {577, 578, 579, 36};
constexpr int kEndFirst = 5000;

std::wstring Label(int k, TimeValue t) {
    wchar_t text[32];
    switch (k) {
        case 0: return TIME::Format(t, L"%Y");
        case 1: {
            TIME::Fields f;
            TIME::Split(t, f);
            swprintf(text, 32, L"Q%d/%d", f.mon / 3 + 1, f.year);
            return text;
        }
        case 2: return TIME::Format(t, L"%m/%Y");
        default: swprintf(text, 32, L"%d/%d", TIME::GetWeekNumber(t), TIME::GetYear(t)); return text;
    }
}
}  // namespace

CPeriodMenu::CPeriodMenu(CTimeScale& chart, bool endMenu) : m_chart(chart), m_end(endMenu) {
    TimeValue s = kOpenEnd, e = 0;
    if (CVexoDoc* doc = chart.GetViewDocument()) doc->GetTimeRange(s, e);
    IViewHost* view = chart.GetView();
    m_keptStart = view ? view->GetViewStart() : chart.GetRangeStart();
    m_keptEnd = view ? view->GetViewEnd() : chart.GetRangeEnd();
    for (int k = 0; k < 4; ++k) {
        CPeriodList& list = m_lists[static_cast<size_t>(k)];
        std::vector<CMenuNode> items;
        if (e > 0 && s != kOpenEnd) chart.BuildTimeValues(list, kUnits[k], s, e);
        const int n = list.GetSize();
        for (int i = 0; i < n; ++i) {
            const CPeriodItem& p = list[i];
            if (p.Start > e || p.Finish < s) continue;
            if (m_end && (i == n - 1 || p.Start < m_keptStart)) continue;
            const int id = m_end ? kEndFirst + k * 1000 + i : (k + 1) * 1000 + i;
            items.push_back(CMenuNode::Item(id, Label(k, p.Start)));
        }
        m_menu.Append(CMenuNode::Popup(LoadResString(kCaptions[k]), std::move(items)));
    }
}

void CPeriodMenu::SetRange(TimeValue start, TimeValue end) {
    if (IViewHost* view = m_chart.GetView()) {
        if (start >= 1) view->SetViewStart(start);
        if (end >= 1) view->SetViewEnd(end);
        view->UpdateTimeSlider();
    } else {
        m_chart.StoreRange(start, end);
        m_chart.Redraw();
    }
}

void CPeriodMenu::OnMenuSelect(int id) {
    const bool endItem = id >= kEndFirst && id < kEndFirst + 4000;
    const bool startItem = id >= 1000 && id < 5000;
    if (!endItem && !startItem) return;
    const int k = endItem ? (id - kEndFirst) / 1000 : (id - 1000) / 1000;
    const int i = id % 1000;
    const CPeriodList& list = m_lists[static_cast<size_t>(k)];
    // A period ends where the next begins; the last has no next.
    if (i + 1 >= list.GetSize()) return;
    const TimeValue end = list[i + 1].Start - 1;
    if (endItem) SetRange(0, end);
    else SetRange(list[i].Start, end);
}

void CPeriodMenu::OnClosed(bool chosen) {
    if (chosen) return;
    SetRange(m_keptStart, m_keptEnd);
}

int CPeriodMenu::Track() {
    if (!m_chart.GetHandle()) return 0;
    const int id = ShowPopupMenu(m_chart, m_menu, wxDefaultPosition, [this](int item) { OnMenuSelect(item); });
    OnClosed(id != 0);
    return id;
}

}  // namespace lumora

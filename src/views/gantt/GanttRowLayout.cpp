#include "views/gantt/GanttRowLayout.h"

#include <algorithm>

#include "model/schedule/tasks/Task.h"
#include "views/ViewHosts.h"
#include "views/timescale/TimeScale.h"

namespace lumora {

void CGanttRowLayout::Update(ITableRows* table) {
    if (!table) {
        m_rowOf.clear();
        m_spanning.clear();
        m_spans.clear();
        m_lanes.clear();
        ClearGrouped();
        m_table = nullptr;
        m_indexed = false;
        m_valid = true;
        return;
    }
    const int n = table->GetRowCount();
    // The table renews its rows' version with every change of them, also
    // one that keeps their count (another data type, order or filter): the
    // row of each object holds while it stays. What follows the values (bar
    // types, parents, lanes) is worked out again after every invalidation.
    const uint64_t version = table->GetRowsVersion();
    const bool sameRows = m_indexed && table == m_table && version == m_version && n == m_rowCount;
    if (m_valid && sameRows) return;
    m_spanning.clear();
    m_spans.clear();
    m_lanes.clear();
    ClearGrouped();
    if (!sameRows) {
        m_table = table;
        m_version = version;
        m_rowCount = n;
        m_rowOf.clear();
        m_rowOf.reserve(static_cast<size_t>(n));
        // Every row's object, a deleted one too: whether it is deleted is
        // asked when its row is asked for (RowOf), as an undo can bring it
        // back without changing the rows.
        for (int i = 0; i < n; ++i)
            if (CBaseData* o = table->GetRowObject(i)) m_rowOf.emplace(o, i);
        m_indexed = true;
    }
    bool anySpanning = false;
    for (int i = 0; i < n; ++i) {
        // Whether the object's first row shows data, kept as the sign of
        // its row: RowOf answers from it, never the table, whose objects an
        // undo may free before the next refresh.
        const bool data = table->IsDataRow(i);
        if (CBaseData* o = table->GetRowObject(i)) {
            auto kept = m_rowOf.find(o);
            if (kept != m_rowOf.end() && (kept->second == i || kept->second == ~i)) kept->second = data ? i : ~i;
        }
        if (!data) continue;
        CBaseData* o = table->GetRowObject(i);
        if (!o || o->GetTypeCode() != DataType::Task) continue;
        auto* t = static_cast<CTask*>(o);
        if (t->BarType == 5 || t->BarType == 6) {
            m_spanning.push_back(i);
            anySpanning = true;
        }
    }
    if (anySpanning) {
        // Each row widens the span of every bar-type-5 ancestor it shows.
        for (int i = 0; i < n; ++i) {
            if (!table->IsDataRow(i)) continue;
            CBaseData* o = table->GetRowObject(i);
            if (!o || o->GetTypeCode() != DataType::Task) continue;
            // A damaged parent chain that loops ends the walk; its cap is
            // asked for only past the depth of a sound outline.
            int steps = 0;
            auto looped = [&] { return ++steps > 64 && steps > (o->pArray ? o->pArray->GetSize() + 1 : (1 << 30)); };
            for (CBaseHier* h = static_cast<CTask*>(o); h && !looped(); h = h->Parent == h ? nullptr : h->Parent) {
                auto* t = static_cast<CTask*>(h);
                if (h->GetTypeCode() != DataType::Task || t->BarType != 5) continue;
                auto [it, fresh] = m_spans.emplace(t, std::make_pair(i, i));
                if (!fresh) {
                    it->second.first = std::min(it->second.first, i);
                    it->second.second = std::max(it->second.second, i);
                }
            }
        }
    }
    m_valid = true;
}

int CGanttRowLayout::RowOf(const CBaseData* object) const {
    auto it = m_rowOf.find(object);
    // A deleted object shows in none of its rows.
    return it == m_rowOf.end() || it->second < 0 ? -1 : it->second;
}

bool CGanttRowLayout::GetSpan(const CTask* task, int& first, int& last) const {
    auto it = m_spans.find(task);
    if (it == m_spans.end()) return false;
    first = it->second.first;
    last = it->second.second;
    return true;
}

const CGanttRowLayout::Lanes& CGanttRowLayout::GetLanes(CTimeScale& chart, int row) {
    auto it = m_lanes.find(row);
    if (it != m_lanes.end()) return it->second;
    Lanes l;
    if (Collect) Collect(row, l.Elements);
    else chart.CollectRowElements(row, l.Elements);
    l.Height = chart.CalcRowLanes(row, l.Count, l.Elements, l.Lane);
    return m_lanes.emplace(row, std::move(l)).first->second;
}

float CGanttRowLayout::GetLaneHeight(int row) const {
    auto it = m_lanes.find(row);
    return it == m_lanes.end() ? 0 : it->second.Height;
}

}  // namespace lumora

namespace lumora {

void CGanttRowLayout::ClearGrouped() {
    m_hasCandidates = false;
    m_candidates.clear();
    m_offsetsByRow.clear();
    m_hasNotes = false;
    m_notes.clear();
}

const std::vector<CBaseData*>& CGanttRowLayout::NotesOf(int row) const {
    static const std::vector<CBaseData*> kNone;
    auto it = m_notes.find(row);
    return it == m_notes.end() ? kNone : it->second;
}

const std::vector<CBaseData*>& CGanttRowLayout::Candidates(int row) const {
    static const std::vector<CBaseData*> kNone;
    auto it = m_candidates.find(row);
    return it == m_candidates.end() ? kNone : it->second;
}

const std::vector<int>* CGanttRowLayout::Offsets(int row) const {
    auto it = m_offsetsByRow.find(row);
    return it == m_offsetsByRow.end() ? nullptr : &it->second;
}

}  // namespace lumora

// What the Gantt chart keeps per table row between paints, so that a paint
// visits the painted rows only: the row of each shown object, the tasks
// whose bars span several rows or the whole chart, and the elements and
// lanes of grouped rows. Rebuilt when the table's rows or the model change.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace lumora {

class CBaseData;
class CTask;
class CTimeScale;
class ITableRows;

class CGanttRowLayout {
public:
    struct Lanes {
        std::vector<CBaseData*> Elements;
        std::vector<int> Lane;  // per element
        int Count = 0;
        float Height = 0;
    };

    // The elements of grouped rows by row, in list order.
    using Buckets = std::unordered_map<int, std::vector<CBaseData*>>;

    // The values under the rows changed: what follows them is worked out
    // again, the row of each object only when the rows changed too.
    void Invalidate() { m_valid = false; }
    bool IsValid() const { return m_valid; }
    // Rebuilds the object index and the spanning bars when invalid or when
    // the table's rows changed.
    void Update(ITableRows* table);
    // The first row that shows the object; -1 when none.
    int RowOf(const CBaseData* object) const;
    // Rows whose task has bar type 5 or 6.
    const std::vector<int>& SpanningRows() const { return m_spanning; }
    // The first and last rows that show a task of bar type 5 or its
    // descendants.
    bool GetSpan(const CTask* task, int& first, int& last) const;
    // The elements and lanes of a grouped row, worked out once per layout.
    const Lanes& GetLanes(CTimeScale& chart, int row);
    // The height of a row that its lanes need; 0 when the row has none.
    float GetLaneHeight(int row) const;
    // The elements of a lane row; the chart's own collection when unset.
    std::function<void(int, std::vector<CBaseData*>&)> Collect;

    // The candidates of grouped rows, bucketed once per layout.
    bool HasCandidates() const { return m_hasCandidates; }
    void SetCandidates(Buckets&& buckets) {
        m_candidates = std::move(buckets);
        m_hasCandidates = true;
    }
    const std::vector<CBaseData*>& Candidates(int row) const;
    // The notes of each row's object, indexed once per layout.
    bool HasNotes() const { return m_hasNotes; }
    void SetNotes(Buckets&& notes) {
        m_notes = std::move(notes);
        m_hasNotes = true;
    }
    const std::vector<CBaseData*>& NotesOf(int row) const;
    // A note added or deleted: the index is made again at the next paint.
    void ForgetNotes() {
        m_notes.clear();
        m_hasNotes = false;
    }
    // The cascade offsets of a row's candidates; null until set.
    const std::vector<int>* Offsets(int row) const;
    const std::vector<int>& SetOffsets(int row, std::vector<int>&& offsets) {
        return m_offsetsByRow[row] = std::move(offsets);
    }

private:
    void ClearGrouped();

    bool m_valid = false;
    bool m_indexed = false;
    uint64_t m_version = ~0ULL;
    int m_rowCount = -1;
    ITableRows* m_table = nullptr;
    std::unordered_map<const CBaseData*, int> m_rowOf;
    std::vector<int> m_spanning;
    std::unordered_map<const CTask*, std::pair<int, int>> m_spans;
    std::unordered_map<int, Lanes> m_lanes;
    bool m_hasCandidates = false;
    Buckets m_candidates;
    std::unordered_map<int, std::vector<int>> m_offsetsByRow;
    bool m_hasNotes = false;
    Buckets m_notes;
};

}  // namespace lumora

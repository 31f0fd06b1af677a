#include "views/grid/GridRow.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CGroup, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CGridRow, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CGroupHide, CBaseData)

CGroup& CGroup::operator=(const CGroup& o) {
    if (this == &o) return *this;
    Word = o.Word;
    Name = o.Name;
    FieldIds = o.FieldIds;
    Texts = o.Texts;
    Start = o.Start;
    End = o.End;
    return *this;
}

bool CGroup::SameKey(const CGroup& o) const {
    if (GetLevel() != o.GetLevel() || Start != o.Start || End != o.End) return false;
    const int level = GetLevel();
    for (int k = 0; k <= level && k < 10; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (FieldIds[i] != o.FieldIds[i] || Texts[i] != o.Texts[i]) return false;
    }
    return true;
}

CGridRow::~CGridRow() = default;

CGridRow* CGridRowArray::Add(std::unique_ptr<CGridRow> row) {
    // Growing by the size so far keeps a rebuild of many rows from copying
    // the list over and over; the step is the least growth.
    if (m_rows.size() == m_rows.capacity())
        m_rows.reserve(m_rows.size() + std::max(m_rows.size(), static_cast<size_t>(m_growBy)));
    m_rows.push_back(std::move(row));
    Touch();
    return m_rows.back().get();
}

uint64_t CGridRowArray::NextVersion() {
    // Shared by every table, so two tables never answer the same version.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CGridRowArray::RemoveAll() {
    m_spare.reserve(m_spare.size() + m_rows.size());
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) m_spare.push_back(std::move(*it));
    m_rows.clear();
    Touch();
}

std::unique_ptr<CGridRow> CGridRowArray::NewRow(void* owner) {
    if (m_spare.empty()) return std::make_unique<CGridRow>(owner);
    CGridRow* row = m_spare.back().release();
    m_spare.pop_back();
    row->~CGridRow();
    return std::unique_ptr<CGridRow>(::new (row) CGridRow(owner));
}

void CGridRowArray::InsertAt(int index, std::unique_ptr<CGridRow> row) {
    index = std::clamp(index, 0, GetSize());
    m_rows.insert(m_rows.begin() + index, std::move(row));
    Touch();
}

void CGridRowArray::MoveRow(int from, int to) {
    if (from < 0 || to < 0 || from >= GetSize()) return;
    std::unique_ptr<CGridRow> row = std::move(m_rows[static_cast<size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    while (GetSize() < to) AddFiller();
    m_rows.insert(m_rows.begin() + to, std::move(row));
    Touch();
}

std::vector<CGridRow*> CGridRowArray::Pointers() const {
    std::vector<CGridRow*> out;
    out.reserve(m_rows.size());
    for (const auto& r : m_rows) out.push_back(r.get());
    return out;
}

void CGridRowArray::Reorder(const std::vector<CGridRow*>& order) {
    if (order.size() != m_rows.size()) return;
    for (auto& r : m_rows) r.release();
    for (size_t i = 0; i < order.size(); ++i) m_rows[i].reset(order[i]);
    Touch();
}

bool CGroupHideArray::Contains(const CGroup& group) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& h) { return h->Group.SameKey(group); });
}

}  // namespace lumora

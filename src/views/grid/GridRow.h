// The rows of a table window: one CGridRow per shown line, showing a data
// object, a group heading (with its grouping values and member objects), or
// nothing (a filler row). Rows live from one rebuild to the next; the
// collapsed group headings are kept apart, in the view part.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/core/Types.h"

namespace lumora {

// The key of one grouping heading.
class CGroup : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CGroup)
public:
    CGroup() { FieldIds.fill(-1); }
    CGroup(const CGroup& other) : CBaseData() { *this = other; }
    CGroup& operator=(const CGroup& other);

    // The heading's level (0 = outermost), kept in the second byte of Word.
    int GetLevel() const { return static_cast<int>((Word >> 8) & 0xFF); }
    void SetLevel(int level) { Word = (Word & ~0xFF00u) | ((static_cast<uint32_t>(level) & 0xFF) << 8); }
    // Same level, keys and values (what a collapsed heading is found by).
    bool SameKey(const CGroup& other) const;
    // All ten field numbers and all ten values equal.
    bool SamePath(const CGroup& other) const { return FieldIds == other.FieldIds && Texts == other.Texts; }

    uint32_t Word = 0;
    std::array<int32_t, 10> FieldIds{};
    std::array<std::wstring, 10> Texts;
    std::wstring Name;
    TimeValue Start = 0;
    TimeValue End = 0;
};

class CGridRow : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CGridRow)
public:
    CGridRow() = default;
    explicit CGridRow(void* owner) : Owner(owner) {}
    ~CGridRow() override;

    // A live object's row: the object is set and not marked deleted.
    bool IsDataRow() const { return Object && !Object->Hidden; }
    bool IsGroupRow() const { return Group != nullptr; }
    void SetObject(CBaseData* object) { Object = object; }
    // The row's own height is the base part's float height.
    float OwnHeight() const { return RowHeight; }

    // --- Members, in declared order ---
    CBaseData* Object = nullptr;
    int32_t BuilderWord = -1;
    uint8_t Marked = 0;
    std::unique_ptr<CGroup> Group;
    std::vector<CBaseData*> Members;
    void* Owner = nullptr;
    std::wstring* TextRef = nullptr;
    float Top = 0.0f;
    int32_t OwnField = -1;
    CBaseData* Linked = nullptr;
    float Share = 0.0f;
    // The element's text style when the row was built with it (not owned),
    // and a heading's fill colour.
    const CText* TextStyle = nullptr;
    uint32_t HeadingColour = 0;
};

// The rows in display order; owns them. Every change of the rows gives
// them a version no other rows of any table had, so what a chart keeps per
// row can tell rows apart that are as many as before.
class CGridRowArray {
public:
    CGridRowArray() : m_version(NextVersion()) {}
    CGridRowArray(const CGridRowArray&) = delete;
    CGridRowArray& operator=(const CGridRowArray&) = delete;

    int GetSize() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // Null outside the rows.
    CGridRow* GetAt(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_rows.size() ? m_rows[static_cast<size_t>(index)].get() : nullptr;
    }
    CGridRow* operator[](int index) const { return m_rows[static_cast<size_t>(index)].get(); }
    CGridRow* Add(std::unique_ptr<CGridRow> row);
    // A row as new for `owner`: one that RemoveAll took out is made new in
    // its own memory, so that a rebuild of many rows allocates none.
    std::unique_ptr<CGridRow> NewRow(void* owner);
    // Frees the rows that RemoveAll kept and no rebuild took again.
    void DropSpareRows() { m_spare.clear(); }
    CGridRow* AddFiller() { return Add(std::make_unique<CGridRow>()); }
    void InsertAt(int index, std::unique_ptr<CGridRow> row);
    // Takes row `from` out, appends filler rows while the array is shorter
    // than `to`, and inserts the row at `to`; nothing for a negative index.
    void MoveRow(int from, int to);
    // The rows are kept for the rebuild that mostly follows (see NewRow).
    void RemoveAll();
    void RemoveAt(int index) {
        m_rows.erase(m_rows.begin() + index);
        Touch();
    }
    // Deletes every row for which `remove` answers true, keeping the order.
    template <class P>
    int RemoveWhere(P remove) {
        const size_t before = m_rows.size();
        std::erase_if(m_rows, [&](const std::unique_ptr<CGridRow>& r) { return remove(r.get()); });
        if (m_rows.size() != before) Touch();
        return static_cast<int>(before - m_rows.size());
    }
    // The rows in order, still owned here.
    std::vector<CGridRow*> Pointers() const;
    // Puts the rows in the order given, which holds each row once.
    void Reorder(const std::vector<CGridRow*>& order);
    void Reverse() {
        std::reverse(m_rows.begin(), m_rows.end());
        Touch();
    }
    // Takes every row out, and puts rows in, in order.
    std::vector<std::unique_ptr<CGridRow>> TakeAll() {
        Touch();
        return std::move(m_rows);
    }
    void SetAll(std::vector<std::unique_ptr<CGridRow>>&& rows) {
        m_rows = std::move(rows);
        Touch();
    }
    // Changes with every change of the rows or of what they show.
    uint64_t Version() const { return m_version; }
    // The rows' contents changed in place (an object taken off a row, rows
    // grown): a new version.
    void Touch() { m_version = NextVersion(); }
    // Rows grow by at least this many at a time.
    void SetGrowBy(int n) { m_growBy = n > 0 ? n : 1; }
    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

private:
    std::vector<std::unique_ptr<CGridRow>> m_rows;
    // Taken out by RemoveAll, the first row last.
    std::vector<std::unique_ptr<CGridRow>> m_spare;
    int m_growBy = 512;
    uint64_t m_version = 0;
    static uint64_t NextVersion();
};

// A collapsed group heading.
class CGroupHide : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CGroupHide)
public:
    CGroupHide() = default;
    explicit CGroupHide(const CGroup& group) { Group = group; }
    CGroup Group;
};

class CGroupHideArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CGroupHide& GetAt(int i) const { return *m_items.at(static_cast<size_t>(i)); }
    void Add(const CGroup& group) { m_items.push_back(std::make_unique<CGroupHide>(group)); }
    void RemoveAll() { m_items.clear(); }
    template <class Pred>
    void RemoveWhere(Pred pred) {
        std::erase_if(m_items, [&](const std::unique_ptr<CGroupHide>& h) { return pred(*h); });
    }
    // Whether a heading with the same key is collapsed.
    bool Contains(const CGroup& group) const;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<CGroupHide>> m_items;
};

}  // namespace lumora

// The columns of a table: a column shows one field of a collection, a column
// set is one sheet (one tab of the table), and each data type keeps a list
// of sheets. Most of a column's settings are per-field settings of its
// collection, which the column reads and writes through the collection.
//
// Field ids: 0 is the row header; 0 .. 999 a field of the column's
// collection; 1001 .. 4999 a field of the first to fourth linked collection
// (id minus 1000 .. 4000); from 5001 the master project's collection
// ("Master"), from 6001 the top project's ("Top"), unless the set is marked
// linked; a negative id shows the related object whose id is its negation,
// the sub-field choosing which of its fields.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/BaseData.h"
#include "model/records/FieldDef.h"
#include "model/records/Styles.h"
#include "model/core/TextUtil.h"

namespace lumora {

class CVexoDoc;

class CBaseArray;

// Field-definition flag words of settings fields.
namespace SettingKind {
constexpr CFieldDefBits Hidden = 0;
constexpr CFieldDefBits Text = 0x10000013;
constexpr CFieldDefBits ReadOnlyText = 0x10000012;
constexpr CFieldDefBits YesNo = 0x10000a03;
constexpr CFieldDefBits Choice = 0x10000413;
constexpr CFieldDefBits FillStyle = 0x10040503;
constexpr CFieldDefBits TextStyle = 0x10020503;
constexpr CFieldDefBits LineStyle = 0x10080503;
constexpr CFieldDefBits LongText = 0x10010000013;
}  // namespace SettingKind

// Column option bits.
namespace ColumnOption {
constexpr uint32_t VerticalText = 1u << 16;
constexpr uint32_t OwnFill = 1u << 17;
constexpr uint32_t ValueFormats = 1u << 19;
constexpr uint32_t HierarchySum = 1u << 20;
}  // namespace ColumnOption

constexpr int kMinColumnWidth = 10;
constexpr int kMaxColumnWidth = 1200;
inline int ClampColumnWidth(int width) {
    return width < kMinColumnWidth + 1 ? kMinColumnWidth : width > kMaxColumnWidth ? kMaxColumnWidth : width;
}

// A collection and the four collections linked to it (their fields are
// addressed by ids 1001 .. 4999).
struct GridCollections {
    CBaseArray* Data = nullptr;
    std::array<CBaseArray*, 4> Linked{};
    bool operator==(const GridCollections&) const = default;
};

class CGridColumn : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CGridColumn)
public:
    CGridColumn() = default;
    CGridColumn(const CGridColumn& other) : CBaseData() { *this = other; }
    CGridColumn& operator=(const CGridColumn& other);

    // Stores the width clamped to 10 .. 1200; answers whether it changed.
    bool SetWidth(int width);
    // The collection that defines the column's field (its own collection for
    // ids below 1000, the linked one for 1001 .. 4999) and the field number
    // in it; null when the id addresses none.
    CBaseArray* FieldCollection(int& field) const;

    void Serialize(CVexoArchive& ar) override;

    // --- Settings fields (the properties pane) ---
    static constexpr int kSettingsFields = 27;
    int GetFieldCount() override { return kSettingsFields; }
    void GetFieldDef(int field, CFieldDef* def) override;
    void GetFieldName(int field, std::wstring& text) override;
    std::wstring& GetFieldCaptionRef(int field) override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text) override;
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    void GetStyleOf(int field, CDrawing& style) override;
    void SetStyleOf(int field, const CDrawing& style) override;

    // The reference name of a field id as seen from this column: a linked
    // collection's table name and field name, "Master." or "Top." and the
    // field name, or the plain field name.
    std::wstring ReferenceName(int id) const;
    // The number of entries of the reference list (settings field 18).
    int ReferenceCount() const;
    // The master and top collections of the column's collection.
    CBaseArray* MasterCollection() const;
    CBaseArray* TopCollection() const;

    // --- Members, in declared order ---
    int32_t FieldId = 0;
    int32_t Width = 40;
    uint32_t Options = 0;
    uint32_t Word = 0xFF000000u;
    std::wstring HeaderText;
    int32_t HeaderTextWidth = 40;  // measured by painting; not stored
    int32_t X = -1;                // -1000 while scrolled out; not stored
    GridCollections Arrays;
    uint8_t LinkedFlag = 0;
    double BarMin = 10.0;
    double BarMax = 400.0;
    CVexoCondFormat CondFormat;
    int32_t IntSetting = 0;
    void* Pointer = nullptr;
    int32_t Int2 = 0;
    int32_t SubField = -1;
    // The column's fill is the base object's Fill.
};

// One related-column group of a sheet: the switch and its two field lists.
struct RelatedColumnGroup {
    uint8_t On = 0;
    CVexoUIntArray Chosen;
    CVexoUIntArray Available;
};

class CGridColumnArray : public CObject {
    LUMORA_DECLARE_DYNCREATE(CGridColumnArray)
public:
    CGridColumnArray();
    CGridColumnArray(const CGridColumnArray& other) : CGridColumnArray() { *this = other; }
    // Name, collections, linked flag and all columns (not the groups).
    CGridColumnArray& operator=(const CGridColumnArray& other);

    int GetSize() const { return static_cast<int>(m_columns.size()); }
    bool IsEmpty() const { return m_columns.empty(); }
    // The invalid-argument exception outside 0 .. size-1.
    CGridColumn& GetAt(int index) const;
    CGridColumn& operator[](int index) const { return GetAt(index); }
    // Appends a column of the collection's field; width clamped to 10 .. 1200.
    CGridColumn& AddColumn(CBaseArray* collection, int field, int width);
    // Inserts a column before index; past the end the set grows with
    // default columns first. Width 40, or 80 for a related-object column.
    CGridColumn& InsertColumn(CBaseArray* collection, int index, int field);
    void RemoveAt(int index);
    void RemoveAll() { m_columns.clear(); }
    // Removes every element column (field id below 0), last to first;
    // answers how many went.
    int RemoveElementColumns();
    // Appends element columns: per element one per field of `fields` (its
    // sub-field; `placeFlags` marks sub-fields 14 and 27 with flag 0x800),
    // or a single one without a sub-field when `fields` is null.
    void AppendElementColumns(CBaseArray* collection, const std::vector<CBaseData*>& elements,
                              const CVexoUIntArray* fields, bool placeFlags = false);
    // Stores the collection into the set and every column.
    void SetDataArray(CBaseArray* collection);
    void SetCollections(const GridCollections& arrays, uint8_t linked);
    // When the other set has columns: its name and copies of its columns
    // (taking this set's collections); then always its related groups.
    void CopyColumnsFrom(const CGridColumnArray& other);
    // The collection's field name of column index; empty for column 0 and
    // outside the set.
    void GetColumnFieldName(int index, std::wstring& text) const;
    // Index of the first column showing the field; -1 when none.
    int FindField(int field) const;

    void Serialize(CVexoArchive& ar);

    // Related-column groups: 1 task-pool columns (place tables), 2 supply-pool
    // columns (task tables), 3 progress columns (task tables), 4 resource
    // columns (task and task-pool tables), 5 place columns (task-pool
    // tables), 6 a sixth kind; index 0 is group 1.
    static constexpr int kGroups = 6;
    bool GroupOn(int group) const { return group >= 1 && group <= kGroups && Groups[static_cast<size_t>(group - 1)].On; }

    GridCollections Arrays;
    uint8_t LinkedFlag = 0;
    std::wstring Name;
    std::array<RelatedColumnGroup, kGroups> Groups;

private:
    std::vector<std::unique_ptr<CGridColumn>> m_columns;
};

// The elements that element columns stand for: kind 3 the task pools, 4
// the resource pools, 23 the supply pools (outline order; only those in use
// when asked), 7 the places without child places, 26 the first project's
// progress snapshots.
std::vector<CBaseData*> ElementColumnElements(CVexoDoc& doc, int kind, bool inUseOnly);

// The sheets of one data type.
class CArrayOfGridColumnArrays {
public:
    CArrayOfGridColumnArrays() = default;
    CArrayOfGridColumnArrays(const CArrayOfGridColumnArrays&) = delete;
    CArrayOfGridColumnArrays& operator=(const CArrayOfGridColumnArrays&) = delete;

    int GetSize() const { return static_cast<int>(m_sets.size()); }
    bool IsEmpty() const { return m_sets.empty(); }
    CGridColumnArray& GetAt(int index) const;
    // Gives the set this list's collections and appends it; its index.
    int Add(std::unique_ptr<CGridColumnArray> set);
    void InsertAt(int index, std::unique_ptr<CGridColumnArray> set);
    void RemoveAt(int index);
    void RemoveAll() { m_sets.clear(); }
    void SetDataArray(CBaseArray* collection);
    void SetCollections(const GridCollections& arrays, uint8_t linked);
    // Replaces the sets by copies of the other's, given this list's collection.
    void CopyFrom(const CArrayOfGridColumnArrays& other);
    void Serialize(CVexoArchive& ar);

    static constexpr uint32_t kMaxSets = 10000;

    GridCollections Arrays;
    uint8_t LinkedFlag = 0;

private:
    std::vector<std::unique_ptr<CGridColumnArray>> m_sets;
};

}  // namespace lumora

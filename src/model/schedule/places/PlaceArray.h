// The place list: the location tree of the site. The document owns one, in
// which every task finds its place by id; each project owns one of its own
// as well. Also the row record of the relational "Place" table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records/BaseHier.h"
#include "model/schedule/places/Place.h"
#include "platform/ExchangeDb.h"

namespace lumora {

class CProject;

// One row of the relational "Place" table, bound by column position. The
// table has the 240 columns of the task table at the same positions; the
// database layer fills the values by ordinal (1-based) from the rowset and
// the place reads the columns it uses (CPlace::LoadFromRecord).
class CPlaceDBRecord {
public:
    // The types, columns and values of the database layer.
    using ColumnType = db::ColumnType;
    using Column = db::Column;
    // A time stamp column as the rowset delivers it; a NULL reads as all 0.
    using Timestamp = db::Timestamp;
    // The value of one column; only the member of its type is used.
    using Value = db::Value;

    static constexpr int kColumns = 240;
    static constexpr int kText1 = 113;    // Text1 .. Text30: 113 .. 142
    static constexpr int kNumber1 = 143;  // Number1 .. Number30: 143 .. 172
    static constexpr int kBool1 = 173;    // Bool1 .. Bool64: 173 .. 236
    static constexpr int kPlace1 = 238;   // Place1 .. Place3: 238 .. 240

    // The column layout, in ordinal order.
    static const std::array<Column, kColumns>& Layout();
    // The ordinal of a column name (exact), 0 when none.
    static int OrdinalOf(const std::wstring& name);

    // Empties every value (the state of a NULL in every column).
    void Clear();
    Value& At(int ordinal);
    const Value& At(int ordinal) const;

    int32_t Id() const { return At(1).integer; }
    int32_t ProjectId() const { return At(2).integer; }

    // The time value of a time stamp column when its year is after 1970,
    // as local wall-clock seconds; false for 1970 or earlier (NULL too).
    // A month, day, hour, minute or second outside its range, or a year
    // after 3000, raises CInvalidArgException.
    static bool ToTime(const Timestamp& t, TimeValue& out);

private:
    std::array<Value, kColumns> m_values;
};

// The source of rows of the "Place" table that the database layer opens by
// table name: each call of Next fills the record with the next row and
// answers false at the end of the rows or at the first failing move.
class CPlaceRowSource {
public:
    virtual ~CPlaceRowSource() = default;
    // False when the table cannot be opened.
    virtual bool Open() = 0;
    virtual bool Next(CPlaceDBRecord& row) = 0;
    virtual void Close() = 0;
};

class CPlaceArray : public CHierArray {
    LUMORA_DECLARE_DYNCREATE(CPlaceArray)
public:
    static constexpr int kFieldCount = 371;
    static constexpr int kFirstTextField = 205;

    CPlaceArray();
    ~CPlaceArray() override;

    // Removing places first makes every element that keeps a plain pointer
    // to one of them (areas, tasks, their place tasks, efforts, week tasks)
    // let go of it; each finds its place again by id, if there is one.
    void RemoveItem(CBaseHier* item, bool recordUndo) override;
    void RemoveAllItems(bool update) override;
    int RemoveAll() override;

    // --- Slots ---
    // The archive form of the whole list.
    void SerializeAll(CVexoArchive& ar) override;
    void GetDefaultColumns(std::vector<DefaultColumn>& columns) override { GetDefaultColumns(columns, 0); }
    // kind 0 and 1: the two default layouts; others only the row header.
    void GetDefaultColumns(std::vector<DefaultColumn>& columns, int kind);
    void GetFieldDef(int field, CFieldDef* def) override;
    int GetFieldCount() override { return kFieldCount; }
    CBaseData* NewElement() override;
    int GetValueCount(int field) override;
    bool GetValueText(int field, int index, std::wstring& text, bool flag = false) override;
    int GetTypeCode() override { return DataType::Place; }
    // The field-availability test.
    bool IsFieldShown(int field, CFieldDef* def) override;
    std::wstring GetTypeName() override { return L"Place"; }
    void GetClassName(std::wstring& text) override;
    std::wstring GetTableName() override { return L"Place"; }
    void GetCreateTableSql(std::wstring& text) override;
    // Places are added without being linked; the callers link them.
    int Add(CBaseData* element) override { return CBaseArray::Add(element); }
    // The renumbering of the outline, then the place texts.
    void RenumberOutline(CBaseHier* first = nullptr, const std::wstring& prefix = std::wstring(), int level = 0) override;
    // A copy of the place with its whole subtree.
    CBaseHier* DuplicateItem(CBaseHier* item, CBaseHier* parent) override;

    int GetFirstTextField() const { return kFirstTextField; }
    CPlace* GetPlace(int i) const { return static_cast<CPlace*>(GetAt(i)); }
    CPlace* FindPlaceById(int id) const;
    CPlace* FirstPlace() const { return static_cast<CPlace*>(FirstRoot.get()); }

    // --- Operations of the list ---
    void UpdatePlaceTexts();
    // Rebuilds the outline from the place texts.
    void Sort();
    // Fills the list from the rows of the "Place" table of that project.
    void LoadFromDatabase(CPlaceRowSource& rows, int projectId);
    void CopyFrom(CPlaceArray& source);
    void AppendFrom(CPlaceArray& source);
    // Attaches every task of every project to its place and recomputes the
    // places' values. zeroParts, when given, holds for each task of that
    // project, by list index, the blocks whose cost and income parts are +0
    // (see CPlace::AddTaskValues); nothing in the list may have changed them
    // since they were read.
    void RecalcFromTasks(const CProject* of = nullptr, const std::vector<uint8_t>* zeroParts = nullptr);
    void CopyChildren(CPlace* newParent, CPlace* sourceParent);
    CPlace* FindPlace(const std::wstring* t1, const std::wstring* t2, const std::wstring* t3, bool byCode) const;
    CPlace* FindByFullText(const std::wstring& path) const;
    // The place whose path of names ("Block C>Level 1", from the top) is
    // the text, without regard to case or blanks about the separators.
    CPlace* FindByNamePath(std::wstring_view path) const;
    bool CreatePath(CPlace* parent, CPlace* place, const std::wstring& path, bool reuse);
    // The server open's name of CreatePath: the separator is always ">".
    bool InsertByPath(CPlace* parent, CPlace* place, const std::wstring& path, wchar_t /*separator*/, bool check) {
        return CreatePath(parent, place, path, check);
    }
    void ClearTaskLists();
    bool CanMoveItem(CBaseHier* newParent, CBaseHier* item) const;
    // The place read with that id by the last load that merged into present
    // places: the id of the place kept in its stead (or given it); the id
    // itself when the load did not change it.
    int MapLoadedId(int id) const;
    // The ids that the last load changed, read id -> kept id.
    const std::unordered_map<int32_t, int32_t>& LoadedIdMap() const { return m_loadedIds; }
    // Leads the tasks of a project loaded in the same pass as the places to
    // the places kept for those they name; every project read calls it
    // before its tasks find their places, and the document's load pass ends
    // with ClearLoadedIds.
    void RemapTaskPlaceIds(CProject& project);
    void ClearLoadedIds() { m_loadedIds.clear(); }
    // Adds a text read with a place to the value list of text field k
    // (0-based) unless the list holds it; while the whole list loads, the
    // test goes through an index of the lists' texts.
    void AddLoadedText(int k, const std::wstring& text);

    // --- Members ---
    bool DbLoading = false;
    // The unit of the durations of relational rows: 0 working days of eight
    // hours, 2 seconds; other units leave the durations as they are.
    int32_t RowDurationUnit = 0;

private:
    // Null: all places go.
    void ForgetPlacePointers(const std::unordered_set<const CBaseData*>* going);
    CPlace* CopySubtree(CPlace* source, CPlace* newParent, bool asLastChild, bool resetLevels);
    std::unordered_map<int32_t, int32_t> m_loadedIds;
    // The lower-case texts of each value list, only while the list loads.
    std::vector<std::unordered_set<std::wstring>> m_textIndex;
};

}  // namespace lumora

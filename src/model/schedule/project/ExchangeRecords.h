// The row records of the exchange database's tables: Task, Res, ResPool,
// Proj, Link and TaskPool (the places keep theirs, CPlaceDBRecord). Each
// record names its table's columns once, in the order the table has them;
// the database layer binds every column by its name and type, so that a
// table whose columns stand in another order reads the same, and one that
// lacks a column or types it otherwise is refused, named. A NULL arrives
// as the zero value of its type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/core/Types.h"
#include "platform/ExchangeDb.h"

namespace lumora {

// One fetched row over a layout; values by ordinal (1-based).
class CTableRecord {
public:
    explicit CTableRecord(const std::vector<db::Column>& layout) : m_layout(&layout), m_values(layout.size()) {}
    const std::vector<db::Column>& Layout() const { return *m_layout; }
    db::Value* Values() { return m_values.data(); }
    const db::Value& At(int ordinal) const { return m_values[static_cast<size_t>(ordinal - 1)]; }
    int32_t Int(int ordinal) const { return At(ordinal).integer; }
    // The number; the "no value" mark reads as 0.
    double Number(int ordinal) const;
    double RawNumber(int ordinal) const { return At(ordinal).number; }
    bool Yes(int ordinal) const { return At(ordinal).yes; }
    const std::wstring& Text(int ordinal) const { return At(ordinal).text; }
    // The date rule: a date above day 0 (1899-12-30) as wall-clock seconds;
    // false for day 0 or before, a NULL included.
    bool Date(int ordinal, TimeValue& out) const;
    // The time stamp rule: a date whose year is after 1970; false else.
    bool Stamp(int ordinal, TimeValue& out) const;
    int32_t Id() const { return Int(1); }
    int32_t ProjectId() const { return Int(2); }

private:
    const std::vector<db::Column>* m_layout;
    std::vector<db::Value> m_values;
};

// The table "Task": 241 columns (6 integers, 93 numbers, 19 dates, 67 yes/no,
// 56 texts).
class CTaskDBRecord : public CTableRecord {
public:
    static constexpr int kColumns = 241;
    static constexpr int kText1 = 113, kNumber1 = 143, kLogical1 = 173, kPlace1 = 238, kPlaceType = 241;
    static const std::vector<db::Column>& TableLayout();
    CTaskDBRecord() : CTableRecord(TableLayout()) {}
};

// The table "Res", the assignments: 163 columns.
class CResDBRecord : public CTableRecord {
public:
    static constexpr int kColumns = 163;
    static constexpr int kText1 = 64, kNumber1 = 94, kBool1 = 124;
    static const std::vector<db::Column>& TableLayout();
    CResDBRecord() : CTableRecord(TableLayout()) {}
};

// The table "ResPool", the resources: 157 columns.
class CResourcePoolDBRecord : public CTableRecord {
public:
    static constexpr int kColumns = 157;
    static constexpr int kText1 = 66, kNumber1 = 96, kBool1 = 126;
    static const std::vector<db::Column>& TableLayout();
    CResourcePoolDBRecord() : CTableRecord(TableLayout()) {}
};

// The table "Proj": the 235 columns of the project query. The load opens it
// and takes nothing from it.
class CProjectDBRecord : public CTableRecord {
public:
    static constexpr int kColumns = 235;
    static const std::vector<db::Column>& TableLayout();
    CProjectDBRecord() : CTableRecord(TableLayout()) {}
};

// The table "Link": id, project, the two tasks, type, lag, float, calendar,
// name and line style.
class CLinkDBRecord : public CTableRecord {
public:
    static constexpr int kColumns = 10;
    static const std::vector<db::Column>& TableLayout();
    CLinkDBRecord() : CTableRecord(TableLayout()) {}
};

// The table "TaskPool": the columns a task pool reads from its row.
class CTaskPoolDBRecord : public CTableRecord {
public:
    static constexpr int kText1 = 26, kNumber1 = 56, kBool1 = 86;
    static constexpr int kColumns = 149;
    static const std::vector<db::Column>& TableLayout();
    CTaskPoolDBRecord() : CTableRecord(TableLayout()) {}
};

// The CREATE TABLE text of a layout (for the tests and tools that make an
// exchange file): every column with a type of its class, texts with their
// capacity, dates as TIMESTAMP.
std::wstring ExchangeTableSql(const std::wstring& table, const std::vector<db::Column>& layout);
// Reads every row of the tables that the reload reads and raises
// db::CDbError where the reload would refuse one (an id twice, a time stamp
// that is no time), changing nothing: for a document that cannot put a
// refused reload back.
void CheckExchangeRows(db::CConnection& database);
// The layout of the "Place" table in the database layer's terms.
const std::vector<db::Column>& PlaceTableLayout();

}  // namespace lumora

// Tables of an exchange database read row by row: a SQLite file (the
// default) or any database that an ODBC driver reaches (unixODBC; an .mdb
// through the mdbtools driver, read-only). A table is opened by its name
// (quoted as an identifier, never spliced), and each column of the caller's
// layout is bound by its name, whatever its position, after its declared
// type has been checked against the layout's type class; a column that is
// missing or of another class refuses the table, named. A NULL arrives as
// the zero value of its type, a text cut to its capacity.
//
// Every failure raises CDbError, which names the table, the row (1-based,
// 0 before the first) and the column where it has them, and the driver's
// message; a password never reaches a message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::db {

// Bytes: a long binary column, read whole in pieces (kLongPiece) up to
// kMaxLongBytes; a longer value raises the error.
enum class ColumnType : uint8_t { I4, R8, Bool, WStr, Date, Timestamp, Bytes };

constexpr size_t kLongPiece = 65536;
constexpr size_t kMaxLongBytes = size_t{256} << 20;

// One column of a layout: its 1-based place in the layout, its name, type
// and, for a text, its capacity in characters.
struct Column {
    int ordinal;
    const wchar_t* name;
    ColumnType type;
    int capacity;
};

struct Timestamp {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

// The value of one column; only the members of its type are set. A date
// (Date or Timestamp) has its fields in `time` and, as a day number since
// 1899-12-30 with the time as the fraction, in `number`; a NULL leaves all
// zero and sets `null`.
struct Value {
    int32_t integer = 0;
    double number = 0.0;
    bool yes = false;
    bool null = false;
    std::wstring text;
    Timestamp time;
    std::vector<uint8_t> bytes;
    void Clear() {
        integer = 0;
        number = 0.0;
        yes = false;
        null = false;
        text.clear();
        time = Timestamp();
        bytes.clear();
    }
};

// The wall-clock seconds of a date's fields (as UTC, the program's time
// values).
int64_t WallClockSeconds(const Timestamp& t);
// Whether the fields make a valid time of day on a valid date.
bool IsValidTimestamp(const Timestamp& t);

class CDbError : public std::runtime_error {
public:
    CDbError(std::wstring table, int64_t row, std::wstring column, std::wstring text);
    std::wstring Table, Column, Text;
    int64_t Row = 0;
    // "Table "Task", row 3, column "vxm_ActStart": <text>", leaving out
    // what it does not have.
    std::wstring Message() const;
};

class CRowset {
public:
    virtual ~CRowset() = default;
    // The next row into values[0 .. count-1] (the layout's order); false
    // after the last row. A failing fetch or a value that does not read as
    // its type raises CDbError.
    virtual bool Next(Value* values) = 0;
    // The number of the row last fetched (1-based).
    int64_t Row() const { return m_row; }

protected:
    int64_t m_row = 0;
};

// A value bound to a parameter of a statement ("?1" and on): never spliced
// into the statement's text.
struct Param {
    enum class Kind : uint8_t { Null, Integer, Real, Text, Time, Bytes };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double number = 0.0;
    std::wstring text;
    Timestamp time;
    // A long binary value, passed to the driver in pieces of kLongPiece.
    std::vector<uint8_t> bytes;
    static Param Null() { return {}; }
    static Param Int(int64_t v) {
        Param p;
        p.kind = Kind::Integer;
        p.integer = v;
        return p;
    }
    static Param Real(double v) {
        Param p;
        p.kind = Kind::Real;
        p.number = v;
        return p;
    }
    // A date and time, bound as the driver's timestamp type.
    static Param Time(const Timestamp& t) {
        Param p;
        p.kind = Kind::Time;
        p.time = t;
        return p;
    }
    static Param Str(std::wstring v) {
        Param p;
        p.kind = Kind::Text;
        p.text = std::move(v);
        return p;
    }
    static Param Blob(std::vector<uint8_t> v) {
        Param p;
        p.kind = Kind::Bytes;
        p.bytes = std::move(v);
        return p;
    }
};

// A statement prepared once and run with many sets of parameters.
class CStatement {
public:
    virtual ~CStatement() = default;
    // Raises CDbError when the statement fails.
    virtual void Run(const std::vector<Param>& params) = 0;
};

// One cell of a table read as it stands: a date only where the column is
// declared as one and the value reads as a date.
struct Cell {
    enum class Kind : uint8_t { Null, Integer, Real, Text, Date };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double number = 0.0;
    std::wstring text;
    Timestamp time;
};

// Every column of a table, whatever its layout. Texts longer than 1,023
// characters are cut.
class CAnyRowset {
public:
    virtual ~CAnyRowset() = default;
    const std::vector<std::wstring>& Names() const { return m_names; }
    // The next row, one cell per name; false after the last. A failing
    // fetch raises CDbError.
    virtual bool Next(std::vector<Cell>& cells) = 0;
    int64_t Row() const { return m_row; }

protected:
    std::vector<std::wstring> m_names;
    int64_t m_row = 0;
};

class CConnection {
public:
    virtual ~CConnection() = default;
    // Opens the table for reading, the layout's columns bound by name. A
    // schema (an attached database, a schema of the server) qualifies the
    // table, both quoted apart.
    virtual std::unique_ptr<CRowset> OpenTable(const std::wstring& table, const std::vector<Column>& layout,
                                               const std::wstring& schema = {}) = 0;
    virtual bool HasTable(const std::wstring& table) = 0;
    // A statement without results.
    virtual void Execute(const std::wstring& sql) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    // Never raises.
    virtual void Rollback() noexcept = 0;
    virtual bool IsReadOnly() const = 0;
    // A table or column name as a quoted identifier of this database.
    virtual std::wstring Quote(const std::wstring& name) const = 0;
    // A statement with parameters, to be run once or many times.
    virtual std::unique_ptr<CStatement> Prepare(const std::wstring& sql) = 0;
    // A prepared query run with bound parameters; the result's columns are
    // taken by position, column k of the layout as result column k (its
    // ordinal is not used). `table` names the source in messages.
    virtual std::unique_ptr<CRowset> Query(const std::wstring& table, const std::wstring& sql,
                                           const std::vector<Param>& params, const std::vector<Column>& layout) = 0;
    // Opens a table (or view) for reading every column, in the table's
    // order; a schema qualifies it as for OpenTable. A table that cannot be
    // opened raises CDbError before any row.
    virtual std::unique_ptr<CAnyRowset> OpenAny(const std::wstring& table, const std::wstring& schema = {}) = 0;
    // The names of the tables and views, in the database's order.
    virtual std::vector<std::wstring> ListTables() = 0;
    // Empties every table of the list in one transaction; on a failure the
    // transaction is rolled back and the error raised.
    void DeleteAllRows(const std::vector<std::wstring>& tables);
};

// A SQLite file, opened for reading and writing or read-only; raises
// CDbError when it cannot be opened or is no SQLite database. A lock held
// by another connection is waited for up to `busyMs`.
std::unique_ptr<CConnection> OpenSqlite(const std::wstring& path, bool readOnly, int busyMs = 500);
// A SQLite file for writing, made empty when it does not exist yet.
std::unique_ptr<CConnection> OpenOrCreateSqlite(const std::wstring& path, int busyMs = 500);
// A database through unixODBC by a connection string. `readOnly` keeps every
// statement that changes something from running. `secret` (a password, may
// be empty) is added as its own PWD property and masked in every message.
std::unique_ptr<CConnection> OpenOdbc(const std::wstring& connection, bool readOnly, const std::wstring& secret = {});

// One property of an ODBC connection string: KEY=value, or KEY={value} with
// a closing brace inside doubled when the value holds ";", "=", a brace or
// an outer blank, so that no value can end its property early.
std::wstring OdbcProperty(const std::wstring& key, const std::wstring& value);
// Whether a connection string names that key (case-insensitive), outside
// any braced value.
bool OdbcHasKey(const std::wstring& connection, const std::wstring& key);
// The ODBC drivers unixODBC lists as installed (odbcinst's own list), by name.
std::vector<std::wstring> InstalledOdbcDrivers();
// Whether a connection text may go to the driver manager: every DRIVER it
// names is one of `installed` by name (never a path: the manager loads what
// the key names), and it names no FILEDSN or SAVEFILE (a file that names a
// driver, a file written). False with the reason in `why`. Braced values
// are read both as the manager reads them and split at every ";", so that
// no property can hide in another's value. Nor may it ask the SQLite driver
// to load an extension library (LoadExt), in its own text or in the
// settings of the data source it names (`dsnSetting`: a data source's
// setting by name, empty when unset; none given, nothing is looked up).
using OdbcDsnSetting = std::function<std::wstring(const std::wstring& dsn, const std::wstring& key)>;
bool OdbcConnectionAllowed(const std::wstring& connection, const std::vector<std::wstring>& installed, std::wstring& why,
                           const OdbcDsnSetting& dsnSetting = {});
// One setting of a configured data source as unixODBC reads it (the user's
// and the system's odbc.ini), empty when unset.
std::wstring OdbcDataSourceSetting(const std::wstring& dsn, const std::wstring& key);
// Whether the file starts as a SQLite database does.
bool IsSqliteFile(const std::wstring& path);

}  // namespace lumora::db

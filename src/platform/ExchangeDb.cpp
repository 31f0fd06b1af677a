#include "platform/ExchangeDb.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <unordered_map>

#include "platform/Text.h"

namespace lumora::db {

// --- Values ---

int64_t WallClockSeconds(const Timestamp& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return static_cast<int64_t>(timegm(&tm));
}

bool IsValidTimestamp(const Timestamp& t) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    const int days = t.month == 2 && !leap ? 28 : kDays[t.month - 1];
    return t.day <= days && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 59;
}

namespace {

// The day number since 1899-12-30 of a date, the time as its fraction.
double DayNumber(const Timestamp& t) {
    return static_cast<double>(WallClockSeconds(t)) / 86400.0 + 25569.0;
}

std::wstring CapText(std::wstring text, int capacity) {
    if (capacity > 0 && text.size() > static_cast<size_t>(capacity)) text.resize(static_cast<size_t>(capacity));
    return text;
}

// "YYYY-MM-DD", then optionally " HH:MM" or "THH:MM", ":SS" and a fraction.
bool ParseDateText(const std::string& s, Timestamp& t) {
    size_t at = 0;
    auto number = [&](int digits, int32_t& out) {
        if (at + static_cast<size_t>(digits) > s.size()) return false;
        int v = 0;
        for (int k = 0; k < digits; ++k) {
            const char c = s[at + static_cast<size_t>(k)];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        at += static_cast<size_t>(digits);
        out = v;
        return true;
    };
    auto sign = [&](char c) {
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    t = Timestamp();
    if (!number(4, t.year) || !sign('-') || !number(2, t.month) || !sign('-') || !number(2, t.day)) return false;
    if (at == s.size()) return true;
    if (!sign(' ') && !sign('T')) return false;
    if (!number(2, t.hour) || !sign(':') || !number(2, t.minute)) return false;
    if (at == s.size()) return true;
    if (!sign(':') || !number(2, t.second)) return false;
    if (sign('.')) {
        const size_t first = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        if (at == first) return false;
    }
    return at == s.size();
}

// A Julian day number (SQLite's numeric dates) as fields.
bool FromJulianDay(double jd, Timestamp& t) {
    if (!std::isfinite(jd) || jd < 1721425.5 || jd > 5373484.5) return false;
    const double unixSeconds = std::round((jd - 2440587.5) * 86400.0);
    const time_t secs = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    if (!gmtime_r(&secs, &tm)) return false;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return true;
}

// A date text with "-" or "/" between its date parts.
bool ParseAnyDateText(std::string s, Timestamp& t) {
    if (s.size() >= 10 && s[4] == '/' && s[7] == '/') s[4] = s[7] = '-';
    return ParseDateText(s, t) && IsValidTimestamp(t);
}

constexpr size_t kMaxCellText = 1023;

const wchar_t* TypeName(ColumnType type) {
    switch (type) {
    case ColumnType::I4: return L"an integer";
    case ColumnType::R8: return L"a number";
    case ColumnType::Bool: return L"a yes/no value";
    case ColumnType::WStr: return L"a text";
    case ColumnType::Date:
    case ColumnType::Timestamp: return L"a date";
    case ColumnType::Bytes: return L"binary data";
    }
    return L"a value";
}

// The class of a declared column type.
enum class Kind { Integer, Real, Text, Date, Other };

// Whether a column of that class can be read as the layout's type.
bool Accepts(ColumnType type, Kind kind) {
    switch (type) {
    case ColumnType::I4:
    case ColumnType::Bool: return kind == Kind::Integer;
    case ColumnType::R8: return kind == Kind::Real || kind == Kind::Integer;
    case ColumnType::WStr: return kind == Kind::Text;
    case ColumnType::Date:
    case ColumnType::Timestamp: return kind == Kind::Date;
    case ColumnType::Bytes: return true;
    }
    return false;
}

// The class of a SQLite declared type, by its affinity rules, dates first.
Kind SqliteKind(const char* declared) {
    const std::wstring d = ToLower(FromUtf8(declared ? declared : ""));
    auto has = [&d](const wchar_t* part) { return d.find(part) != std::wstring::npos; };
    if (has(L"date") || has(L"time")) return Kind::Date;
    if (has(L"int") || has(L"bit") || has(L"bool")) return Kind::Integer;
    if (has(L"char") || has(L"clob") || has(L"text")) return Kind::Text;
    if (has(L"real") || has(L"floa") || has(L"doub") || has(L"numeric") || has(L"decimal")) return Kind::Real;
    return Kind::Other;
}

Kind OdbcKind(SQLSMALLINT type) {
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT: return Kind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return Kind::Real;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return Kind::Text;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: return Kind::Date;
    default: return Kind::Other;
    }
}

// For each layout column, its index among the result's columns (by name,
// without regard to case); a missing or mistyped one raises the error.
std::vector<int> BindByName(const std::wstring& table, const std::vector<Column>& layout,
                            const std::vector<std::wstring>& names, const std::vector<Kind>& kinds,
                            const std::vector<std::wstring>& declared) {
    std::unordered_map<std::wstring, int> index;
    for (size_t i = 0; i < names.size(); ++i) index.emplace(ToLower(names[i]), static_cast<int>(i));
    std::vector<int> bound(layout.size(), -1);
    for (size_t k = 0; k < layout.size(); ++k) {
        const Column& c = layout[k];
        auto it = index.find(ToLower(c.name));
        if (it == index.end()) throw CDbError(table, 0, c.name, L"the table has no such column");
        const int i = it->second;
        if (!Accepts(c.type, kinds[static_cast<size_t>(i)]))
            throw CDbError(table, 0, c.name,
                           L"the column is declared as " +
                               (declared[static_cast<size_t>(i)].empty() ? std::wstring(L"no type")
                                                                        : L"\"" + declared[static_cast<size_t>(i)] + L"\"") +
                               L", where " + TypeName(c.type) + L" is read");
        bound[k] = i;
    }
    return bound;
}

}  // namespace

// The table's name in messages.
static std::wstring Qualified(const std::wstring& schema, const std::wstring& table) {
    return schema.empty() ? table : schema + L"." + table;
}

// --- Errors ---

CDbError::CDbError(std::wstring table, int64_t row, std::wstring column, std::wstring text)
    : std::runtime_error("exchange database error"), Table(std::move(table)), Column(std::move(column)),
      Text(std::move(text)), Row(row) {}

std::wstring CDbError::Message() const {
    std::wstring m;
    if (!Table.empty()) m = L"Table \"" + Table + L"\"";
    if (Row > 0) m += (m.empty() ? L"Row " : L", row ") + std::to_wstring(Row);
    if (!Column.empty()) m += (m.empty() ? L"Column \"" : L", column \"") + Column + L"\"";
    if (!m.empty()) m += L": ";
    return m + Text;
}

void CConnection::DeleteAllRows(const std::vector<std::wstring>& tables) {
    Begin();
    try {
        for (const std::wstring& t : tables) Execute(L"DELETE FROM " + Quote(t) + L" WHERE 1=1");
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
}

// --- SQLite ---

namespace {

std::wstring SqliteMessage(sqlite3* db) { return FromUtf8(db ? sqlite3_errmsg(db) : "out of memory"); }

class CSqliteRowset : public CRowset {
public:
    CSqliteRowset(sqlite3* db, sqlite3_stmt* stmt, std::wstring table, const std::vector<Column>& layout,
                  std::vector<int> bound)
        : m_db(db), m_stmt(stmt), m_table(std::move(table)), m_layout(layout), m_bound(std::move(bound)) {}
    ~CSqliteRowset() override { sqlite3_finalize(m_stmt); }

    bool Next(Value* values) override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE) return false;
        ++m_row;
        if (rc != SQLITE_ROW) throw CDbError(m_table, m_row, {}, SqliteMessage(m_db));
        for (size_t k = 0; k < m_layout.size(); ++k) Read(m_layout[k], m_bound[k], values[k]);
        return true;
    }

private:
    [[noreturn]] void Bad(const Column& c, const std::wstring& what) {
        throw CDbError(m_table, m_row, c.name, what);
    }

    void Read(const Column& c, int i, Value& v) {
        v.Clear();
        const int type = sqlite3_column_type(m_stmt, i);
        if (type == SQLITE_NULL) {
            v.null = true;
            return;
        }
        switch (c.type) {
        case ColumnType::I4:
        case ColumnType::Bool: {
            if (type != SQLITE_INTEGER) Bad(c, L"the value is no integer");
            const sqlite3_int64 n = sqlite3_column_int64(m_stmt, i);
            if (c.type == ColumnType::Bool) {
                v.yes = n != 0;
                v.integer = v.yes ? 1 : 0;
            } else {
                if (n < INT32_MIN || n > INT32_MAX) Bad(c, L"the integer lies outside 32 bits");
                v.integer = static_cast<int32_t>(n);
            }
            break;
        }
        case ColumnType::R8:
            if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) Bad(c, L"the value is no number");
            v.number = sqlite3_column_double(m_stmt, i);
            break;
        case ColumnType::WStr: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            const int size = sqlite3_column_bytes(m_stmt, i);
            // A text longer than the capacity is cut; four bytes hold any
            // character, so that no more than that is converted.
            const size_t limit = c.capacity > 0 ? static_cast<size_t>(c.capacity) * 4 : static_cast<size_t>(size);
            std::string_view view(bytes ? bytes : "", static_cast<size_t>(size));
            if (view.size() > limit) view = view.substr(0, limit);
            v.text = CapText(FromUtf8(view), c.capacity);
            break;
        }
        case ColumnType::Date:
        case ColumnType::Timestamp: {
            Timestamp t;
            if (type == SQLITE_TEXT) {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
                const std::string s(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(m_stmt, i)));
                if (!ParseDateText(s, t) || !IsValidTimestamp(t))
                    Bad(c, L"\"" + CapText(FromUtf8(s), 40) + L"\" is no valid date and time");
            } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                if (!FromJulianDay(sqlite3_column_double(m_stmt, i), t)) Bad(c, L"the day number is no valid date");
            } else {
                Bad(c, L"the value is no date");
            }
            v.time = t;
            v.number = DayNumber(t);
            break;
        }
        case ColumnType::Bytes: {
            const int size = sqlite3_column_bytes(m_stmt, i);
            if (static_cast<size_t>(size) > kMaxLongBytes) Bad(c, L"the value is longer than the program reads");
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, i));
            if (bytes) v.bytes.assign(bytes, bytes + size);
            break;
        }
        }
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    std::wstring m_table;
    std::vector<Column> m_layout;
    std::vector<int> m_bound;
};


class CSqliteStatement : public CStatement {
public:
    CSqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~CSqliteStatement() override { sqlite3_finalize(m_stmt); }
    void Run(const std::vector<Param>& params) override {
        BindSqlite(m_stmt, params);
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw CDbError({}, 0, {}, SqliteMessage(m_db));
    }

    static void BindSqlite(sqlite3_stmt* stmt, const std::vector<Param>& params) {
        sqlite3_stmt* const m_stmt = stmt;
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (size_t i = 0; i < params.size(); ++i) {
            const Param& p = params[i];
            const int at = static_cast<int>(i) + 1;
            switch (p.kind) {
            case Param::Kind::Null: sqlite3_bind_null(m_stmt, at); break;
            case Param::Kind::Integer: sqlite3_bind_int64(m_stmt, at, p.integer); break;
            case Param::Kind::Real: sqlite3_bind_double(m_stmt, at, p.number); break;
            case Param::Kind::Text: {
                const std::string text = ToUtf8(p.text);
                sqlite3_bind_text(m_stmt, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case Param::Kind::Time: {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.time.year, p.time.month, p.time.day,
                              p.time.hour, p.time.minute, p.time.second);
                sqlite3_bind_text(m_stmt, at, text, -1, SQLITE_TRANSIENT);
                break;
            }
            case Param::Kind::Bytes:
                sqlite3_bind_blob64(m_stmt, at, p.bytes.data(), p.bytes.size(), SQLITE_TRANSIENT);
                break;
            }
        }
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

class CSqliteAnyRowset : public CAnyRowset {
public:
    CSqliteAnyRowset(sqlite3* db, sqlite3_stmt* stmt, std::wstring table) : m_db(db), m_stmt(stmt), m_table(std::move(table)) {
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            m_names.push_back(FromUtf8(sqlite3_column_name(stmt, i)));
            m_dates.push_back(SqliteKind(sqlite3_column_decltype(stmt, i)) == Kind::Date);
        }
    }
    ~CSqliteAnyRowset() override { sqlite3_finalize(m_stmt); }

    bool Next(std::vector<Cell>& cells) override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_DONE) return false;
        ++m_row;
        if (rc != SQLITE_ROW) throw CDbError(m_table, m_row, {}, SqliteMessage(m_db));
        cells.resize(m_names.size());
        for (size_t i = 0; i < m_names.size(); ++i) {
            Cell& c = cells[i];
            const int at = static_cast<int>(i);
            c.text.clear();
            c.integer = 0;
            c.number = 0;
            switch (sqlite3_column_type(m_stmt, at)) {
            case SQLITE_NULL: c.kind = Cell::Kind::Null; break;
            case SQLITE_INTEGER:
                c.kind = Cell::Kind::Integer;
                c.integer = sqlite3_column_int64(m_stmt, at);
                c.number = static_cast<double>(c.integer);
                break;
            case SQLITE_FLOAT:
                c.kind = Cell::Kind::Real;
                c.number = sqlite3_column_double(m_stmt, at);
                break;
            default: {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, at));
                std::string_view view(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(m_stmt, at)));
                if (view.size() > kMaxCellText * 4) view = view.substr(0, kMaxCellText * 4);
                if (m_dates[i] && ParseAnyDateText(std::string(view), c.time)) {
                    c.kind = Cell::Kind::Date;
                    break;
                }
                c.kind = Cell::Kind::Text;
                c.text = CapText(FromUtf8(view), static_cast<int>(kMaxCellText));
                break;
            }
            }
        }
        return true;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    std::wstring m_table;
    std::vector<bool> m_dates;
};

class CSqliteConnection : public CConnection {
public:
    CSqliteConnection(sqlite3* db, bool readOnly) : m_db(db), m_readOnly(readOnly) {}
    ~CSqliteConnection() override { sqlite3_close_v2(m_db); }

    std::wstring Quote(const std::wstring& name) const override {
        std::wstring q = L"\"";
        for (wchar_t c : name) {
            if (c == L'"') q += L'"';
            q += c;
        }
        return q + L"\"";
    }

    sqlite3_stmt* Prepare(const std::wstring& table, const std::wstring& sql) {
        sqlite3_stmt* stmt = nullptr;
        const std::string text = ToUtf8(sql);
        if (sqlite3_prepare_v2(m_db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
            const std::wstring m = SqliteMessage(m_db);
            sqlite3_finalize(stmt);
            throw CDbError(table, 0, {}, m);
        }
        return stmt;
    }

    std::unique_ptr<CRowset> OpenTable(const std::wstring& table, const std::vector<Column>& layout,
                                       const std::wstring& schema) override {
        if (!HasTableIn(schema, table)) throw CDbError(Qualified(schema, table), 0, {}, L"the database has no such table");
        sqlite3_stmt* stmt =
            Prepare(table, L"SELECT * FROM " + (schema.empty() ? std::wstring() : Quote(schema) + L".") + Quote(table));
        const int n = sqlite3_column_count(stmt);
        std::vector<std::wstring> names, declared;
        std::vector<Kind> kinds;
        for (int i = 0; i < n; ++i) {
            names.push_back(FromUtf8(sqlite3_column_name(stmt, i)));
            const char* d = sqlite3_column_decltype(stmt, i);
            declared.push_back(FromUtf8(d ? d : ""));
            kinds.push_back(SqliteKind(d));
        }
        std::vector<int> bound;
        try {
            bound = BindByName(table, layout, names, kinds, declared);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        return std::make_unique<CSqliteRowset>(m_db, stmt, table, layout, std::move(bound));
    }

    std::unique_ptr<CStatement> Prepare(const std::wstring& sql) override {
        if (m_readOnly) throw CDbError({}, 0, {}, L"the database is open read-only");
        return std::make_unique<CSqliteStatement>(m_db, Prepare({}, sql));
    }

    std::unique_ptr<CRowset> Query(const std::wstring& table, const std::wstring& sql, const std::vector<Param>& params,
                                   const std::vector<Column>& layout) override {
        sqlite3_stmt* stmt = Prepare(table, sql);
        if (sqlite3_column_count(stmt) < static_cast<int>(layout.size())) {
            sqlite3_finalize(stmt);
            throw CDbError(table, 0, {}, L"the query gives fewer columns than are read");
        }
        CSqliteStatement::BindSqlite(stmt, params);
        std::vector<int> bound(layout.size());
        for (size_t k = 0; k < layout.size(); ++k) bound[k] = static_cast<int>(k);
        return std::make_unique<CSqliteRowset>(m_db, stmt, table, layout, std::move(bound));
    }

    std::unique_ptr<CAnyRowset> OpenAny(const std::wstring& table, const std::wstring& schema) override {
        if (!HasTableIn(schema, table)) throw CDbError(Qualified(schema, table), 0, {}, L"the database has no such table");
        return std::make_unique<CSqliteAnyRowset>(
            m_db, Prepare(table, L"SELECT * FROM " + (schema.empty() ? std::wstring() : Quote(schema) + L".") + Quote(table)),
            Qualified(schema, table));
    }

    std::vector<std::wstring> ListTables() override {
        sqlite3_stmt* stmt = Prepare({}, L"SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT "
                                         L"LIKE 'sqlite_%' ORDER BY rowid");
        std::vector<std::wstring> names;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.push_back(FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return names;
    }

    bool HasTable(const std::wstring& table) override { return HasTableIn({}, table); }

    bool HasTableIn(const std::wstring& schema, const std::wstring& table) {
        sqlite3_stmt* stmt = Prepare(table, L"SELECT 1 FROM " + (schema.empty() ? std::wstring() : Quote(schema) + L".") +
                                                L"sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
        const std::string name = ToUtf8(table);
        sqlite3_bind_text(stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw CDbError(table, 0, {}, SqliteMessage(m_db));
        return rc == SQLITE_ROW;
    }

    void Execute(const std::wstring& sql) override {
        if (m_readOnly) throw CDbError({}, 0, {}, L"the database is open read-only");
        sqlite3_stmt* stmt = Prepare({}, sql);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw CDbError({}, 0, {}, SqliteMessage(m_db));
    }

    void Begin() override {
        if (m_readOnly) throw CDbError({}, 0, {}, L"the database is open read-only");
        // The write lock at once, so that a held lock fails before anything.
        Execute(L"BEGIN IMMEDIATE");
    }
    void Commit() override { Execute(L"COMMIT"); }
    void Rollback() noexcept override {
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool IsReadOnly() const override { return m_readOnly; }

private:
    sqlite3* m_db;
    bool m_readOnly;
};

}  // namespace

bool IsSqliteFile(const std::wstring& path) {
    std::ifstream in(ToUtf8(path), std::ios::binary);
    char head[16] = {};
    in.read(head, 16);
    return in.gcount() == 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0;
}

std::unique_ptr<CConnection> OpenSqlite(const std::wstring& path, bool readOnly, int busyMs) {
    if (!IsSqliteFile(path)) throw CDbError({}, 0, {}, L"\"" + path + L"\" is no SQLite database");
    sqlite3* db = nullptr;
    // No URI names: the path is a file name and nothing else.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(ToUtf8(path).c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::wstring m = SqliteMessage(db);
        sqlite3_close_v2(db);
        throw CDbError({}, 0, {}, m);
    }
    sqlite3_busy_timeout(db, busyMs);
    sqlite3_extended_result_codes(db, 1);
    return std::make_unique<CSqliteConnection>(db, readOnly);
}

std::unique_ptr<CConnection> OpenOrCreateSqlite(const std::wstring& path, int busyMs) {
    std::ifstream probe(ToUtf8(path), std::ios::binary);
    if (probe.good()) {
        probe.seekg(0, std::ios::end);
        // An empty file is a new database too.
        if (probe.tellg() > 0) return OpenSqlite(path, false, busyMs);
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(ToUtf8(path).c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::wstring m = SqliteMessage(db);
        sqlite3_close_v2(db);
        throw CDbError({}, 0, {}, m);
    }
    sqlite3_busy_timeout(db, busyMs);
    sqlite3_extended_result_codes(db, 1);
    return std::make_unique<CSqliteConnection>(db, false);
}

// --- ODBC ---

std::wstring OdbcProperty(const std::wstring& key, const std::wstring& value) {
    // A plain value stands bare: the drivers here (SQLite, mdbtools) take a
    // braced value with its braces. One that could end its property early
    // or start another is braced, a closing brace doubled.
    const bool plain = value.find_first_of(L";{}=") == std::wstring::npos && !value.empty() && value.front() != L' ' &&
                       value.back() != L' ';
    if (plain) return key + L"=" + value;
    std::wstring p = key + L"={";
    for (wchar_t c : value) {
        if (c == L'}') p += L'}';
        p += c;
    }
    return p + L"}";
}

bool OdbcHasKey(const std::wstring& connection, const std::wstring& key) {
    size_t at = 0;
    while (at < connection.size()) {
        size_t eq = at;
        while (eq < connection.size() && connection[eq] != L'=' && connection[eq] != L';') ++eq;
        if (EqualsNoCase(Trim(connection.substr(at, eq - at)), key)) return true;
        if (eq >= connection.size()) break;
        at = eq + 1;
        if (connection[eq] == L';') continue;
        // Past the value: a braced one ends at its lone closing brace.
        while (at < connection.size() && connection[at] == L' ') ++at;
        if (at < connection.size() && connection[at] == L'{') {
            ++at;
            while (at < connection.size()) {
                if (connection[at] == L'}') {
                    if (at + 1 < connection.size() && connection[at + 1] == L'}') {
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                ++at;
            }
        }
        while (at < connection.size() && connection[at] != L';') ++at;
        if (at < connection.size()) ++at;
    }
    return false;
}

namespace {

class COdbcHandles {
public:
    ~COdbcHandles() {
        if (dbc) {
            if (connected) SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
};

std::wstring Diagnostics(SQLSMALLINT kind, SQLHANDLE handle, const std::wstring& secret) {
    std::wstring out;
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; i <= 4; ++i) {
        if (!SQL_SUCCEEDED(SQLGetDiagRec(kind, handle, i, state, &native, text, sizeof text, &length))) break;
        if (!out.empty()) out += L"; ";
        out += FromUtf8(reinterpret_cast<const char*>(text));
    }
    if (out.empty()) out = L"the driver gave no message";
    if (!secret.empty()) {
        for (size_t at = out.find(secret); at != std::wstring::npos; at = out.find(secret, at)) out.replace(at, secret.size(), L"********");
    }
    return out;
}

class COdbcRowset : public CRowset {
public:
    COdbcRowset(SQLHSTMT stmt, std::wstring table, const std::vector<Column>& layout, std::vector<int> bound,
                std::wstring secret)
        : m_stmt(stmt), m_table(std::move(table)), m_layout(layout), m_bound(std::move(bound)), m_secret(std::move(secret)) {}
    ~COdbcRowset() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    bool Next(Value* values) override {
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA) return false;
        ++m_row;
        if (!SQL_SUCCEEDED(rc)) throw CDbError(m_table, m_row, {}, Diagnostics(SQL_HANDLE_STMT, m_stmt, m_secret));
        // Columns in result order, as drivers that read forward only need.
        if (m_order.empty()) {
            for (size_t k = 0; k < m_layout.size(); ++k) m_order.push_back(k);
            std::sort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) { return m_bound[a] < m_bound[b]; });
        }
        for (size_t k : m_order) Read(m_layout[k], static_cast<SQLUSMALLINT>(m_bound[k] + 1), values[k]);
        return true;
    }

private:
    void Check(SQLRETURN rc, const Column& c) {
        if (!SQL_SUCCEEDED(rc)) throw CDbError(m_table, m_row, c.name, Diagnostics(SQL_HANDLE_STMT, m_stmt, m_secret));
    }

    static void Null(Value& v) { v.null = true; }

    void Read(const Column& c, SQLUSMALLINT i, Value& v) {
        v.Clear();
        SQLLEN indicator = 0;
        switch (c.type) {
        case ColumnType::I4:
        case ColumnType::Bool: {
            SQLINTEGER n = 0;
            Check(SQLGetData(m_stmt, i, SQL_C_SLONG, &n, 0, &indicator), c);
            if (indicator == SQL_NULL_DATA) return Null(v);
            v.integer = c.type == ColumnType::Bool ? (n != 0 ? 1 : 0) : n;
            v.yes = n != 0;
            break;
        }
        case ColumnType::R8: {
            double d = 0;
            Check(SQLGetData(m_stmt, i, SQL_C_DOUBLE, &d, 0, &indicator), c);
            if (indicator == SQL_NULL_DATA) return Null(v);
            v.number = d;
            break;
        }
        case ColumnType::WStr: {
            m_buffer.assign(static_cast<size_t>(c.capacity > 0 ? c.capacity : 255) * 4 + 1, '\0');
            const SQLRETURN rc =
                SQLGetData(m_stmt, i, SQL_C_CHAR, m_buffer.data(), static_cast<SQLLEN>(m_buffer.size()), &indicator);
            Check(rc, c);
            if (indicator == SQL_NULL_DATA) return Null(v);
            // The rest of a longer text is not read: it is cut anyway.
            v.text = CapText(FromUtf8(m_buffer.c_str()), c.capacity);
            break;
        }
        case ColumnType::Date:
        case ColumnType::Timestamp: {
            SQL_TIMESTAMP_STRUCT ts{};
            Check(SQLGetData(m_stmt, i, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator), c);
            if (indicator == SQL_NULL_DATA) return Null(v);
            Timestamp t{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
            if (!IsValidTimestamp(t)) throw CDbError(m_table, m_row, c.name, L"the value is no valid date and time");
            v.time = t;
            v.number = DayNumber(t);
            break;
        }
        case ColumnType::Bytes: {
            // Piece by piece: each call gives what is left, up to the piece.
            std::vector<uint8_t> piece(kLongPiece);
            for (;;) {
                const SQLRETURN rc = SQLGetData(m_stmt, i, SQL_C_BINARY, piece.data(),
                                                static_cast<SQLLEN>(piece.size()), &indicator);
                if (rc == SQL_NO_DATA) break;
                Check(rc, c);
                if (indicator == SQL_NULL_DATA) return Null(v);
                size_t got = piece.size();
                if (indicator != SQL_NO_TOTAL && indicator >= 0 && static_cast<size_t>(indicator) < got)
                    got = static_cast<size_t>(indicator);
                if (v.bytes.size() + got > kMaxLongBytes)
                    throw CDbError(m_table, m_row, c.name, L"the value is longer than the program reads");
                v.bytes.insert(v.bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
                if (rc == SQL_SUCCESS) break;
            }
            break;
        }
        }
    }

    SQLHSTMT m_stmt;
    std::wstring m_table;
    std::vector<Column> m_layout;
    std::vector<int> m_bound;
    std::vector<size_t> m_order;
    std::wstring m_secret;
    std::string m_buffer;
};


// The bound values of one run of a statement; they must live until the
// statement has run.
class COdbcParams {
public:
    void Bind(SQLHSTMT m_stmt, const std::vector<Param>& params, const std::wstring& m_secret) {
        m_params = &params;
        m_texts.assign(params.size(), std::string());
        m_numbers.assign(params.size(), 0.0);
        m_integers.assign(params.size(), 0);
        m_lengths.assign(params.size(), 0);
        m_times.assign(params.size(), SQL_TIMESTAMP_STRUCT{});
        for (size_t i = 0; i < params.size(); ++i) {
            const Param& p = params[i];
            const auto at = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc = SQL_SUCCESS;
            switch (p.kind) {
            case Param::Kind::Null:
                m_lengths[i] = SQL_NULL_DATA;
                rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &m_lengths[i]);
                break;
            case Param::Kind::Integer:
                m_integers[i] = p.integer;
                rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &m_integers[i], 0, nullptr);
                break;
            case Param::Kind::Real:
                m_numbers[i] = p.number;
                rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &m_numbers[i], 0, nullptr);
                break;
            case Param::Kind::Text:
                m_texts[i] = ToUtf8(p.text);
                m_lengths[i] = static_cast<SQLLEN>(m_texts[i].size());
                rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      std::max<SQLULEN>(1, m_texts[i].size()), 0, m_texts[i].data(),
                                      static_cast<SQLLEN>(m_texts[i].size()), &m_lengths[i]);
                break;
            case Param::Kind::Bytes: {
                // Long values go at execution, piece by piece (Execute).
                const SQLULEN size = std::max<SQLULEN>(1, p.bytes.size());
                if (p.bytes.empty()) {
                    m_lengths[i] = 0;
                    static uint8_t none = 0;
                    rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, size, 0, &none, 0,
                                          &m_lengths[i]);
                } else {
                    m_lengths[i] = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(p.bytes.size()));
                    rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, size, 0,
                                          reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(i + 1)), 0, &m_lengths[i]);
                }
                break;
            }
            case Param::Kind::Time: {
                SQL_TIMESTAMP_STRUCT& ts = m_times[i];
                ts.year = static_cast<SQLSMALLINT>(p.time.year);
                ts.month = static_cast<SQLUSMALLINT>(p.time.month);
                ts.day = static_cast<SQLUSMALLINT>(p.time.day);
                ts.hour = static_cast<SQLUSMALLINT>(p.time.hour);
                ts.minute = static_cast<SQLUSMALLINT>(p.time.minute);
                ts.second = static_cast<SQLUSMALLINT>(p.time.second);
                ts.fraction = 0;
                m_lengths[i] = sizeof ts;
                rc = SQLBindParameter(m_stmt, at, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &ts,
                                      sizeof ts, &m_lengths[i]);
                break;
            }
            }
            if (!SQL_SUCCEEDED(rc)) throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_STMT, m_stmt, m_secret));
        }
    }

    // Executes the statement, passing long values as the driver asks for
    // them. SQL_NO_DATA (a change that met no row) is no failure.
    SQLRETURN Execute(SQLHSTMT stmt) {
        SQLRETURN rc = SQLExecute(stmt);
        while (rc == SQL_NEED_DATA) {
            SQLPOINTER token = nullptr;
            rc = SQLParamData(stmt, &token);
            if (rc != SQL_NEED_DATA) break;
            const size_t index = static_cast<size_t>(reinterpret_cast<uintptr_t>(token)) - 1;
            if (!m_params || index >= m_params->size()) return SQL_ERROR;
            const std::vector<uint8_t>& bytes = (*m_params)[index].bytes;
            for (size_t at = 0; at < bytes.size(); at += kLongPiece) {
                const size_t n = std::min(kLongPiece, bytes.size() - at);
                const SQLRETURN put = SQLPutData(stmt, const_cast<uint8_t*>(bytes.data() + at), static_cast<SQLLEN>(n));
                if (!SQL_SUCCEEDED(put)) return put;
            }
        }
        return rc;
    }

private:
    const std::vector<Param>* m_params = nullptr;
    std::vector<std::string> m_texts;
    std::vector<double> m_numbers;
    std::vector<int64_t> m_integers;
    std::vector<SQLLEN> m_lengths;
    std::vector<SQL_TIMESTAMP_STRUCT> m_times;
};

class COdbcStatement : public CStatement {
public:
    COdbcStatement(SQLHSTMT stmt, std::wstring secret) : m_stmt(stmt), m_secret(std::move(secret)) {}
    ~COdbcStatement() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }
    void Run(const std::vector<Param>& params) override {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        COdbcParams bound;
        bound.Bind(m_stmt, params, m_secret);
        const SQLRETURN rc = bound.Execute(m_stmt);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_STMT, m_stmt, m_secret));
    }

private:
    SQLHSTMT m_stmt;
    std::wstring m_secret;
};

class COdbcAnyRowset : public CAnyRowset {
public:
    COdbcAnyRowset(SQLHSTMT stmt, std::wstring table, std::wstring secret)
        : m_stmt(stmt), m_table(std::move(table)), m_secret(std::move(secret)) {
        SQLSMALLINT n = 0;
        SQLNumResultCols(stmt, &n);
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
            m_names.push_back(FromUtf8(reinterpret_cast<const char*>(name)));
            m_kinds.push_back(OdbcKind(type));
        }
    }
    ~COdbcAnyRowset() override { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    bool Next(std::vector<Cell>& cells) override {
        const SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA) return false;
        ++m_row;
        if (!SQL_SUCCEEDED(rc)) throw CDbError(m_table, m_row, {}, Diagnostics(SQL_HANDLE_STMT, m_stmt, m_secret));
        cells.resize(m_names.size());
        for (size_t i = 0; i < m_names.size(); ++i) Read(static_cast<SQLUSMALLINT>(i + 1), m_kinds[i], cells[i]);
        return true;
    }

private:
    void Check(SQLRETURN rc, SQLUSMALLINT at) {
        if (!SQL_SUCCEEDED(rc))
            throw CDbError(m_table, m_row, m_names[at - 1u], Diagnostics(SQL_HANDLE_STMT, m_stmt, m_secret));
    }

    void Read(SQLUSMALLINT at, Kind kind, Cell& c) {
        SQLLEN indicator = 0;
        c.text.clear();
        c.integer = 0;
        c.number = 0;
        switch (kind) {
        case Kind::Integer: {
            SQLBIGINT n = 0;
            Check(SQLGetData(m_stmt, at, SQL_C_SBIGINT, &n, 0, &indicator), at);
            c.kind = indicator == SQL_NULL_DATA ? Cell::Kind::Null : Cell::Kind::Integer;
            c.integer = n;
            c.number = static_cast<double>(n);
            return;
        }
        case Kind::Real: {
            double d = 0;
            Check(SQLGetData(m_stmt, at, SQL_C_DOUBLE, &d, 0, &indicator), at);
            c.kind = indicator == SQL_NULL_DATA ? Cell::Kind::Null : Cell::Kind::Real;
            c.number = d;
            return;
        }
        case Kind::Date: {
            SQL_TIMESTAMP_STRUCT ts{};
            Check(SQLGetData(m_stmt, at, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator), at);
            if (indicator == SQL_NULL_DATA) {
                c.kind = Cell::Kind::Null;
                return;
            }
            c.time = Timestamp{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
            c.kind = IsValidTimestamp(c.time) ? Cell::Kind::Date : Cell::Kind::Null;
            return;
        }
        default: {
            m_buffer.assign(kMaxCellText * 4 + 1, '\0');
            Check(SQLGetData(m_stmt, at, SQL_C_CHAR, m_buffer.data(), static_cast<SQLLEN>(m_buffer.size()), &indicator), at);
            if (indicator == SQL_NULL_DATA) {
                c.kind = Cell::Kind::Null;
                return;
            }
            c.kind = Cell::Kind::Text;
            c.text = CapText(FromUtf8(m_buffer.c_str()), static_cast<int>(kMaxCellText));
            return;
        }
        }
    }

    SQLHSTMT m_stmt;
    std::wstring m_table;
    std::wstring m_secret;
    std::vector<Kind> m_kinds;
    std::string m_buffer;
};

class COdbcConnection : public CConnection {
public:
    COdbcConnection(std::unique_ptr<COdbcHandles> h, bool readOnly, std::wstring secret)
        : m_h(std::move(h)), m_readOnly(readOnly), m_secret(std::move(secret)) {
        SQLCHAR quote[8] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLGetInfo(m_h->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) && length == 1 &&
            quote[0] != ' ')
            m_quote = static_cast<wchar_t>(quote[0]);
    }
    ~COdbcConnection() override {
        if (m_inTransaction) Rollback();
    }

    std::wstring Quote(const std::wstring& name) const override {
        if (m_quote) {
            std::wstring q(1, m_quote);
            for (wchar_t c : name) {
                if (c == m_quote) q += c;
                q += c;
            }
            return q + m_quote;
        }
        // A driver that quotes nothing takes plain names only.
        for (wchar_t c : name) {
            if (!(std::iswalnum(c) || c == L'_')) throw CDbError(name, 0, {}, L"the driver cannot quote this name");
        }
        return name;
    }

    SQLHSTMT Statement(const std::wstring& table, const std::wstring& sql) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_h->dbc, &stmt)))
            throw CDbError(table, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        std::string text = ToUtf8(sql);
        const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            const std::wstring m = Diagnostics(SQL_HANDLE_STMT, stmt, m_secret);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw CDbError(table, 0, {}, m);
        }
        return stmt;
    }

    std::unique_ptr<CRowset> OpenTable(const std::wstring& table, const std::vector<Column>& layout,
                                       const std::wstring& schema) override {
        // A table of another schema is not looked for in the catalogue, which
        // some drivers list for the main database alone: the driver's own
        // answer to the statement names it.
        if (schema.empty() && !HasTable(table)) throw CDbError(table, 0, {}, L"the database has no such table");
        SQLHSTMT stmt = Statement(Qualified(schema, table),
                                  L"SELECT * FROM " + (schema.empty() ? std::wstring() : Quote(schema) + L".") + Quote(table));
        SQLSMALLINT n = 0;
        SQLNumResultCols(stmt, &n);
        std::vector<std::wstring> names, declared;
        std::vector<Kind> kinds;
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength, &type, &size, &digits,
                           &nullable);
            names.push_back(FromUtf8(reinterpret_cast<const char*>(name)));
            declared.push_back(L"SQL type " + std::to_wstring(type));
            kinds.push_back(OdbcKind(type));
        }
        std::vector<int> bound;
        try {
            bound = BindByName(table, layout, names, kinds, declared);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw;
        }
        return std::make_unique<COdbcRowset>(stmt, table, layout, std::move(bound), m_secret);
    }

    std::unique_ptr<CStatement> Prepare(const std::wstring& sql) override {
        if (m_readOnly) throw CDbError({}, 0, {}, L"the database is open read-only");
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_h->dbc, &stmt)))
            throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        std::string text = ToUtf8(sql);
        if (!SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())))) {
            const std::wstring m = Diagnostics(SQL_HANDLE_STMT, stmt, m_secret);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw CDbError({}, 0, {}, m);
        }
        return std::make_unique<COdbcStatement>(stmt, m_secret);
    }

    std::unique_ptr<CRowset> Query(const std::wstring& table, const std::wstring& sql, const std::vector<Param>& params,
                                   const std::vector<Column>& layout) override {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_h->dbc, &stmt)))
            throw CDbError(table, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        auto fail = [&]() {
            const std::wstring m = Diagnostics(SQL_HANDLE_STMT, stmt, m_secret);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw CDbError(table, 0, {}, m);
        };
        std::string text = ToUtf8(sql);
        if (!SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()))))
            fail();
        COdbcParams bound;
        try {
            bound.Bind(stmt, params, m_secret);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw;
        }
        const SQLRETURN rc = bound.Execute(stmt);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) fail();
        SQLSMALLINT n = 0;
        SQLNumResultCols(stmt, &n);
        if (n < static_cast<SQLSMALLINT>(layout.size())) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw CDbError(table, 0, {}, L"the query gives fewer columns than are read");
        }
        std::vector<int> order(layout.size());
        for (size_t k = 0; k < layout.size(); ++k) order[k] = static_cast<int>(k);
        return std::make_unique<COdbcRowset>(stmt, table, layout, std::move(order), m_secret);
    }

    std::unique_ptr<CAnyRowset> OpenAny(const std::wstring& table, const std::wstring& schema) override {
        // As OpenTable: a table of another schema is left to the driver.
        if (schema.empty() && !HasTable(table)) throw CDbError(table, 0, {}, L"the database has no such table");
        const std::wstring name = Qualified(schema, table);
        return std::make_unique<COdbcAnyRowset>(
            Statement(name, L"SELECT * FROM " + (schema.empty() ? std::wstring() : Quote(schema) + L".") + Quote(table)), name,
            m_secret);
    }

    std::vector<std::wstring> ListTables() override {
        std::vector<std::wstring> names;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_h->dbc, &stmt)))
            throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        if (SQL_SUCCEEDED(SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0))) {
            SQLCHAR name[256] = {}, kind[64] = {};
            SQLLEN indicator = 0, kindIndicator = 0;
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                if (!SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &indicator)) || indicator == SQL_NULL_DATA)
                    continue;
                if (SQL_SUCCEEDED(SQLGetData(stmt, 4, SQL_C_CHAR, kind, sizeof kind, &kindIndicator)) &&
                    kindIndicator != SQL_NULL_DATA && std::strstr(reinterpret_cast<const char*>(kind), "SYSTEM"))
                    continue;
                names.push_back(FromUtf8(reinterpret_cast<const char*>(name)));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return names;
    }

    bool HasTable(const std::wstring& table) override {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_h->dbc, &stmt)))
            throw CDbError(table, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        bool found = false;
        if (SQL_SUCCEEDED(SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0))) {
            SQLCHAR name[256] = {};
            SQLLEN indicator = 0;
            while (!found && SQL_SUCCEEDED(SQLFetch(stmt))) {
                if (SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &indicator)) &&
                    indicator != SQL_NULL_DATA && EqualsNoCase(FromUtf8(reinterpret_cast<const char*>(name)), table))
                    found = true;
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return found;
    }

    void Execute(const std::wstring& sql) override {
        if (m_readOnly) throw CDbError({}, 0, {}, L"the database is open read-only");
        SQLFreeHandle(SQL_HANDLE_STMT, Statement({}, sql));
    }

    void Begin() override {
        if (m_readOnly) throw CDbError({}, 0, {}, L"the database is open read-only");
        if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_h->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
            throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        m_inTransaction = true;
    }
    void Commit() override {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_h->dbc, SQL_COMMIT);
        if (!SQL_SUCCEEDED(rc)) throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_DBC, m_h->dbc, m_secret));
        m_inTransaction = false;
        SQLSetConnectAttr(m_h->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    void Rollback() noexcept override {
        if (!m_inTransaction) return;
        SQLEndTran(SQL_HANDLE_DBC, m_h->dbc, SQL_ROLLBACK);
        SQLSetConnectAttr(m_h->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        m_inTransaction = false;
    }
    bool IsReadOnly() const override { return m_readOnly; }

private:
    std::unique_ptr<COdbcHandles> m_h;
    bool m_readOnly;
    std::wstring m_secret;
    wchar_t m_quote = 0;
    bool m_inTransaction = false;
};

}  // namespace

namespace {

// The key=value properties of a connection text. `braces`: a value that
// starts with "{" runs to its lone "}" ("}}" inside it), as the driver
// manager reads it; without, every ";" ends a property.
std::vector<std::pair<std::wstring, std::wstring>> OdbcProperties(const std::wstring& text, bool braces) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t eq = at;
        while (eq < text.size() && text[eq] != L'=' && text[eq] != L';') ++eq;
        std::wstring key = Trim(text.substr(at, eq - at));
        if (eq >= text.size() || text[eq] == L';') {
            if (!key.empty()) out.emplace_back(std::move(key), std::wstring());
            at = eq + 1;
            continue;
        }
        at = eq + 1;
        while (at < text.size() && text[at] == L' ') ++at;
        std::wstring value;
        if (braces && at < text.size() && text[at] == L'{') {
            ++at;
            while (at < text.size()) {
                if (text[at] == L'}') {
                    if (at + 1 < text.size() && text[at + 1] == L'}') {
                        value += L'}';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += text[at++];
            }
            while (at < text.size() && text[at] != L';') ++at;
        } else {
            const size_t end = std::min(text.find(L';', at), text.size());
            value = Trim(text.substr(at, end - at));
            at = end;
        }
        if (at < text.size()) ++at;
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

}  // namespace

std::vector<std::wstring> InstalledOdbcDrivers() {
    std::vector<std::wstring> names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[512], attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes, sizeof attributes,
                                    &attributesLength))) {
        names.push_back(FromUtf8(reinterpret_cast<const char*>(name)));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

std::wstring OdbcDataSourceSetting(const std::wstring& dsn, const std::wstring& key) {
    char value[4096] = {};
    const int n = SQLGetPrivateProfileString(ToUtf8(dsn).c_str(), ToUtf8(key).c_str(), "", value, sizeof value, "odbc.ini");
    if (n <= 0) return {};
    return FromUtf8(std::string(value, strnlen(value, sizeof value)));
}

namespace {

// The connection text as a message shows it: every password masked.
std::wstring ShownConnection(const std::wstring& connection) {
    std::wstring out;
    for (const auto& [key, value] : OdbcProperties(connection, true)) {
        if (!out.empty()) out += L';';
        const bool secret = EqualsNoCase(key, L"PWD") || EqualsNoCase(key, L"PASSWORD");
        out += value.empty() ? key : key + L"=" + (secret ? std::wstring(L"***") : value);
    }
    return out;
}

}  // namespace

bool OdbcConnectionAllowed(const std::wstring& connection, const std::vector<std::wstring>& installed, std::wstring& why,
                           const OdbcDsnSetting& dsnSetting) {
    // The SQLite driver loads the library LoadExt names, from the text or
    // from the data source's settings; either way a file would choose code.
    const auto loadsLibrary = [&](const std::wstring& where) {
        why = L"the connection \"" + where +
              L"\" asks the driver to load an extension library (LoadExt); no connection may choose code to run";
        return false;
    };
    std::vector<std::wstring> dsns;
    bool namesDriver = false;
    for (bool braces : {true, false}) {
        for (const auto& [key, raw] : OdbcProperties(connection, braces)) {
            if (EqualsNoCase(key, L"FILEDSN") || EqualsNoCase(key, L"SAVEFILE")) {
                why = L"the connection text names a data source file (" + key +
                      L"); only installed drivers and configured data sources are used";
                return false;
            }
            if (EqualsNoCase(key, L"LOADEXT")) return loadsLibrary(ShownConnection(connection));
            if (EqualsNoCase(key, L"DSN") && !raw.empty()) dsns.push_back(raw);
            if (!EqualsNoCase(key, L"DRIVER")) continue;
            namesDriver = true;
            std::wstring value = raw;
            // Read split at every ";", a braced name keeps its braces.
            if (!braces && value.size() >= 2 && value.front() == L'{' && value.back() == L'}')
                value = value.substr(1, value.size() - 2);
            const bool known = value.find_first_of(L"/\\") == std::wstring::npos &&
                               std::any_of(installed.begin(), installed.end(),
                                           [&](const std::wstring& n) { return EqualsNoCase(n, value); });
            if (!known) {
                why = L"the connection text names the driver \"" + value +
                      L"\", which is not an installed ODBC driver (odbcinst -q -d lists those)";
                return false;
            }
        }
    }
    if (!dsnSetting) return true;
    // Without a data source or a driver the manager takes the one named DEFAULT.
    if (dsns.empty() && !namesDriver) dsns.push_back(L"DEFAULT");
    for (const std::wstring& dsn : dsns)
        if (!dsnSetting(dsn, L"LoadExt").empty()) return loadsLibrary(L"DSN=" + dsn);
    return true;
}

std::unique_ptr<CConnection> OpenOdbc(const std::wstring& connection, bool readOnly, const std::wstring& secret) {
    // Connection texts come from files and settings: what they name must
    // not choose a library for the driver manager to load.
    std::wstring why;
    if (!OdbcConnectionAllowed(connection, InstalledOdbcDrivers(), why, OdbcDataSourceSetting))
        throw CDbError({}, 0, {}, why);
    auto h = std::make_unique<COdbcHandles>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h->env)))
        throw CDbError({}, 0, {}, L"the ODBC environment cannot be made");
    SQLSetEnvAttr(h->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h->env, &h->dbc)))
        throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_ENV, h->env, secret));
    if (readOnly)
        SQLSetConnectAttr(h->dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    std::wstring text = connection;
    if (!secret.empty()) {
        if (!text.empty() && text.back() != L';') text += L';';
        text += OdbcProperty(L"PWD", secret);
    }
    std::string bytes = ToUtf8(text);
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(h->dbc, nullptr, reinterpret_cast<SQLCHAR*>(bytes.data()),
                                          static_cast<SQLSMALLINT>(bytes.size()), out, sizeof out, &outLength,
                                          SQL_DRIVER_NOPROMPT);
    // The string with the password is not kept.
    std::fill(bytes.begin(), bytes.end(), '\0');
    std::fill(std::begin(out), std::end(out), 0);
    if (!SQL_SUCCEEDED(rc)) throw CDbError({}, 0, {}, Diagnostics(SQL_HANDLE_DBC, h->dbc, secret));
    h->connected = true;
    return std::make_unique<COdbcConnection>(std::move(h), readOnly, secret);
}

}  // namespace lumora::db

// An exchange database made by a test: a SQLite file with the tables of
// the outside product's layouts (Place, ResPool, TaskPool, Task, Res, Link,
// Proj), empty until rows are added by column name; every other column of
// a row stays NULL.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "model/schedule/project/ExchangeRecords.h"
#include "platform/Text.h"

namespace lumora::test {

using Cell = std::variant<std::monostate, int64_t, double, std::string>;
using Row = std::map<std::string, Cell>;

class ExchangeFile {
public:
    // The columns of every table in reverse order when `reversed`; without
    // `withColumn`... all columns. `drop` names a column left out of a table
    // ("Task.vxm_PlanDur").
    explicit ExchangeFile(const std::wstring& path, bool reversed = false, const std::string& drop = {}) : m_path(path), m_drop(drop) {
        sqlite3_open(ToUtf8(path).c_str(), &m_db);
        Exec("PRAGMA journal_mode=DELETE");
        auto make = [&](const wchar_t* table, std::vector<db::Column> layout) {
            std::vector<db::Column> kept;
            for (const db::Column& c : layout) {
                if (drop != ToUtf8(table) + "." + ToUtf8(c.name)) kept.push_back(c);
            }
            if (reversed) std::reverse(kept.begin(), kept.end());
            Exec(ToUtf8(ExchangeTableSql(table, kept)));
        };
        make(L"Place", PlaceTableLayout());
        make(L"ResPool", CResourcePoolDBRecord::TableLayout());
        make(L"TaskPool", CTaskPoolDBRecord::TableLayout());
        make(L"Task", CTaskDBRecord::TableLayout());
        make(L"Res", CResDBRecord::TableLayout());
        make(L"Link", CLinkDBRecord::TableLayout());
        make(L"Proj", CProjectDBRecord::TableLayout());
    }
    ~ExchangeFile() { sqlite3_close(m_db); }
    ExchangeFile(const ExchangeFile&) = delete;
    ExchangeFile& operator=(const ExchangeFile&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql.substr(0, 200) << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }

    void Add(const std::string& table, Row row) {
        // A row names every column; the one left out of the table goes.
        for (auto it = row.begin(); it != row.end();) it = table + "." + it->first == m_drop ? row.erase(it) : std::next(it);
        std::string names, marks;
        for (const auto& [name, value] : row) {
            if (!names.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += "\"" + name + "\"";
            marks += "?";
        }
        const std::string sql = "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        int i = 1;
        for (const auto& [name, value] : row) {
            if (auto* n = std::get_if<int64_t>(&value)) sqlite3_bind_int64(stmt, i, *n);
            else if (auto* d = std::get_if<double>(&value)) sqlite3_bind_double(stmt, i, *d);
            else if (auto* s = std::get_if<std::string>(&value)) sqlite3_bind_text(stmt, i, s->c_str(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(stmt, i);
            ++i;
        }
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
    }

    int Count(const std::string& table) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, ("SELECT COUNT(*) FROM \"" + table + "\"").c_str(), -1, &stmt, nullptr);
        int n = -1;
        if (sqlite3_step(stmt) == SQLITE_ROW) n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    }

    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    std::string m_drop;
    sqlite3* m_db = nullptr;
};

}  // namespace lumora::test

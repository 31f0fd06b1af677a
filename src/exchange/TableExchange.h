// A collection exchanged with one table of a database: the table dropped,
// emptied, tested and created, one row written per visible element, and
// rows read back into elements through a transport's field map.
//
// Table and column names come from transports, which are outside input:
// each is checked (letters, digits, "_" and blanks, at most 128
// characters) and quoted by the database's own rule; every value goes in
// as a bound parameter. A name that fails the check refuses the whole
// operation, named, before any statement runs.
//
// Reading finds the element a keyed row updates through a hash of the key
// texts built once per table, so that a table of n rows costs n look-ups,
// not n scans of the collection.
#pragma once

#include <string>
#include <vector>

#include "model/records/Transport.h"

namespace lumora {
class CBaseArray;
namespace db {
class CConnection;
}
}  // namespace lumora

namespace lumora::exchange {

inline constexpr size_t kMaxNameLength = 128;

// Whether a name may name a table or a column.
bool IsPlainName(const std::wstring& name);
// The name cut at the first of "$", ".", "/", "\", "?" and "#" (a sheet
// name "Tasks$" names the table "Tasks").
std::wstring CutTableName(const std::wstring& name);
// A name that is no plain name raises db::CDbError naming it; `what` says
// which name it is ("table", "column").
void CheckName(const std::wstring& name, const wchar_t* what);

// The source text of a mapping, taken apart: a column, a column
// with a start and a length, or parts joined by "+" (quoted literals and
// columns).
struct SourceSpec {
    struct Part {
        bool literal = false;
        std::wstring text;
    };
    std::vector<Part> parts;
    bool joined = false;
    // A key column ("Code(*)").
    bool key = false;
    int start = 0;
    int length = 0;
};
// The source taken apart; a malformed one (an empty part, an
// unclosed quotation, a bad start or length, a column that is no plain
// name) raises db::CDbError naming it.
SourceSpec ParseSourceSpec(const std::wstring& text);
// Every mapping of the list checked; the first bad one raises.
void CheckMappings(const std::vector<CVexoTransportField>& maps);

// A written column: the field and its column name ("(*)" taken off).
struct WrittenColumn {
    int field = 0;
    std::wstring column;
};
// The columns of the mappings that name a plain column, in field order,
// fields outside the collection left out; a bad name raises.
std::vector<WrittenColumn> WrittenColumns(CBaseArray& collection, const std::vector<CVexoTransportField>& maps);

// The statements. Drop and clear ignore a failing statement; exists
// answers false for one.
void DropTable(db::CConnection& database, const std::wstring& table);
void ClearTable(db::CConnection& database, const std::wstring& table);
bool TableExists(db::CConnection& database, const std::wstring& table);
// Drops the table and makes it anew: a ROW column, then one column per
// written column, typed by its field.
void CreateTable(db::CConnection& database, CBaseArray& collection, const std::wstring& table,
                 const std::vector<WrittenColumn>& columns);
// One row per visible element in index order, durations in `unit` (0..7;
// above 7 counts as 4). Answers the number of rows written; a failing
// insert raises.
int InsertRows(db::CConnection& database, CBaseArray& collection, const std::wstring& table,
               const std::vector<WrittenColumn>& columns, int unit);

// What a read did.
struct ReadResult {
    int rows = 0;
    int added = 0;
    int updated = 0;
};
// Reads every row of the table into the collection through the mappings
// (checked first), in duration unit `unit`. False when the table cannot be
// opened (nothing read, `why` says why); a row that fails to read raises
// db::CDbError, leaving the rows before it read.
bool ReadTable(db::CConnection& database, CBaseArray& collection, const std::wstring& table,
               const std::vector<CVexoTransportField>& maps, int unit, ReadResult* result = nullptr,
               std::wstring* why = nullptr);

}  // namespace lumora::exchange

// Transports run: the document's nine target collections written into the
// tables of a database (export), or the tables read into them (import),
// by the transport's table names and field mappings; and the transport
// files ("*.ptr") that keep a transport.
//
// The database is a SQLite file (the default), an Access file read-only
// through the mdbtools driver, or any ODBC data source by its connection
// text. A password never stays in a connection text that the program keeps
// (a file, a row, a log, a message): it is taken out and held in the
// secret store's setting, and goes to the driver as a property of its own.
//
// An import is one undo step of the whole model. Its sources are emptied
// or dropped (by the table option) only when their rows were read and
// only after the import is in the document; a source that cannot be
// opened stays as it is and is reported. A read that fails puts the
// document back as it was and leaves every source as it was. The value
// formatting switches of the run come back on every way out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/records/Transport.h"

namespace lumora {
class CBaseArray;
class CVexoDoc;
namespace db {
class CConnection;
}
}  // namespace lumora

namespace lumora::exchange {

inline constexpr int kTransportTargets = 9;
// The order in which an import fills its targets: pools and places first.
inline constexpr int kImportOrder[kTransportTargets] = {4, 5, 6, 0, 1, 2, 3, 7, 8};

// Target k of the document: 0 projects, 1 tasks, 2 assignments, 3 links
// (of the current project), 4 task pools, 5 resource pools, 6 places,
// 7 efforts, 8 actuals (of the current project). Null without a project
// where the target needs one.
CBaseArray* TransportTarget(CVexoDoc& doc, int k);
// The data-type code of target k, the index into the transport's slots.
int TransportTargetType(int k);

// The table option: 0 append (import: leave the source), 1 empty first
// (import: empty the source), 2 recreate (import: drop the source).
int TableOption(const CVexoTransport& t);
void SetTableOption(CVexoTransport& t, int option);

// The transport's connection text (its second text) and file (its first).
inline std::wstring& ConnectionOf(CVexoTransport& t) { return t.SecondText; }
inline std::wstring& FileOf(CVexoTransport& t) { return t.FirstText; }

struct TransportSettings {
    // The password of the transports' database (from the secret store).
    std::wstring Password;
    // Keeps a new password in the secret store; may be empty.
    std::function<void(const std::wstring&)> Remember;
};
TransportSettings& TransportSecrets();

// The connection text without its password properties (PWD, Password);
// the password taken out goes to `password` when given.
std::wstring WithoutPassword(const std::wstring& connection, std::wstring* password = nullptr);
// Whether the text is an ODBC connection text (it names a driver or a data
// source); otherwise it is a database file's path.
bool IsOdbcConnection(const std::wstring& connection);
// Opens the database; `write` for an export or a source to be emptied.
// Raises db::CDbError; the message never holds the password.
std::unique_ptr<db::CConnection> OpenTransportDatabase(const std::wstring& connection, bool write);

// Every table and mapping name checked; the first bad one raises
// db::CDbError naming it.
void CheckTransport(CVexoDoc& doc, const CVexoTransport& t);

struct TransportHooks {
    // After an import that changed the document.
    std::function<void(CVexoDoc&)> afterImport;
};

// The export over an open database. False after a message naming the
// table and why; tables written before it stay written.
bool ExportTransport(CVexoDoc& doc, CVexoTransport& t, db::CConnection& database);
// The import over an open database. False after a message when nothing was
// imported (the document as it was); true when the import is in, with
// "Errors found" when a source could not be opened.
bool ImportTransport(CVexoDoc& doc, CVexoTransport& t, db::CConnection& database, const TransportHooks& hooks = {});
// Either run on the transport's own connection; an empty connection ends
// the run without a message.
bool RunTransport(CVexoDoc& doc, CVexoTransport& t, bool import, const TransportHooks& hooks = {});

// A transport file written beside the target and renamed over it, without
// any password; false after a message, the old file kept.
bool SaveTransportFile(const std::wstring& path, CVexoTransport& t);
// A transport file read into `t` (its duration unit kept); false after a
// message, `t` as it was.
bool LoadTransportFile(const std::wstring& path, CVexoTransport& t);
// The "*.ptr" files of a folder, sorted by name; at most `limit`.
std::vector<std::wstring> TransportFiles(const std::wstring& folder, size_t limit = 255);

}  // namespace lumora::exchange

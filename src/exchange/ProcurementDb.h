// The procurement system's database: the procurement tasks and events of
// one construction site read into the current project as tasks and
// supplies, and the planned supply dates written back into its import
// table.
//
// The three tables read (schema "dbo": TYOMAA sites, HANKINTATEHTAVA tasks,
// TAPAHTUMA events) are taken by column position, as the procurement system
// lays them out. The import table HANKINTOJENTUONTI is written in one
// transaction: a failed insert rolls the delete back with it, so that the
// table keeps its old rows. Every value goes in as a bound parameter, dates
// as typed timestamps.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumora {
class CProject;
class CVexoDoc;
namespace db {
class CConnection;
}
}  // namespace lumora

namespace lumora::exchange {

// The import table's supply triples.
constexpr int kProcurementSupplyColumns = 10;

struct ProcurementLogin {
    // The ODBC connection string without user and password.
    std::wstring Connection;
    std::wstring Login;
    std::wstring Password;
};

// What the exchange asks the user: the login (Cancel: false) and the site.
class IProcurementDialogs {
public:
    virtual ~IProcurementDialogs() = default;
    // The connection's lines separated by line breaks, as the dialog shows
    // them.
    virtual bool AskLogin(ProcurementLogin& login) = 0;
    // Sites as (id, name) in table order; false for Cancel. An empty id
    // after OK picks nothing.
    virtual bool PickSite(const std::vector<std::pair<std::wstring, std::wstring>>& sites, std::wstring& id) = 0;
};

// The login's ODBC connection string: the user as its own property, quoted
// so that no value can end it early; the password goes apart (OpenOdbc's
// secret) and stands in no text.
std::wstring ProcurementConnectionString(const ProcurementLogin& login);
// Opens the database; null after `error` is set (the password masked).
std::unique_ptr<db::CConnection> OpenProcurementDb(const ProcurementLogin& login, std::wstring& error);

// The site id text of a number: the integer, or the number with its
// fraction when it has one.
std::wstring SiteIdText(double id);

struct ProcurementReadResult {
    bool ok = false;
    bool cancelled = false;
    std::wstring site;
    std::wstring error;
    int tasks = 0, supplies = 0;
    // Rows whose id the project already holds (read before), and events of
    // no task of the project.
    int tasksSkipped = 0, suppliesSkipped = 0, eventsWithoutTask = 0;
};

// Reads the site into the document's current project as one whole-model
// step: the preselected site when the site list holds it, else the one the
// user picks. A table that does not read changes nothing.
ProcurementReadResult ReadProcurementSite(CVexoDoc& doc, db::CConnection& db, const std::wstring& preselected,
                                          IProcurementDialogs& dialogs);

// The display texts of the tasks with a repeated supply number within
// 1..maxSupply, one line per repeat; empty when there is none.
std::wstring RepeatedSupplyNumbers(CProject& project, int maxSupply);

struct ProcurementWriteResult {
    bool ok = false;
    std::wstring error;
    int tasks = 0, supplies = 0;
};

// Empties and refills the import table from the project's supplies in one
// transaction. Refused before anything is deleted: a repeated supply number,
// or a supply numbered past the table's triples within maxSupply.
ProcurementWriteResult WriteProcurementSupplies(CProject& project, db::CConnection& db, int maxSupply);

}  // namespace lumora::exchange

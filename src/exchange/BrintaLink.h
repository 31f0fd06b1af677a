// The document's side of the exchange database of the outside scheduling
// product: choosing the database file, opening it, emptying its tables,
// and the reload of the document's first project from it.
//
// The database is a SQLite file (the default exchange file, read and
// written directly) or an Access file opened read-only through unixODBC's
// mdbtools driver; the setting "BrintaAccessConnStr", when not empty, is
// the whole ODBC connection string instead. A password never stands in
// that setting: it comes from the secret store (BrintaAccessPasswordEncrypt)
// and goes to the driver as a property of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lumora {
class CVexoDoc;
namespace db {
class CConnection;
}
}  // namespace lumora

namespace lumora::exchange {

struct BrintaSettings {
    // Not empty: the ODBC connection string, and the file plays no part.
    std::wstring ConnStr;
    // The password of the database (from the secret store), may be empty.
    std::wstring Password;
    // The ODBC driver of Access files.
    std::wstring AccessDriver = L"MDBTools";
    // The database file last chosen, shared by every document, and where a
    // new choice is kept (the settings).
    std::wstring RememberedPath;
    std::function<void(const std::wstring&)> Remember;
};
BrintaSettings& Brinta();

// What the exchange asks the user beside messages: a file to open. The
// window side installs a file dialog; tests install a script. With nothing
// installed every question is cancelled.
class IExchangeDialogs {
public:
    virtual ~IExchangeDialogs() = default;
    // `filter` as "Label (*.ext)|*.ext|..."; `initial` the file name the
    // dialog opens with. False for Cancel.
    virtual bool AskOpenPath(const std::wstring& caption, const std::wstring& filter, const std::wstring& initial,
                             std::wstring& path) = 0;
};
IExchangeDialogs& ExchangeDialogs();
void SetExchangeDialogs(IExchangeDialogs* dialogs);

// Chooses the database file: the remembered one when it exists and Ctrl is
// not held, else the file dialog. True when a file is chosen.
bool SelectBrintaAccessFile(CVexoDoc& doc);
// The database of the document's link: when the link is closed, the file
// is chosen (its result not tested) and the database opened into the link.
// Null after a message naming why not; the link is then closed.
db::CConnection* OpenBrintaAccessDB(CVexoDoc& doc);
// Empties the six tables (places, tasks, assignments, links, task pools,
// resources) in one transaction, then closes the link. False after a
// message: the database could not be opened, it is read-only (an Access
// file), or a delete failed and every row stays.
bool ClearBrintaTables(CVexoDoc& doc);
// The application's reload: the document's first project from the
// database, as one undo step of the whole model. An open link is used and
// kept; otherwise the database is opened for the load and closed after it. False after one message
// (table, row, column) when the database refuses the load: the document is
// then as it was.
bool ReloadFromBrinta(CVexoDoc& doc);

struct ExchangeHooks {
    // After the flow, in every case: the collections' caches, the panes and
    // the frame refreshed.
    std::function<void(CVexoDoc&)> afterExchange;
};
// Command 33744: the database chosen, the outside product's project file
// chosen and opened with the tables emptied, then the question whether to
// load; on Yes the reload and the tables emptied again. The link is closed
// on every way out. True when a project was loaded.
bool BrintaExchange(CVexoDoc& doc, const ExchangeHooks& hooks);

}  // namespace lumora::exchange

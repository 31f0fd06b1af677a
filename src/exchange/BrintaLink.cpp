#include "exchange/BrintaLink.h"

#include <sys/stat.h>

#include <cerrno>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/ExchangeRecords.h"
#include "model/schedule/project/Project.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::exchange {

namespace {

BrintaSettings g_settings;

class CNoDialogs : public IExchangeDialogs {
public:
    bool AskOpenPath(const std::wstring&, const std::wstring&, const std::wstring&, std::wstring&) override { return false; }
};
CNoDialogs g_noDialogs;
IExchangeDialogs* g_dialogs = &g_noDialogs;

// The string of the language resources, or the English text when the
// table lacks it.
std::wstring Text(int id, const wchar_t* english) {
    std::wstring t = LoadResString(id);
    return t.empty() ? std::wstring(english) : t;
}

// The file named after what failed: the planner may have picked another.
void Fail(const std::wstring& what, const std::wstring& file, const std::wstring& why) {
    std::wstring text = what;
    if (!file.empty()) text += L"\n" + file;
    if (!why.empty()) text += L"\n\n" + why;
    ShowMessageBox(text, Msg::Ok | Msg::IconError);
}

std::wstring Extension(const std::wstring& path) {
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L'/');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return ToLower(path.substr(dot));
}

bool IsAccessFile(const std::wstring& path) {
    const std::wstring e = Extension(path);
    return e == L".mdb" || e == L".accdb";
}

// The connection of the settings or the file; raises db::CDbError.
std::unique_ptr<db::CConnection> Connect(const std::wstring& path) {
    const BrintaSettings& s = g_settings;
    if (!s.ConnStr.empty()) {
        // A password belongs in the secret store, not in a setting.
        if (db::OdbcHasKey(s.ConnStr, L"PWD") || db::OdbcHasKey(s.ConnStr, L"Password"))
            throw db::CDbError({}, 0, {},
                               Text(39401, L"The connection setting holds a password. Passwords are kept in the secret "
                                           L"store only; remove it from \"BrintaAccessConnStr\"."));
        const bool readOnly = IsAccessFile(path) && s.ConnStr.empty();
        return db::OpenOdbc(s.ConnStr, readOnly, s.Password);
    }
    if (path.empty()) throw db::CDbError({}, 0, {}, Text(39402, L"No exchange database is chosen."));
    if (db::IsSqliteFile(path)) return db::OpenSqlite(path, false);
    if (IsAccessFile(path)) {
        std::wstring conn = db::OdbcProperty(L"Driver", s.AccessDriver) + L";" + db::OdbcProperty(L"DBQ", path);
        return db::OpenOdbc(conn, true, s.Password);
    }
    throw db::CDbError({}, 0, {}, L"\"" + path + L"\": " + Text(39403, L"the file is neither a SQLite nor an Access database."));
}

// Closes the document's link on the way out, unless told to keep it.
struct LinkCloser {
    CVexoDoc& doc;
    bool keep = false;
    ~LinkCloser() {
        if (!keep) doc.CloseBrintaAccessDB();
    }
};

bool UndoRecords(CVexoDoc& doc) { return !Options().DisableUndo && Options().UndoDepth >= 1 && !doc.UndoSuppressed; }

}  // namespace

BrintaSettings& Brinta() { return g_settings; }

IExchangeDialogs& ExchangeDialogs() { return *g_dialogs; }
void SetExchangeDialogs(IExchangeDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_noDialogs; }

bool SelectBrintaAccessFile(CVexoDoc& doc) {
    std::wstring& remembered = g_settings.RememberedPath;
    if (!remembered.empty() && !MessageHost().IsCtrlDown()) {
        struct stat st {};
        const bool missing = ::stat(ToUtf8(remembered).c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
        if (!missing) {
            doc.BrintaAccessPath = remembered;
            return true;
        }
    }
    remembered.clear();
    std::wstring path;
    const std::wstring filter = L"MS Access files (*.mdb)|*.mdb|SQLite files (*.db;*.sqlite)|*.db;*.sqlite|All files (*.*)|*.*";
    if (!ExchangeDialogs().AskOpenPath(Text(39404, L"Exchange database"), filter, doc.PathName, path)) return false;
    doc.BrintaAccessPath = path;
    remembered = path;
    if (g_settings.Remember) g_settings.Remember(path);
    return true;
}

db::CConnection* OpenBrintaAccessDB(CVexoDoc& doc) {
    if (doc.BrintaLink.IsOpen()) return doc.BrintaLink.Database();
    doc.CloseBrintaAccessDB();
    SelectBrintaAccessFile(doc);
    try {
        doc.BrintaLink.Hold(Connect(doc.BrintaAccessPath));
        return doc.BrintaLink.Database();
    } catch (const db::CDbError& e) {
        Fail(Text(39405, L"The exchange database cannot be opened."), doc.BrintaAccessPath, e.Message());
    }
    return nullptr;
}

bool ClearBrintaTables(CVexoDoc& doc) {
    db::CConnection* database = OpenBrintaAccessDB(doc);
    if (!database) return false;
    // The link is closed whatever the emptying gives.
    LinkCloser closer{doc};
    if (database->IsReadOnly()) {
        Fail(Text(39406, L"The exchange database is an Access file, which is read here and never written: its tables "
                         L"are not emptied."),
             doc.BrintaAccessPath, {});
        return false;
    }
    try {
        // The tables the reload reads, in the order of the lists.
        database->DeleteAllRows({L"Place", L"Task", L"Res", L"Link", L"TaskPool", L"ResPool"});
    } catch (const db::CDbError& e) {
        Fail(Text(39407, L"The tables of the exchange database were not emptied; every row stays."), doc.BrintaAccessPath,
             e.Message());
        return false;
    }
    return true;
}

bool ReloadFromBrinta(CVexoDoc& doc) {
    CProject* project = doc.GetProject(0);
    if (!project) return false;
    // A load on its own closes what it opened; inside an exchange the link
    // stays for the emptying that follows.
    const bool held = doc.BrintaLink.IsOpen();
    db::CConnection* database = OpenBrintaAccessDB(doc);
    if (!database) return false;
    LinkCloser closer{doc, held};
    const std::wstring refused = Text(39408, L"The project was not loaded from the exchange database; the document is "
                                             L"as it was.");
    try {
        // Without undo nothing could be put back: the rows are read through
        // once before anything changes.
        if (!UndoRecords(doc)) CheckExchangeRows(*database);
        CEditCommit commit(&doc);
        commit.Model();
        // The commit's upkeep runs the schedule when the document runs it at
        // all: the load's own run would be done twice.
        project->LoadFromDatabase(*database, [&doc] { doc.RelinkData(0); }, doc.AutoCalc);
        doc.RelinkData(0);
        commit.Push(Text(39409, L"Load from Brinta"), Refresh::NoReview);
    } catch (const db::CDbError& e) {
        Fail(refused, doc.BrintaAccessPath, e.Message());
        return false;
    } catch (const std::exception& e) {
        Fail(refused, doc.BrintaAccessPath, FromUtf8(e.what()));
        return false;
    }
    return true;
}

bool BrintaExchange(CVexoDoc& doc, const ExchangeHooks& hooks) {
    bool loaded = false;
    if (SelectBrintaAccessFile(doc)) {
        std::wstring file;
        if (ExchangeDialogs().AskOpenPath(Text(746, L"Open a Brinta project"),
                                          L"Brinta projects (*.prj)|*.prj|All files (*.*)|*.*", std::wstring(), file)) {
            ShowMessageBox(Text(645, L"The tables of the exchange database are emptied and Brinta opens the project. "
                                     L"Let Brinta write the plan into the database, then come back."),
                           Msg::Ok | Msg::IconInformation);
            ClearBrintaTables(doc);
            if (!OpenTarget(file)) Fail(Text(39410, L"The project file could not be opened."), file, {});
        }
        if (ShowMessageBox(Text(567, L"Load the plan from the exchange database now?"), Msg::YesNo | Msg::IconQuestion) ==
            Msg::IdYes) {
            // One database for the load and the emptying after it.
            loaded = OpenBrintaAccessDB(doc) && ReloadFromBrinta(doc);
            // The rows stay when the load was refused, to be looked at.
            if (loaded) ClearBrintaTables(doc);
        }
    }
    // Whatever the steps left open, the next exchange opens the database afresh.
    doc.CloseBrintaAccessDB();
    if (hooks.afterExchange) hooks.afterExchange(doc);
    return loaded;
}

}  // namespace lumora::exchange

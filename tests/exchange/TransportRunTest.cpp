// Transports between the document and SQLite tables, directly and through
// the SQLite ODBC driver: the three table options of an export as sqlite3
// reads them, keyed imports that update in place, sources emptied or
// dropped only when they were read, a failing read that changes nothing,
// names and sources refused before anything runs, and transport files
// without passwords.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "TempFolder.h"
#include "document/SampleProject.h"
#include "exchange/TableExchange.h"
#include "exchange/TransportRun.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskReads.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

class NotingHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        texts.push_back(request.text);
        MessageReply r;
        r.button = DefaultButton(request.type);
        return r;
    }
    std::vector<std::wstring> texts;
};

std::wstring SqliteOdbcDriver() {
    FILE* pipe = ::popen("odbcinst -q -d 2>/dev/null", "r");
    if (!pipe) return {};
    std::string all;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) all += buffer;
    ::pclose(pipe);
    return all.find("[SQLite3]") != std::string::npos ? L"SQLite3" : L"";
}

// sqlite3's answer to a query, rows on lines, columns split by "|".
std::string Query(const std::wstring& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(ToUtf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** values, char**) {
            auto& s = *static_cast<std::string*>(o);
            for (int i = 0; i < n; ++i) s += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
            s += "\n";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

void Exec(const std::wstring& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(ToUtf8(path).c_str(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<uint8_t> Bytes(CVexoDoc& doc) {
    std::vector<uint8_t> out;
    doc.SaveToMemory(out);
    return out;
}

CVexoTransportField Map(int field, const std::wstring& column) {
    CVexoTransportField f;
    f.FieldId = field;
    f.ColumnName = column;
    return f;
}

// Tasks (target 1) and places (target 6) mapped to tables of their own.
void TaskTransport(CVexoTransport& t, const std::wstring& connection, const std::wstring& codeColumn = L"Code") {
    exchange::ConnectionOf(t) = connection;
    t.SlotTexts[DataType::Task] = L"Tasks";
    t.FieldMaps[DataType::Task] = {Map(TaskField::Code, codeColumn), Map(TaskField::Name, L"Name"),
                                   Map(TaskField::PlanAmount, L"Amount"), Map(TaskField::MustStart, L"MustStart")};
}

class TransportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIME::SetFixedNow(1734000000);
        SetMessageHost(&host);
        doc.CreateDefaultProject();
        BuildSampleProject(doc);
        // Codes of their own, so that a code finds one task.
        int i = 0;
        for (CBaseData* d : doc.GetProject(0)->Tasks) {
            std::wstring code = L"T" + std::to_wstring(++i);
            d->SetFieldText(TaskField::Code, code);
        }
        path = folder.File("plan.db");
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        SetMessageHost(nullptr);
    }
    int Tasks(CVexoDoc& d) { return d.GetProject(0)->Tasks.GetSize(); }
    std::wstring LastMessage() const { return host.texts.empty() ? std::wstring() : host.texts.back(); }

    NotingHost host;
    TempFolder folder;
    CVexoDoc doc;
    std::wstring path;
};

TEST_F(TransportRunTest, ExportUnderEachTableOption) {
    const int n = Tasks(doc);
    ASSERT_GT(n, 3);
    struct Case {
        int option;
        bool existing;
        int rows;
        std::string columns;
    };
    // A table that stands with one row of another shape.
    for (const Case& c : {Case{0, true, n + 1, "ROW,Code,Name,Amount,MustStart,Extra"}, Case{1, true, n, "ROW,Code,Name,Amount,MustStart,Extra"},
                          Case{2, true, n, "ROW,Code,Name,MustStart,Amount"}, Case{0, false, n, "ROW,Code,Name,MustStart,Amount"},
                          Case{1, false, n, "ROW,Code,Name,MustStart,Amount"}}) {
        SCOPED_TRACE(c.option);
        std::remove(ToUtf8(path).c_str());
        if (c.existing)
            Exec(path, "CREATE TABLE Tasks (ROW INTEGER, Code VARCHAR(255), Name VARCHAR(255), Amount FLOAT, MustStart "
                       "TIMESTAMP, Extra TEXT); INSERT INTO Tasks (Code, Extra) VALUES ('OLD', 'x');");
        CVexoTransport t;
        TaskTransport(t, path);
        exchange::SetTableOption(t, c.option);
        ASSERT_TRUE(exchange::RunTransport(doc, t, false)) << ToUtf8(LastMessage());
        EXPECT_EQ(Query(path, "SELECT count(*) FROM Tasks"), std::to_string(c.rows) + "\n");
        std::string columns;
        for (const std::string& line : {Query(path, "SELECT group_concat(name) FROM pragma_table_info('Tasks')")})
            columns = line.substr(0, line.size() - 1);
        EXPECT_EQ(columns, c.columns);
    }
    // The values as they stand in the document: the code and name as texts,
    // the start as a timestamp.
    CTask* first = AsTask(doc.GetProject(0)->Tasks.GetAt(0));
    std::wstring code, start;
    AsItem(first)->GetFieldText(TaskField::Code, code);
    const std::string row = Query(path, "SELECT Name, typeof(Code) FROM Tasks WHERE Code = '" + ToUtf8(code) + "' LIMIT 1");
    EXPECT_NE(row.find("|text"), std::string::npos) << row;
    EXPECT_TRUE(TextMode->Grouping);
    EXPECT_TRUE(TextMode->UnitNames);
    EXPECT_FALSE(TextMode->Numeric);
}

TEST_F(TransportRunTest, KeyedImportUpdatesInPlaceAndEqualsTheOdbcImport) {
    CVexoTransport out;
        TaskTransport(out, path);
    ASSERT_TRUE(exchange::RunTransport(doc, out, false));
    Exec(path, "UPDATE Tasks SET Name = Name || ' (changed)'; INSERT INTO Tasks (Code, Name, Amount) VALUES ('NEW-1', 'Added', 12.5);");

    auto importInto = [&](CVexoDoc& target, const std::wstring& connection) {
        CVexoTransport in;
        TaskTransport(in, connection, L"Code(*)");
        EXPECT_TRUE(exchange::RunTransport(target, in, true)) << ToUtf8(LastMessage());
    };
    const int before = Tasks(doc);
    importInto(doc, path);
    // Every row found its task by code but the new one.
    EXPECT_EQ(Tasks(doc), before + 1);
    int changed = 0;
    for (CBaseData* d : doc.GetProject(0)->Tasks) {
        std::wstring name;
        d->GetFieldText(TaskField::Name, name);
        changed += name.find(L" (changed)") != std::wstring::npos ? 1 : 0;
    }
    EXPECT_EQ(changed, before);
    // Again: nothing more is added.
    importInto(doc, path);
    EXPECT_EQ(Tasks(doc), before + 1);

    const std::wstring driver = SqliteOdbcDriver();
    ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
    CVexoDoc direct, odbc;
    direct.CreateDefaultProject();
    odbc.CreateDefaultProject();
    importInto(direct, path);
    importInto(odbc, L"DRIVER=" + driver + L";" + db::OdbcProperty(L"Database", path));
    ASSERT_EQ(Tasks(direct), Tasks(odbc));
    ASSERT_EQ(Tasks(direct), before + 1);
    for (int i = 0; i < Tasks(direct); ++i) {
        for (int f : {TaskField::Code, TaskField::Name, TaskField::PlanAmount, TaskField::MustStart}) {
            std::wstring a, b;
            direct.GetProject(0)->Tasks.GetAt(i)->GetFieldText(f, a);
            odbc.GetProject(0)->Tasks.GetAt(i)->GetFieldText(f, b);
            EXPECT_EQ(a, b) << i << " " << f;
        }
    }
}

// The import runs the schedule once, in its commit's upkeep; a run inside
// the import and one after it end in the same dates and sums, into a new
// document and over the tasks of the same rows.
TEST_F(TransportRunTest, TheOneRunOfAnImportEndsWhereARunInsideAndOneAfterItEnd) {
    CVexoTransport out;
    TaskTransport(out, path);
    ASSERT_TRUE(exchange::RunTransport(doc, out, false));
    CVexoTransport in;
    TaskTransport(in, path, L"Code(*)");
    // Every field of every task, as the tables show it.
    auto values = [](CVexoDoc& d) {
        std::vector<std::wstring> v;
        for (CBaseData* e : d.GetProject(0)->Tasks) {
            for (int f = 0; f < 1000; ++f) {
                std::wstring text;
                e->GetFieldText(f, text);
                v.push_back(text);
            }
        }
        return v;
    };
    CVexoDoc once, twice;
    once.CreateDefaultProject();
    twice.CreateDefaultProject();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(exchange::RunTransport(once, in, true)) << ToUtf8(LastMessage());
        // Without the upkeep's run the import runs its own.
        twice.AutoCalc = false;
        ASSERT_TRUE(exchange::RunTransport(twice, in, true)) << ToUtf8(LastMessage());
        twice.AutoCalc = true;
        twice.RecalcAll();
        ASSERT_EQ(Tasks(once), Tasks(doc));
        EXPECT_EQ(values(once), values(twice)) << "import " << round + 1;
    }
}

TEST_F(TransportRunTest, RecreateDropsOnlyTheSourcesThatWereRead) {
    CVexoTransport out;
        TaskTransport(out, path);
    out.SlotTexts[DataType::Place] = L"Places";
    out.FieldMaps[DataType::Place] = {Map(13, L"Code"), Map(14, L"Name")};
    ASSERT_TRUE(exchange::RunTransport(doc, out, false));
    // The resource pools' source is a view over a table that is gone.
    Exec(path, "CREATE TABLE Gone (Name TEXT); CREATE VIEW Pools AS SELECT Name FROM Gone; DROP TABLE Gone;");

    CVexoDoc target;
    target.CreateDefaultProject();
    CVexoTransport in;
        TaskTransport(in, path);
    in.SlotTexts[DataType::Place] = L"Places";
    in.FieldMaps[DataType::Place] = out.FieldMaps[DataType::Place];
    in.SlotTexts[DataType::Resource] = L"Pools";
    in.FieldMaps[DataType::Resource] = {Map(14, L"Name")};
    exchange::SetTableOption(in, 2);
    ASSERT_TRUE(exchange::RunTransport(target, in, true));
    EXPECT_EQ(Tasks(target), Tasks(doc));
    EXPECT_EQ(target.GetPlaceArray().GetSize(), doc.GetPlaceArray().GetSize());
    EXPECT_NE(LastMessage().find(L"Errors found"), std::wstring::npos);
    EXPECT_NE(LastMessage().find(L"Pools"), std::wstring::npos);
    EXPECT_EQ(Query(path, "SELECT name FROM sqlite_master ORDER BY name"), "Pools\n");
    EXPECT_TRUE(TextMode->UnitNames);
    EXPECT_FALSE(TextMode->Exchange);

    // The second option empties what was read and keeps the tables.
    ASSERT_TRUE(exchange::RunTransport(doc, out, false));
    exchange::SetTableOption(in, 1);
    ASSERT_TRUE(exchange::RunTransport(target, in, true));
    EXPECT_EQ(Query(path, "SELECT (SELECT count(*) FROM Tasks), (SELECT count(*) FROM Places)"), "0|0\n");
}

// A database whose fourth table read fails after its first row.
class FailingConnection : public db::CConnection {
public:
    explicit FailingConnection(std::unique_ptr<db::CConnection> inner) : m(std::move(inner)) {}
    std::unique_ptr<db::CRowset> OpenTable(const std::wstring& t, const std::vector<db::Column>& l, const std::wstring& s) override {
        return m->OpenTable(t, l, s);
    }
    bool HasTable(const std::wstring& t) override { return m->HasTable(t); }
    void Execute(const std::wstring& sql) override {
        ++statements;
        m->Execute(sql);
    }
    void Begin() override { m->Begin(); }
    void Commit() override { m->Commit(); }
    void Rollback() noexcept override { m->Rollback(); }
    bool IsReadOnly() const override { return m->IsReadOnly(); }
    std::wstring Quote(const std::wstring& n) const override { return m->Quote(n); }
    std::unique_ptr<db::CStatement> Prepare(const std::wstring& sql) override { return m->Prepare(sql); }
    std::unique_ptr<db::CRowset> Query(const std::wstring& t, const std::wstring& sql, const std::vector<db::Param>& p,
                                       const std::vector<db::Column>& l) override {
        return m->Query(t, sql, p, l);
    }
    std::vector<std::wstring> ListTables() override { return m->ListTables(); }
    std::unique_ptr<db::CAnyRowset> OpenAny(const std::wstring& table, const std::wstring& schema) override {
        struct Failing : db::CAnyRowset {
            std::unique_ptr<db::CAnyRowset> inner;
            bool fail = false;
            bool Next(std::vector<db::Cell>& cells) override {
                if (fail && inner->Row() >= 1) throw db::CDbError(L"T", 2, {}, L"the read was made to fail");
                const bool more = inner->Next(cells);
                m_row = inner->Row();
                return more;
            }
        };
        auto r = std::make_unique<Failing>();
        r->inner = m->OpenAny(table, schema);
        r->fail = ++opened == 4;
        return r;
    }
    std::unique_ptr<db::CConnection> m;
    int opened = 0;
    int statements = 0;
};

TEST_F(TransportRunTest, AFailingReadChangesNothing) {
    CVexoTransport out;
        TaskTransport(out, path);
    for (auto [type, table] : {std::pair{DataType::TaskPool, L"Pools"}, std::pair{DataType::Resource, L"Resources"},
                               std::pair{DataType::Place, L"Places"}}) {
        out.SlotTexts[static_cast<size_t>(type)] = table;
        out.FieldMaps[static_cast<size_t>(type)] = {Map(14, L"Name")};
    }
    ASSERT_TRUE(exchange::RunTransport(doc, out, false));
    const std::string tables = Query(path, "SELECT name, (SELECT count(*) FROM Tasks) FROM sqlite_master ORDER BY name");

    // A document built in memory writes other bytes than its reloaded
    // image does; it starts here as one read from its file.
    doc.LoadOrKeep([] { throw std::runtime_error("as read"); });
    const std::vector<uint8_t> before = Bytes(doc);
    FailingConnection failing(db::OpenSqlite(path, false));
    exchange::SetTableOption(out, 2);
    // Tasks come fifth: pools, resources, places, projects (none), tasks.
    EXPECT_FALSE(exchange::ImportTransport(doc, out, failing));
    EXPECT_EQ(failing.opened, 4);
    EXPECT_EQ(failing.statements, 0);
    EXPECT_NE(LastMessage().find(L"the read was made to fail"), std::wstring::npos);
    EXPECT_TRUE(Bytes(doc) == before);
    EXPECT_EQ(Query(path, "SELECT name, (SELECT count(*) FROM Tasks) FROM sqlite_master ORDER BY name"), tables);
    EXPECT_TRUE(TextMode->UnitNames);
    EXPECT_TRUE(TextMode->Grouping);
    EXPECT_FALSE(TextMode->Exchange);
}

TEST_F(TransportRunTest, ConnectionTextsChooseNoLibrary) {
    const std::wstring driver = SqliteOdbcDriver();
    ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
    const std::wstring library = L"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    const std::wstring dsn = folder.File("plan.dsn");
    std::ofstream(ToUtf8(dsn)) << "[ODBC]\nDRIVER=" << ToUtf8(library) << "\nDatabase=" << ToUtf8(path) << "\n";
    const std::wstring database = db::OdbcProperty(L"Database", path);
    struct Case {
        std::wstring connection;
        const wchar_t* named;  // what the message names
    } cases[] = {
        // Each of these reaches the SQLite driver's library when the
        // driver manager is given it.
        {L"DRIVER=" + library + L";" + database, L"not an installed ODBC driver"},
        {L"DRIVER={" + library + L"};" + database, L"not an installed ODBC driver"},
        {L"DRIVER=libsqlite3odbc.so;" + database, L"not an installed ODBC driver"},
        {L"FILEDSN=" + dsn, L"FILEDSN"},
        {L" filedsn = " + dsn, L"filedsn"},
        {L"DRIVER=" + driver + L";" + database + L";SAVEFILE=" + folder.File("saved.dsn"), L"SAVEFILE"},
        // A property hidden in a braced value of another.
        {L"DRIVER=" + driver + L";UID={x;DRIVER=" + library + L"};" + database, L"not an installed ODBC driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.connection));
        CVexoTransport t;
        TaskTransport(t, c.connection);
        host.texts.clear();
        EXPECT_FALSE(exchange::RunTransport(doc, t, false));
        EXPECT_NE(LastMessage().find(c.named), std::wstring::npos) << ToUtf8(LastMessage());
        EXPECT_EQ(Query(path, "SELECT count(*) FROM sqlite_master"), "") << "nothing was written";
    }
    // The installed driver by its name, braced, still connects.
    CVexoTransport t;
    TaskTransport(t, L"Driver={" + driver + L"};" + database);
    EXPECT_TRUE(exchange::RunTransport(doc, t, false)) << ToUtf8(LastMessage());
    EXPECT_NE(Query(path, "SELECT count(*) FROM Tasks"), "");
}

// ODBCINI pointed at a file of the test's own for its lifetime, so that the
// driver manager reads that file's data sources as the user's.
struct UserDataSources {
    explicit UserDataSources(const std::wstring& file) {
        if (const char* old = std::getenv("ODBCINI")) before = old, had = true;
        ::setenv("ODBCINI", ToUtf8(file).c_str(), 1);
    }
    ~UserDataSources() {
        if (had)
            ::setenv("ODBCINI", before.c_str(), 1);
        else
            ::unsetenv("ODBCINI");
    }
    std::string before;
    bool had = false;
};

TEST_F(TransportRunTest, NoConnectionLoadsAnExtensionLibrary) {
    const std::wstring driver = SqliteOdbcDriver();
    ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
    const std::wstring extension = folder.File("ext.so");
    const std::wstring sources = folder.File("odbc.ini");
    std::ofstream(ToUtf8(sources)) << "[plain]\nDriver=" << ToUtf8(driver) << "\nDatabase=" << ToUtf8(path)
                                   << "\n[withext]\nDriver=" << ToUtf8(driver) << "\nDatabase=" << ToUtf8(path)
                                   << "\nloadext=" << ToUtf8(extension) << "\n";
    UserDataSources user(sources);
    ASSERT_EQ(db::OdbcDataSourceSetting(L"withext", L"LoadExt"), extension) << "the key is read as the driver reads it";
    ASSERT_EQ(db::OdbcDataSourceSetting(L"plain", L"LoadExt"), L"");
    const std::wstring database = db::OdbcProperty(L"Database", path);
    struct Case {
        std::wstring connection;
        std::wstring named;  // how the message names the connection
    } cases[] = {
        {L"DRIVER=" + driver + L";" + database + L";LoadExt=" + extension, database},
        {L"Driver={" + driver + L"};" + database + L"; loadext = " + extension, database},
        {L"DRIVER=" + driver + L";UID={x;LOADEXT=" + extension + L"};" + database, database},
        {L"DSN=withext", L"DSN=withext"},
        {L"dsn = withext;UID=a", L"DSN=withext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.connection));
        CVexoTransport t;
        TaskTransport(t, c.connection);
        host.texts.clear();
        EXPECT_FALSE(exchange::RunTransport(doc, t, false));
        EXPECT_NE(LastMessage().find(L"extension library"), std::wstring::npos) << ToUtf8(LastMessage());
        EXPECT_NE(LastMessage().find(c.named), std::wstring::npos) << ToUtf8(LastMessage());
        EXPECT_EQ(Query(path, "SELECT count(*) FROM sqlite_master"), "") << "nothing was written";
    }
    // The data source without the key still connects.
    CVexoTransport t;
    TaskTransport(t, L"DSN=plain");
    EXPECT_TRUE(exchange::RunTransport(doc, t, false)) << ToUtf8(LastMessage());
    EXPECT_NE(Query(path, "SELECT count(*) FROM Tasks"), "");
}

TEST(OdbcConnections, ExtensionLibrariesInTextsAndDataSources) {
    const std::vector<std::wstring> installed{L"SQLite3"};
    // Data sources as their settings would read: only `ext` and DEFAULT
    // name a library.
    const db::OdbcDsnSetting settings = [](const std::wstring& dsn, const std::wstring& key) -> std::wstring {
        EXPECT_EQ(key, L"LoadExt");
        return dsn == L"ext" || dsn == L"DEFAULT" ? L"/tmp/x.so" : L"";
    };
    struct Case {
        const wchar_t* text;
        const wchar_t* named;  // empty when allowed
    } cases[] = {
        {L"DRIVER=SQLite3;Database=/a.db", L""},
        {L"DSN=plans;Database=/a.db", L""},
        {L"DRIVER=SQLite3;DSN=;Database=/a.db", L""},
        {L"DRIVER=SQLite3;Database=/a.db;LoadExt=/tmp/x.so", L"DRIVER=SQLite3;Database=/a.db;LoadExt=/tmp/x.so"},
        {L"DRIVER=SQLite3; loadEXT =/tmp/x.so", L"loadEXT"},
        {L"DRIVER=SQLite3;LoadExt=", L"LoadExt"},
        {L"DRIVER=SQLite3;Database={a;LoadExt=/x.so}", L"Database=a;LoadExt=/x.so"},
        {L"DRIVER=SQLite3;PWD=hidden;LoadExt=/x.so", L"PWD=***"},
        {L"DSN=ext", L"DSN=ext"},
        {L"DSN=plans;DSN=ext", L"DSN=ext"},
        {L"UID=a", L"DSN=DEFAULT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        std::wstring why;
        const bool allowed = *c.named == 0;
        EXPECT_EQ(db::OdbcConnectionAllowed(c.text, installed, why, settings), allowed);
        EXPECT_NE(why.find(c.named), std::wstring::npos) << ToUtf8(why);
        EXPECT_EQ(why.find(L"hidden"), std::wstring::npos) << "no password in the message";
        if (!allowed) {
            EXPECT_NE(why.find(L"extension library"), std::wstring::npos) << ToUtf8(why);
        }
    }
    // Without a way to read data sources only the text counts.
    std::wstring why;
    EXPECT_TRUE(db::OdbcConnectionAllowed(L"DSN=ext", installed, why));
}

TEST(OdbcConnections, OnlyInstalledDriversByName) {
    const std::vector<std::wstring> installed{L"SQLite3", L"MDBTools"};
    struct Case {
        const wchar_t* text;
        bool allowed;
    } cases[] = {
        {L"DRIVER=SQLite3;Database=/a.db", true},
        {L"Driver={sqlite3};Database={/a;b.db}", true},
        {L"DSN=plans", true},
        {L"", true},
        {L"DRIVER=SQLite3;DRIVER=/tmp/x.so", false},
        {L"DRIVER=./x.so", false},
        {L"DRIVER={SQLite3/../x}", false},
        {L"DRIVER=Other", false},
        {L"DRIVER=", false},
        {L"Database={}};DRIVER=/x.so}", false},
        {L"FILEDSN=/tmp/a.dsn", false},
        {L"SaveFile=/tmp/a.dsn;DRIVER=SQLite3", false},
    };
    for (const Case& c : cases) {
        std::wstring why;
        EXPECT_EQ(db::OdbcConnectionAllowed(c.text, installed, why), c.allowed) << ToUtf8(c.text);
        EXPECT_EQ(why.empty(), c.allowed) << ToUtf8(c.text);
    }
    const std::vector<std::wstring> here = db::InstalledOdbcDrivers();
    EXPECT_NE(std::find(here.begin(), here.end(), SqliteOdbcDriver()), here.end()) << "odbcinst's list";
}

TEST_F(TransportRunTest, BadNamesAndSourcesAreRefusedByName) {
    CVexoTransport first;
    TaskTransport(first, path);
    ASSERT_TRUE(exchange::RunTransport(doc, first, false));
    const std::string tables = Query(path, "SELECT name FROM sqlite_master ORDER BY name");
    doc.LoadOrKeep([] { throw std::runtime_error("as read"); });
    const std::vector<uint8_t> before = Bytes(doc);
    struct Case {
        std::wstring table, column, named;
    };
    for (const Case& c : {Case{L"T]; DROP TABLE x;--", L"Name", L"T]; DROP TABLE x;--"}, Case{L"Tasks", L"\"a\"+", L"\"a\"+"},
                          Case{L"Tasks", L"Na\"me", L"Na\"me"}, Case{L"Tasks", L"Name;x;3", L"Name;x;3"},
                          Case{L"Tasks", L"Name); DROP TABLE Tasks;--", L"Name); DROP TABLE Tasks;--"},
                          Case{std::wstring(129, L'T'), L"Name", std::wstring(129, L'T')}}) {
        for (bool import : {false, true}) {
            SCOPED_TRACE(ToUtf8(c.table + L" " + c.column));
            CVexoTransport t;
        TaskTransport(t, path);
            t.SlotTexts[DataType::Task] = c.table;
            t.FieldMaps[DataType::Task].push_back(Map(TaskField::Hier, c.column));
            exchange::SetTableOption(t, 2);
            host.texts.clear();
            EXPECT_FALSE(exchange::RunTransport(doc, t, import));
            EXPECT_NE(LastMessage().find(c.named), std::wstring::npos) << ToUtf8(LastMessage());
            EXPECT_EQ(Query(path, "SELECT name FROM sqlite_master ORDER BY name"), tables);
            EXPECT_TRUE(Bytes(doc) == before);
            EXPECT_TRUE(TextMode->UnitNames);
        }
    }
}

TEST(TransportNames, PlainNamesAndSources) {
    for (auto [name, plain] : {std::pair{L"Tasks", true}, std::pair{L"Task list 2", true}, std::pair{L"a_b", true},
                               std::pair{L"Päivä", true}, std::pair{L"", false}, std::pair{L"   ", false},
                               std::pair{L"a]b", false}, std::pair{L"a\"b", false}, std::pair{L"a;b", false},
                               std::pair{L"a-b", false}, std::pair{L"a.b", false}})
        EXPECT_EQ(exchange::IsPlainName(name), plain) << ToUtf8(name);
    EXPECT_TRUE(exchange::IsPlainName(std::wstring(128, L'x')));
    EXPECT_FALSE(exchange::IsPlainName(std::wstring(129, L'x')));
    EXPECT_EQ(exchange::CutTableName(L"Sheet1$"), L"Sheet1");
    EXPECT_EQ(exchange::CutTableName(L"a.b"), L"a");

    const exchange::SourceSpec cut = exchange::ParseSourceSpec(L"Name;0;3");
    EXPECT_EQ(cut.parts[0].text, L"Name");
    EXPECT_EQ(cut.length, 3);
    const exchange::SourceSpec key = exchange::ParseSourceSpec(L"Code(*)");
    EXPECT_TRUE(key.key);
    EXPECT_EQ(key.parts[0].text, L"Code");
    const exchange::SourceSpec joined = exchange::ParseSourceSpec(L"Code+\" - \"+Name");
    ASSERT_EQ(joined.parts.size(), 3u);
    EXPECT_TRUE(joined.parts[1].literal);
    EXPECT_EQ(joined.parts[1].text, L" - ");
    for (const wchar_t* bad : {L"\"a\"+", L"+Name", L"\"open", L"Name;a", L"a;1;2;3", L""})
        EXPECT_THROW(exchange::ParseSourceSpec(bad), db::CDbError) << ToUtf8(bad);
}

TEST_F(TransportRunTest, ReadTableCutsJoinsAndConvertsDates) {
    Exec(path, "CREATE TABLE T (Code TEXT, Name TEXT, Days FLOAT, Stamp TIMESTAMP);"
               "INSERT INTO T VALUES ('A1', 'Foundation', 43831, '2024/06/04 10:00:00'), ('A2', NULL, 50, NULL);");
    auto database = db::OpenSqlite(path, true);
    CVexoDoc target;
    target.CreateDefaultProject();
    CTaskArray& tasks = target.GetProject(0)->Tasks;
    exchange::ReadResult r;
    ASSERT_TRUE(exchange::ReadTable(*database, tasks, L"T",
                                    {Map(TaskField::Code, L"code"), Map(TaskField::Name, L"Code+\"-\"+Name"),
                                     Map(TaskField::TaskMemo, L"Name;0;3"), Map(TaskField::MustStart, L"Days"),
                                     Map(TaskField::StartNoEarlier, L"Stamp")},
                                    4, &r));
    EXPECT_EQ(r.rows, 2);
    ASSERT_EQ(tasks.GetSize(), 2);
    std::wstring text;
    tasks.GetAt(0)->GetFieldText(TaskField::Name, text);
    EXPECT_EQ(text, L"A1-Foundation");
    tasks.GetAt(1)->GetFieldText(TaskField::Name, text);
    EXPECT_EQ(text, L"A2-");
    tasks.GetAt(0)->GetFieldText(TaskField::TaskMemo, text);
    EXPECT_EQ(text, L"Fou");
    // Days since 1900-01-01: 43831 is 2020-01-03; 50 is too small to be one.
    // (A start at midnight takes the working day's start.)
    EXPECT_EQ(tasks.GetAt(0)->GetDateValue(TaskField::MustStart) / 86400, TIME::MakeTime(2020, 1, 3) / 86400);
    EXPECT_EQ(tasks.GetAt(1)->GetDateValue(TaskField::MustStart), 0);
    EXPECT_EQ(tasks.GetAt(0)->GetDateValue(TaskField::StartNoEarlier) / 86400, TIME::MakeTime(2024, 6, 4) / 86400);
    std::wstring why;
    EXPECT_FALSE(exchange::ReadTable(*database, tasks, L"Missing", {}, 4, nullptr, &why));
    EXPECT_FALSE(why.empty());
}

TEST_F(TransportRunTest, TransportFilesKeepNoPasswordAndRefuseDamage) {
    CVexoTransport t;
    TaskTransport(t, L"DRIVER=SQLite3;Database=/tmp/x.db;PWD={se;cret}");
    t.DurationUnit = 2;
    const std::wstring file = folder.File("a.ptr");
    ASSERT_TRUE(exchange::SaveTransportFile(file, t));
    std::ifstream in(ToUtf8(file), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("cret"), std::string::npos);
    EXPECT_EQ(bytes.find(std::string("c\0r\0e\0t\0", 8)), std::string::npos);
    EXPECT_EQ(exchange::TransportSecrets().Password, L"se;cret");
    exchange::TransportSecrets().Password.clear();

    CVexoTransport back;
    back.DurationUnit = 6;
    ASSERT_TRUE(exchange::LoadTransportFile(file, back));
    EXPECT_EQ(exchange::ConnectionOf(back), L"DRIVER=SQLite3;Database=/tmp/x.db");
    EXPECT_EQ(back.SlotTexts[DataType::Task], L"Tasks");
    EXPECT_EQ(back.FieldMaps[DataType::Task].size(), 4u);
    EXPECT_EQ(back.DurationUnit, 6);

    // A mapping count of 0x7fffffff after a slot's text.
    CVexoTransport probe;
    probe.SlotTexts[0] = L"MARK";
    CVexoArchive storing;
    probe.Serialize(storing);
    const std::vector<uint8_t> image = storing.Bytes();
    std::string counted(image.begin(), image.end());
    const size_t at = counted.find(std::string("M\0A\0R\0K\0", 8));
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(counted.substr(at + 8, 4), std::string("\0\0\0\0", 4));
    counted.replace(at + 8, 4, std::string("\xff\xff\xff\x7f", 4));
    const std::wstring bad = folder.File("bad.ptr");
    std::ofstream(ToUtf8(bad), std::ios::binary) << counted;
    CVexoTransport kept;
        TaskTransport(kept, L"kept.db");
    host.texts.clear();
    EXPECT_FALSE(exchange::LoadTransportFile(bad, kept));
    EXPECT_FALSE(host.texts.empty());
    EXPECT_EQ(exchange::ConnectionOf(kept), L"kept.db");
    EXPECT_EQ(kept.FieldMaps[DataType::Task].size(), 4u);

    // A save that cannot write keeps the old file and says so.
    host.texts.clear();
    EXPECT_FALSE(exchange::SaveTransportFile(folder.File("missing/dir/c.ptr"), t));
    EXPECT_FALSE(host.texts.empty());
    EXPECT_EQ(exchange::TransportFiles(folder.path.wstring()), (std::vector<std::wstring>{file, bad}));
}

}  // namespace
}  // namespace lumora::test

// The procurement database through the SQLite ODBC driver: a main file with
// the import table and an attached "dbo" file with the sites, procurement
// tasks and events, laid out by position as the procurement system has
// them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SqliteOdbc.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "exchange/ProcurementDb.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "DocumentImage.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora::test {
namespace {

using exchange::IProcurementDialogs;
using exchange::ProcurementLogin;

// The declared types of the procurement task table's 50 columns: N a
// NUMERIC, T a text, D a timestamp.
constexpr char kTaskTypes[] = "NNTTNTTNTTNNNNNTTNTTNTDTDDDTTTNTTTTTTNTTTTNNTNTNTT";
constexpr char kEventTypes[] = "NTNDDTDTDN";
constexpr char kSiteTypes[] = "NNNNTTTT";

std::string Declared(char kind) {
    switch (kind) {
        case 'N': return "NUMERIC(15,2)";
        case 'D': return "TIMESTAMP";
        default: return "VARCHAR(200)";
    }
}

std::string CreateSql(const std::string& table, const char* types) {
    std::string sql = "CREATE TABLE " + table + " (";
    for (size_t i = 0; types[i]; ++i) sql += (i ? ", c" : "c") + std::to_string(i + 1) + " " + Declared(types[i]);
    return sql + ")";
}

class Sqlite {
public:
    explicit Sqlite(const std::wstring& path) { sqlite3_open(ToUtf8(path).c_str(), &m_db); }
    ~Sqlite() { sqlite3_close(m_db); }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql.substr(0, 160) << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }
    // A row given by 1-based column: the others stay NULL.
    void Row(const std::string& table, size_t columns, const std::map<int, std::string>& values) {
        std::string sql = "INSERT INTO " + table + " VALUES (";
        for (size_t i = 1; i <= columns; ++i) {
            auto it = values.find(static_cast<int>(i));
            sql += (i > 1 ? ", " : "") + (it == values.end() ? std::string("NULL") : it->second);
        }
        Exec(sql + ")");
    }
    // Each row of the query as "a|b|c".
    std::vector<std::string> Query(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row += (i ? "|" : "") + std::string(text ? text : "NULL");
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

struct ScriptedDialogs : IProcurementDialogs {
    bool AskLogin(ProcurementLogin&) override { return false; }
    bool PickSite(const std::vector<std::pair<std::wstring, std::wstring>>& sites, std::wstring& id) override {
        offered = sites;
        ++asked;
        if (!answer) return false;
        id = *answer;
        return true;
    }
    std::vector<std::pair<std::wstring, std::wstring>> offered;
    std::optional<std::wstring> answer;
    int asked = 0;
};

class ProcurementDb : public ::testing::Test {
protected:
    void SetUp() override {
        driver = SqliteOdbcDriver();
        ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
        {
            Sqlite dbo(folder.File("dbo.db"));
            dbo.Exec(CreateSql("TYOMAA", kSiteTypes));
            dbo.Exec(CreateSql("HANKINTATEHTAVA", kTaskTypes));
            dbo.Exec(CreateSql("TAPAHTUMA", kEventTypes));
            dbo.Row("TYOMAA", 8, {{1, "101"}, {7, "'Harbour'"}});
            dbo.Row("TYOMAA", 8, {{1, "102"}, {7, "'Hill'"}});
            // Site 101: a task with every used column, one of NULLs, one
            // with a negative duration; site 102: one task.
            dbo.Row("HANKINTATEHTAVA", 50,
                    {{1, "5001"}, {2, "101"}, {4, "'W1'"}, {6, "'Windows'"}, {8, "120.5"}, {9, "'pcs'"}, {13, "900"},
                     {14, "1000"}, {15, "250.25"}, {21, "2"}, {24, "'buyer'"}, {25, "'2026-10-01 12:00:00'"},
                     {26, "'2026-11-02 08:00:00'"}, {30, "'Triple glazed'"}});
            dbo.Row("HANKINTATEHTAVA", 50, {{1, "5002"}, {2, "101"}});
            dbo.Row("HANKINTATEHTAVA", 50, {{1, "5003"}, {2, "101"}, {6, "'Doors'"}, {21, "-3"}, {26, "'1960-01-01 00:00:00'"}});
            dbo.Row("HANKINTATEHTAVA", 50, {{1, "6001"}, {2, "102"}, {6, "'Roof'"}});
            // Events: no lead and no date; a lead of one and a half days with
            // a done date; no lead with a planned date; one of a task of the
            // other site.
            dbo.Row("TAPAHTUMA", 10, {{1, "5001"}, {2, "'1'"}, {3, "0"}, {10, "9001"}});
            dbo.Row("TAPAHTUMA", 10, {{1, "5001"}, {2, "'2'"}, {3, "1.5"}, {5, "'2026-12-24 10:00:00'"}, {10, "9002"}});
            dbo.Row("TAPAHTUMA", 10, {{1, "5001"}, {2, "'03'"}, {3, "0"}, {4, "'2026-11-04 08:00:00'"}, {10, "9003"}});
            dbo.Row("TAPAHTUMA", 10, {{1, "6001"}, {2, "'1'"}, {10, "9004"}});
        }
        {
            Sqlite main(folder.File("main.db"));
            std::string sql = "CREATE TABLE HANKINTOJENTUONTI (TEHTAVAID VARCHAR(9)";
            for (int n = 1; n <= 10; ++n)
                sql += ", SUUNNITELTU_PVM" + std::to_string(n) + " TIMESTAMP, VIIVEPVT" + std::to_string(n) +
                       " NUMERIC(10,2), VALMIS" + std::to_string(n) + " VARCHAR(1)";
            main.Exec(sql + ", TARVE_ALKAA TIMESTAMP, TEKIJA VARCHAR(35), TEKOPVMKLO TIMESTAMP)");
            main.Exec("INSERT INTO HANKINTOJENTUONTI (TEHTAVAID, TEKIJA) VALUES ('1', 'earlier')");
        }
        Connect();
    }

    void Connect() {
        db = db::OpenOdbc(db::OdbcProperty(L"Driver", driver) + L";" + db::OdbcProperty(L"Database", folder.File("main.db")), false);
        db->Execute(L"ATTACH DATABASE '" + folder.File("dbo.db") + L"' AS dbo");
    }

    CTask* Task(int id) { return static_cast<CTask*>(doc.GetProject(0)->Tasks.FindById(id)); }
    CSupply* Supply(int id) { return static_cast<CSupply*>(doc.GetProject(0)->Supplies.FindById(id)); }

    ScriptedMessageHost host;
    TempFolder folder{"lumora_procdb"};
    std::wstring driver;
    std::unique_ptr<db::CConnection> db;
    CVexoDoc doc;
    ScriptedDialogs dialogs;
};

constexpr int64_t kHour = 3600;

TEST_F(ProcurementDb, TheSiteOfTheSwitchIsReadWithoutThePicker) {
    const size_t steps = doc.UndoStack.size();
    const auto r = exchange::ReadProcurementSite(doc, *db, L"101", dialogs);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_EQ(r.site, L"101");
    EXPECT_EQ(r.tasks, 3);
    EXPECT_EQ(r.supplies, 3);
    EXPECT_EQ(r.eventsWithoutTask, 1) << "the other site's event finds no task";
    EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "the read is one step";
    std::wstring code;
    doc.GetProject(0)->GetFieldText(13, code);
    EXPECT_EQ(code, L"101");

    CTask* windows = Task(5001);
    ASSERT_NE(windows, nullptr) << "the row's id is the task's";
    EXPECT_EQ(windows->Name, L"Windows");
    EXPECT_EQ(windows->Code, L"W1");
    EXPECT_DOUBLE_EQ(windows->Plan.Amount, 120.5);
    EXPECT_DOUBLE_EQ(windows->Plan.CostTask, 1000);
    EXPECT_DOUBLE_EQ(windows->ReadAct().CostTask, 250.25);
    EXPECT_EQ(windows->Plan.Dur, 2 * 8 * kHour);
    EXPECT_EQ(windows->Extra().TaskMemo, L"Triple glazed");
    EXPECT_EQ(windows->ChangedBy, L"buyer");
    EXPECT_EQ(windows->Changed, TIME::MakeTime(2026, 10, 1, 12)) << "timestamps are wall-clock times";
    EXPECT_EQ(windows->GetMustStart(), TIME::MakeTime(2026, 11, 2, 8));

    CTask* empty = Task(5002);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Name, L"");
    EXPECT_DOUBLE_EQ(empty->Plan.Amount, 0) << "a NULL amount reads as 0";
    EXPECT_EQ(empty->Plan.Dur, 0);
    EXPECT_EQ(empty->GetMustStart(), 0);
    CTask* doors = Task(5003);
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(doors->Plan.Dur, 0) << "a negative duration gives 0";
    EXPECT_EQ(doors->GetMustStart(), 0) << "a date before 1971 is none";
    EXPECT_EQ(Task(6001), nullptr);

    const TimeValue start = windows->GetStart(false);
    CCalendar* calendar = windows->GetCalendar();
    ASSERT_NE(calendar, nullptr);
    struct Case {
        int id;
        TimeValue date;
        int64_t lead;
        bool finished;
    } cases[] = {
        {9001, start, 0, false},
        {9002, calendar->AddWorkTime(start, 12 * kHour), 12 * kHour, true},
        {9003, TIME::MakeTime(2026, 11, 4, 8), calendar->GetWorkTime(start, TIME::MakeTime(2026, 11, 4, 8)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CSupply* s = Supply(c.id);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Task, windows);
        EXPECT_EQ(s->LeadToTask.Seconds, c.lead);
        EXPECT_EQ(s->Finished, c.finished);
    }
}

TEST_F(ProcurementDb, ASiteNotInTheListShowsThePickerAndCancelChangesNothing) {
    std::vector<uint8_t> before;
    test::SaveImage(doc, before);
    auto r = exchange::ReadProcurementSite(doc, *db, L"999", dialogs);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(dialogs.asked, 1);
    ASSERT_EQ(dialogs.offered.size(), 2u);
    EXPECT_EQ(dialogs.offered[1], (std::pair<std::wstring, std::wstring>{L"102", L"Hill"}));
    std::vector<uint8_t> after;
    test::SaveImage(doc, after);
    EXPECT_TRUE(after == before);
    dialogs.answer = L"102";
    r = exchange::ReadProcurementSite(doc, *db, L"999", dialogs);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    EXPECT_EQ(r.tasks, 1);
    EXPECT_NE(Task(6001), nullptr);
}

TEST_F(ProcurementDb, ReadingTheSiteTwiceAddsNothingTheSecondTime) {
    ASSERT_TRUE(exchange::ReadProcurementSite(doc, *db, L"101", dialogs).ok);
    const int tasks = doc.GetProject(0)->Tasks.GetSize(), supplies = doc.GetProject(0)->Supplies.GetSize();
    const auto r = exchange::ReadProcurementSite(doc, *db, L"101", dialogs);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tasks, 0);
    EXPECT_EQ(r.tasksSkipped, 3);
    EXPECT_EQ(r.suppliesSkipped, 3);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), tasks) << "no second task of the same id";
    EXPECT_EQ(doc.GetProject(0)->Supplies.GetSize(), supplies);
}

TEST_F(ProcurementDb, ATableThatDoesNotReadChangesNothing) {
    db->Execute(L"DROP TABLE dbo.TAPAHTUMA");
    std::vector<uint8_t> before;
    test::SaveImage(doc, before);
    const size_t steps = doc.UndoStack.size();
    const auto r = exchange::ReadProcurementSite(doc, *db, L"101", dialogs);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(L"TAPAHTUMA"), std::wstring::npos) << ToUtf8(r.error);
    std::vector<uint8_t> after;
    test::SaveImage(doc, after);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(doc.UndoStack.size(), steps);
}

// The write: one row per task with supplies, each numbered supply in its
// triple, dates as timestamps and the lead in days with a point.
TEST_F(ProcurementDb, TheWriteRefillsTheImportTable) {
    ASSERT_TRUE(exchange::ReadProcurementSite(doc, *db, L"101", dialogs).ok);
    doc.RecalcAll();
    // A supply code without leading digits is not written.
    CSupply* other = static_cast<CSupply*>(doc.GetProject(0)->Supplies.NewElement());
    doc.GetProject(0)->Supplies.Add(other);
    other->Task = Task(5002);
    other->Code = L"A3";
    doc.GetProject(0)->CalcSupplies(nullptr);
    const auto w = exchange::WriteProcurementSupplies(*doc.GetProject(0), *db, 10);
    ASSERT_TRUE(w.ok) << ToUtf8(w.error);
    EXPECT_EQ(w.tasks, 2);
    EXPECT_EQ(w.supplies, 3);
    db.reset();
    Sqlite main(folder.File("main.db"));
    const auto rows = main.Query(
        "SELECT TEHTAVAID, VIIVEPVT1, VALMIS1, VIIVEPVT2, VALMIS2, SUUNNITELTU_PVM3, VALMIS3, VALMIS4, TEKIJA FROM "
        "HANKINTOJENTUONTI ORDER BY TEHTAVAID");
    ASSERT_EQ(rows.size(), 2u) << "the earlier row went";
    // The driver stores a bound timestamp with its milliseconds.
    EXPECT_EQ(rows[0], "5001|0|E|1.5|K|2026-11-04 08:00:00.000|E|NULL|KARVO LUMORA");
    EXPECT_EQ(rows[1], "5002|NULL|NULL|NULL|NULL|NULL|NULL|NULL|KARVO LUMORA");
    const auto start = main.Query("SELECT TARVE_ALKAA FROM HANKINTOJENTUONTI WHERE TEHTAVAID = '5001'");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], "2026-11-02 08:00:00.000");
}

// What refuses the write before anything is deleted, and a failing insert
// that takes the delete back with it: the table keeps its old row.
TEST_F(ProcurementDb, ARefusedOrFailedWriteLeavesTheTableAsItWas) {
    ASSERT_TRUE(exchange::ReadProcurementSite(doc, *db, L"101", dialogs).ok);
    CProject& p = *doc.GetProject(0);
    auto add = [&](const wchar_t* code) {
        auto* s = static_cast<CSupply*>(p.Supplies.NewElement());
        p.Supplies.Add(s);
        s->Task = Task(5003);
        s->Code = code;
        p.CalcSupplies(nullptr);
        return s;
    };
    struct Case {
        const char* what;
        std::vector<const wchar_t*> codes;
        int max;
        const char* trigger;
        const wchar_t* reason;
    } cases[] = {
        {"numbers 1, 2, 1", {L"1", L"2", L"1"}, 10, nullptr, L"Doors"},
        {"a number past the table's triples", {L"11"}, 12, nullptr, L"beyond"},
        {"an insert the database refuses", {L"4"}, 10,
         "CREATE TRIGGER refuse BEFORE INSERT ON HANKINTOJENTUONTI WHEN NEW.TEHTAVAID = '5003' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
         L"refused by the test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CSupply*> added;
        for (const wchar_t* code : c.codes) added.push_back(add(code));
        if (c.trigger) db->Execute(FromUtf8(c.trigger));
        const auto w = exchange::WriteProcurementSupplies(p, *db, c.max);
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.error.find(c.reason), std::wstring::npos) << ToUtf8(w.error);
        {
            Sqlite main(folder.File("main.db"));
            EXPECT_EQ(main.Query("SELECT TEHTAVAID, TEKIJA FROM HANKINTOJENTUONTI"), std::vector<std::string>{"1|earlier"});
        }
        if (c.trigger) db->Execute(L"DROP TRIGGER refuse");
        // A supply without number takes no part in the next case.
        for (CSupply* s : added) s->Code.clear();
    }
}

TEST(ProcurementConnection, TheUserIsItsOwnQuotedPropertyAndNoPasswordStandsInTheText) {
    ProcurementLogin login;
    login.Connection = L"Driver={FreeTDS};Server=db1\r\nDatabase=procure";
    login.Login = L"site;PWD=x";
    login.Password = L"hunter2";
    const std::wstring text = exchange::ProcurementConnectionString(login);
    EXPECT_EQ(text, L"Driver={FreeTDS};Server=db1;;Database=procure;UID={site;PWD=x}");
    EXPECT_FALSE(db::OdbcHasKey(text, L"PWD"));
    EXPECT_EQ(text.find(L"hunter2"), std::wstring::npos);
    std::wstring error;
    login.Connection = L"Driver={No such driver}";
    EXPECT_EQ(exchange::OpenProcurementDb(login, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find(L"hunter2"), std::wstring::npos);
    EXPECT_EQ(exchange::SiteIdText(101), L"101");
    EXPECT_EQ(exchange::SiteIdText(1e14), L"100000000000000");
    EXPECT_EQ(exchange::SiteIdText(12.5), L"12.5");
}

}  // namespace
}  // namespace lumora::test

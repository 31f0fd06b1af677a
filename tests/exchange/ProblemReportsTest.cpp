// Problem reports in a SQLite report database reached through the SQLite
// ODBC driver: the stored forms of the description, the log and the plan,
// the browser's listing, the ids of new reports, and the requests that are
// refused before anything runs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SqliteOdbc.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "exchange/ProblemReports.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

using exchange::CProblemDb;
using exchange::ProblemRow;

constexpr char kCreate[] =
    " (ID INTEGER PRIMARY KEY, Length INTEGER, ActPage INTEGER, OrigLength INTEGER, Company VARCHAR(64),"
    " SerialCode VARCHAR(10), UserName VARCHAR(64), Password VARCHAR(64), GroupName VARCHAR(64), EMail VARCHAR(255),"
    " Name VARCHAR(7999), Hidden INTEGER, vxmFile BLOB, vxmRTF BLOB, ReservedByID INTEGER, ReservedBy VARCHAR(50),"
    " ReservedTime TIMESTAMP, LastAccess TIMESTAMP, LastSaved TIMESTAMP)";

class ProblemReports : public ::testing::Test {
protected:
    void SetUp() override {
        driver = SqliteOdbcDriver();
        ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
        Exec(std::string("CREATE TABLE QumoProblems") + kCreate);
    }

    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(ToUtf8(folder.File("reports.db")).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::string One(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(ToUtf8(folder.File("reports.db")).c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = t ? t : "NULL";
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    exchange::ProblemDbSettings Settings() const {
        exchange::ProblemDbSettings s;
        s.Connection = db::OdbcProperty(L"Driver", driver) + L";" + db::OdbcProperty(L"Database", folder.File("reports.db"));
        return s;
    }

    CProblemDb Table(const std::wstring& name = L"QumoProblems") {
        return CProblemDb(name, [this] {
            ++connections;
            return exchange::OpenProblemDb(Settings());
        });
    }

    void Row(int id, const std::string& name, const std::string& group, int hidden, bool log = false) {
        std::string sql = "INSERT INTO QumoProblems (ID, Name, GroupName, Hidden, UserName, vxmRTF) VALUES (" +
                          std::to_string(id) + ", '" + name + "', '" + group + "', " + std::to_string(hidden) +
                          ", '0" + std::to_string(id) + ".03.26 10:00', ";
        if (log) {
            std::string hex;
            for (uint8_t b : exchange::EncodeReportLog(L"{\\rtf1 log " + std::to_wstring(id) + L"}")) {
                char h[3];
                std::snprintf(h, sizeof h, "%02X", b);
                hex += h;
            }
            sql += "X'" + hex + "')";
        } else {
            sql += "NULL)";
        }
        Exec(sql);
    }

    ScriptedMessageHost host;
    TempFolder folder{"lumora_problems"};
    std::wstring driver;
    int connections = 0;
};

ProblemRow NewRow(const std::wstring& name, const std::wstring& log) {
    ProblemRow r;
    r.Name = name;
    r.Log = exchange::EncodeReportLog(log);
    r.UserName = L"01.03.26 09:00";
    return r;
}

TEST_F(ProblemReports, ADescriptionIsStoredWholeAndReadToItsLimitAndALogRoundTrips) {
    const std::wstring name(7999, L'd');
    const std::wstring log = L"{\\rtf1\\ansi Crane \\'e4 \\u8364? stop}";
    auto table = Table();
    const int32_t id = table.File(NewRow(name, log), -1);
    EXPECT_EQ(One("SELECT length(Name) FROM QumoProblems WHERE ID = " + std::to_string(id)), "7999") << "stored whole";

    ProblemRow read;
    ASSERT_TRUE(table.Read(id, false, read));
    EXPECT_EQ(read.Name, name.substr(0, 3999)) << "read to 3,999 characters";
    ASSERT_GE(read.Log.size(), 8u);
    uint64_t count = 0;
    for (int k = 0; k < 8; ++k) count |= static_cast<uint64_t>(read.Log[static_cast<size_t>(k)]) << (8 * k);
    EXPECT_EQ(count, 2 * log.size() + 2) << "2n + 2 bytes";
    std::wstring text, error;
    ASSERT_TRUE(exchange::DecodeReportLog(read.Log, text, error)) << ToUtf8(error);
    EXPECT_EQ(text, log);

    std::vector<std::wstring> groups;
    const exchange::ProblemListing listing = table.List(false, {}, groups, nullptr);
    ASSERT_EQ(listing.Groups.size(), 1u);
    EXPECT_EQ(listing.Groups[0].Reports.at(0).Name.size(), 3999u) << "listed cut as well";
}

TEST_F(ProblemReports, AReportObjectAnswersItsTypeAndKeepsItsArchiveForm) {
    CProblemArray list;
    EXPECT_EQ(list.GetFieldCount(), 22);
    EXPECT_EQ(list.GetTypeName(), L"Problem");
    auto* p = static_cast<CProblem*>(list.NewElement());
    std::wstring type;
    EXPECT_EQ(p->GetTypeCode(&type), 0);
    EXPECT_EQ(type, L"Problem");
    p->Id = 12;
    p->Length = 3;
    p->Company = L"Karvo";
    p->GroupName = L" Cranes";
    p->Name = L"not stored";
    p->Hidden = true;
    p->PlanImage = {1, 2, 3};
    p->LogImage = exchange::EncodeReportLog(L"x");
    CVexoArchive out;
    p->Serialize(out);
    CVexoArchive in(out.TakeBytes());
    CProblem back;
    back.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.Length, 3);
    EXPECT_EQ(back.Company, L"Karvo");
    EXPECT_EQ(back.GroupName, L" Cranes");
    EXPECT_TRUE(back.Name.empty()) << "the description is not archived";
    EXPECT_TRUE(back.Hidden);
    EXPECT_EQ(back.PlanImage, p->PlanImage);
    EXPECT_EQ(back.LogImage, p->LogImage);
    delete p;
}

TEST_F(ProblemReports, TheListingGroupsFiltersAndHidesAsTheBrowserShowsIt) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, std::string, std::string, int>> rows;
        bool hidden;
        std::wstring filter;
        // Groups as "name:id,id"; an empty status means none.
        std::vector<std::string> groups;
        bool status;
        int items;
    };
    const std::vector<Case> cases = {
        {"an empty table", {}, false, L"", {}, false, 0},
        {"a filter that matches nothing", {{1, "Crane", "", 0}, {2, "Fence", "", 0}}, false, L"Zzz", {}, true, 0},
        {"a case-sensitive filter", {{1, "Crane down", "", 0}, {2, "crane up", "", 0}}, false, L"Crane", {":1"}, true, 1},
        {"groups by case and blanks, spelled as met first",
         {{3, "a", "Site A", 0}, {4, "b", " site a ", 0}, {5, "c", "", 0}, {6, "d", "SITE A", 0}},
         false,
         L"",
         {"Site A:3,4,6", ":5"},
         true,
         4},
        {"the hidden box lists the hidden only", {{7, "shown", "", 0}, {8, "hidden", "G", 1}}, true, L"", {"G:8"}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM QumoProblems");
        for (const auto& [id, name, group, hidden] : c.rows) Row(id, name, group, hidden);
        std::vector<std::wstring> groups;
        auto table = Table();
        const exchange::ProblemListing l = table.List(c.hidden, c.filter, groups, nullptr);
        std::vector<std::string> shown;
        for (const auto& g : l.Groups) {
            std::string s = ToUtf8(g.Name) + ":";
            for (size_t k = 0; k < g.Reports.size(); ++k) s += (k ? "," : "") + std::to_string(g.Reports[k].Id);
            shown.push_back(s);
        }
        EXPECT_EQ(shown, c.groups);
        EXPECT_EQ(!l.Status.empty(), c.status) << ToUtf8(l.Status);
        EXPECT_EQ(l.Items, c.items);
        if (c.status) {
            EXPECT_NE(l.Status.find(L"(" + std::to_wstring(c.items) + L" items"), std::wstring::npos);
        }
    }
    // The table list of the settings.
    using V = std::vector<std::wstring>;
    EXPECT_EQ(exchange::ReportTableEntries(L";", true), V{L""});
    EXPECT_EQ(exchange::ReportTableEntries(L";", false), V{}) << "the empty entry goes without ProblemsNoLimits";
    EXPECT_EQ(exchange::ReportTableEntries(L"Qumo;;Site", true), (V{L"Qumo", L"", L"Site"}));
    EXPECT_EQ(exchange::ReportTableEntries(L"Qumo;test;Site", false), (V{L"Qumo", L"Site"}));
    EXPECT_EQ(exchange::ReportTableEntries(L"Qumo", false), V{L"Qumo"});
    // No report database: an empty listing without a connection.
    connections = 0;
    std::vector<std::wstring> groups;
    auto none = Table(exchange::kNoReportTable);
    const exchange::ProblemListing empty = none.List(false, {}, groups, nullptr);
    EXPECT_TRUE(empty.Groups.empty());
    EXPECT_TRUE(empty.Status.empty());
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(exchange::TableNameForQuestion(L"QumoProblems"), L"Qumo");
}

TEST_F(ProblemReports, ListedReportsWithALogBecomeReportObjectsAndTheLatestWriteShows) {
    Row(1, "one", "G", 0, true);
    Row(2, "two", "G", 0, false);
    CProblemArray problems;
    std::vector<std::wstring> groups;
    auto table = Table();
    const exchange::ProblemListing l = table.List(false, {}, groups, &problems);
    ASSERT_EQ(problems.GetSize(), 1);
    EXPECT_EQ(problems.GetProblem(0)->Id, 1);
    ASSERT_EQ(l.LogTexts.size(), 1u);
    EXPECT_EQ(l.LogTexts[0].second, L"{\\rtf1 log 1}");
    EXPECT_EQ(l.MaxId, 2);
    EXPECT_NE(l.Status.find(L"Last: 01.03.26 10:00"), std::wstring::npos) << ToUtf8(l.Status);
}

TEST_F(ProblemReports, ANewReportTakesTheNextIdOfTheTableOrOfTheList) {
    auto table = Table();
    EXPECT_EQ(table.File(NewRow(L"first", L"a"), -1), 2) << "an empty table and an empty list";
    Exec("DELETE FROM QumoProblems");
    for (int id = 1; id <= 5; ++id) Row(id, "r", "", 0);
    EXPECT_EQ(table.File(NewRow(L"next", L"b"), 7), 8) << "rows to 5, a list to 7";
    EXPECT_EQ(table.File(NewRow(L"after", L"c"), 3), 9) << "the table's highest";
}

TEST_F(ProblemReports, EditAndReplaceKeepWhatTheyDoNotSetAndTheOpenedPlanIsTheFiledImage) {
    TIME::SetFixedNow(TIME::MakeTime(2026, 3, 1, 9, 0));
    CVexoDoc doc;
    doc.OnNewDocument();
    auto* task = new CTask;
    task->Name = L"Formwork";
    doc.GetProject(0)->Tasks.Add(task);
    doc.KeyText = L"{\\rtf1 filed}";
    std::vector<uint8_t> image;
    doc.SaveToMemory(image);

    auto table = Table();
    ProblemRow row = NewRow(L"Crane stops", L"{\\rtf1 filed}");
    row.Plan = image;
    row.Length = row.OrigLength = static_cast<int32_t>(image.size());
    const int32_t id = table.File(row, -1);
    Exec("UPDATE QumoProblems SET EMail = 'site@example.org', ReservedBy = 'anna' WHERE ID = " + std::to_string(id));

    ProblemRow stored;
    ASSERT_TRUE(table.Read(id, true, stored));
    EXPECT_EQ(stored.Plan, image) << "the stored plan is the filed image";
    CVexoDoc opened;
    opened.OnNewDocument();
    exchange::LoadReportPlan(opened, stored.Plan);
    ASSERT_TRUE(opened.GetProject(0));
    EXPECT_EQ(opened.KeyText, L"{\\rtf1 filed}") << "the plan carries its report's log";
    exchange::SetReportLink(opened, L"QumoProblems", id);
    std::vector<uint8_t> linked;
    opened.SaveToMemory(linked);
    CVexoDoc carried;
    exchange::LoadReportPlan(carried, linked);
    std::wstring linkTable;
    int32_t linkId = 0;
    exchange::GetReportLink(carried, linkTable, linkId);
    EXPECT_EQ(linkTable, L"QumoProblems") << "the stored plan keeps its report's table and id";
    EXPECT_EQ(linkId, id);
    ASSERT_EQ(opened.GetProject(0)->Tasks.GetSize(), 1);
    EXPECT_EQ(static_cast<CTask*>(opened.GetProject(0)->Tasks.GetAt(0))->Name, L"Formwork");

    // Replace: a new plan, the log left as stored.
    ProblemRow replaced = stored;
    replaced.Plan = {};
    opened.SaveToMemory(replaced.Plan);
    replaced.Log.clear();
    replaced.Name = L"Crane stops (new plan)";
    ASSERT_TRUE(table.Rewrite(replaced));
    ProblemRow after;
    ASSERT_TRUE(table.Read(id, false, after));
    std::wstring text, error;
    ASSERT_TRUE(exchange::DecodeReportLog(after.Log, text, error));
    EXPECT_EQ(text, L"{\\rtf1 filed}") << "replace keeps the log";
    EXPECT_EQ(after.EMail, L"site@example.org");
    EXPECT_EQ(after.ReservedBy, L"anna");
    EXPECT_EQ(after.Name, L"Crane stops (new plan)");

    // Edit: a new log; the rest carried.
    replaced.Log = exchange::EncodeReportLog(L"{\\rtf1 edited}");
    replaced.Hidden = 0;
    ASSERT_TRUE(table.Rewrite(replaced));
    ASSERT_TRUE(table.Read(id, false, after));
    ASSERT_TRUE(exchange::DecodeReportLog(after.Log, text, error));
    EXPECT_EQ(text, L"{\\rtf1 edited}");
    EXPECT_EQ(after.ReservedBy, L"anna");
    replaced.Id = 999;
    EXPECT_FALSE(table.Rewrite(replaced)) << "no such row: nothing written";
    EXPECT_EQ(One("SELECT count(*) FROM QumoProblems"), "1");
    TIME::SetFixedNow(0);
}

TEST_F(ProblemReports, UnsafeOrDamagedInputIsRefusedBeforeAnythingRuns) {
    // A table list entry that would change the statements.
    const std::wstring bad = exchange::ReportTableOf(L"x]; DROP TABLE y");
    connections = 0;
    EXPECT_THROW(Table(bad), exchange::CProblemError);
    EXPECT_EQ(connections, 0) << "no connection, no statement";
    EXPECT_EQ(One("SELECT count(*) FROM sqlite_master WHERE name = 'QumoProblems'"), "1");
    for (const wchar_t* name : {L"QumoProblems", L"_x1Problems"}) EXPECT_TRUE(exchange::IsReportTableName(name));
    for (const wchar_t* name : {L"", L"1Problems", L"a b", L"a\"b", L"a]b", L"Qumo;Problems", L"ä"})
        EXPECT_FALSE(exchange::IsReportTableName(name)) << ToUtf8(name);

    // A log whose count says 2^40, and one that inflates short of its count.
    std::vector<uint8_t> log = exchange::EncodeReportLog(L"abc");
    std::vector<uint8_t> huge = log;
    for (int k = 0; k < 8; ++k) huge[static_cast<size_t>(k)] = k == 5 ? 1 : 0;
    std::wstring text = L"old", error;
    EXPECT_FALSE(exchange::DecodeReportLog(huge, text, error));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(error.empty());
    std::vector<uint8_t> lying = log;
    lying[0] = static_cast<uint8_t>(lying[0] + 2);
    EXPECT_FALSE(exchange::DecodeReportLog(lying, text, error));
    lying = log;
    lying[0] = static_cast<uint8_t>(lying[0] - 2);
    EXPECT_FALSE(exchange::DecodeReportLog(lying, text, error)) << "more bytes than its count";

    // A stored plan of random bytes: refused, the document as it was.
    CVexoDoc doc;
    doc.OnNewDocument();
    auto* task = new CTask;
    task->Name = L"Kept";
    doc.GetProject(0)->Tasks.Add(task);
    std::mt19937 random(7);
    std::vector<uint8_t> noise(4096);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    EXPECT_THROW(exchange::LoadReportPlan(doc, noise), exchange::CProblemError);
    ASSERT_TRUE(doc.GetProject(0));
    ASSERT_EQ(doc.GetProject(0)->Tasks.GetSize(), 1);
    EXPECT_EQ(static_cast<CTask*>(doc.GetProject(0)->Tasks.GetAt(0))->Name, L"Kept");
}

TEST(ProblemConnection, TheServerConnectionIsEncryptedAndCarriesNoPassword) {
    exchange::ProblemDbSettings s;
    s.Connection =
        L"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=Reports;"
        L"Data Source=db.site;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=WS1;"
        L"Use Encryption for Data=False;Tag with column collation when possible=False";
    s.Login = L"reporter";
    s.Password = L"s3cret";
    const std::wstring c = exchange::ProblemConnectionString(s);
    EXPECT_EQ(c, L"Driver=FreeTDS;Server=db.site;Database=Reports;WSID=WS1;Encryption=require;ca file=system;"
                 L"check certificate hostname=yes;ClientCharset=UTF-8;UID=reporter");
    EXPECT_EQ(c.find(L"s3cret"), std::wstring::npos);
    // An ODBC string for the driver: its own encryption keys give way.
    s.Connection = L"Driver=FreeTDS;Server=db.site;Database=Reports;Encryption=off;PWD=x";
    s.Login.clear();
    EXPECT_EQ(exchange::ProblemConnectionString(s),
              L"Driver=FreeTDS;Server=db.site;Database=Reports;Encryption=require;ca file=system;"
              L"check certificate hostname=yes;ClientCharset=UTF-8")
        << "no login: the driver's Kerberos login";
}

}  // namespace
}  // namespace lumora::test

// The import from a project database file, run on a SQLite database with
// the scheduler's tables read through the SQLite ODBC driver: the picker's
// list and what its choice copies, what the loaders make of the rows (the
// edge cases as one table), dates that do not move with the process's
// zone, refusals that leave the document byte for byte as it was, and the
// other product's tables in an attached database named BRINTA.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>

#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "exchange/BrintaLink.h"
#include "exchange/ProjectDbImport.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectDbRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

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

// The file dialog: answers the path, or Cancel when it is empty.
class ScriptedFiles : public exchange::IExchangeDialogs {
public:
    bool AskOpenPath(const std::wstring&, const std::wstring& filter, const std::wstring&, std::wstring& path) override {
        ++asked;
        lastFilter = filter;
        if (answer.empty()) return false;
        path = answer;
        return true;
    }
    std::wstring answer, lastFilter;
    int asked = 0;
};

// The picker: notes the entries and takes the one at `choose` (-1: Cancel,
// -2: OK with nothing chosen).
class ScriptedPicker : public exchange::IProjectPicker {
public:
    bool PickProject(const std::vector<exchange::ProjectEntry>& e, bool, int32_t& chosen) override {
        entries = e;
        if (choose == -2) return true;
        if (choose < 0 || static_cast<size_t>(choose) >= e.size()) return false;
        chosen = e[static_cast<size_t>(choose)].Id;
        return true;
    }
    std::vector<exchange::ProjectEntry> entries;
    int choose = 0;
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

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql.substr(0, 120) << ": " << error;
    sqlite3_free(error);
}

// The scheduler's five tables with the columns the import reads, in an
// order of their own, and columns it does not read beside them.
const char* kTables =
    "CREATE TABLE MSP_PROJECTS (PROJ_PROP_AUTHOR VARCHAR(255), PROJ_INFO_STATUS_DATE DATETIME, PROJ_ID INTEGER,"
    " PROJ_NAME VARCHAR(255), PROJ_INFO_START_DATE DATETIME, PROJ_INFO_FINISH_DATE DATETIME);"
    "CREATE TABLE MSP_TASKS (RESERVED_DATA VARCHAR(255), TASK_NAME VARCHAR(255), PROJ_ID INTEGER, TASK_UID INTEGER,"
    " TASK_OUTLINE_NUM VARCHAR(255), TASK_DUR INTEGER, TASK_ACT_DUR INTEGER, TASK_ACT_START DATETIME,"
    " TASK_ACT_FINISH DATETIME, TASK_BASE_START DATETIME, TASK_BASE_FINISH DATETIME, TASK_CONSTRAINT_DATE DATETIME,"
    " TASK_FIXED_COST DOUBLE, TASK_ACT_COST DOUBLE, TASK_REM_COST DOUBLE, TASK_IS_MILESTONE BIT);"
    "CREATE TABLE MSP_RESOURCES (PROJ_ID INTEGER, RES_UID INTEGER, RES_NAME VARCHAR(255), RES_INITIALS VARCHAR(255),"
    " RES_STD_RATE DOUBLE, RES_OVT_RATE DOUBLE);"
    "CREATE TABLE MSP_ASSIGNMENTS (PROJ_ID INTEGER, ASSN_UID INTEGER, TASK_UID INTEGER, RES_UID INTEGER,"
    " ASSN_START_DATE DATETIME, ASSN_FINISH_DATE DATETIME, ASSN_DELAY INTEGER, ASSN_BASE_START DATETIME,"
    " ASSN_BASE_FINISH DATETIME, ASSN_WORK DOUBLE, ASSN_ACT_WORK DOUBLE, ASSN_BASE_WORK DOUBLE, ASSN_COST DOUBLE,"
    " ASSN_ACT_COST DOUBLE, ASSN_BASE_COST DOUBLE, ASSN_ACT_START DATETIME, ASSN_ACT_FINISH DATETIME, ASSN_UNITS DOUBLE);"
    "CREATE TABLE MSP_LINKS (PROJ_ID INTEGER, LINK_UID INTEGER, LINK_PRED_UID INTEGER, LINK_SUCC_UID INTEGER,"
    " LINK_TYPE INTEGER, LINK_LAG_FMT INTEGER, LINK_LAG INTEGER);";

// Project 4 "Harbour" with the edge cases; project 9 beside it; a row
// with PROJ_ID -1 that the picker does not list.
const char* kRows =
    "INSERT INTO MSP_PROJECTS (PROJ_ID, PROJ_NAME, PROJ_INFO_START_DATE, PROJ_INFO_FINISH_DATE, PROJ_INFO_STATUS_DATE)"
    " VALUES (-1, 'Template', '2020-01-01 08:00:00', NULL, NULL), (4, 'Harbour', '2025-03-03 08:00:00',"
    " '2025-06-30 16:00:00', '2025-04-01 12:00:00'), (9, 'Depot', NULL, NULL, NULL);"
    "INSERT INTO MSP_TASKS (PROJ_ID, TASK_UID, TASK_OUTLINE_NUM, TASK_NAME, TASK_DUR, TASK_ACT_DUR, TASK_ACT_START,"
    " TASK_BASE_START, TASK_CONSTRAINT_DATE, TASK_FIXED_COST, TASK_ACT_COST, TASK_REM_COST) VALUES"
    " (4, 2, '2', 'Piles', 100, -10, '2025-03-05 08:00:00', '2025-03-04 08:00:00', '2025-03-05 08:00:00', 1500, 1500, NULL),"
    " (4, 1, '1', 'Dredging', 4800, NULL, NULL, NULL, NULL, NULL, NULL, 250),"
    " (4, -1, '3', 'Not a task', 10, 0, NULL, NULL, NULL, NULL, NULL, NULL),"
    " (4, 3, '1.1', 'Survey', 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),"
    " (9, 7, '1', 'Other project', 10, 0, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO MSP_RESOURCES (PROJ_ID, RES_UID, RES_NAME, RES_INITIALS, RES_STD_RATE) VALUES"
    " (4, 1, 'Dredger', 'AB', 120.5), (4, 2, 'Diver', ' ab ', NULL), (4, -3, 'Not a resource', 'X', 1), (9, 5, 'Far', 'F', 1);"
    "INSERT INTO MSP_ASSIGNMENTS (PROJ_ID, ASSN_UID, TASK_UID, RES_UID, ASSN_START_DATE, ASSN_FINISH_DATE, ASSN_DELAY,"
    " ASSN_WORK, ASSN_COST, ASSN_ACT_COST) VALUES"
    " (4, 1, 2, 2, '2025-03-05 08:00:00', '2025-03-05 16:00:00', 600, 480000, NULL, 2500),"
    " (4, 2, 2, 1, '2025-03-05 08:00:00', '2025-03-05 12:00:00', NULL, NULL, 1000, NULL),"
    " (4, 3, 99, 1, NULL, NULL, NULL, NULL, NULL, NULL), (4, -1, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO MSP_LINKS (PROJ_ID, LINK_UID, LINK_PRED_UID, LINK_SUCC_UID, LINK_TYPE, LINK_LAG) VALUES"
    " (4, 1, 1, 2, 3, 4800), (4, 2, 3, 2, 7, 0), (4, -2, 1, 3, 1, 0), (9, 3, 1, 2, 1, 0);";

// A database file with the tables and, unless empty, the rows.
std::wstring MakeDatabase(const std::wstring& path, const std::string& tables = kTables, const std::string& rows = kRows) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(ToUtf8(path).c_str(), &db), SQLITE_OK);
    Exec(db, tables);
    if (!rows.empty()) Exec(db, rows);
    sqlite3_close(db);
    return path;
}

std::vector<uint8_t> Bytes(CVexoDoc& doc) {
    std::vector<uint8_t> out;
    doc.SaveToMemory(out);
    return out;
}

int CalendarsNamed(CVexoDoc& doc, const std::wstring& prefix) {
    int n = 0;
    for (CBaseData* d : doc.Calendars()) n += static_cast<CCalendar*>(d)->FieldText(10).rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

class ProjectDbImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIME::SetFixedNow(1734000000);
        SetMessageHost(&host);
        exchange::SetExchangeDialogs(&files);
        exchange::SetProjectPicker(&picker);
        driver = SqliteOdbcDriver();
        ASSERT_FALSE(driver.empty()) << "the SQLite ODBC driver is installed (libsqliteodbc)";
        exchange::ProjectDb().Driver = driver;
        exchange::ProjectDb().FileProperty = L"Database";
        doc.CreateDefaultProject();
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        SetMessageHost(nullptr);
        exchange::SetExchangeDialogs(nullptr);
        exchange::SetProjectPicker(nullptr);
        exchange::ProjectDb() = exchange::ProjectDbSettings();
    }
    bool Import(const std::wstring& path) {
        files.answer = path;
        return exchange::ImportProjectDatabase(doc);
    }
    std::wstring LastMessage() const { return host.texts.empty() ? std::wstring() : host.texts.back(); }
    CTask* Task(int id) { return static_cast<CTask*>(doc.GetProject(0)->Tasks.FindById(id)); }

    NotingHost host;
    ScriptedFiles files;
    ScriptedPicker picker;
    std::wstring driver;
    TempFolder folder{"lumora_mpd"};
    CVexoDoc doc;
};

TEST_F(ProjectDbImportTest, ThePickerListsTheProjectsAndTheChoiceGivesTheProjectItsNameAndDates) {
    ASSERT_TRUE(Import(MakeDatabase(folder.File("site.mpd")))) << ToUtf8(LastMessage());
    EXPECT_NE(files.lastFilter.find(L"|*.mpd|"), std::wstring::npos) << "the dialog offers the database files";
    ASSERT_EQ(picker.entries.size(), 2u) << "PROJ_ID -1 is not listed";
    EXPECT_EQ(picker.entries[0].Text, L"Harbour");
    EXPECT_EQ(picker.entries[0].Id, 4);
    EXPECT_EQ(picker.entries[1].Text, L"Depot");
    EXPECT_EQ(picker.entries[1].Id, 9);

    CProject& p = *doc.GetProject(0);
    EXPECT_EQ(doc.Projects().GetSize(), 1) << "into the only project";
    EXPECT_EQ(p.Name, L"Harbour");
    EXPECT_EQ(p.SourceProjectNo, 4);
    EXPECT_EQ(p.SummaryTask.MustStart, TIME::MakeTime(2025, 3, 3, 8, 0, 0));
    EXPECT_EQ(p.StatusTime, TIME::MakeTime(2025, 4, 1, 12, 0, 0));
    EXPECT_EQ(p.ProjectStart, TIME::MakeTime(2025, 3, 3, 8, 0, 0));
    EXPECT_EQ(CalendarsNamed(doc, L"Base"), 1);
    // Tasks of the chosen project only, sorted by their outline numbers.
    std::vector<std::wstring> names;
    p.Tasks.ForEachInOutline([&names](CBaseHier* h) { names.push_back(static_cast<CTask*>(h)->Name); });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Dredging", L"Survey", L"Piles"}));
    EXPECT_EQ(Task(3)->Parent, Task(1)) << "1.1 below 1";
}

TEST_F(ProjectDbImportTest, TheRowsBecomeTasksResourcesAssignmentsAndLinksAsTheTablesSay) {
    // The values as the loaders leave them, before a scheduling run.
    doc.AutoCalc = false;
    ASSERT_TRUE(Import(MakeDatabase(folder.File("site.mpd")))) << ToUtf8(LastMessage());
    CProject& p = *doc.GetProject(0);
    CTask* dredging = Task(1);
    CTask* piles = Task(2);
    CTask* survey = Task(3);
    ASSERT_TRUE(dredging && piles && survey);
    CLink* ss = nullptr;
    CLink* other = nullptr;
    for (CBaseData* d : p.Links) {
        auto* l = static_cast<CLink*>(d);
        (l->Id == 1 ? ss : other) = l;
    }
    ASSERT_TRUE(ss && other);
    std::vector<std::wstring> codes;
    for (CBaseData* d : doc.ResourcePools()) codes.push_back(static_cast<CResourcePool*>(d)->Code);
    std::vector<CRes*> chain;
    for (CRes* r = piles->GetFirstRes(); r; r = CTask::NextAssignment(r)) chain.push_back(r);
    ASSERT_EQ(chain.size(), 2u);

    struct Case {
        const char* what;
        double actual, expected;
    };
    const Case cases[] = {
        {"the project's finish before a run", static_cast<double>(p.ProjectFinish),
         static_cast<double>(TIME::MakeTime(2025, 6, 30, 16, 0, 0))},
        {"link lag 4800 tenths of minutes", static_cast<double>(ss->Lag.Seconds), 28800},
        {"link type 3 is start-start", static_cast<double>(ss->Type), LinkType::StartStart},
        {"link type 7 keeps the default", static_cast<double>(other->Type), static_cast<double>(CLink().Type)},
        {"negative link ids and other projects' links", static_cast<double>(p.Links.GetSize()), 2},
        {"TASK_DUR 100 is 600 s", static_cast<double>(piles->Plan.Dur), 600},
        {"TASK_ACT_DUR -10 is 0", static_cast<double>(piles->ReadAct().Dur), 0},
        {"TASK_FIXED_COST 1500 unscaled", piles->Plan.CostTask, 1500},
        {"TASK_ACT_COST 1500 in cents", piles->ReadAct().CostTask, 15},
        {"TASK_REM_COST 250 in cents", dredging->Rem.CostTask, 2.5},
        {"a NULL cost is no value", dredging->ReadAct().CostTask, NoValue},
        {"TASK_UID -1 is no task", static_cast<double>(p.Tasks.GetSize()), 3},
        {"actual start", static_cast<double>(piles->ReadAct().Start), static_cast<double>(TIME::MakeTime(2025, 3, 5, 8, 0, 0))},
        {"target start", static_cast<double>(piles->Tgt().Start), static_cast<double>(TIME::MakeTime(2025, 3, 4, 8, 0, 0))},
        {"constraint date as MustStart", static_cast<double>(piles->MustStart),
         static_cast<double>(TIME::MakeTime(2025, 3, 5, 8, 0, 0))},
        {"no constraint date leaves no MustStart", static_cast<double>(dredging->MustStart), 0},
        {"resources of the project with a key", static_cast<double>(codes.size()), 2},
        {"an assignment without its task is dropped", static_cast<double>(p.Assignments.GetSize()), 2},
        {"ASSN_WORK 480000 is 8 hours", chain[0]->Plan.Hour, 8},
        {"a NULL ASSN_COST is 0", chain[0]->Plan.Cost, 0},
        {"ASSN_COST 1000 in cents", chain[1]->Plan.Cost, 10},
        {"ASSN_ACT_COST 2500 in cents", chain[0]->Act.Cost, 25},
        {"ASSN_DELAY 600 is 3600 s", static_cast<double>(chain[0]->Lead.Seconds), 3600},
        {"a NULL work is 0", chain[1]->Plan.Hour, 0},
        {"the resource's plan unit cost", static_cast<CResourcePool*>(doc.ResourcePools().GetAt(0))->DefUnitCost.Value, 120.5},
        {"a NULL rate is 0", static_cast<CResourcePool*>(doc.ResourcePools().GetAt(1))->DefUnitCost.Value, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.what;

    EXPECT_EQ(ss->Pred, dredging);
    EXPECT_EQ(ss->Succ, piles);
    EXPECT_EQ(other->Pred, survey);
    // Duplicate initials made unique without regard to case, then trimmed.
    EXPECT_EQ(codes, (std::vector<std::wstring>{L"AB", L"ab (1)"}));
    // The assignments in row order, each with its resource's code.
    EXPECT_EQ(chain[0]->Id, 1);
    EXPECT_EQ(chain[0]->Code, L"ab (1)");
    EXPECT_EQ(chain[1]->Code, L"AB");
    EXPECT_EQ(chain[0]->Plan.Start, TIME::MakeTime(2025, 3, 5, 8, 0, 0));
    EXPECT_EQ(chain[0]->Plan.Finish, TIME::MakeTime(2025, 3, 5, 16, 0, 0));
}

// Into a project that holds tasks and resources of the same ids already:
// the rows find the ones the import brought, which take free ids.
TEST_F(ProjectDbImportTest, LinksAndAssignmentsFindTheImportedTasksBesideOlderOnesOfTheSameIds) {
    CProject& p = *doc.GetProject(0);
    auto* older = new CTask();
    p.Tasks.InsertTask(older, nullptr, nullptr, false, false);
    older->Id = 1;
    older->Name = L"Older";
    auto* crane = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    crane->pArray = &doc.ResourcePools();
    crane->Id = 2;
    crane->Code = L"CRANE";
    doc.ResourcePools().Insert(crane, nullptr, nullptr, false);
    ASSERT_TRUE(Import(MakeDatabase(folder.File("site.mpd")))) << ToUtf8(LastMessage());
    CLink* ss = nullptr;
    for (CBaseData* d : p.Links) {
        if (d->Id == 1) ss = static_cast<CLink*>(d);
    }
    ASSERT_TRUE(ss);
    ASSERT_TRUE(ss->Pred);
    EXPECT_EQ(static_cast<CTask*>(ss->Pred)->Name, L"Dredging");
    EXPECT_TRUE(older->Links.empty());
    EXPECT_EQ(older->Id, 1);
    EXPECT_NE(ss->Pred->Id, 1) << "no id twice in the project";
    std::set<int> taskIds;
    for (CBaseData* d : p.Tasks) taskIds.insert(d->Id);
    EXPECT_EQ(taskIds.size(), static_cast<size_t>(p.Tasks.GetSize()));
    std::set<int> resourceIds;
    for (CBaseData* d : doc.ResourcePools()) resourceIds.insert(d->Id);
    EXPECT_EQ(resourceIds.size(), static_cast<size_t>(doc.ResourcePools().GetSize()));
    const CTask* piles = ss->Succ;
    ASSERT_TRUE(piles && piles->GetFirstRes());
    EXPECT_EQ(piles->GetFirstRes()->Code, L"ab (1)") << "the imported resource 2, not the older one";
}

// The dates are the wall-clock readings of the table, in any zone.
TEST_F(ProjectDbImportTest, DatesReadTheSameUnderHelsinkiAndUtc) {
    const std::wstring path = MakeDatabase(folder.File("site.mpd"));
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    auto datesUnder = [&](const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        CVexoDoc other;
        other.CreateDefaultProject();
        files.answer = path;
        EXPECT_TRUE(exchange::ImportProjectDatabase(other)) << zone << ": " << ToUtf8(LastMessage());
        CProject& p = *other.GetProject(0);
        auto* piles = static_cast<CTask*>(p.Tasks.FindById(2));
        EXPECT_TRUE(piles);
        if (!piles) return std::vector<TimeValue>();
        return std::vector<TimeValue>{p.StatusTime, p.SummaryTask.MustStart, piles->ReadAct().Start, piles->Tgt().Start,
                                      piles->MustStart, piles->GetFirstRes()->Plan.Finish};
    };
    const std::vector<TimeValue> helsinki = datesUnder("Europe/Helsinki");
    const std::vector<TimeValue> utc = datesUnder("UTC");
    if (before) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(helsinki, utc);
    ASSERT_FALSE(utc.empty());
    EXPECT_EQ(utc[0], 1743508800) << "2025-04-01 12:00 as the program's wall-clock seconds";
}

// Each refusal leaves the document as it was, byte for byte, with no
// calendar added.
TEST_F(ProjectDbImportTest, CancelsAndDatabaseErrorsChangeNothing) {
    const std::wstring good = MakeDatabase(folder.File("site.mpd"));
    const std::wstring text = folder.File("notes.mpd");
    { std::ofstream(ToUtf8(text)) << "This is a text file, not a database.\n"; }
    const std::string noUid = std::string(kTables).replace(std::string(kTables).find("TASK_UID INTEGER,"), 17, "");
    std::string rowsWithoutUid = "INSERT INTO MSP_PROJECTS (PROJ_ID, PROJ_NAME) VALUES (4, 'Harbour');"
                                 "INSERT INTO MSP_TASKS (PROJ_ID, TASK_NAME) VALUES (4, 'Piles');";
    const std::wstring withoutUid = MakeDatabase(folder.File("nouid.mpd"), noUid, rowsWithoutUid);

    struct Case {
        const char* what;
        std::wstring file;
        int choose;
        bool message;
    };
    const Case cases[] = {
        {"Cancel in the file dialog", L"", 0, false},
        {"Cancel in the picker", good, -1, false},
        {"OK in the picker with nothing chosen", good, -2, false},
        {"a text file named .mpd", text, 0, true},
        {"[MSP_TASKS] without TASK_UID", withoutUid, 0, true},
    };
    const int calendars = doc.Calendars().GetSize();
    const std::vector<uint8_t> before = Bytes(doc);
    const int undo = static_cast<int>(doc.UndoStack.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.texts.clear();
        picker.choose = c.choose;
        EXPECT_FALSE(Import(c.file));
        EXPECT_EQ(Bytes(doc), before);
        EXPECT_EQ(doc.Calendars().GetSize(), calendars) << "no \"Base\" calendar";
        EXPECT_EQ(CalendarsNamed(doc, L"Base"), 0);
        EXPECT_EQ(static_cast<int>(doc.UndoStack.size()), undo) << "no undo step";
        EXPECT_EQ(host.texts.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_NE(LastMessage().find(L"as it was"), std::wstring::npos) << ToUtf8(LastMessage());
        }
    }
    EXPECT_NE(LastMessage().find(L"TASK_UID"), std::wstring::npos) << "the missing column is named";
}

// The import is one step of the whole model; a second import goes into a
// new project with a second "Base" calendar.
TEST_F(ProjectDbImportTest, OneUndoTakesTheImportBackAndASecondImportMakesANewProject) {
    const std::wstring path = MakeDatabase(folder.File("site.mpd"));
    // The document as an undo step's upkeep leaves it.
    doc.OnRecalculate();
    const std::vector<uint8_t> before = Bytes(doc);
    const int undo = static_cast<int>(doc.UndoStack.size());
    ASSERT_TRUE(Import(path)) << ToUtf8(LastMessage());
    EXPECT_EQ(static_cast<int>(doc.UndoStack.size()), undo + 1);
    EXPECT_TRUE(exchange::HasImportedContent(doc));
    picker.choose = 1;
    ASSERT_TRUE(Import(path)) << ToUtf8(LastMessage());
    ASSERT_EQ(doc.Projects().GetSize(), 2);
    EXPECT_EQ(doc.GetProject(1)->Name, L"Depot");
    EXPECT_EQ(doc.GetProject(1)->Tasks.GetSize(), 1);
    EXPECT_EQ(CalendarsNamed(doc, L"Base"), 2);
    EXPECT_EQ(doc.GetProject(0)->Tasks.GetSize(), 3) << "the first import stays";

    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(Bytes(doc), before);
}

// --- The other product's tables, in an attached database named BRINTA ---

TEST_F(ProjectDbImportTest, TheOtherProductsTablesReadThroughAnAttachedDatabase) {
    const std::wstring main = MakeDatabase(folder.File("main.db"), "CREATE TABLE Dummy (X INTEGER);", "");
    const std::wstring other = folder.File("brinta.db");
    MakeDatabase(other,
                 "CREATE TABLE BRT_PROJECTS (PROJ_ID DOUBLE, PROJ_NAME VARCHAR(255), PROJ_CODE VARCHAR(255));"
                 "CREATE TABLE BRT_TASKS (PROJ_ID DOUBLE, TASK_UID DOUBLE, TASK_NAME VARCHAR(255));"
                 "CREATE TABLE BRT_RESOURCES (PROJ_ID DOUBLE, ASSN_UID DOUBLE, TASK_UID DOUBLE, ASSN_CODE VARCHAR(255),"
                 " ASSN_NAME VARCHAR(255), RES_UID DOUBLE, ASSN_EARLY_START DATETIME, ASSN_EARLY_FINISH DATETIME,"
                 " ASSN_COST DOUBLE);"
                 "CREATE TABLE BRT_LINKS (PROJ_ID DOUBLE, LINK_UID DOUBLE, LINK_TYPE VARCHAR(2), LINK_LAG DOUBLE,"
                 " LINK_PRED_UID DOUBLE, LINK_SUCC_UID DOUBLE);",
                 "INSERT INTO BRT_PROJECTS VALUES (12, 'Site A', 'A'), (-1, 'Hidden', 'H'), (13, 'Site B', 'B');"
                 "INSERT INTO BRT_TASKS VALUES (12, 7.5, 'Seven'), (12, 4.9, 'Four'), (12, 5, 'Five'), (12, -1, 'None'),"
                 " (13, 8, 'B');"
                 "INSERT INTO BRT_RESOURCES VALUES (12, 1, 4.9, 'CR', 'Crane', 3, '2025-03-03 08:00:00',"
                 " '2025-03-03 16:00:00', NULL), (12, 2, 7.0, 'X', 'Skipped', -1, NULL, NULL, 5),"
                 " (12, 3, 99, 'Y', 'No task', 1, NULL, NULL, 5), (12, NULL, 7.5, 'NI', 'No id', 2, NULL, NULL, 1);"
                 "INSERT INTO BRT_LINKS VALUES (12, 1, '2', 10, 4, 7), (12, 2, '1', 1e12, 4, 5), (13, 3, '1', 0, 4, 7);");
    auto database = db::OpenOdbc(db::OdbcProperty(L"Driver", driver) + L";" + db::OdbcProperty(L"Database", main), false);
    database->Execute(L"ATTACH DATABASE '" + other + L"' AS BRINTA");

    const std::vector<exchange::ProjectEntry> entries = exchange::ListProjects(*database, true);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Text, L"Site A 12.000000");
    EXPECT_EQ(entries[0].Id, 12);

    picker.choose = 0;
    doc.AutoCalc = false;
    ASSERT_TRUE(exchange::ImportFromDatabase(doc, *database, true)) << ToUtf8(LastMessage());
    CProject& p = *doc.GetProject(0);
    // TASK_UID 7.5 and 4.9 give the empty tasks 7 and 4.
    ASSERT_EQ(p.Tasks.GetSize(), 3);
    CTask* seven = Task(7);
    CTask* four = Task(4);
    ASSERT_TRUE(seven && four);
    EXPECT_EQ(seven->Name, L"");
    // The assignment of task 4.9 on task 4; RES_UID -1 and a missing task
    // make none; a row without ASSN_UID gets a free id.
    ASSERT_EQ(p.Assignments.GetSize(), 2);
    ASSERT_TRUE(seven->GetFirstRes());
    EXPECT_EQ(seven->GetFirstRes()->Code, L"NI");
    EXPECT_GE(seven->GetFirstRes()->Id, 0);
    EXPECT_NE(seven->GetFirstRes()->Id, 1) << "not the id of the other assignment";
    CRes* crane = four->GetFirstRes();
    ASSERT_TRUE(crane);
    EXPECT_EQ(crane->Code, L"CR");
    EXPECT_EQ(crane->Name, L"Crane");
    EXPECT_EQ(crane->Plan.Cost, 0.0) << "a NULL cost is 0";
    EXPECT_EQ(crane->Plan.Finish, TIME::MakeTime(2025, 3, 3, 16, 0, 0));
    // LINK_TYPE "2" start-finish with LINK_LAG 10 as 60 s; a lag beyond 32
    // bits capped.
    ASSERT_EQ(p.Links.GetSize(), 2);
    auto* first = static_cast<CLink*>(p.Links.GetAt(0));
    auto* second = static_cast<CLink*>(p.Links.GetAt(1));
    if (first->Id != 1) std::swap(first, second);
    EXPECT_EQ(first->Type, LinkType::StartFinish);
    EXPECT_EQ(first->Lag.Seconds, 60);
    EXPECT_EQ(first->Pred, four);
    EXPECT_EQ(first->Succ, seven);
    EXPECT_EQ(second->Lag.Seconds, 2147483647);
}

TEST(ProjectDbConnection, TheFileIsAPropertyOfItsOwnThatNoPathCanEnd) {
    exchange::ProjectDb() = exchange::ProjectDbSettings();
    EXPECT_EQ(exchange::ProjectDbConnection(L"/plans/harbour.mpd"), L"Driver=MDBTools;DBQ=/plans/harbour.mpd");
    const std::wstring hostile = exchange::ProjectDbConnection(L"/plans/x.mpd;Driver={Other};DBQ=/etc/passwd");
    EXPECT_EQ(hostile, L"Driver=MDBTools;DBQ={/plans/x.mpd;Driver={Other}};DBQ=/etc/passwd}");
    EXPECT_FALSE(db::OdbcHasKey(hostile.substr(hostile.find(L"DBQ")), L"Driver"));
    exchange::OutsideDbSettings s;
    s.Dsn = L"Brinta";
    s.User = L"planner";
    s.Password = L"hunter2";
    EXPECT_EQ(exchange::OutsideDbConnection(s), L"DSN=Brinta;UID=planner") << "the password goes apart";
    try {
        exchange::OpenOutsideDatabase(s);
        ADD_FAILURE() << "no such data source";
    } catch (const db::CDbError& e) {
        EXPECT_EQ(e.Message().find(L"hunter2"), std::wstring::npos);
    }
}

}  // namespace
}  // namespace lumora::test

// The import of a project from a project database file: 20,000 tasks in
// an outline of 200 summaries, 19,800 finish-start links, 20,000
// assignments of 50 resources, read through the SQLite ODBC driver into a
// new document as one undo step (the scheduling run is the push's).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/VexoDoc.h"
#include "exchange/ProjectDbImport.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectDbRecords.h"
#include "platform/ExchangeDb.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace {

using namespace lumora;

constexpr int kTasks = 20000, kSummaries = 200, kResources = 50;

void Exec(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::string MakeFile() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lumora_mpd_bench_" + std::to_string(::getpid()) + ".mpd")).string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db,
         "CREATE TABLE MSP_PROJECTS (PROJ_ID INTEGER, PROJ_NAME VARCHAR(255), PROJ_INFO_START_DATE DATETIME,"
         " PROJ_INFO_FINISH_DATE DATETIME, PROJ_INFO_STATUS_DATE DATETIME);"
         "CREATE TABLE MSP_TASKS (PROJ_ID INTEGER, TASK_UID INTEGER, TASK_OUTLINE_NUM VARCHAR(255), TASK_NAME VARCHAR(255),"
         " TASK_DUR INTEGER, TASK_ACT_DUR INTEGER, TASK_ACT_START DATETIME, TASK_ACT_FINISH DATETIME,"
         " TASK_BASE_START DATETIME, TASK_BASE_FINISH DATETIME, TASK_CONSTRAINT_DATE DATETIME, TASK_FIXED_COST DOUBLE,"
         " TASK_ACT_COST DOUBLE, TASK_REM_COST DOUBLE);"
         "CREATE TABLE MSP_RESOURCES (PROJ_ID INTEGER, RES_UID INTEGER, RES_NAME VARCHAR(255), RES_INITIALS VARCHAR(255),"
         " RES_STD_RATE DOUBLE);"
         "CREATE TABLE MSP_ASSIGNMENTS (PROJ_ID INTEGER, ASSN_UID INTEGER, TASK_UID INTEGER, RES_UID INTEGER,"
         " ASSN_START_DATE DATETIME, ASSN_FINISH_DATE DATETIME, ASSN_DELAY INTEGER, ASSN_BASE_START DATETIME,"
         " ASSN_BASE_FINISH DATETIME, ASSN_WORK DOUBLE, ASSN_ACT_WORK DOUBLE, ASSN_BASE_WORK DOUBLE, ASSN_COST DOUBLE,"
         " ASSN_ACT_COST DOUBLE, ASSN_BASE_COST DOUBLE, ASSN_ACT_START DATETIME, ASSN_ACT_FINISH DATETIME);"
         "CREATE TABLE MSP_LINKS (PROJ_ID INTEGER, LINK_UID INTEGER, LINK_PRED_UID INTEGER, LINK_SUCC_UID INTEGER,"
         " LINK_TYPE INTEGER, LINK_LAG INTEGER);");
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO MSP_PROJECTS VALUES (1, 'Bench', '2025-01-06 08:00:00', NULL, '2025-01-06 08:00:00')");
    for (int r = 0; r < kResources; ++r)
        Exec(db, "INSERT INTO MSP_RESOURCES VALUES (1, " + std::to_string(r) + ", 'Crew " + std::to_string(r) + "', 'C" +
                     std::to_string(r) + "', 50)");
    sqlite3_stmt* task = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MSP_TASKS (PROJ_ID, TASK_UID, TASK_OUTLINE_NUM, TASK_NAME, TASK_DUR, TASK_FIXED_COST)"
                           " VALUES (1, ?, ?, ?, ?, 100)", -1, &task, nullptr);
    sqlite3_stmt* assignment = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MSP_ASSIGNMENTS (PROJ_ID, ASSN_UID, TASK_UID, RES_UID, ASSN_START_DATE,"
                           " ASSN_FINISH_DATE, ASSN_WORK, ASSN_COST) VALUES (1, ?, ?, ?, '2025-01-06 08:00:00',"
                           " '2025-01-06 16:00:00', 480000, 40000)", -1, &assignment, nullptr);
    sqlite3_stmt* link = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MSP_LINKS VALUES (1, ?, ?, ?, 1, 0)", -1, &link, nullptr);
    const int perSummary = kTasks / kSummaries;
    int linkId = 1;
    for (int t = 0; t < kTasks; ++t) {
        // Each 100th task a summary "s", the others "s.k" below it.
        const int s = t / perSummary + 1, k = t % perSummary;
        const std::string outline = k == 0 ? std::to_string(s) : std::to_string(s) + "." + std::to_string(k);
        const std::string name = "Task " + std::to_string(t);
        sqlite3_bind_int(task, 1, t + 1);
        sqlite3_bind_text(task, 2, outline.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(task, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(task, 4, 4800 * (1 + t % 3));
        sqlite3_step(task);
        sqlite3_reset(task);
        sqlite3_bind_int(assignment, 1, t + 1);
        sqlite3_bind_int(assignment, 2, t + 1);
        sqlite3_bind_int(assignment, 3, t % kResources);
        sqlite3_step(assignment);
        sqlite3_reset(assignment);
        // A chain through each summary's sub-tasks.
        if (k >= 2) {
            sqlite3_bind_int(link, 1, linkId++);
            sqlite3_bind_int(link, 2, t);
            sqlite3_bind_int(link, 3, t + 1);
            sqlite3_step(link);
            sqlite3_reset(link);
        }
    }
    sqlite3_finalize(task);
    sqlite3_finalize(assignment);
    sqlite3_finalize(link);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

const std::string& File() {
    static const std::string path = MakeFile();
    return path;
}

class QuietHost : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        last = request.text;
        return MessageReply{};
    }
    std::wstring last;
};

class FirstProject : public exchange::IProjectPicker {
public:
    bool PickProject(const std::vector<exchange::ProjectEntry>& entries, bool, int32_t& chosen) override {
        if (entries.empty()) return false;
        chosen = entries.front().Id;
        return true;
    }
};

void BM_ImportProjectDatabase(benchmark::State& state) {
    QuietHost host;
    FirstProject picker;
    SetMessageHost(&host);
    exchange::SetProjectPicker(&picker);
    exchange::ProjectDb().Driver = L"SQLite3";
    exchange::ProjectDb().FileProperty = L"Database";
    const std::wstring path = FromUtf8(File());
    int tasks = 0, links = 0, assignments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->CreateDefaultProject();
        state.ResumeTiming();
        auto database = exchange::OpenProjectDatabase(path);
        if (!exchange::ImportFromDatabase(*doc, *database, false)) state.SkipWithError(ToUtf8(host.last).c_str());
        CProject& p = *doc->GetProject(0);
        tasks = p.Tasks.GetSize();
        links = p.Links.GetSize();
        assignments = p.Assignments.GetSize();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = tasks;
    state.counters["links"] = links;
    state.counters["assignments"] = assignments;
    exchange::SetProjectPicker(nullptr);
    SetMessageHost(nullptr);
}
BENCHMARK(BM_ImportProjectDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// The part of the import that is the driver's: every row of the five
// tables through the record sets, nothing made of them.
void BM_RowsThroughTheDriver(benchmark::State& state) {
    exchange::ProjectDb().Driver = L"SQLite3";
    exchange::ProjectDb().FileProperty = L"Database";
    const std::wstring path = FromUtf8(File());
    for (auto _ : state) {
        auto database = exchange::OpenProjectDatabase(path);
        int64_t rows = 0;
        auto count = [&rows](CVexoRecordset&& rs) {
            rs.SetFilter(1);
            rs.Open();
            while (rs.Next()) ++rows;
        };
        count(CMSP_TASKS(*database));
        count(CMSP_RESOURCES(*database));
        count(CMSP_ASSIGNMENTS(*database));
        count(CMSP_LINKS(*database));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RowsThroughTheDriver)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
